#pragma once

#include "core/quiz.h"
#include "tests/support/check.h"

#include <string>

// All that a drill shows of itself, to compare before and after an
// operation that must change nothing.
struct QuizSnapshot {
    int questionNumber, attempts, mistakes;
    bool answerAccepted;
    Quiz::Order order;
    QuizDisplay display;
    bool operator==(const QuizSnapshot &) const = default;
};

inline QuizSnapshot snapshot(const Quiz &quiz)
{
    // The braces fill the fields in order of declaration. The first three are all int, so swapping
    // two of them would still compile and mislabel the printed values.
    return {quiz.questionNumber(), quiz.attempts(), quiz.mistakes(),
            quiz.answerAccepted(), quiz.order(), quiz.display()};
}

// Found by COMPARE through the snapshot's namespace.
inline std::string printed(const QuizSnapshot &snapshot)
{
    return "{question " + std::to_string(snapshot.questionNumber) + ", attempts " + std::to_string(snapshot.attempts)
        + ", mistakes " + std::to_string(snapshot.mistakes) + ", accepted " + (snapshot.answerAccepted ? "yes" : "no")
        + ", order " + Check::printed(snapshot.order) + ", display " + Check::printed(snapshot.display) + '}';
}
