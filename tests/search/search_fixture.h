#pragma once

#include "fileengine/core/blockindex.h"
#include "fileengine/core/blockreader.h"
#include "fileengine/core/kernelio.h"
#include "search/core/chunkscanner.h"
#include "search/core/findpattern.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

constexpr int Text = cKernelIO::ModeText;
constexpr int Binary = cKernelIO::ModeBinary;

// A file in a private temporary folder, held open the way a slot holds it (read and write, not
// shared), and the scanner over it.
class ScanTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override
    {
        if (m_handle) m_io.CLOSE_(-1);
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes the file and opens it; returns its name.
    QString open(const QByteArray &bytes, const QString &name = QStringLiteral("data"))
    {
        if (m_handle) m_io.CLOSE_(-1);
        const QString fileName = path(name);
        QFile f(fileName);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(bytes), bytes.size());
        f.close();
        m_handle = m_io.OPEN_(fileName, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        EXPECT_NE(m_handle, 0);
        return fileName;
    }

    ChunkScanner scanner(int mode, bool firstBlockCut = true, const QString &fileName = {})
    {
        return ChunkScanner(m_io, m_handle, BlockRule{mode, firstBlockCut}, fileName);
    }

    // Block starts as the block commands find them, reading forward from block 0.
    std::vector<int64_t> blockStarts(int mode, bool firstBlockCut = true)
    {
        const BlockRule rule{mode, firstBlockCut};
        std::vector<int64_t> starts;
        int64_t start = 0;
        for (int64_t n = 0;; ++n) {
            starts.push_back(start);
            const BlockRead b = BlockReader::readBlock(m_io, m_handle, start, mode,
                                                       rule.cutsAtLineEnd(n));
            if (b.reachedEnd) break;
            start = b.end;
        }
        return starts;
    }

    static KnownBlock blockOf(const std::vector<int64_t> &starts, int64_t offset)
    {
        int64_t n = 0;
        while (n + 1 < int64_t(starts.size()) && starts[size_t(n + 1)] <= offset) ++n;
        return {n, starts[size_t(n)]};
    }

    QTemporaryDir m_dir;
    cKernelIO m_io;
    int32_t m_handle = 0;
};
