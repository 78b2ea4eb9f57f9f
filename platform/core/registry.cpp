/*
 * RegistryStore serves registry calls from an INI file through IniFile. Each call builds an
 * IniFile on m_path, loads it, acts on it and, for a change, saves it, so nothing but the path
 * lasts between calls. Values go out through encodeValue and come back through decodeValue, whose
 * tagged text forms must stay in step. Writes pass mayWrite, which for the machine root asks
 * isAdministrator. A failed load becomes AccessDenied, so an unreadable store is never
 * overwritten.
 */
#include "platform/core/registry.h"

#include "platform/core/inifile.h"
#include "platform/core/oserror.h"
#include "platform/core/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <unistd.h>

namespace platform {

namespace {

// A function-local static, so the hook exists before first use; while it is empty, isAdministrator
// falls through to its real checks.
std::function<bool()> &administratorCheck()
{
    static std::function<bool()> check;
    return check;
}

// Escapes only backslash, quote, LF and CR, the four that unquote turns back; for example, a"b is
// written as "a\"b".
QString quoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out + u'"';
}

// Reads a quoted string starting at text[pos] == '"'; pos ends after the closing quote.
std::optional<QString> unquote(const QString &text, qsizetype &pos)
{
    if (pos >= text.size() || text[pos] != u'"') return std::nullopt;
    QString out;
    for (++pos; pos < text.size(); ++pos) {
        QChar c = text[pos];
        if (c == u'"') {
            ++pos;
            return out;
        }
        if (c == u'\\' && pos + 1 < text.size()) {
            c = text[++pos];
            if (c == u'n') c = u'\n';
            else if (c == u'r') c = u'\r';
        }
        out += c;
    }
    // Without a closing quote the result is nullopt, and decodeValue then keeps the whole raw text
    // as a plain string.
    return std::nullopt;
}

QString encodeValue(const RegistryValue &value)
{
    switch (value.type) {
    case regtype::Sz: return quoted(value.text);
    case regtype::ExpandSz: return QStringLiteral("expand:") + quoted(value.text);
    case regtype::Dword:
        // Eight zero-padded hex digits: 10 is written as dword:0000000a.
        return QStringLiteral("dword:") + QStringLiteral("%1").arg(value.dword, 8, 16, QChar(u'0'));
    case regtype::Binary: {
        QStringList parts;
        // The uint8_t cast keeps a negative char from widening: byte 0xFF is written as ff, so
        // bytes 01 and FF give hex:01,ff.
        for (const char b : value.bytes) parts << QStringLiteral("%1").arg(uint8_t(b), 2, 16, QChar(u'0'));
        return QStringLiteral("hex:") + parts.join(u',');
    }
    case regtype::MultiSz: {
        QStringList parts;
        for (const QString &s : value.strings) parts << quoted(s);
        return QStringLiteral("multi:") + parts.join(u',');
    }
    default: return QStringLiteral("none:");
    }
}

RegistryValue decodeValue(const QString &raw)
{
    RegistryValue v;
    qsizetype pos = 0;
    // Any tagged form that fails to parse falls through to the end, where the raw text becomes an
    // Sz value; this is how a hand-written MSWord=1 reads as the string 1.
    if (raw.startsWith(u'"')) {
        if (const auto s = unquote(raw, pos)) {
            v.type = regtype::Sz;
            v.text = *s;
            return v;
        }
    } else if (raw.startsWith(QStringLiteral("expand:"))) {
        pos = 7;
        if (const auto s = unquote(raw, pos)) {
            v.type = regtype::ExpandSz;
            v.text = *s;
            return v;
        }
    } else if (raw.startsWith(QStringLiteral("dword:"))) {
        bool ok = false;
        v.dword = raw.mid(6).toUInt(&ok, 16);
        if (ok) {
            v.type = regtype::Dword;
            return v;
        }
    } else if (raw.startsWith(QStringLiteral("hex:"))) {
        const QString body = raw.mid(4);
        bool ok = true;
        // SkipEmptyParts makes a bare "hex:" give an empty Binary value. Any part that is not hex,
        // or that is 256 or more, turns the whole value into a string.
        for (const QString &part : body.split(u',', Qt::SkipEmptyParts)) {
            bool byteOk = false;
            const uint b = part.trimmed().toUInt(&byteOk, 16);
            ok = ok && byteOk && b < 256;
            v.bytes.append(char(b));
        }
        if (ok) {
            v.type = regtype::Binary;
            return v;
        }
        v.bytes.clear();
    } else if (raw.startsWith(QStringLiteral("multi:"))) {
        pos = 6;
        bool ok = true;
        while (ok && pos < raw.size()) {
            const auto s = unquote(raw, pos);
            // After each string the next character must be a comma, or the text must end there.
            // "multi:" alone gives an empty list, while multi:"a""b" fails and reads as a string.
            ok = s.has_value() && (pos == raw.size() || raw[pos++] == u',');
            if (s) v.strings << *s;
        }
        if (ok) {
            v.type = regtype::MultiSz;
            return v;
        }
        v.strings.clear();
    } else if (raw == QStringLiteral("none:")) {
        return v;
    }
    v.type = regtype::Sz;
    v.text = raw;
    return v;
}

// The nearest folder of `path` that exists, so a store not yet created can still be judged.
QString nearestExistingFolder(QString path)
{
    QFileInfo info(path);
    while (!info.exists() && !info.isRoot() && info.path() != info.filePath()) info = QFileInfo(info.path());
    return info.absoluteFilePath();
}

}  // namespace

