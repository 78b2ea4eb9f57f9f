#pragma once

#include <QString>

// Registration of the components the main window hosts, on a start without the manifest beside
// the program. Each component is registered once per machine: its success is recorded in the
// machine store (section "Installed" of the program's settings, value name = the component's
// file name, value "1"), and a recorded component is never registered again.
//
// The rich text control and the scripting runtime are part of the program: registering them
// loads nothing and always succeeds. The button library is loaded from the program's folder by
// its file name and its DllRegisterServer called.
//
// The messages are the system's message box (through the asker), titled with the application
// title. Result codes of DllRegisterServer: 0 success (recorded); SELFREG_E_TYPELIB and
// SELFREG_E_CLASS refused (message, false); any other code accepted but not recorded, so the
// next start tries again.

// The component file names, as the records name them.
QString richTextControlFile();    // "RICHTX32.OCX"
QString buttonControlFile();      // "libBrinkey.so"
QString scriptingRuntimeFile();   // "SCRRUN.DLL"

// One component each; true when it is registered or already recorded. Unless quiet, a success
// is announced.
bool RegisterRichTextControl(bool quiet);
bool RegisterButtonControl(bool quiet);
bool RegisterScriptingRuntime(bool quiet);

bool IsComponentInstalled(const QString &appTitle, const QString &name);
void MarkComponentInstalled(const QString &appTitle, const QString &name);

// Start-up's step: the three registrations in order, quietly, stopping at the first that fails
// (which has shown its message). False means the program must end.
bool RegisterComponents();
