#pragma once

// The core's test frame, standard C++ alone, so that the core's tests build
// and run where there is no Qt. A test is a function declared with
// TEST_CASE; COMPARE and VERIFY report a failure with both values printed
// and leave the function, as Qt Test's macros do. A table's rows run one by
// one through forEachRow, each named in its failures, and a failed row
// leaves only itself. The program runs every test, or those named on its
// command line, and fails if any fails.

#include "core/problem_bank.h"
#include "core/quiz.h"

#include <concepts>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Check {

using Test = void (*)();

struct Registered {
    Registered(const char *name, Test test);
};

// Records a failure of the test running, in the row running, if any.
void fail(const char *file, int line, const std::string &what);

// The name the rows running carry in their failures.
class Row
{
public:
    explicit Row(std::string name);
    ~Row();
    Row(const Row &) = delete;
    Row &operator=(const Row &) = delete;

private:
    std::string outer_;
};

template <class Rows, class Body> void forEachRow(const Rows &rows, Body body)
{
    for (const auto &row : rows) {
        const Row named(row.name);
        body(row);
    }
}

// A text prints in UTF-8 between quotes, cut after 256 code units, a number
// as itself (a float in the nine digits that tell it apart), the core's
// values by name or field by field.
std::string printed(std::u16string_view text);
std::string printed(std::string_view text);
std::string printed(double value);
std::string printed(std::nullptr_t);
std::string printed(const Problem *problem);
std::string printed(Judgement judgement);
std::string printed(NextOutcome::Value outcome);
std::string printed(const QuizDisplay &display);
std::string printed(const Quiz::Order &order);

template <class T>
requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char16_t>)
    std::string printed(T value)
{
    return std::to_string(value);
}

template <class T>
requires std::is_enum_v<T>
    std::string printed(T value)
{
    return "enum value " + std::to_string(static_cast<long long>(value));
}

inline std::string printed(NextOutcome outcome)
{
    return printed(NextOutcome::Value(outcome));
}

template <class T>
requires std::same_as<T, bool>
    std::string printed(T value)
{
    return value ? "true" : "false";
}

inline std::string printed(float value)
{
    return printed(double(value));
}

template <class A, class B> std::string printed(const std::pair<A, B> &pair)
{
    return '(' + printed(pair.first) + ", " + printed(pair.second) + ')';
}

template <class T> std::string printed(const std::vector<T> &list)
{
    std::string out = "{";
    for (std::size_t i = 0; i < list.size(); ++i)
        out += (i ? ", " : "") + printed(list[i]);
    return out + '}';
}

template <class T, class U> std::string mismatch(const T &actual, const U &expected, const char *actualText,
                                                 const char *expectedText)
{
    return std::string("COMPARE(") + actualText + ", " + expectedText + ")\n   actual:   " + printed(actual)
        + "\n   expected: " + printed(expected);
}

} // namespace Check

#define TEST_CASE(name) \
    static void name(); \
    static const Check::Registered name##Registered(#name, name); \
    static void name()

#define COMPARE(actual, expected) \
    do { \
        const auto &compared_actual_ = (actual); \
        const auto &compared_expected_ = (expected); \
        if (!(compared_actual_ == compared_expected_)) { \
            Check::fail(__FILE__, __LINE__, \
                        Check::mismatch(compared_actual_, compared_expected_, #actual, #expected)); \
            return; \
        } \
    } while (false)

#define VERIFY2(condition, message) \
    do { \
        if (!(condition)) { \
            Check::fail(__FILE__, __LINE__, std::string("VERIFY(" #condition "): ") + (message)); \
            return; \
        } \
    } while (false)

#define VERIFY(condition) \
    do { \
        if (!(condition)) { \
            Check::fail(__FILE__, __LINE__, "VERIFY(" #condition ")"); \
            return; \
        } \
    } while (false)
