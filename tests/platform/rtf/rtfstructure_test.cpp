// Tables, nested tables, hyperlinks and lists: read, written and read again with the same
// structure and text; damaged tables read without losing text.

#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "rtftesthelpers.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace rtftest;

namespace {

// Fixture folder: a build-time macro joined to "/structure/" by literal concatenation.
const QString DataDir = QStringLiteral(KORVAN_TEST_DATA_DIR "/structure/");

// Only direct children of the root frame are searched, so a table nested in a cell is not found.
// Returns nullptr if none.
QTextTable *firstTable(const QTextDocument &doc)
{
    for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    }
    return nullptr;
}

// The targets of the document's links with their texts, in order.
QStringList links(const QTextDocument &doc)
{
    // Each anchor fragment gives its own "href = text" line. A link whose text has two formats
    // therefore shows up twice.
    QStringList out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isAnchor())
                out << f.anchorHref() + u" = "_qs + it.fragment().text();
        }
    }
    return out;
}

// Reads the RTF, writes it, reads that again: both readings must hold the same.
void expectRoundTrip(const QByteArray &rtf, QTextDocument &first)
{
    // The caller's document receives the first reading so the test can inspect it afterwards. The
    // second reading must match it in structure, text, formats and links.
    platform::rtf::read(rtf, &first);
    const QByteArray written = platform::rtf::write(&first);
    QTextDocument second;
    platform::rtf::read(written, &second);
    EXPECT_EQ(structure(second).join(u'\n').toStdString(), structure(first).join(u'\n').toStdString())
        << written.toStdString();
    EXPECT_EQ(plainText(second).toStdString(), plainText(first).toStdString());
    EXPECT_EQ(formatDescription(second).join(u'\n').toStdString(), formatDescription(first).join(u'\n').toStdString());
    EXPECT_EQ(links(second), links(first));
    // and once more, so what we write is what we read
    EXPECT_EQ(platform::rtf::write(&second), written);
}

}  // namespace

TEST(RtfStructure, FixturesReadWriteAndReadAgain)
{
    // Each fixture has the structure its reading must show. Deeper nesting indents further, and a
    // table cell's line gives its row, column and spans. Bracketed prefixes are numbers drawn by a
    // list. A number with a tab, as in "5.\tstarts at five", is paragraph text.
    const struct {
        const char *file;
        QStringList structure;
    } cases[] = {
        {"table_merged.rtf",
         {u"P Before the table"_qs, u"T 2 x 3"_qs, u" C 0,0 1 x 2"_qs, u"  P Merged heading"_qs, u" C 0,2 1 x 1"_qs,
          u"  P Third"_qs, u" C 1,0 1 x 1"_qs, u"  P One"_qs, u" C 1,1 1 x 1"_qs, u"  P Two"_qs, u"  P second line"_qs,
          u" C 1,2 1 x 1"_qs, u"  P Three"_qs, u"P After the table"_qs, u"P "_qs}},
        {"table_nested.rtf",
         {u"P Outer table follows"_qs, u"T 1 x 2"_qs, u" C 0,0 1 x 1"_qs, u"  P Outer A"_qs, u"  T 1 x 2"_qs,
          u"   C 0,0 1 x 1"_qs, u"    P Inner 1"_qs, u"   C 0,1 1 x 1"_qs, u"    P "_qs, u"    T 1 x 2"_qs,
          u"     C 0,0 1 x 1"_qs, u"      P Deep x"_qs, u"     C 0,1 1 x 1"_qs, u"      P Deep y"_qs, u"    P "_qs,
          u"  P after inner"_qs, u" C 0,1 1 x 1"_qs, u"  P Outer B"_qs, u"P End"_qs, u"P "_qs}},
        {"hyperlink.rtf",
         {u"P See the example and part two."_qs, u"P A page field keeps its result: 7."_qs, u"P "_qs}},
        {"numbered_list.rtf",
         {u"P Steps:"_qs, u"P [1.] Open the file"_qs, u"P [2.] Save it again"_qs, u"P [\u2022] Bulleted"_qs,
          u"P [a.] lower letters"_qs, u"P [b.] again"_qs, u"P 5.\tstarts at five"_qs, u"P "_qs}},
        // As Word 97 to 2003 write lists: each number also as \pntext or \listtext for readers
        // without lists, which is no text of the paragraph.
        {"word_lists.rtf",
         {u"P Shopping:"_qs, u"P [\u2022] Bullet"_qs, u"P [\u2022] Bread"_qs, u"P Steps:"_qs, u"P [1.] List 1"_qs,
          u"P [a)] Sub a"_qs, u"P [b)] Sub b"_qs, u"P [2.] List 2"_qs, u"P [a)] Sub again"_qs, u"P End"_qs,
          u"P "_qs}},
        // Word 6 and WordPad numbering: \pn, with the number as \pntext.
        {"wordpad_lists.rtf",
         {u"P Groceries:"_qs, u"P [\u2022] Milk"_qs, u"P [\u2022] Eggs"_qs, u"P Steps:"_qs, u"P [1.] Open"_qs,
          u"P [2.] Save"_qs, u"P Done"_qs, u"P "_qs}},
    };
    // The fixture is read, round-tripped and then compared with its expected structure.
    // ASSERT_FALSE on the bytes stops a missing or empty file from passing as an empty document.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray rtf = readFile(DataDir + QLatin1String(c.file));
        ASSERT_FALSE(rtf.isEmpty());
        QTextDocument doc;
        expectRoundTrip(rtf, doc);
        EXPECT_EQ(structure(doc).join(u'\n').toStdString(), c.structure.join(u'\n').toStdString());
    }
}

