/*
 * Drives the editor's main window, FEdit, through whole starts of the program. Each test creates
 * an EditorRun, calls run.start with command-line arguments, and then checks the shared
 * EditorState returned by State(), the window's widgets and menu actions, and the questions the
 * scripted asker recorded. Tests that need stored settings write a SettingsRecord to
 * SettingsFileName() before the start and remove the file at the end. FFile::setModalDriver
 * scripts the file manager that a folder or pattern argument opens. The tests cover command-line
 * switches and extensions, mode switches, caption marks, menu enabling, tiling, the toolbar and
 * saved window placement.
 */
#include "dialogs/ffile.h"
#include "tests/support/feditprobe.h"
#include "dialogs/ffiledirbox.h"
#include "dialogs/ffilefilebox.h"
#include "editor/fedit.h"
#include "tests/support/editorrun.h"
#include "state/state.h"
#include "fileengine/core/kernelio.h"
#include "platform/core/asker.h"
#include "platform/core/registry.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "app/basmain.h"
#include "startup/core/regstore.h"
#include "startup/core/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using MsgKind = platform::MsgKind;

namespace {

// One start of the program in a temporary current folder, with a scripted asker.
using Run = testsupport::EditorRun;

// Replaces each "<root>" in a data row with the run's temporary root, so rows can name absolute
// paths that are only known at run time.
QString expand(QString text, const QString &root)
{
    return text.replace(QStringLiteral("<root>"), root);
}

}  // namespace

// Each private slot is one QtTest case, and a "_data" slot supplies the rows for the slot of the
// same name.
class FEditTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noArgumentsGivesAnEmptyTextWindow();
    void binarySwitchShowsTheCodeAndAllFiles();
    void commandLines_data();
    void commandLines();
    void missingNameGivesTheMessageAndAnEmptyWindow();
    void modeItemsShowAndHideTheToggles();
    void modeItemsFollowTheWindowsText();
    void flagChangedRewritesTheCaption();
    void commandsStayDisabledUntilConnected();
    void viewCodeSwitch();
    void menuTitlesFollowTheMode();
    void statusControlsAreReadable();
    void rejectedFontFallsBackToTheDefaults();
    void fontSizeZeroCountsAsTen();
    void folderOrPatternShowsTheFileManager_data();
    void folderOrPatternShowsTheFileManager();
    void fileChosenAtTheStartTakesItsOwnMode_data();
    void fileChosenAtTheStartTakesItsOwnMode();
    void missingFolderGivesThePathMessage();
    void sysColourSwitch();
    void slotFilesReadByTheCurrentMode();
    void tileEntriesArrangeTheWindows();
    void toolbarItemShowsAndHidesTheToolbar();
    void savedPlacementIsFittedIntoTheWorkArea();
};

void FEditTest::noArgumentsGivesAnEmptyTextWindow()
{
    Run run;
    FEdit &f = run.start({});
    const EditorState &s = State();
    // The caption carries the slot number counted from 1, and nothing follows it while no file
    // name is set.
    QCOMPARE(f.windowTitle(), QStringLiteral("Korvan6 - [1]"));
    QCOMPARE(FEditProbe::Labcar(f)->text(), QStringLiteral(" CAR= 0"));
    QCOMPARE(FEditProbe::Lablof(f)->text(), QStringLiteral(" LOF= 0"));
    QCOMPARE(f.Labmod->text(), QStringLiteral("TEXT "));
    QCOMPARE(s.FileMode[0], int(ModeText));
    QCOMPARE(s.FileMode[1], int(ModeText));
    QVERIFY(s.ReadOnlyFlag[0]);
    QVERIFY(s.ReadOnlyFlag[1]);
    QCOMPARE(s.FileFilter[0], QStringLiteral("*.txt"));
    QCOMPARE(s.FileFilter[1], QStringLiteral("*.txt"));
    QVERIFY(f.isVisible());
    QVERIFY(f.WinTxt[0]->isVisible());
    QVERIFY(!f.WinBin[0]->isVisible());
    QVERIFY(!f.WinTxt[1]->isVisible());
    QVERIFY(!f.chkRO->isVisible());
    QVERIFY(f.WinTxt[0]->Text().isEmpty());
    QVERIFY(f.mnuMode[0]->isChecked());
    QVERIFY(f.mnuMode[0]->isEnabled());
    QVERIFY(run.asker.questions().empty());
    // The word processor is found and remembered, so the next start does not probe again.
    QVERIFY(!s.WordUnavailable);
    QVERIFY(s.WordApp);
    QCOMPARE(GetUserSetting(QStringLiteral("Korvan6"), QStringLiteral("Installed"),
                            QStringLiteral("MSWord"), QString()),
             QStringLiteral("1"));
    QCOMPARE(s.UndoIndex, int16_t(-1));
    QCOMPARE(s.AppPath.right(1), QStringLiteral("/"));
    // The window frame and the task bar show the program's own icon, at the sizes they draw.
    QVERIFY(!f.windowIcon().isNull());
    // The icon has six sizes and gives an exact 48x48 pixmap, so no scaled image is drawn at that
    // size.
    QCOMPARE(f.windowIcon().pixmap(QSize(48, 48)).size(), QSize(48, 48));
    QCOMPARE(f.windowIcon().availableSizes().size(), 6);
    // Right after the start every right-margin item is disabled.
    for (QAction *item : f.mnuDes) QVERIFY(!item->isEnabled());
    // No busy cursor is left behind once the start is over.
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // Destroying the first window lets the second start build a new one against the setting the
    // first start stored.
    run.form.reset();
    run.start({});
    QVERIFY(!State().WordApp);
    QVERIFY(!State().WordUnavailable);
    QVERIFY(run.asker.questions().empty());
}

