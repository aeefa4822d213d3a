#pragma once
// A refusal in the words the user reads, for tests that compare it with what a loader says, and
// for gtest to print one.

#include "picture/refusal_reasons.h"

#include <QString>

#include <optional>
#include <ostream>

// The refusal's text; empty where there is none.
inline QString wordsOf(const std::optional<refusal::Refusal> &r)
{
    return r ? r->text() : QString();
}

namespace refusal {
inline void PrintTo(const Refusal &r, std::ostream *os)
{
    *os << r.text().toStdString();
}
} // namespace refusal
