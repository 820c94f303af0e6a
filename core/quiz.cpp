/*
 * Runs one drill as a state machine on questionNumber_: 0 before the start, 1 to 20 while a
 * problem is on view, above 20 once over. start() draws the order and loads the first problem;
 * acceptAnswer() then judges and nextProblem() advances, both updating display_. attempts_ links
 * the two: an acceptance raises it and the advance clears it, so one problem adds at most one
 * mistake.
 */
#include "core/quiz.h"

#include "core/problem_bank.h"
#include "core/wording.h"

#include <algorithm>
#include <cmath>

namespace {

static_assert(ProblemBank::size() == Quiz::problemCount);

} // namespace

Quiz::Quiz() : Quiz(std::make_unique<ClockRandomSource>()) {}

Quiz::Quiz(std::unique_ptr<RandomSource> random)
    : random_(std::move(random))
{
    display_.verdictText = Wording::correctionHint;
}

bool Quiz::start()
{
    if (questionNumber_ != 0)
        return false;
    random_->seedFromClock();
    drawOrder();
    questionNumber_ = 1;
    loadCurrentProblem();
    return true;
}

void Quiz::drawOrder()
{
    // Slots not yet filled hold 0, which no draw yields. A draw of 0.5 gives 11; if 11 is taken,
    // the loop draws again. Run over a full order_, it would never end.
    for (auto &slot : order_) {
        for (;;) {
            // In double, r * 20 is exact for every float r, so r just below 1
            // still gives 20.
            const auto n = static_cast<std::uint8_t>(std::floor(double(random_->next()) * problemCount) + 1);
            if (std::find(order_.begin(), order_.end(), n) == order_.end()) {
                slot = n;
                break;
            }
        }
    }
}

void Quiz::loadCurrentProblem()
{
    if (const Problem *problem = ProblemBank::lookup(orderAt(questionNumber_)))
        current_ = problem;
    display_.expressionText = current_ ? current_->expression : std::u16string_view();
    display_.questionText = Wording::decimal(questionNumber_);
}

bool Quiz::rulesAllowed() const
{
    return !(problemCurrent() && attempts_ == 0);
}

int Quiz::problemNumber() const
{
    return problemCurrent() && current_ ? current_->problemNumber : 0;
}

Judgement Quiz::acceptAnswer(std::u16string_view answerText)
{
    if (answerText.empty())
        return Judgement::None;
    ++attempts_;
    if (attempts_ > 1 || !problemCurrent())
        return Judgement::None;
    if (current_ && (answerText == current_->answerCyrillic || answerText == current_->answerLatin)) {
        ++rightAnswers_;
        display_.verdictText = Wording::correct;
        return Judgement::Right;
    }
    ++mistakes_;
    display_.verdictText = Wording::wrong;
    return Judgement::Wrong;
}

NextOutcome Quiz::nextProblem(std::u16string_view answerText)
{
    if (questionNumber_ == 0)
        return NextOutcome::Ignored;
    // Returns before anything changes, so the typed answer can still be accepted.
    if (!answerAccepted() && !answerText.empty())
        return NextOutcome::ConfirmFirst;
    // A wrong answer was already counted in acceptAnswer(); only a problem left unanswered adds a
    // mistake here.
    if (attempts_ == 0 && questionNumber_ <= problemCount)
        ++mistakes_;
    display_.mistakesText = mistakes_ == 0 ? std::u16string() : Wording::decimal(mistakes_);
    attempts_ = 0;
    display_.verdictText = Wording::correctionHint;
    ++questionNumber_;
    // Nothing is loaded past the end, so display_ keeps the last task and number.
    if (questionNumber_ > problemCount)
        return NextOutcome::DrillOver;
    loadCurrentProblem();
    return NextOutcome::Advanced;
}
