#include "search/replacefilecommand.h"

#include "dialogs/basinputbox.h"
#include "dialogs/iobox.h"
#include "editor/editwindow.h"
#include "editor/fedit.h"
#include "fileengine/blockcontrols.h"
#include "fileengine/blocknavigation.h"
#include "fileengine/core/blockwalk.h"
#include "fileengine/core/externalchange.h"
#include "fileengine/core/filenames.h"
#include "fileengine/core/filereplace.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/core/posixfiles.h"
#include "fileengine/core/progressthrottle.h"
#include "fileengine/core/savenames.h"
#include "fileengine/core/workfile.h"
#include "fileengine/savecommands.h"
#include "fileengine/windowslocked.h"
#include "platform/core/asker.h"
#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"
#include "search/core/findpattern.h"
#include "search/core/matchposition.h"
#include "search/core/wholefilereplace.h"
#include "search/replacecommands.h"
#include "state/busy.h"
#include "state/doevents.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "state/writingguard.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>

#include <algorithm>
#include <optional>

using platform::RuntimeError;
namespace err = platform::err;

namespace {

const QString kTitle = QStringLiteral("Replace in File");
const QString kCrLf = QStringLiteral("\r\n");
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// "1 occurrence", "12,345 occurrences": the count grouped as the length label groups it.
QString occurrences(int64_t count)
{
    return GroupedNumber(count) + (count == 1 ? QStringLiteral(" occurrence") : QStringLiteral(" occurrences"));
}

// Whether the command can run on the current slot now; a beep when it cannot.
bool mayRun()
{
    const EditorState &s = State();
    const FEdit &f = MainForm();
    const int slot = s.CurFile;
    const bool busy = EditorBusy() || s.LockEvents || f.LargeStep;
    const int mode = s.FileMode[slot];
    const bool fileOpen = s.KernelIO[slot] && s.KernelIO[slot]->hFile() != 0;
    // A BINARY file with READ-ONLY on is open for reading only.
    const bool readOnly = mode == ModeBinary && s.ReadOnlyFlag[slot];
    if (busy || mode == ModeRtf || s.FileName[slot].isEmpty() || !fileOpen || readOnly) {
        platform::beep();
        return false;
    }
    return true;
}

// One Replace in File on the current slot.
class ReplaceFileRun {
public:
    void run();

private:
    bool mayChangeFile();
    bool askToSave();
    bool lengthAllowed(const FindPattern &pattern, const QByteArray &newBytes);
    bool progress(const QString &text, int64_t done, int64_t total);
    bool askToStop();
    bool confirmExternalChange();
    void replace(const FindPattern &pattern, const QByteArray &newBytes);
    void showBlockAt(int64_t offset);
    void report(const RuntimeError &e);

