// Replace in the whole file: the work file against what Find finds, reads split anywhere,
// stops, full disks, files changed meanwhile, and kills at any moment.

#include "search_fixture.h"
#include "tests/fileengine/blocks_fixture.h"
#include "tests/fileengine/killtrials.h"

#include "fileengine/core/filereplace.h"
#include "fileengine/core/savenames.h"
#include "fileengine/core/workfile.h"
#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"
#include "search/core/wholefilereplace.h"

#include <cerrno>
#include <limits>
#include <optional>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace err = platform::err;

namespace {

// Adds to the scanning fixture a work file to write into and helpers that build, through Find, the
// bytes a replace must produce.
class WholeFileReplaceTest : public ScanTest {
protected:
    // A fresh work file of the data file, in place of the one before.
    WorkFile &work()
    {
        // Resetting first destroys the earlier work file before a new one is made for the same
        // data path.
        m_work.reset();
        m_work.emplace(path("data"));
        return *m_work;
    }
    QByteArray workContents() const
    {
        QByteArray data;
        char buffer[1 << 16];
        for (int64_t at = 0;;) {
            // pread reads at an explicit offset, so the work file's own position is left alone;
            // reading ends at end of file (0) or an error (negative).
            const ssize_t n = ::pread(m_work->fd(), buffer, sizeof buffer, off_t(at));
            if (n <= 0) return data;
            data.append(buffer, n);
            at += n;
        }
    }
    QString folder() const { return QFileInfo(path("data")).absolutePath(); }

    // Optional so a test can drop the work file, as StopsAndFailuresLeaveTheFileAlone does, before
    // looking for files left in the folder.
    std::optional<WorkFile> m_work;

    static QByteArray contents(const QString &name)
    {
        QFile f(name);
        // A file that cannot be opened yields a marker that differs from every expected content
        // used here.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The file with every occurrence Find finds, one after the other from the end of the one
    // before, replaced: what the engine must write.
    QByteArray throughFind(const QByteArray &data, const FindPattern &pattern,
                           const QByteArray &newBytes, int mode, int64_t &count)
    {
        ChunkScanner find = scanner(mode);
        QByteArray out;
        int64_t from = 0;
        KnownBlock origin;
        count = 0;
        for (;;) {
            // Each scan runs from the end of the previous match to the end of the data, starting
            // from the block where the previous match was found.
            const ScanResult r = find.scan(pattern, origin, from, data.size());
            EXPECT_NE(r.status, ScanStatus::IoError);
            if (r.status != ScanStatus::Found) break;
            // Copies the unchanged bytes between the previous end and this match, then the new
            // bytes.
            out += data.mid(from, r.matchOffset - from) + newBytes;
            // Resuming after the whole match keeps occurrences from overlapping: "aa" in 100001
            // 'a' is found 50000 times, leaving one 'a'.
            from = r.matchOffset + pattern.length();
            origin = r.block;
            ++count;
        }
        return out + data.mid(from);
    }
};

// numbered("a\rb\n", 2) gives "a\rb\n0\r\na\rb\n1\r\n", mixing lone CR, lone LF and CRLF line
// ends.
QByteArray numbered(const char *line, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) out += line + QByteArray::number(i) + "\r\n";
    return out;
}

struct Row {
    const char *name;
    int mode;
    QByteArray data;
    QString search;
    // Passed as FindPattern's third argument: 1 in the rows matching case exactly, 0 in those
    // ignoring it.
    int casesv;
    QString replacement;
};

std::vector<Row> rows()
{
    // A fixed seed makes the random data, and so any failure, the same on each run.
    std::mt19937 rng(27);
    const QByteArray mixed = blocksdata::mixedText(rng, 200000);
    const QByteArray bytes = blocksdata::allBytes(rng, 150000);
    // Every byte value before and after an occurrence.
    QByteArray around;
    // Each of the 256 groups is five bytes, byte b then "key" then byte 255-b, so every byte value
    // stands once before and once after an occurrence.
    for (int b = 0; b < 256; ++b) around += char(b) + QByteArray("key") + char(255 - b);
    const QString e = QString::fromUtf8("\xC3\x89");  // É
    return {
        {"TEXT exact, longer", Text, mixed, "word", 1, "WORDS"},
        {"TEXT ignoring case, ASCII", Text, mixed, "WoRd", 0, "x"},
        {"TEXT ignoring case, no ASCII byte", Text, mixed, e, 0, "E"},
        {"TEXT deletion", Text, mixed, "word", 1, ""},
        {"TEXT new text holds the old", Text, mixed, "o", 1, "oo"},
        {"TEXT aa in aaaa", Text, QByteArray(100001, 'a'), "aa", 1, "b"},
        {"TEXT line ends", Text, numbered("a\rb\n", 5000), "\r\n", 1, "\n"},
        {"TEXT lone CR, invalid UTF-8 kept", Text, mixed, "\r", 1, "\r\n"},
        {"TEXT a SUB ending the file is not matched", Text, "x\x1Ay\x1A", "\x1A", 1, "-"},
        {"TEXT every byte around", Text, around, "KEY", 0, "k\xE9y"},
        {"BINARY exact", Binary, bytes, QString(QChar(0)) + QChar(1), 1, "\xFF\r\n"},
        {"BINARY ignoring case", Binary, bytes, "a", 0, ""},
        {"BINARY ignoring case, Latin-1", Binary, bytes, QString(QChar(0xE9)), 0, QString(QChar(0xC9))},
        {"BINARY every byte around", Binary, around, "key", 1, QString(QChar(0))},
        {"BINARY unicode form", Binary, QByteArray("A\0B\0C\0A\0B\0", 10), QString("A") + QChar(0) + "B" + QChar(0), 1, "Z"},
        {"no occurrence", Text, mixed, "absent text", 1, "x"},
        {"TEXT across the middle", Text, QByteArray(5000, '.') + "needle" + QByteArray(4999, '.'), "needle", 1, "N"},
        {"no occurrence: a SUB ending the file is no part of one", Text, QByteArray(20, '-') + "end\x1A", "end\x1A", 1, "x"},
    };
}

}  // namespace

