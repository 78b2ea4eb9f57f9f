// The main window's layout as the screen's density places it: the status rows, the three
// arrangements and their steps, maximizing and minimizing, the saved placement, and the toolbar
// driven through its button factory. With KORVAN_SCREENSHOT_DIR set, the arrangements are also
// saved as pictures there.
#include "editor/fedit.h"
#include "editor/margins.h"
#include "state/state.h"
#include "editor/toolbar.h"
#include "editor/twips.h"
#include "fileengine/newexit.h"
#include "fileengine/opencommands.h"
#include "platform/core/asker.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "startup/core/settings.h"
#include "tests/support/editorrun.h"
#include "tests/support/feditprobe.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QtTest>

namespace {

// A start of the editor on a screen of the given density.
struct Run : testsupport::EditorRun {
    // The source returns the same density on both axes, so at 15 the editor behaves as it would at
    // 96 DPI and at 10 as it would at 144 DPI.
    explicit Run(int twipsPerPixel = 15)
    {
        SetTwipsPerPixelSource([twipsPerPixel] { return TwipsPerPixel{twipsPerPixel, twipsPerPixel}; });
    }
    // Clearing the source here keeps one run's density from reaching the next test.
    ~Run() { SetTwipsPerPixelSource(nullptr); }
    // Copying is deleted because a copy's destructor would also clear the source while the
    // original run is still alive.
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;
};

// Converts twips to pixels, rounding to the nearest. 750 twips is 50 px at 15 and 75 px at 10.
int px(int twips, int tpp)
{
    return qRound(double(twips) / tpp);
}

// A button that only records what the toolbar asks of it.
struct FakeButton : ToolButton {
    // Created with the toolbar's parent, so Qt's parent ownership deletes this widget, not
    // FakeButton.
    QWidget *w;
    QString tip;
    bool enabled = true;
    // The handlers are stored so that a test can fire a click or a mouse move directly, without
    // real input events.
    std::function<void()> click;
    std::function<void()> move;
    explicit FakeButton(QWidget *parent) : w(new QWidget(parent)) {}
    QWidget *widget() const override { return w; }
    void setCaption(const QString &) override {}
    void setToolTip(const QString &text) override { tip = text; }
    void setPicture(const QPixmap &) override {}
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool on) override { enabled = on; }
    void setSize(int width, int height) override { w->resize(width, height); }
    void onClick(std::function<void()> handler) override { click = std::move(handler); }
    void onMouseMove(std::function<void()> handler) override { move = std::move(handler); }
};

struct FakeFactory : ToolButtonFactory {
    // Holds raw pointers to every button made, in creation order. The unique_ptr returned by
    // create owns each button.
    std::vector<FakeButton *> *made;
    explicit FakeFactory(std::vector<FakeButton *> *list) : made(list) {}
    std::unique_ptr<ToolButton> create(QWidget *parent) override
    {
        auto b = std::make_unique<FakeButton>(parent);
        made->push_back(b.get());
        return b;
    }
    QString kind() const override { return QStringLiteral("fake"); }
};

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Data rows for densities of 15 and 10 twips per pixel.
    void statusRowsFollowTheDensity_data();
    void statusRowsFollowTheDensity();
    void arrangementsShareTheEditingArea_data();
    void arrangementsShareTheEditingArea();
    void maximizingKeepsTheTiling();
    void minimizingHidesTheToolWindows();
    void savedPlacementComesBackOnScreen();
    void aWidthMeasureKeepsThePlacement();
    void toolbarButtonsComeFromTheFactory();
    void toolbarRunsItsCommands();
    void screenshots();
};

void WindowLayoutTest::statusRowsFollowTheDensity_data()
{
    QTest::addColumn<int>("tpp");
    QTest::newRow("96 DPI") << 15;
    QTest::newRow("144 DPI") << 10;
}

