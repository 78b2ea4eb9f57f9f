// The built libBrinkey.so as a host meets it: loaded with dlopen, registered into the machine
// store, found by class id through the manifest or the store, asked for working buttons.

#include "buttoncontrol/brinkel.h"
#include "platform/core/componentloader.h"
#include "platform/core/registry.h"
#include "platform/core/runtimeerror.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <memory>

namespace {

// The library path comes from the BRINKEY_LIBRARY build definition. The class and interface ids
// are those the library's header declares, read as Latin-1 text.
const QString kLibrary = QStringLiteral(BRINKEY_LIBRARY);
const QString kClassId = QString::fromLatin1(brinkey::ClassId);
const QString kInterfaceId = QString::fromLatin1(brinkey::InterfaceId);

// Relative names in a manifest are expected to resolve against this folder, so the slash is
// appended here and callers add only the file name.
QString programDir()
{
    return qEnvironmentVariable("KORVAN_PROGRAM_DIR") + u'/';
}

// On failure, QVERIFY and QCOMPARE return only from this helper. The failure is still recorded,
// but the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Builds a manifest with one file entry, named by `file`, declaring the library's class id under
// the ProgID the store is checked for. Tests pass either a bare name or an absolute path.
QByteArray manifestNaming(const QString &file)
{
    return "<?xml version=\"1.0\"?>\n<assembly manifestVersion=\"1.0\">\n  <file name=\"" + file.toUtf8() +
           "\">\n    <comClass clsid=\"" + QByteArray(brinkey::ClassId) + "\" progid=\"Brinkel.ucBrinkel\"/>\n"
           "  </file>\n</assembly>\n";
}

// Loads the library under test and looks up the entry point `name`. kLibrary is also the name an
// error about a missing entry would quote.
template <typename Fn>
Fn entry(const char *name)
{
    void *library = platform::loadComponentLibrary(kLibrary);
    return reinterpret_cast<Fn>(platform::componentEntry(library, name, kLibrary));
}

// Receives the button's events and counts Click, so key presses can be checked without a user.
struct ClickCounter : brinkey::BrinkelEvents {
    int clicks = 0;
    void Click() override { ++clicks; }
};

}  // namespace

class BrinkeyLibraryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test. The "test-tmp" check keeps the recursive removal from touching any
    // folder the environment points elsewhere.
    void init()
    {
        // No manifest and an empty machine store: each test says where the class is.
        for (const char *var : {"KORVAN_MACHINE_DIR", "KORVAN_PROGRAM_DIR"}) {
            const QString dir = qEnvironmentVariable(var);
            QVERIFY(dir.contains(QStringLiteral("test-tmp")));
            QDir(dir).removeRecursively();
            QVERIFY(QDir().mkpath(dir));
        }
    }

    void registersAndMakesWorkingButtons()
    {
        // The store starts empty, so the lookup gives an empty string before registration, and
        // again after the unregistration at the end.
        QCOMPARE(platform::classLibrary(kClassId), QString());
        QCOMPARE(platform::callRegisterServer(kLibrary), platform::hresult::Ok);
        // The store now leads from the class id to the library as it was loaded.
        QCOMPARE(platform::classLibrary(kClassId), QFileInfo(kLibrary).absoluteFilePath());
        platform::RegistryValue progId;
        QCOMPARE(platform::RegistryStore(platform::RegistryRoot::LocalMachine)
                     .queryValue(platform::classKey(kClassId), QStringLiteral("ProgID"), progId),
                 0);
        QCOMPARE(progId.text, QStringLiteral("Brinkel.ucBrinkel"));

        // Ok before any button exists, False while one does, and Ok again once its widget is
        // deleted.
        const auto canUnload = entry<platform::DllCanUnloadNowFn>("DllCanUnloadNow");
        QCOMPARE(canUnload(), platform::hresult::Ok);

        QWidget host;
        host.resize(200, 80);
        brinkey::Brinkel *button = brinkey::CreateBrinkel(&host);
        QVERIFY(button);
        QCOMPARE(button->widget()->parentWidget(), &host);
        QCOMPARE(canUnload(), platform::hresult::False);
        ClickCounter events;
        button->setEvents(&events);
        // Leading and trailing spaces are dropped from the caption while the ampersand stays. Both
        // Return and Alt+P below are expected to click the button, which gives two clicks.
        button->setCaption(QStringLiteral("  &Print "));
        QCOMPARE(button->Caption(), QStringLiteral("&Print"));
        button->setAutoSize(true);
        QVERIFY(button->Width() > 0);
        // Key clicks reach only the focused widget of an active window. So the host is shown,
        // exposed and activated first, and focus is polled for because it may arrive late.
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        button->hwnd()->setFocus();
        QTRY_VERIFY(button->hwnd()->hasFocus());
        QTest::keyClick(button->hwnd(), Qt::Key_Return);
        QTest::keyClick(button->hwnd(), Qt::Key_P, Qt::AltModifier);
        QCOMPARE(events.clicks, 2);

        // Deleting the widget is how the button is disposed of here. Afterwards the library
        // reports that it may be unloaded again.
        QPointer<QWidget> widget = button->widget();
        delete widget.data();
        QCOMPARE(canUnload(), platform::hresult::Ok);

        QCOMPARE(platform::callUnregisterServer(kLibrary), platform::hresult::Ok);
        QCOMPARE(platform::classLibrary(kClassId), QString());
    }

    // The rows are the exact ids, the class id in lower case (accepted, so matching ignores case),
    // an unknown class and an unknown interface, each with its expected result.
    void theClassObjectIsGivenForItsClassAndInterfaceOnly_data()
    {
        QTest::addColumn<QByteArray>("classId");
        QTest::addColumn<QByteArray>("interfaceId");
        QTest::addColumn<int>("result");
        QTest::newRow("ours") << QByteArray(brinkey::ClassId) << QByteArray(brinkey::InterfaceId) << platform::hresult::Ok;
        QTest::newRow("lower case") << QByteArray(brinkey::ClassId).toLower() << QByteArray(brinkey::InterfaceId)
                                    << platform::hresult::Ok;
        QTest::newRow("other class") << QByteArray("{00000000-0000-0000-0000-000000000000}")
                                     << QByteArray(brinkey::InterfaceId) << platform::hresult::ClassNotAvailable;
        QTest::newRow("older interface") << QByteArray(brinkey::ClassId)
                                         << QByteArray("{00000000-0000-0000-0000-000000000001}")
                                         << platform::hresult::NoInterface;
    }
    void theClassObjectIsGivenForItsClassAndInterfaceOnly()
    {
        QFETCH(QByteArray, classId);
        QFETCH(QByteArray, interfaceId);
        QFETCH(int, result);
        const auto getClassObject = entry<platform::DllGetClassObjectFn>("DllGetClassObject");
        // Starts non-null so the next check proves that a failing call writes null into the out
        // pointer rather than leaving it untouched.
        void *object = reinterpret_cast<void *>(1);
        QCOMPARE(getClassObject(classId.constData(), interfaceId.constData(), &object), result);
        QCOMPARE(object != nullptr, result == platform::hresult::Ok);
        // A null out pointer gives the Pointer result for every row, even with valid ids.
        QCOMPARE(getClassObject(classId.constData(), interfaceId.constData(), nullptr), platform::hresult::Pointer);
    }

    void theManifestComesBeforeTheStore()
    {
        // The class is registered in the store as well, so the lookups below show the manifest
        // being preferred over it.
        QCOMPARE(platform::callRegisterServer(kLibrary), platform::hresult::Ok);
        writeFile(platform::manifestPath(), manifestNaming(QStringLiteral("libBrinkey.so.6")));
        QCOMPARE(platform::classLibrary(kClassId), programDir() + QStringLiteral("libBrinkey.so.6"));
        // An absolute name is taken as it is.
        writeFile(platform::manifestPath(), manifestNaming(kLibrary));
        QCOMPARE(platform::classLibrary(kClassId), kLibrary);
        QWidget host;
        // Declared after host, the unique_ptr deletes the widget first, before the host's own
        // destruction could reach it.
        std::unique_ptr<QWidget> made(brinkey::CreateBrinkel(&host)->widget());
        QVERIFY(made);
    }

    void badComponentsRaiseTheirErrors_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QByteArray>("libraryBytes");  // written as program/libBrinkey.so.6 when not empty
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        // A manifest that cannot be parsed ends in the same 429 as no manifest at all, since the
        // store is empty in both rows.
        QTest::newRow("not registered") << QByteArray() << QByteArray() << 429
                                        << QStringLiteral("ActiveX component can't create object: class ") + kClassId +
                                               QStringLiteral(" is not registered");
        QTest::newRow("damaged manifest") << QByteArray("<assembly><file name=") << QByteArray() << 429
                                          << QStringLiteral("ActiveX component can't create object: class ") +
                                                 kClassId + QStringLiteral(" is not registered");
        // An absent named file gives 53, quoting the name as the manifest wrote it. A file that is
        // not a library gives 48, whose description is matched only as a prefix because the
        // loader's own message follows.
        QTest::newRow("manifest names a missing file") << manifestNaming(QStringLiteral("libBrinkey.so.6"))
                                                       << QByteArray() << 53
                                                       << QStringLiteral("File not found: libBrinkey.so.6");
        QTest::newRow("not a library") << manifestNaming(QStringLiteral("libBrinkey.so.6"))
                                       << QByteArray("just text\n") << 48 << QStringLiteral("Error in loading DLL: ");
    }
    void badComponentsRaiseTheirErrors()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(QByteArray, libraryBytes);
        QFETCH(int, number);
        QFETCH(QString, description);
        // Empty columns write nothing and leave the folders as init made them.
        if (!manifest.isEmpty()) writeFile(platform::manifestPath(), manifest);
        if (!libraryBytes.isEmpty()) writeFile(programDir() + QStringLiteral("libBrinkey.so.6"), libraryBytes);
        QWidget host;
        try {
            brinkey::CreateBrinkel(&host);
            QFAIL("a button was made");
        } catch (const platform::RuntimeError &e) {
            QCOMPARE(e.number(), number);
            QVERIFY2(e.description().startsWith(description), qPrintable(e.description()));
        }
        // A failed creation must leave no child widget under the host.
        QVERIFY(host.findChildren<QWidget *>().isEmpty());
    }

    void aLibraryWithoutTheEntryPointsIsRefused()
    {
        // Any shared library that is not a component will do: the C++ runtime is one.
        void *library = platform::loadComponentLibrary(QStringLiteral(NON_COMPONENT_LIBRARY));
        try {
            // The third argument is only the name put into the error text, which is why it can
            // differ from the loaded path.
            platform::componentEntry(library, "DllGetClassObject", QStringLiteral("libnotacomponent.so"));
            QFAIL("an entry point was found");
        } catch (const platform::RuntimeError &e) {
            QCOMPARE(e.number(), platform::err::DllEntryPointMissing);
            QCOMPARE(e.description(), QStringLiteral("Can't find DLL entry point DllGetClassObject in libnotacomponent.so"));
        }
    }
};

QTEST_MAIN(BrinkeyLibraryTest)
#include "brinkeylibrary_test.moc"
