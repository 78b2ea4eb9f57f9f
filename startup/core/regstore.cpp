/*
 * Reads and writes registry values through platform::RegistryStore, with key paths built as
 * keyPath plus a backslash and the section. GetRegValue checks the stored type against the
 * requested one and falls back to the caller's default on any mismatch or missing key, expanding
 * %NAME% references for expandable strings. SaveRegValue opens the key, creates it when the open
 * fails, fills a RegistryValue according to the requested type and logs each store failure through
 * LogError. The four setting helpers fix the type to plain text and place the application title
 * under programSettingsKey(), in either the current-user or the local-machine root.
 */
#include "startup/core/regstore.h"

#include "platform/core/oserror.h"
#include "startup/core/errorlog.h"

#include <QRegularExpression>

namespace {

using platform::RegistryRoot;
using platform::RegistryStore;
using platform::RegistryValue;
namespace regtype = platform::regtype;

const QString SaveRegValueProc = QStringLiteral("Call SaveRegValue");

// A backslash is added between the two parts only when needed: ("A\", "B") and ("A", "B") both
// give "A\B", and an empty section leaves keyPath as it is.
QString joinKey(const QString &keyPath, const QString &section)
{
    if (section.isEmpty() || keyPath.endsWith(u'\\')) return keyPath + section;
    return keyPath + u'\\' + section;
}

// ExpandEnvironmentStrings: %NAME% becomes the variable's value; unknown names stay as written.
QString expandEnvironment(const QString &text)
{
    // Static, so the pattern is compiled once; "[^%]+" needs at least one character, so "%%" is
    // copied unchanged. With TEMP set to C:\T, "%TEMP%\x" becomes "C:\T\x".
    static const QRegularExpression variable(QStringLiteral("%([^%]+)%"));
    QString out;
    qsizetype last = 0;
    for (auto it = variable.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // Copies the text between the previous match and this one before the replacement is
        // appended.
        out += text.mid(last, m.capturedStart() - last);
        const QByteArray name = m.captured(1).toLocal8Bit();
        out += qEnvironmentVariableIsSet(name.constData()) ? qEnvironmentVariable(name.constData())
                                                           : m.captured(0);
        last = m.capturedEnd();
    }
    // Appends whatever follows the last match, or the whole text when nothing matched.
    return out + text.mid(last);
}

bool isText(uint32_t type)
{
    return type == regtype::Sz || type == regtype::ExpandSz;
}

}  // namespace

QString programSettingsKey()
{
    return QStringLiteral("Software\\VB and VBA Program Settings\\");
}

QVariant GetRegValue(RegistryRoot root, const QString &keyPath, const QString &section,
                     const QString &valueName, uint32_t valueType, const QVariant &defaultValue)
{
    const RegistryStore store(root);
    const QString path = joinKey(keyPath, section);
    // A key that cannot be opened is treated like a missing value.
    if (store.openKey(path, false) != platform::win32::Success) return defaultValue;
    RegistryValue v;
    if (store.queryValue(path, valueName, v) != platform::win32::Success) return defaultValue;
    switch (valueType) {
    case regtype::Sz:
    case regtype::ExpandSz:
        // Both text types accept either stored text type; an empty string counts as absent, so a
        // stored "" returns the default.
        if (!isText(v.type) || v.text.isEmpty()) return defaultValue;
        return valueType == regtype::ExpandSz ? expandEnvironment(v.text) : v.text;
    case regtype::Dword:
        // The 32-bit value is reinterpreted as signed: a stored 0xFFFFFFFF comes back as -1.
        return v.type == regtype::Dword ? QVariant(qint32(v.dword)) : defaultValue;
    case regtype::Binary:
        return v.type == regtype::Binary ? QVariant(v.bytes) : defaultValue;
    case regtype::MultiSz:
        if (v.type == regtype::MultiSz) return v.strings;
        // A single text value is accepted for a list request and wrapped as a one-element list.
        return isText(v.type) ? QVariant(QStringList{v.text}) : defaultValue;
    default:
        return defaultValue;
    }
}

bool SaveRegValue(RegistryRoot root, const QString &keyPath, const QString &section,
                  const QString &valueName, uint32_t valueType, const QVariant &value)
{
    // Checked before any key is touched, so these cases log nothing.
    if (keyPath.isEmpty() || root == RegistryRoot::None) return false;
    const QString path = joinKey(keyPath, section);
    const RegistryStore store(root);

    // Opening first keeps an existing key; creation is tried only when the open fails, and a
    // creation failure is logged with the store's code.
    if (store.openKey(path, true) != platform::win32::Success) {
        const int32_t code = store.createKey(path);
        if (code != platform::win32::Success) {
            LogError(SaveRegValueProc,
                     QStringLiteral("Trying to create the Registry key ''") + path + QStringLiteral("'' failure."),
                     code);
            return false;
        }
    }

    RegistryValue v;
    v.type = valueType;
    switch (valueType) {
    case regtype::None: break;
    case regtype::Sz:
    case regtype::ExpandSz: v.text = value.toString(); break;
    case regtype::Binary: v.bytes = value.toByteArray(); break;
    // Goes through 64 bits and truncates, so -1 is stored as 0xFFFFFFFF and 4294967296 as 0.
    case regtype::Dword: v.dword = uint32_t(value.toLongLong()); break;
    case regtype::MultiSz: v.strings = value.toStringList(); break;
    // An unknown type returns false without logging, although the key may already have been
    // created above.
    default: return false;
    }
    const int32_t code = store.setValue(path, valueName, v);
    if (code != platform::win32::Success) {
        LogError(SaveRegValueProc,
                 QStringLiteral("Trying to save the Registry value ''") + path + u'\\' + valueName +
                     QStringLiteral("'' failure."),
                 code);
        return false;
    }
    return true;
}

// The four wrappers read and write text values under programSettingsKey() followed by the
// application title, with the section as a subkey and the key as the value name.
QString GetUserSetting(const QString &appTitle, const QString &section, const QString &key,
                       const QString &defaultValue)
{
    return GetRegValue(RegistryRoot::CurrentUser, programSettingsKey() + appTitle, section, key, regtype::Sz,
                       defaultValue)
        .toString();
}

QString GetMachineSetting(const QString &appTitle, const QString &section, const QString &key,
                          const QString &defaultValue)
{
    return GetRegValue(RegistryRoot::LocalMachine, programSettingsKey() + appTitle, section, key, regtype::Sz,
                       defaultValue)
        .toString();
}

bool SaveUserSetting(const QString &appTitle, const QString &section, const QString &key, const QString &value)
{
    return SaveRegValue(RegistryRoot::CurrentUser, programSettingsKey() + appTitle, section, key, regtype::Sz,
                        value);
}

bool SaveMachineSetting(const QString &appTitle, const QString &section, const QString &key,
                        const QString &value)
{
    return SaveRegValue(RegistryRoot::LocalMachine, programSettingsKey() + appTitle, section, key, regtype::Sz,
                        value);
}
