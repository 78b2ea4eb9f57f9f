// The RTF reader, one group of control words at a time, plus damaged input.

#include "platform/core/runtimeerror.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "rtftesthelpers.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

using namespace rtftest;

namespace {

// Parses into a throwaway document and returns the helper's plain-text view. A RuntimeError from
// read is not caught here, so a case that throws fails its test instead of comparing text.
QString textOf(const QByteArray &rtf)
{
    QTextDocument doc;
    platform::rtf::read(rtf, &doc);
    return plainText(doc);
}

// The format of the character at a position.
QTextCharFormat formatAt(const QTextDocument &doc, int position)
{
    // QTextCursor needs a non-const document, but this cursor only reads, so the const_cast
    // changes nothing.
    QTextCursor cursor(const_cast<QTextDocument *>(&doc));
    // charFormat() gives the format of the character before the cursor, so the cursor goes one
    // past the position. formatAt(doc, 0) thus reads the first character.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// Writes the image in the named format into an in-memory byte array. The result is the file bytes
// that RTF picture data carries, before any hex encoding.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// 4×3 red with one blue pixel at (1,1). A flipped or shifted decode moves that pixel, which the
// bitmap case checks.
QImage testImage()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setPixel(1, 1, qRgb(0, 0, 255));
    return image;
}

// Totals the image characters in a document. It keeps the resource, width and height of the last
// image fragment found.
struct ImageInfo {
    int count = 0;
    QImage image;
    double width = 0, height = 0;
};

ImageInfo imagesOf(const QByteArray &rtf)
{
    QTextDocument doc;
    platform::rtf::read(rtf, &doc);
    ImageInfo info;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            // Adjacent image characters with an identical format merge into one fragment, so
            // adding the fragment length counts each one.
            info.count += it.fragment().length();
            const QTextImageFormat image = f.toImageFormat();
            // The image is looked up as a document resource under the format's name. If the reader
            // registered nothing under that name, the QVariant converts to a null QImage.
            info.image = doc.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
            info.width = image.width();
            info.height = image.height();
        }
    }
    return info;
}

struct TextCase {
    const char *name;
    QByteArray rtf;
    QString expected;
};

// SCOPED_TRACE tags any failure with the case name, and the raw RTF is printed beside a mismatch.
// Comparing std::string makes gtest show the texts readably.
void checkTexts(const std::vector<TextCase> &cases)
{
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textOf(c.rtf).toStdString(), c.expected.toStdString()) << c.rtf.toStdString();
    }
}

}  // namespace

// Among these cases, two spaces after \b leave one, since only the first space ends the control
// word. The cell case expects a line break before "a", where the table begins apart from the text
// before it.
TEST(RtfReader, PlainTextAndBreaks)
{
    checkTexts({
        {"words", R"({\rtf1\ansi Hello world})", u"Hello world"_qs},
        {"line ends in the file are not text", "{\\rtf1 Hel\r\nlo}", u"Hello"_qs},
        {"paragraphs", R"({\rtf1 a\par b\par})", u"a\nb\n"_qs},
        {"backslash-newline is a paragraph", "{\\rtf1 a\\\nb}", u"a\nb"_qs},
        {"line break", R"({\rtf1 a\line b})", u"a\nb"_qs},
        {"tab word and tab character", "{\\rtf1 a\\tab b\tc}", u"a\tb\tc"_qs},
        {"section and page end paragraphs", R"({\rtf1 a\sect b\page c})", u"a\nb\nc"_qs},
        {"table cells and rows", R"({\rtf1 a\cell b\cell\row c})", u"\na\nb\nc"_qs},
        {"escaped braces and backslash", R"({\rtf1 \{x\}\\})", u"{x}\\"_qs},
        {"space after a control word is eaten", R"({\rtf1 \b  x})", u" x"_qs},
        {"text after the document is ignored", R"({\rtf1 a} trailing)", u"a"_qs},
    });
}

