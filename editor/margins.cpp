/*
 * Handles the Left and Right Margin menus of the text windows and the formatting that keeps typed
 * text inside those margins. The menu handlers store margins per file slot in the shared
 * EditorState as columns (item index times 4) and update the menu checks. While a right margin is
 * set, they freeze the main window's size, saving its flags and size limits as dynamic properties
 * to restore later. GetClientCar measures the width in columns, and MarginLazyMeasure caches it in
 * LineWidth. MarginEnterPadding, MarginJustify and MarginNewLineIndent edit the window through its
 * selection, setting and clearing NoAutoIndent so one step's inserted text does not set off
 * another's indent.
 */
#include "editor/margins.h"

#include "state/doevents.h"
#include "editor/editwindow.h"
#include "editor/fedit.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "platform/widgets/textbox.h"
#include "textops/core/justify.h"

#include <QAction>
#include <QFontMetricsF>

#include <cmath>

namespace {

constexpr int kColumnsPerItem = 4;
// Only key codes from 32 to 163 inclusive start a justification in MarginJustify; codes below 32
// are control keys such as Enter (13) or Backspace (8).
constexpr int kFirstTypedCode = 32;
constexpr int kLastTypedCode = 163;
// These names are dynamic properties on FEdit; kFixedSize says whether the three saved values
// below are current.
const char *const kFixedSize = "korvanFixedSize";
const char *const kOldFlags = "korvanOldFlags";
const char *const kOldMin = "korvanOldMinimum";
const char *const kOldMax = "korvanOldMaximum";

platform::TextBox *textWindow(int index)
{
    return MainForm().WinTxt[index];
}

bool isBlank(const QString &text)
{
    // Only the space counts: an empty text is blank, but a text holding "\r\n" or a tab is not.
    for (QChar c : text)
        if (c != u' ') return false;
    return true;
}

MarginWidths widths(int index)
{
    const EditorState &s = State();
    return MarginWidths{s.LeftMargin[index], s.RightMargin[index], s.LineWidth};
}

// Sets the window flags again; a visible window has to be shown again after that.
void applyFlags(FEdit &f, Qt::WindowFlags flags)
{
    const bool visible = f.isVisible();
    // setWindowFlags hides a visible widget, so it is shown again only when it was visible before.
    f.setWindowFlags(flags);
    if (visible) f.show();
}

}  // namespace

// ---- The menus.

void mnuSin_Click(int index)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    const int slot = s.CurFile;
    platform::TextBox *w = f.WinTxt[slot];
    if (EditWindow(w).refusedWhileHeld()) return;
    // Items 1 to 8 need an empty window and beep otherwise; item 0 resets even a window with text.
    if (index > 0 && w->textLength() > 0) {
        platform::beep();
        return;
    }
    if (index == 0) {
        f.ResetMargMenuSX(0);
        f.ResetMargMenuDX(0);
        return;
    }
    // The left margin is stored in TEXT mode only; in other modes the item does nothing more,
    // without a beep.
    if (s.FileMode[slot] != ModeText) return;
    // For example, item 3 gives a 12-column margin.
    s.LeftMargin[slot] = index * kColumnsPerItem;
    s.NoAutoIndent = true;
    f.mnuSin[0]->setChecked(false);
    f.DisableMargMenuSX(index);
    // Because of the check above, the window is empty here. It is cleared under EventsLock and
    // then given exactly LeftMargin spaces, with the caret after them: 8 spaces for item 2.
    if (isBlank(w->Text())) {
        {
            EventsLock lock;
            w->setText(QString());
        }
        w->setSelText(QString(s.LeftMargin[slot], u' '));
        w->setSelStart(s.LeftMargin[slot]);
    }
    // The indent spaces do not count as a change to the file.
    f.setFlagChanged(slot, false);
    // The Right Margin items become usable once a left margin is set.
    for (QAction *a : f.mnuDes) f.setCommandEnabled(a, true);
}

