/*
 * Runs the single modeless Print dialog of TEXT mode, reached through form() and closed by
 * unload() or the close box. Form_Load fills the margin boxes from the settings and picks a
 * starting range: the current block when the window shows blocks, otherwise the whole file. The
 * option handlers write the range to State().PrintRange as 1 to 4. A half-second timer re-checks
 * the editor's selection and moves off Selected Text when the selection goes away. cmdPrint_Click
 * stores the margins and orientation and runs PrintDocument. Form_QueryUnload stores them too and,
 * on a user or program close, cancels the job.
 */
#include "printing/prints.h"

#include "dialogs/basinputbox.h"
#include "state/doevents.h"
#include "editor/fedit.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "printing/marginbox.h"
#include "printing/previewhandoff.h"
#include "printing/printengine.h"
#include "printing/printerobject.h"
#include "printing/stamp.h"
#include "startup/core/commandline.h"
#include "dialogs/windowcolours.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// QPointer turns null when the dialog is deleted (WA_DeleteOnClose), so isLoaded and form() see a
// closed dialog as gone.
QPointer<Prints> &formSlot()
{
    static QPointer<Prints> form;
    return form;
}

// The key code that marginKeyPress lets through as Backspace.
constexpr int KeyBackspace = 8;
constexpr int SelectionWatchMs = 500;

bool currentHasSelection()
{
    const EditorState &s = State();
    // Without a main form there is no editor to hold a selection.
    if (!HasMainForm()) return false;
    FEdit &f = MainForm();
    // Rich files keep their text in the WinBin box, the others in WinTxt.
    return s.isRich(s.CurFile) ? f.WinBin[s.CurFile]->SelLength() > 0
                               : f.WinTxt[s.CurFile]->SelLength() > 0;
}

bool shownInBlocks()
{
    return State().BlockState[State().CurFile] == BlockMode::Blocks;
}

}  // namespace

// No parent and on top, so the dialog stays visible while the user keeps working in the editor.
Prints::Prints() : QDialog(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Print"));
    // Closing deletes the dialog, and formSlot then reads null.
    setAttribute(Qt::WA_DeleteOnClose);

    fraOption = new QGroupBox(QStringLiteral("Option"), this);
    Optblock = new QRadioButton(QStringLiteral("&Current block"), fraOption);
    Optsel = new QRadioButton(QStringLiteral("&Selected Text"), fraOption);
    Optall = new QRadioButton(QStringLiteral("&All the current File"), fraOption);
    Optpag = new QRadioButton(QStringLiteral("&One page at a time (with confirm)"), fraOption);
    auto *options = new QVBoxLayout(fraOption);
    for (QRadioButton *o : {Optblock, Optsel, Optall, Optpag}) options->addWidget(o);

    fraMargins = new QGroupBox(QStringLiteral("Margins  (cm)"), this);
    txtMargX = new MarginBox(fraMargins);
    txtMargY = new MarginBox(fraMargins);
    txtMargX->setMaximumWidth(60);
    txtMargY->setMaximumWidth(60);
    auto *margins = new QGridLayout(fraMargins);
    auto *labX = new QLabel(QStringLiteral("Left / &Right:"), fraMargins);
    auto *labY = new QLabel(QStringLiteral("&Top / Bottom:"), fraMargins);
    labX->setBuddy(txtMargX);
    labY->setBuddy(txtMargY);
    margins->addWidget(labX, 0, 0);
    margins->addWidget(txtMargX, 0, 1);
    margins->addWidget(labY, 1, 0);
    margins->addWidget(txtMargY, 1, 1);

    LabOrient = new QLabel(QStringLiteral("PORTRAIT"), this);
    LabPrinter = new QLabel(this);
    auto *device = new QGridLayout;
    device->addWidget(new QLabel(QStringLiteral("Printer:"), this), 0, 0);
    device->addWidget(LabPrinter, 0, 1);
    device->addWidget(new QLabel(QStringLiteral("Orientation:"), this), 1, 0);
    device->addWidget(LabOrient, 1, 1);
    device->setColumnStretch(1, 1);

    cmdSetup = new QPushButton(QStringLiteral("Setup..."), this);
    cmdPreview = new QPushButton(QStringLiteral("Preview"), this);
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdPrint, cmdPreview, cmdSetup, cmdClose}) buttons->addWidget(b);
    buttons->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addWidget(fraOption);
    left->addWidget(fraMargins);
    left->addLayout(device);
    auto *top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(buttons);

    TimerSel = new QTimer(this);
    TimerSel->setInterval(SelectionWatchMs);

    connect(Optblock, &QRadioButton::clicked, this, &Prints::Optblock_Click);
    connect(Optsel, &QRadioButton::clicked, this, &Prints::Optsel_Click);
    connect(Optall, &QRadioButton::clicked, this, &Prints::Optall_Click);
    connect(Optpag, &QRadioButton::clicked, this, &Prints::Optpag_Click);
    connect(cmdSetup, &QPushButton::clicked, this, &Prints::cmdSetup_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &Prints::cmdPrint_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &Prints::cmdPreview_Click);
    connect(cmdClose, &QPushButton::clicked, this, &Prints::cmdClose_Click);
    connect(TimerSel, &QTimer::timeout, this, &Prints::TimerSel_Timer);
    // MarginBox exposes callbacks instead of signals; KeyPress gets the key by reference, so the
    // handler can swap it or swallow it by setting it to 0.
    txtMargX->GotFocus = [this] { txtMargX_GotFocus(); };
    txtMargY->GotFocus = [this] { txtMargY_GotFocus(); };
    txtMargX->KeyPress = [this](int &k) { txtMargX_KeyPress(k); };
    txtMargY->KeyPress = [this](int &k) { txtMargY_KeyPress(k); };
}

