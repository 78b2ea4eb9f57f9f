#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes of the rich text box. Failures raise platform::RuntimeError with the
// classic file error numbers (53 file not found, 76 path not found, 70 permission denied,
// 61 disk full, 75 path/file access error).
namespace platform::richtextfile {

QByteArray readAll(const QString &path);
// Creates or truncates the file.
void writeAll(const QString &path, const QByteArray &bytes);

}  // namespace platform::richtextfile
