// The check as a whole on write sequences known to be unsafe or safe: a work file renamed over
// the target, and a write into the file behind a journal. The unsafe ones must show vulnerable
// states, the safe ones none. Also the states made real in a folder, and the generic judgement.
#include "tests/crashsim/crashcheck.h"
#include "tests/crashsim/statefolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

using namespace crashsim;

namespace {

// Distinct bytes in every position, so a piece out of place is seen.
QByteArray pattern(char seed, int size)
{
    // Each byte is seed plus (7i + i/512) mod 23, so i = 0, 1 and 4 give seed, seed+7 and seed+5.
    // The i/512 term shifts the cycle between 512-byte stretches, so a block moved by 512 bytes
    // does not read the same.
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) b[i] = char(seed + (i * 7 + i / 512) % 23);
    return b;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable file yields a marker text rather than empty bytes, so it cannot pass for an
    // expected empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Enough to find the unsafe states and to try the safe ones widely, in a few seconds.
CrashStates::Options testOptions()
{
    CrashStates::Options options;
    options.maxStatesPerPoint = 128;
    return options;
}

void print(const char *what, const CrashCheck::Result &r)
{
    std::cout << what << ": " << r.states << " states (" << r.oldVersion << " old, " << r.newVersion << " new, "
              << r.vulnerable << " vulnerable); " << qPrintable(r.summary) << "\n";
}

// One write sequence under test: its label, the calls it makes on the record, and whether
// vulnerable states are expected.
struct Sequence {
    const char *what;
    std::function<void(FsRecord &)> run;
    bool vulnerable;
};

// ---- A work file renamed over the target ---------------------------------------------------

const QByteArray OldText = pattern('a', 9000);
// Old and new differ in seed and in size (9000 and 10000 bytes), so a truncated or mixed file
// matches neither.
const QByteArray NewText = pattern('A', 10000);

TEST(CrashCheck, AWorkFileRenamedOverTheTargetIsSafeOnlyWhenSyncedFirst)
{
    const Sequence sequences[] = {
        {"write, rename, no sync",
         [](FsRecord &r) {
             // Nothing is synced, so a cut can leave the name t on a work file whose data never
             // reached the disk.
             const FileId w = r.create("t.tmp");
             r.write(w, 0, NewText);
             r.rename("t.tmp", "t");
         },
         true},
        {"write, rename, folder synced but not the work file",
         [](FsRecord &r) {
             // The folder sync makes the rename durable, but the work file's data may still be
             // missing under the new name.
             const FileId w = r.create("t.tmp");
             r.write(w, 0, NewText.left(4096));
             r.write(w, 4096, NewText.mid(4096));
             r.close(w);
             r.rename("t.tmp", "t");
             r.syncFolder("");
         },
         true},
        {"write, rename, then the work file synced",
         [](FsRecord &r) {
             // The fsync comes after the rename, so a cut between them can expose the new name
             // before its data.
             const FileId w = r.create("t.tmp");
             r.write(w, 0, NewText);
             r.rename("t.tmp", "t");
             r.fsync(w);
             r.syncFolder("");
         },
         true},
        {"write, fsync work file, rename, fsync folder",
         [](FsRecord &r) {
             // The data is synced before the rename, so whichever name survives, t holds the
             // complete old or new bytes.
             const FileId w = r.create("t.tmp");
             r.write(w, 0, NewText.left(4096));
             r.write(w, 4096, NewText.mid(4096));
             r.fsync(w);
             r.close(w);
             r.rename("t.tmp", "t");
             r.syncFolder("");
         },
         false},
        {"copy into the work file, fdatasync, rename, no folder sync",
         [](FsRecord &r) {
             // copyRange from new-source and then fdatasync make the data durable before the
             // rename. Without a folder sync the rename may be lost, which leaves the old file,
             // and that still counts as a version.
             const FileId src = r.open("new-source");
             const FileId w = r.create("t.tmp");
             r.copyRange(src, 0, w, 0, NewText.size());
             r.fdatasync(w);
             r.rename("t.tmp", "t");
         },
         false},
    };
    // Every state of every sequence is written into this one scratch folder, created under the
    // root StateFolder gives.
    QTemporaryDir scratch(StateFolder::scratchRoot() + "/crashsim-XXXXXX");
    ASSERT_TRUE(scratch.isValid());
    for (const Sequence &s : sequences) {
        FsRecord record;
        record.addInitialFile("t", OldText);
        record.addInitialFile("new-source", NewText);
        s.run(record);
        // The sequence must have run on the record without any recorded problem before its states
        // are judged.
        ASSERT_TRUE(record.problems().isEmpty()) << s.what;
        const CrashCheck::Result r = CrashCheck::run(record, scratch.path(), [](const QString &folder, const CrashState &) {
            // The work file and the copy source may remain beside t without making a state
            // vulnerable. The checker ignores which state it is given.
            return CrashCheck::oldOrNew(folder, "t", OldText, NewText, {"t.tmp", "new-source"});
        }, testOptions());
        print(s.what, r);
        EXPECT_GT(r.states, 0) << s.what;
        EXPECT_EQ(r.vulnerable > 0, s.vulnerable) << s.what << "\n" << qPrintable(r.findings.join(u'\n'));
        // A safe sequence must also show the new version in some state, so one that never reaches
        // the disk cannot pass as safe.
        if (!s.vulnerable) { EXPECT_GT(r.newVersion, 0) << s.what; }
    }
}

// ---- A write into the file behind a journal ---------------------------------------------------

// The journal of these sequences: "JRN1", the offset, the length, the old bytes, a checksum.
const QString JournalName = QStringLiteral(".t.journal");
constexpr int64_t InPlaceOffset = 4096;
const QByteArray InPlaceOld = pattern('a', 16384);
const QByteArray InPlaceNewRange = pattern('N', 8192);
// The new version is the 16384 old bytes with bytes 4096 to 12287 replaced by the 8192 new ones.
const QByteArray InPlaceNew = QByteArray(InPlaceOld).replace(InPlaceOffset, InPlaceNewRange.size(), InPlaceNewRange);

uint64_t checksum(const QByteArray &b)
{
    // Folds each byte in turn into the hash by xor and then multiply by an odd constant. Each step
    // is invertible, so any single changed byte alters the result.
    uint64_t h = 14695981039346656037ULL;
    for (char c : b) h = (h ^ uint8_t(c)) * 1099511628211ULL;
    return h;
}

QByteArray journalBytes()
{
    // "JRN1" sits at 0, the offset at 4 and the length at 12 (each 8 bytes, little-endian), and
    // the old bytes of the range from 20. An 8-byte checksum of everything before it comes last,
    // so 4 + 8 + 8 + 8192 + 8 = 8220 bytes here.
    QByteArray j("JRN1");
    char n[8];
    qToLittleEndian<int64_t>(InPlaceOffset, n);
    j.append(n, 8);
    qToLittleEndian<int64_t>(InPlaceNewRange.size(), n);
    j.append(n, 8);
    j += InPlaceOld.mid(InPlaceOffset, InPlaceNewRange.size());
    qToLittleEndian<uint64_t>(checksum(j), n);
    j.append(n, 8);
    return j;
}

// What the program would do at the next open: a whole journal puts the old bytes back, a torn
// one (never named while incomplete by a sound save) is dropped; then the generic judgement.
Judgement recoverAndJudge(const QString &folder, const CrashState &)
{
    const QString journal = folder + u'/' + JournalName;
    if (QFile::exists(journal)) {
        const QByteArray j = readAll(journal);
        // 28 bytes is the size of a journal with an empty range. The last 8 bytes must equal the
        // checksum of all before them; otherwise the journal is taken as torn and only removed.
        const bool whole = j.size() >= 28 && j.startsWith("JRN1")
                           && qFromLittleEndian<uint64_t>(j.constData() + j.size() - 8) == checksum(j.chopped(8));
        if (whole) {
            const auto offset = qFromLittleEndian<int64_t>(j.constData() + 4);
            const auto length = qFromLittleEndian<int64_t>(j.constData() + 12);
            QByteArray file = readAll(folder + QStringLiteral("/t"));
            // A file shorter than the range is first padded with zeros, so the old bytes land
            // exactly at the offset.
            if (file.size() < offset + length) file.resize(offset + length, '\0');
            file.replace(offset, length, j.mid(20, length));
            if (!writeFile(folder + QStringLiteral("/t"), file)) return {Verdict::Vulnerable, "recovery failed"};
        }
        // Whole or torn, the journal is removed before judging, so its name never counts as a
        // leftover.
        QFile::remove(journal);
    }
    return CrashCheck::oldOrNew(folder, "t", InPlaceOld, InPlaceNew);
}

TEST(CrashCheck, AWriteIntoTheFileIsSafeOnlyBehindADurableJournal)
{
    const auto journalOnDisk = [](FsRecord &r, bool syncData, bool syncFolder) {
        // The journal is made without a name and linked only after its bytes are written, so a
        // named journal is never incomplete in the record. The flags decide whether its data and
        // its name are synced before the caller goes on.
        const FileId j = r.createUnnamed("");
        r.write(j, 0, journalBytes());
        if (syncData) r.fdatasync(j);
        r.linkUnnamed(j, JournalName);
        if (syncFolder) r.syncFolder("");
        return j;
    };
    const auto writeInPlace = [](FsRecord &r, FileId t) { r.write(t, InPlaceOffset, InPlaceNewRange); };
    const Sequence sequences[] = {
        {"the file written before the journal's fsync",
         [&](FsRecord &r) {
             // The in-place write comes before the journal's data sync, so a cut can persist part
             // of the new range while the journal is torn and dropped.
             const FileId t = r.open("t");
             const FileId j = journalOnDisk(r, false, false);
             writeInPlace(r, t);
             r.fdatasync(j);
             r.syncFolder("");
             r.fdatasync(t);
             r.unlink(JournalName);
             r.syncFolder("");
         },
         true},
        {"the journal synced but not its name",
         [&](FsRecord &r) {
             // The journal's data is synced, but its name may not survive a cut, which leaves no
             // journal to undo a partly persisted write.
             const FileId t = r.open("t");
             journalOnDisk(r, true, false);
             writeInPlace(r, t);
             r.fdatasync(t);
             r.unlink(JournalName);
             r.syncFolder("");
         },
         true},
        {"the journal removed before the file's fsync",
         [&](FsRecord &r) {
             // The journal's removal is made durable before t's data, so a cut there leaves a
             // partly written t with nothing to restore it.
             const FileId t = r.open("t");
             journalOnDisk(r, true, true);
             writeInPlace(r, t);
             r.unlink(JournalName);
             r.syncFolder("");
             r.fdatasync(t);
         },
         true},
        {"journal written, synced and named, then the file written and synced, then the journal removed",
         [&](FsRecord &r) {
             // The journal is durable and its name synced before t is touched, and t is synced
             // before the journal goes. The test expects no vulnerable state from this order.
             const FileId t = r.open("t");
             const FileId j = journalOnDisk(r, true, true);
             writeInPlace(r, t);
             r.fdatasync(t);
             r.unlink(JournalName);
             r.close(j);
             r.syncFolder("");
             r.close(t);
         },
         false},
    };
    QTemporaryDir scratch(StateFolder::scratchRoot() + "/crashsim-XXXXXX");
    ASSERT_TRUE(scratch.isValid());
    for (const Sequence &s : sequences) {
        FsRecord record;
        record.addInitialFile("t", InPlaceOld);
        s.run(record);
        ASSERT_TRUE(record.problems().isEmpty()) << s.what;
        // Every sequence ends with t holding the new version, so the sequences differ only in the
        // order of their calls and syncs.
        ASSERT_EQ(record.contentNow(record.fileAt("t")), InPlaceNew) << s.what;
        const CrashCheck::Result r = CrashCheck::run(record, scratch.path(), recoverAndJudge, testOptions());
        print(s.what, r);
        EXPECT_EQ(r.vulnerable > 0, s.vulnerable) << s.what << "\n" << qPrintable(r.findings.join(u'\n'));
        // A vulnerable state here is expected to be a mixed t, reported as neither version, rather
        // than a stray file.
        if (s.vulnerable && !r.findings.isEmpty()) { EXPECT_TRUE(r.findings[0].contains("neither version")) << s.what; }
        if (!s.vulnerable) { EXPECT_GT(r.newVersion, 0) << s.what; }
    }
}

// ---- The state in a folder -----------------------------------------------------------------

TEST(StateFolder, HoldsExactlyTheStatesNamesBytesLinksAndModes)
{
    // The record mixes a 0640 file with a second hard-linked name, a symlink, an unnamed file that
    // is synced but never linked, and an empty folder.
    FsRecord record;
    record.addInitialFolder("sub");
    const FileId t = record.addInitialFile("t", "target", 0640);
    record.addInitialLink("t", "sub/second");
    record.addInitialSymlink("link", "t");
    const FileId u = record.createUnnamed("");
    record.write(u, 0, "unnamed");
    record.fdatasync(u);
    record.makeFolder("empty");
    record.syncFolder("");
    // Asks for the states after every call of the record; exactly one is expected.
    const QList<CrashState> states = CrashStates(record).at(int(record.ops().size()));
    ASSERT_EQ(states.size(), 1);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + "/state";
    // Stale content already in the folder must be gone after write.
    ASSERT_TRUE(QDir().mkpath(folder + "/stale"));
    ASSERT_TRUE(writeFile(folder + "/stale/left-over", "x"));
    QString error;
    ASSERT_TRUE(StateFolder::write(states[0], folder, &error)) << qPrintable(error);

    // Only the names of files and links appear, not the folders, the unnamed file or the stale
    // leftover.
    EXPECT_EQ(StateFolder::visibleNames(folder), (QStringList{"link", "sub/second", "t"}));
    EXPECT_TRUE(QDir(folder + "/empty").exists());
    EXPECT_EQ(readAll(folder + "/t"), "target");
    struct stat a, b, l;
    ASSERT_EQ(::stat(QFile::encodeName(folder + "/t").constData(), &a), 0);
    ASSERT_EQ(::stat(QFile::encodeName(folder + "/sub/second").constData(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino) << "two names of one file are one inode";
    EXPECT_EQ(a.st_mode & 07777, 0640u);
    ASSERT_EQ(::lstat(QFile::encodeName(folder + "/link").constData(), &l), 0);
    EXPECT_TRUE(S_ISLNK(l.st_mode));
    // The symlink's relative target t resolves inside the state folder.
    EXPECT_EQ(QFile::symLinkTarget(folder + "/link"), folder + "/t");

    // A carrier gives the file the inode of an existing file.
    const QString carrier = dir.path() + "/carrier";
    // The carrier starts with longer content, so reading "target" from it afterwards shows the
    // file was truncated as well as rewritten, through the same inode as folder/t.
    ASSERT_TRUE(writeFile(carrier, "previous content, longer"));
    struct stat c, named;
    ASSERT_EQ(::stat(QFile::encodeName(carrier).constData(), &c), 0);
    ASSERT_TRUE(StateFolder::write(states[0], folder, &error, {{t, carrier}})) << qPrintable(error);
    ASSERT_EQ(::stat(QFile::encodeName(folder + "/t").constData(), &named), 0);
    EXPECT_EQ(named.st_ino, c.st_ino);
    EXPECT_EQ(readAll(folder + "/t"), "target");
    EXPECT_EQ(readAll(carrier), "target");
}

TEST(StateFolder, AFolderReadAsTheStartingStateIsWrittenBackAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The source folder holds a 0604 file with a hard link in a subfolder, a relative symlink, a
    // hidden 5000-byte file of zeros and an empty nested folder.
    const QString from = dir.path() + "/from";
    ASSERT_TRUE(QDir().mkpath(from + "/sub/empty"));
    ASSERT_TRUE(writeFile(from + "/t", "target bytes"));
    ASSERT_TRUE(writeFile(from + "/.hidden", QByteArray(5000, '\0')));
    ASSERT_EQ(::chmod(QFile::encodeName(from + "/t").constData(), 0604), 0);
    ASSERT_EQ(::link(QFile::encodeName(from + "/t").constData(), QFile::encodeName(from + "/sub/t2").constData()), 0);
    ASSERT_EQ(::symlink("../t", QFile::encodeName(from + "/sub/l").constData()), 0);

    FsRecord record;
    QHash<StateFolder::Inode, FileId> inodes;
    QString error;
    // read fills the record and maps each file's device and inode pair to its FileId.
    ASSERT_TRUE(StateFolder::read(from, record, &inodes, &error)) << qPrintable(error);
    EXPECT_TRUE(record.problems().isEmpty());
    struct stat t;
    ASSERT_EQ(::stat(QFile::encodeName(from + "/t").constData(), &t), 0);
    EXPECT_EQ(inodes.value({quint64(t.st_dev), quint64(t.st_ino)}, NoFile), record.fileAt("t"));
    EXPECT_EQ(record.fileAt("t"), record.fileAt("sub/t2"));
    // There are two inodes: t with its link sub/t2, and .hidden. The symlink is not among them.
    EXPECT_EQ(inodes.size(), 2);

    // State 0 is the starting state, before any call.
    const QList<CrashState> states = CrashStates(record).at(0);
    ASSERT_EQ(states.size(), 1);
    const QString to = dir.path() + "/to";
    ASSERT_TRUE(StateFolder::write(states[0], to, &error)) << qPrintable(error);
    const QStringList names = StateFolder::visibleNames(from);
    EXPECT_EQ(StateFolder::visibleNames(to), names);
    for (const QString &n : names) EXPECT_EQ(readAll(to + u'/' + n), readAll(from + u'/' + n)) << qPrintable(n);
    EXPECT_TRUE(QDir(to + "/sub/empty").exists());
    struct stat a, b;
    ASSERT_EQ(::stat(QFile::encodeName(to + "/t").constData(), &a), 0);
    ASSERT_EQ(::stat(QFile::encodeName(to + "/sub/t2").constData(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_mode & 07777, 0604u);
    // The link "../t" inside sub resolves to t in the new folder.
    EXPECT_EQ(QFile::symLinkTarget(to + "/sub/l"), QFileInfo(to + "/t").absoluteFilePath());
}

TEST(CrashCheck, OldOrNewJudgesTheFileAndWhatIsLeftBesideIt)
{
    struct Case {
        const char *what;
        QByteArray content;  // null: the file is missing
        QStringList others;
        QByteArray oldBytes;
        QStringList allowed;
        Verdict expected;
        const char *reason;
    };
    // Every case judges t against the new bytes "new!". A null content leaves t absent, and each
    // name in others is created holding one byte.
    const Case cases[] = {
        {"the old bytes", "old", {}, "old", {}, Verdict::Old, ""},
        {"the new bytes", "new!", {}, "old", {}, Verdict::New, ""},
        {"a prefix of the new bytes", "ne", {}, "old", {}, Verdict::Vulnerable, "neither version"},
        {"zeros", QByteArray(4, '\0'), {}, "old", {}, Verdict::Vulnerable, "neither version"},
        {"missing", QByteArray(), {}, "old", {}, Verdict::Vulnerable, "is gone"},
        {"missing, and it did not exist before", QByteArray(), {}, QByteArray(), {}, Verdict::Old, ""},
        {"a work file left", "new!", {"t.tmp"}, "old", {}, Verdict::Vulnerable, "\"t.tmp\" is left"},
        {"a work file allowed", "new!", {"t.tmp"}, "old", {"*.tmp"}, Verdict::New, ""},
        {"a hidden journal in a folder", "old", {"sub/.t.journal"}, "old", {"*.tmp"}, Verdict::Vulnerable,
         "\"sub/.t.journal\" is left"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        if (!c.content.isNull()) { ASSERT_TRUE(writeFile(dir.path() + "/t", c.content)); }
        for (const QString &o : c.others) {
            // Parent folders are made first, for names in subfolders such as sub/.t.journal.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(dir.path() + u'/' + o).absolutePath()));
            ASSERT_TRUE(writeFile(dir.path() + u'/' + o, "x"));
        }
        const Judgement j = CrashCheck::oldOrNew(dir.path(), "t", c.oldBytes, "new!", c.allowed);
        EXPECT_EQ(j.verdict, c.expected) << c.what << ": " << qPrintable(j.reason);
        // The reason is checked by containment, so an empty expected reason matches any reason.
        EXPECT_TRUE(j.reason.contains(QLatin1String(c.reason))) << c.what << ": " << qPrintable(j.reason);
    }
}

}  // namespace
