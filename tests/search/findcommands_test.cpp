/*
 * Drives the Find dialog and Find Next through EditorRun, which starts the editor, fills slot 0's
 * window or opens a file into it, and answers every box from a scripted asker. Each case sets up a
 * window or a file, queues answers, then runs ShowFindDialog, the Find menu action or findNext. It
 * then reads back the selection, the boxes asked, the shown block and the kernel file pointer.
 * Whole-window cases check wrap-around, case matching and the "$" code notation. Block cases check
 * that the found block becomes current, that a stopped or failing scan leaves the view and the
 * file pointer where they were, and that saves are offered before a window is left.
 */
#include "command_fixture.h"
#include "tests/support/feditprobe.h"

#include "dialogs/iobox.h"
#include "fileengine/blocknavigation.h"
#include "fileengine/core/blockreader.h"
#include "search/findcommands.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

using MsgKind = platform::MsgKind;
using MsgAnswer = platform::MsgAnswer;

// QTest data columns and QFETCH of platform::Answer need the type registered as a metatype.
Q_DECLARE_METATYPE(platform::Answer)

namespace {

using Type = platform::Question::Type;

// A TEXT file of numbered lines, about `lines` * 40 bytes, with `needle` ending line `at`.
QByteArray numberedLines(int lines, int at = -1, const QByteArray &needle = {})
{
    QByteArray bytes;
    for (int i = 0; i < lines; ++i) {
        // Each line is 39 bytes: "line ", six zero-padded digits, 26 characters of text and CRLF.
        // So 6000 lines make 234000 bytes plus the needle.
        bytes += "line " + QByteArray::number(i).rightJustified(6, '0')
                 + " the quick brown fox jumps";
        // The needle goes before the CRLF, so it ends line `at`; the default of -1 matches no line
        // and gives no needle.
        if (i == at) bytes += needle;
        bytes += "\r\n";
    }
    return bytes;
}

// This skips the dialog, so no option box is shown; callers set Iobox::props().Casesv themselves
// when case matters.
void findNext(const QString &pattern)
{
    State().FindText = pattern;
    FindNextCommand();
}

}  // namespace

// Qt Test runs each private slot as one case; a slot ending in _data supplies the rows for the
// slot of the same name.
class FindCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findInTheWindow_data();
    void findInTheWindow();
    void dollarCodes_data();
    void dollarCodes();
    void unconvertibleCodeSearchesNothing();
    void nothingToSearchAsksNothing();
    void binaryUnicodePattern();
    void foundBlockBecomesCurrent();
    void onlyOccurrenceBeforeTheCaretAfterAFullScan();
    void noOccurrenceInAnyBlock();
    void escKeepsTheView();
    void missingFileBeforeTheScan();
    void binaryMatchAcrossABlockBorder();
    void grownWindowIsSavedAndShownInBlocks_data();
    void grownWindowIsSavedAndShownInBlocks();
    void fileChangedDuringTheScan();
    void changedBlockIsOfferedForSaving_data();
    void changedBlockIsOfferedForSaving();
};

