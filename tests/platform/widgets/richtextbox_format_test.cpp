/*
 * Qt Test cases for the selection formatting of RichTextBox, whose Sel getters return an empty
 * optional when the selected text does not share one value. twoWords builds a box whose second
 * word alone got one property, and present flattens the seven character getters into one
 * pipe-separated string. Data-driven rows pair an Apply lambda with the expected strings for the
 * second word and for a selection that mixes both words. Other slots cover paragraph alignment,
 * the RuntimeError raised for refused values, when Change fires, and how the control font and
 * colours act as defaults.
 */
#include "platform/core/runtimeerror.h"
#include "platform/widgets/richtextbox.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using platform::RichTextBox;

namespace {

using Apply = std::function<void(RichTextBox &)>;

// Box with "aaaa bbbb" where the second word was given one property.
void twoWords(RichTextBox &box, const Apply &second)
{
    // The font is set before the text so both words start as Liberation Sans at 10 points, which
    // every expected string in the data rows assumes.
    box.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    box.setText(QStringLiteral("aaaa bbbb"));
    // Start 5 with length 4 covers exactly "bbbb", because "aaaa " takes indices 0 to 4, so the
    // Apply touches the second word only.
    box.setSelStart(5);
    box.setSelLength(4);
    second(box);
}

// Gives name|size|bold|italic|underline|strike|colour, for example "Liberation
// Sans|10|0|1|0|0|#000000" for italic only; an empty optional prints "-", so one comparison checks
// all seven getters.
QString present(const RichTextBox &box)
{
    QStringList parts;
    const auto flag = [](const std::optional<bool> &v) {
        return v ? QString::number(*v) : QStringLiteral("-");
    };
    parts << box.SelFontName().value_or(QStringLiteral("-"))
          << (box.SelFontSize() ? QString::number(*box.SelFontSize()) : QStringLiteral("-"))
          << flag(box.SelBold()) << flag(box.SelItalic()) << flag(box.SelUnderline())
          << flag(box.SelStrikeThru())
          << (box.SelColor() ? box.SelColor()->name() : QStringLiteral("-"));
    return parts.join(u'|');
}

}  // namespace

// Registers the std::function alias so QTest::addColumn and QFETCH can carry it as column data.
Q_DECLARE_METATYPE(Apply)

class RichTextBoxFormatTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mixedSelectionHasNoValue_data();
    void mixedSelectionHasNoValue();
    void alignment_data();
    void alignment();
    void invalidValuesAreRefused();
    void formatChangesRaiseChange();
    void controlFontAndColours();
};

void RichTextBoxFormatTest::mixedSelectionHasNoValue_data()
{
    QTest::addColumn<Apply>("apply");
    QTest::addColumn<QString>("second");  // the second word's properties
    QTest::addColumn<QString>("mixed");   // both words selected

    // Only the property the Apply changed turns into "-" in the mixed string, because the other
    // properties still agree across both words.
    QTest::newRow("name") << Apply([](RichTextBox &b) { b.setSelFontName(QStringLiteral("Liberation Mono")); })
                          << "Liberation Mono|10|0|0|0|0|#000000"
                          << "-|10|0|0|0|0|#000000";
    QTest::newRow("size") << Apply([](RichTextBox &b) { b.setSelFontSize(14); })
                          << "Liberation Sans|14|0|0|0|0|#000000"
                          << "Liberation Sans|-|0|0|0|0|#000000";
    QTest::newRow("bold") << Apply([](RichTextBox &b) { b.setSelBold(true); })
                          << "Liberation Sans|10|1|0|0|0|#000000"
                          << "Liberation Sans|10|-|0|0|0|#000000";
    QTest::newRow("italic") << Apply([](RichTextBox &b) { b.setSelItalic(true); })
                            << "Liberation Sans|10|0|1|0|0|#000000"
                            << "Liberation Sans|10|0|-|0|0|#000000";
    QTest::newRow("underline") << Apply([](RichTextBox &b) { b.setSelUnderline(true); })
                               << "Liberation Sans|10|0|0|1|0|#000000"
                               << "Liberation Sans|10|0|0|-|0|#000000";
    QTest::newRow("strike") << Apply([](RichTextBox &b) { b.setSelStrikeThru(true); })
                            << "Liberation Sans|10|0|0|0|1|#000000"
                            << "Liberation Sans|10|0|0|0|-|#000000";
    QTest::newRow("colour") << Apply([](RichTextBox &b) { b.setSelColor(QColor(0x12, 0x34, 0x56)); })
                            << "Liberation Sans|10|0|0|0|0|#123456"
                            << "Liberation Sans|10|0|0|0|0|-";
    // Setting bold and clearing it again leaves both words alike, so the mixed selection keeps a
    // value.
    QTest::newRow("bold off again") << Apply([](RichTextBox &b) { b.setSelBold(true); b.setSelBold(false); })
                                    << "Liberation Sans|10|0|0|0|0|#000000"
                                    << "Liberation Sans|10|0|0|0|0|#000000";
}

