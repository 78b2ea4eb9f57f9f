/*
 * Finds files by a name pattern: FolderWalk goes through the folder tree and writes each match
 * into a list file in the temporary folder. A short list is then shown in a box and deleted, while
 * a long one is opened as a TEXT document in the current slot, emptied by ResetSlotToText first.
 * During the walk a ScopedValue holds FindingFiles true. The walk's callback lets events run at
 * most every g_yieldInterval milliseconds and ends the walk once AskCancelFindFiles clears that
 * flag or the program is terminating. Every exit path leaves FindingFiles false.
 */
#include "search/findfilescommand.h"

#include "dialogs/basinputbox.h"
#include "dialogs/iobox.h"
#include "state/doevents.h"
#include "editor/fedit.h"
#include "editor/margins.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "fileengine/blockcontrols.h"
#include "fileengine/core/filenames.h"
#include "fileengine/opencommands.h"
#include "fileengine/savecommands.h"
#include "platform/core/asker.h"
#include "platform/core/codec.h"
#include "platform/core/oserror.h"
#include "platform/core/runtimeerror.h"
#include "platform/core/tempfiles.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "search/core/findfilesstart.h"
#include "search/core/folderwalk.h"
#include "search/core/foundlist.h"
#include "startup/core/errorlog.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

using platform::MsgAnswer;
using platform::MsgKind;

const QString kTitle = QStringLiteral("Search File");
const QString kCrLf = QStringLiteral("\r\n");
constexpr int64_t kLongList = 30720;  // from this length the list is opened as a document
// How many names a new list may take; each slot holds at most one earlier list.
constexpr int kListNames = 9;

int g_yieldInterval = 40;

// "Findfile.asc", or, while a slot still shows the list of an earlier search (or anything else
// holds it), the first of "Findfile2.asc", "Findfile3.asc"... that nothing holds: the new list
// never changes a file under its holder, and an edited earlier list can still be saved.
QString listFileName()
{
    const EditorState &s = State();
    const QString first = platform::tempFolder() + QStringLiteral("Findfile.asc");
    // Ten names at most are tried (Findfile.asc, then Findfile2.asc through Findfile9.asc), and
    // the first one that no slot and no FoundList holds is taken.
    for (int n = 1; n <= kListNames; ++n) {
        const QString name = n == 1 ? first
                                    : platform::tempFolder() + QStringLiteral("Findfile%1.asc").arg(n);
        // Slots with an empty name are skipped, so an unused slot never blocks a name.
        const bool named = std::any_of(std::begin(s.FileName), std::end(s.FileName), [&](const QString &held) {
            return !held.isEmpty() && SameFile(held, name);
        });
        if (!named && !FoundList::isHeld(name)) return name;
    }
    // Every name is held: refused as a file in use.
    throw platform::RuntimeError(platform::err::SystemMessage, first + QStringLiteral("\r\n\r\n")
                                                                   + platform::sharingViolation().message);
}

// The status label and, while the window is minimized, its caption show the file found last.
void showFound(FEdit &f, const QString &path)
{
    f.showWorkMessage(QStringLiteral(" Finding: ") + path, 1);
    if (f.isMinimized()) {
        // The title is saved only when sCaption is still empty, so later finds never overwrite the
        // window's own title with a path.
        if (f.sCaption.isEmpty()) f.sCaption = f.windowTitle();
        f.setWindowTitle(path);
    }
}

// The list as text, read from its bytes through the TEXT codec.
QString readList(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return platform::codec::decodeText(file.readAll());
}

}  // namespace

void setFindFilesYieldInterval(int milliseconds)
{
    g_yieldInterval = milliseconds < 0 ? 0 : milliseconds;
}

bool AskCancelFindFiles()
{
    EditorState &s = State();
    // With no search running, false lets the caller go ahead.
    if (!s.FindingFiles) return false;
    const MsgAnswer a = ShowMsgBox(QStringLiteral("Finding File(s)") + kCrLf + kCrLf
                                       + QStringLiteral("Do you want to cancel File searching?") + kCrLf
                                       + kCrLf + QStringLiteral("Click OK to cancel."),
                                   MsgKind::OkCancel, kTitle);
    if (a == MsgAnswer::Ok) {
        // Clearing the flag makes the walk's callback return false at its next step, so the walk
        // ends and its partial list is handled as usual.
        s.FindingFiles = false;
        return false;
    }
    return true;
}

void ResetSlotToText()
{
    EditorState &s = State();
    FEdit &f = MainForm();
    const int slot = s.CurFile;
    s.LastLineBreak = 0;
    s.FileName[slot].clear();
    f.setFlagChanged(slot, false);
    {
        EventsLock lock;
        // A slot in another mode has its binary window emptied and its mode switched before the
        // text window is cleared.
        if (s.FileMode[slot] != ModeText) {
            f.WinBin[slot]->setText(QString());
            f.WinBin[slot]->setTag(QString());
            f.SetReadMode(ModeText);
        }
        f.WinTxt[slot]->setText(QString());
    }
    HideBlockControls(slot);
    ShowLengthLabel(0);
    ShowCharacterLabel(0);
    ResetMargAll();
    for (QAction *a : {f.mnuBlockNext, f.mnuBlockPrev, f.mnuGoto}) f.setCommandEnabled(a, false);
    f.mnuGoto->setChecked(false);
    f.setCommandEnabled(f.mnuUndo, false);
    // Undo is both disabled and reset, so nothing of the earlier document can be undone into the
    // list.
    s.UndoIndex = -1;
}

