#include "core/problem_bank.h"
#include "tests/support/to_string.h"
#include "ui/look.h"

#include <QTest>

#include <optional>
#include <utility>

namespace {

// Reads a sum as the bank writes one and gives its value at x: integers and
// the variable, a number with the variable or a bracket after it (2х,
// 3(х+1)), brackets, plus and minus between terms, minus in front of one;
// blanks count for nothing. Any other character, a bracket left open or a
// term missing, and the text has no value.
class Evaluator
{
public:
    static std::optional<long long> valueAt(QStringView text, QChar variable, long long x)
    {
        Evaluator evaluator(text, variable, x);
        const long long value = evaluator.sum();
        if (evaluator.failed_ || evaluator.peek() != QChar())
            return std::nullopt;
        return value;
    }

private:
    Evaluator(QStringView text, QChar variable, long long x) : text_(text), variable_(variable), x_(x) {}

    // The next character past any blanks; a null character at the end.
    QChar peek()
    {
        while (at_ < text_.size() && text_[at_] == u' ')
            ++at_;
        return at_ < text_.size() ? text_[at_] : QChar();
    }

    QChar take()
    {
        const QChar next = peek();
        at_ += at_ < text_.size();
        return next;
    }

    long long sum()
    {
        long long total = signedTerm();
        while (peek() == u'+' || peek() == u'-')
            total += take() == u'+' ? signedTerm() : -signedTerm();
        return total;
    }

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
        while (peek() == variable_ || peek() == u'(')
            value *= factor();
        return value;
    }

    long long factor()
    {
        const QChar next = peek();
        if (next == variable_) {
            take();
            return x_;
        }
        if (next == u'(') {
            take();
            const long long inner = sum();
            failed_ = failed_ || take() != u')';
            return inner;
        }
        if (!isDigit(next)) {
            failed_ = true;
            return 0;
        }
        long long number = 0;
        while (at_ < text_.size() && isDigit(text_[at_]))
            number = number * 10 + (text_[at_++].unicode() - u'0');
        return number;
    }

    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    QStringView text_;
    QChar variable_;
    long long x_;
    qsizetype at_ = 0;
    bool failed_ = false;
};

} // namespace

// The expected texts spell the variable as \u0445 (Cyrillic) and x (Latin),
// so a look-alike letter typed into the bank cannot pass unnoticed.
class TestProblemBank : public QObject
{
    Q_OBJECT

private slots:
    void lookupReturnsStoredRow_data();
    void lookupReturnsStoredRow();
    void answersDifferOnlyInTheLetter();
    void answerIsTheExpressionExpanded_data();
    void answerIsTheExpressionExpanded();
    void lookupOutsideTheBankYieldsNothing_data();
    void lookupOutsideTheBankYieldsNothing();
};

void TestProblemBank::lookupReturnsStoredRow_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("cyrillic");
    QTest::addColumn<QString>("latin");

    const struct {
        const char16_t *expression, *cyrillic, *latin;
    } rows[] = {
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
    int number = 0;
    for (const auto &row : rows) {
        ++number;
        QTest::addRow("problem %d", number)
            << number << QString::fromUtf16(row.expression)
            << QString::fromUtf16(row.cyrillic) << QString::fromUtf16(row.latin);
    }
}

void TestProblemBank::lookupReturnsStoredRow()
{
    QFETCH(int, number);
    QFETCH(QString, expression);
    QFETCH(QString, cyrillic);
    QFETCH(QString, latin);

    const Problem *problem = ProblemBank::lookup(number);
    QVERIFY(problem);
    QCOMPARE(int(problem->problemNumber), number);
    COMPARE_TEXT(problem->expression, expression);
    COMPARE_TEXT(problem->answerCyrillic, cyrillic);
    COMPARE_TEXT(problem->answerLatin, latin);
}

void TestProblemBank::answersDifferOnlyInTheLetter()
{
    QCOMPARE(ProblemBank::size(), std::size_t(20));
    for (int number = 1; number <= 20; ++number) {
        const Problem *problem = ProblemBank::lookup(number);
        QVERIFY(problem);
        const QString expression = Look::text(problem->expression);
        const QString cyrillic = Look::text(problem->answerCyrillic);
        QVERIFY2(expression.endsWith(u" ="), qUtf8Printable(expression));
        QVERIFY2(!expression.contains(u'x'), qUtf8Printable(expression));
        QVERIFY2(!cyrillic.contains(u'x') && !cyrillic.contains(u' '), qUtf8Printable(cyrillic));
        COMPARE_TEXT(problem->answerLatin, QString(cyrillic).replace(u'\u0445', u'x'));
    }
}

void TestProblemBank::answerIsTheExpressionExpanded_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QChar>("letter");

    for (int number = 1; number <= int(ProblemBank::size()); ++number) {
        const Problem *problem = ProblemBank::lookup(number);
        QTest::addRow("problem %d, Cyrillic letter", number) << number << Look::text(problem->answerCyrillic) << QChar(u'\u0445');
        QTest::addRow("problem %d, Latin letter", number) << number << Look::text(problem->answerLatin) << QChar(u'x');
    }
}

// With the brackets expanded the sum keeps its value: at each value of the
// variable the answer is worth what the expression before " =" is.
void TestProblemBank::answerIsTheExpressionExpanded()
{
    QFETCH(int, number);
    QFETCH(QString, answer);
    QFETCH(QChar, letter);

    QString expression = Look::text(ProblemBank::lookup(number)->expression);
    QVERIFY2(expression.endsWith(u" ="), qUtf8Printable(expression));
    expression.chop(2);
    QList<std::pair<int, long long>> expressionAt, answerAt;
    for (const int x : {-7, -1, 0, 2, 5}) {
        const std::optional<long long> before = Evaluator::valueAt(expression, QChar(u'\u0445'), x);
        QVERIFY2(before, qUtf8Printable("no value: " + expression));
        const std::optional<long long> after = Evaluator::valueAt(answer, letter, x);
        QVERIFY2(after, qUtf8Printable("no value: " + answer));
        expressionAt.append({x, *before});
        answerAt.append({x, *after});
    }
    QCOMPARE(answerAt, expressionAt);
}

void TestProblemBank::lookupOutsideTheBankYieldsNothing_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("zero") << 0;
    QTest::newRow("one past the end") << 21;
    QTest::newRow("negative") << -1;
    QTest::newRow("wraps to a byte's 1") << 257;
}

void TestProblemBank::lookupOutsideTheBankYieldsNothing()
{
    QFETCH(int, number);
    QCOMPARE(ProblemBank::lookup(number), nullptr);
}

QTEST_APPLESS_MAIN(TestProblemBank)
#include "tst_problem_bank.moc"
