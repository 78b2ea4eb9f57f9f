// Writes pictures of the tool windows (Options, ASCII table, calculator, Quick Help, About) into
// the folder named on the command line, drawn offscreen.
#include "dialogs/ffile.h"
#include "dialogs/iobox.h"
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
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

bool save(QWidget &w, const QString &folder, const QString &name)
{
    w.adjustSize();
    QApplication::processEvents();
    const bool ok = w.grab().save(folder + QLatin1Char('/') + name);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(name));
    return ok;
}

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir program;
    qputenv("KORVAN_PROGRAM_DIR", program.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (program.path() + QStringLiteral("/config")).toLocal8Bit());
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    platform::ScopedScriptedAsker asker;
    FFile::setModalDriver([](FFile &dialog) { dialog.comEsc_Click(); });
    std::unique_ptr<FEdit> form = Main({});
    bool ok = true;

    Options::setModalDriver([&](Options &o) {
        o.Listobj->setCurrentRow(3);
        o.fraBack_Click();
        ok &= save(o, folder, QStringLiteral("options.png"));
        o.comEscOp_Click();
    });
    form->mnuDisplay->trigger();
    Options::setModalDriver(nullptr);

    form->mnuAscii->trigger();
    Ascii &a = Ascii::form();
    a.resize(a.width(), 420);
    a.Listasci->setCurrentRow(65);
    a.Listasci->scrollToItem(a.Listasci->item(75));
    QApplication::processEvents();
    ok &= a.grab().save(folder + QStringLiteral("/ascii.png"));

    form->mnuCalc->trigger();
    Calc &c = Calc::form();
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

    UnloadToolWindows();
    FFile::setModalDriver(nullptr);
    FFile::unload();
    return ok ? 0 : 1;
}
