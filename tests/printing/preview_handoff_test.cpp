#include "print_fixture.h"

#include "platform/core/inifile.h"
#include "platform/core/programfolder.h"
#include "preview/previewdocument.h"
#include "printing/core/previewini.h"
#include "printing/previewhandoff.h"
#include "printing/prints.h"
#include "printing/stamp.h"
#include "tests/support/feditprobe.h"

#include <QFileDevice>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A stand-in for the preview program: records its arguments and the text it was given, then
// changes zoom and font in Preview.ini as a user of the preview would.
const char *const kStandIn = R"(#!/bin/sh
dir=$(dirname "$0")
printf '%s\n' "$#" "$@" > "$dir/args.txt"
cp "$1" "$dir/seen.txt"
sed -i -e 's/^Zoom=.*/Zoom=75/' -e 's/^Name=.*/Name=Liberation Serif/' \
       -e 's/^Size=.*/Size=12,5/' -e 's/^Bold=.*/Bold=vero/' "$dir/Preview.ini"
)";

struct StandIn {
    QString folder;
    explicit StandIn(const QString &root, const QByteArray &script = kStandIn, bool executable = true)
    {
        folder = root + QStringLiteral("/prog/");
        QDir().mkpath(folder);
        QFile f(folder + PreviewProgramName);
        f.open(QIODevice::WriteOnly);
        f.write(script);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
    QString ini() const { return folder + PreviewIniName; }
    std::optional<QString> value(const QString &section, const QString &key) const
    {
        platform::IniFile file(ini());
        file.load();
        return file.value(section, key);
    }
};

// A stand-in that only keeps the text it was given, leaving Preview.ini as the editor wrote it.
const char *const kKeeper = "#!/bin/sh\ncp \"$1\" \"$(dirname \"$0\")/seen.txt\"\n";

// A line as pdftotext reads it back and as the preview shows it: blanks and line-end characters
// left out (the printer draws a LF inside a line as nothing or a gap).
QString bare(QString line)
{
    line.removeIf([](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
    return line;
}

QList<QStringList> barePages(const QList<QStringList> &pages)
{
    QList<QStringList> out;
    for (const QStringList &page : pages) {
        QStringList lines;
        for (const QString &line : page)
            if (!bare(line).isEmpty()) lines << bare(line);
        out << lines;
    }
    return out;
}

// The pages the real preview program shows for what the editor handed to the stand-in, read
// with the Preview.ini the editor wrote.
QList<QStringList> previewPages(const StandIn &program)
{
    PreviewDocument document;
    document.setValues(ReadPreviewIni(program.ini()));
    if (!document.open(program.folder + QStringLiteral("seen.txt"))) return {};
    document.repaginate();
    QList<QStringList> pages;
    for (int64_t p = 0; p < document.pageCount(); ++p) pages << document.pageLines(p);
    return barePages(pages);
}

// BINARY lines with bytes of 0x80 and above ("Zeile 0001 caf\xe9 \x80 \x83"), CR LF ended.
QByteArray binaryLines(int count)
{
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += "Zeile " + QByteArray::number(i).rightJustified(4, '0') + " caf\xe9 \x80 \x83\r\n";
    return out;
}

QString binaryLine(int i)
{
    return QStringLiteral("Zeile") + QString::number(i).rightJustified(4, u'0') +
           QStringLiteral("café€ƒ");
}

}  // namespace

class PreviewHandoffTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstPreviewWritesTheKeysAndReadsZoomAndFontBack();
    void laterPreviewsWriteTheMarginsInTextModeOnly();
    void previewTextFileNamesAndLineEnds();
    void wholeFileShownInBlocksEqualsTheFile();
    void escapeStopsTheCopyOfABigFile();
    void emptyWindowBeepsAndStartsNothing();
    void missingOrUnstartableProgramIsReported();
    void menuItemsReachTheDialogAndThePreview();
    void printWindowsTakeTheColourTables();
    void editorStaysResponsiveAndSurvivesAKilledPreview();
    void mainWindowIsPaintedWhileThePreviewRuns();
    void exitIsRefusedWhileThePreviewRuns();
    void damagedIniKeepsTheEditorsValues();
    void realPreviewProgramRunsOffscreen();
    void installedEditorStartsItsOwnPreviewAndNamesTheDocument();
    void previewShowsTheBlocksLinesAsPrinted();
    void previewShowsBinaryCharacters();
    void binaryWholeFilePrintsAndPreviewsItsCharacters();
    void previewPaginatesOnTheChosenSheet();
};

void PreviewHandoffTest::firstPreviewWritesTheKeysAndReadsZoomAndFontBack()
{
    using namespace previewini;
    PrintRun run;
    StandIn program(run.root);
    run.f().WinTxt[0]->setText(QStringLiteral("abc"));
    run.f().CheckLenText();
    State().Settings.MarginLeftRight = 3.0;  // not written into a new file
    ShowPreview(program.folder);

    // Written: every key of the first run, in this order.
    const struct { QString section, key, value; } keys[] = {
        {CommandLine, File, ""}, {CommandLine, Path, ""}, {Window, Left, "345"},
        {Window, Top, "360"}, {Window, Height, "5625"}, {Window, Width, "10005"},
        {Window, Maximized, "no"}, {Margins, LeftRight, "2.0"}, {Margins, TopBottom, "1.0"},
        {Font, Name, "Liberation Serif"}, {Font, Size, "12,5"}, {Font, Bold, "vero"},
        {Font, Italic, "no"}, {Setup, Orientation, "1"}, {Setup, Zoom, "75"}};
    for (const auto &k : keys) QCOMPARE(program.value(k.section, k.key).value_or("<none>"), k.value);
    const QStringList sections = QString::fromUtf8(readAll(program.ini()))
                                     .split(QLatin1Char('\n'))
                                     .filter(QRegularExpression(QStringLiteral("^\\[")));
    QCOMPARE(sections, (QStringList{"[CommandLine]", "[Window]", "[Margins]", "[Font]", "[Setup]"}));

    // Started with the text file's name as its one argument, the file holding "abc" CR LF.
    QCOMPARE(readAll(program.folder + QStringLiteral("args.txt")),
             QByteArray("1\n") + State().PreviewFile.toUtf8() + "\n");
    QVERIFY(QFileInfo(State().PreviewFile).fileName().startsWith(QStringLiteral("~pv")));
    QCOMPARE(readAll(program.folder + QStringLiteral("seen.txt")), QByteArray("abc\r\n"));

    // Read back: zoom, and in TEXT mode the font (12,5 rounds half to even).
    QCOMPARE(State().Settings.PreviewZoom, int16_t(75));
    QCOMPARE(State().Settings.FontName, QStringLiteral("Liberation Serif"));
    QCOMPARE(State().Settings.FontSize, 12.0);
    QVERIFY(State().Settings.FontBold);
    QCOMPARE(run.f().WinTxt[0]->font().family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(run.f().WinTxt[1]->font().pointSizeF(), 12.0);
    QVERIFY(!State().PreviewRunning);
}

void PreviewHandoffTest::laterPreviewsWriteTheMarginsInTextModeOnly()
{
    PrintRun run;
    StandIn program(run.root);
    run.f().WinTxt[0]->setText(QStringLiteral("abc"));
    run.f().CheckLenText();
    ShowPreview(program.folder);
    State().Settings.MarginLeftRight = 2.5;
    State().Settings.MarginTopBottom = 3.0;
    WritePreviewSettings(2, program.folder);
    const QLocale locale = QLocale::system();
    QCOMPARE(*program.value(previewini::Margins, previewini::LeftRight), locale.toString(2.5, 'f', 1));
    QCOMPARE(*program.value(previewini::Margins, previewini::TopBottom), locale.toString(3.0, 'f', 1));
    QCOMPARE(*program.value(previewini::Setup, previewini::Orientation), QStringLiteral("2"));

    // BINARY: "Courier New" at the size of the editor font (10 when it is 0), margins kept.
    run.f().WinTxt[0]->setText(QString());
    run.f().CheckLenText();
    run.f().SetReadMode(ModeBinary);
    State().Settings.FontSize = 0;
    State().Settings.MarginLeftRight = 4.0;
    WritePreviewSettings(1, program.folder);
    QCOMPARE(*program.value(previewini::Font, previewini::Name), QStringLiteral("Courier New"));
    QCOMPARE(*program.value(previewini::Font, previewini::Size), QStringLiteral("10"));
    QCOMPARE(*program.value(previewini::Font, previewini::Bold), QStringLiteral("no"));
    QCOMPARE(*program.value(previewini::Margins, previewini::LeftRight), locale.toString(2.5, 'f', 1));
}

void PreviewHandoffTest::previewTextFileNamesAndLineEnds()
{
    PrintRun run;
    const struct { QString text; QByteArray written; } cases[] = {
        {QStringLiteral("abc"), "abc\r\n"},
        {QStringLiteral("abc\r\n"), "abc\r\n"},
        {QStringLiteral("abc\r"), "abc\r"},
        {QStringLiteral("a\nb"), "a\nb\r\n"},
    };
    for (const auto &c : cases) {
        run.f().WinTxt[0]->setText(c.text);
        BuildPreviewFile();
        QCOMPARE(readAll(State().PreviewFile), c.written);
    }
    // The selection range writes the selection; a named file previews into "Preview.tmp".
    const QString file = run.writeFile(QStringLiteral("named.txt"), "one two three\r\n");
    QVERIFY(run.open(file, ModeText));
    run.f().WinTxt[0]->setSelStart(4);
    run.f().WinTxt[0]->setSelLength(3);
    State().PrintRange = RangeSelection;
    BuildPreviewFile();
    QCOMPARE(QFileInfo(State().PreviewFile).fileName(), QStringLiteral("Preview.tmp"));
    QCOMPARE(readAll(State().PreviewFile), QByteArray("two\r\n"));
    // An empty selection previews the whole window rather than nothing.
    run.f().WinTxt[0]->setSelLength(0);
    BuildPreviewFile();
    QCOMPARE(readAll(State().PreviewFile), QByteArray("one two three\r\n"));
}

void PreviewHandoffTest::wholeFileShownInBlocksEqualsTheFile()
{
    PrintRun run;
    StandIn program(run.root);
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i) bytes += "row " + QByteArray::number(i) + " \xc3\xa9t\xc3\xa9\n";
    const QString file = run.writeFile(QStringLiteral("big.txt"), bytes);
    QVERIFY(run.open(file, ModeText));
    QCOMPARE(State().BlockState[0], BlockMode::Blocks);
    const int64_t pointer = State().KernelIO[0]->LOC_(State().KernelIO[0]->hFile());
    State().PrintRange = RangeFile;
    ShowPreview(program.folder);
    QCOMPARE(readAll(program.folder + QStringLiteral("seen.txt")), bytes);
    QCOMPARE(State().KernelIO[0]->LOC_(State().KernelIO[0]->hFile()), pointer);
    QVERIFY(!State().CreatingPreview);
}

// The copy of a file shown in blocks shows its progress and lets Esc stop it, as often as the
// window needs, not once per piece.
void PreviewHandoffTest::escapeStopsTheCopyOfABigFile()
{
    PrintRun run;
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i) bytes += "row " + QByteArray::number(i) + " \xc3\xa9t\xc3\xa9\n";
    const QString file = run.writeFile(QStringLiteral("big.txt"), bytes);
    QVERIFY(run.open(file, ModeText));
    cKernelIO &io = *State().KernelIO[0];
    const int64_t pointer = io.LOC_(io.hFile());
    QString progress;
    QTimer esc;
    esc.setInterval(0);
    QObject::connect(&esc, &QTimer::timeout, [&] {
        const QString message = FEditProbe::LabMsg(*run.form)->text();
        if (State().CreatingPreview && message.startsWith(QLatin1String(" Creating Preview ("))) {
            progress = message;
            State().StopRequested = true;
            esc.stop();
        }
    });
    esc.start();
    BuildWholeFilePreview(int(BlockMode::Blocks));
    QVERIFY2(progress.endsWith(QLatin1String("%)")), qPrintable(progress));
    const QByteArray written = readAll(State().PreviewFile);
    QVERIFY(!written.isEmpty() && written.size() < bytes.size() / 2);
    QVERIFY(bytes.startsWith(written));
    QCOMPARE(io.LOC_(io.hFile()), pointer);
    QVERIFY(!State().CreatingPreview && !State().StopRequested);
}

