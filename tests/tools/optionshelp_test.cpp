// The colour options against Korvan.ini, the colours on the windows, Quick Help, the help pages
// and the About box.
#include "tools_fixture.h"

#include "tests/support/feditprobe.h"

#include "dialogs/iobox.h"
#include "platform/widgets/syscolor.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "startup/core/settings.h"
#include "startup/core/settingscolours.h"
#include "tools/ascii.h"
#include "tools/calc.h"
#include "tools/fabout.h"
#include "tools/helpwindow.h"
#include "tools/options.h"
#include "dialogs/windowcolours.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTextBrowser>
#include <QtTest>

#ifndef KORVAN_HELP_SOURCE_DIR
// With no help source folder given by the build, the empty default makes helpPagesShowInTheBrowser
// skip itself.
#define KORVAN_HELP_SOURCE_DIR ""
#endif

// Qt Test runs each private slot as a test in the declared order, and `cleanup` after each one, so
// every test starts with no settings file and no help folder.
class OptionsHelpTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void listHoldsEightOrTwelve();
    void firstBarEditsMainWindowBackground();
    void foregroundFrameThenAnotherElement();
    void tabWidths_data();
    void tabWidths();
    void okWritesTheSettingsFile();
    void cancelReadsTheSettingsFileAgain();
    void cancelWithoutFileGivesTheDefaults();
    void writeProtectedFileIsReported();
    void mainWindowTakesTheColours();
    void messageBoxTextTakesOtherWindowColours();
    void outOfRangeEntryIsClamped();
    void sysColourChangesThePaletteUntilRestored();
    void sysColourElementsEachHaveTheirOwnColour();

    void quickHelpIsAScrollingList();
    void helpPagesShowInTheBrowser();
    void missingHelpFolderNamesThePath();
    void aboutBoxText();
    void aboutBoxIntervalAndModeless();
    void aboutAddressOpensAndCloses();
};

namespace {

// A missing or unreadable file, or a record that fails to deserialize, gives a default record, so
// comparisons fail on the values instead of on the I/O.
SettingsRecord recordOnDisk()
{
    QFile f(SettingsFileName());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return SettingsRecord::deserialize(f.readAll()).value_or(SettingsRecord{});
}

void writeRecord(const SettingsRecord &r)
{
    WriteSettingsRecord(r, SettingsFileName());
}

// Runs `act` on the Options dialog shown by the menu.
void withOptions(FEdit &f, const std::function<void(Options &)> &act)
{
    // The driver receives the dialog that the menu opens; every caller here closes it through OK
    // or Cancel. Clearing the driver afterwards keeps it from reaching a later opening of the
    // dialog.
    Options::setModalDriver(act);
    f.mnuDisplay->trigger();
    Options::setModalDriver(nullptr);
}

// The program folder of the test, where the help folder is looked for.
QString helpFolderOfTheRun()
{
    return HelpFolder();
}

}  // namespace

void OptionsHelpTest::cleanup()
{
    // rmdir comes first because writeProtectedFileIsReported puts a folder at the settings path,
    // which QFile::remove does not delete; on a plain file rmdir just fails.
    QDir().rmdir(SettingsFileName());
    QFile::remove(SettingsFileName());
    QDir(helpFolderOfTheRun()).removeRecursively();
}

void OptionsHelpTest::listHoldsEightOrTwelve()
{
    // The /SYSCOLOR switch adds the four system-colour elements to the list, so it holds 12
    // entries instead of 8.
    for (const bool sys : {false, true}) {
        ToolsRun run;
        FEdit &f = run.start(sys ? QStringList{QStringLiteral("/SYSCOLOR")} : QStringList{});
        int count = -1;
        withOptions(f, [&](Options &o) {
            count = o.Listobj->count();
            QCOMPARE(o.windowTitle(), QStringLiteral("Options"));
            QCOMPARE(o.Labcol->text(), QStringLiteral("Example"));
            QCOMPARE(o.Listobj->currentRow(), 0);
            QVERIFY(!o.fraBack->font().bold());
            QVERIFY(!o.fraFore->font().bold());
            o.comEscOp_Click();
        });
        QCOMPARE(count, sys ? 12 : 8);
        // Cancel unloads the dialog, so it is no longer loaded once the driver returns.
        QVERIFY(!Options::isLoaded());
    }
}

