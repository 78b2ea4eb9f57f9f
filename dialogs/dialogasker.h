#pragma once

#include "platform/core/asker.h"
#include "platform/core/msgbox.h"

class QWidget;

// The asker of the running program: every question becomes a real dialog. The program installs
// one at start-up (platform::setAsker); tests install a scripted asker instead.
//
// Question.extra keys read here: MessageBox/InputBox: the Iobox properties (see IoboxProps) and
// "modal"; OpenFileName/SaveFileName: "filter" (Qt filter string), "defaultExtension";
// Font: "font" (QFont), "effects" (bool: underline and strike-out offered), "color" (QColor: a
// colour is chosen with the font); Color: "color" (QColor); Print: "printer" (QPrinter * as
// void *; the dialog offers no page range or selection). Answers: button 1 OK / 2 Cancel (6 Yes,
// 7 No ...), text = a file or folder name, value = the font or colour chosen; a Font question
// with "color" answers the map {"font": QFont, "color": QColor}.
class DialogAsker : public platform::Asker {
public:
    platform::Answer ask(const platform::Question &question) override;

    // The window the dialogs belong to: the program's main window, when there is one.
    static QWidget *mainWindow();

    // The classic system message box answer for a QMessageBox button, and the buttons and icon
    // of the classic flags (buttons 0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No; icons
    // 16 critical, 32 question, 48 exclamation, 64 information).
    static platform::MsgAnswer systemAnswer(int standardButton);
    static int standardButtons(int flags);
    static int standardIcon(int flags);

private:
    platform::Answer askIobox(const platform::Question &question);
    platform::Answer askSystemMessageBox(const platform::Question &question);
    platform::Answer askFileName(const platform::Question &question);
    platform::Answer askFont(const platform::Question &question);
    platform::Answer askColor(const platform::Question &question);
    platform::Answer askPrint(const platform::Question &question);
};