RegistryStore::RegistryStore(RegistryRoot root) : m_root(root)
{
    // Any other root, such as None, leaves m_path empty, which every call reports as InvalidHandle
    // (6).
    if (root == RegistryRoot::CurrentUser) m_path = userStorePath();
    else if (root == RegistryRoot::LocalMachine) m_path = machineStorePath();
}

QString RegistryStore::userStorePath()
{
    return userConfigFolder() + QStringLiteral("registry.ini");
}

QString RegistryStore::machineStorePath()
{
    QString dir = qEnvironmentVariable("KORVAN_MACHINE_DIR");
    if (dir.isEmpty()) dir = QStringLiteral("/etc/xdg/Korvan6");
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir + QStringLiteral("registry.ini");
}

bool RegistryStore::mayWrite() const
{
    return m_root == RegistryRoot::CurrentUser || isAdministrator();
}

int32_t RegistryStore::openKey(const QString &keyPath, bool forWrite) const
{
    if (m_path.isEmpty()) return win32::InvalidHandle;
    if (forWrite && !mayWrite()) return win32::AccessDenied;
    IniFile file(m_path);
    const auto status = file.load();
    // A Missing load gives an empty file, so a store not yet created answers FileNotFound rather
    // than AccessDenied.
    if (status == IniFile::LoadStatus::Failed) return win32::AccessDenied;
    return file.hasSection(keyPath) ? win32::Success : win32::FileNotFound;
}

int32_t RegistryStore::createKey(const QString &keyPath) const
{
    if (m_path.isEmpty()) return win32::InvalidHandle;
    if (!mayWrite()) return win32::AccessDenied;
    const QString folder = QFileInfo(m_path).absolutePath();
    // When the folder cannot be made, a writable nearest existing ancestor gives PathNotFound;
    // otherwise the result is AccessDenied.
    if (!QDir().mkpath(folder)) return isWritableFolder(nearestExistingFolder(folder)) ? win32::PathNotFound : win32::AccessDenied;
    IniFile file(m_path);
    if (file.load() == IniFile::LoadStatus::Failed) return win32::AccessDenied;
    if (file.hasSection(keyPath)) return win32::Success;
    file.addSection(keyPath);
    return file.save().code;
}

int32_t RegistryStore::setValue(const QString &keyPath, const QString &name, const RegistryValue &value) const
{
    if (m_path.isEmpty()) return win32::InvalidHandle;
    if (!mayWrite()) return win32::AccessDenied;
    IniFile file(m_path);
    const auto status = file.load();
    if (status == IniFile::LoadStatus::Failed) return win32::AccessDenied;
    // Unlike createKey, this never creates the key, so the key has to exist first.
    if (!file.hasSection(keyPath)) return win32::FileNotFound;
    file.setValue(keyPath, name, encodeValue(value));
    return file.save().code;
}

int32_t RegistryStore::queryValue(const QString &keyPath, const QString &name, RegistryValue &value) const
{
    if (m_path.isEmpty()) return win32::InvalidHandle;
    IniFile file(m_path);
    if (file.load() == IniFile::LoadStatus::Failed) return win32::AccessDenied;
    const auto raw = file.value(keyPath, name);
    if (!raw) return win32::FileNotFound;
    value = decodeValue(*raw);
    return win32::Success;
}

int32_t RegistryStore::deleteValue(const QString &keyPath, const QString &name) const
{
    if (m_path.isEmpty()) return win32::InvalidHandle;
    if (!mayWrite()) return win32::AccessDenied;
    IniFile file(m_path);
    if (file.load() == IniFile::LoadStatus::Failed) return win32::AccessDenied;
    if (!file.removeKey(keyPath, name)) return win32::FileNotFound;
    return file.save().code;
}

int32_t RegistryStore::deleteKey(const QString &keyPath) const
{
    if (m_path.isEmpty()) return win32::InvalidHandle;
    if (!mayWrite()) return win32::AccessDenied;
    IniFile file(m_path);
    if (file.load() == IniFile::LoadStatus::Failed) return win32::AccessDenied;
    if (!file.removeSection(keyPath)) return win32::FileNotFound;
    return file.save().code;
}

bool isAdministrator()
{
    // The test hook, when set, takes precedence over both real checks.
    if (const auto &check = administratorCheck()) return check();
    if (::geteuid() == 0) return true;
    const QString folder = QFileInfo(RegistryStore::machineStorePath()).absolutePath();
    // Without uid 0, write access to the machine store's nearest existing folder counts as
    // administrator, so a store not yet made is judged by its parent.
    return isWritableFolder(nearestExistingFolder(folder));
}

void setAdministratorCheck(std::function<bool()> check)
{
    administratorCheck() = std::move(check);
}

}  // namespace platform
