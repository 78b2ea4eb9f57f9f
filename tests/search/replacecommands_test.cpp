/*
 * Drives the Replace commands through the menu action, ShowReplaceDialog and ReplaceAll, with a
 * scripted asker. Each test pushes the answers in the order the boxes appear: first the string to
 * find with options such as Casesv and Binary, then the new text with Verify, then any button
 * answers. It then checks the window text and the questions asked. Table-driven cases come from
 * the QTest _data slots, which run before their matching test slot. ReplaceAll is also called
 * directly to check kept formatting and starting from the selection.
 */
#include "command_fixture.h"

#include "dialogs/iobox.h"
#include "search/replacecommands.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>

using MsgKind = platform::MsgKind;
using MsgAnswer = platform::MsgAnswer;

// Lets platform::Answer serve as a QTest column type, which QFETCH needs.
Q_DECLARE_METATYPE(platform::Answer)

namespace {

using Type = platform::Question::Type;

// Texts of the final information box, compared against the last question asked.
const QString kComplete = QStringLiteral("Replace Complete.");
const QString kNoMatch = QStringLiteral("No Match Found.");

// The second box answered without "Ask To &Confirm".
platform::Answer newText(const QString &text)
{
    // With Verify off, every occurrence is replaced without a per-occurrence question.
    return okInput(text, {{QStringLiteral("Verify"), false}});
}

}  // namespace

// The slots are declared here and defined below. Each *_data slot feeds rows to the slot of the
// same name.
class ReplaceCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void replaceAllOccurrences_data();
    void replaceAllOccurrences();
    void deleteAllOccurrences_data();
    void deleteAllOccurrences();
    void confirmEachOccurrence_data();
    void confirmEachOccurrence();
    void confirmationBoxIsNonModalAtTheRememberedPlace();
    void rejectedCodeEndsTheDialog();
    void richWindowKeepsItsFormatting();
    void replaceAllFromTheSelectionStart();
    void binaryWindowInOverwriteModeIsRefused();
    void unicodePatternInABinaryWindow();
};

void ReplaceCommandsTest::replaceAllOccurrences_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<platform::Answer>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");

    // "aaaa" with "aa" gives "bb": after the match at 0 is replaced, the search resumes after the
    // inserted text and finds the second "aa" at 2. "a-a" gives "aa-aa" rather than looping,
    // because the inserted "aa" is not searched again.
    const platform::Answer aa = okInput(QStringLiteral("aa"));
    QTest::newRow("continues after each") << int(ModeText) << QStringLiteral("aaaa") << aa
                                          << QStringLiteral("b") << QStringLiteral("bb") << kComplete;
    QTest::newRow("new text holds the old")
        << int(ModeText) << QStringLiteral("a-a") << okInput(QStringLiteral("a"))
        << QStringLiteral("aa") << QStringLiteral("aa-aa") << kComplete;
    QTest::newRow("no match") << int(ModeText) << QStringLiteral("xyz") << aa << QStringLiteral("b")
                              << QStringLiteral("xyz") << kNoMatch;
    // $13$10 stands for CR LF, so each line end becomes ";".
    QTest::newRow("line ends in code notation")
        << int(ModeText) << QStringLiteral("a\r\nb\r\nc") << okInput(QStringLiteral("$13$10"))
        << QStringLiteral(";") << QStringLiteral("a;b;c") << kComplete;
    QTest::newRow("code in the new text")
        << int(ModeText) << QStringLiteral("x-y") << okInput(QStringLiteral("-"))
        << QStringLiteral("$65") << QStringLiteral("xAy") << kComplete;
    QTest::newRow("case ignored")
        << int(ModeText) << QStringLiteral("abc ABC aBc")
        << okInput(QStringLiteral("ABC"), {{QStringLiteral("Casesv"), false}})
        << QStringLiteral("z") << QStringLiteral("z z z") << kComplete;
    QTest::newRow("case kept") << int(ModeText) << QStringLiteral("abc ABC")
                               << okInput(QStringLiteral("ABC")) << QStringLiteral("z")
                               << QStringLiteral("abc z") << kComplete;
    QTest::newRow("binary window")
        << int(ModeBinary) << QStringLiteral("ab\x01\x02" "ab") << okInput(QStringLiteral("ab"))
        << QStringLiteral("$0$") << QStringLiteral("0\x01\x02") + QStringLiteral("0") << kComplete;
    // "Lesser$32$71" is "Lesser G" in code notation. Replacing it with "ab$65$66cd ", which is
    // "abABcd ", turns "GNU Lesser General" into "GNU abABcd eneral".
    QTest::newRow("codes after and between text")
        << int(ModeText) << QStringLiteral("GNU Lesser General") << okInput(QStringLiteral("Lesser$32$71"))
        << QStringLiteral("ab$65$66cd ") << QStringLiteral("GNU abABcd eneral") << kComplete;
    // In a BINARY window the same search with "L$71", which is "LG", gives "GNU LGeneral".
    QTest::newRow("binary codes after text")
        << int(ModeBinary) << QStringLiteral("GNU Lesser General") << okInput(QStringLiteral("Lesser$32$71"))
        << QStringLiteral("L$71") << QStringLiteral("GNU LGeneral") << kComplete;
    QTest::newRow("rtf window") << int(ModeRtf) << QStringLiteral("one two one") << okInput(QStringLiteral("one"))
                                << QStringLiteral("1") << QStringLiteral("1 two 1") << kComplete;
}

