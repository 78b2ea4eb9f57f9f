// The file modes, the enabling rules of the commands and the status labels they drive.
#include "editor/fedit.h"

#include "dialogs/ffile.h"
#include "dialogs/ffilefilebox.h"
#include "editor/core/fontchoice.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {

QColor entryColour(const ColourEntry &e)
{
    // Built from the entry's red, green and blue only, so the colour is always opaque.
    return QColor(e.red, e.green, e.blue);
}

const QString kBinaryFontName = QStringLiteral("Courier New");

}  // namespace

// Switches the current slot to a file mode and updates the menus, labels, filter, visible window,
// font and margin items to match.
void FEdit::SetReadMode(int mode)
{
    EditorState &s = State();
    const int slot = s.CurFile;
    // An out-of-range mode is ignored before any state changes.
    if (mode < ModeText || mode > ModeRtf) return;
    for (QAction *item : mnuMode) item->setChecked(false);
    s.FileMode[slot] = mode;
    mnuMode[mode]->setChecked(true);

    if (mode == ModeBinary) {
        // Binary view always turns row numbers off and the character code on; rich view turns the
        // code off, and text view leaves it as it is.
        SetRowNumbers(false);
        SetViewCode(1);
    } else {
        // Outside binary mode, row numbers come back if this slot had them, and otherwise the menu
        // item is made available again.
        if (s.ShowRowNumbers[slot])
            SetRowNumbers(true);
        else
            setCommandEnabled(mnuNumRows, true);
        if (mode == ModeRtf) SetViewCode(2);
    }

    // Indexed by mode, in the same order as mnuMode: text, binary, rich.
    static const char *const captions[] = {"TEXT ", "BINARY ", "RTF "};
    setLabelCaption(Labmod, QLatin1String(captions[mode]));
    static const char *const filters[] = {"*.txt", "*.*", "*.rtf"};
    s.FileFilter[slot] = QLatin1String(filters[mode]);
    // The file dialog's pattern is updated only if that dialog has been loaded.
    if (FFile::isLoaded()) FFile::form().Filebox->setPattern(s.FileFilter[slot]);

    QWidget *shown = mode == ModeText ? static_cast<QWidget *>(WinTxt[slot]) : WinBin[slot];
    QWidget *hidden = mode == ModeText ? static_cast<QWidget *>(WinBin[slot]) : WinTxt[slot];
    hidden->hide();
    shown->show();

    const bool binary = mode == ModeBinary;
    // The rich window holds bytes in BINARY mode and formatted text in RTF mode.
    if (mode != ModeText) WinBin[slot]->setBinary(binary);
    if (binary) {
        // The checkbox states are copied from this slot's flags inside an EventsLock scope.
        const EventsLock lock;
        chkInsert->setChecked(s.InsFlag[slot]);
        chkCanc->setChecked(s.CancFlag[slot]);
        chkRO->setChecked(s.ReadOnlyFlag[slot]);
    }
    for (QCheckBox *c : {chkInsert, chkCanc, chkRO}) c->setVisible(binary);
    for (QAction *item : mnuFontDim) setCommandEnabled(item, binary);

    if (binary) {
        // A BINSize of 0 means it is not set yet: it is taken from the checked size item, and if
        // none is checked applyRichFont uses 10.
        if (BINSize == 0.0f) BINSize = GetFontDimSize();
        applyRichFont(kBinaryFontName, BINSize, false, false);
    } else if (mode == ModeRtf) {
        const Settings &t = s.Settings;
        applyRichFont(t.FontName, float(t.FontSize), t.FontBold, t.FontItalic);
    }

    if (mode == ModeText) {
        ResetMargMenuSX(0);
        ResetMargMenuDX(0);
    } else {
        ResetMargMenuSX(0);
        // Outside text mode every left margin item ends up disabled, although the reset above just
        // enabled them.
        for (QAction *item : mnuSin) setCommandEnabled(item, false);
        ResetMargMenuDX(0);
    }

    placeModeRow();
    // Focus is set only when the window is visible.
    if (isVisible()) shown->setFocus();
    rewriteCaption(slot);
}

void FEdit::mnuMode_Click(int index)
{
    SetReadMode(index);
}

void FEdit::applyRichFont(const QString &name, float size, bool bold, bool italic)
{
    platform::RichTextBox *rich = WinBin[State().CurFile];
    QFont font(name);
    // A size the menus could not give (none of Small, Middle, Large checked) is the smallest.
    font.setPointSizeF(size > 0.0f ? size : 10.0);
    font.setBold(bold);
    font.setItalic(italic);
    rich->setFont(font);
}

void FEdit::CheckLenText()
{
    const EditorState &s = State();
    const bool hasText = !currentText().isEmpty();
    EnablePreview(hasText);
    EnablePrint(hasText);
    EnableFind(hasText);
    // The mode items are enabled only while the window is empty, so the mode cannot change under
    // loaded content.
    for (QAction *item : mnuMode) setCommandEnabled(item, !hasText);
    // An empty binary or rich window is reset to the default font and colours for its mode.
    if (hasText) return;
    if (s.FileMode[s.CurFile] == ModeBinary)
        ResetBinaryWindow();
    else if (s.FileMode[s.CurFile] == ModeRtf)
        ResetRtfWindow();
}

