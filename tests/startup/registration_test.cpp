// Component registration at a start without the manifest: the three components in order, the
// records that make a second start skip them, the result codes, bad libraries and the account
// check. The button library is a stand-in whose DllRegisterServer logs each call and returns
// the code the test asks for, or the real libBrinkey.so.

#include "buttoncontrol/brinkelids.h"
#include "platform/core/asker.h"
#include "platform/core/componentloader.h"
#include "platform/core/msgbox.h"
#include "platform/core/registry.h"
#include "startup/core/admincheck.h"
#include "startup/core/componentregistration.h"
#include "startup/core/regstore.h"

#include "testfolders.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace {

// Tests RegisterComponents and RegisterButtonControl against a scratch machine store. The fixture
// sends the library's call log to a temp file through FAKE_REGISTER_LOG, and a case can set the
// code DllRegisterServer returns through FAKE_REGISTER_RESULT. calls() counts the lines in that
// log. A recorded component has a value under the Installed section of the machine store, and the
// tests read those values back to see which components ran and which a later start will skip.
// SetUp swaps the administrator check for a lambda and TearDown clears it. The scripted asker
// collects every message box instead of showing it.
const QString App = QStringLiteral("Korvan6");
const QString Installed = QStringLiteral("Installed");
const QString RichText = QStringLiteral("RICHTX32.OCX");
const QString Button = QStringLiteral("libBrinkey.so");
const QString Scripting = QStringLiteral("SCRRUN.DLL");
// Message-box kinds as reported in Question::kind; the expected messages compare against these
// two.
constexpr int Critical = platform::sysmsg::IconStop;
constexpr int Information = platform::sysmsg::IconInformation;

// Expected failure text for the button library: a fixed header with the name in double quotes, two
// carriage returns, then the reason each case supplies. The account-check message further down
// puts the name in single quotes instead.
QString cannotRegister(const QString &why)
{
    return QStringLiteral("Cannot register server component \"libBrinkey.so\"\r\r") + why;
}

class Registration : public FreshFolders {
protected:
    // Holds every question the code under test would have shown. messages() returns them in order,
    // and clear() empties them between steps of one test.
    platform::ScopedScriptedAsker asker;

    void SetUp() override
    {
        FreshFolders::SetUp();
        // Every test starts as an administrator so that the machine store can be written; tests
        // that need a refusal replace the lambda.
        platform::setAdministratorCheck([] { return true; });
        // calls() counts the "DllRegisterServer" lines the linked library writes to this path.
        qputenv("FAKE_REGISTER_LOG", QFile::encodeName(callLog()));
        // No code is set by default; the first test still expects a successful, recorded
        // registration with it unset.
        qunsetenv("FAKE_REGISTER_RESULT");
        // A log left by an earlier test would inflate every call count.
        QFile::remove(callLog());
    }
    void TearDown() override
    {
        // Clears the replacement check so that it cannot carry into later tests.
        platform::setAdministratorCheck({});
        qunsetenv("FAKE_REGISTER_RESULT");
    }

    static QString callLog() { return QDir::temp().filePath(QStringLiteral("register-calls.txt")); }
    // Each call adds one "DllRegisterServer" line, so the line count is the number of calls so
    // far.
    static int calls() { return int(readAll(callLog()).count("DllRegisterServer\n")); }
    // The plain concatenation relies on programDir() ending with a separator.
    static QString libraryInProgramFolder() { return programDir() + Button; }
    // The program folder's libBrinkey.so becomes `library` (a link to it).
    static void installLibrary(const QString &library)
    {
        // QFile::link refuses to overwrite an existing entry, so the old one is removed first.
        QFile::remove(libraryInProgramFolder());
        // An ASSERT inside a void helper returns only from the helper; the calling test goes on
        // running.
        ASSERT_TRUE(QFile::link(library, libraryInProgramFolder()));
    }
    static std::optional<QString> record(const QString &name)
    {
        const QString value = GetMachineSetting(App, Installed, name, QStringLiteral("<none>"));
        if (value == QStringLiteral("<none>")) return std::nullopt;
        return value;
    }
    std::vector<platform::Question> messages() const { return asker.questions(); }
};

}  // namespace

