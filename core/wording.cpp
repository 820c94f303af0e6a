#include "core/wording.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace Wording {

std::u16string decimal(int value)
{
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

const NoticeWording &notice(Notice notice)
{
    static constexpr NoticeWording rows[] = {
        {Notice::AnswerFirst, NoticeIcon::Warning, u"Вначале дайте ответ, затем можете повторить правило."},
        {Notice::ConfirmAnswer, NoticeIcon::Information, u"Подтвердите принятие введённого ответа"},
        {Notice::DrillOver, NoticeIcon::Information, u"Опрос окончен."},
    };
    return *std::find_if(std::begin(rows), std::end(rows), [notice](const NoticeWording &row) { return row.notice == notice; });
}

namespace {

// Each sign as it is given in either form; a word stands between blanks.
struct SignRow {
    char16_t sign;
    std::u16string_view minusSign;
    std::u16string_view words;
};

constexpr SignRow signs[] = {
    {u'-', u"\u2212", u" минус "},
    {u'\u2212', u"\u2212", u" минус "},
    {u'+', u"+", u" плюс "},
    {u'=', u"=", u" равно "},
    {u'(', u" скобка открывается ", u" скобка открывается "},
    {u')', u" скобка закрывается ", u" скобка закрывается "},
    {u':', u".", u"."},
    {u';', u".", u"."},
};

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\u00A0';
}

// Blanks as single spaces, none before a full stop or a comma, none at
// either end.
std::u16string tidied(std::u16string_view text)
{
    std::u16string out;
    bool blank = false;
    for (const char16_t c : text) {
        if (isBlank(c)) {
            blank = !out.empty();
            continue;
        }
        if (blank && c != u'.' && c != u',')
            out += u' ';
        blank = false;
        out += c;
    }
    return out;
}

bool isFormulaCharacter(char16_t c)
{
    return isDigit(c) || c == u'x' || c == u'\u0445' || c == u'+' || c == u'-' || c == u'\u2212' || c == u'='
        || c == u'(' || c == u')';
}

bool isSign(char16_t c)
{
    return c == u'+' || c == u'-' || c == u'\u2212' || c == u'=';
}

// Whether text[begin, end) is a word of a formula: formula characters only,
// with a digit or a letter among them, or a sign alone (the "=" of one).
bool isFormulaWord(std::u16string_view word)
{
    if (word.empty() || !std::all_of(word.begin(), word.end(), isFormulaCharacter))
        return false;
    return word.size() == 1 ? isSign(word[0]) : !std::all_of(word.begin(), word.end(), [](char16_t c) {
        return isSign(c) || c == u'(' || c == u')';
    });
}

} // namespace

std::u16string unbroken(std::u16string_view text)
{
    // The text's words at its blanks; a word's trailing , . ; : is not part
    // of a formula.
    struct Word {
        std::size_t begin, end;
        bool formula;
    };
    std::vector<Word> words;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == u' ') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != u' ')
            ++end;
        std::size_t core = end;
        while (core > i && std::u16string_view(u",.;:").find(text[core - 1]) != std::u16string_view::npos)
            --core;
        words.push_back({i, end, isFormulaWord(text.substr(i, core - i))});
        i = end;
    }
    // A formula is a run of formula words joined by single blanks that holds
    // a digit or a letter: a lone sign between words is a dash.
    std::u16string out(text);
    std::size_t inserted = 0;
    for (std::size_t first = 0; first < words.size();) {
        std::size_t last = first;
        if (words[first].formula) {
            while (last + 1 < words.size() && words[last + 1].formula && words[last + 1].begin == words[last].end + 1
                   && text.substr(words[last].begin, words[last].end - words[last].begin).find_first_of(u",.;:")
                       == std::u16string_view::npos)
                ++last;
        }
        const bool formula = words[first].formula && (last > first || words[first].end - words[first].begin > 1);
        if (formula) {
            for (std::size_t w = first; w <= last; ++w) {
                for (std::size_t i = words[w].begin; i < words[w].end; ++i) {
                    if (isSign(text[i]) && i + 1 < words[w].end && isFormulaCharacter(text[i + 1])) {
                        out.insert(i + 1 + inserted, 1, u'\u2060');
                        ++inserted;
                    }
                }
                if (w < last)
                    out[words[w].end + inserted] = u'\u00A0';
            }
        }
        first = last + 1;
    }
    return out;
}

std::u16string spoken(std::u16string_view text, Speech speech)
{
    // A remark in brackets, such as the answer format, is read without them.
    if (text.size() >= 2 && text.front() == u'(' && text.back() == u')' && text.find(u". ") != text.npos)
        text = text.substr(1, text.size() - 2);
    std::u16string said;
    std::size_t i = 0;
    // A numbered line's "1) " is read "1. ".
    std::size_t digits = 0;
    while (digits < text.size() && isDigit(text[digits]))
        ++digits;
    if (digits > 0 && text.compare(digits, 2, u") ") == 0) {
        said.append(text.substr(0, digits)).append(u". ");
        i = digits + 1;
    }
    for (; i < text.size(); ++i) {
        // A dash between words is a pause.
        if (text.compare(i, 3, u" - ") == 0) {
            said += u", ";
            i += 2;
            continue;
        }
        const auto row = std::find_if(std::begin(signs), std::end(signs), [&](const SignRow &r) { return r.sign == text[i]; });
        if (row == std::end(signs))
            said += text[i];
        else
            said += speech == Speech::Words ? row->words : row->minusSign;
    }
    return tidied(said);
}

std::u16string spokenRules(Speech speech)
{
    std::u16string said;
    for (const std::u16string_view line : rules)
        said.append(said.empty() ? u"" : u" ").append(spoken(line, speech));
    return said;
}

std::u16string answerBoxDescription(std::u16string_view task, Speech speech)
{
    std::u16string description = spoken(formatHint, speech);
    if (!task.empty())
        description = spoken(task, speech) + u". " + description;
    return description;
}

} // namespace Wording
