#include "fileengine/savecommands.h"
#include "fileengine/windowslocked.h"

#include "dialogs/basinputbox.h"
#include "dialogs/ffile.h"
#include "state/doevents.h"
#include "editor/editwindow.h"
#include "editor/fedit.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "state/writingguard.h"
#include "fileengine/blockcontrols.h"
#include "fileengine/blocknavigation.h"
#include "fileengine/core/externalchange.h"
#include "fileengine/core/filenames.h"
#include "fileengine/core/filerebuild.h"
#include "fileengine/core/filereplace.h"
#include "fileengine/core/inplacesave.h"
#include "fileengine/core/kernelhandles.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/core/progressthrottle.h"
#include "fileengine/core/posixfiles.h"
#include "fileengine/core/savenames.h"
#include "fileengine/core/workfile.h"
#include "platform/core/asker.h"
#include "platform/core/codec.h"
#include "platform/core/oserror.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/richtextfile.h"
#include "platform/widgets/textbox.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <memory>

#include <grp.h>
#include <pwd.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::RuntimeError;
namespace err = platform::err;

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString CrLf2 = QStringLiteral("\r\n\r\n");

// A second save while one runs would delete the running one's work file and write the slot
// under it: it is refused with a beep.
bool refusedWhileSaving()
{
    if (!State().SavingFile) return false;
    platform::beep();
    return true;
}

// The save's stop question; true when the user cancels the save.
bool askToCancelSaving()
{
    const EditorState &s = State();
    return ShowMsgBox(QStringLiteral("Saving File:") + CrLf + s.FileName[s.CurFile] + CrLf2
                          + QStringLiteral("Do you want to cancel File writing?") + CrLf2
                          + QStringLiteral("Click OK to cancel."),
                      MsgKind::OkCancel, QStringLiteral("Save"))
        == MsgAnswer::Ok;
}

// True when `name` is the file behind the open handle (the same file on the disk).
bool namesOpenFile(const QString &name, int32_t handle)
{
    return FileStamp::ofName(name).sameFile(FileStamp::ofHandle(handle));
}

bool isReadOnly(const QString &name)
{
    cKernelIO io;
    return (io.GetAttr_(name, true) & 1) != 0;
}

// The failures of a save, worded by their number; `handled` is the file being worked on.
void reportSaveError(const RuntimeError &e, const QString &handled, const QString &title)
{
    switch (e.number()) {
    case err::DiskFull:
        HideWorkMessage();
        ShowMsgBox(QStringLiteral("Disk full. Cannot save it. (61)"), MsgKind::Information, title);
        break;
    case err::BadFileName:
    case err::DeviceUnavailable: ShowMsgBox(e.text(), MsgKind::Information, title); break;
    case err::FileNotFound:
    case err::PathFileAccess: ShowMsgBox(handled + CrLf2 + e.text(), MsgKind::Warning, title); break;
    case err::PathNotFound: ShowMsgBox(handled + CrLf2 + e.text(), MsgKind::Information, title); break;
    default: ShowMsgBox(e.text(), MsgKind::Error, title); break;
    }
}

QString userName(uid_t uid)
{
    const passwd *user = ::getpwuid(uid);
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid);
}

