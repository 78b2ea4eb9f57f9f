#pragma once

// Kills at random moments: a child repeats a save (or anything that replaces a file) in a loop
// and is killed with SIGKILL, aimed every other trial at the moment its work file is complete;
// after each kill the caller checks what the file's name holds.

#include "workleftovers.h"

#include "fileengine/core/workfile.h"
#include "platform/core/runtimeerror.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace killtrials {

inline QStringList leftovers(const QString &folder)
{
    return workleftovers::in(folder);
}

// `save(withBackup, complete)`: one save, calling complete() once its work file is complete and
// before it is put in place; run once with and once without a backup to measure a cycle.
// `check(trial)` runs after every kill. At most `maxTrials` trials or 15 s.
inline void run(std::mt19937 &rng, int maxTrials,
                const std::function<void(bool withBackup, const std::function<void()> &complete)> &save,
                const std::function<void(int trial)> &check)
{
    QElapsedTimer cycle;
    cycle.start();
    save(true, [] {});
    save(false, [] {});
    const int64_t cycleUs = std::max<int64_t>(cycle.nsecsElapsed() / 2000, 1000);

    QElapsedTimer total;
    total.start();
    std::uniform_int_distribution<int64_t> delay(0, cycleUs * 3);
    int trials = 0;
    while (trials < maxTrials && total.elapsed() < 15000) {
        ++trials;
        // Every other trial aims at the renames: killed within 2 ms after the work file is
        // complete; the others anywhere in the loop.
        const bool aimAtRenames = trials % 2 == 0;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            const auto complete = [fd = fds[1]] { (void)!::write(fd, "r", 1); };
            for (bool withBackup = trials % 4 < 2;; withBackup = !withBackup) {
                try {
                    save(withBackup, complete);
                } catch (const platform::RuntimeError &e) {
                    std::fprintf(stderr, "child: %s\n", e.what());
                    ::_exit(1);
                } catch (...) {
                    ::_exit(1);
                }
            }
        }
        ::close(fds[1]);
        char byte = 0;
        if (aimAtRenames) {
            ASSERT_EQ(::read(fds[0], &byte, 1), 1);
            ::usleep(useconds_t(std::uniform_int_distribution<int>(0, 2000)(rng)));
        } else {
            ::usleep(useconds_t(delay(rng)));
        }
        ::kill(child, SIGKILL);
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed by itself";
        check(trials);
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GE(trials, 20);
}

// After a kill: the file's name, and the backup's when there is one, hold all of A or all of B.
inline void expectOneVersion(const QString &target, const QString &backup, const QByteArray &versionA,
                             const QByteArray &versionB, int trial)
{
    const auto contents = [](const QString &name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const QByteArray now = contents(target);
    ASSERT_TRUE(now == versionA || now == versionB)
        << "trial " << trial << ": " << (now == "<missing>" ? "missing" : "partial content");
    if (QFile::exists(backup)) {
        const QByteArray saved = contents(backup);
        ASSERT_TRUE(saved == versionA || saved == versionB) << "trial " << trial << ": backup";
    }
}

// After a kill: no ".sav" in `folder` and, once the next open or save there has removed the
// leftovers of killed runs, no work file either.
inline void expectNothingLeft(const QString &folder, int trial)
{
    for (const QString &entry : leftovers(folder))
        ASSERT_TRUE(WorkFile::isWorkName(QFile::encodeName(entry))) << "trial " << trial << ": " << entry.toStdString();
    WorkFile::removeLeftovers(folder);
    ASSERT_EQ(leftovers(folder), QStringList()) << "trial " << trial;
}

}  // namespace killtrials
