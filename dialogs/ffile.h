#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class cKernelIO;
class DirListBox;
class DriveListBox;
class FileListBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class RuntimeError;
}

// The editor's own file manager: it chooses the file to open (caption "Open" or "Open 2° File")
// or the name to save as (caption "Save as", exactly), and from the keyboard removes, makes and
// renames folders and copies, deletes and renames files, shows and changes the read-only bit,
// shows a file's date and length. Files that a slot has open are never deleted, renamed or
// changed (error 70).
//
// The form is created on first use and hidden, not unloaded, between showings: the folder
// (which is the process's current folder), the drive and the selection survive.
//
//     FFile &f = FFile::form();
//     f.Prepare(QStringLiteral("Open"), slot, State().FileName[slot]);
//     f.ShowModal(mainWindow);
//     // open mode: State().StartFile holds the chosen name, "" after Cancel;
//     // save-as mode: f.SaveAsFile() holds it, "" after Cancel.
class FFile : public QDialog {
    Q_OBJECT

public:
    // The form, loaded when it does not exist yet.
    static FFile &form();
    static bool isLoaded();
    // Unloads the form (at exit and when the colours change); both results are cleared.
    static void unload();

    // The file slot the dialog is shown for; selects the pattern FileFilter(CurrentIndex).
    int16_t CurrentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int16_t slot) { m_currentIndex = slot; }
    // The full name chosen in save-as mode; "" when none.
    QString SaveAsFile() const { return m_saveAsFile; }
    // The caption "Save as" is save-as mode; any other is open mode.
    bool SaveAsMode() const;

    // Sets the caption and the slot, shows the folder of `fileName` (the current folder when
    // it is empty or its folder is gone) and selects the file there when it is listed. A name
    // ending in "/" shows that folder (start-up's folder or pattern from the command line).
    void Prepare(const QString &caption, int16_t slot, const QString &fileName);
    // Shows the form modally over the owner until OK, Cancel or closing hides it.
    void ShowModal(QWidget *owner);
    // Tests act on the form in place of a person: while a driver is installed, ShowModal shows
    // the form, runs the driver and returns (hiding the form if the driver left it shown).
    static void setModalDriver(std::function<void(FFile &)> driver);

    // Controls.
    QLabel *Label1;  // "&Path-Filename:"
    QLabel *Label2;  // "Dir&ectories:"
    QLabel *Label3;  // "&Files:"
    QLabel *Label4;  // "Dri&ves:"
    QLabel *Label5;  // "Attribute:"
    QLabel *Label6;  // "Date:"
    DriveListBox *Drivebox;
    DirListBox *Dirbox;
    FileListBox *Filebox;
    QLineEdit *Textfile;
    std::array<QCheckBox *, 4> ChkAttr{};
    QLineEdit *TxtDate;
    QLabel *lblFileLof;
    QPushButton *btnGetFile;
    QPushButton *comOK;
    QPushButton *comEsc;

    // Set while the name in Textfile came from the system's file dialog.
    bool PickedFromDialog = false;

    // Event handlers, called from the controls' events and callable directly.
    void Form_Activate();
    void Textfile_GotFocus();
    void Textfile_KeyDown(int &keyCode, int shift);
    void Textfile_KeyPress(int &keyAscii);
    void comOK_Click();
    void comEsc_Click();
    void btnGetFile_Click();
    void Drivebox_Change();
    void Dirbox_Change();
    void Dirbox_GotFocus();
    void Dirbox_KeyDown(int &keyCode, int shift);
    void Dirbox_KeyUp(int keyCode, int shift);
    void Filebox_Click();
    void Filebox_DblClick();
    void Filebox_KeyDown(int &keyCode, int shift);
    void Filebox_KeyPress(int &keyAscii);
    void Filebox_KeyUp(int keyCode, int shift);
    void Filebox_MouseDown(int button, int shift);
    void ChkAttr_Click(int index);

    // Clears the four attribute boxes and the date (with LockEvents set).
    void ClearAttributeBoxes();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FFile(QWidget *owner = nullptr);
    ~FFile() override;
    void buildControls();

    // The steps shared by several handlers.
    void textfileFocusSteps();
    void textfileEnter();
    void dirboxEnter();
    // Changes the process's current folder (refusing one that cannot be listed) and shows the
    // new current folder in the lists; raises RuntimeError on failure.
    void changeFolder(const QString &folder);
    QString separator() const;  // "/" unless the shown folder ends with one
    QString selectedFullName() const;
    QString selectedFullNameFor(int index) const;
    // Raises error 70 when a file slot has the file open.
    static void refuseOpenFile(const QString &fullName);
    void showAttributes(int32_t attributes, const QString &fullName);
    // The length display; `fromKeys` selects the failure handling of the key path.
    void showFileLength(bool fromKeys);
    // The file list refreshed with the same index selected again (the last one when the list
    // became shorter).
    void reselect(int index);
    void restoreShownFolder();

    // Folder commands (ffile_commands.cpp).
    void removeFolder(const QString &folder);
    void renameFolder(const QString &folder);
    void makeFolder();
    void folderCommandFailed(const platform::RuntimeError &e, int command, const QString &answer,
                             bool &askAgain);
    // File commands.
    void copyFile();
    void deleteFile(bool ask);
    void renameFile();
    void fileCommandFailed(const platform::RuntimeError &e, int command, const QString &target);

    std::unique_ptr<cKernelIO> m_io;
    int16_t m_currentIndex = 0;
    QString m_saveAsFile;
    // The folder last shown on each drive, so that choosing a drive goes back there.
    QMap<QString, QString> m_driveFolder;
};