TEST_F(Registration, AFirstStartRegistersTheThreeInOrderAndASecondStartCallsNothing)
{
    // calls() sees only calls into the linked library, and exactly one is expected from a full
    // start.
    installLibrary(QStringLiteral(FAKE_SERVER_LIBRARY));
    EXPECT_TRUE(RegisterComponents());
    EXPECT_EQ(calls(), 1);
    EXPECT_TRUE(messages().empty());
    // The records appear in registration order: rich text control, button library, scripting
    // runtime, each as a quoted "1".
    const QByteArray store = readAll(machineDir() + QStringLiteral("registry.ini"));
    EXPECT_TRUE(store.contains("[Software\\VB and VBA Program Settings\\Korvan6\\Installed]\n"
                               "RICHTX32.OCX=\"1\"\nlibBrinkey.so=\"1\"\nSCRRUN.DLL=\"1\"\n"))
        << store.constData();

    // Even without the library the records carry a second start through, without a call.
    QFile::remove(libraryInProgramFolder());
    // Refusing the account check as well shows that a start with all three recorded never reaches
    // the check.
    platform::setAdministratorCheck([] { return false; });
    EXPECT_TRUE(RegisterComponents());
    // Still 1: this is the call from the first start, and no new call was made.
    EXPECT_EQ(calls(), 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Registration, TheRealLibraryRecordsItsClass)
{
    // The real library writes its own class entry. classLibrary looks that class id up and must
    // name the same file; canonical paths are compared because the program folder holds a link,
    // not the file.
    installLibrary(QStringLiteral(BRINKEY_LIBRARY));
    // true asks for the quiet form, so a success shows nothing.
    EXPECT_TRUE(RegisterButtonControl(true));
    EXPECT_EQ(record(Button), QStringLiteral("1"));
    const QString registered = platform::classLibrary(QString::fromLatin1(brinkey::ClassId));
    EXPECT_EQ(QFileInfo(registered).canonicalFilePath(), QFileInfo(QStringLiteral(BRINKEY_LIBRARY)).canonicalFilePath());
    EXPECT_TRUE(messages().empty());
}

TEST_F(Registration, ResultCodesDecideTheRecordAndTheMessage)
{
    // Each case gives the code passed through FAKE_REGISTER_RESULT, the quiet flag, the expected
    // return, whether the record is written, the expected text and its kind.
    struct Case {
        const char *code;
        bool quiet;
        bool result;
        bool recorded;
        QString message;  // "" for none
        int flags;
    };
    // How to read the rows: a failure code shows its critical message even when quiet, as the
    // quiet "0x80040200" row shows. A success shows the information message only when not quiet.
    const Case cases[] = {
        {"0", true, true, true, {}, 0},
        {"0", false, true, true, QStringLiteral("libBrinkey.so  registered in your system."), Information},
        {"0x80040200", true, false, false,
         cannotRegister(QStringLiteral("The server was unable to complete the registration of all the type "
                                       "libraries used by its classes.")),
         Critical},
        {"0x80040201", false, false, false,
         cannotRegister(QStringLiteral("The server was unable to complete the registration of all the object classes.")),
         Critical},
        // Any other code is accepted but not recorded: the next start calls again.
        {"0x80004005", true, true, false, {}, 0},
        {"0x80004005", false, true, false, QStringLiteral("libBrinkey.so  registered in your system."), Information},
    };
    installLibrary(QStringLiteral(FAKE_SERVER_LIBRARY));
    for (const Case &c : cases) {
        // Labels any failure with the code and the quiet flag.
        SCOPED_TRACE(std::string(c.code) + (c.quiet ? " quiet" : " not quiet"));
        // Each round starts with no store, so any record found can only come from this call.
        QFile::remove(machineDir() + QStringLiteral("registry.ini"));
        asker.clear();
        // Counts are taken relative to before, because the log keeps growing across cases.
        const int before = calls();
        qputenv("FAKE_REGISTER_RESULT", c.code);
        EXPECT_EQ(RegisterButtonControl(c.quiet), c.result);
        EXPECT_EQ(calls(), before + 1);
        EXPECT_EQ(record(Button).has_value(), c.recorded);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages().empty());
        } else {
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].type, platform::Question::Type::SystemMessageBox);
            EXPECT_EQ(messages()[0].text, c.message);
            EXPECT_EQ(messages()[0].title, App);
            // The title is the program name for every message.
            EXPECT_EQ(messages()[0].kind, c.flags);
        }
        // Recorded: never called again. Not recorded: called at every start.
        asker.clear();
        // Worked counts: for "0" the total stays at before + 1, while for "0x80004005" this quiet
        // call makes it before + 2.
        RegisterButtonControl(true);
        EXPECT_EQ(calls(), before + (c.recorded ? 1 : 2));
    }
}

