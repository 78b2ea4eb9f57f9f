#pragma once

#include <QWidget>

class QListWidget;

// The ASCII table tool window (caption "ASCII Table Codes"): the 256 character codes with their
// decimal value, character and hexadecimal value. Choosing a row (double click or Enter) inserts
// the character at the caret of the current editing window and puts it on the clipboard. The
// window stays above the main window, Esc only hides it, closing it unloads it.
class Ascii : public QWidget {
    Q_OBJECT
    // Read as a window by assistive technology (InstallWindowAccessibility).
    Q_CLASSINFO("AccessibleRole", "Window")

public:
    // The form, loaded (Form_Load) when it does not exist yet.
    static Ascii &form();
    static bool isLoaded();
    // Closes and unloads the form, when loaded.
    static void unload();

    bool Loaded() const { return m_loaded; }
    // Places the window by the main window (full work-area height) and shows it on top.
    void RestoreForm();

    QListWidget *Listasci;

    void Listasci_DblClick();
    // Enter (13) inserts, Esc (27) hides.
    void Listasci_KeyPress(int keyAscii);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Ascii();
    ~Ascii() override;
    void Form_Load();
    void InsertCode();

    bool m_loaded = false;
};
