// The library's entry points: self-registration into the machine store and the class object
// that makes buttons. Nothing here may let an exception out to the caller.

#include "buttoncontrol/brinkel.h"
#include "buttoncontrol/ucbrinkel.h"

#include "platform/core/componentloader.h"
#include "platform/core/oserror.h"
#include "platform/core/registry.h"

#include <QApplication>
#include <QFileInfo>

#include <atomic>

#include <dlfcn.h>

// C linkage and default visibility keep these names unmangled and visible, so a loader can find
// them by name.
#define BRINKEY_EXPORT extern "C" __attribute__((visibility("default")))

BRINKEY_EXPORT int32_t DllRegisterServer() noexcept;
BRINKEY_EXPORT int32_t DllUnregisterServer() noexcept;
BRINKEY_EXPORT int32_t DllGetClassObject(const char *classId, const char *interfaceId, void **object) noexcept;
BRINKEY_EXPORT int32_t DllCanUnloadNow() noexcept;

namespace {

namespace hr = platform::hresult;
using platform::RegistryRoot;
using platform::RegistryStore;
using platform::RegistryValue;

// The count of LockServer holds; unloading is refused while it is above zero.
std::atomic<int> g_locks{0};

class Factory final : public brinkey::BrinkelFactory {
public:
    brinkey::Brinkel *CreateInstance(QWidget *parent) override
    {
        // Widgets need the host's application object.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return nullptr;
        try {
            // Any exception from allocation or from the constructor becomes a null result and
            // never reaches the caller.
            return static_cast<brinkey::Brinkel *>(new ucBrinkel(parent));
        } catch (...) {
            return nullptr;
        }
    }
    int32_t LockServer(bool lock) override
    {
        lock ? ++g_locks : --g_locks;
        return hr::Ok;
    }
};

// A single factory lives for the library's whole life; callers get its address and never own it.
Factory g_factory;

QString classId()
{
    return QString::fromLatin1(brinkey::ClassId);
}

QString progIdKey()
{
    return QStringLiteral("Software\\Classes\\") + QString::fromLatin1(brinkey::ProgId);
}

// This library's own file, as the system loaded it.
QString libraryPath()
{
    Dl_info info{};
    // Looking up the address of one of this library's own functions names the file it was loaded
    // from; a failure gives an empty path, and registration is then refused.
    if (::dladdr(reinterpret_cast<void *>(&DllRegisterServer), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

RegistryValue text(const QString &value)
{
    RegistryValue v;
    v.type = platform::regtype::Sz;
    v.text = value;
    return v;
}

bool writeRegistration()
{
    const QString path = libraryPath();
    if (path.isEmpty()) return false;
    const RegistryStore machine(RegistryRoot::LocalMachine);
    const QString key = platform::classKey(classId());
    using platform::win32::Success;
    // The writes stop at the first failure, and the keys written before it stay in the store.
    return machine.createKey(key) == Success &&
           machine.setValue(key, QStringLiteral("InprocServer32"), text(path)) == Success &&
           machine.setValue(key, QStringLiteral("ProgID"), text(QString::fromLatin1(brinkey::ProgId))) == Success &&
           machine.setValue(key, QStringLiteral("Description"), text(QString::fromLatin1(brinkey::Description))) ==
               Success &&
           machine.createKey(progIdKey()) == Success &&
           machine.setValue(progIdKey(), QStringLiteral("CLSID"), text(classId())) == Success;
}

bool removeRegistration()
{
    const RegistryStore machine(RegistryRoot::LocalMachine);
    using platform::win32::FileNotFound;
    using platform::win32::Success;
    // Both deletions run before either result is checked, and a key already missing counts as
    // removed, so unregistering twice still succeeds.
    const int32_t a = machine.deleteKey(platform::classKey(classId()));
    const int32_t b = machine.deleteKey(progIdKey());
    return (a == Success || a == FileNotFound) && (b == Success || b == FileNotFound);
}

}  // namespace

int32_t DllRegisterServer() noexcept
{
    try {
        // Every failure, thrown or returned, is reported as the same self-registration error code.
        return writeRegistration() ? hr::Ok : hr::SelfRegClass;
    } catch (...) {
        return hr::SelfRegClass;
    }
}

int32_t DllUnregisterServer() noexcept
{
    try {
        return removeRegistration() ? hr::Ok : hr::SelfRegClass;
    } catch (...) {
        return hr::SelfRegClass;
    }
}

int32_t DllGetClassObject(const char *cls, const char *iid, void **object) noexcept
{
    // A null out-pointer is refused without writing; otherwise it is cleared first, so every later
    // failure leaves it null.
    if (!object) return hr::Pointer;
    *object = nullptr;
    if (!cls || !iid) return hr::Pointer;
    // Both ids are compared without regard to case.
    if (qstricmp(cls, brinkey::ClassId) != 0) return hr::ClassNotAvailable;
    if (qstricmp(iid, brinkey::InterfaceId) != 0) return hr::NoInterface;
    *object = static_cast<brinkey::BrinkelFactory *>(&g_factory);
    return hr::Ok;
}

int32_t DllCanUnloadNow() noexcept
{
    // The library may be unloaded only when no button is alive and no lock is held.
    return ucBrinkel::instanceCount() == 0 && g_locks.load() == 0 ? hr::Ok : hr::False;
}
