#include "picture/area_resample.h"

#include "picture/dib_section.h"
#include "picture/picture_limits.h"
#include "picture/pixel_memory.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

template <class T>
using Samples = std::vector<T, dibdetail::SampleAllocator<T>>;

// The borders of the target pixels on one axis. Target pixel t covers the source span
// [t * quelle, (t + 1) * quelle) in units of 1 / ziel source pixel, source pixel i the span
// [i * ziel, (i + 1) * ziel). The border t * quelle lies in source pixel `pixel`, `rest` units
// after its start (pixel is quelle and rest 0 for the last border). With F(x) the sum of the
// samples before x, each weighted by how much of it lies before x, a target pixel's sum is
// F(its end) - F(its start), where F(border) is ziel times the sum of the samples of the pixels
// before `pixel` plus rest times the sample of `pixel`.
struct Grenze {
    int pixel;
    quint32 rest;
};

// The ziel + 1 borders of an axis, in pixel memory: a long axis has as many as a picture has
// columns.
Samples<Grenze> grenzen(int quelle, int ziel)
{
    Samples<Grenze> g(static_cast<std::size_t>(ziel) + 1);
    for (int t = 0; t <= ziel; ++t) {
        const qint64 x = qint64(t) * quelle;
        g[std::size_t(t)] = {int(x / ziel), quint32(x % ziel)};
    }
    return g;
}

// Rounds summe / d to the nearest whole number, halves up, for the quotients a mean of samples
// gives (below 256) and any d below 2^47, with one multiplication in place of a division (the
// slowest instruction of the loop by far). With n = summe + d / 2 < 2^55 and m = floor(2^55 / d),
// n * m / 2^55 lies in (n / d - 1, n / d] (m misses 2^55 / d by less than 1, times n / 2^55 < 1),
// and n * m <= 2^55 * n / d < 2^63 does not overflow. The estimate is floor(n / d) or one less; a
// table of the multiples of d tells which.
class Runden
{
public:
    explicit Runden(quint64 d)
        : m_halb(d / 2), m_m((quint64(1) << 55) / d)
    {
        for (std::size_t k = 0; k < m_vielfache.size(); ++k)
            m_vielfache[k] = k * d;
    }
    uchar operator()(quint64 summe) const
    {
        const quint64 n = summe + m_halb;
        const quint64 q = (n * m_m) >> 55;
        return uchar(q + (n >= m_vielfache[q + 1] ? 1 : 0));
    }

private:
    quint64 m_halb, m_m;
    std::array<quint64, 257> m_vielfache;
};

// Runs schritt(i) for i from 0 to n - 1, sixteen at a time where it can: a loop of a fixed count
// the compiler runs on many samples at once, also where it does so only with loops it can
// replace whole (-O2). The pointers the steps use are __restrict: nothing else writes where
// they write, which the compiler keeps in sight only where the function is not inlined.
template <class F>
inline void jeSechzehn(std::size_t n, F schritt)
{
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16)
        for (std::size_t k = 0; k < 16; ++k)
            schritt(i + k);
    for (; i < n; ++i)
        schritt(i);
}

// spalten = the samples of a row.
template <class T>
Q_NEVER_INLINE void spaltenBeginnen(T *__restrict spalten, const uchar *__restrict zeile, std::size_t n)
{
    jeSechzehn(n, [=](std::size_t i) { spalten[i] = zeile[i]; });
}

// spalten += the samples of a row.
template <class T>
Q_NEVER_INLINE void spaltenAddieren(T *__restrict spalten, const uchar *__restrict zeile, std::size_t n)
{
    jeSechzehn(n, [=](std::size_t i) { spalten[i] = T(spalten[i] + zeile[i]); });
}

// spalten = spalten * wSumme + a * wA + b * wB; spalten and b not read where their weight is 0.
template <class T>
Q_NEVER_INLINE void spaltenGewichten(T *__restrict spalten, T wSumme, const uchar *__restrict a, T wA,
                                     const uchar *__restrict b, T wB, std::size_t n)
{
    if (wSumme != 0)
        jeSechzehn(n, [=](std::size_t i) { spalten[i] = T(wSumme * spalten[i] + wA * a[i] + wB * b[i]); });
    else if (wB != 0)
        jeSechzehn(n, [=](std::size_t i) { spalten[i] = T(wA * a[i] + wB * b[i]); });
    else
        jeSechzehn(n, [=](std::size_t i) { spalten[i] = T(wA * a[i]); });
}