void ReplaceCommandsTest::replaceAllOccurrences()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(platform::Answer, search);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(QString, message);

    EditorRun run;
    run.setWindow(mode, text, int(text.size()));
    // BINARY windows take a replacement in insert mode.
    if (mode == ModeBinary) run.f().chkInsert->setChecked(true);
    run.asker.push(search);
    run.asker.push(newText(replacement));
    run.f().mnuReplace->trigger();
    QCOMPARE(run.windowText(), expected);
    const auto &q = run.asker.questions();
    // Exactly three questions: the string box, the new-text box and the final information message.
    // No per-occurrence question appears because Verify is off.
    QCOMPARE(q.size(), size_t(3));
    QCOMPARE(q[0].text, QStringLiteral("STRING TO BE REPLACED:\r\n(in the current block)"));
    QCOMPARE(q[0].title, QStringLiteral("Replace"));
    QVERIFY(q[1].text.startsWith(QStringLiteral("NEW STRING TO REPLACE ALL OCCURRENCES OF:\r\n\r\n<")));
    QCOMPARE(q[2].text, message);
    QCOMPARE(q[2].msgKind(), MsgKind::Information);
    // After the command, the shared Iobox properties read Verify 0 and Casesv 0.
    QCOMPARE(Iobox::props().Verify, int16_t(0));
    QCOMPARE(Iobox::props().Casesv, int16_t(0));
}

void ReplaceCommandsTest::deleteAllOccurrences_data()
{
    // An empty new text asks "Delete All Occurrences?" first. OK removes both "a-" from "a-ba-c"
    // to leave "bc", then the completion message follows. Cancel changes nothing and shows no
    // further message.
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("OK deletes") << MsgAnswer::Ok << QStringLiteral("bc");
    QTest::newRow("Cancel keeps") << MsgAnswer::Cancel << QStringLiteral("a-ba-c");
}

void ReplaceCommandsTest::deleteAllOccurrences()
{
    QFETCH(MsgAnswer, answer);
    QFETCH(QString, expected);
    EditorRun run;
    run.setWindow(ModeText, QStringLiteral("a-ba-c"));
    run.asker.push(okInput(QStringLiteral("a-")));
    run.asker.push(newText(QString()));
    run.asker.pushButton(answer);
    ShowReplaceDialog(run.f().WinTxt[0]);
    QCOMPARE(run.windowText(), expected);
    const QStringList messages = run.messages();
    QCOMPARE(messages.front(), QStringLiteral("Delete All Occurrences?"));
    QCOMPARE(messages.size(), answer == MsgAnswer::Ok ? 2 : 1);
}

