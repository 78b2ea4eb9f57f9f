// The main window's colours, from the same tables as every other window.
#include "editor/fedit.h"

#include "dialogs/windowcolours.h"
#include "platform/widgets/palettecolor.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "state/scopedvalue.h"
#include "state/state.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Recolours the main window from the shared colour tables, holding an EventsLock until it returns;
// each control is matched to a table element, for example both car labels take CarLabel and the
// status labels and the three checkboxes take LofLabel.
void FEdit::SetMainFormColors()
{
    FEdit &form = *this;
    EventsLock lock;
    EditorState &s = State();
    if (QWidget *central = form.centralWidget()) {
        platform::setPaletteColor(*central, QPalette::Window, BackColour(MainWindowBackground));
        // The Window palette role is painted on a child widget only when auto-fill is on, so
        // without this line the central widget's background colour would not show.
        central->setAutoFillBackground(true);
    }
    platform::setPaletteColor(*form.picTool, QPalette::Window, BackColour(ButtonBackground));
    for (QPushButton *b : {form.btnBack, form.btnNext})
        platform::setPaletteColor(*b, QPalette::Button, BackColour(ButtonBackground));
    for (QWidget *w : {static_cast<QWidget *>(form.Labcar), static_cast<QWidget *>(form.Labmod)})
        SetControlColours(w, CarLabel);
    for (QWidget *w : {static_cast<QWidget *>(form.Lablof), static_cast<QWidget *>(form.Labperc),
                       static_cast<QWidget *>(form.chkRO), static_cast<QWidget *>(form.chkInsert),
                       static_cast<QWidget *>(form.chkCanc), static_cast<QWidget *>(form.LabMsg)})
        SetControlColours(w, LofLabel);
    SetControlColours(form.lblCode, CharCodeLabel);
    // Plain text boxes take both colours straight from the MainTextWindow element, whatever their
    // file mode.
    for (platform::TextBox *t : form.WinTxt) {
        t->setBackColor(BackColour(MainTextWindow));
        t->setForeColor(ForeColour(MainTextWindow));
    }
    // Both slots are recoloured, not just the current one, so the hidden file matches when it is
    // shown again.
    for (int i = 0; i < 2; ++i) {
        platform::RichTextBox *rich = form.WinBin[i];
        rich->setBackColor(BackColour(MainTextWindow));
        // A rich document keeps its own text colours; plain content takes the element's.
        if (s.FileMode[i] == ModeRtf) continue;
        rich->setForeColor(ForeColour(MainTextWindow));
        // Setting the control's fore colour does not recolour text that is already there, so the
        // whole text is selected and given the colour; the old selection is saved first so it can
        // be restored.
        const int64_t start = rich->SelStart();
        const int64_t length = rich->SelLength();
        rich->setSelStart(0);
        rich->setSelLength(rich->textLength());
        rich->setSelColor(ForeColour(MainTextWindow));
        rich->setSelStart(0);
        // The caret goes back where it was; the control's own contract puts it at 0.
        if (start || length) {
            rich->setSelStart(start);
            rich->setSelLength(length);
        }
    }
    SetControlColours(form.lblGoTo, LofLabel);
    // The block number box uses the OtherTextWindow element rather than the main text colours.
    SetControlColours(form.txtBlockNum, OtherTextWindow);
}
