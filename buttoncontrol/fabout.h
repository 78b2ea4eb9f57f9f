#pragma once

#include <QDialog>

class QFrame;
class QLabel;

// The library's own copy of the About box: the same text rules as the editor's (tools/core
// helptexts, compiled in), the library's picture and years text, and the two clickable address
// lines. Shown modeless, so the host's events keep running.
class fabout : public QDialog {
    Q_OBJECT

public:
    explicit fabout(QWidget *parent = nullptr);

    // Fills the box with the about text built from `text` and with `picture` (the library's own
    // when null), and shows it.
    void About(const QString &text, const QPixmap &picture);

    // The years of the library's rights line.
    static QString rightsYears();
    // The about text for a caller text: the control's title and version and the contact lines.
    static QString BuildAboutText(const QString &text);
    // The library's own picture (its resource 401 in the classic library).
    static QPixmap libraryPicture();

    // Opens an address with the desktop's handler; false when nothing could open it. Tests
    // replace it so that no browser starts.
    static void setAddressOpener(bool (*opener)(const QString &address));

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void underline(QLabel *label, bool on);
    void openAndClose(const QString &address);

    QFrame *Frame1;
    QLabel *imgIcon;
    QLabel *lblAbout;
    QLabel *lblmailto;
    QLabel *lblweb;
};
