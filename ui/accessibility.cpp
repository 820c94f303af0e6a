#include "ui/accessibility.h"

#include "ui/announcer.h"
#include "ui/main_window.h"
#include "ui/rules_window.h"

#include <QAccessibleWidget>

namespace {

QAccessibleInterface *roleOf(const QString &, QObject *object)
{
    if (qobject_cast<MainWindow *>(object) || qobject_cast<RulesWindow *>(object))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    if (auto *announcement = qobject_cast<Announcement *>(object))
        return new QAccessibleWidget(announcement, QAccessible::Notification);
    return nullptr;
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
