#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace platform {

// The two registry roots the editor uses, with their classic handle values; None stands for a
// missing root (handle 0).
enum class RegistryRoot : uint32_t {
    None = 0,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
};

// The classic value type numbers.
namespace regtype {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t Sz = 1;
inline constexpr uint32_t ExpandSz = 2;
inline constexpr uint32_t Binary = 3;
inline constexpr uint32_t Dword = 4;
inline constexpr uint32_t MultiSz = 7;
}  // namespace regtype

// A typed registry value; only the member of its type is meaningful.
struct RegistryValue {
    uint32_t type = regtype::None;
    QString text;         // Sz, ExpandSz
    QByteArray bytes;     // Binary
    uint32_t dword = 0;   // Dword
    QStringList strings;  // MultiSz
};

// One registry root kept in an INI file: a key path ("Software\...\Installed") is a section,
// a value name is a key. Strings are stored quoted ("text", with \\ \" \n \r escapes) and the
// other types tagged: expand:"text", dword:0000000a, hex:01,ff, multi:"a","b", none:. A bare
// hand-written value (MSWord=1) reads as a string. Names compare without regard to case.
// Nothing is cached: every call reads the file, every change rewrites it atomically.
//
// The calls return Win32 codes: 0 success, 2 key or value not found, 5 access denied (a write
// to the machine store by a non-administrator, or an unreadable store), 6 no root, others as
// the system reports them.
class RegistryStore {
public:
    explicit RegistryStore(RegistryRoot root);

    // user: $XDG_CONFIG_HOME/Korvan6/registry.ini; machine: $KORVAN_MACHINE_DIR/registry.ini
    // (default /etc/xdg/Korvan6/registry.ini).
    static QString userStorePath();
    static QString machineStorePath();

    int32_t openKey(const QString &keyPath, bool forWrite) const;
    int32_t createKey(const QString &keyPath) const;
    int32_t setValue(const QString &keyPath, const QString &name, const RegistryValue &value) const;
    int32_t queryValue(const QString &keyPath, const QString &name, RegistryValue &value) const;
    int32_t deleteValue(const QString &keyPath, const QString &name) const;
    // Removes the key with its values (its subkeys are separate keys and stay).
    int32_t deleteKey(const QString &keyPath) const;

private:
    bool mayWrite() const;

    RegistryRoot m_root;
    QString m_path;
};

// The account check: effective uid 0, or write access to the machine store.
bool isAdministrator();

// Test hook, the only one of this module: replaces the account check; an empty function restores
// the real one.
void setAdministratorCheck(std::function<bool()> check);

}  // namespace platform
