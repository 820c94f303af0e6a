#include "ui/announcer.h"

#include "ui/look.h"

#include <QAccessible>

Announcement::Announcement(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Announcement"));
}

Announcer::Announcer(QWidget *window)
    : QStatusBar(window), announcement_(new Announcement(this))
{
    setObjectName(QStringLiteral("Announcer"));
    setSizeGripEnabled(false);
    setGeometry(QRect(QPoint(window->width(), window->height()), QSize(1, 1)));
}

void Announcer::afterPress(Press press, const Quiz &quiz)
{
    // All of it in one notification: a screen reader reads the name only
    // when it comes to the event, and would read a second one sent at once
    // with the text of the last. An empty one it would name by its role.
    const std::u16string said = narrator_.afterPress(press, quiz);
    if (!said.empty())
        announce(Look::text(said));
}

void Announcer::announce(const QString &text)
{
    announcement_->setAccessibleName(text);
    QAccessibleEvent shown(announcement_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
