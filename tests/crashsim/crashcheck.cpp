/*
 * Runs a caller's checker over the crash states a file-system record yields, and offers a ready
 * judgement that compares one file with its bytes before and after the write. run has CrashStates
 * produce the states and StateFolder write each one into the scratch folder. The checker then
 * judges the state, and run counts the verdicts and describes the first vulnerable ones. oldOrNew
 * only reads the folder and leaves it as it found it.
 */
#include "tests/crashsim/crashcheck.h"

#include "tests/crashsim/statefolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace crashsim {

namespace {

// Where the first difference lies, for a reason a person can follow.
QString difference(const QByteArray &found, const QByteArray &expected, const char *what)
{
    // Counts the shared prefix. For example, found "abcX" against an old expected "abcdef" stops
    // at 3 and gives "4 bytes, differing from the old version (6 bytes) at 3". When one is a
    // prefix of the other, the position is the shorter size.
    qsizetype at = 0;
    const qsizetype common = std::min(found.size(), expected.size());
    while (at < common && found[at] == expected[at]) ++at;
    return QStringLiteral("%1 bytes, differing from the %2 version (%3 bytes) at %4")
        .arg(found.size()).arg(QLatin1String(what)).arg(expected.size()).arg(at);
}

}  // namespace

Judgement CrashCheck::oldOrNew(const QString &folder, const QString &name, const QByteArray &oldBytes,
                               const QByteArray &newBytes, const QStringList &allowed)
{
    Judgement j;
    // Names other than `name` are checked first, so a stray leftover makes the state vulnerable
    // whatever the file itself holds.
    for (const QString &other : StateFolder::visibleNames(folder)) {
        if (other == name) continue;
        const bool ok = std::any_of(allowed.cbegin(), allowed.cend(), [&](const QString &pattern) {
            return QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(other).hasMatch();
        });
        if (!ok) {
            j.reason = QStringLiteral("\"%1\" is left beside the file").arg(other);
            return j;
        }
    }
    const QString path = folder + u'/' + name;
    if (!QFileInfo::exists(path)) {
        // When both are null, the null oldBytes is tested first, so the missing file then counts
        // as Old.
        if (oldBytes.isNull()) j.verdict = Verdict::Old;
        else if (newBytes.isNull()) j.verdict = Verdict::New;
        else j.reason = QStringLiteral("\"%1\" is gone").arg(name);
        return j;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        j.reason = QStringLiteral("\"%1\" cannot be read: %2").arg(name, file.errorString());
        return j;
    }
    const QByteArray found = file.readAll();
    // Old is tried before New, so bytes equal to both versions count as Old.
    if (!oldBytes.isNull() && found == oldBytes) {
        j.verdict = Verdict::Old;
    } else if (!newBytes.isNull() && found == newBytes) {
        j.verdict = Verdict::New;
    } else {
        // The difference is measured from the old version unless there was none, and then from the
        // new one.
        j.reason = QStringLiteral("\"%1\" is neither version: %2")
                       .arg(name, oldBytes.isNull() ? difference(found, newBytes, "new")
                                                    : difference(found, oldBytes, "old"));
    }
    return j;
}

CrashCheck::Result CrashCheck::run(const FsRecord &record, const QString &scratch, const Checker &checker,
                                   CrashStates::Options options, const QHash<FileId, QString> &carriers)
{
    Result result;
    CrashStates states(record, options);
    states.forEach([&](const CrashState &state) {
        ++result.states;
        Judgement j;
        QString error;
        if (StateFolder::write(state, scratch, &error, carriers)) j = checker(scratch, state);
        else j.reason = QStringLiteral("the state could not be written: ") + error;
        switch (j.verdict) {
        case Verdict::Old: ++result.oldVersion; break;
        case Verdict::New: ++result.newVersion; break;
        case Verdict::Vulnerable:
            // Every vulnerable state is counted, but only the first MaxFindings get a line. The
            // call just before the cut is described, or "none" for a cut before the first call.
            if (++result.vulnerable <= MaxFindings)
                result.findings << QStringLiteral("cut after call %1 (%2); on the disk: %3; %4")
                                       .arg(state.point)
                                       .arg(state.point > 0 ? record.describe(state.point - 1) : QStringLiteral("none"),
                                            state.persisted, j.reason);
            break;
        }
        return true;
    });
    // Taken from the generator only after forEach has finished walking the states.
    result.points = states.reports();
    result.sampled = states.sampled();
    result.summary = states.summary();
    return result;
}

}  // namespace crashsim
