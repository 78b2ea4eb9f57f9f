// The RTF writer: the bytes it writes and what reading them back gives.

#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "rtftesthelpers.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace rtftest;

namespace {

// Writes a one-paragraph document, its text in the default format, through the whole-document
// overload of write.
QByteArray writtenText(const QString &text)
{
    QTextDocument doc;
    QTextCursor(&doc).insertText(text);
    return platform::rtf::write(&doc);
}

// The body of the first paragraph: what follows its \pard and run format.
QByteArray body(const QByteArray &rtf)
{
    const qsizetype pard = rtf.indexOf("\\pard");
    // The run's control words end at the first space after \plain, the RTF delimiter, so the body
    // starts just after it and runs up to the brace that closes the file.
    const qsizetype space = rtf.indexOf(' ', rtf.indexOf("\\plain", pard));
    // The expected bodies in TextEscapes end with their text, so nothing may stand between the
    // last paragraph's text and the closing brace.
    return rtf.mid(space + 1, rtf.lastIndexOf('}') - space - 1);
}

// Every brace outside an escape is matched and the file is plain ASCII.
bool wellFormed(const QByteArray &rtf)
{
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (uchar(c) >= 0x80)
            return false;
        // The character after a backslash is skipped, so escaped braces and backslashes leave the
        // depth alone; a closing brace before its opener fails at once.
        if (c == '\\') {
            ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth < 0) {
            return false;
        }
    }
    return depth == 0;
}

// Writes the document, checks the bytes, reads them into a fresh document and compares text and
// format lines; std::string lets gtest print differing values in full.
void roundTrip(const QTextDocument &doc)
{
    const QByteArray rtf = platform::rtf::write(&doc);
    EXPECT_TRUE(wellFormed(rtf)) << rtf.toStdString();
    QTextDocument back;
    platform::rtf::read(rtf, &back);
    EXPECT_EQ(plainText(back).toStdString(), plainText(doc).toStdString());
    EXPECT_EQ(formatDescription(back).join(u'\n').toStdString(), formatDescription(doc).join(u'\n').toStdString());
}

QTextCharFormat charFormat(std::function<void(QTextCharFormat &)> set)
{
    QTextCharFormat f;
    set(f);
    return f;
}

}  // namespace

TEST(RtfWriter, HeaderAndTables)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    red.setFontFamilies({u"Courier New"_qs});
    cursor.insertText(u"x"_qs, red);
    const QByteArray rtf = platform::rtf::write(&doc);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1")) << rtf.toStdString();
    // Font 0 is the document's default family and the next family takes the next number, so
    // Courier New becomes f1.
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 " + doc.defaultFont().family().toLatin1() + ";}"
                             "{\\f1\\fnil\\fcharset0 Courier New;}}"));
    // The colour table opens with an empty entry, so red is the first real colour and the run
    // refers to it as \cf1.
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red255\\green0\\blue0;}"));
    EXPECT_TRUE(rtf.contains("\\f1") && rtf.contains("\\cf1"));
    EXPECT_TRUE(wellFormed(rtf));
}

