// The placement of the status rows, the toolbar and the editing windows.
#include "editor/fedit.h"

#include "state/doevents.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "startup/core/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

// The design sizes of the controls, in twips.
struct DesignSize {
    // Width in twips, turned into pixels by pxX when it is applied.
    int width;
    int height;
};

// A window's rectangle in pixels as the settings keep it, in twips.
WindowPlacement placementOf(const QRect &g, bool maximized)
{
    const EditorState &s = State();
    return WindowPlacement{double(g.x()) * s.TwipsPerPixelX, double(g.y()) * s.TwipsPerPixelY,
                           double(g.width()) * s.TwipsPerPixelX, double(g.height()) * s.TwipsPerPixelY, maximized};
}

}  // namespace

// Twips divided by the horizontal factor, rounded to the nearest pixel; at 15, the toolbar's 9945
// twips give 663 pixels.
int FEdit::pxX(int twips) const
{
    return qRound(double(twips) / State().TwipsPerPixelX);
}

int FEdit::pxY(int twips) const
{
    return qRound(double(twips) / State().TwipsPerPixelY);
}

// Gives the controls their first sizes; Form_Resize later moves them and stretches the toolbar and
// the editing windows, so only widths and heights set here last.
void FEdit::applyDesignSizes()
{
    // Design sizes, grown where the font needs more room so that every caption stays readable.
    const auto size = [this](QWidget *w, DesignSize d) {
        // Each side takes the larger of the design size and the size hint, so a large font widens
        // a control but a small font never shrinks it below its design size.
        w->resize(std::max(pxX(d.width), w->sizeHint().width()),
                  std::max(pxY(d.height), w->sizeHint().height()));
    };
    picTool->setGeometry(0, 0, pxX(9945), pxY(510));
    picUcTool->setGeometry(pxX(870), 0, pxX(4515), pxY(510));
    size(Labcar, {780, 255});
    size(lblRows, {630, 255});
    size(chkRO, {1425, 225});
    size(chkCanc, {855, 225});
    size(chkInsert, {675, 225});
    size(Labmod, {555, 255});
    size(Lablof, {690, 240});
    size(LabMsg, {3000, 240});
    size(btnBack, {1065, 280});
    size(lblCode, {360, 270});
    size(btnNext, {1065, 280});
    size(lblGoTo, {720, 255});
    size(txtBlockNum, {960, 280});
    size(Labperc, {120, 240});
    Labcar->move(pxX(60), pxY(60));
    // Lablof and LabMsg share one place on the bottom row; Form_Resize later sets their height
    // from the window's bottom edge.
    Lablof->move(pxX(60), pxY(5370));
    LabMsg->move(pxX(60), pxY(5370));
    for (int i = 0; i < 2; ++i) {
        // Text window 0 starts wider than window 1 and than both rich windows; the first
        // Form_Resize retiles all four anyway.
        WinTxt[i]->setGeometry(0, pxY(450), pxX(i == 0 ? 9930 : 9360), pxY(4800));
        WinBin[i]->setGeometry(0, pxY(450), pxX(9360), pxY(4800));
    }
}

// The width follows the new text's size hint and the height is kept, so a longer caption never
// gets cut off.
void FEdit::setLabelCaption(QLabel *label, const QString &caption)
{
    label->setText(caption);
    label->resize(label->sizeHint().width(), label->height());
}

void FEdit::PlaceTopRow()
{
    // Fixed pixel rows: labels at y 8 and checkboxes at y 9; their x positions come from
    // placeModeRow and the design positions.
    for (QLabel *l : {Labcar, lblRows, Labmod}) l->move(l->x(), 8);
    for (QCheckBox *c : {chkRO, chkCanc, chkInsert}) c->move(c->x(), 9);
}

