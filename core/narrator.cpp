#include "core/narrator.h"

#include "core/quiz.h"

#include <string_view>

namespace {

// Sentences of one announcement, each ended by a full stop but the last.
void add(std::u16string &said, std::u16string_view sentence)
{
    if (!said.empty())
        said += said.back() == u'.' ? u" " : u". ";
    said += sentence;
}

} // namespace

// Why a press changed nothing. answerTaken: the press was an acceptance the
// drill counted, which only a typed answer is.
std::u16string_view Narrator::unchanged(Press press, const Quiz &quiz, bool answerTaken)
{
    const bool before = quiz.questionNumber() == 0;
    const bool over = quiz.questionNumber() > Quiz::problemCount;
    switch (press) {
    case Press::Start:
        return over ? u"Опрос окончен" : u"Опрос уже идёт";
    case Press::Accept:
        if (before)
            return u"Опрос ещё не начат";
        if (over)
            return u"Опрос окончен";
        return answerTaken ? u"Ответ уже принят" : u"Ответ не введён";
    case Press::Next:
        // After the end, the end notice says it again.
        return before ? u"Опрос ещё не начат" : u"";
    }
    return {};
}

std::u16string Narrator::news(const Quiz &quiz)
{
    const QuizDisplay &display = quiz.display();
    const int questionNumber = quiz.questionNumber();
    std::u16string said;
    if (questionNumber != questionNumber_) {
        if (questionNumber_ >= 1 && questionNumber_ <= Quiz::problemCount && !quiz.problemCurrent()) {
            // The end: the total, whether the last problem changed it or not.
            mistakesOnView_ = quiz.mistakes();
            add(said, u"Всего ошибок " + Wording::decimal(quiz.mistakes()));
        } else if (questionNumber_ >= 1 && quiz.mistakes() != mistakesOnView_) {
            // Leaving a problem brings the mistakes count on view up to date.
            mistakesOnView_ = quiz.mistakes();
            add(said, u"Ошибок " + display.mistakesText);
        }
        // The first task comes with what the window says of every task: what
        // to do, and that only the first answer accepted counts.
        if (questionNumber_ == 0 && quiz.problemCurrent()) {
            add(said, Wording::spoken(Wording::instruction, speech_));
            add(said, Wording::spoken(Wording::correctionHint, speech_));
        }
        if (quiz.problemCurrent()) {
            add(said, u"Вопрос " + display.questionText);
            add(said, Wording::spoken(display.expressionText, speech_));
        }
    } else if (quiz.problemCurrent() && attempts_ == 0 && quiz.attempts() == 1) {
        // Only the first answer accepted for a problem is judged.
        add(said, display.verdictText);
    }
    questionNumber_ = questionNumber;
    attempts_ = quiz.attempts();
    return said;
}

std::u16string Narrator::afterPress(Press press, const Quiz &quiz)
{
    const bool answerTaken = quiz.attempts() > attempts_;
    std::u16string said = news(quiz);
    if (said.empty())
        said = unchanged(press, quiz, answerTaken);
    return said;
}
