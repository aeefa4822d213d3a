// Noise filter of the picture buffer: inner pixels that stand out from their eight neighbours
// by a noise-sized amount (more than the lower threshold, less than the upper one) take a mean
// of neighbours. Methods 1 and 4 run in place, so pixels changed earlier in the pass take part
// in later decisions; methods 2 and 3 decide on a copy of the picture as it was.

#include "picture/dib_section.h"
#include "picture/picture_parallel.h"

#include <algorithm>
#include <cstdlib>

namespace {

// sum / count to the nearest integer, an exact half going to the even one (sum >= 0, count > 0).
inline int roundedMean(int sum, int count)
{
    const int q = sum / count;
    const int twiceRest = 2 * (sum - q * count);
    if (twiceRest > count || (twiceRest == count && (q & 1)))
        return q + 1;
    return q;
}

struct NoiseParams {
    int radius;
    int lower;
    int upper;
    bool mark;

    bool noiseSized(int d) const { return lower < d && d < upper; }
};

// Byte offsets of the eight neighbours from a pixel, in the order (x-1, y-1), (x, y-1),
// (x+1, y-1), (x-1, y), (x+1, y), (x-1, y+1), (x, y+1), (x+1, y+1); y is the memory row.
struct Neighbours {
    std::ptrdiff_t off[8];
    explicit Neighbours(std::ptrdiff_t stride)
        : off{-stride - 3, -stride, -stride + 3, -3, 3, stride - 3, stride, stride + 3}
    {
    }
};

inline void writeMark(uchar *out)
{
    out[0] = 0;
    out[1] = 255;
    out[2] = 0;
}

// Methods 1 and 2: the mean of all eight neighbours, read at `in`; the pixel's own values are
// read at `in` too. Writes the result to `out`.
inline void meanOfAll(const uchar *in, uchar *out, const Neighbours &n, const NoiseParams &p)
{
    int mean[3];
    bool treat = false;
    for (int ch = 0; ch < 3; ++ch) {
        int sum = 0;
        for (std::ptrdiff_t o : n.off)
            sum += in[o + ch];
        mean[ch] = roundedMean(sum, 8);
        if (p.noiseSized(std::abs(int(in[ch]) - mean[ch])))
            treat = true;
    }
    if (!treat)
        return;
    if (p.mark) {
        writeMark(out);
        return;
    }
    out[0] = uchar(mean[0]);
    out[1] = uchar(mean[1]);
    out[2] = uchar(mean[2]);
}

// Methods 3 and 4: the mean of the neighbours that differ from the pixel by a noise-sized
// amount in some channel, when there are more than `radius` of them.
inline void meanOfQualifying(const uchar *in, uchar *out, const Neighbours &n, const NoiseParams &p)
{
    int sum[3] = {0, 0, 0};
    int J = 0;
    for (std::ptrdiff_t o : n.off) {
        const uchar *q = in + o;
        if (p.noiseSized(std::abs(int(in[0]) - int(q[0]))) || p.noiseSized(std::abs(int(in[1]) - int(q[1]))) ||
            p.noiseSized(std::abs(int(in[2]) - int(q[2])))) {
            ++J;
            sum[0] += q[0];
            sum[1] += q[1];
            sum[2] += q[2];
        }
    }
    if (J <= p.radius)
        return;
    if (p.mark) {
        writeMark(out);
        return;
    }
    out[0] = uchar(roundedMean(sum[0], J));
    out[1] = uchar(roundedMean(sum[1], J));
    out[2] = uchar(roundedMean(sum[2], J));
}

} // namespace

void cDIBSection::EffectReduceNoise(PictureProgress &pProgress, int Radius, int Schwellwertunten,
                                    int SchwellwertOben, int Methode, bool Testb)
{
    pProgress.set(0);
    const int W = m_width, H = m_height;
    if (!isCreated() || W < 3 || H < 3 || Methode < 1 || Methode > 4 ||
        qint64(Schwellwertunten) + 1 >= qint64(SchwellwertOben)) {
        pProgress.set(100);
        return;
    }
    // A negative radius would treat pixels with no qualifying neighbour at all.
    const NoiseParams p{std::max(Radius, 0), Schwellwertunten, SchwellwertOben, Testb};
    const Neighbours n(m_stride);
    auto rowDone = [&](int y) { pProgress.set(int(qint64(y) * 100 / H)); };

    if (Methode == 1 || Methode == 4) {
        // Running: the picture itself is read and written.
        for (int y = 1; y <= H - 2; ++y) {
            uchar *row = scanLine(y);
            for (int x = 1; x <= W - 2; ++x) {
                uchar *px = row + 3 * std::ptrdiff_t(x);
                if (Methode == 1)
                    meanOfAll(px, px, n, p);
                else
                    meanOfQualifying(px, px, n, p);
            }
            rowDone(y);
        }
    } else {
        // Decided on the picture as it was: rows are independent of one another.
        const cDIBSection src = copy();
        if (src.isCreated()) {
            picpar::forEachRow(
                1, H - 1, W,
                [&](int y) {
                    const uchar *in = src.scanLine(y);
                    uchar *out = scanLine(y);
                    for (int x = 1; x <= W - 2; ++x) {
                        const std::ptrdiff_t o = 3 * std::ptrdiff_t(x);
                        if (Methode == 2)
                            meanOfAll(in + o, out + o, n, p);
                        else
                            meanOfQualifying(in + o, out + o, n, p);
                    }
                },
                rowDone);
        }
    }
    pProgress.set(100);
}
