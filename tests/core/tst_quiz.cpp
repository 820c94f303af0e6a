/*
 * Drives a Quiz through start, acceptAnswer and nextProblem and checks the counters, the order and
 * the display texts that result. Where the order of problems matters, scripted draws stand in for
 * the clock, and startedQuiz puts the named problems first. The clock source has its own tests for
 * range, spread, seeding and distinct orders. The rules pinned down here lean on each other: the
 * first non-empty acceptance on a problem is the one that may be judged, a problem left without
 * one becomes a mistake on the advance, and the mistake count on view is refreshed only by that
 * advance.
 */
#include "core/quiz.h"
#include "tests/support/check.h"
#include "tests/support/expected_texts.h"
#include "tests/support/quiz_snapshot.h"
#include "tests/support/scripted_random.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using Expected::correct;
using Expected::hint;
using Expected::wrong;

// The lookup result is used unchecked, so n must be 1 to 20. The quiz's problemNumber() is 0
// before the start and after the end and must not be passed then.
std::u16string_view cyrillicAnswer(int n)
{
    return ProblemBank::lookup(n)->answerCyrillic;
}

std::u16string_view latinAnswer(int n)
{
    return ProblemBank::lookup(n)->answerLatin;
}

// Widens each digit to a UTF-16 unit, which is enough because digits and the minus sign are ASCII.
std::u16string decimal(int value)
{
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

// A started drill that asks the given problems first, then the rest ascending.
std::unique_ptr<Quiz> startedQuiz(std::vector<int> firstProblems = {})
{
    auto quiz = std::make_unique<Quiz>(std::make_unique<ScriptedRandom>(drawsFor(std::move(firstProblems))));
    quiz->start();
    return quiz;
}

} // namespace

TEST_CASE(launchState)
{
    // Built without a source and never started, so this is the state a front end shows first:
    // empty texts and the hint as verdict.
    const Quiz quiz;
    COMPARE(quiz.questionNumber(), 0);
    COMPARE(quiz.attempts(), 0);
    COMPARE(quiz.mistakes(), 0);
    VERIFY(!quiz.answerAccepted());
    COMPARE(quiz.order(), Quiz::Order{});
    COMPARE(quiz.display(), (QuizDisplay{u"", u"", u"", std::u16string(hint)}));
}

TEST_CASE(startDrawsTheOrder)
{
    struct Row {
        std::string name;
        std::vector<float> draws;
        std::vector<int> order;
    };
    std::vector<float> middles;
    std::vector<int> ascending;
    for (int n = 1; n <= 20; ++n) {
        middles.push_back(drawFor(n));
        ascending.push_back(n);
    }
    std::vector<Row> rows{{"middle of each twentieth", middles, ascending}};

    std::vector<float> repeated = middles;
    // Problem 1 is drawn twice in a row, making 21 draws for 20 places. The second must be thrown
    // away without using up a place.
    repeated.insert(repeated.begin() + 1, drawFor(1));
    rows.push_back({"a repeated problem is drawn again", repeated, ascending});

    std::vector<float> edges{0.0f, std::nextafter(1.0f, 0.0f)};
    // The two edge draws already give problems 1 and 20, so only the middles of 2 to 19 follow: 2
    // + 18 = 20 draws with no repeat.
    edges.insert(edges.end(), middles.begin() + 1, middles.end() - 1);
    std::vector<int> edgeOrder{1, 20};
    edgeOrder.insert(edgeOrder.end(), ascending.begin() + 1, ascending.end() - 1);
    rows.push_back({"zero and just below one", edges, edgeOrder});

    const std::vector<int> descending(ascending.rbegin(), ascending.rend());
    // Each later draw first repeats every earlier problem once.
    std::vector<float> manyRejects;
    // Place i is preceded by i repeats, so there are 0 + 1 + ... + 19 = 190 rejected draws and 20
    // accepted ones, 210 in all.
    for (std::size_t i = 0; i < descending.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j)
            manyRejects.push_back(drawFor(descending[j]));
        manyRejects.push_back(drawFor(descending[i]));
    }
    rows.push_back({"descending after many rejected draws", manyRejects, descending});

    Check::forEachRow(rows, [](const Row &row) {
        int seeds = 0;
        Quiz quiz(std::make_unique<ScriptedRandom>(row.draws, &seeds));
        VERIFY(quiz.start());
        // The source is seeded once for the whole order, not once for each draw.
        COMPARE(seeds, 1);
        for (int position = 1; position <= 20; ++position)
            COMPARE(quiz.orderAt(position), row.order[std::size_t(position - 1)]);
    });
}

