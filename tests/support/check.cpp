/*
 * Collects the test functions, runs them one after another and prints their failures and totals.
 * Each Registered object adds its test to a list during static initialisation, before main walks
 * that list. main sets the running test's name and failure count, which fail reads and updates,
 * while Row objects keep the current row's name for its messages. This state is global and has no
 * locking, so tests must run and report on one thread. The printed overloads turn compared values
 * into the text of those messages.
 */
#include "tests/support/check.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

namespace Check {

namespace {

struct Entry {
    const char *name;
    Test test;
};

// A static inside the function is built at first use, so registrations from other source files can
// come in any order, even before this file's own globals are initialised.
std::vector<Entry> &tests()
{
    static std::vector<Entry> all;
    return all;
}

const char *testRunning = "";
std::string row;
int failuresOfTheTest = 0;

// A longer text is cut there, as Qt Test cuts its own.
constexpr std::size_t printedUnits = 256;

// Expects a code point, not half of a surrogate pair. For example 0x42F takes the two-byte branch
// and gives D0 AF.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

Registered::Registered(const char *name, Test test)
{
    tests().push_back({name, test});
}

void fail(const char *file, int line, const std::string &what)
{
    // The heading comes out only with the first failure, so several failed rows of one test are
    // listed under a single name.
    if (failuresOfTheTest++ == 0)
        std::printf("FAIL!   %s\n", testRunning);
    std::printf("  %s%s%s:%d: %s\n", row.empty() ? "" : "row \"", row.empty() ? "" : (row + "\": ").c_str(), file,
                line, what.c_str());
}

// The previous name is kept in outer_ and put back by the destructor, so rows may nest as long as
// they end in reverse order.
Row::Row(std::string name) : outer_(std::exchange(row, std::move(name))) {}

Row::~Row()
{
    row = std::move(outer_);
}

std::string printed(std::u16string_view text)
{
    std::string out = "\"";
    // The cut counts UTF-16 units, so it may split a pair; the half left at the end then prints as
    // its code.
    const std::size_t shown = std::min(text.size(), printedUnits);
    for (std::size_t i = 0; i < shown; ++i) {
        const char16_t unit = text[i];
        // A pair makes one letter; a lone surrogate, a control or a NUL
        // prints as its code, so that it shows.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < shown && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if ((unit >= 0xD800 && unit < 0xE000) || unit < 0x20) {
            // Six characters and the closing NUL fit, as a unit has at most four hex digits.
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", unsigned(unit));
            out += code;
        } else {
            appendUtf8(out, unit);
        }
    }
    out += '"';
    if (shown < text.size())
        out += "... (" + std::to_string(text.size()) + " code units)";
    return out;
}

std::string printed(std::string_view text)
{
    return '"' + std::string(text) + '"';
}

std::string printed(double value)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.9g", value);
    return digits;
}

std::string printed(std::nullptr_t)
{
    return "nullptr";
}

std::string printed(const Problem *problem)
{
    return problem ? "problem " + std::to_string(problem->problemNumber) : "nullptr";
}

std::string printed(Judgement judgement)
{
    switch (judgement) {
    case Judgement::None: return "None";
    case Judgement::Right: return "Right";
    case Judgement::Wrong: return "Wrong";
    }
    // Reached only by a value outside the enumerators, which then shows as its number.
    return "Judgement " + std::to_string(int(judgement));
}

std::string printed(NextOutcome::Value outcome)
{
    switch (outcome) {
    case NextOutcome::Ignored: return "Ignored";
    case NextOutcome::ConfirmFirst: return "ConfirmFirst";
    case NextOutcome::Advanced: return "Advanced";
    case NextOutcome::DrillOver: return "DrillOver";
    }
    return "NextOutcome " + std::to_string(int(outcome));
}

std::string printed(const QuizDisplay &display)
{
    return "{expression " + printed(display.expressionText) + ", question " + printed(display.questionText)
        + ", mistakes " + printed(display.mistakesText) + ", verdict " + printed(display.verdictText) + '}';
}

std::string printed(const Quiz::Order &order)
{
    std::string list = "{";
    for (std::size_t i = 0; i < order.size(); ++i)
        list += (i ? ", " : "") + std::to_string(order[i]);
    return list + '}';
}

} // namespace Check

// Every test, or those named; a test that throws fails with what it threw.
int main(int argc, char **argv)
{
    int failed = 0, run = 0;
    for (const Check::Entry &entry : Check::tests()) {
        // With no arguments every test is asked for; otherwise a name must match exactly.
        bool asked = argc < 2;
        for (int i = 1; i < argc; ++i)
            asked = asked || std::strcmp(argv[i], entry.name) == 0;
        if (!asked)
            continue;
        ++run;
        Check::failuresOfTheTest = 0;
        Check::testRunning = entry.name;
        try {
            entry.test();
        } catch (const std::exception &error) {
            // The place reported is this handler, not where the exception was thrown.
            Check::fail(__FILE__, __LINE__, std::string("threw: ") + error.what());
        }
        Check::row.clear();
        if (!Check::failuresOfTheTest)
            std::printf("PASS    %s\n", entry.name);
        // Counts failed tests, not failures, so that passed and failed add up to run.
        failed += Check::failuresOfTheTest > 0;
    }
    std::printf("Totals: %d passed, %d failed\n", run - failed, failed);
    // A mistyped name must not look like success, so running nothing also gives a failing exit
    // code.
    if (run == 0) {
        std::printf("no test of that name\n");
        return 1;
    }
    return failed ? 1 : 0;
}
