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

// The description (without the system's line end) + " (" + number + ")".
inline QString ErrorText(const platform::RuntimeError &e)
{
    QString description = e.description();
    while (description.endsWith(u'\n') || description.endsWith(u'\r')) description.chop(1);
    return description + QStringLiteral(" (") + QString::number(e.number()) + u')';
}

}  // namespace ffiletexts
