#include "core/problem_bank.h"
#include "tests/support/to_string.h"
#include "ui/look.h"

#include <QTest>

// The expected texts spell the variable as \u0445 (Cyrillic) and x (Latin),
// so a look-alike letter typed into the bank cannot pass unnoticed.
class TestProblemBank : public QObject
{
    Q_OBJECT

private slots:
    void lookupReturnsStoredRow_data();
    void lookupReturnsStoredRow();
    void answersDifferOnlyInTheLetter();
    void lookupOutsideTheBankYieldsNothing_data();
    void lookupOutsideTheBankYieldsNothing();
};

void TestProblemBank::lookupReturnsStoredRow_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("cyrillic");
    QTest::addColumn<QString>("latin");

    const struct { const char16_t *expression, *cyrillic, *latin; } rows[] = {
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
