// The walk of find files on small real trees: the order of the list, its line format, hidden
// files, links that would loop, unreadable folders, names that are not UTF-8, the patterns, and
// how the typed name becomes a start folder.

#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"
#include "search/core/findfilesstart.h"
#include "search/core/folderwalk.h"
#include "search/core/foundlist.h"
#include "search/core/namepattern.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Each test gets a fresh temporary tree. m_root is its path in file-name bytes, and the list file
// sits beside the tree, so walks with "*" never list it.
class FindFilesTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = QFile::encodeName(m_dir.path());
        m_list = m_dir.path() + QStringLiteral(".list");
    }
    void TearDown() override
    {
        // Unreadable folders made by a test would keep QTemporaryDir from removing the tree.
        for (const QByteArray &p : m_locked) ::chmod(p.constData(), 0755);
        // The list lies outside the temporary folder, so QTemporaryDir would not remove it.
        QFile::remove(m_list);
    }

    QByteArray path(const char *rel) const { return m_root + '/' + rel; }
    void mkdir(const char *rel) { ASSERT_EQ(::mkdir(path(rel).constData(), 0755), 0) << rel; }
    // touch takes raw bytes, so names that are not UTF-8 reach the file system unchanged.
    void touch(const QByteArray &rel)
    {
        const QByteArray p = m_root + '/' + rel;
        const int fd = ::open(p.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0) << p.constData();
        ::close(fd);
    }
    void lockFolder(const char *rel)
    {
        // The path is recorded before permissions are taken away, so TearDown can give them back.
        m_locked.push_back(path(rel));
        ::chmod(path(rel).constData(), 0);
    }

    // Runs a whole walk; the list file's lines with the root replaced by "R".
    QList<QByteArray> walk(const QString &pattern, int32_t *skipped = nullptr,
                           FolderWalk::Yield yield = {})
    {
        {
            // The inner scope destroys the walk and the list before the file is read back.
            FoundList list(m_list);
            FolderWalk w(NamePattern(pattern), list, std::move(yield));
            w.run(m_root);
            // The skipped count is read while the walk still exists.
            if (skipped) *skipped = w.skippedFolders();
            list.close();
        }
        QFile f(m_list);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        m_bytes = f.readAll();
        // Lines end in CRLF; splitting on '\n' leaves an empty last part, which is dropped.
        QList<QByteArray> lines = m_bytes.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        for (QByteArray &l : lines) {
            EXPECT_TRUE(l.endsWith('\r')) << l.constData();
            l.chop(1);
            // Each CR is checked and chopped and the root replaced, e.g. "1> <root>/a.txt\r"
            // becomes "1> R/a.txt".
            l.replace(m_root + '/', "R/");
        }
        return lines;
    }

    QTemporaryDir m_dir;
    QByteArray m_root;
    QString m_list;
    QByteArray m_bytes;
    std::vector<QByteArray> m_locked;
};

// ---- Order and format ------------------------------------------------------------------------

TEST_F(FindFilesTree, SubfoldersBeforeOwnFilesAndNumbersWithoutPadding)
{
    mkdir("a");
    mkdir("a/b");
    mkdir("c");
    for (const char *f : {"top.txt", "a/one.txt", "a/b/deep.txt", "a/b/deep2.txt", "c/x.txt", "c/y.doc"})
        touch(f);
    // Five of the six files match "*.txt"; y.doc must be absent.
    const QList<QByteArray> lines = walk(QStringLiteral("*.txt"));
    ASSERT_EQ(lines.size(), 5);
    // Every line is "<n>> <folder>/<name>", numbers counting from 1.
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(QByteArray::number(i + 1) + "> R/")) << lines[i].constData();
    auto at = [&](const char *name) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].endsWith(QByteArray("> R/") + name)) return i;
        return -1;
    };
    // The files of a/b come before those of a, and every folder's before the root's own.
    EXPECT_LT(at("a/b/deep.txt"), at("a/one.txt"));
    EXPECT_LT(at("a/b/deep2.txt"), at("a/one.txt"));
    // The root's own file comes last, after every subfolder's files.
    EXPECT_EQ(at("top.txt"), 4);
    EXPECT_GE(at("c/x.txt"), 0);
    EXPECT_EQ(at("c/y.doc"), -1);
}

