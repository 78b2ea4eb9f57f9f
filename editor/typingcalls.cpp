// Each step forwards to its command once that command is part of the editor; until then a
// command beeps and logs what is missing, and a step under typing only logs it.
#include "editor/typingcalls.h"

#include "editor/fedit.h"
#include "editor/margins.h"
#include "editor/notbuilt.h"
#include "editor/switchfile.h"
#include "fileengine/blocknavigation.h"
#include "fileengine/opencommands.h"
#include "fileengine/savecommands.h"
#include "platform/widgets/textbox.h"
#include "search/findfilescommand.h"
#include "textops/casecommands.h"
#include "textops/undocommands.h"

namespace typingcalls {

// Margin formatting while typing.
void MarginLazyMeasure(int index)
{
    ::MarginLazyMeasure(index);
}

void MarginEnterPadding(int index, int car)
{
    ::MarginEnterPadding(index, car);
}

void MarginJustify(int index, int car, int keyAscii)
{
    ::MarginJustify(index, car, keyAscii);
}

void MarginNewLineIndent(int index)
{
    ::MarginNewLineIndent(index);
}

void ResetMargAll()
{
    ::ResetMargAll();
}

// Undo store.
void RecordEdit(platform::TextBox *window, int keyCode, int shift)
{
    ::RecordEdit(window, keyCode, shift);
}

void IndentLines(platform::TextBox *window)
{
    ::IndentLines(window);
}

void UnindentLines(platform::TextBox *window)
{
    ::UnindentLines(window);
}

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
void ChangeCase(int code)
{
    ::ChangeCase(code);
}

// The second file's switch; the callers (opening into the other slot, a click into the other
// file's window) get the windows the arrangement shows.
bool SwitchFile()
{
    if (!::SwitchFile()) return false;
    MainForm().ShowSlotWindows();
    return true;
}

bool AskCancelFindFiles()
{
    return ::AskCancelFindFiles();
}

bool ReopenFile(int slot, const QString &name)
{
    int64_t shownLength = 0;
    return OpenFile(slot, name, shownLength, true);
}

}  // namespace typingcalls
