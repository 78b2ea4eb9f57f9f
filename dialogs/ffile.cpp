/*
 * Runs the editor's own open and save-as dialog as one long-lived form, reached through form() and
 * rebuilt only after it has been closed or unloaded. The constructor builds the controls, then
 * shows the process's current folder in the drive, folder and file lists. Prepare() sets the
 * caption, the file slot and the starting folder before ShowModal(). Events from the controls pass
 * through eventFilter() into the named handlers, which may swallow a key by setting its code to 0.
 * OK, Enter and Cancel leave their result in State().StartFile (open mode) or m_saveAsFile
 * (save-as mode), and every folder change goes through changeFolder().
 */
#include "dialogs/ffile.h"

#include "dialogs/commondialogs.h"
#include "dialogs/ffiledirbox.h"
#include "dialogs/ffiledrivebox.h"
#include "dialogs/ffilefilebox.h"
#include "dialogs/basinputbox.h"
#include "dialogs/ffile_texts.h"
#include "state/state.h"
#include "fileengine/core/filenames.h"
#include "fileengine/core/kernelio.h"
#include "dialogs/windowcolours.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/keycodes.h"
#include "startup/core/commandline.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using platform::RuntimeError;
using namespace ffiletexts;
namespace keys = platform::keys;

namespace {

// The one form lives here; a QPointer becomes null by itself when the form is deleted, so form()
// then builds a new one.
QPointer<FFile> &formSlot()
{
    static QPointer<FFile> form;
    return form;
}

// Empty unless a test installs a driver; ShowModal() checks it on every showing.
std::function<void(FFile &)> &modalDriver()
{
    static std::function<void(FFile &)> driver;
    return driver;
}

// Only '?' and '*' count; a name with either is taken as a list pattern, not as a file.
bool hasWildcard(const QString &text)
{
    return text.contains(u'?') || text.contains(u'*');
}

// Each channel keeps only its low byte, so every value reaches QColor within 0..255.
QColor entryColour(const ColourEntry &e)
{
    return QColor(e.red & 0xFF, e.green & 0xFF, e.blue & 0xFF);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Loading, showing and unloading

FFile &FFile::form()
{
    // The constructor has no owner here; ShowModal() attaches the owner later.
    if (!formSlot()) formSlot() = new FFile();
    return *formSlot();
}

bool FFile::isLoaded()
{
    return !formSlot().isNull();
}

void FFile::unload()
{
    // Nothing to do when no form exists.
    if (!formSlot()) return;
    State().StartFile.clear();
    // Deleting the form nulls formSlot() through the QPointer, so the next form() builds a fresh
    // form.
    delete formSlot().data();
}

FFile::FFile(QWidget *owner) : QDialog(owner), m_io(std::make_unique<cKernelIO>())
{
    buildControls();
    // The label's own palette is taken before ApplyColours() and put back after it, so the window
    // colours do not cover its colours.
    const QPalette lof = lblFileLof->palette();
    ApplyColours(this);
    lblFileLof->setPalette(lof);
    // The lists start in the program's current folder.
    const QString current = m_io->CurDir_();
    // The drive list shows the drive of the current folder before the folder and file lists show
    // the folder itself.
    Drivebox->showDrive(DriveOf(current, Drivebox->Roots()));
    Dirbox->showPath(current);
    Filebox->setPath(current);
}

FFile::~FFile() = default;

void FFile::buildControls()
{
    setWindowTitle(QStringLiteral("Open"));
    setSizeGripEnabled(true);

    Label1 = new QLabel(QStringLiteral("&Path-Filename:"), this);
    Textfile = new QLineEdit(this);
    btnGetFile = new QPushButton(QStringLiteral("..."), this);
    btnGetFile->setToolTip(QStringLiteral("The system's file dialog"));
    btnGetFile->setAutoDefault(false);
    Label2 = new QLabel(QStringLiteral("Dir&ectories:"), this);
    Dirbox = new DirListBox(this);
    Label3 = new QLabel(QStringLiteral("&Files:"), this);
    Filebox = new FileListBox(this);
    Label4 = new QLabel(QStringLiteral("Dri&ves:"), this);
    Drivebox = new DriveListBox(this);
    Label5 = new QLabel(QStringLiteral("Attribute:"), this);
    const char *const attributeCaptions[] = {"&Read-Only", "&Hidden", "&System", "&Archive"};
    // Each box passes its own index to ChkAttr_Click(), so a single handler serves all four.
    for (int i = 0; i < 4; ++i) {
        ChkAttr[i] = new QCheckBox(QString::fromLatin1(attributeCaptions[i]), this);
        connect(ChkAttr[i], &QCheckBox::clicked, this, [this, i] { ChkAttr_Click(i); });
    }
    Label6 = new QLabel(QStringLiteral("Date:"), this);
    TxtDate = new QLineEdit(this);
    TxtDate->setReadOnly(true);
    TxtDate->setFocusPolicy(Qt::NoFocus);
    lblFileLof = new QLabel(this);
    // A fixed-pitch font keeps the label's columns lined up.
    lblFileLof->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lblFileLof->setAutoFillBackground(true);
    lblFileLof->setContentsMargins(4, 2, 4, 2);
    const ColourTables &colours = State().Settings.record.colours;
    QColor back = entryColour(colours.back[LofLabel]);
    QColor fore = entryColour(colours.fore[LofLabel]);
    // An entry whose back and fore are equal would make the text unreadable, so the label falls
    // back to fixed colours.
    if (back == fore) {  // tables not filled in yet: the element's defaults
        back = QColor(255, 0, 0);
        fore = QColor(255, 255, 255);
    }
    QPalette lof = lblFileLof->palette();
    lof.setColor(QPalette::Window, back);
    lof.setColor(QPalette::WindowText, fore);
    lblFileLof->setPalette(lof);
    // The hidden label keeps its place in the layout, so showing it later does not move the other
    // controls.
    QSizePolicy keepPlace = lblFileLof->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    lblFileLof->setSizePolicy(keepPlace);
    lblFileLof->hide();
    comOK = new QPushButton(QStringLiteral("&OK"), this);
    comOK->setDefault(true);
    comEsc = new QPushButton(QStringLiteral("Cancel"), this);
    comEsc->setAutoDefault(false);

    // Object names match the control names, so they can be found by name.
    const std::pair<QWidget *, const char *> names[] = {
        {Label1, "Label1"},   {Label2, "Label2"},   {Label3, "Label3"},     {Label4, "Label4"},
        {Label5, "Label5"},   {Label6, "Label6"},   {Drivebox, "Drivebox"}, {Dirbox, "Dirbox"},
        {Filebox, "Filebox"}, {Textfile, "Textfile"}, {TxtDate, "TxtDate"}, {lblFileLof, "lblFileLof"},
        {btnGetFile, "btnGetFile"}, {comOK, "comOK"}, {comEsc, "comEsc"},
    };
    for (const auto &[widget, name] : names) widget->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < 4; ++i) ChkAttr[i]->setObjectName(QStringLiteral("ChkAttr%1").arg(i));

    Label1->setBuddy(Textfile);
    Label2->setBuddy(Dirbox);
    Label3->setBuddy(Filebox);
    Label4->setBuddy(Drivebox);
    Label6->setBuddy(TxtDate);
    // A list view takes no name from its label; a screen reader needs one.
    Dirbox->setAccessibleName(QStringLiteral("Directories"));
    Filebox->setAccessibleName(QStringLiteral("Files"));

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(Textfile, 1);
    nameRow->addWidget(btnGetFile);
    // Twice the button's height makes a small, nearly square button next to the name field.
    btnGetFile->setFixedWidth(btnGetFile->sizeHint().height() * 2);

    auto *attributes = new QGridLayout;
    attributes->addWidget(ChkAttr[0], 0, 0);
    attributes->addWidget(ChkAttr[1], 0, 1);
    attributes->addWidget(ChkAttr[2], 1, 0);
    attributes->addWidget(ChkAttr[3], 1, 1);

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(Label6);
    dateRow->addWidget(TxtDate, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(comOK);
    buttons->addWidget(comEsc);
    buttons->addStretch(1);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addLayout(nameRow, 1, 0, 1, 2);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(Label3, 2, 1);
    grid->addWidget(Dirbox, 3, 0);
    grid->addWidget(Filebox, 3, 1);
    // The OK and Cancel column spans rows 1 to 3, beside the name field and both lists.
    grid->addLayout(buttons, 1, 2, 3, 1);
    grid->addWidget(Label4, 4, 0);
    grid->addWidget(Label5, 4, 1);
    grid->addWidget(Drivebox, 5, 0, Qt::AlignTop);
    grid->addLayout(attributes, 5, 1);
    grid->addLayout(dateRow, 6, 1);
    grid->addWidget(lblFileLof, 7, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    resize(640, 440);

    connect(comOK, &QPushButton::clicked, this, &FFile::comOK_Click);
    connect(comEsc, &QPushButton::clicked, this, &FFile::comEsc_Click);
    connect(btnGetFile, &QPushButton::clicked, this, &FFile::btnGetFile_Click);
    connect(Drivebox, &DriveListBox::Change, this, &FFile::Drivebox_Change);
    connect(Dirbox, &DirListBox::Change, this, &FFile::Dirbox_Change);
    connect(Filebox, &FileListBox::Click, this, &FFile::Filebox_Click);
    connect(Filebox, &FileListBox::DblClick, this, &FFile::Filebox_DblClick);
    connect(Filebox, &FileListBox::MouseDown, this, &FFile::Filebox_MouseDown);
    // eventFilter() sees the keys and focus changes of these three controls before they do.
    Textfile->installEventFilter(this);
    Dirbox->installEventFilter(this);
    Filebox->installEventFilter(this);
}

bool FFile::SaveAsMode() const
{
    // Only this exact caption selects save-as mode; "Open" or any other caption means open mode.
    return windowTitle() == QStringLiteral("Save as");
}

void FFile::Prepare(const QString &caption, int16_t slot, const QString &fileName)
{
    setWindowTitle(caption);
    m_currentIndex = slot;
    // The slot picks its own pattern from State().FileFilter, so each slot keeps its pattern.
    Filebox->setPattern(State().FileFilter[slot]);
    // Example: "/home/u/a.txt" gives "/home/u"; a name whose folder is gone falls back to the
    // current folder, and to the home folder when that is empty too.
    QString folder = fileName.isEmpty() ? QString() : FolderOf(fileName);
    if (!IsFolder(folder)) folder = m_io->CurDir_();
    if (folder.isEmpty()) folder = QDir::homePath();
    try {
        // A folder that cannot be listed raises RuntimeError; it is caught here, so Prepare never
        // fails.
        changeFolder(folder);
    } catch (const RuntimeError &) {
        // The lists stay where they were; the user picks another folder.
    }
    if (fileName.isEmpty()) return;
    // The file is selected only when the name listed at that index is the same file as the full
    // name, not just an equal short name.
    const int index = Filebox->IndexOf(fileName.mid(fileName.lastIndexOf(u'/') + 1));
    if (index >= 0 && SameFile(selectedFullNameFor(index), fileName)) Filebox->setListIndex(index);
}

void FFile::setModalDriver(std::function<void(FFile &)> driver)
{
    modalDriver() = std::move(driver);
}

void FFile::ShowModal(QWidget *owner)
{
    // Both results start empty, so closing without OK leaves no result.
    m_saveAsFile.clear();
    State().StartFile.clear();
    // Reparenting keeps the current window flags, so the form stays a dialog.
    if (owner && parentWidget() != owner) setParent(owner, windowFlags());
    // The driver may close the form, and closing deletes it; the QPointer shows whether the form
    // still exists before hide().
    QPointer<FFile> self(this);
    if (modalDriver()) {
        show();
        modalDriver()(*this);
        if (self && isVisible()) hide();
        return;
    }
    // Without a driver, exec() blocks until done() is called by OK, Cancel or closing.
    exec();
}

void FFile::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Form_Activate() runs on every showing, not only the first.
    Form_Activate();
}

void FFile::closeEvent(QCloseEvent *event)
{
    // Closing the window unloads the form.
    State().StartFile.clear();
    m_saveAsFile.clear();
    PickedFromDialog = false;
    // The slot forgets this form now; deleteLater() removes it, and the next form() builds a new
    // one.
    if (formSlot() == this) formSlot() = nullptr;
    event->accept();
    // done() ends a running exec(), so ShowModal() returns.
    done(QDialog::Rejected);
    deleteLater();
}

void FFile::reject()
{
    // Escape and other rejects take the Cancel path, which hides the form but keeps it loaded.
    comEsc_Click();
}

// ---------------------------------------------------------------------------------------------
// Events of the controls

bool FFile::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn) {
        // Only focus from a user's own move runs the GotFocus handlers; window activation and
        // popups do not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Coming back from a message box is no new visit of the control.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == Textfile) Textfile_GotFocus();
            if (watched == Dirbox) Dirbox_GotFocus();
        }
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const keys::KeyStroke stroke = keys::translate(*keyEvent);
    if (type == QEvent::KeyRelease) {
        // Auto-repeat releases and keys with no code are passed on untouched.
        if (keyEvent->isAutoRepeat() || stroke.keyCode == 0) return false;
        if (watched == Dirbox) Dirbox_KeyUp(stroke.keyCode, stroke.shift);
        if (watched == Filebox) Filebox_KeyUp(stroke.keyCode, stroke.shift);
        return false;
    }
    int keyCode = stroke.keyCode;
    // Each KeyDown handler may set keyCode to 0, and then the key press is swallowed before any
    // character is handled.
    if (keyCode != 0) {
        if (watched == Textfile) Textfile_KeyDown(keyCode, stroke.shift);
        if (watched == Dirbox) Dirbox_KeyDown(keyCode, stroke.shift);
        if (watched == Filebox) Filebox_KeyDown(keyCode, stroke.shift);
        if (keyCode == 0) return true;
    }
    bool dropped = false;
    // Each typed character goes through the KeyPress handlers; Return in the folder list enters
    // that folder. If any character is set to 0, the whole event is swallowed.
    for (const QChar c : stroke.chars) {
        int keyAscii = c.unicode();
        if (watched == Textfile) Textfile_KeyPress(keyAscii);
        if (watched == Filebox) Filebox_KeyPress(keyAscii);
        if (watched == Dirbox && keyAscii == keys::vbKeyReturn) {
            dirboxEnter();
            keyAscii = 0;
        }
        if (keyAscii == 0) dropped = true;
    }
    return dropped;
}

