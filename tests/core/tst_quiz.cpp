#include "core/quiz.h"
#include "tests/support/expected_texts.h"
#include "tests/support/problem_texts.h"
#include "tests/support/quiz_snapshot.h"
#include "tests/support/scripted_random.h"
#include "tests/support/to_string.h"
#include "ui/look.h"

#include <QTest>

#include <cmath>
#include <set>

namespace {

const QString hint = Look::text(Expected::hint);
const QString correct = Look::text(Expected::correct);
const QString wrong = Look::text(Expected::wrong);

std::u16string answer(const QString &text)
{
    return text.toStdU16String();
}

// A started drill that asks the given problems first, then the rest ascending.
std::unique_ptr<Quiz> startedQuiz(std::vector<int> firstProblems = {})
{
    auto quiz = std::make_unique<Quiz>(std::make_unique<ScriptedRandom>(drawsFor(std::move(firstProblems))));
    quiz->start();
    return quiz;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<float>)
Q_DECLARE_METATYPE(std::vector<int>)

class TestQuiz : public QObject
{
    Q_OBJECT

private slots:
    void launchState();
    void startDrawsTheOrder_data();
    void startDrawsTheOrder();
    void startShowsTheFirstProblem();
    void secondStartChangesNothing();
    void bitsBecomeAFloatBelowOne_data();
    void bitsBecomeAFloatBelowOne();
    void clockSourceStaysBelowOne();
    void clockSourceSeedsFromTicks();
    void clockOrderIsAPermutation();

    void firstAnswerIsJudged_data();
    void firstAnswerIsJudged();
    void emptyAcceptanceChangesNothing();
    void onlyTheFirstAcceptanceIsJudged_data();
    void onlyTheFirstAcceptanceIsJudged();
    void acceptanceBeforeStartCountsButJudgesNothing();

    void nextBeforeStartIsIgnored();
    void typedButUnacceptedAnswerBlocksTheAdvance();
    void advanceCountsUnansweredProblems_data();
    void advanceCountsUnansweredProblems();
    void rulesAreGatedByTheCurrentProblem();
    void wholeDrill();
    void scoreIsTheShareOfRightFirstAnswers_data();
    void scoreIsTheShareOfRightFirstAnswers();
};

void TestQuiz::launchState()
{
    const Quiz quiz;
    QCOMPARE(quiz.questionNumber(), 0);
    QCOMPARE(quiz.attempts(), 0);
    QCOMPARE(quiz.mistakes(), 0);
    QVERIFY(!quiz.answerAccepted());
    QCOMPARE(quiz.order(), Quiz::Order{});
    QCOMPARE(quiz.display(), (QuizDisplay{u"", u"", u"", answer(hint)}));
}

void TestQuiz::startDrawsTheOrder_data()
{
    QTest::addColumn<std::vector<float>>("draws");
    QTest::addColumn<std::vector<int>>("order");

    std::vector<float> middles;
    std::vector<int> ascending;
    for (int n = 1; n <= 20; ++n) {
        middles.push_back(drawFor(n));
        ascending.push_back(n);
    }
    QTest::newRow("middle of each twentieth") << middles << ascending;

    std::vector<float> repeated = middles;
    repeated.insert(repeated.begin() + 1, drawFor(1));
    QTest::newRow("a repeated problem is drawn again") << repeated << ascending;

    std::vector<float> edges{0.0f, std::nextafter(1.0f, 0.0f)};
    edges.insert(edges.end(), middles.begin() + 1, middles.end() - 1);
    std::vector<int> edgeOrder{1, 20};
    edgeOrder.insert(edgeOrder.end(), ascending.begin() + 1, ascending.end() - 1);
    QTest::newRow("zero and just below one") << edges << edgeOrder;

    const std::vector<int> descending(ascending.rbegin(), ascending.rend());
    // Each later draw first repeats every earlier problem once.
    std::vector<float> manyRejects;
    for (std::size_t i = 0; i < descending.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j)
            manyRejects.push_back(drawFor(descending[j]));
        manyRejects.push_back(drawFor(descending[i]));
    }
    QTest::newRow("descending after many rejected draws") << manyRejects << descending;
}