TEST(RtfWriter, TextEscapes)
{
    const struct {
        const char *name;
        QString text;
        QByteArray rtf;
    } cases[] = {
        {"ASCII raw", u"Hello, world!"_qs, "Hello, world!"},
        {"braces and backslash", u"a\\b{c}"_qs, "a\\\\b\\{c\\}"},
        {"tab", u"a\tb"_qs, "a\\tab b"},
        {"line break", u"a\u2028b"_qs, "a\\line b"},
        {"Latin-1", u"\u00E9"_qs, "\\u233?"},
        {"euro", u"\u20AC"_qs, "\\u8364?"},
        {"above 32767", u"\uFFFD"_qs, "\\u-3?"},
        {"surrogate pair", u"\U0001F4A9"_qs, "\\u-10179?\\u-9047?"},
        {"control character", u"\u0001"_qs, "\\u1?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray rtf = writtenText(c.text);
        EXPECT_EQ(body(rtf).toStdString(), c.rtf.toStdString());
        EXPECT_TRUE(wellFormed(rtf));
        QTextDocument back;
        platform::rtf::read(rtf, &back);
        EXPECT_EQ(back.toRawText(), c.text);
    }
}

TEST(RtfWriter, ParagraphsAndAlignment)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(u"left"_qs);
    const Qt::Alignment alignments[] = {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    // The first block keeps the default format and the loop adds one block per alignment, so
    // together with the page block the document has five blocks.
    for (Qt::Alignment a : alignments) {
        QTextBlockFormat f;
        f.setAlignment(a);
        cursor.insertBlock(f);
        cursor.insertText(u"x"_qs);
    }
    QTextBlockFormat page;
    page.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(page);
    cursor.insertText(u"after page"_qs);
    const QByteArray rtf = platform::rtf::write(&doc);
    EXPECT_TRUE(rtf.contains("\\pard\\ql"));
    EXPECT_TRUE(rtf.contains("\\pard\\qc"));
    EXPECT_TRUE(rtf.contains("\\pard\\qr"));
    EXPECT_TRUE(rtf.contains("\\pard\\qj"));
    EXPECT_TRUE(rtf.contains("\\page"));
    EXPECT_EQ(rtf.count("\\par\r\n"), 3);  // separators only: no empty paragraph at the end
    QTextDocument back;
    platform::rtf::read(rtf, &back);
    EXPECT_EQ(back.blockCount(), 5);
    EXPECT_TRUE(back.lastBlock().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    roundTrip(doc);
}

TEST(RtfWriter, CharacterFormatsRoundTrip)
{
    // In RTF's half-point size unit 17.5 pt is 35 and 0.5 pt is 1, the smallest non-zero value;
    // the non-ASCII family name has to come out as escapes, since wellFormed allows only ASCII.
    const std::vector<std::pair<const char *, QTextCharFormat>> formats = {
        {"family", charFormat([](auto &f) { f.setFontFamilies({u"DejaVu Serif"_qs}); })},
        {"non-ASCII family", charFormat([](auto &f) { f.setFontFamilies({u"\uFF2D\uFF33 \u660E\u671D"_qs}); })},
        {"size", charFormat([](auto &f) { f.setFontPointSize(17.5); })},
        {"smallest size", charFormat([](auto &f) { f.setFontPointSize(0.5); })},
        {"bold", charFormat([](auto &f) { f.setFontWeight(QFont::Bold); })},
        {"italic", charFormat([](auto &f) { f.setFontItalic(true); })},
        {"underline", charFormat([](auto &f) { f.setFontUnderline(true); })},
        {"strike", charFormat([](auto &f) { f.setFontStrikeOut(true); })},
        {"colour", charFormat([](auto &f) { f.setForeground(QColor(1, 2, 3)); })},
        {"all", charFormat([](auto &f) {
             f.setFontFamilies({u"Courier New"_qs});
             f.setFontPointSize(9);
             f.setFontWeight(QFont::Bold);
             f.setFontItalic(true);
             f.setFontUnderline(true);
             f.setFontStrikeOut(true);
             f.setForeground(QColor(0, 128, 0));
         })},
    };
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // Each format is checked alone on "ab", then all go into one document with an unformatted
    // space after each name, so no two formatted runs touch.
    for (const auto &[name, format] : formats) {
        SCOPED_TRACE(name);
        QTextDocument one;
        QTextCursor(&one).insertText(u"ab"_qs, format);
        roundTrip(one);
        cursor.insertText(QString::fromLatin1(name), format);
        cursor.insertText(u" "_qs, QTextCharFormat());
    }
    roundTrip(doc);
}

TEST(RtfWriter, PicturesRoundTrip)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    // One pixel differs from the green fill, so a lost or misplaced pixel makes the final
    // comparison fail.
    image.setPixel(2, 1, qRgb(1, 2, 3));
    QTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, QUrl(u"pic"_qs), image);
    QTextCursor cursor(&doc);
    cursor.insertText(u"a"_qs);
    QTextImageFormat format;
    format.setName(u"pic"_qs);
    format.setWidth(40);
    format.setHeight(30);
    cursor.insertImage(format);
    cursor.insertText(u"b"_qs);

    const QByteArray rtf = platform::rtf::write(&doc);
    // \picw and \pich carry the 4 x 3 pixels, while the goals carry the 40 x 30 display size in
    // twips, 15 per unit here, hence 600 and 450.
    EXPECT_TRUE(rtf.contains("{\\*\\shppict{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450"))
        << rtf.toStdString();
    EXPECT_TRUE(wellFormed(rtf));
    QTextDocument back;
    platform::rtf::read(rtf, &back);
    EXPECT_EQ(plainText(back), u"a\uFFFCb"_qs);
    QTextCursor at(&back);
    // The cursor's format at position 2 is that of the character before it, the image at index 1
    // between a and b.
    at.setPosition(2);
    const QTextImageFormat read = at.charFormat().toImageFormat();
    EXPECT_EQ(read.width(), 40);
    EXPECT_EQ(read.height(), 30);
    // The image is looked up by the name the reader gave it, which need not be pic.
    const QImage readImage = back.resource(QTextDocument::ImageResource, QUrl(read.name())).value<QImage>();
    EXPECT_EQ(readImage.convertToFormat(QImage::Format_RGB32), image);
}

