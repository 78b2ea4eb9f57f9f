#pragma once

// For the libraries loaded into the real korvan6 (the exit test's driver, the window bench's
// driver): the main window and its menu items as a person finds them.

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace drivenwindow {

// The item of any menu whose text, without its shortcut, is `text` ("E&xit").
inline QAction *findItem(QMainWindow &window, const QString &text)
{
    for (QAction *top : window.menuBar()->actions()) {
        if (!top->menu()) continue;
        for (QAction *item : top->menu()->actions())
            if (item->text().section(QLatin1Char('\t'), 0, 0) == text) return item;
    }
    return nullptr;
}

// The shown main window, once there is one.
inline QMainWindow *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<QMainWindow *>(w); main && main->isVisible()) return main;
    return nullptr;
}

}  // namespace drivenwindow
