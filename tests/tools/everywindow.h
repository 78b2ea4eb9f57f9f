#pragma once

// Every window of the program, shown one after the other for a check: the main window, the
// message and input boxes in each of their forms, the file manager, the tool windows, the help,
// Options, About, the print dialog and its stamp. Each window is shown before the check and
// closed after it.

#include "dialogs/ffile.h"
#include "dialogs/iobox.h"
#include "dialogs/core/ioboxprops.h"
#include "editor/fedit.h"
#include "printing/prints.h"
#include "printing/stamp.h"
#include "tools/ascii.h"
#include "tools/calc.h"
#include "tools/fabout.h"
#include "tools/helpwindow.h"
#include "tools/options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <functional>

namespace testsupport {

using WindowCheck = std::function<void(const QString &name, QWidget *window)>;

inline platform::Question replaceBox(int32_t type, int16_t msgType, const QString &text)
{
    IoboxProps p;
    p.BoxType = type;
    p.MsgType = msgType;
    p.Verify = 1;
    p.Casesv = 1;
    p.Binary = 1;
    p.Msgtext = text;
    p.Prompt = QStringLiteral("STRING TO FIND:\n(in the current block)");
    p.Title = QStringLiteral("Replace");
    return type == IoboxProps::InputBox ? p.ToQuestion(true, p.LoadInput()) : p.ToQuestion(true);
}

// `helpSource`: the folder of the help pages' sources, copied where the program looks for them.
inline void forEveryWindow(FEdit &f, const QString &helpSource, const WindowCheck &check)
{
    const auto show = [&](const QString &name, QWidget *w) {
        w->show();
        QCoreApplication::processEvents();
        check(name, w);
    };
    show(QStringLiteral("main window"), &f);
    const std::pair<const char *, platform::Question> boxes[] = {
        {"Yes/No/Cancel box", replaceBox(IoboxProps::MessageBox, 5, QStringLiteral("Replace this occurrence?"))},
        {"OK box", replaceBox(IoboxProps::MessageBox, 1, QStringLiteral("No Match Found."))},
        {"list box", replaceBox(IoboxProps::MessageBox, 6, QStringLiteral("F1  Help\nF3  Find Next\nCtrl+S  Save"))},
        {"input box", replaceBox(IoboxProps::InputBox, 1, QString())},
    };
    for (const auto &[name, question] : boxes) {
        Iobox iobox(question, &f);
        iobox.placeOnScreen(&f);
        show(QString::fromLatin1(name), &iobox);
    }
    show(QStringLiteral("file manager"), &FFile::form());
    FFile::form().hide();
    f.mnuCalc->trigger();
    show(QStringLiteral("calculator"), &Calc::form());
    f.mnuAscii->trigger();
    show(QStringLiteral("ASCII table"), &Ascii::form());
    QDir().mkpath(HelpFolder());
    for (const QString &name : QDir(helpSource).entryList(QDir::Files))
        QFile::copy(helpSource + QLatin1Char('/') + name, HelpFolder() + name);
    f.mnuHelp2->trigger();
    // Without its pages the help does not open: the window is checked all the same.
    show(QStringLiteral("help"), &HelpWindow::form());
    HelpWindow::unload();
    Options::setModalDriver([&](Options &o) { show(QStringLiteral("options"), &o); });
    f.mnuDisplay->trigger();
    Options::setModalDriver(nullptr);
    fabout::setModalDriver([&](fabout &a) {
        show(QStringLiteral("about"), &a);
        a.btnOK_Click();
    });
    f.mnuAbout->trigger();
    fabout::setModalDriver(nullptr);
    show(QStringLiteral("print"), &Prints::form());
    Prints::unload();
    show(QStringLiteral("print stamp"), &Stamp::form());
    Stamp::unload();
    FFile::unload();
}

}  // namespace testsupport