TEST(RtfStructure, TableWidthsMergesAndCellFormats)
{
    QTextDocument doc;
    platform::rtf::read(readFile(DataDir + u"table_merged.rtf"_qs), &doc);
    QTextTable *table = firstTable(doc);
    ASSERT_NE(table, nullptr);
    // Three fixed columns. Each width times 15 is about 2000, the twips between consecutive \cellx
    // edges, so each is stored as 2000/15 ≈ 133.3.
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 3);
    for (const QTextLength &w : widths) {
        EXPECT_EQ(w.type(), QTextLength::FixedLength);
        EXPECT_NEAR(w.rawValue() * 15, 2000, 0.5);  // \cellx steps of 2000 twips
    }
    const QTextTableCellFormat merged = table->cellAt(0, 0).format().toTableCellFormat();
    EXPECT_EQ(merged.background().color(), QColor(200, 220, 255));
    EXPECT_EQ(merged.bottomBorder(), 1);
    EXPECT_EQ(merged.bottomBorderBrush().color(), QColor(0, 0, 0));

    // and they are written back
    QTextDocument back;
    // After writing and reading again, the merged heading still spans two columns, and the widths
    // and shading are kept.
    platform::rtf::read(platform::rtf::write(&doc), &back);
    QTextTable *again = firstTable(back);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(again->format().columnWidthConstraints(), widths);
    EXPECT_EQ(again->cellAt(0, 0).format().toTableCellFormat().background().color(), QColor(200, 220, 255));
}

TEST(RtfStructure, VerticalMergeAndHyperlinkTargets)
{
    QTextDocument doc;
    // \clvmgf opens a vertical merge and \clvmrg continues it. Cell (0,0) therefore spans two
    // rows, and the second row's empty first cell puts "c" at (1,1).
    expectRoundTrip(R"({\rtf1\trowd\clvmgf\cellx1000\cellx2000 a\cell b\cell\row)"
                    R"(\trowd\clvmrg\cellx1000\cellx2000 \cell c\cell\row})",
                    doc);
    QTextTable *table = firstTable(doc);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(0, 0).rowSpan(), 2);
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), u"c"_qs);

    QTextDocument linked;
    expectRoundTrip(readFile(DataDir + u"hyperlink.rtf"_qs), linked);
    // The target keeps its quotes and ampersand, and "#part2" stays a local anchor.
    EXPECT_EQ(links(linked),
              (QStringList{u"https://example.org/a?b=1&c=\"q\" = the example"_qs, u"#part2 = part two"_qs}));
}

