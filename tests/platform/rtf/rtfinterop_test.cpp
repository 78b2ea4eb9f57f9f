// What LibreOffice reads in an original and in our saved copy must be the same text. Runs only
// where LibreOffice is installed (soffice on the path); skipped otherwise.

#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "rtftesthelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>

using namespace rtftest;

namespace {

constexpr int ConvertTimeoutMs = 120000;

const QString TestData = QStringLiteral(KORVAN_TEST_DATA_DIR "/structure");
const QString Fixtures = QStringLiteral(KORVAN_FIXTURES_DIR "/rtf");

// Where LibreOffice reads an original otherwise than its saved copy for a reason no writer
// could mend, the difference is stated here and applied to both texts, so everything else is
// still compared.
enum class Difference {
    // LibreOffice computes a field's number itself; a QTextDocument keeps no fields, so the
    // saved copy holds the number the file showed. Numbers are not compared.
    NumbersComputedByLibreOffice,
    // LibreOffice reads only the first of several documents in one file; we read on, so nothing
    // of the file is lost. Only the text of the first is compared.
    DocumentsAfterTheFirst,
};

struct KnownException {
    const char *file;  // the end of its path
    Difference difference;
    const char *reason;
};

const KnownException KnownExceptions[] = {
    {"/structure/hyperlink.rtf", Difference::NumbersComputedByLibreOffice,
     "its page field shows 7, which LibreOffice replaces with the page number it computes"},
    {"/striprtf/tests/rtf/encoding.rtf", Difference::DocumentsAfterTheFirst,
     "a second RTF document follows the first, after a line \"Text2:\""},
};

// Both texts as compared for one file: what LibreOffice reads in the saved copy and in the
// original.
std::pair<QString, QString> comparable(const QString &path, QString saved, QString original)
{
    saved = normalised(saved).simplified();
    original = normalised(original).simplified();
    for (const KnownException &e : KnownExceptions) {
        if (!path.endsWith(QLatin1String(e.file)))
            continue;
        switch (e.difference) {
        case Difference::NumbersComputedByLibreOffice: {
            const QRegularExpression number(u"\\d+"_qs);
            saved.replace(number, u"#"_qs);
            original.replace(number, u"#"_qs);
            break;
        }
        case Difference::DocumentsAfterTheFirst:
            saved.truncate(original.size());
            break;
        }
    }
    return {saved, original};
}

// LibreOffice's plain text of the RTF files, by base name; empty when it could not convert.
QHash<QString, QString> convertedTexts(const QString &soffice, const QString &profile, const QStringList &files,
                                       const QString &outDir)
{
    QProcess process;
    // A profile of its own, so that neither a LibreOffice the user has open nor another test
    // run takes the job or holds the profile.
    QStringList args{u"-env:UserInstallation="_qs + QUrl::fromLocalFile(profile).toString(), u"--headless"_qs,
                     u"--convert-to"_qs, u"txt:Text (encoded):UTF8"_qs, u"--outdir"_qs, outDir};
    args += files;
    process.start(soffice, args);
    process.waitForFinished(ConvertTimeoutMs);
    QHash<QString, QString> texts;
    for (const QString &file : files) {
        const QString base = QFileInfo(file).completeBaseName();
        texts.insert(base, QString::fromUtf8(readFile(outDir + u'/' + base + u".txt"_qs)));
    }
    return texts;
}

}  // namespace

TEST(RtfInterop, LibreOfficeReadsTheSameTextInOriginalAndSavedCopy)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_qs);
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the interop comparison is skipped";

    QStringList originals = filesUnder(TestData, u"*.rtf"_qs);
    const qsizetype ownFiles = originals.size();
    originals += filesUnder(Fixtures, u"*.rtf"_qs);
    const bool withCollection = originals.size() > ownFiles;
    if (!withCollection)
        std::printf("the real-world RTF collection (%s) is not here: only the files of tests/ are compared\n",
                    qPrintable(Fixtures));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(u"in"_qs);
    QDir(dir.path()).mkpath(u"saved"_qs);
    QStringList inputs, saved;
    int n = 0;
    for (const QString &path : originals) {
        // Numbered copies, since the collections repeat names such as source.rtf.
        const QString name = u"f%1.rtf"_qs.arg(n++, 3, 10, QChar(u'0'));
        QFile::copy(path, dir.filePath(u"in/"_qs + name));
        QTextDocument doc;
        platform::rtf::read(readFile(path), &doc);
        QFile out(dir.filePath(u"saved/"_qs + name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(platform::rtf::write(&doc));
        inputs << dir.filePath(u"in/"_qs + name);
        saved << out.fileName();
    }
    const QString profile = dir.filePath(u"profile"_qs);
    const auto a = convertedTexts(soffice, profile, inputs, dir.filePath(u"in-txt"_qs));
    const auto b = convertedTexts(soffice, profile, saved, dir.filePath(u"saved-txt"_qs));
    int compared = 0;
    for (qsizetype i = 0; i < originals.size(); ++i) {
        const QString base = QFileInfo(inputs[i]).completeBaseName();
        SCOPED_TRACE(originals[i].toStdString());
        if (a.value(base).isEmpty()) {
            // Our own files are all readable; of the collections' some may not be.
            EXPECT_GE(i, ownFiles) << "LibreOffice did not convert it";
            continue;
        }
        const auto [ours, theirs] = comparable(originals[i], b.value(base), a.value(base));
        EXPECT_EQ(ours.toStdString(), theirs.toStdString());
        ++compared;
    }
    // Every one of our own files, and some of the collection's when it is here.
    if (withCollection)
        EXPECT_GT(compared, ownFiles) << "LibreOffice converted too few of the files";
    else
        EXPECT_EQ(compared, ownFiles) << "LibreOffice converted too few of the files";
}
