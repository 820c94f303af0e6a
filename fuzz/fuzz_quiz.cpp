// Plays random sequences of start / accept / next against a Quiz and, after
// every step, compares the whole visible state with the model of the drill's
// rules that the window tests use too. Any difference aborts with a message.
//
// The input is read front to back, one byte at a time:
//   mode byte   : %8 == 0 clock source (recorded), == 1 Quiz() as shipped,
//                 else draws taken from the input
//   then steps  : %4 == 0 start, 1 accept(text), 2 next(text),
//                 3 accept(text) then next(text), as the window does
// Texts and draws are encoded as readText() and InputRandom::next() read
// them; make_corpus.py writes seeds in the same encoding.

#include "core/narrator.h"
#include "core/problem_bank.h"
#include "core/quiz.h"
#include "core/random_source.h"
#include "core/wording.h"
#include "tests/support/drill_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int problemCount = DrillModel::problems;
constexpr char16_t cyrillicX = u'\u0445';

// Look-alikes, signs, blanks and the code units a text box can still hand
// over: NUL, lone surrogates, direction marks, a byte order mark.
constexpr char16_t alphabet[] = {
    u'\u0445',
    u'\u0425',
    u'x',
    u'X',
    u'\u0430',
    u'\u0435',
    u'\u043E',
    u'a',
    u'e',
    u'o',
    u'0',
    u'1',
    u'2',
    u'3',
    u'4',
    u'5',
    u'6',
    u'7',
    u'8',
    u'9',
    u'+',
    u'-',
    u'(',
    u')',
    u'=',
    u' ',
    u'\t',
    u'\u00A0',
    u'\u2212',
    u'\0',
    u'\xD800',
    u'\xDFFF',
    u'\u200E',
    u'\u200F',
    u'\u202E',
    u'\uFEFF',
};
// There are 36 entries and a byte picks entry byte % 36, so adding or moving entries changes what
// existing inputs decode to.
constexpr std::size_t alphabetSize = sizeof(alphabet) / sizeof(alphabet[0]);
// Caps how far runs can lengthen one text. Single units that follow a run may still take it a few
// units past this.
constexpr std::size_t longestRun = 100000;

class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return position_ >= size_; }
    std::uint8_t byte() { return empty() ? 0 : data_[position_++]; }
    unsigned word()
    {
        const unsigned low = byte();
        return low | unsigned(byte()) << 8;
    }
    char16_t unit() { return alphabet[byte() % alphabetSize]; }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// The abort is what the fuzzer sees as a crash and saves the input for. Callers rely on this never