// The resample with the sums of a target row's source rows per column in T: quint32 where they
// fit (255 * H below 2^32), else quint64. Summing the rows first and the columns second does the
// work along x once a target row, not once a source row, and the work along y in loops the
// compiler runs on many samples at once. A target row is made a piece of its columns at a time,
// so that the sums stay in the processor's cache however wide the picture. Every sum is exact:
// where a partial one wraps in T's arithmetic modulo 2^bits, the whole one fits.
template <class T>
void resample(const cDIBSection &quelle, cDIBSection &neu, int breite, int hoehe)
{
    const int W = quelle.Width(), H = quelle.Height();
    const Samples<Grenze> x = grenzen(W, breite), y = grenzen(H, hoehe);
    constexpr int kStueck = 2048;
    const std::size_t stueck = std::size_t(std::min(W, kStueck));
    // Per column of the piece and channel the weighted sum of the target row's source rows (at
    // most 255 * H, as the weights add up to H), and a column after the last, whose weight at the
    // last border along x is 0.
    // (Zeroed: that column is read, if only to be weighted 0, before any row is summed into it.)
    Samples<T> spalten(3 * (stueck + 1), T(0));
    // Their running sums: praefix[3 * k + c] is the sum of channel c of the row's columns before
    // j0 + k.
    Samples<quint64> praefix(3 * (stueck + 1));
    const Runden runden(quint64(W) * quint64(H));
    const quint64 xGanz = quint64(breite);
    T *sp = spalten.data();
    quint64 *s = praefix.data();
    // Memory rows run from the bottom; the mapping is the same read from either end.
    for (int r = 0; r < hoehe; ++r) {
        const Grenze von = y[std::size_t(r)], bis = y[std::size_t(r) + 1];
        uchar *ausgabe = neu.scanLine(r);
        quint64 lauf[3] = {0, 0, 0};   // the running sums before the piece
        quint64 vorher[3] = {0, 0, 0}; // F at the last border, 0 at the first
        int t = 1;
        for (int j0 = 0; j0 < W; j0 += kStueck) {
            const int j1 = std::min(W, j0 + kStueck);
            const std::size_t n = 3 * std::size_t(j1 - j0), v = 3 * std::size_t(j0);
            const uchar *a = quelle.scanLine(von.pixel) + v;
            // A row of weight 0 is not read (after the last border there is none).
            const uchar *b = bis.rest ? quelle.scanLine(bis.pixel) + v : a;
            // The target row takes of its first source row what lies after `von`, the rows
            // after it whole up to the one `bis` lies in, and of that what lies before `bis`.
            if (bis.pixel > von.pixel + 1) {
                spaltenBeginnen(sp, quelle.scanLine(von.pixel + 1) + v, n);
                for (int k = von.pixel + 2; k < bis.pixel; ++k)
                    spaltenAddieren(sp, quelle.scanLine(k) + v, n);
                spaltenGewichten(sp, T(hoehe), a, T(quint32(hoehe) - von.rest), b, T(bis.rest), n);
            } else if (bis.pixel > von.pixel) {
                spaltenGewichten(sp, T(0), a, T(quint32(hoehe) - von.rest), b, T(bis.rest), n);
            } else {
                spaltenGewichten(sp, T(0), a, T(bis.rest - von.rest), a, T(0), n);
            }

            // Along x the same way, the sum of the columns before a border from running sums.
            s[0] = lauf[0], s[1] = lauf[1], s[2] = lauf[2];
            for (std::size_t i = 0; i < n; i += 3) {
                s[i + 3] = lauf[0] += sp[i];
                s[i + 4] = lauf[1] += sp[i + 1];
                s[i + 5] = lauf[2] += sp[i + 2];
            }
            // The borders within the piece (they go up from target pixel to target pixel), and
            // after the last piece the last border.
            const int grenze = j1 < W ? j1 : W + 1;
            for (; t <= breite && x[std::size_t(t)].pixel < grenze; ++t) {
                const Grenze g = x[std::size_t(t)];
                const std::size_t k0 = 3 * std::size_t(g.pixel - j0);
                uchar *o = ausgabe + 3 * std::size_t(t - 1);
                for (int k = 0; k < 3; ++k) {
                    const quint64 f = xGanz * s[k0 + k] + quint64(g.rest) * sp[k0 + k];
                    o[k] = runden(f - vorher[k]);
                    vorher[k] = f;
                }
            }
        }
    }
}

} // namespace

bool flaechenResample(const cDIBSection &quelle, cDIBSection &ziel, int breite, int hoehe)
{
    const int W = quelle.Width(), H = quelle.Height();
    if (!quelle.isCreated() || W <= 0 || H <= 0 || breite <= 0 || hoehe <= 0 || !pictureSizeAllowed(breite, hoehe))
        return false;
    cDIBSection neu;
    if (!neu.createForOverwrite(breite, hoehe))
        return false;
    // A target value is the sum over the source pixels under it, weighted along y (adding up to
    // H) and along x (adding up to W), divided by W * H.
    if (qint64(H) * 255 <= qint64(UINT32_MAX))
        resample<quint32>(quelle, neu, breite, hoehe);
    else
        resample<quint64>(quelle, neu, breite, hoehe);
    ziel.swap(neu);
    return true;
}