// \ls0 names no list (overrides count from 1): paragraphs without \ls stay plain text, whatever
// the override table maps 0 to.
TEST(RtfStructure, ListOverrideZeroIsNoList)
{
    QTextDocument doc;
    // The override table maps \ls0 to list 3, yet \ls0 is still no list and both paragraphs stay
    // plain.
    expectRoundTrip(R"({\rtf1{\*\listtable{\list\listid3}}{\*\listoverridetable{\listoverride\listid3\ls0}})"
                    R"(\pard Hello\par\pard\ls0 World\par})",
                    doc);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) EXPECT_EQ(b.textList(), nullptr) << b.text().toStdString();
    EXPECT_EQ(doc.toPlainText(), u"Hello\nWorld\n"_qs);
}

// The last paragraph of a document often has no \par: it keeps the list it is in, as it keeps
// its alignment.
TEST(RtfStructure, LastParagraphWithoutParKeepsItsList)
{
    QTextDocument doc;
    // "two" has no \par but is still in the same list as "one", and it keeps its own \qc.
    expectRoundTrip(R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc0\levelstartat1}\listid1}})"
                    R"({\*\listoverridetable{\listoverride\listid1\ls1}})"
                    R"(\pard\ls1 one\par\pard\ls1\qc two})",
                    doc);
    const QTextBlock last = doc.lastBlock();
    EXPECT_EQ(last.text(), u"two"_qs);
    ASSERT_NE(last.textList(), nullptr);
    EXPECT_EQ(last.textList(), doc.firstBlock().textList());
    EXPECT_EQ(last.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// A list item's number as text (\listtext, \pntext) is a copy for readers without lists: it is
// dropped where the paragraph's list numbers it or shows no number, and stays where the paragraph
// is in no list or in one whose numbers a QTextList cannot show.
TEST(RtfStructure, ListNumbersAsTextAndAsLists)
{
    // Four list definitions. ls1's second level counts (a), (b). ls2 shows no number. ls3's
    // second-level number joins both levels. ls4's second level has \levelnorestart.
    const QByteArray lists =
        R"({\*\listtable)"
        R"({\list{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;}})"
        R"({\listlevel\levelnfc4\levelstartat1{\leveltext\'03(\'01);}}\listid1})"
        R"({\list{\listlevel\levelnfc255\levelstartat1{\leveltext\'00;}}\listid2})"
        R"({\list{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;}})"
        R"({\listlevel\levelnfc0\levelstartat1{\leveltext\'04\'00.\'01.;}}\listid3})"
        R"({\list{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;}})"
        R"({\listlevel\levelnfc4\levelnorestart\levelstartat1{\leveltext\'02\'01.;}}\listid4}})"
        R"({\*\listoverridetable{\listoverride\listid1\ls1}{\listoverride\listid2\ls2})"
        R"({\listoverride\listid3\ls3}{\listoverride\listid4\ls4}})";
    // Word 6 \pn numbering: decimal from 1, with "." after the number.
    const QByteArray decimal = R"({\*\pn\pnlvlbody\pndec\pnstart1{\pntxta .}})";
    const struct {
        const char *name;
        QByteArray body;
        QStringList structure;
    } cases[] = {
        {"list text without a list", R"({\listtext 1.\tab}item\par)", {u"P 1.\titem"_qs}},
        {"Word 6 number without numbering", R"({\pntext x.\tab}item\par)", {u"P x.\titem"_qs}},
        {"a list the file never defines", R"({\listtext 10.\tab}\ls23 item\par)", {u"P item"_qs}},
        {"a list without numbers", R"({\listtext\tab}\ls2 item\par)", {u"P item"_qs}},
        {"a number made of two levels' numbers",
         R"(\ls3{\listtext 1.\tab}one\par\ilvl1{\listtext 1.1.\tab}sub\par)",
         {u"P [1.] one"_qs, u"P 1.1.\tsub"_qs}},
        {"a level counts anew after a higher one",
         R"(\ls1{\listtext 1.\tab}a\par\ilvl1{\listtext (a)\tab}b\par{\listtext (b)\tab}c\par)"
         R"(\ilvl0{\listtext 2.\tab}d\par\ilvl1{\listtext (a)\tab}e\par)",
         {u"P [1.] a"_qs, u"P [(a)] b"_qs, u"P [(b)] c"_qs, u"P [2.] d"_qs, u"P [(a)] e"_qs}},
        {"unless it says not to",
         R"(\ls4{\listtext 1.\tab}a\par\ilvl1{\listtext a.\tab}b\par\ilvl0{\listtext 2.\tab}c\par)"
         R"(\ilvl1{\listtext b.\tab}d\par)",
         {u"P [1.] a"_qs, u"P [a.] b"_qs, u"P [2.] c"_qs, u"P [b.] d"_qs}},
        {"Word 6 numbering runs on over a paragraph that continues it",
         R"({\pntext 1.\tab})" + decimal + R"(one\par{\*\pn\pnlvlcont}between\par{\pntext 2.\tab})" + decimal
             + R"(two\par)",
         {u"P [1.] one"_qs, u"P between"_qs, u"P [2.] two"_qs}},
        {"and begins again after any other",
         R"({\pntext 1.\tab})" + decimal + R"(one\par\pard plain\par{\pntext 1.\tab})" + decimal + R"(again\par)",
         {u"P [1.] one"_qs, u"P plain"_qs, u"P [1.] again"_qs}},
        {"Word 6 numbers with text around them",
         R"({\pntext (I)\tab}{\*\pn\pnlvlbody\pnucrm\pnstart1{\pntxtb (}{\pntxta )}}one\par)", {u"P [(I)] one"_qs}},
        {"Word 6 numbers that start elsewhere", R"({\pntext 3.\tab}{\*\pn\pnlvlbody\pndec\pnstart3}c\par)",
         {u"P 3.\tc"_qs}},
        {"Word 6 outline numbers", R"({\pntext 1.\tab}{\*\pn\pnlvl1\pndec\pnstart1{\pntxta .}}head\par)",
         {u"P 1.\thead"_qs}},
        {"Word 6 bullets", R"({\pntext\'b7\tab}{\*\pn\pnlvlblt{\pntxtb\'b7}}a\par{\pntext\'b7\tab}b\par)",
         {u"P [\u2022] a"_qs, u"P [\u2022] b"_qs}},
    };
    // Each body gets the list tables, a leading \pard and a closing \pard. The expected lines
    // therefore end with the final empty paragraph "P ".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        expectRoundTrip("{\\rtf1" + lists + "\\pard " + c.body + "\\pard}", doc);
        EXPECT_EQ(structure(doc).join(u'\n').toStdString(), (c.structure + QStringList{u"P "_qs}).join(u'\n').toStdString());
    }
}

