#pragma once

#include "tests/crashsim/fsrecord.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace crashsim {

// One state the disk may hold after a power cut.
struct CrashState {
    struct File {
        QByteArray bytes;
        FsRecord::Attributes attributes;
        bool symlink = false;
    };
    int point = 0;                // the cut came after the record's calls [0, point)
    QMap<QString, FileId> names;  // every name on the disk, and the file it holds
    QStringList folders;          // the folders below the top one
    QHash<FileId, File> files;    // the files that have a name
    QString persisted;            // what of the calls not yet durable reached the disk

    // The same key for the same names, folders, bytes and attributes.
    QByteArray key() const;
    QByteArray bytesAt(const QString &name) const { return files.value(names.value(name, NoFile)).bytes; }
};

// How many states one point of a record gave.
struct PointReport {
    int point = 0;
    double possible = 0;  // every combination of the model (may exceed what is tried)
    int tried = 0;        // combinations built
    int distinct = 0;     // of those, states not given before
    bool sampled = false; // `possible` exceeded the limit: a fixed-seed sample was tried
};

// Every state a disk may hold when the power is cut after any call of a record, under the model
// of ext4 in its default ordered mode that the ALICE study (OSDI 2014) uses:
//
// - Data. Each file has durable bytes and size (those of the starting state, or at its last
//   fsync/fdatasync, which make all its earlier writes, truncates and copies durable) and the data
//   calls made on it since, which may persist in any subset, applied in their order: the page
//   cache writes pages back in any order, and a sync is the only barrier. A write (or a copy into
//   the file, which is a write of the bytes the source held) persists whole, not at all, or in
//   part: it is cut at the file's 4 KiB page boundaries, each piece persists or not on its own,
//   and a piece that persists may do so as a prefix of its 512-byte sectors (a disk writes a
//   sector whole or not at all, and a page's sectors in order). A truncate persists whole or not.
// - Sizes. A file made by the run is empty on the disk until its data persists, so a name that
//   reached the disk before the data shows an empty or short file; an existing file keeps its
//   old bytes where its pages did not persist. A piece that persists beyond the size grows the
//   file to its end; what lies between reads as zeros (a hole). A write that grew the file may
//   also leave only its size on the disk with zeros for its bytes: size and block map are
//   journalled metadata, and a commit may carry them before the data (the files full of NUL
//   bytes after a crash). Zeros appear only beyond the size the file has at that moment of the
//   state: bytes no persisted call changed keep their durable values.
// - Entries and attributes. Create, rename (replacing the name's old file), link, linkat of an
//   unnamed file, unlink, symlink, mkdir, chmod and chown go through one ordered journal: any
//   prefix of those not yet durable may be on the disk, never a later one without an earlier
//   one. An fsync of a folder makes durable every such call up to the last one that changed that
//   folder's entries (and, the journal being ordered, all before it). An fsync of a file makes
//   its chmod/chown durable, never its name; fdatasync neither.
// - Files without a name on the disk (unnamed files never linked, or whose link did not
//   persist) vanish.
//
// Not modelled, each making the model stricter than ext4 is, so that a path found safe here is
// safe there: an fsync of a file committing the whole journal (names included), ext4's flush of
// a file renamed or truncated over another (auto_da_alloc), and a folder's own existence (a
// folder named in the state is made). Timestamps are not kept.
//
// A point with more combinations than `maxStatesPerPoint` is sampled: first the coarse
// combinations (every prefix of the journal, each data call whole, lost or only its size; all of
// them when they fit in half the budget), then random ones in which most writes tear, drawn
// with a generator seeded from `seed` and the point: the same record and options give the same
// states in the same order. States equal to one already given are skipped; the reports count
// the combinations of the model, those tried and the distinct states given.
//
// The record must outlive the generator.
class CrashStates {
public:
    struct Options {
        int maxStatesPerPoint = 512;
        uint64_t seed = 20141006;
        // A state given at an earlier point is not given again.
        bool skipSeenBefore = true;
    };

    explicit CrashStates(const FsRecord &record);
    CrashStates(const FsRecord &record, Options options);

    // Points 0 (before the first call) to ops().size() (after the last).
    int pointCount() const { return int(m_record.ops().size()) + 1; }

    // Every state of every point, points in order; `visit` returns false to stop.
    void forEach(const std::function<bool(const CrashState &)> &visit);
    // The states of one point alone (none skipped for an earlier point).
    QList<CrashState> at(int point);
    // Of the last forEach or at.
    const QList<PointReport> &reports() const { return m_reports; }
    bool sampled() const;
    QString summary() const;

private:
    struct Situation;
    void advance(Situation &s, int index) const;
    void generate(const Situation &s, QSet<QByteArray> &seen,
                  const std::function<bool(const CrashState &)> &visit, bool &stop);

    const FsRecord &m_record;
    Options m_options;
    QList<PointReport> m_reports;
};

}  // namespace crashsim
