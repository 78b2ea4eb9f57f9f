#include "fileengine/opencommands.h"

#include "fileengine/journalrecovery.h"

#include "dialogs/basinputbox.h"
#include "dialogs/ffile.h"
#include "editor/fedit.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "fileengine/switchfile.h"
#include "fileengine/blockcontrols.h"
#include "fileengine/blocknavigation.h"
#include "fileengine/core/blockreader.h"
#include "fileengine/core/filenames.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/core/posixfiles.h"
#include "fileengine/core/workfile.h"
#include "fileengine/savecommands.h"
#include "platform/core/asker.h"
#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"
#include "platform/core/tempfiles.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/waitcursor.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <new>

using platform::RuntimeError;
namespace err = platform::err;

namespace {

const QString kTwoLineEnds = QStringLiteral("\r\n\r\n");

// GetAttr_ bits.
constexpr int32_t AttrReadOnly = 1;
constexpr int32_t AttrRegularFile = 32;

QString openTitle(int slot)
{
    return slot == 0 ? QStringLiteral("Open") : QStringLiteral("Open 2° File");
}

// The description and " (n)"; only a read-only or locked file (70) and an access error (75)
// name the file first, when a name is given.
QString errorText(const QString &name, const RuntimeError &e)
{
    const bool named = e.number() == platform::err::PermissionDenied
                       || e.number() == platform::err::PathFileAccess;
    return named && !name.isEmpty() ? name + kTwoLineEnds + e.text() : e.text();
}

void disableMarginMenus(FEdit &f)
{
    f.ResetMargMenuSX(0);
    f.ResetMargMenuDX(0);
    for (QAction *item : f.mnuSin) f.setCommandEnabled(item, false);
    for (QAction *item : f.mnuDes) f.setCommandEnabled(item, false);
}

void showReadingMessage(FEdit &f)
{
    f.showWorkMessage(QStringLiteral(" Reading File..."));
}

// The slot's file opened with the access its mode and READ-ONLY toggle call for: reading and
// writing, locked against every other open, except a BINARY file with READ-ONLY on, which is
// only read and shared with other readers. Any refusal is error 70, with the system's reason.
int32_t openSlotFile(cKernelIO &io, const QString &name, int slot)
{
    const EditorState &s = State();
    const bool readOnly = s.FileMode[slot] == ModeBinary && s.ReadOnlyFlag[slot];
    if (!readOnly && (io.GetAttr_(name) & AttrReadOnly)) throw RuntimeError(err::PermissionDenied);
    int32_t handle = 0;
    try {
        handle = readOnly ? io.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing) : io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    } catch (const RuntimeError &e) {
        throw RuntimeError(err::PermissionDenied, e.description().trimmed());
    }
    if (handle == 0) throw RuntimeError(err::PermissionDenied);
    return handle;
}

// The rich window takes bytes through a "bin" temporary file loaded one character per byte;
// the file is gone once loaded.
void loadBytesThroughTempFile(platform::RichTextBox &window, const QByteArray &bytes)
{
    const QString temp = platform::uniqueTempName(platform::tempFolder(), QStringLiteral("bin"));
    if (temp.isEmpty()) throw RuntimeError(err::PathFileAccess);
    struct Removed {
        QString name;
        ~Removed() { QFile::remove(name); }
    } removed{temp};
    cKernelIO io;
    const int32_t handle = io.OPEN_(temp, OpenAccess::Write, OpenShare::None, OpenDisposition::Create);
    int32_t written = 0;
    io.PUT_(handle, bytes, written);
    io.CLOSE_(-1);
    window.LoadFile(temp, platform::RichTextBox::rtfText);
}

// Puts the bytes read into the slot's window; returns the number of characters shown.
int64_t showBytes(int slot, const QByteArray &bytes)
{
    FEdit &f = MainForm();
    const EventsLock lock;
    if (State().FileMode[slot] == ModeBinary) {
        loadBytesThroughTempFile(*f.WinBin[slot], bytes);
        return f.WinBin[slot]->textLength();
    }
    f.WinTxt[slot]->setText(platform::codec::decodeText(bytes));
    return f.WinTxt[slot]->textLength();
}

