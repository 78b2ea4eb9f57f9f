#include "dialogs/basinputbox.h"

#include "dialogs/core/screenfit.h"
#include "dialogs/iobox.h"
#include "dialogs/twips.h"
#include "state/doevents.h"
#include "platform/core/asker.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace {

// The one hook into the main window, installed by it at start-up.
std::function<void()> &focusEditorHandler()
{
    static std::function<void()> handler;
    return handler;
}

bool beepsBeforeShowing(MsgKind msgType) { return msgType != MsgKind::List; }

// Half the difference of two pixel lengths, in whole twips, back in pixels.
int centredOffsetX(int outer, int inner)
{
    const long twips = std::lround((outer - inner) * TwipsPerPixelX());
    return twipsToPixelsX(twips / 2);
}

int centredOffsetY(int outer, int inner)
{
    const long twips = std::lround((outer - inner) * TwipsPerPixelY());
    return twipsToPixelsY(twips / 2);
}

void moveInsideWorkArea(QWidget *form)
{
    QRect f = form->frameGeometry();
    const QScreen *screen = QGuiApplication::screenAt(f.center());
    if (!screen) screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // A window larger than the work area (a small screen, a large scale) gives up size rather
    // than controls, as far as its layout lets it; a fixed-size window can only move.
    if (form->minimumSize() != form->maximumSize() && !form->isMaximized() && !form->isFullScreen()) {
        const QSize frameExtra = f.size() - form->size();
        const QSize minimum = form->minimumSizeHint().expandedTo(form->minimumSize());
        const QSize fit = SizeInsideArea(f.size(), area.size(), minimum + frameExtra) - frameExtra;
        if (fit != form->size()) {
            form->resize(fit);
            f = form->frameGeometry();
        }
    }
    const QPoint inside = InsideArea(f, area);
    if (inside != f.topLeft()) form->move(inside);
}

}  // namespace

MsgAnswer ShowMsgBox(const QString &text, MsgKind msgType, const QString &title, bool modal)
{
    IoboxProps &p = Iobox::props();
    p.BoxType = IoboxProps::MessageBox;
    p.Msgtext = text;
    p.MsgType = platform::toInt(msgType);
    p.Title = title;
    if (beepsBeforeShowing(msgType)) platform::beep();
    p.TakeMessageAnswer(platform::asker().ask(p.ToQuestion(modal)));
    FocusEditor();
    return p.TaggedAnswer();
}

bool ShowInputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    IoboxProps &p = Iobox::props();
    p.BoxType = IoboxProps::InputBox;
    p.Prompt = prompt;
    p.Title = title;
    p.Default = defaultText;
    const QString field = p.LoadInput();
    p.TakeInputAnswer(platform::asker().ask(p.ToQuestion(true, field)));
    DoEvents();
    FocusEditor();
    return p.Tagged != QStringLiteral("2,Cancel");
}

void FocusEditor()
{
    if (focusEditorHandler()) focusEditorHandler()();
}

void setFocusEditorHandler(std::function<void()> handler)
{
    focusEditorHandler() = std::move(handler);
}

void CenterOnScreen(QWidget *form)
{
    const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect s = screen->geometry();
    const QRect f = form->frameGeometry();
    form->move(s.x() + centredOffsetX(s.width(), f.width()),
               s.y() + centredOffsetY(s.height(), f.height()));
    KeepOnScreen(form);
}

void CenterOnOwner(QWidget *form, QWidget *owner)
{
    const QRect o = owner->frameGeometry();
    const QRect f = form->frameGeometry();
    form->move(o.x() + centredOffsetX(o.width(), f.width()),
               o.y() + centredOffsetY(o.height(), f.height()));
    KeepOnScreen(form);
}

void KeepOnScreen(QWidget *form)
{
    if (!form) return;
    moveInsideWorkArea(form);
    // The window system's frame is known only once the window shows, and on X11 a moment
    // after that: look again then.
    QTimer::singleShot(0, form, [form] {
        if (form->isVisible()) moveInsideWorkArea(form);
    });
}