void TestQuiz::startDrawsTheOrder()
{
    QFETCH(std::vector<float>, draws);
    QFETCH(std::vector<int>, order);

    int seeds = 0;
    Quiz quiz(std::make_unique<ScriptedRandom>(draws, &seeds));
    QVERIFY(quiz.start());
    QCOMPARE(seeds, 1);
    for (int position = 1; position <= 20; ++position)
        QCOMPARE(quiz.orderAt(position), order[std::size_t(position - 1)]);
}

void TestQuiz::startShowsTheFirstProblem()
{
    const auto quiz = startedQuiz({17});
    QCOMPARE(quiz->questionNumber(), 1);
    COMPARE_TEXT(quiz->display().expressionText, QStringLiteral("-6х-(-9+х) ="));
    COMPARE_TEXT(quiz->display().questionText, QStringLiteral("1"));
    COMPARE_TEXT(quiz->display().mistakesText, QString());
    COMPARE_TEXT(quiz->display().verdictText, hint);
    QCOMPARE(quiz->attempts(), 0);
    QVERIFY(!quiz->answerAccepted());
}

void TestQuiz::secondStartChangesNothing()
{
    int seeds = 0;
    // A second start that drew again would take these reversed draws.
    std::vector<float> draws = drawsFor({5, 9});
    const std::vector<float> reversed(draws.rbegin(), draws.rend());
    draws.insert(draws.end(), reversed.begin(), reversed.end());
    Quiz quiz(std::make_unique<ScriptedRandom>(draws, &seeds));
    QVERIFY(quiz.start());
    quiz.acceptAnswer(u"1");
    const QuizSnapshot before = snapshot(quiz);

    QVERIFY(!quiz.start());
    QCOMPARE(seeds, 1);
    QCOMPARE(snapshot(quiz), before);
}

void TestQuiz::bitsBecomeAFloatBelowOne_data()
{
    QTest::addColumn<quint32>("bits");
    QTest::addColumn<float>("value");

    QTest::newRow("no bit set") << quint32(0) << 0.0f;
    QTest::newRow("lowest 8 bits only") << quint32(0xFF) << 0.0f;
    QTest::newRow("top bit only") << quint32(0x80000000) << 0.5f;
    // Where a scaling of all 32 bits rounds up to 1.
    QTest::newRow("all bits set") << quint32(0xFFFFFFFF) << std::nextafter(1.0f, 0.0f);
    QTest::newRow("all but the lowest bit") << quint32(0xFFFFFFFE) << std::nextafter(1.0f, 0.0f);
}

void TestQuiz::bitsBecomeAFloatBelowOne()
{
    QFETCH(quint32, bits);
    QFETCH(float, value);
    const float r = unitFloat(bits);
    QVERIFY2(r < 1.0f, qPrintable(QString::number(double(r), 'g', 9)));
    QCOMPARE(r, value);
}

void TestQuiz::clockSourceStaysBelowOne()
{
    ClockRandomSource source;
    source.seedFromClock();
    std::array<int, 20> hits{};
    for (int i = 0; i < 200000; ++i) {
        const float r = source.next();
        QVERIFY2(r >= 0.0f && r < 1.0f, qPrintable(QString::number(double(r), 'g', 9)));
        ++hits[std::size_t(std::floor(double(r) * 20))];
    }
    // Uniform: each twentieth gets 10000 ± 10 standard deviations.
    for (int count : hits)
        QVERIFY2(std::abs(count - 10000) < 1000, qPrintable(QString::number(count)));
}

// Another clock handing the same time gets the same draws: the browser's page
// seeds this way, and both words of the time count.
void TestQuiz::clockSourceSeedsFromTicks()
{
    constexpr std::uint64_t ticks = 1766112000123456789;
    ClockRandomSource source, again, otherHighWord;
    source.seedFromTicks(ticks);
    again.seedFromTicks(ticks);
    otherHighWord.seedFromTicks(ticks + (std::uint64_t(1) << 32));
    const float first[] = {source.next(), source.next(), source.next()};
    QCOMPARE(first[0], 0.824286461f);
    QCOMPARE(first[1], 0.561205864f);
    QCOMPARE(first[2], 0.504251957f);
    QCOMPARE(again.next(), first[0]);
    QCOMPARE(otherHighWord.next(), 0.812880337f);
}