void PreviewHandoffTest::emptyWindowBeepsAndStartsNothing()
{
    PrintRun run;
    StandIn program(run.root);
    run.f().WinTxt[0]->setText(QStringLiteral("  \r\n "));
    const int beeps = platform::beepCount();
    ShowPreview(program.folder);
    QCOMPARE(platform::beepCount(), beeps + 1);
    QVERIFY(!QFile::exists(program.ini()));
    QVERIFY(!QFile::exists(program.folder + QStringLiteral("args.txt")));
}

void PreviewHandoffTest::missingOrUnstartableProgramIsReported()
{
    PrintRun run;
    run.f().WinTxt[0]->setText(QStringLiteral("abc"));
    const QString missing = run.root + QStringLiteral("/nowhere/");
    ShowPreview(missing);
    QCOMPARE(run.asker.questions().size(), size_t(1));
    const platform::Question &q = run.asker.questions().front();
    QCOMPARE(q.text, missing + PreviewProgramName + kCrLf + kCrLf + QStringLiteral("The program is missing."));
    QCOMPARE(q.kind, 3);
    QCOMPARE(q.title, QStringLiteral("Preview"));

    run.asker.clear();
    StandIn notExecutable(run.root, kStandIn, false);
    ShowPreview(notExecutable.folder);
    QVERIFY(!run.messages().isEmpty());
    QVERIFY2(run.messages().last().endsWith(QStringLiteral(" (5)")), qPrintable(run.messages().last()));
    QVERIFY(!State().PreviewRunning);
}