// "Replace this occurrence?" for each: Yes replaces, No skips, Cancel ends and keeps what was
// replaced before.
void ReplaceCommandsTest::confirmEachOccurrence_data()
{
    QTest::addColumn<QList<MsgAnswer>>("answers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");
    // "a a a" with "a" to "X": Yes, No, Yes gives "X a X". Cancel stops at once and keeps earlier
    // replacements. Cancel on the first occurrence reports "No Match Found.".
    QTest::newRow("yes no yes") << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Yes} << QStringLiteral("X a X") << kComplete;
    QTest::newRow("cancel keeps earlier") << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::Cancel} << QStringLiteral("X a a") << kComplete;
    QTest::newRow("no to all") << QList<MsgAnswer>{MsgAnswer::No, MsgAnswer::No, MsgAnswer::No} << QStringLiteral("a a a") << kComplete;
    QTest::newRow("first cancelled") << QList<MsgAnswer>{MsgAnswer::Cancel} << QStringLiteral("a a a") << kNoMatch;
}

void ReplaceCommandsTest::confirmEachOccurrence()
{
    QFETCH(QList<MsgAnswer>, answers);
    QFETCH(QString, expected);
    QFETCH(QString, message);
    EditorRun run;
    run.setWindow(ModeText, QStringLiteral("a a a"));
    run.asker.push(okInput(QStringLiteral("a")));
    run.asker.push(okInput(QStringLiteral("X")));  // "Ask To &Confirm" left checked
    for (MsgAnswer a : answers) run.asker.pushButton(a);
    ShowReplaceDialog(run.f().WinTxt[0]);
    QCOMPARE(run.windowText(), expected);
    const QStringList messages = run.messages();
    // One "Replace this occurrence?" message per pushed answer, plus the final message.
    QCOMPARE(messages.size(), answers.size() + 1);
    QCOMPARE(messages.back(), message);
}

void ReplaceCommandsTest::confirmationBoxIsNonModalAtTheRememberedPlace()
{
    EditorRun run;
    run.setWindow(ModeText, QStringLiteral("ab"));
    run.asker.push(okInput(QStringLiteral("a")));
    run.asker.push(okInput(QStringLiteral("c")));
    run.asker.pushButton(MsgAnswer::Yes);
    ShowReplaceDialog(run.f().WinTxt[0]);
    const platform::Question &box = run.asker.questions()[2];
    QCOMPARE(box.text, QStringLiteral("Replace this occurrence?"));
    QCOMPARE(box.msgKind(), MsgKind::YesNoCancel);
    // The confirmation box is not modal, carries Verify 1 and a placement with top 0 and a
    // positive left. After Yes, "ab" becomes "cb".
    QCOMPARE(box.extra.value(QStringLiteral("modal")).toBool(), false);
    QCOMPARE(box.extra.value(QStringLiteral("Verify")).toInt(), 1);
    QCOMPARE(box.extra.value(QStringLiteral("pTop")).toInt(), 0);
    QVERIFY(box.extra.value(QStringLiteral("pLeft")).toInt() > 0);
    QCOMPARE(run.windowText(), QStringLiteral("cb"));
}

// A code Decodify cannot convert: its error box, then nothing more.
void ReplaceCommandsTest::rejectedCodeEndsTheDialog()
{
    EditorRun run;
    run.setWindow(ModeText, QStringLiteral("abc"));
    run.asker.push(okInput(QStringLiteral("$256")));
    ShowReplaceDialog(run.f().WinTxt[0]);
    const auto &q = run.asker.questions();
    // Only the first input box and the error: no new-text box is asked.
    QCOMPARE(q.size(), size_t(2));
    QCOMPARE(q[1].msgKind(), MsgKind::Error);
    QCOMPARE(q[1].title, QStringLiteral("Replace"));
    QCOMPARE(run.windowText(), QStringLiteral("abc"));
}

