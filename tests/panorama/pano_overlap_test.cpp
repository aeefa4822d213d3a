// The overlap search, the clamp, the ramp and the cross-fade of one pair, on buffers in memory.

#include "panorama/core/pano_overlap.h"

#include "pano_scene.h"

#include "common/picture_fixtures.h"
#include "picture/dib_section.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <tuple>

using namespace dibtest;

namespace {

// An irregular scene: every pixel its own colour, no repeats.
Bgr szene(int x, int y)
{
    const std::uint32_t h = panoszene::mische(std::uint32_t(x) * 73856093U ^ std::uint32_t(y) * 19349663U);
    return {uchar(h), uchar(h >> 8), uchar(h >> 16)};
}

// A w x h cut of the scene with its top-left corner at scene (sx, sy).
cDIBSection ausschnitt(int w, int h, int sx, int sy)
{
    return pictureOf(w, h, [=](int x, int y) { return szene(sx + x, sy + y); });
}

// The squared difference of two pixels, summed over their channels.
qint64 abstand2(const Bgr &a, const Bgr &b)
{
    qint64 s = 0;
    for (int c = 0; c < 3; ++c)
        s += (int(a[c]) - int(b[c])) * (int(a[c]) - int(b[c]));
    return s;
}

// The search as its header describes it, candidate by candidate: pass 1 compares the right
// picture's column 0 (stored rows 20 .. H-21) with the left picture's columns ceil((W-1)/3) ..
// W-1 at stored rows d .. H-41+d, pass 2 the left picture's last column with the right picture's
// columns 0 .. (2W-2)/3; the lowest cost, the first in search order among equal ones.
pano::Suchergebnis sucheEinzeln(const cDIBSection &links, const cDIBSection &rechts)
{
    const int W = links.Width(), H = links.Height();
    pano::Suchergebnis e;
    qint64 best = -1;
    const auto pass = [&](const cDIBSection &kandidat, int von, int bis, const cDIBSection &ref, int refX,
                          bool erster) {
        for (int d = 0; d <= 40; ++d)
            for (int x = von; x <= bis; ++x) {
                qint64 c = 0;
                for (int i = 0; i + 41 <= H; ++i)
                    c += abstand2(at(kandidat, x, d + i), at(ref, refX, 20 + i));
                if (best < 0 || c < best) {
                    best = c;
                    e.X = erster ? x : W - 1 - x;
                    e.Y = erster ? 20 - d : d - 20;
                }
            }
    };
    pass(links, (W + 1) / 3, W - 1, rechts, 0, true);
    pass(rechts, 0, (2 * W - 2) / 3, links, W - 1, false);
    return e;
}

// The refinement as its header describes it: every candidate within the radii, compared over up
// to 16 columns of the right picture spread over the overlap and the rows all candidates share;
// the lowest sum, the one nearest to (X, Y) among equal ones.
pano::Suchergebnis verfeinereEinzeln(const cDIBSection &links, const cDIBSection &rechts, int X, int Y, int rx, int ry)
{
    const int W = links.Width(), H = links.Height();
    const int x0 = std::max(1, X - rx), x1 = std::min(W - 1, X + rx);
    const int ueberlappung = W - x1;
    const int s0 = std::max(0, Y + ry), s1 = std::min(H, H + Y - ry);
    const int anzahl = std::min(16, ueberlappung);
    pano::Suchergebnis e;
    e.X = X;
    e.Y = Y;
    qint64 best = -1;
    int bestAbstand = 0;
    for (int x = x0; x <= x1; ++x)
        for (int y = Y - ry; y <= Y + ry; ++y) {
            qint64 summe = 0;
            for (int j = 0; j < anzahl; ++j) {
                const int k = int(qint64(j) * ueberlappung / anzahl + ueberlappung / (2 * anzahl));
                for (int s = s0; s < s1; ++s)
                    summe += abstand2(at(rechts, k, s), at(links, x + k, s - y));
            }
            const int abstand = std::abs(x - X) + std::abs(y - Y);
            if (best < 0 || summe < best || (summe == best && abstand < bestAbstand)) {
                best = summe;
                bestAbstand = abstand;
                e.X = x;
                e.Y = y;
            }
        }
    return e;
}

} // namespace

TEST(PanoRunden, HalvesGoToTheEvenNeighbour)
{
    struct Fall {
        qint64 z, n, erwartet;
    } faelle[] = {{5, 2, 2}, {7, 2, 4}, {-5, 2, -2}, {-7, 2, -4}, {1, 3, 0}, {2, 3, 1}, {-2, 3, -1},
                  {360, 120, 3}, {400000, 3000, 133}, {600000, 2000, 300}, {0, 5, 0}};
    for (const Fall &f : faelle)
        EXPECT_EQ(pano::rundeBruch(f.z, f.n), f.erwartet) << f.z << "/" << f.n;
}

