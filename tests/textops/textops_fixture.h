#pragma once

// One start of the editor for the text commands and the exit, with helpers to open files into
// the slots and to edit them as a person would.

#include "tests/support/editorrun.h"

#include "state/state.h"
#include "fileengine/opencommands.h"
#include "platform/core/asker.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"

#include <QFile>
#include <QTest>

namespace textopstest {

inline QByteArray readAll(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Run : testsupport::EditorRun {
    Run()
    {
        start();
        asker.clear();
    }

    // Opens `relative` (written with `bytes`) into `slot`, editable, in `mode`; slot 0 is current
    // afterwards.
    QString open(int slot, const QString &relative, const QByteArray &bytes, int mode = ModeText)
    {
        EditorState &s = State();
        const QString name = makeFile(relative, bytes);
        s.CurFile = int16_t(slot);
        form->SetReadMode(mode);
        s.ReadOnlyFlag[slot] = false;
        OpenChosenFile(slot, name);
        s.CurFile = 0;
        asker.clear();
        return name;
    }

    // Replaces the whole text of the slot's window, as typing would, and marks it changed.
    void type(int slot, const QString &text)
    {
        if (State().isRich(slot))
            form->WinBin[slot]->setText(text);
        else
            form->WinTxt[slot]->setText(text);
        form->setFlagChanged(slot, true);
    }

    QString text(int slot) const
    {
        return State().isRich(slot) ? form->WinBin[slot]->Text() : form->WinTxt[slot]->Text();
    }
};

}  // namespace textopstest
