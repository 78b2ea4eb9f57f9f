#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// The journal of a save written into the file itself (an edit that keeps the length of its
// range, or one near the end of the file that rewrites it from there on): the identity and size
// of the file, the range's old and new bytes and a checksum, on the disk
// beside the file (savenames::journalName) before the first byte of the file is written, and
// removed once the new bytes are on the disk. The journal's modification time is the latest
// its save may give the file: a later one is another program's. A journal found later belongs
// to a save that was killed or whose machine stopped: recovery puts the file back as it was
// before that save, unless the file has been replaced or changed since.
//
// Only a journal of the user running the editor, or of the file's owner, is applied: others
// are left alone. A running save holds its journal locked, so another editor's recovery leaves it alone; the
// lock goes with the process. Each journal is also listed, as a symbolic link in the user's
// folder, so that start-up finds it whichever folder it is in.
class SaveJournal {
public:
    // What a recovery found and did.
    enum class Outcome {
        None,       // no journal of ours
        Discarded,  // the file was never written (the journal is incomplete, or the range still
                    // holds its old bytes): the journal is gone
        RolledBack, // the range holds its old bytes again and the file its old size and
                    // modification time: the journal is gone
        InUse,      // a running save holds the journal: left alone
        Kept,       // the file was replaced, resized or changed since (its time later than the
                    // save could give it): the file is left as it is and the journal renamed to
                    // `keptAs`, visible, for the user
        Failed,     // the old bytes could not be written back (`error`): the journal stays
    };
    struct Recovery {
        Outcome outcome = Outcome::None;
        QString target;
        QString keptAs;
        QString error;
    };

    ~SaveJournal();  // releases the lock; the journal stays unless finish() ran
    SaveJournal(const SaveJournal &) = delete;
    SaveJournal &operator=(const SaveJournal &) = delete;

    // Writes, locks and lists the journal of writing `newBytes` at `offset` of `target` (open
    // as `targetFd`), where `oldBytes` stand now, and puts it and its folder entry on the disk.
    // Of different lengths, both run to the end of the file, which the save then resizes.
    // Failures raise platform::RuntimeError (61 on a full disk; 58 when a journal is already
    // there) and leave no journal behind. A file system that cannot make the journal unnamed
    // first (see unnamedUnsupported) gives nullptr.
    static std::unique_ptr<SaveJournal> begin(const QString &target, int targetFd, int64_t offset,
                                              const QByteArray &oldBytes, const QByteArray &newBytes);
    // Whether an errno of making the journal means the file system cannot make unnamed files.
    static bool unnamedUnsupported(int errnoValue);
    // Writes the old bytes back into the file, with its old size, and puts them on the disk,
    // after a write that failed; false when that fails too (the journal then stays for the next
    // recovery).
    bool putBack(int targetFd) const;
    // After a write of the save: a file whose time is later than the journal allows (a write
    // that came late) is given that time, so that its recovery still takes it for the save's.
    void keepTimeWithin(int targetFd) const;
    // The save is complete or put back: the journal and its listing are removed, the removal
    // put on the disk.
    void finish();

    // The journal beside `target`, if any, recovered as above.
    static Recovery recover(const QString &target);
    // Every listed journal recovered (start-up), with the outcomes other than None.
    static QList<Recovery> recoverListed();
    // Where the journals are listed: the user's folder + "journals/".
    static QString listFolder();

    // For tests: called by recover() between the journal's open and its lock.
    static void setOpenedHook(std::function<void()> hook);

private:
    SaveJournal(QString journal, int fd, int64_t offset, QByteArray oldBytes, int64_t oldSize, int64_t writesBy);

    QString m_journal;
    int m_fd = -1;
    int64_t m_offset = 0;
    QByteArray m_old;
    int64_t m_oldSize = 0;
    int64_t m_writesBy = 0;  // ns
};