    EditorState &s = State();
    FEdit &f = MainForm();
    const int slot = s.CurFile;
    const int mode = s.FileMode[slot] == ModeBinary ? cKernelIO::ModeBinary : cKernelIO::ModeText;
    cKernelIO &io = *s.KernelIO[slot];
    const QString name = s.FileName[slot];
    QString handled = name;  // the file being worked on, for the messages
    bool terminated = false;
};

void ReplaceFileRun::run()
{
    if (!mayChangeFile() || !askToSave()) return;
    const std::optional<ReplaceTexts> texts =
        AskReplaceTexts(EditWindow::ofSlot(slot).widget(), QStringLiteral("(in the whole file)"),
                        kTitle, false);
    IoboxProps &p = Iobox::props();
    p.Verify = 0;
    p.Casesv = 0;
    if (!texts) return;
    const FindPattern pattern(texts->searchText, mode, texts->matchCase ? 1 : 0);
    const QByteArray newBytes = mode == cKernelIO::ModeBinary
                                    ? platform::codec::encodeBinary(texts->newText)
                                    : platform::codec::encodeText(texts->newText);
    if (!lengthAllowed(pattern, newBytes)) return;
    {
        const ScopedValue<bool> searching(s.Searching, true);
        const WritingGuard writing([this] { return askToStop(); });
        const WindowsLocked locked(slot);
        try {
            replace(pattern, newBytes);
        } catch (const RuntimeError &e) {
            if (!terminated) report(e);
        }
        // Closed for the replace that failed: the slot holds the file again, unless it no
        // longer names it (a lock on a file the editor does not show would hold it from others).
        if (io.hFile() == 0 && s.FileName[slot] == name) {
            try {
                io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
            } catch (const RuntimeError &e) {
                ShowMsgBox(name + kCrLf2 + e.text(), MsgKind::Error, kTitle);
            }
            s.BlockIdx[slot].invalidate();
        }
    }
    if (s.Terminating) return;
    HideWorkMessage();
    s.StopRequested = false;
}

// What a save checks before it writes is checked before anything is asked or counted: a
// backup (".BAK" with backups on) is never changed, the file must not be read-only and its
// folder must take the work file.
bool ReplaceFileRun::mayChangeFile()
{
    if (s.Settings.record.keepBackup && name.endsWith(QLatin1String(".BAK"), Qt::CaseInsensitive)) {
        ShowMsgBox(QStringLiteral("A File .BAK cannot be saved or changed."), MsgKind::Warning, kTitle);
        return false;
    }
    try {
        RefuseUnwritableTarget(name);
    } catch (const RuntimeError &e) {
        report(e);
        return false;
    }
    return true;
}

// The save question comes first, as before New: Cancel ends the command, No goes on with the
// file as it is on the disk.
bool ReplaceFileRun::askToSave()
{
    if (!f.FlagChanged(slot)) return true;
    MsgAnswer answer = MsgAnswer::None;
    AskSaveChanges(slot, kTitle, answer);
    s.AskResult = answer;
    return answer == MsgAnswer::Yes || answer == MsgAnswer::No;
}

// In BINARY mode without INS (overwrite) a replacement must keep the file's length, as Replace
// keeps the block's: refused with the beep of Replace otherwise.
bool ReplaceFileRun::lengthAllowed(const FindPattern &pattern, const QByteArray &newBytes)
{
    if (mode != cKernelIO::ModeBinary || f.chkInsert->isChecked() || newBytes.size() == pattern.length())
        return true;
    platform::beep();
    return false;
}

// Shows how far a pass is and lets the window's events run; true stops the pass: Esc or another
// command asked, and the user said stop (CancelWriting asks once).
bool ReplaceFileRun::progress(const QString &text, int64_t done, int64_t total)
{
    ShowProgressAt(text, done, total);
    DoEvents();
    if (s.Terminating) {
        terminated = true;
        return true;
    }
    return s.StopRequested && CancelWriting();
}

bool ReplaceFileRun::askToStop()
{
    return ShowMsgBox(QStringLiteral("Replace in File:") + kCrLf + name + kCrLf2
                          + QStringLiteral("Do you want to stop replacing?") + kCrLf2
                          + QStringLiteral("The File stays as it was."),
                      MsgKind::YesNoCancel, kTitle)
        == MsgAnswer::Yes;
}

// Another program's save since the file was read (written into it, or a new file under its
// name) is not written over without a word, as a save asks. Yes replaces in the file as it is
// now, the one under the name.
bool ReplaceFileRun::confirmExternalChange()
{
    const ExternalChange change = ExternalChange::of(io.hFile(), name, s.ShownBlock[slot]);
    if (!change.any()) return true;
    if (AskAboutExternalChange(name, change, kTitle, QStringLiteral("Do you want to replace in it anyway?"))
        != MsgAnswer::Yes)
        return false;
    s.BlockIdx[slot].invalidate();
    if (change.replaced) {
        io.CLOSE_(-1);
        if (io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing) == 0)
            throw RuntimeError(err::PathFileAccess);
    }
    return true;
}