void TestQuiz::clockOrderIsAPermutation()
{
    std::set<Quiz::Order> orders;
    for (int run = 0; run < 3; ++run) {
        Quiz quiz;
        QVERIFY(quiz.start());
        Quiz::Order sorted = quiz.order();
        std::sort(sorted.begin(), sorted.end());
        for (int n = 1; n <= 20; ++n)
            QCOMPARE(int(sorted[std::size_t(n - 1)]), n);
        orders.insert(quiz.order());
    }
    // Back-to-back starts are nanoseconds apart and still draw different orders.
    QCOMPARE(orders.size(), std::size_t(3));
}

void TestQuiz::firstAnswerIsJudged_data()
{
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("answerText");
    QTest::addColumn<bool>("isCorrect");

    for (int n = 1; n <= 20; ++n) {
        QTest::addRow("problem %d, Cyrillic letter", n) << n << ProblemText::cyrillicAnswer(n) << true;
        QTest::addRow("problem %d, Latin letter", n) << n << ProblemText::latinAnswer(n) << true;
    }

    const QString right = QStringLiteral("х+1-4х");
    QTest::newRow("mixed letters") << 11 << QStringLiteral("х+1-4x") << false;
    QTest::newRow("upper-case Cyrillic") << 11 << QStringLiteral("Х+1-4Х") << false;
    QTest::newRow("upper-case Latin") << 11 << QStringLiteral("X+1-4X") << false;
    QTest::newRow("leading blank") << 11 << " " + right << false;
    QTest::newRow("trailing blank") << 11 << right + " " << false;
    QTest::newRow("blank inside") << 11 << QStringLiteral("х+1 -4х") << false;
    QTest::newRow("like terms collected") << 11 << QStringLiteral("-3х+1") << false;
    QTest::newRow("terms reordered") << 11 << QStringLiteral("1+х-4х") << false;
    QTest::newRow("expression retyped") << 11 << QStringLiteral("(х+1)-4х") << false;
    QTest::newRow("prefix only") << 11 << QStringLiteral("х+1") << false;
    QTest::newRow("embedded NUL") << 11 << right + QChar(u'\0') << false;
    QTest::newRow("lone high surrogate") << 11 << right + QChar(u'\xD800') << false;
    QTest::newRow("lone low surrogate") << 11 << QChar(u'\xDC00') + right << false;
    QTest::newRow("right-to-left mark") << 11 << QChar(u'\x200F') + right << false;
    QTest::newRow("megabyte") << 11 << right.repeated(1 << 18) << false;
    QTest::newRow("answer of another problem") << 11 << ProblemText::cyrillicAnswer(16) << false;
    QTest::newRow("plus sign kept at the start") << 20 << QStringLiteral("+6-3х") << false;
}

void TestQuiz::firstAnswerIsJudged()
{
    QFETCH(int, problem);
    QFETCH(QString, answerText);
    QFETCH(bool, isCorrect);

    const auto quiz = startedQuiz({problem});
    const QuizDisplay before = quiz->display();
    QCOMPARE(quiz->problemNumber(), problem);
    QCOMPARE(quiz->acceptAnswer(answer(answerText)), isCorrect ? Judgement::Right : Judgement::Wrong);
    QCOMPARE(quiz->problemNumber(), problem);
    QCOMPARE(quiz->rightAnswers(), isCorrect ? 1 : 0);
    QCOMPARE(quiz->score(), isCorrect ? 5 : 0);

    COMPARE_TEXT(quiz->display().verdictText, isCorrect ? correct : wrong);
    QCOMPARE(quiz->mistakes(), isCorrect ? 0 : 1);
    QCOMPARE(quiz->attempts(), 1);
    QVERIFY(quiz->answerAccepted());
    // The count on view catches up only at the next advance.
    COMPARE_TEXT(quiz->display().mistakesText, before.mistakesText);
    COMPARE_TEXT(quiz->display().expressionText, before.expressionText);
}

