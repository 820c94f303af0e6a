#pragma once

// The drill as a student meets it, written from its rules rather than from
// the program: what the four lines of the window read, which notice a press
// brings and when the answer box empties. The fuzzer and the random-click
// test both hold the program to it.

#include "core/problem_bank.h"
#include "tests/support/expected_texts.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class DrillModel
{
public:
    static constexpr int problems = 20;
    using Order = std::array<int, problems>;

    // What a press of "Ещё пример" brings.
    enum class NextStep {
        Nothing,
        ConfirmNotice,
        NextProblem,
        EndNotice
    };
    static constexpr bool emptiesTheBox(NextStep step) { return step == NextStep::NextProblem || step == NextStep::EndNotice; }

    // A draw r in [0, 1) names problem floor(20 r) + 1, worked out in
    // integers: r is m * 2^e exactly, with m below 2^24.
    static int problemOf(float draw)
    {
        int exponent = 0;
        const float fraction = std::frexp(draw, &exponent);
        const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
        const int shift = 24 - exponent;
        if (shift >= 64)
            return 1;
        return int((mantissa * problems) >> shift) + 1;
    }

    // Each position of the order takes the first draw whose problem is not
    // yet taken. complete is false when the draws ran out first.
    struct DrawnOrder {
        Order order{};
        std::size_t drawsUsed = 0;
        bool complete = false;
    };
    static DrawnOrder orderFromDraws(std::span<const float> draws)
    {
        DrawnOrder drawn;
        bool taken[problems + 1] = {};
        for (int &slot : drawn.order) {
            do {
                if (drawn.drawsUsed == draws.size())
                    return drawn;
                slot = problemOf(draws[drawn.drawsUsed++]);
            } while (taken[slot]);
            taken[slot] = true;
        }
        drawn.complete = true;
        return drawn;
    }

    DrillModel() = default;

    // "Начало": only the first press starts the drill, on the first problem.
    void start(const Order &order)
    {
        if (position_ != 0)
            return;
        order_ = order;
        position_ = 1;
        showProblem();
    }

    // "Принять ответ": the first answer to a problem is judged, and a wrong
    // one is a mistake at once, though the count on view waits for the next
    // problem. Any later answer to it, or one given before the start or
    // after the end, counts as tried and is judged no more.
    void accept(std::u16string_view box)
    {
        if (box.empty())
            return;
        ++tries_;
        if (tries_ > 1 || !onAProblem())
            return;
        const Problem &problem = *ProblemBank::lookup(problemOnView());
        if (box == problem.answerCyrillic || box == problem.answerLatin) {
            verdict = Expected::correct;
        } else {
            verdict = Expected::wrong;
            ++mistakes_;
        }
    }

    // "Ещё пример": refused while a typed answer waits to be accepted; a
    // problem left without an answer is a mistake; the count on view catches
    // up; after the twentieth the end is announced, at every press again.
    NextStep next(std::u16string_view box)
    {
        if (position_ == 0)
            return NextStep::Nothing;
        if (tries_ == 0 && !box.empty())
            return NextStep::ConfirmNotice;
        if (tries_ == 0 && onAProblem())
            ++mistakes_;
        tries_ = 0;
        mistakesShown = mistakes_ == 0 ? std::u16string() : number(mistakes_);
        verdict = Expected::hint;
        ++position_;
        if (!onAProblem())
            return NextStep::EndNotice;
        showProblem();
        return NextStep::NextProblem;
    }

    // "Правила": the rules window, except while the problem on view has no
    // accepted answer, when the warning comes instead.
    bool rulesOpen() const { return !(onAProblem() && tries_ == 0); }

    int position() const { return position_; } // 0 before the start, 21 and on after the end
    int tries() const { return tries_; }
    int mistakes() const { return mistakes_; }
    const Order &order() const { return order_; }
    bool onAProblem() const { return position_ >= 1 && position_ <= problems; }
    int problemOnView() const { return onAProblem() ? order_[std::size_t(position_ - 1)] : 0; }

    // The four lines: the task, the question number, the mistakes count and
    // the verdict or the hint.
    std::u16string task, question, mistakesShown, verdict{Expected::hint};

private:
    static std::u16string number(int value)
    {
        const std::string digits = std::to_string(value);
        return {digits.begin(), digits.end()};
    }

    void showProblem()
    {
        task = ProblemBank::lookup(problemOnView())->expression;
        question = number(position_);
    }

    Order order_{};
    int position_ = 0;
    int tries_ = 0;
    int mistakes_ = 0;
};
