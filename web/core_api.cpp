// The drill core for the page as plain C functions of a bare WebAssembly
// module: core.js instantiates it with no glue and turns these into the
// page's objects. One Quiz per Drill, seeded from the browser's clock by the
// same random source as the desktop's, or at a given time for the tests, with
// the narrator that words what a screen reader is told. The page reads every
// text, outcome and announcement from here.
//
// Texts cross as UTF-16 code units in the module's memory, so that whatever
// the page holds, lone surrogates and NULs included, arrives as it is: the
// page writes a text into the buffer tilmora_text(units) hands it and then
// calls the function that takes it; a function that gives a text returns its
// length in code units, and tilmora_result() where they are, until the next
// call.

#include "core/narrator.h"
#include "core/quiz.h"
#include "core/wording.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#define TILMORA_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace {

// Seeds at the given time, or at the clock's when none was given.
class PageClock final : public RandomSource
{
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

struct Drill {
    explicit Drill(std::optional<std::uint64_t> ticks) : quiz(std::make_unique<PageClock>(ticks)) {}

    Quiz quiz;
    // A live region is spoken without punctuation: signs go as words.
    Narrator narrator{Wording::Speech::Words};
};

std::u16string received;
std::u16string result;

unsigned give(std::u16string text)
{
    result = std::move(text);
    return unsigned(result.size());
}

unsigned give(std::u16string_view text)
{
    return give(std::u16string(text));
}

// The names the page knows the core's numbers by, one "name=value" a line.
std::u16string names()
{
    std::u16string lines;
    const auto add = [&](std::string_view name, int value) {
        lines.append(name.begin(), name.end());
        lines += u'=';
        for (const char digit : std::to_string(value))
            lines += char16_t(digit);
        lines += u'\n';
    };
    add("problemCount", Quiz::problemCount);
    add("NextOutcome.Ignored", NextOutcome::Ignored);
    add("NextOutcome.ConfirmFirst", NextOutcome::ConfirmFirst);
    add("NextOutcome.Advanced", NextOutcome::Advanced);
    add("NextOutcome.DrillOver", NextOutcome::DrillOver);
    add("Judgement.None", int(Judgement::None));
    add("Judgement.Right", int(Judgement::Right));
    add("Judgement.Wrong", int(Judgement::Wrong));
    add("Press.Start", int(Narrator::Press::Start));
    add("Press.Accept", int(Narrator::Press::Accept));
    add("Press.Next", int(Narrator::Press::Next));
    add("Notice.AnswerFirst", int(Wording::Notice::AnswerFirst));
    add("Notice.ConfirmAnswer", int(Wording::Notice::ConfirmAnswer));
    add("Notice.DrillOver", int(Wording::Notice::DrillOver));
    add("NoticeIcon.Warning", int(Wording::NoticeIcon::Warning));
    add("NoticeIcon.Information", int(Wording::NoticeIcon::Information));
    return lines;
}

// A number from the page as one of the core's, or nothing for one it has not.
template <typename Enum>
std::optional<Enum> known(int value, Enum last)
{
    return value >= 0 && value <= int(last) ? std::optional(Enum(value)) : std::nullopt;
}

} // namespace

TILMORA_EXPORT char16_t *tilmora_text(unsigned units)
{
    received.resize(units);
    return received.data();
}

TILMORA_EXPORT const char16_t *tilmora_result()
{
    return result.data();
}

TILMORA_EXPORT unsigned tilmora_names()
{
    return give(names());
}

TILMORA_EXPORT Drill *tilmora_drill_new()
{
    return new Drill(std::nullopt);
}

// The time in nanoseconds since the epoch, as two 32-bit halves.
TILMORA_EXPORT Drill *tilmora_drill_new_at(unsigned high, unsigned low)
{
    return new Drill(std::uint64_t(high) << 32 | low);
}

TILMORA_EXPORT void tilmora_drill_delete(Drill *drill)
{
    delete drill;
}

TILMORA_EXPORT bool tilmora_drill_start(Drill *drill)
{
    return drill->quiz.start();
}

TILMORA_EXPORT bool tilmora_drill_rules_allowed(const Drill *drill)
{
    return drill->quiz.rulesAllowed();
}

// The answer is the text last written; gives the Judgement's value, which
// says whether the acceptance judged the problem's first answer, and how.
TILMORA_EXPORT int tilmora_drill_accept_answer(Drill *drill)
{
    return int(drill->quiz.acceptAnswer(received));
}

// The bank number of the problem on view; 0 where none is.
TILMORA_EXPORT int tilmora_drill_problem_number(const Drill *drill)
{
    return drill->quiz.problemNumber();
}

// Right first answers in percent of all twenty, so far.
TILMORA_EXPORT int tilmora_drill_score(const Drill *drill)
{
    return drill->quiz.score();
}

// The answer is the text last written; gives the NextOutcome's value.
TILMORA_EXPORT int tilmora_drill_next_problem(Drill *drill)
{
    return drill->quiz.nextProblem(received);
}

// Whether the page empties the answer box after nextProblem's outcome.
TILMORA_EXPORT bool tilmora_clears_answer(int outcome)
{
    const auto value = known(outcome, NextOutcome::DrillOver);
    return value && NextOutcome(*value).clearAnswer();
}

