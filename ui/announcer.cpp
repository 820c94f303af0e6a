#include "ui/announcer.h"

#include "core/quiz.h"
#include "ui/look.h"
#include "ui/speech.h"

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

// Why a press changed nothing, where no notice says it. answerTaken: the
// press was an acceptance the drill counted, which only a typed answer is.
QString Announcer::unchanged(Press press, const Quiz &quiz, bool answerTaken)
{
    const bool before = quiz.questionNumber() == 0;
    const bool over = quiz.questionNumber() > Quiz::problemCount;
    switch (press) {
    case Press::Start:
        return over ? QStringLiteral("Опрос окончен") : QStringLiteral("Опрос уже идёт");
    case Press::Accept:
        if (before)
            return QStringLiteral("Опрос ещё не начат");
        if (over)
            return QStringLiteral("Опрос окончен");
        return answerTaken ? QStringLiteral("Ответ уже принят") : QStringLiteral("Ответ не введён");
    case Press::Next:
        // After the end, the end notice says it again.
        return before ? QStringLiteral("Опрос ещё не начат") : QString();
    }
    return {};
}

QStringList Announcer::news(const Quiz &quiz)
{
    using Look::text;
    const QuizDisplay &display = quiz.display();
    const int questionNumber = quiz.questionNumber();
    QStringList news;
    if (questionNumber != questionNumber_) {
        if (questionNumber_ >= 1 && questionNumber_ <= Quiz::problemCount && !quiz.problemCurrent()) {
            // The end: the total, whether the last problem changed it or not.
            mistakesOnView_ = quiz.mistakes();
            news << QStringLiteral("Всего ошибок %1").arg(quiz.mistakes());
        } else if (questionNumber_ >= 1 && quiz.mistakes() != mistakesOnView_) {
            // Leaving a problem brings the mistakes count on view up to date.
            mistakesOnView_ = quiz.mistakes();
            news << QStringLiteral("Ошибок ") + text(display.mistakesText);
        }
        if (quiz.problemCurrent())
            news << QStringLiteral("Вопрос ") + text(display.questionText) << Speech::spoken(text(display.expressionText));
    } else if (quiz.problemCurrent() && attempts_ == 0 && quiz.attempts() == 1) {
        // Only the first answer accepted for a problem is judged.
        news << text(display.verdictText);
    }
    questionNumber_ = questionNumber;
    attempts_ = quiz.attempts();
    return news;
}

void Announcer::afterPress(Press press, const Quiz &quiz)
{
    const bool answerTaken = quiz.attempts() > attempts_;
    QStringList told = news(quiz);
    if (told.isEmpty())
        told << unchanged(press, quiz, answerTaken);
    // One notification for all of it: a screen reader reads the name only
    // when it comes to the event, and would read a second one sent at once
    // with the text of the last.
    if (!told.first().isEmpty())
        announce(told.join(QStringLiteral(". ")));
}

void Announcer::announce(const QString &text)
{
    announcement_->setAccessibleName(text);
    QAccessibleEvent shown(announcement_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