Prints &Prints::form()
{
    if (!formSlot()) {
        formSlot() = new Prints();
        // Form_Load runs exactly once for each new dialog, after construction.
        formSlot()->Form_Load();
    }
    return *formSlot();
}

bool Prints::isLoaded()
{
    return !formSlot().isNull();
}

bool Prints::unload()
{
    if (!formSlot()) return true;
    Prints *form = formSlot();
    // A true result refuses the close, and the dialog stays loaded.
    if (form->Form_QueryUnload(1)) return false;
    // Set before hiding, so a closeEvent that follows passes straight through without asking
    // again.
    form->m_unloading = true;
    form->hide();
    form->deleteLater();
    // Cleared at once rather than at deletion, so isLoaded is false straight away.
    formSlot().clear();
    return true;
}

void Prints::Form_Load()
{
    EditorState &s = State();
    // Each new dialog starts with no cancelled job.
    s.PrintCancelled = false;
    ApplyColours(this);
    // The left edge at half the screen's width; no resizing.
    if (const QScreen *screen = this->screen()) move(screen->availableGeometry().width() / 2, y());
    adjustSize();
    // Fixes the size at the laid-out size, so the window cannot be resized.
    setFixedSize(sizeHint());
    KeepOnScreen(this);

    // The system locale formats the margins, so in a comma locale 1.5 shows as "1,5", matching the
    // comma that marginKeyPress accepts.
    const QLocale locale = QLocale::system();
    txtMargX->setText(locale.toString(s.Settings.MarginLeftRight));
    txtMargY->setText(locale.toString(s.Settings.MarginTopBottom));
    Optsel->setEnabled(currentHasSelection());
    // The whole-file ranges need a file name; an unnamed document offers only the block or the
    // selection.
    const bool named = !s.FileName[s.CurFile].isEmpty();
    Optall->setEnabled(named);
    Optpag->setEnabled(named);
    if (shownInBlocks()) {
        Optblock->setEnabled(true);
        Optblock->setChecked(true);
        // setChecked does not emit clicked, so the handler is called directly to set PrintRange.
        Optblock_Click();
    } else {
        Optblock->setEnabled(false);
        Optall->setChecked(true);
        Optall_Click();
    }
    // While a preview runs, printing, previewing and printer setup stay off.
    if (s.PreviewRunning) {
        cmdPreview->setEnabled(false);
        cmdPrint->setEnabled(false);
        cmdSetup->setEnabled(false);
    } else {
        enablePreviewFromMenu();
    }
    // The trailing space is kept whenever the label is set, here and in cmdSetup_Click.
    LabPrinter->setText(PrinterObject::current().DeviceName() + QLatin1Char(' '));
    showOrientation(PrinterObject::current().Orientation());
    TimerSel->start();
}