// Every occurrence Find finds is replaced, and nothing else changes, however the reads split the
// file: an occurrence across any read border is found once.
TEST_F(WholeFileReplaceTest, WritesWhatFindFinds)
{
    for (const Row &row : rows()) {
        open(row.data);
        const FindPattern pattern(row.search, row.mode, row.casesv);
        // The new text is encoded by the same mode as the file, so it is compared byte for byte
        // with what Find's reference builds.
        const QByteArray newBytes = row.mode == Binary ? platform::codec::encodeBinary(row.replacement)
                                                       : platform::codec::encodeText(row.replacement);
        int64_t found = 0;
        const QByteArray expected = throughFind(row.data, pattern, newBytes, row.mode, found);
        // Two-byte reads put nearly every occurrence across a read border; 4097 is odd against the
        // block size; the last two are the block size and the engine's own read size.
        for (const int64_t readSize : {int64_t(2), int64_t(4097), BlockSize,
                                       WholeFileReplace::ReadSize}) {
            SCOPED_TRACE(std::string(row.name) + ", reads of " + std::to_string(readSize));
            WholeFileReplace engine(m_io, m_handle, path("data"), row.mode);
            engine.setReadSize(readSize);
            // The count in two halves at once agrees with the one walk.
            engine.setCountSplitFrom(0);
            const std::optional<int64_t> halves = engine.count(pattern);
            ASSERT_TRUE(halves.has_value());
            EXPECT_EQ(*halves, found) << "counted in halves";
            // A split point beyond any file size makes the count a single walk.
            engine.setCountSplitFrom(std::numeric_limits<int64_t>::max());
            const std::optional<int64_t> counted = engine.count(pattern);
            ASSERT_TRUE(counted.has_value());
            EXPECT_EQ(*counted, found);
            // Only rows whose names begin "no occurrence" may find nothing; every other row must
            // find something so the comparison below proves something.
            if (std::string(row.name).rfind("no occurrence", 0) != 0) {
                EXPECT_GT(found, 0);
            }
            // work() gives each read size a fresh, empty work file.
            const auto written = engine.write(pattern, newBytes, work());
            ASSERT_TRUE(written.has_value());
            EXPECT_EQ(written->replaced, found);
            EXPECT_EQ(written->length, expected.size());
            EXPECT_TRUE(workContents() == expected);
            // write only fills the work file: the data file keeps its bytes.
            EXPECT_TRUE(contents(path("data")) == row.data);
        }
    }
}