void OptionsHelpTest::firstBarEditsMainWindowBackground()
{
    ToolsRun run;
    FEdit &f = run.start();
    const ColourTables before = State().Settings.record.colours;
    withOptions(f, [&](Options &o) {
        // No table is active until a slider moves; moving red selects the background table, bolds
        // its frame and writes straight into the run's record and the Example label.
        QCOMPARE(o.activeTable(), Options::Table::None);
        o.hsRed->setValue(17);
        QCOMPARE(o.activeTable(), Options::Table::Background);
        QVERIFY(o.fraBack->font().bold());
        QCOMPARE(o.lblR->text(), QStringLiteral("17"));
        const ColourTables now = State().Settings.record.colours;
        QCOMPARE(now.back[MainWindowBackground].red, int16_t(17));
        // Only the background entry changed; the foreground of the same element keeps its old
        // value.
        QCOMPARE(now.fore[MainWindowBackground], before.fore[MainWindowBackground]);
        QCOMPARE(o.Labcol->palette().color(QPalette::Window).red(), 17);
        o.comEscOp_Click();
    });
}

void OptionsHelpTest::foregroundFrameThenAnotherElement()
{
    ToolsRun run;
    FEdit &f = run.start();
    ColourTables &t = State().Settings.record.colours;
    t.fore[CarLabel] = ColourEntry{1, 2, 3};
    t.back[CarLabel] = ColourEntry{9, 9, 9};
    withOptions(f, [&](Options &o) {
        // Clicking the foreground colour label selects the foreground table; choosing another list
        // row then loads that element's foreground (1, 2, 3) into the sliders.
        QTest::mouseClick(o.lblForeCol, Qt::LeftButton);
        QCOMPARE(o.activeTable(), Options::Table::Foreground);
        QVERIFY(o.fraFore->font().bold());
        QVERIFY(!o.fraBack->font().bold());
        o.Listobj->setCurrentRow(CarLabel);
        QCOMPARE(o.hsRed->value(), 1);
        QCOMPARE(o.hsGreen->value(), 2);
        QCOMPARE(o.hsBlue->value(), 3);
        QCOMPARE(o.lblB->text(), QStringLiteral("3"));
        o.hsBlue->setValue(200);
        // Only blue of the foreground moves to 200; the background 9, 9, 9 is untouched.
        QCOMPARE(State().Settings.record.colours.fore[CarLabel], (ColourEntry{1, 2, 200}));
        QCOMPARE(State().Settings.record.colours.back[CarLabel], (ColourEntry{9, 9, 9}));
        // Large steps of 10.
        QCOMPARE(o.hsBlue->pageStep(), 10);
        QCOMPARE(o.hsBlue->maximum(), 255);
        o.comEscOp_Click();
    });
}

void OptionsHelpTest::tabWidths_data()
{
    QTest::addColumn<QString>("typed");
    // Worked rows: 76 is accepted and 77 and -1 are refused, so the width must lie in 0..76, while
    // text that is no number, "abc", is accepted as 0.
    QTest::addColumn<int>("stored");  // -1: refused, the dialog stays
    QTest::newRow("76") << "76" << 76;
    QTest::newRow("77") << "77" << -1;
    QTest::newRow("-1") << "-1" << -1;
    QTest::newRow("abc") << "abc" << 0;
    QTest::newRow("8") << "8" << 8;
}

void OptionsHelpTest::tabWidths()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    ToolsRun run;
    FEdit &f = run.start();
    bool stayed = false;
    withOptions(f, [&](Options &o) {
        o.tabText->setText(typed);
        o.comOKop_Click();
        // The dialog still being loaded after OK means OK was refused; the refused dialog is then
        // cancelled so that the driver returns.
        stayed = Options::isLoaded();
        if (stayed) {
            QVERIFY(o.tabText->text().isEmpty());
            o.comEscOp_Click();
        }
    });
    QCOMPARE(stayed, stored < 0);
    if (stored >= 0) {
        QCOMPARE(recordOnDisk().tabWidth, int16_t(stored));
        QCOMPARE(State().TabSpaces, int16_t(stored));
    } else {
        // A refused width writes nothing, so no settings file exists afterwards.
        QVERIFY(!QFile::exists(SettingsFileName()));
    }
}

