#include "startup/core/componentregistration.h"

#include "platform/core/asker.h"
#include "platform/core/msgbox.h"
#include "platform/core/componentloader.h"
#include "platform/core/programfolder.h"
#include "platform/core/runtimeerror.h"
#include "startup/core/apptitle.h"
#include "startup/core/commandline.h"
#include "startup/core/admincheck.h"
#include "startup/core/regstore.h"

#include <exception>
#include <functional>

namespace {

const QString kInstalled = QStringLiteral("Installed");

QString cannotRegister(const QString &name, const QString &why)
{
    return QStringLiteral("Cannot register server component \"") + name + QStringLiteral("\"\r\r") + why;
}

// The shared steps of every registration function; `registerServer` calls the component's
// DllRegisterServer and returns its result code.
bool registerComponent(const QString &name, bool quiet, const std::function<int32_t()> &registerServer)
{
    const QString app = applicationTitle();
    try {
        if (IsComponentInstalled(app, name)) return true;
        if (!CheckAdmin(name)) return false;
        const int32_t result = registerServer();
        if (result == platform::hresult::SelfRegTypeLib) {
            platform::systemMessageBox(
                cannotRegister(name, QStringLiteral("The server was unable to complete the registration of all "
                                                    "the type libraries used by its classes.")),
                app, platform::sysmsg::IconStop);
            return false;
        }
        if (result == platform::hresult::SelfRegClass) {
            platform::systemMessageBox(
                cannotRegister(name, QStringLiteral("The server was unable to complete the registration of all "
                                                    "the object classes.")),
                app, platform::sysmsg::IconStop);
            return false;
        }
        // Any other failure is accepted unrecorded, so the next start tries again.
        if (result == platform::hresult::Ok) MarkComponentInstalled(app, name);
        if (!quiet)
            platform::systemMessageBox(name + QStringLiteral("  registered in your system."), app, platform::sysmsg::IconInformation);
        return true;
    } catch (const platform::RuntimeError &e) {
        platform::systemMessageBox(cannotRegister(name, e.description()), app, platform::sysmsg::IconStop);
    } catch (const std::exception &e) {
        platform::systemMessageBox(cannotRegister(name, QString::fromLocal8Bit(e.what())), app, platform::sysmsg::IconStop);
    }
    return false;
}

// The built-in components register by being there.
int32_t builtInRegisterServer()
{
    return platform::hresult::Ok;
}

}  // namespace

QString richTextControlFile()
{
    return QStringLiteral("RICHTX32.OCX");
}

QString buttonControlFile()
{
    // The button library's file (brinkey::LibraryFileName); the library itself is a program of
    // its own and never included here.
    return QStringLiteral("libBrinkey.so");
}

QString scriptingRuntimeFile()
{
    return QStringLiteral("SCRRUN.DLL");
}

bool RegisterRichTextControl(bool quiet)
{
    return registerComponent(richTextControlFile(), quiet, builtInRegisterServer);
}

bool RegisterButtonControl(bool quiet)
{
    // From the program's own files only: the library search path is no place to pick up code
    // that is then recorded as ours.
    return registerComponent(buttonControlFile(), quiet, [] {
        return platform::callRegisterServer(platform::programPrivateFolder() + buttonControlFile());
    });
}

bool RegisterScriptingRuntime(bool quiet)
{
    return registerComponent(scriptingRuntimeFile(), quiet, builtInRegisterServer);
}

bool IsComponentInstalled(const QString &appTitle, const QString &name)
{
    return CBoolean(GetMachineSetting(appTitle, kInstalled, name, QString()));
}

void MarkComponentInstalled(const QString &appTitle, const QString &name)
{
    SaveMachineSetting(appTitle, kInstalled, name, QStringLiteral("1"));
}

bool RegisterComponents()
{
    return RegisterRichTextControl(true) && RegisterButtonControl(true) && RegisterScriptingRuntime(true);
}