TEST_F(WholeFileReplaceTest, OffsetsOfTheOldFileInTheNew)
{
    open("ab-ab-ab");
    const FindPattern pattern("ab", Text, 1);
    // offset in the old file -> in the new one ("ab" by "xyz": each earlier one adds a byte)
    const std::pair<int64_t, int64_t> cases[] = {{0, 0}, {1, 0}, {2, 3}, {3, 4}, {4, 4},
                                                 {7, 8}, {8, 11}, {100, 11}};
    // Traced: old 1 lies inside the first occurrence and maps to its start 0; old 4 lies inside
    // the second (3 to 5), whose start moves by one byte to 4; old 8, the end, moves by three
    // bytes to 11; old 100, past the end, gives the new length 11.
    for (const auto &[old, now] : cases) {
        WholeFileReplace engine(m_io, m_handle, path("data"), Text);
        const auto written = engine.write(pattern, "xyz", work(), old);
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(written->tracked, now) << "old offset " << old;
        // The first occurrence is at 0 in both the old and the new file.
        EXPECT_EQ(written->firstMatch, 0);
    }
}

// Stopped, failed or refused: the file is as it was and no work file is left behind.
TEST_F(WholeFileReplaceTest, StopsAndFailuresLeaveTheFileAlone)
{
    std::mt19937 rng(5);
    // 3 MiB read in 64 KiB pieces gives many progress calls, so the cases can act part-way
    // through.
    const QByteArray data = blocksdata::mixedText(rng, 3 << 20);
    const FindPattern pattern("word", Text, 1);
    struct Case {
        const char *name;
        std::function<std::optional<int>(WholeFileReplace &)> run;  // the error raised, if any
    };
    // Turns the outcome into one value: 0 when write returns a result, the error number when it
    // raises, and nullopt when it returns nothing, as on a stop.
    const auto writeWith = [&](WholeFileReplace &engine, const ProgressCallback &progress) {
        std::optional<int> error;
        try {
            if (engine.write(pattern, "WORD", work(), -1, progress)) error = 0;
        } catch (const platform::RuntimeError &e) {
            error = e.number();
        }
        return error;
    };
    // Grows the data file by four bytes through a descriptor of its own, behind the engine's back.
    const auto appendToFile = [&] {
        const int fd = ::open(QFile::encodeName(path("data")).constData(), O_WRONLY | O_APPEND);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "more", 4), 4);
        ::close(fd);
    };
    const Case cases[] = {
        {"Esc half-way", [&](WholeFileReplace &engine) {
             // Returning true from progress once more than half is done acts as Esc, so write
             // returns nothing and no error is expected.
             return writeWith(engine, [](int64_t done, int64_t total) { return done > total / 2; });
         }},
        {"full disk", [&](WholeFileReplace &engine) {
             // The fault hook gets the bytes written so far and returns an errno; ENOSPC after 1
             // MiB must come out as DiskFull. The hook is static, so it is cleared at once, or
             // later cases and tests would inherit it.
             WholeFileReplace::setWriteFault([](int64_t written) { return written > (1 << 20) ? ENOSPC : 0; });
             const auto e = writeWith(engine, {});
             WholeFileReplace::setWriteFault({});
             return e;
         }},
        {"quota full at the first write", [&](WholeFileReplace &engine) {
             WholeFileReplace::setWriteFault([](int64_t) { return EDQUOT; });
             const auto e = writeWith(engine, {});
             WholeFileReplace::setWriteFault({});
             return e;
         }},
        {"changed during the write", [&](WholeFileReplace &engine) {
             bool once = false;
             return writeWith(engine, [&](int64_t, int64_t) {
                 // Only the first progress call appends, so the file changes once, in the middle
                 // of the write.
                 if (!std::exchange(once, true)) appendToFile();
                 return false;
             });
         }},
        {"changed between count and write", [&](WholeFileReplace &engine) {
             // The count succeeds on the old file; the append after it must make the write fail
             // with PathFileAccess.
             EXPECT_TRUE(engine.count(pattern).has_value());
             appendToFile();
             return writeWith(engine, {});
         }},
        {"deleted during the count", [&](WholeFileReplace &engine) {
             std::optional<int> error;
             try {
                 engine.count(pattern, [&](int64_t, int64_t) {
                     QFile::remove(path("data"));
                     return false;
                 });
             } catch (const platform::RuntimeError &e) {
                 error = e.number();
             }
             return error;
         }},
    };
    // The expected outcomes, in the same order as the cases above.
    const std::optional<int> expected[] = {std::nullopt, err::DiskFull, err::DiskFull,
                                           err::PathFileAccess, err::PathFileAccess,
                                           err::FileNotFound};
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(data);
        WholeFileReplace engine(m_io, m_handle, path("data"), Text);
        engine.setReadSize(64 << 10);
        EXPECT_EQ(c.run(engine), expected[i]);
        // The fixture's work file is dropped before the folder is checked, so any file still there
        // is one the engine left.
        m_work.reset();
        EXPECT_EQ(killtrials::leftovers(folder()), QStringList());
        // The file as the stop, the failure or the other program left it.
        const QByteArray left = expected[i] == err::PathFileAccess ? data + "more" : data;
        // A file deleted during the count has no contents to compare.
        if (expected[i] != err::FileNotFound) {
            EXPECT_TRUE(contents(path("data")) == left);
        }
        ++i;
    }
}