// The /B switch gives binary mode with the code label shown, "*.*" in both filters, the read-only
// box checked, the insert and cancel boxes unchecked and numbered rows disabled, and the current
// folder stays at the run's root.
void FEditTest::binarySwitchShowsTheCodeAndAllFiles()
{
    Run run;
    FEdit &f = run.start({QStringLiteral("/B")});
    const EditorState &s = State();
    QCOMPARE(s.FileMode[0], int(ModeBinary));
    QCOMPARE(f.Labmod->text(), QStringLiteral("BINARY "));
    QVERIFY(f.mnuCode->isChecked());
    QVERIFY(f.lblCode->isVisible());
    QCOMPARE(s.FileFilter[0], QStringLiteral("*.*"));
    QCOMPARE(s.FileFilter[1], QStringLiteral("*.*"));
    QVERIFY(f.WinBin[0]->isVisible());
    QVERIFY(!f.WinTxt[0]->isVisible());
    QVERIFY(f.chkRO->isVisible() && f.chkRO->isChecked());
    QVERIFY(f.chkInsert->isVisible() && !f.chkInsert->isChecked());
    QVERIFY(f.chkCanc->isVisible() && !f.chkCanc->isChecked());
    QVERIFY(!f.mnuNumRows->isEnabled());
    QVERIFY(f.WinBin[0]->isBinary());
    QCOMPARE(f.WinBin[0]->font().family(), QStringLiteral("Courier New"));
    QVERIFY(s.StartFile.isEmpty());
    QVERIFY(run.asker.questions().empty());
    QCOMPARE(QDir::currentPath(), run.root);
}

// Modes are compared to FileMode[0] as integers: the rows use 0 for text, 1 for binary and 2 for
// RTF. filter1 stays "*.txt" for a named file, and a folder or pattern sets both filters.
void FEditTest::commandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("filter0");
    QTest::addColumn<QString>("filter1");
    QTest::addColumn<QString>("startFile");

    const QString txt = QStringLiteral("*.txt");
    // With /T a short extension still sets the filter ("md" gives "*.md"), while the longer
    // "markdown" falls back to "*.txt"; a dot inside a folder name is no extension.
    QTest::newRow("T long extension") << QStringList{"/T", "notes.markdown"} << 0 << txt << txt
                                      << "<root>/notes.markdown";
    QTest::newRow("T short extension") << QStringList{"/t", "notes.md"} << 0 << "*.md" << "*.md"
                                       << "<root>/notes.md";
    QTest::newRow("T dot in folder") << QStringList{"/T", "<root>/x.y/z"} << 0 << txt << txt
                                     << "<root>/x.y/z";
    QTest::newRow("log") << QStringList{"readme.log"} << 0 << "*.log" << txt
                         << "<root>/readme.log";
    QTest::newRow("exe") << QStringList{"setup.exe"} << 1 << "*.exe" << txt << "<root>/setup.exe";
    // An upper-case "RTF" still selects RTF mode, and the filter is written in lower case.
    QTest::newRow("RTF") << QStringList{"letter.RTF"} << 2 << "*.rtf" << txt
                         << "<root>/letter.RTF";
    // Without an extension the filter is "*.*", and the content decides between binary and text.
    QTest::newRow("no extension") << QStringList{"data"} << 1 << "*.*" << txt << "<root>/data";
    QTest::newRow("no extension, text") << QStringList{"README"} << 0 << "*.*" << txt << "<root>/README";
    // A switch counts whether it comes before or after the name; in binary mode, the name's
    // extension still gives "*.txt".
    QTest::newRow("name then switch") << QStringList{"report.txt", "/B"} << 1 << txt << txt
                                      << "<root>/report.txt";
    QTest::newRow("switch then name") << QStringList{"/B", "report.txt"} << 1 << txt << txt
                                      << "<root>/report.txt";
    QTest::newRow("quoted name with blanks") << QStringList{"my report.txt"} << 0 << txt << txt
                                             << "<root>/my report.txt";
    QTest::newRow("absolute name") << QStringList{"<root>/sub/a.cpp"} << 0 << "*.cpp" << txt
                                   << "<root>/sub/a.cpp";
    QTest::newRow("RTF switch") << QStringList{"/RTF"} << 2 << "*.rtf" << txt << QString();
    // An unknown switch is ignored, and the start falls back to text mode.
    QTest::newRow("unknown switch") << QStringList{"/X"} << 0 << txt << txt << QString();
    // A folder or a pattern names no file: its mode is that of "txt" (the file manager, shown
    // on it, is cancelled by the run's driver).
    QTest::newRow("folder") << QStringList{"sub"} << 0 << "*.*" << "*.*" << QString();
    QTest::newRow("pattern") << QStringList{"sub/*.cpp"} << 0 << "*.cpp" << "*.cpp" << QString();
}

