// Neighbourhood and displacement effects of the picture buffer: relief, two sharpenings, the
// three-dimensional frame, the button edge, the water reflection, the ripple and the blend
// with a second picture.

#include "picture/dib_section.h"
#include "picture/picture_beep.h"
#include "picture/picture_math.h"
#include "picture/picture_parallel.h"
#include "picture/sharpen_table.h"
#include "picture/window3x3.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

using picmath::Nearest;

namespace {

// Pixel columns of the two column-wise effects are worked in blocks: each memory row is then
// touched in one short run, while the order within a row and the progress stay column-wise.
constexpr int kColumnBlock = 256;

// Progress after byte column c of a column-wise effect: c * 100 \ (3W - 3).
void columnProgress(PictureProgress &pProgress, int x0, int x1, int W)
{
    const qint64 last = qint64(W) * 3 - 3;
    for (qint64 c = qint64(x0) * 3; c < qint64(x1) * 3; ++c)
        pProgress.set(last > 0 ? int(c * 100 / last) : 100);
}

// The frame profile (2 x 21 single-precision values), scaled by the strengths.
using Profile = std::array<std::array<float, 21>, 2>;

Profile frameProfile(int BriWert, int DrkWert)
{
    static constexpr float base[21] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 9, 8, 6.5f, 5, 3, 0.01f, -1.5f, -3, -4, -5, -6, -7};
    Profile p;
    for (int k = 0; k < 21; ++k) {
        p[0][std::size_t(k)] = base[k];
        p[1][std::size_t(k)] = base[20 - k];
    }
    const double light = (double(BriWert) - 50.0) / 50.0 + 1.0;
    const double dark = (double(DrkWert) - 50.0) / 50.0 + 1.0;
    for (auto &side : p)
        for (int k = 1; k < 21; ++k) {
            float &v = side[std::size_t(k)];
            v = float(double(v) * (v >= 0 ? light : dark));
        }
    return p;
}

// Brightens or darkens one pixel by factor f (already 0 or more, not 1): dark channels are first
// raised to 75 so that the relief shows on them too.
inline void scalePixel(uchar *p, double f)
{
    for (int ch = 0; ch < 3; ++ch) {
        const int v = std::max<int>(p[ch], 75);
        p[ch] = uchar(std::min(255.0, picmath::nearestSmall(double(v) * f)));
    }
}

// Row and pixel factors of the frame and the button edge. The side borders of a corner square
// are mitred: a pixel belongs to the side when it lies nearer to that side's edge.
struct BorderGeometry {
    double b, xr, yt;
    int W, H;

    bool bottom(int r) const { return b > r; }
    bool top(int r) const { return r > yt; }
    bool left(int x, int r) const { return b > x && x < std::abs(H - 1 - r) && x < r; }
    bool right(int x, int r) const
    {
        return x > xr && std::abs(W - 1 - x) < r && double(x) - xr >= double(r) - yt;
    }
    // Columns that can belong to a side border: [0, leftEnd) and [rightStart, W).
    int leftEnd() const { return int(std::clamp(std::ceil(b), 0.0, double(W))); }
    int rightStart() const { return int(std::clamp(std::floor(xr) + 1.0, 0.0, double(W))); }
};

