/*
 * Runs Change Case on the current slot's selection and connects the five menu items to it. Each
 * item passes its position in the menu as the mode, so the menu order must follow
 * textops::CaseMode from Invert to Capitalize.
 */
#include "textops/casecommands.h"

#include "editor/editwindow.h"
#include "editor/fedit.h"
#include "state/state.h"
#include "textops/core/caseconvert.h"

#include <QAction>

void ChangeCase(int mode)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    if (s.FileMode[s.CurFile] == ModeBinary && f.GetToggleReadOnly()) return;
    // Modes outside Invert..Capitalize do nothing, including modes passed in through
    // Commands.ChangeCase.
    if (mode < int(textops::CaseMode::Invert) || mode > int(textops::CaseMode::Capitalize)) return;
    EditWindow window = EditWindow::ofSlot(s.CurFile);
    const QString selection = window.selText();
    if (selection.isEmpty()) return;
    window.setSelCharacters(textops::ChangeCase(selection, static_cast<textops::CaseMode>(mode)));
}

void ConnectCaseCommands(FEdit &form)
{
    const std::array<QAction *, 5> items{form.mnuInvCase, form.mnuUpCase, form.mnuLowCase, form.mnuSenCase,
                                         form.mnuCapCase};
    for (int mode = 0; mode < int(items.size()); ++mode)
        form.connectCommand(items[size_t(mode)], [mode] { ChangeCase(mode); });
    form.Commands.ChangeCase = ChangeCase;
}
