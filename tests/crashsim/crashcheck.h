#pragma once

#include "tests/crashsim/crashstates.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace crashsim {

// What a user finds after the power came back and the program had its say.
enum class Verdict {
    Old,        // the file is the version before the write
    New,        // the file is the version the write made
    Vulnerable, // anything else: `reason` says what
};

struct Judgement {
    Verdict verdict = Verdict::Vulnerable;
    QString reason;
};

// The states of a record put to a test: each is written into a scratch folder (StateFolder) and
// handed to a checker, which does there what a user would (opens the file, lets the program
// recover it) and judges what is left.
class CrashCheck {
public:
    // Given the scratch folder holding the state, and the state.
    using Checker = std::function<Judgement(const QString &folder, const CrashState &state)>;

    struct Result {
        int states = 0;
        int oldVersion = 0;
        int newVersion = 0;
        int vulnerable = 0;
        QStringList findings;  // the first vulnerable states: where, what persisted, why
        QList<PointReport> points;
        bool sampled = false;
        QString summary;       // of the generator: states, points, sampling
    };

    // Every state of `record`, checked in `scratch` (emptied each time). The files of the state
    // may be carried by the inodes of `carriers` (see StateFolder). A state that cannot be
    // written counts as vulnerable, with the reason.
    static Result run(const FsRecord &record, const QString &scratch, const Checker &checker,
                      CrashStates::Options options = {}, const QHash<FileId, QString> &carriers = {});

    // The generic judgement: `name` (relative to `folder`) holds byte for byte `oldBytes` (Old)
    // or `newBytes` (New), and every other name left in the folder matches one of `allowed`
    // (wildcards "*" and "?", within one part of a name). A missing file is Old when
    // `oldBytes` is null (the file did not exist before), New when `newBytes` is.
    static Judgement oldOrNew(const QString &folder, const QString &name, const QByteArray &oldBytes,
                              const QByteArray &newBytes, const QStringList &allowed = {});

    // How many of the first vulnerable states are described.
    static constexpr int MaxFindings = 20;
};

}  // namespace crashsim