// Checks that the status row's controls sit right to left from the mode label. The gaps are fixed
// in twips and converted at the run's density: 750, 960 and 1530 twips are 50, 64 and 102 px at
// 15, and 75, 96 and 153 px at 10.
void WindowLayoutTest::statusRowsFollowTheDensity()
{
    QFETCH(int, tpp);
    Run run(tpp);
    FEdit &f = run.start({});
    QCOMPARE(State().TwipsPerPixelX, tpp);
    f.SetReadMode(ModeBinary);  // the toggles are shown
    f.resize(900, 600);
    const int w = f.centralWidget()->width();
    const int h = f.centralWidget()->height();

    // The mode label sits 4 px from the right edge, and its width is the text's advance plus one
    // extra 'X'.
    QCOMPARE(f.Labmod->x(), w - f.Labmod->width() - 4);
    QCOMPARE(f.Labmod->width(), f.Labmod->fontMetrics().horizontalAdvance(f.Labmod->text() + QLatin1Char('X')));
    QCOMPARE(f.chkInsert->x(), f.Labmod->x() - px(750, tpp));
    QCOMPARE(f.chkCanc->x(), f.chkInsert->x() - px(960, tpp));
    QCOMPARE(f.chkRO->x(), f.chkCanc->x() - px(1530, tpp));

    // A longer mode caption pushes the toggles left by as much as the label grew.
    const int before = f.chkInsert->x();
    const int width = f.Labmod->width();
    f.setLabelCaption(f.Labmod, QStringLiteral("BINARY (LONGER) "));
    // The caption change alone does not move the toggles; Form_Resize has to run again first.
    f.Form_Resize();
    QCOMPARE(f.chkInsert->x(), before - (f.Labmod->width() - width));

    QLabel *lof = FEditProbe::Lablof(f);
    QCOMPARE(lof->y(), h - lof->height() - 6);
    QPushButton *back = FEditProbe::btnBack(f);
    QPushButton *next = FEditProbe::btnNext(f);
    QCOMPARE(back->y(), h - back->height() - 4);
    QCOMPARE(f.lblCode->y(), h - f.lblCode->height() - 5);
    // The back button, code label and next button are centred as one group, with the GoTo label 16
    // px past the next button.
    QCOMPARE(back->x(), (w - (back->width() + f.lblCode->width() + next->width())) / 2);
    QCOMPARE(next->x(), back->x() + back->width() + f.lblCode->width());
    QCOMPARE(FEditProbe::lblGoTo(f)->x(), next->x() + next->width() + 16);

    // The toolbar's buttons: 345 twips square, 360 apart.
    for (int i = 0; i < 12; ++i) {
        QVERIFY(f.ucTool[i]);
        // Button i starts at 105 + 360 * i twips. At 10, its width of 345 twips is 34.5, which
        // qRound makes 35.
        QCOMPARE(f.ucTool[i]->x(), px(45 + 60 + 360 * i, tpp));
        QCOMPARE(f.ucTool[i]->width(), px(345, tpp));
    }
    // The toolbar follows a growing " CAR= " but not a shrinking one.
    QLabel *car = FEditProbe::Labcar(f);
    const int start = f.picUcTool->x();
    f.showCharacters(QStringLiteral(" CAR= 1.234.567.890.123"));
    // With false, the toolbar only moves right to clear the wider label. True puts it back beside
    // the label even after the label has shrunk.
    f.SetPosToolbar(false);
    QCOMPARE(f.picUcTool->x(), car->x() + car->width() + 4);
    QVERIFY(f.picUcTool->x() > start);
    const int grown = f.picUcTool->x();
    f.showCharacters(QStringLiteral(" CAR= 0"));
    f.SetPosToolbar(false);
    QCOMPARE(f.picUcTool->x(), grown);
    f.SetPosToolbar(true);
    QCOMPARE(f.picUcTool->x(), car->x() + car->width() + 4);
}

void WindowLayoutTest::arrangementsShareTheEditingArea_data()
{
    QTest::addColumn<int>("tpp");
    // Each row picks the tiling to trigger and the density it runs at.
    QTest::addColumn<int>("tile");  // the Tile entry: 0 horizontal, 1 vertical
    QTest::newRow("horizontal, 96 DPI") << 15 << 0;
    QTest::newRow("horizontal, 144 DPI") << 10 << 0;
    QTest::newRow("vertical, 96 DPI") << 15 << 1;
    QTest::newRow("vertical, 144 DPI") << 10 << 1;
}

