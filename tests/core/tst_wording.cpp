/*
 * Checks the spoken and displayed wording of the drill and what the narrator says after a press.
 * Plain wording is tested with tables of rows, one written text against its expected forms. The
 * narrator is tested with scripts of steps: a step first goes to the quiz through press(), and
 * only then is Narrator::afterPress asked, because it describes the quiz as the press has left it.
 * The order of problems is fixed by a scripted random source, so the expected sentences can name
 * exact tasks, question numbers and mistake counts.
 */
#include "core/narrator.h"
#include "core/problem_bank.h"
#include "core/quiz.h"
#include "core/wording.h"
#include "tests/support/check.h"
#include "tests/support/scripted_random.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using Wording::Speech;
using Press = Narrator::Press;

namespace {

// The drill asks problems 11, 20, 4, 1, then the rest ascending: problem 19
// last.
std::unique_ptr<Quiz> quizOf(std::vector<int> first = {11, 20, 4, 1})
{
    // drawsFor turns the wanted problem order into the draws that produce it, and the quiz takes
    // over ownership of the scripted source.
    return std::make_unique<Quiz>(std::make_unique<ScriptedRandom>(drawsFor(std::move(first))));
}

// One press with the answer box holding typed, and what the narrator is to
// say after it, in words.
struct Step {
    Press press;
    std::u16string typed;
    std::u16string said;
};

void press(Quiz &quiz, const Step &step)
{
    // Start has no use for the typed text. Accept and Next both pass it on, since what a Next
    // press does can depend on text that was typed but not accepted.
    switch (step.press) {
    case Press::Start: quiz.start(); break;
    case Press::Accept: quiz.acceptAnswer(step.typed); break;
    case Press::Next: quiz.nextProblem(step.typed); break;
    }
}

// The trailing blank lets "Вопрос 1. " be appended directly. The text holds no formula, so it
// reads the same in both speech styles.
const std::u16string intro = u"Раскройте скобки в математическом выражении. Исправления, до нажатия ПРИНЯТЬ ОТВЕТ. ";
// The task texts have no closing full stop, because scripts compare them with the end of what is
// said; answerBoxDescription adds its own before the hint.
const std::u16string task11 = u"скобка открывается х плюс 1 скобка закрывается минус 4х равно";
const std::u16string task20 = u"минус скобка открывается минус 6 плюс 3х скобка закрывается равно";
const std::u16string task4 = u"минус скобка открывается 4х плюс 5 скобка закрывается равно";
const std::u16string task1 = u"5 минус скобка открывается 2х плюс 4 скобка закрывается равно";
const std::u16string task19 = u"33 минус скобка открывается 1 плюс х скобка закрывается равно";

Step start(std::u16string said) { return {Press::Start, u"", std::move(said)}; }
Step accept(std::u16string typed, std::u16string said) { return {Press::Accept, std::move(typed), std::move(said)}; }
Step next(std::u16string typed, std::u16string said) { return {Press::Next, std::move(typed), std::move(said)}; }

// std::to_string gives only ASCII digits, with a minus for negatives, so widening it char by char
// to UTF-16 is exact.
std::u16string decimal(int value)
{
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

// Started, then skipped to the twentieth problem.
std::vector<Step> atTheLast()
{
    std::vector<Step> steps{start(intro + u"Вопрос 1. " + task11)};
    // A skipped problem counts as a mistake, so on reaching a position the count is one less: 1 at
    // question 2, 18 at question 19. Question 20 is added after the loop because its task is
    // checked in full, which makes 20 steps in all.
    for (int position = 2; position < 20; ++position)
        steps.push_back(next(u"", u"Ошибок " + decimal(position - 1) + u". Вопрос " + decimal(position) + u". …"));
    steps.push_back(next(u"", u"Ошибок 19. Вопрос 20. " + task19));
    return steps;
}

struct Script {
    const char *name;
    // A function rather than a ready vector, so that a script can build its steps in code, as
    // those starting from atTheLast() do.
    std::function<std::vector<Step>()> steps;
};

// The narrator's news, press by press. A said ending in "…" is checked up
// to there.
const Script scripts[] = {
    {"each step told once", [] {
         // The wrong answer is told as "Ошибка" at once, but its count only with the next
         // question. The right answer to question 2 leaves the count at 1, and skipping question 3
         // raises it to 2, so it is told again.
         return std::vector<Step>{
             start(intro + u"Вопрос 1. " + task11),
             accept(u"0", u"Ошибка"),
             next(u"", u"Ошибок 1. Вопрос 2. " + task20),
             // Typed, not accepted: the notice says it.
             next(u"6-3х", u""),
             accept(u"6-3х", u"Верно"),
             // The count on view stays 1, so it is not told again.
             next(u"6-3х", u"Вопрос 3. " + task4),
             next(u"", u"Ошибок 2. Вопрос 4. " + task1),
         };
     }},
    {"presses that change nothing say why", [] {
         // These steps also fix which reason wins when several apply. Before the start, an empty
         // answer gets "not begun" rather than "not entered"; once an answer is accepted, an empty
         // box still gets "not entered" rather than "already accepted".
         return std::vector<Step>{
             next(u"", u"Опрос ещё не начат"),
             accept(u"", u"Опрос ещё не начат"),
             start(intro + u"Вопрос 1. " + task11),
             accept(u"", u"Ответ не введён"),
             accept(u"0", u"Ошибка"),
             accept(u"х+1-4х", u"Ответ уже принят"),
             accept(u"", u"Ответ не введён"),
             // The start button, out of sight but in the focus order.
             start(u"Опрос уже идёт"),
         };
     }},
    {"an answer before the start is not judged", [] {
         // The early press gets no verdict, yet it uses up the acceptance for question 1: after
         // the start, "0" is refused as already accepted. Moving on then tells no mistake count,
         // as none was added.
         return std::vector<Step>{
             accept(u"0", u"Опрос ещё не начат"),
             start(intro + u"Вопрос 1. " + task11),
             accept(u"0", u"Ответ уже принят"),
             next(u"0", u"Вопрос 2. " + task20),
         };
     }},
    {"the end, the last left unanswered", [] {
         auto steps = atTheLast();
         // The 19 problems skipped on the way plus this unanswered one make 20.
         steps.push_back(next(u"", u"Всего ошибок 20"));
         // After the end the end notice says it, or the narrator why.
         steps.push_back(next(u"", u""));
         steps.push_back(accept(u"0", u"Опрос окончен"));
         steps.push_back(start(u"Опрос окончен"));
         return steps;
     }},
    {"the end, the last answered right", [] {
         auto steps = atTheLast();
         // The x typed here is the Latin letter, while the task is written with the Cyrillic one;
         // the answer must still be judged right.
         steps.push_back(accept(u"33-1-x", u"Верно"));
         steps.push_back(next(u"33-1-x", u"Всего ошибок 19"));
         return steps;
     }},
};

// Every text the drill shows, and each problem's task.
std::vector<std::u16string_view> everyText()
{
    using namespace Wording;
    // The vector holds views, not copies, so whatever is added must outlive this function. The
    // list is kept by hand: a new text is covered by the sign check only once it is added here.
    std::vector<std::u16string_view> texts{title, rulesTitle, questionsCaption, mistakesCaption, instruction, formatHint,
                                           correctionHint, correct, wrong, rulesButton, startButton, acceptButton,
                                           nextButton, exitButton, answerBoxName, questionDescription,
                                           mistakesDescription, verdictDescription, taskDescription, closeRulesName};
    texts.insert(texts.end(), rules.begin(), rules.end());
    texts.insert(texts.end(), ended.begin(), ended.end());
    for (const Notice n : {Notice::AnswerFirst, Notice::ConfirmAnswer, Notice::DrillOver})
        texts.push_back(notice(n).text);
    // Problem numbers start at 1, so the loop includes size() itself.
    for (int n = 1; n <= int(ProblemBank::size()); ++n)
        texts.push_back(ProblemBank::lookup(n)->expression);
    return texts;
}

// What a synthesizer would name rather than say: a hyphen, a bracket, a
// colon; and in words, any sign at all.
bool namesASign(std::u16string_view said, Speech speech)
{
    const std::u16string_view signs = speech == Speech::Words ? u"-()[]:;+=\u2212" : u"-()[]:;";
    return said.find_first_of(signs) != said.npos;
}

} // namespace

// Each row gives one written text and both of its spoken forms. In "5-(2х+4) =" the MinusSign form
// swaps the hyphen for U+2212 and words the brackets, leaving + and =; the Words form turns those
// into words too. The less obvious rows concern brackets: around a formula they are spoken, around
// a remark they are dropped, and a line number comes out as "1." while a bare "12)" keeps its
// bracket in words.
TEST_CASE(spokenForms)
{
    const struct {
        const char *name;
        std::u16string_view written, minusSign, words;
    } rows[] = {
        {"task", u"5-(2х+4) =", u"5\u2212 скобка открывается 2х+4 скобка закрывается =",
         u"5 минус скобка открывается 2х плюс 4 скобка закрывается равно"},
        {"task with a leading blank", u" -(4х+5) =", u"\u2212 скобка открывается 4х+5 скобка закрывается =",
         u"минус скобка открывается 4х плюс 5 скобка закрывается равно"},
        {"minus inside and before brackets", u"-6х-(-9+х) =",
         u"\u22126х\u2212 скобка открывается \u22129+х скобка закрывается =",
         u"минус 6х минус скобка открывается минус 9 плюс х скобка закрывается равно"},
        {"a colon ends a sentence", Wording::rules[0], u"Чтобы раскрыть скобки, нужно.", u"Чтобы раскрыть скобки, нужно."},
        {"a numbered line, a semicolon", Wording::rules[1], u"1. опустить скобки вместе со знаком перед ними.",
         u"1. опустить скобки вместе со знаком перед ними."},
        {"rule with examples, runs of blanks", Wording::rules[2],
         u"2. если перед скобками был знак плюс, то каждое слагаемое, стоявшее в скобках, записывается со своим знаком. "
         u"скобка открывается 2х\u22127 скобка закрывается = 2х\u22127, 4+ скобка открывается \u22125+х скобка закрывается = 4\u22125+х.",
         u"2. если перед скобками был знак плюс, то каждое слагаемое, стоявшее в скобках, записывается со своим знаком. "
         u"скобка открывается 2х минус 7 скобка закрывается равно 2х минус 7, "
         u"4 плюс скобка открывается минус 5 плюс х скобка закрывается равно 4 минус 5 плюс х."},
        {"rule after a minus", Wording::rules[3],
         u"2. если перед скобками был знак минус, то каждое слагаемое, стоявшее в скобках, записывается с противоположным "
         u"знаком. \u2212 скобка открывается х\u22126 скобка закрывается = \u2212х+6.",
         u"2. если перед скобками был знак минус, то каждое слагаемое, стоявшее в скобках, записывается с противоположным "
         u"знаком. минус скобка открывается х минус 6 скобка закрывается равно минус х плюс 6."},
        {"a remark in brackets, a dash between words", Wording::formatHint,
         u"Без пробелов. Буквы, строчные. Порядок слагаемых сохранить.",
         u"Без пробелов. Буквы, строчные. Порядок слагаемых сохранить."},
        {"the correction hint", Wording::correctionHint, u"Исправления, до нажатия ПРИНЯТЬ ОТВЕТ",
         u"Исправления, до нажатия ПРИНЯТЬ ОТВЕТ"},
        {"a formula in brackets keeps them", u"(х+1)", u"скобка открывается х+1 скобка закрывается",
         u"скобка открывается х плюс 1 скобка закрывается"},
        {"a bracket alone", u"(", u"скобка открывается", u"скобка открывается"},
        {"a number and a bracket, not a line number", u"12)", u"12 скобка закрывается", u"12 скобка закрывается"},
        {"a minus sign as written", u"\u22125+х", u"\u22125+х", u"минус 5 плюс х"},
        {"nothing", u"", u"", u""},
    };
    Check::forEachRow(rows, [](const auto &row) {
        COMPARE(Wording::spoken(row.written, Speech::MinusSign), row.minusSign);
        COMPARE(Wording::spoken(row.written, Speech::Words), row.words);
    });
}

// Neither form of any text the drill has, nor anything the narrator says in
// a whole drill of every kind of press, leaves a sign for a synthesizer to
// name.
TEST_CASE(nothingSaidNamesASign)
{
    for (const Speech speech : {Speech::MinusSign, Speech::Words}) {
        for (const std::u16string_view written : everyText()) {
            const std::u16string said = Wording::spoken(written, speech);
            VERIFY2(!namesASign(said, speech), Check::printed(said));
        }
        // The rules read out as a whole are checked as well as the single lines, since joining
        // them could bring in a sign of its own.
        VERIFY(!namesASign(Wording::spokenRules(speech), speech));
        auto quiz = quizOf();
        Narrator narrator(speech);
        const std::u16string typed[] = {u"", u"0", u"-(х+1)", u"x"};
        // The loop ends only when the question number passes problemCount + 1, so it also covers
        // presses made at one past the last problem. It relies on Next still raising the number
        // there; if that stopped, the test would run forever.
        for (int i = 0; quiz->questionNumber() <= Quiz::problemCount + 1; ++i) {
            // The cast relies on Press having exactly the values 0 to 2. As 3 and 4 share no
            // factor, twelve presses in a row pair each kind of press with each typed text. The
            // expected text stays empty because only signs are looked for.
            const Step step{i == 0 ? Press::Start : Press(i % 3), typed[i % 4], {}};
            press(*quiz, step);
            const std::u16string said = narrator.afterPress(step.press, *quiz);
            VERIFY2(!namesASign(said, speech), Check::printed(said));
        }
    }
}

// A script gets a quiz and a narrator of its own, so neither mistakes nor earlier news carry over
// from the script before.
TEST_CASE(narratorTellsEachPress)
{
    Check::forEachRow(scripts, [](const Script &script) {
        auto quiz = quizOf();
        Narrator narrator(Speech::Words);
        int number = 0;
        // The range-for keeps the returned vector alive for the whole loop, so the references and
        // views into its steps stay valid.
        for (const Step &step : script.steps()) {
            ++number;
            press(*quiz, step);
            const std::u16string said = narrator.afterPress(step.press, *quiz);
            std::u16string_view expected = step.said;
            const std::string where = "step " + std::to_string(number);
            // The ellipsis is a single UTF-16 unit, so removing one is enough, and only the view
            // is shortened. "Ошибок 1. Вопрос 2. …" thus checks everything before the task.
            if (expected.ends_with(u'…')) {
                expected.remove_suffix(1);
                VERIFY2(said.starts_with(expected), where + ": " + Check::printed(said));
            } else {
                // Compared whole, so an empty expected text means the narrator must say nothing;
                // as a prefix it would match anything.
                VERIFY2(said == expected, where + ": " + Check::printed(said) + " for " + Check::printed(expected));
            }
        }
    });
}

// The same news, the task and the hint in the form asked for.
TEST_CASE(narratorSpeaksTheStyleAskedFor)
{
    auto quiz = quizOf();
    Narrator narrator(Speech::MinusSign);
    quiz->start();
    COMPARE(narrator.afterPress(Press::Start, *quiz),
            u"Раскройте скобки в математическом выражении. Исправления, до нажатия ПРИНЯТЬ ОТВЕТ. "
            u"Вопрос 1. скобка открывается х+1 скобка закрывается \u22124х =");
    // Skipping problem 11 unanswered adds the one mistake told below, and the second draw brings
    // up problem 20.
    quiz->nextProblem(u"");
    COMPARE(narrator.afterPress(Press::Next, *quiz),
            u"Ошибок 1. Вопрос 2. \u2212 скобка открывается \u22126+3х скобка закрывается =");
}

TEST_CASE(notices)
{
    using enum Wording::Notice;
    using enum Wording::NoticeIcon;
    const struct {
        const char *name;
        Wording::Notice notice;
        Wording::NoticeIcon icon;
        std::u16string_view text;
    } rows[] = {
        {"rules asked for too early", AnswerFirst, Warning, u"Вначале дайте ответ, затем можете повторить правило."},
        {"a typed answer not accepted", ConfirmAnswer, Information, u"Подтвердите принятие введённого ответа"},
        {"the end", DrillOver, Information, u"Опрос окончен."},
    };
    Check::forEachRow(rows, [](const auto &row) {
        // Comparing the notice with itself catches a lookup that returns another notice's entry.
        COMPARE(Wording::notice(row.notice).notice, row.notice);
        COMPARE(Wording::notice(row.notice).icon, row.icon);
        COMPARE(Wording::notice(row.notice).text, row.text);
    });
}

TEST_CASE(answerBoxDescription)
{
    // With no task on view the description is the format hint alone, without a leading full stop.
    COMPARE(Wording::answerBoxDescription(u"", Speech::Words),
            u"Без пробелов. Буквы, строчные. Порядок слагаемых сохранить.");
    COMPARE(Wording::answerBoxDescription(u"(х+1)-4х =", Speech::Words),
            task11 + u". Без пробелов. Буквы, строчные. Порядок слагаемых сохранить.");
}

// Written with "~" for a no-break space and "|" for a word joiner.
TEST_CASE(formulasKeptOnOneLine)
{
    // In "11+(-34-х) =" a joiner goes after a sign, so no line can break between it and what
    // follows, and the blank before "=" becomes a no-break space. Blanks between words, dashes
    // between words and hyphenated words stay as written, so ordinary text can still wrap.
    const struct {
        const char *name;
        std::u16string_view written, kept;
    } rows[] = {
        {"a task", u"11+(-34-х) =", u"11+|(-|34-|х)~="},
        {"examples after a sentence, a comma and a semicolon outside", u"знаком.   (2х-7) = 2х-7,   4+(-5+х) = 4-5+х ;",
         u"знаком.   (2х-|7)~=~2х-|7,   4+|(-|5+|х)~=~4-|5+|х ;"},
        {"a full stop after, a minus before a bracket", u"знаком.   -(х-6) = -х+6.", u"знаком.   -|(х-|6)~=~-|х+|6."},
        {"a dash between words stays one", u"(Без пробелов. Буквы - строчные.)", u"(Без пробелов. Буквы - строчные.)"},
        {"a word with х in it, a hyphenated word", u"скобках какой-то", u"скобках какой-то"},
        {"a line number", u"2) если", u"2) если"},
        {"a Latin x, a minus sign", u"2x\u22127 = y", u"2x\u2212|7~= y"},
        {"a sign at a formula's end", u"5- и", u"5- и"},
        {"nothing", u"", u""},
    };
    Check::forEachRow(rows, [](const auto &row) {
        std::u16string kept(row.kept);
        std::replace(kept.begin(), kept.end(), u'~', u'\u00A0');
        std::replace(kept.begin(), kept.end(), u'|', u'\u2060');
        COMPARE(Wording::unbroken(row.written), kept);
    });
}