// The dialog and then Find Next in a text wholly in the window: each step's selection and the
// message it shows.
void FindCommandsTest::findInTheWindow_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<platform::Answer>("typed");
    QTest::addColumn<QList<int>>("starts");     // selection start after the dialog, then each Find Next
    QTest::addColumn<QStringList>("messages");  // message after each step ("" for none)

    // Expected when Find Next comes back round to the match where this run of searches began.
    const QString complete = QStringLiteral("Search Complete.");
    // Matches start at 1, 5 and 9; the fourth search wraps round to 1 and reports completion
    // instead of selecting silently.
    QTest::newRow("wraps and comes round")
        << int(ModeText) << QStringLiteral("xab yab zab") << 0 << okInput(QStringLiteral("ab"))
        << QList<int>{1, 5, 9, 1} << QStringList{{}, {}, {}, complete};
    // Caret 4 sits on "y", so the first match is at 5; after 9 and the wrap to 1, reaching 5 again
    // is the complete round.
    QTest::newRow("caret in the middle")
        << int(ModeText) << QStringLiteral("xab yab zab") << 4 << okInput(QStringLiteral("ab"))
        << QList<int>{5, 9, 1, 5} << QStringList{{}, {}, {}, complete};
    // The only match lies before the caret: the dialog wraps to 0, and Find Next selects it again
    // without any message.
    QTest::newRow("only occurrence before the caret")
        << int(ModeText) << QStringLiteral("ab cd") << 3 << okInput(QStringLiteral("ab"))
        << QList<int>{0, 0} << QStringList{{}, {}};
    QTest::newRow("none")
        << int(ModeText) << QStringLiteral("abc") << 0 << okInput(QStringLiteral("x"))
        << QList<int>{0} << QStringList{QStringLiteral("No occurrence found.")};
    // "$13$10" decodes to CR LF, which lies between "one" and "two" at offset 3.
    QTest::newRow("line end in code notation")
        << int(ModeText) << QStringLiteral("one\r\ntwo") << 0 << okInput(QStringLiteral("$13$10"))
        << QList<int>{3} << QStringList{{}};
    // With "Casesv" false, "abc" matches "AbC" at 3.
    QTest::newRow("match case off")
        << int(ModeText) << QStringLiteral("xx AbC") << 0
        << okInput(QStringLiteral("abc"), {{QStringLiteral("Casesv"), false}})
        << QList<int>{3} << QStringList{{}};
    // With no check box given, the row expects a case-exact search, so "abc" is not found and the
    // caret stays at 0.
    QTest::newRow("match case on")
        << int(ModeText) << QStringLiteral("xx AbC") << 0 << okInput(QStringLiteral("abc"))
        << QList<int>{0} << QStringList{QStringLiteral("No occurrence found.")};
    QTest::newRow("rtf window")
        << int(ModeRtf) << QStringLiteral("alpha beta") << 0 << okInput(QStringLiteral("beta"))
        << QList<int>{6} << QStringList{{}};
}

void FindCommandsTest::findInTheWindow()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(platform::Answer, typed);
    QFETCH(QList<int>, starts);
    QFETCH(QStringList, messages);

    EditorRun run;
    run.setWindow(mode, text, caret);
    // This queues the answer for the input box that the menu action asks.
    run.asker.push(typed);
    run.f().mnuFind->trigger();
    QVERIFY(!run.asker.questions().empty());
    const platform::Question &box = run.asker.questions().front();
    QCOMPARE(box.type, Type::InputBox);
    QCOMPARE(box.title, QStringLiteral("Find"));
    QCOMPARE(box.text, QStringLiteral("STRING TO FIND:\r\n(in the whole file)"));

    // Step 0 is the dialog's own search; each later step clears the asker so messages() holds only
    // that step's boxes.
    for (int step = 0; step < starts.size(); ++step) {
        if (step > 0) {
            run.asker.clear();
            run.f().mnuRefind->trigger();
        }
        QCOMPARE(run.selStart(), int64_t(starts[step]));
        const QStringList shown = run.messages();
        if (messages[step].isEmpty()) {
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'|')));
            // With no message, a selection of the search text's length shows that a match was
            // selected rather than only the caret moved.
            QCOMPARE(run.selText().size(), State().FindText.size());
        } else {
            QCOMPARE(shown, QStringList{messages[step]});
            // The message box is the last question asked in this step.
            const platform::Question &q = run.asker.questions().back();
            QCOMPARE(q.msgKind(), MsgKind::Information);
            QCOMPARE(q.title, QStringLiteral("Find"));
        }
    }
    // Searching must be cleared after each command, found or not.
    QVERIFY(!State().Searching);
}

