#pragma once

#include "tools/core/calcengine.h"

#include <QWidget>

#include <array>

class QLineEdit;
class QPushButton;

// The calculator tool window (caption "Calculator"): a four-function desk calculator worked with
// its buttons or the keyboard, its readout in the system's decimal separator. It stays above the
// main window and Esc only hides it; closing it unloads it.
//
//     Calc::form().RestoreForm();       // the Tools menu: load, place, show, on top
//     if (Calc::isLoaded()) ...
class Calc : public QWidget {
    Q_OBJECT
    // Read as a window by assistive technology (InstallWindowAccessibility).
    Q_CLASSINFO("AccessibleRole", "Window")

public:
    // The form, loaded (Form_Load) when it does not exist yet.
    static Calc &form();
    static bool isLoaded();
    // Closes and unloads the form, when loaded.
    static void unload();

    // True from loading until the window is closed.
    bool Loaded() const { return m_loaded; }
    // Places the window by the main window and shows it on top.
    void RestoreForm();

    const CalcEngine &engine() const { return m_engine; }

    // Controls.
    QLineEdit *lblReadout;
    std::array<QPushButton *, 10> cmdNumber{};
    std::array<QPushButton *, CalcEngine::OperatorCount> cmdOperator{};
    QPushButton *cmdDecimal;
    QPushButton *cmdPercent;
    QPushButton *cmdCancelEntry;
    QPushButton *cmdCancel;
    QWidget *pctKeyTrap;

    void cmdNumber_Click(int index);
    void cmdOperator_Click(int index);
    void cmdDecimal_Click();
    void cmdPercent_Click();
    void cmdCancelEntry_Click();
    void cmdCancel_Click();
    // A typed character (KeyAscii; the Delete key arrives as 127).
    void pctKeyTrap_KeyPress(int keyAscii);
    void lblReadout_GotFocus();
    void lblReadout_LostFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Calc();
    ~Calc() override;
    void Form_Load();
    void showReadout();
    void showNotice(const CalcEngine::Notice &notice);
    void backToKeyTrap();

    CalcEngine m_engine;
    bool m_loaded = false;
};
