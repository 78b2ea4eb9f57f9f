// What LibreOffice reads in an original and in our saved copy must be the same text, and what it
// renders of an original and of our copy after one word typed at its end must look the same.
// Runs only where LibreOffice (soffice) and, for the rendering, poppler (pdftoppm) are installed;
// skipped otherwise.

#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "rtftesthelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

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


// A rendering of an original and of its edited copy differs in under this share of the pixels of
// every page, at this resolution; a pixel differs when its grey differs by more than the
// tolerance (antialiasing of the same text at the same place stays within it).
constexpr double MaxDifferingPercent = 0.5;
constexpr int RenderDpi = 40;
constexpr int GreyTolerance = 24;
constexpr int RasteriseTimeoutMs = 60000;
// What the user types at the end of every file before it is saved.
const QString TypedWord = QStringLiteral("Korvan");

// Files whose edited copy LibreOffice does not yet render like the original, with the figure
// they had when listed. They are reported, not failed; one that passes is reported so the list
// shrinks, and a file not listed must pass.
struct KnownRenderFailure {
    const char *file;  // the end of its path
    const char *figure;  // share of differing pixels and pages when it was listed
};

const std::vector<KnownRenderFailure> KnownRenderFailures = {
    {"/rtfjs/test/rtf-test-files/import-image/source.rtf", "19.70 %, 10 pages of 10"},
    {"/rtfjs/test/rtf-test-files/japanese-single-double-byte/source.rtf", "23.64 %, 4 pages of 4"},
    {"/rtfjs/test/rtf-test-files/sample/source.rtf", "1.01 %, 2 pages of 2"},
    {"/rtfjs/test/rtf-test-files/simplepict/source.rtf", "2.91 %, 1 pages of 1"},
    {"/rtfjs/test/rtf-test-files/wmf-and-emf/source.rtf", "65.35 %, 9 pages of 9"},
    {"/rtfjs/test/rtf-test-files/wmf/source.rtf", "41.64 %, 24 pages of 28"},
    {"/striprtf/tests/rtf/BVWGT_20241227_W258_2227269_1_00_01.rtf", "1.00 %, 64 pages of 64"},
    {"/striprtf/tests/rtf/Example_text.rtf", "0.00 %, 3 pages of 2"},
    {"/striprtf/tests/rtf/Speiseplan_KW_32-33_Eybl.rtf", "10.55 %, 2 pages of 2"},
    {"/striprtf/tests/rtf/ansicpg1250.rtf", "2.07 %, 1 pages of 1"},
    {"/striprtf/tests/rtf/bytes.rtf", "17.40 %, 3 pages of 3"},
    {"/striprtf/tests/rtf/calcium_score.rtf", "0.88 %, 1 pages of 1"},
    {"/striprtf/tests/rtf/encoding.rtf", "7.11 %, 3 pages of 2"},
    {"/striprtf/tests/rtf/issue_29_bad.rtf", "23.56 %, 28 pages of 30"},
    {"/striprtf/tests/rtf/issue_29_good.rtf", "25.43 %, 9 pages of 10"},
    {"/striprtf/tests/rtf/issue_55_1.rtf", "1.55 %, 1 pages of 1"},
    {"/striprtf/tests/rtf/mac_textedit_hyperlink.rtf", "0.73 %, 1 pages of 1"},
    {"/striprtf/tests/rtf/nested_table.rtf", "4.13 %, 1 pages of 1"},
    {"/striprtf/tests/rtf/pages_table_sample.rtf", "2.82 %, 1 pages of 1"},
    {"/striprtf/tests/rtf/simple_table.rtf", "0.50 %, 1 pages of 1"},
    {"/striprtf/tests/rtf/specialchars.rtf", "0.79 %, 1 pages of 1"},
};

// Runs the program once per argument list, as many at once as there are cores.
void runAll(const QString &program, const std::vector<QStringList> &argLists, int timeoutMs)
{
    const size_t slots = size_t(std::max(1, QThread::idealThreadCount()));
    std::vector<std::unique_ptr<QProcess>> running;
    size_t next = 0;
    while (next < argLists.size() || !running.empty()) {
        while (next < argLists.size() && running.size() < slots) {
            auto process = std::make_unique<QProcess>();
            process->start(program, argLists[next++]);
            running.push_back(std::move(process));
        }
        running.front()->waitForFinished(timeoutMs);
        running.erase(running.begin());
    }
}

// PDFs of the files in outDir, by base name. One LibreOffice per core, each with a profile of
// its own and a share of the files, since starting one costs more than converting a file.
void convertToPdf(const QString &soffice, const QString &profiles, const QStringList &files, const QString &outDir)
{
    const qsizetype slots = std::clamp<qsizetype>(QThread::idealThreadCount(), 1, std::max<qsizetype>(1, files.size()));
    std::vector<QStringList> argLists;
    for (qsizetype i = 0; i < slots; ++i) {
        const QString profile = profiles + u'/' + QString::number(i);
        argLists.push_back({u"-env:UserInstallation="_qs + QUrl::fromLocalFile(profile).toString(), u"--headless"_qs,
                            u"--convert-to"_qs, u"pdf"_qs, u"--outdir"_qs, outDir});
    }
    for (qsizetype i = 0; i < files.size(); ++i)
        argLists[size_t(i % slots)] << files[i];
    runAll(soffice, argLists, ConvertTimeoutMs);
}