// The "$" notation as the dialog reads it: in TEXT mode only a text that begins with "$" is
// decoded, compared exactly; elsewhere "$" is searched as typed. BINARY's "&ANSI" form decodes
// wherever the codes stand; each field adds the character of the number it begins with.
void FindCommandsTest::dollarCodes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matchCase");  // the "&Match Case" box as left by the user
    QTest::addColumn<QString>("findText");
    QTest::addColumn<int>("start");  // -1: "No occurrence found."

    // Each row is a name followed by the six columns in the order declared above.
    const auto row = [](const char *name, int mode, const QString &text, const QString &typed,
                        bool matchCase, const QString &findText, int start) {
        QTest::newRow(name) << mode << text << typed << matchCase << findText << start;
    };
    const int Text = ModeText;
    const int Binary = ModeBinary;
    row("text: echo $HOME as typed", Text, "run echo $HOME now", "echo $HOME", true, "echo $HOME", 4);
    row("text: cost $5 as typed", Text, "the cost $5 today", "cost $5", true, "cost $5", 4);
    // Only a leading "$" decodes in TEXT mode, so these codes stay literal and match at 17.
    row("text: codes after text as typed", Text, "the GNU Lesser G Lesser$32$71", "Lesser$32$71", true,
        "Lesser$32$71", 17);
    row("text: codes between text as typed", Text, "xx abAB ab$65$66cd", "ab$65$66cd", true,
        "ab$65$66cd", 8);
    // Literal text follows the Match Case box; here it is off, so "lesser…" matches "LESSER…" at
    // 0.
    row("text: literal dollar text may ignore case", Text, "LESSER$32$71 x", "lesser$32$71", false,
        "lesser$32$71", 0);
    row("text: x$256 as typed", Text, "x$256", "x$256", true, "x$256", 0);
    row("text: leading codes decoded", Text, "one\r\ntwo", "$13$10", true, "\r\n", 3);
    // Decoded codes compare exactly even with Match Case off: "AB" skips "ab" at 0 and is found at
    // 3.
    row("text: leading codes compare exactly", Text, "ab AB", "$65$66", false, "AB", 3);
    // The codes 36, 49 and 51 give "$13", found at 1.
    row("text: a dollar by its code", Text, "a$13 x$13", "$36$49$51", true, "$13", 1);
    // "$0" fields add nothing, so the 16-bit form reads as plain "AB".
    row("text: written 16-bit form", Text, "xAB", "$65$0$66$0", true, "AB", 1);
    // The field "65abc" gives only the character for 65; its trailing letters are dropped.
    row("text: a field gives the number it begins with", Text, "AabcB AB", "$65abc$66", true, "AB", 6);
    // "$0" decodes to nothing, so the text is searched as typed and found at 4.
    row("text: $0 decodes nothing", Text, "a 0 $0 b", "$0", true, "$0", 4);
    row("binary ansi: codes after text", Binary, "x$65 xA", "x$65", true, "xA", 5);
    row("binary ansi: a field gives the number it begins with", Binary, "AabcB AB", "$65abc$66", true,
        "AB", 6);
    // The field "66cd" gives only 66, so the pattern is "abAB", found at 0.
    row("binary ansi: codes between text", Binary, "abAB abABcd", "ab$65$66cd", true, "abAB", 0);
    // "$5" decodes to the code-5 byte, so the literal "cost $5" at 0 is passed over and the match
    // is at 8.
    row("binary ansi: cost $5", Binary, QStringLiteral("cost $5 cost \x05"), "cost $5", true,
        QStringLiteral("cost \x05"), 8);
    row("binary ansi: no dollar", Binary, "xx cost", "cost", true, "cost", 3);
    // RTF windows take "$" literally, matching at 2 and not the "A" at 6.
    row("rtf: as typed", int(ModeRtf), "a $65 A", "$65", true, "$65", 2);
}

