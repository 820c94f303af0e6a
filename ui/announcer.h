#pragma once

#include <QStatusBar>

class Quiz;

// One line of speech for a screen reader. Exposed as a notification, whose
// name a screen reader speaks each time it is shown.
class Announcement : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("accessibleRole", "Notification")

public:
    explicit Announcement(QWidget *parent);
};

// Tells a screen reader what the drill has just put on view, without moving
// the keyboard focus: the question number and the task after the start and
// each advance, the mistakes count when it changes, the verdict after a
// judged answer and the total at the end; and, for a press that changes
// nothing, why. A screen reader does not speak a changed label that lacks
// the focus, so the news goes out as a notification; inside a status bar it
// is spoken without a role word. The bar lies beyond the window's edge and
// is never seen.
class Announcer : public QStatusBar
{
    Q_OBJECT

public:
    enum class Press { Start, Accept, Next };

    explicit Announcer(QWidget *window);

    // Called after each press of a drill button, once the window shows what
    // it did.
    void afterPress(Press press, const Quiz &quiz);

private:
    QStringList news(const Quiz &quiz);
    static QString unchanged(Press press, const Quiz &quiz, bool answerTaken);
    void announce(const QString &text);

    Announcement *announcement_;
    // What the listener has been told of, in the drill's own numbers.
    int questionNumber_ = 0;
    int attempts_ = 0;
    int mistakesOnView_ = 0;
};
