// Saves written into the file itself with a journal, stopped at every moment, and the recovery
// of the journals they leave.

#include "blocks_fixture.h"

#include "fileengine/core/inplacesave.h"
#include "fileengine/core/savejournal.h"
#include "fileengine/core/savenames.h"
#include "platform/core/runtimeerror.h"

#include <QDir>
#include <QElapsedTimer>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace err = platform::err;
using Outcome = SaveJournal::Outcome;
using Step = InPlaceSave::Step;

namespace {

struct stat statOf(const QString &name)
{
    struct stat st {};
    ::stat(QFile::encodeName(name).constData(), &st);
    return st;
}

int64_t modifiedNs(const QString &name)
{
    const struct stat st = statOf(name);
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

int listed()
{
    return int(QDir(SaveJournal::listFolder()).entryList(QDir::Files | QDir::System | QDir::Hidden).size());
}

class InPlaceSaveTest : public KernelIOTest {
protected:
    void SetUp() override
    {
        KernelIOTest::SetUp();
        std::mt19937 rng(77);
        oldVersion = blocksdata::mixedText(rng, 1 << 20);
        edit = QByteArray(20000, 'N');
        editEnd = offset + edit.size();
        newVersion = QByteArray(oldVersion).replace(offset, edit.size(), edit);
        target = write("big.txt", oldVersion);
        journal = savenames::journalName(target);
        // A known time far enough back that a write is seen to change it.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {1600000000, 123456789}};
        ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0);
        oldModified = modifiedNs(target);
    }
    void TearDown() override
    {
        InPlaceSave::setStepHook({});
        SaveJournal::setOpenedHook({});
        QDir(SaveJournal::listFolder()).removeRecursively();
        KernelIOTest::TearDown();
    }

    // Saves `edit` in place in a child process that stops dead at `step`, as a kill would.
    void saveStoppedAt(Step step)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            InPlaceSave::setStepHook([step](Step now) {
                if (now == step) ::_exit(0);
                return 0;
            });
            cKernelIO slot;
            const int32_t h = slot.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
            try {
                InPlaceSave::write(h, target, offset, editEnd, edit);
            } catch (...) {
            }
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not reach the step";
    }

    // A child runs `saveOnce` in a loop on the target, which it holds open, and is killed at
    // random moments; after each kill and the recovery the file is oldVersion or `versionB`.
    void killWhileSaving(unsigned seed, const QByteArray &versionB,
                         const std::function<void(cKernelIO &slot, int32_t handle)> &saveOnce)
    {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> delay(0, 3000);
        QElapsedTimer total;
        total.start();
        int trials = 0, recovered = 0;
        while (trials < 300 && total.elapsed() < 10000) {
            ++trials;
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                cKernelIO slot;
                const int32_t h = slot.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
                for (;;) {
                    try {
                        saveOnce(slot, h);
                    } catch (...) {
                        ::_exit(1);
                    }
                }
            }
            ::usleep(useconds_t(delay(rng)));
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed by itself";
            const SaveJournal::Recovery r = SaveJournal::recover(target);
            ASSERT_NE(r.outcome, Outcome::Kept) << "trial " << trials;
            if (r.outcome == Outcome::RolledBack) ++recovered;
            const QByteArray now = contents(target);
            ASSERT_TRUE(now == oldVersion || now == versionB) << "trial " << trials << ": a mixed file";
            ASSERT_FALSE(QFile::exists(journal));
        }
        EXPECT_GE(trials, 20);
        std::printf("%d trials, %d rolled back\n", trials, recovered);
    }

    // The edit: `edit` in place of [offset, editEnd) turns oldVersion into newVersion.
    int64_t offset = 300000;
    int64_t editEnd = 0;
    QByteArray oldVersion, newVersion, edit;
    QString target, journal;
    int64_t oldModified = 0;
};

}  // namespace

