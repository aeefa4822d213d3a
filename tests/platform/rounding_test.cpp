/*
 * Checks rundeGerade against a table of doubles, covering ties, values just beside a tie, and
 * inputs no qint32 can hold.
 */
#include "platform/rounding.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

TEST(Rounding, HalvesGoToTheEvenNeighbourAndTheRangeIsKept)
{
    // 2147483646.5 is a tie just below INT_MAX and must go down to the even 2147483646; NaN has no
    // nearest integer and must give 0.
    const struct {
        double v;
        qint32 expected;
    } cases[] = {
        {0.5, 0},           {1.5, 2},           {2.5, 2},          {3.5, 4},         {-0.5, 0},
        {-1.5, -2},         {-2.5, -2},         {2.4999, 2},       {2.5001, 3},      {-7.6, -8},
        {2147483646.5, 2147483646}, {1e20, INT_MAX}, {-1e20, INT_MIN},
        {std::numeric_limits<double>::infinity(), INT_MAX},
        {-std::numeric_limits<double>::infinity(), INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rundeGerade(c.v), c.expected) << c.v;
}
