// Real-world RTF files: their text, their pictures and a write/read round trip.

#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "rtftesthelpers.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace rtftest;

namespace {

const QString FixtureRoot = QStringLiteral(KORVAN_FIXTURES_DIR "/rtf");
const QString StripRtf = FixtureRoot + u"/striprtf/tests"_qs;

// Where the expected texts of this collection differ from what a rich text box shows, the
// difference is stated here and applied to both sides, so everything else is still compared.
enum class Difference {
    // Table cells end with '|' in the expectation and with a tab here; rows end a paragraph
    // here but not always there. Words and their order are compared, not the layout.
    TableLayout,
    // A hyperlink's target follows its text in the expectation as ("target"); a rich text box
    // shows the text only.
    HyperlinkTargets,
    // Two documents joined by a line of text: a reader stops where the first document's
    // group closes; the expectation goes on into the second.
    ConcatenatedDocuments,
};

struct KnownException {
    const char *file;
    Difference difference;
};

const KnownException KnownExceptions[] = {
    {"simple_table", Difference::TableLayout},
    {"nested_table", Difference::TableLayout},
    {"calcium_score", Difference::TableLayout},
    {"issue_38", Difference::TableLayout},
    {"issue_29_bad", Difference::TableLayout},
    {"issue_29_good", Difference::TableLayout},
    {"Speiseplan_KW_32-33_Eybl", Difference::TableLayout},
    {"BVWGT_20241227_W258_2227269_1_00_01", Difference::TableLayout},
    {"hyperlink", Difference::HyperlinkTargets},
    {"hyperlinks", Difference::HyperlinkTargets},
    {"mac_textedit_hyperlink", Difference::HyperlinkTargets},
    {"encoding", Difference::ConcatenatedDocuments},
};

QString collapsedWhitespace(QString text)
{
    return text.replace(u'|', u' ').simplified();
}

// Both texts as compared for one fixture.
std::pair<QString, QString> comparable(const QString &base, QString ours, QString expected)
{
    // A picture is one object character in the document and nothing in a plain text.
    ours.remove(QChar::ObjectReplacementCharacter);
    ours = normalised(ours);
    expected = normalised(expected);
    for (const KnownException &e : KnownExceptions) {
        if (base != QLatin1String(e.file))
            continue;
        switch (e.difference) {
        case Difference::TableLayout:
            return {collapsedWhitespace(ours), collapsedWhitespace(expected)};
        case Difference::HyperlinkTargets:
            expected.remove(QRegularExpression(u"\\(\"[^\"]*\"\\)"_qs));
            break;
        case Difference::ConcatenatedDocuments:
            expected.truncate(expected.indexOf(u"Text2:"_qs));
            break;
        }
    }
    return {ours, expected};
}

QStringList allFixtures()
{
    return filesUnder(FixtureRoot, u"*.rtf"_qs);
}

// The real-world corpus lies beside the project; a clone of the project alone has none.
bool corpusPresent()
{
    return QFileInfo(FixtureRoot).isDir();
}

std::string corpusMissing()
{
    return "the real-world RTF corpus " + FixtureRoot.toStdString()
           + " is not here (it lies beside the project, in ../shared/fixtures): skipped";
}

}  // namespace

TEST(RtfFixtures, StripRtfTextMatchesExpectation)
{
    if (!corpusPresent())
        GTEST_SKIP() << corpusMissing();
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
            comparable(base, plainText(doc), QString::fromUtf8(readFile(expectedPath)));
        EXPECT_EQ(ours.toStdString(), expected.toStdString());
        ++compared;
    }
    EXPECT_GE(compared, 30);
}

TEST(RtfFixtures, RtfJsFilesOpenWithTheirPictures)
{
    if (!corpusPresent())
        GTEST_SKIP() << corpusMissing();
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
    if (!corpusPresent())
        GTEST_SKIP() << corpusMissing();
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