TEST_F(InPlaceSaveTest, WritesTheRangeInTheSameFileAndLeavesNoJournal)
{
    const ino_t inode = statOf(target).st_ino;
    cKernelIO slot;
    const int32_t h = slot.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    slot.SEEK_(h, 1234, 1);
    ASSERT_TRUE(InPlaceSave::applies(h, target, offset, offset + edit.size(), edit));
    bool written = false;
    EXPECT_RAISES_NOTHING(written = InPlaceSave::write(h, target, offset, edit));
    EXPECT_TRUE(written);
    EXPECT_EQ(slot.LOC_(h), 1234);
    slot.CLOSE_(-1);
    EXPECT_TRUE(contents(target) == newVersion);
    EXPECT_EQ(statOf(target).st_ino, inode);
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_EQ(listed(), 0);
}

// The caller's look at the file is what the write goes by: written since by another program,
// the file is left as that program left it.
TEST_F(InPlaceSaveTest, AFileWrittenAfterTheCallerLookedIsNotTouched)
{
    cKernelIO slot;
    const int32_t h = slot.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    const FileStamp looked = FileStamp::ofHandle(h);
    QFile other(target);
    ASSERT_TRUE(other.open(QIODevice::ReadWrite) && other.seek(10) && other.write("OTHER") == 5);
    other.close();
    const QByteArray theirs = contents(target);
    EXPECT_RAISES(InPlaceSave::write(h, target, offset, edit, looked), err::PathFileAccess);
    slot.CLOSE_(-1);
    EXPECT_TRUE(contents(target) == theirs);
    EXPECT_FALSE(QFile::exists(journal));
}

TEST_F(InPlaceSaveTest, AppliesToARangeOfTheSameLengthOrNearTheEndInAFileWithOneName)
{
    cKernelIO slot;
    const int32_t h = slot.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    const int64_t end = offset + edit.size();
    EXPECT_TRUE(InPlaceSave::applies(h, target, offset, end, edit));
    // The whole of this file is within reach of its end.
    EXPECT_TRUE(InPlaceSave::applies(h, target, offset, end + 1, edit)) << "a shorter range";
    EXPECT_TRUE(InPlaceSave::applies(h, target, offset, end - 1, edit)) << "a longer range";
    EXPECT_FALSE(InPlaceSave::applies(h, target, oldVersion.size() - 10, oldVersion.size() - 10 + edit.size(), edit))
        << "past the end";
    EXPECT_FALSE(InPlaceSave::applies(h, target, 0, oldVersion.size(), QByteArray(InPlaceSave::MaxRange + 1, 'x')))
        << "more than the largest range";
    {
        const QString larger = write("larger.txt", oldVersion + oldVersion + oldVersion);
        cKernelIO other;
        const int32_t l = other.OPEN_(larger, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        const int64_t size = 3 * oldVersion.size();
        EXPECT_TRUE(InPlaceSave::applies(l, larger, offset, end, edit)) << "the same length, far from the end";
        EXPECT_FALSE(InPlaceSave::applies(l, larger, offset, end + 1, edit)) << "a shorter range far from the end";
        EXPECT_TRUE(InPlaceSave::applies(l, larger, size - 28672, size - 100, edit)) << "the last block, longer";
        EXPECT_TRUE(InPlaceSave::applies(l, larger, size - 28672, size, QByteArray("x"))) << "the last block, shorter";
        EXPECT_FALSE(InPlaceSave::applies(l, larger, size - 28672, size - 28000, QByteArray(InPlaceSave::MaxRange, 'x')))
            << "grown past the largest range with the rest";
    }
    EXPECT_FALSE(InPlaceSave::applies(h, target, 0, 0, QByteArray())) << "nothing to write";
    EXPECT_FALSE(InPlaceSave::applies(h, path("other.txt"), offset, end, edit)) << "a name not of the handle";

    write(QFileInfo(journal).fileName(), "left by someone");
    EXPECT_FALSE(InPlaceSave::applies(h, target, offset, end, edit)) << "a journal already there";
    QFile::remove(journal);

    const QString second = path("second-name.txt");
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()), 0);
    EXPECT_FALSE(InPlaceSave::applies(h, target, offset, end, edit)) << "a file with two names";
}

