#include "fileengine/blockcontrols.h"

#include "editor/fedit.h"
#include "editor/state.h"
#include "fileengine/blocknavigation.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

// QLocale() is the system's locale unless the program (or a test) set another default.
QString grouped(int64_t value)
{
    return QLocale().toString(qlonglong(value));
}

}  // namespace

void ShowBlockControls(int slot)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    UpdatePercentLabel(slot);
    f.Labperc->show();
    s.BlockState[slot] = 2;
    f.btnNext->show();
    f.btnNext->setEnabled(true);
    f.btnBack->show();
    f.btnBack->setEnabled(false);
    f.setCommandEnabled(f.mnuGoto, true);
    f.setCommandEnabled(f.mnuBlockNext, true);
    f.setCommandEnabled(f.mnuBlockPrev, false);
}

void HideBlockControls(int slot)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    f.Labperc->hide();
    s.BlockState[slot] = 1;
    for (QWidget *w : {static_cast<QWidget *>(f.btnNext), static_cast<QWidget *>(f.btnBack),
                       static_cast<QWidget *>(f.lblGoTo), static_cast<QWidget *>(f.txtBlockNum)})
        w->hide();
    for (QAction *item : {f.mnuGoto, f.mnuBlockNext, f.mnuBlockPrev}) f.setCommandEnabled(item, false);
}

void ShowLengthLabel(int64_t length)
{
    FEdit &f = MainForm();
    // The label keeps its place at the left of the bottom row, its text flush right in it;
    // the right end of the row belongs to Labperc.
    f.Lablof->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.setLabelCaption(f.Lablof, QStringLiteral(" LOF= ") + grouped(length));
}

void ShowCharacterLabel(int64_t count)
{
    FEdit &f = MainForm();
    f.setLabelCaption(f.Labcar, QStringLiteral(" CAR= ") + grouped(count));
    f.lblRows->move(f.Labcar->x() + f.Labcar->width(), f.lblRows->y());
}