TEST(RtfReader, SpecialCharacters)
{
    // Each named control word becomes one Unicode character. \~, \- and \_ give the no-break
    // space, soft hyphen and non-breaking hyphen.
    checkTexts({
        {"dashes and bullet", R"({\rtf1 \emdash\endash\bullet})", u"\u2014\u2013\u2022"_qs},
        {"quotes", R"({\rtf1 \lquote\rquote\ldblquote\rdblquote})", u"\u2018\u2019\u201C\u201D"_qs},
        {"no-break space, soft and no-break hyphen", R"({\rtf1 a\~b\-c\_d})",
         u"a\u00A0b\u00ADc\u2011d"_qs},
        {"spaces", R"({\rtf1 \emspace\enspace\qmspace})", u"\u2003\u2002\u2005"_qs},
    });
}

TEST(RtfReader, UnicodeAndFallbacks)
{
    checkTexts({
        {"one fallback character skipped", R"({\rtf1\uc1 \u233?x})", u"\u00E9x"_qs},
        {"default is one fallback", R"({\rtf1 \u233?x})", u"\u00E9x"_qs},
        {"no fallback", R"({\rtf1\uc0 \u233 x})", u"\u00E9x"_qs},
        {"hex fallback counts as one", R"({\rtf1\uc1\u233\'e9x})", u"\u00E9x"_qs},
        {"two fallbacks", R"({\rtf1\uc2\u233\'e9\'e9x})", u"\u00E9x"_qs},
        {"a group ends the fallback", R"({\rtf1\uc2\u233{b}c})", u"\u00E9bc"_qs},
        {"negative value", R"({\rtf1\u-3?})", u"\uFFFD"_qs},
        {"above 32767 as negative", R"({\rtf1\u-26851?})", QString(QChar(char16_t(65536 - 26851)))},
        {"surrogate pair", R"({\rtf1\u-10179?\u-9047?!})", u"\U0001F4A9!"_qs},
        {"lone surrogate replaced", R"({\rtf1\u-10179?x})", u"\uFFFDx"_qs},
        {"uc is scoped by groups", R"({\rtf1{\uc0 \u233}\u233?})", u"\u00E9\u00E9"_qs},
        {"upr takes the Unicode half", R"({\rtf1{\upr{ansi}{\*\ud{uni}}}})", u"uni"_qs},
    });
}