void FEditTest::commandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, mode);
    QFETCH(QString, filter0);
    QFETCH(QString, filter1);
    QFETCH(QString, startFile);

    Run run;
    // Every file any row may refer to is created in each run, so only the row's arguments differ
    // between runs.
    for (const char *name : {"readme.log", "setup.exe", "letter.RTF", "data", "report.txt",
                             "my report.txt", "sub/a.cpp", "x.y/z", "notes.markdown",
                             "notes.md", "README"})
        run.makeFile(QString::fromUtf8(name), QByteArray(name).endsWith(".RTF") ? QByteArray("{\\rtf1 abc}")
                                              // A file without extension is BINARY unless it holds text.
                                              : QByteArray(name) == "data" ? QByteArray("\x7f" "ELF\x02\x01\x01\0\0", 9)
                                              : QByteArray("abc"));
    for (QString &a : arguments) a = expand(a, run.root);
    FEdit &f = run.start(arguments);
    const EditorState &s = State();
    QCOMPARE(s.FileMode[0], mode);
    QCOMPARE(s.FileFilter[0], filter0);
    QCOMPARE(s.FileFilter[1], filter1);
    QCOMPARE(s.StartFile, expand(startFile, run.root));
    QVERIFY(run.asker.questions().empty());
    // A file that was opened is file 1's, unchanged.
    QCOMPARE(s.FileName[0], s.OpenResult ? s.StartFile : QString());
    // Slot 0 is current after the start, and loading the file did not mark it changed.
    QCOMPARE(s.CurFile, int16_t(0));
    QVERIFY(!f.FlagChanged(0));
    QCOMPARE(s.SysColourSwitch, false);
}

void FEditTest::missingNameGivesTheMessageAndAnEmptyWindow()
{
    Run run;
    // A name that does not exist gives exactly one error box whose text ends with the system
    // message in parentheses; the start then goes on with an empty text window.
    FEdit &f = run.start({QStringLiteral("nothing.txt")});
    const EditorState &s = State();
    QCOMPARE(run.asker.questions().size(), size_t(1));
    const platform::Question &q = run.asker.questions()[0];
    QCOMPARE(q.type, platform::Question::Type::MessageBox);
    QCOMPARE(q.msgKind(), MsgKind::Error);
    QCOMPARE(q.title, QStringLiteral("Korvan6"));
    QVERIFY2(q.text.endsWith(QStringLiteral(" (%1)").arg(platform::err::SystemMessage)),
             qPrintable(q.text));
    QCOMPARE(s.FileMode[0], int(ModeText));
    QCOMPARE(s.FileFilter[0], QStringLiteral("*.txt"));
    QVERIFY(s.StartFile.isEmpty());
    QVERIFY(f.isVisible());
    QVERIFY(f.WinTxt[0]->Text().isEmpty());
    // The extension rule set the mode, which rewrote the caption.
    QCOMPARE(f.windowTitle(), QStringLiteral("Korvan6 - [1] "));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The start ends in the root folder.
    QCOMPARE(QDir::currentPath(), QStringLiteral("/"));
}

