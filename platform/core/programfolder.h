#pragma once

#include <QString>

namespace platform {

// The folder the program lives in, ending in "/". KORVAN_PROGRAM_DIR stands in for it when set,
// so tests and packaged installs can point it elsewhere.
QString programFolder();

// The program's file name without its extension ("korvan6").
QString programBaseName();

// Our own per-user folder, $XDG_CONFIG_HOME/Korvan6/ (default ~/.config/Korvan6/), ending in "/".
QString userConfigFolder();

// Where the files that classically lie beside the program (Korvan.ini, KORVAN6.log, Preview.ini)
// are kept: the program folder when it exists and may be written, else userConfigFolder().
// Ends in "/". The editor and the preview program use this same rule.
QString programFilesFolder();

// True when `folder` is an existing directory this process may create files in.
bool isWritableFolder(const QString &folder);

}  // namespace platform