void WindowLayoutTest::arrangementsShareTheEditingArea()
{
    QFETCH(int, tpp);
    QFETCH(int, tile);
    Run run(tpp);
    FEdit &f = run.start({});
    const EditorState &s = State();
    f.resize(800, 500);
    const int w = f.centralWidget()->width();
    // The editing area starts under the tool strip when that is shown, and otherwise two label
    // heights below the characters label. Either way it must be 510 twips, which is 34 px at 15
    // and 51 px at 10.
    const int top = f.picTool->isVisible() ? f.picTool->height() : FEditProbe::Labcar(f)->y() + 2 * FEditProbe::Labcar(f)->height();
    QCOMPARE(top, px(510, tpp));
    // The area ends 8 px above the bottom label.
    const int bottom = FEditProbe::Lablof(f)->y() - 8;
    QCOMPARE(f.WinTxt[0]->geometry(), QRect(0, top, w, bottom - top));

    f.mnuTile[tile]->trigger();
    QCOMPARE(s.WindowLayout, tile == 0 ? WindowArrangement::TiledHorizontal : WindowArrangement::TiledVertical);
    QVERIFY(f.WinTxt[0]->isVisible() && f.WinTxt[1]->isVisible());
    // The text and binary window pairs must be tiled alike. Halves use integer division, so an odd
    // height or width drops its last pixel.
    for (const auto &pair : {std::pair<QWidget *, QWidget *>{f.WinTxt[0], f.WinTxt[1]},
                             std::pair<QWidget *, QWidget *>{f.WinBin[0], f.WinBin[1]}}) {
        if (tile == 0) {
            QCOMPARE(pair.first->geometry(), QRect(0, top, w, (bottom - top) / 2));
            QCOMPARE(pair.second->geometry(), QRect(0, top + (bottom - top) / 2, w, (bottom - top) / 2));
        } else {
            QCOMPARE(pair.first->geometry(), QRect(0, top, w / 2, bottom - top));
            QCOMPARE(pair.second->geometry(), QRect(w / 2, top, w / 2, bottom - top));
        }
    }
    // The other tile entry steps straight to the other tiling.
    f.mnuTile[1 - tile]->trigger();
    QVERIFY(!f.mnuTile[tile]->isChecked() && f.mnuTile[1 - tile]->isChecked());
    QVERIFY(f.WinTxt[0]->isVisible() && f.WinTxt[1]->isVisible());
    // Unchecking the checked entry returns to the single window.
    f.mnuTile[1 - tile]->trigger();
    QCOMPARE(s.WindowLayout, WindowArrangement::Single);
    // Back in Single, the first slot's toggle entry is checked, and only the first text window is
    // shown.
    QVERIFY(f.mnuToggleScreen[0]->isChecked());
    QVERIFY(f.WinTxt[0]->isVisible() && !f.WinTxt[1]->isVisible());
    QCOMPARE(f.WinTxt[0]->geometry(), QRect(0, top, w, bottom - top));
}

void WindowLayoutTest::maximizingKeepsTheTiling()
{
    Run run;
    FEdit &f = run.start({});
    f.resize(640, 400);
    f.mnuTile[1]->trigger();
    f.showMaximized();
    // Maximizing completes through the window system, so QTRY waits first for Qt's state and then
    // for the editor's own Maximized flag to follow it.
    QTRY_VERIFY(f.isMaximized());
    QTRY_VERIFY(f.Maximized);
    // The central width is read again on each call, because it differs between the maximized and
    // normal windows.
    const auto check = [&f] {
        const int w = f.centralWidget()->width();
        QCOMPARE(f.WinTxt[0]->width(), w / 2);
        QCOMPARE(f.WinTxt[1]->x(), w / 2);
        QCOMPARE(f.WinTxt[1]->height(), FEditProbe::Lablof(f)->y() - 8 - f.WinTxt[1]->y());
    };
    check();
    f.showNormal();
    QTRY_VERIFY(!f.isMaximized());
    QVERIFY(!f.Maximized);
    check();
}

void WindowLayoutTest::minimizingHidesTheToolWindows()
{
    Run run;
    FEdit &f = run.start({});
    QWidget tool;
    tool.show();
    // The hook receives true on minimizing and false on restoring. It stands for a tool window
    // that should follow the main window.
    f.addWindowStateHook([&tool](bool minimized) { tool.setVisible(!minimized); });
    // A caption set while the window is minimized must wait: it is not shown while minimized, then
    // becomes the title on restore and is cleared.
    f.sCaption = QStringLiteral("Waiting caption");
    f.showMinimized();
    QTRY_VERIFY(!tool.isVisible());
    QVERIFY(f.windowTitle() != QStringLiteral("Waiting caption"));
    f.showNormal();
    QTRY_VERIFY(tool.isVisible());
    QCOMPARE(f.windowTitle(), QStringLiteral("Waiting caption"));
    QVERIFY(f.sCaption.isEmpty());
}

