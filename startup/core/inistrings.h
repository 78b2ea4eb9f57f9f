#pragma once

#include <QString>

// Sets section/key of the INI file `fileName` to `value` (Preview.ini and the like).
void WriteIniString(const QString &section, const QString &key, const QString &value, const QString &fileName);

// The value of section/key, at most 249 characters; the default when the file, section or key
// is missing and also when the value is empty.
QString ReadIniString(const QString &section, const QString &key, const QString &fileName,
                      const QString &defaultValue);
