#pragma once

#include "printing/core/printerdefaults.h"

#include <QDialog>

class MarginBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

// The print dialog of TEXT mode: what to print, the margins in centimetres, the printer and the
// orientation. Modeless and on top, so the user can go on selecting text in the editor.
class Prints : public QDialog {
    Q_OBJECT

public:
    static Prints &form();
    static bool isLoaded();

    QGroupBox *fraOption = nullptr;
    QRadioButton *Optblock = nullptr;
    QRadioButton *Optsel = nullptr;
    QRadioButton *Optall = nullptr;
    QRadioButton *Optpag = nullptr;
    QGroupBox *fraMargins = nullptr;
    MarginBox *txtMargX = nullptr;
    MarginBox *txtMargY = nullptr;
    QLabel *LabOrient = nullptr;
    QLabel *LabPrinter = nullptr;
    QPushButton *cmdSetup = nullptr;
    QPushButton *cmdPreview = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;
    QTimer *TimerSel = nullptr;
    // The orientation LabOrient carries, kept as text ("1" portrait, "2" landscape).
    QString LabOrientTag = QStringLiteral("1");

    int16_t orientation() const { return static_cast<int16_t>(LabOrientTag.toInt()); }

    void UpdateMargs();
    void RestoreWindow();

    void Form_Load();
    void cmdSetup_Click();
    void cmdPrint_Click();
    void cmdPreview_Click();
    void cmdClose_Click();
    void Optblock_Click();
    void Optsel_Click();
    void Optall_Click();
    void Optpag_Click();
    void TimerSel_Timer();
    void txtMargX_GotFocus();
    void txtMargX_KeyPress(int &keyAscii);
    void txtMargY_GotFocus();
    void txtMargY_KeyPress(int &keyAscii);
    // unloadMode 0: the user's close box; 1: the program. True refuses the close.
    bool Form_QueryUnload(int unloadMode);

    // Shows the orientation (1, 2 or 0 for the printer's default) in LabOrient.
    void showOrientation(int16_t orientation);
    // The orientation LabOrient carries after loading on a printer of this orientation.
    static int16_t orientationOnLoad(int16_t printerOrientation)
    {
        return printerOrientation == OrientationLandscape ? OrientationLandscape : OrientationPortrait;
    }
    // The program unloads the dialog (unload mode 1); false when it refused.
    static bool unload();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Prints();
    void marginKeyPress(MarginBox *box, int &keyAscii);
    void enablePreviewFromMenu();

    bool m_unloading = false;
};
