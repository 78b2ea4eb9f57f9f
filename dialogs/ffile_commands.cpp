// The file manager's keyboard commands on folders (in the folder list) and files (in the file
// list), with their questions and their failure messages.
#include "dialogs/ffile.h"

#include "dialogs/basinputbox.h"
#include "dialogs/ffile_texts.h"
#include "dialogs/ffiledirbox.h"
#include "dialogs/ffilefilebox.h"
#include "dialogs/iobox.h"
#include "state/state.h"
#include "fileengine/core/filenames.h"
#include "fileengine/core/kernelio.h"
#include "platform/core/asker.h"
#include "platform/core/oserror.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/waitcursor.h"

#include <QApplication>
#include <QCursor>

using platform::RuntimeError;
using namespace ffiletexts;
namespace err = platform::err;
namespace win32 = platform::win32;

namespace {

// These values are passed as int to folderCommandFailed() and fileCommandFailed(), which pick the
// message from them.
enum Command { RemoveFolder, RenameFolder, MakeFolder, CopyFile, DeleteFile, RenameFile };

// Seven carriage returns leave a gap between the two parts of the prompt.
const QString kSevenCr(7, u'\r');

// Asks with the box's options for plain names; false after Cancel.
bool askName(const QString &prompt, const QString &title, const QString &defaultText,
             QString &answer)
{
    // The input box's options are shared, so every call resets these three before showing the box.
    IoboxProps &p = Iobox::props();
    p.Binary = 0;
    p.Casesv = 0;
    p.CarType = IoboxProps::AnyKey;
    if (!ShowInputBox(prompt, title, defaultText)) return false;
    // After OK the typed text is read back from the shared Default option.
    answer = p.Default;
    return true;
}

QString joined(const QString &folder, const QString &name)
{
    // Example: joined("/", "a") gives "/a"; joined("/x", "a") gives "/x/a".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString parentOf(const QString &path)
{
    // Example: "/a/b" gives "/a"; "/a" and a name without a slash give "/".
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool inside(const QString &name, const QString &folder)
{
    // The folder is matched with a trailing slash, so "/a/bc" is not inside "/a/b" but "/a/b/c"
    // is.
    return SameFile(name, folder) || name.startsWith(joined(folder, QString()));
}

// A folder that holds a file a slot has open is neither removed nor renamed.
void refuseFolderInUse(const QString &folder)
{
    // The first open file inside the folder stops the command with PermissionDenied.
    for (const QString &open : State().FileName)
        if (!open.isEmpty() && inside(open, folder))
            throw RuntimeError(err::PermissionDenied,
                               QStringLiteral("Permission denied. A file of this directory is open"));
}

// Names the file system refuses reach the commands as the classic "bad file name".
RuntimeError badNamesAs64(const RuntimeError &e, const cKernelIO &io)
{
    // Only system messages are translated; all other errors pass through unchanged.
    if (e.number() != err::SystemMessage) return e;
    switch (io.lastResult()) {
    case win32::FilenameTooLong:
    case win32::InvalidName:
    // These three system results become BadFileName, which the failure handlers report as an
    // invalid name and then ask again.
    case win32::InvalidParameter: return RuntimeError(err::BadFileName);
    default: return e;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Folders

void FFile::removeFolder(const QString &folder)
{
    if (folder.endsWith(u'/')) return;  // the root
    // The current folder cannot be removed; the user gets a message and nothing changes.
    if (SameFile(folder, m_io->CurDir_())) {
        ShowMsgBox(QStringLiteral("Cannot delete, it is the current directory."), MsgKind::Information,
                   QStringLiteral("Remove Directory"));
        return;
    }
    try {
        refuseFolderInUse(folder);
    } catch (const RuntimeError &e) {
        ShowMsgBox(e.text(), MsgKind::Error, QString());
        return;
    }
    if (ShowMsgBox(folder + CrLf2 + QStringLiteral("Deleting Directory."), MsgKind::OkCancel,
                   QStringLiteral("Remove Directory"))
        != MsgAnswer::Ok)
        return;
    try {
        platform::WaitCursor wait;
        // Only the files are deleted, and subfolders are left in place; RmDir_ below then removes
        // the folder itself.
        for (const QString &name : ListFolder(folder, EntryKind::Files, QStringLiteral("*"))) {
            try {
                m_io->Kill_(joined(folder, name));
            } catch (const RuntimeError &e) {
                // A file that is gone or write-protected: the folder then stays, not empty.
                if (e.number() != err::FileNotFound && e.number() != err::PathFileAccess) throw;
            }
        }
        // Any failure of the removal goes to folderCommandFailed(); askAgain is not used for
        // removal.
        m_io->RmDir_(folder);
    } catch (const RuntimeError &e) {
        bool askAgain = false;
        folderCommandFailed(badNamesAs64(e, *m_io), RemoveFolder, QString(), askAgain);
    }
    // The lists are redrawn whether or not the removal worked.
    Dirbox->setPath(m_io->CurDir_());
    Dirbox->Refresh();
    Filebox->Refresh();
}

void FFile::renameFolder(const QString &folder)
{
    if (folder.endsWith(u'/')) return;  // the root
    if (SameFile(folder, m_io->CurDir_())) {
        ShowMsgBox(QStringLiteral("Cannot rename, it is the current directory."), MsgKind::Information,
                   QStringLiteral("Rename Directory"));
        return;
    }
    const QString name = folder.mid(folder.lastIndexOf(u'/') + 1);
    try {
        refuseFolderInUse(folder);
    } catch (const RuntimeError &e) {
        ShowMsgBox(e.text(), MsgKind::Error, QString());
        return;
    }
    // AskAgain limits the rounds; when another() refuses, the command ends without a change.
    platform::AskAgain rounds;
    for (bool askAgain = true; askAgain;) {
        QString answer;
        do {
            if (!rounds.another()) return;
            if (!askName(QStringLiteral("NEW NAME OF SELECTED DIRECTORY:") + CrLf2 + u'<' + name + u'>',
                         QStringLiteral("Rename directory"), name, answer))
                return;
        } while (answer.isEmpty() || answer.contains(u'/') || answer == name);
        askAgain = false;
        try {
            platform::WaitCursor wait;
            // The new name goes beside the old one, in the same parent folder.
            m_io->NAME_(folder, joined(parentOf(folder), answer));
        } catch (const RuntimeError &e) {
            // For taken or invalid names the handler sets askAgain, and the outer loop asks again.
            folderCommandFailed(badNamesAs64(e, *m_io), RenameFolder, answer, askAgain);
        }
    }
    // A renamed parent of the shown folder moves the shown folder with it.
    Dirbox->setPath(m_io->CurDir_());
    Dirbox->Refresh();
}

void FFile::makeFolder()
{
    const QString path = Dirbox->Path();
    platform::AskAgain rounds;
    for (bool askAgain = true; askAgain;) {
        QString answer;
        do {
            // Each question uses one round of AskAgain.
            if (!rounds.another()) return;
            if (!askName(QStringLiteral("CURRENT DIRECTORY:") + CrLf2 + path + kSevenCr
                             + QStringLiteral("NEW DIRECTORY:"),
                         QStringLiteral("Make directory"), QString(), answer))
                return;
        } while (answer.isEmpty() || answer.contains(u'/'));
        askAgain = false;
        try {
            platform::WaitCursor wait;
            m_io->MkDir_(joined(path, answer));
        } catch (const RuntimeError &e) {
            // Here 75 is a folder that may not be written; it exists only when its name is taken.
            if (e.number() == err::PathFileAccess && !IsFolder(joined(path, answer))) {
                ShowMsgBox(e.text(), MsgKind::Error, QString());
                break;
            }
            // Other errors, and PathFileAccess for a name that is already a folder, go to the
            // handler, which may ask again.
            folderCommandFailed(badNamesAs64(e, *m_io), MakeFolder, answer, askAgain);
        }
    }
    Dirbox->Refresh();
}

void FFile::folderCommandFailed(const RuntimeError &e, int command, const QString &answer,
                                bool &askAgain)
{
    const int32_t n = e.number();
    const bool makeOrRename = command == MakeFolder || command == RenameFolder;
    // Unless a case below sets it, the command is not asked again.
    askAgain = false;
    // A folder already gone from disk needs no message.
    if (n == err::FileNotFound && command == RemoveFolder) return;
    if (n == err::FileAlreadyExists && makeOrRename) {
        ShowMsgBox(answer + CrLf2 + QStringLiteral("The directory already exists. (58)"), MsgKind::Information, QString());
        askAgain = true;
    } else if (n == err::BadFileName && makeOrRename) {
        ShowMsgBox(QStringLiteral("Invalid name. (64)"), MsgKind::Information,
                   command == MakeFolder ? QStringLiteral("Make Directory")
                                         : QStringLiteral("Rename Directory"));
        askAgain = true;
    } else if (n == err::PathFileAccess && command == MakeFolder) {
        ShowMsgBox(QStringLiteral("The directory already exists. (75)"), MsgKind::Information, QString());
        askAgain = true;
    } else if ((n == err::PathFileAccess || n == err::DirNotEmpty) && command == RemoveFolder) {
        ShowMsgBox(QStringLiteral("The directory is not empty. (75)"), MsgKind::Warning,
                   QStringLiteral("Remove Directory"));
    } else if (n == err::PathNotFound && command == RenameFolder) {
        ShowMsgBox(QStringLiteral("Cannot rename.") + CrLf + QStringLiteral("Go to one level down. (76)"),
                   MsgKind::Information, QStringLiteral("Rename Directory"));
    } else if (n == err::PathNotFound && command == MakeFolder) {
        ShowMsgBox(QStringLiteral("Invalid name. (76)"), MsgKind::Information, QString());
        askAgain = true;
    } else {
        ShowMsgBox(e.text(), MsgKind::Error, QString());
    }
}

// ---------------------------------------------------------------------------------------------
// Files

void FFile::copyFile()
{
    const QString name = Filebox->FileName();
    const QString full = selectedFullName();
    const QString shown = Filebox->Path();
    // Each continue uses one round, so the questions end when AskAgain refuses.
    for (platform::AskAgain rounds; rounds.another();) {
        QString answer;
        if (!askName(QStringLiteral("COPYING SELECTED FILE:") + CrLf2 + u'<' + name + u'>' + kSevenCr
                         + QStringLiteral("TO DESTINATION:"),
                     QStringLiteral("Copy File"), QString(), answer))
            return;
        // An empty answer, or the file's own name or full name, is asked again.
        if (answer.isEmpty() || answer == name || answer == full) continue;
        // Example: with folder "/d" shown, "backup" becomes "/d/backup"; if that is a folder the
        // file keeps its name inside it, giving "/d/backup/name".
        QString destination = answer.contains(u'/') ? answer : joined(shown, answer);
        if (IsFolder(destination)) destination = joined(destination, name);
        // Copying a file onto itself beeps and asks again.
        if (SameFile(destination, full)) {
            platform::beep();
            continue;
        }
        try {
            // A missing target folder is raised as PathNotFound, so the catch below reports it and
            // asks again.
            if (!IsFolder(FolderOf(destination))) throw RuntimeError(err::PathNotFound);
            if (FileExists(destination)) {
                const MsgAnswer reply = ShowMsgBox(destination + CrLf2 + QStringLiteral("Overwriting a File with the same name.")
                                                 + CrLf2 + QStringLiteral("Do you want to copy anyway?"),
                                             MsgKind::YesNoCancel, QStringLiteral("Copy File"));
                // No asks for another destination; Cancel ends the command.
                if (reply == MsgAnswer::No) continue;
                if (reply != MsgAnswer::Yes) return;
                // An existing destination that a slot has open is not replaced.
                refuseOpenFile(destination);
                try {
                    platform::WaitCursor wait;
                    m_io->Kill_(destination);
                } catch (const RuntimeError &e) {
                    // A destination that disappeared before deletion is no obstacle to the copy.
                    if (e.number() != err::FileNotFound) throw;
                }
            }
            {
                platform::WaitCursor wait;
                m_io->FileCopy_(full, destination, false);
            }
            ShowMsgBox(full + CrLf2 + QStringLiteral("copied to") + CrLf2 + destination, MsgKind::Information,
                       QStringLiteral("Copy File"));
            return;
        } catch (const RuntimeError &e) {
            const RuntimeError failure = badNamesAs64(e, *m_io);
            // Only naming errors ask again; any other failure is reported and ends the command.
            if (failure.number() == err::BadFileName || failure.number() == err::PathNotFound) {
                // A destination that cannot be named: say so and ask again.
                ShowMsgBox(destination + CrLf2 + failure.text(), MsgKind::Information, QStringLiteral("Copy File"));
                continue;
            }
            fileCommandFailed(failure, CopyFile, destination);
            return;
        }
    }
}

void FFile::deleteFile(bool ask)
{
    const QString full = selectedFullName();
    try {
        // A file that a slot has open is refused before the user is asked.
        refuseOpenFile(full);
        // With ask false the file is deleted with no confirmation.
        if (ask && ShowMsgBox(full + CrLf2 + QStringLiteral("Deleting file."), MsgKind::OkCancel,
                              QStringLiteral("Delete File"))
                       != MsgAnswer::Ok)
            return;
        platform::WaitCursor wait;
        m_io->Kill_(full);
    } catch (const RuntimeError &e) {
        fileCommandFailed(badNamesAs64(e, *m_io), DeleteFile, full);
    }
}

void FFile::renameFile()
{
    const QString name = Filebox->FileName();
    const QString full = selectedFullName();
    try {
        refuseOpenFile(full);
    } catch (const RuntimeError &e) {
        // This error is reported without the BadFileName translation, because it comes from
        // refuseOpenFile() and not from the file system.
        fileCommandFailed(e, RenameFile, full);
        return;
    }
    platform::AskAgain rounds;
    for (;;) {
        QString answer;
        do {
            if (!rounds.another()) return;
            if (!askName(QStringLiteral("NEW NAME OF SELECTED FILE:") + CrLf2 + u'<' + name + u'>' + CrLf2
                             + QStringLiteral("(Insert a name of file without path)"),
                         QStringLiteral("Rename file"), name, answer))
                return;
        } while (answer == name || answer.isEmpty() || answer.contains(u'/'));
        try {
            platform::WaitCursor wait;
            // A successful rename ends the command at once.
            m_io->NAME_(full, answer);
            return;
        } catch (const RuntimeError &e) {
            const RuntimeError failure = badNamesAs64(e, *m_io);
            // Only an invalid name is asked again; any other failure is reported and ends the
            // command.
            if (failure.number() != err::BadFileName) {
                fileCommandFailed(failure, RenameFile, full);
                return;
            }
            ShowMsgBox(answer + CrLf2 + QStringLiteral("Invalid file name. (64)"), MsgKind::Information, QString());
        }
    }
}

void FFile::fileCommandFailed(const RuntimeError &e, int command, const QString &target)
{
    const int32_t n = e.number();
    const QString deleteTitle = QStringLiteral("Delete File");
    if (n == err::FileNotFound && command == DeleteFile) {
        ShowMsgBox(target + CrLf2 + QStringLiteral("File with hidden attribute or not found. (53)"), MsgKind::Error,
                   deleteTitle);
    } else if (n == err::PermissionDenied && (command == CopyFile || command == DeleteFile)) {
        QString description = e.description();
        while (description.endsWith(u'\n') || description.endsWith(u'\r')) description.chop(1);
        ShowMsgBox(target + CrLf2 + description + QStringLiteral(". File in use and locked. (70)"), MsgKind::Error,
                   deleteTitle);
    } else if (n == err::PathFileAccess && command == CopyFile) {
        ShowMsgBox(target + CrLf2 + QStringLiteral("The File already exists and it is write-protected. (75)"),
                   MsgKind::Information, QStringLiteral("Copy File"));
    } else if (n == err::PathFileAccess && command == DeleteFile) {
        ShowMsgBox(target + CrLf2 + QStringLiteral("File write-protected. (75)"), MsgKind::Error, deleteTitle);
    } else {
        // Every other error is shown after the selected file's name, not after the target.
        ShowMsgBox(Filebox->FileName() + CrLf2 + e.text(), MsgKind::Error, QString());
    }
}
