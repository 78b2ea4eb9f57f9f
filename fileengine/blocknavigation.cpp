#include "fileengine/blocknavigation.h"

#include "dialogs/basinputbox.h"
#include "state/doevents.h"
#include "editor/editwindow.h"
#include "editor/fedit.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "fileengine/core/blockwalk.h"
#include "fileengine/core/filenames.h"
#include "fileengine/gotoblock.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/core/progressthrottle.h"
#include "fileengine/savecommands.h"
#include "platform/core/asker.h"
#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"
#include "platform/core/textfile.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "startup/core/commandline.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <optional>

using platform::RuntimeError;

namespace {

QString percentText(int64_t done, int64_t total)
{
    const double q = total > 0 ? double(done) / double(total) * 100.0 : 0.0;
    return QLocale::system().toString(q, 'f', 1);
}

bool windowIsEmpty(int slot)
{
    return EditWindow::ofSlot(slot).textLength() == 0;
}

void setNextEnabled(bool on)
{
    MainForm().setNextBlockEnabled(on);
}

void setBackEnabled(bool on)
{
    MainForm().setPrevBlockEnabled(on);
}

// The questions before a block is left: the file must still be there, and a changed block is
// offered for saving. False when the user cancels.
bool mayLeaveBlock(int slot, const QString &title)
{
    EditorState &s = State();
    platform::AskAgain rounds;
    while (!FileExists(s.FileName[slot])) {
        if (!rounds.another()) return false;
        s.MsgResult = ShowMsgBox(QStringLiteral("There is an I/O problem. Please check if File exist."),
                                 MsgKind::OkCancel, title);
        if (s.MsgResult == MsgAnswer::Cancel) return false;
    }
    if (MainForm().FlagChanged(slot)) {
        MsgAnswer answer = MsgAnswer::None;
        AskSaveChanges(slot, title, answer);
        if (answer == MsgAnswer::Cancel) return false;
    }
    s.UndoIndex = -1;
    MainForm().setCommandEnabled(MainForm().mnuUndo, false);
    return true;
}

// Lets the index know the block shown and where the next one begins, so that the next step
// forward is one read.
void noteShownBlock(int slot, BlockIndex &index)
{
    const EditorState &s = State();
    const BlockRead &shown = s.ShownBlock[slot];
    if (shown.end <= shown.start || shown.reachedEnd) return;
    if (index.startOf(s.CurBlock[slot]) == shown.start) index.record(s.CurBlock[slot] + 1, shown.end);
}

// Reads block `target` and shows it, with the closing every read ends with: the pointer back
// where it was when the read was stopped or failed, the beep that ends a jump, the labels back.
void readAndShow(int slot, int64_t target, const QString &title)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    cKernelIO &io = *s.KernelIO[slot];
    const int32_t handle = io.hFile();
    bool shown = false;
    bool failed = false;
    int64_t remembered = -1;
    try {
        ShowWorkMessage(QStringLiteral(" Reading File..."));
        remembered = io.LOC_(handle);
        const BlockRule rule = SlotBlockRule(slot);
        BlockIndex &index = s.BlockIdx[slot];
        index.validate(handle, rule);
        noteShownBlock(slot, index);
        BlockWalker walker(io, handle, rule, &index);
        const ProgressThrottle progress([&s](int64_t done, int64_t total) {
            ShowProgressAt(QStringLiteral("Reading File..."), done, total);
            DoEvents();
            return s.StopRequested || s.Terminating;
        });
        const std::optional<NumberedBlock> reached =
            walker.walkTo(std::max<int64_t>(target, 0), progress);
        if (reached) {
            ShowBlockText(slot, reached->block);
            s.CurBlock[slot] = int32_t(reached->number);
            UpdatePercentLabel(slot);
            setBackEnabled(s.CurBlock[slot] != 0);
            setNextEnabled(io.LOC_(handle) < io.LOF_(handle));
            shown = true;
        }
    } catch (const RuntimeError &e) {
        failed = true;
        ShowMsgBox(e.text(), MsgKind::Error, title);
    }
    if (!s.Terminating) {
        if (!shown && remembered >= 0) io.SEEK_(handle, remembered, 1, true);
        if (f.LargeStep && !failed) platform::beep();
        HideWorkMessage();
        // A block left in the window after a stop or a failure keeps its changed mark.
        if (shown) f.setFlagChanged(slot, false);
    }
    s.StopRequested = false;
}

// Whether a block command may start now; beeps when it may not.
bool blockCommandMayRun(QAction *item)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    if (s.SavingFile) {
        // A block command never runs in the middle of a save: it offers to cancel the save.
        if (!CancelWriting()) platform::beep();
        return false;
    }
    if (!item->isEnabled() || s.StopRequested) {
        platform::beep();
        return false;
    }
    // LockEvents: a read is under way and this request came from its pending events.
    if (s.CreatingPreview || s.Searching || f.LargeStep || s.LockEvents) return false;
    // A running find-files search is offered for cancelling; the block moves only when it is.
    return !f.Commands.AskCancelFindFiles();
}

// The status row after a block command: the code right of the caret and its row number.
void showCaretStatus(FEdit &f, int slot)
{
    const EditorState &s = State();
    if (f.mnuCode->isChecked())
        f.ViewCharCode(s.isRich(slot) ? static_cast<QWidget *>(f.WinBin[slot]) : f.WinTxt[slot]);
    if (s.FileMode[slot] != ModeBinary) f.UpdateNumRows(false);
}

}  // namespace