// The seam's division by its width: every quotient of rundeBruchPositiv, exhaustively for small
// widths; for large ones at every multiple of the width and around every half.
TEST(PanoRunden, FixedDivisorRoundsAsTheDivision)
{
    for (const quint32 n : {1u, 2u, 3u, 7u, 20u, 21u, 255u, 256u, 299u, 4097u, 65535u}) {
        const pano::GerundetGeteilt geteilt(n);
        const quint32 groesste = 255 * n;
        const auto pruefe = [&](quint32 z) {
            if (z > groesste)
                return true;
            const quint32 erwartet = quint32(pano::rundeBruchPositiv(z, n));
            EXPECT_EQ(geteilt(z), erwartet) << z << "/" << n;
            return geteilt(z) == erwartet;
        };
        if (n <= 300) {
            for (quint32 z = 0; z <= groesste; ++z)
                if (!pruefe(z))
                    break;
            continue;
        }
        for (quint32 q = 0; q <= 255; ++q)
            for (const quint32 r : {0u, 1u, n / 2 - 1, n / 2, n / 2 + 1, n - 1})
                if (!pruefe(q * n + r))
                    break;
    }
}

// Cuts at known offsets: the search returns X = the column step and Y = the top-row step of the
// right cut against the left one, for shifts that pass 1 and pass 2 find alike.
TEST(PanoSuche, FindsTheKnownShiftOfTwoCuts)
{
    struct Fall {
        int dx, dy;
    } faelle[] = {{120, 0}, {150, 7}, {199, -12}, {100, 20}, {260, -20}, {201, 1}};
    for (const Fall &f : faelle) {
        const cDIBSection links = ausschnitt(300, 120, 1000, 500);
        const cDIBSection rechts = ausschnitt(300, 120, 1000 + f.dx, 500 + f.dy);
        const pano::Suchergebnis e = pano::sucheUeberlappung(links, rechts);
        EXPECT_FALSE(e.abgebrochen);
        EXPECT_EQ(e.X, f.dx) << f.dx << "," << f.dy;
        EXPECT_EQ(e.Y, f.dy) << f.dx << "," << f.dy;
    }
}

// Offsets scaled up from small copies are off by a few pixels: the full-size refinement finds
// the true ones within its radius; a flat pair keeps what it was given.
TEST(PanoVerfeinerung, FindsTheTrueOffsetNearTheScaledOne)
{
    struct Fall {
        int dx, dy, X, Y;
    } faelle[] = {{357, 7, 352, 5}, {357, 7, 362, 10}, {201, -13, 196, -10}, {420, 0, 424, 3}};
    for (const Fall &f : faelle) {
        const cDIBSection links = ausschnitt(600, 400, 2000, 900);
        const cDIBSection rechts = ausschnitt(600, 400, 2000 + f.dx, 900 + f.dy);
        const pano::Suchergebnis e = pano::verfeinereUeberlappung(links, rechts, f.X, f.Y, 6, 4);
        EXPECT_FALSE(e.abgebrochen);
        EXPECT_EQ(e.X, f.dx) << f.dx << "," << f.dy;
        EXPECT_EQ(e.Y, f.dy) << f.dx << "," << f.dy;
    }
    const cDIBSection flach = filled(600, 400, {90, 90, 90});
    const pano::Suchergebnis e = pano::verfeinereUeberlappung(flach, flach, 300, 2, 6, 4);
    EXPECT_EQ(e.X, 300);
    EXPECT_EQ(e.Y, 2);
    std::atomic<bool> zu{true};
    EXPECT_TRUE(pano::verfeinereUeberlappung(flach, flach, 300, 2, 6, 4, &zu).abgebrochen);
}

// Two unrelated cuts: every candidate's cost is about the same, so the one chosen depends on each
// sum to the last byte. Widths whose candidate runs end at every place of the vector units, more
// candidates than the search sums at once, pictures with no row to compare.
TEST(PanoSuche, ChoosesWhatEveryCandidateCostsOneByOne)
{
    struct Fall {
        int w, h;
    } faelle[] = {{10, 41}, {23, 44}, {61, 45}, {300, 120}, {1700, 50}, {200, 40}};
    for (const Fall &f : faelle)
        for (const int verschiebung : {0, 777, 4242}) {
            const cDIBSection links = ausschnitt(f.w, f.h, 3 * verschiebung, verschiebung);
            const cDIBSection rechts = ausschnitt(f.w, f.h, 9000 + verschiebung, 5000);
            const pano::Suchergebnis e = pano::sucheUeberlappung(links, rechts);
            const pano::Suchergebnis erwartet = sucheEinzeln(links, rechts);
            EXPECT_EQ(e.X, erwartet.X) << f.w << "x" << f.h << " at " << verschiebung;
            EXPECT_EQ(e.Y, erwartet.Y) << f.w << "x" << f.h << " at " << verschiebung;
        }
}

