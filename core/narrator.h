#pragma once

#include "core/wording.h"

#include <string>

class Quiz;

// What a screen reader is to be told after a press of a drill button, worded
// once for every front end: the instruction and the correction hint with the
// first task, the question number and the task after each advance, the
// mistakes count when the count on view changes, the verdict after a judged
// answer and the total at the end; and, for a press that changes nothing
// where no notice says so, why. It keeps what the listener has been told, in
// the drill's own numbers, and says each piece of news once.
class Narrator
{
public:
    enum class Press {
        Start,
        Accept,
        Next
    };

    explicit Narrator(Wording::Speech speech) : speech_(speech) {}

    // Called after each press, with the drill as the press left it; empty
    // when there is nothing to say (the press's notice says it all).
    std::u16string afterPress(Press press, const Quiz &quiz);

private:
    std::u16string news(const Quiz &quiz);
    static std::u16string_view unchanged(Press press, const Quiz &quiz, bool answerTaken);

    Wording::Speech speech_;
    int questionNumber_ = 0;
    int attempts_ = 0;
    int mistakesOnView_ = 0;
};