// The row walk of the frame and the button edge. rowFactor(r) gives the factor of memory row r and
// whether the row lies in the bottom or top border; leftFactor(x) and rightFactor(x) give the
// factor of a pixel in column x of a side border, which takes the place of the row's. A factor
// below 0 counts as 0, one of exactly 1 leaves the pixel. report(percent) after each row.
template <class RowFactor, class LeftFactor, class RightFactor, class Report>
void walkBorder(cDIBSection &dib, const BorderGeometry &g, RowFactor rowFactor, LeftFactor leftFactor,
                RightFactor rightFactor, Report report)
{
    using Factor = decltype(rowFactor(0).first);
    const int leftEnd = g.leftEnd(), rightStart = g.rightStart();
    for (int r = 0; r < g.H; ++r) {
        const auto rowValue = rowFactor(r);
        const Factor F = rowValue.first;
        uchar *row = dib.scanLine(r);
        auto doPixel = [&](int x) {
            Factor f = F;
            if (g.left(x, r))
                f = leftFactor(x);
            if (g.right(x, r))
                f = rightFactor(x);
            if (f < 0)
                f = 0;
            if (f == Factor(1))
                return;
            scalePixel(row + 3 * std::ptrdiff_t(x), double(f));
        };
        if (rowValue.second) {
            for (int x = 0; x < g.W; ++x)
                doPixel(x);
        } else {
            // Outside the top and bottom borders only the side borders can change.
            for (int x = 0; x < leftEnd; ++x)
                doPixel(x);
            for (int x = std::max(leftEnd, rightStart); x < g.W; ++x)
                doPixel(x);
        }
        report(int(qint64(r) * 100 / g.H));
    }
}

} // namespace

void cDIBSection::effectEmbossBits(PictureProgress &pProgress)
{
    pProgress.set(0);
    const int W = m_width, H = m_height;
    // Pixels 1 to W - 2 of memory rows 0 to H - 2, each against the pixel one to the right and
    // one row up, which is read before it changes (a later column or a later row of the block).
    if (isCreated() && W >= 3 && H >= 2) {
        for (int x0 = 1; x0 <= W - 2; x0 += kColumnBlock) {
            const int x1 = std::min(W - 1, x0 + kColumnBlock);
            const std::size_t c0 = std::size_t(x0) * 3, c1 = std::size_t(x1) * 3;
            for (int r = 0; r <= H - 2; ++r) {
                uchar *p = scanLine(r);
                const uchar *up = scanLine(r + 1) + 3;
                for (std::size_t c = c0; c < c1; ++c)
                    p[c] = uchar(std::min(255, std::abs(int(p[c]) - int(up[c]) + 128)));
            }
            columnProgress(pProgress, x0, x1, W);
        }
    }
    pProgress.set(100);
}

void cDIBSection::effectSchaerfenBits(PictureProgress &pProgress)
{
    pProgress.set(0);
    const int W = m_width, H = m_height;
    // Pixels 1 to W - 2 of every row, left to right, each against its already sharpened left
    // neighbour.
    if (isCreated() && W >= 3) {
        // Nearest((c - left) * 0.5 + c), clamped, for every pair of values.
        std::vector<uchar> table(256 * 256);
        for (int c = 0; c < 256; ++c)
            for (int left = 0; left < 256; ++left)
                table[std::size_t(c) * 256 + std::size_t(left)] = picmath::toByte(double(c - left) * 0.5 + double(c));
        for (int x0 = 1; x0 <= W - 2; x0 += kColumnBlock) {
            const int x1 = std::min(W - 1, x0 + kColumnBlock);
            const std::size_t c0 = std::size_t(x0) * 3, c1 = std::size_t(x1) * 3;
            for (int r = 0; r < H; ++r) {
                uchar *p = scanLine(r);
                for (std::size_t c = c0; c < c1; ++c)
                    p[c] = table[std::size_t(p[c]) * 256 + p[c - 3]];
            }
            columnProgress(pProgress, x0, x1, W);
        }
    }
    pProgress.set(100);
}

void cDIBSection::effectSchaerfen2(PictureProgress &pProgress, int Factor)
{
    pProgress.set(0);
    const int W = m_width, H = m_height;
    const qint64 divisor = qint64(Factor) + 8;
    // A divisor of 0 has no sharpening to give: the picture stays as it is.
    if (isCreated() && divisor != 0 && W >= 4 && H >= 4) {
        const SharpenTable table(qint64(Factor) + 24, 2, divisor);
        const std::ptrdiff_t stride = m_stride;
        // Memory rows 2 to H - 2 and columns 2 to W - 2, bottom row first.
        window3x3::inPlace<3>(
            scanLine(0), stride, 2, H - 2, 2, W - 2,
            [&table, stride](const uchar *q) { return table(*q, window3x3::sum8<3>(q, stride)); },
            [&pProgress, H](int r) { pProgress.set(int(qint64(r) * 100 / H)); });
    }
    pProgress.set(100);
}