// The File menu's items, as the user picks them: Print opens the dialog; Preview looks for the
// program beside the editor (not there in a test run) and says so.
void PreviewHandoffTest::menuItemsReachTheDialogAndThePreview()
{
    PrintRun run;
    run.f().WinTxt[0]->setText(QStringLiteral("abc"));
    run.f().CheckLenText();  // as opening the File menu does
    QVERIFY(run.f().mnuPrint->isEnabled());
    run.f().mnuPrint->trigger();
    QVERIFY(Prints::isLoaded());
    QVERIFY(Prints::form().isVisible());
    Prints::unload();

    QFile::remove(State().AppPath + PreviewProgramName);
    QVERIFY(run.f().mnuPreview->isEnabled());
    run.f().mnuPreview->trigger();
    QCOMPARE(run.asker.questions().size(), size_t(1));
    const platform::Question &q = run.asker.questions().front();
    QCOMPARE(q.text, State().AppPath + PreviewProgramName + kCrLf + kCrLf +
                         QStringLiteral("The program is missing."));
    QVERIFY(!State().PreviewRunning);
}

// The print dialog and the printing window are coloured from the tables as they load, like the
// other windows.
void PreviewHandoffTest::printWindowsTakeTheColourTables()
{
    PrintRun run;
    ColourTables &t = State().Settings.record.colours;
    t.back[OtherWindowBackground] = ColourEntry{31, 32, 33};
    t.fore[OtherWindowBackground] = ColourEntry{34, 35, 36};
    t.back[ButtonBackground] = ColourEntry{37, 38, 39};
    Prints &p = Prints::form();
    QCOMPARE(p.palette().color(QPalette::Window), QColor(31, 32, 33));
    QCOMPARE(p.cmdPrint->palette().color(QPalette::Button), QColor(37, 38, 39));
    Stamp &stamp = Stamp::form();
    stamp.Form_Load();  // as printing loads it
    QCOMPARE(stamp.palette().color(QPalette::Window), QColor(31, 32, 33));
    QCOMPARE(stamp.lblMsg->palette().color(QPalette::WindowText), QColor(34, 35, 36));
}

