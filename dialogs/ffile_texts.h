#pragma once

#include "platform/core/runtimeerror.h"

#include <QString>

// The pieces the file manager's messages are made of.
namespace ffiletexts {

inline const QString CrLf = QStringLiteral("\r\n");
inline const QString CrLf2 = QStringLiteral("\r\n\r\n");

// The classic Trim: blanks only, at both ends.
inline QString TrimBlanks(const QString &text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    return text.mid(first, last - first);
}


}  // namespace ffiletexts