// Unset shows "(Default)" but carries tag "1", so orientation() reads it as portrait; an unknown
// value changes neither the label nor the tag.
void Prints::showOrientation(int16_t orientation)
{
    switch (orientation) {
    case OrientationPortrait:
        LabOrient->setText(QStringLiteral("PORTRAIT"));
        LabOrientTag = QStringLiteral("1");
        break;
    case OrientationLandscape:
        LabOrient->setText(QStringLiteral("LANDSCAPE"));
        LabOrientTag = QStringLiteral("2");
        break;
    case OrientationUnset:
        LabOrient->setText(QStringLiteral("(Default)"));
        LabOrientTag = QStringLiteral("1");
        break;
    default: break;
    }
}

void Prints::enablePreviewFromMenu()
{
    // Preview follows the main window's Preview menu item.
    cmdPreview->setEnabled(HasMainForm() && MainForm().mnuPreview->isEnabled());
}

void Prints::Optblock_Click()
{
    State().PrintRange = 1;
    if (!State().PreviewRunning) enablePreviewFromMenu();
}

void Prints::Optsel_Click()
{
    State().PrintRange = 2;
    if (!State().PreviewRunning) enablePreviewFromMenu();
}

void Prints::Optall_Click()
{
    State().PrintRange = 3;
    if (!State().PreviewRunning) enablePreviewFromMenu();
}

void Prints::Optpag_Click()
{
    State().PrintRange = 4;
    // A page-at-a-time print has no preview.
    cmdPreview->setEnabled(false);
}

void Prints::TimerSel_Timer()
{
    // A selection exists, so the option is only enabled and the user's range stays as it is.
    if (currentHasSelection()) {
        Optsel->setEnabled(true);
        return;
    }
    // The selection vanished while it was the chosen range, so the range falls back the same way
    // Form_Load chooses it.
    if (Optsel->isChecked()) {
        if (shownInBlocks()) {
            Optblock->setChecked(true);
            Optblock_Click();
        } else {
            Optall->setChecked(true);
            Optall_Click();
        }
    }
    Optsel->setEnabled(false);
}

void Prints::txtMargX_GotFocus()
{
    txtMargX->selectAll();
}

void Prints::txtMargY_GotFocus()
{
    txtMargY->selectAll();
}

void Prints::txtMargX_KeyPress(int &keyAscii)
{
    marginKeyPress(txtMargX, keyAscii);
}

void Prints::txtMargY_KeyPress(int &keyAscii)
{
    marginKeyPress(txtMargY, keyAscii);
}

void Prints::marginKeyPress(MarginBox *box, int &keyAscii)
{
    // A typed point becomes a comma, the only decimal separator the box takes.
    if (keyAscii == '.') keyAscii = ',';
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    if (!(digit || keyAscii == ',' || keyAscii == KeyBackspace)) {
        // Any other key is swallowed by setting it to 0, with a beep.
        keyAscii = 0;
        platform::beep();
        return;
    }
    const QString text = box->text();
    const bool replacesAll = box->hasSelectedText() && box->selectedText().size() == text.size();
    // Replacing the whole text and Backspace are always allowed.
    if (replacesAll || keyAscii == KeyBackspace) return;
    const qsizetype comma = text.indexOf(u',');
    // With no comma the box takes at most two characters, and a comma at index 2 or later blocks
    // every key: "12" refuses both '3' and ','. "1" accepts ',' to give "1,", and later keys then
    // pass.
    if ((comma < 0 && text.size() >= 2) || comma >= 2) keyAscii = 0;
}