// The pages of a rendered file, in order.
QList<QImage> pages(const QString &dir, const QString &base)
{
    QList<QImage> images;
    const QStringList names =
        QDir(dir).entryList({base + u"-*.pgm"_qs}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        images << QImage(dir + u'/' + name).convertToFormat(QImage::Format_Grayscale8);
    return images;
}

double differingPercent(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 100;
    int64_t differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *pa = a.constScanLine(y);
        const uchar *pb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            differing += std::abs(int(pa[x]) - int(pb[x])) > GreyTolerance;
    }
    return 100.0 * double(differing) / (double(a.width()) * a.height());
}

// One word typed at the end of the document, in the format in force there.
void typeWordAtEnd(QTextDocument &doc)
{
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(cursor.block().length() > 1 ? u" "_qs + TypedWord : TypedWord);
}

// The originals compared: those of tests/, and the real-world collection when it is beside the
// project.
QStringList comparedOriginals(qsizetype *ownFiles)
{
    QStringList originals = filesUnder(TestData, u"*.rtf"_qs);
    *ownFiles = originals.size();
    originals += filesUnder(Fixtures, u"*.rtf"_qs);
    if (originals.size() == *ownFiles)
        std::printf("the real-world RTF collection (%s) is not here: only the files of tests/ are compared\n",
                    qPrintable(Fixtures));
    return originals;
}

}  // namespace

TEST(RtfInterop, LibreOfficeReadsTheSameTextInOriginalAndSavedCopy)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_qs);
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the interop comparison is skipped";

    qsizetype ownFiles = 0;
    const QStringList originals = comparedOriginals(&ownFiles);
    const bool withCollection = originals.size() > ownFiles;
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

TEST(RtfInterop, LibreOfficeRendersTheEditedCopyLikeTheOriginal)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_qs);
    const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_qs);
    if (soffice.isEmpty() || pdftoppm.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) or poppler (pdftoppm) is not installed: the rendering comparison is "
                        "skipped";
    QElapsedTimer timer;
    timer.start();
    qsizetype ownFiles = 0;
    const QStringList originals = comparedOriginals(&ownFiles);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rtfDir = dir.filePath(u"rtf"_qs), pdfDir = dir.filePath(u"pdf"_qs), pageDir = dir.filePath(u"pages"_qs);
    for (const QString &sub : {rtfDir, pdfDir, pageDir})
        ASSERT_TRUE(QDir().mkpath(sub));
    QStringList files;
    for (qsizetype i = 0; i < originals.size(); ++i) {
        // Numbered copies, since the collections repeat names such as source.rtf.
        const QString number = u"%1"_qs.arg(i, 3, 10, QChar(u'0'));
        ASSERT_TRUE(QFile::copy(originals[i], rtfDir + u"/f"_qs + number + u".rtf"_qs));
        QTextDocument doc;
        platform::rtf::read(readFile(originals[i]), &doc);
        typeWordAtEnd(doc);
        QFile out(rtfDir + u"/e"_qs + number + u".rtf"_qs);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(platform::rtf::write(&doc));
        files << rtfDir + u"/f"_qs + number + u".rtf"_qs << out.fileName();
    }
    convertToPdf(soffice, dir.filePath(u"profiles"_qs), files, pdfDir);
    std::vector<QStringList> rasterise;
    for (const QString &file : files) {
        const QString base = QFileInfo(file).completeBaseName();
        rasterise.push_back({u"-r"_qs, QString::number(RenderDpi), u"-gray"_qs, pdfDir + u'/' + base + u".pdf"_qs,
                             pageDir + u'/' + base});
    }
    runAll(pdftoppm, rasterise, RasteriseTimeoutMs);

    int passing = 0, rendered = 0;
    for (qsizetype i = 0; i < originals.size(); ++i) {
        SCOPED_TRACE(originals[i].toStdString());
        const QString number = u"%1"_qs.arg(i, 3, 10, QChar(u'0'));
        const QList<QImage> before = pages(pageDir, u"f"_qs + number);
        const QList<QImage> after = pages(pageDir, u"e"_qs + number);
        const QString name = QString(originals[i]).remove(0, originals[i].indexOf(u"/rtf/"_qs) + 1);
        if (before.isEmpty()) {
            // Our own files are all readable; of the collection's some may not be.
            EXPECT_GE(i, ownFiles) << "LibreOffice did not render it";
            std::printf("  %-70s not rendered by LibreOffice\n", qPrintable(name));
            continue;
        }
        ++rendered;
        double worst = after.isEmpty() ? 100 : 0;
        for (qsizetype p = 0; p < std::min(before.size(), after.size()); ++p)
            worst = std::max(worst, differingPercent(before[p], after[p]));
        const bool passes = before.size() == after.size() && worst <= MaxDifferingPercent;
        passing += passes;
        const QString figure = u"%1 % of pixels, %2 pages of %3"_qs.arg(worst, 0, 'f', 2).arg(after.size()).arg(before.size());
        const bool listed = std::any_of(KnownRenderFailures.begin(), KnownRenderFailures.end(),
                                        [&](const KnownRenderFailure &k) { return originals[i].endsWith(QLatin1String(k.file)); });
        std::printf("  %-70s %s%s\n", qPrintable(name), qPrintable(figure),
                    !listed        ? ""
                    : passes ? "  (listed as failing, now passes: take it off the list)"
                             : "  (expected failure)");
        if (!listed) {
            EXPECT_EQ(after.size(), before.size()) << "page count of the edited copy";
            EXPECT_LE(worst, MaxDifferingPercent) << "share of differing pixels on a page";
        }
    }
    std::printf("rendering: %d of %d files look the same after an edit (%lld s)\n", passing, rendered,
                static_cast<long long>(timer.elapsed() / 1000));
}
