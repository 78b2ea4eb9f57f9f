#pragma once

#include "platform/core/msgbox.h"

#include <QString>

class FEdit;
class WorkFile;
struct ExternalChange;

// Writing the current slot's window back to its file. A complete work file (WorkFile, unnamed
// while it is written) is made in the file's folder and put on the disk, then takes the file's
// name in one step, the old
// content kept under the ending "bak" when the backup setting is on. The one exception is a
// block of a large file edited without changing its length, with no backup asked for: it is
// written into the file itself behind a journal (InPlaceSave), which the next open or start-up
// rolls back if the save is killed. A save that fails, is cancelled or is killed half-way
// leaves the file as it was.

// The three save commands below are refused with a beep while a save runs (a save yields to
// the window while it copies): the second would write the slot under the first.

// The Save command; in BINARY mode with READ-ONLY on it does nothing.
void SaveCommand();
// The Save as command: the file manager asks for the name, again after a No.
void SaveAsCommand();
// The save itself: under the slot's own name when `newName` is "" or names the slot's file,
// otherwise a Save as. `answer` receives the answer of any question the save asks (Cancel when
// the save was refused).
void SaveFile(const QString &newName, platform::MsgAnswer &answer);
// "File is changed. Do you want to save it?" before a slot's text is discarded; Yes saves, the
// other file first becoming the current one (shown as the toggle shows it). `answer` is None
// when the slot is unchanged, else the answer; a Yes whose save did not complete (failed,
// cancelled, or the switch refused) comes back as Cancel, so the caller keeps the text.
void AskSaveChanges(int slot, const QString &title, platform::MsgAnswer &answer);
// Writes the current slot's rich window to `name` as RTF; a failure is shown, false.
bool SaveRtfFile(const QString &name);
// Raises the error a save of `target` meets before it writes anything: the file read-only (75),
// its folder missing (76) or not one we may write in (70).
void RefuseUnwritableTarget(const QString &target);
// While a file is written (a save, Replace in File): asks the run's stop question, unless the
// user has said stop already; true when the run is to stop (StopRequested then stays set until
// the run ends). The run stays busy until it has really ended.
bool CancelWriting();
// Lets pending events run; then whether the running operation must stop (Esc was pressed and,
// while a file is written, the user confirmed the stop).
bool PollCancel();
// Puts a copy of `source` in place of the current slot's file (Undo), written as a save writes
// (the save's questions and checks, a complete work file, then the rename); false when nothing
// was written: no such file, a question answered other than Yes, or a failure that was shown.
bool ReplaceFileFromCopy(const QString &source);

// "This File has been changed (replaced) by another program since it was read." with
// `question`, Yes, No and Cancel; the answer.
platform::MsgAnswer AskAboutExternalChange(const QString &name, const ExternalChange &change,
                                           const QString &title, const QString &question);
// When the file `name` cannot keep its owner or group once `work` takes its place: asks (Yes,
// No) whether it may change hands. True to go on.
bool OwnerChangeAccepted(const WorkFile &work, const QString &name, const QString &title);

// Wires mnuSave and mnuSavas to the main window.
void ConnectSaveCommands(FEdit &form);