void FEditTest::modeItemsShowAndHideTheToggles()
{
    Run run;
    FEdit &f = run.start({});
    EditorState &s = State();
    // The slot's flags are set before the switch, so the check boxes are seen to take these values
    // rather than defaults.
    s.InsFlag[0] = true;
    s.ReadOnlyFlag[0] = false;

    f.mnuMode[1]->trigger();
    QCOMPARE(s.FileMode[0], int(ModeBinary));
    QVERIFY(f.mnuMode[1]->isChecked() && !f.mnuMode[0]->isChecked() && !f.mnuMode[2]->isChecked());
    QVERIFY(f.chkInsert->isVisible() && f.chkInsert->isChecked());
    QVERIFY(f.chkCanc->isVisible() && !f.chkCanc->isChecked());
    QVERIFY(f.chkRO->isVisible() && !f.chkRO->isChecked());
    QVERIFY(!f.mnuNumRows->isEnabled());
    QVERIFY(f.lblCode->isVisible());
    QCOMPARE(s.FileFilter[0], QStringLiteral("*.*"));
    // The three boxes stand left of the mode label, in their order.
    QVERIFY(f.chkRO->x() < f.chkCanc->x());
    QVERIFY(f.chkCanc->x() < f.chkInsert->x());
    QVERIFY(f.chkInsert->x() + f.chkInsert->width() <= f.Labmod->x());
    // The mode label's right edge sits 4 pixels inside the central widget's right edge.
    QCOMPARE(f.Labmod->x() + f.Labmod->width(), f.centralWidget()->width() - 4);

    // RTF mode keeps using the WinBin widget but turns its binary display off, hides the three
    // boxes and the code label, and disables every font-size item.
    QVERIFY(f.WinBin[0]->isBinary());
    f.mnuMode[2]->trigger();
    QVERIFY(!f.WinBin[0]->isBinary());
    QCOMPARE(f.Labmod->text(), QStringLiteral("RTF "));
    QVERIFY(!f.chkInsert->isVisible() && !f.chkCanc->isVisible() && !f.chkRO->isVisible());
    QVERIFY(!f.lblCode->isVisible());
    QVERIFY(f.WinBin[0]->isVisible());
    QCOMPARE(s.FileFilter[0], QStringLiteral("*.rtf"));
    for (QAction *item : f.mnuFontDim) QVERIFY(!item->isEnabled());

    f.mnuMode[0]->trigger();
    QCOMPARE(f.Labmod->text(), QStringLiteral("TEXT "));
    QVERIFY(!f.chkRO->isVisible());
    QVERIFY(f.WinTxt[0]->isVisible() && !f.WinBin[0]->isVisible());
    QVERIFY(f.mnuMode[0]->isChecked() && !f.mnuMode[1]->isChecked());
    QCOMPARE(s.FileFilter[0], QStringLiteral("*.txt"));
    QCOMPARE(f.windowTitle(), QStringLiteral("Korvan6 - [1] "));
}

// CheckLenText disables all three mode items while the current window holds text and enables them
// again once it is empty; after the switch to binary, it looks at WinBin instead of WinTxt.
void FEditTest::modeItemsFollowTheWindowsText()
{
    Run run;
    FEdit &f = run.start({});
    f.WinTxt[0]->setText(QStringLiteral("abc"));
    f.CheckLenText();
    for (QAction *item : f.mnuMode) QVERIFY(!item->isEnabled());
    f.WinTxt[0]->setText(QString());
    f.CheckLenText();
    for (QAction *item : f.mnuMode) QVERIFY(item->isEnabled());

    f.mnuMode[1]->trigger();
    f.WinBin[0]->setText(QStringLiteral("x"));
    f.CheckLenText();
    for (QAction *item : f.mnuMode) QVERIFY(!item->isEnabled());
}

// The caption is "[n] name" with n the slot index plus 1, and the change mark is a single trailing
// "*": setting the flag twice adds no second mark, and clearing it removes only that one.
void FEditTest::flagChangedRewritesTheCaption()
{
    Run run;
    FEdit &f = run.start({});
    EditorState &s = State();
    s.FileName[1] = QStringLiteral("/x.txt");
    f.setFlagChanged(1, true);
    QVERIFY(f.FlagChanged(1));
    QCOMPARE(f.windowTitle(), QStringLiteral("Korvan6 - [2] /x.txt*"));
    f.setFlagChanged(1, true);
    QCOMPARE(f.windowTitle(), QStringLiteral("Korvan6 - [2] /x.txt*"));
    f.setFlagChanged(1, false);
    QCOMPARE(f.windowTitle(), QStringLiteral("Korvan6 - [2] /x.txt"));
    // A "*" in the name is no change mark.
    s.FileName[0] = QStringLiteral("/a*b.txt");
    f.setFlagChanged(0, true);
    QCOMPARE(f.windowTitle(), QStringLiteral("Korvan6 - [1] /a*b.txt*"));
    // The mode switch keeps the mark of a changed slot.
    f.SetReadMode(ModeText);
    QCOMPARE(f.windowTitle(), QStringLiteral("Korvan6 - [1] /a*b.txt*"));
}

