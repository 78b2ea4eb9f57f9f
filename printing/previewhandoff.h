#pragma once

#include <QString>

#include <cstdint>

class FEdit;

// The hand-off to the preview program: the text to preview is written to the preview text file,
// the program's settings to Preview.ini, and the program is started with the text file's name
// and waited for while the editor's windows stay responsive. Zoom and (in TEXT mode) the font
// come back from Preview.ini.

// The preview program's file name among the program's private files (programPrivateFolder()).
#ifdef Q_OS_WIN
inline const QString PreviewProgramName = QStringLiteral("Preview.exe");
#else
inline const QString PreviewProgramName = QStringLiteral("Preview");
#endif
inline const QString PreviewIniName = QStringLiteral("Preview.ini");

// Where Preview.ini lies when no folder is given: the folder of the program's files (beside the
// program when it may be written there), the rule the preview program follows too.
QString PreviewSettingsFolder();

// File, Preview and the print dialog's Preview button. `folder` holds the preview program (and,
// when given, Preview.ini); empty means the program's private files (beside it in a build).
void ShowPreview(const QString &folder = QString());

// Writes Preview.ini in `folder` (empty: PreviewSettingsFolder()). Failures are skipped key by key.
void WritePreviewSettings(int16_t orientation, const QString &folder = QString());

// Writes the window's text (or, for the selection range, the selected text) to the preview file.
void BuildPreviewFile();
// Writes the whole file (mode 1: the window's text; mode 2: the file on the disk around the
// window's block, copied piece by piece) to the preview file.
void BuildWholeFilePreview(int mode);

// Starts the preview program and waits for it; false when a preview was already being waited
// for (this one was then waited for inside it).
bool RunPreview(const QString &programPath, const QString &textFile);

// Reads zoom and font back from Preview.ini in `folder` (empty: PreviewSettingsFolder()).
void UpdateFontWind(const QString &folder = QString());
// Brings the main window back: maximised when it was, else normal; then to the front.
void RestoreMainWindow();

// The exit's check: while the preview program runs, beeps, explains
// "'PREVIEW.EXE' application is still running." in an error box titled "Exit" and answers true
// (the exit is refused); false when nothing runs.
bool RefuseExitWhilePreviewRuns();

// Wires File, Print and File, Preview to the main window.
void ConnectPrintCommands(FEdit &form);