// Stopped at each moment, the file is the old version once the journal is recovered, whether
// by the next open of the file or by start-up from the listing.
TEST_F(InPlaceSaveTest, StoppedAtEveryStepTheRecoveryGivesTheOldVersion)
{
    const struct {
        Step step;
        bool fromListing;
        Outcome outcome;
    } cases[] = {
        {Step::JournalOnDisk, false, Outcome::Discarded},
        {Step::HalfWritten, false, Outcome::RolledBack},
        {Step::Written, false, Outcome::RolledBack},
        {Step::HalfWritten, true, Outcome::RolledBack},
        {Step::Written, true, Outcome::RolledBack},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << int(c.step) << (c.fromListing ? ", start-up" : ", open"));
        saveStoppedAt(c.step);
        ASSERT_TRUE(QFile::exists(journal));
        EXPECT_EQ(listed(), 1);
        if (c.step == Step::Written) {
            EXPECT_TRUE(contents(target) == newVersion);
        }

        SaveJournal::Recovery r;
        if (c.fromListing) {
            const QList<SaveJournal::Recovery> all = SaveJournal::recoverListed();
            ASSERT_EQ(all.size(), 1);
            r = all.front();
        } else {
            r = SaveJournal::recover(target);
        }
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.target, target);
        EXPECT_TRUE(contents(target) == oldVersion);
        EXPECT_EQ(modifiedNs(target), oldModified);
        EXPECT_FALSE(QFile::exists(journal));
        EXPECT_EQ(listed(), 0);
        EXPECT_EQ(SaveJournal::recover(target).outcome, Outcome::None);
    }
}

TEST_F(InPlaceSaveTest, AFailedWriteIsPutBackAndRaised)
{
    const struct {
        Step step;
        int error;
        int32_t raised;
    } cases[] = {
        {Step::MakingJournal, ENOSPC, err::DiskFull},
        {Step::JournalOnDisk, ENOSPC, err::DiskFull},
        {Step::HalfWritten, ENOSPC, err::DiskFull},
        {Step::HalfWritten, EDQUOT, err::DiskFull},
        {Step::Written, EIO, err::SystemMessage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << int(c.step) << ", errno " << c.error);
        InPlaceSave::setStepHook([&c](Step now) { return now == c.step ? c.error : 0; });
        cKernelIO slot;
        const int32_t h = slot.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        EXPECT_RAISES(InPlaceSave::write(h, target, offset, edit), c.raised);
        slot.CLOSE_(-1);
        EXPECT_TRUE(contents(target) == oldVersion);
        EXPECT_FALSE(QFile::exists(journal));
        EXPECT_EQ(listed(), 0);
    }
}

// Where the journal cannot be made unnamed, nothing is written and the caller rebuilds.
TEST_F(InPlaceSaveTest, AFileSystemWithoutUnnamedFilesIsLeftToTheRebuild)
{
    for (const int e : {EOPNOTSUPP, EISDIR, EINVAL}) {
        SCOPED_TRACE(e);
        InPlaceSave::setStepHook([e](Step now) { return now == Step::MakingJournal ? e : 0; });
        cKernelIO slot;
        const int32_t h = slot.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        bool written = true;
        EXPECT_RAISES_NOTHING(written = InPlaceSave::write(h, target, offset, edit));
        EXPECT_FALSE(written);
        slot.CLOSE_(-1);
        EXPECT_TRUE(contents(target) == oldVersion);
        EXPECT_EQ(modifiedNs(target), oldModified);
        EXPECT_FALSE(QFile::exists(journal));
        EXPECT_EQ(listed(), 0);
    }
}

TEST_F(InPlaceSaveTest, ARunningSavesJournalIsLeftAlone)
{
    Outcome during = Outcome::None;
    InPlaceSave::setStepHook([&](Step now) {
        if (now == Step::HalfWritten) {
            during = SaveJournal::recover(target).outcome;
            const QList<SaveJournal::Recovery> listedNow = SaveJournal::recoverListed();
            if (listedNow.size() != 1 || listedNow.front().outcome != Outcome::InUse) during = Outcome::Failed;
        }
        return 0;
    });
    cKernelIO slot;
    const int32_t h = slot.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    EXPECT_RAISES_NOTHING(InPlaceSave::write(h, target, offset, edit));
    EXPECT_EQ(during, Outcome::InUse);
    EXPECT_TRUE(contents(target) == newVersion);
    EXPECT_FALSE(QFile::exists(journal));
}