void OptionsHelpTest::okWritesTheSettingsFile()
{
    ToolsRun run;
    FEdit &f = run.start();
    withOptions(f, [&](Options &o) {
        o.Listobj->setCurrentRow(MainTextWindow);
        o.hsGreen->setValue(99);
        o.Listobj->setCurrentRow(OtherWindowBackground);
        o.fraFore_Click();
        o.hsRed->setValue(50);  // foreground 1 is stored as black whatever it was set to
        o.autoCheck->setChecked(true);
        o.chkBak->setChecked(true);
        o.tabText->setText(QStringLiteral("6"));
        o.comOKop_Click();
    });
    QVERIFY(!Options::isLoaded());
    const SettingsRecord r = recordOnDisk();
    QCOMPARE(r.colours.back[MainTextWindow].green, int16_t(99));
    QCOMPARE(r.colours.fore[OtherWindowBackground], (ColourEntry{0, 0, 0}));
    QVERIFY(r.autoSave);
    QVERIFY(r.keepBackup);
    QCOMPARE(r.tabWidth, int16_t(6));
    // OK applies the settings at once: the auto-save timer starts and the main text window shows
    // the new green of 99.
    QVERIFY(f.TmAutoSave->isActive());
    QCOMPARE(f.WinTxt[0]->BackColor().green(), 99);
    // The edits stay in the record of the run.
    QCOMPARE(State().Settings.record.colours.back[MainTextWindow].green, int16_t(99));
}

void OptionsHelpTest::cancelReadsTheSettingsFileAgain()
{
    ToolsRun run;
    // The record is written before start so that start loads it into the run's record.
    SettingsRecord stored;
    stored.colours = DefaultColourTables(GetSysColor);
    stored.colours.back[LofLabel] = ColourEntry{10, 20, 30};
    stored.tabWidth = 3;
    writeRecord(stored);
    FEdit &f = run.start();
    QCOMPARE(State().Settings.record.colours.back[LofLabel], (ColourEntry{10, 20, 30}));
    withOptions(f, [&](Options &o) {
        o.Listobj->setCurrentRow(LofLabel);
        o.hsRed->setValue(200);
        o.tabText->setText(QStringLiteral("9"));
        // Slider edits reach the run's record at once, before OK or Cancel.
        QCOMPARE(State().Settings.record.colours.back[LofLabel].red, int16_t(200));
        o.comEscOp_Click();
    });
    // Cancel reads the file again, undoing both the colour edit and the typed tab width of 9.
    QCOMPARE(State().Settings.record.colours.back[LofLabel], (ColourEntry{10, 20, 30}));
    QCOMPARE(State().Settings.record.tabWidth, int16_t(3));
    QCOMPARE(recordOnDisk().colours.back[LofLabel], (ColourEntry{10, 20, 30}));
}

void OptionsHelpTest::cancelWithoutFileGivesTheDefaults()
{
    ToolsRun run;
    FEdit &f = run.start();
    // Removing the file after start leaves Cancel nothing to read, so it falls back to the default
    // tables built from the system colours.
    QFile::remove(SettingsFileName());
    withOptions(f, [&](Options &o) {
        o.hsBlue->setValue(1);
        // Esc is Cancel.
        QTest::keyClick(&o, Qt::Key_Escape);
    });
    QVERIFY(!Options::isLoaded());
    QCOMPARE(State().Settings.record.colours, DefaultColourTables(GetSysColor));
}

void OptionsHelpTest::writeProtectedFileIsReported()
{
    ToolsRun run;
    FEdit &f = run.start();
    // A folder in the file's place cannot be replaced by the record, even by root.
    QFile::remove(SettingsFileName());
    QVERIFY(QDir().mkpath(SettingsFileName()));
    withOptions(f, [&](Options &o) {
        o.tabText->setText(QStringLiteral("5"));
        o.comOKop_Click();
    });
    // The folder is removed right after OK so that the assertions below do not leave it behind
    // when they fail.
    QDir().rmdir(SettingsFileName());
    QVERIFY(!Options::isLoaded());
    const auto messages = run.messages();
    QCOMPARE(messages.size(), size_t(1));
    // One message of kind 1 titled "Display" reports the failed write, with the file name and
    // error number in the text.
    QCOMPARE(messages[0].text, QStringLiteral("The File Korvan.ini is write-protected,\r\nthe changes cannot be saved. (75)"));
    QCOMPARE(messages[0].kind, 1);
    QCOMPARE(messages[0].title, QStringLiteral("Display"));
    // The edits stay in the record of the run.
    QCOMPARE(State().Settings.record.tabWidth, int16_t(5));
}