void ReplaceFileRun::replace(const FindPattern &pattern, const QByteArray &newBytes)
{
    // Checked again: the file may have changed while the texts were typed.
    RefuseUnwritableTarget(name);
    if (!confirmExternalChange()) return;
    // The file itself is written: a symbolic link to it stays a link.
    const QString target = posixfiles::linkTarget(name);
    WorkFile work(target);
    if (!OwnerChangeAccepted(work, name, kTitle)) return;

    const int32_t handle = io.hFile();
    WholeFileReplace engine(io, handle, name, mode);
    ShowWorkMessage(QStringLiteral(" Searching..."));
    const ProgressThrottle counting([this](int64_t done, int64_t total) {
        return progress(QStringLiteral("Searching..."), done, total);
    });
    const std::optional<int64_t> found = engine.count(pattern, counting);
    if (!found) return;
    HideWorkMessage();
    if (*found == 0) {
        ShowMsgBox(QStringLiteral("No Match Found."), MsgKind::Information, kTitle);
        return;
    }
    if (ShowMsgBox(occurrences(*found) + QStringLiteral(" found in the whole file. Replace them all?")
                       + kCrLf2 + QStringLiteral("The file is written at once; this cannot be undone."),
                   MsgKind::YesNoCancel, kTitle)
        != MsgAnswer::Yes)
        return;

    // The caret's place in the file, to show the same place afterwards.
    const BlockRead &shown = s.ShownBlock[slot];
    const EditWindow window = EditWindow::ofSlot(slot);
    const int64_t caret = shown.start + MatchPosition::inBlock(window.text(), window.selStart(), mode);
    // The blocks before the first occurrence stay where they are: the index must be this file's.
    const BlockRule rule = SlotBlockRule(slot);
    s.BlockIdx[slot].validate(handle, rule);

    ShowWorkMessage(QStringLiteral(" Writing File..."));
    const ProgressThrottle writing([this](int64_t done, int64_t total) {
        return progress(QStringLiteral("Writing File..."), done, total);
    });
    const std::optional<WholeFileReplace::Written> written =
        engine.write(pattern, newBytes, work, caret, writing);
    if (!written) return;

    handled = name;
    io.CLOSE_(-1);
    // Raised before the work file took the name, the file is as it was.
    const QString warning = FileReplace::replaceByWork(
        work, target, s.Settings.record.keepBackup ? savenames::backupName(target) : QString(),
        engine.stamp());
    // From here on the file holds the replacements.
    const int32_t reopened = io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    if (reopened == 0) throw RuntimeError(err::PathFileAccess);
    s.BlockIdx[slot].keepBefore(written->firstMatch, reopened);
    f.setFlagChanged(slot, false);
    s.UndoIndex = -1;
    f.setCommandEnabled(f.mnuUndo, false);
    showBlockAt(written->tracked);
    HideWorkMessage();
    if (!warning.isEmpty()) ShowMsgBox(warning, MsgKind::Warning, kTitle);
    ShowMsgBox(occurrences(written->replaced) + QStringLiteral(" replaced."), MsgKind::Information, kTitle);
}

// The window shows the new file again: the block that holds `offset` (or the whole file when it
// is short and was shown whole), with the caret there.
void ReplaceFileRun::showBlockAt(int64_t offset)
{
    const int32_t handle = io.hFile();
    const int64_t length = io.LOF_(handle);
    const BlockRule rule = SlotBlockRule(slot);
    const bool blocks = s.BlockState[slot] == BlockMode::Blocks || length >= WholeFileLimit;
    BlockRead block;
    if (blocks) {
        BlockWalker walker(io, handle, rule, &s.BlockIdx[slot]);
        handled = name;
        ShowWorkMessage(QStringLiteral(" Loading..."));
        const std::optional<NumberedBlock> reached = walker.walkToOffset(offset);
        if (!reached) throw RuntimeError(err::PathFileAccess);
        block = reached->block;
        ShowBlockText(slot, block);
        s.CurBlock[slot] = int32_t(reached->number);
        if (s.BlockState[slot] != BlockMode::Blocks) ShowBlockControls(slot);
        f.setPrevBlockEnabled(s.CurBlock[slot] > 0);
        f.setNextBlockEnabled(!block.reachedEnd);
        UpdatePercentLabel(slot);
        f.showRow(QStringLiteral(" ? "));
    } else {
        block = BlockReader::readWhole(io, handle, rule.fileMode);
        ShowBlockText(slot, block);
        io.SEEK_(handle, length, 1);
        s.BlockIdx[slot].validate(handle, rule);
    }
    f.setFlagChanged(slot, false);
    ShowLengthLabel(length);
    const WindowSpan caret = MatchPosition::inWindow(
        block.bytes, std::clamp<int64_t>(offset - block.start, 0, block.bytes.size()), 0, rule.fileMode);
    EditWindow::ofSlot(slot).setSelStart(caret.start);
}

// The failures worded as a save words them.
void ReplaceFileRun::report(const RuntimeError &e)
{
    HideWorkMessage();
    switch (e.number()) {
    case err::DiskFull:
        ShowMsgBox(QStringLiteral("Disk full. Cannot save it. (61)"), MsgKind::Information, kTitle);
        break;
    case err::FileNotFound:
    case err::PathFileAccess:
        ShowMsgBox(handled + kCrLf2 + e.text(), MsgKind::Warning, kTitle);
        break;
    case err::PathNotFound: ShowMsgBox(handled + kCrLf2 + e.text(), MsgKind::Information, kTitle); break;
    default: ShowMsgBox(e.text(), MsgKind::Error, kTitle); break;
    }
}

}  // namespace

void ReplaceInFileCommand()
{
    if (!mayRun()) return;
    ReplaceFileRun().run();
}

void ConnectReplaceFileCommand(FEdit &form)
{
    form.connectCommand(form.mnuReplaceFile, [] { ReplaceInFileCommand(); });
    form.Commands.ReplaceInFileCommand = ReplaceInFileCommand;
}
