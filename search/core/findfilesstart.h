#pragma once

#include <QString>

// Where a find-files search starts for the name the user typed.
struct FindFilesStart {
    QString folder;   // absolute, without a trailing "/" unless it is "/"
    QString pattern;  // the file-name part, wildcards included
    QString name;     // the typed name made absolute
};

// The root of the file system that holds `path` (the highest folder above it on the same
// device): "the drive" of a path. "/" when it cannot be told.
QString fileSystemRoot(const QString &path);

// Makes the typed name absolute and splits it into start folder and pattern. An absolute name is
// taken as it is; any other name is relative to `driveRoot` (the root of the file system holding
// the program's folder, see fileSystemRoot). The pattern is the text after the last "/"; the
// start is the name itself when it is an existing folder, else the text before the last "/".
// Raises platform::RuntimeError 76 (path not found) when the pattern holds wildcards and its
// folder does not exist.
FindFilesStart ResolveFindFilesName(const QString &typed, const QString &driveRoot);