void mnuDes_Click(int index)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    const int slot = s.CurFile;
    if (s.FileMode[slot] != ModeText) return;
    if (EditWindow(f.WinTxt[slot]).refusedWhileHeld()) return;
    if (index > 0) {
        s.RightMargin[slot] = index * kColumnsPerItem;
        f.mnuDes[0]->setChecked(false);
        f.DisableMargMenuDX(index);
        // A right margin fixes the window's size; only item 0 of this menu frees it again.
        RemoveSizeCommands();
        return;
    }
    f.DisableMargMenuDX(0);
    s.RightMargin[slot] = 0;
    RestoreSystemMenu();
    platform::TextBox *w = f.WinTxt[slot];
    // A blank window is emptied and both menus return to their start; a window with text keeps the
    // menus as they are.
    if (isBlank(w->Text())) {
        {
            EventsLock lock;
            w->setText(QString());
        }
        f.EnableMargMenuSX(0);
        f.EnableMargMenuDX(0);
    }
}

void ResetMargAll()
{
    EditorState &s = State();
    if (!HasMainForm()) return;
    FEdit &f = MainForm();
    f.ResetMargMenuSX(0);
    f.ResetMargMenuDX(0);
    s.LeftMargin[s.CurFile] = 0;
    s.RightMargin[s.CurFile] = 0;
    RestoreSystemMenu();
    s.LineWidth = 0;
}

// ---- The window's size while a right margin is set.

bool SizeCommandsRemoved()
{
    // Without a main form, the size commands count as present.
    return HasMainForm() && MainForm().property(kFixedSize).toBool();
}

void RemoveSizeCommands()
{
    FEdit &f = MainForm();
    // A second call returns here, so the saved values are not overwritten with the fixed size;
    // RestoreSystemMenu needs the originals.
    if (f.property(kFixedSize).toBool()) return;
    f.setProperty(kFixedSize, true);
    // The flags are stored as an int and read back with WindowFlags::fromInt in RestoreSystemMenu.
    f.setProperty(kOldFlags, f.windowFlags().toInt());
    f.setProperty(kOldMin, f.minimumSize());
    f.setProperty(kOldMax, f.maximumSize());
    // The justification rests on the window's width in columns: no maximize, no resize.
    Qt::WindowFlags flags = f.windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    flags &= ~Qt::WindowMaximizeButtonHint;
    // setFixedSize sets both the minimum and maximum size to the current size; the flag change
    // then removes maximize.
    f.setFixedSize(f.size());
    applyFlags(f, flags);
}

void RestoreSystemMenu()
{
    if (!HasMainForm()) return;
    FEdit &f = MainForm();
    if (!f.property(kFixedSize).toBool()) return;
    f.setProperty(kFixedSize, false);
    // The size limits are restored before the old flags are applied, so the window shown again can
    // already be resized.
    f.setMinimumSize(f.property(kOldMin).toSize());
    f.setMaximumSize(f.property(kOldMax).toSize());
    applyFlags(f, Qt::WindowFlags::fromInt(f.property(kOldFlags).toInt()));
}

// ---- Measuring the width.

int32_t GetClientCar()
{
    FEdit &f = MainForm();
    platform::TextBox *w = f.WinTxt[State().CurFile];
    // A text box with no viewport, or a zero width, measures as 0 columns.
    const int clientPixels = w->viewport() ? w->viewport()->width() : 0;
    const qreal x = QFontMetricsF(f.FormFont).horizontalAdvance(u'X');
    if (clientPixels <= 0 || x <= 0) return 0;
    // Twips cancel out: the client width and the width of "X" are both taken in pixels.
    return static_cast<int32_t>(std::nearbyint(clientPixels / x - 1));
}

int32_t GetMarginLineWidth()
{
    const EditorState &s = State();
    const int slot = s.CurFile;
    // Anything but a blank text with both margins at least 1 gives 0, and then the window is not
    // fixed either.
    if (!isBlank(textWindow(slot)->Text()) || s.LeftMargin[slot] < 1 || s.RightMargin[slot] < 1)
        return 0;
    MainForm().FixWindowToWorkArea();
    return GetClientCar();
}