TEST_F(FindFilesTree, TenFollowsNineWithoutLeadingBlank)
{
    for (int i = 0; i < 12; ++i) touch("f" + QByteArray::number(i));
    const QList<QByteArray> lines = walk(QStringLiteral("f*"));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_TRUE(lines[8].startsWith("9> R/f"));
    EXPECT_TRUE(lines[9].startsWith("10> R/f"));
    // The tenth line follows the CRLF directly, with no space padding to the width of "10".
    EXPECT_TRUE(m_bytes.contains("\r\n10> "));
    // The static line format joins the number, "> ", the folder and the name.
    EXPECT_EQ(FoundList::line(3, "/docs/", "a.txt"), QByteArray("3> /docs/a.txt"));
}

TEST_F(FindFilesTree, HiddenFilesAndFoldersAreSearched)
{
    mkdir(".hidden");
    touch(".hidden/.dot");
    touch(".profile");
    touch("plain");
    const QList<QByteArray> lines = walk(QStringLiteral("*"));
    ASSERT_EQ(lines.size(), 3);
    // The hidden folder's file comes first because subfolders are listed before the root's own
    // files.
    EXPECT_TRUE(lines[0].endsWith("R/.hidden/.dot"));
    // "*.*" is every file too, "plain" without a dot included.
    EXPECT_EQ(walk(QStringLiteral("*.*")), lines);
}

TEST_F(FindFilesTree, NothingFoundGivesAnEmptyList)
{
    touch("a.txt");
    EXPECT_TRUE(walk(QStringLiteral("*.doc")).isEmpty());
    // An empty result writes no bytes at all, not even a line end.
    EXPECT_TRUE(m_bytes.isEmpty());
}

// ---- Bad trees -------------------------------------------------------------------------------

TEST_F(FindFilesTree, LinksToFoldersAreNeitherFollowedNorListed)
{
    mkdir("a");
    touch("a/f.txt");
    // A link to "..", a link to folder a, a link to a file and a dangling link.
    ASSERT_EQ(::symlink("..", path("a/loop").constData()), 0);
    ASSERT_EQ(::symlink(path("a").constData(), path("toA").constData()), 0);
    ASSERT_EQ(::symlink("f.txt", path("a/link.txt").constData()), 0);
    ASSERT_EQ(::symlink("missing", path("dangling.txt").constData()), 0);
    const QList<QByteArray> lines = walk(QStringLiteral("*"));
    QList<QByteArray> names;
    // Numbers are stripped and names sorted, since only the set is checked here.
    for (const QByteArray &l : lines) names.push_back(l.mid(l.indexOf("> ") + 2));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray>{"R/a/f.txt", "R/a/link.txt", "R/dangling.txt"}));
}

TEST_F(FindFilesTree, UnreadableFoldersAreSkippedAndCounted)
{
    // Running as root bypasses folder permissions, so the case cannot happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    mkdir("open");
    mkdir("closed");
    mkdir("closed/inner");
    touch("open/a.txt");
    touch("closed/inner/b.txt");
    lockFolder("closed");
    int32_t skipped = 0;
    const QList<QByteArray> lines = walk(QStringLiteral("*.txt"), &skipped);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("R/open/a.txt"));
    // Only "closed" counts; "inner" is never reached, so it is neither skipped nor listed.
    EXPECT_EQ(skipped, 1);
}

TEST_F(FindFilesTree, NamesThatAreNotUtf8AreListedByteForByte)
{
    // One name is not valid UTF-8 and the other is; both must appear as their exact bytes.
    const QByteArray odd("caf\xe9\xff.txt");
    touch(odd);
    touch("caf\xc3\xa9.txt");
    walk(QStringLiteral("caf?*.txt"));
    EXPECT_TRUE(m_bytes.contains("/" + odd + "\r\n"));
    EXPECT_TRUE(m_bytes.contains("/caf\xc3\xa9.txt\r\n"));
    // Through the TEXT codec and back, the list is the same bytes.
    EXPECT_EQ(platform::codec::encodeText(platform::codec::decodeText(m_bytes)), m_bytes);
}

