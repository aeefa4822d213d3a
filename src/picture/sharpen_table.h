#pragma once
// The 3 x 3 sharpenings that run in place (the picture buffer's and the filter module's) give
// each channel (a * c - m * S) \ d, clamped to 0 to 255, where c is the channel's value, S the
// sum of its 8 neighbours (0 to 2040) and \ integer division truncating toward zero. Every pixel
// waits for its already sharpened left neighbour, so the division would sit in that chain of
// waiting: a table over every (c, S) takes it out.

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

class SharpenTable
{
public:
    static constexpr int kSums = 8 * 255 + 1;

    // d must not be 0.
    SharpenTable(qint64 a, qint64 m, qint64 d) : m_table(std::size_t(256) * kSums)
    {
        for (int c = 0; c < 256; ++c)
            for (int S = 0; S < kSums; ++S)
                m_table[std::size_t(c) * kSums + std::size_t(S)] = value(a, m, d, c, S);
    }

    uchar operator()(int c, int S) const { return m_table[std::size_t(c) * kSums + std::size_t(S)]; }

    // The value itself. For a, m and d of 32-bit size the numerator is an exact integer in double
    // and the quotient lies below 2^13, while a quotient that is not whole is at least 1 / |d|
    // away from the next whole number: truncating it in double is exact.
    static uchar value(qint64 a, qint64 m, qint64 d, int c, int S)
    {
        const double num = double(a) * double(c) - double(m) * double(S);
        return uchar(std::clamp(std::trunc(num / double(d)), 0.0, 255.0));
    }

private:
    std::vector<uchar> m_table;
};