void OptionsHelpTest::mainWindowTakesTheColours()
{
    ToolsRun run;
    FEdit &f = run.start();
    ColourTables &t = State().Settings.record.colours;
    // Each entry gets distinct numbers so each widget can be traced to its element: the LofLabel
    // background 1, 2, 3 colours the Lablof label, the read-only check box and the go-to label.
    t.back[LofLabel] = ColourEntry{1, 2, 3};
    t.fore[LofLabel] = ColourEntry{4, 5, 6};
    t.back[CharCodeLabel] = ColourEntry{7, 8, 9};
    t.back[MainTextWindow] = ColourEntry{10, 11, 12};
    t.fore[MainTextWindow] = ColourEntry{13, 14, 15};
    t.back[OtherTextWindow] = ColourEntry{16, 17, 18};
    t.back[MainWindowBackground] = ColourEntry{19, 20, 21};
    f.SetMainFormColors();
    QCOMPARE(FEditProbe::Lablof(f)->palette().color(QPalette::Window), QColor(1, 2, 3));
    QCOMPARE(FEditProbe::Lablof(f)->palette().color(QPalette::WindowText), QColor(4, 5, 6));
    QCOMPARE(f.chkRO->palette().color(QPalette::Window), QColor(1, 2, 3));
    QCOMPARE(FEditProbe::lblGoTo(f)->palette().color(QPalette::Window), QColor(1, 2, 3));
    QCOMPARE(f.lblCode->palette().color(QPalette::Window), QColor(7, 8, 9));
    QCOMPARE(f.WinTxt[1]->BackColor(), QColor(10, 11, 12));
    QCOMPARE(f.WinTxt[0]->ForeColor(), QColor(13, 14, 15));
    QCOMPARE(f.WinBin[0]->BackColor(), QColor(10, 11, 12));
    QCOMPARE(FEditProbe::txtBlockNum(f)->palette().color(QPalette::Base), QColor(16, 17, 18));
    QCOMPARE(f.centralWidget()->palette().color(QPalette::Window), QColor(19, 20, 21));
    // BINARY text takes foreground 6; an RTF document keeps its own colours.
    f.SetReadMode(ModeBinary);
    f.WinBin[0]->setText(QStringLiteral("abc"));
    f.setFlagChanged(0, false);
    f.SetMainFormColors();
    f.WinBin[0]->setSelStart(1);
    QCOMPARE(f.WinBin[0]->SelColor().value_or(QColor()), QColor(13, 14, 15));
    QVERIFY(!f.FlagChanged(0));
}

void OptionsHelpTest::messageBoxTextTakesOtherWindowColours()
{
    ToolsRun run;
    run.start();
    // The colours are set after start but before the box is built, so the box takes them when it
    // is constructed.
    State().Settings.record.colours.back[OtherWindowBackground] = ColourEntry{200, 210, 220};
    State().Settings.record.colours.fore[OtherWindowBackground] = ColourEntry{5, 6, 7};
    platform::Question q;
    q.text = QStringLiteral("Hello");
    q.kind = 1;
    q.title = QStringLiteral("T");
    Iobox box(q);
    QCOMPARE(box.mLabel->palette().color(QPalette::Base), QColor(200, 210, 220));
    QCOMPARE(box.mLabel->palette().color(QPalette::Text), QColor(5, 6, 7));
}

void OptionsHelpTest::outOfRangeEntryIsClamped()
{
    ToolsRun run;
    SettingsRecord stored;
    stored.colours = DefaultColourTables(GetSysColor);
    // Out-of-range entries are clamped to 0..255 when loaded: -20, 300 and 32767 show as 0, 255
    // and 255 on the label and on the sliders.
    stored.colours.back[LofLabel] = ColourEntry{-20, 300, 32767};
    writeRecord(stored);
    FEdit &f = run.start();
    QCOMPARE(FEditProbe::Lablof(f)->palette().color(QPalette::Window), QColor(0, 255, 255));
    withOptions(f, [&](Options &o) {
        o.Listobj->setCurrentRow(LofLabel);
        o.fraBack_Click();
        QCOMPARE(o.hsRed->value(), 0);
        QCOMPARE(o.hsGreen->value(), 255);
        QCOMPARE(o.lblG->text(), QStringLiteral("255"));
        o.comEscOp_Click();
    });
}

