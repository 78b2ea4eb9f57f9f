#pragma once

#include "startup/core/settingsrecord.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

// The colour options (caption "Options"), modal over the main window: the colour tables edited
// element by element with three bars, the tab width and the auto-save and backup flags. The bars
// change the live tables; OK writes Korvan.ini and recolours the main window, Cancel reads the
// file again.
class Options : public QDialog {
    Q_OBJECT

public:
    // The table the bars edit.
    enum class Table { None, Background, Foreground };

    // Loads the form (Form_Load) and shows it modally over `owner` until OK or Cancel unloads it.
    static void ShowModal(QWidget *owner);
    static bool isLoaded();
    static Options *loaded();
    // Unloads the form, when loaded (as Cancel does not: nothing is read again).
    static void unload();
    // Tests act on the form in place of a person: while a driver is installed, ShowModal loads
    // the form, runs the driver and returns (unloading the form if the driver left it).
    static void setModalDriver(std::function<void(Options &)> driver);

    Table activeTable() const { return m_active; }

    // Controls.
    QLabel *lblElement;
    QListWidget *Listobj;
    QGroupBox *fraBack;
    QLabel *lblBackCol;
    QGroupBox *fraFore;
    QLabel *lblForeCol;
    QScrollBar *hsRed;
    QScrollBar *hsGreen;
    QScrollBar *hsBlue;
    QLabel *lblR;
    QLabel *lblG;
    QLabel *lblB;
    QLabel *Labcol;
    QLabel *lblTabs;
    QLineEdit *tabText;
    QCheckBox *autoCheck;
    QCheckBox *chkBak;
    QPushButton *comOKop;
    QPushButton *comEscOp;

    void Listobj_Click();
    void fraBack_Click();
    void fraFore_Click();
    void hsRed_Change();
    void hsGreen_Change();
    void hsBlue_Change();
    void comOKop_Click();
    void comEscOp_Click();

public Q_SLOTS:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Options(QWidget *owner);
    ~Options() override;
    void Form_Load();
    void chooseTable(Table table);
    void setBars(const ColourEntry &entry);
    void barChanged(QLabel *valueLabel, QScrollBar *bar);
    void showSwatches(int element);
    int element() const;

    Table m_active = Table::None;
    // Set while the program itself moves the bars, so their handlers do nothing.
    bool m_settingBars = false;
};
