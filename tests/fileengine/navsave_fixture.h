#pragma once

// A started editor in a temporary folder with the block and save commands wired, and an
// independent model of how a file is cut into blocks.

#include "editor/fedit.h"
#include "tests/support/editorrun.h"
#include "state/state.h"
#include "fileengine/autosave.h"
#include "fileengine/blocknavigation.h"
#include "fileengine/core/blockreader.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/opencommands.h"
#include "fileengine/savecommands.h"
#include "platform/core/asker.h"
#include "platform/core/codec.h"
#include "platform/core/registry.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "app/basmain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include <unistd.h>

namespace navsave {

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// Block starts as reading from the beginning gives them, written without the engine: a TEXT
// block not at the end of the file ends after its last CR or LF (the first block only for
// line-text names); a BINARY block is always BlockSize long.
inline std::vector<int64_t> blockStarts(const QByteArray &file, bool text, bool firstCut)
{
    std::vector<int64_t> starts{0};
    int64_t start = 0;
    for (;;) {
        if (start + BlockSize >= file.size()) return starts;
        const QByteArray block = file.mid(start, BlockSize);
        int64_t keep = BlockSize;
        if (text && (firstCut || starts.size() > 1))
            keep = std::max(block.lastIndexOf('\r'), block.lastIndexOf('\n')) + 1;
        if (keep <= 0) return {};  // the fixtures always have line ends
        start += keep;
        starts.push_back(start);
    }
}

// A text of short lines ending in CR LF, LF or CR at random, with accented letters, the euro
// sign, bytes that are not UTF-8 and a final SUB.
inline QByteArray mixedText(int64_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    static const char *const pieces[] = {"alpha ", "beta ", "\xC3\xA9t\xC3\xA9 ", "\xE2\x82\xAC ",
                                         "x\xFFy ", "\xC3 ", "gamma ", "12345 "};
    static const char *const ends[] = {"\r\n", "\n", "\r"};
    QByteArray out;
    out.reserve(size + 64);
    while (out.size() < size) {
        const int words = int(rng() % 12);
        for (int i = 0; i < words; ++i) out += pieces[rng() % 8];
        out += ends[rng() % 3];
    }
    out += char(26);
    return out;
}

inline QByteArray allBytes(int64_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (int64_t i = 0; i < size; ++i) out[qsizetype(i)] = char(i < 256 ? int(i) : int(rng() % 256));
    return out;
}

// One start of the editor.
struct Run : testsupport::EditorRun {
    Run()
    {
        start();
        ConnectBlockCommands(*form);
        ConnectSaveCommands(*form);
        asker.clear();
    }

    // Opens the file into slot 0 in the given mode, editable.
    void open(const QString &name, int mode)
    {
        EditorState &s = State();
        s.CurFile = 0;
        form->SetReadMode(mode);
        s.ReadOnlyFlag[0] = false;
        OpenChosenFile(0, name);
        QCOMPARE(s.FileName[0], name);
    }

    QString windowText() const
    {
        const EditorState &s = State();
        return s.isRich(0) ? form->WinBin[0]->Text() : form->WinTxt[0]->Text();
    }

    // Replaces `length` characters at `start` of the window with `text`, as typing would.
    void edit(int start, int length, const QString &text)
    {
        if (State().isRich(0)) {
            form->WinBin[0]->setSelStart(start);
            form->WinBin[0]->setSelLength(length);
            form->WinBin[0]->setSelText(text);
        } else {
            form->WinTxt[0]->setSelStart(start);
            form->WinTxt[0]->setSelLength(length);
            form->WinTxt[0]->setSelText(text);
        }
        form->setFlagChanged(0, true);
    }

    bool asked(const QString &text, platform::MsgKind kind, const QString &title) const
    {
        for (const platform::Question &q : asker.questions())
            if (q.text == text && q.msgKind() == kind && q.title == title) return true;
        return false;
    }
};

}  // namespace navsave
