/*
 * Copies a drill's visible state out through its getters into one value, so that a test can
 * compare the copies from before and after an operation with one QCOMPARE, and a mismatch prints
 * both field by field.
 */
#pragma once

#include "core/quiz.h"
#include "tests/support/to_string.h"

#include <QTest>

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

namespace QTest {

template <> inline char *toString(const QuizSnapshot &snapshot)
{
    return Printed::handedOver("{question " + QByteArray::number(snapshot.questionNumber)
                               + ", attempts " + QByteArray::number(snapshot.attempts)
                               + ", mistakes " + QByteArray::number(snapshot.mistakes)
                               + ", accepted " + (snapshot.answerAccepted ? "yes" : "no")
                               + ", order " + Printed::of(snapshot.order)
                               + ", display " + Printed::of(snapshot.display) + '}');
}

} // namespace QTest
