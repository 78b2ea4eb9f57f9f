/*
 * Finds the shared library for a class id, first through the XML manifest among the program's
 * private files and then through the machine store. It loads each library with dlopen once per
 * canonical path and calls the library's exported entry points. getClassObject chains
 * classLibrary, loadComponentLibrary and componentEntry, and the register and unregister calls
 * share one no-argument path. The table of loaded libraries is a function-local static that every
 * caller shares and nothing empties. Failures surface as RuntimeError carrying the classic error
 * numbers.
 */
#include "platform/core/componentloader.h"

#include "platform/core/oserror.h"
#include "platform/core/programfolder.h"
#include "platform/core/registry.h"
#include "platform/core/runtimeerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <dlfcn.h>

namespace platform {

namespace {

// Loaded libraries by their real path; never closed (see the header).
QHash<QString, void *> &loadedLibraries()
{
    // Handles are never passed to dlclose, so every entry stays valid for the rest of the process.
    static QHash<QString, void *> libraries;
    return libraries;
}

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// The manifest's file for `classId`, "" when the manifest is missing, damaged or silent.
QString manifestLibrary(const QString &classId)
{
    const QString path = manifestPath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&file);
    QString currentFile;
    // A parse error also ends the loop through atEnd, which yields "" as if the class were absent.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        // A comClass belongs to the most recent file element seen; a comClass before any file is
        // skipped by the isEmpty test.
        if (xml.name() == QLatin1String("file")) {
            currentFile = xml.attributes().value(QLatin1String("name")).toString();
        } else if (xml.name() == QLatin1String("comClass") && !currentFile.isEmpty() &&
                   xml.attributes().value(QLatin1String("clsid")).compare(classId, Qt::CaseInsensitive) == 0) {
            // A relative name resolves against the manifest's folder, and QDir::filePath returns
            // an absolute name unchanged.
            return QDir(QFileInfo(path).absolutePath()).filePath(currentFile);
        }
    }
    return {};
}

QString registeredLibrary(const QString &classId)
{
    RegistryValue value;
    const RegistryStore machine(RegistryRoot::LocalMachine);
    // Any store failure, a missing key included, gives "".
    if (machine.queryValue(classKey(classId), QStringLiteral("InprocServer32"), value) != win32::Success)
        return {};
    // Only string-typed values count; a value of any other type is treated as absent.
    return value.type == regtype::Sz || value.type == regtype::ExpandSz ? value.text : QString();
}

int32_t callNoArgumentEntry(const QString &path, const char *name)
{
    void *library = loadComponentLibrary(path);
    // The entry is cast to the no-argument signature, which both register entry points share.
    const auto entry = reinterpret_cast<DllRegisterServerFn>(componentEntry(library, name, path));
    return entry();
}

}  // namespace

QString classKey(const QString &classId)
{
    return QStringLiteral("Software\\Classes\\CLSID\\") + classId;
}

QString manifestPath()
{
    return programPrivateFolder() + programBaseName() + QStringLiteral(".manifest");
}

QString classLibrary(const QString &classId)
{
    const QString fromManifest = manifestLibrary(classId);
    // The manifest wins whenever it names the class; the store is asked only when it does not.
    return fromManifest.isEmpty() ? registeredLibrary(classId) : fromManifest;
}

void *loadComponentLibrary(const QString &path)
{
    const QFileInfo info(path);
    // A directory or a missing path raises 53 before dlopen is tried.
    if (!info.isFile())
        throw RuntimeError(err::FileNotFound, QStringLiteral("File not found: ") + fileNameOf(path));
    // Keyed by the file itself, so another name for a loaded library finds it loaded.
    const QString canonical = info.canonicalFilePath();
    if (void *known = loadedLibraries().value(canonical)) return known;
    // Opened by its real name: the system takes a name it has loaded before for the same
    // library, even when the name has come to mean another file since.
    // Local binding: a component's symbols stay its own and never satisfy anybody else's.
    void *library = ::dlopen(QFile::encodeName(canonical).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror is read at once, since a later dl call would replace its message.
        const char *why = ::dlerror();
        throw RuntimeError(err::DllLoadError, QStringLiteral("Error in loading DLL: ") +
                                                  (why ? QString::fromLocal8Bit(why) : fileNameOf(path)));
    }
    loadedLibraries().insert(canonical, library);
    return library;
}

void *componentEntry(void *library, const char *name, const QString &path)
{
    ::dlerror();
    void *entry = ::dlsym(library, name);
    // A symbol whose value is null is treated as missing too.
    if (!entry)
        throw RuntimeError(err::DllEntryPointMissing, QStringLiteral("Can't find DLL entry point ") +
                                                          QString::fromLatin1(name) + QStringLiteral(" in ") +
                                                          fileNameOf(path));
    return entry;
}

int32_t callRegisterServer(const QString &path)
{
    return callNoArgumentEntry(path, "DllRegisterServer");
}

int32_t callUnregisterServer(const QString &path)
{
    return callNoArgumentEntry(path, "DllUnregisterServer");
}

void *getClassObject(const QString &classId, const QString &interfaceId)
{
    const QString path = classLibrary(classId);
    if (path.isEmpty())
        throw RuntimeError(err::CannotCreateObject, RuntimeError::standardDescription(err::CannotCreateObject) +
                                                        QStringLiteral(": class ") + classId +
                                                        QStringLiteral(" is not registered"));
    void *library = loadComponentLibrary(path);
    const auto entry = reinterpret_cast<DllGetClassObjectFn>(componentEntry(library, "DllGetClassObject", path));
    void *object = nullptr;
    // The ids go to the entry as Latin-1 C strings whose buffers live until the call returns.
    const QByteArray cls = classId.toLatin1();
    const QByteArray iid = interfaceId.toLatin1();
    const int32_t result = entry(cls.constData(), iid.constData(), &object);
    // A success code with no object still fails. For example, result 0x80040154 appears in the
    // message as "0x80040154", the signed value printed as unsigned hex in upper case.
    if (result != hresult::Ok || !object)
        throw RuntimeError(err::CannotCreateObject,
                           RuntimeError::standardDescription(err::CannotCreateObject) + QStringLiteral(" (") +
                               fileNameOf(path) + QStringLiteral(": 0x") +
                               QString::number(static_cast<uint32_t>(result), 16).toUpper() + u')');
    return object;
}

}  // namespace platform
