#pragma once

#include <QString>

namespace platform {
class TextBox;
}

// The steps the text window's key, change and check-box handlers hand to other commands. Each
// forwards to its command; a command that is not part of the editor yet leaves its step a no-op,
// so the handlers already call every step where it belongs.
namespace typingcalls {

// Margin formatting while typing.
void MarginLazyMeasure(int index);
void MarginEnterPadding(int index, int car);
void MarginJustify(int index, int car, int keyAscii);
void MarginNewLineIndent(int index);
// Clears the current file's margins when its window was emptied.
void ResetMargAll();

// Undo recorder and the indentation of selected lines.
void RecordEdit(platform::TextBox *window, int keyCode, int shift);
void IndentLines(platform::TextBox *window);
void UnindentLines(platform::TextBox *window);

// Commands bound to keys.
void NextBlockCommand();
void PrevBlockCommand();
void SaveAsCommand();
// Case conversions: 0 invert, 1 upper, 2 lower, 3 sentence, 4 capitalize.
void ChangeCase(int code);

// Switches the current file to the other slot; true when it switched.
bool SwitchFile();
// While a find-files search runs, asks whether to cancel it; true when it goes on.
bool AskCancelFindFiles();

// Opens the slot's file again (closed by the caller) with the access its toggles allow; true when
// it is shown.
bool ReopenFile(int slot, const QString &name);

}  // namespace typingcalls