void PreviewHandoffTest::editorStaysResponsiveAndSurvivesAKilledPreview()
{
    PrintRun run;
    StandIn slow(run.root, "#!/bin/sh\nsleep 1\nkill -9 $$\n");
    run.f().WinTxt[0]->setText(QStringLiteral("abc"));
    bool ranDuringWait = false;
    QTimer::singleShot(200, [&ranDuringWait] { ranDuringWait = State().PreviewRunning; });
    ShowPreview(slow.folder);
    QVERIFY(ranDuringWait);
    QVERIFY(!State().PreviewRunning);
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// While the preview program runs, the main window is drawn again whenever it needs it (another
// window moved off it, a text that changed): it never stays blank until the preview ends.
void PreviewHandoffTest::mainWindowIsPaintedWhileThePreviewRuns()
{
    PrintRun run;
    StandIn slow(run.root, "#!/bin/sh\nsleep 1\n");
    run.f().WinTxt[0]->setText(QStringLiteral("abc"));
    QVERIFY(QTest::qWaitForWindowExposed(&run.f()));
    struct PaintCounter : QObject {
        int whileRunning = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && State().PreviewRunning) ++whileRunning;
            return false;
        }
    } counter;
    QWidget *viewport = run.f().WinTxt[0]->viewport();
    viewport->installEventFilter(&counter);
    run.f().installEventFilter(&counter);
    // Once the wait has begun the window needs drawing, as when another window moved off it.
    QTimer::singleShot(300, [&run, viewport] {
        viewport->update();
        run.f().update();
    });
    ShowPreview(slow.folder);
    QVERIFY2(counter.whileRunning > 0, "the main window was not painted during the wait");
}