// Another program appends to the file while the journal is being put on the disk: once it is
// there the save sees the change, writes nothing and refuses as for any file changed since the
// caller looked; the line stays.
TEST_F(InPlaceSaveTest, AFileWrittenWhileTheJournalIsMadeIsNotTouched)
{
    const int64_t size = oldVersion.size();
    const QByteArray line = "a line appended by another program\n";
    const struct {
        const char *name;
        int64_t start, end;
        QByteArray bytes;
    } cases[] = {
        {"the same length", offset, editEnd, edit},
        {"the end, longer", size - 28672, size - 100, QByteArray(30000, 'L')},
        {"the end, shorter", size - 28672, size, QByteArray(5, 'S')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write("big.txt", oldVersion);
        InPlaceSave::setStepHook([&](Step now) {
            if (now == Step::JournalOnDisk) {
                QFile other(target);
                EXPECT_TRUE(other.open(QIODevice::Append) && other.write(line) == line.size());
            }
            return 0;
        });
        cKernelIO slot;
        const int32_t h = slot.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        EXPECT_RAISES(InPlaceSave::write(h, target, c.start, c.end, c.bytes, FileStamp::ofHandle(h)),
                      err::PathFileAccess);
        slot.CLOSE_(-1);
        InPlaceSave::setStepHook({});
        EXPECT_TRUE(contents(target) == oldVersion + line);
        EXPECT_FALSE(QFile::exists(journal));
        EXPECT_EQ(listed(), 0);
    }
}

// A second instance's recovery opens the journal of a running save, which completes and removes
// it before that recovery takes the lock: the journal is no more, and the saved file stays.
TEST_F(InPlaceSaveTest, AJournalItsSaveRemovedWhileARecoveryOpenedItIsNone)
{
    int atWritten[2], goOn[2];
    ASSERT_EQ(::pipe(atWritten), 0);
    ASSERT_EQ(::pipe(goOn), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(atWritten[0]);
        ::close(goOn[1]);
        InPlaceSave::setStepHook([&](Step now) {
            char c = 1;
            if (now == Step::Written && (::write(atWritten[1], &c, 1) != 1 || ::read(goOn[0], &c, 1) != 1))
                ::_exit(4);
            return 0;
        });
        cKernelIO slot;
        const int32_t h = slot.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        try {
            InPlaceSave::write(h, target, offset, editEnd, edit);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    ::close(atWritten[1]);
    ::close(goOn[0]);
    char c = 0;
    const bool reached = ::read(atWritten[0], &c, 1) == 1;
    int status = -1;
    bool finished = false;
    SaveJournal::setOpenedHook([&] {
        finished = ::write(goOn[1], &c, 1) == 1 && ::waitpid(child, &status, 0) == child;
    });
    const SaveJournal::Recovery r = reached ? SaveJournal::recover(target) : SaveJournal::Recovery{};
    SaveJournal::setOpenedHook({});
    ::close(atWritten[0]);
    ::close(goOn[1]);
    if (!finished) ::waitpid(child, &status, 0);
    ASSERT_TRUE(reached) << "the save did not reach its last step";
    EXPECT_TRUE(finished) << "the recovery did not open the journal";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(r.outcome, Outcome::None);
    EXPECT_TRUE(contents(target) == newVersion);
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_EQ(listed(), 0);
}

// A save stopped half-way, then another program writes the file where the journal cannot see:
// before its range, the size kept. The file's time tells: it is kept as it is, not rolled back.
// Left alone as long, the file is rolled back as before.
TEST_F(InPlaceSaveTest, AFileWrittenOutsideTheRangeSinceTheSaveStoppedIsKept)
{
    const int64_t size = oldVersion.size();
    const struct {
        const char *name;
        int64_t start, end;
        QByteArray bytes;
        bool written;
    } cases[] = {
        {"the same length, written before the range", offset, editEnd, edit, true},
        {"the end longer, written before the range", size - 28672, size - 20, QByteArray(40000, 'G'), true},
        {"the same length, untouched", offset, editEnd, edit, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        offset = c.start;
        editEnd = c.end;
        edit = c.bytes;
        write("big.txt", oldVersion);
        saveStoppedAt(Step::HalfWritten);
        // Later than any moment the stopped save could have written the file: the journal's time.
        const int64_t saveEnded = modifiedNs(journal);
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            struct timespec now {};
            ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
            if (int64_t(now.tv_sec) * 1000000000 + now.tv_nsec > saveEnded || waited.elapsed() > 10000) break;
            ::usleep(10000);
        }
        if (c.written) {
            QFile other(target);
            ASSERT_TRUE(other.open(QIODevice::ReadWrite) && other.seek(1000) && other.write("OTHER") == 5);
        }
        const QByteArray before = contents(target);
        const SaveJournal::Recovery r = SaveJournal::recover(target);
        EXPECT_FALSE(QFile::exists(journal));
        EXPECT_EQ(listed(), 0);
        if (c.written) {
            EXPECT_EQ(r.outcome, Outcome::Kept);
            EXPECT_TRUE(contents(target) == before) << "the file is left as it is";
            EXPECT_EQ(r.keptAs, target + ".korvan6-journal");
            QFile::remove(r.keptAs);
        } else {
            EXPECT_EQ(r.outcome, Outcome::RolledBack);
            EXPECT_TRUE(contents(target) == oldVersion);
        }
    }
}

// Another program replaced, resized or wrote the file after the save stopped: the journal no
// longer describes it, so it is not applied but kept, visible, beside the file.
TEST_F(InPlaceSaveTest, AJournalOfAFileChangedSinceIsKeptNotApplied)
{
    const struct {
        const char *name;
        std::function<void()> change;
    } cases[] = {
        {"replaced", [this] {
             write("replacement", newVersion);
             ASSERT_EQ(::rename(QFile::encodeName(path("replacement")).constData(),
                                QFile::encodeName(target).constData()), 0);
         }},
        {"grown", [this] {
             QFile f(target);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("more");
         }},
        {"a byte written by another program", [this] {
             QFile f(target);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(offset + 5);
             f.write("\x01");
         }},
        {"deleted", [this] { QFile::remove(target); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write("big.txt", oldVersion);
        saveStoppedAt(Step::HalfWritten);
        c.change();
        const QByteArray before = contents(target);
        const SaveJournal::Recovery r = SaveJournal::recover(target);
        EXPECT_EQ(r.outcome, Outcome::Kept);
        EXPECT_TRUE(contents(target) == before) << "the file is left as it is";
        EXPECT_FALSE(QFile::exists(journal));
        EXPECT_EQ(r.keptAs, target + ".korvan6-journal");
        EXPECT_TRUE(contents(r.keptAs).contains(oldVersion.mid(offset, edit.size())));
        EXPECT_EQ(listed(), 0);
        QFile::remove(r.keptAs);
    }
}

TEST_F(InPlaceSaveTest, IncompleteOrForeignJournals)
{
    saveStoppedAt(Step::HalfWritten);
    const QByteArray whole = contents(journal);
    const QByteArray halfWritten = contents(target);

    // Cut short (a machine that stopped while writing it): its save never wrote the file.
    write(QFileInfo(journal).fileName(), whole.left(whole.size() - 100));
    EXPECT_EQ(SaveJournal::recover(target).outcome, Outcome::Discarded);
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_TRUE(contents(target) == halfWritten);

    // One byte damaged: the same.
    QByteArray damaged = whole;
    damaged[200] = char(damaged[200] ^ 0x40);
    write(QFileInfo(journal).fileName(), damaged);
    EXPECT_EQ(SaveJournal::recover(target).outcome, Outcome::Discarded);
    EXPECT_TRUE(contents(target) == halfWritten);

    // Written by another user, who may write in the folder but does not own the file: left
    // alone, whatever it says.
    if (::geteuid() == 0) {
        write(QFileInfo(journal).fileName(), whole);
        ASSERT_EQ(::chown(QFile::encodeName(journal).constData(), 65534, 65534), 0);
        EXPECT_EQ(SaveJournal::recover(target).outcome, Outcome::None);
        EXPECT_TRUE(contents(journal) == whole);
        EXPECT_TRUE(contents(target) == halfWritten);
        QFile::remove(journal);
    } else {
        std::printf("another user's journal: not checked, needs root to give the journal away\n");
    }

    // Not ours at all: left alone.
    write(QFileInfo(journal).fileName(), "someone else's file");
    EXPECT_EQ(SaveJournal::recover(target).outcome, Outcome::None);
    EXPECT_TRUE(contents(journal) == "someone else's file");
    EXPECT_TRUE(contents(target) == halfWritten);
}

// An edit that changes the length near the end of the file: the file is rewritten from the edit
// to its end, in the same file, to its new size.
TEST_F(InPlaceSaveTest, AnEditNearTheEndThatChangesTheLengthIsWrittenInPlace)
{
    const int64_t size = oldVersion.size();
    const struct {
        const char *name;
        int64_t start, end;
        QByteArray bytes;
    } cases[] = {
        {"the last block one byte longer", size - 28672, size, "Q" + oldVersion.right(28672)},
        {"the last block shorter", size - 28672, size, oldVersion.right(100)},
        {"a block before the last one, longer", size - 2 * 28672, size - 28672, QByteArray(30000, 'L')},
        {"a block before the last one, shorter", size - 2 * 28672, size - 28672, QByteArray(5, 'S')},
        {"text added at the very end", size, size, "appended\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write("big.txt", oldVersion);
        const ino_t inode = statOf(target).st_ino;
        const QByteArray expected = oldVersion.left(c.start) + c.bytes + oldVersion.mid(c.end);
        cKernelIO slot;
        const int32_t h = slot.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        ASSERT_TRUE(InPlaceSave::applies(h, target, c.start, c.end, c.bytes));
        bool written = false;
        EXPECT_RAISES_NOTHING(written = InPlaceSave::write(h, target, c.start, c.end, c.bytes));
        EXPECT_TRUE(written);
        EXPECT_EQ(slot.LOF_(h), expected.size());
        slot.CLOSE_(-1);
        EXPECT_TRUE(contents(target) == expected);
        EXPECT_EQ(statOf(target).st_ino, inode);
        EXPECT_FALSE(QFile::exists(journal));
        EXPECT_EQ(listed(), 0);
    }
}

// Stopped at each moment, or failing there, a save that grows or shrinks the end of the file
// leaves the old version, its size and its time, once recovered.
TEST_F(InPlaceSaveTest, AResizedSaveStoppedOrFailingGivesTheOldVersionBack)
{
    const int64_t size = oldVersion.size();
    const struct {
        const char *name;
        int64_t start, end;
        QByteArray bytes;
    } edits[] = {
        {"grown", size - 28672, size - 20, QByteArray(40000, 'G')},
        {"shrunk", size - 28672, size - 20, QByteArray(3, 'S')},
    };
    for (const auto &e : edits) {
        offset = e.start;
        editEnd = e.end;
        edit = e.bytes;
        newVersion = oldVersion.left(e.start) + e.bytes + oldVersion.mid(e.end);
        for (const Step step : {Step::JournalOnDisk, Step::HalfWritten, Step::Written}) {
            SCOPED_TRACE(testing::Message() << e.name << ", stopped at step " << int(step));
            write("big.txt", oldVersion);
            const struct timespec times[2] = {{0, UTIME_OMIT}, {1600000000, 123456789}};
            ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0);
            saveStoppedAt(step);
            ASSERT_TRUE(QFile::exists(journal));
            EXPECT_TRUE(contents(journal).startsWith("KRV6JRN2")) << "the layout that holds both lengths";
            if (step == Step::Written) {
                EXPECT_TRUE(contents(target) == newVersion);
            }
            const SaveJournal::Recovery r = SaveJournal::recover(target);
            EXPECT_EQ(r.outcome, step == Step::JournalOnDisk ? Outcome::Discarded : Outcome::RolledBack);
            EXPECT_TRUE(contents(target) == oldVersion);
            EXPECT_EQ(modifiedNs(target), oldModified);
            EXPECT_FALSE(QFile::exists(journal));
            EXPECT_EQ(listed(), 0);
        }
        for (const Step step : {Step::HalfWritten, Step::Written}) {
            SCOPED_TRACE(testing::Message() << e.name << ", failing at step " << int(step));
            write("big.txt", oldVersion);
            InPlaceSave::setStepHook([step](Step now) { return now == step ? ENOSPC : 0; });
            cKernelIO slot;
            const int32_t h = slot.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
            EXPECT_RAISES(InPlaceSave::write(h, target, e.start, e.end, e.bytes), err::DiskFull);
            slot.CLOSE_(-1);
            InPlaceSave::setStepHook({});
            EXPECT_TRUE(contents(target) == oldVersion);
            EXPECT_FALSE(QFile::exists(journal));
        }
        // Resized by another program after the save stopped: to a size the save could not have
        // left, or with a byte neither version has.
        const struct {
            const char *name;
            std::function<void()> change;
        } changes[] = {
            {"resized past both versions", [this] {
                 QFile f(target);
                 ASSERT_TRUE(f.resize(std::max(oldVersion.size(), newVersion.size()) + 7));
             }},
            {"a byte written into the range", [this] {
                 QFile f(target);
                 ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                 f.seek(offset + 1);
                 f.write("\x01");
             }},
        };
        for (const auto &c : changes) {
            SCOPED_TRACE(testing::Message() << e.name << ", " << c.name);
            write("big.txt", oldVersion);
            saveStoppedAt(Step::HalfWritten);
            c.change();
            const QByteArray before = contents(target);
            const SaveJournal::Recovery r = SaveJournal::recover(target);
            EXPECT_EQ(r.outcome, Outcome::Kept);
            EXPECT_TRUE(contents(target) == before);
            QFile::remove(r.keptAs);
        }
    }
    // An edit of the same length keeps the layout every earlier version reads.
    offset = 300000;
    edit = QByteArray(20000, 'N');
    editEnd = offset + edit.size();
    write("big.txt", oldVersion);
    saveStoppedAt(Step::HalfWritten);
    EXPECT_TRUE(contents(journal).startsWith("KRV6JRN1"));
    EXPECT_EQ(SaveJournal::recover(target).outcome, Outcome::RolledBack);
}

// A child saves the end of the file in place in a loop, growing it from version A to B and
// shrinking it back, and is killed at random moments. After the recovery the file is always all
// of A or all of B.
TEST_F(InPlaceSaveTest, SigkillNeverLeavesAMixedFileWhenTheEndChangesLength)
{
    const int64_t start = oldVersion.size() - 28672;
    const QByteArray endA = oldVersion.mid(start);
    const QByteArray endB = QByteArray(9, 'B') + endA + QByteArray(4000, 'b');
    killWhileSaving(98, oldVersion.left(start) + endB, [&](cKernelIO &slot, int32_t h) {
        const bool isA = slot.LOF_(h) == oldVersion.size();
        InPlaceSave::write(h, target, start, slot.LOF_(h), isA ? endB : endA);
    });
}

// A child saves one range in place in a loop, turning version A into B and back, and is killed
// at random moments. After the recovery the file is always all of A or all of B.
TEST_F(InPlaceSaveTest, SigkillNeverLeavesAMixedFile)
{
    const QByteArray rangeA = oldVersion.mid(offset, 28672);
    const QByteArray rangeB(28672, 'B');
    QByteArray now(rangeA.size(), Qt::Uninitialized);
    killWhileSaving(99, QByteArray(oldVersion).replace(offset, rangeB.size(), rangeB),
                    [&](cKernelIO &slot, int32_t h) {
                        slot.SEEK_(h, offset, 1);
                        int32_t read = 0;
                        slot.GET_(h, now, read);
                        InPlaceSave::write(h, target, offset, now == rangeA ? rangeB : rangeA);
                    });
}
