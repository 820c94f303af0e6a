#pragma once

#include "core/narrator.h"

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

// Tells a screen reader what the core's narrator has to say after each
// press of a drill button, without moving the keyboard focus. A screen
// reader does not speak a changed label that lacks the focus, so the news
// goes out as a notification; inside a status bar it is spoken without a
// role word. The bar lies beyond the window's edge and is never seen.
class Announcer : public QStatusBar
{
    Q_OBJECT

public:
    using Press = Narrator::Press;

    explicit Announcer(QWidget *window);

    // Called after each press of a drill button, once the window shows what
    // it did.
    void afterPress(Press press, const Quiz &quiz);

private:
    void announce(const QString &text);

    Announcement *announcement_;
    // The screen reader speaks the window's texts with their punctuation.
    Narrator narrator_{Wording::Speech::MinusSign};
};