void PreviewHandoffTest::exitIsRefusedWhileThePreviewRuns()
{
    PrintRun run;
    QVERIFY(!RefuseExitWhilePreviewRuns());
    State().PreviewRunning = true;
    const int beeps = platform::beepCount();
    QVERIFY(RefuseExitWhilePreviewRuns());
    QVERIFY(platform::beepCount() > beeps);
    const platform::Question &q = run.asker.questions().back();
    QCOMPARE(q.text, QStringLiteral("Warning!") + kCrLf + kCrLf +
                         QStringLiteral("'PREVIEW.EXE' application is still running."));
    QCOMPARE(q.title, QStringLiteral("Exit"));
    QCOMPARE(q.kind, 3);
    State().PreviewRunning = false;
}

void PreviewHandoffTest::damagedIniKeepsTheEditorsValues()
{
    PrintRun run;
    StandIn program(run.root, "#!/bin/sh\nprintf '\\377\\376[Setup\\nZoom=abc\\n[Font]\\nSize=-4\\nName=\\n' > \"$(dirname \"$0\")/Preview.ini\"\n");
    run.f().WinTxt[0]->setText(QStringLiteral("abc"));
    State().Settings.PreviewZoom = 55;
    const QString name = State().Settings.FontName;
    ShowPreview(program.folder);
    // A zoom that does not read falls back to the classic default; a size of -4 is refused.
    QCOMPARE(State().Settings.PreviewZoom, int16_t(40));
    QCOMPARE(State().Settings.FontSize, 10.0);
    QCOMPARE(State().Settings.FontName, name);
}

// The real preview program, started as the editor starts it, closes itself after a moment and
// writes its window back into a Preview.ini that had none.
void PreviewHandoffTest::realPreviewProgramRunsOffscreen()
{
    PrintRun run;
    const QString folder = State().AppPath;
    QDir().mkpath(folder);
    const QString program = folder + PreviewProgramName;
    QFile::remove(program);
    QVERIFY(QFile::link(QStringLiteral(KORVAN_PREVIEW_PROGRAM), program));
    // Later runs of the other tests must find the program folder without it.
    const auto unlink = qScopeGuard([&program] { QFile::remove(program); });
    const QString ini = PreviewSettingsFolder() + PreviewIniName;
    QDir().mkpath(PreviewSettingsFolder());
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Setup]\nZoom=60\n");
    }
    qputenv("KORVAN_PREVIEW_CLOSE_AFTER_MS", "1500");
    run.f().WinTxt[0]->setText(QStringLiteral("first line\r\nsecond line"));
    State().Settings.PreviewZoom = 65;
    ShowPreview();
    qunsetenv("KORVAN_PREVIEW_CLOSE_AFTER_MS");
    QVERIFY(!State().PreviewRunning);
    platform::IniFile file(ini);
    QCOMPARE(file.load(), platform::IniFile::LoadStatus::Loaded);
    QVERIFY(file.value(previewini::Window, previewini::Width).has_value());
    QCOMPARE(file.value(previewini::Setup, previewini::Zoom).value_or(QString()), QStringLiteral("65"));
    QCOMPARE(State().Settings.PreviewZoom, int16_t(65));
    QCOMPARE(file.value(previewini::Font, previewini::Name).value_or(QString()), State().Settings.FontName);
}

