#include "fileengine/blocknavigation.h"

#include "dialogs/basinputbox.h"
#include "editor/doevents.h"
#include "editor/fedit.h"
#include "editor/state.h"
#include "fileengine/blockwalk.h"
#include "fileengine/filenames.h"
#include "fileengine/gotoblock.h"
#include "fileengine/kernelio.h"
#include "fileengine/savecommands.h"
#include "platform/core/asker.h"
#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <optional>

using platform::RuntimeError;

namespace {

QString errorText(const RuntimeError &e)
{
    return e.description() + QStringLiteral(" (") + QString::number(e.number())
           + QLatin1Char(')');
}

QString percentText(int64_t done, int64_t total)
{
    const double q = total > 0 ? double(done) / double(total) * 100.0 : 0.0;
    return QLocale::system().toString(q, 'f', 1);
}

bool windowIsEmpty(int slot)
{
    const EditorState &s = State();
    const FEdit &f = MainForm();
    return s.isRich(slot) ? f.WinBin[slot]->textLength() == 0 : f.WinTxt[slot]->textLength() == 0;
}

void setNextEnabled(bool on)
{
    FEdit &f = MainForm();
    f.btnNext->setEnabled(on);
    f.setCommandEnabled(f.mnuBlockNext, on);
}

void setBackEnabled(bool on)
{
    FEdit &f = MainForm();
    f.btnBack->setEnabled(on);
    f.setCommandEnabled(f.mnuBlockPrev, on);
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
                                 4, title);
        if (s.MsgResult == 2) return false;
    }
    if (MainForm().FlagChanged(slot)) {
        int answer = 0;
        AskSaveChanges(slot, title, answer);
        if (answer == 2) return false;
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
        const auto progress = [&s](int64_t done, int64_t total) {
            ShowProgressAt(QStringLiteral("Reading File..."), done, total);
            DoEvents();
            return s.StopRequested || s.Terminating;
        };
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
        ShowMsgBox(errorText(e), 3, title);
    }
    if (!s.Terminating) {
        if (!shown && remembered >= 0) io.SEEK_(handle, remembered, 1, true);
        if (f.LargeStep && !failed) platform::beep();
        HideWorkMessage();
        // A block left in the window after a stop or a failure keeps its changed mark.
        if (shown) f.setFlagChanged(slot, false);
    }
    s.LockEvents = false;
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
    return !(s.CreatingPreview || s.FindingFiles || s.Searching || f.LargeStep || s.LockEvents);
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
    return extensions.contains(name.right(4).toUpper());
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
    FEdit &f = MainForm();
    const bool locked = s.LockEvents;
    s.LockEvents = true;
    if (s.isRich(slot)) {
        f.WinBin[slot]->setBinary(true);
        f.WinBin[slot]->setText(platform::codec::decodeBinary(block.bytes));
        f.WinBin[slot]->setFocus();
    } else {
        f.WinTxt[slot]->setText(platform::codec::decodeText(block.bytes));
        f.WinTxt[slot]->setFocus();
    }
    s.LockEvents = locked;
    s.BlockTextLen = block.bytes.size();
    s.ShownBlock[slot] = block;
}

QByteArray WindowBytes(int slot)
{
    const EditorState &s = State();
    const FEdit &f = MainForm();
    if (s.isRich(slot)) return platform::codec::encodeBinary(f.WinBin[slot]->Text());
    return platform::codec::encodeText(f.WinTxt[slot]->Text());
}

void ShowWorkMessage(const QString &text)
{
    FEdit &f = MainForm();
    f.setLabelCaption(f.LabMsg, text);
    f.LabMsg->show();
    f.Lablof->hide();
}

void HideWorkMessage()
{
    FEdit &f = MainForm();
    f.LabMsg->hide();
    f.Lablof->show();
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
    f.setLabelCaption(f.Labperc, caption);
    f.Labperc->move(f.centralWidget()->width() - f.Labperc->width() - 4, f.Labperc->y());
}

void ShowReadProgress(int slot, const QString &text)
{
    cKernelIO &io = *State().KernelIO[slot];
    ShowProgressAt(text, io.LOC_(io.hFile(), true), io.LOF_(io.hFile(), true));
}

void ShowProgressAt(const QString &text, int64_t done, int64_t total)
{
    FEdit &f = MainForm();
    f.setLabelCaption(f.LabMsg, QLatin1Char(' ') + text + QStringLiteral(" (")
                                    + percentText(done, total) + QStringLiteral("%)"));
}

void ReadNextBlock(int64_t target)
{
    EditorState &s = State();
    if (s.LockEvents) return;
    s.LockEvents = true;
    const int slot = s.CurFile;
    cKernelIO &io = *s.KernelIO[slot];
    const bool empty = windowIsEmpty(slot);
    if (io.EOF_(io.hFile()) && !(empty && (target < s.CurBlock[slot] || target == 0))) {
        setNextEnabled(false);
        UpdatePercentLabel(slot);
        s.LockEvents = false;
        return;
    }
    const QString title = QStringLiteral("Next Block");
    if (!mayLeaveBlock(slot, title)) {
        s.LockEvents = false;
        return;
    }
    if (target > 0 && target < s.CurBlock[slot]) {
        s.LockEvents = false;
        ReadPrevBlock(target);
        return;
    }
    readAndShow(slot, target, title);
}

void ReadPrevBlock(int64_t target)
{
    EditorState &s = State();
    if (s.LockEvents) return;
    s.LockEvents = true;
    const int slot = s.CurFile;
    const bool empty = windowIsEmpty(slot);
    if (!empty && s.CurBlock[slot] == 0) {
        setBackEnabled(false);
        UpdatePercentLabel(slot);
        s.LockEvents = false;
        return;
    }
    const QString title = QStringLiteral("Previous Block");
    if (!mayLeaveBlock(slot, title) || !(empty || target < s.CurBlock[slot])) {
        s.LockEvents = false;
        return;
    }
    readAndShow(slot, target, title);
}

void NextBlockCommand()
{
    EditorState &s = State();
    FEdit &f = MainForm();
    if (!blockCommandMayRun(f.mnuBlockNext)) return;
    const int slot = s.CurFile;
    if (s.isRich(slot))
        f.WinBin[slot]->setSelStart(f.WinBin[slot]->textLength());
    else
        f.WinTxt[slot]->setSelStart(f.WinTxt[slot]->textLength());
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
    QObject::connect(form.btnNext, &QPushButton::clicked, &form, [] { NextBlockCommand(); });
    QObject::connect(form.btnBack, &QPushButton::clicked, &form, [] { PrevBlockCommand(); });
    GoToControls::install(form);
}