// TEXT and BINARY: the whole file below WholeFileLimit, else its first block.
bool openBytes(int slot, const QString &name, int64_t &shownLength)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    cKernelIO &io = *s.KernelIO[slot];
    const int32_t handle = openSlotFile(io, name, slot);
    SetLineTextFlag(name);
    const int mode = s.FileMode[slot] == ModeBinary ? cKernelIO::ModeBinary : cKernelIO::ModeText;
    const int64_t length = io.LOF_(handle);
    bool whole = length < WholeFileLimit;
    BlockRead block;
    if (whole) {
        try {
            block = BlockReader::readWhole(io, handle, mode);
        } catch (const std::bad_alloc &) {
            // Out of memory (error 14): the file is shown in blocks after all.
            whole = false;
        }
    }
    if (!whole) block = BlockReader::readBlock(io, handle, 0, mode, s.LineTextFile);

    shownLength = showBytes(slot, block.bytes);
    s.ShownBlock[slot] = block;
    // Block 1 begins where this read stopped, so the first step forward costs one read.
    const BlockRule rule{mode, s.LineTextFile};
    s.BlockIdx[slot].validate(handle, rule);
    if (!block.reachedEnd) s.BlockIdx[slot].record(1, block.end);

    ShowCharacterLabel(shownLength);
    f.SetPosToolbar(false);
    f.WinBin[slot]->setTag(whole ? QString() : name.toUpper());
    if (whole) {
        ShowLengthLabel(length);
        HideBlockControls(slot);
        return true;
    }
    s.BlockTextLen = shownLength;
    s.CurBlock[slot] = 0;
    ShowBlockControls(slot);
    ShowLengthLabel(length);
    return true;
}

bool openRtf(int slot, const QString &name, int64_t &shownLength)
{
    EditorState &s = State();
    cKernelIO &io = *s.KernelIO[slot];
    if (io.GetAttr_(name) & AttrReadOnly) throw RuntimeError(err::PermissionDenied);
    if (!OpenRtfFile(name, slot)) return false;
    ShowLengthLabel(io.FileLen_(name, true));
    shownLength = MainForm().WinBin[slot]->textLength();
    HideBlockControls(slot);
    return true;
}

// A menu's open command; refused with a beep while another long operation runs.
void openFromMenu(int slot)
{
    const EditorState &s = State();
    if (s.SavingFile || s.Searching || s.FindingFiles || s.CreatingPreview || s.LockEvents
        || MainForm().LargeStep) {
        platform::beep();
        return;
    }
    MsgAnswer answer = MsgAnswer::None;
    OpenCommand(slot, openTitle(slot), answer);
}

}  // namespace

void SetLineTextFlag(const QString &name)
{
    State().LineTextFile = IsLineTextName(name);
}

bool OpenRtfFile(const QString &name, int slot)
{
    FEdit &f = MainForm();
    platform::RichTextBox &window = *f.WinBin[slot];
    // Taken before the load: a save can then tell whether another program wrote the file since.
    BlockRead read;
    read.stamp = FileStamp::ofName(name);
    try {
        const EventsLock lock;
        window.LoadFile(name, platform::RichTextBox::rtfRTF);
    } catch (const RuntimeError &e) {
        ShowMsgBox(errorText(QString(), e), MsgKind::Error, QStringLiteral("Open RTF File"));
        return false;
    }
    State().ShownBlock[slot] = read;
    ShowCharacterLabel(window.textLength());
    f.SetPosToolbar(false);
    window.setTag(QString());
    return true;
}

bool OpenFile(int slot, const QString &name, int64_t &shownLength, bool reopen)
{
    if (name.isEmpty()) return false;
    EditorState &s = State();
    FEdit &f = MainForm();
    const QString title = openTitle(slot);
    if (!FileExists(name)) {
        ShowMsgBox(name + kTwoLineEnds + QStringLiteral("File not found."), MsgKind::Warning, title);
        return false;
    }
    if (!reopen) {
        for (const QString &held : s.FileName) {
            if (held.isEmpty() || !SameFile(name, held)) continue;
            ShowMsgBox(name + kTwoLineEnds + QStringLiteral("File already open."), MsgKind::Information, title);
            return false;
        }
    }
    cKernelIO &io = *s.KernelIO[slot];
    // A pipe would never end and a device has no length: only regular files are opened.
    if (!(io.GetAttr_(name, true) & AttrRegularFile)) {
        ShowMsgBox(name + kTwoLineEnds
                       + QStringLiteral("Not a regular file: pipes, sockets and devices cannot be "
                                        "opened."),
                   MsgKind::Warning, title);
        return false;
    }

    // A save of this file killed half-way is undone before anything of it is read. The file is
    // the link's target where the name is a symbolic link: its journal lies beside it.
    const QString file = posixfiles::linkTarget(name);
    RecoverJournalOf(file, title);
    WorkFile::removeLeftovers(QFileInfo(file).absolutePath());

    shownLength = 0;
    s.UndoIndex = -1;
    f.setCommandEnabled(f.mnuUndo, false);
    if (io.hFile() != 0) ClearSlot(slot);
    if (s.FileMode[slot] != ModeRtf) disableMarginMenus(f);
    showReadingMessage(f);

    bool shown = false;
    try {
        shown = s.FileMode[slot] == ModeRtf ? openRtf(slot, name, shownLength)
                                            : openBytes(slot, name, shownLength);
    } catch (const RuntimeError &e) {
        // A file opened but not shown is not kept open (nor locked).
        io.CLOSE_(-1);
        s.ShownBlock[slot] = BlockRead{};
        s.BlockIdx[slot].invalidate();
        ShowMsgBox(errorText(name, e), MsgKind::Error, title);
    }
    f.hideWorkMessage();
    return shown;
}

