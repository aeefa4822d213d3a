/*
 * Rounds page coordinates to the nearest multiple of the grid step, each axis with its own step.
 */
#include "base/page_grid.h"

#include "base/program_options.h"

#include <algorithm>
#include <limits>

namespace {

qint32 rasterSnap(qint32 v, qint32 g)
{
    if (!Optionen.RasterBenutzen || g <= 0)
        return v;
    // % takes the sign of v, so a negative rest is lifted: -7 with step 10 gives 3 and snaps to
    // -10.
    qint64 rest = qint64(v) % g;
    if (rest < 0)
        rest += g;
    const qint64 r = rest > g - rest ? qint64(v) + (g - rest) : qint64(v) - rest;
    return qint32(std::clamp<qint64>(r, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

} // namespace

qint32 RasterX(qint32 X)
{
    return rasterSnap(X, Optionen.RasterBreite);
}

qint32 RasterY(qint32 Y)
{
    return rasterSnap(Y, Optionen.RasterHoehe);
}