// returning and do no cleanup after it.
[[noreturn]] void fail(int step, const char *what, const std::string &detail = {})
{
    std::fprintf(stderr, "fuzz_quiz: step %d: %s%s%s\n", step, what, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

std::string shown(std::u16string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < 60; ++i) {
        // ASCII and Cyrillic as UTF-8, anything else as \uXXXX, so marks and
        // lone surrogates show.
        const unsigned c = text[i];
        // The quote and the backslash are left out here and go to the escape branch, so a
        // backslash in the output always begins an escape.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += char(c);
        } else if (c >= 0x400 && c < 0x500) {
            // Two-byte UTF-8, enough for this whole range: U+0445 gives 0xC0 | 0x11 = 0xD1, then
            // 0x80 | 0x05 = 0x85.
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else {
            // An escape takes seven chars with its terminator: the backslash, the u, four hex
            // digits for a 16-bit unit, and the zero.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
            out += escaped;
        }
    }
    if (text.size() > 60)
        out += "...(" + std::to_string(text.size()) + " units)";
    return out + "\"";
}

// Draws from the input: exact twentieths, their neighbours, 0, tiny values,
// just below 1, arbitrary 24-bit fractions and repeats. When the input runs
// out, or after many draws, it cycles through the twentieths so that drawing
// an order always ends.
class InputRandom final : public RandomSource
{
public:
    explicit InputRandom(Input &input) : input_(input) {}

    // Does nothing, so the draws depend on the input alone and a failing input replays the same
    // way.
    void seedFromClock() override {}

    float next() override
    {
        constexpr float belowOne = 0x1.fffffep-1f;
        // The fallback gives midpoints of twentieths: a cycle value of 7 gives 7.5 / 20 = 0.375,
        // which the quiz turns into problem 8. Any twenty of them in a row cover all twenty
        // problems, so the redraw loop in the quiz is sure to finish.
        if (input_.empty() || ++draws_ > 1000)
            return last_ = (float(cycle_++ % problemCount) + 0.5f) / problemCount;
        switch (input_.byte() % 8) {
        case 0: return last_ = (float(input_.byte() % problemCount) + 0.5f) / problemCount;
        case 1: return last_ = 0.0f;
        case 2: return last_ = belowOne;
        case 3: {
            // One byte holds two choices: b % 21 picks a twentieth from 0 to 20, and b / 21 % 5 -
            // 2 a shift of -2 to 2 floats. For b = 70 that is 7/20 and 3 - 2 = 1, the next float
            // above 0.35.
            const unsigned b = input_.byte();
            float r = float(b % 21) / problemCount;
            for (int ulps = int(b / 21 % 5) - 2; ulps != 0; ulps += ulps < 0 ? 1 : -1)
                r = std::nextafter(r, ulps < 0 ? 0.0f : 1.0f);
            // The twentieth 20/20 is 1 itself, which a source must never give, so it is brought
            // down to the largest float below 1.
            return last_ = std::clamp(r, 0.0f, belowOne);
        }
        case 4: {
            const unsigned bits = input_.word() | unsigned(input_.byte()) << 16;
            // The bits stay below 2^24, so the conversion is exact and the largest result is 1 -
            // 2^-24.
            return last_ = float(bits) * 0x1p-24f;
        }
        // Exponents run from -1 to -149, so the values go from 0.5 down to the smallest positive
        // float.
        case 5: return last_ = std::ldexp(1.0f, -1 - input_.byte() % 149);
        // A repeat yields a number already placed, which makes the quiz draw again. Before any
        // other draw it is 0.
        case 6: return last_;
        default: return last_ = (float(input_.byte() % problemCount) + 0.5f) / problemCount;
        }
    }

private:
    Input &input_;
    int draws_ = 0;
    unsigned cycle_ = 0;
    float last_ = 0.0f;
};

// Passes everything through and keeps what the drill asked of the source.
class RecordingRandom final : public RandomSource
{
public:
    // Owns the inner source but only refers to draws and seeds, which the caller must keep alive
    // as long as the quiz that holds this recorder.
    RecordingRandom(std::unique_ptr<RandomSource> inner, std::vector<float> &draws, int &seeds)
        : inner_(std::move(inner)), draws_(draws), seeds_(seeds) {}

    void seedFromClock() override
    {
        ++seeds_;
        inner_->seedFromClock();
    }
    float next() override
    {
        const float r = inner_->next();
        draws_.push_back(r);
        return r;
    }

private:
    std::unique_ptr<RandomSource> inner_;
    std::vector<float> &draws_;
    int &seeds_;
};

std::u16string latinForm(std::u16string_view cyrillic)
{
    // Built from the Cyrillic answer instead of the bank's Latin column, so the text sent to the
    // quiz does not depend on the column it is compared with.
    std::u16string latin(cyrillic);
    std::replace(latin.begin(), latin.end(), cyrillicX, u'x');
    return latin;
}

// The right answer of the problem on view, or of any problem outside the drill.
std::u16string rightAnswer(const DrillModel &model, Input &input, bool latin)
{
    // The extra byte is read only when no problem is on view, so the same bytes can decode
    // differently depending on the state of the drill. The number it gives lies in 1..20, for
    // which lookup never returns null.
    const int number = model.onAProblem() ? model.problemOnView() : 1 + input.byte() % problemCount;
    const Problem &problem = *ProblemBank::lookup(number);
    return latin ? latinForm(problem.answerCyrillic) : std::u16string(problem.answerCyrillic);
}

std::u16string readText(const DrillModel &model, Input &input)
{
    const unsigned kind = input.byte() % 8;
    switch (kind) {
    case 0: return {};
    case 1: return rightAnswer(model, input, false);
    case 2: return rightAnswer(model, input, true);
    case 3: {
        // One slip away from the right answer.
        const unsigned how = input.byte();
        std::u16string text = rightAnswer(model, input, how & 1);
        const std::size_t at = input.byte() % (text.size() + 1);
        switch (how / 2 % 6) {
        case 0:
            if (const auto letter = text.find_first_of(u"\u0445x", at); letter != std::u16string::npos)
                text[letter] = text[letter] == u'x' ? cyrillicX : u'x';
            break;
        case 1: text.insert(text.begin() + std::ptrdiff_t(at), input.unit()); break;
        case 2:
            if (at < text.size())
                text.erase(at, 1);
            break;
        case 3:
            if (at < text.size())
                text[at] = input.unit();
            break;
        case 4: text.push_back(input.unit()); break;
        default: text.insert(text.begin(), input.unit()); break;
        }
        return text;
    }
    case 4: {
        const unsigned which = input.byte();
        const Problem &problem = *ProblemBank::lookup(1 + which % problemCount);
        return which / problemCount % 2 ? latinForm(problem.answerCyrillic) : std::u16string(problem.answerCyrillic);
    }
    default: {
        std::u16string text;
        for (unsigned pieces = 1 + input.byte() % 16; pieces > 0 && !input.empty(); --pieces) {
            const unsigned piece = input.byte();
            if (piece < 0xE0) {
                text.push_back(alphabet[piece % alphabetSize]);
            } else if (piece < 0xF8) {
                text.push_back(char16_t(input.word()));
            } else if (text.size() < longestRun) {
                // Runs of one unit, short ones often, up to 100000 rarely.
                const char16_t unit = input.unit();
                const std::size_t length = piece < 0xFF ? 1 + std::size_t(input.byte())
                                                        : 1 + (std::size_t(input.word()) * longestRun >> 16);
                text.append(std::min(length, longestRun - text.size()), unit);
            }
        }
        return text;
    }
    }
}

// The switch works through the conversion of NextOutcome to its enum. It has no default, so a
// compiler can point out an enumerator that is not handled.
const char *name(NextOutcome outcome)
{
    switch (outcome) {
    case NextOutcome::Ignored: return "Ignored";
    case NextOutcome::ConfirmFirst: return "ConfirmFirst";
    case NextOutcome::Advanced: return "Advanced";
    case NextOutcome::DrillOver: return "DrillOver";
    }
    return "?";
}

// The outcome the program reports for what the student should meet.
NextOutcome outcomeFor(DrillModel::NextStep step)
{
    switch (step) {
    case DrillModel::NextStep::Nothing: return NextOutcome::Ignored;
    case DrillModel::NextStep::ConfirmNotice: return NextOutcome::ConfirmFirst;
    case DrillModel::NextStep::NextProblem: return NextOutcome::Advanced;
    case DrillModel::NextStep::EndNotice: return NextOutcome::DrillOver;
    }
    // Reached only by a step value outside the four above. Aborting keeps it from passing as some
    // valid outcome.
    std::abort();
}

void compareText(int step, const char *what, std::u16string_view expected, std::u16string_view actual)
{
    if (expected != actual)
        fail(step, what, "expected " + shown(expected) + ", got " + shown(actual));
}

// Called after each step with the count of mistakes from before it. The first difference aborts,
// so the checks further down run only when all those above them agreed.
void compare(int step, const DrillModel &model, const Quiz &quiz, int mistakesBefore)
{
    // Takes long so that one helper serves the counters, the order entries and the flags, which
    // show as 0 or 1 in the message.
    const auto number = [step](const char *what, long expected, long actual) {
        if (expected != actual)
            fail(step, what, "expected " + std::to_string(expected) + ", got " + std::to_string(actual));
    };
    // Tested ahead of the model comparison so that a falling count gets a message of its own.
    if (quiz.mistakes() < mistakesBefore)
        fail(step, "mistakes went down", std::to_string(mistakesBefore) + " -> " + std::to_string(quiz.mistakes()));
    number("questionNumber", model.position(), quiz.questionNumber());
    number("attempts", model.tries(), quiz.attempts());
    number("mistakes", model.mistakes(), quiz.mistakes());
    number("answerAccepted", model.tries() > 0, quiz.answerAccepted());
    number("rulesAllowed", model.rulesOpen(), quiz.rulesAllowed());
    // Reads the order both ways, since order() is indexed from 0 and orderAt() from 1, and a slip
    // in that shift would show here.
    for (int position = 1; position <= problemCount; ++position) {
        number("order", model.order()[std::size_t(position - 1)], quiz.order()[std::size_t(position - 1)]);
        number("orderAt", model.order()[std::size_t(position - 1)], quiz.orderAt(position));
    }
    compareText(step, "expressionText", model.task, quiz.display().expressionText);
    compareText(step, "questionText", model.question, quiz.display().questionText);
    compareText(step, "mistakesText", model.mistakesShown, quiz.display().mistakesText);
    compareText(step, "verdictText", model.verdict, quiz.display().verdictText);
}

// Whatever it is given, a spoken form leaves no sign for a synthesizer to
// name: a hyphen, a bracket, a colon; in words, no sign at all.
void checkSpoken(int step, const char *what, std::u16string_view said, Wording::Speech speech)
{
    const std::u16string_view signs = speech == Wording::Speech::Words ? u"-+=():;\u2212" : u"-():;";
    if (const std::size_t at = said.find_first_of(signs); at != std::u16string_view::npos)
        fail(step, what, shown(said.substr(at, 1)) + " left to be named at " + std::to_string(at) + " in " + shown(said));
}

void checkPermutation(int step, const Quiz::Order &order)
{
    // Sorts a copy, leaving the quiz's order alone. Entry n - 1 must then be n, so a repeated,
    // missing or out-of-range number breaks the match somewhere.
    Quiz::Order sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int n = 1; n <= problemCount; ++n)
        if (sorted[std::size_t(n - 1)] != n)
            fail(step, "order is not a permutation of 1..20");
}