// setCommandEnabled takes effect only once a handler is connected through connectCommand. A second
// connectCommand replaces the handler, which the count of 1 after one trigger confirms.
void FEditTest::commandsStayDisabledUntilConnected()
{
    Run run;
    FEdit &f = run.start({});
    // A command without a handler: the enabling rule alone does not make it usable.
    QAction unwired;
    unwired.setEnabled(false);
    f.setCommandEnabled(&unwired, true);
    QVERIFY(!unwired.isEnabled());
    f.connectCommand(&unwired, [] {});
    QVERIFY(unwired.isEnabled());
    // Connecting again replaces the handler instead of adding a second one.
    int finds = 0;
    f.connectCommand(f.mnuFind, [&finds] { ++finds; });
    f.connectCommand(f.mnuRefind, [] {});
    f.EnableFind(true);
    QVERIFY(f.mnuFind->isEnabled());
    // Find Next needs a search text.
    QVERIFY(!f.mnuRefind->isEnabled());
    State().FindText = QStringLiteral("x");
    f.EnableFind(true);
    QVERIFY(f.mnuRefind->isEnabled());
    f.mnuFind->trigger();
    QCOMPARE(finds, 1);
    f.EnableFind(false);
    QVERIFY(!f.mnuFind->isEnabled() && !f.mnuRefind->isEnabled());
}

// SetViewCode(1) shows the code label and checks the item, 2 hides and unchecks them, and 0 or any
// other value changes nothing; triggering the menu item toggles both.
void FEditTest::viewCodeSwitch()
{
    Run run;
    FEdit &f = run.start({});
    QVERIFY(!f.mnuCode->isChecked() && !f.lblCode->isVisible());
    f.SetViewCode(1);
    QVERIFY(f.mnuCode->isChecked() && f.lblCode->isVisible());
    f.SetViewCode(0);  // keeps the menu's state
    QVERIFY(f.mnuCode->isChecked() && f.lblCode->isVisible());
    f.SetViewCode(7);  // changes nothing
    QVERIFY(f.mnuCode->isChecked());
    f.SetViewCode(2);
    QVERIFY(!f.mnuCode->isChecked() && !f.lblCode->isVisible());
    f.mnuCode->trigger();
    QVERIFY(f.mnuCode->isChecked() && f.lblCode->isVisible());
    f.mnuCode->trigger();
    QVERIFY(!f.mnuCode->isChecked() && !f.lblCode->isVisible());
}

// Every command gets a handler so that only the mode rule decides enabling; emitting aboutToShow
// makes the menus work out their items again. Binary disables the line commands, the font item and
// the find item. RTF disables only the line commands, and text enables them.
void FEditTest::menuTitlesFollowTheMode()
{
    Run run;
    FEdit &f = run.start({});
    const std::initializer_list<QAction *> lineCommands = {
        f.mnuLFDelete, f.mnuLFInsert, f.mnuLFDosLike, f.mnuLFUnixLike,
        f.mnuNumPrefix, f.mnuLFPrefix, f.mnuLPostfix};
    for (QAction *item : lineCommands) f.connectCommand(item, [] {});
    f.connectCommand(f.mnuFont, [] {});
    f.connectCommand(f.mnuFindf, [] {});

    f.mnuMode[1]->trigger();
    Q_EMIT f.wEdit->aboutToShow();
    Q_EMIT f.wTools->aboutToShow();
    for (QAction *item : lineCommands) QVERIFY(!item->isEnabled());
    QVERIFY(!f.mnuFont->isEnabled() && !f.mnuFindf->isEnabled());

    f.mnuMode[2]->trigger();
    Q_EMIT f.wEdit->aboutToShow();
    Q_EMIT f.wTools->aboutToShow();
    for (QAction *item : lineCommands) QVERIFY(!item->isEnabled());
    QVERIFY(f.mnuFont->isEnabled() && f.mnuFindf->isEnabled());

    f.mnuMode[0]->trigger();
    Q_EMIT f.wEdit->aboutToShow();
    for (QAction *item : lineCommands) QVERIFY(item->isEnabled());
}

// After a /B start, every status control is visible, at least as wide as its size hint and inside
// the window.
void FEditTest::statusControlsAreReadable()
{
    Run run;
    FEdit &f = run.start({QStringLiteral("/B")});
    // Every shown status control is wide enough for its caption and inside the window.
    for (QWidget *w : std::initializer_list<QWidget *>{FEditProbe::Labcar(f), f.Labmod, f.chkInsert, f.chkCanc,
                                                       f.chkRO, FEditProbe::Lablof(f), f.lblCode}) {
        QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(w->objectName()));
        QVERIFY2(w->x() >= 0 && w->x() + w->width() <= f.centralWidget()->width(),
                 qPrintable(w->objectName()));
    }
    // The check boxes do not overlap each other.
    QVERIFY(f.chkRO->x() + f.chkRO->width() <= f.chkCanc->x());
    QVERIFY(f.chkCanc->x() + f.chkCanc->width() <= f.chkInsert->x());
    // The editing window lies between the two status rows.
    QVERIFY(f.WinBin[0]->y() >= FEditProbe::Labcar(f)->y() + FEditProbe::Labcar(f)->height());
    QVERIFY(f.WinBin[0]->y() + f.WinBin[0]->height() <= FEditProbe::Lablof(f)->y());
}

