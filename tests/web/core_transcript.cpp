// The native side of the page's comparison with the desktop's core.
//   core_transcript bank          the problems, as JSON, for the page's tests
//   core_transcript transcript N  N drills, each seeded at a known time and
//                                 driven by a fixed script, every step's
//                                 outcome, display and announcement written
//                                 down
// transcript.js drives the page's module through the same script; the two
// transcripts must be the same bytes.

#include "core/narrator.h"
#include "core/problem_bank.h"
#include "core/quiz.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

std::string utf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (unsigned(text[++i]) - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void printBank()
{
    std::printf("[");
    for (int n = 1; n <= int(ProblemBank::size()); ++n) {
        const Problem *p = ProblemBank::lookup(n);
        std::printf("%s\n{\"number\": %d, \"expression\": \"%s\", \"cyrillic\": \"%s\", \"latin\": \"%s\"}", n > 1 ? "," : "",
                    n, utf8(p->expression).c_str(), utf8(p->answerCyrillic).c_str(), utf8(p->answerLatin).c_str());
    }
    std::printf("\n]\n");
}

// Seeds at the time given, as the page's module does for its tests.
class FixedClock final : public RandomSource
{
public:
    explicit FixedClock(std::uint64_t ticks) : ticks_(ticks) {}
    void seedFromClock() override { source_.seedFromTicks(ticks_); }
    float next() override { return source_.next(); }

private:
    ClockRandomSource source_;
    std::uint64_t ticks_;
};

// The page's narrator speaks signs as words.
struct Transcript {
    Quiz &quiz;
    Narrator narrator{Wording::Speech::Words};

    void line(const std::string &step, std::optional<Narrator::Press> press = {})
    {
        const QuizDisplay &d = quiz.display();
        const std::string said = press ? " | " + utf8(narrator.afterPress(*press, quiz)) : "";
        std::printf("%s | %d %d %d %d %d | %s | %s | %s | %s%s\n", step.c_str(), quiz.questionNumber(), quiz.attempts(),
                    quiz.mistakes(), int(quiz.rulesAllowed()), int(quiz.problemCurrent()), utf8(d.expressionText).c_str(),
                    utf8(d.questionText).c_str(), utf8(d.mistakesText).c_str(), utf8(d.verdictText).c_str(), said.c_str());
    }
    void accept(std::u16string_view answer)
    {
        quiz.acceptAnswer(answer);
        line("accept " + utf8(answer), Narrator::Press::Accept);
    }
    void next(std::u16string_view answer)
    {
        const NextOutcome outcome = quiz.nextProblem(answer);
        line("next " + utf8(answer) + " -> " + std::to_string(int(NextOutcome::Value(outcome))) + " "
                 + std::to_string(int(outcome.clearAnswer())),
             Narrator::Press::Next);
    }
};

void printTranscript(int drills)
{
    for (int s = 0; s < drills; ++s) {
        const std::uint64_t ticks = std::uint64_t{1766112000000000000} + static_cast<std::uint64_t>(s) * std::uint64_t{982451653};
        Quiz quiz(std::make_unique<FixedClock>(ticks));
        Transcript t{quiz};
        std::printf("drill %llu\n", static_cast<unsigned long long>(ticks));
        t.next(u"х");
        t.accept(u"x");
        t.line("start " + std::to_string(int(quiz.start())), Narrator::Press::Start);
        std::string order = "order";
        for (int p = 1; p <= Quiz::problemCount; ++p)
            order += " " + std::to_string(quiz.orderAt(p));
        t.line(order);
        t.line("start " + std::to_string(int(quiz.start())), Narrator::Press::Start);
        for (int p = 1; p <= Quiz::problemCount + 2; ++p) {
            const Problem *problem = ProblemBank::lookup(p <= Quiz::problemCount ? quiz.orderAt(p) : 0);
            const std::u16string cyrillic(problem ? problem->answerCyrillic : u"");
            const std::u16string latin(problem ? problem->answerLatin : u"");
            switch ((s * 7 + p) % 6) {
            case 0: t.accept(cyrillic); break;
            case 1: t.accept(latin); break;
            case 2: t.accept(u"0"); break;
            case 3: break;
            case 4:
                t.next(u"typed");
                t.accept(cyrillic + u" ");
                break;
            default:
                t.accept(u"");
                t.accept(cyrillic);
                t.accept(latin);
                break;
            }
            t.next(u"");
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "bank" && argc == 2) {
        printBank();
    } else if (mode == "transcript" && argc == 3) {
        printTranscript(std::atoi(argv[2]));
    } else {
        std::fprintf(stderr, "usage: core_transcript bank | transcript N\n");
        return 2;
    }
    return 0;
}
