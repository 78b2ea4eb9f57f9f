#pragma once

// A started editor in a temporary current folder with a scripted asker, for the text window tests.

#include "editor/fedit.h"
#include "tests/support/editorrun.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "platform/core/registry.h"
#include "platform/widgets/textbox.h"
#include "app/basmain.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

namespace typing {

// One start of the program in a temporary current folder, with a scripted asker.
// The editor started in its folder, with an empty clipboard.
struct Run : testsupport::EditorRun {
    Run()
    {
        start();
        QGuiApplication::clipboard()->clear();
    }

    platform::TextBox *box() { return form->WinTxt[0]; }
};

// Selects a range of the box's text as the program does.
inline void select(platform::TextBox *box, int start, int length)
{
    box->setSelStart(start);
    box->setSelLength(length);
}

}  // namespace typing