// Installed, the preview program lies among the editor's private files (<prefix>/lib/korvan6/),
// Preview.ini in the user's folder (never in the install folders, though this prefix may be
// written), and [CommandLine] names the document shown, whose text travels in a temporary file.
void PreviewHandoffTest::installedEditorStartsItsOwnPreviewAndNamesTheDocument()
{
    PrintRun run;
    const QString bin = run.root + QStringLiteral("/usr/bin/");
    const QString privateFiles = platform::installedPrivateFolderOf(bin);
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QDir().mkpath(privateFiles));
    {
        QFile f(privateFiles + PreviewProgramName);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    const QByteArray saved = qgetenv("KORVAN_PROGRAM_DIR");
    qputenv("KORVAN_PROGRAM_DIR", bin.toLocal8Bit());
    const auto restore = qScopeGuard([&saved] { qputenv("KORVAN_PROGRAM_DIR", saved); });
    const QString document = run.writeFile(QStringLiteral("Report 2026.txt"), "one two\r\n");
    QVERIFY(run.open(document, ModeText));
    State().PrintRange = RangeFile;
    ShowPreview();
    QVERIFY2(run.asker.questions().empty(), qPrintable(run.messages().join(u'|')));
    QCOMPARE(readAll(privateFiles + QStringLiteral("args.txt")), State().PreviewFile.toUtf8() + "\n");
    QCOMPARE(QFileInfo(State().PreviewFile).fileName(), QStringLiteral("Preview.tmp"));

    const QString ini = platform::userConfigFolder() + PreviewIniName;
    QCOMPARE(PreviewSettingsFolder(), platform::userConfigFolder());
    QVERIFY(!QFile::exists(bin + PreviewIniName));
    QVERIFY(!QFile::exists(privateFiles + PreviewIniName));
    platform::IniFile file(ini);
    QCOMPARE(file.load(), platform::IniFile::LoadStatus::Loaded);
    QCOMPARE(file.value(previewini::CommandLine, previewini::File).value_or(QString()), QStringLiteral("Report 2026.txt"));
    QCOMPARE(file.value(previewini::CommandLine, previewini::Path).value_or(QString()),
             QFileInfo(document).absolutePath() + u'/');

    // A text without a name clears the name an earlier preview left.
    run.f().mnuNew->trigger();
    run.asker.clear();
    run.f().WinTxt[0]->setText(QStringLiteral("abc"));
    ShowPreview();
    file.load();
    QCOMPARE(file.value(previewini::CommandLine, previewini::File).value_or(QStringLiteral("<none>")), QString());
    QCOMPARE(file.value(previewini::CommandLine, previewini::Path).value_or(QStringLiteral("<none>")), QString());
}

// The current block printed from the dialog and its preview hold the same lines: a lone LF
// before a later CR stays inside its line, as the engine prints it.
void PreviewHandoffTest::previewShowsTheBlocksLinesAsPrinted()
{
    if (!havePdfToText()) QSKIP("pdftotext (poppler-utils) is not installed");
    PrintRun run;
    StandIn program(run.root, kKeeper);
    run.f().WinTxt[0]->setText(QStringLiteral("alpha\nbeta\r\ngamma\ndelta"));
    run.f().CheckLenText();
    const QString pdf = run.root + QStringLiteral("/block.pdf");
    run.printText(RangeBlock, QStringLiteral("2"), QStringLiteral("1"), pdf);
    const QList<QStringList> printed = barePages(pdfPages(pdf));
    QCOMPARE(printed, (QList<QStringList>{{"alphabeta", "gamma", "delta"}}));
    ShowPreview(program.folder);
    QCOMPARE(previewPages(program), printed);
}

