#pragma once
// Rounding of measures and factors to whole numbers, the same everywhere in the program: to the
// nearest integer, an exact half going to the even neighbour (2.5 gives 2, 3.5 gives 4), clamped
// to the 32-bit range; NaN gives 0.

#include <QtGlobal>

#include <climits>
#include <cmath>

inline qint32 rundeGerade(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return qint32(r);
}
