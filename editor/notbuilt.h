#pragma once

#include <QString>

// A command whose part of the editor is not there yet: the user hears the plain refusal beep and
// the error log gets one line naming what is missing, so nothing fails silently.
void NotBuilt(const QString &what);

// A step that runs on its own (a recorder under typing) and must not beep: the log line only,
// once per run.
void NotBuiltQuiet(const QString &what);