void OpenChosenFile(int slot, const QString &name)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    int64_t shownLength = 0;
    s.OpenResult = OpenFile(slot, name, shownLength, false) ? 1 : 0;
    if (!s.OpenResult) return;
    s.CurBlock[slot] = 0;
    s.FileName[slot] = name;
    s.LastLineBreak = 0;
    f.setFlagChanged(slot, false);
    f.CheckLenText();
    f.CheckLenSelText();
    if (slot != s.CurFile && SwitchFile()) MainForm().ShowSlotWindows();
}

void OpenCommand(int slot, const QString &title, MsgAnswer &answer)
{
    EditorState &s = State();
    MsgAnswer saveAnswer = MsgAnswer::None;
    AskSaveChanges(slot, title, saveAnswer);
    if (saveAnswer == MsgAnswer::Yes || saveAnswer == MsgAnswer::Cancel) {
        answer = MsgAnswer::No;
        return;
    }
    FFile &dialog = FFile::form();
    dialog.Prepare(title, int16_t(slot), s.FileName[slot]);
    dialog.ShowModal(&MainForm());
    if (s.StartFile.isEmpty()) {
        answer = MsgAnswer::No;
        return;
    }
    {
        const platform::WaitCursor hourglass;
        OpenChosenFile(slot, s.StartFile);
    }
    if (s.OpenResult && s.LeftMargin[slot] > 0 && s.RightMargin[slot] > 0) {
        s.LeftMargin[slot] = 0;
        s.RightMargin[slot] = 0;
    }
}

void ClearSlot(int slot)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    if (slot == -1 || slot == 65535) slot = s.CurFile;
    s.KernelIO[slot]->CLOSE_(-1);
    s.LastLineBreak = 0;
    s.FileName[slot].clear();
    f.setFlagChanged(slot, false);
    {
        const EventsLock lock;
        f.WinTxt[slot]->setText(QString());
        f.WinBin[slot]->setText(QString());
        f.WinBin[slot]->setTag(QString());
    }
    s.ShownBlock[slot] = BlockRead{};
    s.BlockIdx[slot].invalidate();
    s.FindMarks[0] = 0;
    s.FindHit = false;
    s.CurBlock[slot] = 0;
    HideBlockControls(slot);
    // An empty slot is neither a whole file nor blocks.
    s.BlockState[slot] = BlockMode::Empty;
    ShowLengthLabel(0);
    ShowCharacterLabel(0);
    s.LeftMargin[slot] = 0;
    s.RightMargin[slot] = 0;
    for (QAction *item : {f.mnuBlockNext, f.mnuBlockPrev, f.mnuGoto}) f.setCommandEnabled(item, false);
    f.mnuGoto->setChecked(false);
    f.setCommandEnabled(f.mnuNumRows, true);
    s.UndoIndex = -1;
    f.setCommandEnabled(f.mnuUndo, false);
    f.EnablePreview(false);
    f.EnablePrint(false);
    f.EnableFind(false);
}

void ConnectOpenCommands(FEdit &form)
{
    form.connectCommand(form.mnuOpen, [] { openFromMenu(0); });
    form.connectCommand(form.mnuOpen2, [] { openFromMenu(1); });
    form.Commands.OpenCommand = OpenCommand;
    form.Commands.ReopenFile = [](int slot, const QString &name) {
        int64_t shownLength = 0;
        return OpenFile(slot, name, shownLength, true);
    };
}