void FindCommandsTest::dollarCodes()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(bool, matchCase);
    QFETCH(QString, findText);
    QFETCH(int, start);

    EditorRun run;
    run.setWindow(mode, text, 0);
    run.asker.push(okInput(typed, {{QStringLiteral("Casesv"), matchCase}}));
    // The dialog is called directly, so the queued box answers go straight to ShowFindDialog.
    ShowFindDialog();
    QCOMPARE(State().FindText, findText);
    if (start < 0) {
        QCOMPARE(run.messages(), QStringList{QStringLiteral("No occurrence found.")});
        return;
    }
    QVERIFY2(run.messages().isEmpty(), qPrintable(run.messages().join(u'|')));
    QCOMPARE(run.selStart(), int64_t(start));
    // The selection covers the decoded text, not the typed one.
    QCOMPARE(run.selText(), text.mid(start, findText.size()));
    // In BINARY the decoded pattern is also kept in the dialog's Ansicode property.
    if (mode == ModeBinary) QCOMPARE(Iobox::props().Ansicode, findText);
}

// A code beyond the code page where the notation is read: its error box under Find's title,
// and nothing searched.
void FindCommandsTest::unconvertibleCodeSearchesNothing()
{
    // TEXT decodes only a leading code, so the code comes first there; BINARY decodes it anywhere
    // in the text.
    const std::pair<int, QString> cases[] = {{int(ModeText), QStringLiteral("$256x")},
                                             {int(ModeBinary), QStringLiteral("x$256")}};
    for (const auto &[mode, typed] : cases) {
        EditorRun run;
        run.setWindow(mode, QStringLiteral("x$256 x"), 0);
        run.asker.push(okInput(typed));
        ShowFindDialog();
        const auto &q = run.asker.questions();
        // Two questions are expected: the input box, then the error box.
        QCOMPARE(q.size(), size_t(2));
        QCOMPARE(q[1].msgKind(), MsgKind::Error);
        QCOMPARE(q[1].title, QStringLiteral("Find"));
        // FindText is left empty and the selection is unchanged at caret 0, so nothing was
        // searched.
        QVERIFY(State().FindText.isEmpty());
        QCOMPARE(run.selStart(), int64_t(0));
        QCOMPARE(run.selText(), QString());
    }
}

void FindCommandsTest::nothingToSearchAsksNothing()
{
    EditorRun run;
    // An empty window with a pattern, then a non-empty window with an empty pattern: neither asks
    // a box.
    run.setWindow(ModeText, QString());
    findNext(QStringLiteral("a"));
    run.setWindow(ModeText, QStringLiteral("abc"), 1);
    findNext(QString());
    QVERIFY(run.asker.questions().empty());
    // The caret set by setWindow stays at 1.
    QCOMPARE(run.selStart(), int64_t(1));
    // Cancel in the dialog keeps the search text.
    State().FindText = QStringLiteral("keep");
    run.asker.pushButton(MsgAnswer::Cancel);
    ShowFindDialog();
    QCOMPARE(State().FindText, QStringLiteral("keep"));
    // Only the input box was asked; Cancel starts no search.
    QCOMPARE(run.asker.questions().size(), size_t(1));
}

// BINARY mode: "&Unicode" searches each character followed by a code-0 byte; "&ANSI" the plain
// characters.
void FindCommandsTest::binaryUnicodePattern()
{
    EditorRun run;
    // The text holds "AB" at 0 and the zero-interleaved form at 3.
    const QString text = QStringLiteral("AB.A") + QChar(0) + u'B' + QChar(0) + u'.';
    run.setWindow(ModeBinary, text);
    // The "Binary" option 2 in the answer gives the "&Unicode" pattern, as FindText below shows.
    run.asker.push(okInput(QStringLiteral("AB"), {{QStringLiteral("Binary"), 2}}));
    ShowFindDialog();
    // The dialog itself offered option 1, the "&ANSI" form, as the preset choice.
    QCOMPARE(run.asker.questions().front().extra.value(QStringLiteral("Binary")).toInt(), 1);
    QCOMPARE(State().FindText, QStringLiteral("A") + QChar(0) + u'B' + QChar(0));
    QCOMPARE(run.selStart(), int64_t(3));
    QCOMPARE(run.selText().size(), qsizetype(4));

    // Moving the caret back to 0 makes the ANSI search find the first "AB" rather than wrap.
    run.f().WinBin[0]->setSelStart(0);
    run.asker.push(okInput(QStringLiteral("AB"), {{QStringLiteral("Binary"), 1}}));
    ShowFindDialog();
    QCOMPARE(State().FindText, QStringLiteral("AB"));
    QCOMPARE(run.selStart(), int64_t(0));
}

