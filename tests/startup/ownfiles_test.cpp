// The program's own files (settings, error log, INI and registry stores) when something other
// than a regular file stands under their names: refused at once, the defaults used instead.
#include "platform/core/inifile.h"
#include "platform/core/oserror.h"
#include "platform/core/ownfile.h"
#include "platform/core/registry.h"
#include "startup/core/errorlog.h"
#include "startup/core/inistrings.h"
#include "startup/core/settings.h"
#include "startup/core/settingscolours.h"

#include "testfolders.h"

#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class OwnFiles : public FreshFolders {
protected:
    void SetUp() override
    {
        FreshFolders::SetUp();
        std::signal(SIGPIPE, SIG_IGN);  // a writer let go below must not end the test
    }

    // Creates a FIFO with owner read and write; making it does not open it, so this cannot block.
    void makeFifo(const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }

    // Runs `step` on a thread of its own. A step still blocked after a second fails: the FIFO
    // is then opened from both sides, which lets a blocked open or read go on.
    static bool finishesAtOnce(const std::function<void()> &step, const QString &fifo)
    {
        // launch::async forces a new thread, so wait_for can time out instead of running the step
        // here.
        auto done = std::async(std::launch::async, step);
        if (done.wait_for(std::chrono::seconds(1)) == std::future_status::ready) {
            // get rethrows any exception the step raised.
            done.get();
            return true;
        }
        const QByteArray name = QFile::encodeName(fifo);
        // The read end is opened first because a non-blocking open for writing fails while no
        // reader is present; with both ends open once, the blocked step's own open finds its
        // partner.
        const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        if (reader >= 0) ::close(reader);
        // Waits for the step before returning, since it refers to the caller's locals.
        done.wait();
        return false;
    }

    static bool isFifo(const QString &path)
    {
        struct stat st;
        // stat follows symbolic links; a failed stat counts as not a FIFO.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
};

}  // namespace

TEST_F(OwnFiles, SettingsFifoGivesTheDefaultsAndIsLeftAlone)
{
    const QString ini = programDir() + QStringLiteral("Korvan.ini");
    makeFifo(ini);
    Settings settings;
    std::optional<platform::RuntimeError> failure;
    // Colour tables filled with 0; a blocked open of the FIFO would hang the load, so it runs
    // through finishesAtOnce.
    ASSERT_TRUE(finishesAtOnce([&] { failure = LoadSettings(settings, DefaultColourTables([](int) { return 0u; }), ini); }, ini))
        << "loading the settings blocked on a FIFO";
    EXPECT_FALSE(failure.has_value());
    // Defaults: the record's default tab width and a font size of 10.
    EXPECT_EQ(settings.record.tabWidth, SettingsRecord{}.tabWidth);
    EXPECT_EQ(settings.FontSize, 10.0);
    EXPECT_TRUE(isFifo(ini)) << "not ours: neither deleted nor changed";
    // The refusal is written to the error log in the program folder, naming the file.
    const QByteArray log = readAll(programDir() + ErrorLogFileName());
    EXPECT_TRUE(log.contains("Korvan.ini: not a regular file")) << log.constData();
}

TEST_F(OwnFiles, ErrorLogFifoIsNotWrittenTo)
{
    const QString logName = programDir() + ErrorLogFileName();
    makeFifo(logName);
    // Opening the FIFO for writing would wait for a reader, so LogError must give up without doing
    // so.
    ASSERT_TRUE(finishesAtOnce([] { LogError(QStringLiteral("Test"), QStringLiteral("lost"), 1); }, logName))
        << "the error log blocked on a FIFO";
    EXPECT_TRUE(isFifo(logName));
}

TEST_F(OwnFiles, IniAndRegistryFifosReadAsFailures)
{
    const QString ini = programDir() + QStringLiteral("Preview.ini");
    makeFifo(ini);
    QString value;
    ASSERT_TRUE(finishesAtOnce([&] { value = ReadIniString(QStringLiteral("S"), QStringLiteral("k"), ini, QStringLiteral("dflt")); }, ini))
        << "an INI file blocked on a FIFO";
    // A refused INI file reads like a missing one: the default.
    EXPECT_EQ(value, QStringLiteral("dflt"));

    // The store path may lie in a folder not yet made.
    const QString store = platform::RegistryStore::userStorePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).absolutePath()));
    makeFifo(store);
    platform::RegistryValue read;
    int32_t result = 0;
    ASSERT_TRUE(finishesAtOnce([&] {
        result = platform::RegistryStore(platform::RegistryRoot::CurrentUser)
                     .queryValue(QStringLiteral("Software"), QStringLiteral("x"), read);
    }, store)) << "the registry store blocked on a FIFO";
    // Any failure code passes; only success is ruled out.
    EXPECT_NE(result, platform::win32::Success);
}

// What the helper refuses, and what it opens.
TEST_F(OwnFiles, OnlyRegularFilesAreOpened)
{
    QTemporaryDir dir;
    const QString regular = dir.path() + QStringLiteral("/plain");
    writeAll(regular, "x");
    const QString fifo = dir.path() + QStringLiteral("/fifo");
    makeFifo(fifo);
    const QString socketName = dir.path() + QStringLiteral("/socket");
    // A bound Unix socket leaves a socket entry in the folder.
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(socketName);
    // The path and a terminating zero must fit in sun_path; address starts zero-filled, so the
    // byte after the copied path is already zero.
    ASSERT_LT(size_t(socketPath.size()), sizeof(address.sun_path));
    ::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);

    // Rows: path, open flags, whether it should open, and whether it is refused as not a regular
    // file. A missing file fails without notRegular; a FIFO, a socket, a character device and a
    // folder are refused.
    const struct {
        QString path;
        int flags;
        bool opens, notRegular;
    } cases[] = {
        {regular, O_RDONLY, true, false},
        {regular, O_WRONLY | O_APPEND, true, false},
        {dir.path() + QStringLiteral("/new"), O_WRONLY | O_CREAT, true, false},
        {dir.path() + QStringLiteral("/missing"), O_RDONLY, false, false},
        {fifo, O_RDONLY, false, true},
        {fifo, O_WRONLY, false, true},
        {socketName, O_RDONLY, false, true},
        {QStringLiteral("/dev/null"), O_WRONLY, false, true},
        {dir.path(), O_RDONLY, false, true},
    };
    for (const auto &c : cases) {
        platform::OwnFile own;
        // Runs through finishesAtOnce with this table's FIFO, so a blocked open of it is freed and
        // the row fails.
        ASSERT_TRUE(finishesAtOnce([&] { own = platform::openOwnFile(c.path, c.flags); }, fifo)) << c.path.toStdString();
        EXPECT_EQ(own.isOpen(), c.opens) << c.path.toStdString();
        EXPECT_EQ(own.notRegular, c.notRegular) << c.path.toStdString();
        if (own.isOpen()) {
            // An opened descriptor must not be left non-blocking; it belongs to the test, which
            // closes it.
            EXPECT_EQ(::fcntl(own.fd, F_GETFL) & O_NONBLOCK, 0);
            ::close(own.fd);
        } else {
            // A refused open must give a non-empty reason for the path.
            EXPECT_FALSE(own.reason(c.path).isEmpty());
        }
    }
    ::close(s);
}
