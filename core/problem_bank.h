#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// One problem of the drill. Texts are UTF-16, the form the answer box hands
// over, so an answer is compared code unit by code unit with nothing lost.
struct Problem {
    std::uint8_t problemNumber;
    std::u16string_view expression;
    std::u16string_view answerCyrillic;
    std::u16string_view answerLatin;
};

namespace ProblemBank {

constexpr std::size_t size()
{
    return 20;
}

// The problem with that number, or nullptr for any number outside 1..size().
const Problem *lookup(int problemNumber);

} // namespace ProblemBank
