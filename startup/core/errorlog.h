#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

// The error log: the program's file name without extension in capitals + ".log" (KORVAN6.log),
// in the folder of the program's files.
QString ErrorLogFileName();

// One log line without its CR LF: title, tab, "dd/mm/yyyy hh:mm:ss" with the locale's date and
// time separators, tab, ["; " + detail] "(" procedure ")", tab, "[ " message ["; Err=" code] " ]".
QString ErrorLogLine(const QString &title, const QDateTime &when, const QString &procName,
                     const QString &message, int32_t errorCode, const QString &detail);

// Appends one line to the error log, creating its folder and file when missing. Failures are
// not reported.
void LogError(const QString &procName, const QString &message, int32_t errorCode, const QString &detail = {});

// Test hook, the only one of this module: the clock that stamps the lines; an empty function
// restores the real one.
void setErrorLogClock(std::function<QDateTime()> clock);
