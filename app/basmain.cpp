#include "app/basmain.h"

#include "dialogs/basinputbox.h"
#include "platform/widgets/windowaccessible.h"
#include "dialogs/ffile.h"
#include "dialogs/ffiledirbox.h"
#include "dialogs/ffilefilebox.h"
#include "state/doevents.h"
#include "app/filedrops.h"
#include "editor/fedit.h"
#include "editor/margins.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "fileengine/switchfile.h"
#include "platform/widgets/syscolor.h"
#include "editor/toolbar.h"
#include "editor/twips.h"
#include "state/wordapplication.h"
#include "fileengine/autosave.h"
#include "fileengine/blocknavigation.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/journalrecovery.h"
#include "fileengine/newexit.h"
#include "fileengine/opencommands.h"
#include "fileengine/savecommands.h"
#include "platform/core/programfolder.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/programicon.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "printing/previewhandoff.h"
#include "search/findcommands.h"
#include "search/findfilescommand.h"
#include "search/replacefilecommand.h"
#include "startup/core/commandline.h"
#include "startup/core/componentregistration.h"
#include "startup/core/regstore.h"
#include "startup/core/settings.h"
#include "startup/core/settingscolours.h"
#include "textops/casecommands.h"
#include "textops/clipboardcommands.h"
#include "textops/linecommands.h"
#include "textops/undocommands.h"
#include "tools/toolcommands.h"
#include "dialogs/windowcolours.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPrinterInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// What the start-up handler does after reporting an error.
enum class Resume { Closing, WordProbeDone, RetryFont, SkipFont };

// Shows a message of the editor's own box.
void showStartupMessage(const QString &text, MsgKind kind, const QString &title)
{
    State().MsgResult = ShowMsgBox(text, kind, title, true);
}

// After every message box the focus goes back to the current editing window.
void focusEditor()
{
    if (!HasMainForm()) return;
    FEdit &f = MainForm();
    if (f.isMinimized()) f.showNormal();
    if (f.isVisible()) f.currentWindow()->setFocus();
}

// The start-up's one error handler: reports the error as its number asks and says where the
// start-up goes on.
Resume handleMainError(const platform::RuntimeError &e, const QString &drive,
                       const QString &folder, int &fontFailures)
{
    EditorState &s = State();
    switch (e.number()) {
    case platform::err::DeviceUnavailable:
        showStartupMessage(QStringLiteral("\"") + drive + QStringLiteral("\"") + kCrLf + kCrLf +
                               e.description() + QStringLiteral(" (68)"),
                           MsgKind::Information, s.AppTitle);
        return Resume::Closing;
    case platform::err::PathNotFound:
        showStartupMessage(folder + kCrLf + kCrLf + e.description() + QStringLiteral(" (76)"),
                           MsgKind::Information, s.AppTitle);
        return Resume::Closing;
    case platform::err::InvalidPropertyValue:
        showStartupMessage(QStringLiteral("FontName= '") + s.Settings.FontName + QStringLiteral("'") +
                               kCrLf + QStringLiteral("FontSize= ") +
                               QString::number(s.Settings.FontSize) + kCrLf + kCrLf +
                               QStringLiteral("Unsupported Character Font."),
                           MsgKind::Information, QStringLiteral("Error Font Setting"));
        ++fontFailures;
        SetDefaultSettings(s.Settings, DefaultColourTables(GetSysColor));
        return fontFailures == 1 ? Resume::RetryFont : Resume::SkipFont;
    case platform::err::CannotCreateObject:
        showStartupMessage(e.description() + QStringLiteral(".") + kCrLf + kCrLf +
                               QStringLiteral("If MS Word is not installed, some program's "
                                              "abilities will be disabled."),
                           MsgKind::Error, QString());
        s.WordUnavailable = true;
        SaveUserSetting(s.AppTitle, QStringLiteral("Installed"), QStringLiteral("MSWord"),
                        QStringLiteral("0"));
        return Resume::WordProbeDone;
    default:
        showStartupMessage(e.text(), MsgKind::Error, s.AppTitle);
        return Resume::Closing;
    }
}

}  // namespace