// BINARY text with bytes of 0x80 and above: the preview shows the characters the rich window
// prints, whether it previews the window's text or the whole (named) file.
void PreviewHandoffTest::previewShowsBinaryCharacters()
{
    if (!havePdfToText()) QSKIP("pdftotext (poppler-utils) is not installed");
    PrintRun run;
    StandIn program(run.root, kKeeper);
    const QString file = run.writeFile(QStringLiteral("bytes.bin"), "caf\xe9 \x80 \x83\r\nsecond\r\n");
    QVERIFY(run.open(file, ModeBinary));
    const QStringList expected{QStringLiteral("café€ƒ"), QStringLiteral("second")};

    const QString pdf = run.root + QStringLiteral("/bytes.pdf");
    run.asker.pushButton(platform::MsgAnswer::Ok);  // the system's print dialog
    run.asker.pushText(pdf);
    mnuPrint_Click();
    const QString printed = barePages(pdfPages(pdf)).value(0).join(QLatin1Char('|'));
    for (const QString &line : expected) QVERIFY2(printed.contains(line), qPrintable(printed));

    for (int16_t range : {int16_t(RangeFile), int16_t(RangeBlock)}) {
        State().PrintRange = range;
        ShowPreview(program.folder);
        QCOMPARE(previewPages(program), QList<QStringList>{expected});
    }
}

// The whole of a BINARY file shown in blocks, printed from the dialog (left open while the user
// went over to the BINARY file) and previewed: the same characters on the same pages.
void PreviewHandoffTest::binaryWholeFilePrintsAndPreviewsItsCharacters()
{
    if (!havePdfToText()) QSKIP("pdftotext (poppler-utils) is not installed");
    PrintRun run;
    StandIn program(run.root, kKeeper);
    const QString notes = run.writeFile(QStringLiteral("notes.txt"), "a TEXT file\r\n");
    const QString binary = run.writeFile(QStringLiteral("table.dat"), binaryLines(1500));
    QVERIFY(run.open(notes, ModeText));
    mnuPrint_Click();
    run.f().MenuToggleWind();
    QCOMPARE(State().CurFile, 1);
    run.f().SetReadMode(ModeBinary);
    OpenChosenFile(1, binary);
    QCOMPARE(State().BlockState[1], BlockMode::Blocks);
    run.asker.clear();
    Prints &p = Prints::form();
    p.Optall->setChecked(true);
    p.Optall_Click();
    const QString pdf = run.root + QStringLiteral("/table.pdf");
    run.asker.pushText(pdf);
    p.cmdPrint_Click();
    const QList<QStringList> printed = barePages(pdfPages(pdf));
    QVERIFY(printed.size() > 2);
    QCOMPARE(printed.first().first(), binaryLine(1));
    QCOMPARE(printed.last().last(), binaryLine(1500));
    ShowPreview(program.folder);
    QCOMPARE(previewPages(program), printed);
}

// A sheet chosen in the system's print dialog (Setup): the print comes out on it and the preview
// lays its pages out on it, page for page.
void PreviewHandoffTest::previewPaginatesOnTheChosenSheet()
{
    if (!havePdfToText()) QSKIP("pdftotext (poppler-utils) is not installed");
    PrintRun run;
    StandIn program(run.root, kKeeper);
    QString text;
    for (int i = 1; i <= 150; ++i) text += QStringLiteral("Row %1 of the sheet test\r\n").arg(i);
    run.f().WinTxt[0]->setText(text);
    run.f().CheckLenText();
    PrintDialogAsker dialog;
    dialog.sheet = QPageSize(QPageSize::A5);
    {
        const AskerSwap swap(dialog, run.asker);
        mnuPrint_Click();
        dialog.pushButton(platform::MsgAnswer::Ok);
        Prints::form().cmdSetup_Click();
    }
    QCOMPARE(dialog.offered.size(), size_t(1));
    const QString pdf = run.root + QStringLiteral("/a5.pdf");
    run.printText(RangeBlock, QStringLiteral("2"), QStringLiteral("1"), pdf);
    QVERIFY2(pdfPageSize(pdf).contains(QStringLiteral("A5")), qPrintable(pdfPageSize(pdf)));
    const QList<QStringList> printed = barePages(pdfPages(pdf));
    QVERIFY(printed.size() > 3);
    ShowPreview(program.folder);
    QCOMPARE(previewPages(program), printed);
}

QTEST_MAIN(PreviewHandoffTest)
#include "preview_handoff_test.moc"
