#pragma once

#include <QString>

#include <optional>

class QWidget;

// Replace within the text an edit window holds (the current block; other blocks are not read).

// The Replace menu command: the dialog on the current slot's window (TEXT: WinTxt; RTF: WinBin;
// BINARY: WinBin, when the insert toggles allow a replacement).
void mnuReplace_Click();

// Asks for the text to replace and the new text, replaces from the start of the window's text
// (asking before each occurrence when "Ask To &Confirm" stays checked) and reports the outcome.
void ShowReplaceDialog(QWidget *window);

// The texts of a replacement as the Replace dialog takes them.
struct ReplaceTexts {
    QString searchText;  // the "$" notation decoded, or the 16-bit form chosen with "&Unicode"
    QString newText;
    bool matchCase = true;  // a coded search text is always matched exactly
    bool confirm = false;   // "Ask To &Confirm" was left checked
};

// The two input boxes of Replace on the slot's `window` (its selection proposed), the first
// prompt ending with `scope`. With `offerConfirm` the second box offers "Ask To &Confirm" and
// stands at the top right of the screen, where the confirmations will. Nothing when a box is
// cancelled, the search text is empty, or an empty new text is not confirmed ("Delete All
// Occurrences?").
std::optional<ReplaceTexts> AskReplaceTexts(QWidget *window, const QString &scope,
                                            const QString &title, bool offerConfirm);

// Replaces every occurrence of searchText after the window's selection start by newText, left to
// right; the search goes on after each inserted text. With `confirm` each occurrence is asked
// for in a box that leaves the window usable ("Replace this occurrence?": Yes replaces, No skips,
// Cancel ends). Esc (StopRequested) ends the loop after the current occurrence. `window` is a
// TextBox or a RichTextBox. True when at least one occurrence was found (replaced or skipped).
bool ReplaceAll(QWidget *window, const QString &searchText, const QString &newText, bool matchCase,
                bool confirm);
