// The status row as the commands set it: the length and block labels, the work message and the
// block controls.
#include "editor/fedit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void FEdit::showBlockPosition(const QString &caption)
{
    setLabelCaption(Labperc, caption);
    // Labperc is pinned to the right end of the central widget with a 4-pixel gap, using the
    // label's width as it stands after the caption is set. A 600-pixel central widget and a
    // 120-pixel label put it at x = 476.
    Labperc->move(centralWidget()->width() - Labperc->width() - 4, Labperc->y());
}

QString FEdit::blockPosition() const
{
    return Labperc->text();
}

bool FEdit::blockPositionShown() const
{
    return !Labperc->isHidden();
}

bool FEdit::workMessageShown() const
{
    return !LabMsg->isHidden();
}

QFont FEdit::workMessageFont() const
{
    return LabMsg->font();
}

void FEdit::setWorkMessage(const QString &caption)
{
    setLabelCaption(LabMsg, caption);
}

void FEdit::showWorkMessage(const QString &caption, int spareChars)
{
    setWorkMessage(caption);
    if (spareChars > 0) {
        // A run of spareChars 'X' characters reserves room. The label is widened to the pixel
        // advance of its caption plus that run, so spareChars 3 leaves space for about three more
        // characters; the height stays.
        const QString room(spareChars, u'X');
        LabMsg->resize(LabMsg->fontMetrics().horizontalAdvance(LabMsg->text() + room),
                       LabMsg->height());
    }
    // The work message and the length label Lablof share one place: showing one hides the other,
    // and hideWorkMessage reverses it.
    LabMsg->show();
    Lablof->hide();
}

void FEdit::hideWorkMessage()
{
    LabMsg->hide();
    Lablof->show();
}

void FEdit::showLength(const QString &caption)
{
    // The label keeps its place at the left of the bottom row, its text flush right in it; the
    // right end of the row belongs to Labperc.
    Lablof->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setLabelCaption(Lablof, caption);
}

void FEdit::showCharacters(const QString &caption)
{
    setLabelCaption(Labcar, caption);
    // lblRows sits directly right of Labcar, so its x is recomputed each time Labcar's caption is
    // set.
    lblRows->move(Labcar->x() + Labcar->width(), lblRows->y());
}

void FEdit::showRow(const QString &caption)
{
    setLabelCaption(lblRows, caption);
}

void FEdit::showBlockControls(bool blocks)
{
    if (blocks) {
        Labperc->show();
        btnNext->show();
        btnNext->setEnabled(true);
        btnBack->show();
        // Block mode starts at the first block: Next and its menu item are on, Back and the
        // previous item are off. setNextBlockEnabled and setPrevBlockEnabled update each pair
        // later.
        btnBack->setEnabled(false);
        setCommandEnabled(mnuGoto, true);
        setCommandEnabled(mnuBlockNext, true);
        setCommandEnabled(mnuBlockPrev, false);
        return;
    }
    Labperc->hide();
    // Leaving block mode also hides the go-to label and the block number field, which showing does
    // not bring back, and all three block commands are disabled.
    for (QWidget *w : {static_cast<QWidget *>(btnNext), static_cast<QWidget *>(btnBack),
                       static_cast<QWidget *>(lblGoTo), static_cast<QWidget *>(txtBlockNum)})
        w->hide();
    for (QAction *item : {mnuGoto, mnuBlockNext, mnuBlockPrev}) setCommandEnabled(item, false);
}

void FEdit::setNextBlockEnabled(bool on)
{
    btnNext->setEnabled(on);
    setCommandEnabled(mnuBlockNext, on);
}

void FEdit::setPrevBlockEnabled(bool on)
{
    btnBack->setEnabled(on);
    setCommandEnabled(mnuBlockPrev, on);
}

void FEdit::connectBlockButtons(std::function<void()> next, std::function<void()> back)
{
    // Every earlier clicked connection from these buttons to this receiver is dropped first.
    // Calling again therefore replaces the callbacks, and a click runs only the latest next or
    // back function.
    disconnect(btnNext, &QPushButton::clicked, this, nullptr);
    disconnect(btnBack, &QPushButton::clicked, this, nullptr);
    connect(btnNext, &QPushButton::clicked, this, [next = std::move(next)] { next(); });
    connect(btnBack, &QPushButton::clicked, this, [back = std::move(back)] { back(); });
}
