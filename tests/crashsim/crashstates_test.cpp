// The crash-state generator against the model it promises: partial writes as sector prefixes of
// pages, any subset of a file's writes between its syncs, ordered prefixes of the journal, an
// unnamed file linked in, and a sample that is the same for the same seed.
#include "tests/crashsim/crashstates.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <functional>
#include <set>

using namespace crashsim;

namespace {

QByteArray bytes(char c, int n)
{
    return QByteArray(n, c);
}

// The bytes `name` holds in each state of the point, sorted, one entry per distinct state.
std::multiset<QByteArray> contentsAt(const FsRecord &record, int point, const QString &name)
{
    std::multiset<QByteArray> found;
    for (const CrashState &s : CrashStates(record).at(point))
        found.insert(s.names.contains(name) ? s.bytesAt(name) : QByteArray("<none>"));
    return found;
}

// The names of each state of the point, each state's joined with ",".
std::set<QString> nameSetsAt(const FsRecord &record, int point)
{
    std::set<QString> found;
    // QMap keys are sorted, so the joined text is the same for the same names; the set keeps each
    // name set once.
    for (const CrashState &s : CrashStates(record).at(point)) found.insert(s.names.keys().join(u','));
    return found;
}

struct PartialCase {
    const char *what;
    QByteArray initial;
    int64_t offset;
    QByteArray written;
    std::multiset<QByteArray> expected;
};

// The first case is one piece [100, 1100) of 3 sectors. It gives lost plus prefixes of 412, 924
// and 1000 bytes, and no size-only state since 1100 is below 2000. The third case has two
// one-sector pieces, 2 × 2 combinations, plus size only because 4608 passes 4096. The fourth case
// touches sectors 1 and 2, so keeping one sector leaves 24 bytes after a 900-byte hole.
TEST(CrashStates, AWritePersistsAsSectorPrefixesOfItsPages)
{
    const QByteArray a100 = bytes('a', 100);
    const PartialCase cases[] = {
        {"one page, three sectors touched, unaligned", bytes('a', 2000), 100, bytes('b', 1000),
         {bytes('a', 2000), bytes('a', 100) + bytes('b', 412) + bytes('a', 1488),
          bytes('a', 100) + bytes('b', 924) + bytes('a', 976), bytes('a', 100) + bytes('b', 1000) + bytes('a', 900)}},
        {"growing an empty file: a prefix, or only the size (zeros)", QByteArray(), 0, bytes('b', 600),
         {QByteArray(), bytes('b', 512), bytes('b', 600), bytes('\0', 600)}},
        {"across a page boundary: either page alone, or both", bytes('a', 4096), 3584, bytes('b', 1024),
         {bytes('a', 4096), bytes('a', 3584) + bytes('b', 512), bytes('a', 4096) + bytes('b', 512),
          bytes('a', 3584) + bytes('b', 1024), bytes('a', 4096) + bytes('\0', 512)}},
        {"beyond the end: the hole reads as zeros", a100, 1000, bytes('b', 100),
         {a100, a100 + bytes('\0', 900) + bytes('b', 24), a100 + bytes('\0', 900) + bytes('b', 100),
          a100 + bytes('\0', 1000)}},
    };
    for (const PartialCase &c : cases) {
        FsRecord record;
        const FileId f = record.addInitialFile("f", c.initial);
        record.write(f, c.offset, c.written);
        // Point 0 is before the write, so only the starting bytes appear.
        EXPECT_EQ(contentsAt(record, 0, "f"), std::multiset<QByteArray>{c.initial}) << c.what;
        const auto found = contentsAt(record, 1, "f");
        // at drops repeated states, so with one file each content is expected exactly once.
        EXPECT_EQ(found.size(), c.expected.size()) << c.what;
        EXPECT_TRUE(found == c.expected) << c.what;
    }
}

TEST(CrashStates, EachPageOfALongWriteKeepsAnyPrefixOfItsSectors)
{
    FsRecord record;
    const FileId f = record.addInitialFile("f", bytes('a', 8192));
    record.write(f, 0, bytes('b', 8192));
    const QList<CrashState> states = CrashStates(record).at(1);
    // Each of the two pages: 0 to 8 of its sectors; every pair once.
    EXPECT_EQ(states.size(), 81);
    std::set<std::pair<int, int>> pairs;
    for (const CrashState &s : states) {
        const QByteArray b = s.bytesAt("f");
        ASSERT_EQ(b.size(), 8192);
        int k[2] = {0, 0};
        for (int page = 0; page < 2; ++page) {
            const QByteArray p = b.mid(page * 4096, 4096);
            while (k[page] < 8 && p.mid(k[page] * 512, 512) == bytes('b', 512)) ++k[page];
            EXPECT_EQ(p, bytes('b', k[page] * 512) + bytes('a', 4096 - k[page] * 512)) << "not a prefix of sectors";
        }
        pairs.insert({k[0], k[1]});
    }
    EXPECT_EQ(pairs.size(), 81u);
}

TEST(CrashStates, WritesBetweenSyncsPersistInAnySubsetAndASyncMakesThemDurable)
{
    FsRecord record;
    const FileId f = record.addInitialFile("f", bytes('a', 3 * 4096));
    const auto with = [](std::initializer_list<int> pages) {
        QByteArray b = bytes('a', 3 * 4096);
        for (int p : pages) b.replace(p * 4096, 512, bytes(char('1' + p), 512));
        return b;
    };
    // Each write is one sector on its own page and does not grow the file, so it has two fates and
    // the subsets multiply: 2 states at point 1 and 8 at point 3.
    for (int p = 0; p < 3; ++p) record.write(f, p * 4096, bytes(char('1' + p), 512));
    EXPECT_EQ(contentsAt(record, 1, "f"), (std::multiset<QByteArray>{with({}), with({0})}));
    EXPECT_EQ(contentsAt(record, 3, "f"),
              (std::multiset<QByteArray>{with({}), with({0}), with({1}), with({2}), with({0, 1}), with({0, 2}),
                                         with({1, 2}), with({0, 1, 2})}));
    record.fdatasync(f);
    // Point 4 comes after the sync: every pending write is durable, leaving one state.
    EXPECT_EQ(contentsAt(record, 4, "f"), std::multiset<QByteArray>{with({0, 1, 2})});
    // A truncate between syncs persists or not, in its order with the writes.
    record.truncate(f, 4096);
    record.write(f, 4096, bytes('z', 512));
    const QByteArray synced = with({0, 1, 2});
    // The truncate's 2 fates times the growing 'z' write's 3 make 6 combinations. Without the
    // truncate, size only leaves the 12288-byte file unchanged, the same as nothing persisting, so
    // 5 contents remain.
    EXPECT_EQ(contentsAt(record, 6, "f"),
              (std::multiset<QByteArray>{synced, synced.left(4096),
                                         synced.left(4096) + bytes('z', 512), synced.left(4096) + bytes('\0', 512),
                                         QByteArray(synced).replace(4096, 512, bytes('z', 512))}));
}

TEST(CrashStates, EntryCallsPersistAsOrderedPrefixesUpToTheFolderSync)
{
    struct Case {
        const char *what;
        std::function<void(FsRecord &)> run;
        std::set<QString> expected;
    };
    // In the first case, four undurable journal calls give five prefixes. In the third, the second
    // folder sync finds no call on sub after the first and adds nothing. In the fourth, the sync
    // covers only the create of sub/x.
    const Case cases[] = {
        {"no sync: every prefix, never a later call without an earlier one",
         [](FsRecord &r) {
             r.create("a");
             r.create("b");
             r.rename("a", "c");
             r.unlink("b");
         },
         {"", "a", "a,b", "b,c", "c"}},
        {"a folder sync makes the calls before it durable",
         [](FsRecord &r) {
             r.create("a");
             r.create("b");
             r.syncFolder("");
             r.rename("a", "c");
             r.unlink("b");
         },
         {"a,b", "b,c", "c"}},
        {"a sync of another folder makes durable only what came before that folder's last change",
         [](FsRecord &r) {
             r.create("a");
             r.create("sub/x");
             r.syncFolder("sub");
             r.create("b");
             r.syncFolder("sub");
         },
         {"a,sub/x", "a,b,sub/x"}},
        {"a sync of a folder leaves a later call in another folder undecided",
         [](FsRecord &r) {
             r.create("sub/x");
             r.create("a");
             r.syncFolder("sub");
         },
         {"sub/x", "a,sub/x"}},
        {"an fsync of the file does not make its name durable",
         [](FsRecord &r) {
             const FileId a = r.create("a");
             r.write(a, 0, "data");
             r.fsync(a);
         },
         {"", "a"}},
        {"a rename over an existing name replaces it in one step",
         [](FsRecord &r) {
             const FileId w = r.create("w");
             r.fsync(w);
             r.rename("w", "t");
         },
         {"t", "t,w"}},
        {"a second name by link",
         [](FsRecord &r) { r.link("t", "t.bak"); },
         {"t", "t,t.bak"}},
        {"a rename onto another name of the same file changes nothing",
         [](FsRecord &r) {
             r.link("t", "t.bak");
             r.rename("t.bak", "t");
         },
         {"t", "t,t.bak"}},
    };
    for (const Case &c : cases) {
        FsRecord record;
        // Every case starts with folder sub and file t, which every state names; the loop below
        // adds t to each expected set.
        record.addInitialFolder("sub");
        record.addInitialFile("t", "old");
        c.run(record);
        // A refused call is left out of the record, so each case first checks that none was
        // refused.
        ASSERT_TRUE(record.problems().isEmpty()) << c.what << ": " << qPrintable(record.problems().join(u'\n'));
        std::set<QString> expected;
        for (const QString &names : c.expected) {
            QStringList all = names.isEmpty() ? QStringList() : names.split(u',');
            if (!all.contains("t")) all << "t";
            all.sort();
            expected.insert(all.join(u','));
        }
        // This is the point after the record's last call.
        EXPECT_EQ(nameSetsAt(record, int(record.ops().size())), expected) << c.what;
    }
}

TEST(CrashStates, AFileRenamedOverATargetBringsWhatOfItsDataPersisted)
{
    FsRecord record;
    record.addInitialFile("t", "old");
    const FileId w = record.create("w");
    record.write(w, 0, "new");
    record.rename("w", "t");
    // The name may reach the disk before the data it names: the empty file is the classic loss.
    EXPECT_EQ(contentsAt(record, 3, "t"), (std::multiset<QByteArray>{"old", "old", "old", "old", "new", "", QByteArray(3, '\0')}));
}

TEST(CrashStates, AnUnnamedFileAppearsOnlyThroughItsLink)
{
    struct Case {
        const char *what;
        bool syncedBeforeLink;
        std::multiset<QByteArray> expected;
    };
    const Case cases[] = {
        {"synced before its link: absent or whole", true, {"<none>", bytes('x', 100)}},
        {"linked unsynced: absent, empty, whole or zeros", false,
         {"<none>", QByteArray(), bytes('x', 100), bytes('\0', 100)}},
    };
    // Synced, the data is durable and only the link's prefix varies. Unsynced, the pending link
    // makes the file visible, so its write adds lost, whole or size only, and the three states
    // without the link collapse into one.
    for (const Case &c : cases) {
        FsRecord record;
        const FileId j = record.createUnnamed("");
        record.write(j, 0, bytes('x', 100));
        if (c.syncedBeforeLink) record.fdatasync(j);
        const int beforeLink = int(record.ops().size());
        // Before the link no prefix names the file, so these states have neither names nor files.
        for (const CrashState &s : CrashStates(record).at(beforeLink))
            EXPECT_TRUE(s.names.isEmpty() && s.files.isEmpty()) << c.what << ": an unnamed file is visible";
        record.linkUnnamed(j, "j");
        EXPECT_EQ(contentsAt(record, beforeLink + 1, "j"), c.expected) << c.what;
    }
}

TEST(CrashStates, ACopyPersistsLikeAWriteOfTheBytesTheSourceHeld)
{
    FsRecord record;
    const FileId s = record.addInitialFile("s", "0123456789");
    const FileId d = record.create("d");
    record.fsync(d);
    record.syncFolder("");
    record.copyRange(s, 2, d, 0, 5);
    // The copy carries the bytes the source held when it ran, so this write changes s only.
    record.write(s, 2, "XXXXX");  // later changes of the source do not reach the copy
    // At point 4 the copy grows the empty d, giving lost, whole or zeros. Point 5 multiplies these
    // by the two fates of the write to s, which differ in s, so each content of d appears twice.
    EXPECT_EQ(contentsAt(record, 4, "d"), (std::multiset<QByteArray>{"", "23456", QByteArray(5, '\0')}));
    EXPECT_EQ(contentsAt(record, 5, "d"), (std::multiset<QByteArray>{"", "", "23456", "23456", QByteArray(5, '\0'),
                                                                       QByteArray(5, '\0')}));
}

TEST(CrashStates, AttributesFollowTheJournalOrAnFsyncOfTheFile)
{
    FsRecord record;
    const FileId f = record.addInitialFile("f", "x", 0644);
    record.chmod(f, 0600);
    std::set<uint32_t> modes;
    // At point 1 the chmod's journal prefix either persisted or not.
    for (const CrashState &s : CrashStates(record).at(1)) modes.insert(s.files[f].attributes.mode);
    EXPECT_EQ(modes, (std::set<uint32_t>{0644, 0600}));
    record.fsync(f);
    modes.clear();
    // After the fsync of f, the chmod is durable whatever prefix is chosen.
    for (const CrashState &s : CrashStates(record).at(2)) modes.insert(s.files[f].attributes.mode);
    EXPECT_EQ(modes, std::set<uint32_t>{0600});
}

TEST(CrashStates, SamplingIsTheSameForTheSameSeed)
{
    FsRecord record;
    const FileId f = record.addInitialFile("f", bytes('a', 65536));
    // 65536 bytes is 16 pages of 8 sectors, far over the 64-state limit, so point 1 is sampled
    // while point 0 has a single state.
    record.write(f, 0, bytes('b', 65536));
    const auto keys = [&](uint64_t seed, QList<PointReport> *reports = nullptr) {
        CrashStates::Options options;
        options.maxStatesPerPoint = 64;
        options.seed = seed;
        CrashStates states(record, options);
        QList<QByteArray> found;
        states.forEach([&](const CrashState &s) {
            found << s.key();
            return true;
        });
        if (reports) *reports = states.reports();
        EXPECT_TRUE(states.sampled());
        EXPECT_TRUE(states.summary().contains("sampled")) << qPrintable(states.summary());
        return found;
    };
    QList<PointReport> reports;
    const QList<QByteArray> first = keys(7, &reports);
    EXPECT_EQ(first, keys(7));
    EXPECT_NE(first, keys(8));
    ASSERT_EQ(reports.size(), 2);
    EXPECT_FALSE(reports[0].sampled);
    EXPECT_TRUE(reports[1].sampled);
    EXPECT_GT(reports[1].possible, 1e15);  // 9 choices for each of 16 pages
    // A sampled point tries the whole budget.
    EXPECT_EQ(reports[1].tried, 64);
    EXPECT_GT(reports[1].distinct, 20);
    // The corners are always among the sample: nothing of the write, and all of it.
    CrashStates::Options options;
    options.maxStatesPerPoint = 64;
    QSet<QByteArray> contents;
    CrashStates states(record, options);
    for (const CrashState &s : states.at(1)) contents.insert(s.bytesAt("f"));
    // The coarse count here is 2, within half of 64, so lost and whole are always tried.
    EXPECT_TRUE(contents.contains(bytes('a', 65536)));
    EXPECT_TRUE(contents.contains(bytes('b', 65536)));
}

TEST(CrashStates, AStateSeenAtAnEarlierPointIsNotGivenAgain)
{
    FsRecord record;
    const FileId f = record.addInitialFile("f", "old");
    // The close leaves the state unchanged, so point 1 repeats point 0's state.
    record.close(f);
    record.write(f, 0, "new");
    CrashStates states(record);
    int count = 0;
    states.forEach([&](const CrashState &) { return ++count > 0; });
    EXPECT_EQ(count, 2);  // "old" once, "new" once
    ASSERT_EQ(states.reports().size(), 3);
    EXPECT_EQ(states.reports()[1].distinct, 0);
    // The write has two fates; "old" was already given at point 0, so only "new" is new.
    EXPECT_EQ(states.reports()[2].tried, 2);
}

TEST(FsRecord, CallsThatCannotHaveSucceededAreProblems)
{
    FsRecord record;
    record.addInitialFile("t", "x");
    record.rename("missing", "t");
    record.create("t");
    record.write(42, 0, "x");
    record.unlink("gone");
    // Each refused call is counted as a problem and kept out of ops.
    EXPECT_EQ(record.problems().size(), 4);
    EXPECT_TRUE(record.ops().isEmpty());
}

}  // namespace
