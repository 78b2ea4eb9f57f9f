#include "fileengine/newexit.h"

#include "dialogs/basinputbox.h"
#include "dialogs/ffile.h"
#include "state/busy.h"
#include "state/doevents.h"
#include "editor/fedit.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "editor/editorcommands.h"
#include "state/wordapplication.h"
#include "fileengine/core/filenames.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/opencommands.h"
#include "fileengine/savecommands.h"
#include "platform/core/asker.h"
#include "platform/core/runtimeerror.h"
#include "platform/core/tempfiles.h"
#include "platform/widgets/waitcursor.h"
#include "startup/core/settings.h"
#include "dialogs/windowcolours.h"
#include "tools/toolcommands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QSessionManager>

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// A step of the exit that fails is skipped: the program must end even when a file or the word
// processor cannot be closed cleanly.
template <typename Step>
void skipOnError(Step step)
{
    try {
        step();
    } catch (const platform::RuntimeError &) {
    } catch (const std::exception &) {
    }
}

// The save question of the exit for one slot; true when the exit may go on: No, or Yes with the
// file saved (the user asked to save and to go). No answer, Cancel, and a save that failed or
// was cancelled keep the program.
bool askToSaveForExit(int slot)
{
    EditorState &s = State();
    const FEdit &f = MainForm();
    if (!f.FlagChanged(slot)) return true;
    MsgAnswer answer = MsgAnswer::None;
    AskSaveChanges(slot, QStringLiteral("Exit"), answer);
    s.AskResult = answer;
    if (answer == MsgAnswer::No) return true;
    // After a Yes the answer is the save's last one (Cancel when it did not complete).
    return answer != MsgAnswer::Cancel && answer != MsgAnswer::None && !f.FlagChanged(slot);
}

void closeOtherWindows(FEdit &f)
{
    UnloadToolWindows();
    FFile::unload();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != &f && w->isVisible() && w->isWindow()) w->close();
    }
}

void deleteTemporaryFiles()
{
    const QString folder = GetTempFolder();
    if (folder.isEmpty()) return;
    const QString found = folder + QStringLiteral("Findfile.asc");
    if (FileExists(found)) skipOnError([&] { State().KernelIO[State().CurFile]->Kill_(found, true); });
    DeletePreviewFile();
    DeleteTempFiles(QStringLiteral("~ko"));
    DeleteTempFiles(QStringLiteral("~pv"));
    DeleteTempFiles(QStringLiteral("bin"));
    // Nothing else of ours may stay behind ("~koertf.dat" of a broken paste, the lock).
    platform::removeOwnTempFolder();
}

}  // namespace

QString GetTempFolder()
{
    return platform::tempFolder();
}

QString TempFileName(const QString &prefix)
{
    return platform::uniqueTempName(GetTempFolder(), prefix);
}

void DeleteTempFiles(const QString &prefix)
{
    platform::deleteTempFiles(GetTempFolder(), prefix);
}

void DeletePreviewFile()
{
    EditorState &s = State();
    if (s.PreviewFile.isEmpty() || !FileExists(s.PreviewFile)) return;
    skipOnError([&] { s.KernelIO[s.CurFile]->Kill_(s.PreviewFile, true); });
}

void NewFileCommand()
{
    EditorState &s = State();
    FEdit &f = MainForm();
    // The slot holds the file a running save is writing.
    if (s.SavingFile) {
        platform::beep();
        return;
    }
    const int slot = s.CurFile;
    MsgAnswer answer = MsgAnswer::None;
    AskSaveChanges(slot, slot == 0 ? QStringLiteral("New File") : QStringLiteral("Closing 2° File"), answer);
    s.AskResult = answer;
    if (answer == MsgAnswer::Yes || answer == MsgAnswer::Cancel) return;
    // A box closed without an answer keeps the text as well.
    if (answer == MsgAnswer::None && f.FlagChanged(slot)) return;
    if (s.FileMode[slot] == ModeText) {
        f.ResetMargMenuSX(0);
        f.ResetMargMenuDX(0);
    }
    ClearSlot(slot);
    f.UpdateNumRows(true);
    f.SetPosToolbar(true);
}

bool ExitProgram()
{
    EditorState &s = State();
    FEdit &f = MainForm();
    const platform::WaitCursor hourglass;
    // The preview program is waited for inside a command still running: nothing is asked or
    // closed, and the program goes on (a session's end must not pass over a changed file).
    if (s.PreviewRunning) {
        platform::beep();
        return false;
    }
    // A save or a scan still runs (the user chose not to stop it): its files must not be closed
    // under it, so the program stays.
    if (EditorBusy()) {
        platform::beep();
        return false;
    }
    const int current = s.CurFile;
    if (!askToSaveForExit(current)) return false;
    if (!askToSaveForExit(1 - current)) return false;

    closeOtherWindows(f);
    f.Commands.RemoveDropHooks();
    skipOnError([&] { SaveSettings(s.Settings, f.placement()); });
    f.hide();
    DoEvents();
    if (s.WordApp) {
        s.WordApp->Quit();
        s.WordApp.reset();
    }
    skipOnError([] { RestoreSystemColours(); });
    skipOnError([&] { QDir::setCurrent(s.AppPath); });
    for (auto &io : s.KernelIO)
        if (io) skipOnError([&] { io->CLOSE_(-1); });
    deleteTemporaryFiles();
    s.Terminating = true;
    f.ClosingForm = true;
    f.close();
    // The window was hidden before it closed, so its close alone does not end the event loop.
    QCoreApplication::exit(0);
    return true;
}

bool QueryUnload(UnloadMode mode)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    if (f.ClosingForm) return true;
    // Refused in every mode, a session's end too: the exit cannot run while the preview is
    // waited for, and ending without it would pass over a changed file.
    if (s.PreviewRunning) {
        platform::beep();
        ShowMsgBox(QStringLiteral("Warning!") + kCrLf2 + QStringLiteral("'PREVIEW.EXE' application is still running."),
                   MsgKind::Error, QStringLiteral("Exit"), true);
        return false;
    }
    if (mode == UnloadMode::Program) return true;
    // A running save or scan is never cut off without the user's word; one the user stops
    // keeps the program running, so the files stay as they were.
    if (s.FindingFiles) {
        MainForm().Commands.AskCancelFindFiles();
        return false;
    }
    if (s.SavingFile) {
        CancelWriting();
        return false;
    }
    if (s.Searching) {
        platform::beep();
        return false;
    }
    s.AskResult = MsgAnswer::None;
    return ExitProgram();
}

void ConnectNewExitCommands(FEdit &form)
{
    form.Commands.NewFileCommand = NewFileCommand;
    form.Commands.ExitProgram = ExitProgram;
    form.Commands.QueryUnload = QueryUnload;
    form.connectCommand(form.mnuNew, [] { NewFileCommand(); });
    form.connectCommand(form.mnuExit, [] {
        if (!CancelWriting()) ExitProgram();
    });
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::commitDataRequest, &form, [](QSessionManager &manager) {
            // Without leave to ask, nothing can be saved: the session's end is refused.
            if (!manager.allowsInteraction() || !QueryUnload(UnloadMode::Session)) {
                manager.cancel();
                return;
            }
            manager.release();
        }, Qt::DirectConnection);
    }
}