void TestQuiz::emptyAcceptanceChangesNothing()
{
    const auto quiz = startedQuiz();
    const QuizSnapshot before = snapshot(*quiz);
    QCOMPARE(quiz->acceptAnswer(u""), Judgement::None);
    QCOMPARE(snapshot(*quiz), before);
    QCOMPARE(quiz->score(), 0);
}

void TestQuiz::onlyTheFirstAcceptanceIsJudged_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<int>("mistakes");
    QTest::addColumn<int>("score");

    const QString right = QStringLiteral("-56+7х");
    QTest::newRow("right after wrong") << QStringList{"56", right} << wrong << 1 << 0;
    QTest::newRow("wrong after right") << QStringList{right, "56"} << correct << 0 << 5;
    QTest::newRow("right twice") << QStringList{right, right} << correct << 0 << 5;
    QTest::newRow("three wrong") << QStringList{"1", "2", "3"} << wrong << 1 << 0;
}

void TestQuiz::onlyTheFirstAcceptanceIsJudged()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, verdict);
    QFETCH(int, mistakes);
    QFETCH(int, score);

    const auto quiz = startedQuiz({12});
    const Judgement first = verdict == correct ? Judgement::Right : Judgement::Wrong;
    for (qsizetype i = 0; i < answers.size(); ++i)
        QCOMPARE(quiz->acceptAnswer(answer(answers[i])), i == 0 ? first : Judgement::None);
    COMPARE_TEXT(quiz->display().verdictText, verdict);
    QCOMPARE(quiz->mistakes(), mistakes);
    QCOMPARE(quiz->score(), score);
    QCOMPARE(quiz->problemNumber(), 12);
    QCOMPARE(quiz->attempts(), int(answers.size()));
}

void TestQuiz::acceptanceBeforeStartCountsButJudgesNothing()
{
    Quiz quiz(std::make_unique<ScriptedRandom>(drawsFor({1})));
    QCOMPARE(quiz.problemNumber(), 0);
    QCOMPARE(quiz.acceptAnswer(u"5-2х-4"), Judgement::None);
    QCOMPARE(quiz.attempts(), 1);
    QVERIFY(quiz.answerAccepted());
    COMPARE_TEXT(quiz.display().verdictText, hint);

    QVERIFY(quiz.start());
    QCOMPARE(quiz.attempts(), 1);
    QVERIFY(quiz.answerAccepted());
    QVERIFY(quiz.rulesAllowed());

    // The first acceptance on the first problem is already the second one:
    // the problem has no judged answer, so it is not right either.
    QCOMPARE(quiz.acceptAnswer(u"wrong"), Judgement::None);
    QCOMPARE(quiz.attempts(), 2);
    COMPARE_TEXT(quiz.display().verdictText, hint);
    QCOMPARE(quiz.mistakes(), 0);
    QCOMPARE(quiz.nextProblem(u"wrong"), NextOutcome::Advanced);
    QCOMPARE(quiz.mistakes(), 0);
    COMPARE_TEXT(quiz.display().mistakesText, QString());
    QCOMPARE(quiz.rightAnswers(), 0);
}

void TestQuiz::nextBeforeStartIsIgnored()
{
    Quiz quiz;
    const QuizSnapshot before = snapshot(quiz);
    const NextOutcome outcome = quiz.nextProblem(u"typed");
    QCOMPARE(outcome, NextOutcome::Ignored);
    QVERIFY(!outcome.clearAnswer());
    QCOMPARE(snapshot(quiz), before);
}

void TestQuiz::typedButUnacceptedAnswerBlocksTheAdvance()
{
    const auto quiz = startedQuiz({3});
    quiz->nextProblem(u"");
    quiz->acceptAnswer(u"wrong");
    quiz->nextProblem(u"");
    const QuizSnapshot before = snapshot(*quiz);

    const NextOutcome outcome = quiz->nextProblem(u"7+2х-11");
    QCOMPARE(outcome, NextOutcome::ConfirmFirst);
    QVERIFY(!outcome.clearAnswer());
    QCOMPARE(snapshot(*quiz), before);
}

