#pragma once

#include <QString>

namespace platform {

// The system's temporary folder ($TMPDIR or /tmp), always ending in "/".
QString tempFolder();

// Creates a new empty file in `folder` named by the first three characters of `prefix`, a hex
// number and ".tmp" (opened with O_EXCL, so two callers never share a name) and returns its
// full path; "" when no file could be created.
QString uniqueTempName(const QString &folder, const QString &prefix);

}  // namespace platform
