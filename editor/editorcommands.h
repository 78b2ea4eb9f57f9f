#pragma once

#include "platform/core/msgbox.h"

#include <QString>

#include <functional>

class QWidget;

// The ways a close request reaches the main window.
enum class UnloadMode {
    CloseBox = 0,  // the close box or the system menu
    Program = 1,   // the program's own unload
    Session = 2,   // the session manager ends the session
};

// The commands that the main window's own handlers start: keys in the editing windows, the
// toolbar's buttons that are no menu item, the close box. The window calls no command itself:
// each command fills in its entries when it is connected to the window (the Connect...
// functions of the command folders), and a lower command reaches a higher one through the same
// entries. An entry nobody filled in refuses with a beep, as a command that cannot run now.
struct EditorCommands {
    EditorCommands();

    // Files.
    std::function<void()> NewFileCommand;
    std::function<void(int slot, const QString &title, platform::MsgAnswer &answer)> OpenCommand;
    std::function<void()> SaveCommand;
    std::function<void()> SaveAsCommand;
    // The close request: true lets the window close.
    std::function<bool(UnloadMode mode)> QueryUnload;
    std::function<bool()> ExitProgram;
    // Opens the slot's file again (closed by the caller) with the access its toggles allow; true
    // when it is shown.
    std::function<bool(int slot, const QString &name)> ReopenFile;
    std::function<void()> NextBlockCommand;
    std::function<void()> PrevBlockCommand;

    // The second file: SwitchFile makes the other slot current (true when it switched; the
    // caller shows the windows); MenuToggleWind is Window, Toggle File.
    std::function<bool()> SwitchFile;
    std::function<void()> MenuToggleWind;

    // Find. While a find-files search runs, AskCancelFindFiles asks whether to cancel it; true
    // when it goes on (false at once when none runs).
    std::function<void()> ShowFindDialog;
    std::function<void()> MenuRefindTEXT;
    std::function<void()> MenuRefindBIN;
    std::function<void()> MenuRefindRTF;
    std::function<void()> ReplaceInFileCommand;
    std::function<bool()> AskCancelFindFiles;

    // Editing: the clipboard, undo, the indentation of selected lines and the case.
    std::function<void()> SelectAllText;
    std::function<void()> CopySelection;
    std::function<void()> CutSelection;
    std::function<void()> PasteClipboard;
    std::function<void(QWidget *window)> UndoEdit;
    std::function<void(QWidget *window, int keyCode, int shift)> RecordEdit;
    std::function<void(QWidget *window)> IndentLines;
    std::function<void(QWidget *window)> UnindentLines;
    // 0 invert, 1 upper, 2 lower, 3 sentence, 4 capitalize.
    std::function<void(int code)> ChangeCase;

    // The exit takes back what start-up hooked into the windows (dropped files).
    std::function<void()> RemoveDropHooks;
};