void TestQuiz::advanceCountsUnansweredProblems_data()
{
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("boxOnAdvance");
    QTest::addColumn<int>("mistakes");
    QTest::addColumn<QString>("mistakesText");

    QTest::newRow("nothing typed") << QString() << QString() << 1 << "1";
    QTest::newRow("right answer") << "4х-5"
                                  << "4х-5" << 0 << "";
    QTest::newRow("wrong answer, counted at acceptance") << "4х+5"
                                                         << "4х+5" << 1 << "1";
    QTest::newRow("edited after acceptance") << "4х-5"
                                             << "4х-5000" << 0 << "";
    QTest::newRow("accepted, then erased") << "4х-5" << QString() << 0 << "";
}

void TestQuiz::advanceCountsUnansweredProblems()
{
    QFETCH(QString, accepted);
    QFETCH(QString, boxOnAdvance);
    QFETCH(int, mistakes);
    QFETCH(QString, mistakesText);

    const auto quiz = startedQuiz({6, 2});
    quiz->acceptAnswer(answer(accepted));
    const NextOutcome outcome = quiz->nextProblem(answer(boxOnAdvance));

    QCOMPARE(outcome, NextOutcome::Advanced);
    QVERIFY(outcome.clearAnswer());
    QCOMPARE(quiz->mistakes(), mistakes);
    COMPARE_TEXT(quiz->display().mistakesText, mistakesText);
    COMPARE_TEXT(quiz->display().verdictText, hint);
    COMPARE_TEXT(quiz->display().expressionText, QStringLiteral("(-8х+21) ="));
    COMPARE_TEXT(quiz->display().questionText, QStringLiteral("2"));
    QCOMPARE(quiz->attempts(), 0);
    QVERIFY(!quiz->answerAccepted());
}

void TestQuiz::rulesAreGatedByTheCurrentProblem()
{
    Quiz quiz(std::make_unique<ScriptedRandom>(drawsFor({})));
    QVERIFY(quiz.rulesAllowed());
    quiz.start();
    QVERIFY(!quiz.rulesAllowed());
    quiz.acceptAnswer(u"");
    QVERIFY(!quiz.rulesAllowed());
    quiz.acceptAnswer(u"anything");
    QVERIFY(quiz.rulesAllowed());
    quiz.nextProblem(u"anything");
    QVERIFY(!quiz.rulesAllowed());
    for (int i = 2; i <= 20; ++i)
        quiz.nextProblem(u"");
    QCOMPARE(quiz.questionNumber(), 21);
    QVERIFY(quiz.rulesAllowed());
}