// A count in two halves at once stops on Esc with both halves, reports its progress over the
// whole file, and sees the file deleted under it.
TEST_F(WholeFileReplaceTest, ACountInHalvesStopsAndSeesTheFileGo)
{
    std::mt19937 rng(9);
    const QByteArray data = blocksdata::mixedText(rng, 3 << 20);
    const FindPattern pattern("word", Text, 1);
    open(data);
    {
        WholeFileReplace engine(m_io, m_handle, path("data"), Text);
        engine.setReadSize(64 << 10);
        engine.setCountSplitFrom(0);
        int64_t last = 0;
        // Over both halves, total stays the whole size and done never goes back; returning true
        // past a third stops the count, which then returns nothing.
        EXPECT_FALSE(engine.count(pattern, [&](int64_t done, int64_t total) {
                               EXPECT_EQ(total, data.size());
                               EXPECT_GE(done, last);
                               last = done;
                               return done > total / 3;
                           }).has_value());
        EXPECT_GT(last, data.size() / 3);
        int64_t seen = 0;
        // A second count on the same engine must run to its end and give a value.
        EXPECT_TRUE(engine.count(pattern, [&](int64_t done, int64_t) {
                              seen = done;
                              return false;
                          }).has_value());
        EXPECT_GE(seen, data.size() / 2) << "the other half's reading counts in the progress";
    }
    WholeFileReplace engine(m_io, m_handle, path("data"), Text);
    engine.setReadSize(64 << 10);
    engine.setCountSplitFrom(0);
    // Deleting the file during a count in halves must raise FileNotFound, as in the single walk.
    EXPECT_RAISES(engine.count(pattern, [&](int64_t, int64_t) {
                      QFile::remove(path("data"));
                      return false;
                  }),
                  err::FileNotFound);
}

// Files beside the file are the user's, whatever their names: "x.sav" stays as it is, and a
// file named "x.sav" is replaced in like any other.
TEST_F(WholeFileReplaceTest, FilesBesideTheFileAreLeftAlone)
{
    const FindPattern pattern("word", Text, 1);
    // First a target with a user's "x.sav" beside it, then a target named "x.sav" itself.
    for (const char *name : {"x.txt", "x.sav"}) {
        SCOPED_TRACE(name);
        const QString users = path("x.sav");
        const QString target = open("a word", name);
        // The user's file is only written when it is not the target.
        if (users != target) {
            QFile f(users);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("a game's save");
        }
        WholeFileReplace engine(m_io, m_handle, target, Text);
        WorkFile work(target);
        ASSERT_TRUE(engine.write(pattern, "WORD", work).has_value());
        // The slot's handle is closed before the work file takes the target's place, as
        // replaceOnce below also does.
        m_io.CLOSE_(-1);
        // An empty backup name is passed, as replaceOnce does when withBackup is false.
        FileReplace::replaceByWork(work, target, QString(), engine.stamp());
        EXPECT_TRUE(contents(target) == "a WORD");
        if (users != target) {
            EXPECT_TRUE(contents(users) == "a game's save");
        }
    }
}

