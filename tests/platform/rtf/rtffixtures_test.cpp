// Real-world RTF files: their text, their pictures and a write/read round trip.

#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "rtftesthelpers.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace rtftest;

namespace {

const QString FixtureRoot = QStringLiteral(KORVAN_FIXTURES_DIR "/rtf");
const QString StripRtf = FixtureRoot + u"/striprtf/tests"_qs;

// Where the expected texts of this collection differ from what the document holds for a reason
// no reader could mend, the difference is stated here and applied to both sides, so
// everything else is still compared.
enum class Difference {
    // The expectation leaves a link's target out where ours shows it as ("target").
    LinkTargetsLeftOut,
    // The expectation has an empty line where a document or cell begins with an empty
    // paragraph and then a table; ours has none. Lines are not compared, cells and words are.
    EmptyParagraphBeforeTable,
    // The expectation keeps a list item's number (\listtext) that readers of lists do not show:
    // the item's list is not in the file. Numbers at the start of a line are not compared.
    NumberOfAListNotInTheFile,
};

struct KnownException {
    const char *file;
    Difference difference;
    const char *reason;
};

const KnownException KnownExceptions[] = {
    {"Example_text", Difference::LinkTargetsLeftOut,
     "the instructions of its two links are split over several groups, which the collection's "
     "own reader does not join, so its expectation shows the links' text only; here they are "
     "read as links"},
    {"nested_table", Difference::EmptyParagraphBeforeTable,
     "a QTextDocument always keeps an empty paragraph before a table that begins a cell, so a "
     "cell that begins with an empty paragraph and then a table cannot be told from one that "
     "begins with the table"},
    {"simple_table", Difference::EmptyParagraphBeforeTable,
     "as nested_table, for the document itself: it begins with an empty paragraph and a table"},
    {"issue_63", Difference::NumberOfAListNotInTheFile,
     "its paragraph is an item of list 23 (\\ls23), which the file never defines, so a reader of "
     "lists (LibreOffice among them) shows no number; the \\listtext copy of the number, which the "
     "collection's own reader keeps as text, is only for readers without lists"},
};

void appendBlock(const QTextBlock &block, QString &out)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        QString text = fragment.text();
        text.replace(QChar::LineSeparator, u'\n');
        out += text;
        const QTextCharFormat format = fragment.charFormat();
        auto next = it;
        ++next;
        const bool linkEnds = next.atEnd() || next.fragment().charFormat().anchorHref() != format.anchorHref();
        if (format.isAnchor() && linkEnds)
            out += u"(\""_qs + format.anchorHref() + u"\")"_qs;
    }
}

void appendFrame(QTextFrame::iterator it, QTextFrame::iterator end, int depth, QString &out);

void appendTable(QTextTable *table, int depth, QString &out)
{
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.column() != c)
                continue;
            if (cell.row() != r) {
                out += u'|';  // a cell merged into the one above: empty
                continue;
            }
            appendFrame(cell.begin(), cell.end(), depth + 1, out);
            if (out.endsWith(u'\n'))
                out.chop(1);
            out += u'|';
        }
        if (depth == 0)
            out += u'\n';
    }
}

void appendFrame(QTextFrame::iterator it, QTextFrame::iterator end, int depth, QString &out)
{
    // A document or cell whose first content is a table holds an empty paragraph before it: a
    // QTextDocument has no other way. It is no text of the file.
    if (it != end && !it.currentFrame() && it.currentBlock().length() == 1) {
        auto next = it;
        ++next;
        if (next != end && qobject_cast<QTextTable *>(next.currentFrame()))
            it = next;
    }
    for (; it != end; ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            appendTable(table, depth, out);
        } else if (QTextFrame *frame = it.currentFrame()) {
            appendFrame(frame->begin(), frame->end(), depth, out);
        } else {
            appendBlock(it.currentBlock(), out);
            out += u'\n';
        }
    }
}

// The document's text the way the collection writes its expectations: a cell's text followed
// by '|' (an empty '|' for a cell merged into the one above), each row of an outermost table on a line of its own, a hyperlink's target after its
// text as ("target").
QString expectationText(const QTextDocument &doc)
{
    QString out;
    appendFrame(doc.rootFrame()->begin(), doc.rootFrame()->end(), 0, out);
    out.remove(QChar::ObjectReplacementCharacter);  // a picture has no text
    return out;
}