QString groupName(gid_t gid)
{
    const group *g = ::getgrgid(gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

// One save of the current slot, step by step; run() catches and reports its failures.
class SaveRun {
public:
    SaveRun(const QString &newName, MsgAnswer &answer);
    void run();
    // Undo's run: the copy `source` is written in place of the slot's own file, as a save
    // writes (the same questions and checks, a complete work file, then the rename).
    void takeFromCopy(const QString &source);
    bool written() const { return m_written; }

private:
    bool askQuestions();
    bool confirmExternalChange();
    bool blockFits(int32_t handle);
    void keepAsRead(int32_t handle);
    void refuseUnsafeNames();
    bool makeWorkFile(const QString &forName);
    bool writeTextFile();
    void writeRtfFile();
    void writeCopy();
    void reopen();
    void finish();

    EditorState &s = State();
    FEdit &f = MainForm();
    const int slot = s.CurFile;
    cKernelIO &io = *s.KernelIO[slot];
    MsgAnswer &answer;
    QString newName;  // "" unless this is a Save as
    QString target;   // the file written: the name's own file, a symbolic link followed
    std::unique_ptr<WorkFile> work;
    QString handled;  // the file being handled, for the messages
    bool blocks = false;
    bool inPlace = false;  // the edit was written into the file itself
    int64_t keptBefore = -1;  // the saved file holds the bytes read up to here (a block saved)
    bool external = false;  // another program changed the file since it was read
    FileStamp decided;      // the file as it was when the save was decided on
    int64_t caret = 0;
    int64_t after = 0;  // the file pointer after the block shown (A)
    int32_t oldBlock = 0;
    int64_t length = -1;
    bool cancelled = false;
    QString title = QStringLiteral("Save");  // of every box the run shows
    QString copyFrom;  // Undo: the file whose copy is written
    bool m_written = false;
};

SaveRun::SaveRun(const QString &newNameGiven, MsgAnswer &answerOut) : answer(answerOut)
{
    const QString &own = s.FileName[slot];
    if (!newNameGiven.isEmpty() && (own.isEmpty() || !SameFile(newNameGiven, own)))
        newName = newNameGiven;
    target = posixfiles::linkTarget(newName.isEmpty() ? own : newName);
    handled = target;
}

bool SaveRun::askQuestions()
{
    const bool saveAs = !newName.isEmpty();
    // Also for a file in blocks: it may have been deleted while a block of it was shown.
    platform::AskAgain rounds;
    while (!saveAs && !FileExists(s.FileName[slot])) {
        if (!rounds.another()) {
            answer = s.MsgResult = MsgAnswer::Cancel;
            return false;
        }
        answer = s.MsgResult = ShowMsgBox(QStringLiteral("There is an I/O problem. Please Check."),
                                          MsgKind::OkCancel, title);
        if (answer == MsgAnswer::Cancel) return false;
    }
    if (s.Settings.record.keepBackup
        && s.FileName[slot].endsWith(QLatin1String(".BAK"), Qt::CaseInsensitive)) {
        ShowMsgBox(QStringLiteral("A File .BAK cannot be saved or changed."), MsgKind::Warning, title);
        return false;
    }
    if (saveAs && !s.FileName[1 - slot].isEmpty() && SameFile(newName, s.FileName[1 - slot])) {
        ShowMsgBox(newName + CrLf2 + QStringLiteral("File already open."), MsgKind::Information,
                   QStringLiteral("Save as"));
        return false;
    }
    if (saveAs && FileExists(newName)) {
        answer = ShowMsgBox(newName + CrLf2 + QStringLiteral("Deleting a File with the same name.")
                                + CrLf2 + QStringLiteral("Do you want to save anyway?"),
                            MsgKind::YesNoCancel, QStringLiteral("Save as"));
        if (answer != MsgAnswer::Yes) return false;
    }
    return true;
}

// Another program's work on the file since it was read is not written over without a word.
// Yes saves anyway: a whole file becomes the window's text, a block goes in place of its range
// in the file as the other program left it (a replaced file is taken as the slot's file), when
// that range still fits. Anything else keeps the edit in the window, unsaved.
bool SaveRun::confirmExternalChange()
{
    const QString &own = s.FileName[slot];
    const bool rtf = s.FileMode[slot] == ModeRtf;
    // An RTF save writes the ".rtf" name; a copy goes over the slot's own file.
    if (rtf && copyFrom.isEmpty() && (!newName.isEmpty() || !SameFile(savenames::rtfName(own), own)))
        return true;
    const ExternalChange change = rtf ? ExternalChange::ofName(own, s.ShownBlock[slot].stamp)
                                      : ExternalChange::of(io.hFile(), own, s.ShownBlock[slot]);
    decided = FileStamp::ofHandle(io.hFile());
    if (newName.isEmpty() ? !change.any() : !change.changed) return true;
    if (!newName.isEmpty()) {
        // Save as writes a new file: only what it takes from the open file matters.
        external = true;
        return !blocks || blockFits(io.hFile());
    }
    handled = own;
    answer = s.MsgResult = AskAboutExternalChange(own, change, title,
                                                  QStringLiteral("Do you want to save anyway?"));
    if (answer != MsgAnswer::Yes) return false;
    external = true;
    if (rtf) return true;
    s.BlockIdx[slot].invalidate();
    if (change.replaced) {
        // The block is put into the file that now has the name; the one read stays open until
        // that is known to work.
        if (blocks) {
            cKernelIO other;
            const int32_t probe = other.OPEN_(own, OpenAccess::Read, OpenShare::Write, OpenDisposition::Existing);
            if (probe == 0) throw RuntimeError(err::PathFileAccess);
            const bool fits = blockFits(probe);
            other.CLOSE_(-1);
            if (!fits) return false;
        }
        io.CLOSE_(-1);
        if (io.OPEN_(own, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing) == 0)
            throw RuntimeError(err::PathFileAccess);
    }
    decided = FileStamp::ofHandle(io.hFile());
    return !blocks || blockFits(io.hFile());
}

// Whether the window's block can be put into the changed file behind `handle`; says so when it
// cannot.
bool SaveRun::blockFits(int32_t handle)
{
    if (ExternalChange::rangeFits(handle, s.ShownBlock[slot])) return true;
    answer = MsgAnswer::Cancel;
    ShowMsgBox(s.FileName[slot] + CrLf2
                   + QStringLiteral("Another program has changed the length of this File, and the "
                                    "edited block no longer has a sure place in it. The File was "
                                    "not saved.")
                   + CrLf2 + QStringLiteral("The edited text is kept in the window."),
               MsgKind::Warning, QStringLiteral("Save"));
    return false;
}

// Our own write into the file failed and put the old bytes back: the file is still the one
// read, only its time moved, and the next save has nothing to ask about it.
void SaveRun::keepAsRead(int32_t handle)
{
    BlockRead &read = s.ShownBlock[slot];
    BlockRead now = read;
    now.stamp = FileStamp::ofHandle(handle);
    if (now.stamp.size == read.stamp.size && !ExternalChange::of(handle, target, now).any())
        read.stamp = now.stamp;
}

// Names the save must not touch: a file that another program replaced while it was shown, a
// read-only target.
void SaveRun::refuseUnsafeNames()
{
    const int32_t handle = io.hFile();
    if (newName.isEmpty() && handle != 0 && s.FileMode[slot] != ModeRtf
        && !namesOpenFile(target, handle))
        throw RuntimeError(err::PathFileAccess);
    RefuseUnwritableTarget(target);
}

// The work file of `forName`; false when the file would change hands and the user keeps it
// as it is.
bool SaveRun::makeWorkFile(const QString &forName)
{
    handled = forName;
    work = std::make_unique<WorkFile>(forName);
    if (OwnerChangeAccepted(*work, forName, title)) return true;
    answer = MsgAnswer::Cancel;
    return false;
}

// The TEXT and BINARY save: the work file is the file with the window's text in place of the
// range the window shows; false when the user cancelled the write.
bool SaveRun::writeTextFile()
{
    const QByteArray bytes = WindowBytes(slot);
    const int32_t handle = io.hFile();
    // Without the file open, the window's block cannot be put back into it.
    if (handle == 0 && blocks) {
        handled = s.FileName[slot];
        throw RuntimeError(err::PathFileAccess);
    }
    BlockRead saved{};  // the range the window stands for in the saved file
    const BlockRead &shown = s.ShownBlock[slot];
    if (handle == 0 || (external && !blocks)) {
        // A new text, or a whole file another program changed: the file is the window's text,
        // with the final SUB it had when it was read.
        saved.trailer = handle == 0 ? 0 : shown.trailer;
        saved.end = bytes.size() + saved.trailer;
        if (!makeWorkFile(target)) return false;
        work->append(bytes + QByteArray(saved.trailer, SubChar));
        work->sync();
    } else {
        const int64_t fileLength = io.LOF_(handle);
        int64_t start = 0;
        int64_t end = fileLength;
        if (blocks) {
            // No block recorded: the window cannot be placed in the file.
            if (shown.end <= shown.start) throw RuntimeError(err::PathFileAccess);
            start = shown.start;
            end = shown.end - shown.trailer;
        } else if (shown.end > 0) {
            end = std::min(fileLength, shown.end - shown.trailer);
        }
        s.BlockStart = start;
        saved.start = start;
        saved.trailer = shown.trailer;
        saved.end = blocks ? start + bytes.size() + shown.trailer
                           : bytes.size() + (fileLength - end);
        // An edit that keeps the block's length, or one near the end of the file, goes into the
        // file itself, unless the old version must stay behind as the backup.
        if (blocks && newName.isEmpty() && !s.Settings.record.keepBackup
            && InPlaceSave::applies(handle, target, start, end, bytes)) {
            handled = target;
            try {
                inPlace = InPlaceSave::write(handle, target, start, end, bytes, decided);
            } catch (const RuntimeError &) {
                if (!external) keepAsRead(handle);
                throw;
            }
        }
        if (blocks) keptBefore = start;
        if (!inPlace) {
            if (!makeWorkFile(target)) return false;
            const ProgressThrottle progress([](int64_t done, int64_t total) {
                ShowProgressAt(QStringLiteral("Writing File..."), done, total);
                return PollCancel();
            });
            if (!FileRebuild::rebuildAroundBlock(io, handle, start, end, bytes, *work, progress))
                return false;
        }
    }
    io.CLOSE_(-1);
    handled = target;
    const bool backup = s.Settings.record.keepBackup && newName.isEmpty();
    // The file the save was decided on must still be the one under the name at the rename.
    const FileStamp expected = newName.isEmpty() ? decided : FileStamp{};
    const QString warning = inPlace ? QString()
        : FileReplace::replaceByWork(*work, target, backup ? savenames::backupName(target) : QString(),
                                     expected);
    // The file holds the window's text from here on, even if what follows fails.
    if (!newName.isEmpty()) s.FileName[slot] = newName;
    saved.bytes = bytes;
    s.ShownBlock[slot] = saved;
    f.setFlagChanged(slot, false);
    if (!warning.isEmpty()) ShowMsgBox(warning, MsgKind::Warning, QStringLiteral("Save"));
    reopen();
    return true;
}

void SaveRun::writeRtfFile()
{
    const QString rtf = savenames::rtfName(newName.isEmpty() ? s.FileName[slot] : newName);
    const QString written = posixfiles::linkTarget(rtf);
    QByteArray bytes;
    try {
        bytes = f.WinBin[slot]->TextRTF();
    } catch (const RuntimeError &e) {
        ShowMsgBox(e.text(), MsgKind::Error, QStringLiteral("Save"));
        return;
    }
    if (!makeWorkFile(written)) return;
    work->append(bytes);
    handled = rtf;
    const QString warning = FileReplace::replaceByWork(*work, written, QString());
    s.FileName[slot] = rtf;
    s.ShownBlock[slot].stamp = FileStamp::ofName(rtf);
    f.setFlagChanged(slot, false);
    if (!warning.isEmpty()) ShowMsgBox(warning, MsgKind::Warning, QStringLiteral("Save"));
    length = io.FileLen_(rtf);
}

// The copy's bytes as the slot's file, written as the RTF save writes the window.
void SaveRun::writeCopy()
{
    handled = copyFrom;
    const QByteArray bytes = platform::richtextfile::readAll(copyFrom);
    if (!makeWorkFile(target)) return;
    work->append(bytes);
    handled = target;
    const QString warning = FileReplace::replaceByWork(*work, target, QString());
    m_written = true;
    s.ShownBlock[slot].stamp = FileStamp::ofName(target);
    if (!warning.isEmpty()) ShowMsgBox(warning, MsgKind::Warning, title);
    length = io.FileLen_(target);
}

// The saved file is the slot's file again, and the window shows the same block of it.
void SaveRun::reopen()
{
    handled = s.FileName[slot];
    const int32_t handle = io.OPEN_(s.FileName[slot], OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    if (handle == 0) throw RuntimeError(err::PathFileAccess);
    length = io.LOF_(handle);
    // Written in place or rebuilt around the block, the blocks before the edit are where they
    // were: reading the block again, or going back, costs one read instead of a walk from the
    // start.
    if (keptBefore >= 0 && !external)
        s.BlockIdx[slot].keepBefore(keptBefore, handle);
    else
        s.BlockIdx[slot].invalidate();
    f.setFlagChanged(slot, false);
    if (blocks || length >= WholeFileLimit) {
        if (blocks) ShowWorkMessage(QStringLiteral(" Loading..."));
        io.SEEK_(handle, 0, 1);
        s.CurBlock[slot] = 0;
        s.ShownBlock[slot] = BlockRead{};
        // Read even inside a block command (LockEvents): the window must show a block of the
        // new file before the command goes on from it.
        {
            const EventsUnlock unlock;
            ReadNextBlock(blocks ? oldBlock : 0);
        }
        if (s.ShownBlock[slot].end <= s.ShownBlock[slot].start) {
            // The read was stopped: the window holds the first block rather than text that no
            // longer matches the file.
            const BlockRule rule = SlotBlockRule(slot);
            ShowBlockText(slot, BlockReader::readBlock(io, handle, 0, rule.fileMode,
                                                       rule.cutsAtLineEnd(0)));
            s.CurBlock[slot] = 0;
            UpdatePercentLabel(slot);
        }
        if (!blocks) ShowBlockControls(slot);
    } else {
        BlockRead &shown = s.ShownBlock[slot];
        shown.bytes = WindowBytes(slot);
        shown.start = 0;
        shown.end = length;
        shown.reachedEnd = true;
        shown.trailer = std::min(shown.trailer, length);
        shown.stamp = FileStamp::ofHandle(handle);
        io.SEEK_(handle, length, 1);
    }
}

void SaveRun::run()
{
    if (s.FileName[slot].isEmpty() && newName.isEmpty()) return;
    s.UndoIndex = -1;
    f.setCommandEnabled(f.mnuUndo, false);
    if (s.BlockState[slot] == BlockMode::Empty) s.BlockState[slot] = BlockMode::Whole;
    blocks = s.BlockState[slot] == BlockMode::Blocks;
    caret = EditWindow::ofSlot(slot).selStart();
    after = s.ShownBlock[slot].end;
    oldBlock = s.CurBlock[slot];
    const WritingGuard writing(askToCancelSaving);
    const WindowsLocked locked(slot);
    try {
        if (askQuestions() && confirmExternalChange()) {
            refuseUnsafeNames();
            ShowWorkMessage(QStringLiteral(" Writing File..."));
            if (!copyFrom.isEmpty()) {
                writeCopy();
            } else if (s.FileMode[slot] == ModeRtf) {
                if (!blocks) writeRtfFile();
            } else {
                cancelled = !writeTextFile();
            }
        }
    } catch (const RuntimeError &e) {
        if (!copyFrom.isEmpty() && (e.number() == err::PermissionDenied || e.number() == err::PathFileAccess))
            ShowMsgBox(QStringLiteral("File protected. Cannot save it.") + CrLf2 + handled, MsgKind::Error, title);
        else
            reportSaveError(e, handled, title);
    }
    finish();
}

void SaveRun::takeFromCopy(const QString &source)
{
    title = QStringLiteral("Undo");
    copyFrom = source;
    run();
}

void SaveRun::finish()
{
    if (copyFrom.isEmpty() && s.FileMode[slot] != ModeRtf && io.hFile() == 0 && !s.FileName[slot].isEmpty()) {
        // The file was closed for the replace that failed: the slot holds it again.
        try {
            io.OPEN_(s.FileName[slot], OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        } catch (const RuntimeError &e) {
            ShowMsgBox(s.FileName[slot] + CrLf2 + e.text(), MsgKind::Error, QStringLiteral("Save"));
        }
        s.BlockIdx[slot].invalidate();
    }
    EditWindow window = EditWindow::ofSlot(slot);
    window.setSelStart(std::min<int64_t>(caret, window.textLength()));
    if (length < 0 && io.hFile() != 0) length = io.LOF_(io.hFile(), true);
    if (length >= 0) ShowLengthLabel(length);
    if (s.Terminating) return;
    // A save that did not complete leaves the pointer after the block shown.
    if (blocks && f.FlagChanged(slot) && io.hFile() != 0) io.SEEK_(io.hFile(), after, 1, true);
    s.LineTextFile = IsLineTextName(s.FileName[slot]);
    HideWorkMessage();
    s.StopRequested = false;
}

}  // namespace

void SaveCommand()
{
    EditorState &s = State();
    const int slot = s.CurFile;
    if (refusedWhileSaving()) return;
    if (s.FileMode[slot] == ModeBinary && s.ReadOnlyFlag[slot]) return;
    s.AskResult = MsgAnswer::None;
    if (s.FileName[slot].isEmpty())
        SaveAsCommand();
    else
        SaveFile(s.FileName[slot], s.AskResult);
}

void SaveAsCommand()
{
    EditorState &s = State();
    if (refusedWhileSaving()) {
        s.AskResult = MsgAnswer::Cancel;
        return;
    }
    for (platform::AskAgain rounds; rounds.another();) {
        FFile &dialog = FFile::form();
        dialog.Prepare(QStringLiteral("Save as"), s.CurFile, s.FileName[s.CurFile]);
        dialog.ShowModal(&MainForm());
        const QString chosen = dialog.SaveAsFile();
        if (chosen.isEmpty()) {
            s.AskResult = MsgAnswer::Cancel;
            return;
        }
        SaveFile(chosen, s.AskResult);
        if (s.AskResult != MsgAnswer::No) return;
        s.AskResult = MsgAnswer::None;
    }
    s.AskResult = MsgAnswer::Cancel;
}

void SaveFile(const QString &newName, MsgAnswer &answer)
{
    if (refusedWhileSaving()) {
        answer = MsgAnswer::Cancel;
        return;
    }
    SaveRun(newName, answer).run();
}

void AskSaveChanges(int slot, const QString &title, MsgAnswer &answer)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    answer = MsgAnswer::None;
    if (!f.FlagChanged(slot)) return;
    const QString name = s.FileName[slot].isEmpty() ? QStringLiteral("Noname") : s.FileName[slot];
    answer = s.MsgResult = ShowMsgBox(QStringLiteral("File [%1]: ").arg(slot + 1) + name + CrLf2
                                          + QStringLiteral("File is changed. Do you want to save it?"),
                                      MsgKind::YesNoCancel, title);
    if (answer != MsgAnswer::Yes) return;
    // The save works on the current slot, and the window, caption and status row show the file
    // being saved: the other file is shown first.
    if (slot != s.CurFile) {
        f.MenuToggleWind();
        if (slot != s.CurFile) {
            answer = MsgAnswer::Cancel;
            return;
        }
    }
    if (s.FileName[slot].isEmpty()) {
        SaveAsCommand();
    } else {
        SaveFile(s.FileName[slot], answer);
        s.AskResult = answer;
    }
    if (f.FlagChanged(slot)) answer = MsgAnswer::Cancel;  // not saved: the caller keeps the text
}

bool SaveRtfFile(const QString &name)
{
    EditorState &s = State();
    try {
        MainForm().WinBin[s.CurFile]->SaveFile(name, platform::RichTextBox::rtfRTF);
        return true;
    } catch (const RuntimeError &e) {
        ShowMsgBox(e.text(), MsgKind::Error, QStringLiteral("Save"));
        return false;
    }
}

void RefuseUnwritableTarget(const QString &target)
{
    if (FileExists(target) && isReadOnly(target)) throw RuntimeError(err::PathFileAccess);
    // The work file is made in the target's folder: it must be a folder we may write in.
    const QByteArray folder = platform::codec::encodeText(QFileInfo(target).absolutePath());
    struct stat st;
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw RuntimeError(err::PathNotFound);
    if (::access(folder.constData(), W_OK | X_OK) != 0) throw RuntimeError(err::PermissionDenied);
}

bool CancelWriting()
{
    EditorState &s = State();
    if (!s.SavingFile) return false;
    // The running write's own question; the save's when the flag was set without one.
    WritingGuard *run = WritingGuard::running();
    const bool stop = run ? run->confirmStop() : askToCancelSaving();
    // A stop holds until the run sees it; a No spends the Esc that asked.
    s.StopRequested = stop;
    return stop;
}

bool PollCancel()
{
    EditorState &s = State();
    DoEvents();
    if (!s.StopRequested) return false;
    if (!s.SavingFile) return true;
    return CancelWriting();
}

bool ReplaceFileFromCopy(const QString &source)
{
    const EditorState &s = State();
    const QString &name = s.FileName[s.CurFile];
    // A file that is gone (or never had a name) is not made again from the copy.
    if (name.isEmpty() || !FileExists(name) || refusedWhileSaving()) return false;
    MsgAnswer answer = MsgAnswer::None;
    SaveRun undo(QString(), answer);
    undo.takeFromCopy(source);
    return undo.written();
}

MsgAnswer AskAboutExternalChange(const QString &name, const ExternalChange &change, const QString &title,
                                 const QString &question)
{
    const QString what = change.replaced
        ? QStringLiteral("This File has been replaced by another program since it was read.")
        : QStringLiteral("This File has been changed by another program since it was read.");
    return ShowMsgBox(name + CrLf2 + what + CrLf2 + question, MsgKind::YesNoCancel, title);
}

bool OwnerChangeAccepted(const WorkFile &work, const QString &name, const QString &title)
{
    if (work.ownerKept()) return true;
    const QString text = name + CrLf2
        + QStringLiteral("This File belongs to %1 (group %2). Written anew, it cannot keep that "
                         "owner and group: it would belong to %3 (group %4).")
              .arg(userName(work.targetOwner()), groupName(work.targetGroup()),
                   userName(::geteuid()), groupName(::getegid()))
        + CrLf2 + QStringLiteral("Do you want to write it anyway?");
    return platform::systemMessageBox(text, title, platform::sysmsg::YesNo + platform::sysmsg::IconQuestion)
           == MsgAnswer::Yes;
}

void ConnectSaveCommands(FEdit &form)
{
    form.connectCommand(form.mnuSave, [] { SaveCommand(); });
    form.connectCommand(form.mnuSavas, [] { SaveAsCommand(); });
    form.Commands.SaveCommand = SaveCommand;
    form.Commands.SaveAsCommand = SaveAsCommand;
}
