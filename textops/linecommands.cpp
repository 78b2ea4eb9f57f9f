/*
 * Runs the Edit menu's line commands on the text window of the current TEXT-mode slot. Each checks
 * the slot, takes the selection (or selects the whole text), lets textops compute the new text and
 * writes it back over the selection. The loops call stopRequested, which runs pending events: Esc
 * can stop them, and other events can run in between, which is why LineEndCommand checks the text
 * afterwards. ConnectLineCommands ties each menu item to its command, passing the enum as an int.
 */
#include "textops/linecommands.h"

#include "dialogs/basinputbox.h"
#include "dialogs/iobox.h"
#include "state/doevents.h"
#include "editor/editwindow.h"
#include "editor/fedit.h"
#include "editor/margins.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "platform/widgets/textbox.h"
#include "textops/core/lineops.h"

#include <QAction>
#include <QScrollBar>

using textops::LineDecoration;
using textops::LineEndConversion;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The text window of a TEXT-mode slot with some text, taking edits; beeps and gives nullptr
// otherwise.
platform::TextBox *textWindowOrBeep()
{
    EditorState &s = State();
    FEdit &f = MainForm();
    // A window refused while held returns here without a beep from this function.
    if (EditWindow::ofSlot(s.CurFile).refusedWhileHeld()) return nullptr;
    if (s.FileMode[s.CurFile] != ModeText) {
        platform::beep();
        return nullptr;
    }
    platform::TextBox *w = f.WinTxt[s.CurFile];
    if (w->textLength() == 0) {
        platform::beep();
        return nullptr;
    }
    return w;
}

// Esc stops a long loop: events run after each line.
bool stopRequested()
{
    // Events must run first, or an Esc pressed during the loop could not set the flag before it is
    // read.
    DoEvents();
    return State().StopRequested;
}

// The range a command works on: the selection, or the whole text, selected.
QString takeRange(EditWindow &window)
{
    // Selecting first makes the later setSelText replace the whole text.
    if (window.selLength() == 0) window.select(0, window.textLength());
    return window.selText();
}

}  // namespace

void LineEndCommand(int conversion)
{
    platform::TextBox *text = textWindowOrBeep();
    if (!text) return;
    // A stale Esc from before would end the conversion after its first line end.
    State().StopRequested = false;
    EditWindow window(text);
    // Taken before takeRange, which selects everything when nothing is selected.
    const bool whole = window.selLength() == 0;
    const QString before = window.text();
    const qsizetype start = whole ? 0 : window.selStart();
    const QString range = takeRange(window);
    const textops::LineEndResult result =
        textops::ConvertLineEnds(range, static_cast<LineEndConversion>(conversion), stopRequested);
    // Events ran after every line end: the conversion goes in only over the text it was made from.
    if (window.text() != before) {
        platform::beep();
        return;
    }
    // Selects the range again, so the replacement covers exactly what was converted.
    window.select(start, range.size());
    // An unchanged range is not replaced.
    if (result.text != range) window.setSelText(result.text);
    // For the whole text the caret goes after the last replacement, since the output started at
    // offset 0; for a selection it goes to the range's start.
    window.setSelStart(whole ? result.caret : start);
}

void SplitLongLinesCommand()
{
    EditorState &s = State();
    FEdit &f = MainForm();
    if (EditWindow::ofSlot(s.CurFile).refusedWhileHeld()) return;
    if (s.FileMode[s.CurFile] != ModeText) {
        platform::beep();
        return;
    }
    const int slot = s.CurFile;
    EditWindow window(f.WinTxt[slot]);
    // An empty text beeps but goes on: the range comes out empty, nothing is split, and the change
    // call below still runs.
    if (window.textLength() == 0) platform::beep();
    const QString range = takeRange(window);
    s.StopRequested = false;
    // One column less than the window's line width; a line width of 1 or less gives a width below
    // 1, which is refused below.
    const int width = GetWindowLineWidth() - 1;
    if (!range.isEmpty() && width < 1) {
        // Pieces of no width would cut every character apart.
        platform::beep();
    } else if (!range.isEmpty()) {
        const EventsLock lock;
        bool stopped = false;
        const QString result = textops::SplitLongLines(range, width, s.TabSpaces, stopRequested, stopped);
        // A stopped split gives an empty result, so the selection is left as it was.
        if (!stopped) window.setSelText(result);
    }
    // One change for the whole command, as an edit.
    f.WinTxt_Change(slot);
}

void DecorateLinesCommand(int kind)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    if (!textWindowOrBeep()) return;
    const auto decoration = static_cast<LineDecoration>(kind);
    // A second prompt line after CR LF names the range being decorated.
    const QString second = kCrLf + QStringLiteral("(in the current block or selected text)");
    IoboxProps &p = Iobox::props();
    p.Binary = 0;
    p.Verify = 0;
    p.Casesv = 0;
    QString prompt;
    QString title;
    QString proposal;
    switch (decoration) {
    case LineDecoration::Prefix:
        prompt = QStringLiteral("STRING TO PREFIX EACH LINE:");
        title = QStringLiteral("Prefix Line...");
        p.CarType = IoboxProps::AnyKey;
        break;
    case LineDecoration::Postfix:
        prompt = QStringLiteral("STRING TO POSTFIX EACH LINE:");
        title = QStringLiteral("Postfix Line...");
        p.CarType = IoboxProps::AnyKey;
        break;
    case LineDecoration::Number:
        prompt = QStringLiteral("START TO NUMBER FROM:");
        title = QStringLiteral("Prefix Line Number");
        proposal = QStringLiteral("1");
        // Numbers get digit-only input and a proposed 1, and ParseStartNumber still gives 0 for
        // anything it cannot read.
        p.CarType = IoboxProps::DigitsOnly;
        break;
    }
    if (!ShowInputBox(prompt + second, title, proposal)) return;
    // The answer is read back from the props' Default once the box closes; an empty answer changes
    // nothing.
    const QString answer = p.Default;
    if (answer.isEmpty()) return;

    const int slot = s.CurFile;
    EditWindow window(f.WinTxt[slot]);
    const QString range = takeRange(window);
    s.StopRequested = false;
    if (!range.isEmpty()) {
        const EventsLock lock;
        bool stopped = false;
        // Prefix and Postfix ignore the start number, so 0 is passed.
        const int64_t first = decoration == LineDecoration::Number ? textops::ParseStartNumber(answer) : 0;
        const QString result = textops::DecorateLines(range, decoration, answer, first, stopRequested, stopped);
        if (!stopped) window.setSelText(result);
    }
    f.WinTxt_Change(slot);
}

void ConnectLineCommands(FEdit &form)
{
    form.connectCommand(form.mnuLFUnixLike, [] { LineEndCommand(int(LineEndConversion::UnixLike)); });
    form.connectCommand(form.mnuLFDosLike, [] { LineEndCommand(int(LineEndConversion::DosLike)); });
    form.connectCommand(form.mnuLFDelete, [] { LineEndCommand(int(LineEndConversion::DeleteLineFeeds)); });
    form.connectCommand(form.mnuLFInsert, [] { SplitLongLinesCommand(); });
    form.connectCommand(form.mnuLFPrefix, [] { DecorateLinesCommand(int(LineDecoration::Prefix)); });
    form.connectCommand(form.mnuLPostfix, [] { DecorateLinesCommand(int(LineDecoration::Postfix)); });
    form.connectCommand(form.mnuNumPrefix, [] { DecorateLinesCommand(int(LineDecoration::Number)); });
}
