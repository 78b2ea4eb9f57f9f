#pragma once

// A started editor in a temporary current folder with a scripted asker, for the text window tests.

#include "editor/fedit.h"
#include "editor/state.h"
#include "platform/core/asker.h"
#include "platform/core/registry.h"
#include "platform/widgets/textbox.h"
#include "startup/basmain.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

namespace typing {

// One start of the program in a temporary current folder, with a scripted asker.
struct Run {
    QTemporaryDir dir;
    QString root;
    QString savedFolder = QDir::currentPath();
    platform::ScopedScriptedAsker asker;
    std::unique_ptr<FEdit> form;

    Run()
    {
        root = QDir(dir.path()).canonicalPath();
        QFile::remove(platform::RegistryStore::userStorePath());
        QDir::setCurrent(root);
        ResetState();
        form = Main({});
        QGuiApplication::clipboard()->clear();
    }
    ~Run()
    {
        form.reset();
        QDir::setCurrent(savedFolder);
    }

    FEdit &f() { return *form; }
    platform::TextBox *box() { return form->WinTxt[0]; }

    QString path(const QString &name) const { return root + QLatin1Char('/') + name; }
};

// Selects a range of the box's text as the program does.
inline void select(platform::TextBox *box, int start, int length)
{
    box->setSelStart(start);
    box->setSelLength(length);
}

}  // namespace typing
