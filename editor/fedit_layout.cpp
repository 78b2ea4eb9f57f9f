// The placement of the status rows, the toolbar and the editing windows.
#include "editor/fedit.h"

#include "editor/doevents.h"
#include "editor/scopedvalue.h"
#include "editor/state.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"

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
    int width;
    int height;
};

}  // namespace

int FEdit::pxX(int twips) const
{
    return qRound(double(twips) / State().TwipsPerPixelX);
}

int FEdit::pxY(int twips) const
{
    return qRound(double(twips) / State().TwipsPerPixelY);
}

void FEdit::applyDesignSizes()
{
    // Design sizes, grown where the font needs more room so that every caption stays readable.
    const auto size = [this](QWidget *w, DesignSize d) {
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
    Lablof->move(pxX(60), pxY(5370));
    LabMsg->move(pxX(60), pxY(5370));
    for (int i = 0; i < 2; ++i) {
        WinTxt[i]->setGeometry(0, pxY(450), pxX(i == 0 ? 9930 : 9360), pxY(4800));
        WinBin[i]->setGeometry(0, pxY(450), pxX(9360), pxY(4800));
    }
}

void FEdit::setLabelCaption(QLabel *label, const QString &caption)
{
    label->setText(caption);
    label->resize(label->sizeHint().width(), label->height());
}

void FEdit::PlaceTopRow()
{
    for (QLabel *l : {Labcar, lblRows, Labmod}) l->move(l->x(), 8);
    for (QCheckBox *c : {chkRO, chkCanc, chkInsert}) c->move(c->x(), 9);
}

void FEdit::placeModeRow()
{
    const int w = centralWidget()->width();
    Labmod->resize(Labmod->fontMetrics().horizontalAdvance(Labmod->text() + QLatin1Char('X')),
                   Labmod->height());
    Labmod->move(w - Labmod->width() - 4, Labmod->y());
    chkInsert->move(Labmod->x() - pxX(750), chkInsert->y());
    chkCanc->move(chkInsert->x() - pxX(960), chkCanc->y());
    chkRO->move(chkCanc->x() - pxX(1530), chkRO->y());
}

void FEdit::Form_Resize()
{
    EditorState &s = State();
    if (s.LockEvents || isMinimized()) return;
    if (!sCaption.isEmpty()) {
        setWindowTitle(sCaption);
        sCaption.clear();
    }
    Maximized = isMaximized();

    const int w = centralWidget()->width();
    const int h = centralWidget()->height();
    picTool->resize(w, picTool->height());
    placeModeRow();
    Labperc->move(w - Labperc->width() - 4, Labperc->y());

    for (QWidget *c : {static_cast<QWidget *>(Lablof), static_cast<QWidget *>(LabMsg),
                       static_cast<QWidget *>(Labperc)})
        c->move(c->x(), h - c->height() - 6);
    for (QWidget *c : {static_cast<QWidget *>(btnBack), static_cast<QWidget *>(btnNext),
                       static_cast<QWidget *>(txtBlockNum)})
        c->move(c->x(), h - c->height() - 4);
    for (QLabel *c : {lblCode, lblGoTo}) c->move(c->x(), h - c->height() - 5);

    const int top = picTool->isVisible() ? picTool->height() : Labcar->y() + 2 * Labcar->height();
    const int bottom = Lablof->y() - 8;
    for (const auto &win : {std::array<QWidget *, 2>{WinTxt[0], WinTxt[1]},
                            std::array<QWidget *, 2>{WinBin[0], WinBin[1]}}) {
        QWidget *w0 = win[0];
        QWidget *w1 = win[1];
        w0->move(w0->x(), top);
        switch (s.WindowLayout) {
        case 1: {
            const int half = std::max(0, bottom - top) / 2;
            w0->setGeometry(w0->x(), top, std::max(0, w - 2 * w0->x()), half);
            w1->setGeometry(w1->x(), top + half, std::max(0, w - 2 * w1->x()), half);
            break;
        }
        case 2: {
            const int half = std::max(0, w - 2 * w0->x()) / 2;
            w0->setGeometry(w0->x(), top, half, std::max(0, bottom - top));
            w1->setGeometry(w0->x() + half, top, half, std::max(0, bottom - top));
            break;
        }
        default:
            w0->setGeometry(w0->x(), top, std::max(0, w - 2 * w0->x()), std::max(0, bottom - top));
            w1->setGeometry(w1->x(), top, std::max(0, w - 2 * w1->x()), std::max(0, bottom - top));
            break;
        }
    }

    btnBack->move((w - (btnBack->width() + lblCode->width() + btnNext->width())) / 2, btnBack->y());
    lblCode->move(btnBack->x() + btnBack->width(), lblCode->y());
    btnNext->move(btnBack->x() + btnBack->width() + lblCode->width(), btnNext->y());
    lblGoTo->move(btnNext->x() + btnNext->width() + 16, lblGoTo->y());
    txtBlockNum->move(lblGoTo->x() + lblGoTo->width(), txtBlockNum->y());
}

void FEdit::SetPosToolbar(bool force)
{
    const QLabel *last = lblRows->isVisible() ? lblRows : Labcar;
    const int x = last->x() + last->width();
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
    Form_Resize();
}

void FEdit::CorrectWindSize()
{
    EditorState &s = State();
    SettingsRecord &r = s.Settings.record;
    QRect area(0, 0, 1024, 768);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    const int tx = s.TwipsPerPixelX;
    const int ty = s.TwipsPerPixelY;
    const int l = area.left(), t = area.top(), r_ = area.right() + 1, b = area.bottom() + 1;
    if (r.windowLeft < 0) r.windowLeft = l * tx;
    if (r.windowWidth > (r_ - l) * tx) r.windowWidth = (r_ - l) * tx;
    if (r.windowLeft + r.windowWidth > (r_ - l) * tx) r.windowLeft = r_ * tx - r.windowWidth;
    if (r.windowTop < 0) r.windowTop = t * ty;
    if (r.windowHeight > (b - t) * ty) r.windowHeight = (b - t) * ty;
    if (r.windowTop + r.windowHeight > (b - t) * ty) r.windowTop = b * ty - r.windowHeight;

    {
        const EventsLock lock;
        // The saved placement is the whole window, frame included; the frame is not known
        // before the window is shown, so the placement goes to the inner geometry.
        setGeometry(r.windowLeft / tx, r.windowTop / ty, r.windowWidth / tx, r.windowHeight / ty);
        if (r.windowMaximized) showMaximized();
    }
    Form_Resize();
}

void FEdit::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void FEdit::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) Form_Resize();
}