TEST_F(FindFilesTree, SpecialFilesAreListedWithoutBeingOpened)
{
    // Opening a fifo for reading would block; listing it and returning shows the walk does not
    // open files it lists.
    ASSERT_EQ(::mkfifo(path("pipe.txt").constData(), 0644), 0);
    const QList<QByteArray> lines = walk(QStringLiteral("*.txt"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("R/pipe.txt"));
}

TEST_F(FindFilesTree, TheYieldStopsTheWalkWithThePartialList)
{
    for (int i = 0; i < 10; ++i) touch("f" + QByteArray::number(i));
    int calls = 0;
    bool stopped = false;
    {
        FoundList list(m_list);
        // The yield allows four names and refuses the fifth, which stops the walk.
        FolderWalk w(NamePattern(QStringLiteral("*")), list, [&](QByteArrayView) { return ++calls <= 4; });
        stopped = w.run(m_root);
        EXPECT_EQ(list.count(), 4);
    }
    // run returns true when the yield stopped it.
    EXPECT_TRUE(stopped);
}

TEST_F(FindFilesTree, AMissingStartFolderIsPathNotFound)
{
    FoundList list(m_list);
    FolderWalk w(NamePattern(QStringLiteral("*")), list, {});
    try {
        // A missing start folder throws rather than giving an empty list.
        w.run(m_root + "/nope");
        FAIL() << "no error";
    } catch (const platform::RuntimeError &e) {
        EXPECT_EQ(e.number(), platform::err::PathNotFound);
    }
}

// ---- The list file itself --------------------------------------------------------------------

TEST_F(FindFilesTree, TheListRefusesAFifoWithoutBlocking)
{
    const QByteArray fifo = path("Findfile.asc");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
    EXPECT_THROW(FoundList(QFile::decodeName(fifo)), platform::RuntimeError);
    const QByteArray link = path("link.asc");
    ASSERT_EQ(::symlink(path("target").constData(), link.constData()), 0);
    // The list refuses a symlink as well as a fifo.
    EXPECT_THROW(FoundList(QFile::decodeName(link)), platform::RuntimeError);
    struct stat st{};
    // The target still does not exist, so the refused link was not followed to create it.
    EXPECT_NE(::lstat(path("target").constData(), &st), 0);
}

TEST_F(FindFilesTree, TheListIsOverwrittenAtEachSearch)
{
    touch("a");
    touch("b");
    EXPECT_EQ(walk(QStringLiteral("*")).size(), 2);
    // The second walk lists one name, not three, so the first list was replaced.
    EXPECT_EQ(walk(QStringLiteral("a")).size(), 1);
}

// A list that another open holds (a slot showing it takes the share lock) is refused and left
// as it is; once it is let go, the next list overwrites it.
TEST_F(FindFilesTree, AListHeldElsewhereIsLeftAsItIs)
{
    const QByteArray name = QFile::encodeName(m_list);
    touch("a");
    walk(QStringLiteral("*"));
    const QByteArray before = m_bytes;
    ASSERT_FALSE(before.isEmpty());
    EXPECT_FALSE(FoundList::isHeld(m_list));
    // Exclusive and shared flocks taken through another descriptor both count as held.
    for (const int lock : {LOCK_EX, LOCK_SH}) {
        const int holder = ::open(name.constData(), O_RDONLY);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, lock), 0);
        EXPECT_TRUE(FoundList::isHeld(m_list)) << lock;
        try {
            FoundList list(m_list);
            ADD_FAILURE() << "a held list was opened, lock " << lock;
        } catch (const platform::RuntimeError &e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("being used by another process")));
        }
        ::close(holder);
        QFile f(m_list);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << lock;
    }
    EXPECT_FALSE(FoundList::isHeld(m_list));
    // Once released, a search that finds nothing overwrites the list with nothing.
    EXPECT_TRUE(walk(QStringLiteral("none")).isEmpty());
}

// ---- Patterns --------------------------------------------------------------------------------

struct PatternCase {
    const char *pattern;
    QByteArray name;
    bool match;
};