void FEditTest::rejectedFontFallsBackToTheDefaults()
{
    Run run;
    // A padded empty font name with size 12 is refused at the start. One information box shows the
    // stored name and size on separate lines, and the default font and size 10 then apply to both
    // text windows.
    SettingsRecord record;
    record.fontName = SettingsRecord::paddedFontName(QString());
    record.fontSize = 12;
    QDir().mkpath(QFileInfo(SettingsFileName()).absolutePath());
    QFile ini(SettingsFileName());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(record.serialize());
    ini.close();

    FEdit &f = run.start({});
    QCOMPARE(run.asker.questions().size(), size_t(1));
    const platform::Question &q = run.asker.questions()[0];
    QCOMPARE(q.msgKind(), MsgKind::Information);
    QCOMPARE(q.title, QStringLiteral("Error Font Setting"));
    QCOMPARE(q.text, QStringLiteral("FontName= ''\r\nFontSize= 12\r\n\r\nUnsupported Character Font."));
    // The default font is then used for every window.
    QCOMPARE(State().Settings.FontName, QStringLiteral("Courier New"));
    QCOMPARE(f.WinTxt[0]->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(f.WinTxt[1]->font().pointSizeF(), 10.0);
    QVERIFY(f.isVisible());
    QFile::remove(SettingsFileName());
}

// A stored size of 0 is no rejected font: the other settings stay as stored.
void FEditTest::fontSizeZeroCountsAsTen()
{
    Run run;
    SettingsRecord record;
    record.fontSize = 0;
    record.tabWidth = 7;
    record.keepBackup = true;
    QDir().mkpath(QFileInfo(SettingsFileName()).absolutePath());
    QFile ini(SettingsFileName());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(record.serialize());
    ini.close();

    // A size of 0 is read as 10 without any message, and the other stored fields such as tab width
    // and keepBackup are kept.
    FEdit &f = run.start({});
    QVERIFY(run.asker.questions().empty());
    QCOMPARE(State().Settings.FontSize, 10.0);
    QCOMPARE(State().Settings.record.tabWidth, int16_t(7));
    QVERIFY(State().Settings.record.keepBackup);
    QCOMPARE(f.WinTxt[0]->font().pointSizeF(), 10.0);
    QFile::remove(SettingsFileName());
}

// Each row gives the argument, the folder and pattern the file manager must show, and whether the
// driver picks a file. A bare folder gets "*.*" whether or not it ends in "/", and a "?" wildcard
// counts as a pattern.
void FEditTest::folderOrPatternShowsTheFileManager_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("choose");
    QTest::newRow("folder, cancelled") << "sub" << "<root>/sub" << "*.*" << false;
    QTest::newRow("folder, chosen") << "<root>/sub/" << "<root>/sub" << "*.*" << true;
    QTest::newRow("pattern, chosen") << "sub/*.cpp" << "<root>/sub" << "*.cpp" << true;
    QTest::newRow("pattern with ?") << "sub/?.cpp" << "<root>/sub" << "?.cpp" << false;
}

void FEditTest::folderOrPatternShowsTheFileManager()
{
    QFETCH(QString, argument);
    QFETCH(QString, folder);
    QFETCH(QString, pattern);
    QFETCH(bool, choose);
    Run run;
    const QString chosen = run.makeFile(QStringLiteral("sub/a.cpp"));
    int shown = 0;
    QString caption, shownPattern, shownFolder;
    // The driver takes the place of the modal run of the dialog. It records what the dialog shows
    // and then presses OK with the created file, or Esc.
    FFile::setModalDriver([&](FFile &dialog) {
        ++shown;
        caption = dialog.windowTitle();
        shownPattern = dialog.Filebox->Pattern();
        shownFolder = dialog.Filebox->Path();
        if (choose) {
            dialog.Textfile->setText(chosen);
            dialog.comOK_Click();
        } else {
            dialog.comEsc_Click();
        }
    });
    run.start({expand(argument, run.root)});
    QCOMPARE(shown, 1);
    QCOMPARE(caption, QStringLiteral("Open"));
    QCOMPARE(shownPattern, pattern);
    QCOMPARE(QDir::cleanPath(shownFolder), expand(folder, run.root));
    QCOMPARE(State().FileFilter[0], pattern);
    QCOMPARE(State().FileFilter[1], pattern);
    QCOMPARE(State().StartFile, choose ? chosen : QString());
    // The current folder ends at the shown folder whether the dialog was cancelled or a file was
    // chosen.
    QCOMPARE(QDir::currentPath(), expand(folder, run.root));
    QVERIFY(run.asker.questions().empty());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void FEditTest::fileChosenAtTheStartTakesItsOwnMode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("mode");
    QTest::newRow("README") << "README" << QByteArray("Caf\xc3\xa9 on the corner.\n") << int(ModeText);
    QTest::newRow("notes.md") << "notes.md" << QByteArray("# Notes\n") << int(ModeText);
    QTest::newRow("a program without extension") << "tool" << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10)
                                                 << int(ModeBinary);
    QTest::newRow("RTF") << "letter.rtf" << QByteArray("{\\rtf1 Hi}") << int(ModeRtf);
}

