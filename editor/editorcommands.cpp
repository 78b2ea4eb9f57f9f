#include "editor/editorcommands.h"

#include "platform/core/asker.h"

namespace {

// A command that cannot run now: a beep, and "no" where it answers.
struct Refused {
    template <typename... Args>
    void operator()(Args &&...) const
    {
        platform::beep();
    }
};
struct RefusedNo {
    template <typename... Args>
    bool operator()(Args &&...) const
    {
        platform::beep();
        return false;
    }
};

}  // namespace

EditorCommands::EditorCommands()
    : NewFileCommand(Refused()),
      OpenCommand(Refused()),
      SaveCommand(Refused()),
      SaveAsCommand(Refused()),
      // With no exit wired there is nothing to ask before the window closes.
      QueryUnload([](UnloadMode) { return true; }),
      ExitProgram(RefusedNo()),
      ReopenFile(RefusedNo()),
      NextBlockCommand(Refused()),
      PrevBlockCommand(Refused()),
      SwitchFile(RefusedNo()),
      MenuToggleWind(Refused()),
      ShowFindDialog(Refused()),
      MenuRefindTEXT(Refused()),
      MenuRefindBIN(Refused()),
      MenuRefindRTF(Refused()),
      ReplaceInFileCommand(Refused()),
      // No find-files search runs until its command is wired.
      AskCancelFindFiles([] { return false; }),
      SelectAllText(Refused()),
      CopySelection(Refused()),
      CutSelection(Refused()),
      PasteClipboard(Refused()),
      UndoEdit(Refused()),
      // Typing goes on without an undo recorder; only a command the user asked for beeps.
      RecordEdit([](QWidget *, int, int) {}),
      IndentLines(Refused()),
      UnindentLines(Refused()),
      ChangeCase(Refused()),
      RemoveDropHooks([] {})
{
}