void FFile::Form_Activate()
{
    const QString pattern = State().FileFilter[m_currentIndex];
    // A new pattern relists the files on its own; only an unchanged pattern needs an explicit
    // refresh.
    if (pattern != Filebox->Pattern()) {
        Filebox->setPattern(pattern);
    } else {
        // Files made or removed since the last showing are listed as they are now; the
        // selected file stays selected.
        const QString selected = Filebox->FileName();
        Filebox->Refresh();
        if (!selected.isEmpty()) Filebox->setListIndex(Filebox->IndexOf(selected));
    }
    Dirbox->Refresh();
    textfileFocusSteps();
}

void FFile::Textfile_GotFocus()
{
    textfileFocusSteps();
}

void FFile::textfileFocusSteps()
{
    // A name taken from the system's dialog is kept until the user types in the field.
    if (PickedFromDialog) return;
    QString name = Filebox->FileName();
    if (name.isEmpty() && !SaveAsMode()) name = Filebox->Pattern();
    Textfile->setText(Filebox->Path() + separator() + name);
    Textfile->selectAll();
}

void FFile::Textfile_KeyDown(int &keyCode, int shift)
{
    // Only Down without Shift moves to the folder list; the key itself is not swallowed.
    if (keyCode == keys::vbKeyDown && shift == 0) Dirbox->setFocus();
}

