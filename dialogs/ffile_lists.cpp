// The file manager's lists: drive, folder and file changes, the attribute boxes and the length
// display.
#include "dialogs/ffile.h"

#include "dialogs/basinputbox.h"
#include "dialogs/ffile_texts.h"
#include "dialogs/ffiledirbox.h"
#include "dialogs/ffiledrivebox.h"
#include "dialogs/ffilefilebox.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "fileengine/core/filenames.h"
#include "fileengine/core/kernelio.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/keycodes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

using platform::RuntimeError;
using namespace ffiletexts;
namespace err = platform::err;
namespace keys = platform::keys;

namespace {

// Box i of ChkAttr stands for kAttributeBits[i]; showAttributes and ChkAttr_Click both index by
// the same position, so this order must match the order of the boxes.
constexpr int32_t kAttributeBits[4] = {1, 2, 4, 32};
// Names shorter than this are padded with blanks up to this width in the length label, so the "->
// LOF=" parts line up; for example "a.txt" (5 characters) gets 8 blanks.
constexpr int kLofNameWidth = 13;

// The slot that has the file open, -1 when none has.
int slotHolding(const QString &fullName)
{
    // Both editor slots are checked; a slot with an empty name is skipped, so it never matches.
    const EditorState &st = State();
    for (int slot = 0; slot < 2; ++slot)
        if (!st.FileName[slot].isEmpty() && SameFile(fullName, st.FileName[slot])) return slot;
    return -1;
}

QString lengthText(int64_t length)
{
    // Uses the system locale with group separators forced on, so in an English locale 1234567
    // shows as "1,234,567".
    QLocale locale = QLocale::system();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(qlonglong(length));
}

}  // namespace

void FFile::refuseOpenFile(const QString &fullName)
{
    // Callers run this before changing a file; any editor slot having the file open stops the
    // change with PermissionDenied.
    if (slotHolding(fullName) >= 0) throw RuntimeError(err::PermissionDenied);
}

// ---------------------------------------------------------------------------------------------
// Drives and folders

void FFile::Drivebox_Change()
{
    const QString chosen = Drivebox->Drive();
    const QStringList roots = Drivebox->Roots();
    // Starts from the folder last visited on the chosen drive; the drive root is used instead when
    // none was stored, the stored one is no longer a folder, or it now lies under another root.
    QString target = m_driveFolder.value(chosen);
    if (!IsFolder(target) || DriveOf(target, roots) != chosen) target = chosen;
    try {
        // The working folder moves only when it is on another drive; ListFolder runs first so an
        // unreadable folder throws before ChDir_ moves there.
        if (DriveOf(m_io->CurDir_(), roots) != chosen) {
            ListFolder(target, EntryKind::Folders, QStringLiteral("*"));
            m_io->ChDir_(target);
        }
        // Reads the working folder back so both lists show where ChDir_ actually landed.
        const QString current = m_io->CurDir_();
        Dirbox->setPath(current);
        Filebox->setPath(current);
        Dirbox->Refresh();
        Drivebox->Refresh();
        Textfile->setFocus();
    } catch (const RuntimeError &e) {
        ShowMsgBox(e.text(), MsgKind::Error, QStringLiteral("Drive"));
        // On failure the drive list goes back to the drive of the folder the file list still
        // shows, without raising Change.
        Drivebox->showDrive(DriveOf(Filebox->Path(), roots));
    }
}

void FFile::Dirbox_Change()
{
    const QString p = Dirbox->Path();
    try {
        // Listing first makes an unreadable folder fail before the working folder moves.
        ListFolder(p, EntryKind::Folders, QStringLiteral("*"));
        m_io->ChDir_(p);
        const QString current = m_io->CurDir_();
        Drivebox->showDrive(DriveOf(current, Drivebox->Roots()));
        // Remembers this folder as the last one on its drive, which Drivebox_Change goes back to.
        m_driveFolder.insert(Drivebox->Drive(), current);
        Dirbox->showPath(current);
        Filebox->setPath(current);
        // The length label and attribute boxes describe a file of the previous folder, so they are
        // cleared.
        lblFileLof->hide();
        ClearAttributeBoxes();
    } catch (const RuntimeError &e) {
        restoreShownFolder();
        ShowMsgBox(p + CrLf2 + e.text(), MsgKind::Error, QStringLiteral("Directory"));
        return;
    }
    // With PickedFromDialog set the name field keeps its text and only the cursor goes to its end;
    // otherwise the field gets folder, separator and pattern.
    if (PickedFromDialog) {
        Textfile->setCursorPosition(int(Textfile->text().size()));
        return;
    }
    const QString folderPart = Dirbox->Path() + separator();
    Textfile->setText(folderPart + Filebox->Pattern());
    // Selects just the pattern so typing replaces it; for "/home/u/" plus "*.TXT" the selection
    // starts at 8 and spans 5 characters.
    Textfile->setSelection(int(folderPart.size()), int(Filebox->Pattern().size()));
}

