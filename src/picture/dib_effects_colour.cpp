// Point operations of the picture buffer: colour fill, noise fill, grey, contrast, brightness,
// saturation, inversion and grid points. Every one works in place on the pixels and never
// touches the fill bytes at the end of a row.

#include "picture/dib_section.h"
#include "picture/picture_math.h"
#include "picture/picture_parallel.h"
#include "picture/picture_random.h"

#include "base/general_helpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using picmath::Nearest;

namespace {

using ByteTable = std::array<uchar, 256>;

// Replaces every channel byte of every pixel by table[byte], row by row, with the progress of
// a per-row effect.
void applyTable(cDIBSection &dib, const ByteTable &table, PictureProgress &pProgress)
{
    // Each byte depends only on its own old value, so the rows can be worked in any order. The
    // last row reports less than 100 percent, which is why the callers set 100 themselves.
    const int W = dib.Width(), H = dib.Height();
    const std::size_t bytes = std::size_t(W) * 3;
    picpar::forEachRow(
        0, H, W,
        [&](int r) {
            uchar *p = dib.scanLine(r);
            for (std::size_t c = 0; c < bytes; ++c)
                p[c] = table[p[c]];
        },
        [&](int r) { pProgress.set(int(qint64(r) * 100 / H)); });
}

} // namespace

void cDIBSection::effectFarbflaeche(qint32 Farbe)
{
    if (!isCreated())
        return;
    quint8 R = 0, G = 0, B = 0;
    FarbeZuRGB(Farbe, R, G, B);
    const int W = m_width;
    // One finished row in B, G, R order is copied to every memory row; its length of W * 3 bytes
    // keeps the copy off the fill bytes.
    std::vector<uchar> row(std::size_t(W) * 3);
    for (int x = 0; x < W; ++x) {
        row[std::size_t(x) * 3] = B;
        row[std::size_t(x) * 3 + 1] = G;
        row[std::size_t(x) * 3 + 2] = R;
    }
    for (int r = 0; r < m_height; ++r)
        std::memcpy(scanLine(r), row.data(), row.size());
}

void cDIBSection::effectRandomiseBits(PictureProgress &pProgress, bool bGray)
{
    PictureRandom &zufall = programRandom();
    // Seeding from the clock makes runs differ; a caller that needs repeatable noise passes its
    // own seeded generator to the overload below.
    zufall.seedFromTimeOfDay();
    effectRandomiseBits(pProgress, bGray, zufall);
}

void cDIBSection::effectRandomiseBits(PictureProgress &pProgress, bool bGray, PictureRandom &zufall)
{
    pProgress.set(0);
    if (!isCreated()) {
        pProgress.set(100);
        return;
    }
    const int W = m_width, H = m_height;
    if (bGray) {
        for (int r = 0; r < H; ++r) {
            uchar *p = scanLine(r);
            for (int x = 0; x < W; ++x, p += 3) {
                // One draw serves all three channels, which keeps the pixel grey.
                const uchar v = uchar(picmath::nearestSmall(double(zufall.next()) * 255.0));
                p[0] = v;
                p[1] = v;
                p[2] = v;
            }
            pProgress.set(int(qint64(r) * 100 / H));
        }
    } else {
        // Column by column as the progress counts, in blocks of columns so that each row is
        // touched in one short run.
        constexpr int block = 32;
        // Byte offset of the last column, where progress reaches 100: for W = 5 it is 12, and
        // column 4 gives 4 * 3 * 100 / 12 = 100. For W = 1 it is 0, hence the test before
        // dividing.
        const qint64 last = qint64(W) * 3 - 3;
        for (int x0 = 0; x0 < W; x0 += block) {
            const int x1 = std::min(W, x0 + block);
            // Numbers are drawn by block, then row, then column, green before red. With a fixed
            // seed, another block size or loop order would put them into other pixels.
            for (int r = 0; r < H; ++r) {
                uchar *p = scanLine(r) + 3 * std::ptrdiff_t(x0);
                for (int x = x0; x < x1; ++x, p += 3) {
                    p[0] = 0;
                    p[1] = uchar(picmath::nearestSmall(double(zufall.next()) * 255.0));
                    p[2] = uchar(picmath::nearestSmall(double(zufall.next()) * 255.0));
                }
            }
            for (int x = x0; x < x1; ++x)
                pProgress.set(last > 0 ? int(qint64(x) * 3 * 100 / last) : 100);
        }
    }
    pProgress.set(100);
}

void cDIBSection::effectGrayBits(PictureProgress &pProgress)
{
    pProgress.set(0);
    if (isCreated()) {
        // Indexed by the channel sum, which runs from 0 to 3 * 255 = 765. The mean is rounded: a
        // sum of 61 gives 20, 62 gives 21.
        std::array<uchar, 766> grey;
        for (int s = 0; s < 766; ++s)
            grey[std::size_t(s)] = uchar(Nearest(double(s) / 3.0));
        const int W = m_width, H = m_height;
        picpar::forEachRow(
            0, H, W,
            [&](int r) {
                uchar *p = scanLine(r);
                for (int x = 0; x < W; ++x, p += 3) {
                    const uchar g = grey[std::size_t(p[0]) + p[1] + p[2]];
                    p[0] = g;
                    p[1] = g;
                    p[2] = g;
                }
            },
            [&](int r) { pProgress.set(int(qint64(r) * 100 / H)); });
    }
    pProgress.set(100);
}

