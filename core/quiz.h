#pragma once

// The drill core: the twenty problems, the state of one drill and its three
// operations (start, accept an answer, move on). It knows no window and shows
// no message: a window calls the operations from its buttons, copies
// display() into its labels after each, and turns the NextOutcome of
// nextProblem() into the emptying of its answer box and its notices.

#include "core/random_source.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct Problem;

struct QuizDisplay {
    std::u16string expressionText;
    std::u16string questionText;
    std::u16string mistakesText;
    std::u16string verdictText;

    bool operator==(const QuizDisplay &) const = default;
};

class NextOutcome
{
public:
    enum Value {
        Ignored,
        ConfirmFirst,
        Advanced,
        DrillOver
    };

    constexpr NextOutcome(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // The caller empties the answer box when this is true.
    constexpr bool clearAnswer() const { return value_ == Advanced || value_ == DrillOver; }

private:
    Value value_;
};

// What one acceptance did: judged the first answer to the problem on view,
// right or wrong, or judged nothing (an empty box, a later acceptance, or no
// problem on view).
enum class Judgement {
    None,
    Right,
    Wrong
};

class Quiz
{
public:
    static constexpr int problemCount = 20;
    using Order = std::array<std::uint8_t, problemCount>;

    Quiz();
    explicit Quiz(std::unique_ptr<RandomSource> random);

    // One drill per run: false, with nothing changed, once it has started.
    bool start();
    bool rulesAllowed() const;
    const QuizDisplay &display() const { return display_; }

    // answerText is the whole content of the answer box, exactly as typed.
    Judgement acceptAnswer(std::u16string_view answerText);
    NextOutcome nextProblem(std::u16string_view answerText);

    int questionNumber() const { return questionNumber_; }
    int attempts() const { return attempts_; }
    int mistakes() const { return mistakes_; }
    // Every non-empty acceptance is an attempt, and the advance clears both,
    // so an accepted answer and attempts above 0 are one and the same.
    bool answerAccepted() const { return attempts_ > 0; }
    // A problem is on view: the drill has started and is not over.
    bool problemCurrent() const { return questionNumber_ >= 1 && questionNumber_ <= problemCount; }

    // The bank's number of the problem on view (1..20); 0 when none is.
    int problemNumber() const;
    // Problems whose first judged answer was right, and those as a percent
    // of all twenty: a problem not answered counts as wrong, so the score
    // of a drill ended early is what it has earned so far.
    int rightAnswers() const { return rightAnswers_; }
    int score() const { return rightAnswers_ * 100 / problemCount; }

    // The problem asked at position p (1..20); 0 before the start.
    int orderAt(int position) const { return order_[static_cast<std::size_t>(position - 1)]; }
    const Order &order() const { return order_; }

private:
    void drawOrder();
    void loadCurrentProblem();

    std::unique_ptr<RandomSource> random_;
    int questionNumber_ = 0;
    Order order_{};
    int attempts_ = 0;
    int mistakes_ = 0;
    int rightAnswers_ = 0;
    const Problem *current_ = nullptr; // the problem on view, a row of the bank
    QuizDisplay display_;
};
