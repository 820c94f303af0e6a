// The drill core for the page: one Quiz per Drill, seeded from the browser's
// clock by the same random source as the desktop's, or at a given time for
// the tests. The page reads every text and outcome from here.

#include "core/quiz.h"

#include <emscripten/bind.h>

#include <optional>
#include <string>

namespace {

// Seeds at the given time, or at the clock's when none was given.
class PageClock final : public RandomSource {
public:
    explicit PageClock(std::optional<std::uint64_t> ticks) : ticks_(ticks) {}

    void seedFromClock() override
    {
        if (ticks_)
            source_.seedFromTicks(*ticks_);
        else
            source_.seedFromClock();
    }
    float next() override { return source_.next(); }

private:
    ClockRandomSource source_;
    std::optional<std::uint64_t> ticks_;
};

struct NextResult {
    NextOutcome::Value outcome;
    bool clearAnswer;
};

class Drill {
public:
    Drill() : quiz_(std::make_unique<PageClock>(std::nullopt)) {}
    // The time in nanoseconds since the epoch, as two 32-bit halves.
    Drill(unsigned high, unsigned low)
        : quiz_(std::make_unique<PageClock>(std::uint64_t(high) << 32 | low)) {}

    bool start() { return quiz_.start(); }
    bool rulesAllowed() const { return quiz_.rulesAllowed(); }
    void acceptAnswer(const std::u16string &answer) { quiz_.acceptAnswer(answer); }
    NextResult nextProblem(const std::u16string &answer)
    {
        const NextOutcome outcome = quiz_.nextProblem(answer);
        return {outcome, outcome.clearAnswer()};
    }

    std::u16string expressionText() const { return quiz_.display().expressionText; }
    std::u16string questionText() const { return quiz_.display().questionText; }
    std::u16string mistakesText() const { return quiz_.display().mistakesText; }
    std::u16string verdictText() const { return quiz_.display().verdictText; }

    int questionNumber() const { return quiz_.questionNumber(); }
    int attempts() const { return quiz_.attempts(); }
    int mistakes() const { return quiz_.mistakes(); }
    bool problemCurrent() const { return quiz_.problemCurrent(); }
    int orderAt(int position) const { return position >= 1 && position <= Quiz::problemCount ? quiz_.orderAt(position) : 0; }

private:
    Quiz quiz_;
};

// The code units a text arrives with, in decimal: the tests check that the
// binding hands over the page's UTF-16 unchanged, lone surrogates included.
std::string unitsReceived(const std::u16string &text)
{
    std::string units;
    for (const char16_t unit : text) {
        if (!units.empty())
            units += ',';
        units += std::to_string(unsigned(unit));
    }
    return units;
}

} // namespace

EMSCRIPTEN_BINDINGS(tilmora)
{
    using namespace emscripten;
    constant("problemCount", Quiz::problemCount);
    enum_<NextOutcome::Value>("NextOutcome")
        .value("Ignored", NextOutcome::Ignored)
        .value("ConfirmFirst", NextOutcome::ConfirmFirst)
        .value("Advanced", NextOutcome::Advanced)
        .value("DrillOver", NextOutcome::DrillOver);
    value_object<NextResult>("NextResult")
        .field("outcome", &NextResult::outcome)
        .field("clearAnswer", &NextResult::clearAnswer);
    class_<Drill>("Drill")
        .constructor<>()
        .constructor<unsigned, unsigned>()
        .function("start", &Drill::start)
        .function("rulesAllowed", &Drill::rulesAllowed)
        .function("acceptAnswer", &Drill::acceptAnswer)
        .function("nextProblem", &Drill::nextProblem)
        .function("expressionText", &Drill::expressionText)
        .function("questionText", &Drill::questionText)
        .function("mistakesText", &Drill::mistakesText)
        .function("verdictText", &Drill::verdictText)
        .function("questionNumber", &Drill::questionNumber)
        .function("attempts", &Drill::attempts)
        .function("mistakes", &Drill::mistakes)
        .function("problemCurrent", &Drill::problemCurrent)
        .function("orderAt", &Drill::orderAt);
    function("unitsReceived", &unitsReceived);
}