TEST_CASE(startShowsTheFirstProblem)
{
    // Problem 17 is on view as question 1, so the test would notice a quiz that mixed up the
    // problem's number with its position.
    const auto quiz = startedQuiz({17});
    COMPARE(quiz->questionNumber(), 1);
    COMPARE(quiz->display().expressionText, u"-6х-(-9+х) =");
    COMPARE(quiz->display().questionText, u"1");
    COMPARE(quiz->display().mistakesText, u"");
    COMPARE(quiz->display().verdictText, hint);
    COMPARE(quiz->attempts(), 0);
    VERIFY(!quiz->answerAccepted());
}

TEST_CASE(secondStartChangesNothing)
{
    int seeds = 0;
    // A second start that drew again would take these reversed draws.
    std::vector<float> draws = drawsFor({5, 9});
    const std::vector<float> reversed(draws.rbegin(), draws.rend());
    draws.insert(draws.end(), reversed.begin(), reversed.end());
    Quiz quiz(std::make_unique<ScriptedRandom>(draws, &seeds));
    VERIFY(quiz.start());
    // A wrong answer first makes the attempts, the mistakes and the verdict differ from a fresh
    // drill, so a second start that merely reset them would be noticed too.
    quiz.acceptAnswer(u"1");
    const QuizSnapshot before = snapshot(quiz);

    VERIFY(!quiz.start());
    COMPARE(seeds, 1);
    COMPARE(snapshot(quiz), before);
}

// A draw of exactly 1 would fall beyond the twentieth problem. A float holds 24 significant bits,
// so the low 8 of the 32 are dropped: all bits set becomes 16777215 / 16777216, the largest float
// below 1.
TEST_CASE(bitsBecomeAFloatBelowOne)
{
    const struct {
        const char *name;
        std::uint32_t bits;
        float value;
    } rows[] = {
        {"no bit set", 0, 0.0f},
        {"lowest 8 bits only", 0xFF, 0.0f},
        {"top bit only", 0x80000000, 0.5f},
        // Where a scaling of all 32 bits rounds up to 1.
        {"all bits set", 0xFFFFFFFF, std::nextafter(1.0f, 0.0f)},
        {"all but the lowest bit", 0xFFFFFFFE, std::nextafter(1.0f, 0.0f)},
    };
    Check::forEachRow(rows, [](const auto &row) {
        const float r = unitFloat(row.bits);
        VERIFY2(r < 1.0f, Check::printed(r));
        COMPARE(r, row.value);
    });
}

TEST_CASE(clockSourceStaysBelowOne)
{
    ClockRandomSource source;
    source.seedFromClock();
    std::array<int, 20> hits{};
    for (int i = 0; i < 200000; ++i) {
        const float r = source.next();
        VERIFY2(r >= 0.0f && r < 1.0f, Check::printed(r));
        // The range check above keeps the index within 0 to 19. In double the product with 20 is
        // exact, so a draw just under the edge of a twentieth is not rounded up into the next one.
        ++hits[std::size_t(std::floor(double(r) * 20))];
    }
    // Uniform: each twentieth gets 10000 ± 10 standard deviations.
    for (int count : hits)
        VERIFY2(std::abs(count - 10000) < 1000, Check::printed(count));
}

// Another clock handing the same time gets the same draws: the browser's page
// seeds this way, and both words of the time count.
TEST_CASE(clockSourceSeedsFromTicks)
{
    constexpr std::uint64_t ticks = 1766112000123456789;
    ClockRandomSource source, again, otherHighWord;
    source.seedFromTicks(ticks);
    again.seedFromTicks(ticks);
    // Adding 2 to the power 32 leaves the low word as it is and changes only the high one, so a
    // seed made from the low word alone would repeat the first draw.
    otherHighWord.seedFromTicks(ticks + (std::uint64_t(1) << 32));
    // The elements of a braced list are evaluated from left to right, so first[0] really is the
    // first draw after seeding.
    const float first[] = {source.next(), source.next(), source.next()};
    // These exact values tie down the seeding, the generator and the conversion to float together;
    // a change to one of them changes the order that a given time produces.
    COMPARE(first[0], 0.824286461f);
    COMPARE(first[1], 0.561205864f);
    COMPARE(first[2], 0.504251957f);
    COMPARE(again.next(), first[0]);
    COMPARE(otherHighWord.next(), 0.812880337f);
}

