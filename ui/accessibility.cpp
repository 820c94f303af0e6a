#include "ui/accessibility.h"

#include <QAccessibleWidget>
#include <QMetaEnum>
#include <QWidget>

namespace {

// A class names its role in its "accessibleRole" class info, by the name
// of a QAccessible::Role.
QAccessibleInterface *roleOf(const QString &, QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    const int info = meta->indexOfClassInfo("accessibleRole");
    if (info < 0 || !object->isWidgetType())
        return nullptr;
    bool known = false;
    const int role = QMetaEnum::fromType<QAccessible::Role>().keyToValue(meta->classInfo(info).value(), &known);
    return known ? new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Role(role)) : nullptr;
}

} // namespace

void installAccessibleRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory(roleOf);
        return true;
    }();
    Q_UNUSED(installed);
}