void cDIBSection::effectRahmen(int BriWert, int DrkWert, int Breite, int /*Typ*/, PictureProgress &pProgress)
{
    pProgress.setWithoutStep(0);
    const int W = m_width, H = m_height;
    if (!isCreated()) {
        pProgress.setWithoutStep(100);
        return;
    }
    const Profile P = frameProfile(BriWert, DrkWert);
    const double b = Breite == 0 ? 1.0 : double(Breite);
    const BorderGeometry g{b, double(W) - 1.0 - b, double(H) - 1.0 - b, W, H};
    const float nearlyOne = 1.00001f;
    // k for a distance d from the inner edge (0 < d <= b inside the frame).
    auto index = [b](double d) { return std::size_t(std::clamp(Nearest(std::abs(d / b * 20.0)), 0, 20)); };
    auto profile = [&P, index](int side, double d) { return float(double(P[side][index(d)]) / 10.0 + 1.0); };

    walkBorder(
        *this, g,
        [&](int r) {
            float F = 1.0f;
            if (g.bottom(r)) {
                F = profile(0, b - r);
                if (F < 0)
                    F = 0;
                if (F == 1.0f)
                    F = nearlyOne;
            }
            if (g.top(r)) {
                F = profile(1, double(r) - g.yt);
                if (F == 1.0f)
                    F = nearlyOne;
            }
            return std::pair{F, g.bottom(r) || g.top(r)};
        },
        [&](int x) { return profile(1, double(x) - b); }, [&](int x) { return profile(0, double(x) - g.xr); },
        [&pProgress](int percent) { pProgress.setWithoutStep(percent); });
    pProgress.setWithoutStep(100);
}

void cDIBSection::effectButtonize(int BriWert, int DrkWert, int Breite, PictureProgress &pProgress)
{
    pProgress.set(0);
    const int W = m_width, H = m_height;
    if (!isCreated()) {
        pProgress.set(100);
        return;
    }
    // A width below 1 would give the slopes no length: it counts as 1.
    const double b = Breite < 1 ? 1.0 : double(Breite);
    const double L = double(BriWert) / 2.0 / b;
    const double D = double(DrkWert) / 10.0 / b;
    const BorderGeometry g{b, double(W) - 1.0 - b, double(H) - 1.0 - b, W, H};

    walkBorder(
        *this, g,
        [&](int r) {
            double F = 1.0;
            if (g.bottom(r))
                F = std::max(0.0, 1.0 - std::abs(b - r) * D);
            if (g.top(r))
                F = std::abs(double(r) - g.yt) * L / 3.0 + 1.0;
            return std::pair{F, g.bottom(r) || g.top(r)};
        },
        [&](int x) { return std::abs(double(x) - b) * L / 3.0 + 1.0; },
        [&](int x) { return 1.0 - std::abs(double(x) - g.xr) * D; }, [&pProgress](int percent) { pProgress.set(percent); });
    pProgress.set(100);
}

std::vector<int> cDIBSection::waveRows(int H, double phase)
{
    std::vector<int> T(std::size_t(std::max(H, 0)), 0);
    const double phi = phase * 6.28318530718 / 12.0;
    const double a = double(H) / 14.0;
    for (int i = 0; i < H; ++i) {
        const double q = a * double(H - i);
        const double d = std::floor(a * double(i + 28) * std::sin(q / double(i + 1) + phi) / double(H));
        T[std::size_t(H - 1 - i)] = std::clamp(Nearest(double(i) + d), 0, H - 1);
    }
    return T;
}

