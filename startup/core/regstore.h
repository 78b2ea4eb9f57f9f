#pragma once

#include "platform/core/registry.h"

#include <QString>
#include <QVariant>

#include <cstdint>

// "Software\VB and VBA Program Settings\", the key under which program settings live.
QString programSettingsKey();

// The value of root/keyPath\section, name, read as `valueType` (regtype::Sz -> QString,
// ExpandSz -> QString with %VAR% expanded, Dword -> qint32, Binary -> QByteArray, MultiSz ->
// QStringList); the default when the key or value is missing, the stored value has another
// type, or a string is empty.
QVariant GetRegValue(platform::RegistryRoot root, const QString &keyPath, const QString &section,
                     const QString &valueName, uint32_t valueType, const QVariant &defaultValue);

// Creates the key when needed and writes the value as `valueType`. Failures are logged (one
// line, procedure "Call SaveRegValue", the Win32 code) and give false. An empty key path, no
// root or a type the store cannot hold writes nothing and gives false.
bool SaveRegValue(platform::RegistryRoot root, const QString &keyPath, const QString &section,
                  const QString &valueName, uint32_t valueType, const QVariant &value);

QString GetUserSetting(const QString &appTitle, const QString &section, const QString &key,
                       const QString &defaultValue);
QString GetMachineSetting(const QString &appTitle, const QString &section, const QString &key,
                          const QString &defaultValue);
bool SaveUserSetting(const QString &appTitle, const QString &section, const QString &key, const QString &value);
bool SaveMachineSetting(const QString &appTitle, const QString &section, const QString &key,
                        const QString &value);
