#pragma once

#include "printing/core/textlines.h"

#include <QStringList>

// The lines the engine prints from a window's text.
inline QStringList textLinesOf(const QString &text)
{
    TextLines lines(text);
    QStringList out;
    QStringView line;
    while (lines.next(line)) out << line.toString();
    return out;
}
