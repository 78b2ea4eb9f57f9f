// What a file holds that the window does not show comes back with the edited document, in its
// place; what the window shows of a paragraph is read and written back.

#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "rtftesthelpers.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace rtftest;

namespace {

// The file read, one word typed at its end, and written.
QByteArray editedAndWritten(const QByteArray &rtf)
{
    // Reads into a fresh document and types " typed" at its very end, so the written file has
    // passed through an edit; the leading space is what the checks on endsWith(" typed") look for.
    QTextDocument doc;
    platform::rtf::read(rtf, &doc);
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(u" typed"_qs);
    return platform::rtf::write(&doc);
}

// Every brace outside an escape is matched.
bool balanced(const QByteArray &rtf)
{
    // Counts open groups, skipping the byte after each backslash so escaped braces and a doubled
    // backslash count for nothing; for example the bytes {\}} give depth 1, then the escaped } is
    // skipped, then the last } brings depth back to 0, so the result is true.
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\')
            ++i;
        else if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    // A closing brace with no group open returns false at once; a group still open at the end
    // fails here.
    return depth == 0;
}

// Font numbers 0 and 3 leave a gap, so a font added later can be checked to follow after 3 and not
// fill the gap.
const QByteArray Fonts = "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f3\\fswiss\\fcharset0 Arial;}}";
// The empty first entry before the first semicolon takes index 0, so red is \cf1 and blue is \cf2.
const QByteArray Colors = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

struct KeptCase {
    const char *name;
    QByteArray rtf;
    // Searched for in the written file in this order, each search starting where the previous
    // piece was found.
    QList<QByteArray> kept;  // each written back as it stood, in this order
};

}  // namespace

TEST(RtfKept, WhatTheWindowDoesNotShowComesBackInPlace)
{
    // Holds a picture and a table row, which the window does not show as body text; its word
    // Letterhead must therefore never appear in the plain text read back.
    const QByteArray header = "{\\header\\pard\\plain\\f3\\cf1 Letterhead{\\pict\\pngblip\\picw1\\pich1 89504e47}"
                              "\\par\\trowd\\cellx2000\\pard\\intbl Date\\cell\\row}";
    const KeptCase cases[] = {
        {"opening words, style sheet, information, page setup, headers and footers",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0" + Fonts + Colors
             + "{\\stylesheet{\\s0\\sa200 Normal;}{\\s1\\sb240 heading 1;}}{\\info{\\title Letter}{\\author A}}"
               "\\paperw11906\\paperh16838\\margl1134\\margr1134\\sectd\\pgwsxn11906" + header
             + "{\\footer\\pard\\qc\\f0 Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
               "\\pard\\plain\\f3 Body\\par}",
         {"\\rtf1\\ansi\\ansicpg1252\\deff0", "{\\stylesheet{\\s0\\sa200 Normal;}{\\s1\\sb240 heading 1;}}",
          "{\\info{\\title Letter}{\\author A}}", "\\paperw11906\\paperh16838\\margl1134\\margr1134\\sectd\\pgwsxn11906",
          header, "{\\footer\\pard\\qc\\f0 Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"}},
        {"destinations no reader here knows, and the first/left/right headers",
         "{\\rtf1\\ansi" + Fonts + "{\\*\\generator Writer 1.0;}{\\*\\themedata 0a0b}{\\*\\unknownthing {\\x y}}"
             "{\\headerl\\pard left\\par}{\\headerr\\pard right\\par}{\\headerf\\pard first\\par}Body\\par}",
         {"{\\*\\generator Writer 1.0;}{\\*\\themedata 0a0b}{\\*\\unknownthing {\\x y}}",
          "{\\headerl\\pard left\\par}{\\headerr\\pard right\\par}{\\headerf\\pard first\\par}"}},
        {"the font table's own entries",
         "{\\rtf1\\ansi{\\fonttbl{\\f7\\fswiss\\fprq2\\fcharset0 Calibri{\\*\\falt Carlito};}}\\f7 Body\\par}",
         {"{\\fonttbl{\\f7\\fswiss\\fprq2\\fcharset0 Calibri{\\*\\falt Carlito};}"}},
    };
    for (const KeptCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray written = editedAndWritten(c.rtf);
        EXPECT_TRUE(balanced(written)) << written.toStdString();
        // When a piece is missing, found is -1 and at keeps its value, so the following pieces are
        // still searched from the last place found.
        qsizetype at = 0;
        for (const QByteArray &kept : c.kept) {
            const qsizetype found = written.indexOf(kept, at);
            EXPECT_GE(found, 0) << "not kept in place: " << kept.toStdString() << "\nin: " << written.toStdString();
            at = std::max(at, found);
        }
        QTextDocument back;
        platform::rtf::read(written, &back);
        EXPECT_TRUE(plainText(back).contains(u"Body"_qs)) << plainText(back).toStdString();
        EXPECT_TRUE(plainText(back).endsWith(u" typed"_qs)) << plainText(back).toStdString();
        // The kept RTF shows nothing in the window, read again or not.
        EXPECT_FALSE(plainText(back).contains(u"Letterhead"_qs));
        // And it is kept again: a second save writes the same.
        EXPECT_EQ(platform::rtf::write(&back), platform::rtf::write(&back));
        // A second read and write must reproduce the first write, so what is kept survives any
        // number of saves.
        QTextDocument again;
        platform::rtf::read(platform::rtf::write(&back), &again);
        EXPECT_EQ(platform::rtf::write(&again), platform::rtf::write(&back));
    }
}

