#pragma once

#include <QString>

namespace platform {

// The folder the program lives in, ending in "/". KORVAN_PROGRAM_DIR stands in for it when set,
// so tests and packaged installs can point it elsewhere.
QString programFolder();

// The program's file name without its extension ("korvan6").
QString programBaseName();

// Where the program's private files lie (the preview program, the manifest and the button
// library): <prefix>/lib/korvan6/ when the program runs from its installed layout, else beside the
// program (a build or a portable copy). Ends in "/".
QString programPrivateFolder();

// The private folder of the installed layout for programs in `binFolder` (<prefix>/bin/ ->
// <prefix>/lib/korvan6/), whether it exists or not. Ends in "/".
QString installedPrivateFolderOf(const QString &binFolder);

// True when the program runs from its installed layout: <prefix>/bin beside the private folder
// <prefix>/lib/korvan6/, or that private folder itself (the preview program).
bool isInstalledProgram();

// Our own per-user folder, $XDG_CONFIG_HOME/Korvan6/ (default ~/.config/Korvan6/), ending in "/".
QString userConfigFolder();

// Where the files that classically lie beside the program (Korvan.ini, KORVAN6.log, Preview.ini)
// are kept: the program folder when it exists, may be written and is not an installed layout
// (an installed program never writes into its install folders, even as root), else
// userConfigFolder(), made when missing. Ends in "/". The editor and the preview program use this same rule.
QString programFilesFolder();

// True when `folder` is an existing directory this process may create files in.
bool isWritableFolder(const QString &folder);

}  // namespace platform
