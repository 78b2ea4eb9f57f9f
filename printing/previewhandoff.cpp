#include "printing/previewhandoff.h"

#include "dialogs/basinputbox.h"
#include "state/doevents.h"
#include "editor/fedit.h"
#include "state/state.h"
#include "fileengine/blocknavigation.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/core/progressthrottle.h"
#include "platform/core/asker.h"
#include "platform/core/inifile.h"
#include "platform/core/programfolder.h"
#include "platform/core/runtimeerror.h"
#include "platform/core/tempfiles.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "printing/core/previewini.h"
#include "printing/printengine.h"
#include "printing/printerobject.h"
#include "printing/prints.h"
#include "startup/core/inistrings.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPageSize>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kPreviewTitle = QStringLiteral("Preview");
constexpr int32_t SeekFromStart = 1;
constexpr int32_t AccessDenied = 5;
constexpr int32_t BadExeFormat = 193;
constexpr int PreviewPollMs = 100;  // the longest sleep between two polls of the preview program

// Sets a flag of the editor state for its lifetime and puts the old value back.
class FlagSet {
public:
    explicit FlagSet(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagSet() { m_flag = m_old; }
    FlagSet(const FlagSet &) = delete;
    FlagSet &operator=(const FlagSet &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

// How the preview text file last written is to be read (Preview.ini's [CommandLine] keys).
struct PreviewText {
    bool binary = false;        // BINARY mode: one byte per character
    bool window = false;        // a window's text or selection, not a whole file
    bool lineEndAdded = false;  // the last CR LF was added to the text
};

PreviewText &previewText()
{
    static PreviewText text;
    return text;
}

// Records what the preview file is about to hold; `lineEndAdded` is settled by the writer.
void describePreviewText(bool window)
{
    const EditorState &s = State();
    previewText() = PreviewText{s.FileMode[s.CurFile] == ModeBinary, window, false};
}

// The preview program being waited for; null when none.
QProcess *&previewProcess()
{
    static QProcess *process = nullptr;
    return process;
}

QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

QString settingsFile(const QString &folder)
{
    return withSlash(folder.isEmpty() ? PreviewSettingsFolder() : folder) + PreviewIniName;
}

void showPreviewError(const platform::RuntimeError &e)
{
    ShowMsgBox(e.description() + QStringLiteral(" (") + QString::number(e.number()) +
                   QStringLiteral(")"),
               MsgKind::Error, kPreviewTitle, true);
}

QString currentWindowText()
{
    const EditorState &s = State();
    FEdit &f = MainForm();
    return s.isRich(s.CurFile) ? f.WinBin[s.CurFile]->Text() : f.WinTxt[s.CurFile]->Text();
}

QString currentSelection()
{
    const EditorState &s = State();
    FEdit &f = MainForm();
    return s.isRich(s.CurFile) ? f.WinBin[s.CurFile]->SelText() : f.WinTxt[s.CurFile]->SelText();
}

// Names the preview text file for this preview and records it in PreviewFile.
QString namePreviewFile()
{
    EditorState &s = State();
    const QString temp = platform::tempFolder();
    if (!s.FileName[s.CurFile].isEmpty())
        s.PreviewFile = temp + QStringLiteral("Preview.tmp");
    else
        s.PreviewFile = platform::uniqueTempName(temp, QStringLiteral("~pv"));
    if (s.PreviewFile.isEmpty())
        throw platform::RuntimeError(platform::err::PathFileAccess);
    return s.PreviewFile;
}

// The text as the preview file holds it: a line end is added unless the text ends in one.
QString withFinalLineEnd(QString text)
{
    const bool endsInCr = text.endsWith(u'\r') ||
                          (text.size() >= 2 && text[text.size() - 2] == u'\r');
    if (!endsInCr) text += kCrLf;
    previewText().lineEndAdded = !endsInCr;
    return text;
}

// Tells the preview program how to read the preview file, so that it shows the lines and
// characters the engine prints: a window's text (or selection) by the window's line rule, a
// whole file by the file's; BINARY text one character per byte; the CR LF added here left out.
void writePreviewTextKeys(const QString &folder)
{
    using namespace previewini;
    const PreviewText &text = previewText();
    platform::IniFile ini(settingsFile(folder));
    if (ini.load() == platform::IniFile::LoadStatus::Failed) return;
    ini.setValue(CommandLine, Encoding, text.binary ? EncodingBinary : EncodingUtf8);
    ini.setValue(CommandLine, Lines, text.window ? LinesWindow : LinesFile);
    ini.setValue(CommandLine, LineEndAdded, PreviewYesNoWord(text.lineEndAdded));
    (void)ini.save();
}

// The printer a print would use: the dialog's when it is open, else the current one.
QString printingDeviceName()
{
    if (State().PrintsOpen && Prints::isLoaded()) {
        const QString chosen = Prints::form().LabPrinter->text().trimmed();
        if (PrinterObject::printerNames().contains(chosen)) return chosen;
    }
    return PrinterObject::current().DeviceName();
}

void writeText(cKernelIO &io, int32_t handle, const QString &text)
{
    int32_t written = 0;
    io.PUT_(handle, text, written, true);
}

void setPrintsButtons(bool on)
{
    if (!Prints::isLoaded()) return;
    Prints &p = Prints::form();
    p.cmdPreview->setEnabled(on);
    p.cmdPrint->setEnabled(on);
    p.cmdSetup->setEnabled(on);
}

// Waits for a started process: it is polled with a zero time-out and the window events run
// between polls, so the editor's windows are drawn and answer while the preview shows. Between
// polls the thread sleeps until an event comes (the process's end is one) or the next tick.
void waitForProcess(QProcess &process)
{
    process.waitForStarted(-1);
    QApplication::restoreOverrideCursor();
    QTimer tick;
    tick.start(PreviewPollMs);
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(0))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Starts the program with the text file as its one argument (no shell, no quoting); a failure
// is reported and the wait ends at once.
bool startProcess(QProcess &process, const QString &programPath, const QString &textFile)
{
    process.setProgram(programPath);
    process.setArguments({textFile});
    process.setWorkingDirectory(QDir::currentPath());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (process.waitForStarted(-1)) return true;
    const QFileInfo info(programPath);
    if (!info.isExecutable())
        showPreviewError(platform::RuntimeError(AccessDenied, QString::fromLocal8Bit(std::strerror(EACCES))));
    else
        showPreviewError(platform::RuntimeError(BadExeFormat, process.errorString()));
    return false;
}

bool StartPreview(const QString &programPath, const QString &textFile)
{
    if (previewProcess()) {
        // A second preview started from an event handled during the wait: waited for here.
        QProcess second;
        if (startProcess(second, programPath, textFile)) waitForProcess(second);
        return false;
    }
    QProcess process;
    previewProcess() = &process;
    if (startProcess(process, programPath, textFile)) waitForProcess(process);
    previewProcess() = nullptr;
    return true;
}

}  // namespace

QString PreviewSettingsFolder()
{
    return platform::programFilesFolder();
}

void WritePreviewSettings(int16_t orientation, const QString &folder)
{
    using namespace previewini;
    EditorState &s = State();
    const QString file = settingsFile(folder);
    const bool isNew = !QFileInfo::exists(file);
    // All the keys in one write; a file that cannot be read or written keeps what it holds and
    // the preview falls back to its defaults.
    platform::IniFile ini(file);
    if (ini.load() == platform::IniFile::LoadStatus::Failed) return;
    const auto put = [&ini](const QString &section, const QString &key, const QString &value) {
        ini.setValue(section, key, value);
    };
    const int slot = s.CurFile;
    // The document the preview shows, for its title (the text file it reads is a temporary
    // one): rewritten every time, empty for a text without a name.
    const QString &document = s.FileName[slot];
    put(CommandLine, File, document.isEmpty() ? QString() : QFileInfo(document).fileName());
    put(CommandLine, Path, document.isEmpty() ? QString() : QFileInfo(document).absolutePath() + u'/');
    if (isNew) {
        put(Window, Left, QStringLiteral("345"));
        put(Window, Top, QStringLiteral("360"));
        put(Window, Height, QStringLiteral("5625"));
        put(Window, Width, QStringLiteral("10005"));
        put(Window, Maximized, PreviewYesNoWord(false));
    }
    const int mode = s.FileMode[slot];
    const QLocale locale = QLocale::system();
    if (isNew) {
        put(Margins, LeftRight, QStringLiteral("2.0"));
        put(Margins, TopBottom, QStringLiteral("1.0"));
    } else if (mode == ModeText) {
        put(Margins, LeftRight, locale.toString(s.Settings.MarginLeftRight, 'f', 1));
        put(Margins, TopBottom, locale.toString(s.Settings.MarginTopBottom, 'f', 1));
    }
    QString name = s.Settings.FontName;
    QString size = locale.toString(static_cast<float>(s.Settings.FontSize));
    bool bold = s.Settings.FontBold;
    bool italic = s.Settings.FontItalic;
    if (mode == ModeBinary && HasMainForm()) {
        name = QStringLiteral("Courier New");
        if (s.Settings.FontSize <= 0) s.Settings.FontSize = 10;
        const float binSize = MainForm().BINSize;
        size = binSize != 0 ? QString::number(qRound(binSize))
                            : locale.toString(static_cast<float>(s.Settings.FontSize));
        bold = false;
        italic = false;
    } else if (mode == ModeRtf && HasMainForm()) {
        const platform::RichTextBox &rich = *MainForm().WinBin[slot];
        name = rich.SelFontName().value_or(name);
        size = QString::number(qRound(rich.SelFontSize().value_or(s.Settings.FontSize)));
        bold = rich.SelBold().value_or(false);
        italic = rich.SelItalic().value_or(false);
    }
    put(Font, Name, name);
    put(Font, Size, size);
    put(Font, Bold, PreviewYesNoWord(bold));
    put(Font, Italic, PreviewYesNoWord(italic));
    put(Setup, previewini::Orientation, QString::number(orientation));
    put(Setup, Zoom, QString::number(s.Settings.PreviewZoom));
    // The sheet the print goes on, so the preview lays its pages out on it too.
    const QSizeF sheet = PrinterObject::current().paperFor(printingDeviceName()).size(QPageSize::Point);
    put(Setup, PaperWidth, QString::number(qRound(sheet.width() * 20)));
    put(Setup, PaperHeight, QString::number(qRound(sheet.height() * 20)));
    (void)ini.save();
}

void BuildPreviewFile()
{
    EditorState &s = State();
    cKernelIO io;
    try {
        const QString file = namePreviewFile();
        describePreviewText(true);
        QString text = s.PrintRange == RangeSelection ? currentSelection() : QString();
        // An empty selection previews the whole window rather than nothing.
        if (text.isEmpty()) text = currentWindowText();
        const int32_t handle = io.OPEN_(file, OpenAccess::Write, OpenShare::None, OpenDisposition::Create);
        if (!handle) throw platform::RuntimeError(platform::err::PathFileAccess);
        writeText(io, handle, withFinalLineEnd(text));
        io.CLOSE_(-1);
    } catch (const platform::RuntimeError &e) {
        io.CLOSE_(-1);
        showPreviewError(e);
    }
}

void BuildWholeFilePreview(int mode)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    const int slot = s.CurFile;
    cKernelIO &source = *s.KernelIO[slot];
    cKernelIO out;
    // Measured with the label's font while the progress shows.
    f.FormFont = f.workMessageFont();
    const BlockRead shown = s.ShownBlock[slot];
    const int64_t back = shown.end;  // the file pointer after the block shown
    try {
        const QString file = namePreviewFile();
        describePreviewText(false);
        if (mode != 2) {
            const int32_t handle = out.OPEN_(file, OpenAccess::Write, OpenShare::None, OpenDisposition::Create);
            if (!handle) throw platform::RuntimeError(platform::err::PathFileAccess);
            writeText(out, handle, withFinalLineEnd(currentWindowText()));
        } else {
            ShowWorkMessage(QStringLiteral(" Creating Preview File..."));
            s.CreatingPreview = true;
            const int32_t handle = out.OPEN_(file, OpenAccess::Write, OpenShare::None, OpenDisposition::Create);
            if (!handle) throw platform::RuntimeError(platform::err::PathFileAccess);
            const int32_t in = source.hFile();
            const auto copy = [&](int64_t from, int64_t to, const QString &progress) {
                // The progress and the window's events at most once an interval: per piece
                // they cost more than the piece's copy.
                ProgressThrottle pump([&](int64_t, int64_t) {
                    ShowReadProgress(slot, progress);
                    DoEvents();
                    return false;
                });
                source.SEEK_(in, from, SeekFromStart);
                int64_t at = from;
                while (at < to && !s.StopRequested) {
                    QByteArray piece(static_cast<qsizetype>(std::min<int64_t>(BlockSize, to - at)), '\0');
                    int32_t got = 0;
                    try {
                        source.GET_(in, piece, got, true);
                    } catch (const platform::RuntimeError &e) {
                        if (e.number() != platform::err::FileNotFound) throw;
                    }
                    if (got <= 0) break;
                    int32_t written = 0;
                    out.PUT_(handle, piece.left(got), written, true);
                    at += got;
                    pump(at, to);
                }
            };
            copy(0, shown.start, QStringLiteral("Creating Preview..."));
            if (!s.StopRequested) {
                int32_t written = 0;
                out.PUT_(handle, WindowBytes(slot), written, true);
                copy(shown.end - shown.trailer, source.LOF_(in, true), QStringLiteral("Creating Preview"));
            }
        }
    } catch (const platform::RuntimeError &e) {
        showPreviewError(e);
    }
    out.CLOSE_(-1);
    if (s.Terminating) return;
    if (mode == 2 && source.hFile()) source.SEEK_(source.hFile(), back, SeekFromStart, true);
    if (f.workMessageShown()) platform::beep();
    HideWorkMessage();
    QFont font(s.Settings.FontName);
    font.setPointSizeF(s.Settings.FontSize > 0 ? s.Settings.FontSize : 10);
    font.setBold(s.Settings.FontBold);
    font.setItalic(s.Settings.FontItalic);
    f.FormFont = font;
    s.StopRequested = false;
    s.CreatingPreview = false;
}

bool RunPreview(const QString &programPath, const QString &textFile)
{
    EditorState &s = State();
    DoEvents();
    s.PreviewRunning = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (StartPreview(programPath, textFile)) {
        s.PreviewRunning = false;
        return true;
    }
    QApplication::restoreOverrideCursor();
    return false;
}

void UpdateFontWind(const QString &folder)
{
    using namespace previewini;
    EditorState &s = State();
    FEdit &f = MainForm();
    const QString file = settingsFile(folder);
    const QFont current = f.WinTxt[s.CurFile]->font();
    const int16_t zoom = PreviewWholeNumber(ReadIniString(Setup, Zoom, file, QStringLiteral("40")));
    // A damaged file keeps the values in force rather than a zoom or size of 0.
    if (zoom >= 1 && zoom <= PreviewZoomMax) s.Settings.PreviewZoom = zoom;
    const QString name = ReadIniString(Font, Name, file, current.family());
    const int16_t size = PreviewWholeNumber(
        ReadIniString(Font, Size, file, QString::number(current.pointSizeF())));
    const bool bold = PreviewYesNo(
        ReadIniString(Font, Bold, file, PreviewYesNoWord(current.bold())));
    const bool italic = PreviewYesNo(
        ReadIniString(Font, Italic, file, PreviewYesNoWord(current.italic())));
    if (!name.trimmed().isEmpty()) s.Settings.FontName = name;
    if (size >= 1 && size <= 500) s.Settings.FontSize = size;
    s.Settings.FontBold = bold;
    s.Settings.FontItalic = italic;
    const FlagSet locked(s.LockEvents);
    if (s.FileMode[s.CurFile] == ModeText) {
        QFont font(s.Settings.FontName);
        font.setPointSizeF(s.Settings.FontSize);
        font.setBold(s.Settings.FontBold);
        font.setItalic(s.Settings.FontItalic);
        f.FormFont = font;
        f.WinTxt[0]->setFont(font);
        f.WinTxt[1]->setFont(font);
    }
}

void RestoreMainWindow()
{
    if (!HasMainForm()) return;
    FEdit &f = MainForm();
    if (f.isMinimized()) {
        if (f.Maximized)
            f.showMaximized();
        else
            f.showNormal();
    }
    f.raise();
    f.activateWindow();
}

void ShowPreview(const QString &folder)
{
    EditorState &s = State();
    if (currentWindowText().trimmed().isEmpty()) {
        platform::beep();
        return;
    }
    const QString programFolder = withSlash(folder.isEmpty() ? platform::programPrivateFolder() : folder);
    const QString path = programFolder + PreviewProgramName;
    const bool dialog = s.PrintsOpen && Prints::isLoaded();
    if (!QFileInfo(path).isFile()) {
        if (dialog) Prints::form().showMinimized();
        ShowMsgBox(path + kCrLf + kCrLf + QStringLiteral("The program is missing."), MsgKind::Error,
                   kPreviewTitle, true);
        if (dialog) Prints::form().RestoreWindow();
        return;
    }
    if (dialog) Prints::form().UpdateMargs();
    int16_t orientation = PrinterObject::current().Orientation();
    if (dialog) orientation = Prints::form().orientation();
    if (orientation != OrientationLandscape) orientation = OrientationPortrait;
    WritePreviewSettings(orientation, folder);
    if (dialog) {
        Prints::form().showMinimized();
        DoEvents();
        setPrintsButtons(false);
    }
    if (!s.FileName[s.CurFile].isEmpty() && s.PrintRange != RangeBlock &&
        s.PrintRange != RangeSelection) {
        s.BlockState[s.CurFile] = MainForm().blockPositionShown() ? BlockMode::Blocks : BlockMode::Whole;
        BuildWholeFilePreview(static_cast<int>(s.BlockState[s.CurFile]));
    } else {
        BuildPreviewFile();
    }
    writePreviewTextKeys(folder);
    if (!RunPreview(path, s.PreviewFile)) return;
    if (s.FileMode[s.CurFile] == ModeText) UpdateFontWind(folder);
    if (s.PrintsOpen && Prints::isLoaded()) {
        setPrintsButtons(true);
        Prints::form().RestoreWindow();
    } else {
        RestoreMainWindow();
    }
}

bool RefuseExitWhilePreviewRuns()
{
    if (!State().PreviewRunning) return false;
    platform::beep();
    ShowMsgBox(QStringLiteral("Warning!") + kCrLf + kCrLf +
                   QStringLiteral("'PREVIEW.EXE' application is still running."),
               MsgKind::Error, QStringLiteral("Exit"), true);
    return true;
}

void ConnectPrintCommands(FEdit &form)
{
    form.connectCommand(form.mnuPrint, [] { mnuPrint_Click(); });
    form.connectCommand(form.mnuPreview, [] { ShowPreview(); });
}
