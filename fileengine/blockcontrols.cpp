/*
 * Sets the status row's block controls and its length and character labels. Showing the controls
 * refreshes the percentage label and marks the slot's BlockState as Blocks; hiding them marks it
 * Whole.
 */
#include "fileengine/blockcontrols.h"

#include "editor/fedit.h"
#include "state/state.h"
#include "fileengine/blocknavigation.h"

#include <QLocale>

// QLocale() is the system's locale unless the program (or a test) set another default.
QString GroupedNumber(int64_t value)
{
    // In an English locale, 1234567 gives "1,234,567".
    return QLocale().toString(qlonglong(value));
}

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
    // For example, 1234567 in an English locale is shown as " LOF= 1,234,567".
    MainForm().showLength(QStringLiteral(" LOF= ") + GroupedNumber(length));
}

void ShowCharacterLabel(int64_t count)
{
    MainForm().showCharacters(QStringLiteral(" CAR= ") + GroupedNumber(count));
}
