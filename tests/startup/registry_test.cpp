/*
 * Tests the settings store behind GetUserSetting/SaveUserSetting, the machine-side pair, and the
 * typed GetRegValue/SaveRegValue. Each root is an ini-style file: the user store under configDir()
 * and the machine store under machineDir(). Sections are named by backslash-joined key paths,
 * names match regardless of case, and written values are quoted. Machine writes pass through the
 * replaceable administrator check. A failed write appends a tab-separated line to the error log in
 * the program folder, with its time taken from a replaceable clock. TearDown resets both
 * replacements.
 */
#include "platform/core/oserror.h"
#include "platform/core/registry.h"
#include "startup/core/errorlog.h"
#include "startup/core/regstore.h"

#include "testfolders.h"

#include <QFileInfo>

using platform::RegistryRoot;
namespace regtype = platform::regtype;

namespace {

const QString App = QStringLiteral("Korvan6");
const QString Installed = QStringLiteral("Installed");
// The section the settings helpers use for App and Installed: the key path joined with single
// backslashes.
const QString InstalledKey = QStringLiteral("Software\\VB and VBA Program Settings\\Korvan6\\Installed");

class Registry : public FreshFolders {
protected:
    void TearDown() override
    {
        // Tests install their own check and clock; clearing both keeps them out of later tests.
        platform::setAdministratorCheck({});
        setErrorLogClock({});
    }
    static QString userStore() { return configDir() + QStringLiteral("registry.ini"); }
    static QString machineStore() { return machineDir() + QStringLiteral("registry.ini"); }
    // The error log sits in the program folder under ErrorLogFileName().
    static QString logFile() { return programDir() + ErrorLogFileName(); }
};

}  // namespace

TEST_F(Registry, StoresLiveWhereTheEnvironmentSays)
{
    // Both store paths must match the folders FreshFolders prepares.
    EXPECT_EQ(platform::RegistryStore::userStorePath(), userStore());
    EXPECT_EQ(platform::RegistryStore::machineStorePath(), machineStore());
}

TEST_F(Registry, UserSettingIsWrittenAsAQuotedStringUnderTheProgramKey)
{
    // Before any write, the given empty default comes back.
    EXPECT_EQ(GetUserSetting(App, Installed, QStringLiteral("MSWord"), QString()), QString());
    EXPECT_TRUE(SaveUserSetting(App, Installed, QStringLiteral("MSWord"), QStringLiteral("1")));
    // One section header and one line, the value in double quotes, lines ending in LF only.
    EXPECT_EQ(readAll(userStore()), "[" + InstalledKey.toUtf8() + "]\nMSWord=\"1\"\n");
    // Section and value names match regardless of case: "INSTALLED" and "msword" find the value
    // written as Installed and MSWord.
    EXPECT_EQ(GetUserSetting(App, QStringLiteral("INSTALLED"), QStringLiteral("msword"), QString()), QStringLiteral("1"));
    // A user write never creates the machine store.
    EXPECT_FALSE(QFileInfo::exists(machineStore()));

    // Saving the same name again replaces its value.
    EXPECT_TRUE(SaveUserSetting(App, Installed, QStringLiteral("MSWord"), QStringLiteral("0")));
    EXPECT_EQ(GetUserSetting(App, Installed, QStringLiteral("MSWord"), QString()), QStringLiteral("0"));
}

TEST_F(Registry, MachineSettingsGoToTheMachineStore)
{
    platform::setAdministratorCheck([] { return true; });
    EXPECT_TRUE(SaveMachineSetting(App, Installed, QStringLiteral("RICHTX32.OCX"), QStringLiteral("1")));
    EXPECT_EQ(GetMachineSetting(App, Installed, QStringLiteral("richtx32.ocx"), QString()), QStringLiteral("1"));
    // The value is not visible through the user store; each root is a separate file.
    EXPECT_EQ(GetUserSetting(App, Installed, QStringLiteral("RICHTX32.OCX"), QStringLiteral("none")),
              QStringLiteral("none"));
    // A successful write logs nothing.
    EXPECT_FALSE(QFileInfo::exists(logFile()));
}

