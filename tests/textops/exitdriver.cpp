// Loaded into the real korvan6 program (LD_PRELOAD) by the exit test, it does what a person
// would: it cancels the file manager when the start shows it, opens the windows named in
// KORVAN_DRIVER_OPEN (menu texts, "|" between them), and then chooses File > Exit once. It says
// on its output what it did; whether the process then ends is for the test to see.
#include "tests/support/drivenwindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>

namespace {

using drivenwindow::findItem;
using drivenwindow::mainWindow;

constexpr int PollMs = 50;

void say(const QString &what)
{
    std::printf("exit driver: %s\n", qPrintable(what));
    std::fflush(stdout);
}

void step()
{
    static bool done = false;
    if (done) return;
    // A dialog of the start (the file manager on a folder) is answered with Cancel.
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        say(QStringLiteral("cancelled ") + dialog->windowTitle());
        dialog->reject();
    } else if (QMainWindow *window = mainWindow()) {
        done = true;
        const QStringList open = qEnvironmentVariable("KORVAN_DRIVER_OPEN").split(u'|', Qt::SkipEmptyParts);
        for (const QString &text : open) {
            if (QAction *item = findItem(*window, text)) {
                item->trigger();
                say(QStringLiteral("opened ") + text);
            }
        }
        if (QAction *exit = findItem(*window, QStringLiteral("E&xit"))) {
            say(QStringLiteral("chose File > Exit"));
            exit->trigger();
        }
        return;
    }
    QTimer::singleShot(PollMs, step);
}

void startDriver()
{
    QTimer::singleShot(PollMs, step);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
