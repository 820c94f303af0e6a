#include "core/narrator.h"
#include "core/problem_bank.h"
#include "core/quiz.h"
#include "core/wording.h"
#include "tests/support/scripted_random.h"
#include "tests/support/to_string.h"

#include <QTest>

#include <functional>
#include <vector>

using Wording::Speech;
using Press = Narrator::Press;

namespace {

QString text(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// The drill asks problems 11, 20, 4, 1, then the rest ascending: problem 19
// last.
std::unique_ptr<Quiz> quizOf(std::vector<int> first = {11, 20, 4, 1})
{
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
    switch (step.press) {
    case Press::Start: quiz.start(); break;
    case Press::Accept: quiz.acceptAnswer(step.typed); break;
    case Press::Next: quiz.nextProblem(step.typed); break;
    }
}

const std::u16string intro = u"Раскройте скобки в математическом выражении. Исправления, до нажатия ПРИНЯТЬ ОТВЕТ. ";
const std::u16string task11 = u"скобка открывается х плюс 1 скобка закрывается минус 4х равно";
const std::u16string task20 = u"минус скобка открывается минус 6 плюс 3х скобка закрывается равно";
const std::u16string task4 = u"минус скобка открывается 4х плюс 5 скобка закрывается равно";
const std::u16string task1 = u"5 минус скобка открывается 2х плюс 4 скобка закрывается равно";
const std::u16string task19 = u"33 минус скобка открывается 1 плюс х скобка закрывается равно";

Step start(std::u16string said) { return {Press::Start, u"", std::move(said)}; }
Step accept(std::u16string typed, std::u16string said) { return {Press::Accept, std::move(typed), std::move(said)}; }
Step next(std::u16string typed, std::u16string said) { return {Press::Next, std::move(typed), std::move(said)}; }

std::u16string decimal(int value)
{
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

// Started, then skipped to the twentieth problem.
std::vector<Step> atTheLast()
{
    std::vector<Step> steps{start(intro + u"Вопрос 1. " + task11)};
    for (int position = 2; position < 20; ++position)
        steps.push_back(next(u"", u"Ошибок " + decimal(position - 1) + u". Вопрос " + decimal(position) + u". …"));
    steps.push_back(next(u"", u"Ошибок 19. Вопрос 20. " + task19));
    return steps;
}

struct Script {
    const char *name;
    std::function<std::vector<Step>()> steps;
};

// The narrator's news, press by press. A said ending in "…" is checked up
// to there.
const Script scripts[] = {
    {"each step told once", [] {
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
         return std::vector<Step>{
             accept(u"0", u"Опрос ещё не начат"),
             start(intro + u"Вопрос 1. " + task11),
             accept(u"0", u"Ответ уже принят"),
             next(u"0", u"Вопрос 2. " + task20),
         };
     }},
    {"the end, the last left unanswered", [] {
         auto steps = atTheLast();
         steps.push_back(next(u"", u"Всего ошибок 20"));
         // After the end the end notice says it, or the narrator why.
         steps.push_back(next(u"", u""));
         steps.push_back(accept(u"0", u"Опрос окончен"));
         steps.push_back(start(u"Опрос окончен"));
         return steps;
     }},
    {"the end, the last answered right", [] {
         auto steps = atTheLast();
         steps.push_back(accept(u"33-1-x", u"Верно"));
         steps.push_back(next(u"33-1-x", u"Всего ошибок 19"));
         return steps;
     }},
};

// Every text the drill shows, and each problem's task.
std::vector<std::u16string_view> everyText()
{
    using namespace Wording;
    std::vector<std::u16string_view> texts{title, rulesTitle, questionsCaption, mistakesCaption, instruction, formatHint,
                                           correctionHint, correct, wrong, rulesButton, startButton, acceptButton,
                                           nextButton, exitButton, answerBoxName, questionDescription,
                                           mistakesDescription, verdictDescription, taskDescription, closeRulesName};
    texts.insert(texts.end(), rules.begin(), rules.end());
    texts.insert(texts.end(), ended.begin(), ended.end());
    for (const Notice n : {Notice::AnswerFirst, Notice::ConfirmAnswer, Notice::DrillOver})
        texts.push_back(notice(n).text);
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

class TestWording : public QObject
{
    Q_OBJECT

private slots:
    void spokenForms_data();
    void spokenForms();
    void nothingSaidNamesASign();
    void narratorTellsEachPress_data();
    void narratorTellsEachPress();
    void narratorSpeaksTheStyleAskedFor();
    void notices_data();
    void notices();
    void answerBoxDescription();
    void formulasKeptOnOneLine_data();
    void formulasKeptOnOneLine();
};

void TestWording::spokenForms_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("minusSign");
    QTest::addColumn<QString>("words");
    QTest::newRow("task") << "5-(2х+4) ="
                          << "5\u2212 скобка открывается 2х+4 скобка закрывается ="
                          << "5 минус скобка открывается 2х плюс 4 скобка закрывается равно";
    QTest::newRow("task with a leading blank") << " -(4х+5) ="
                                               << "\u2212 скобка открывается 4х+5 скобка закрывается ="
                                               << "минус скобка открывается 4х плюс 5 скобка закрывается равно";
    QTest::newRow("minus inside and before brackets")
        << "-6х-(-9+х) ="
        << "\u22126х\u2212 скобка открывается \u22129+х скобка закрывается ="
        << "минус 6х минус скобка открывается минус 9 плюс х скобка закрывается равно";
    QTest::newRow("a colon ends a sentence") << text(Wording::rules[0]) << "Чтобы раскрыть скобки, нужно."
                                             << "Чтобы раскрыть скобки, нужно.";
    QTest::newRow("a numbered line, a semicolon")
        << text(Wording::rules[1]) << "1. опустить скобки вместе со знаком перед ними."
        << "1. опустить скобки вместе со знаком перед ними.";
    QTest::newRow("rule with examples, runs of blanks")
        << text(Wording::rules[2])
        << "2. если перед скобками был знак плюс, то каждое слагаемое, стоявшее в скобках, записывается со своим знаком. "
           "скобка открывается 2х\u22127 скобка закрывается = 2х\u22127, 4+ скобка открывается \u22125+х скобка закрывается = 4\u22125+х."
        << "2. если перед скобками был знак плюс, то каждое слагаемое, стоявшее в скобках, записывается со своим знаком. "
           "скобка открывается 2х минус 7 скобка закрывается равно 2х минус 7, "
           "4 плюс скобка открывается минус 5 плюс х скобка закрывается равно 4 минус 5 плюс х.";
    QTest::newRow("rule after a minus")
        << text(Wording::rules[3])
        << "2. если перед скобками был знак минус, то каждое слагаемое, стоявшее в скобках, записывается с противоположным "
           "знаком. \u2212 скобка открывается х\u22126 скобка закрывается = \u2212х+6."
        << "2. если перед скобками был знак минус, то каждое слагаемое, стоявшее в скобках, записывается с противоположным "
           "знаком. минус скобка открывается х минус 6 скобка закрывается равно минус х плюс 6.";
    QTest::newRow("a remark in brackets, a dash between words")
        << text(Wording::formatHint) << "Без пробелов. Буквы, строчные. Порядок слагаемых сохранить."
        << "Без пробелов. Буквы, строчные. Порядок слагаемых сохранить.";
    QTest::newRow("the correction hint") << text(Wording::correctionHint) << "Исправления, до нажатия ПРИНЯТЬ ОТВЕТ"
                                         << "Исправления, до нажатия ПРИНЯТЬ ОТВЕТ";
    QTest::newRow("a formula in brackets keeps them") << "(х+1)"
                                                      << "скобка открывается х+1 скобка закрывается"
                                                      << "скобка открывается х плюс 1 скобка закрывается";
    QTest::newRow("a bracket alone") << "("
                                     << "скобка открывается"
                                     << "скобка открывается";
    QTest::newRow("a number and a bracket, not a line number") << "12)"
                                                               << "12 скобка закрывается"
                                                               << "12 скобка закрывается";
    QTest::newRow("a minus sign as written") << "\u22125+х"
                                             << "\u22125+х"
                                             << "минус 5 плюс х";
    QTest::newRow("nothing") << ""
                             << ""
                             << "";
}

void TestWording::spokenForms()
{
    QFETCH(QString, written);
    QFETCH(QString, minusSign);
    QFETCH(QString, words);
    const std::u16string source = written.toStdU16String();
    COMPARE_TEXT(Wording::spoken(source, Speech::MinusSign), minusSign);
    COMPARE_TEXT(Wording::spoken(source, Speech::Words), words);
}

// Neither form of any text the drill has, nor anything the narrator says in
// a whole drill of every kind of press, leaves a sign for a synthesizer to
// name.
void TestWording::nothingSaidNamesASign()
{
    for (const Speech speech : {Speech::MinusSign, Speech::Words}) {
        for (const std::u16string_view written : everyText()) {
            const std::u16string said = Wording::spoken(written, speech);
            QVERIFY2(!namesASign(said, speech), Printed::inQuotes(text(said)).constData());
        }
        QVERIFY(!namesASign(Wording::spokenRules(speech), speech));
        auto quiz = quizOf();
        Narrator narrator(speech);
        const std::u16string typed[] = {u"", u"0", u"-(х+1)", u"x"};
        for (int i = 0; quiz->questionNumber() <= Quiz::problemCount + 1; ++i) {
            const Step step{i == 0 ? Press::Start : Press(i % 3), typed[i % 4], {}};
            press(*quiz, step);
            const std::u16string said = narrator.afterPress(step.press, *quiz);
            QVERIFY2(!namesASign(said, speech), Printed::inQuotes(text(said)).constData());
        }
    }
}

void TestWording::narratorTellsEachPress_data()
{
    QTest::addColumn<int>("script");
    for (std::size_t i = 0; i < std::size(scripts); ++i)
        QTest::newRow(scripts[i].name) << int(i);
}

void TestWording::narratorTellsEachPress()
{
    QFETCH(int, script);
    auto quiz = quizOf();
    Narrator narrator(Speech::Words);
    int number = 0;
    for (const Step &step : scripts[script].steps()) {
        ++number;
        press(*quiz, step);
        const QString said = text(narrator.afterPress(step.press, *quiz));
        QString expected = text(step.said);
        const QByteArray where = "step " + QByteArray::number(number);
        if (expected.endsWith(u'…')) {
            expected.chop(1);
            QVERIFY2(said.startsWith(expected), where + ": " + Printed::inQuotes(said));
        } else {
            QVERIFY2(said == expected, where + ": " + Printed::inQuotes(said) + " for " + Printed::inQuotes(expected));
        }
    }
}

// The same news, the task and the hint in the form asked for.
void TestWording::narratorSpeaksTheStyleAskedFor()
{
    auto quiz = quizOf();
    Narrator narrator(Speech::MinusSign);
    quiz->start();
    COMPARE_TEXT(narrator.afterPress(Press::Start, *quiz),
                 QStringLiteral("Раскройте скобки в математическом выражении. Исправления, до нажатия ПРИНЯТЬ ОТВЕТ. "
                                "Вопрос 1. скобка открывается х+1 скобка закрывается \u22124х ="));
    quiz->nextProblem(u"");
    COMPARE_TEXT(narrator.afterPress(Press::Next, *quiz),
                 QStringLiteral("Ошибок 1. Вопрос 2. \u2212 скобка открывается \u22126+3х скобка закрывается ="));
}

void TestWording::notices_data()
{
    QTest::addColumn<Wording::Notice>("notice");
    QTest::addColumn<Wording::NoticeIcon>("icon");
    QTest::addColumn<QString>("text");
    using enum Wording::Notice;
    using enum Wording::NoticeIcon;
    QTest::newRow("rules asked for too early") << AnswerFirst << Warning << "Вначале дайте ответ, затем можете повторить правило.";
    QTest::newRow("a typed answer not accepted") << ConfirmAnswer << Information << "Подтвердите принятие введённого ответа";
    QTest::newRow("the end") << DrillOver << Information << "Опрос окончен.";
}

void TestWording::notices()
{
    QFETCH(Wording::Notice, notice);
    QFETCH(Wording::NoticeIcon, icon);
    QFETCH(QString, text);
    QVERIFY(Wording::notice(notice).notice == notice);
    QVERIFY(Wording::notice(notice).icon == icon);
    COMPARE_TEXT(Wording::notice(notice).text, text);
}

void TestWording::answerBoxDescription()
{
    COMPARE_TEXT(Wording::answerBoxDescription(u"", Speech::Words),
                 QStringLiteral("Без пробелов. Буквы, строчные. Порядок слагаемых сохранить."));
    COMPARE_TEXT(Wording::answerBoxDescription(u"(х+1)-4х =", Speech::Words),
                 text(task11) + QStringLiteral(". Без пробелов. Буквы, строчные. Порядок слагаемых сохранить."));
}

// Written with "~" for a no-break space and "|" for a word joiner.
void TestWording::formulasKeptOnOneLine_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("kept");
    QTest::newRow("a task") << "11+(-34-х) ="
                            << "11+|(-|34-|х)~=";
    QTest::newRow("examples after a sentence, a comma and a semicolon outside")
        << "знаком.   (2х-7) = 2х-7,   4+(-5+х) = 4-5+х ;"
        << "знаком.   (2х-|7)~=~2х-|7,   4+|(-|5+|х)~=~4-|5+|х ;";
    QTest::newRow("a full stop after, a minus before a bracket") << "знаком.   -(х-6) = -х+6."
                                                                 << "знаком.   -|(х-|6)~=~-|х+|6.";
    QTest::newRow("a dash between words stays one") << "(Без пробелов. Буквы - строчные.)"
                                                    << "(Без пробелов. Буквы - строчные.)";
    QTest::newRow("a word with х in it, a hyphenated word") << "скобках какой-то"
                                                            << "скобках какой-то";
    QTest::newRow("a line number") << "2) если"
                                   << "2) если";
    QTest::newRow("a Latin x, a minus sign") << "2x\u22127 = y"
                                             << "2x\u2212|7~= y";
    QTest::newRow("a sign at a formula's end") << "5- и"
                                               << "5- и";
    QTest::newRow("nothing") << ""
                             << "";
}

void TestWording::formulasKeptOnOneLine()
{
    QFETCH(QString, written);
    QFETCH(QString, kept);
    kept.replace(u'~', QChar(0x00A0)).replace(u'|', QChar(0x2060));
    COMPARE_TEXT(Wording::unbroken(written.toStdU16String()), kept);
}

QTEST_MAIN(TestWording)
#include "tst_wording.moc"