void FFile::Dirbox_GotFocus()
{
    // Entering the folder list drops any file selection.
    Filebox->setListIndex(-1);
    Textfile->setText(Dirbox->Path() + separator() + Filebox->Pattern());
}

void FFile::Dirbox_KeyDown(int &keyCode, int shift)
{
    // Only unmodified arrows move focus; setting keyCode to 0 consumes the key so the list does
    // not also handle it.
    if (shift != 0) return;
    if (keyCode == keys::vbKeyRight) {
        Filebox->setFocus();
        keyCode = 0;
    } else if (keyCode == keys::vbKeyLeft) {
        Textfile->setFocus();
        keyCode = 0;
    }
}

void FFile::dirboxEnter()
{
    try {
        // The refresh afterwards reads both lists again for the folder just entered.
        changeFolder(Dirbox->SelectedPath());
        Dirbox->Refresh();
        Filebox->Refresh();
    } catch (const RuntimeError &e) {
        restoreShownFolder();
        ShowMsgBox(Dirbox->SelectedPath() + CrLf2 + e.text(), MsgKind::Error, QStringLiteral("Directory"));
    }
}

void FFile::Dirbox_KeyUp(int keyCode, int shift)
{
    // Alt+D removes and Alt+N renames the highlighted folder, Alt+C makes a new one; any other
    // shift state is ignored.
    if (shift != keys::AltMask) return;
    const QString folder = Dirbox->SelectedPath();
    if (keyCode == 'D') removeFolder(folder);
    if (keyCode == 'N') renameFolder(folder);
    if (keyCode == 'C') makeFolder();
}

// ---------------------------------------------------------------------------------------------
// Files

void FFile::Filebox_Click()
{
    // Click is also raised when the selection is cleared, so row -1 is filtered out here.
    if (Filebox->ListIndex() < 0) return;
    Textfile->setText(Filebox->FileName());
    const QString full = selectedFullName();
    try {
        showAttributes(m_io->GetAttr_(full), full);
    } catch (const RuntimeError &e) {
        ShowMsgBox(full + CrLf2 + e.text(), MsgKind::Error, QStringLiteral("File"));
    }
}

void FFile::showAttributes(int32_t attributes, const QString &fullName)
{
    // ChkAttr_Click returns at once while State().LockEvents is set; the lock is held so setting
    // the boxes here is not taken for the user clicking them.
    const EventsLock lock;
    for (int i = 0; i < 4; ++i) ChkAttr[i]->setChecked(attributes & kAttributeBits[i]);
    TxtDate->setText(FileDateTime(fullName).toString(QStringLiteral("dd/MM/yyyy hh.mm.ss")));
}

void FFile::ClearAttributeBoxes()
{
    const EventsLock lock;
    for (QCheckBox *box : ChkAttr) box->setChecked(false);
    TxtDate->clear();
}

void FFile::Filebox_DblClick()
{
    comOK_Click();
}

void FFile::Filebox_KeyDown(int &keyCode, int shift)
{
    // Left arrow leaves the file list: the selection is dropped and focus goes to the name field.
    if (keyCode != keys::vbKeyLeft || shift != 0) return;
    Filebox->setListIndex(-1);
    Filebox->clearSelection();
    Textfile->setFocus();
}

void FFile::Filebox_KeyPress(int &keyAscii)
{
    // Enter is consumed (keyAscii 0) and acts as the OK button.
    if (keyAscii != keys::vbKeyReturn) return;
    keyAscii = 0;
    comOK_Click();
}

void FFile::Filebox_KeyUp(int keyCode, int shift)
{
    if (Filebox->ListIndex() < 0) return;
    // The row is kept because each operation below is followed by reselect, which reads the list
    // again and selects the same position.
    const int index = Filebox->ListIndex();
    if (shift == keys::AltMask && keyCode == 'C') {
        copyFile();
    } else if (shift == keys::AltMask && keyCode == 'D') {
        deleteFile(true);
    } else if (shift == (keys::AltMask | keys::CtrlMask) && keyCode == 'E') {
        deleteFile(false);
    } else if (shift == keys::AltMask && keyCode == 'N') {
        renameFile();
    } else {
        // Key-up runs after the selection has moved, so unmodified Up and Down show the length of
        // the newly selected file; fromKeys keeps routine errors quiet while browsing.
        if (shift == 0 && (keyCode == keys::vbKeyUp || keyCode == keys::vbKeyDown))
            showFileLength(true);
        return;
    }
    reselect(index);
}