// A file shown in blocks: the match lies in a later block, which becomes the current block
// exactly as the block commands read it.
void FindCommandsTest::foundBlockBecomesCurrent()
{
    EditorRun run;
    // About 234000 bytes, so the file opens in blocks and the needle lies beyond block 0.
    const QByteArray bytes = numberedLines(6000, 4000, " NEEDLE");
    // offset is a file byte offset; positions in the window are relative to the shown block's
    // start.
    const int64_t offset = bytes.indexOf("NEEDLE");
    QVERIFY(run.open(run.writeFile(QStringLiteral("big.txt"), bytes), ModeText));
    QCOMPARE(State().BlockState[0], BlockMode::Blocks);

    run.asker.push(okInput(QStringLiteral("needle"), {{QStringLiteral("Casesv"), false}}));
    ShowFindDialog();
    const EditorState &s = State();
    QVERIFY2(run.messages().isEmpty(), qPrintable(run.messages().join(u'|')));
    const BlockRead shown = s.ShownBlock[0];
    QVERIFY(s.CurBlock[0] > 0);
    QVERIFY(shown.start <= offset && offset < shown.end);
    QCOMPARE(run.selText(), QStringLiteral("NEEDLE"));
    QCOMPARE(run.selStart(), offset - shown.start);
    // After the hit, the kernel file pointer rests at the shown block's end, as after an ordinary
    // block read.
    QCOMPARE(run.filePointer(), shown.end);
    // FindMarks keeps the file offset of the hit.
    QCOMPARE(s.FindMarks[0], offset);
    QVERIFY(s.FindHit && !s.Searching && !s.LockEvents);
    QVERIFY(FEditProbe::btnBack(run.f())->isEnabled());
    QVERIFY(FEditProbe::btnNext(run.f())->isEnabled());
    QCOMPARE(FEditProbe::lblRows(run.f())->text(), QStringLiteral(" ? "));
    // The percent label begins with the 1-based block number and a colon.
    QVERIFY(FEditProbe::Labperc(run.f())->text().startsWith(QString::number(s.CurBlock[0] + 1) + u':'));
    QVERIFY(FEditProbe::LabMsg(run.f())->isHidden());

    // The same block as reading it with the block commands.
    const int block = s.CurBlock[0];
    const QString text = run.windowText();
    // Going back to block 0 and reading forward to `block` must give the same window text that the
    // search showed.
    ReadPrevBlock(0);
    QCOMPARE(s.CurBlock[0], 0);
    ReadNextBlock(block);
    QCOMPARE(s.CurBlock[0], block);
    QCOMPARE(run.windowText(), text);

    // The only occurrence: Find Next comes round to it through every block.
    run.asker.clear();
    findNext(QStringLiteral("NEEDLE"));
    QCOMPARE(s.CurBlock[0], block);
    QCOMPARE(run.selText(), QStringLiteral("NEEDLE"));
    QCOMPARE(run.messages(), QStringList{QStringLiteral("Search Complete.")});
}