void TestQuiz::wholeDrill()
{
    // Positions ask 20, 19, ..., 1; answered in turn right in Cyrillic,
    // right in Latin, wrong, and not at all.
    std::vector<int> order;
    for (int n = 20; n >= 1; --n)
        order.push_back(n);
    const auto quiz = startedQuiz(order);

    int expectedMistakes = 0;
    for (int position = 1; position <= 20; ++position) {
        const int problem = 21 - position;
        QCOMPARE(quiz->questionNumber(), position);
        QCOMPARE(quiz->orderAt(position), problem);
        COMPARE_TEXT(quiz->display().expressionText, ProblemText::expression(problem));
        COMPARE_TEXT(quiz->display().questionText, QString::number(position));

        std::u16string box;
        Judgement judgement = Judgement::None;
        switch (position % 4) {
        case 1:
            box = answer(ProblemText::cyrillicAnswer(problem));
            judgement = Judgement::Right;
            break;
        case 2:
            box = answer(ProblemText::latinAnswer(problem));
            judgement = Judgement::Right;
            break;
        case 3:
            box = u"0";
            judgement = Judgement::Wrong;
            ++expectedMistakes;
            break;
        case 0: ++expectedMistakes; break;
        }
        QCOMPARE(quiz->problemNumber(), problem);
        QCOMPARE(quiz->acceptAnswer(box), judgement);
        const NextOutcome outcome = quiz->nextProblem(box);
        QCOMPARE(outcome, position < 20 ? NextOutcome::Advanced : NextOutcome::DrillOver);
        QVERIFY(outcome.clearAnswer());
        QCOMPARE(quiz->mistakes(), expectedMistakes);
        COMPARE_TEXT(quiz->display().mistakesText, expectedMistakes ? QString::number(expectedMistakes) : QString());
    }

    QCOMPARE(quiz->rightAnswers(), 10);
    QCOMPARE(quiz->score(), 50);
    // The last problem stays on view after the end, but none is asked.
    QCOMPARE(quiz->questionNumber(), 21);
    QCOMPARE(quiz->problemNumber(), 0);
    COMPARE_TEXT(quiz->display().expressionText, QStringLiteral("5-(2х+4) ="));
    COMPARE_TEXT(quiz->display().questionText, QStringLiteral("20"));
    COMPARE_TEXT(quiz->display().verdictText, hint);

    // After the end: typed text still asks for confirmation; otherwise the
    // drill reports its end again, counting nothing more.
    QCOMPARE(quiz->nextProblem(u"typed"), NextOutcome::ConfirmFirst);
    QCOMPARE(quiz->nextProblem(u""), NextOutcome::DrillOver);
    QCOMPARE(quiz->questionNumber(), 22);
    QCOMPARE(quiz->acceptAnswer(answer(ProblemText::cyrillicAnswer(1))), Judgement::None);
    QCOMPARE(quiz->attempts(), 1);
    COMPARE_TEXT(quiz->display().verdictText, hint);
    QCOMPARE(quiz->nextProblem(u"typed"), NextOutcome::DrillOver);
    QCOMPARE(quiz->score(), 50);
    QCOMPARE(quiz->questionNumber(), 23);
    QCOMPARE(quiz->mistakes(), expectedMistakes);
    COMPARE_TEXT(quiz->display().questionText, QStringLiteral("20"));
}

void TestQuiz::scoreIsTheShareOfRightFirstAnswers_data()
{
    // One letter a problem, in the order asked: r right, w wrong, c wrong
    // then corrected, k right then changed, - left unanswered; the drill
    // ends (or is left) after the last letter.
    QTest::addColumn<QString>("play");
    QTest::addColumn<int>("score");

    QTest::newRow("all right") << QString(20, u'r') << 100;
    QTest::newRow("none answered") << QString(20, u'-') << 0;
    QTest::newRow("all wrong") << QString(20, u'w') << 0;
    QTest::newRow("15 right of 20") << QString(15, u'r') + QString(5, u'w') << 75;
    QTest::newRow("corrections count for nothing") << QString(10, u'r') + QString(10, u'c') << 50;
    QTest::newRow("a right first answer stays right") << QString(20, u'k') << 100;
    QTest::newRow("left after 8, 6 right") << QStringLiteral("rrwrr-rr") << 30;
    QTest::newRow("left before any answer") << QString() << 0;
    QTest::newRow("left after one right") << QStringLiteral("r") << 5;
}

void TestQuiz::scoreIsTheShareOfRightFirstAnswers()
{
    QFETCH(QString, play);
    QFETCH(int, score);

    const auto quiz = startedQuiz();
    int rights = 0;
    for (const QChar step : play) {
        const int problem = quiz->problemNumber();
        const std::u16string right = answer(ProblemText::cyrillicAnswer(problem));
        switch (step.unicode()) {
        case u'r': quiz->acceptAnswer(right); break;
        case u'w': quiz->acceptAnswer(u"0"); break;
        case u'c':
            quiz->acceptAnswer(u"0");
            quiz->acceptAnswer(right);
            break;
        case u'k':
            quiz->acceptAnswer(right);
            quiz->acceptAnswer(u"0");
            break;
        }
        if (step == u'r' || step == u'k')
            ++rights;
        // The score so far never runs ahead of what was earned.
        QCOMPARE(quiz->score(), rights * 5);
        quiz->nextProblem(u"");
    }
    QCOMPARE(quiz->rightAnswers(), rights);
    QCOMPARE(quiz->score(), score);
}

QTEST_APPLESS_MAIN(TestQuiz)
#include "tst_quiz.moc"