// Bullets keep their kind: Word's round bullet, its Courier "o" and its Wingdings square.
TEST(RtfStructure, BulletKinds)
{
    QTextDocument doc;
    // Three one-level bullet lists that differ only in the bullet character. In order they must
    // read as disc, circle and square.
    expectRoundTrip(R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc23{\leveltext\'01\u-3913 ?;}}\listid1})"
                    R"({\list{\listlevel\levelnfc23{\leveltext\'01o;}}\listid2})"
                    R"({\list{\listlevel\levelnfc23{\leveltext\'01\u-3929 ?;}}\listid3}})"
                    R"({\*\listoverridetable{\listoverride\listid1\ls1}{\listoverride\listid2\ls2})"
                    R"({\listoverride\listid3\ls3}})"
                    R"(\pard\ls1 disc\par\pard\ls2 circle\par\pard\ls3 square\par\pard})",
                    doc);
    const QTextListFormat::Style expected[] = {QTextListFormat::ListDisc, QTextListFormat::ListCircle,
                                               QTextListFormat::ListSquare};
    // Blocks are walked in order. ASSERT stops the loop before a missing list would be
    // dereferenced.
    QTextBlock block = doc.begin();
    for (const QTextListFormat::Style style : expected) {
        ASSERT_NE(block.textList(), nullptr) << block.text().toStdString();
        EXPECT_EQ(block.textList()->format().style(), style) << block.text().toStdString();
        block = block.next();
    }
}

TEST(RtfStructure, DamagedTablesKeepTheirText)
{
    // Every case must keep its text through a round trip. A table start shows as a leading line
    // break, with each cell's text on a line of its own.
    const struct {
        const char *name;
        QByteArray rtf;
        QString text;  // cells and paragraphs, one per line
    } cases[] = {
        {"more cells than cellx", R"({\rtf1\trowd\cellx1000 a\cell b\cell c\cell\row})", u"\na\nb\nc\n"_qs},
        {"no cellx at all", R"({\rtf1\trowd a\cell b\cell\row})", u"\na\nb\n"_qs},
        {"row without \row", R"({\rtf1\trowd\cellx1000\cellx2000\intbl a\cell b\cell\pard after})",
         u"\na\nb\nafter"_qs},
        {"text after the last cell", R"({\rtf1\trowd\cellx1000 a\cell tail\row})", u"\na\ntail\n"_qs},
        {"itap jumps to level 3", R"({\rtf1\pard\intbl\itap3 deep\nestcell\pard\intbl top\cell\row})",
         u"\n\n\ndeep\n\ntop\n"_qs},
        {"nestcell without a table", R"({\rtf1 x\nestcell y})", u"\n\nx\n\ny"_qs},
        {"nestrow and row alone", R"({\rtf1\nestrow\row z})", u"z"_qs},
        {"document ends inside a cell", R"({\rtf1\trowd\cellx1000\intbl a\cell\intbl b)", u"\na\nb\n"_qs},
        {"malformed field instruction", R"({\rtf1{\field{\*\fldinst HYPERLINK "unterminated}{\fldrslt shown}}})",
         u"shown"_qs},
        {"field without result", R"({\rtf1 a{\field{\*\fldinst HYPERLINK "x"}}b})", u"ab"_qs},
        {"empty hyperlink", R"({\rtf1{\field{\*\fldinst HYPERLINK}{\fldrslt t}}})", u"t"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        expectRoundTrip(c.rtf, doc);
        EXPECT_EQ(plainText(doc).toStdString(), c.text.toStdString()) << structure(doc).join(u'\n').toStdString();
    }
}

