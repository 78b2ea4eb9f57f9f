// The order of the house, read off the sources: every product file's #include "..." must point
// into its own folder or into a folder below it, and no header may reach itself again through
// its includes. The order is written here once, and in the README's "Where things live".
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Lowest first. A file may include its own folder and any folder listed before it.
const QStringList kFloors = {
    // The stand-ins of the operating system, and the algorithms (Qt Core only).
    "platform/core",
    "startup/core", "fileengine/core", "editor/core", "textops/core", "printing/core",
    "dialogs/core", "tools/core", "search/core",
    // The stand-ins of the controls (Qt Gui and Widgets).
    "platform/rtf", "platform/widgets",
    // The flat button library: a program of its own, loaded by class id.
    "buttoncontrol",
    // The shared state of the run and the guards of its flags.
    "state",
    // The message box, the file manager and the common dialogs: no main window, no tool.
    "dialogs",
    // The main window and its editing windows: no command.
    "editor",
    // The commands, each using only those before it.
    "tools", "fileengine", "search", "textops", "printing",
    // The preview program, and the wiring of every command on top.
    "preview", "app",
    // The program's entry (main.cpp).
    "",
};

// Not product code.
const QStringList kOutside = {"tests", "bench", "fuzz", "build", "cmake", "docs", "resources", "scripts"};

QString sourceRoot()
{
    return QDir(QStringLiteral(KORVAN_SOURCE_DIR)).canonicalPath();
}

// The floor a file's folder stands on: the longest listed folder that holds it.
int floorOf(const QString &relative)
{
    const QString folder = relative.contains(QLatin1Char('/')) ? relative.section(QLatin1Char('/'), 0, -2) : QString();
    int best = -1;
    int bestLength = -1;
    for (int i = 0; i < kFloors.size(); ++i) {
        const QString &f = kFloors[i];
        const bool holds = f.isEmpty() ? folder.isEmpty() : (folder == f || folder.startsWith(f + QLatin1Char('/')));
        if (holds && f.size() > bestLength) {
            best = i;
            bestLength = int(f.size());
        }
    }
    return best;
}

QStringList productFiles()
{
    const QString root = sourceRoot();
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(root).relativeFilePath(it.next());
        const QString top = relative.section(QLatin1Char('/'), 0, 0);
        if (relative.contains(QLatin1Char('/')) && (kOutside.contains(top) || top.startsWith(QLatin1String("build"))))
            continue;
        files << relative;
    }
    files.sort();
    return files;
}

// The project files a file includes, by their path from the top.
QStringList includesOf(const QString &relative)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    QFile file(sourceRoot() + QLatin1Char('/') + relative);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList found;
    for (auto m = include.globalMatch(text); m.hasNext();) {
        const QString name = m.next().captured(1);
        if (QFile::exists(sourceRoot() + QLatin1Char('/') + name)) found << name;
    }
    return found;
}

TEST(Layering, EveryProductFolderHasAFloor)
{
    const QStringList files = productFiles();
    ASSERT_GT(files.size(), 100) << "no sources under " << qPrintable(sourceRoot());
    for (const QString &f : files)
        EXPECT_GE(floorOf(f), 0) << qPrintable(f) << ": its folder is not in the order of floors";
}

TEST(Layering, IncludesRunDownward)
{
    for (const QString &f : productFiles()) {
        const int own = floorOf(f);
        for (const QString &inc : includesOf(f)) {
            const int target = floorOf(inc);
            EXPECT_TRUE(target == own || (target >= 0 && target < own))
                << qPrintable(f) << " (" << qPrintable(kFloors.value(own)) << ") includes "
                << qPrintable(inc) << " (" << qPrintable(kFloors.value(target))
                << "), which is not below it";
        }
    }
}

TEST(Layering, NoFileReachesItselfThroughItsIncludes)
{
    QHash<QString, QStringList> graph;
    for (const QString &f : productFiles()) graph.insert(f, includesOf(f));

    // Depth-first walk; a file met again while it is still on the path closes a circle.
    enum class Mark { None, OnPath, Done };
    QHash<QString, Mark> mark;
    QStringList path;
    QStringList circles;
    std::function<void(const QString &)> visit = [&](const QString &f) {
        mark[f] = Mark::OnPath;
        path << f;
        for (const QString &next : graph.value(f)) {
            if (mark.value(next) == Mark::OnPath)
                circles << (path.mid(path.indexOf(next)) << next).join(QStringLiteral(" -> "));
            else if (mark.value(next) == Mark::None)
                visit(next);
        }
        path.removeLast();
        mark[f] = Mark::Done;
    };
    for (auto it = graph.cbegin(); it != graph.cend(); ++it)
        if (mark.value(it.key()) == Mark::None) visit(it.key());
    EXPECT_TRUE(circles.isEmpty()) << qPrintable(circles.join(QLatin1Char('\n')));
}

// The check itself: a file in the wrong place is seen.
TEST(Layering, FloorsAreFoundByFolder)
{
    struct Case {
        const char *file;
        const char *floor;
    };
    const Case cases[] = {
        {"platform/core/codec.h", "platform/core"},
        {"platform/widgets/textbox.h", "platform/widgets"},
        {"fileengine/core/kernelio.h", "fileengine/core"},
        {"fileengine/savecommands.cpp", "fileengine"},
        {"editor/fedit.h", "editor"},
        {"app/basmain.cpp", "app"},
        {"main.cpp", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(kFloors.value(floorOf(QString::fromLatin1(c.file))), QLatin1String(c.floor)) << c.file;
    EXPECT_LT(floorOf("dialogs/iobox.h"), floorOf("editor/fedit.h"));
    EXPECT_LT(floorOf("editor/fedit.h"), floorOf("fileengine/savecommands.h"));
    EXPECT_EQ(floorOf("unknown/thing.h"), -1);
}

}  // namespace