void cDIBSection::effectWaves(int RipWertH, int /*prozwert*/, PictureProgress &pProgress)
{
    pProgress.setWithoutStep(0);
    const int H = m_height;
    if (isCreated()) {
        const std::vector<int> T = waveRows(H, double(RipWertH));
        const cDIBSection src = copy();
        if (src.isCreated()) {
            const std::size_t bytes = std::size_t(m_width) * 3;
            for (int r = 0; r < H; ++r)
                std::memcpy(scanLine(r), src.scanLine(T[std::size_t(r)]), bytes);
        }
    }
    pProgress.setWithoutStep(100);
}

void cDIBSection::effectRippleBits(int RipWertH, int RipWertV, PictureProgress &pProgress)
{
    pProgress.setWithoutStep(0);
    const int W = m_width, H = m_height;
    if (isCreated()) {
        std::vector<int> T(static_cast<std::size_t>(H));
        for (int i = 0; i < H; ++i)
            T[std::size_t(i)] = std::clamp(Nearest(double(i) + double(RipWertH) * std::sin(double(i) / 10.0)), 0, H - 1);
        const int lastC = 3 * W - 3;
        std::vector<int> U(static_cast<std::size_t>(W) * 3);
        for (int c = 0; c <= lastC; c += 3) {
            const qint64 s = Nearest(std::sin(double(c) / 3.0 / 10.0) * double(RipWertV));
            const int t = int(std::clamp<qint64>(qint64(c) + 3 * s, 0, lastC));
            U[std::size_t(c)] = t;
            U[std::size_t(c) + 1] = t + 1;
            U[std::size_t(c) + 2] = t + 2;
        }
        const cDIBSection src = copy();
        if (src.isCreated()) {
            const std::size_t bytes = std::size_t(W) * 3;
            picpar::forEachRow(0, H, W, [&](int r) {
                uchar *d = scanLine(r);
                const uchar *s = src.scanLine(T[std::size_t(r)]);
                for (std::size_t c = 0; c < bytes; ++c)
                    d[c] = s[U[c]];
            });
        }
    }
    pProgress.setWithoutStep(100);
}

void cDIBSection::effectAlphaBlending(int faktor, const QImage &pic2, PictureProgress &pProgress)
{
    cDIBSection other;
    other.CreateFromPicture(pic2);
    effectAlphaBlending(faktor, other, pProgress);
}

void cDIBSection::effectAlphaBlending(int faktor, const cDIBSection &pic2, PictureProgress &pProgress)
{
    pProgress.setWithoutStep(0);
    if (faktor <= 0)
        faktor = 50;
    if (faktor >= 100)
        faktor = 100;
    if (!m_blendTable || m_blendFactor != faktor) {
        piep();
        if (!m_blendTable)
            m_blendTable = std::make_unique<std::array<uchar, 256 * 256>>();
        m_blendFactor = faktor;
        auto &t = *m_blendTable;
        for (int i = 0; i < 256; ++i)
            for (int j = 0; j < 256; ++j)
                t[std::size_t(i) * 256 + std::size_t(j)] =
                    uchar(Nearest(double((100 - faktor) * j + faktor * i) / 100.0));
    }
    // Only where both pictures have pixels, matched from the bottom-left corner.
    if (isCreated() && pic2.isCreated()) {
        const auto &t = *m_blendTable;
        const int w = std::min(m_width, pic2.Width());
        const int h = std::min(m_height, pic2.Height());
        const std::size_t bytes = std::size_t(w) * 3;
        picpar::forEachRow(0, h, w, [&](int r) {
            uchar *p = scanLine(r);
            const uchar *q = pic2.scanLine(r);
            for (std::size_t c = 0; c < bytes; ++c)
                p[c] = t[std::size_t(p[c]) * 256 + q[c]];
        });
    }
    pProgress.setWithoutStep(100);
}