void cDIBSection::effectKontrastBits(int konWert, PictureProgress &pProgress)
{
    pProgress.set(0);
    if (isCreated()) {
        // b sets the steepness of the line through 127. konWert 0 gives b = 93 and a factor near
        // 1.06; from -186 down b is 0, the factor is 0 and every byte becomes 127.
        const qint64 b = std::max<qint64>(0, qint64(Nearest(double(konWert) / 2.0)) + 93);
        // Beyond this factor the table is a pure threshold at 127/128 anyway; keeping the
        // factor finite keeps (i - 127) * f + 127 a number for every i.
        const double raw = std::exp(double(b) / 30.0) / 20.0 - 0.05;
        const float f = float(std::min(raw, 1.0e6));
        ByteTable table;
        for (int i = 0; i < 256; ++i)
            table[std::size_t(i)] = picmath::toByte(double(i - 127) * double(f) + 127.0);
        applyTable(*this, table, pProgress);
    }
    pProgress.set(100);
}

void cDIBSection::effectBrightnessBits(int BriWert, PictureProgress &pProgress)
{
    pProgress.set(0);
    if (isCreated()) {
        // Widened before adding, so a huge BriWert can't overflow. -100 gives factor 0 and a black
        // picture, 0 gives about 1.28, 100 about 10.7. Black stays black at any setting, as the
        // factor only multiplies.
        const qint64 v = std::clamp<qint64>(qint64(BriWert) + 100, 0, 200);
        const float f = float(std::exp(double(v) / 50.0) / 5.0 - 0.2);
        ByteTable table;
        for (int i = 0; i < 256; ++i)
            table[std::size_t(i)] = picmath::toByte(double(i) * double(f));
        applyTable(*this, table, pProgress);
    }
    pProgress.set(100);
}

void cDIBSection::effectFarbeSaturation(int CWert, int Farbe, PictureProgress &pProgress)
{
    pProgress.set(0);
    if (isCreated() && Farbe >= 1 && Farbe <= 7) {
        // Each channel moves away from the pixel's grey g by k times its distance: 0 changes
        // nothing, -100 lands on grey. With CWert 50, (B, G, R) = (200, 100, 60) has g = 120 and
        // becomes (240, 90, 30).
        const float k = float(double(CWert) / 100.0);
        const double kd = k;
        std::array<int, 766> third;
        // Rounds down, unlike the table in effectGrayBits: a sum of 62 gives 20 here and 21 there.
        for (int s = 0; s < 766; ++s)
            third[std::size_t(s)] = s / 3;
        // Whether a pixel (B, G, R) is changed, by channel set.
        auto chosen = [Farbe](int B, int G, int R) {
            // Cases 1, 2 and 4 take pixels where blue, green or red is strictly the largest; 3, 5
            // and 6 those where red, green or blue is below some other channel. A pixel with three
            // equal channels matches none of these six.
            switch (Farbe) {
            case 1: return G < B && R < B;
            case 2: return R < G && B < G;
            case 3: return R < B || R < G;
            case 4: return B < R && G < R;
            case 5: return G < R || G < B;
            case 6: return B < R || B < G;
            default: return true;
            }
        };
        const int W = m_width, H = m_height;
        picpar::forEachRow(
            0, H, W,
            [&](int r) {
                uchar *p = scanLine(r);
                for (int x = 0; x < W; ++x, p += 3) {
                    // Copied out first, because g and all three results need the old values while
                    // p is being overwritten.
                    const int B = p[0], G = p[1], R = p[2];
                    if (!chosen(B, G, R))
                        continue;
                    const int g = third[std::size_t(B + G + R)];
                    p[0] = picmath::toByte(double(B - g) * kd + B);
                    p[1] = picmath::toByte(double(G - g) * kd + G);
                    p[2] = picmath::toByte(double(R - g) * kd + R);
                }
            },
            [&](int r) { pProgress.set(int(qint64(r) * 100 / H)); });
    }
    pProgress.set(100);
}

void cDIBSection::effectInvert()
{
    if (!isCreated())
        return;
    const int W = m_width;
    const std::size_t bytes = std::size_t(W) * 3;
    picpar::forEachRow(0, m_height, W, [&](int r) {
        uchar *p = scanLine(r);
        // Its own inverse: a second call brings the picture back.
        for (std::size_t c = 0; c < bytes; ++c)
            p[c] = uchar(255 - p[c]);
    });
}

void cDIBSection::effectGrid(int Rasterbreite, int Rasterhoehe)
{
    // A step below 1 marks nothing (the loops would never advance).
    if (!isCreated() || Rasterbreite < 1 || Rasterhoehe < 1)
        return;
    const int W = m_width, H = m_height;
    // Shifts the columns so that the last one falls on W - 1 when the width leaves a remainder: W
    // = 100 with step 30 marks 9, 39, 69 and 99. Without a remainder they start at 0.
    const int x0 = std::max(0, W % Rasterbreite - 1);
    // Starts one step in, so memory row 0 is never marked. The 64-bit counters keep a step near
    // INT_MAX from overflowing when added.
    for (qint64 r = Rasterhoehe; r <= H - 1; r += Rasterhoehe) {
        uchar *row = scanLine(int(r));
        for (qint64 x = x0; x <= W - 1; x += Rasterbreite) {
            uchar *p = row + 3 * x;
            p[0] = 0;
            p[1] = 0;
            p[2] = 0;
        }
    }
}
