#pragma once

#include <QString>

// The application title: the registry key of the program's settings and the first field of
// every error log line.
inline QString applicationTitle()
{
    return QStringLiteral("Korvan6");
}