TEST_F(Registry, NonAdministratorCannotWriteTheMachineStoreAndTheFailureIsLogged)
{
    platform::setAdministratorCheck([] { return false; });
    // A fixed clock and the C locale make the log line exact to the byte.
    setErrorLogClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    QLocale::setDefault(QLocale::c());
    EXPECT_FALSE(platform::isAdministrator());

    // A refused check gives false and no store file. It also writes one log line naming
    // SaveRegValue and the key in doubled single quotes, followed by the error number.
    EXPECT_FALSE(SaveMachineSetting(App, Installed, QStringLiteral("BRINKEY.OCX"), QStringLiteral("1")));
    EXPECT_FALSE(QFileInfo::exists(machineStore()));
    EXPECT_EQ(readAll(logFile()),
              QByteArray("Korvan6\t04/03/2026 05:06:07\t(Call SaveRegValue)\t[ Trying to create the Registry key "
                         "''Software\\VB and VBA Program Settings\\Korvan6\\Installed'' failure.; Err=5 ]\r\n"));
    // Nothing was stored, so the empty default comes back.
    EXPECT_EQ(GetMachineSetting(App, Installed, QStringLiteral("BRINKEY.OCX"), QString()), QString());

    // The user's own store stays writable.
    EXPECT_TRUE(SaveUserSetting(App, Installed, QStringLiteral("MSWord"), QStringLiteral("1")));
}

TEST_F(Registry, RootAccountIsAdministrator)
{
    // The tests run as root here; anyone else passes when the machine store can be written.
    EXPECT_TRUE(platform::isAdministrator());
}

TEST_F(Registry, TypedValuesRoundTrip)
{
    // Only variables that are set get expanded; %NOT_SET_ANYWHERE% stays as written.
    qputenv("KORVAN_TEST_EXPAND", "expanded");
    const QString key = QStringLiteral("Software\\Korvan6 Test");
    // Each case gives a value name, the declared type, the value written and the value expected
    // back.
    const struct {
        const char *name;
        uint32_t type;
        QVariant value;
        QVariant expected;
    } cases[] = {
        {"text", regtype::Sz, QStringLiteral("a \"quoted\" C:\\path\nline"), QStringLiteral("a \"quoted\" C:\\path\nline")},
        {"expand", regtype::ExpandSz, QStringLiteral("%KORVAN_TEST_EXPAND%/%NOT_SET_ANYWHERE%"),
         QStringLiteral("expanded/%NOT_SET_ANYWHERE%")},
        {"dword", regtype::Dword, QVariant(-5), QVariant(qint32(-5))},
        {"binary", regtype::Binary, QByteArray("\x00\x01\xff", 3), QByteArray("\x00\x01\xff", 3)},
        {"multi", regtype::MultiSz, QStringList{QStringLiteral("one"), QStringLiteral("t,w\"o")},
         QStringList{QStringLiteral("one"), QStringLiteral("t,w\"o")}},
    };
    // All values go into the one section "Values" before any is read, so each later write must
    // leave the earlier values intact.
    for (const auto &c : cases) {
        ASSERT_TRUE(SaveRegValue(RegistryRoot::CurrentUser, key, QStringLiteral("Values"), QString::fromUtf8(c.name),
                                 c.type, c.value))
            << c.name;
    }
    for (const auto &c : cases) {
        // Read back with the same type: the dword returns as qint32 -5, the binary keeps its zero
        // byte, and list items keep their comma and quote.
        EXPECT_EQ(GetRegValue(RegistryRoot::CurrentUser, key, QStringLiteral("Values"), QString::fromUtf8(c.name),
                              c.type, QStringLiteral("default")),
                  c.expected)
            << c.name;
    }
    // Asked for another type than stored: the default.
    EXPECT_EQ(GetRegValue(RegistryRoot::CurrentUser, key, QStringLiteral("Values"), QStringLiteral("dword"),
                          regtype::Sz, QStringLiteral("default")),
              QVariant(QStringLiteral("default")));
}

