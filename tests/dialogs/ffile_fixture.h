#pragma once

#include "dialogs/ffile.h"
#include "dialogs/ffiledirbox.h"
#include "dialogs/ffiledrivebox.h"
#include "dialogs/ffilefilebox.h"
#include "dialogs/iobox.h"
#include "state/state.h"
#include "fileengine/core/kernelio.h"
#include "platform/core/asker.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

// Real files in a private folder, a fresh editor state, a script answering every question, and
// the file manager unloaded and the current folder restored after each test.
class FFileFixture {
public:
    void setUp()
    {
        ResetState();
        Iobox::props() = IoboxProps{};
        m_savedCwd = QDir::currentPath();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_root = QDir::cleanPath(m_dir->path());
        QVERIFY(QDir::setCurrent(m_root));
        asker = std::make_unique<platform::ScopedScriptedAsker>();
    }

    void tearDown()
    {
        FFile::setModalDriver(nullptr);
        FFile::unload();
        asker.reset();
        QDir::setCurrent(m_savedCwd);
        // Give every folder and file back its permissions so the folder can go.
        for (const QString &p : m_locked) ::chmod(p.toLocal8Bit().constData(), 0755);
        m_locked.clear();
        m_dir.reset();
        ResetState();
    }

    QString path(const QString &name) const { return m_root + u'/' + name; }

    QString write(const QString &name, const QByteArray &bytes = QByteArray("data")) const
    {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(bytes);
        return f.fileName();
    }

    static QByteArray contents(const QString &fileName)
    {
        QFile f(fileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QString mkdir(const QString &name) const
    {
        QDir(m_root).mkpath(name);
        return path(name);
    }

    // Changes a name's permission bits; put back at tear-down.
    void chmod(const QString &name, int mode)
    {
        ::chmod(name.toLocal8Bit().constData(), mode_t(mode));
        m_locked << name;
    }

    // The form prepared for a slot in a folder (the folder of `fileName`), shown, as the
    // commands show it.
    FFile &showForm(const QString &caption, int16_t slot, const QString &fileName)
    {
        FFile &f = FFile::form();
        f.Prepare(caption, slot, fileName);
        f.show();
        return f;
    }

    // Selects a listed file as a click would.
    static void select(FFile &f, const QString &name)
    {
        f.Filebox->setListIndex(f.Filebox->IndexOf(name));
    }

    const platform::Question &lastQuestion() const { return asker->questions().back(); }

    std::unique_ptr<platform::ScopedScriptedAsker> asker;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    QString m_savedCwd;
    QStringList m_locked;
};
