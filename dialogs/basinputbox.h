#pragma once

#include "platform/core/msgbox.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

// The editor's message and input box service. Both functions fill the Iobox properties
// (Iobox::props()), ask the asker in force (the real box in the program, a script under test),
// take the answer over into the properties and give the focus back to the editor.

using MsgKind = platform::MsgKind;
using MsgAnswer = platform::MsgAnswer;

// Answers MsgAnswer::None when no box ever answered. A non-modal box stays on top and lets the
// main window work until it closes.
MsgAnswer ShowMsgBox(const QString &text, MsgKind msgType, const QString &title, bool modal = true);

// False when the box was cancelled (Default is then empty), true otherwise. The caller sets
// Verify, Casesv, Binary and CarType before and reads Default, Verify, Casesv, Binary, Ansicode
// and Unicode after.
bool ShowInputBox(const QString &prompt, const QString &title, const QString &defaultText);

// Restores the main window and focuses the current edit window. The main window installs the
// handler once (setFocusEditorHandler); without one, FocusEditor does nothing.
void FocusEditor();
void setFocusEditorHandler(std::function<void()> handler);

// Window positions: the form centred on its screen, or over its owner; either way wholly on the
// screen.
void CenterOnScreen(QWidget *form);
void CenterOnOwner(QWidget *form, QWidget *owner);

// Moves a top-level window that reaches past the work area of its screen back inside it.
void KeepOnScreen(QWidget *form);
