// What a screen reader finds in every window: each control a user can reach has a name.
#include "tools_fixture.h"

#include "everywindow.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <functional>

namespace {

// Push buttons, check boxes, radio buttons, editable text, lists and combo boxes must always carry
// a name. Any other role is checked only when the keyboard can reach it, as decided in
// collectUnnamed.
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

// Builds the label for one fault line. When the interface wraps a QObject, the label is its class
// name and quoted object name, for example QLineEdit "" for a control with no object name.
// Otherwise it is the numeric role, because there is no object to name.
QString describe(QAccessibleInterface *iface)
{
    const QObject *o = iface->object();
    return o ? QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(o->metaObject()->className()), o->objectName())
             : QStringLiteral("role %1").arg(int(iface->role()));
}

// The visible controls under `iface` with no accessible name.
void collectUnnamed(QAccessibleInterface *iface, QStringList &unnamed, int depth = 0)
{
    // The walk stops at a null interface, below depth 40, or at an invisible node. Returning here
    // also skips that node's children, so nothing inside a hidden container is reported.
    if (!iface || depth > 40 || iface->state().invisible) return;
    // A control the keyboard can reach is one a screen reader announces, whatever its role.
    const bool reachable = iface->state().focusable && iface->object() && iface->object()->isWidgetType();
    // The name is trimmed first, so a name made only of spaces counts as missing, the same as an
    // empty one.
    if ((needsName(iface->role()) || reachable) && iface->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << describe(iface);
    // Children are visited by index from 0 to childCount()-1, each one level deeper than its
    // parent.
    for (int i = 0; i < iface->childCount(); ++i) collectUnnamed(iface->child(i), unnamed, depth + 1);
}

// The walk starts at the window's own interface at depth 0. If the window has no interface, the
// null check in collectUnnamed returns at once and the list stays empty.
QStringList unnamedControls(QWidget *window)
{
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), unnamed);
    return unnamed;
}

}  // namespace

// Each test starts its own ToolsRun, so no editor state is shared between tests.
class AccessibleNamesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyControlHasAName();
    void toolWindowsAreWindows();
    void menusListTheirItems();
};

// The main window is shown and exposed before the walk. Otherwise its controls would report the
// invisible state and collectUnnamed would skip all of them.
void AccessibleNamesTest::everyControlHasAName()
{
    ToolsRun run;
    FEdit &f = run.start();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    // Faults from all windows are gathered first, each prefixed with the window's name. The single
    // QVERIFY2 then fails with every missing name, one per line.
    QStringList faults;
    testsupport::forEveryWindow(f, QStringLiteral(KORVAN_HELP_SOURCE_DIR), [&](const QString &name, QWidget *w) {
        for (const QString &control : unnamedControls(w)) faults << name + QStringLiteral(": ") + control;
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// Seen by a screen reader, each tool window is a window with its title, not a nameless filler.
void AccessibleNamesTest::toolWindowsAreWindows()
{
    ToolsRun run;
    FEdit &f = run.start();
    f.show();
    // The calculator and ASCII table are opened through their menu items before their interfaces
    // are queried.
    f.mnuCalc->trigger();
    f.mnuAscii->trigger();
    const std::pair<const char *, QWidget *> windows[] = {
        {"main window", &f},
        {"calculator", &Calc::form()},
        {"ASCII table", &Ascii::form()},
        {"help", &HelpWindow::form()},
        {"file manager", &FFile::form()},
    };
    // Every listed window must report the Window or Dialog role. Its accessible name must equal
    // its window title exactly.
    for (const auto &[name, w] : windows) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        QVERIFY2(iface, name);
        const QAccessible::Role role = iface->role();
        QVERIFY2(role == QAccessible::Window || role == QAccessible::Dialog,
                 qPrintable(QStringLiteral("%1: role %2").arg(QLatin1String(name)).arg(int(role))));
        QCOMPARE(iface->text(QAccessible::Name), w->windowTitle());
    }
    HelpWindow::unload();
    FFile::unload();
}

// Seen by a screen reader, the menu bar lists the menu titles and each menu its items, as Qt
// describes them: the window rule of the tool windows leaves menus alone.
void AccessibleNamesTest::menusListTheirItems()
{
    ToolsRun run;
    FEdit &f = run.start();
    f.show();
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(f.menuBar());
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::MenuBar);
    const QList<QAction *> titles = f.menuBar()->actions();
    QCOMPARE(bar->childCount(), int(titles.size()));
    for (int t = 0; t < titles.size(); ++t) {
        QMenu *menu = titles[t]->menu();
        QVERIFY(menu);
        // Mnemonic ampersands are stripped before comparing, so "&File" is expected to be
        // announced as "File".
        const QString title = QString(titles[t]->text()).remove(u'&');
        QAccessibleInterface *item = bar->child(t);
        QVERIFY(item);
        QCOMPARE(item->text(QAccessible::Name), title);
        // Each menu-bar entry has exactly one child, and it must be the same interface object that
        // querying the menu itself returns.
        QCOMPARE(item->childCount(), 1);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(iface);
        QCOMPARE(item->child(0), iface);
        QVERIFY2(iface->role() == QAccessible::PopupMenu,
                 qPrintable(QStringLiteral("%1: role %2").arg(title).arg(int(iface->role()))));
        const QList<QAction *> actions = menu->actions();
        // An empty menu fails with its title as the message.
        QVERIFY2(!actions.isEmpty(), qPrintable(title));
        QCOMPARE(iface->childCount(), int(actions.size()));
        for (int i = 0; i < actions.size(); ++i) {
            QAccessibleInterface *entry = iface->child(i);
            QVERIFY(entry);
            // Separators are checked only for their role, because they have no text to compare.
            if (actions[i]->isSeparator()) {
                QCOMPARE(entry->role(), QAccessible::Separator);
                continue;
            }
            QCOMPARE(entry->role(), QAccessible::MenuItem);
            QCOMPARE(entry->text(QAccessible::Name), QString(actions[i]->text()).remove(u'&'));
        }
    }
}

QTEST_MAIN(AccessibleNamesTest)
#include "accessiblenames_test.moc"