TEST(NamePatternTest, Wildcards)
{
    // Matching is case-sensitive, "?" takes one name character, and brackets are literal.
    const PatternCase cases[] = {
        {"*", "anything", true},         {"*", ".hidden", true},
        {"**", "x", true},               {"*.txt", "a.txt", true},
        {"*.txt", "a.TXT", false},       {"*.txt", "a.txt.bak", false},
        {"a?c", "abc", true},            {"a?c", "ac", false},
        {"a?c", "a\xc3\xa9" "c", true},  {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},      {"readme", "readme", true},
        {"readme", "README", false},     {"*a", "banana", true},
        {"?", "\xff", true},             {"[a]", "a", false},
        {"[a]", "[a]", true},            {"", "", true},
        // A trailing ".*" also stands for no extension: "*.*" is every file, dot or not.
        {"*.*", "README", true},         {"*.*", "a.txt", true},
        {"*.*", ".hidden", true},        {"*.*", "x.", true},
        {"a*.*", "abc", true},           {"a*.*", "bc", false},
        {"readme.*", "readme", true},    {"readme.*", "readme.md", true},
        {"readme.*", "README", false},   {"readme.*", "readmex", false},
        {"*.TXT", "a.txt", false},       {"*.t*", "a", false},
    };
    for (const PatternCase &c : cases)
        EXPECT_EQ(NamePattern(QString::fromUtf8(c.pattern)).matches(c.name), c.match)
            << c.pattern << " on " << c.name.constData();
    // matchesAll holds for patterns that every name matches, as with "***" and "*.*".
    EXPECT_TRUE(NamePattern(QStringLiteral("***")).matchesAll());
    EXPECT_TRUE(NamePattern(QStringLiteral("*.*")).matchesAll());
    EXPECT_FALSE(NamePattern(QStringLiteral("*.x")).matchesAll());
}

// ---- The typed name --------------------------------------------------------------------------

TEST_F(FindFilesTree, TypedNamesBecomeStartFolderAndPattern)
{
    mkdir("docs");
    const QString root = m_dir.path();
    struct Case {
        QString typed;
        QString folder;
        QString pattern;
    } cases[] = {
        {QStringLiteral("*.txt"), root, QStringLiteral("*.txt")},
        {QStringLiteral("docs/*.txt"), root + QStringLiteral("/docs"), QStringLiteral("*.txt")},
        {root + QStringLiteral("/docs/a.txt"), root + QStringLiteral("/docs"), QStringLiteral("a.txt")},
        // An existing folder is searched itself, for files of its own name.
        {root + QStringLiteral("/docs"), root + QStringLiteral("/docs"), QStringLiteral("docs")},
        {QStringLiteral("/*"), QStringLiteral("/"), QStringLiteral("*")},
    };
    for (const Case &c : cases) {
        // The second argument is the folder that relative names are taken from.
        const FindFilesStart s = ResolveFindFilesName(c.typed, root + QStringLiteral("/"));
        EXPECT_EQ(s.folder, c.folder) << c.typed.toStdString();
        EXPECT_EQ(s.pattern, c.pattern) << c.typed.toStdString();
    }
    try {
        // A wildcard name whose folder is missing throws PathNotFound.
        ResolveFindFilesName(QStringLiteral("missing/*.txt"), root);
        ADD_FAILURE() << "no error";
    } catch (const platform::RuntimeError &e) {
        EXPECT_EQ(e.number(), platform::err::PathNotFound);
    }
    // Without wildcards a missing folder is not checked here.
    EXPECT_NO_THROW(ResolveFindFilesName(QStringLiteral("missing/a.txt"), root));
}

TEST(FileSystemRootTest, TheRootHoldsThePathOnTheSameDevice)
{
    // The result must be on the same device as the path and a prefix of it.
    const QString root = fileSystemRoot(QDir::currentPath());
    struct stat a{}, b{};
    ASSERT_EQ(::stat(QFile::encodeName(root).constData(), &a), 0);
    ASSERT_EQ(::stat(QFile::encodeName(QDir::currentPath()).constData(), &b), 0);
    EXPECT_EQ(a.st_dev, b.st_dev);
    EXPECT_TRUE(QDir::currentPath().startsWith(root));
    // A relative path gives "/".
    EXPECT_EQ(fileSystemRoot(QStringLiteral("relative")), QStringLiteral("/"));
}

}  // namespace
