/*
 * Gives a top-level widget whose own class declares AccessibleRole as Window a QAccessibleWidget
 * with the Window role; for any other object the factory returns null, so Qt builds its usual
 * interface.
 */
#include "platform/widgets/windowaccessible.h"

#include <QAccessibleWidget>
#include <QMetaClassInfo>
#include <QWidget>

namespace {

QAccessibleInterface *windowFactory(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !widget->isWindow()) return nullptr;
    // Asked once for each class up the object's chain: answer for its own class only.
    const QMetaObject *meta = object->metaObject();
    if (className != QLatin1String(meta->className())) return nullptr;
    const int info = meta->indexOfClassInfo("AccessibleRole");
    if (info < 0 || qstrcmp(meta->classInfo(info).value(), "Window") != 0) return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void InstallWindowAccessibility()
{
    // The function-local static runs the lambda on the first call only, so repeated calls install
    // the factory once.
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    (void)installed;
}
