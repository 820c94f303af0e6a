#pragma once

#include "core/problem_bank.h"
#include "ui/look.h"

#include <QString>

// The texts of problem n of the bank (1 to 20), as the window shows the
// expression and takes either answer.
namespace ProblemText {

inline QString expression(int n)
{
    return Look::text(ProblemBank::lookup(n)->expression);
}

inline QString cyrillicAnswer(int n)
{
    return Look::text(ProblemBank::lookup(n)->answerCyrillic);
}

inline QString latinAnswer(int n)
{
    return Look::text(ProblemBank::lookup(n)->answerLatin);
}

} // namespace ProblemText