void OptionsHelpTest::sysColourChangesThePaletteUntilRestored()
{
    // The application palette is saved so it can be set back at the end, whatever the run changed.
    const QPalette original = QApplication::palette();
    {
        ToolsRun run;
        SettingsRecord stored;
        stored.colours = DefaultColourTables(GetSysColor);
        stored.colours.back[ToolsBar] = ColourEntry{1, 2, 3};
        stored.colours.fore[MenuSelection] = ColourEntry{4, 5, 6};
        writeRecord(stored);
        run.start({QStringLiteral("/SYSCOLOR")});
        // With the switch, the ToolsBar background becomes the application's window colour and the
        // MenuSelection foreground becomes the menus' highlighted text; RestoreSystemColours then
        // returns the window colour.
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(1, 2, 3));
        QCOMPARE(QApplication::palette("QMenu").color(QPalette::Active, QPalette::HighlightedText), QColor(4, 5, 6));
        RestoreSystemColours();
        QCOMPARE(QApplication::palette().color(QPalette::Window), original.color(QPalette::Window));
    }
    {
        // Without the switch the palette is never touched.
        ToolsRun run;
        SettingsRecord stored;
        stored.colours = DefaultColourTables(GetSysColor);
        stored.colours.back[ToolsBar] = ColourEntry{1, 2, 3};
        writeRecord(stored);
        run.start();
        QCOMPARE(QApplication::palette().color(QPalette::Window), original.color(QPalette::Window));
    }
    QApplication::setPalette(original);
}

void OptionsHelpTest::sysColourElementsEachHaveTheirOwnColour()
{
    const QPalette original = QApplication::palette();
    // The eight system colours of the four elements, each given a colour of its own.
    const struct {
        const char *name;
        int systemColour;
        int element;
        bool foreground;
        ColourEntry colour;
    } cases[] = {
        {"menu", syscolour::Menu, ToolsBar, false, {1, 2, 3}},
        {"menu text", syscolour::MenuText, ToolsBar, true, {4, 5, 6}},
        {"active caption", syscolour::ActiveCaption, ActiveTitleBar, false, {10, 20, 30}},
        {"caption text", syscolour::CaptionText, ActiveTitleBar, true, {11, 21, 31}},
        {"inactive caption", syscolour::InactiveCaption, InactiveTitleBar, false, {40, 50, 60}},
        {"inactive caption text", syscolour::InactiveCaptionText, InactiveTitleBar, true, {41, 51, 61}},
        {"highlight", syscolour::Highlight, MenuSelection, false, {70, 80, 90}},
        {"highlight text", syscolour::HighlightText, MenuSelection, true, {71, 81, 91}},
    };
    // The system colours are recorded before the run so that each one can be checked after the
    // restore.
    std::vector<uint32_t> before;
    for (const auto &c : cases) before.push_back(GetSysColor(c.systemColour));
    {
        ToolsRun run;
        SettingsRecord stored;
        stored.colours = DefaultColourTables(GetSysColor);
        // The flag chooses the foreground or the background table for each element.
        for (const auto &c : cases) (c.foreground ? stored.colours.fore : stored.colours.back)[c.element] = c.colour;
        writeRecord(stored);
        FEdit &f = run.start({QStringLiteral("/SYSCOLOR")});
        for (const auto &c : cases) {
            // colourEntry turns the system colour into an entry, so each of the eight is compared
            // with the colour written for it.
            if (!(colourEntry(GetSysColor(c.systemColour)) == c.colour))
                QFAIL(qPrintable(QStringLiteral("%1 lost its colour").arg(QLatin1String(c.name))));
        }
        // Where they show: the menus' selection, and the selection of an active and of an
        // inactive window, which stand for the title bars the desktop draws.
        QCOMPARE(f.wFile->palette().color(QPalette::Active, QPalette::Highlight), QColor(70, 80, 90));
        QCOMPARE(f.wFile->palette().color(QPalette::Active, QPalette::HighlightedText), QColor(71, 81, 91));
        QCOMPARE(f.WinTxt[0]->palette().color(QPalette::Active, QPalette::Highlight), QColor(10, 20, 30));
        QCOMPARE(f.WinTxt[0]->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(40, 50, 60));
        // The Options' OK applies them again and keeps each apart.
        withOptions(f, [](Options &o) { o.comOKop_Click(); });
        QCOMPARE(colourEntry(GetSysColor(syscolour::ActiveCaption)), (ColourEntry{10, 20, 30}));
        QCOMPARE(colourEntry(GetSysColor(syscolour::Highlight)), (ColourEntry{70, 80, 90}));
        // The exit puts every one back.
        RestoreSystemColours();
        // cases and before share their order, so index i pairs each element with its colour from
        // before the run.
        for (size_t i = 0; i < std::size(cases); ++i) {
            if (GetSysColor(cases[i].systemColour) != before[i])
                QFAIL(qPrintable(QStringLiteral("%1 was not put back").arg(QLatin1String(cases[i].name))));
        }
    }
    QApplication::setPalette(original);
}

