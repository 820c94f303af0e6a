#include "core/problem_bank.h"

#include <array>

namespace {

// The variable is the Cyrillic "х" (U+0445) everywhere but in answerLatin,
// which uses the Latin "x". Problems 4 and 9 start with a blank on purpose.
constexpr std::array<Problem, ProblemBank::size()> problems{{
    {1, u"5-(2х+4) =", u"5-2х-4", u"5-2x-4"},
    {2, u"(-8х+21) =", u"-8х+21", u"-8x+21"},
    {3, u"7+(2х-11) =", u"7+2х-11", u"7+2x-11"},
    {4, u" -(4х+5) =", u"-4х-5", u"-4x-5"},
    {5, u"-2+(5х-9) =", u"-2+5х-9", u"-2+5x-9"},
    {6, u"(4х-5) =", u"4х-5", u"4x-5"},
    {7, u"-1-(8х+3) =", u"-1-8х-3", u"-1-8x-3"},
    {8, u"(4-2х)+8х =", u"4-2х+8х", u"4-2x+8x"},
    {9, u" 1+(-9+х) =", u"1-9+х", u"1-9+x"},
    {10, u"(3х+2)-3 =", u"3х+2-3", u"3x+2-3"},
    {11, u"(х+1)-4х =", u"х+1-4х", u"x+1-4x"},
    {12, u"-(56-7х) =", u"-56+7х", u"-56+7x"},
    {13, u"8-(12+5х) =", u"8-12-5х", u"8-12-5x"},
    {14, u"-3+(х-22) =", u"-3+х-22", u"-3+x-22"},
    {15, u"11+(-34-х) =", u"11-34-х", u"11-34-x"},
    {16, u"(8-х)-3 =", u"8-х-3", u"8-x-3"},
    {17, u"-6х-(-9+х) =", u"-6х+9-х", u"-6x+9-x"},
    {18, u"-(32-3х) =", u"-32+3х", u"-32+3x"},
    {19, u"33-(1+х) =", u"33-1-х", u"33-1-x"},
    {20, u"-(-6+3х) =", u"6-3х", u"6-3x"},
}};

// A row left out would be filled with an empty problem without a word.
constexpr bool numberedInOrder()
{
    for (std::size_t i = 0; i < problems.size(); ++i) {
        if (problems[i].problemNumber != i + 1 || problems[i].expression.empty())
            return false;
    }
    return true;
}
static_assert(numberedInOrder());

} // namespace

const Problem *ProblemBank::lookup(int problemNumber)
{
    if (problemNumber < 1 || problemNumber > static_cast<int>(problems.size()))
        return nullptr;
    return &problems[static_cast<std::size_t>(problemNumber - 1)];
}
