/*
 * Checks the twenty problems of the bank in two independent ways: against a table of expected
 * texts, and by arithmetic, working out expression and answer at several values of the variable.
 * The arithmetic goes through a recursive-descent reader in which sum calls signedTerm, signedTerm
 * calls product, product calls factor, and factor goes back to sum for a bracket. They share one
 * read position and one failure flag, which valueAt turns into a missing value at the end. The
 * table fixes the exact spelling, while the arithmetic also catches a wrong sign that stands in
 * both the bank and the table.
 */
#include "core/problem_bank.h"
#include "tests/support/check.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reads a sum as the bank writes one and gives its value at x: integers and
// the variable, a number with the variable or a bracket after it (2х,
// 3(х+1)), brackets, plus and minus between terms, minus in front of one;
// blanks count for nothing. Any other character, a bracket left open or a
// term missing, and the text has no value.
class Evaluator
{
public:
    static std::optional<long long> valueAt(std::u16string_view text, char16_t variable, long long x)
    {
        Evaluator evaluator(text, variable, x);
        const long long value = evaluator.sum();
        // sum() stops quietly at the first character it cannot use, so text left over is a failure
        // too: "1)" gives 1 and leaves the bracket.
        if (evaluator.failed_ || evaluator.peek() != u'\0')
            return std::nullopt;
        return value;
    }

private:
    Evaluator(std::u16string_view text, char16_t variable, long long x) : text_(text), variable_(variable), x_(x) {}

    // The next character past any blanks; a null character at the end.
    char16_t peek()
    {
        while (at_ < text_.size() && text_[at_] == u' ')
            ++at_;
        return at_ < text_.size() ? text_[at_] : u'\0';
    }

    char16_t take()
    {
        const char16_t next = peek();
        // Adds 0 at the end of the text, so a take() there leaves the position inside the view's
        // bounds.
        at_ += at_ < text_.size();
        return next;
    }

    long long sum()
    {
        long long total = signedTerm();
        // The condition takes the sign before either branch reads its term. A term may carry its
        // own minus, so "5--3" is 5 - (-3) = 8.
        while (peek() == u'+' || peek() == u'-')
            total += take() == u'+' ? signedTerm() : -signedTerm();
        return total;
    }

    // The minus applies to the whole product after it: -6х at 2 is -(6*2) = -12. Calling itself
    // lets several minus signs follow one another.
    long long signedTerm()
    {
        if (peek() != u'-')
            return product();
        take();
        return -signedTerm();
    }

    long long product()
    {
        long long value = factor();
        // Only the variable or an opening bracket continues a product. A digit does not, so "х2"
        // leaves the 2 unread and valueAt gives no value.
        while (peek() == variable_ || peek() == u'(')
            value *= factor();
        return value;
    }

    long long factor()
    {
        const char16_t next = peek();
        if (next == variable_) {
            take();
            return x_;
        }
        if (next == u'(') {
            take();
            const long long inner = sum();
            // The flag stays set once it is set, so a matching bracket cannot hide a failure
            // inside it.
            failed_ = failed_ || take() != u')';
            return inner;
        }
        if (!isDigit(next)) {
            // Nothing is consumed here. The callers' loops still end, because each goes on only at
            // a character that the next call takes.
            failed_ = true;
            return 0;
        }
        long long number = 0;
        // Reads the text directly instead of through peek(), which would skip blanks and join "1
        // 2" into 12.
        while (at_ < text_.size() && isDigit(text_[at_]))
            number = number * 10 + (text_[at_++] - u'0');
        return number;
    }

    static bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

    std::u16string_view text_;
    char16_t variable_;
    long long x_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

} // namespace

