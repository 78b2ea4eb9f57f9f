#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class FEdit;

// The start-up procedure: prepares the shared state, loads the settings, reads the command line
// (the program's arguments, without the program name), loads and shows the main window and
// opens the named file or shows the file manager on the named folder or pattern. Returns the
// main window, or nothing when the program must end at once.
std::unique_ptr<FEdit> Main(const QStringList &arguments);

// Sets the current slot's mode and file pattern from the extension of `name`.
void SetModeFromExtension(const QString &name);
