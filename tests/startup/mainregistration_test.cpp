// Start-up and registration: without the manifest a failed registration ends the program before
// any window; with the manifest nothing is registered.

#include "editor/fedit.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "platform/core/componentloader.h"
#include "platform/core/registry.h"
#include "app/basmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts the program in a temporary current folder with a scripted asker.
struct Start {
    // Members are destroyed in reverse order, so the temporary folder is removed last, after the
    // destructor has left it.
    QTemporaryDir dir;
    // Taken before the constructor body makes the temporary folder current.
    QString savedFolder = QDir::currentPath();
    // Records the questions start-up asks while the object lives.
    platform::ScopedScriptedAsker asker;
    std::unique_ptr<FEdit> form;

    // State is reset before Main runs with no arguments; a null form means start-up ended before
    // any window.
    Start()
    {
        QDir::setCurrent(QDir(dir.path()).canonicalPath());
        ResetState();
        form = Main({});
    }
    ~Start()
    {
        // The form is destroyed while the temporary folder is still current.
        form.reset();
        QDir::setCurrent(savedFolder);
    }
};

// True when a top-level widget is visible.
bool anyWindowShown()
{
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) return true;
    return false;
}

}  // namespace

class MainRegistrationTest : public QObject {
    Q_OBJECT

private:
    // The second test moves the manifest to parked, and cleanup moves it back.
    QString manifest = platform::manifestPath();
    QString parked = manifest + QStringLiteral(".parked");

private Q_SLOTS:
    void init()
    {
        // Removing the machine store lets a test check that nothing wrote it; the administrator
        // check then answers false so a registration fails.
        QFile::remove(platform::RegistryStore::machineStorePath());
        platform::setAdministratorCheck([] { return false; });
    }
    void cleanup()
    {
        platform::setAdministratorCheck({});
        // Restores only when a test parked the manifest; a manifest made meanwhile is removed
        // first, since QFile::rename does not replace an existing file.
        if (QFile::exists(parked)) {
            QFile::remove(manifest);
            QFile::rename(parked, manifest);
        }
    }

    void withTheManifestNothingIsRegistered()
    {
        QVERIFY2(QFile::exists(manifest), qPrintable(manifest));
        Start start;
        QVERIFY(start.form);
        for (const platform::Question &q : start.asker.questions())
            QVERIFY2(!q.text.startsWith(QStringLiteral("Cannot register")), qPrintable(q.text));
        // No registration wrote the machine store.
        QVERIFY(!QFile::exists(platform::RegistryStore::machineStorePath()));
    }

    void withoutItAFailedRegistrationEndsTheProgramBeforeAnyWindow()
    {
        QVERIFY(QFile::rename(manifest, parked));
        Start start;
        QVERIFY(!start.form);
        QVERIFY(!anyWindowShown());
        // Exactly one question: a system message box naming the component and the need for
        // administrator rights.
        QCOMPARE(start.asker.questions().size(), size_t(1));
        const platform::Question &q = start.asker.questions().front();
        QCOMPARE(q.type, platform::Question::Type::SystemMessageBox);
        QCOMPARE(q.text, QStringLiteral("Cannot register server component 'RICHTX32.OCX'\r\rYou need 'Administrator' "
                                        "privileges to do it."));
    }
};

// Creates the QApplication the widgets need and runs the private slots as tests.
QTEST_MAIN(MainRegistrationTest)
#include "mainregistration_test.moc"
