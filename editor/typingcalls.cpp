// Each step forwards to its command once that command is part of the editor; until then the
// step does nothing and the typing handlers go on as if it had nothing to do.
#include "editor/typingcalls.h"

#include "fileengine/blocknavigation.h"
#include "fileengine/opencommands.h"
#include "fileengine/savecommands.h"

namespace typingcalls {

// Margin formatting while typing: no margins can take effect before it exists.
void MarginLazyMeasure(int) {}
void MarginEnterPadding(int, int) {}
void MarginJustify(int, int, int) {}
void MarginNewLineIndent(int) {}
void ResetMargAll() {}

// Undo store.
void RecordEdit(platform::TextBox *, int, int) {}
void IndentLines(platform::TextBox *) {}
void UnindentLines(platform::TextBox *) {}

// Block navigation and save-as.
void NextBlockCommand()
{
    ::NextBlockCommand();
}

void PrevBlockCommand()
{
    ::PrevBlockCommand();
}

void SaveAsCommand()
{
    ::SaveAsCommand();
}

// Case conversion.
void ChangeCase(int) {}

// The second file's switch: no switch happens yet.
bool SwitchFile()
{
    return false;
}

// No find-files search runs yet, so none goes on.
bool AskCancelFindFiles()
{
    return false;
}

bool ReopenFile(int slot, const QString &name)
{
    int64_t shownLength = 0;
    return OpenFile(slot, name, shownLength, true);
}

}  // namespace typingcalls