void OptionsHelpTest::quickHelpIsAScrollingList()
{
    ToolsRun run;
    FEdit &f = run.start();
    // Quick Help goes through the message box with kind 6, the list box form, titled "Quick Help".
    f.mnuHelp->trigger();
    const auto messages = run.messages();
    QCOMPARE(messages.size(), size_t(1));
    QCOMPARE(messages[0].kind, 6);
    QCOMPARE(messages[0].title, QStringLiteral("Quick Help"));
    QVERIFY(messages[0].text.startsWith(QStringLiteral("- DirListbox\r\n     ALT+D= Remove Directory\r\n")));
    QVERIFY(messages[0].text.endsWith(QStringLiteral("/SYSCOLOR  to change the System Windows Colors\r\n")));
}

void OptionsHelpTest::helpPagesShowInTheBrowser()
{
    // The help pages are copied from the sources into the folder the program reads them from, as a
    // real install would hold them.
    const QString source = QStringLiteral(KORVAN_HELP_SOURCE_DIR);
    if (source.isEmpty() || !QDir(source).exists()) QSKIP("the help pages' sources are not at hand");
    ToolsRun run;
    FEdit &f = run.start();
    QDir().mkpath(HelpFolder());
    for (const QString &name : QDir(source).entryList(QDir::Files))
        QFile::copy(source + QLatin1Char('/') + name, HelpFolder() + name);
    f.mnuHelp2->trigger();
    QVERIFY(HelpWindow::isLoaded());
    HelpWindow &w = HelpWindow::form();
    QVERIFY(w.isVisible());
    QVERIFY(w.browser->source().toLocalFile().endsWith(QStringLiteral("contents.html")));
    QVERIFY(w.browser->toPlainText().contains(QStringLiteral("Korvan6 Help")));
    // The help index menu loads index.html into the same browser instead of opening another
    // window.
    f.mnuHelpIdx->trigger();
    QVERIFY(w.browser->source().toLocalFile().endsWith(QStringLiteral("index.html")));
    QVERIFY(w.browser->toPlainText().contains(QStringLiteral("Calculator")));
    QVERIFY(run.messages().empty());
    // Closing may finish later through the event loop, so QTRY_VERIFY waits for the window to
    // unload.
    ShowHelp(&f, HelpCloseAll, 0);
    QTRY_VERIFY(!HelpWindow::isLoaded());

    // Esc closes the help, wherever its focus is.
    f.mnuHelp2->trigger();
    // The window must be shown and active before the key click, or the Escape would not reach the
    // browser.
    QVERIFY(QTest::qWaitForWindowExposed(&HelpWindow::form()));
    HelpWindow::form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&HelpWindow::form()));
    HelpWindow::form().browser->setFocus();
    QTest::keyClick(HelpWindow::form().browser, Qt::Key_Escape);
    QTRY_VERIFY(!HelpWindow::isLoaded());
}