void WindowLayoutTest::savedPlacementComesBackOnScreen()
{
    Run run;
    FEdit &f = run.start({});
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    SettingsRecord &r = State().Settings.record;
    // Far off every screen, and larger than the work area.
    r.windowLeft = (area.right() + 5000) * 15;
    r.windowTop = -4000 * 15;
    r.windowWidth = (area.width() + 100) * 15;
    r.windowHeight = 300 * 15;
    r.windowMaximized = false;
    // The expected result is the width cut to the area's width and the window moved to the area's
    // top-left corner; with a 1920 px wide area, that is 28800 twips.
    f.CorrectWindSize();
    QCOMPARE(r.windowWidth, area.width() * 15);
    QCOMPARE(r.windowLeft, area.left() * 15);
    QCOMPARE(r.windowTop, area.top() * 15);
    QVERIFY(area.intersects(f.geometry()));
}

void WindowLayoutTest::aWidthMeasureKeepsThePlacement()
{
    // QCOMPARE returns early on failure, and the guard still removes the settings file that the
    // exits below write.
    const auto removeSettings = qScopeGuard([] { QFile::remove(SettingsFileName()); });
    const auto onDisk = [] {
        QFile file(SettingsFileName());
        // Gives nullopt when the file cannot be opened, and otherwise the deserialized record.
        return file.open(QIODevice::ReadOnly) ? SettingsRecord::deserialize(file.readAll()) : std::nullopt;
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed(120, 90, 640, 420);
    {
        Run run;
        FEdit &f = run.start({});
        const SettingsRecord &r = State().Settings.record;
        f.show();
        f.setGeometry(placed);
        QTRY_COMPARE(f.geometry(), placed);
        // The measure records the window's placement in the settings record, in twips at 15.
        GetWindowLineWidth();
        QCOMPARE((QRect(r.windowLeft / 15, r.windowTop / 15, r.windowWidth / 15, r.windowHeight / 15)), placed);
        QVERIFY(!r.windowMaximized);
        // Put back as after a margin change: where it was measured, not where it started.
        f.RestoreForm();
        QTRY_COMPARE(f.geometry(), placed);

        // A maximized window is measured in its normal state over the work area, and still
        // counts as maximized, its normal placement kept, also through a second measure.
        f.showMaximized();
        QTRY_VERIFY(f.isMaximized());
        // The measure takes a maximized window out of the maximized state and spreads its frame
        // over the work area. Maximized and the record still report maximized, and the normal
        // placement stays as before.
        GetWindowLineWidth();
        QVERIFY(!f.isMaximized());
        QCOMPARE(f.frameGeometry(), area);
        GetWindowLineWidth();
        QVERIFY(f.Maximized);
        QVERIFY(r.windowMaximized);
        QCOMPARE((QRect(r.windowLeft / 15, r.windowTop / 15, r.windowWidth / 15, r.windowHeight / 15)), placed);
        // The exit saves it so.
        QVERIFY(ExitProgram());
        const auto saved = onDisk();
        QVERIFY(saved);
        QVERIFY(saved->windowMaximized);
        QCOMPARE(saved->windowWidth, placed.width() * 15);
    }
    // Removed so that the second run does not start from the placement the first run saved.
    QFile::remove(SettingsFileName());
    {
        // Sized by the user after the measure, the window is a normal one again.
        Run run;
        FEdit &f = run.start({});
        f.show();
        f.showMaximized();
        QTRY_VERIFY(f.isMaximized());
        GetWindowLineWidth();
        // A size set after the measure clears Maximized, so the exit saves a normal 500 px wide
        // window, which is 7500 twips.
        f.resize(500, 300);
        QTRY_COMPARE(f.size(), QSize(500, 300));
        QVERIFY(!f.Maximized);
        QVERIFY(ExitProgram());
        const auto saved = onDisk();
        QVERIFY(saved);
        QVERIFY(!saved->windowMaximized);
        QCOMPARE(saved->windowWidth, 500 * 15);
    }
}

void WindowLayoutTest::toolbarButtonsComeFromTheFactory()
{
    Run run;
    FEdit &f = run.start({});
    // The test's program folder holds the manifest of the built button library.
    QCOMPARE(f.toolbar()->kind(), QStringLiteral("Brinkel"));
    std::vector<FakeButton *> made;
    // Replacing the toolbar must make exactly 12 buttons through the factory, in the order of the
    // tooltips below, each parented to picUcTool.
    InstallToolbar(f, std::make_unique<FakeFactory>(&made));
    QCOMPARE(int(made.size()), 12);
    const char *const tips[] = {" New file ", " Open file...", " Save file ", " Toggle file 1/2 ",
                                " Print... ", " Preview ", " Cut ", " Copy ", " Paste ", " Find...",
                                " Options...", " Calculator "};
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(made[i]->tip, QLatin1String(tips[i]));
        QCOMPARE(f.ucTool[i], made[i]->w);
        QCOMPARE(made[i]->w->parentWidget(), f.picUcTool);
    }
    // The enabling rules reach the buttons.
    f.EnablePrint(false);
    f.EnableFind(true);
    f.EnableSelCommands(true);
    // Index 4 is Print, 9 is Find, and 6 and 7 are Cut and Copy.
    QVERIFY(!made[4]->enabled && made[9]->enabled && made[6]->enabled && made[7]->enabled);
    f.EnableSelCommands(false);
    QVERIFY(!made[6]->enabled && !made[7]->enabled);
    // The first movement after a text change brings the states up to date.
    f.ToolbarFresh = false;
    made[9]->move();
    QVERIFY(f.ToolbarFresh);
    QVERIFY(!made[9]->enabled);  // the window is empty
}