namespace {

// What Main keeps between its steps.
struct StartupContext {
    QString switchText;
    QString name;       // the command-line name, in its long form when it exists
    QString typedName;  // the name as typed
    QString drive;
    QString folder;
    bool commandGiven = false;
    int fontFailures = 0;
    std::unique_ptr<FEdit> form;
};

FEdit &loadForm(StartupContext &c)
{
    if (!c.form) {
        c.form = std::make_unique<FEdit>();
        InstallToolbar(*c.form);
        c.form->Form_Load();
        ConnectSwitchCommands(*c.form);
        ConnectOpenCommands(*c.form);
        ConnectBlockCommands(*c.form);
        ConnectSaveCommands(*c.form);
        ConnectSearchCommands(*c.form);
        ConnectReplaceFileCommand(*c.form);
        ConnectNewExitCommands(*c.form);
        ConnectCaseCommands(*c.form);
        ConnectLineCommands(*c.form);
        ConnectClipboardCommands(*c.form);
        ConnectUndoCommands(*c.form);
        ConnectPrintCommands(*c.form);
        ConnectFindFilesCommand(*c.form);
        ConnectMarginCommands(*c.form);
        ConnectToolCommands(*c.form);
        AutoSave::install(*c.form);
    }
    return *c.form;
}

// Steps 1 to 5: the program's names, the slot files and the settings.
void prepareProgram()
{
    EditorState &s = State();
    s.AppTitle = QStringLiteral("Korvan6");
    // Every window of the program carries its icon unless it has its own.
    QApplication::setWindowIcon(platform::programIcon());
    s.RightsYears = QStringLiteral("2001-2026");
    s.SysWindowColour = 0x80000005u;
    s.SysButtonColour = 0x8000000Fu;
    s.AppPath = platform::programFolder();
    s.LogFileName = platform::programBaseName().toUpper() + QStringLiteral(".log");
    for (auto &k : s.KernelIO) k = std::make_unique<cKernelIO>();
    if (const auto failure = LoadSettings(s.Settings, DefaultColourTables(GetSysColor)))
        showStartupMessage(failure->text(), MsgKind::Error, s.AppTitle);
    s.PictureClipFormat = 8;
}

// Step 6: the word processor is created until it has been found once.
void probeWordProcessor()
{
    EditorState &s = State();
    const QString installed = GetUserSetting(s.AppTitle, QStringLiteral("Installed"),
                                             QStringLiteral("MSWord"), QString());
    if (installed.isEmpty() || !CBoolean(installed)) {
        s.WordApp = std::make_unique<WordApplication>();
        SaveUserSetting(s.AppTitle, QStringLiteral("Installed"), QStringLiteral("MSWord"),
                        QStringLiteral("1"));
    }
}

// "/T": TEXT, with the pattern of a short extension of the name.
void switchText(FEdit &f, const QString &name)
{
    EditorState &s = State();
    f.SetReadMode(ModeText);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return;
    const QString ext = name.mid(dot + 1);
    if (ext.size() >= 6) return;
    QString pattern = QStringLiteral("*.") + ext;
    // A "." in a folder name gives no extension.
    if (pattern.contains(QLatin1Char('/'))) pattern = QStringLiteral("*.txt");
    s.FileFilter = {pattern, pattern};
    FFile::form().Filebox->setPattern(pattern);
}

// "/B": BINARY with the character code shown, the pattern of the name's extension or "*.*".
void switchBinary(FEdit &f, const QString &name)
{
    EditorState &s = State();
    f.SetReadMode(ModeBinary);
    f.SetViewCode(1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    QString pattern = QStringLiteral("*.*");
    if (!name.isEmpty() && dot >= 0) pattern = QStringLiteral("*.") + name.mid(dot + 1);
    if (pattern.contains(QLatin1Char('/'))) pattern = QStringLiteral("*.*");
    s.FileFilter = {pattern, pattern};
    FFile::form().Filebox->setPattern(pattern);
}

// Steps 8 to 12: slot defaults, the command line and its switch, the main window.
void readCommandLine(StartupContext &c, const QStringList &arguments)
{
    EditorState &s = State();
    for (int i = 0; i < 2; ++i) {
        s.FileFilter[i] = QStringLiteral("*.txt");
        s.FileMode[i] = ModeText;
        s.ReadOnlyFlag[i] = true;
        s.CancFlag[i] = false;
        s.InsFlag[i] = false;
    }
    const TwipsPerPixel tpp = ScreenTwipsPerPixel();
    s.TwipsPerPixelX = tpp.x;
    s.TwipsPerPixelY = tpp.y;
    const bool hasSwitch = SplitCommandLine(JoinCommandLine(arguments), c.switchText, c.name);
    // The main window is loaded as soon as a switch needs it.
    FEdit &f = loadForm(c);
    if (hasSwitch) {
        const QString sw = c.switchText.toUpper();
        if (sw == QLatin1String("/T"))
            switchText(f, c.name);
        else if (sw == QLatin1String("/B"))
            switchBinary(f, c.name);
        else if (sw == QLatin1String("/RTF"))
            f.SetReadMode(ModeRtf);
        else if (sw == QLatin1String("/SYSCOLOR"))
            s.SysColourSwitch = true;
    }
    c.commandGiven = hasSwitch || !c.name.isEmpty();
    if (!c.name.isEmpty()) {
        c.typedName = c.name;
        s.OpenResult = LongFileName(c.name, true) ? 1 : 0;
    }
    s.UndoIndex = -1;
}

// A font the system cannot use raises 380.
QFont editorFont()
{
    const Settings &s = State().Settings;
    // A size of 0 or less stands for 10 (CkeckFontDim writes the 10 back).
    const double size = s.FontSize <= 0.0 ? 10.0 : s.FontSize;
    if (s.FontName.trimmed().isEmpty() || size > 2048.0)
        throw platform::RuntimeError(platform::err::InvalidPropertyValue);
    QFont font(s.FontName);
    font.setPointSizeF(size);
    font.setBold(s.FontBold);
    font.setItalic(s.FontItalic);
    return font;
}

// Step 13: the fonts of the main window and the text windows; a rejected font falls back to the
// default settings and is tried once more, later failures skip the statement.
void setFonts(StartupContext &c)
{
    FEdit &f = *c.form;
    const std::function<void()> statements[] = {
        [&f] { f.FormFont = editorFont(); },
        [&f] { f.WinTxt[0]->setFont(editorFont()); },
        [&f] { f.WinTxt[1]->setFont(editorFont()); },
    };
    for (const auto &statement : statements) {
        for (;;) {
            try {
                statement();
                break;
            } catch (const platform::RuntimeError &e) {
                if (e.number() != platform::err::InvalidPropertyValue) throw;
                if (handleMainError(e, c.drive, c.folder, c.fontFailures) != Resume::RetryFont)
                    break;
            }
        }
    }
}

// Step 14: the system colours the settings give, when the command line allowed it.
void applySystemColours()
{
    ApplyStartupSystemColours();
}

// The file manager on the command-line folder or pattern; it leaves its choice in StartFile.
void showStartupFileDialog(FEdit &form, const QString &folder)
{
    FFile &dialog = FFile::form();
    // A name ending in "/" shows that folder, with the current slot's pattern.
    const QString shown = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    dialog.Prepare(QStringLiteral("Open"), State().CurFile, shown);
    dialog.ShowModal(&form);
}

// Opens StartFile in file 1; true when it is shown.
bool openStartFile()
{
    int64_t shownLength = 0;
    return OpenFile(0, State().StartFile, shownLength, false);
}

// Step 17: the command-line name is a file to open, or a folder or pattern for the dialog.
void handleName(StartupContext &c)
{
    EditorState &s = State();
    FEdit &f = *c.form;
    cKernelIO &io = *s.KernelIO[0];
    if (c.switchText.isEmpty()) SetModeFromExtension(c.typedName);
    const QString file = SplitFileSpec(c.name, c.drive, c.folder);
    if (!c.folder.isEmpty() && !c.folder.endsWith(QLatin1Char('/'))) c.folder += QLatin1Char('/');
    if (!c.folder.isEmpty()) {
        // The folder list refuses a folder that is not there.
        if (!io.ExistPath_(c.folder)) throw platform::RuntimeError(platform::err::PathNotFound);
        FFile::form().Dirbox->setPath(c.folder);
    }
    QString dialogFolder = c.folder;
    bool dialog = false;
    if (!file.contains(QLatin1Char('*')) && !file.contains(QLatin1Char('?'))) {
        // The splitter gives an existing folder an empty file part; it is still a folder to
        // show in the file manager, not nothing.
        const bool namedFolder = file.isEmpty() && !c.name.isEmpty() && io.ExistPath_(c.name);
        if (file.isEmpty() && !namedFolder) return;
        if (namedFolder || (io.GetAttr_(c.folder + file, false) & 16)) {
            if (!c.drive.isEmpty()) io.ChDir_(c.drive, false);
            io.ChDir_(c.folder + file, false);
            if (!file.isEmpty()) dialogFolder = c.folder + file + QLatin1Char('/');
            s.FileFilter = {QStringLiteral("*.*"), QStringLiteral("*.*")};
            dialog = true;
        } else {
            if (!c.drive.isEmpty()) io.ChDir_(c.drive, false);
            io.ChDir_(c.folder, false);
            s.StartFile = c.folder + file;
        }
    } else {
        if (!c.drive.isEmpty()) io.ChDir_(c.drive, false);
        io.ChDir_(c.folder, false);
        s.FileFilter = {file, file};
        dialog = true;
    }
    if (dialog) {
        QApplication::restoreOverrideCursor();
        s.StartFile.clear();
        showStartupFileDialog(f, dialogFolder);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (s.StartFile.isEmpty()) return;
        // The folder or pattern typed named no file; the file taken decides the mode as a
        // typed file name would (the file manager keeps its pattern).
        if (c.switchText.isEmpty()) {
            const auto patterns = s.FileFilter;
            f.SetReadMode(ModeForFileName(s.StartFile).mode);
            s.FileFilter = patterns;
        }
    }
    s.OpenResult = openStartFile() ? 1 : 0;
    if (!s.OpenResult) return;
    s.CurFile = 0;
    s.CurBlock[0] = 0;
    s.FileName[0] = s.StartFile;
    f.setFlagChanged(0, false);
}

// Step 18, reached in every case.
void closingSteps(StartupContext &c)
{
    EditorState &s = State();
    FEdit &f = loadForm(c);
    const EventsLock lock;
    try {
        f.CkeckFontDim();
        f.CheckLenText();
        QFont font = f.WinBin[0]->font();
        font.setPointSizeF(s.Settings.FontSize);
        f.WinBin[0]->setFont(font);
        f.WinBin[0]->setSelFontSize(s.Settings.FontSize);
        if (!QPrinterInfo::availablePrinters().isEmpty())
            s.DefaultPrinterName = QPrinterInfo::defaultPrinterName();
    } catch (const platform::RuntimeError &) {
        // The window is usable without these finishing touches.
    }
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    // From here on the editing windows accept dropped files.
    InstallDropHooks(f);
}

}  // namespace

void SetModeFromExtension(const QString &name)
{
    EditorState &s = State();
    const ModeFromExtension m = ModeForFileName(name);
    MainForm().SetReadMode(m.mode);
    s.FileFilter[s.CurFile] = m.fileFilter;
}

std::unique_ptr<FEdit> Main(const QStringList &arguments)
{
    StartupContext c;
    setFocusEditorHandler(focusEditor);
    InstallWindowAccessibility();
    const auto closing = [&c](const platform::RuntimeError &e) {
        if (handleMainError(e, c.drive, c.folder, c.fontFailures) != Resume::Closing) return;
        if (!State().KernelIO[0]) return;
        try {
            // The root of the program's drive.
            State().KernelIO[0]->ChDir_(QStringLiteral("/"), false);
        } catch (const platform::RuntimeError &) {
            // Nothing is opened from an unknown folder either way.
        }
    };
    try {
        prepareProgram();
        try {
            probeWordProcessor();
        } catch (const platform::RuntimeError &e) {
            if (e.number() != platform::err::CannotCreateObject) throw;
            handleMainError(e, c.drive, c.folder, c.fontFailures);
        }
        // Without the manifest among the program's own files the components are registered
        // first; a failure has shown its message and the program ends before any window is shown.
        const QString manifestOwner = platform::programPrivateFolder() + platform::programBaseName();
        if (!CheckManifest(manifestOwner) && !RegisterComponents())
            return nullptr;
        readCommandLine(c, arguments);
        {
            const EventsLock lock;
            setFonts(c);
            applySystemColours();
        }
        c.form->CorrectWindSize();
        DoEvents();
        c.form->show();
        // The saved placement did not know the frame; with it, the window may no longer fit.
        KeepOnScreen(c.form.get());
        // Saves killed half-way in any folder are undone before any file is opened.
        RecoverListedJournals();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (c.commandGiven) handleName(c);
    } catch (const platform::RuntimeError &e) {
        closing(e);
    }
    closingSteps(c);
    if (!c.form->isVisible()) c.form->show();
    return std::move(c.form);
}