TEST(RtfWriter, SelectionIsACompleteDocument)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(u"one "_qs);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(u"two"_qs, bold);
    cursor.insertBlock();
    cursor.insertText(u"three four"_qs);

    const struct {
        const char *name;
        int from, to;
        QString text;
    } cases[] = {
        {"inside one run", 5, 7, u"wo"_qs},
        {"across runs", 2, 6, u"e tw"_qs},
        {"across paragraphs", 6, 13, u"o\nthree"_qs},
        {"up to a paragraph end", 0, 8, u"one two\n"_qs},
        {"nothing selected", 3, 3, QString()},
    };
    // Positions count the paragraph separator as one character: in "one two", separator, "three
    // four", the separator is 7, so 6 to 13 gives o, newline and three, and 0 to 8 ends in an
    // empty second paragraph.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTextCursor selection(&doc);
        selection.setPosition(c.from);
        selection.setPosition(c.to, QTextCursor::KeepAnchor);
        // write takes the cursor's selection and has to make it a complete document of its own,
        // which wellFormed and read then check.
        const QByteArray rtf = platform::rtf::write(selection);
        EXPECT_TRUE(wellFormed(rtf));
        QTextDocument back;
        platform::rtf::read(rtf, &back);
        EXPECT_EQ(plainText(back).toStdString(), c.text.toStdString());
    }
    QTextCursor selection(&doc);
    selection.setPosition(4);
    selection.setPosition(7, QTextCursor::KeepAnchor);
    QTextDocument back;
    platform::rtf::read(platform::rtf::write(selection), &back);
    QTextCursor first(&back);
    // Position 1 reads the format of the first character, the t of two, so this checks that a
    // selection starting exactly at the bold run keeps it bold.
    first.setPosition(1);
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold);
}

TEST(RtfWriter, EmptyDocument)
{
    QTextDocument doc;
    const QByteArray rtf = platform::rtf::write(&doc);
    EXPECT_TRUE(wellFormed(rtf));
    QTextDocument back;
    // The prefilled text shows that read replaces a document's content rather than adding to it,
    // even when the input holds none.
    back.setPlainText(u"old"_qs);
    platform::rtf::read(rtf, &back);
    EXPECT_TRUE(back.isEmpty());
}