// Right-aligns the mode label and steps the three checkboxes to its left by fixed twip gaps. With
// a width of 800, a Labmod width of 50 and 15 twips per pixel, Labmod goes to 746, chkInsert to
// 696, chkCanc to 632 and chkRO to 530.
void FEdit::placeModeRow()
{
    const int w = centralWidget()->width();
    // One extra 'X' of width is added so the caption never touches the edge.
    Labmod->resize(Labmod->fontMetrics().horizontalAdvance(Labmod->text() + QLatin1Char('X')),
                   Labmod->height());
    Labmod->move(w - Labmod->width() - 4, Labmod->y());
    chkInsert->move(Labmod->x() - pxX(750), chkInsert->y());
    chkCanc->move(chkInsert->x() - pxX(960), chkCanc->y());
    chkRO->move(chkCanc->x() - pxX(1530), chkRO->y());
}

int FEdit::editingTop() const
{
    // With the toolbar shown, editing starts right under it; otherwise it starts two label heights
    // below Labcar's top.
    return picTool->isVisible() ? picTool->height() : Labcar->y() + 2 * Labcar->height();
}

void FEdit::placeWindows(const std::array<QRect, 2> &textWindows,
                         const std::array<QRect, 2> &richWindows)
{
    for (int i = 0; i < 2; ++i) {
        WinTxt[i]->setGeometry(textWindows[i]);
        WinBin[i]->setGeometry(richWindows[i]);
    }
}

void FEdit::addWindowStateHook(std::function<void(bool)> hook)
{
    // Hooks run from Form_Resize, with true when the window is minimized and false otherwise, in
    // the order they were added.
    m_windowStateHooks.push_back(std::move(hook));
}

void FEdit::Form_Resize()
{
    EditorState &s = State();
    // Layout is skipped while events are locked; callers that lock call Form_Resize themselves
    // once the lock's scope has closed.
    if (s.LockEvents) return;
    // A minimized window is not laid out; only the hooks learn about it.
    if (isMinimized()) {
        for (const auto &hook : m_windowStateHooks) hook(true);
        return;
    }
    // A pending title is applied once, on the first resize that is not minimized, and then
    // cleared.
    if (!sCaption.isEmpty()) {
        setWindowTitle(sCaption);
        sCaption.clear();
    }
    for (const auto &hook : m_windowStateHooks) hook(false);
    if (!standsForMaximized()) m_maximizedStandIn = QSize();
    Maximized = isMaximized() || standsForMaximized();

    const int w = centralWidget()->width();
    const int h = centralWidget()->height();
    picTool->resize(w, picTool->height());
    // The mode row is placed before Labperc, and the bottom row before the editing windows,
    // because both later steps read positions set here.
    placeModeRow();
    Labperc->move(w - Labperc->width() - 4, Labperc->y());

    for (QWidget *c : {static_cast<QWidget *>(Lablof), static_cast<QWidget *>(LabMsg),
                       static_cast<QWidget *>(Labperc)})
        c->move(c->x(), h - c->height() - 6);
    for (QWidget *c : {static_cast<QWidget *>(btnBack), static_cast<QWidget *>(btnNext),
                       static_cast<QWidget *>(txtBlockNum)})
        c->move(c->x(), h - c->height() - 4);
    for (QLabel *c : {lblCode, lblGoTo}) c->move(c->x(), h - c->height() - 5);

    const int top = editingTop();
    // The editing area ends 8 pixels above Lablof, so Lablof must already sit at its new height
    // for this to be correct.
    const int bottom = Lablof->y() - 8;
    // Text and rich windows are tiled by the same layout over the same area, so switching a slot's
    // mode shows a window of the same size.
    placeWindows(TileWindows(s.WindowLayout, {WinTxt[0]->geometry(), WinTxt[1]->geometry()}, w, top, bottom),
                 TileWindows(s.WindowLayout, {WinBin[0]->geometry(), WinBin[1]->geometry()}, w, top, bottom));

    // Centres the back, code and next group: with w 800 and widths 70, 24 and 70, btnBack goes to
    // 318, lblCode to 388 and btnNext to 412.
    btnBack->move((w - (btnBack->width() + lblCode->width() + btnNext->width())) / 2, btnBack->y());
    lblCode->move(btnBack->x() + btnBack->width(), lblCode->y());
    btnNext->move(btnBack->x() + btnBack->width() + lblCode->width(), btnNext->y());
    lblGoTo->move(btnNext->x() + btnNext->width() + 16, lblGoTo->y());
    txtBlockNum->move(lblGoTo->x() + lblGoTo->width(), txtBlockNum->y());
}

