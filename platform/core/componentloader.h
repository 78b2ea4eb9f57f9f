#pragma once

#include <QString>

#include <cstdint>

// In-process components (our stand-in for COM servers): shared libraries exporting, with C
// linkage, the classic four entry points
//
//     int32_t DllRegisterServer();
//     int32_t DllUnregisterServer();
//     int32_t DllGetClassObject(const char *classId, const char *interfaceId, void **object);
//     int32_t DllCanUnloadNow();
//
// A class id leads to its library through the manifest beside the program (registration-free)
// or, failing that, through the machine store where DllRegisterServer recorded it.

namespace platform {

// The classic result codes the entry points return.
namespace hresult {
inline constexpr int32_t Ok = 0;
inline constexpr int32_t False = 1;
inline constexpr int32_t NoInterface = static_cast<int32_t>(0x80004002u);
inline constexpr int32_t Pointer = static_cast<int32_t>(0x80004003u);
inline constexpr int32_t Fail = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t ClassNotAvailable = static_cast<int32_t>(0x80040111u);
inline constexpr int32_t ClassNotRegistered = static_cast<int32_t>(0x80040154u);
inline constexpr int32_t SelfRegTypeLib = static_cast<int32_t>(0x80040200u);  // SELFREG_E_TYPELIB
inline constexpr int32_t SelfRegClass = static_cast<int32_t>(0x80040201u);    // SELFREG_E_CLASS
}  // namespace hresult

namespace err {
inline constexpr int32_t DllLoadError = 48;          // "Error in loading DLL"
inline constexpr int32_t DllEntryPointMissing = 453; // "Can't find DLL entry point ..."
}  // namespace err

// Entry point signatures.
using DllRegisterServerFn = int32_t (*)();
using DllGetClassObjectFn = int32_t (*)(const char *classId, const char *interfaceId, void **object);
using DllCanUnloadNowFn = int32_t (*)();

// Where a class's registration lives in the machine store: section "Software\Classes\CLSID\" +
// class id, values "InprocServer32" (the library path), "ProgID", "Description".
QString classKey(const QString &classId);

// The manifest among the program's private files (beside it in a build, in lib/korvan6/ once
// installed: programPrivateFolder()) + program name + ".manifest". An XML file in
// the registration-free form:
//   <assembly manifestVersion="1.0"><file name="libBrinkey.so.6">
//     <comClass clsid="{...}" progid="Brinkel.ucBrinkel"/></file></assembly>
// A relative file name is taken from the manifest's folder.
QString manifestPath();

// The library file of a class: from the manifest when it lists the class, else from the
// machine store; "" when neither knows it. The file is not checked.
QString classLibrary(const QString &classId);

// Loads a library (once per process: loaded components stay loaded, since objects and class
// objects of theirs may be alive anywhere). Raises RuntimeError 53 "File not found: <name>" when
// the file is missing, 48 when the system cannot load it (its message is added).
void *loadComponentLibrary(const QString &path);

// The entry point `name` of a loaded library; raises RuntimeError 453 when it has none.
void *componentEntry(void *library, const char *name, const QString &path);

// Loads the library at `path` and calls its DllRegisterServer (or DllUnregisterServer);
// returns the entry's result code. Raises as loadComponentLibrary and componentEntry do.
int32_t callRegisterServer(const QString &path);
int32_t callUnregisterServer(const QString &path);

// The class object of a class, asked for by interface id. Raises RuntimeError 429 when the
// class is known neither to the manifest nor to the machine store, or its library refuses the
// class or the interface; 53, 48 or 453 as above.
void *getClassObject(const QString &classId, const QString &interfaceId);

}  // namespace platform