void FEdit::EnablePrint(bool on)
{
    setCommandEnabled(mnuPrint, on);
    setToolEnabled(4, on);
}

void FEdit::EnablePreview(bool on)
{
    setCommandEnabled(mnuPreview, on);
    setToolEnabled(5, on);
}

void FEdit::EnablePaste(bool on)
{
    setCommandEnabled(mnuPaste, on);
    setToolEnabled(8, on);
}

void FEdit::EnableFind(bool on)
{
    setCommandEnabled(mnuFind, on);
    setCommandEnabled(mnuReplace, on);
    setToolEnabled(9, on);
    // Find Next also needs an earlier search string.
    setCommandEnabled(mnuRefind, on && !State().FindText.isEmpty());
}

void FEdit::EnableSelCommands(bool on)
{
    for (QAction *item : {mnuCut, mnuGet, mnuInvCase, mnuUpCase, mnuLowCase, mnuSenCase, mnuCapCase})
        setCommandEnabled(item, on);
    setToolEnabled(6, on);
    setToolEnabled(7, on);
}

// Shows or hides the code label: 1 shows it and 2 hides it; 0 follows the menu check, so when the
// check is on, 0 becomes -1 and shows the label, and when it is off the label is hidden. Any other
// value changes nothing.
void FEdit::SetViewCode(int v)
{
    if (v == 0 && mnuCode->isChecked()) v = -1;
    if (v == 1 || v == -1) {
        mnuCode->setChecked(true);
        lblCode->show();
    } else if (v == 2 || v == 0) {
        mnuCode->setChecked(false);
        lblCode->hide();
    }
}

void FEdit::mnuCode_Click()
{
    // The menu has already inverted its own check mark.
    SetViewCode(0);
}

void FEdit::SetRowNumbers(bool on)
{
    mnuNumRows->setChecked(on);
    // Turning row numbers off also disables the menu item; SetReadMode makes it available again
    // outside binary mode.
    setCommandEnabled(mnuNumRows, on);
    lblRows->setVisible(on);
    if (on) UpdateNumRows(false);
}

void FEdit::ResetBinaryWindow()
{
    EditorState &s = State();
    platform::RichTextBox *rich = WinBin[s.CurFile];
    rich->setBinary(true);
    if (BINSize == 0.0f) BINSize = GetFontDimSize();
    applyRichFont(kBinaryFontName, BINSize, false, false);
    // The colours are read straight from the settings record's tables for MainTextWindow.
    const ColourTables &c = s.Settings.record.colours;
    rich->setBackColor(entryColour(c.back[MainTextWindow]));
    rich->setForeColor(entryColour(c.fore[MainTextWindow]));
}

void FEdit::ResetRtfWindow()
{
    EditorState &s = State();
    platform::RichTextBox *rich = WinBin[s.CurFile];
    rich->setBinary(false);
    const Settings &t = s.Settings;
    applyRichFont(t.FontName, float(t.FontSize), t.FontBold, t.FontItalic);
    rich->setSelFontName(t.FontName);
    // A size of 0 or less falls back to 10 points for the selection, as applyRichFont does for the
    // whole control.
    rich->setSelFontSize(t.FontSize > 0 ? t.FontSize : 10.0);
    rich->setSelBold(t.FontBold);
    rich->setSelItalic(t.FontItalic);
    rich->setSelUnderline(false);
    rich->setSelStrikeThru(false);
    const ColourTables &c = s.Settings.record.colours;
    rich->setBackColor(entryColour(c.back[MainTextWindow]));
    rich->setForeColor(entryColour(c.fore[MainTextWindow]));
}

void FEdit::CkeckFontDim()
{
    Settings &t = State().Settings;
    // A size of 0 or less is set to 10, and it seeds BINSize when that is not set yet.
    if (t.FontSize <= 0) t.FontSize = 10;
    if (BINSize == 0.0f) BINSize = float(t.FontSize);
    const int item = FontDimItem(BINSize);
    // Only the item FontDimItem returns gets checked; an index outside 0 to 2 leaves all three
    // unchecked.
    for (int i = 0; i < 3; ++i) mnuFontDim[i]->setChecked(i == item);
}

float FEdit::GetFontDimSize() const
{
    for (int i = 0; i < 3; ++i)
        if (mnuFontDim[i]->isChecked()) return FontDimSize(i);
    // Returns 0 when no size item is checked, which callers read as not set.
    return 0.0f;
}

void FEdit::mnuFontDim_Click(int index)
{
    const float size = FontDimSize(index);
    // An index without a size is ignored, so nothing changes.
    if (size == 0.0f) return;
    const int slot = State().CurFile;
    const bool changed = m_flagChanged[slot];
    platform::RichTextBox *rich = WinBin[slot];
    QFont font = rich->font();
    font.setPointSizeF(size);
    rich->setFont(font);
    rich->setSelFontSize(size);
    // Keeps the three size items mutually exclusive.
    for (int i = 0; i < 3; ++i) mnuFontDim[i]->setChecked(i == index);
    BINSize = size;
    // A new size is no change of the file.
    setFlagChanged(slot, changed);
}

void FEdit::showGoToControls(bool on)
{
    lblGoTo->setVisible(on);
    txtBlockNum->setVisible(on);
}