// The active font's \fcharset picks the code page for \'hh and raw 8-bit bytes. \fcharset0 falls
// back to \ansicpg, and the windows-1252 default applies without either. Double-byte sets take two
// bytes, and a plain letter can be the trail byte. \'zz is not hex and reads as the text "zz". A
// lone digit, \'4, reads as U+0004.
TEST(RtfReader, CodePages)
{
    checkTexts({
        {"windows-1252 by default", R"({\rtf1\ansi \'80\'e9})", u"\u20AC\u00E9"_qs},
        {"unassigned 1252 bytes stay one to one", R"({\rtf1\ansi \'81\'9d})", u"\u0081\u009D"_qs},
        {"ansicpg", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0})", u"\u041F\u0440"_qs},
        {"raw 8-bit bytes", "{\\rtf1\\ansi\\ansicpg1251 \xcf}", u"\u041F"_qs},
        {"charset 238 (1250)", R"({\rtf1{\fonttbl{\f0\fcharset238 X;}}\f0\'b9})", u"\u0105"_qs},
        {"charset 161 (1253)", R"({\rtf1{\fonttbl{\f0\fcharset161 X;}}\f0\'e1})", u"\u03B1"_qs},
        {"charset 204 (1251)", R"({\rtf1{\fonttbl{\f1\fcharset204 X;}}\f1\'e0})", u"\u0430"_qs},
        {"charset 177 (1255)", R"({\rtf1{\fonttbl{\f0\fcharset177 X;}}\f0\'e0})", u"\u05D0"_qs},
        {"charset 178 (1256)", R"({\rtf1{\fonttbl{\f0\fcharset178 X;}}\f0\'c7})", u"\u0627"_qs},
        {"charset 162 (1254)", R"({\rtf1{\fonttbl{\f0\fcharset162 X;}}\f0\'fe})", u"\u015F"_qs},
        {"charset 186 (1257)", R"({\rtf1{\fonttbl{\f0\fcharset186 X;}}\f0\'e0})", u"\u0105"_qs},
        {"charset 222 (874)", R"({\rtf1{\fonttbl{\f0\fcharset222 X;}}\f0\'a1})", u"\u0E01"_qs},
        {"Shift-JIS pair", R"({\rtf1{\fonttbl{\f0\fcharset128 MS;}}\f0\'82\'a0})", u"\u3042"_qs},
        {"Shift-JIS trail byte as a letter", R"({\rtf1{\fonttbl{\f0\fcharset128 MS;}}\f0\'83A})",
         u"\u30A2"_qs},
        {"GBK", R"({\rtf1{\fonttbl{\f0\fcharset134 S;}}\f0\'c4\'e3})", u"\u4F60"_qs},
        {"Big5", R"({\rtf1{\fonttbl{\f0\fcharset136 M;}}\f0\'a7\'41})", u"\u4F60"_qs},
        {"Korean", R"({\rtf1{\fonttbl{\f0\fcharset129 G;}}\f0\'c7\'d1})", u"\uD55C"_qs},
        {"font change switches code page", R"({\rtf1{\fonttbl{\f0\fcharset0 A;}{\f1\fcharset204 B;}}\f0\'e0\f1\'e0})",
         u"\u00E0\u0430"_qs},
        {"charset 0 follows ansicpg", R"({\rtf1\ansicpg1250{\fonttbl{\f0\fcharset0 A;}}\f0\'b9})", u"\u0105"_qs},
        {"bad hex digits are text", R"({\rtf1 \'zz})", u"zz"_qs},
        {"one hex digit", R"({\rtf1 \'4})", u"\u0004"_qs},
    });
}

// A \* group whose word is unknown is dropped whole. An unknown word without \* is ignored, but
// its group's text stays. In "\bin3 }{}b" the space ends the word and the next three bytes "}{}"
// are data, so the braces do not open or close groups. In the skipped-group case \bin2 takes "}}",
// and only the third } closes the group.
TEST(RtfReader, DestinationsSkippedOrShown)
{
    checkTexts({
        {"unknown optional destination", R"({\rtf1{\*\unknown hidden}shown})", u"shown"_qs},
        {"unknown plain word is ignored, its text kept", R"({\rtf1{\madeup kept}})", u"kept"_qs},
        {"info", R"({\rtf1{\info{\title T}{\author A}}x})", u"x"_qs},
        {"stylesheet", R"({\rtf1{\stylesheet{\s0 Normal;}}x})", u"x"_qs},
        {"header and footer", R"({\rtf1{\header h}{\footer f}{\headerl l}x})", u"x"_qs},
        {"footnote", R"({\rtf1 a{\footnote note}b})", u"ab"_qs},
        {"footnote numbers stay where the footnotes were",
         R"({\rtf1 a{\chftn{\footnote{\chftn} note}}b{\chftn{\footnote{\chftn} more}}})", u"a1b2"_qs},
        {"field shows its result", R"({\rtf1{\field{\*\fldinst HYPERLINK "u"}{\fldrslt link}}})", u"link"_qs},
        {"list text is shown", R"({\rtf1{\listtext 1.\tab}item})", u"1.\titem"_qs},
        {"font and colour tables are not text", R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}x})",
         u"x"_qs},
        {"binary data skipped", "{\\rtf1 a\\bin3 }{}b}", u"ab"_qs},
        {"binary data in a skipped group", "{\\rtf1{\\*\\x\\bin2 }}}b}", u"b"_qs},
        {"nonshppict skipped", R"({\rtf1{\nonshppict text}x})", u"x"_qs},
    });
}

