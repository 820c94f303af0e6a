// The drill core for the page: one Quiz per Drill, seeded from the browser's
// clock by the same random source as the desktop's, or at a given time for
// the tests, with the narrator that words what a screen reader is told. The
// page reads every text, outcome and announcement from here.

#include "core/narrator.h"
#include "core/quiz.h"
#include "core/wording.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <iterator>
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
    // Whether the acceptance judged the problem's first answer, and how: a
    // platform records each of those, with the problem's bank number.
    Judgement acceptAnswer(const std::u16string &answer) { return quiz_.acceptAnswer(answer); }
    int problemNumber() const { return quiz_.problemNumber(); }
    // Right first answers in percent of the twenty, so far.
    int score() const { return quiz_.score(); }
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

    // What a screen reader is to be told after a press, once the page shows
    // what it did; empty for nothing.
    std::u16string afterPress(Narrator::Press press) { return narrator_.afterPress(press, quiz_); }
    // The task on view as a screen reader is given it; empty before the
    // start and after the end.
    std::u16string spokenTask() const
    {
        return quiz_.problemCurrent() ? Wording::spoken(quiz_.display().expressionText, Wording::Speech::Words) : u"";
    }

private:
    Quiz quiz_;
    // A live region is spoken without punctuation: signs go as words.
    Narrator narrator_{Wording::Speech::Words};
};

std::u16string spoken(const std::u16string &text)
{
    return Wording::spoken(text, Wording::Speech::Words);
}

std::u16string spokenRules()
{
    return Wording::spokenRules(Wording::Speech::Words);
}

std::u16string noticeText(Wording::Notice notice)
{
    return std::u16string(Wording::notice(notice).text);
}

Wording::NoticeIcon noticeIcon(Wording::Notice notice)
{
    return Wording::notice(notice).icon;
}

// The core's texts by name, for the page's own markup to be checked against
// and for what it says after Выход; an unknown name gives nothing.
std::u16string wording(const std::string &name)
{
    using namespace Wording;
    static constexpr struct {
        std::string_view name;
        std::u16string_view text;
    } rows[] = {
        {"title", title}, {"rulesTitle", rulesTitle}, {"questionsCaption", questionsCaption},
        {"mistakesCaption", mistakesCaption}, {"instruction", instruction}, {"formatHint", formatHint},
        {"correctionHint", correctionHint}, {"rulesButton", rulesButton}, {"startButton", startButton},
        {"acceptButton", acceptButton}, {"nextButton", nextButton}, {"exitButton", exitButton},
        {"answerBoxName", answerBoxName}, {"questionDescription", questionDescription},
        {"mistakesDescription", mistakesDescription}, {"verdictDescription", verdictDescription},
        {"taskDescription", taskDescription}, {"closeRulesName", closeRulesName}, {"rules1", rules[0]},
        {"rules2", rules[1]}, {"rules3", rules[2]}, {"rules4", rules[3]}, {"ended1", ended[0]}, {"ended2", ended[1]},
        {"oldBrowser", oldBrowser}, {"pageDescription", pageDescription},
    };
    const auto row = std::find_if(std::begin(rows), std::end(rows), [&](const auto &r) { return r.name == name; });
    return row == std::end(rows) ? std::u16string() : std::u16string(row->text);
}

std::u16string unbroken(const std::u16string &text)
{
    return Wording::unbroken(text);
}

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
    enum_<Judgement>("Judgement")
        .value("None", Judgement::None)
        .value("Right", Judgement::Right)
        .value("Wrong", Judgement::Wrong);
    enum_<Narrator::Press>("Press")
        .value("Start", Narrator::Press::Start)
        .value("Accept", Narrator::Press::Accept)
        .value("Next", Narrator::Press::Next);
    enum_<Wording::Notice>("Notice")
        .value("AnswerFirst", Wording::Notice::AnswerFirst)
        .value("ConfirmAnswer", Wording::Notice::ConfirmAnswer)
        .value("DrillOver", Wording::Notice::DrillOver);
    enum_<Wording::NoticeIcon>("NoticeIcon")
        .value("Warning", Wording::NoticeIcon::Warning)
        .value("Information", Wording::NoticeIcon::Information);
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
        .function("orderAt", &Drill::orderAt)
        .function("problemNumber", &Drill::problemNumber)
        .function("score", &Drill::score)
        .function("afterPress", &Drill::afterPress)
        .function("spokenTask", &Drill::spokenTask);
    function("spoken", &spoken);
    function("spokenRules", &spokenRules);
    function("noticeText", &noticeText);
    function("noticeIcon", &noticeIcon);
    function("wording", &wording);
    function("unbroken", &unbroken);
    function("unitsReceived", &unitsReceived);
}
