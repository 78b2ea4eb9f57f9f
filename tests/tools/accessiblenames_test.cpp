// What a screen reader finds in every window: each control a user can reach has a name.
#include "tools_fixture.h"

#include "dialogs/iobox.h"
#include "dialogs/core/ioboxprops.h"
#include "printing/prints.h"
#include "printing/stamp.h"
#include "tools/ascii.h"
#include "tools/calc.h"
#include "tools/fabout.h"
#include "tools/helpwindow.h"
#include "tools/options.h"

#include <QAccessible>
#include <QApplication>
#include <QtTest>

#include <functional>

namespace {

bool needsName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::ComboBox:
        return true;
    default:
        return false;
    }
}

QString describe(QAccessibleInterface *iface)
{
    const QObject *o = iface->object();
    return o ? QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(o->metaObject()->className()), o->objectName())
             : QStringLiteral("role %1").arg(int(iface->role()));
}

// The visible controls under `iface` with no accessible name.
void collectUnnamed(QAccessibleInterface *iface, QStringList &unnamed, int depth = 0)
{
    if (!iface || depth > 40 || iface->state().invisible) return;
    if (needsName(iface->role()) && iface->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << describe(iface);
    for (int i = 0; i < iface->childCount(); ++i) collectUnnamed(iface->child(i), unnamed, depth + 1);
}

QStringList unnamedControls(QWidget *window)
{
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), unnamed);
    return unnamed;
}

platform::Question box(int32_t type, int16_t msgType)
{
    IoboxProps p;
    p.BoxType = type;
    p.MsgType = msgType;
    p.Verify = 1;
    p.Casesv = 1;
    p.Msgtext = QStringLiteral("Replace this occurrence?");
    p.Prompt = QStringLiteral("STRING TO FIND:");
    p.Title = QStringLiteral("Replace");
    return type == IoboxProps::InputBox ? p.ToQuestion(true, p.LoadInput()) : p.ToQuestion(true);
}

}  // namespace

class AccessibleNamesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyControlHasAName();
};

void AccessibleNamesTest::everyControlHasAName()
{
    ToolsRun run;
    FEdit &f = run.start();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    QStringList faults;
    const auto check = [&](const QString &window, QWidget *w) {
        w->show();
        QCoreApplication::processEvents();
        for (const QString &control : unnamedControls(w)) faults << window + QStringLiteral(": ") + control;
    };
    check(QStringLiteral("main window"), &f);
    // The message and input boxes in each of their forms.
    const std::pair<const char *, platform::Question> boxes[] = {
        {"Yes/No/Cancel box", box(IoboxProps::MessageBox, 5)},
        {"OK box", box(IoboxProps::MessageBox, 1)},
        {"list box", box(IoboxProps::MessageBox, 6)},
        {"input box", box(IoboxProps::InputBox, 1)},
    };
    for (const auto &[name, question] : boxes) {
        Iobox iobox(question);
        check(QString::fromLatin1(name), &iobox);
    }
    check(QStringLiteral("file manager"), &FFile::form());
    FFile::form().hide();
    f.mnuCalc->trigger();
    check(QStringLiteral("calculator"), &Calc::form());
    f.mnuAscii->trigger();
    check(QStringLiteral("ASCII table"), &Ascii::form());
    check(QStringLiteral("help"), &HelpWindow::form());
    HelpWindow::unload();
    Options::setModalDriver([&](Options &o) { check(QStringLiteral("options"), &o); });
    f.mnuDisplay->trigger();
    Options::setModalDriver(nullptr);
    fabout::setModalDriver([&](fabout &a) {
        check(QStringLiteral("about"), &a);
        a.btnOK_Click();
    });
    f.mnuAbout->trigger();
    fabout::setModalDriver(nullptr);
    check(QStringLiteral("print"), &Prints::form());
    Prints::unload();
    check(QStringLiteral("print stamp"), &Stamp::form());
    Stamp::unload();
    FFile::unload();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_MAIN(AccessibleNamesTest)
#include "accessiblenames_test.moc"