// The same for the refinement: radii whose runs of candidates fit the vector units exactly, fall
// short of one or end within one; overlaps of fewer than 16 columns; candidates cut at column 1
// and rows cut by the offsets.
TEST(PanoVerfeinerung, ChoosesWhatEveryCandidateCostsOneByOne)
{
    struct Fall {
        int w, h, X, Y, rx, ry;
    } faelle[] = {{600, 400, 352, 5, 6, 4},   {600, 300, 300, 0, 2, 2},   {600, 300, 250, -3, 3, 1},
                  {900, 200, 880, 2, 11, 11}, {500, 150, 5, 0, 9, 3},     {1000, 70, 600, 30, 10, 10},
                  {640, 90, 320, -7, 0, 5},   {700, 60, 400, 1, 15, 2}};
    for (const Fall &f : faelle)
        for (const int verschiebung : {0, 999}) {
            const cDIBSection links = ausschnitt(f.w, f.h, verschiebung, 2 * verschiebung);
            const cDIBSection rechts = ausschnitt(f.w, f.h, 7000 + verschiebung, 3000);
            const pano::Suchergebnis e = pano::verfeinereUeberlappung(links, rechts, f.X, f.Y, f.rx, f.ry);
            const pano::Suchergebnis erwartet = verfeinereEinzeln(links, rechts, f.X, f.Y, f.rx, f.ry);
            const auto fall = [&] {
                return QStringLiteral("%1x%2 r %3,%4 at %5").arg(f.w).arg(f.h).arg(f.rx).arg(f.ry).arg(verschiebung);
            };
            EXPECT_EQ(e.X, erwartet.X) << qPrintable(fall());
            EXPECT_EQ(e.Y, erwartet.Y) << qPrintable(fall());
        }
}

// Equal costs: the first candidate in search order (pass 1, d = 0, the smallest x) wins; so
// for a flat pair, and for pictures of 40 rows or fewer where no row is compared.
TEST(PanoSuche, EqualCostsGiveTheFirstCandidate)
{
    struct Fall {
        int w, h;
        bool flach;
        int X;
    } faelle[] = {{300, 200, true, 100}, {800, 60, true, 267}, {301, 40, false, 100}, {10, 5, false, 3}};
    for (const Fall &f : faelle) {
        const cDIBSection links = f.flach ? filled(f.w, f.h, grey(90)) : noisy(f.w, f.h);
        const cDIBSection rechts = f.flach ? filled(f.w, f.h, grey(90)) : ausschnitt(f.w, f.h, 7, 3);
        const pano::Suchergebnis e = pano::sucheUeberlappung(links, rechts);
        EXPECT_EQ(e.X, f.X) << f.w << "x" << f.h;
        EXPECT_EQ(e.Y, 20) << f.w << "x" << f.h;
    }
}

// W = 800: the candidates are 267 .. 799; a perfect match at column 266 is never chosen, one at
// 267 is.
TEST(PanoSuche, CandidatesStartAtTheThirdOfTheWidth)
{
    for (const int treffer : {266, 267}) {
        const cDIBSection links = ausschnitt(800, 80, 0, 0);
        cDIBSection rechts = ausschnitt(800, 80, 5000, 5000);
        for (int y = 0; y < 80; ++y)
            setPx(rechts, 0, y, px(links, treffer, y));
        const pano::Suchergebnis e = pano::sucheUeberlappung(links, rechts);
        if (treffer == 267) {
            EXPECT_EQ(e.X, 267);
            EXPECT_EQ(e.Y, 0);
        } else {
            EXPECT_GE(e.X, 267);
        }
    }
}

TEST(PanoSuche, StopsAfterTheFirstPassWhenTheCloseFlagIsSet)
{
    const cDIBSection links = ausschnitt(200, 80, 0, 0);
    const cDIBSection rechts = ausschnitt(200, 80, 90, 0);
    std::atomic<bool> ende{true};
    EXPECT_TRUE(pano::sucheUeberlappung(links, rechts, &ende).abgebrochen);
}