// The expected texts spell the variable as \u0445 (Cyrillic) and x (Latin),
// so a look-alike letter typed into the bank cannot pass unnoticed.
TEST_CASE(lookupReturnsStoredRow)
{
    struct Row {
        std::string name;
        int number;
        std::u16string_view expression, cyrillic, latin;
    };
    const std::u16string_view rows[][3] = {
        {u"5-(2\u0445+4) =", u"5-2\u0445-4", u"5-2x-4"},
        {u"(-8\u0445+21) =", u"-8\u0445+21", u"-8x+21"},
        {u"7+(2\u0445-11) =", u"7+2\u0445-11", u"7+2x-11"},
        {u" -(4\u0445+5) =", u"-4\u0445-5", u"-4x-5"},
        {u"-2+(5\u0445-9) =", u"-2+5\u0445-9", u"-2+5x-9"},
        {u"(4\u0445-5) =", u"4\u0445-5", u"4x-5"},
        {u"-1-(8\u0445+3) =", u"-1-8\u0445-3", u"-1-8x-3"},
        {u"(4-2\u0445)+8\u0445 =", u"4-2\u0445+8\u0445", u"4-2x+8x"},
        {u" 1+(-9+\u0445) =", u"1-9+\u0445", u"1-9+x"},
        {u"(3\u0445+2)-3 =", u"3\u0445+2-3", u"3x+2-3"},
        {u"(\u0445+1)-4\u0445 =", u"\u0445+1-4\u0445", u"x+1-4x"},
        {u"-(56-7\u0445) =", u"-56+7\u0445", u"-56+7x"},
        {u"8-(12+5\u0445) =", u"8-12-5\u0445", u"8-12-5x"},
        {u"-3+(\u0445-22) =", u"-3+\u0445-22", u"-3+x-22"},
        {u"11+(-34-\u0445) =", u"11-34-\u0445", u"11-34-x"},
        {u"(8-\u0445)-3 =", u"8-\u0445-3", u"8-x-3"},
        {u"-6\u0445-(-9+\u0445) =", u"-6\u0445+9-\u0445", u"-6x+9-x"},
        {u"-(32-3\u0445) =", u"-32+3\u0445", u"-32+3x"},
        {u"33-(1+\u0445) =", u"33-1-\u0445", u"33-1-x"},
        {u"-(-6+3\u0445) =", u"6-3\u0445", u"6-3x"},
    };
    std::vector<Row> table;
    for (const auto &row : rows) {
        // The number comes from the row's place in the table, so the rows must stay in the bank's
        // order.
        const int number = int(table.size()) + 1;
        table.push_back({"problem " + std::to_string(number), number, row[0], row[1], row[2]});
    }
    Check::forEachRow(table, [](const Row &row) {
        const Problem *problem = ProblemBank::lookup(row.number);
        VERIFY(problem);
        COMPARE(int(problem->problemNumber), row.number);
        COMPARE(problem->expression, row.expression);
        COMPARE(problem->answerCyrillic, row.cyrillic);
        COMPARE(problem->answerLatin, row.latin);
    });
}

TEST_CASE(answersDifferOnlyInTheLetter)
{
    COMPARE(ProblemBank::size(), std::size_t(20));
    for (int number = 1; number <= 20; ++number) {
        const Problem *problem = ProblemBank::lookup(number);
        VERIFY(problem);
        const std::u16string_view expression = problem->expression;
        const std::u16string_view cyrillic = problem->answerCyrillic;
        VERIFY2(expression.ends_with(u" ="), Check::printed(expression));
        VERIFY2(expression.find(u'x') == expression.npos, Check::printed(expression));
        VERIFY2(cyrillic.find_first_of(u"x ") == cyrillic.npos, Check::printed(cyrillic));
        std::u16string latin(cyrillic);
        // Only the letter is swapped, so a sign or digit that differs between the two stored
        // answers shows up here.
        std::replace(latin.begin(), latin.end(), u'\u0445', u'x');
        COMPARE(problem->answerLatin, latin);
    }
}

// With the brackets expanded the sum keeps its value: at each value of the
// variable the answer is worth what the expression before " =" is.
TEST_CASE(answerIsTheExpressionExpanded)
{
    struct Row {
        std::string name;
        int number;
        std::u16string_view answer;
        char16_t letter;
    };
    std::vector<Row> rows;
    for (int number = 1; number <= int(ProblemBank::size()); ++number) {
        const Problem *problem = ProblemBank::lookup(number);
        rows.push_back({"problem " + std::to_string(number) + ", Cyrillic letter", number, problem->answerCyrillic, u'\u0445'});
        rows.push_back({"problem " + std::to_string(number) + ", Latin letter", number, problem->answerLatin, u'x'});
    }
    Check::forEachRow(rows, [](const Row &row) {
        std::u16string_view expression = ProblemBank::lookup(row.number)->expression;
        VERIFY2(expression.ends_with(u" ="), Check::printed(expression));
        // Drops the " =" checked above; the evaluator would stop at the equals sign and give no
        // value.
        expression.remove_suffix(2);
        std::vector<std::pair<int, long long>> expressionAt, answerAt;
        // Two linear expressions that agree at two different values agree everywhere, so five
        // values leave room to spare. For problem 1 at 2, 5-(2*2+4) and 5-2*2-4 both give -3.
        for (const int x : {-7, -1, 0, 2, 5}) {
            // The expression is read with the Cyrillic letter in both kinds of row; only the
            // answer's letter varies, and a wrong letter there gives no value.
            const std::optional<long long> before = Evaluator::valueAt(expression, u'\u0445', x);
            VERIFY2(before, "no value: " + Check::printed(expression));
            const std::optional<long long> after = Evaluator::valueAt(row.answer, row.letter, x);
            VERIFY2(after, "no value: " + Check::printed(row.answer));
            expressionAt.emplace_back(x, *before);
            answerAt.emplace_back(x, *after);
        }
        COMPARE(answerAt, expressionAt);
    });
}

TEST_CASE(lookupOutsideTheBankYieldsNothing)
{
    // Numbers start at 1, so 0 is already outside. 257 is 256 + 1: a lookup that cut the number
    // down to a byte would find problem 1.
    const struct {
        const char *name;
        int number;
    } rows[] = {{"zero", 0}, {"one past the end", 21}, {"negative", -1}, {"wraps to a byte's 1", 257}};
    Check::forEachRow(rows, [](const auto &row) { COMPARE(ProblemBank::lookup(row.number), nullptr); });
}