void FEdit::SetPosToolbar(bool force)
{
    // The toolbar follows the last visible top-row label: lblRows when row numbers are on,
    // otherwise Labcar.
    const QLabel *last = lblRows->isVisible() ? lblRows : Labcar;
    const int x = last->x() + last->width();
    // Without force, the toolbar is moved only when it would overlap that label, that is when it
    // lies less than 4 pixels to its right.
    if (picUcTool->x() >= x + 4 && !force) return;
    picUcTool->move(x + 4, picUcTool->y());
}

void FEdit::mnuToolbar_Click()
{
    // The menu has already inverted its own check mark.
    State().Settings.record.toolbarVisible = mnuToolbar->isChecked();
    picUcTool->setVisible(mnuToolbar->isChecked());
    PlaceTopRow();
    if (mnuToolbar->isChecked()) SetPosToolbar(false);
    // A full relayout follows, because the top row changed.
    Form_Resize();
}

// Fits the stored placement onto an available screen area, writes the fitted values back to the
// settings and applies them; the primary screen's area is listed first, so it is tried before the
// others.
void FEdit::CorrectWindSize()
{
    EditorState &s = State();
    SettingsRecord &r = s.Settings.record;
    const TwipsPerPixel tpp{s.TwipsPerPixelX, s.TwipsPerPixelY};
    // The screen the window was on, or the primary screen when it is on none of them now.
    QList<QRect> areas;
    if (const QScreen *primary = QGuiApplication::primaryScreen()) areas.append(primary->availableGeometry());
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) areas.append(screen->availableGeometry());
    const Placement saved{r.windowLeft, r.windowTop, r.windowWidth, r.windowHeight};
    // With no screens reported, the saved placement is used unchanged.
    const Placement fitted = areas.isEmpty() ? saved : FitToWorkArea(saved, WorkAreaFor(saved, areas, tpp), tpp);
    r.windowLeft = fitted.left;
    r.windowTop = fitted.top;
    r.windowWidth = fitted.width;
    r.windowHeight = fitted.height;

    {
        const EventsLock lock;
        // The saved placement is the whole window, frame included; the frame is not known
        // before the window is shown, so the placement goes to the inner geometry.
        setGeometry(fitted.left / tpp.x, fitted.top / tpp.y, fitted.width / tpp.x, fitted.height / tpp.y);
        if (r.windowMaximized) showMaximized();
    }
    // Runs after the lock's scope has closed.
    Form_Resize();
}

void FEdit::RestoreForm()
{
    const SettingsRecord &r = State().Settings.record;
    const TwipsPerPixel tpp{State().TwipsPerPixelX, State().TwipsPerPixelY};
    m_maximizedStandIn = QSize();
    // The window is made normal before its geometry is set, and events are processed before it is
    // maximized again, so the stored normal geometry is what maximizing later returns to.
    if (isMaximized()) showNormal();
    setGeometry(r.windowLeft / tpp.x, r.windowTop / tpp.y, r.windowWidth / tpp.x, r.windowHeight / tpp.y);
    DoEvents();
    if (r.windowMaximized) showMaximized();
}

bool FEdit::standsForMaximized() const
{
    // True only while a size was recorded, the window is not really maximized and its size still
    // equals that recorded size.
    return m_maximizedStandIn.isValid() && !isMaximized() && size() == m_maximizedStandIn;
}

WindowPlacement FEdit::placement() const
{
    // The normal geometry is preferred, so a maximized window still stores the size it returns to.
    return placementOf(normalGeometry().isValid() ? normalGeometry() : geometry(),
                       isMaximized() || standsForMaximized());
}