// Another program saves under the name while the file is counted or written, by renaming the
// old file away and writing a new one: the pass stops before what it makes can go over that.
TEST_F(WholeFileReplaceTest, AFileSavedUnderTheNameStopsThePass)
{
    const FindPattern pattern("word", Text, 1);
    // Mimics another program's save: the old file is renamed to "data~" and a new file is written
    // under the name.
    const auto saveAnother = [&] {
        EXPECT_TRUE(QFile::rename(path("data"), path("data~")));
        QFile f(path("data"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("their word");
    };
    // 1 MiB of 'a' puts the only occurrence well past the start, so the pass has work to do after
    // the other save.
    open(QByteArray(1 << 20, 'a') + " word");
    {
        WholeFileReplace engine(m_io, m_handle, path("data"), Text);
        ASSERT_TRUE(engine.count(pattern).has_value());
        saveAnother();
        // The write after the other save must raise PathFileAccess rather than produce anything
        // meant to go over that file.
        EXPECT_RAISES(engine.write(pattern, "WORD", work()), err::PathFileAccess);
    }
    EXPECT_TRUE(contents(path("data")) == "their word");
    // The renamed old file is removed so the second half starts from one file.
    QFile::remove(path("data~"));
    open(QByteArray(1 << 20, 'a') + " word");
    WholeFileReplace engine(m_io, m_handle, path("data"), Text);
    engine.setReadSize(64 << 10);
    bool saved = false;
    // This time the other save happens at the first progress call, during the write itself.
    EXPECT_RAISES(engine.write(pattern, "WORD", work(), -1,
                               [&](int64_t, int64_t) {
                                   if (!std::exchange(saved, true)) saveAnother();
                                   return false;
                               }),
                  err::PathFileAccess);
    EXPECT_TRUE(contents(path("data")) == "their word");
}

// A child turns version A into B and back with count, write and the replace of a save, and is
// killed at random moments: the file's name always holds all of A or all of B, never a mix.
TEST_F(WholeFileReplaceTest, SigkillNeverLeavesAPartialOrMissingFile)
{
    std::mt19937 rng(2027);
    QByteArray versionA;
    while (versionA.size() < (6 << 20)) versionA += blocksdata::mixedText(rng, 60) + "alpha\r\n";
    QByteArray versionB = versionA;
    // Each "beta!!" is one byte longer than "alpha", so the two versions differ in size;
    // replaceOnce tells them apart by length.
    versionB.replace("alpha", "beta!!");
    const QString target = open(versionA, "crash.txt");
    // The fixture's handle is closed and zeroed so TearDown does not close it again; each replace
    // opens its own slot.
    m_io.CLOSE_(-1);
    m_handle = 0;
    const QString backup = savenames::backupName(target);

    const auto replaceOnce = [&](bool withBackup, const std::function<void()> &complete) {
        cKernelIO slot;
        const int32_t h = slot.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        // The length alone tells which version the file holds, and so which way to replace.
        const bool isA = slot.LOF_(h) == versionA.size();
        const FindPattern pattern(isA ? "alpha" : "beta!!", Text, 1);
        WholeFileReplace engine(slot, h, target, Text);
        WorkFile work(target);
        engine.count(pattern);
        engine.write(pattern, isA ? "beta!!" : "alpha", work);
        slot.CLOSE_(-1);
        // complete() runs after the work file is written and the slot closed, just before the
        // replace.
        complete();
        FileReplace::replaceByWork(work, target, withBackup ? backup : QString(), engine.stamp());
    };
    // 300 trials, with the same seeded generator; after each, the name must hold one whole version
    // and no other file may be left in the folder.
    killtrials::run(rng, 300, replaceOnce, [&](int trial) {
        killtrials::expectOneVersion(target, backup, versionA, versionB, trial);
        killtrials::expectNothingLeft(folder(), trial);
    });
    // However the trials ended, the file is one of the two versions.
    EXPECT_TRUE(contents(target) == versionA || contents(target) == versionB);
}
