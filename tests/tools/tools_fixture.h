#pragma once

#include "dialogs/ffile.h"
#include "editor/fedit.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "platform/core/registry.h"
#include "app/basmain.h"
#include "tests/support/editorrun.h"
#include "tools/toolcommands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// One start of the program with no arguments, in a temporary current folder, with a scripted
// asker; the tool windows are unloaded at the end.
struct ToolsRun : testsupport::EditorRun {
    ~ToolsRun() { UnloadToolWindows(); }

    FEdit &start(const QStringList &arguments = {})
    {
        EditorRun::start(arguments);
        asker.clear();
        return *form;
    }

    // The message-box questions asked so far.
    std::vector<platform::Question> messages() const
    {
        std::vector<platform::Question> found;
        for (const auto &q : asker.questions())
            if (q.type == platform::Question::Type::MessageBox) found.push_back(q);
        return found;
    }
};
