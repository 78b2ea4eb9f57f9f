/*
 * Enumerates the disk contents a power cut could leave after each prefix of a recorded run of file
 * calls. A Situation holds the durable bytes, the sizes as the program sees them, the pending data
 * calls of each file and the journal of entry and attribute calls. advance folds in one call at a
 * time, so points are reached in order from the start. generate makes one dimension for the
 * journal prefix and one for each pending data call of a file that may be named, counts through or
 * samples their combinations, and builds a CrashState for each, dropping keys already given.
 * forEach walks all points on one Situation; at replays up to a single point.
 */
#include "tests/crashsim/crashstates.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

namespace crashsim {

namespace {

// A piece never crosses a multiple of PageSize. Its sector count is taken on the file's own
// multiples of SectorSize, so a piece that starts mid-sector still counts that whole sector.
constexpr int64_t PageSize = 4096;
constexpr int64_t SectorSize = 512;

// A write cut at the page boundaries of the file: [begin, end), `sectors` 512-byte sectors.
struct Piece {
    int64_t begin = 0;
    int64_t end = 0;
    int sectors = 0;
};

// Splits [offset, offset + length) at page boundaries. Example: offset 100, length 1000 gives one
// piece [100, 1100) touching sectors 0 to 2, so 3 sectors. Offset 3584, length 1024 gives [3584,
// 4096) and [4096, 4608), one sector each. A zero length gives no pieces.
QList<Piece> piecesOf(int64_t offset, int64_t length)
{
    QList<Piece> pieces;
    for (int64_t at = offset, end = offset + length; at < end;) {
        const int64_t pageEnd = std::min(end, (at / PageSize + 1) * PageSize);
        const int64_t firstSector = at / SectorSize;
        // Rounded up so a piece that ends inside a sector counts it: pageEnd 1100 gives (1100 +
        // 511) / 512 = 3.
        const int64_t lastSector = (pageEnd + SectorSize - 1) / SectorSize;
        pieces << Piece{at, pageEnd, int(lastSector - firstSector)};
        at = pageEnd;
    }
    return pieces;
}

// What of one data call reached the disk.
struct Fate {
    // Lost leaves the file as it was and Whole applies the call. SizeOnly only extends the file to
    // the write's end with zeros. Torn keeps, for each page piece, the leading sectors listed in
    // `sectors`.
    enum class Kind { Lost, Whole, SizeOnly, Torn };
    Kind kind = Kind::Lost;
    QList<int> sectors;  // Torn: the sectors of each piece that persisted, a prefix
};

// One dimension of the choice at a point: the journal's prefix (op < 0) or one data call.
struct Dimension {
    // Negative marks the journal's prefix; otherwise this is the index of the data call among the
    // record's calls.
    int op = -1;
    // A double because generate multiplies these into PointReport::possible, which reaches 9^16
    // for sixteen full pages.
    double count = 1;    // every choice of the model
    int coarse = 1;      // lost, whole and size only
    QList<Piece> pieces; // of a write or copy
    // Set when the write ended past the size the program saw. It adds the size-only choice after
    // all the sector combinations.
    bool grows = false;
};

// Zero-fills up to at + length first, so a write past the end leaves a hole of zeros between the
// old size and `at`. Expects at >= 0.
void applyBytes(QByteArray &bytes, int64_t at, const char *data, int64_t length)
{
    if (at + length > bytes.size()) bytes.resize(qsizetype(at + length), '\0');
    std::copy(data, data + length, bytes.begin() + at);
}

// Applies one call's fate to bytes that already hold the earlier calls' results. Callers pass
// pending calls in their order, so a later write overwrites an earlier one.
void apply(QByteArray &bytes, const FsOp &op, const Fate &fate)
{
    if (fate.kind == Fate::Kind::Lost) return;
    if (op.kind == FsOp::Kind::Truncate) {
        // A truncate that persists sets the size exactly, either shortening the file or
        // zero-extending it.
        bytes.resize(qsizetype(op.offset), '\0');
        return;
    }
    const int64_t end = op.offset + op.bytes.size();
    switch (fate.kind) {
    case Fate::Kind::Lost: return;
    case Fate::Kind::Whole: applyBytes(bytes, op.offset, op.bytes.constData(), op.bytes.size()); return;
    // Size only grows the file and never overwrites it. If the file is already longer than the
    // write's end, nothing changes and existing bytes keep their values.
    case Fate::Kind::SizeOnly:
        if (end > bytes.size()) bytes.resize(qsizetype(end), '\0');
        return;
    case Fate::Kind::Torn: {
        const QList<Piece> pieces = piecesOf(op.offset, op.bytes.size());
        for (qsizetype i = 0; i < pieces.size() && i < fate.sectors.size(); ++i) {
            const Piece &p = pieces[i];
            // Zero sectors means this page did not persist; later pieces may still have persisted.
            if (fate.sectors[i] <= 0) continue;
            // The kept prefix ends at sector begin / 512 + k, clipped to the piece. Example: for
            // piece [100, 1100), k = 1 stops at 512 and writes 412 bytes; k = 2 stops at 1024 (924
            // bytes); k = 3 reaches 1100.
            const int64_t stop = std::min(p.end, (p.begin / SectorSize + fate.sectors[i]) * SectorSize);
            applyBytes(bytes, p.begin, op.bytes.constData() + (p.begin - op.offset), stop - p.begin);
        }
        return;
    }
    }
}

// The choice `value` (below the dimension's count) of a data call.
Fate decode(const Dimension &d, uint64_t value, const FsOp &op)
{
    // Values below the product of (sectors + 1) over the pieces are mixed-radix digits, one per
    // piece. Value 0 means nothing persisted and product - 1 means every sector persisted; these
    // are named Lost and Whole. A growing write adds one more value, the product itself, for size
    // only. Example: 600 bytes at 0 into an empty file is one piece of 2 sectors, product 3, count
    // 4. Then 0 is lost, 1 keeps the first 512 bytes, 2 is whole and 3 gives 600 zeros.
    Fate f;
    // A truncate's dimension has count 2: 0 is lost and 1 is whole.
    if (op.kind == FsOp::Kind::Truncate) {
        f.kind = value == 0 ? Fate::Kind::Lost : Fate::Kind::Whole;
        return f;
    }
    // `torn` equals the product. Without growth it equals count, so the size-only test below never
    // matches.
    const auto torn = uint64_t(d.count) - (d.grows ? 1 : 0);
    if (value == 0) return f;
    if (value == torn) {
        f.kind = Fate::Kind::SizeOnly;
        return f;
    }
    if (value == torn - 1) {
        f.kind = Fate::Kind::Whole;
        return f;
    }
    f.kind = Fate::Kind::Torn;
    for (const Piece &p : d.pieces) {
        // The least significant digit belongs to the first piece.
        f.sectors << int(value % uint64_t(p.sectors + 1));
        value /= uint64_t(p.sectors + 1);
    }
    return f;
}

// Lost, whole or only the size.
Fate coarse(int value)
{
    // The digits of a coarse dimension are 0 lost, 1 whole and 2 size only. Only a growing write's
    // coarse count of 3 reaches 2.
    Fate f;
    f.kind = value == 0 ? Fate::Kind::Lost : value == 1 ? Fate::Kind::Whole : Fate::Kind::SizeOnly;
    return f;
}

Fate randomFate(const Dimension &d, const FsOp &op, std::mt19937_64 &rng)
{
    // Whole, lost and size only are the coarse corners, tried first: most draws tear.
    Fate f;
    // Eight buckets. A truncate is whole or lost with even odds. A write is lost 1 time in 8,
    // whole 1 in 8, and size only 1 in 8 when it grew; otherwise it tears, with each piece's
    // sector count uniform in 0..sectors, which can itself match lost or whole.
    const uint64_t pick = rng() % 8;
    if (op.kind == FsOp::Kind::Truncate) {
        f.kind = pick % 2 ? Fate::Kind::Whole : Fate::Kind::Lost;
        return f;
    }
    if (pick == 0) return f;
    if (pick == 1) {
        f.kind = Fate::Kind::Whole;
        return f;
    }
    if (pick == 2 && d.grows) {
        f.kind = Fate::Kind::SizeOnly;
        return f;
    }
    f.kind = Fate::Kind::Torn;
    for (const Piece &p : d.pieces) f.sectors << int(rng() % uint64_t(p.sectors + 1));
    return f;
}

// Text for CrashState::persisted; a torn fate lists the sectors kept in each page piece, in order.
QString describeFate(const Fate &f)
{
    switch (f.kind) {
    case Fate::Kind::Lost: return QStringLiteral("lost");
    case Fate::Kind::Whole: return QStringLiteral("whole");
    case Fate::Kind::SizeOnly: return QStringLiteral("size only (zeros)");
    case Fate::Kind::Torn: {
        QStringList parts;
        for (int s : f.sectors) parts << QString::number(s);
        return QStringLiteral("sectors per page [%1]").arg(parts.join(u','));
    }
    }
    return QString();
}

// Derives each point's generator seed from the option seed and the point alone. A point's sample
// therefore does not depend on how many draws earlier points used.
uint64_t mix(uint64_t seed, int point)
{
    uint64_t z = seed + 0x9E3779B97F4A7C15ULL * uint64_t(point + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

void appendNumber(QByteArray &out, uint64_t n)
{
    // Raw 8 bytes in host byte order, enough for keys that are only compared inside this
    // generator.
    out.append(reinterpret_cast<const char *>(&n), sizeof n);
}

// Two independent 64-bit hashes: a 128-bit fingerprint of some bytes.
void appendFingerprint(QByteArray &out, const QByteArray &bytes)
{
    // The size plus two hashes with different seeds stand for the bytes, so a key stays short
    // however long the file is.
    appendNumber(out, uint64_t(bytes.size()));
    appendNumber(out, uint64_t(qHash(QByteArrayView(bytes), size_t(0x5851F42D4C957F2DULL))));
    appendNumber(out, uint64_t(qHash(QByteArrayView(bytes), size_t(0x14057B7EF767814FULL))));
}

}  // namespace

// The point is left out, so the same disk at two points gives the same key. This is what lets
// forEach skip states seen at an earlier point.
QByteArray CrashState::key() const
{
    QByteArray out;
    // QMap iterates names in sorted order, so equal maps give equal bytes. A zero byte ends each
    // name and a byte 1 ends each section.
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        out += it.key().toUtf8();
        out += '\0';
        appendNumber(out, uint64_t(it.value()));
    }
    out += '\1';
    for (const QString &f : folders) {
        out += f.toUtf8();
        out += '\0';
    }
    out += '\1';
    // QHash order is unspecified, so ids are sorted to make equal file sets give equal keys.
    QList<FileId> ids = files.keys();
    std::sort(ids.begin(), ids.end());
    for (FileId id : ids) {
        const File &f = files[id];
        appendNumber(out, uint64_t(id));
        appendFingerprint(out, f.bytes);
        // Bit 31 carries the symlink flag alongside the mode bits.
        appendNumber(out, f.attributes.mode | (f.symlink ? 1u << 31 : 0u));
        // The owner goes in the high 32 bits and the group in the low 32.
        appendNumber(out, (uint64_t(f.attributes.uid) << 32) | f.attributes.gid);
    }
    return out;
}

// The run's state after the calls [0, point). The per-file lists are indexed by FileId, and
// advance moves the state one call on.
struct CrashStates::Situation {
    int point = 0;
    // Each file's bytes as of its last sync, or as at the start.
    QList<QByteArray> durable;
    QList<int64_t> size;           // as the program sees it
    QList<QList<int>> pending;     // data calls of each file since its last sync
    // Indices, in record order, of the entry and attribute calls.
    QList<int> journal;            // entry and attribute calls so far
    // Always a prefix of `journal`; only a folder sync raises it.
    int durableJournal = 0;        // how many of them are on the disk
    QSet<int> durableAttributes;   // chmod/chown made durable by an fsync of their file
    // Keyed by call index. Each entry is recorded as its write is advanced, against the size the
    // program saw just before that write.
    QHash<int, bool> grows;        // a write that grew its file
};

CrashStates::CrashStates(const FsRecord &record) : CrashStates(record, Options{}) {}

CrashStates::CrashStates(const FsRecord &record, Options options) : m_record(record), m_options(options) {}

// Folds record call `index` into s. This is only correct when called for every index in order,
// starting from the initial Situation, as forEach and at do.
void CrashStates::advance(Situation &s, int index) const
{
    const FsOp &op = m_record.ops()[index];
    s.point = index + 1;
    switch (op.kind) {
    case FsOp::Kind::Write:
    case FsOp::Kind::CopyRange: {
        const int64_t end = op.offset + op.bytes.size();
        // Compared before the size is raised: writing 600 bytes at 0 of an empty file grows it,
        // but a second such write does not.
        s.grows.insert(index, end > s.size[op.file]);
        s.size[op.file] = std::max(s.size[op.file], end);
        s.pending[op.file] << index;
        return;
    }
    case FsOp::Kind::Truncate:
        // The program-visible size follows the truncate even when the truncate lengthens the file.
        s.size[op.file] = op.offset;
        s.pending[op.file] << index;
        return;
    case FsOp::Kind::Fsync:
    case FsOp::Kind::Fdatasync: {
        QByteArray &bytes = s.durable[op.file];
        // A sync makes all pending calls durable in their order, as Whole fates.
        for (int i : std::as_const(s.pending[op.file]))
            apply(bytes, m_record.ops()[i], Fate{Fate::Kind::Whole, {}});
        s.pending[op.file].clear();
        // Only fsync, not fdatasync, makes the file's earlier chmod and chown durable; its name
        // stays undecided in the journal.
        if (op.kind == FsOp::Kind::Fsync)
            for (int i : std::as_const(s.journal)) {
                const FsOp &m = m_record.ops()[i];
                if ((m.kind == FsOp::Kind::Chmod || m.kind == FsOp::Kind::Chown) && m.file == op.file)
                    s.durableAttributes.insert(i);
            }
        return;
    }
    case FsOp::Kind::FolderSync:
        // Searches back from the newest undurable call for the last one touching the folder, and
        // makes the journal durable through it. Example: create a, create sub/x, sync sub, create
        // b, sync sub. The first sync sets the durable count to 2; the second finds no later call
        // touching sub and changes nothing.
        for (qsizetype j = s.journal.size() - 1; j >= s.durableJournal; --j)
            if (m_record.ops()[s.journal[j]].foldersTouched().contains(op.name)) {
                s.durableJournal = int(j + 1);
                break;
            }
        return;
    default:
        // Entry and attribute calls join the journal; calls that are neither leave the Situation
        // unchanged.
        if (op.isMetadata()) s.journal << index;
        return;
    }
}

namespace {

// The names and folders after the starting state and the journal's calls [0, prefix).
void applyJournal(const FsRecord &record, const QList<int> &journal, int prefix, QMap<QString, FileId> &names,
                  QStringList &folders)
{
    // Rebuilt from the starting names each time, so any prefix length can be asked for on its own.
    names = record.initialNames();
    folders = record.initialFolders();
    for (int j = 0; j < prefix; ++j) {
        const FsOp &op = record.ops()[journal[j]];
        switch (op.kind) {
        case FsOp::Kind::Create: names.insert(op.name, op.file); break;
        case FsOp::Kind::Rename:
            // A rename whose source is missing is skipped. So is a rename onto another name of the
            // same file, which leaves both names in place.
            if (names.contains(op.name) && names.value(op.target, NoFile) != names.value(op.name))
                names.insert(op.target, names.take(op.name));
            break;
        case FsOp::Kind::Link:
            if (names.contains(op.name)) names.insert(op.target, names.value(op.name));
            break;
        case FsOp::Kind::LinkUnnamed:
        // Both give `target` to the call's own file.
        case FsOp::Kind::Symlink: names.insert(op.target, op.file); break;
        case FsOp::Kind::Unlink: names.remove(op.name); break;
        case FsOp::Kind::MakeFolder:
            if (!folders.contains(op.name)) folders << op.name;
            break;
        default: break;
        }
    }
}

}  // namespace

void CrashStates::generate(const Situation &s, QSet<QByteArray> &seen,
                           const std::function<bool(const CrashState &)> &visit, bool &stop)
{
    // Builds the states of one point. `seen` decides which states were already given, whether
    // shared across points or fresh. `stop` is set once visit returns false, and every loop below
    // checks it.
    const QList<FsOp> &ops = m_record.ops();
    PointReport report;
    report.point = s.point;

    // The files that have a name in some prefix of the journal: only their data matters.
    QSet<FileId> visible;
    {
        QMap<QString, FileId> names;
        QStringList folders;
        // Files named by the durable part are visible whatever prefix is chosen. Each undurable
        // call that gives a name adds its file, since some prefix may include it. Pending data of
        // a file never named adds no dimension.
        applyJournal(m_record, s.journal, s.durableJournal, names, folders);
        for (FileId f : std::as_const(names)) visible.insert(f);
        for (qsizetype j = s.durableJournal; j < s.journal.size(); ++j) {
            const FsOp &op = ops[s.journal[j]];
            const bool names = op.kind == FsOp::Kind::Create || op.kind == FsOp::Kind::Rename
                               || op.kind == FsOp::Kind::Link || op.kind == FsOp::Kind::LinkUnnamed;
            if (names) visible.insert(op.file);
        }
    }

    QList<Dimension> dims;
    Dimension journal;
    // Prefixes run from 0 to the number of undurable calls, so four undurable calls give five
    // choices.
    journal.count = double(s.journal.size() - s.durableJournal + 1);
    journal.coarse = int(journal.count);
    dims << journal;
    QList<FileId> files(visible.cbegin(), visible.cend());
    // QSet order is unspecified; sorting fixes the order of dimensions so that the same seed gives
    // the same sample.
    std::sort(files.begin(), files.end());
    for (FileId f : std::as_const(files))
        for (int i : s.pending[f]) {
            const FsOp &op = ops[i];
            Dimension d;
            d.op = i;
            if (op.kind == FsOp::Kind::Truncate) {
                d.count = 2;
                d.coarse = 2;
            } else {
                d.pieces = piecesOf(op.offset, op.bytes.size());
                d.grows = s.grows.value(i);
                d.count = 1;
                // Each piece contributes sectors + 1 choices: two full pages of 8 sectors give 81,
                // and sixteen give 9^16.
                for (const Piece &p : std::as_const(d.pieces)) d.count *= p.sectors + 1;
                if (d.pieces.isEmpty()) d.count = 2;  // nothing to write: lost and whole are one
                d.count += d.grows ? 1 : 0;
                // Coarse counts lost, whole and, for a write that grew, size only.
                d.coarse = d.grows ? 3 : 2;
            }
            dims << d;
        }
    // The overall counts are products over the dimensions, kept as doubles.
    report.possible = 1;
    double coarseCount = 1;
    for (const Dimension &d : std::as_const(dims)) {
        report.possible *= d.count;
        coarseCount *= d.coarse;
    }

    QSet<QByteArray> pointSeen;
    // `prefix` counts journal calls beyond the durable ones. build makes the names and folders of
    // that prefix, then gives each named file its durable bytes with its pending calls applied in
    // order, then its attributes. It passes the state to visit unless the key was already given.
    const auto build = [&](int prefix, const QHash<int, Fate> &fates) {
        CrashState st;
        st.point = s.point;
        applyJournal(m_record, s.journal, s.durableJournal + prefix, st.names, st.folders);
        QStringList told;
        if (s.journal.size() > s.durableJournal)
            told << QStringLiteral("journal %1 of %2 calls (%3 durable)")
                        .arg(s.durableJournal + prefix).arg(s.journal.size()).arg(s.durableJournal);
        // Two names of one file share one entry, which is built once.
        for (FileId f : std::as_const(st.names)) {
            if (st.files.contains(f)) continue;
            CrashState::File file;
            file.bytes = s.durable[f];
            file.attributes = m_record.initialAttributes()[f];
            file.symlink = m_record.isSymlink(f);
            for (int i : s.pending[f]) {
                // A call without a dimension gets a default Fate, which is Lost.
                const Fate fate = fates.value(i);
                apply(file.bytes, ops[i], fate);
                if (fate.kind != Fate::Kind::Lost)
                    told << QStringLiteral("%1: %2").arg(m_record.describe(i), describeFate(fate));
            }
            st.files.insert(f, file);
        }
        // Attributes: those of the journal's prefix and those made durable by an fsync.
        for (qsizetype j = 0; j < s.journal.size(); ++j) {
            const FsOp &op = ops[s.journal[j]];
            if ((op.kind != FsOp::Kind::Chmod && op.kind != FsOp::Kind::Chown) || !st.files.contains(op.file))
                continue;
            // A call beyond the chosen prefix still counts if an fsync of its file made it
            // durable.
            if (j >= s.durableJournal + prefix && !s.durableAttributes.contains(s.journal[j])) continue;
            FsRecord::Attributes &a = st.files[op.file].attributes;
            if (op.kind == FsOp::Kind::Chmod) {
                a.mode = op.mode;
            } else {
                a.uid = op.uid;
                a.gid = op.gid;
                a.ownerSet = true;
            }
        }
        st.persisted = told.isEmpty() ? QStringLiteral("only what was durable") : told.join(QStringLiteral("; "));
        // `tried` counts every combination built, duplicates included; `distinct` counts only keys
        // new to `seen`.
        ++report.tried;
        const QByteArray key = st.key();
        if (pointSeen.contains(key)) return;
        pointSeen.insert(key);
        if (seen.contains(key)) return;
        seen.insert(key);
        ++report.distinct;
        if (!visit(st)) stop = true;
    };

    // Guarantees at least one state per point even when the option is zero or negative.
    const auto max = double(std::max(1, m_options.maxStatesPerPoint));
    if (report.possible <= max) {
        // Every combination, by a counter whose digits are the dimensions.
        const auto total = uint64_t(report.possible);
        for (uint64_t n = 0; n < total && !stop; ++n) {
            uint64_t rest = n;
            int prefix = 0;
            QHash<int, Fate> fates;
            for (const Dimension &d : std::as_const(dims)) {
                // Example: with a journal digit of 2 choices and a write of 4, n = 5 gives prefix
                // 5 % 2 = 1 and write value 5 / 2 = 2.
                const uint64_t v = rest % uint64_t(d.count);
                rest /= uint64_t(d.count);
                if (d.op < 0) prefix = int(v);
                else fates.insert(d.op, decode(d, v, ops[d.op]));
            }
            build(prefix, fates);
        }
    } else {
        report.sampled = true;
        // There are `budget` tries in all.
        std::mt19937_64 rng(mix(m_options.seed, s.point));
        const int budget = int(max);
        const int coarseBudget = budget / 2;
        // The coarse corners first: all of them when they fit in half the budget.
        const bool allCoarse = coarseCount <= coarseBudget;
        const int coarseTries = allCoarse ? int(coarseCount) : coarseBudget;
        for (int n = 0; n < coarseTries && !stop; ++n) {
            uint64_t rest = uint64_t(n);
            int prefix = 0;
            QHash<int, Fate> fates;
            for (const Dimension &d : std::as_const(dims)) {
                // When all coarse combinations fit, they are counted through like the full
                // enumeration; otherwise each digit is drawn at random. Example: one 64 KiB write
                // with no journal has a coarse count of 1 × 2. With a budget of 64, lost and whole
                // are both tried before 62 random draws.
                const uint64_t v = allCoarse ? rest % uint64_t(d.coarse) : rng() % uint64_t(d.coarse);
                rest /= uint64_t(d.coarse);
                if (d.op < 0) prefix = int(v);
                else fates.insert(d.op, coarse(int(v)));
            }
            build(prefix, fates);
        }
        // Random combinations fill the rest, so a sampled point tries exactly `budget`
        // combinations.
        for (int n = coarseTries; n < budget && !stop; ++n) {
            int prefix = 0;
            QHash<int, Fate> fates;
            for (const Dimension &d : std::as_const(dims)) {
                if (d.op < 0) prefix = int(rng() % uint64_t(d.count));
                else fates.insert(d.op, randomFate(d, ops[d.op], rng));
            }
            build(prefix, fates);
        }
    }
    // One report per generated point, in point order.
    m_reports << report;
}

void CrashStates::forEach(const std::function<bool(const CrashState &)> &visit)
{
    // Point 0 is the starting state. Each later point advances the shared Situation by one call
    // before generating.
    m_reports.clear();
    Situation s;
    s.durable = m_record.initialContent();
    for (const QByteArray &b : std::as_const(s.durable)) s.size << b.size();
    s.pending.resize(s.durable.size());
    QSet<QByteArray> seen;
    QSet<QByteArray> fresh;
    bool stop = false;
    for (int point = 0; point < pointCount() && !stop; ++point) {
        if (point > 0) advance(s, point - 1);
        // Without skipSeenBefore, the set is emptied for each point, so only repeats within a
        // point are dropped.
        if (!m_options.skipSeenBefore) fresh.clear();
        generate(s, m_options.skipSeenBefore ? seen : fresh, visit, stop);
    }
}

QList<CrashState> CrashStates::at(int point)
{
    // Replays the calls before `point` on a new Situation and collects its states with a fresh
    // set, so no state is skipped for an earlier point. An out-of-range point gives an empty list
    // and leaves no reports.
    m_reports.clear();
    QList<CrashState> states;
    if (point < 0 || point >= pointCount()) return states;
    Situation s;
    s.durable = m_record.initialContent();
    for (const QByteArray &b : std::as_const(s.durable)) s.size << b.size();
    s.pending.resize(s.durable.size());
    for (int i = 0; i < point; ++i) advance(s, i);
    QSet<QByteArray> seen;
    bool stop = false;
    generate(s, seen, [&](const CrashState &st) {
        states << st;
        return true;
    }, stop);
    return states;
}

bool CrashStates::sampled() const
{
    return std::any_of(m_reports.cbegin(), m_reports.cend(), [](const PointReport &r) { return r.sampled; });
}

QString CrashStates::summary() const
{
    int tried = 0, distinct = 0, sampledPoints = 0;
    double possible = 0;
    for (const PointReport &r : m_reports) {
        tried += r.tried;
        distinct += r.distinct;
        possible += r.possible;
        sampledPoints += r.sampled ? 1 : 0;
    }
    QString text = QStringLiteral("%1 crash states (%2 combinations tried of %3) at %4 points")
                       .arg(distinct).arg(tried).arg(possible, 0, 'g', 4).arg(m_reports.size());
    if (sampledPoints > 0)
        text += QStringLiteral("; %1 points sampled (at most %2 each, seed %3)")
                    .arg(sampledPoints).arg(m_options.maxStatesPerPoint).arg(m_options.seed);
    return text;
}

}  // namespace crashsim
