#include "ui/announcer.h"

#include "core/quiz.h"
#include "ui/look.h"

#include <QAccessible>

Announcement::Announcement(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Announcement"));
}

Announcer::Announcer(QWidget *window)
    : QStatusBar(window)
    , announcement_(new Announcement(this))
{
    setObjectName(QStringLiteral("Announcer"));
    setSizeGripEnabled(false);
    setGeometry(QRect(QPoint(window->width(), window->height()), QSize(1, 1)));
}

void Announcer::follow(const Quiz &quiz)
{
    using Look::text;
    const QuizDisplay &display = quiz.display();
    const int questionNumber = quiz.questionNumber();
    QStringList news;
    if (questionNumber != questionNumber_) {
        // Leaving a problem brings the mistakes count on view up to date.
        if (questionNumber_ >= 1 && quiz.mistakes() != mistakesOnView_) {
            mistakesOnView_ = quiz.mistakes();
            news << QStringLiteral("Ошибок: ") + text(display.mistakesText);
        }
        if (quiz.problemCurrent())
            news << QStringLiteral("Вопрос ") + text(display.questionText) << text(display.expressionText);
    } else if (quiz.problemCurrent() && attempts_ == 0 && quiz.attempts() == 1) {
        // Only the first answer accepted for a problem is judged.
        news << text(display.verdictText);
    }
    questionNumber_ = questionNumber;
    attempts_ = quiz.attempts();
    // One notification for all of it: a screen reader reads the name only
    // when it comes to the event, and would read a second one sent at once
    // with the text of the last.
    if (!news.isEmpty())
        announce(news.join(QStringLiteral(". ")));
}

void Announcer::announce(const QString &text)
{
    announcement_->setAccessibleName(text);
    QAccessibleEvent shown(announcement_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