void FindCommandsTest::onlyOccurrenceBeforeTheCaretAfterAFullScan()
{
    EditorRun run;
    const QByteArray bytes = numberedLines(4000, 3, " UNIQUE");
    QVERIFY(run.open(run.writeFile(QStringLiteral("big.txt"), bytes), ModeText));
    // The file pointer after opening is the end of block 0.
    const int64_t end = run.filePointer();
    // The caret is set past the only match, so the search must run over every later block and
    // wrap.
    run.f().WinTxt[0]->setSelStart(1000);

    run.asker.push(okInput(QStringLiteral("UNIQUE")));
    ShowFindDialog();
    QCOMPARE(State().CurBlock[0], 0);
    QCOMPARE(run.selText(), QStringLiteral("UNIQUE"));
    QCOMPARE(run.selStart(), bytes.indexOf("UNIQUE"));
    // Coming back to block 0 leaves the file pointer where the open left it.
    QCOMPARE(run.filePointer(), end);
    QCOMPARE(run.messages(), QStringList());
}

// No occurrence anywhere: the view and the file pointer stay; the message only while nothing
// was found since the dialog.
void FindCommandsTest::noOccurrenceInAnyBlock()
{
    EditorRun run;
    QVERIFY(run.open(run.writeFile(QStringLiteral("big.txt"), numberedLines(4000, 1, " ONCE")),
                     ModeText));
    const QString text = run.windowText();
    const int64_t end = run.filePointer();
    // findNext skips the dialog, so the Match Case option is set directly.
    Iobox::props().Casesv = 1;
    findNext(QStringLiteral("ABSENT"));
    QCOMPARE(run.messages(), QStringList{QStringLiteral("No occurrence found.")});
    QCOMPARE(run.windowText(), text);
    QCOMPARE(run.filePointer(), end);
    QCOMPARE(State().CurBlock[0], 0);

    // After a success, a search that finds nothing ends silently.
    run.asker.clear();
    // A success recorded earlier makes the next failed search end without a box.
    State().FindHit = true;
    findNext(QStringLiteral("ABSENT"));
    QCOMPARE(run.messages(), QStringList());
    QCOMPARE(run.filePointer(), end);
}

void FindCommandsTest::escKeepsTheView()
{
    EditorRun run;
    QVERIFY(run.open(run.writeFile(QStringLiteral("big.txt"), numberedLines(8000, 7000, " FAR")),
                     ModeText));
    run.f().WinTxt[0]->setSelStart(20);
    const QString text = run.windowText();
    const int64_t end = run.filePointer();
    Iobox::props().Casesv = 1;
    QTimer::singleShot(0, [] { State().StopRequested = true; });
    findNext(QStringLiteral("FAR"));
    QCOMPARE(run.windowText(), text);
    QCOMPARE(run.selStart(), int64_t(20));
    QCOMPARE(run.filePointer(), end);
    QCOMPARE(State().CurBlock[0], 0);
    // A stopped scan still reports no occurrence.
    QCOMPARE(run.messages(), QStringList{QStringLiteral("No occurrence found.")});
    // The stop request and both busy flags are reset after the stop.
    QVERIFY(!State().StopRequested && !State().Searching && !State().LockEvents);
}

// The file is gone before the scan: the check is asked until Cancel; nothing else changes.
void FindCommandsTest::missingFileBeforeTheScan()
{
    EditorRun run;
    const QString path = run.writeFile(QStringLiteral("big.txt"), numberedLines(4000, 3000, " X1"));
    QVERIFY(run.open(path, ModeText));
    const QString text = run.windowText();
    const int64_t end = run.filePointer();
    // The file disappears after the open, so the check before the scan fails.
    QVERIFY(QFile::remove(path));
    run.asker.pushButton(MsgAnswer::Ok);
    run.asker.pushButton(MsgAnswer::Cancel);
    Iobox::props().Casesv = 1;
    findNext(QStringLiteral("X1"));
    // Ok asks the same check again; Cancel ends it, giving two identical messages.
    QCOMPARE(run.messages(), QStringList(2, QStringLiteral("There is an I/O problem. Please Check.")));
    QCOMPARE(run.asker.questions().back().msgKind(), MsgKind::OkCancel);
    QCOMPARE(run.windowText(), text);
    QCOMPARE(run.filePointer(), end);
    QVERIFY(!State().Searching);
}