void FFile::Textfile_KeyPress(int &keyAscii)
{
    // Any other key means the user is editing, so the name no longer counts as picked from the
    // dialog.
    if (keyAscii != keys::vbKeyReturn) {
        PickedFromDialog = false;
        return;
    }
    // Return is swallowed here so it does not also press the default OK button.
    keyAscii = 0;
    textfileEnter();
}

// ---------------------------------------------------------------------------------------------
// OK, Cancel, Enter and the system's dialog

void FFile::comOK_Click()
{
    QString t = TrimBlanks(Textfile->text());
    // With nothing selected, a pattern is applied and an empty field does nothing.
    if (Filebox->ListIndex() < 0) {
        if (hasWildcard(t)) {
            textfileEnter();
            return;
        }
        if (t.isEmpty()) return;
    } else {
        // An empty field with a selection means the selected file.
        if (t.isEmpty()) t = Filebox->FileName();
        if (hasWildcard(t)) {
            textfileEnter();
            return;
        }
    }
    QString drive, folder;
    // SplitFileSpec() returns the file's name and fills the folder; text ending in "/" gives an
    // empty name, which means a folder change below.
    const QString name = SplitFileSpec(t, drive, folder);
    if (!name.isEmpty()) {
        const QString full = folder + (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + name;
        if (SaveAsMode()) {
            m_saveAsFile = full;
            // Only the file's own name counts: dots in folder names are everyday here.
            if (!name.contains(u'.')) {
                // Example: "notes" in save-as mode with the current slot in ModeRtf gives
                // "notes.rtf"; any other mode adds nothing.
                const int32_t mode = State().FileMode[State().CurFile];
                if (mode == ModeRtf) m_saveAsFile += QStringLiteral(".rtf");
                if (mode == ModeText) m_saveAsFile += QStringLiteral(".txt");
            }
        } else {
            State().StartFile = full;
        }
        lblFileLof->hide();
        // done(Accepted) hides the form and ends exec(); the form stays loaded for the next
        // showing.
        done(QDialog::Accepted);
        return;
    }
    try {
        // With no file name the text named a folder; a failure is reported and the dialog stays
        // open.
        changeFolder(folder);
    } catch (const RuntimeError &e) {
        ShowMsgBox(e.text(), MsgKind::Error, QString());
    }
}

void FFile::comEsc_Click()
{
    State().StartFile.clear();
    m_saveAsFile.clear();
    lblFileLof->hide();
    done(QDialog::Rejected);
    // PickedFromDialog is cleared after done(), so the next showing fills the field again.
    PickedFromDialog = false;
}

void FFile::textfileEnter()
{
    const QString t = TrimBlanks(Textfile->text());
    if (t.isEmpty()) return;
    const QString shown = Filebox->Path();
    QString drive, folder;
    const QString name = SplitFileSpec(t, drive, folder);
    // A name with no pattern and no trailing "/" goes to OK only when it is a bare name or an
    // absolute path.
    if (!hasWildcard(name) && !t.endsWith(u'/')) {
        // A plain name: alone, or a full path; a relative path with a folder part does nothing.
        if ((!t.contains(u'/') && !name.isEmpty()) || t.startsWith(u'/')) comOK_Click();
        return;
    }
    try {
        // The folder changes only when it differs from the one shown, so a pattern typed for the
        // same folder leaves the current folder alone.
        if (folder != shown) changeFolder(folder);
        if (hasWildcard(name)) {
            // The pattern is also stored for the slot, so Form_Activate() keeps it on later
            // showings.
            State().FileFilter[m_currentIndex] = name;
            Filebox->setPattern(name);
            Textfile->setText(folder + (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + name);
            Textfile->selectAll();
        }
    } catch (const RuntimeError &e) {
        // The failed change may have moved the current folder, so the folder shown before becomes
        // current again.
        restoreShownFolder();
        ShowMsgBox(e.text(), MsgKind::Error, QString());
    }
}

void FFile::btnGetFile_Click()
{
    QStringList names;
    // A cancelled system dialog changes nothing.
    if (!ChooseFileName(Filebox->Path(), names, SaveAsMode(), this)) return;
    PickedFromDialog = true;
    Textfile->setText(names.front());
    const QString folder = FolderOf(names.front());
    // A trailing "/" is removed except on the root: "/home/u/" becomes "/home/u", "/" stays "/".
    Dirbox->setPath(folder.size() > 1 && folder.endsWith(u'/') ? folder.chopped(1) : folder);
    Textfile->setCursorPosition(int(Textfile->text().size()));
    Textfile->setFocus();
}

QString FFile::separator() const
{
    // Prevents a doubled slash at the root: "/" plus a file gives "/a", not "//a".
    return Filebox->Path().endsWith(u'/') ? QString() : QStringLiteral("/");
}

QString FFile::selectedFullName() const
{
    return selectedFullNameFor(Filebox->ListIndex());
}

QString FFile::selectedFullNameFor(int index) const
{
    return Filebox->Path() + separator() + Filebox->List(index);
}

void FFile::changeFolder(const QString &folder)
{
    // Example: "/home/u/../v" becomes "/home/v".
    const QString target = QDir::cleanPath(folder);
    // A folder that cannot be listed is refused before the lists would show it empty.
    ListFolder(target, EntryKind::Folders, QStringLiteral("*"));
    m_io->ChDir_(target);
    // The list shows the folder the process is really in after the change, not the requested text.
    Dirbox->setPath(m_io->CurDir_());
}

void FFile::restoreShownFolder()
{
    const QString shown = Filebox->Path();
    // The shown folder is taken from the file list, which changeFolder() does not touch.
    m_io->ChDir_(shown, true);
    Dirbox->showPath(shown);
}