// The order the rules give for the draws start made. Every draw must be
// used, and every one must lie in [0, 1).
DrillModel::Order orderOfDraws(int step, const std::vector<float> &draws)
{
    // The condition is written as a negated range so that a NaN, for which every comparison is
    // false, fails too.
    for (const float r : draws) {
        if (!(r >= 0.0f && r < 1.0f))
            fail(step, "random source gave a value outside [0, 1)", std::to_string(double(r)));
    }
    const DrillModel::DrawnOrder drawn = DrillModel::orderFromDraws(draws);
    if (!drawn.complete)
        fail(step, "start drew fewer values than the order needs");
    // An exact count, so a start that goes on drawing after its order is settled is caught even
    // when the order itself is right.
    if (drawn.drawsUsed != draws.size())
        fail(step, "start drew more values than the order needs",
             std::to_string(draws.size()) + " drawn, " + std::to_string(drawn.drawsUsed) + " needed");
    return drawn.order;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input input(data, size);
    const unsigned mode = input.byte() % 8;
    const bool recorded = mode != 1;

    std::vector<float> draws;
    int seeds = 0;
    std::unique_ptr<RandomSource> source;
    if (mode == 0)
        source = std::make_unique<ClockRandomSource>();
    else if (recorded)
        source = std::make_unique<InputRandom>(input);
    const auto quiz = recorded
        ? std::make_unique<Quiz>(std::make_unique<RecordingRandom>(std::move(source), draws, seeds))
        : std::make_unique<Quiz>();

    DrillModel model;
    compare(0, model, *quiz, 0);
    // What each front end's narrator says after each press.
    struct Listener {
        Wording::Speech speech;
        Narrator narrator;
    } listeners[] = {{Wording::Speech::MinusSign, Narrator(Wording::Speech::MinusSign)},
                     {Wording::Speech::Words, Narrator(Wording::Speech::Words)}};
    const auto told = [&](int step, Narrator::Press press) {
        for (auto &[speech, narrator] : listeners)
            checkSpoken(step, "narrator", narrator.afterPress(press, *quiz), speech);
    };
    for (int step = 1; !input.empty(); ++step) {
        const int mistakesBefore = quiz->mistakes();
        const unsigned operation = input.byte() % 4;
        if (operation == 0) {
            const bool fresh = model.position() == 0;
            const std::size_t drawsBefore = draws.size();
            const int seedsBefore = seeds;
            if (quiz->start() != fresh)
                fail(step, fresh ? "first start refused" : "second start accepted");
            if (fresh) {
                DrillModel::Order order;
                if (recorded) {
                    if (seeds != seedsBefore + 1)
                        fail(step, "start did not seed the source exactly once");
                    order = orderOfDraws(step, draws);
                } else {
                    std::copy(quiz->order().begin(), quiz->order().end(), order.begin());
                }
                checkPermutation(step, quiz->order());
                model.start(order);
            } else if (draws.size() != drawsBefore || seeds != seedsBefore) {
                fail(step, "second start touched the random source");
            }
            told(step, Narrator::Press::Start);
        } else {
            const std::u16string text = readText(model, input);
            for (const auto speech : {Wording::Speech::MinusSign, Wording::Speech::Words})
                checkSpoken(step, "spoken", Wording::spoken(text, speech), speech);
            if (operation != 2) {
                quiz->acceptAnswer(text);
                model.accept(text);
                told(step, Narrator::Press::Accept);
            }
            if (operation != 1) {
                const DrillModel::NextStep expected = model.next(text);
                const NextOutcome actual = quiz->nextProblem(text);
                if (actual != outcomeFor(expected))
                    fail(step, "nextProblem outcome", std::string("expected ") + name(outcomeFor(expected)) + ", got " + name(actual));
                if (actual.clearAnswer() != DrillModel::emptiesTheBox(expected))
                    fail(step, "clearAnswer", name(actual));
                told(step, Narrator::Press::Next);
            }
        }
        compare(step, model, *quiz, mistakesBefore);
    }
    return 0;
}