void WindowLayoutTest::toolbarRunsItsCommands()
{
    Run run;
    FEdit &f = run.start({});
    std::vector<FakeButton *> made;
    InstallToolbar(f, std::make_unique<FakeFactory>(&made));
    EditorState &s = State();
    // Each ToggleFile click flips the current slot between 0 and 1, and the button's face follows
    // it.
    made[Toolbar::ToggleFile]->click();
    QCOMPARE(s.CurFile, int16_t(1));
    QCOMPARE(f.toolbar()->toggleFace(), 1);
    made[Toolbar::ToggleFile]->click();
    QCOMPARE(s.CurFile, int16_t(0));
    QCOMPARE(f.toolbar()->toggleFace(), 0);

    // A disabled button runs nothing; Print chooses the whole file outside block mode.
    made[Toolbar::Print]->enabled = false;
    s.PrintRange = 0;
    made[Toolbar::Print]->click();
    QCOMPARE(s.PrintRange, int16_t(0));
    made[Toolbar::Print]->enabled = true;
    const int beeps = platform::beepCount();
    made[Toolbar::Print]->click();
    QCOMPARE(s.PrintRange, int16_t(3));
    QCOMPARE(platform::beepCount() - beeps, 1);  // a menu command without its handler beeps

    // Open into the current slot, through the file manager (cancelled here).
    made[Toolbar::OpenFile]->click();
    // The open is cancelled in the file manager, so no question may reach the asker.
    QCOMPARE(run.asker.questions().size(), size_t(0));
}

void WindowLayoutTest::screenshots()
{
    // The test is skipped unless the folder variable is set, and mkpath creates the folder when it
    // is missing.
    const QString folder = qEnvironmentVariable("KORVAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) QSKIP("KORVAN_SCREENSHOT_DIR is not set");
    QDir().mkpath(folder);
    Run run;
    const QString one = run.makeFile(QStringLiteral("letter.txt"),
                                     "Dear Anna,\r\n\r\nthe two files are side by side now.\r\n"
                                     "File 1 is this letter.\r\n");
    const QString two = run.makeFile(QStringLiteral("notes.txt"),
                                     "Notes\r\n- toggle with the Window menu\r\n- tile horizontally or vertically\r\n");
    FEdit &f = run.start({one});
    // The second file goes into slot 1, so the tilings show two different texts.
    OpenChosenFile(1, two);
    f.resize(760, 420);
    f.show();
    // Pending layout and paint events are processed before each grab, so the picture shows the new
    // arrangement.
    QCoreApplication::processEvents();
    QVERIFY(f.grab().save(folder + QStringLiteral("/window-single.png")));
    f.mnuTile[0]->trigger();
    QCoreApplication::processEvents();
    QVERIFY(f.grab().save(folder + QStringLiteral("/window-tiled-horizontal.png")));
    f.mnuTile[1]->trigger();
    QCoreApplication::processEvents();
    QVERIFY(f.grab().save(folder + QStringLiteral("/window-tiled-vertical.png")));
}

QTEST_MAIN(WindowLayoutTest)
#include "windowlayout_test.moc"
