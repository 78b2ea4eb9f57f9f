// Each step forwards to its command once that command is part of the editor; until then a
// command beeps and logs what is missing, and a step under typing only logs it.
#include "editor/typingcalls.h"

#include "editor/fedit.h"
#include "editor/notbuilt.h"
#include "editor/switchfile.h"
#include "fileengine/blocknavigation.h"
#include "fileengine/opencommands.h"
#include "fileengine/savecommands.h"

namespace typingcalls {

// Margin formatting while typing: no margins can be set before it exists, so these steps never
// have anything to do.
void MarginLazyMeasure(int) {}
void MarginEnterPadding(int, int) {}
void MarginJustify(int, int, int) {}
void MarginNewLineIndent(int) {}
void ResetMargAll() {}

// Undo store.
void RecordEdit(platform::TextBox *, int, int)
{
    NotBuiltQuiet(QStringLiteral("undo recorder"));
}

void IndentLines(platform::TextBox *)
{
    NotBuilt(QStringLiteral("indent of selected lines"));
}

void UnindentLines(platform::TextBox *)
{
    NotBuilt(QStringLiteral("unindent of selected lines"));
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
void ChangeCase(int)
{
    NotBuilt(QStringLiteral("case conversion"));
}

// The second file's switch; the callers (opening into the other slot, a click into the other
// file's window) get the windows the arrangement shows.
bool SwitchFile()
{
    if (!::SwitchFile()) return false;
    MainForm().ShowSlotWindows();
    return true;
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
