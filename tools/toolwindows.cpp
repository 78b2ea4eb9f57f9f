/*
 * Provides window helpers for the tool windows: keeping one on top, placing it against the main
 * window, and switching a control's cursor. PlaceToolWindow reads the main window's shape and
 * screen, lets tools::ToolWindowPlace choose the outer rectangle, then moves the window and
 * converts that height to a client size.
 */
#include "tools/toolwindows.h"

#include "dialogs/basinputbox.h"
#include "editor/fedit.h"
#include "tools/core/toolplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void SetTopMost(QWidget *window)
{
    // A window already on top is only raised, since changing the flag hides the window.
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        if (window) window->raise();
        return;
    }
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (shown) window->show();
}

void PlaceToolWindow(QWidget *window, bool fullHeight)
{
    if (!window || !HasMainForm()) return;
    const FEdit &f = MainForm();
    const tools::MainWindowShape shape = f.isMinimized()   ? tools::MainWindowShape::Minimized
                                         : f.isMaximized() ? tools::MainWindowShape::Maximized
                                                           : tools::MainWindowShape::Normal;
    const QScreen *screen = f.screen() ? f.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame includes the title bar; the rule speaks of the outer size.
    const QSize frame = window->frameGeometry().size();
    const QSize extra = frame - window->size();
    const auto place = tools::ToolWindowPlace(screen->availableGeometry(), f.frameGeometry(), shape, frame,
                                              fullHeight);
    if (!place) return;
    window->move(place->topLeft());
    // extra is the title bar and border height; with a 520-pixel place and 30 pixels of extra, the
    // client height becomes 490, and never less than 1.
    if (fullHeight) window->resize(window->width(), qMax(1, place->height() - extra.height()));
    KeepOnScreen(window);
}

void SetHandCursor(QWidget *control)
{
    if (control) control->setCursor(Qt::PointingHandCursor);
}

void ResetCursor(QWidget *control)
{
    if (control) control->unsetCursor();
}