TEST(RtfReader, CharacterFormats)
{
    QTextDocument doc;
    // The plain text is "ABC…S", so the position of each letter is its index in the alphabet. In
    // the colour table the entry before the first ';' is index 0, so \cf1 is red and \highlight2
    // is blue. \fs counts half-points, so \fs40 is 20 pt, and a run with no \fs is expected at 12
    // pt.
    platform::rtf::read(R"({\rtf1\deff0{\fonttbl{\f0 Arial;}{\f1\fnil Courier New;}})"
                        R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
                        R"(A{\f1 B}{\fs40 C}{\b D}{\i E}{\ul F}{\uldb G}{\strike H}{\cf1 I}{\highlight2 J})"
                        R"({\b\i K\plain L}{\b M\b0 N}{\ul O\ulnone P}{\cf1 Q\cf0 R})"
                        R"(\f3 S})",
                        &doc);
    ASSERT_EQ(plainText(doc), u"ABCDEFGHIJKLMNOPQRS"_qs);
    // Shorthand so each check below names the letter's position only.
    auto f = [&](int i) { return formatAt(doc, i); };
    EXPECT_EQ(f(0).fontFamilies().toStringList(), QStringList{u"Arial"_qs});
    EXPECT_EQ(f(0).fontPointSize(), 12.0);
    EXPECT_EQ(f(1).fontFamilies().toStringList(), QStringList{u"Courier New"_qs});
    EXPECT_EQ(f(2).fontPointSize(), 20.0);
    EXPECT_EQ(f(3).fontWeight(), QFont::Bold);
    EXPECT_EQ(f(0).fontWeight(), QFont::Normal);
    EXPECT_TRUE(f(4).fontItalic());
    EXPECT_TRUE(f(5).fontUnderline());
    EXPECT_TRUE(f(6).fontUnderline());
    EXPECT_TRUE(f(7).fontStrikeOut());
    EXPECT_EQ(f(8).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(f(9).background().color(), QColor(0, 0, 255));
    // A highlight sets the background only and leaves the foreground brush unset.
    EXPECT_EQ(f(9).foreground().style(), Qt::NoBrush);
    EXPECT_TRUE(f(10).fontWeight() == QFont::Bold && f(10).fontItalic());
    EXPECT_TRUE(f(11).fontWeight() == QFont::Normal && !f(11).fontItalic());
    EXPECT_EQ(f(12).fontWeight(), QFont::Bold);
    EXPECT_EQ(f(13).fontWeight(), QFont::Normal);
    EXPECT_TRUE(f(14).fontUnderline());
    EXPECT_FALSE(f(15).fontUnderline());
    EXPECT_EQ(f(16).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(f(17).foreground().style(), Qt::NoBrush);
    // An unknown font keeps the run without a family of its own.
    EXPECT_TRUE(f(18).fontFamilies().toStringList().isEmpty());
}

TEST(RtfReader, FontTableForms)
{
    QTextDocument doc;
    platform::rtf::read(R"({\rtf1{\fonttbl\f0\fswiss Helvetica;\f1\froman{\*\panose 0202}Times{\*\falt T};)"
                        R"({\f2\fcharset128 \'82\'6c\'82\'72 Gothic;}{\f3 \u26126?\u26397?;}}\f0 a\f1 b\f2 c\f3 d})",
                        &doc);
    EXPECT_EQ(formatAt(doc, 0).fontFamilies().toStringList(), QStringList{u"Helvetica"_qs});
    EXPECT_EQ(formatAt(doc, 1).fontFamilies().toStringList(), QStringList{u"Times"_qs});
    EXPECT_EQ(formatAt(doc, 2).fontFamilies().toStringList(), QStringList{u"\uFF2D\uFF33 Gothic"_qs});
    EXPECT_EQ(formatAt(doc, 3).fontFamilies().toStringList(), QStringList{u"\u660E\u671D"_qs});

    // Damaged names: control characters dropped, overlong names cut to 256 characters.
    QTextDocument damaged;
    // Inside a name the tab and the 0x01 byte are dropped. 300 'x' plus an escaped é is cut to the
    // first 256 characters, so the é is lost.
    platform::rtf::read("{\\rtf1{\\fonttbl{\\f0 Ar\tial\x01;}{\\f1 " + QByteArray(300, 'x') + "\\u233?;}}\\f0 a\\f1 b}",
                        &damaged);
    EXPECT_EQ(formatAt(damaged, 0).fontFamilies().toStringList(), QStringList{u"Arial"_qs});
    EXPECT_EQ(formatAt(damaged, 1).fontFamilies().toStringList(), QStringList{QString(256, u'x')});
}

TEST(RtfReader, ParagraphAlignmentAndBreaks)
{
    QTextDocument doc;
    // This yields seven blocks: centred, right?, just, left, in group, an empty one ended by
    // \page, and next. \qj after "right?"'s \par has no \pard first, so it simply replaces \qr.
    platform::rtf::read(R"({\rtf1\qc centred\par\pard right?\qr\par\qj just\par\pard left\par{\qc in group}\par\page next})",
                        &doc);
    std::vector<Qt::Alignment> alignments;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        alignments.push_back(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
    ASSERT_EQ(alignments.size(), 7u);
    EXPECT_EQ(alignments[0], Qt::AlignHCenter);
    EXPECT_EQ(alignments[1], Qt::AlignRight);  // the properties at \par decide
    EXPECT_EQ(alignments[2], Qt::AlignJustify);
    EXPECT_EQ(alignments[3], Qt::AlignLeft);
    EXPECT_EQ(alignments[4], Qt::AlignLeft);  // \qc ended with its group before \par
    EXPECT_EQ(doc.findBlockByNumber(6).text(), u"next"_qs);
    EXPECT_TRUE(doc.findBlockByNumber(6).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

// A final paragraph without \par keeps the properties in force at the end, even when the input is
// cut off before the closing brace.
TEST(RtfReader, LastParagraphWithoutParKeepsItsAlignment)
{
    struct Case { const char *rtf; Qt::Alignment last; } cases[] = {
        {R"({\rtf1\qr right})", Qt::AlignRight},
        {R"({\rtf1\qc one\par\qr two})", Qt::AlignRight},
        {R"({\rtf1\qc truncated)", Qt::AlignHCenter},
        {R"({\rtf1\qr one\par\pard two})", Qt::AlignLeft},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        platform::rtf::read(c.rtf, &doc);
        EXPECT_EQ(doc.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, c.last) << c.rtf;
        // and it survives our own writer, which ends without \par
        QTextDocument back;
        // The document is written and read back, so the writer's output must keep the alignment
        // too.
        platform::rtf::read(platform::rtf::write(&doc), &back);
        EXPECT_EQ(back.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, c.last) << c.rtf;
    }
}

TEST(RtfReader, Pictures)
{
    const QImage image = testImage();
    // Picture data is given as hex text, except in the \bin case below.
    const QByteArray png = encoded(image, "PNG").toHex();
    const QByteArray jpeg = encoded(image, "JPEG").toHex();
    // mid(14) drops the 14-byte BMP file header, leaving the bitmap header and pixels that
    // \dibitmap carries.
    QByteArray dib = encoded(image, "BMP").mid(14).toHex();

    {
        SCOPED_TRACE("png with goal size");
        // Goal sizes are in twips, and the checks use 15 twips per unit: 150/15 = 10 wide and
        // 90/15 = 6 high. "a" and "b" around the picture leave a single image character between
        // them.
        const ImageInfo info = imagesOf("{\\rtf1 a{\\pict\\pngblip\\picw4\\pich3\\picwgoal150\\pichgoal90\r\n"
                                        + png + "}b}");
        EXPECT_EQ(info.count, 1);
        // Converting the expected image to the decoded pixel format compares pixels only.
        EXPECT_EQ(info.image, image.convertToFormat(info.image.format()));
        EXPECT_EQ(info.width, 10);
        EXPECT_EQ(info.height, 6);
    }
    {
        SCOPED_TRACE("jpeg, natural size scaled");
        // With no goal size the natural 4×3 is scaled: 200% of 4 is the expected width of 8.
        const ImageInfo info = imagesOf("{\\rtf1{\\pict\\jpegblip\\picscalex200\\picscaley50 " + jpeg + "}}");
        EXPECT_EQ(info.count, 1);
        EXPECT_EQ(info.image.size(), QSize(4, 3));
        EXPECT_EQ(info.width, 8);
        EXPECT_EQ(info.height, 1);
    }
    {
        SCOPED_TRACE("device-independent bitmap");
        const ImageInfo info = imagesOf("{\\rtf1{\\pict\\dibitmap0\\picwgoal60\\pichgoal45 " + dib + "}}");
        EXPECT_EQ(info.count, 1);
        EXPECT_EQ(info.image.size(), QSize(4, 3));
        EXPECT_EQ(info.image.pixel(1, 1), qRgb(0, 0, 255));
    }
    {
        SCOPED_TRACE("metafile becomes a placeholder of its size");
        // The metafile is not decoded. A non-null placeholder stands in at the goal size: 1500/15
        // = 100 and 750/15 = 50.
        const ImageInfo info = imagesOf(R"({\rtf1{\pict\wmetafile8\picw2540\pich1270\picwgoal1500\pichgoal750 0100090000}})");
        EXPECT_EQ(info.count, 1);
        EXPECT_FALSE(info.image.isNull());
        EXPECT_EQ(info.width, 100);
        EXPECT_EQ(info.height, 50);
    }
    {
        SCOPED_TRACE("damaged png becomes a placeholder");
        // "zz" breaks the hex data, yet one image character remains, 300/15 = 20 wide.
        const ImageInfo info = imagesOf(R"({\rtf1{\pict\pngblip\picwgoal300\pichgoal300 89504e47zz0}})");
        EXPECT_EQ(info.count, 1);
        EXPECT_FALSE(info.image.isNull());
        EXPECT_EQ(info.width, 20);
    }
    {
        SCOPED_TRACE("shppict taken, nonshppict skipped");
        // The \*\shppict picture is kept, and the \nonshppict alternative adds no second image, so
        // the count stays 1.
        const ImageInfo info = imagesOf("{\\rtf1{\\*\\shppict{\\pict\\pngblip " + png
                                        + "}}{\\nonshppict{\\pict\\wmetafile8 0100}}}");
        EXPECT_EQ(info.count, 1);
        EXPECT_EQ(info.image.size(), QSize(4, 3));
    }
    {
        SCOPED_TRACE("binary picture data");
        const QByteArray raw = encoded(image, "PNG");
        // \bin is followed by the raw byte count and one space, then the exact PNG bytes.
        const ImageInfo info = imagesOf("{\\rtf1{\\pict\\pngblip\\bin" + QByteArray::number(raw.size()) + " "
                                        + raw + "}}");
        EXPECT_EQ(info.count, 1);
        EXPECT_EQ(info.image.size(), QSize(4, 3));
    }
}

TEST(RtfReader, NotRtfIsRefusedAndLeavesTheDocument)
{
    // These cover input that is empty, has no brace, ends inside the header, lacks the opening
    // brace, or has a group without \rtf.
    for (const QByteArray &data : {QByteArray(), QByteArray("hello"), QByteArray("{\\rt"),
                                   QByteArray("\\rtf1 x}"), QByteArray("{\\pard}")}) {
        SCOPED_TRACE(data.toStdString());
        QTextDocument doc;
        doc.setPlainText(u"kept"_qs);
        try {
            platform::rtf::read(data, &doc);
            // This is reached only if read returns without throwing.
            ADD_FAILURE() << "no error";
        } catch (const platform::RuntimeError &e) {
            EXPECT_EQ(e.number(), platform::err::PathFileAccess);
            EXPECT_TRUE(e.description().startsWith(u"Invalid RTF"_qs));
        }
        // Whether or not read throws, the document must keep its old text, so a refused read
        // changes nothing.
        EXPECT_EQ(doc.toPlainText(), u"kept"_qs);
    }
    // A UTF-8 byte order mark and spaces before "{\rtf1" are still accepted.
    EXPECT_EQ(textOf("\xEF\xBB\xBF  {\\rtf1 bom}"), u"bom"_qs);
}

TEST(RtfReader, DamagedInputReadsAsFarAsItGoes)
{
    // 200000 nested groups and 50000 unclosed ones that each change formatting. The text must
    // still come out, without deep recursion or per-group growth stopping the read.
    const QByteArray deep = "{\\rtf1 " + QByteArray(200000, '{') + "x" + QByteArray(200000, '}') + "y}";
    QByteArray deepBold = "{\\rtf1 ";
    for (int i = 0; i < 50000; ++i)
        deepBold += "{\\b\\f1\\fs30 ";
    deepBold += "z";
    checkTexts({
        {"truncated", "{\\rtf1 abc", u"abc"_qs},
        {"truncated in a group", "{\\rtf1 a{\\b b", u"ab"_qs},
        {"truncated control word", "{\\rtf1 a\\", u"a"_qs},
        {"truncated hex", "{\\rtf1 a\\'", u"a"_qs},
        {"truncated binary", "{\\rtf1 a\\bin99 xy", u"a"_qs},
        {"extra closing braces", "{\\rtf1 a}}}}b", u"a"_qs},
        {"deep nesting beyond the cap", deep, u"xy"_qs},
        {"deep nesting with formats", deepBold, u"z"_qs},
        {"skipped group beyond the cap", "{\\rtf1 " + QByteArray(300, '{') + "{\\*\\x hidden}y" + QByteArray(300, '}') + "z}",
         u"yz"_qs},
        {"huge numbers", "{\\rtf1\\fs99999999999999999999 a\\u99999999999999?b{\\uc999999999 \\u65?cdef}"
                         "\\cf-99999999999 g}",
         u"a\uFFFDbAg"_qs},
        {"negative binary length", "{\\rtf1 a\\bin-5 b}", u"ab"_qs},
        {"endless control word", "{\\rtf1 \\" + QByteArray(100000, 'a') + " b}", u"b"_qs},
        {"zero font size ignored", "{\\rtf1\\fs0 a}", u"a"_qs},
        {"unknown colour index", "{\\rtf1{\\colortbl;}\\cf7 a}", u"a"_qs},
        {"empty document", "{\\rtf1}", u""_qs},
        {"picture never closed", "{\\rtf1 a{\\pict\\pngblip 8950", u"a\uFFFC"_qs},
    });
}

TEST(RtfReader, InsertReplacesTheSelectionInOneUndoStep)
{
    QTextDocument doc;
    doc.setPlainText(u"Hello world"_qs);
    QTextCursor cursor(&doc);
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    // The selection "world" (6 to 11) is replaced by a bold "there". The cursor ends after it at 6
    // + 5 = 11, and one undo restores the old text.
    platform::rtf::insert(R"({\rtf1{\b there}})", cursor);
    EXPECT_EQ(plainText(doc), u"Hello there"_qs);
    EXPECT_EQ(formatAt(doc, 6).fontWeight(), QFont::Bold);
    EXPECT_EQ(cursor.position(), 11);
    doc.undo();
    EXPECT_EQ(plainText(doc), u"Hello world"_qs);
}

TEST(RtfReader, InsertSplitsTheParagraph)
{
    QTextDocument doc;
    doc.setPlainText(u"AB"_qs);
    QTextCursor cursor(&doc);
    cursor.setPosition(1);
    // Inserting "x\par y" at position 1 splits "AB": x ends the first paragraph and y starts the
    // one that ends with B.
    platform::rtf::insert(R"({\rtf1 x\par y})", cursor);
    EXPECT_EQ(plainText(doc), u"Ax\nyB"_qs);

    QTextCursor bad(&doc);
    bad.setPosition(0);
    bad.setPosition(1, QTextCursor::KeepAnchor);
    // Input that is not RTF throws, and the selected "A" must not be removed first.
    EXPECT_THROW(platform::rtf::insert("plain", bad), platform::RuntimeError);
    EXPECT_EQ(plainText(doc), u"Ax\nyB"_qs);
}
