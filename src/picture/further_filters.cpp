// The filters of the filter module that the program's tools do not ask for by themselves:
// sharpenings, edges, emboss and engrave, grey, relief, mosaic, channel swaps, contrast,
// threshold, five black-and-white dithers, Kuwahara, rank filters, auto levels, noise,
// saturation and gamma. All follow the module's rules: rows from the top, columns from the
// left, 3 x 3 windows on the interior only, progress after each processed row.

#include "picture/filter_module.h"
#include "picture/filter_module_internal.h"
#include "picture/picture_math.h"
#include "picture/picture_random.h"
#include "picture/sharpen_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

using picmath::Nearest;

// Red lies in the lowest byte, so 0x0A141E gives red 30, green 20 and blue 10. The remainder keeps
// the sign of Color, while the two masks yield 0 to 255 whatever the sign.
void SplitColor(qint32 Color, qint32 &Red, qint32 &Green, qint32 &Blue)
{
    Red = Color % 256;
    Green = (Color >> 8) & 255;
    Blue = (Color >> 16) & 255;
}

namespace filters {

namespace {

inline uchar clampByte(qint64 v)
{
    return uchar(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The colour part of each channel (blue, green, red) of a colour parameter.
std::array<int, 3> colourParts(int Param)
{
    qint32 r = 0, g = 0, b = 0;
    SplitColor(Param, r, g, b);
    return {b, g, r};
}

// Channel sum over the 8 neighbours of the value at q (one channel, rows `s` bytes apart).
inline int sum8(const uchar *q, std::ptrdiff_t s)
{
    return window3x3::sum8<4>(q, s);
}

// A 3 x 3 filter on the source copy over the interior: value(q, stride, channel) reads the
// window around q (one channel of SourceBits) and returns the new value, clamped.
template <class F>
void source3x3(FilterRun &run, F value)
{
    if (run.interiorExists()) {
        const std::ptrdiff_t s = run.stride;
        run.parallelRows(1, run.H - 1, [&](int y) {
            const uchar *src = run.sourceRow(y);
            uchar *dst = run.workRow(y);
            for (int x = 1; x <= run.W - 2; ++x) {
                const std::ptrdiff_t o = 4 * std::ptrdiff_t(x);
                for (int ch = 0; ch < 3; ++ch)
                    dst[o + ch] = clampByte(value(src + o + ch, s, ch));
            }
        });
    }
    run.finish();
}

// A point operation from the source copy: fn(source pixel, work pixel) for every pixel.
template <class F>
void sourcePoint(FilterRun &run, F fn)
{
    run.parallelRows(0, run.H, [&](int y) {
        const uchar *s = run.sourceRow(y);
        uchar *d = run.workRow(y);
        for (int x = 0; x < run.W; ++x, s += 4, d += 4)
            fn(s, d);
    });
    run.finish();
}

inline void setGrey(uchar *d, uchar v)
{
    d[0] = v;
    d[1] = v;
    d[2] = v;
}

// Error diffusion (21 to 23).
struct DiffusionTarget {
    int dx;
    int dy;
    int weight;
};

// Turns the picture black and white and hands each pixel's grey error on to targets not yet
// visited. Rows and pixels must therefore run in order, on one thread. A target in the current row
// needs a positive dx, dy must not be negative, and rowCount must be greater than the largest dy,
// because dy indexes ErrorRows directly.
void errorDiffusion(FilterRun &run, int Param, int divisor, const std::vector<DiffusionTarget> &targets,
                    int rowCount, int preparedProgress)
{
    // Param divides the carried error further down, so zero leaves the picture as it is.
    if (Param == 0) {
        run.finish();
        return;
    }
    // Indexed by the sum of three channels, 0 to 765, hence 766 entries; it gives the mean,
    // rounded down.
    std::array<int, 766> LookupTable;
    for (int i = 0; i < 766; ++i)
        LookupTable[std::size_t(i)] = i / 3;
    // One table per target: (e * weight) \ divisor for e from -255 to 255.
    std::vector<std::array<int, 511>> shares(targets.size());
    // The division drops the fraction towards zero. With the Floyd-Steinberg weights an error of
    // 100 gives 43, 18, 31 and 6, together 98; the other 2 are lost.
    for (std::size_t t = 0; t < targets.size(); ++t)
        for (int e = -255; e <= 255; ++e)
            shares[t][std::size_t(e + 255)] = (e * targets[t].weight) / divisor;
    // A ring of rows: index 0 holds the errors for the row in work, index 1 those for the row
    // below it, and so on.
    std::vector<std::vector<qint64>> ErrorRows(std::size_t(rowCount), std::vector<qint64>(std::size_t(run.W), 0));
    run.progress->set(preparedProgress);
    const int m = meanGrey(run);
    run.progress->set(10);

    for (int y = 0; y < run.H; ++y) {
        const uchar *s = run.sourceRow(y);
        uchar *d = run.workRow(y);
        for (int x = 0; x < run.W; ++x, s += 4, d += 4) {
            // Param scales the error in tenths: 10 passes it on whole, 20 halves it, and a
            // negative value turns its sign.
            const qint64 carried = ErrorRows[0][std::size_t(x)] * 10 / Param;
            // The clamp keeps u within 0 to 255 and so the error e within -255 to 255, the exact
            // range the share tables cover. Without it the index e + 255 could leave the table.
            const int u = int(std::clamp<qint64>(LookupTable[std::size_t(s[0]) + s[1] + s[2]] + carried, 0, 255));
            const bool white = u >= m;
            setGrey(d, white ? 255 : 0);
            // The error is what the pixel lost or gained by becoming black or white: u = 100 made
            // black leaves 100, u = 200 made white leaves -55.
            const int e = white ? u - 255 : u;
            for (std::size_t t = 0; t < targets.size(); ++t) {
                const int tx = x + targets[t].dx;
                const int ty = y + targets[t].dy;
                // Shares that would fall beside or below the picture are dropped, not given to
                // other pixels. There is no test for ty below 0, as dy is never negative.
                if (tx < 0 || tx >= run.W || ty >= run.H)
                    continue;
                ErrorRows[std::size_t(targets[t].dy)][std::size_t(tx)] += shares[t][std::size_t(e + 255)];
            }
        }
        // The next row's errors move to index 0, and the used row goes to the end, where it must
        // be cleared before it collects errors for a later row.
        std::rotate(ErrorRows.begin(), ErrorRows.begin() + 1, ErrorRows.end());
        std::fill(ErrorRows.back().begin(), ErrorRows.back().end(), 0);
        run.rowDone(y, 10, 90);
    }
    run.finish();
}

} // namespace

void FilterSharpen(FilterRun &run, int Param)
{
    // Widened before adding, so that a Param near the top of the int range does not overflow. The
    // divisor is zero for Param = -8, which leaves the picture unchanged.
    const qint64 divisor = qint64(Param) + 8;
    if (divisor == 0) {
        run.finish();
        return;
    }
    // The numbers belong together: Param + 24 less 8 neighbours times 2 is Param + 8, the divisor.
    // Changing one of them alone breaks that balance.
    const SharpenTable table(qint64(Param) + 24, 2, divisor);
    const std::ptrdiff_t s = run.stride;
    inPlace3x3(run, [&table, s](const uchar *q) { return table(*q, sum8(q, s)); });
}

void FilterSharpenMore(FilterRun &run, int Param)
{
    const qint64 divisor = qint64(Param) + 1;
    if (divisor == 0) {
        run.finish();
        return;
    }
    // The same balance as in FilterSharpen with a neighbour weight of 1: Param + 9 less 8 is Param
    // + 1. The smaller divisor makes the same Param act more strongly.
    const SharpenTable table(qint64(Param) + 9, 1, divisor);
    const std::ptrdiff_t s = run.stride;
    inPlace3x3(run, [&table, s](const uchar *q) { return table(*q, sum8(q, s)); });
}

// Each pixel depends on itself alone, so the work rows are changed in place without the source
// copy. The run ends with its own progress of 100 instead of finish, which the other filters call.
void FilterInvert(FilterRun &run)
{
    // Progress per row without letting events run.
    picpar::forEachRow(
        0, run.H, run.W,
        [&](int y) {
            uchar *d = run.workRow(y);
            for (int x = 0; x < run.W; ++x, d += 4) {
                d[0] = uchar(255 - d[0]);
                d[1] = uchar(255 - d[1]);
                d[2] = uchar(255 - d[2]);
            }
        },
        [&](int y) { run.progress->setWithoutStep(int(qint64(y + 1) * 100 / run.H)); });
    run.progress->setWithoutStep(100);
}

// Replaces each pixel by one from a random place nearby. It reads the work picture it is changing,
// so a pixel fetched from above or from the left may already have been replaced. That and the
// single random sequence tie the result to the order of rows and columns; parallel rows would
// change it.
void FilterDiffuse(FilterRun &run, int Param)
{
    const int half = Nearest(double(Param) / 2.0);
    PictureRandom &rnd = *run.random;
    for (int y = 0; y < run.H; ++y) {
        uchar *d = run.workRow(y);
        for (int x = 0; x < run.W; ++x, d += 4) {
            // Both numbers are drawn before any bounds test, so each pixel uses up exactly two and
            // the sequence does not depend on where the offsets land.
            const float u = rnd.next();
            const float v = rnd.next();
            // Subtracting half centres the offset: with Param 4 and half 2, a draw of 0.5 gives 0
            // and a draw of 0.25 gives -1.
            qint64 dx = qint64(picmath::nearestSmall(double(Param) * double(u) - double(half)));
            qint64 dy = qint64(picmath::nearestSmall(double(Param) * double(v) - double(half)));
            // An offset that leaves the picture is dropped for its own axis only; the other axis
            // still moves.
            if (x + dx < 0 || x + dx >= run.W)
                dx = 0;
            if (y + dy < 0 || y + dy >= run.H)
                dy = 0;
            const uchar *s = run.workRow(int(y + dy)) + 4 * std::ptrdiff_t(x + dx);
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
        run.rowDone(y);
    }
    run.finish();
}

// An even area cancels to zero and shows the parameter's colour. A centre of 100 among neighbours
// of 90 gives 800 - 720 = 80 plus the colour part; source3x3 cuts the result to 0 to 255.
void FilterEdges(FilterRun &run, int Param)
{
    const std::array<int, 3> part = colourParts(Param);
    source3x3(run, [&](const uchar *q, std::ptrdiff_t s, int ch) {
        return qint64(8 * int(*q) - sum8(q, s) + part[std::size_t(ch)]);
    });
}

namespace {

// Column sums of the 3 x 3 window: left minus right.
inline int leftMinusRight(const uchar *q, std::ptrdiff_t s)
{
    return (q[-s - 4] + q[-4] + q[s - 4]) - (q[-s + 4] + q[4] + q[s + 4]);
}

// Diagonal emboss and engrave: against the pixel one column right and one row below, which is
// not yet processed when read. The last row and column keep their values.
template <class F>
void diagonal(FilterRun &run, F value)
{
    for (int y = 0; y < run.H - 1; ++y) {
        uchar *p = run.workRow(y);
        const uchar *below = run.workRow(y + 1) + 4;
        for (int x = 0; x < run.W - 1; ++x, p += 4, below += 4)
            for (int ch = 0; ch < 3; ++ch)
                p[ch] = uchar(std::min(255, std::abs(value(int(p[ch]), int(below[ch]), ch))));
        run.rowDone(y);
    }
    run.finish();
}

} // namespace

// Even areas take on the parameter's colour. A left column of 100s against a right column of 90s
// gives 30, so with a colour part of 128 the result is 158; FilterEngraveMore gives 98 for the
// same window.
void FilterEmbossMore(FilterRun &run, int Param)
{
    const std::array<int, 3> part = colourParts(Param);
    source3x3(run, [&](const uchar *q, std::ptrdiff_t s, int ch) {
        return qint64(leftMinusRight(q, s) + part[std::size_t(ch)]);
    });
}

void FilterEngraveMore(FilterRun &run, int Param)
{
    const std::array<int, 3> part = colourParts(Param);
    source3x3(run, [&](const uchar *q, std::ptrdiff_t s, int ch) {
        return qint64(-leftMinusRight(q, s) + part[std::size_t(ch)]);
    });
}

// The pixel less its lower right neighbour, plus the colour part. FilterEngrave swaps the two
// pixels, so with a colour part of 0 both give the same picture, because diagonal takes the
// absolute value.
void FilterEmboss(FilterRun &run, int Param)
{
    const std::array<int, 3> part = colourParts(Param);
    diagonal(run, [&](int c, int d, int ch) { return c + part[std::size_t(ch)] - d; });
}

void FilterEngrave(FilterRun &run, int Param)
{
    const std::array<int, 3> part = colourParts(Param);
    diagonal(run, [&](int c, int d, int ch) { return d + part[std::size_t(ch)] - c; });
}

// The grey is the plain mean of the three channels, rounded down: 10, 20 and 31 give 20. The sum
// is taken before setGrey overwrites the pixel, so this can run in place.
void FilterGray(FilterRun &run)
{
    std::array<uchar, 766> LookupTable;
    for (int i = 0; i < 766; ++i)
        LookupTable[std::size_t(i)] = uchar(i / 3);
    picpar::forEachRow(
        0, run.H, run.W,
        [&](int y) {
            uchar *d = run.workRow(y);
            for (int x = 0; x < run.W; ++x, d += 4)
                setGrey(d, LookupTable[std::size_t(d[0]) + d[1] + d[2]]);
        },
        [&](int y) { run.rowDone(y); });
    run.finish();
}

void FilterRelief(FilterRun &run)
{
    source3x3(run, [](const uchar *q, std::ptrdiff_t s, int) {
        // The weights add up to 1, so an even area of value c gives v = c and ends as c / 2 + 50:
        // 100 stays 100, while 200 becomes 150.
        const int v = 2 * q[-s - 4] + q[-s] + q[-4] + q[0] - q[4] - q[s] - 2 * q[s + 4];
        return qint64(v / 2 + 50);
    });
}

// Works through one band of blocks at a time: it sums the source rows of the band, forms each
// block's mean, then writes the band's work rows. Only one band's sums are held, so they must be
// cleared before the next band.
void FilterMosaic(FilterRun &run, int Param)
{
    const int P = Param;
    if (P == 0) {
        run.finish();
        return;
    }
    if (P < 0) {
        // Blocks that cover no pixel at all: every pixel becomes black.
        for (int y = 0; y < run.H; ++y) {
            uchar *d = run.workRow(y);
            for (int x = 0; x < run.W; ++x, d += 4)
                setGrey(d, 0);
            run.rowDone(y);
        }
        run.finish();
        return;
    }
    // Rounded up so that a narrower last block counts: a width of 10 with P = 4 gives 3 blocks,
    // the last 2 pixels wide. 64 bits keep the sum from overflowing for a very large P, as they do
    // for by0.
    const qint64 blocks = (qint64(run.W) + P - 1) / P;
    std::vector<qint64> sums(std::size_t(blocks) * 3);
    std::vector<uchar> colours(std::size_t(blocks) * 3);
    for (qint64 by0 = 0; by0 < run.H; by0 += P) {
        const int by1 = int(std::min<qint64>(run.H, by0 + P));
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = int(by0); y < by1; ++y) {
            const uchar *s = run.sourceRow(y);
            for (int x = 0; x < run.W; ++x, s += 4) {
                qint64 *b = &sums[std::size_t(x / P) * 3];
                b[0] += s[0];
                b[1] += s[1];
                b[2] += s[2];
            }
        }
        for (qint64 b = 0; b < blocks; ++b) {
            const qint64 bx0 = b * P;
            // Counts only the pixels that lie in the picture, so cut-off blocks at the right and
            // bottom edge get a true mean. It is never zero, since every block starts inside the
            // picture.
            const qint64 count = (std::min<qint64>(run.W, bx0 + P) - bx0) * (by1 - by0);
            for (int ch = 0; ch < 3; ++ch)
                colours[std::size_t(b) * 3 + std::size_t(ch)] = uchar(sums[std::size_t(b) * 3 + std::size_t(ch)] / count);
        }
        for (int y = int(by0); y < by1; ++y) {
            uchar *d = run.workRow(y);
            for (int x = 0; x < run.W; ++x, d += 4) {
                const uchar *c = &colours[std::size_t(x / P) * 3];
                d[0] = c[0];
                d[1] = c[1];
                d[2] = c[2];
            }
            run.rowDone(y);
        }
    }
    run.finish();
}

void FilterSwapChannels(FilterRun &run, int Param)
{
    // New (blue, green, red) as indices of the old channels (0 blue, 1 green, 2 red).
    static constexpr int order[5][3] = {{1, 2, 0}, {2, 0, 1}, {1, 0, 2}, {2, 1, 0}, {0, 2, 1}};
    // Guards the table index Param - 1; any other number leaves the picture as it is.
    if (Param < 1 || Param > 5) {
        run.finish();
        return;
    }
    const int *o = order[Param - 1];
    // With Param 1 a pixel of blue 10, green 20, red 30 becomes 20, 30, 10. Reading from the
    // source matters, as in place the first write would destroy a channel still needed.
    sourcePoint(run, [o](const uchar *s, uchar *d) {
        d[0] = s[o[0]];
        d[1] = s[o[1]];
        d[2] = s[o[2]];
    });
}

// Stretches the channels about the picture's mean grey. Param 0 keeps them, 100 doubles their
// distance from the mean, and -100 brings every value to the mean.
void FilterContrast(FilterRun &run, int Param)
{
    const int m = meanGrey(run);
    const float f = float((double(Param) + 100.0) / 100.0);
    // Not clamped: values outside 0 to 255 spill into the other channels below. (They stay far
    // inside 64 bits: |i - m| * f is below 2^33 for every 32-bit Param.)
    std::array<qint64, 256> LookupTable;
    // With a mean of 100 and Param 50 the factor is 1.5, so 200 becomes 250 and 220 becomes 280,
    // which is left for the spill to deal with.
    for (int i = 0; i < 256; ++i)
        LookupTable[std::size_t(i)] = qint64(std::nearbyint(double(i - m) * double(f) + double(m)));
    run.progress->set(5);

    auto outside = [](qint64 v) { return v < 0 || v > 255; };
    // A channel of 280 beside two of 100 becomes 255, and the others gain 25 / 2 = 12 each, giving
    // 112. Halving drops the fraction, so an excess of 1 simply vanishes.
    auto spill = [](qint64 &v, qint64 &a, qint64 &b) {
        if (v < 0) {
            a += v / 2;
            b += v / 2;
            v = 0;
        } else if (v > 255) {
            a += (v - 255) / 2;
            b += (v - 255) / 2;
            v = 255;
        }
    };
    run.parallelRows(0, run.H, 5, 95, [&](int y) {
        const uchar *s = run.sourceRow(y);
        uchar *d = run.workRow(y);
        for (int x = 0; x < run.W; ++x, s += 4, d += 4) {
            qint64 b = LookupTable[s[0]], g = LookupTable[s[1]], r = LookupTable[s[2]];
            // The excess of a channel goes, halved, into each of the other two before anything
            // is cut; each round at least halves what is left outside.
            for (int round = 0; round < 200 && (outside(b) || outside(g) || outside(r)); ++round) {
                // When no channel is above 0, or below none is under 255, there is no room to take
                // up an excess, so the pixel is settled as black or white at once.
                if (!(b > 0 || g > 0 || r > 0)) {
                    b = g = r = 0;
                } else if (!(b < 255 || g < 255 || r < 255)) {
                    b = g = r = 255;
                } else {
                    // The order counts: each call already sees what the one before it added, and
                    // may push a channel outside again, which the next round picks up.
                    spill(b, g, r);
                    spill(g, b, r);
                    spill(r, b, g);
                }
            }
            d[0] = clampByte(b);
            d[1] = clampByte(g);
            d[2] = clampByte(r);
        }
    });
    run.finish();
}

// A pixel turns black only if all three channels lie below their limits. Against limits of 128,
// red 10, green 10, blue 200 stays white; a limit of 0 in one channel makes the whole picture
// white.
void FilterThreshold(FilterRun &run, int Param)
{
    qint32 Red = 0, Green = 0, Blue = 0;
    SplitColor(Param, Red, Green, Blue);
    sourcePoint(run, [&](const uchar *s, uchar *d) {
        const bool black = s[2] < Red && s[1] < Green && s[0] < Blue;
        setGrey(d, black ? 0 : 255);
    });
}

void FilterDitherSharp(FilterRun &run)
{
    std::array<int, 766> LookupTable;
    for (int i = 0; i < 766; ++i)
        LookupTable[std::size_t(i)] = i / 3;
    const int m = meanGrey(run);
    run.progress->set(5);
    const std::ptrdiff_t st = run.stride;
    // Since each pixel needs the value left by the one before it, the rows cannot run in parallel.
    int h = 0; // carried from pixel to pixel, across rows too
    for (int y = 0; y < run.H; ++y) {
        const uchar *s = run.sourceRow(y);
        uchar *d = run.workRow(y);
        const bool interiorRow = y >= 1 && y <= run.H - 2;
        for (int x = 0; x < run.W; ++x, s += 4, d += 4) {
            int sum;
            if (interiorRow && x >= 1 && x <= run.W - 2) {
                sum = 0;
                // Sharpens before dithering: 10 times the centre less 8 neighbours, halved, leaves
                // an even area unchanged. Each channel is clamped on its own, which keeps the sum
                // within 0 to 765, the range of the table.
                for (int ch = 0; ch < 3; ++ch)
                    sum += clampByte((10 * int(s[ch]) - sum8(s + ch, st)) / 2);
            } else {
                sum = int(s[0]) + s[1] + s[2];
            }
            const int e = std::clamp(LookupTable[std::size_t(sum)] + h, 0, 255);
            const bool white = e >= m;
            setGrey(d, white ? 255 : 0);
            // Only a quarter of the error goes on, and to the next pixel alone: e = 100 made black
            // passes on 25, e = 200 made white passes on -13.
            h = white ? (e - 255) / 4 : e / 4;
        }
        run.rowDone(y, 5, 95);
    }
    run.finish();
}

// Compares each pixel with a fixed 4 x 4 pattern repeated over the picture. As no pixel depends on
// another, the rows can run in parallel, unlike in the error-diffusing dithers.
void FilterDitherOrdered(FilterRun &run)
{
    static constexpr int T[4][4] = {{1, 13, 4, 16}, {9, 5, 12, 8}, {3, 15, 2, 14}, {11, 7, 10, 6}};
    std::array<int, 766> LookupTable;
    // Maps the channel sum to levels 1 to 16, the same range as the pattern, where each number
    // stands once. An even area of level L thus gets L white pixels in every 16: a sum of 384 is
    // level 9, so 9 are white.
    for (int i = 0; i < 766; ++i)
        LookupTable[std::size_t(i)] = i / 48 + 1;
    run.parallelRows(0, run.H, [&](int y) {
        const uchar *s = run.sourceRow(y);
        uchar *d = run.workRow(y);
        const int *t = T[y % 4];
        for (int x = 0; x < run.W; ++x, s += 4, d += 4)
            setGrey(d, LookupTable[std::size_t(s[0]) + s[1] + s[2]] < t[x % 4] ? 0 : 255);
    });
    run.finish();
}

void FilterDitherFloydSteinberg(FilterRun &run, int Param)
{
    // The weights add up to the divisor 16, so apart from rounding the whole error is shared out.
    // Two error rows suffice, as no target lies more than one row down.
    errorDiffusion(run, Param, 16, {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}, 2, 2);
}

void FilterDitherBurkes(FilterRun &run, int Param)
{
    // These weights add up to 32. They reach two columns to either side but only one row down, so
    // two error rows are enough.
    errorDiffusion(run, Param, 32,
                   {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}, 2, 3);
}

void FilterDitherStucki(FilterRun &run, int Param)
{
    // The weights add up to 42. Targets two rows down need a third error row; with two, the index
    // dy = 2 would run past the end.
    errorDiffusion(run, Param, 42,
                   {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2},
                    {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}},
                   3, 3);
}

namespace {

// Mean and deviation of the 3 x 3 box centred on each column of one row, per channel: every
// quadrant of the Kuwahara window is such a box, and each box serves two pixels of a row.
struct BoxStats {
    std::vector<uchar> mean;
    std::vector<int> dev;

