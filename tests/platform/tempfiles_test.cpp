#include "platform/core/tempfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace platform;

TEST(TempFiles, FolderEndsWithSlash)
{
    EXPECT_TRUE(tempFolder().endsWith(u'/'));
}

TEST(TempFiles, NamesAreUniqueEmptyAndShapedLikeTheClassicOnes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::set<QString> names;
    for (int i = 0; i < 50; ++i) {
        const QString name = uniqueTempName(dir.path(), QStringLiteral("~koe"));
        ASSERT_FALSE(name.isEmpty());
        EXPECT_TRUE(names.insert(name).second);
        const QFileInfo fi(name);
        EXPECT_TRUE(fi.exists());
        EXPECT_EQ(fi.size(), 0);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^~ko[0-9A-F]{1,4}\\.tmp$")).match(fi.fileName()).hasMatch())
            << fi.fileName().toStdString();
    }
}

TEST(TempFiles, MissingFolderGivesEmptyName)
{
    EXPECT_TRUE(uniqueTempName(QStringLiteral("/nonexistent-korvan-dir"), QStringLiteral("bin")).isEmpty());
}
