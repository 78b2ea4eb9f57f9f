/*
 * Provides a gtest fixture for cKernelIO tests that works on real files inside a fresh
 * QTemporaryDir, plus helpers that turn a raised platform::RuntimeError into a value. SetUp saves
 * the working directory and TearDown restores it, and both clear the file-mode source, so a test
 * may change either freely. The EXPECT_RAISES macros wrap a statement in a lambda, run it through
 * raised and compare the captured error's number.
 */
#pragma once

#include "fileengine/core/kernelio.h"
#include "platform/core/runtimeerror.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// Real files in a private temporary folder (under TMPDIR), the file mode back to TEXT and the
// current folder restored after every test.
class KernelIOTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QTemporaryDir creates its folder in the constructor; if that failed, the ASSERT ends the
        // test before any file is touched.
        ASSERT_TRUE(m_dir.isValid());
        m_savedCwd = QDir::currentPath();
        cKernelIO::setFileModeSource(nullptr);
    }
    void TearDown() override
    {
        // Cleared again here so a mode set by setMode never leaks into the next test.
        cKernelIO::setFileModeSource(nullptr);
        QDir::setCurrent(m_savedCwd);
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Uses EXPECT rather than ASSERT so a failed open is reported but the test keeps the returned
    // path; the QFile destructor closes the file, so the bytes are on disk before the caller reads
    // them.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    static QByteArray contents(const QString &fileName)
    {
        QFile f(fileName);
        // The sentinel makes a comparison against a missing file fail visibly instead of matching
        // an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    static void setMode(int mode)
    {
        // The lambda captures mode by value, so the source keeps returning it after setMode
        // returns.
        cKernelIO::setFileModeSource([mode] { return mode; });
    }

    QTemporaryDir m_dir;
    QString m_savedCwd;
};

// The error a call raised, or nothing.
template <class F>
std::optional<platform::RuntimeError> raised(F &&call)
{
    // Only platform::RuntimeError is caught; any other exception escapes to gtest, which fails the
    // test.
    try {
        call();
    } catch (const platform::RuntimeError &e) {
        return e;
    }
    return std::nullopt;
}

// The do/while(0) makes the macro one statement; the ASSERT returns from the enclosing test when
// nothing was raised, so the number check never reads an empty optional.
#define EXPECT_RAISES(call, expectedNumber)                                                   \
    do {                                                                                       \
        const auto e_ = raised([&] { call; });                                                 \
        ASSERT_TRUE(e_.has_value()) << #call " raised nothing";                                \
        EXPECT_EQ(e_->number(), (expectedNumber)) << #call << ": " << e_->what();              \
    } while (0)

// The ternary keeps the failure message from dereferencing an empty optional.
#define EXPECT_RAISES_NOTHING(call)                                                           \
    do {                                                                                       \
        const auto e_ = raised([&] { call; });                                                 \
        EXPECT_FALSE(e_.has_value()) << #call " raised " << (e_ ? e_->what() : "");            \
    } while (0)