void FEdit::FixWindowToWorkArea()
{
    // A second measure finds the window already over the work area, its placement kept.
    if (standsForMaximized()) {
        Maximized = true;
        return;
    }
    SettingsRecord &r = State().Settings.record;
    // A plain normal window only has its placement stored.
    if (!isMaximized()) {
        StoreWindowPlacement(r, placement());
        Maximized = false;
        return;
    }
    // The normal geometry is read before showNormal, while it still holds the size to return to.
    const QRect normal = normalGeometry();
    showNormal();
    DoEvents();
    StoreWindowPlacement(r, placementOf(normal.isValid() ? normal : geometry(), false));
    r.windowMaximized = true;
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        // The whole window, frame and title included, covers the work area.
        const QRect outer = frameGeometry();
        const QRect inner = geometry();
        // The frame is the gap between the outer and inner rectangles, for example 8 pixels on
        // each side and 31 at the top for the title bar; taking it off the work area makes the
        // whole outer window cover that area exactly.
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        setGeometry(screen->availableGeometry().marginsRemoved(frame));
    }
    DoEvents();
    // Recorded after events have been processed, so it matches the size the window really got.
    m_maximizedStandIn = size();
    Maximized = true;
}

void FEdit::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Every resize runs the full layout.
    Form_Resize();
}

void FEdit::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Minimizing, maximizing and restoring go through the same layout, so the hooks and the
    // Maximized flag follow the window state.
    if (event->type() == QEvent::WindowStateChange) Form_Resize();
}

// Switches between single and double window layouts; both window sets are stepped from their
// current geometry and the current window's size.
void FEdit::ArrangeWindows(WindowArrangement mode)
{
    EditorState &s = State();
    if (s.LockEvents) return;
    {
        const EventsLock lock;
        const QSize current = currentWindow()->size();
        const int top = editingTop();
        bool changed = false;
        const auto text = StepArrangement(s.WindowLayout, mode, {WinTxt[0]->geometry(), WinTxt[1]->geometry()},
                                          current, top, &changed);
        // When the text windows would not change, nothing is moved, the layout is not stored and
        // no relayout is run.
        if (!changed) return;
        const auto rich = StepArrangement(s.WindowLayout, mode, {WinBin[0]->geometry(), WinBin[1]->geometry()},
                                          current, top);
        placeWindows(text, rich);
        // The layout is stored only after both sets have been placed, and ShowSlotWindows reads it
        // right away.
        s.WindowLayout = mode;
        ShowSlotWindows();
    }
    Form_Resize();
}

// Each slot shows exactly one of its two windows, chosen by whether it is rich. In the single
// layout only the current slot shows anything: with CurFile 1, both of slot 0's windows are
// hidden.
void FEdit::ShowSlotWindows()
{
    const EditorState &s = State();
    const bool tiled = s.WindowLayout != WindowArrangement::Single;
    for (int slot = 0; slot < 2; ++slot) {
        const bool shown = slot == s.CurFile || tiled;
        WinTxt[slot]->setVisible(shown && !s.isRich(slot));
        WinBin[slot]->setVisible(shown && s.isRich(slot));
    }
}

void FEdit::mnuTile_Click(int index)
{
    // The entry has already inverted its own check mark.
    mnuToggleScreen[0]->setChecked(false);
    // The two tile entries exclude each other, and the single entry is cleared whenever a tile
    // entry is clicked.
    mnuTile[1 - index]->setChecked(false);
    if (mnuTile[index]->isChecked()) {
        ArrangeWindows(index == 0 ? WindowArrangement::TiledHorizontal : WindowArrangement::TiledVertical);
    } else {
        mnuToggleScreen[0]->setChecked(true);
        ArrangeWindows(WindowArrangement::Single);
    }
}

void FEdit::mnuToggleScreen_Click()
{
    // The entry has already inverted its own check mark: unchecked now means it was checked.
    if (!mnuToggleScreen[0]->isChecked()) {
        mnuToggleScreen[0]->setChecked(true);
        return;
    }
    // Choosing the single window clears both tile entries.
    for (QAction *tile : mnuTile) tile->setChecked(false);
    ArrangeWindows(WindowArrangement::Single);
}