// BINARY blocks follow each other without a cut; an occurrence across the border of two blocks
// is found and shown in the block holding its first byte.
void FindCommandsTest::binaryMatchAcrossABlockBorder()
{
    EditorRun run;
    // Three full blocks and 100 more bytes of code 1, so only the planted text can match.
    QByteArray bytes(3 * BlockSize + 100, '\x01');
    // "WXYZ" starts two bytes before the end of block 1: "WX" fall in block 1 and "YZ" in block 2.
    bytes.replace(2 * BlockSize - 2, 4, "WXYZ");
    QVERIFY(run.open(run.writeFile(QStringLiteral("data.bin"), bytes), ModeBinary));
    Iobox::props().Casesv = 1;
    findNext(QStringLiteral("WXYZ"));
    QCOMPARE(State().CurBlock[0], 1);
    QCOMPARE(State().ShownBlock[0].start, BlockSize);
    // Selection offsets are block-relative: BlockSize - 2 within a block that starts at BlockSize.
    QCOMPARE(run.selStart(), BlockSize - 2);
    // Only the part inside the shown block is selected.
    QCOMPARE(run.selText(), QStringLiteral("WX"));
}

// A text without a name that has grown beyond the whole-file limit is saved as "No name.txt" in
// the program's folder before the search goes over its blocks.
void FindCommandsTest::grownWindowIsSavedAndShownInBlocks_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<MsgAnswer>("answer");  // to "Do you want to save anyway?"
    // No box is asked for a new file, so the answer is never used.
    QTest::newRow("new file") << false << MsgAnswer::None;
    QTest::newRow("existing file replaced") << true << MsgAnswer::Yes;
    QTest::newRow("existing file kept") << true << MsgAnswer::No;
    // Closing the box with Ok leaves the old file as No does.
    QTest::newRow("existing file, box closed") << true << MsgAnswer::Ok;
}

void FindCommandsTest::grownWindowIsSavedAndShownInBlocks()
{
    QFETCH(bool, existing);
    QFETCH(MsgAnswer, answer);
    EditorRun run;
    const EditorState &s = State();
    QVERIFY(QDir().mkpath(s.AppPath));
    const QString saved = s.AppPath + QStringLiteral("No name.txt");
    QFile::remove(saved);
    // The guard removes the saved file on every exit, including a failed check that returns early.
    const auto removeSaved = qScopeGuard([&] { QFile::remove(saved); });
    if (existing) {
        QFile old(saved);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    }
    // About 117000 bytes, beyond the whole-file limit, with "LATE" near the end.
    const QByteArray bytes = numberedLines(3000, 2500, " LATE");
    run.setWindow(ModeText, QString::fromLatin1(bytes));
    if (existing) run.asker.pushButton(answer);
    Iobox::props().Casesv = 1;
    findNext(QStringLiteral("LATE"));
    QFile file(saved);
    // When the old file is kept, nothing is saved or searched and the window stays whole.
    if (existing && answer != MsgAnswer::Yes) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
        QCOMPARE(s.BlockState[0], BlockMode::Whole);
        QCOMPARE(run.windowText(), QString::fromLatin1(bytes));
        QVERIFY(!s.Searching);
        return;
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    QCOMPARE(s.FileName[0], saved);
    QCOMPARE(s.BlockState[0], BlockMode::Blocks);
    QVERIFY(s.CurBlock[0] > 0);
    QCOMPARE(run.selText(), QStringLiteral("LATE"));
    // Block start plus the block-relative selection gives the hit's file offset.
    QCOMPARE(s.ShownBlock[0].start + run.selStart(), int64_t(bytes.indexOf("LATE")));
}