TEST_CASE(clockOrderIsAPermutation)
{
    std::set<Quiz::Order> orders;
    for (int run = 0; run < 3; ++run) {
        Quiz quiz;
        VERIFY(quiz.start());
        // Sorts a copy, since the order as drawn is still needed for the set below.
        Quiz::Order sorted = quiz.order();
        std::sort(sorted.begin(), sorted.end());
        for (int n = 1; n <= 20; ++n)
            COMPARE(int(sorted[std::size_t(n - 1)]), n);
        orders.insert(quiz.order());
    }
    // Back-to-back starts are nanoseconds apart and still draw different orders.
    COMPARE(orders.size(), std::size_t(3));
}

TEST_CASE(firstAnswerIsJudged)
{
    struct Row {
        std::string name;
        int problem;
        std::u16string answerText;
        bool isCorrect;
    };
    std::vector<Row> rows;
    // Both spellings of each answer are accepted, but each must use one letter throughout, as the
    // mixed row among the wrong ones shows.
    for (int n = 1; n <= 20; ++n) {
        rows.push_back({"problem " + std::to_string(n) + ", Cyrillic letter", n, std::u16string(cyrillicAnswer(n)), true});
        rows.push_back({"problem " + std::to_string(n) + ", Latin letter", n, std::u16string(latinAnswer(n)), true});
    }

    const std::u16string right = u"х+1-4х";
    std::u16string megabyte;
    // 262144 copies of a six-unit answer make about 1.5 million units. The text begins with the
    // right answer, so a comparison of the beginning alone would accept it.
    for (int i = 0; i < 1 << 18; ++i)
        megabyte += right;
    // An answer is compared as text, not as algebra: collected, reordered or signed forms of equal
    // value are wrong, and so are blanks and invisible units. The embedded NUL would slip past a
    // comparison that stops at a terminator.
    const std::vector<Row> wrongs{
        {"mixed letters", 11, u"х+1-4x", false},
        {"upper-case Cyrillic", 11, u"Х+1-4Х", false},
        {"upper-case Latin", 11, u"X+1-4X", false},
        {"leading blank", 11, u" " + right, false},
        {"trailing blank", 11, right + u" ", false},
        {"blank inside", 11, u"х+1 -4х", false},
        {"like terms collected", 11, u"-3х+1", false},
        {"terms reordered", 11, u"1+х-4х", false},
        {"expression retyped", 11, u"(х+1)-4х", false},
        {"prefix only", 11, u"х+1", false},
        {"embedded NUL", 11, right + u'\0', false},
        {"lone high surrogate", 11, right + u'\xD800', false},
        {"lone low surrogate", 11, u'\xDC00' + right, false},
        {"right-to-left mark", 11, u'\x200F' + right, false},
        {"megabyte", 11, megabyte, false},
        {"answer of another problem", 11, std::u16string(cyrillicAnswer(16)), false},
        {"plus sign kept at the start", 20, u"+6-3х", false},
    };
    rows.insert(rows.end(), wrongs.begin(), wrongs.end());

    Check::forEachRow(rows, [](const Row &row) {
        const auto quiz = startedQuiz({row.problem});
        const QuizDisplay before = quiz->display();
        COMPARE(quiz->problemNumber(), row.problem);
        COMPARE(quiz->acceptAnswer(row.answerText), row.isCorrect ? Judgement::Right : Judgement::Wrong);
        // Judging does not move the drill on: the same problem is still asked until nextProblem is
        // called.
        COMPARE(quiz->problemNumber(), row.problem);
        COMPARE(quiz->rightAnswers(), row.isCorrect ? 1 : 0);
        COMPARE(quiz->score(), row.isCorrect ? 5 : 0);

        COMPARE(quiz->display().verdictText, row.isCorrect ? correct : wrong);
        COMPARE(quiz->mistakes(), row.isCorrect ? 0 : 1);
        COMPARE(quiz->attempts(), 1);
        VERIFY(quiz->answerAccepted());
        // The count on view catches up only at the next advance.
        COMPARE(quiz->display().mistakesText, before.mistakesText);
        COMPARE(quiz->display().expressionText, before.expressionText);
    });
}