// In a rich window each occurrence is replaced in place: the formatting around it stays.
void ReplaceCommandsTest::richWindowKeepsItsFormatting()
{
    EditorRun run;
    run.setWindow(ModeRtf, QStringLiteral("one two one"));
    platform::RichTextBox *w = run.f().WinBin[0];
    // Makes "two" (offsets 4..6) bold, then puts the caret at 0 so ReplaceAll covers both "one"s.
    w->setSelStart(4);
    w->setSelLength(3);
    w->setSelBold(true);
    w->setSelStart(0);
    QVERIFY(ReplaceAll(w, QStringLiteral("one"), QStringLiteral("1"), true, false));
    QCOMPARE(w->Text(), QStringLiteral("1 two 1"));
    // The caret stands after the last inserted text.
    QCOMPARE(w->SelStart(), int64_t(7));
    // With each "one" shortened to "1", "two" moves from 4..6 to 2..4 and is still bold, while the
    // "1" at 0 is not.
    w->setSelStart(2);
    w->setSelLength(3);
    QCOMPARE(w->SelBold(), std::optional<bool>(true));
    w->setSelStart(0);
    w->setSelLength(1);
    QCOMPARE(w->SelBold(), std::optional<bool>(false));
}

// The engine of the line-end conversions: explicit arguments, from the selection start on, the
// caret after the last inserted text.
void ReplaceCommandsTest::replaceAllFromTheSelectionStart()
{
    EditorRun run;
    // The caret at 2 skips the "\n" at 1, so only the line ends at 3 and 5 become CR LF. This
    // gives length 8 with the caret at 8.
    run.setWindow(ModeText, QStringLiteral("a\nb\nc\n"), 2);
    platform::TextBox *w = run.f().WinTxt[0];
    QVERIFY(ReplaceAll(w, QStringLiteral("\n"), QStringLiteral("\r\n"), true, false));
    QCOMPARE(w->Text(), QStringLiteral("a\nb\r\nc\r\n"));
    QCOMPARE(w->SelStart(), 8);
    // From the caret at 8 no "\n" remains, so the call returns false; an empty pattern also
    // returns false. Neither call asks anything.
    QVERIFY(!ReplaceAll(w, QStringLiteral("\n"), QStringLiteral("\r\n"), true, false));
    QVERIFY(!ReplaceAll(w, QString(), QStringLiteral("x"), true, false));
    QVERIFY(run.asker.questions().empty());
}

// BINARY mode in overwrite with nothing selected: a beep, no dialog.
void ReplaceCommandsTest::binaryWindowInOverwriteModeIsRefused()
{
    EditorRun run;
    run.setWindow(ModeBinary, QStringLiteral("abc"));
    // Overwrite mode with nothing selected: the command beeps and stops before any box.
    run.f().chkInsert->setChecked(false);
    const int beeps = platform::beepCount();
    run.f().mnuReplace->trigger();
    QVERIFY(run.asker.questions().empty());
    QVERIFY(platform::beepCount() > beeps);
    QCOMPARE(run.windowText(), QStringLiteral("abc"));
}

// "&Unicode" in BINARY mode: "AB" stands for A, code 0, B, code 0 (shown written as
// $65$0$66$0), not for the digits the "$" notation would make of it.
void ReplaceCommandsTest::unicodePatternInABinaryWindow()
{
    // The four characters A, 0, B, 0 that both typed forms must stand for with Binary 2.
    const QString raw = QStringLiteral("A") + QChar(0) + u'B' + QChar(0);
    for (const QString &typed : {QStringLiteral("AB"), QStringLiteral("$65$0$66$0")}) {
        EditorRun run;
        // Only the A,0,B,0 run becomes "C", giving "xCAB"; the plain "AB" at the end is left
        // alone.
        run.setWindow(ModeBinary, u'x' + raw + QStringLiteral("AB"));
        run.f().chkInsert->setChecked(true);
        run.asker.push(okInput(typed, {{QStringLiteral("Binary"), 2}}));
        run.asker.push(okInput(QStringLiteral("C"), {{QStringLiteral("Binary"), 1},
                                                     {QStringLiteral("Verify"), false}}));
        run.f().mnuReplace->trigger();
        QCOMPARE(run.windowText(), QStringLiteral("xCAB"));
        // The new-text box quotes the pattern after '<' in the form shown, the same for both typed
        // forms.
        QCOMPARE(run.asker.questions()[1].text.section(u'<', 1), QStringLiteral("A.B>"));
        QCOMPARE(run.messages(), QStringList{kComplete});
    }
}

QTEST_MAIN(ReplaceCommandsTest)
#include "replacecommands_test.moc"