void FindFilesCommand()
{
    EditorState &s = State();
    FEdit &f = MainForm();
    // The list is shown in the current slot, which a running save still writes.
    if (s.FindingFiles || s.SavingFile) {
        platform::beep();
        return;
    }
    const int slot = s.CurFile;
    IoboxProps &p = Iobox::props();
    p.Binary = 0;
    p.Casesv = 0;
    p.CarType = 1;
    if (!ShowInputBox(QStringLiteral("FILE(S) TO SEARCH:") + kCrLf
                          + QStringLiteral("(can use jolly * for multiple file search)"),
                      kTitle, QString()))
        return;
    const QString typed = p.Default;
    if (typed.isEmpty()) return;

    bool failed = false;
    bool listShown = false;
    try {
        // The name is chosen before anything is searched, so when every name is held the
        // RuntimeError reaches the catch below before any walk starts.
        const QString listName = listFileName();
        const FindFilesStart start = ResolveFindFilesName(typed, fileSystemRoot(s.AppPath));
        f.showWorkMessage(QStringLiteral(" Searching..."), 1);
        f.Pattern = start.pattern;

        bool stopped = false;
        int64_t listLength = 0;
        {
            FoundList list(listName);
            // The flag is held in an optional so it can be released once the walk ends, before the
            // list is read; an early return or an exception releases it by leaving the scope.
            std::optional<ScopedValue<bool>> finding(std::in_place, s.FindingFiles, true);
            QElapsedTimer clock;
            clock.start();
            QByteArray shown;
            FolderWalk walk(NamePattern(start.pattern), list, [&](QByteArrayView last) {
                // An interval of 0 yields at every step; otherwise, for example with 40, at most
                // once every 40 ms.
                if (g_yieldInterval == 0 || clock.elapsed() >= g_yieldInterval) {
                    // The path is only redrawn when it differs from the one shown last.
                    if (const QByteArray now = last.toByteArray(); now != shown) {
                        shown = now;
                        showFound(f, platform::codec::decodeText(shown));
                    }
                    DoEvents();
                    clock.restart();
                }
                // Returning false ends the walk: either the user cancelled or the program is
                // closing.
                return s.FindingFiles && !s.Terminating;
            });
            // A long list is opened only when run returned false.
            stopped = walk.run(platform::codec::encodeText(start.folder));
            // The walk's errors are never shown; the log keeps how much of the tree was missed.
            if (walk.skippedFolders() > 0)
                LogError(QStringLiteral("FindFilesCommand"),
                         QStringLiteral("%1 folder(s) could not be read and were skipped").arg(walk.skippedFolders()),
                         0, start.folder);
            // The list is closed before its size is taken and before it is read back.
            list.close();
            if (s.Terminating) return;
            finding.reset();
            s.FindingFiles = false;
            listLength = QFile(listName).size();
        }

        // A 30000-byte list goes to the list box, while one of 30720 bytes or more is opened in
        // the slot.
        if (listLength < kLongList) {
            const QString text = readList(listName);
            f.hideWorkMessage();
            listShown = true;
            ShowMsgBox(text.isEmpty() ? QStringLiteral("No File Found.") : text, MsgKind::List, kTitle);
            // Only the shown short list is deleted; a long list stays on disk as the slot's file.
            QFile::remove(listName);
        } else if (!stopped) {
            // Cancel at the save question leaves the slot as it was, with the list unopened.
            AskSaveChanges(slot, QStringLiteral("New"), s.AskResult);
            if (s.AskResult != MsgAnswer::Cancel) {
                CurFileSwap current(slot);
                s.CurBlock[slot] = 0;
                ResetSlotToText();
                int64_t shownLength = 0;
                const bool opened = OpenFile(slot, listName, shownLength, false);
                // OpenResult records 1 for an opened list and 0 otherwise.
                s.OpenResult = opened ? 1 : 0;
                if (opened) {
                    s.FileName[slot] = listName;
                    s.LastLineBreak = 0;
                    f.WinBin[slot]->hide();
                    f.WinTxt[slot]->show();
                    f.WinTxt[slot]->setFocus();
                }
            }
        }
    } catch (const platform::RuntimeError &e) {
        failed = true;
        s.FindingFiles = false;
        f.hideWorkMessage();
        ShowMsgBox(e.text(), MsgKind::Error, kTitle);
    }
    // While the program is closing, no further beep or status change is made.
    if (s.Terminating) return;
    // A beep marks each run that showed no list box: a long list opened, the save question
    // cancelled, or a long list left by a stopped walk.
    if (!failed && !listShown) platform::beep();
    f.hideWorkMessage();
    s.FindingFiles = false;
}

void ConnectFindFilesCommand(FEdit &form)
{
    form.connectCommand(form.mnuFindf, [] { FindFilesCommand(); });
    // Other commands reach the cancel question through this hook before they act.
    form.Commands.AskCancelFindFiles = AskCancelFindFiles;
}
