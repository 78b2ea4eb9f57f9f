// The menu titles as they open: the items that follow the mode of the current file and the
// window's content, in either slot, and the offer to cancel a running find-files search that
// comes first in each of them.
#include "editor/fedit.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "search/findfilescommand.h"
#include "tests/support/editorrun.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QtTest>

using platform::MsgAnswer;
using platform::MsgKind;
using platform::Question;

namespace {

// This is the exact question each menu title asks while FindingFiles is set. The tests compare the
// whole string, so the handlers' text and this one must match character for character.
const QString kCancelSearch =
    QStringLiteral("Finding File(s)\r\n\r\nDo you want to cancel File searching?\r\n\r\nClick OK to cancel.");

struct Run : testsupport::EditorRun {
    Run()
    {
        start();
        // An item's enabled state shows what the rules want once it has a handler; items of
        // commands built elsewhere get a stand-in here.
        for (QAction *a : lineCommands())
            if (!f().isCommandConnected(a)) f().connectCommand(a, [] {});
        for (QAction *a : {f().mnuFont, f().mnuFindf, f().mnuPrint, f().mnuPreview, f().mnuFind})
            if (!f().isCommandConnected(a)) f().connectCommand(a, [] {});
    }

    // These are the seven Edit-menu line commands. Their enabled state must follow TEXT mode of
    // the current slot.
    std::array<QAction *, 7> lineCommands()
    {
        return {f().mnuLFDelete, f().mnuLFInsert, f().mnuLFDosLike, f().mnuLFUnixLike,
                f().mnuNumPrefix, f().mnuLFPrefix, f().mnuLPostfix};
    }

    // The current slot becomes `slot` in `mode`, with an empty window.
    void use(int slot, int mode)
    {
        // A single toggle is enough because there are two slots, 0 and 1. The QCOMPARE stops the
        // test if the toggle did not land on `slot`.
        if (State().CurFile != slot) f().mnuToggleWind->trigger();
        QCOMPARE(int(State().CurFile), slot);
        f().SetReadMode(mode);
    }

    void setText(const QString &text)
    {
        const int slot = State().CurFile;
        // A rich slot shows its content in WinBin and a plain one in WinTxt, so the text goes to
        // whichever window the menus read.
        if (State().isRich(slot))
            f().WinBin[slot]->setText(text);
        else
            f().WinTxt[slot]->setText(text);
    }

    // The index runs 0 File, 1 Edit, 2 View, 3 Tools, 4 Help, the same order as kMenuNames. It is
    // not checked, so it must be 0 to 4.
    QMenu *menu(int index)
    {
        const std::array<QMenu *, 5> menus{f().wFile, f().wEdit, f().wView, f().wTools, f().wHelp};
        return menus[index];
    }
};

const char *const kMenuNames[] = {"File", "Edit", "View", "Tools", "Help"};

}  // namespace

class MenuStatesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void modeItemsFollowTheCurrentSlotsMode_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("mode");
        // There are 2 slots × 3 modes, giving 6 rows.
        for (int slot = 0; slot < 2; ++slot)
            for (int mode : {int(ModeText), int(ModeBinary), int(ModeRtf)})
                QTest::addRow("file %d mode %d", slot + 1, mode) << slot << mode;
    }

    void modeItemsFollowTheCurrentSlotsMode()
    {
        QFETCH(int, slot);
        QFETCH(int, mode);
        Run run;
        run.use(slot, mode);
        // The other slot in another mode changes nothing.
        State().FileMode[1 - slot] = mode == ModeText ? ModeBinary : ModeText;
        // Emitting aboutToShow runs the title handler without opening the menu.
        Q_EMIT run.f().wEdit->aboutToShow();
        for (QAction *a : run.lineCommands()) QCOMPARE(a->isEnabled(), mode == ModeText);
        Q_EMIT run.f().wTools->aboutToShow();
        QCOMPARE(run.f().mnuFont->isEnabled(), mode != ModeBinary);
        QCOMPARE(run.f().mnuFindf->isEnabled(), mode != ModeBinary);
        // The sizes belong to BINARY mode.
        for (QAction *a : run.f().mnuFontDim) QCOMPARE(a->isEnabled(), mode == ModeBinary);
        // No search is running, so no handler may ask anything.
        QVERIFY(run.asker.questions().empty());
    }

    void contentItemsFollowTheWindow_data()
    {
        QTest::addColumn<int>("menu");
        QTest::addColumn<int>("mode");
        // Only the File and View menus are tried, each in TEXT and RTF, giving 4 rows.
        for (int menu : {0, 2})
            for (int mode : {int(ModeText), int(ModeRtf)})
                QTest::addRow("%s mode %d", kMenuNames[menu], mode) << menu << mode;
    }

    void contentItemsFollowTheWindow()
    {
        QFETCH(int, menu);
        QFETCH(int, mode);
        Run run;
        run.use(1, mode);
        // The same run goes from text to an empty window, so the handler must also turn the items
        // back on, not only off.
        for (const QString &text : {QStringLiteral("some text"), QString()}) {
            run.setText(text);
            Q_EMIT run.menu(menu)->aboutToShow();
            const bool has = !text.isEmpty();
            QCOMPARE(run.f().mnuPrint->isEnabled(), has);
            QCOMPARE(run.f().mnuPreview->isEnabled(), has);
            QCOMPARE(run.f().mnuFind->isEnabled(), has);
            // A mode is chosen while the window is empty.
            for (QAction *a : run.f().mnuMode) QCOMPARE(a->isEnabled(), !has);
        }
    }

    void editMenuFollowsTheSelection()
    {
        Run run;
        run.setText(QStringLiteral("abc def"));
        // "abc" is selected. The selection is then emptied at the second show, which must disable
        // cut and get.
        run.f().WinTxt[0]->setSelStart(0);
        run.f().WinTxt[0]->setSelLength(3);
        for (QAction *a : {run.f().mnuCut, run.f().mnuGet, run.f().mnuAllsel})
            if (!run.f().isCommandConnected(a)) run.f().connectCommand(a, [] {});
        Q_EMIT run.f().wEdit->aboutToShow();
        QVERIFY(run.f().mnuCut->isEnabled());
        QVERIFY(run.f().mnuGet->isEnabled());
        QVERIFY(run.f().mnuAllsel->isEnabled());
        run.f().WinTxt[0]->setSelLength(0);
        Q_EMIT run.f().wEdit->aboutToShow();
        QVERIFY(!run.f().mnuCut->isEnabled());
        QVERIFY(!run.f().mnuGet->isEnabled());
    }

    // Opening the real menu runs its title handler.
    void openingTheMenuRunsTheHandler()
    {
        Run run;
        run.use(0, ModeBinary);
        bool shown = false;
        // exec() blocks in its own event loop, and this zero-delay timer fires inside it. It
        // records whether wTools is the active popup, then closes it so that exec() returns.
        QTimer::singleShot(0, [&] {
            shown = QApplication::activePopupWidget() == run.f().wTools;
            run.f().wTools->close();
        });
        // mnuFont is enabled by hand first. In BINARY mode the handler disables it, so finding it
        // disabled afterwards shows that opening the real menu ran the handler.
        run.f().setCommandEnabled(run.f().mnuFont, true);
        run.f().wTools->exec(QPoint(10, 10));
        QVERIFY(shown);
        QVERIFY(!run.f().mnuFont->isEnabled());
    }

    void eachTitleOffersToCancelARunningSearch_data()
    {
        QTest::addColumn<int>("menu");
        QTest::addColumn<bool>("cancel");
        // There are 5 menus × 2 answers, giving 10 rows.
        for (int menu = 0; menu < 5; ++menu)
            for (bool cancel : {true, false})
                QTest::addRow("%s %s", kMenuNames[menu], cancel ? "cancels" : "goes on") << menu << cancel;
    }

    void eachTitleOffersToCancelARunningSearch()
    {
        QFETCH(int, menu);
        QFETCH(bool, cancel);
        Run run;
        run.use(0, ModeBinary);
        run.setText(QStringLiteral("xyz"));
        // Stale states the handlers would put right.
        for (QAction *a : run.f().mnuMode) a->setEnabled(true);
        run.f().setCommandEnabled(run.f().mnuFont, true);
        for (QAction *a : run.lineCommands()) run.f().setCommandEnabled(a, true);

        State().FindingFiles = true;
        // The queued answer goes to the one question. OK cancels the search, which clears
        // FindingFiles, and Cancel lets it go on.
        run.asker.pushButton(cancel ? MsgAnswer::Ok : MsgAnswer::Cancel);
        Q_EMIT run.menu(menu)->aboutToShow();
        const auto &q = run.asker.questions();
        QCOMPARE(int(q.size()), 1);
        QCOMPARE(q[0].msgKind(), MsgKind::OkCancel);
        QCOMPARE(q[0].text, kCancelSearch);
        QCOMPARE(State().FindingFiles, !cancel);

        // A search that goes on leaves the items as they were, except the Edit menu's line
        // commands, which follow the mode first.
        const bool updated = cancel;
        if (menu == 0 || menu == 2)
            QCOMPARE(run.f().mnuMode[0]->isEnabled(), !updated);
        if (menu == 3) QCOMPARE(run.f().mnuFont->isEnabled(), !updated);
        if (menu == 1)
            for (QAction *a : run.lineCommands()) QVERIFY(!a->isEnabled());
        State().FindingFiles = false;
    }

    void noSearchNoQuestion()
    {
        Run run;
        // With no search, none of the five menus may ask the question.
        for (int menu = 0; menu < 5; ++menu) Q_EMIT run.menu(menu)->aboutToShow();
        QVERIFY(run.asker.questions().empty());
    }

    // A real walk: opening the File menu while it runs and answering OK ends it.
    void aRealSearchIsCancelledFromTheFileMenu()
    {
        Run run;
        setFindFilesYieldInterval(0);
        // Fifty files give the search work to do while the timer gets chances to fire.
        for (int i = 0; i < 50; ++i) run.makeFile(QStringLiteral("many/f%1.txt").arg(i));
        bool asked = false;
        QTimer other;
        other.setInterval(0);
        // The timer can only fire if FindFilesCommand processes events while it runs. On its first
        // tick during the search, it stops itself, queues OK and opens the File title, which must
        // end the search at once.
        connect(&other, &QTimer::timeout, this, [&] {
            if (!State().FindingFiles) return;
            other.stop();
            run.asker.pushButton(MsgAnswer::Ok);
            Q_EMIT run.f().wFile->aboutToShow();
            asked = true;
            QVERIFY(!State().FindingFiles);
        });
        other.start();
        // This queued text answers the prompt for the search pattern, so it must be queued before
        // FindFilesCommand runs.
        run.asker.pushText(run.path(QStringLiteral("many/*.txt")));
        FindFilesCommand();
        other.stop();
        QVERIFY(asked);
        QVERIFY(!State().FindingFiles);
        bool offered = false;
        // Every question is scanned because the search may ask others besides the cancel offer.
        for (const Question &q : run.asker.questions()) offered = offered || q.text == kCancelSearch;
        QVERIFY(offered);
    }
};

QTEST_MAIN(MenuStatesTest)
#include "menustates_test.moc"