TEST(RtfKept, FontsAndColoursKeepTheirNumbersAndNewOnesFollow)
{
    QTextDocument doc;
    // The header uses font 3 and colour 2, and the body uses font 3 and colour 1; both numbers
    // must still point at the same entries after a font and a colour are added.
    platform::rtf::read("{\\rtf1\\ansi" + Fonts + Colors + "{\\header\\f3\\cf2 Head\\par}\\pard\\f3\\cf1 Red\\par}", &doc);
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat green;
    green.setFontFamilies({u"Courier New"_qs});
    green.setForeground(QColor(0, 128, 0));
    green.setFontPointSize(12);
    cursor.insertText(u"Green"_qs, green);
    const QByteArray written = platform::rtf::write(&doc);
    // The header's \f3 and \cf2 still mean Arial and blue; the text keeps Arial and red.
    EXPECT_TRUE(written.contains("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green128\\blue0;}"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f3\\fswiss\\fcharset0 Arial;}{\\f4\\fnil"))
        << written.toStdString();
    // \fs counts half-points, so \fs24 is 12 points.
    EXPECT_TRUE(written.contains("\\f3\\fs24\\cf1 Red")) << written.toStdString();
    const QRegularExpressionMatch courier =
        QRegularExpression(u"\\{\\\\f(\\d+)\\\\fnil\\\\fcharset0 Courier New;\\}"_qs).match(QString::fromLatin1(written));
    ASSERT_TRUE(courier.hasMatch()) << written.toStdString();
    // The added font's number must lie past the highest number read, which is 3, so it cannot
    // change what \f0 or \f3 mean.
    EXPECT_GE(courier.captured(1).toInt(), 4);
    EXPECT_TRUE(written.contains("\\f" + courier.captured(1).toLatin1() + "\\fs24\\cf3 Green")) << written.toStdString();
}

TEST(RtfKept, NothingKeptWhereItDoesNotBelong)
{
    // Each case below writes something other than this file as it was read, so its header must not
    // be written.
    const QByteArray rtf = "{\\rtf1\\ansi" + Fonts + "{\\header\\pard Letterhead\\par}\\pard Body\\par}";
    struct Case {
        const char *name;
        std::function<QByteArray(QTextDocument &)> written;
    };
    const Case cases[] = {
        {"a selection copied", [](QTextDocument &doc) {
             QTextCursor cursor(&doc);
             // The cursor starts at position 0, so this selects the whole body; even a full
             // selection carries no header.
             cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
             return platform::rtf::write(cursor);
         }},
        {"the document replaced by plain text", [](QTextDocument &doc) {
             doc.setPlainText(u"Body"_qs);
             return platform::rtf::write(&doc);
         }},
        {"the document cleared", [](QTextDocument &doc) {
             doc.clear();
             return platform::rtf::write(&doc);
         }},
        {"another file read", [](QTextDocument &doc) {
             platform::rtf::read("{\\rtf1\\ansi Body\\par}", &doc);
             return platform::rtf::write(&doc);
         }},
        // The opening may end inside one of the groups a truncated file leaves open.
        {"a truncated file", [](QTextDocument &doc) {
             // Reading a truncated file replaces what the first read kept, and the write must
             // still close every group it opens.
             platform::rtf::read("{\\rtf1\\ansi{\\header{\\pard Letterhead", &doc);
             return platform::rtf::write(&doc);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        platform::rtf::read(rtf, &doc);
        const QByteArray written = c.written(doc);
        EXPECT_FALSE(written.contains("Letterhead")) << written.toStdString();
        EXPECT_TRUE(balanced(written));
    }
}

TEST(RtfKept, DamagedOpeningsStayBalanced)
{
    // Cases: stray closing braces after the font table, an escaped brace in a style name, a footer
    // after \sectd, font and colour tables given twice, and a header 300 groups deep.
    const QByteArray cases[] = {
        "{\\rtf1\\ansi{\\fonttbl{\\f0 A;}}}}} text after}",
        "{\\rtf1{\\stylesheet{\\s0 \\}Normal;}}{\\header {\\par}Body\\par}",
        "{\\rtf1\\pard{\\header x\\par}\\pard\\sectd{\\footer y}Body}",
        "{\\rtf1{\\colortbl\\red1;}{\\colortbl\\red2;}{\\fonttbl{\\f1 B;}}{\\fonttbl{\\f2 C;}}\\f2\\cf1 Body}",
        "{\\rtf1" + QByteArray(300, '{') + "\\header" + QByteArray(300, '}') + "Body}",
    };
    for (const QByteArray &rtf : cases) {
        SCOPED_TRACE(rtf.left(80).toStdString());
        const QByteArray written = editedAndWritten(rtf);
        EXPECT_TRUE(balanced(written)) << written.toStdString();
        QTextDocument back;
        platform::rtf::read(written, &back);
        // Whatever the damage, the typed word must be written into the body and read back.
        EXPECT_TRUE(plainText(back).contains(u"typed"_qs)) << plainText(back).toStdString();
    }
}

namespace {

// The paragraph properties a block holds, in the words that give them.
QString paragraphProps(const QTextBlockFormat &f)
{
    QStringList out;
    // Adds a length only when the block explicitly holds the property, so \sa0 gives "after=0"
    // while a paragraph with no \sa gives nothing.
    auto length = [&](const char *name, int property, qreal value) {
        if (f.hasProperty(property))
            out << QString::fromLatin1(name) + QString::number(value);
    };
    length("before=", QTextFormat::BlockTopMargin, f.topMargin());
    length("after=", QTextFormat::BlockBottomMargin, f.bottomMargin());
    length("left=", QTextFormat::BlockLeftMargin, f.leftMargin());
    length("right=", QTextFormat::BlockRightMargin, f.rightMargin());
    length("first=", QTextFormat::TextIndent, f.textIndent());
    if (f.hasProperty(QTextFormat::LineHeightType))
        out << u"line=%1/%2"_qs.arg(f.lineHeight()).arg(f.lineHeightType());
    for (const QTextOption::Tab &tab : f.tabPositions())
        out << u"tab=%1/%2"_qs.arg(tab.position).arg(int(tab.type));
    return out.join(u' ');
}

}  // namespace

TEST(RtfParagraph, SpacingIndentsAndTabStopsAreReadAndWrittenBack)
{
    struct Case {
        const char *words;  // of the paragraph, as read
        const char *props;  // what the block holds (pixels)
        const char *written;  // the words written for it
    };
    // Twips become pixels at 15 twips per pixel, so 240 twips is 16 and 100 twips is 6.66667; a
    // huge value is held at 31680 twips (2112 pixels) in either direction, and a lone \sl360 is
    // written back with an explicit \slmult0.
    const Case cases[] = {
        {"\\sb240", "before=16", "\\sb240"},
        {"\\sa120", "after=8", "\\sa120"},
        {"\\sa0", "after=0", "\\sa0"},
        {"\\sb100\\sa200", "before=6.66667 after=13.3333", "\\sb100\\sa200"},
        {"\\sl276\\slmult1", "line=115/1", "\\sl276\\slmult1"},
        {"\\sl480\\slmult1", "line=200/1", "\\sl480\\slmult1"},
        {"\\sl360\\slmult0", "line=24/3", "\\sl360\\slmult0"},
        {"\\sl360", "line=24/3", "\\sl360\\slmult0"},
        {"\\sl-300\\slmult0", "line=20/2", "\\sl-300\\slmult0"},
        {"\\sl0", "", ""},
        {"\\li720", "left=48", "\\li720"},
        {"\\lin720\\rin360", "left=48 right=24", "\\li720\\ri360"},
        {"\\li720\\fi-360", "left=48 first=-24", "\\li720\\fi-360"},
        {"\\tx1440\\tqr\\tx5760\\tqc\\tx3000\\tqdec\\tx4500", "tab=96/0 tab=384/1 tab=200/2 tab=300/3",
         "\\tx1440\\tqr\\tx5760\\tqc\\tx3000\\tqdec\\tx4500"},
        {"\\sb99999999\\li-99999999", "before=2112 left=-2112", "\\sb31680\\li-31680"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words);
        QTextDocument doc;
        platform::rtf::read(QByteArray("{\\rtf1\\ansi\\pard") + c.words + " Shown\\par\\pard Plain\\par}", &doc);
        EXPECT_EQ(paragraphProps(doc.begin().blockFormat()).toStdString(), c.props);
        EXPECT_EQ(paragraphProps(doc.begin().next().blockFormat()).toStdString(), "") << "\\pard resets them";
        const QByteArray written = platform::rtf::write(&doc);
        // The words of each paragraph are taken from its \pard up to the \plain that starts its
        // character format.
        const qsizetype first = written.indexOf("\\pard"), second = written.indexOf("\\pard", first + 1);
        const QByteArray firstWords = written.mid(first, written.indexOf("\\plain", first) - first);
        EXPECT_EQ(firstWords.toStdString(), "\\pard\\ql" + std::string(c.written));
        // The second paragraph, which followed a \pard, writes no paragraph property besides its
        // alignment.
        EXPECT_EQ(written.mid(second, written.indexOf("\\plain", second) - second).toStdString(), "\\pard\\ql");
        QTextDocument back;
        platform::rtf::read(written, &back);
        EXPECT_EQ(paragraphProps(back.begin().blockFormat()).toStdString(), c.props);
    }
}

TEST(RtfParagraph, EditedParagraphsKeepTheirPropertiesAndNewOnesTakeThem)
{
    QTextDocument doc;
    platform::rtf::read("{\\rtf1\\ansi\\pard\\sa200\\sl276\\slmult1\\li360 First}", &doc);
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(u" more"_qs);
    // The new block takes the format of the block the cursor is in, so both paragraphs must be
    // written with the same words.
    cursor.insertBlock();
    cursor.insertText(u"Second"_qs);
    const QByteArray written = platform::rtf::write(&doc);
    // These words are written in a fixed order: space after, then indents, then line spacing,
    // whatever their order in the file.
    EXPECT_EQ(written.count("\\pard\\ql\\sa200\\li360\\sl276\\slmult1"), 2) << written.toStdString();
    QTextDocument back;
    platform::rtf::read(written, &back);
    EXPECT_EQ(plainText(back).toStdString(), "First more\nSecond");
}

TEST(RtfParagraph, ListItemsKeepTheirListsIndent)
{
    QTextDocument doc;
    platform::rtf::read("{\\rtf1\\ansi{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
                        "{\\levelnumbers\\'01;}}\\listid5}}{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}"
                        "\\pard\\ls1\\li720\\fi-360\\sa100 Item\\par\\pard Plain\\par}",
                        &doc);
    ASSERT_TRUE(doc.begin().textList());
    // The block keeps only the space after the paragraph; its left and first-line indent do not
    // show among the block's properties.
    EXPECT_EQ(paragraphProps(doc.begin().blockFormat()).toStdString(), "after=6.66667");
    const QByteArray written = platform::rtf::write(&doc);
    // Matches \li followed by a digit, so words such as \list and \listid are not counted.
    EXPECT_EQ(QString::fromLatin1(written).count(QRegularExpression(u"\\\\li\\d"_qs)), 2)
        << "once in the list table, once for the item: " << written.toStdString();
}
