// What LibreOffice reads in an original and in our saved copy must be the same text. Runs only
// where LibreOffice is installed (soffice on the path); skipped otherwise.

#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "rtftesthelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace rtftest;

namespace {

constexpr int ConvertTimeoutMs = 120000;

// LibreOffice's plain text of the RTF files, by base name; empty when it could not convert.
QHash<QString, QString> convertedTexts(const QString &soffice, const QStringList &files, const QString &outDir)
{
    QProcess process;
    QStringList args{u"--headless"_qs, u"--convert-to"_qs, u"txt:Text (encoded):UTF8"_qs, u"--outdir"_qs, outDir};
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

    QStringList originals = filesUnder(QStringLiteral(KORVAN_TEST_DATA_DIR "/structure"), u"*.rtf"_qs);
    originals += filesUnder(QStringLiteral(KORVAN_FIXTURES_DIR "/rtf"), u"*.rtf"_qs);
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
    const auto a = convertedTexts(soffice, inputs, dir.filePath(u"in-txt"_qs));
    const auto b = convertedTexts(soffice, saved, dir.filePath(u"saved-txt"_qs));
    for (int i = 0; i < originals.size(); ++i) {
        const QString base = QFileInfo(inputs[i]).completeBaseName();
        SCOPED_TRACE(originals[i].toStdString());
        if (a.value(base).isEmpty())
            continue;  // LibreOffice cannot read the original either
        EXPECT_EQ(normalised(b.value(base)).simplified().toStdString(),
                  normalised(a.value(base)).simplified().toStdString());
    }
}