// A folder given at the start names no file: the file chosen in the file manager then gets the
// mode its own name and content call for, as a file named on the command line does.
void FEditTest::fileChosenAtTheStartTakesItsOwnMode()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, mode);
    Run run;
    // The driver always picks the created file, so only its name and bytes decide the mode.
    const QString chosen = run.makeFile(QStringLiteral("sub/") + name, bytes);
    FFile::setModalDriver([&](FFile &dialog) {
        dialog.Textfile->setText(chosen);
        dialog.comOK_Click();
    });
    run.start({run.path(QStringLiteral("sub"))});
    QCOMPARE(State().FileName[0], chosen);
    QCOMPARE(State().FileMode[0], mode);
    // The filter stays "*.*" from the folder argument, even though the mode follows the chosen
    // file.
    QCOMPARE(State().FileFilter[0], QStringLiteral("*.*"));
}

void FEditTest::missingFolderGivesThePathMessage()
{
    Run run;
    // A pattern in a folder that does not exist gives one information box. Its text starts with
    // the folder path, its trailing "/" and a blank line, and ends with an error number in
    // parentheses; the window still opens.
    FEdit &f = run.start({QStringLiteral("nofolder/*.txt")});
    QCOMPARE(run.asker.questions().size(), size_t(1));
    const platform::Question &q = run.asker.questions()[0];
    QCOMPARE(q.msgKind(), MsgKind::Information);
    QCOMPARE(q.title, QStringLiteral("Korvan6"));
    QVERIFY2(q.text.startsWith(run.root + QStringLiteral("/nofolder/\r\n\r\n")), qPrintable(q.text));
    QVERIFY2(q.text.endsWith(QStringLiteral(" (76)")), qPrintable(q.text));
    QVERIFY(f.isVisible());
    QVERIFY(State().StartFile.isEmpty());
}

void FEditTest::sysColourSwitch()
{
    Run run;
    // /syscolor only sets SysColourSwitch, and the mode stays text.
    run.start({QStringLiteral("/syscolor")});
    QVERIFY(State().SysColourSwitch);
    QCOMPARE(State().FileMode[0], int(ModeText));
    QVERIFY(run.asker.questions().empty());
}

