#pragma once

#include "editor/editorcommands.h"

#include <QString>

class FEdit;

// The New command, the orderly end of the program and the temporary files.
//
// Temporary files live in the run's private folder (platform::tempFolder): unique names with the
// prefixes "~ko" (undo snapshots), "~pv" (preview texts) and "bin" (BINARY blocks) ending in
// ".tmp", and the fixed names "Preview.tmp", "Findfile.asc" and "~koertf.dat". The exit deletes
// them by prefix and then the folder itself; no file outside it is ever touched.

// The temporary folder, ending in "/"; "" when it cannot be made.
QString GetTempFolder();
// A new empty file in the temporary folder named by the prefix; "" when none can be made.
QString TempFileName(const QString &prefix);
// Deletes every file of the temporary folder named `prefix` + anything + ".tmp"; errors ignored.
void DeleteTempFiles(const QString &prefix);
// Deletes the file named by PreviewFile, if any; errors ignored.
void DeletePreviewFile();

// File > New: a changed file is offered for saving (title "New File", or "Closing 2° File" for
// file 2); unless the answer was Yes or Cancel the current slot is emptied. Refused (a beep)
// while a save runs.
void NewFileCommand();

// The end of the program: both files asked for (title "Exit"), the other windows closed, the
// settings written, the word processor released, the files closed, the temporary files deleted,
// the main window closed and the event loop ended. A Yes saves the file and goes on. False when
// the user chose to go on editing (Cancel, or a Yes whose save failed or was cancelled), and
// when the program cannot end now (it beeps): the preview program or a save or scan runs.
bool ExitProgram();

// The close request: true lets the window close. Nothing is asked once ClosingForm is set.
bool QueryUnload(UnloadMode mode);

// Wires New and Exit, and the session manager's end of session.
void ConnectNewExitCommands(FEdit &form);
