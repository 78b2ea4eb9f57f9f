#include "search/findfilescommand.h"

#include "dialogs/basinputbox.h"
#include "dialogs/iobox.h"
#include "editor/doevents.h"
#include "editor/fedit.h"
#include "editor/margins.h"
#include "editor/scopedvalue.h"
#include "editor/state.h"
#include "fileengine/blockcontrols.h"
#include "fileengine/opencommands.h"
#include "fileengine/savecommands.h"
#include "platform/core/asker.h"
#include "platform/core/codec.h"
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

#include <optional>

namespace {

using platform::MsgAnswer;
using platform::MsgKind;

const QString kTitle = QStringLiteral("Search File");
const QString kCrLf = QStringLiteral("\r\n");
const QString kListName = QStringLiteral("Findfile.asc");
constexpr int64_t kLongList = 30720;  // from this length the list is opened as a document

int g_yieldInterval = 40;

QString listFileName()
{
    return platform::tempFolder() + kListName;
}

// The status label and, while the window is minimized, its caption show the file found last.
void showFound(FEdit &f, const QString &path)
{
    f.showWorkMessage(QStringLiteral(" Finding: ") + path, 1);
    if (f.isMinimized()) {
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
    if (!s.FindingFiles) return false;
    const MsgAnswer a = ShowMsgBox(QStringLiteral("Finding File(s)") + kCrLf + kCrLf
                                       + QStringLiteral("Do you want to cancel File searching?") + kCrLf
                                       + kCrLf + QStringLiteral("Click OK to cancel."),
                                   MsgKind::OkCancel, kTitle);
    if (a == MsgAnswer::Ok) {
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

    const QString listName = listFileName();
    bool failed = false;
    bool listShown = false;
    try {
        const FindFilesStart start = ResolveFindFilesName(typed, fileSystemRoot(s.AppPath));
        f.showWorkMessage(QStringLiteral(" Searching..."), 1);
        f.Pattern = start.pattern;

        bool stopped = false;
        int64_t listLength = 0;
        {
            FoundList list(listName);
            std::optional<ScopedValue<bool>> finding(std::in_place, s.FindingFiles, true);
            QElapsedTimer clock;
            clock.start();
            QByteArray shown;
            FolderWalk walk(NamePattern(start.pattern), list, [&](QByteArrayView last) {
                if (g_yieldInterval == 0 || clock.elapsed() >= g_yieldInterval) {
                    if (const QByteArray now = last.toByteArray(); now != shown) {
                        shown = now;
                        showFound(f, platform::codec::decodeText(shown));
                    }
                    DoEvents();
                    clock.restart();
                }
                return s.FindingFiles && !s.Terminating;
            });
            stopped = walk.run(platform::codec::encodeText(start.folder));
            // The walk's errors are never shown; the log keeps how much of the tree was missed.
            if (walk.skippedFolders() > 0)
                LogError(QStringLiteral("FindFilesCommand"),
                         QStringLiteral("%1 folder(s) could not be read and were skipped").arg(walk.skippedFolders()),
                         0, start.folder);
            list.close();
            if (s.Terminating) return;
            finding.reset();
            s.FindingFiles = false;
            listLength = QFile(listName).size();
        }

        if (listLength < kLongList) {
            const QString text = readList(listName);
            f.hideWorkMessage();
            listShown = true;
            ShowMsgBox(text.isEmpty() ? QStringLiteral("No File Found.") : text, MsgKind::List, kTitle);
            QFile::remove(listName);
        } else if (!stopped) {
            AskSaveChanges(slot, QStringLiteral("New"), s.AskResult);
            if (s.AskResult != MsgAnswer::Cancel) {
                CurFileSwap current(slot);
                s.CurBlock[slot] = 0;
                ResetSlotToText();
                int64_t shownLength = 0;
                const bool opened = OpenFile(slot, listName, shownLength, false);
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
    if (s.Terminating) return;
    if (!failed && !listShown) platform::beep();
    f.hideWorkMessage();
    s.FindingFiles = false;
}

void ConnectFindFilesCommand(FEdit &form)
{
    form.connectCommand(form.mnuFindf, [] { FindFilesCommand(); });
}
