#pragma once

// One start of the editor for the window tests: a private temporary folder that is the current
// folder, a scripted asker answering every box, a first run (no user store), and a file manager
// that is cancelled unless the test drives it. Suites derive from it for their own wiring.

#include "dialogs/ffile.h"
#include "editor/fedit.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "platform/core/registry.h"
#include "app/basmain.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QTest>

#include <memory>

namespace testsupport {

struct EditorRun {
    QTemporaryDir dir;
    QString root;
    QString savedFolder = QDir::currentPath();
    platform::ScopedScriptedAsker asker;
    std::unique_ptr<FEdit> form;

    EditorRun()
    {
        root = QDir(dir.path()).canonicalPath();
        // Every run starts as a first run: the word processor has not been found yet.
        QFile::remove(platform::RegistryStore::userStorePath());
        // No test waits for a person.
        FFile::setModalDriver([](FFile &dialog) { dialog.comEsc_Click(); });
    }
    ~EditorRun()
    {
        FFile::setModalDriver(nullptr);
        FFile::unload();
        form.reset();
        QDir::setCurrent(savedFolder);
    }
    EditorRun(const EditorRun &) = delete;
    EditorRun &operator=(const EditorRun &) = delete;

    FEdit &f() { return *form; }
    QString path(const QString &relative) const { return root + QLatin1Char('/') + relative; }

    // Writes a file below the folder (its folders made); "" when it could not be written whole.
    QString makeFile(const QString &relative, const QByteArray &bytes = "abc") const
    {
        const QString name = path(relative);
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
        return name;
    }

    // The current slot's three BINARY toggles as the user would leave them, without their click handlers'
    // side effects.
    void setToggles(bool ins, bool canc, bool readOnly)
    {
        EditorState &s = State();
        const int slot = s.CurFile;
        const EventsLock lock;
        form->chkInsert->setChecked(ins);
        form->chkCanc->setChecked(canc);
        form->chkRO->setChecked(readOnly);
        s.InsFlag[slot] = ins;
        s.CancFlag[slot] = canc;
        s.ReadOnlyFlag[slot] = readOnly;
    }

    // Starts the editor from the folder, as the program starts with these arguments.
    FEdit &start(const QStringList &arguments = {})
    {
        QDir::setCurrent(root);
        ResetState();
        form = Main(arguments);
        if (!form) {
            // The start ended on a question it asked: the test fails naming it, and goes on
            // against a bare window rather than nothing.
            QString asked;
            for (const platform::Question &q : asker.questions()) asked += q.title + u'|' + q.text + u'\n';
            QTest::qFail(qPrintable(QStringLiteral("the editor did not start; asked:\n") + asked), __FILE__, __LINE__);
            form = std::make_unique<FEdit>();
        }
        return *form;
    }
};

}  // namespace testsupport
