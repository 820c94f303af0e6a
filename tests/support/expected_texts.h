#pragma once

// The texts the drill shows, spelled out once for every test, apart from the
// program's own copies, so that a changed text in the program fails a test.

#include <string_view>

namespace Expected {

constexpr std::u16string_view title = u"Тилмора";
constexpr std::u16string_view rulesTitle = u"Правила";
constexpr std::u16string_view hint = u"Исправления - до нажатия ПРИНЯТЬ ОТВЕТ";
constexpr std::u16string_view correct = u"Верно";
constexpr std::u16string_view wrong = u"Ошибка";

constexpr std::u16string_view answerFirstNotice = u"Вначале дайте ответ, затем можете повторить правило.";
constexpr std::u16string_view confirmNotice = u"Подтвердите принятие введённого ответа";
constexpr std::u16string_view drillOverNotice = u"Опрос окончен.";

} // namespace Expected
