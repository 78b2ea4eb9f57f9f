#pragma once

#include <QDialog>
#include <QPixmap>

#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The About box: the program's title and version and the maker's contact lines, with two
// clickable address lines (e-mail and web). Modal by default; Modeless shows it on top without
// waiting. A positive Interval closes it by itself after that many milliseconds.
//
//     fabout::form().About(QString(), QPixmap());   // the Help menu's About...
class fabout : public QDialog {
    Q_OBJECT

public:
    // The form, loaded (Form_Load) when it does not exist yet.
    static fabout &form();
    static bool isLoaded();
    // Closes and unloads the box, when loaded.
    static void unload();
    // Tests act on the modal box in place of a person: while a driver is installed, a modal
    // About shows the box, runs the driver and returns.
    static void setModalDriver(std::function<void(fabout &)> driver);

    // Fills and shows the box: the about text built from `text`, the picture (the program's own
    // when null), the close timer when Interval is above 0, a beep, then modal or modeless.
    void About(const QString &text, const QPixmap &picture);

    // Milliseconds after which the box closes itself; 0 (the default) never.
    int32_t Interval() const;
    void setInterval(int32_t milliseconds);
    // False (the default): About shows the box modal; true: modeless and on top.
    bool Modeless() const { return m_modeless; }
    void setModeless(bool on) { m_modeless = on; }
    bool Loaded() const { return m_loaded; }

    // Controls.
    QLabel *lblAbout;
    QLabel *imgIcon;
    QLabel *lblmailto;
    QLabel *lblweb;
    QFrame *Frame1;
    QPushButton *btnOK;
    QTimer *TimerHide;

    void btnOK_Click();
    void TimerHide_Timer();
    void lblmailto_MouseDown();
    void lblweb_MouseDown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    fabout();
    ~fabout() override;
    void Form_Load();
    void underline(QLabel *label, bool on);

    bool m_modeless = false;
    bool m_loaded = false;
};

// The about text of the editor for a caller text (its title, its version and the contact lines).
QString EditorAboutText(const QString &text);

// Opens a document or address with the desktop's handler; returns the failure text ("" when it
// opened).
QString OpenAddress(QWidget *owner, const QString &target);
