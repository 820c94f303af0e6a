#pragma once

// What a failed comparison prints of the drill's values. Qt Test prints a
// QString with each letter beyond ASCII as \uXXXX, so a Cyrillic text reads
// as a row of escapes, and prints nothing at all of a struct. Here a text
// prints in UTF-8 between quotes, as the window shows it, and the core's
// values field by field.

#include "core/quiz.h"

#include <QByteArray>
#include <QStringList>
#include <QStringView>
#include <QTest>

namespace Printed {

// A longer text is cut there, as Qt Test cuts its own.
constexpr qsizetype printedUnits = 256;

inline QByteArray inQuotes(QStringView text)
{
    if (text.size() > printedUnits)
        return '"' + text.first(printedUnits).toUtf8() + "\"... (" + QByteArray::number(text.size()) + " code units)";
    return '"' + text.toUtf8() + '"';
}

inline QByteArray inQuotes(const QStringList &texts)
{
    QByteArray list = "(";
    for (qsizetype i = 0; i < texts.size(); ++i)
        list += (i ? ", " : "") + inQuotes(texts[i]);
    return list + ')';
}

inline QByteArray of(const QuizDisplay &display)
{
    return "{expression " + inQuotes(display.expressionText) + ", question " + inQuotes(display.questionText)
        + ", mistakes " + inQuotes(display.mistakesText) + ", verdict " + inQuotes(display.verdictText) + '}';
}

inline QByteArray of(const Quiz::Order &order)
{
    QByteArray list = "{";
    for (std::size_t i = 0; i < order.size(); ++i)
        list += (i ? ", " : "") + QByteArray::number(order[i]);
    return list + '}';
}

inline QByteArray of(NextOutcome::Value outcome)
{
    switch (outcome) {
    case NextOutcome::Ignored: return "Ignored";
    case NextOutcome::ConfirmFirst: return "ConfirmFirst";
    case NextOutcome::Advanced: return "Advanced";
    case NextOutcome::DrillOver: return "DrillOver";
    }
    return "NextOutcome " + QByteArray::number(int(outcome));
}

inline QByteArray of(Judgement judgement)
{
    switch (judgement) {
    case Judgement::None: return "None";
    case Judgement::Right: return "Right";
    case Judgement::Wrong: return "Wrong";
    }
    return "Judgement " + QByteArray::number(int(judgement));
}

// Qt Test deletes what toString() returns with delete[].
inline char *handedOver(const QByteArray &text)
{
    return qstrdup(text.constData());
}

// QCOMPARE for texts, through COMPARE_TEXT: a QString, a view or the drill's
// UTF-16 strings on either side, or a list of QString on both.
inline bool compareTexts(QStringView actual, QStringView expected, const char *actualExpression,
                         const char *expectedExpression, const char *file, int line)
{
    return QTest::compare_helper(
        actual == expected, "Compared texts are not the same",
        [&] { return handedOver(inQuotes(actual)); }, [&] { return handedOver(inQuotes(expected)); },
        actualExpression, expectedExpression, file, line);
}

inline bool compareTexts(const QStringList &actual, const QStringList &expected, const char *actualExpression,
                         const char *expectedExpression, const char *file, int line)
{
    return QTest::compare_helper(
        actual == expected, "Compared lists of texts are not the same",
        [&] { return handedOver(inQuotes(actual)); }, [&] { return handedOver(inQuotes(expected)); },
        actualExpression, expectedExpression, file, line);
}

} // namespace Printed

#define COMPARE_TEXT(actual, expected) \
    do { \
        if (!Printed::compareTexts(actual, expected, #actual, #expected, __FILE__, __LINE__)) \
            return; \
    } while (false)

namespace QTest {

template <> inline char *toString(const QuizDisplay &display)
{
    return Printed::handedOver(Printed::of(display));
}

template <> inline char *toString(const Quiz::Order &order)
{
    return Printed::handedOver(Printed::of(order));
}

template <> inline char *toString(const NextOutcome::Value &outcome)
{
    return Printed::handedOver(Printed::of(outcome));
}

template <> inline char *toString(const NextOutcome &outcome)
{
    return Printed::handedOver(Printed::of(outcome));
}

template <> inline char *toString(const Judgement &judgement)
{
    return Printed::handedOver(Printed::of(judgement));
}

} // namespace QTest
