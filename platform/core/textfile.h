#pragma once

#include <QString>

namespace platform {

// True when `path` is an existing regular file that the shared MIME database (by name, then by
// content) takes for text: its type is or inherits text/plain. Pipes and devices are never read.
bool isTextFile(const QString &path);
// The same by content alone: what the file's first bytes say, whatever its name promises.
bool hasTextContent(const QString &path);

}  // namespace platform
