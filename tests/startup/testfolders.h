#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

// Every test starts with empty settings folders: the user's config, the machine store and the
// program folder, all inside the build tree (the test environment points the variables there).
class FreshFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *var : {"XDG_CONFIG_HOME", "KORVAN_MACHINE_DIR", "KORVAN_PROGRAM_DIR"}) {
            const QString dir = qEnvironmentVariable(var);
            ASSERT_TRUE(dir.contains(QStringLiteral("test-tmp"))) << var << " must point into the build tree";
            if (QFileInfo(dir).isDir()) QDir(dir).removeRecursively();
            else QFile::remove(dir);
        }
        ASSERT_TRUE(QDir().mkpath(programDir()));
    }

    static QString configDir() { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Korvan6/"); }
    static QString machineDir() { return qEnvironmentVariable("KORVAN_MACHINE_DIR") + u'/'; }
    static QString programDir() { return qEnvironmentVariable("KORVAN_PROGRAM_DIR") + u'/'; }

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeAll(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Names in a folder, to see that no temporary file was left behind.
    static QStringList entries(const QString &dir)
    {
        return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
};