TEST_F(Registry, EmptyStringAndMissingValuesGiveTheDefault)
{
    // An empty string saves successfully but reads back as the default, the same as an absent
    // value or section.
    EXPECT_TRUE(SaveUserSetting(App, Installed, QStringLiteral("Empty"), QString()));
    EXPECT_EQ(GetUserSetting(App, Installed, QStringLiteral("Empty"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(GetUserSetting(App, Installed, QStringLiteral("Absent"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(GetUserSetting(App, QStringLiteral("NoSuchSection"), QStringLiteral("x"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(Registry, HandWrittenValuesReadAsStrings)
{
    ASSERT_TRUE(QDir().mkpath(configDir()));
    // A file written by hand: a comment line, a lower-case section name, spaces around "=", and an
    // unquoted value.
    writeAll(userStore(), "; kept\n[software\\vb and vba program settings\\korvan6\\installed]\nMSWord = 1\n");
    // The section matches regardless of case, and the unquoted value reads as the string "1".
    EXPECT_EQ(GetUserSetting(App, Installed, QStringLiteral("MSWord"), QString()), QStringLiteral("1"));
    // A save adds to the existing section and leaves the comment and the hand-written line byte
    // for byte.
    EXPECT_TRUE(SaveUserSetting(App, Installed, QStringLiteral("Other"), QStringLiteral("yes")));
    EXPECT_EQ(readAll(userStore()),
              QByteArray("; kept\n[software\\vb and vba program settings\\korvan6\\installed]\nMSWord = 1\n"
                         "Other=\"yes\"\n"));
}

TEST_F(Registry, NothingIsWrittenWithoutRootOrKeyPath)
{
    // Without a root nothing is written.
    EXPECT_FALSE(SaveRegValue(RegistryRoot::None, QStringLiteral("Software"), QString(), QStringLiteral("x"),
                              regtype::Sz, QStringLiteral("1")));
    // An empty key path fails even with a section given.
    EXPECT_FALSE(SaveRegValue(RegistryRoot::CurrentUser, QString(), Installed, QStringLiteral("x"), regtype::Sz,
                              QStringLiteral("1")));
    // Neither refused call creates a file or writes to the log.
    EXPECT_FALSE(QFileInfo::exists(userStore()));
    EXPECT_FALSE(QFileInfo::exists(logFile()));
}

TEST_F(Registry, SectionJoinsThePathWithOneBackslash)
{
    // A trailing backslash on the key path is not doubled, and an empty section leaves the key
    // path alone as the section name.
    EXPECT_TRUE(SaveRegValue(RegistryRoot::CurrentUser, QStringLiteral("Software\\A\\"), QStringLiteral("B"),
                             QStringLiteral("v"), regtype::Sz, QStringLiteral("1")));
    EXPECT_TRUE(SaveRegValue(RegistryRoot::CurrentUser, QStringLiteral("Software\\C"), QString(), QStringLiteral("v"),
                             regtype::Sz, QStringLiteral("2")));
    EXPECT_EQ(readAll(userStore()), QByteArray("[Software\\A\\B]\nv=\"1\"\n[Software\\C]\nv=\"2\"\n"));
}

TEST_F(Registry, UnreadableStoreFailsTheWriteWithALogLine)
{
    // A folder at the store's path makes the file unusable.
    ASSERT_TRUE(QDir().mkpath(userStore()));  // a folder in place of the store
    EXPECT_FALSE(SaveUserSetting(App, Installed, QStringLiteral("MSWord"), QStringLiteral("1")));
    // The failure logs the same key-creation line as the account refusal, with the same error
    // number.
    EXPECT_TRUE(readAll(logFile()).contains("Trying to create the Registry key ''" + InstalledKey.toUtf8() +
                                            "'' failure.; Err=5 ]\r\n"));
}

TEST_F(Registry, StoreDeletesValuesAndKeys)
{
    // RegistryStore used directly: each call returns 0 on success and
    // platform::win32::FileNotFound for a missing key or value.
    const platform::RegistryStore store(RegistryRoot::CurrentUser);
    ASSERT_EQ(store.createKey(QStringLiteral("K")), 0);
    platform::RegistryValue v;
    v.type = regtype::Sz;
    v.text = QStringLiteral("x");
    ASSERT_EQ(store.setValue(QStringLiteral("K"), QStringLiteral("a"), v), 0);
    // setValue does not create a missing key; createKey has to come first.
    EXPECT_EQ(store.setValue(QStringLiteral("Missing"), QStringLiteral("a"), v), platform::win32::FileNotFound);
    // Key and value names match regardless of case here too.
    EXPECT_EQ(store.deleteValue(QStringLiteral("k"), QStringLiteral("A")), 0);
    EXPECT_EQ(store.queryValue(QStringLiteral("K"), QStringLiteral("a"), v), platform::win32::FileNotFound);
    // Key K still opens after its only value is gone.
    EXPECT_EQ(store.openKey(QStringLiteral("K"), false), 0);
    EXPECT_EQ(store.deleteKey(QStringLiteral("K")), 0);
    // After deleteKey the key no longer opens.
    EXPECT_EQ(store.openKey(QStringLiteral("K"), false), platform::win32::FileNotFound);
}