void RichTextBoxFormatTest::mixedSelectionHasNoValue()
{
    QFETCH(Apply, apply);
    QFETCH(QString, second);
    QFETCH(QString, mixed);
    RichTextBox box;
    // A fixed black fore colour gives the "#000000" that the colour column expects.
    box.setForeColor(Qt::black);
    twoWords(box, apply);
    QCOMPARE(present(box), second);
    // Part of the second word only, and the caret inside it, agree with it.
    box.setSelStart(6);
    box.setSelLength(2);
    QCOMPARE(present(box), second);
    box.setSelStart(7);
    QCOMPARE(present(box), second);
    // Start 0 with length 9 spans the whole text, so both words are selected.
    box.setSelStart(0);
    box.setSelLength(9);
    QCOMPARE(present(box), mixed);
    // The space and the second word's first letter still mix.
    box.setSelStart(4);
    box.setSelLength(2);
    QCOMPARE(present(box), mixed);
}

void RichTextBoxFormatTest::alignment_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    // The first two columns give the alignments set on the first and second paragraphs, and the
    // next two give the range that is read back.
    QTest::addColumn<int>("expected");  // -1: no value

    // "one\r\ntwo\r\nthree": the second paragraph starts at 5, the third at 10.
    QTest::newRow("left") << 0 << 0 << 0 << 14 << 0;
    QTest::newRow("right") << 1 << 1 << 0 << 14 << 1;
    QTest::newRow("centre") << 2 << 2 << 0 << 14 << 2;
    // Over all the text, a centred first paragraph and a right-aligned second one disagree, so the
    // getter has no value.
    QTest::newRow("mixed") << 2 << 1 << 0 << 14 << -1;
    QTest::newRow("caret in second") << 2 << 1 << 6 << 0 << 1;
    // Range 0 to 5 is "one\r\n" and stops where the second paragraph begins, so only the first
    // paragraph's 2 is reported.
    QTest::newRow("ends at second's start") << 2 << 1 << 0 << 5 << 2;
    // Range 2 to 6 is "e\r\nt", which reaches one character into the second paragraph and so
    // mixes.
    QTest::newRow("crosses into second") << 2 << 1 << 2 << 4 << -1;
}

void RichTextBoxFormatTest::alignment()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, expected);
    RichTextBox box;
    box.setText(QStringLiteral("one\r\ntwo\r\nthree"));
    box.setSelStart(0);
    // The first call has a caret and no selection length; the rows expect it to align the
    // paragraph that holds the caret.
    box.setSelAlignment(first);
    box.setSelStart(5);
    box.setSelLength(4);
    box.setSelAlignment(second);
    box.setSelStart(selStart);
    box.setSelLength(selLength);
    const std::optional<int> a = box.SelAlignment();
    // Maps the empty optional to the -1 that the data rows use for no value.
    QCOMPARE(a.value_or(-1), expected);
}

void RichTextBoxFormatTest::invalidValuesAreRefused()
{
    RichTextBox box;
    box.setText(QStringLiteral("x"));
    // Both values lie just outside the 0 to 2 range that the alignment rows use.
    for (int bad : {-1, 3}) {
        try {
            box.setSelAlignment(bad);
            QFAIL("accepted");
        } catch (const platform::RuntimeError &e) {
            QCOMPARE(e.number(), platform::err::InvalidPropertyValue);
        }
    }
    // A font size of zero is refused as well.
    QVERIFY_THROWS_EXCEPTION(platform::RuntimeError, box.setSelFontSize(0));
}

void RichTextBoxFormatTest::formatChangesRaiseChange()
{
    RichTextBox box;
    box.setText(QStringLiteral("abc def"));
    QSignalSpy changes(&box, &RichTextBox::Change);
    box.setSelStart(0);
    box.setSelLength(3);
    // A format change over a three-character selection emits Change exactly once.
    box.setSelBold(true);
    QCOMPARE(changes.count(), 1);
    box.setSelAlignment(2);
    QCOMPARE(changes.count(), 2);
    // Without a selection only what is typed next changes.
    box.setSelStart(7);
    box.setSelItalic(true);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(box.SelItalic(), std::optional<bool>(true));
    box.setSelText(QStringLiteral("x"));
    box.setSelStart(7);
    // Selecting the typed "x" shows that it took the pending italic.
    box.setSelLength(1);
    QCOMPARE(box.SelItalic(), std::optional<bool>(true));
}

void RichTextBoxFormatTest::controlFontAndColours()
{
    RichTextBox box;
    box.setFont(QFont(QStringLiteral("Liberation Mono"), 18));
    box.setBackColor(QColor(0xff, 0xff, 0xe0));
    box.setForeColor(QColor(0x00, 0x00, 0x80));
    box.setText(QStringLiteral("abc"));
    box.setSelStart(0);
    box.setSelLength(3);
    // Text with no format of its own reports the control font and fore colour through the Sel
    // getters.
    QCOMPARE(box.SelFontName(), std::optional<QString>(QStringLiteral("Liberation Mono")));
    QCOMPARE(box.SelFontSize(), std::optional<double>(18));
    QCOMPARE(box.SelColor(), std::optional<QColor>(QColor(0x00, 0x00, 0x80)));
    QCOMPARE(box.BackColor(), QColor(0xff, 0xff, 0xe0));
    QCOMPARE(box.ForeColor(), QColor(0x00, 0x00, 0x80));
    // The control font changes all text without a font of its own.
    box.setFont(QFont(QStringLiteral("Liberation Mono"), 10));
    QCOMPARE(box.SelFontSize(), std::optional<double>(10));
}

// QTEST_MAIN runs every private slot, and the moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(RichTextBoxFormatTest)
#include "richtextbox_format_test.moc"
