// Writes pictures of the windows (main window with a file, Print, the Replace boxes, Options, the
// file manager, ASCII table, calculator, Quick Help, About) into the folder named on the command
// line. Drawn offscreen unless a platform is chosen (QT_QPA_PLATFORM=xcb under Xvfb shows the
// real screen, and QT_SCALE_FACTOR=2 the pictures at 200 %); with a platform chosen, each
// picture also notes whether the window lies wholly on the screen.
#include "dialogs/ffile.h"
#include "dialogs/iobox.h"
#include "dialogs/core/ioboxprops.h"
#include "printing/prints.h"
#include "editor/fedit.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "app/basmain.h"
#include "tools/ascii.h"
#include "tools/calc.h"
#include "tools/core/helptexts.h"
#include "tools/fabout.h"
#include "tools/options.h"
#include "tools/toolcommands.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QScreen>
#include <QTextStream>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Grabs the widget into folder/name and prints one report line. With adjust set, the window is
// first resized to its size hint; callers pass false when the window's own size or placement
// should appear in the picture. processEvents lets pending layout and painting run before the
// grab.
bool save(QWidget &w, const QString &folder, const QString &name, bool adjust = true)
{
    if (adjust) w.adjustSize();
    QApplication::processEvents();
    const bool ok = w.grab().save(folder + QLatin1Char('/') + name);
    const QScreen *screen = w.screen();
    // The window counts as on the screen when it has no screen, when it is hidden, or when its
    // frame fits the available area, so only a shown window can be reported as reaching past the
    // screen.
    const bool onScreen = !screen || !w.isVisible() || screen->availableGeometry().contains(w.frameGeometry());
    std::printf("%s %s %dx%d%s\n", ok ? "wrote" : "FAILED", qPrintable(name), w.width(), w.height(),
                onScreen ? "" : " (reaches past the screen)");
    return ok;
}

// Builds the question for one of the two Replace boxes: the input box that asks for the text to
// find, or the message box that confirms each replacement. Only the input box gets LoadInput as
// its preset answer.
platform::Question replaceBox(int32_t type, bool confirm)
{
    IoboxProps p;
    p.BoxType = type;
    p.MsgType = 5;
    p.Verify = confirm ? 1 : 0;
    p.Casesv = 1;
    p.Msgtext = QStringLiteral("Replace this occurrence?");
    p.Prompt = QStringLiteral("STRING TO FIND:\n(in the current block)");
    p.Title = QStringLiteral("Replace");
    return type == IoboxProps::InputBox ? p.ToQuestion(true, p.LoadInput()) : p.ToQuestion(true);
}

}  // namespace

int main(int argc, char *argv[])
{
    // Offscreen is set only when no platform was named, so a run under Xvfb with xcb keeps the
    // real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir program;
    qputenv("KORVAN_PROGRAM_DIR", KORVAN_SHOTS_PROGRAM_DIR);
    // Every run starts from the default settings, as a first start does.
    QFile::remove(QStringLiteral(KORVAN_SHOTS_PROGRAM_DIR "/Korvan.ini"));
    // Settings written during the run go under the temporary folder, which is removed when program
    // goes out of scope.
    qputenv("XDG_CONFIG_HOME", (program.path() + QStringLiteral("/config")).toLocal8Bit());
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    platform::ScopedScriptedAsker asker;
    // The file manager is modal, so this driver closes it at once through Escape and no call
    // blocks on it.
    FFile::setModalDriver([](FFile &dialog) { dialog.comEsc_Click(); });
    QFile sample(program.path() + QStringLiteral("/letter.txt"));
    if (sample.open(QIODevice::WriteOnly)) {
        QTextStream out(&sample);
        for (int i = 1; i <= 40; ++i)
            out << "Line " << i << ": the quick brown fox jumps over the lazy dog. Café, naïve, 12.50 €\r\n";
    }
    sample.close();
    // A null form means the start stopped on a question; the scripted asker's record shows which
    // one.
    std::unique_ptr<FEdit> form = Main({sample.fileName()});
    if (!form) {
        for (const platform::Question &q : asker.questions())
            std::printf("the start ended on: %s | %s\n", qPrintable(q.title), qPrintable(q.text));
        return 1;
    }
    bool ok = true;
    form->show();
    // ok gathers results with &=, so any failed step makes the exit code 1 while the later
    // pictures are still taken.
    ok &= QTest::qWaitForWindowExposed(form.get());
    ok &= save(*form, folder, QStringLiteral("main.png"), false);

    Prints &print = Prints::form();
    print.show();
    ok &= save(print, folder, QStringLiteral("print.png"), false);
    Prints::unload();

    for (const auto &[name, question] : {std::pair{"replace.png", replaceBox(IoboxProps::InputBox, false)},
                                         std::pair{"replace-confirm.png", replaceBox(IoboxProps::MessageBox, true)}}) {
        Iobox box(question, form.get());
        box.placeOnScreen(form.get());
        box.show();
        ok &= save(box, folder, QString::fromLatin1(name), false);
    }

    // This driver runs inside the modal loop opened by the Open item and photographs the dialog
    // before closing it; ok and folder are captured by reference. The plain closing driver is put
    // back right after.
    FFile::setModalDriver([&](FFile &dialog) {
        ok &= save(dialog, folder, QStringLiteral("filemanager.png"), false);
        dialog.comEsc_Click();
    });
    form->mnuOpen->trigger();
    FFile::setModalDriver([](FFile &dialog) { dialog.comEsc_Click(); });

    Options::setModalDriver([&](Options &o) {
        // Selects row 3 and calls the frame click so that the options page for that row is the one
        // shown.
        o.Listobj->setCurrentRow(3);
        o.fraBack_Click();
        ok &= save(o, folder, QStringLiteral("options.png"));
        o.comEscOp_Click();
    });
    form->mnuDisplay->trigger();
    Options::setModalDriver(nullptr);

    form->mnuAscii->trigger();
    Ascii &a = Ascii::form();
    // The height is fixed at 420, row 65 is selected and row 75 is scrolled into view. This window
    // is grabbed directly rather than through save, so it is neither resized nor reported.
    a.resize(a.width(), 420);
    a.Listasci->setCurrentRow(65);
    a.Listasci->scrollToItem(a.Listasci->item(75));
    QApplication::processEvents();
    ok &= a.grab().save(folder + QStringLiteral("/ascii.png"));

    form->mnuCalc->trigger();
    Calc &c = Calc::form();
    // Typing a sum through the key trap makes the display show a result.
    QTest::keyClicks(c.pctKeyTrap, QStringLiteral("12+3="));
    ok &= save(c, folder, QStringLiteral("calculator.png"));

    platform::Question q;
    q.text = tools::QuickHelpText();
    q.kind = 6;
    q.title = QStringLiteral("Quick Help");
    Iobox quick(q, form.get());
    ok &= save(quick, folder, QStringLiteral("quickhelp.png"));

    fabout &about = fabout::form();
    about.setModeless(true);
    about.About(QString(), QPixmap());
    ok &= save(about, folder, QStringLiteral("about.png"));

    // The tool windows and the file manager are unloaded and the driver is cleared before main
    // returns, while the QApplication still exists.
    UnloadToolWindows();
    FFile::setModalDriver(nullptr);
    FFile::unload();
    return ok ? 0 : 1;
}
