// bench_findfiles [files, default 100000] [folders, default 10000]: the find-files walk over a
// generated tree in TMPDIR (folders nested three levels, files spread over them, one in ten
// named *.txt), writing its list as the command does, side by side with
// `find DIR -xdev -name '*.txt'` on the same tree, each run twice (the second with a warm cache).
// The tree is removed at the end.

#include "search/core/folderwalk.h"
#include "search/core/foundlist.h"
#include "search/core/namepattern.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

void makeTree(const QString &root, int files, int folders)
{
    // 10 top folders, each with 10 second-level ones, the rest below them.
    QStringList dirs;
    for (int i = 0; i < folders; ++i) {
        const QString d = QStringLiteral("%1/d%2/e%3/f%4").arg(root).arg(i % 10).arg((i / 10) % 10).arg(i);
        QDir().mkpath(d);
        dirs << d;
    }
    for (int i = 0; i < files; ++i) {
        const QByteArray name = QFile::encodeName(dirs[i % folders])
            + (i % 10 == 0 ? QByteArray("/file%1.txt") : QByteArray("/file%1.dat")).replace("%1", QByteArray::number(i));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT, 0644);
        if (fd >= 0) ::close(fd);
    }
}

double walkSeconds(const QString &root, const QString &list, int32_t &found)
{
    QElapsedTimer t;
    t.start();
    FoundList out(list);
    FolderWalk walk(NamePattern(QStringLiteral("*.txt")), out, [](QByteArrayView) { return true; });
    walk.run(QFile::encodeName(root));
    out.close();
    found = out.count();
    return t.nsecsElapsed() / 1e9;
}

double findSeconds(const QString &root, int &lines)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("find"), {root, QStringLiteral("-xdev"), QStringLiteral("-name"), QStringLiteral("*.txt")});
    p.waitForFinished(-1);
    const QByteArray out = p.readAllStandardOutput();
    lines = int(out.count('\n'));
    return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char **argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int folders = argc > 2 ? std::atoi(argv[2]) : 10000;
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/bench_findfiles-XXXXXX"));
    if (!dir.isValid() || files < 1 || folders < 1) return 1;
    const QString root = dir.path() + QStringLiteral("/tree");
    std::printf("generating %d files in %d folders...\n", files, folders);
    makeTree(root, files, folders);
    const QString list = dir.path() + QStringLiteral("/Findfile.asc");
    for (int round = 1; round <= 2; ++round) {
        int32_t found = 0;
        int lines = 0;
        const double ours = walkSeconds(root, list, found);
        const double theirs = findSeconds(root, lines);
        std::printf("round %d: walk %.3f s (%d found, list %lld bytes), find -xdev %.3f s (%d found), ratio %.2f\n",
                    round, ours, found, static_cast<long long>(QFile(list).size()), theirs, lines,
                    theirs > 0 ? ours / theirs : 0.0);
    }
    return 0;
}
