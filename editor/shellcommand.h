#pragma once

#include <QString>

// Starts a command line taken from the text as a program of its own, detached, in the current
// folder. The line is split into words as a shell splits them (blanks, quotes, backslashes), but
// no shell runs: ";", "|", ">", "$(...)" and the like reach the program as plain words.
// Raises platform::RuntimeError: 53 when the program cannot be found, 70 when it may not be run,
// 5 for a line without a program, 75 when it could not be started for another reason.
void ShellCommand(const QString &commandLine);