// Both texts as compared for one fixture.
std::pair<QString, QString> comparable(const QString &base, QString ours, QString expected)
{
    ours = normalised(ours);
    expected = normalised(expected);
    for (const KnownException &e : KnownExceptions) {
        if (base != QLatin1String(e.file))
            continue;
        switch (e.difference) {
        case Difference::LinkTargetsLeftOut:
            ours.remove(QRegularExpression(u"\\(\"[^\"]*\"\\)"_qs));
            break;
        case Difference::EmptyParagraphBeforeTable:
            ours.remove(u'\n');
            expected.remove(u'\n');
            break;
        case Difference::NumberOfAListNotInTheFile: {
            const QRegularExpression number(u"^\\d+\\.\\t"_qs, QRegularExpression::MultilineOption);
            ours.remove(number);
            expected.remove(number);
            break;
        }
        }
    }
    return {ours, expected};
}

// Where two texts part, with some context, so a failure shows the difference and not the file.
std::string firstDifference(const QString &a, const QString &b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    const qsizetype from = std::max<qsizetype>(0, i - 60);
    return (u"at "_qs + QString::number(i) + u"\n  ours:     "_qs + a.mid(from, 140) + u"\n  expected: "_qs
            + b.mid(from, 140))
        .toStdString();
}

QStringList allFixtures()
{
    return filesUnder(FixtureRoot, u"*.rtf"_qs);
}

bool fixturesPresent()
{
    return QFileInfo(FixtureRoot).isDir();
}

const char *const NoFixtures = "the real-world RTF collection (KORVAN_FIXTURES_DIR/rtf) is not here";

}  // namespace

TEST(RtfFixtures, StripRtfTextMatchesExpectation)
{
    if (!fixturesPresent())
        GTEST_SKIP() << NoFixtures;
    const QStringList files = filesUnder(StripRtf + u"/rtf"_qs, u"*.rtf"_qs);
    ASSERT_GE(files.size(), 30);
    int compared = 0;
    for (const QString &path : files) {
        const QString base = QFileInfo(path).completeBaseName();
        const QString expectedPath = StripRtf + u"/text/"_qs + base + u".txt"_qs;
        if (!QFileInfo::exists(expectedPath))
            continue;  // a few inputs come without an expectation
        SCOPED_TRACE(base.toStdString());
        QTextDocument doc;
        platform::rtf::read(readFile(path), &doc);
        const auto [ours, expected] =
            comparable(base, expectationText(doc), QString::fromUtf8(readFile(expectedPath)));
        EXPECT_TRUE(ours == expected) << firstDifference(ours, expected);
        ++compared;
    }
    EXPECT_GE(compared, 30);
}

TEST(RtfFixtures, RtfJsFilesOpenWithTheirPictures)
{
    if (!fixturesPresent())
        GTEST_SKIP() << NoFixtures;
    // Pictures per file: the \pict groups outside \nonshppict. The pictures of the Japanese
    // file sit in a shape's text box, which a rich text box does not show.
    const struct {
        const char *folder;
        int images;
    } cases[] = {
        {"colors", 0}, {"hyperlink", 0}, {"implicit-par", 0}, {"import-image", 0},
        {"infer-double-width", 0}, {"japanese-single-double-byte", 0}, {"paragraph-properties", 0},
        {"pile-of-poo", 0}, {"sample", 0}, {"simplepict", 3}, {"simplepng", 1},
        {"superscript-subscript", 0}, {"wmf", 40}, {"wmf-and-emf", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString path = FixtureRoot + u"/rtfjs/test/rtf-test-files/"_qs
                             + QLatin1String(c.folder) + u"/source.rtf"_qs;
        const QByteArray data = readFile(path);
        ASSERT_FALSE(data.isEmpty());
        QTextDocument doc;
        platform::rtf::read(data, &doc);
        EXPECT_EQ(imageCount(doc), c.images);
        EXPECT_FALSE(plainText(doc).trimmed().isEmpty() && imageCount(doc) == 0);
    }
}

TEST(RtfFixtures, EveryFixtureSurvivesWriteAndRead)
{
    if (!fixturesPresent())
        GTEST_SKIP() << NoFixtures;
    const QStringList files = allFixtures();
    ASSERT_GE(files.size(), 45);
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        QTextDocument first;
        platform::rtf::read(readFile(path), &first);
        const QByteArray written = platform::rtf::write(&first);
        QTextDocument second;
        platform::rtf::read(written, &second);
        EXPECT_EQ(plainText(second).toStdString(), plainText(first).toStdString());
        EXPECT_EQ(imageCount(second), imageCount(first));
        EXPECT_EQ(formatDescription(second).join(u'\n').toStdString(),
                  formatDescription(first).join(u'\n').toStdString());
    }
}