TEST(PanoKlemme, SeamWidthLimitsX)
{
    EXPECT_EQ(pano::klemmeX(790, 20, 800), 780);
    EXPECT_EQ(pano::klemmeX(780, 20, 800), 780);
    EXPECT_EQ(pano::klemmeX(300, 0, 300), 300);
    EXPECT_EQ(pano::klemmeX(5, 799, 800), 1);
}

// Yp 6 over X + S - 1 = 120: column 60 moves 3 rows towards the top, column 120 six, column 20
// one (20 * 6 / 120 = 1), column 10 none (0.5 to the even 0); column 121 stays; the bottom rows
// a column moves by keep their values. Yp -6 moves the content towards the bottom.
TEST(PanoRampe, CarriesThePreviousOffsetAcrossThePicture)
{
    const int W = 150, H = 40;
    const cDIBSection alt = pattern(W, H);
    struct Fall {
        int Yp, x, s;
    } faelle[] = {{6, 60, 3}, {6, 120, 6}, {6, 20, 1}, {6, 10, 0}, {6, 121, 0}, {6, 0, 0},
                  {-6, 60, -3}, {-6, 120, -6}, {-6, 30, -2}, {-6, 121, 0}};
    for (const Fall &f : faelle) {
        cDIBSection bild = alt.copy();
        pano::rampe(bild, 101, 20, f.Yp);
        for (int r = 0; r < H; ++r) {
            const int quelle = r - f.s;
            const bool bewegt = f.s > 0 ? r >= f.s : r <= H - 1 + f.s;
            EXPECT_EQ(at(bild, f.x, r), at(alt, f.x, bewegt ? quelle : r)) << "Yp " << f.Yp << " x " << f.x << " r " << r;
        }
    }
    // Yp 0, and a divisor X + S - 1 of 0, shift nothing.
    for (const auto &[X, S, Yp] : {std::tuple{101, 20, 0}, std::tuple{1, 0, 6}}) {
        cDIBSection bild = alt.copy();
        pano::rampe(bild, X, S, Yp);
        for (int r = 0; r < H; ++r)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(at(bild, x, r), at(alt, x, r));
    }
}

// (left * (S-1-k) + right * (k+1)) / S, halves to the even neighbour, on the left columns
// X-1 .. X+S-2; the last blended column equals the right column S-1.
TEST(PanoUeberblende, RampsFromLeftToRight)
{
    struct Fall {
        int l, r, S, k, erwartet;
    } faelle[] = {{0, 100, 4, 0, 25}, {0, 100, 4, 1, 50}, {0, 100, 4, 3, 100}, {1, 0, 4, 1, 0},
                  {3, 0, 4, 1, 2},    {1, 0, 4, 0, 1},    {1, 0, 4, 2, 0},     {200, 9, 1, 0, 9},
                  {255, 0, 20, 0, 242}};
    for (const Fall &f : faelle) {
        cDIBSection links = filled(60, 30, grey(f.l));
        const cDIBSection rechts = filled(60, 30, grey(f.r));
        pano::ueberblende(links, rechts, 30, f.S, 0, 0);
        EXPECT_EQ(px(links, 29 + f.k, 10), grey(f.erwartet)) << f.l << "," << f.r << " S " << f.S << " k " << f.k;
        EXPECT_EQ(px(links, 28, 10), grey(f.l));
        EXPECT_EQ(px(links, 29 + f.S, 10), grey(f.l));
    }
}

// S = 1 puts the right column 0 onto the left column X-1; with Yc 5 and Yp 0 only the left rows
// 5 .. H-1 from the top take the right rows 0 .. H-6; with Yp 4, Yc 0 the left rows 0 .. H-5
// take the right rows 4 .. H-1.
TEST(PanoUeberblende, MatchesRowsByTheOffsets)
{
    const int H = 30;
    const cDIBSection rechts = pattern(40, H);
    struct Fall {
        int Yp, Yc, von, bis, versatz;
    } faelle[] = {{0, 5, 5, H - 1, -5}, {0, 0, 0, H - 1, 0}, {4, 0, 0, H - 5, 4}, {0, -3, 0, H - 4, 3}};
    for (const Fall &f : faelle) {
        cDIBSection links = filled(40, H, grey(0));
        pano::ueberblende(links, rechts, 20, 1, f.Yp, f.Yc);
        for (int a = 0; a < H; ++a) {
            if (a >= f.von && a <= f.bis)
                EXPECT_EQ(px(links, 19, a), px(rechts, 0, a + f.versatz)) << f.Yp << "," << f.Yc << " row " << a;
            else
                EXPECT_EQ(px(links, 19, a), grey(0)) << f.Yp << "," << f.Yc << " row " << a;
            EXPECT_EQ(px(links, 20, a), grey(0));
        }
    }
}