// The file changes under a running scan: the read error is reported and nothing moves.
void FindCommandsTest::fileChangedDuringTheScan()
{
    EditorRun run;
    // About 3.5 million bytes, so the scan runs in several chunks with event passes between them.
    const QString path = run.writeFile(QStringLiteral("big.txt"), numberedLines(90000));
    QVERIFY(run.open(path, ModeText));
    const QString text = run.windowText();
    const int64_t end = run.filePointer();
    int passes = 0;
    // A zero-interval timer fires once on each pass through the event loop.
    QTimer writer;
    QObject::connect(&writer, &QTimer::timeout, [&] {
        // The first pass of events comes before the scan, the next after its first chunk.
        if (++passes != 2) return;
        QFile file(path);
        if (file.open(QIODevice::Append)) file.write("more\r\n");
    });
    writer.start(0);
    Iobox::props().Casesv = 1;
    findNext(QStringLiteral("ABSENT"));
    writer.stop();
    // The timer fired at least twice, so the append happened during the scan.
    QVERIFY(passes >= 2);
    const auto &q = run.asker.questions();
    QCOMPARE(q.size(), size_t(1));
    QCOMPARE(q[0].msgKind(), MsgKind::Error);
    QCOMPARE(q[0].title, QStringLiteral("Find"));
    // The read error's text ends with its number in parentheses.
    QVERIFY2(q[0].text.endsWith(QStringLiteral(" (75)")), qPrintable(q[0].text));
    QCOMPARE(run.windowText(), text);
    QCOMPARE(run.filePointer(), end);
    QVERIFY(!State().Searching && !State().LockEvents);
    // The progress label is hidden again after the error.
    QVERIFY(FEditProbe::LabMsg(run.f())->isHidden());
}

// Before leaving a changed block the save question is asked: Cancel ends the search, No goes on.
void FindCommandsTest::changedBlockIsOfferedForSaving_data()
{
    QTest::addColumn<MsgAnswer>("answer");
    QTest::newRow("Cancel") << MsgAnswer::Cancel;
    QTest::newRow("No") << MsgAnswer::No;
}

void FindCommandsTest::changedBlockIsOfferedForSaving()
{
    QFETCH(MsgAnswer, answer);
    EditorRun run;
    const QByteArray bytes = numberedLines(4000, 3500, " FAR");
    QVERIFY(run.open(run.writeFile(QStringLiteral("big.txt"), bytes), ModeText));
    const QString text = run.windowText();
    const int64_t end = run.filePointer();
    // Marks slot 0's block as changed, so leaving it asks the save question.
    run.f().setFlagChanged(0, true);
    run.asker.pushButton(answer);
    Iobox::props().Casesv = 1;
    findNext(QStringLiteral("FAR"));
    const auto &q = run.asker.questions();
    QVERIFY(!q.empty());
    QCOMPARE(q[0].title, QStringLiteral("Find"));
    QCOMPARE(q[0].msgKind(), MsgKind::YesNoCancel);
    QVERIFY(q[0].text.endsWith(QStringLiteral("File is changed. Do you want to save it?")));
    // Exactly one question: the save box, and nothing after it.
    QCOMPARE(q.size(), size_t(1));
    if (answer == MsgAnswer::Cancel) {
        QCOMPARE(run.windowText(), text);
        QCOMPARE(run.filePointer(), end);
        QCOMPARE(State().CurBlock[0], 0);
    } else {
        // After No the search leaves the block, selects "FAR" in a later block and the changed
        // flag is cleared.
        QVERIFY(State().CurBlock[0] > 0);
        QCOMPARE(run.selText(), QStringLiteral("FAR"));
        QVERIFY(!run.f().FlagChanged(0));
    }
    QVERIFY(!State().Searching);
}

// QTEST_MAIN builds main for the test object; the moc include is needed because a Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(FindCommandsTest)
#include "findcommands_test.moc"