TILMORA_EXPORT unsigned tilmora_drill_expression_text(const Drill *drill)
{
    return give(drill->quiz.display().expressionText);
}

TILMORA_EXPORT unsigned tilmora_drill_question_text(const Drill *drill)
{
    return give(drill->quiz.display().questionText);
}

TILMORA_EXPORT unsigned tilmora_drill_mistakes_text(const Drill *drill)
{
    return give(drill->quiz.display().mistakesText);
}

TILMORA_EXPORT unsigned tilmora_drill_verdict_text(const Drill *drill)
{
    return give(drill->quiz.display().verdictText);
}

TILMORA_EXPORT int tilmora_drill_question_number(const Drill *drill)
{
    return drill->quiz.questionNumber();
}

TILMORA_EXPORT int tilmora_drill_attempts(const Drill *drill)
{
    return drill->quiz.attempts();
}

TILMORA_EXPORT int tilmora_drill_mistakes(const Drill *drill)
{
    return drill->quiz.mistakes();
}

TILMORA_EXPORT bool tilmora_drill_problem_current(const Drill *drill)
{
    return drill->quiz.problemCurrent();
}

TILMORA_EXPORT int tilmora_drill_order_at(const Drill *drill, int position)
{
    return position >= 1 && position <= Quiz::problemCount ? drill->quiz.orderAt(position) : 0;
}

// What a screen reader is to be told after a press, once the page shows what
// it did; empty for nothing, and for a press the core has not.
TILMORA_EXPORT unsigned tilmora_drill_after_press(Drill *drill, int press)
{
    const auto value = known(press, Narrator::Press::Next);
    return give(value ? drill->narrator.afterPress(*value, drill->quiz) : std::u16string());
}

// The task on view as a screen reader is given it; empty before the start
// and after the end.
TILMORA_EXPORT unsigned tilmora_drill_spoken_task(const Drill *drill)
{
    const Quiz &quiz = drill->quiz;
    return give(quiz.problemCurrent() ? Wording::spoken(quiz.display().expressionText, Wording::Speech::Words)
                                      : std::u16string());
}

// The text last written as a screen reader is given it.
TILMORA_EXPORT unsigned tilmora_spoken()
{
    return give(Wording::spoken(received, Wording::Speech::Words));
}

// The text last written with each formula in it kept on one line.
TILMORA_EXPORT unsigned tilmora_unbroken()
{
    return give(Wording::unbroken(received));
}

TILMORA_EXPORT unsigned tilmora_spoken_rules()
{
    return give(Wording::spokenRules(Wording::Speech::Words));
}

TILMORA_EXPORT unsigned tilmora_notice_text(int notice)
{
    const auto value = known(notice, Wording::Notice::DrillOver);
    return give(value ? Wording::notice(*value).text : std::u16string_view());
}

// The NoticeIcon's value; -1 for a notice the core has not.
TILMORA_EXPORT int tilmora_notice_icon(int notice)
{
    const auto value = known(notice, Wording::Notice::DrillOver);
    return value ? int(Wording::notice(*value).icon) : -1;
}

// The core's text named by the text last written, for the page's own markup
// to be checked against and for what it says after Выход; an unknown name
// gives nothing.
TILMORA_EXPORT unsigned tilmora_wording()
{
    using namespace Wording;
    static constexpr struct {
        std::string_view name;
        std::u16string_view text;
    } rows[] = {
        {"title", title},
        {"rulesTitle", rulesTitle},
        {"questionsCaption", questionsCaption},
        {"mistakesCaption", mistakesCaption},
        {"instruction", instruction},
        {"formatHint", formatHint},
        {"correctionHint", correctionHint},
        {"rulesButton", rulesButton},
        {"startButton", startButton},
        {"acceptButton", acceptButton},
        {"nextButton", nextButton},
        {"exitButton", exitButton},
        {"answerBoxName", answerBoxName},
        {"questionDescription", questionDescription},
        {"mistakesDescription", mistakesDescription},
        {"verdictDescription", verdictDescription},
        {"taskDescription", taskDescription},
        {"closeRulesName", closeRulesName},
        {"rules1", rules[0]},
        {"rules2", rules[1]},
        {"rules3", rules[2]},
        {"rules4", rules[3]},
        {"ended1", ended[0]},
        {"ended2", ended[1]},
        {"oldBrowser", oldBrowser},
        {"pageDescription", pageDescription},
    };
    const auto row = std::find_if(std::begin(rows), std::end(rows), [](const auto &r) {
        return std::equal(r.name.begin(), r.name.end(), received.begin(), received.end(),
                          [](char a, char16_t b) { return char16_t(a) == b; });
    });
    return give(row == std::end(rows) ? std::u16string_view() : row->text);
}

// The code units the text last written arrived with, in decimal: the tests
// check that the page's UTF-16 reaches the core unchanged, lone surrogates
// included.
TILMORA_EXPORT unsigned tilmora_units_received()
{
    std::u16string units;
    for (const char16_t unit : received) {
        if (!units.empty())
            units += u',';
        for (const char digit : std::to_string(unsigned(unit)))
            units += char16_t(digit);
    }
    return give(std::move(units));
}
