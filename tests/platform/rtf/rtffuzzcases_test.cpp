// Inputs the fuzzer (fuzz/fuzz_rtfreader) kept as covering new paths, the smallest of a merged
// corpus: each must be read, written and read again without a crash, a sanitizer report or a
// hang.

#include "platform/core/runtimeerror.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "rtftesthelpers.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace rtftest;

TEST(RtfFuzzCases, EveryCaseReadsWritesAndReadsAgain)
{
    const QStringList files = filesUnder(QStringLiteral(KORVAN_TEST_DATA_DIR "/fuzz"), u"*.rtf"_qs);
    ASSERT_GE(files.size(), 10);
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        QTextDocument doc;
        try {
            platform::rtf::read(readFile(path), &doc);
        } catch (const platform::RuntimeError &) {
            continue;  // not RTF at all
        }
        QTextDocument again;
        platform::rtf::read(platform::rtf::write(&doc), &again);
        EXPECT_EQ(plainText(again).toStdString(), plainText(doc).toStdString());
        EXPECT_EQ(formatDescription(again), formatDescription(doc));
    }
}