void FFile::Filebox_MouseDown(int button, int shift)
{
    // MouseDown is raised after the press has moved the selection, so the length shown is that of
    // the clicked file.
    if (button == keys::LeftButton && shift == 0) showFileLength(false);
}

void FFile::reselect(int index)
{
    Filebox->Refresh();
    // An empty list clears the boxes; otherwise the row is clamped to the last one, so row 7 of a
    // list that shrank to 5 rows becomes row 4.
    if (Filebox->ListCount() == 0) {
        ClearAttributeBoxes();
        return;
    }
    Filebox->setListIndex(std::min(index, Filebox->ListCount() - 1));
}

void FFile::showFileLength(bool fromKeys)
{
    if (Filebox->ListIndex() < 0) return;
    const QString name = Filebox->FileName();
    const QString full = selectedFullName();
    EditorState &st = State();
    try {
        int64_t length = 0;
        const int slot = slotHolding(full);
        // A slot holding the file with its own KernelIO object is asked for the length; otherwise
        // the file is opened here for shared reading.
        if (slot >= 0 && st.KernelIO[slot]) {
            // The slot holds the file locked: its own object knows the length.
            length = st.KernelIO[slot]->FileLen_(full, true);
        } else {
            int32_t handle = 0;
            try {
                handle = m_io->OPEN_(full, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
            } catch (const RuntimeError &) {
                // Any open failure is folded into handle 0, so every one of them is reported as
                // PermissionDenied.
                handle = 0;
            }
            if (handle == 0) throw RuntimeError(err::PermissionDenied);
            length = m_io->LOF_(handle, true);
            m_io->CLOSE_(-1);
        }
        // For example "a.txt" with length 1024 shows as "a.txt" plus 8 blanks, then "-> LOF=
        // 1,024"; names of 13 characters or more get a single blank.
        const QString shown = name.size() < kLofNameWidth
                                  ? name + QString(kLofNameWidth - name.size(), u' ') + QStringLiteral("-> LOF= ")
                                  : name + QStringLiteral(" -> LOF= ");
        lblFileLof->setText(shown + lengthText(length));
        lblFileLof->show();
    } catch (const RuntimeError &e) {
        // A click reports every error with the full path; browsing by keys stays silent on
        // not-found and permission errors and names only the file for any other.
        if (!fromKeys) {
            ShowMsgBox(full + CrLf2 + e.text(), MsgKind::Error, QStringLiteral("File"));
        } else if (e.number() != err::FileNotFound && e.number() != err::PermissionDenied) {
            ShowMsgBox(name + CrLf2 + e.text(), MsgKind::Error, QString());
        }
    }
}

void FFile::ChkAttr_Click(int index)
{
    EditorState &st = State();
    // Box changes made by code under EventsLock arrive here too and are ignored.
    if (st.LockEvents) return;
    if (Filebox->ListIndex() < 0) {
        ShowMsgBox(QStringLiteral("No file selected."), MsgKind::Information, QStringLiteral("Change Attribute"));
        ClearAttributeBoxes();
        return;
    }
    const QString full = selectedFullName();
    try {
        // A file open in an editor slot is not changed.
        refuseOpenFile(full);
        int32_t attributes = m_io->GetAttr_(full);
        const int32_t bit = kAttributeBits[index];
        // The box's new state decides: checked sets its bit, unchecked clears it, and every other
        // bit stays as read from the file.
        if (ChkAttr[index]->isChecked())
            attributes |= bit;
        else
            attributes &= ~bit;
        m_io->SetAttr_(full, attributes);
        // Only the read-only bit can change here; the boxes show what the file has now.
        showAttributes(m_io->GetAttr_(full), full);
    } catch (const RuntimeError &e) {
        ShowMsgBox(full + CrLf2 + e.text(), MsgKind::Error, QStringLiteral("Change Attribute"));
        const EventsLock lock;
        // On failure the box is flipped back under the lock, so the flip does not come back here
        // as a new click.
        ChkAttr[index]->setChecked(!ChkAttr[index]->isChecked());
    }
}