    // centreRow must have a row above and below it. Entries are stored by column times 3 plus
    // channel; the first and last column have no full box and stay 0, so callers must not use
    // them.
    void compute(const FilterRun &run, int centreRow)
    {
        const std::ptrdiff_t s = run.stride;
        mean.assign(std::size_t(run.W) * 3, 0);
        dev.assign(std::size_t(run.W) * 3, 0);
        const uchar *row = run.sourceRow(centreRow);
        for (int cx = 1; cx <= run.W - 2; ++cx) {
            for (int ch = 0; ch < 3; ++ch) {
                // Points at the box's top left value in this channel; the other eight lie at steps
                // of 4 bytes and of one row.
                const uchar *w = row + 4 * std::ptrdiff_t(cx) + ch - s - 4;
                int sum = 0;
                for (int j = 0; j < 3; ++j)
                    sum += w[j * s] + w[j * s + 4] + w[j * s + 8];
                const int m = sum / 9;
                // The deviation is the sum of absolute distances from the rounded-down mean, with
                // no squares. Eight values of 10 and one of 19 give mean 11 and deviation 16.
                int d = 0;
                for (int j = 0; j < 3; ++j)
                    d += std::abs(w[j * s] - m) + std::abs(w[j * s + 4] - m) + std::abs(w[j * s + 8] - m);
                mean[std::size_t(cx) * 3 + std::size_t(ch)] = uchar(m);
                dev[std::size_t(cx) * 3 + std::size_t(ch)] = d;
            }
        }
    }
};

} // namespace

// Smooths while keeping edges: each channel takes the mean of the most even of four overlapping 3
// x 3 boxes around the pixel. The window is 5 x 5, so a frame two pixels wide is not written, and
// smaller pictures stay unchanged.
void FilterKuwahara(FilterRun &run)
{
    if (run.W >= 5 && run.H >= 5) {
        run.parallelRows(2, run.H - 2, [&](int y) {
            // The quadrants above the pixel are the boxes centred on row y - 1, those below on
            // row y + 1; left and right are the boxes centred on columns x - 1 and x + 1.
            BoxStats above, below;
            above.compute(run, y - 1);
            below.compute(run, y + 1);
            uchar *dst = run.workRow(y);
            for (int x = 2; x <= run.W - 3; ++x) {
                const std::size_t l = std::size_t(x - 1) * 3, r = std::size_t(x + 1) * 3;
                for (std::size_t ch = 0; ch < 3; ++ch) {
                    // Up-left, up-right, down-left, down-right; on equal deviations the earlier
                    // one stays.
                    const BoxStats *box[4] = {&above, &above, &below, &below};
                    const std::size_t at[4] = {l + ch, r + ch, l + ch, r + ch};
                    // Higher than any deviation can be, at most 9 * 255 = 2295, so the first box
                    // is always accepted.
                    int best = 99999, value = 0;
                    for (int q = 0; q < 4; ++q) {
                        const int d = box[q]->dev[at[q]];
                        if (d < best) {
                            best = d;
                            value = box[q]->mean[at[q]];
                        }
                    }
                    dst[4 * std::ptrdiff_t(x) + std::ptrdiff_t(ch)] = uchar(value);
                }
            }
        });
    }
    run.finish();
}

namespace {

template <class F>
void rank3x3(FilterRun &run, F value)
{
    source3x3(run, [&](const uchar *q, std::ptrdiff_t s, int) {
        int lo = 255, hi = 0;
        for (std::ptrdiff_t r : {-s, std::ptrdiff_t(0), s})
            for (int c : {-4, 0, 4}) {
                const int v = q[r + c];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        return qint64(value(int(*q), lo, hi));
    });
}

} // namespace

void FilterMaximum(FilterRun &run)
{
    rank3x3(run, [](int, int, int hi) { return hi; });
}

void FilterMinimum(FilterRun &run)
{
    rank3x3(run, [](int, int lo, int) { return lo; });
}

void FilterEdgeMinimum(FilterRun &run)
{
    rank3x3(run, [](int c, int lo, int) { return c - lo; });
}

// Stretches each channel on its own to the full range, so the balance between the colours can
// shift. The whole source must be scanned before the first pixel is written, as one extreme value
// changes the entire table.
void FilterAutoLevels(FilterRun &run)
{
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int y = 0; y < run.H; ++y) {
        const uchar *s = run.sourceRow(y);
        for (int x = 0; x < run.W; ++x, s += 4)
            for (int ch = 0; ch < 3; ++ch) {
                lo[ch] = std::min(lo[ch], int(s[ch]));
                hi[ch] = std::max(hi[ch], int(s[ch]));
            }
        run.rowDone(y, 0, 10);
    }
    run.progress->set(10);
    // A channel of a single value over the whole picture has no range to stretch: it stays.
    std::array<std::array<uchar, 256>, 3> table;
    // With lo = 50 and hi = 200 a value of 110 becomes 60 * 255 / 150 = 102. Entries outside lo to
    // hi are filled too but never looked up, since no pixel has such a value.
    for (int ch = 0; ch < 3; ++ch)
        for (int v = 0; v < 256; ++v)
            table[std::size_t(ch)][std::size_t(v)] =
                hi[ch] > lo[ch] ? picmath::toByte(double((v - lo[ch]) * 255) / double(hi[ch] - lo[ch])) : uchar(v);
    run.parallelRows(0, run.H, 10, 90, [&](int y) {
        const uchar *s = run.sourceRow(y);
        uchar *d = run.workRow(y);
        for (int x = 0; x < run.W; ++x, s += 4, d += 4) {
            d[0] = table[0][s[0]];
            d[1] = table[1][s[1]];
            d[2] = table[2][s[2]];
        }
    });
    run.finish();
}

// Each channel gets its own draw, so the noise is coloured. The draws follow a fixed order of
// rows, columns and channels, which parallel rows would upset. With Param 10 a draw of 0 lowers
// the value by 10.
void FilterNoise(FilterRun &run, int Param)
{
    PictureRandom &rnd = *run.random;
    const double span = 2.0 * double(Param) + 1.0;
    for (int y = 0; y < run.H; ++y) {
        const uchar *s = run.sourceRow(y);
        uchar *d = run.workRow(y);
        for (int x = 0; x < run.W; ++x, s += 4, d += 4)
            for (int ch = 0; ch < 3; ++ch)
                d[ch] = picmath::toByte(span * double(rnd.next()) - double(Param) + double(s[ch]));
        run.rowDone(y);
    }
    run.finish();
}

// Moves each channel away from the pixel's mean, or towards it for a negative Param. With Param 50
// the channels 50, 100, 150 become 25, 100, 175; 0 changes nothing and -100 gives grey.
void FilterSaturation(FilterRun &run, int Param)
{
    const double k = float(double(Param) / 100.0);
    sourcePoint(run, [k](const uchar *s, uchar *d) {
        const int g = (int(s[0]) + s[1] + s[2]) / 3;
        for (int ch = 0; ch < 3; ++ch)
            d[ch] = picmath::toByte(k * double(int(s[ch]) - g) + double(s[ch]));
    });
}

void FilterGamma(FilterRun &run, int Param)
{
    // Only a positive gamma gives channel values.
    if (Param <= 0) {
        run.finish();
        return;
    }
    // Param is the gamma in hundredths: 100 gives the exponent 1 and keeps the picture, 200 gives
    // 0.5 and lifts 64 to about 128. The ends 0 and 255 stay where they are for every positive
    // Param.
    const double e = 1.0 / double(float(double(Param) / 100.0));
    std::array<uchar, 256> table;
    for (int v = 0; v < 256; ++v)
        table[std::size_t(v)] = picmath::toByte(std::pow(double(v) / 255.0, e) * 255.0);
    sourcePoint(run, [&](const uchar *s, uchar *d) {
        d[0] = table[s[0]];
        d[1] = table[s[1]];
        d[2] = table[s[2]];
    });
}

} // namespace filters