TEST_CASE(emptyAcceptanceChangesNothing)
{
    const auto quiz = startedQuiz();
    const QuizSnapshot before = snapshot(*quiz);
    // An empty acceptance does not count as an attempt, so the first judgement is still to be had
    // afterwards.
    COMPARE(quiz->acceptAnswer(u""), Judgement::None);
    COMPARE(snapshot(*quiz), before);
    COMPARE(quiz->score(), 0);
}

TEST_CASE(onlyTheFirstAcceptanceIsJudged)
{
    struct Row {
        const char *name;
        std::vector<std::u16string> answers;
        std::u16string_view verdict;
        int mistakes;
        int score;
    };
    const std::u16string right = u"-56+7х";
    const Row rows[] = {
        {"right after wrong", {u"56", right}, wrong, 1, 0},
        {"wrong after right", {right, u"56"}, correct, 0, 5},
        {"right twice", {right, right}, correct, 0, 5},
        {"three wrong", {u"1", u"2", u"3"}, wrong, 1, 0},
    };
    Check::forEachRow(rows, [](const Row &row) {
        const auto quiz = startedQuiz({12});
        // The verdict on view stays that of the first answer, so the first judgement can be
        // derived from it; each later acceptance must return None.
        const Judgement first = row.verdict == correct ? Judgement::Right : Judgement::Wrong;
        for (std::size_t i = 0; i < row.answers.size(); ++i)
            COMPARE(quiz->acceptAnswer(row.answers[i]), i == 0 ? first : Judgement::None);
        COMPARE(quiz->display().verdictText, row.verdict);
        COMPARE(quiz->mistakes(), row.mistakes);
        COMPARE(quiz->score(), row.score);
        COMPARE(quiz->problemNumber(), 12);
        // Later acceptances are still counted as attempts although they change neither verdict,
        // mistakes nor score.
        COMPARE(quiz->attempts(), int(row.answers.size()));
    });
}

TEST_CASE(acceptanceBeforeStartCountsButJudgesNothing)
{
    Quiz quiz(std::make_unique<ScriptedRandom>(drawsFor({1})));
    COMPARE(quiz.problemNumber(), 0);
    // This is the right answer to problem 1, the one that will come first, yet nothing is judged
    // because no problem is on view.
    COMPARE(quiz.acceptAnswer(u"5-2х-4"), Judgement::None);
    COMPARE(quiz.attempts(), 1);
    VERIFY(quiz.answerAccepted());
    COMPARE(quiz.display().verdictText, hint);

    VERIFY(quiz.start());
    // Starting does not clear the attempts. The acceptance made earlier therefore carries over to
    // the first problem and opens the rules there.
    COMPARE(quiz.attempts(), 1);
    VERIFY(quiz.answerAccepted());
    VERIFY(quiz.rulesAllowed());

    // The first acceptance on the first problem is already the second one:
    // the problem has no judged answer, so it is not right either.
    COMPARE(quiz.acceptAnswer(u"wrong"), Judgement::None);
    COMPARE(quiz.attempts(), 2);
    COMPARE(quiz.display().verdictText, hint);
    COMPARE(quiz.mistakes(), 0);
    // The text in the box does not hold up the advance, because something was accepted, and for
    // the same reason the problem is not counted as unanswered.
    COMPARE(quiz.nextProblem(u"wrong"), NextOutcome::Advanced);
    COMPARE(quiz.mistakes(), 0);
    COMPARE(quiz.display().mistakesText, u"");
    COMPARE(quiz.rightAnswers(), 0);
}

TEST_CASE(nextBeforeStartIsIgnored)
{
    Quiz quiz;
    const QuizSnapshot before = snapshot(quiz);
    const NextOutcome outcome = quiz.nextProblem(u"typed");
    COMPARE(outcome, NextOutcome::Ignored);
    VERIFY(!outcome.clearAnswer());
    COMPARE(snapshot(quiz), before);
}