void Prints::UpdateMargs()
{
    for (MarginBox *box : {txtMargX, txtMargY})
        if (LeadingNumber(box->text()) < 1) box->setText(QStringLiteral("1"));
    const auto withPoint = [](QString text) {
        const qsizetype comma = text.indexOf(u',');
        // Only the first comma turns into a point before parsing, so "2,5" is read as "2.5".
        if (comma >= 0) text[comma] = u'.';
        return text;
    };
    State().Settings.MarginLeftRight = LeadingNumber(withPoint(txtMargX->text()));
    State().Settings.MarginTopBottom = LeadingNumber(withPoint(txtMargY->text()));
}

void Prints::RestoreWindow()
{
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void Prints::cmdSetup_Click()
{
    // The dialog is minimized while the system dialog is open, and restored afterwards whether or
    // not a printer was chosen.
    showMinimized();
    QString name;
    // Starts from the orientation the label carries, not the printer's stored one.
    int16_t chosen = orientation();
    if (ChoosePrinter(name, chosen)) {
        LabPrinter->setText(name + QLatin1Char(' '));
        // An unset orientation from the dialog is stored and shown as portrait.
        if (chosen == OrientationUnset) chosen = OrientationPortrait;
        PrinterObject::current().setOrientation(chosen);
        showOrientation(chosen);
    }
    showNormal();
}

void Prints::cmdPrint_Click()
{
    EditorState &s = State();
    // The buttons are disabled so no second job or preview can start while PrintDocument lets
    // events run.
    cmdPrint->setEnabled(false);
    cmdPreview->setEnabled(false);
    cmdSetup->setEnabled(false);
    UpdateMargs();
    const int16_t chosen = orientation();
    WritePreviewSettings(chosen);
    showMinimized();
    // Lets the minimize take effect before the job runs.
    DoEvents();
    PrintDocument(chosen);
    DoEvents();
    // The job may have closed the dialog (its window closed during a wait).
    if (!isLoaded()) return;
    cmdPrint->setEnabled(true);
    cmdSetup->setEnabled(true);
    // Preview comes back only for ranges that allow it and only when no preview is running.
    if (s.PrintRange != 4 && !s.PreviewRunning) enablePreviewFromMenu();
}

void Prints::cmdPreview_Click()
{
    ShowPreview();
}

void Prints::cmdClose_Click()
{
    // Close makes the run's default printer current again; select changes nothing when that name
    // is not in the list.
    PrinterObject::current().select(State().DefaultPrinterName);
    unload();
}

bool Prints::Form_QueryUnload(int unloadMode)
{
    EditorState &s = State();
    // While a preview runs, user and program closes beep and are refused; other unload modes skip
    // this check.
    if ((unloadMode == 0 || unloadMode == 1) && s.PreviewRunning) {
        platform::beep();
        return true;
    }
    UpdateMargs();
    WritePreviewSettings(orientation());
    if (unloadMode == 0 || unloadMode == 1) {
        // Only a user or program close cancels the job and unloads the Stamp window.
        s.PrintCancelled = true;
        Stamp::unload();
    }
    // Every accepted close marks the dialog shut, stops the selection watch and returns focus to
    // the editor.
    s.PrintsOpen = false;
    TimerSel->stop();
    FocusEditor();
    return false;
}

void Prints::closeEvent(QCloseEvent *event)
{
    // The close was already decided by unload() or an earlier pass, so it is not asked again.
    if (m_unloading) {
        QDialog::closeEvent(event);
        return;
    }
    if (Form_QueryUnload(0)) {
        event->ignore();
        return;
    }
    m_unloading = true;
    // The slot is cleared so form() builds a fresh dialog; WA_DeleteOnClose deletes this one.
    formSlot().clear();
    QDialog::closeEvent(event);
}