int32_t GetWindowLineWidth()
{
    MainForm().FixWindowToWorkArea();
    return GetClientCar();
}

// ---- Formatting while typing.

void MarginLazyMeasure(int)
{
    EditorState &s = State();
    // 0 means not measured. Because GetMarginLineWidth can return 0 again, the measurement is
    // retried on each call until it succeeds.
    if (s.LineWidth == 0) s.LineWidth = GetMarginLineWidth();
}

void MarginEnterPadding(int index, int car)
{
    EditorState &s = State();
    // Without a right margin the step only clears NoAutoIndent.
    if (s.RightMargin[index] < 1) {
        s.NoAutoIndent = false;
        return;
    }
    platform::TextBox *w = textWindow(index);
    const int32_t pad = EnterPadding(w->Text(), car, widths(index));
    // NoAutoIndent is set while the padding goes in, so MarginNewLineIndent, which returns while
    // it is set, adds no indent; it is cleared afterwards in every case.
    if (pad > 0) {
        s.NoAutoIndent = true;
        w->setSelStart(car);
        w->setSelText(QString(pad, u' '));
    }
    s.NoAutoIndent = false;
}

void MarginJustify(int index, int car, int keyAscii)
{
    EditorState &s = State();
    // Justification needs both margins set, either one being 0 skips it.
    if (s.LeftMargin[index] == 0 || s.RightMargin[index] == 0) return;
    if (keyAscii < kFirstTypedCode || keyAscii > kLastTypedCode) return;
    platform::TextBox *w = textWindow(index);
    // No events run while the plan is made: a key handled in a pause would change the text under
    // the plan, and the plan would then put words in twice.
    const JustifyPlan plan = PlanJustify(w->Text(), car, widths(index));
    if (!plan.breakLine) return;
    // Any rewrite of the line is made before the break is inserted, and breakAt is applied to the
    // text as rewritten.
    if (plan.rewrite) {
        w->setSelStart(static_cast<int>(plan.replaceStart));
        w->setSelLength(static_cast<int>(plan.replaceLength));
        w->setSelText(plan.line);
    }
    w->setSelStart(static_cast<int>(plan.breakAt));
    w->setSelText(QStringLiteral("\r\n"));
    // NoAutoIndent is false only while WinTxt_Change runs for the new break, and true again before
    // the carried words go in. MarginNewLineIndent, which returns while the flag is set, can act
    // on the break but not on the carried text.
    s.NoAutoIndent = false;
    MainForm().WinTxt_Change(index);
    s.NoAutoIndent = true;
    w->setSelText(plan.carried);
    // LastLineBreak is recomputed from the final text, after the carried words are in.
    s.LastLineBreak = LastLineBreakOf(w->Text());
}

void MarginNewLineIndent(int index)
{
    EditorState &s = State();
    if (s.LockEvents || s.LeftMargin[index] < 1 || s.NoAutoIndent) return;
    platform::TextBox *w = textWindow(index);
    const int car = w->SelStart();
    // The indent follows only a caret right after "\r\n"; car < 2 guards the read at car - 2.
    if (car < 2 || w->charAt(car - 2) != u'\r' || w->charAt(car - 1) != u'\n') return;
    // The flag is set before the spaces go in, so their change does not indent again. It stays set
    // until another step clears it.
    s.NoAutoIndent = true;
    w->setSelText(QString(s.LeftMargin[index], u' '));
}

void ConnectMarginCommands(FEdit &form)
{
    // Each menu has nine items, 0 to 8, and i is captured by value per item.
    for (int i = 0; i <= 8; ++i) {
        form.connectCommand(form.mnuSin[i], [i] { mnuSin_Click(i); });
        form.connectCommand(form.mnuDes[i], [i] { mnuDes_Click(i); });
    }
    // Connecting makes the items usable: put the menus back to their start.
    form.ResetMargMenuSX(0);
    form.ResetMargMenuDX(0);
}