TEST(RtfStructure, LargeAndDeepInputIsBounded)
{
    QByteArray rows = "{\\rtf1\\trowd\\cellx1000\\cellx2000\n";
    // 10000 rows of two cells each. All of them must form one table, with the last row's text
    // intact.
    for (int i = 0; i < 10000; ++i)
        rows += "\\intbl r" + QByteArray::number(i) + "\\cell x\\cell\\row\n";
    rows += "}";
    QTextDocument doc;
    platform::rtf::read(rows, &doc);
    QTextTable *table = firstTable(doc);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 10000);
    EXPECT_EQ(table->cellAt(9999, 0).firstCursorPosition().block().text(), u"r9999"_qs);

    // A thousand nested groups, a thousand nesting levels of tables, ten thousand distinct edges.
    QByteArray deep = "{\\rtf1 " + QByteArray(1000, '{') + "\\intbl\\itap1000 x\\nestcell" + QByteArray(1000, '}') + "}";
    QTextDocument deepDoc;
    platform::rtf::read(deep, &deepDoc);
    EXPECT_TRUE(plainText(deepDoc).contains(u'x'));

    QByteArray edges = "{\\rtf1 ";
    for (int i = 0; i < 300; ++i)
        edges += "\\trowd\\cellx" + QByteArray::number(i + 1) + "\\cellx" + QByteArray::number(100000 - i) + " a\\cell b\\cell\\row ";
    edges += "}";
    QTextDocument edgeDoc;
    platform::rtf::read(edges, &edgeDoc);
    QTextTable *edgeTable = firstTable(edgeDoc);
    ASSERT_NE(edgeTable, nullptr);
    EXPECT_EQ(edgeTable->rows(), 300);
    EXPECT_LE(edgeTable->columns(), 64);
    EXPECT_EQ(plainText(edgeDoc).count(u'a'), 300);
}

TEST(RtfStructure, InsertingATableIntoText)
{
    QTextDocument doc;
    doc.setPlainText(u"AB"_qs);
    QTextCursor cursor(&doc);
    cursor.setPosition(1);
    // A table inserted inside "AB" splits it into "A", the table and "B". A single undo restores
    // "AB".
    platform::rtf::insert(R"({\rtf1\trowd\cellx1000 x\cell\row})", cursor);
    EXPECT_EQ(plainText(doc), u"A\nx\nB"_qs);
    doc.undo();
    EXPECT_EQ(plainText(doc), u"AB"_qs);
}
