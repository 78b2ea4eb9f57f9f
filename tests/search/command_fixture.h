#pragma once

#include "editor/fedit.h"
#include "tests/support/editorrun.h"
#include "state/state.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/opencommands.h"
#include "platform/core/asker.h"
#include "platform/core/registry.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "search/findcommands.h"
#include "app/basmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// One start of the editor in a temporary folder, with the search commands wired and a scripted
// asker answering every box.
struct EditorRun : testsupport::EditorRun {
    EditorRun()
    {
        start();
        ConnectSearchCommands(*form);
    }

    // The slot's window in a mode, holding `text` (a file wholly in the window, no name).
    void setWindow(int mode, const QString &text, int caret = 0)
    {
        EditorState &s = State();
        f().SetReadMode(mode);
        if (mode == ModeText) {
            f().WinTxt[0]->setText(text);
            f().WinTxt[0]->setSelStart(caret);
        } else {
            if (mode == ModeBinary) f().WinBin[0]->setBinary(true);
            f().WinBin[0]->setText(text);
            f().WinBin[0]->setSelStart(caret);
        }
        s.BlockState[0] = BlockMode::Whole;
        f().CheckLenText();
        asker.clear();
    }

    QString writeFile(const QString &name, const QByteArray &bytes) { return makeFile(name, bytes); }

    // Opens the file into slot 1 in a mode, as File, Open does.
    bool open(const QString &path, int mode)
    {
        f().SetReadMode(mode);
        OpenChosenFile(0, path);
        asker.clear();
        return State().OpenResult == 1;
    }

    QString windowText() const
    {
        return State().isRich(0) ? form->WinBin[0]->Text() : form->WinTxt[0]->Text();
    }
    QString selText() const
    {
        return State().isRich(0) ? form->WinBin[0]->SelText() : form->WinTxt[0]->SelText();
    }
    int64_t selStart() const
    {
        return State().isRich(0) ? form->WinBin[0]->SelStart() : form->WinTxt[0]->SelStart();
    }
    int64_t filePointer() const
    {
        cKernelIO &io = *State().KernelIO[0];
        return io.LOC_(io.hFile(), true);
    }

    // The texts of the message boxes asked so far (kind and title checked by the caller).
    QStringList messages() const
    {
        QStringList texts;
        for (const platform::Question &q : asker.questions())
            if (q.type == platform::Question::Type::MessageBox) texts << q.text;
        return texts;
    }
};

// An input box answered OK with `text` and the check boxes and options given.
inline platform::Answer okInput(const QString &text, QVariantMap boxes = {})
{
    return platform::Answer{platform::MsgAnswer::Ok, text, boxes};
}
