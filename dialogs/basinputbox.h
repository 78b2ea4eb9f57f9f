#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

// The editor's message and input box service. Both functions fill the Iobox properties
// (Iobox::props()), ask the asker in force (the real box in the program, a script under test),
// take the answer over into the properties and give the focus back to the editor.

// Kinds: 1 information, 2 warning, 3 error (OK), 4 OK/Cancel, 5 Yes/No/Cancel, 6 scrolling list,
// 7 information in a small font. Answers: 1 OK, 2 Cancel, 6 Yes, 7 No; 0 when no box ever
// answered. A non-modal box stays on top and lets the main window work until it closes.
int ShowMsgBox(const QString &text, int32_t msgType, const QString &title, bool modal = true);

// False when the box was cancelled (Default is then empty), true otherwise. The caller sets
// Verify, Casesv, Binary and CarType before and reads Default, Verify, Casesv, Binary, Ansicode
// and Unicode after.
bool ShowInputBox(const QString &prompt, const QString &title, const QString &defaultText);

// Restores the main window and focuses the current edit window. The main window installs the
// handler once (setFocusEditorHandler); without one, FocusEditor does nothing.
void FocusEditor();
void setFocusEditorHandler(std::function<void()> handler);

// Window positions: the form centred on its screen, or over its owner.
void CenterOnScreen(QWidget *form);
void CenterOnOwner(QWidget *form, QWidget *owner);