// GET_ decodes by the slot's FileMode at the time of the call. The same byte read in binary mode
// gives the character with that code, while in text mode it is not valid UTF-8 and comes back as
// an escape character. SEEK_ returns to the byte so the same byte is read twice.
void FEditTest::slotFilesReadByTheCurrentMode()
{
    Run run;
    const QString path = run.makeFile(QStringLiteral("e.bin"), QByteArray("\xE9", 1));
    run.start({});
    EditorState &s = State();
    cKernelIO &io = *s.KernelIO[0];
    const int32_t h = io.OPEN_(path, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
    QVERIFY(h != 0);
    QString buffer(1, QLatin1Char(' '));
    int32_t read = 0;
    s.FileMode[0] = ModeBinary;
    io.GET_(h, buffer, read, true);
    QCOMPARE(read, 1);
    QCOMPARE(buffer, QString(QChar(0xE9)));
    io.SEEK_(h, 0, 1, true);
    s.FileMode[0] = ModeText;
    buffer = QString(1, QLatin1Char(' '));
    io.GET_(h, buffer, read, true);
    QCOMPARE(read, 1);
    QVERIFY(buffer != QString(QChar(0xE9)));  // not valid UTF-8: an escape, not the letter
    io.CLOSE_(-1);
}

// Vertical tiling puts the two text windows side by side, each w / 2 wide. Horizontal tiling
// splits the height from the top of the first window down to 8 pixels above the LOF label into two
// halves. Triggering the checked tile item, or choosing Single Window, shows only the first window
// again at the full height.
void FEditTest::tileEntriesArrangeTheWindows()
{
    Run run;
    FEdit &f = run.start({});
    const EditorState &s = State();
    f.resize(800, 500);
    const int w = f.centralWidget()->width();

    f.mnuTile[1]->trigger();  // vertical
    QCOMPARE(s.WindowLayout, WindowArrangement::TiledVertical);
    QVERIFY(f.mnuTile[1]->isChecked() && !f.mnuToggleScreen[0]->isChecked());
    QVERIFY(f.WinTxt[0]->isVisible() && f.WinTxt[1]->isVisible());
    QCOMPARE(f.WinTxt[0]->width(), w / 2);
    QCOMPARE(f.WinTxt[1]->x(), w / 2);
    QCOMPARE(f.WinTxt[1]->y(), f.WinTxt[0]->y());
    // A larger window keeps the tiling.
    f.resize(1000, 600);
    QCOMPARE(f.WinTxt[0]->width(), f.centralWidget()->width() / 2);
    QCOMPARE(f.WinTxt[1]->width(), f.WinTxt[0]->width());

    f.mnuTile[0]->trigger();  // horizontal
    QCOMPARE(s.WindowLayout, WindowArrangement::TiledHorizontal);
    QVERIFY(!f.mnuTile[1]->isChecked());
    const int bottom = FEditProbe::Lablof(f)->y() - 8;
    QCOMPARE(f.WinTxt[0]->height(), (bottom - f.WinTxt[0]->y()) / 2);
    QCOMPARE(f.WinTxt[1]->y(), f.WinTxt[0]->y() + f.WinTxt[0]->height());
    QCOMPARE(f.WinTxt[0]->width(), f.centralWidget()->width());

    // Unchecking the checked entry goes back to the single window.
    f.mnuTile[0]->trigger();
    QCOMPARE(s.WindowLayout, WindowArrangement::Single);
    QVERIFY(f.mnuToggleScreen[0]->isChecked());
    QVERIFY(f.WinTxt[0]->isVisible() && !f.WinTxt[1]->isVisible());
    QCOMPARE(f.WinTxt[0]->height(), bottom - f.WinTxt[0]->y());

    // Single Window when already single changes nothing and stays checked.
    f.mnuToggleScreen[0]->trigger();
    QVERIFY(f.mnuToggleScreen[0]->isChecked());
    QCOMPARE(s.WindowLayout, WindowArrangement::Single);
    f.mnuTile[1]->trigger();
    f.mnuToggleScreen[0]->trigger();
    QCOMPARE(s.WindowLayout, WindowArrangement::Single);
    QVERIFY(!f.mnuTile[0]->isChecked() && !f.mnuTile[1]->isChecked());
    QVERIFY(!f.WinTxt[1]->isVisible());
}

// The toolbar item toggles picUcTool and stores the choice in toolbarVisible; the toolbar sits at
// least 4 pixels right of the CAR label.
void FEditTest::toolbarItemShowsAndHidesTheToolbar()
{
    Run run;
    FEdit &f = run.start({});
    QVERIFY(f.mnuToolbar->isChecked());
    QVERIFY(f.picUcTool->isVisible());
    QVERIFY(f.picUcTool->x() >= FEditProbe::Labcar(f)->x() + FEditProbe::Labcar(f)->width() + 4);
    f.mnuToolbar->trigger();
    QVERIFY(!f.mnuToolbar->isChecked());
    QVERIFY(!f.picUcTool->isVisible());
    QVERIFY(!State().Settings.record.toolbarVisible);
    f.mnuToolbar->trigger();
    QVERIFY(f.picUcTool->isVisible());
    QVERIFY(State().Settings.record.toolbarVisible);
}

// A stored placement that is far off screen and far too large is cut to the work area and pushed
// so its right and bottom edges meet the area's, stored in twips as pixels times TwipsPerPixel.
// For example, an area 1280 wide at the origin with 15 twips per pixel gives a width of 19200 and
// a left of 1280 x 15 - 19200 = 0.
void FEditTest::savedPlacementIsFittedIntoTheWorkArea()
{
    Run run;
    SettingsRecord record;
    record.windowLeft = -3000;
    record.windowTop = -15;
    record.windowWidth = 1000000;
    record.windowHeight = 1000000;
    QDir().mkpath(QFileInfo(SettingsFileName()).absolutePath());
    QFile ini(SettingsFileName());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(record.serialize());
    ini.close();

    FEdit &f = run.start({});
    const EditorState &s = State();
    const QRect area = f.screen()->availableGeometry();
    const SettingsRecord &r = s.Settings.record;
    QCOMPARE(r.windowWidth, area.width() * s.TwipsPerPixelX);
    QCOMPARE(r.windowHeight, area.height() * s.TwipsPerPixelY);
    QCOMPARE(r.windowLeft, (area.right() + 1) * s.TwipsPerPixelX - r.windowWidth);
    QCOMPARE(r.windowTop, (area.bottom() + 1) * s.TwipsPerPixelY - r.windowHeight);
    QVERIFY(f.width() <= area.width());
    QFile::remove(SettingsFileName());
}

// QTEST_MAIN creates the QApplication that the widgets need and runs every slot; the moc include
// is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(FEditTest)
#include "fedit_test.moc"