TEST_CASE(typedButUnacceptedAnswerBlocksTheAdvance)
{
    const auto quiz = startedQuiz({3});
    // One problem skipped and one answered wrong leave two mistakes on the count, so the snapshot
    // is compared from a state that is not all zeros. The third problem is then on view with
    // nothing accepted.
    quiz->nextProblem(u"");
    quiz->acceptAnswer(u"wrong");
    quiz->nextProblem(u"");
    const QuizSnapshot before = snapshot(*quiz);

    const NextOutcome outcome = quiz->nextProblem(u"7+2х-11");
    COMPARE(outcome, NextOutcome::ConfirmFirst);
    VERIFY(!outcome.clearAnswer());
    COMPARE(snapshot(*quiz), before);
}

TEST_CASE(advanceCountsUnansweredProblems)
{
    const struct {
        const char *name;
        std::u16string_view accepted, boxOnAdvance;
        int mistakes;
        std::u16string_view mistakesText;
    } rows[] = {
        {"nothing typed", u"", u"", 1, u"1"},
        {"right answer", u"4х-5", u"4х-5", 0, u""},
        {"wrong answer, counted at acceptance", u"4х+5", u"4х+5", 1, u"1"},
        {"edited after acceptance", u"4х-5", u"4х-5000", 0, u""},
        {"accepted, then erased", u"4х-5", u"", 0, u""},
    };
    Check::forEachRow(rows, [](const auto &row) {
        const auto quiz = startedQuiz({6, 2});
        // In the first row this accepts an empty text, which does nothing, so the problem counts
        // as unanswered on the advance.
        quiz->acceptAnswer(row.accepted);
        const NextOutcome outcome = quiz->nextProblem(row.boxOnAdvance);

        COMPARE(outcome, NextOutcome::Advanced);
        VERIFY(outcome.clearAnswer());
        COMPARE(quiz->mistakes(), row.mistakes);
        COMPARE(quiz->display().mistakesText, row.mistakesText);
        COMPARE(quiz->display().verdictText, hint);
        COMPARE(quiz->display().expressionText, u"(-8х+21) =");
        COMPARE(quiz->display().questionText, u"2");
        COMPARE(quiz->attempts(), 0);
        VERIFY(!quiz->answerAccepted());
    });
}

TEST_CASE(rulesAreGatedByTheCurrentProblem)
{
    Quiz quiz(std::make_unique<ScriptedRandom>(drawsFor({})));
    VERIFY(quiz.rulesAllowed());
    quiz.start();
    VERIFY(!quiz.rulesAllowed());
    quiz.acceptAnswer(u"");
    VERIFY(!quiz.rulesAllowed());
    quiz.acceptAnswer(u"anything");
    VERIFY(quiz.rulesAllowed());
    quiz.nextProblem(u"anything");
    VERIFY(!quiz.rulesAllowed());
    // Question 2 is on view by now, so these 19 presses leave questions 2 to 20 and take the
    // number to 21, past the end, where the rules open again.
    for (int i = 2; i <= 20; ++i)
        quiz.nextProblem(u"");
    COMPARE(quiz.questionNumber(), 21);
    VERIFY(quiz.rulesAllowed());
}

