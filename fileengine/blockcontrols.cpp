#include "fileengine/blockcontrols.h"

#include "editor/fedit.h"
#include "state/state.h"
#include "fileengine/blocknavigation.h"

#include <QLocale>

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
    s.BlockState[slot] = BlockMode::Blocks;
    f.showBlockControls(true);
}

void HideBlockControls(int slot)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    s.BlockState[slot] = BlockMode::Whole;
    f.showBlockControls(false);
}

void ShowLengthLabel(int64_t length)
{
    MainForm().showLength(QStringLiteral(" LOF= ") + grouped(length));
}

void ShowCharacterLabel(int64_t count)
{
    MainForm().showCharacters(QStringLiteral(" CAR= ") + grouped(count));
}
