#pragma once
// Number conversions shared by the picture operations.

#include "platform/rounding.h"

namespace picmath {

// Nearest integer, an exact half going to the even neighbour; clamped to the int range
// (NaN gives 0).
inline int Nearest(double v)
{
    return rundeGerade(v);
}

// Nearest for values known to lie well inside +-2^51 (pixel arithmetic): the same result as
// Nearest, without a library call. Relies on the default rounding mode and on the compiler
// keeping the two operations apart (no fast-math).
inline double nearestSmall(double v)
{
    constexpr double magic = 6755399441055744.0; // 1.5 * 2^52
    const double t = v + magic;
    return t - magic;
}

// A channel value: Nearest(v) clamped to 0..255.
inline unsigned char toByte(double v)
{
    const double r = nearestSmall(v);
    return r <= 0.0 ? 0 : r >= 255.0 ? 255 : static_cast<unsigned char>(r);
}

// A sample of 16 bits as one of 8: the nearest of the 256 levels (within one of its high byte;
// never its low byte, never stretched between a picture's darkest and lightest samples).
inline unsigned char eightBitLevel(unsigned short v)
{
    return static_cast<unsigned char>((unsigned(v) + 128) / 257);
}

} // namespace picmath