bool IsLineTextName(const QString &name)
{
    static const QStringList extensions{
        QStringLiteral(".TXT"), QStringLiteral(".INF"), QStringLiteral(".INI"),
        QStringLiteral(".ASC"), QStringLiteral(".CSV"), QStringLiteral(".EML"),
        QStringLiteral(".MHT"), QStringLiteral(".HTM"), QStringLiteral(".PHP"),
        QStringLiteral(".ASP")};
    // Beside the listed extensions, every file whose content is text (a ".log", a ".c", a name
    // without extension): only TEXT mode cuts its first block (BlockRule), so this holds for
    // every file opened as text. Asked again at each read, so every way to a block cuts alike.
    return extensions.contains(name.right(4).toUpper()) || platform::hasTextContent(name)
           || IsUnlistedTextFile(name);
}

BlockRule SlotBlockRule(int slot)
{
    const EditorState &s = State();
    const int mode = s.FileMode[slot] == ModeBinary ? cKernelIO::ModeBinary : cKernelIO::ModeText;
    return BlockRule{mode, IsLineTextName(s.FileName[slot])};
}

void ShowBlockText(int slot, const BlockRead &block)
{
    EditorState &s = State();
    {
        const EventsLock lock;
        EditWindow window = EditWindow::ofSlot(slot);
        window.showBytes(block.bytes);
        window.setFocus();
    }
    s.BlockTextLen = block.bytes.size();
    s.ShownBlock[slot] = block;
}

QByteArray WindowBytes(int slot)
{
    return EditWindow::ofSlot(slot).bytes();
}

void ShowWorkMessage(const QString &text)
{
    MainForm().showWorkMessage(text);
}

void HideWorkMessage()
{
    MainForm().hideWorkMessage();
}

void UpdatePercentLabel(int slot)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    cKernelIO &io = *s.KernelIO[slot];
    const int64_t length = io.LOF_(io.hFile(), true);
    QString caption = QString::number(s.CurBlock[slot] + 1) + QLatin1Char(':');
    if (length <= 0) {
        caption += QStringLiteral("[?]%");
    } else {
        const int64_t position = io.LOC_(io.hFile(), true);
        s.Percent = double(position) / double(length) * 100.0;
        caption += percentText(position, length) + QLatin1Char('%');
    }
    f.showBlockPosition(caption);
}

void ShowReadProgress(int slot, const QString &text)
{
    cKernelIO &io = *State().KernelIO[slot];
    ShowProgressAt(text, io.LOC_(io.hFile(), true), io.LOF_(io.hFile(), true));
}

void ShowProgressAt(const QString &text, int64_t done, int64_t total)
{
    MainForm().setWorkMessage(QLatin1Char(' ') + text + QStringLiteral(" (")
                              + percentText(done, total) + QStringLiteral("%)"));
}

void ReadNextBlock(int64_t target)
{
    EditorState &s = State();
    if (s.LockEvents) return;
    {
        const EventsLock lock;
        const int slot = s.CurFile;
        cKernelIO &io = *s.KernelIO[slot];
        const bool empty = windowIsEmpty(slot);
        if (io.EOF_(io.hFile()) && !(empty && (target < s.CurBlock[slot] || target == 0))) {
            setNextEnabled(false);
            UpdatePercentLabel(slot);
            return;
        }
        const QString title = QStringLiteral("Next Block");
        if (!mayLeaveBlock(slot, title)) return;
        if (!(target > 0 && target < s.CurBlock[slot])) {
            readAndShow(slot, target, title);
            return;
        }
    }
    // A target behind the shown block is read going back, once the lock is given up.
    ReadPrevBlock(target);
}

void ReadPrevBlock(int64_t target)
{
    EditorState &s = State();
    if (s.LockEvents) return;
    const EventsLock lock;
    const int slot = s.CurFile;
    const bool empty = windowIsEmpty(slot);
    if (!empty && s.CurBlock[slot] == 0) {
        setBackEnabled(false);
        UpdatePercentLabel(slot);
        return;
    }
    const QString title = QStringLiteral("Previous Block");
    if (!mayLeaveBlock(slot, title) || !(empty || target < s.CurBlock[slot])) return;
    readAndShow(slot, target, title);
}

void NextBlockCommand()
{
    EditorState &s = State();
    FEdit &f = MainForm();
    if (!blockCommandMayRun(f.mnuBlockNext)) return;
    const int slot = s.CurFile;
    EditWindow window = EditWindow::ofSlot(slot);
    window.setSelStart(window.textLength());
    // The rows of this block count for the rows of the next one.
    if (s.FileMode[slot] != ModeBinary) f.UpdateNumRows(false);
    ReadNextBlock(int64_t(s.CurBlock[slot]) + 1);
    showCaretStatus(f, slot);
}

void PrevBlockCommand()
{
    EditorState &s = State();
    FEdit &f = MainForm();
    if (!blockCommandMayRun(f.mnuBlockPrev)) return;
    ReadPrevBlock(int64_t(s.CurBlock[s.CurFile]) - 1);
    showCaretStatus(f, s.CurFile);
}

void ConnectBlockCommands(FEdit &form)
{
    form.connectCommand(form.mnuBlockNext, [] { NextBlockCommand(); });
    form.connectCommand(form.mnuBlockPrev, [] { PrevBlockCommand(); });
    form.connectBlockButtons([] { NextBlockCommand(); }, [] { PrevBlockCommand(); });
    GoToControls::install(form);
    form.Commands.NextBlockCommand = NextBlockCommand;
    form.Commands.PrevBlockCommand = PrevBlockCommand;
}
