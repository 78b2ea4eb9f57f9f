/*
 * Thin wrappers over the platform's INI profile calls: writing passes straight through, and
 * reading turns an empty result into the caller's default.
 */
#include "startup/core/inistrings.h"

#include "platform/core/inifile.h"

namespace {
constexpr int ReadBufferSize = 250;
}

void WriteIniString(const QString &section, const QString &key, const QString &value, const QString &fileName)
{
    platform::writeProfileString(section, key, value, fileName);
}

QString ReadIniString(const QString &section, const QString &key, const QString &fileName,
                      const QString &defaultValue)
{
    // An empty text ends as defaultValue, whether the value is missing or stored empty.
    const QString text = platform::readProfileString(section, key, defaultValue, fileName, ReadBufferSize);
    return text.isEmpty() ? defaultValue : text;
}