void OptionsHelpTest::missingHelpFolderNamesThePath()
{
    ToolsRun run;
    FEdit &f = run.start();
    // Without the help folder no window loads, and one message titled "Help" names the full path
    // of contents.html.
    QDir(HelpFolder()).removeRecursively();
    f.mnuHelp2->trigger();
    QVERIFY(!HelpWindow::isLoaded());
    const auto messages = run.messages();
    QCOMPARE(messages.size(), size_t(1));
    QVERIFY(messages[0].text.contains(HelpFolder() + QStringLiteral("contents.html")));
    QCOMPARE(messages[0].title, QStringLiteral("Help"));
}

void OptionsHelpTest::aboutBoxText()
{
    ToolsRun run;
    FEdit &f = run.start();
    QString shown;
    fabout::setModalDriver([&](fabout &box) {
        shown = box.lblAbout->text();
        QCOMPARE(box.windowTitle(), QStringLiteral("About"));
        QVERIFY(box.isModal());
        QVERIFY(box.Loaded());
        box.btnOK_Click();
    });
    // Opening the About box beeps once, which the beep counter shows.
    const int before = platform::beepCount();
    f.mnuAbout->trigger();
    fabout::setModalDriver(nullptr);
    QCOMPARE(platform::beepCount(), before + 1);
    QVERIFY(shown.startsWith(QStringLiteral("\nKorvan6  -  version 6.0\n")));
    QVERIFY(shown.contains(QStringLiteral("2001-2026")));
    QTRY_VERIFY(!fabout::isLoaded());
    // EditorAboutText gives the same opening with carriage returns where the box uses line feeds;
    // the first 25 characters cover the name and version line.
    QCOMPARE(EditorAboutText(QString()).left(25), QStringLiteral("\rKorvan6  -  version 6.0\r"));
}

void OptionsHelpTest::aboutBoxIntervalAndModeless()
{
    ToolsRun run;
    run.start();
    {
        fabout &box = fabout::form();
        // The interval starts at 0, so a modeless box shows on top without its hide timer and
        // stays until OK.
        QCOMPARE(box.Interval(), 0);
        box.setModeless(true);
        box.About(QStringLiteral("Brinkey"), QPixmap());
        QVERIFY(box.isVisible());
        QVERIFY(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!box.TimerHide->isActive());
        // The first argument is put before the text, followed by a blank line.
        QVERIFY(box.lblAbout->text().startsWith(QStringLiteral("Brinkey\n\nKorvan6")));
        box.btnOK_Click();
    }
    QTRY_VERIFY(!fabout::isLoaded());
    fabout &box = fabout::form();
    box.setModeless(true);
    // With an interval of 50 the hide timer runs and the box unloads itself, which QTRY_VERIFY
    // waits for.
    box.setInterval(50);
    box.About(QString(), QPixmap());
    QVERIFY(box.TimerHide->isActive());
    QTRY_VERIFY(!fabout::isLoaded());
}

namespace {

// Records the URLs given to it; the slot's name matches the "open" passed to setUrlHandler.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QStringList opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url.toString(); }
};

}  // namespace

void OptionsHelpTest::aboutAddressOpensAndCloses()
{
    ToolsRun run;
    run.start();
    UrlCatcher catcher;
    // Routing mailto and https to the catcher keeps the address clicks from opening anything
    // outside the test; each click also closes the box.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    fabout &box = fabout::form();
    box.setModeless(true);
    box.About(QString(), QPixmap());
    QTest::mouseClick(box.lblmailto, Qt::LeftButton);
    QTRY_VERIFY(!fabout::isLoaded());
    fabout &again = fabout::form();
    again.setModeless(true);
    again.About(QString(), QPixmap());
    QTest::mouseClick(again.lblweb, Qt::LeftButton);
    QTRY_VERIFY(!fabout::isLoaded());
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // Both clicks are recorded in order: the mail address first, the web address second.
    QCOMPARE(catcher.opened.size(), 2);
    QVERIFY(catcher.opened[0].startsWith(QStringLiteral("mailto:")));
    QVERIFY(catcher.opened[1].startsWith(QStringLiteral("https://")));
}

// QTEST_MAIN builds the application and runs the slots; the moc include is needed because the
// Q_OBJECT classes are declared in this file.
QTEST_MAIN(OptionsHelpTest)
#include "optionshelp_test.moc"