void FEdit::ArrangeWindows(int mode)
{
    EditorState &s = State();
    if (s.LockEvents) return;
    const int from = s.WindowLayout;
    if (from == mode || from < 0 || from > 2 || mode < 0 || mode > 2) return;
    arrangeTiles(from, mode);
    Form_Resize();
}

void FEdit::arrangeTiles(int from, int mode)
{
    EditorState &s = State();
    const EventsLock lock;
    const QWidget *current = currentWindow();
    const int h = current->height();
    const int w = current->width();
    const int top = picTool->isVisible() ? picTool->height() : Labcar->y() + 2 * Labcar->height();
    const int other = 1 - s.CurFile;
    QWidget *otherWindow = s.isRich(other) ? static_cast<QWidget *>(WinBin[other]) : WinTxt[other];

    for (const auto &win : {std::array<QWidget *, 2>{WinTxt[0], WinTxt[1]},
                            std::array<QWidget *, 2>{WinBin[0], WinBin[1]}}) {
        QWidget *w0 = win[0];
        QWidget *w1 = win[1];
        w0->move(w0->x(), top);
        if (from == 0 && mode == 1) {
            w0->resize(w0->width(), h / 2);
            w1->setGeometry(w1->x(), top + w0->height(), w1->width(), w0->height());
        } else if (from == 0 && mode == 2) {
            w0->resize(w / 2, w0->height());
            w1->setGeometry(w0->width(), w1->y(), w0->width(), w1->height());
        } else if (from == 2 && mode == 1) {
            w0->resize(2 * w, h / 2);
            w1->setGeometry(0, top + w0->height(), 2 * w, w0->height());
        } else if (from == 1 && mode == 2) {
            w0->resize(w / 2, 2 * h);
            w1->setGeometry(w0->width(), top, w0->width(), 2 * h);
        } else if (from == 2 && mode == 0) {
            w0->setGeometry(0, top, 2 * w, w0->height());
            w1->setGeometry(0, w1->y(), 2 * w, w1->height());
        } else {  // 1 -> 0
            w0->resize(w0->width(), 2 * h);
            w1->setGeometry(w1->x(), top, w1->width(), 2 * h);
        }
    }
    otherWindow->setVisible(mode != 0);
    s.WindowLayout = int16_t(mode);
}

void FEdit::mnuTile_Click(int index)
{
    // The entry has already inverted its own check mark.
    mnuToggleScreen[0]->setChecked(false);
    mnuTile[1 - index]->setChecked(false);
    if (mnuTile[index]->isChecked()) {
        ArrangeWindows(index == 0 ? 1 : 2);
    } else {
        mnuToggleScreen[0]->setChecked(true);
        ArrangeWindows(0);
    }
}

void FEdit::mnuToggleScreen_Click()
{
    // The entry has already inverted its own check mark: unchecked now means it was checked.
    if (!mnuToggleScreen[0]->isChecked()) {
        mnuToggleScreen[0]->setChecked(true);
        return;
    }
    for (QAction *tile : mnuTile) tile->setChecked(false);
    ArrangeWindows(0);
}
