#pragma once

#include <QString>

// True when `folder` names an existing folder (a trailing "/" is optional).
bool FolderExists(const QString &folder);

// Splits at the last "/": returns the file name after it and gives the folder up to and
// including it; a path without "/" is all file name, with an empty folder.
QString SplitPath(const QString &fullPath, QString &folder);