TEST_F(Registration, ABadLibraryEndsTheStartWithTheRunTimesDescription)
{
    // The library is either absent, linked from link, or a file holding content. description is
    // the reason expected after the header. prefixOnly compares only the start of the text, which
    // is used for the file that is not a library.
    struct Case {
        const char *what;
        QString link;        // a library to link as libBrinkey.so
        QByteArray content;  // or a file written there
        QString description;
        bool prefixOnly;
    };
    const Case cases[] = {
        {"missing", {}, {}, QStringLiteral("File not found: libBrinkey.so"), false},
        {"not a library", {}, "MZ this is no ELF file\n", QStringLiteral("Error in loading DLL: "), true},
        {"no entry points", QStringLiteral(NON_COMPONENT_LIBRARY), {},
         QStringLiteral("Can't find DLL entry point DllRegisterServer in libBrinkey.so"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh store and no library each round; the "missing" case sets neither field, so the
        // folder stays without libBrinkey.so.
        QFile::remove(machineDir() + QStringLiteral("registry.ini"));
        QFile::remove(libraryInProgramFolder());
        asker.clear();
        if (!c.link.isEmpty()) installLibrary(c.link);
        if (!c.content.isEmpty()) writeAll(libraryInProgramFolder(), c.content);
        // A failing button library ends the whole start with false.
        EXPECT_FALSE(RegisterComponents());
        ASSERT_EQ(messages().size(), 1u);
        const QString expected = cannotRegister(c.description);
        if (c.prefixOnly) EXPECT_TRUE(messages()[0].text.startsWith(expected)) << messages()[0].text.toStdString();
        else EXPECT_EQ(messages()[0].text, expected);
        EXPECT_EQ(messages()[0].kind, Critical);
        EXPECT_EQ(messages()[0].title, App);
        // The rich text control before it was recorded; the scripting runtime after it never ran.
        EXPECT_EQ(record(RichText), QStringLiteral("1"));
        EXPECT_FALSE(record(Button).has_value());
        EXPECT_FALSE(record(Scripting).has_value());
    }
}

TEST_F(Registration, AUserWhoMayNotWriteTheMachineStoreIsStoppedAtTheFirstComponent)
{
    installLibrary(QStringLiteral(FAKE_SERVER_LIBRARY));
    // Refused before anything is recorded: the start stops at the rich text control, which comes
    // first, and names it in the administrator message.
    platform::setAdministratorCheck([] { return false; });
    // IsAdministrator follows the replaced check.
    EXPECT_FALSE(IsAdministrator());
    EXPECT_FALSE(RegisterComponents());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text,
              QStringLiteral("Cannot register server component 'RICHTX32.OCX'\r\rYou need 'Administrator' privileges to do it."));
    EXPECT_EQ(messages()[0].kind, Critical);
    EXPECT_EQ(messages()[0].title, App);
    // No library call and no store file: the check comes before any registration or write.
    EXPECT_EQ(calls(), 0);
    EXPECT_FALSE(QFileInfo::exists(machineDir() + QStringLiteral("registry.ini")));

    // With the first two recorded, the check stops the third.
    platform::setAdministratorCheck([] { return true; });
    // Writing the machine store needs the check to pass, so it is enabled only for these two
    // saves.
    ASSERT_TRUE(SaveMachineSetting(App, Installed, RichText, QStringLiteral("1")));
    // A value other than "1", here "yes", still makes the start skip the button library, so the
    // check stops at the scripting runtime.
    ASSERT_TRUE(SaveMachineSetting(App, Installed, Button, QStringLiteral("yes")));
    platform::setAdministratorCheck([] { return false; });
    asker.clear();
    EXPECT_FALSE(RegisterComponents());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("Cannot register server component 'SCRRUN.DLL'")));
    EXPECT_EQ(calls(), 0);
}

TEST_F(Registration, AMachineStoreTheLibraryCannotWriteFailsItsClasses)
{
    // The store's folder lies under a plain file: nobody, root included, can create it.
    const QString blocker = QDir::temp().filePath(QStringLiteral("not-a-folder"));
    writeAll(blocker, "x");
    // Saved and put back so that later tests find their own machine store.
    const QByteArray savedMachineDir = qgetenv("KORVAN_MACHINE_DIR");
    qputenv("KORVAN_MACHINE_DIR", QFile::encodeName(blocker + QStringLiteral("/machine")));
    installLibrary(QStringLiteral(BRINKEY_LIBRARY));
    // The real library fails to write its class here, and that surfaces as the same object-classes
    // message as code 0x80040201.
    EXPECT_FALSE(RegisterButtonControl(true));
    // Restored before the asserts, so a failing ASSERT cannot leave the variable pointing below
    // the blocker.
    qputenv("KORVAN_MACHINE_DIR", savedMachineDir);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text,
              cannotRegister(QStringLiteral("The server was unable to complete the registration of all the object classes.")));
}

TEST_F(Registration, TheSystemVersionIsLinuxOfTheLatestFamily)
{
    // unused starts at 12345 to prove the call leaves that output untouched.
    int32_t major = -1, minor = -1, unused = 12345, family = 0, code = 0;
    // true is the quiet form: values only, no message.
    ASSERT_TRUE(GetWindowsVersion(major, minor, unused, family, code, true));
    EXPECT_GE(major, 2);
    EXPECT_GE(minor, 0);
    EXPECT_EQ(unused, 12345);
    EXPECT_EQ(family, sysfamily::Later);
    EXPECT_EQ(code, 17);
    EXPECT_TRUE(messages().empty());
    // The non-quiet form shows the version in an information box whose text starts with "Linux ".
    ASSERT_TRUE(GetWindowsVersion(major, minor, unused, family, code, false));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("Windows Version"));
    EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("Linux "))) << messages()[0].text.toStdString();
    EXPECT_EQ(messages()[0].kind, Information);
}
