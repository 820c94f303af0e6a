#pragma once

// Every word the drill shows or says but the problems and the news a screen
// reader is told after a press (core/narrator.cpp): the windows' texts, the
// notices, what a screen reader is told of each control, how numbers are
// written, and the forms in which a screen reader is given a text of the
// drill. The windows and the page only deliver them.

#include <array>
#include <string>
#include <string_view>

namespace Wording {

inline constexpr std::u16string_view title = u"Тилмора";
inline constexpr std::u16string_view rulesTitle = u"Правила";

// The main window's fixed labels.
inline constexpr std::u16string_view questionsCaption = u"Задано вопросов:";
inline constexpr std::u16string_view mistakesCaption = u"Сделано  ошибок:";
inline constexpr std::u16string_view instruction = u"Раскройте скобки в математическом выражении";
inline constexpr std::u16string_view formatHint = u"(Без пробелов. Буквы - строчные. Порядок слагаемых сохранить.)";

// The verdict line: the hint until an answer is judged, then the verdict.
inline constexpr std::u16string_view correctionHint = u"Исправления - до нажатия ПРИНЯТЬ ОТВЕТ";
inline constexpr std::u16string_view correct = u"Верно";
inline constexpr std::u16string_view wrong = u"Ошибка";

inline constexpr std::u16string_view rulesButton = u"Правила";
inline constexpr std::u16string_view startButton = u"Начало";
inline constexpr std::u16string_view acceptButton = u"Принять ответ";
inline constexpr std::u16string_view nextButton = u"Ещё пример";
inline constexpr std::u16string_view exitButton = u"Выход";

// What a screen reader is told a control is, where its text does not say.
inline constexpr std::u16string_view answerBoxName = u"Ответ";
inline constexpr std::u16string_view questionDescription = u"Номер вопроса";
inline constexpr std::u16string_view mistakesDescription = u"Число ошибок";
inline constexpr std::u16string_view verdictDescription = u"Проверка ответа";
inline constexpr std::u16string_view taskDescription = u"Задание";
inline constexpr std::u16string_view closeRulesName = u"Закрыть правила";

// The rules window's four labels, top to bottom; both rule lines are
// numbered "2)".
inline constexpr std::array<std::u16string_view, 4> rules{
    u"Чтобы раскрыть скобки, нужно:",
    u"1) опустить скобки вместе со знаком перед ними;",
    u"2) если перед скобками был знак плюс, то каждое слагаемое, стоявшее в скобках, записывается со своим знаком."
    u"   (2х-7) = 2х-7,   4+(-5+х) = 4-5+х ;",
    u"2) если перед скобками был знак минус, то каждое слагаемое, стоявшее в скобках, записывается с "
    u"противоположным знаком.   -(х-6) = -х+6.",
};

// What a page shows once Выход has ended the drill, since a page cannot
// close its tab.
inline constexpr std::array<std::u16string_view, 2> ended{
    u"Опрос завершён.",
    u"Чтобы пройти его снова, обновите страницу.",
};

// What a page shows on a browser too old to run the drill, and what it
// tells a search engine the page is.
inline constexpr std::u16string_view oldBrowser =
    u"Этот браузер слишком старый для Тилморы. Откройте её в браузере новее: Safari 12, Chrome 69, Firefox 63 "
    u"или их более поздних версиях.";
inline constexpr std::u16string_view pageDescription =
    u"Тренажёр по алгебре: раскройте скобки в двадцати выражениях и узнайте число ошибок.";

// A number as the drill shows it: decimal digits, no sign for 0 and up, no
// leading zeros or blanks.
std::u16string decimal(int value);

// The only messages the drill ever shows, each a modal notice with the
// title as its caption and one OK button.
enum class Notice {
    AnswerFirst,
    ConfirmAnswer,
    DrillOver
};
enum class NoticeIcon {
    Warning,
    Information
};

struct NoticeWording {
    Notice notice;
    NoticeIcon icon;
    std::u16string_view text;
};

const NoticeWording &notice(Notice notice);

// A text with each formula in it kept on one line wherever it is wrapped:
// a blank inside a formula made a no-break space, and a word joiner after
// each sign, where a line could otherwise end. A formula is a run of
// digits, letters x and х, signs and brackets standing as a word of its
// own, with the words of such runs joined by single blanks.
std::u16string unbroken(std::u16string_view text);

// How a screen reader is given a text of the drill. A synthesizer reads a
// hyphen as «дефис» and a bracket as «левая круглая», so a text is given as
// a teacher reads it aloud. MinusSign: each minus as the minus sign U+2212,
// which is said «минус», the other signs kept; for a screen reader that
// speaks punctuation, as it does a window's texts. Words: every sign as a
// word; for a live region, which a screen reader speaks without
// punctuation, so that a sign left as a sign would go unsaid.
enum class Speech {
    MinusSign,
    Words
};

std::u16string spoken(std::u16string_view text, Speech speech);

// The rules, read out whole as their window opens.
std::u16string spokenRules(Speech speech);

// What the answer box tells a screen reader as the focus reaches it: the
// task, if one is on view, and how to write the answer.
std::u16string answerBoxDescription(std::u16string_view task, Speech speech);

} // namespace Wording