TEST_CASE(wholeDrill)
{
    // Positions ask 20, 19, ..., 1; answered in turn right in Cyrillic,
    // right in Latin, wrong, and not at all.
    std::vector<int> order;
    for (int n = 20; n >= 1; --n)
        order.push_back(n);
    const auto quiz = startedQuiz(order);

    int expectedMistakes = 0;
    for (int position = 1; position <= 20; ++position) {
        // The order is reversed, so position and problem add up to 21: position 1 asks 20 and
        // position 20 asks 1.
        const int problem = 21 - position;
        COMPARE(quiz->questionNumber(), position);
        COMPARE(quiz->orderAt(position), problem);
        COMPARE(quiz->display().expressionText, ProblemBank::lookup(problem)->expression);
        COMPARE(quiz->display().questionText, decimal(position));

        std::u16string box;
        Judgement judgement = Judgement::None;
        // Each remainder comes up five times in twenty positions, which gives 5 + 5 right answers
        // and 5 wrong + 5 unanswered = 10 mistakes.
        switch (position % 4) {
        case 1:
            box = cyrillicAnswer(problem);
            judgement = Judgement::Right;
            break;
        case 2:
            box = latinAnswer(problem);
            judgement = Judgement::Right;
            break;
        case 3:
            box = u"0";
            judgement = Judgement::Wrong;
            ++expectedMistakes;
            break;
        // The box stays empty, so acceptAnswer returns None and the mistake is added by
        // nextProblem instead.
        case 0: ++expectedMistakes; break;
        }
        COMPARE(quiz->problemNumber(), problem);
        COMPARE(quiz->acceptAnswer(box), judgement);
        const NextOutcome outcome = quiz->nextProblem(box);
        COMPARE(outcome, position < 20 ? NextOutcome::Advanced : NextOutcome::DrillOver);
        VERIFY(outcome.clearAnswer());
        COMPARE(quiz->mistakes(), expectedMistakes);
        COMPARE(quiz->display().mistakesText, expectedMistakes ? decimal(expectedMistakes) : u"");
    }

    COMPARE(quiz->rightAnswers(), 10);
    COMPARE(quiz->score(), 50);
    // The last problem stays on view after the end, but none is asked.
    COMPARE(quiz->questionNumber(), 21);
    COMPARE(quiz->problemNumber(), 0);
    COMPARE(quiz->display().expressionText, u"5-(2х+4) =");
    COMPARE(quiz->display().questionText, u"20");
    COMPARE(quiz->display().verdictText, hint);

    // After the end: typed text still asks for confirmation; otherwise the
    // drill reports its end again, counting nothing more.
    COMPARE(quiz->nextProblem(u"typed"), NextOutcome::ConfirmFirst);
    COMPARE(quiz->nextProblem(u""), NextOutcome::DrillOver);
    // The question number goes on rising past 21 with each press that reports the end, so the end
    // has to be recognised as anything above 20, not as 21 alone.
    COMPARE(quiz->questionNumber(), 22);
    COMPARE(quiz->acceptAnswer(cyrillicAnswer(1)), Judgement::None);
    COMPARE(quiz->attempts(), 1);
    COMPARE(quiz->display().verdictText, hint);
    // The same text that asked for confirmation above goes through now, because an acceptance has
    // been counted since, even though it was not judged.
    COMPARE(quiz->nextProblem(u"typed"), NextOutcome::DrillOver);
    COMPARE(quiz->score(), 50);
    COMPARE(quiz->questionNumber(), 23);
    COMPARE(quiz->mistakes(), expectedMistakes);
    COMPARE(quiz->display().questionText, u"20");
}

// One letter a problem, in the order asked: r right, w wrong, c wrong then
// corrected, k right then changed, - left unanswered; the drill ends (or is
// left) after the last letter.
TEST_CASE(scoreIsTheShareOfRightFirstAnswers)
{
    const struct {
        const char *name;
        std::string play;
        int score;
    } rows[] = {
        {"all right", std::string(20, 'r'), 100},
        {"none answered", std::string(20, '-'), 0},
        {"all wrong", std::string(20, 'w'), 0},
        {"15 right of 20", std::string(15, 'r') + std::string(5, 'w'), 75},
        {"corrections count for nothing", std::string(10, 'r') + std::string(10, 'c'), 50},
        {"a right first answer stays right", std::string(20, 'k'), 100},
        {"left after 8, 6 right", "rrwrr-rr", 30},
        {"left before any answer", "", 0},
        {"left after one right", "r", 5},
    };
    Check::forEachRow(rows, [](const auto &row) {
        const auto quiz = startedQuiz();
        int rights = 0;
        for (const char step : row.play) {
            // The problem number is read before each answer and is 0 once the drill is over, so a
            // play may have at most 20 letters.
            const std::u16string_view right = cyrillicAnswer(quiz->problemNumber());
            switch (step) {
            case 'r': quiz->acceptAnswer(right); break;
            case 'w': quiz->acceptAnswer(u"0"); break;
            case 'c':
                quiz->acceptAnswer(u"0");
                quiz->acceptAnswer(right);
                break;
            case 'k':
                quiz->acceptAnswer(right);
                quiz->acceptAnswer(u"0");
                break;
            }
            if (step == 'r' || step == 'k')
                ++rights;
            // The score so far never runs ahead of what was earned.
            COMPARE(quiz->score(), rights * 5);
            // The box is passed as empty, so an unanswered problem is skipped without a request
            // for confirmation.
            quiz->nextProblem(u"");
        }
        COMPARE(quiz->rightAnswers(), rights);
        COMPARE(quiz->score(), row.score);
    });
}
