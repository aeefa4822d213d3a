#include "panorama/core/pano_overlap.h"

#include "picture/dib_section.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <immintrin.h>

namespace pano {

namespace {

bool gesetzt(const std::atomic<bool> *flag)
{
    return flag && flag->load(std::memory_order_relaxed);
}

// Rows of the right picture taken together: the sums of a block stay in registers while its rows
// are added, and the left rows the block reaches for its offsets stay in the first-level cache.
constexpr int kBlockZeilen = 16;

// Each row of the block's right pixel repeated over the run of nb bytes, in 16-bit lanes.
void fuelleMuster(const uchar *r, std::ptrdiff_t stride, int n, int nb, quint16 *muster)
{
    for (int t = 0; t < n; ++t) {
        const uchar *p = r + std::ptrdiff_t(t) * stride;
        quint16 *m = muster + std::size_t(t) * std::size_t(nb);
        for (int j = 0; j < nb; j += 3) {
            m[j] = p[0];
            m[j + 1] = p[1];
            m[j + 2] = p[2];
        }
    }
}

// The bytes from j0 to nb of a block of n rows, one at a time.
void summiereRest(const uchar *q0, std::ptrdiff_t stride, int n, int j0, int nb, const quint16 *muster,
                  quint32 *summe)
{
    for (int j = j0; j < nb; ++j) {
        quint32 rest = 0;
        for (int t = 0; t < n; ++t) {
            const int d = int(q0[std::ptrdiff_t(t) * stride + j])
                          - int(muster[std::size_t(t) * std::size_t(nb) + std::size_t(j)]);
            rest += quint32(d * d);
        }
        summe[j] += rest;
    }
}

// Sixteen bytes of the run for the n rows of a block from q (the left picture) and m (the block's
// right pixels), the lanes `auswahl` leaves, added to their sums at ziel.
__attribute__((target("avx2"))) inline void summiereSechzehnAvx2(const uchar *q, const quint16 *m,
                                                                  std::ptrdiff_t stride, int nb, int n,
                                                                  __m256i auswahl, quint32 *ziel)
{
    // Lanes 0-3 and 8-11 in `unten`, 4-7 and 12-15 in `oben` (the unpacking works in halves of
    // 128 bits); put in order once the block is added.
    const __m256i null = _mm256_setzero_si256();
    __m256i unten = null, oben = null;
    for (int t = 0; t < n; ++t, q += stride, m += nb) {
        const __m256i lq = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(q)));
        const __m256i rm = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(m));
        const __m256i d = _mm256_sub_epi16(lq, rm);
        const __m256i dd = _mm256_and_si256(_mm256_mullo_epi16(d, d), auswahl);
        unten = _mm256_add_epi32(unten, _mm256_unpacklo_epi16(dd, null));
        oben = _mm256_add_epi32(oben, _mm256_unpackhi_epi16(dd, null));
    }
    __m256i *z = reinterpret_cast<__m256i *>(ziel);
    _mm256_storeu_si256(z, _mm256_add_epi32(_mm256_loadu_si256(z), _mm256_permute2x128_si256(unten, oben, 0x20)));
    _mm256_storeu_si256(z + 1,
                        _mm256_add_epi32(_mm256_loadu_si256(z + 1), _mm256_permute2x128_si256(unten, oben, 0x31)));
}

// summiereZeilen with the 256-bit vector unit: sixteen bytes at a time in 16-bit lanes (the
// square of a difference, at most 255 * 255, fits one; taken modulo 2^16 it is the same), added up
// in 32 bits.
__attribute__((target("avx2"))) void summiereZeilenAvx2(const uchar *r, const uchar *l, std::ptrdiff_t stride,
                                                         int zeilen, int ny, int nb, quint16 *muster, quint32 *a)
{
    const int voll = nb / 16 * 16;
    // The last sixteen bytes where nb is no multiple of 16: those before `voll` are summed already
    // and masked out.
    const bool restVektor = nb > voll && nb >= 16;
    alignas(32) quint16 maske[16];
    for (int i = 0; i < 16; ++i)
        maske[i] = nb - 16 + i >= voll ? 0xffff : 0;
    const __m256i restMaske = _mm256_load_si256(reinterpret_cast<const __m256i *>(maske));
    const __m256i alle = _mm256_set1_epi16(-1);
    for (int s0 = 0; s0 < zeilen; s0 += kBlockZeilen) {
        const int n = std::min(kBlockZeilen, zeilen - s0);
        fuelleMuster(r + std::ptrdiff_t(s0) * stride, stride, n, nb, muster);
        for (int y = 0; y < ny; ++y) {
            const uchar *q0 = l + std::ptrdiff_t(s0 - y) * stride;
            quint32 *summe = a + std::size_t(y) * std::size_t(nb);
            for (int j = 0; j < voll; j += 16)
                summiereSechzehnAvx2(q0 + j, muster + j, stride, nb, n, alle, summe + j);
            if (restVektor)
                summiereSechzehnAvx2(q0 + nb - 16, muster + nb - 16, stride, nb, n, restMaske, summe + nb - 16);
            else
                summiereRest(q0, stride, n, voll, nb, muster, summe);
        }
    }
}

void summiereZeilenEinzeln(const uchar *r, const uchar *l, std::ptrdiff_t stride, int zeilen, int ny, int nb,
                           quint16 *muster, quint32 *a)
{
    for (int s0 = 0; s0 < zeilen; s0 += kBlockZeilen) {
        const int n = std::min(kBlockZeilen, zeilen - s0);
        fuelleMuster(r + std::ptrdiff_t(s0) * stride, stride, n, nb, muster);
        for (int y = 0; y < ny; ++y)
            summiereRest(l + std::ptrdiff_t(s0 - y) * stride, stride, n, 0, nb, muster,
                         a + std::size_t(y) * std::size_t(nb));
    }
}

// For `zeilen` rows from r (the right picture's pixel) and l (the left picture's run of nb bytes
// for the first candidate row offset, the next offsets one row lower each): adds every byte's
// squared difference to its sum in a (ny runs of nb sums; at most 0x7fff rows, so that no sum
// passes 32 bits). muster is room for kBlockZeilen * nb values.
void summiereZeilen(const uchar *r, const uchar *l, std::ptrdiff_t stride, int zeilen, int ny, int nb,
                    quint16 *muster, quint32 *a)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        summiereZeilenAvx2(r, l, stride, zeilen, ny, nb, muster, a);
    else
        summiereZeilenEinzeln(r, l, stride, zeilen, ny, nb, muster, a);
}

// The search's row offsets: d = 0 .. 40 compares the candidate's stored rows d .. d + zeilen - 1
// with the reference rows 20 .. 19 + zeilen.
constexpr int kVersaetze = 41;

// The cost of every candidate column against one reference column: for each d and each of the
// `kandidaten` columns from the run at spalten (stored row 0), the sum of squared differences of
// its stored rows d .. d + H - 41 against the pixel at referenz in stored rows 20 .. H - 21, at
// [d * kandidaten + k]. All 0 for pictures of 40 rows or fewer, where no row is compared.
std::vector<qint64> spaltenKosten(const cDIBSection &bild, int spalte0, int kandidaten, const cDIBSection &refBild,
                                  int refSpalte)
{
    std::vector<qint64> kosten(std::size_t(kVersaetze) * std::size_t(kandidaten), 0);
    const int zeilen = bild.Height() - (kVersaetze - 1);
    if (zeilen <= 0 || kandidaten <= 0)
        return kosten;
    const std::ptrdiff_t stride = bild.BytesPerScanLine();
    // Candidates in runs, so that the byte sums of a run stay small; rows in chunks small enough
    // for their 32 bits. Right row s is reference row 20 + s; offset index y = 40 - d reaches the
    // candidate's row 40 + s - y.
    constexpr int kLauf = 512;
    const int lauf = std::min(kLauf, kandidaten);
    std::vector<quint32> summen(std::size_t(kVersaetze) * std::size_t(3 * lauf));
    std::vector<quint16> muster(std::size_t(kBlockZeilen) * std::size_t(3 * lauf));
    for (int k0 = 0; k0 < kandidaten; k0 += kLauf) {
        const int nk = std::min(kLauf, kandidaten - k0), nb = 3 * nk;
        for (int c = 0; c < zeilen; c += 0x7fff) {
            std::fill(summen.begin(), summen.end(), 0u);
            summiereZeilen(refBild.scanLine(20 + c) + 3 * std::ptrdiff_t(refSpalte),
                           bild.scanLine(kVersaetze - 1 + c) + 3 * std::ptrdiff_t(spalte0 + k0), stride,
                           std::min(zeilen - c, 0x7fff), kVersaetze, nb, muster.data(), summen.data());
            for (int y = 0; y < kVersaetze; ++y) {
                const quint32 *a = summen.data() + std::size_t(y) * std::size_t(nb);
                qint64 *zeile =
                    kosten.data() + std::size_t(kVersaetze - 1 - y) * std::size_t(kandidaten) + std::size_t(k0);
                for (int k = 0; k < nk; ++k)
                    zeile[k] += qint64(a[3 * k]) + a[3 * k + 1] + a[3 * k + 2];
            }
        }
    }
    return kosten;
}

} // namespace

Suchergebnis sucheUeberlappung(const cDIBSection &links, const cDIBSection &rechts,
                               const std::atomic<bool> *EndeForm)
{
    const int W = links.Width();
    Suchergebnis e;
    double best = 3e140;

    // Pass 1: the right picture's column 0 against the left picture's columns.
    const int xStart = (W - 1 + 2) / 3; // ceil((W-1)/3)
    const std::vector<qint64> kosten1 = spaltenKosten(links, xStart, W - xStart, rechts, 0);
    for (int d = 0; d <= 40; ++d) {
        for (int x = xStart; x <= W - 1; ++x) {
            const qint64 c = kosten1[std::size_t(d) * std::size_t(W - xStart) + std::size_t(x - xStart)];
            if (double(c) < best) {
                best = double(c);
                e.X = x;
                e.Y = 20 - d;
            }
        }
    }
    if (gesetzt(EndeForm)) {
        e.abgebrochen = true;
        return e;
    }

    // Pass 2: the left picture's last column against the right picture's columns.
    const int kEnde = (2 * W - 2) / 3;
    const std::vector<qint64> kosten2 = spaltenKosten(rechts, 0, kEnde + 1, links, W - 1);
    for (int d = 0; d <= 40; ++d) {
        for (int k = 0; k <= kEnde; ++k) {
            const qint64 c = kosten2[std::size_t(d) * std::size_t(kEnde + 1) + std::size_t(k)];
            if (double(c) < best) {
                best = double(c);
                e.X = W - 1 - k;
                e.Y = d - 20;
            }
        }
    }
    return e;
}

Suchergebnis verfeinereUeberlappung(const cDIBSection &links, const cDIBSection &rechts, int X, int Y, int radiusX,
                                    int radiusY, const std::atomic<bool> *EndeForm)
{
    Suchergebnis e;
    e.X = X;
    e.Y = Y;
    const int W = links.Width(), H = links.Height();
    if (!links.isCreated() || !rechts.isCreated() || rechts.Width() != W || rechts.Height() != H)
        return e;
    const int x0 = std::max(1, X - std::max(0, radiusX)), x1 = std::min(W - 1, X + std::max(0, radiusX));
    const int y0 = Y - std::max(0, radiusY), y1 = Y + std::max(0, radiusY);
    // The right picture's columns and rows that every candidate compares: column k lies under
    // the left picture's column x + k, right row s beside left row s - y.
    const int ueberlappung = W - x1;
    const int s0 = std::max(0, y1), s1 = std::min(H, H + y0); // rows s0 .. s1 - 1
    if (x0 > x1 || ueberlappung < 1 || s0 >= s1)
        return e;
    std::vector<int> spalten;
    const int anzahl = std::min(16, ueberlappung);
    for (int j = 0; j < anzahl; ++j)
        spalten.push_back(int(qint64(j) * ueberlappung / anzahl + ueberlappung / (2 * anzahl)));
    // Every candidate's sum at once, one sample column after the other: for right row s and
    // candidate row offset y the left row s - y holds the candidates x0 .. x1 side by side, so
    // each right pixel is compared with a run of neighbouring bytes (sums per byte, 32 bits for
    // one column of at most 2^15 rows, then added up per candidate in 64 bits).
    const std::ptrdiff_t stride = links.BytesPerScanLine();
    const int nx = x1 - x0 + 1, ny = y1 - y0 + 1, nb = 3 * nx;
    std::vector<qint64> summen(std::size_t(nx) * std::size_t(ny), 0);
    std::vector<quint32> spalte(std::size_t(nb) * std::size_t(ny));
    std::vector<quint16> muster(std::size_t(kBlockZeilen) * std::size_t(nb));
    for (int k : spalten) {
        // Chunks of rows small enough for the 32-bit sums.
        for (int c = s0; c < s1; c += 0x7fff) {
            std::fill(spalte.begin(), spalte.end(), 0u);
            summiereZeilen(rechts.DIBSectionBitsPtr() + std::ptrdiff_t(c) * stride + 3 * std::ptrdiff_t(k),
                           links.DIBSectionBitsPtr() + std::ptrdiff_t(c - y0) * stride + 3 * std::ptrdiff_t(x0 + k),
                           stride, std::min(s1 - c, 0x7fff), ny, nb, muster.data(), spalte.data());
            for (int y = 0; y < ny; ++y)
                for (int x = 0; x < nx; ++x) {
                    const quint32 *a = spalte.data() + std::size_t(y) * std::size_t(nb) + 3 * std::size_t(x);
                    summen[std::size_t(x) * std::size_t(ny) + std::size_t(y)] += qint64(a[0]) + a[1] + a[2];
                }
        }
        if (gesetzt(EndeForm)) {
            e.abgebrochen = true;
            return e;
        }
    }
    qint64 best = -1;
    int bestAbstand = 0;
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            const qint64 summe = summen[std::size_t(x - x0) * std::size_t(ny) + std::size_t(y - y0)];
            const int abstand = std::abs(x - X) + std::abs(y - Y);
            if (best < 0 || summe < best || (summe == best && abstand < bestAbstand)) {
                best = summe;
                bestAbstand = abstand;
                e.X = x;
                e.Y = y;
            }
        }
    }
    return e;
}

int klemmeX(int X, int S, int W)
{
    return qint64(X) + S > W ? W - S : X;
}

void rampe(cDIBSection &links, int X, int S, int Yp)
{
    const qint64 teiler = qint64(X) + S - 1;
    if (Yp == 0 || teiler <= 0 || !links.isCreated())
        return;
    const int W = links.Width();
    const int H = links.Height();
    const int letzte = int(std::min<qint64>(teiler, W - 1));
    // Runs of neighbouring columns that move by the same number of rows, each moved as one
    // block per row.
    struct Lauf {
        int x0, breite, s;
    };
    std::vector<Lauf> laeufe;
    for (int x = 0; x <= letzte; ++x) {
        const int s = int(rundeBruch(qint64(Yp) * x, teiler));
        if (s == 0)
            continue;
        if (!laeufe.empty() && laeufe.back().s == s && laeufe.back().x0 + laeufe.back().breite == x)
            ++laeufe.back().breite;
        else
            laeufe.push_back({x, 1, s});
    }
    // Towards the top (Yp > 0) row r takes row r - s, so the rows go from the top down; towards
    // the bottom from the bottom up: every row is read before it is written.
    auto zeile = [&](int r) {
        for (const Lauf &l : laeufe) {
            const int q = r - l.s;
            if (q < 0 || q >= H)
                continue;
            std::memcpy(links.scanLine(r) + 3 * std::ptrdiff_t(l.x0), links.scanLine(q) + 3 * std::ptrdiff_t(l.x0),
                        3 * std::size_t(l.breite));
        }
    };
    if (Yp > 0) {
        for (int r = H - 1; r >= 0; --r)
            zeile(r);
    } else {
        for (int r = 0; r < H; ++r)
            zeile(r);
    }
}

void ueberblende(cDIBSection &links, const cDIBSection &rechts, int X, int S, int Yp, int Yc)
{
    if (S <= 0 || !links.isCreated() || !rechts.isCreated())
        return;
    const int W = links.Width();
    const int H = links.Height();
    const qint64 rVon = std::max<qint64>(std::max(Yp, 0), 0);
    const qint64 rBis = std::min<qint64>(qint64(H) - 1 - Yc + std::max(0, -Yc), H - 1);
    // The columns k that lie in both pictures; row by row, each row's seam in one go.
    const int k0 = int(std::max<qint64>(0, 1 - qint64(X)));
    const int k1 = int(std::min<qint64>({qint64(S), qint64(W) - X + 1, qint64(rechts.Width())}));
    // The weights of a column add up to S, so each sum is at most 255 * S.
    const GerundetGeteilt geteilt(quint32(std::clamp(S, 1, 0xffff)));
    for (qint64 r = rVon; r <= rBis && k0 < k1; ++r) {
        const qint64 rr = r - Yp + Yc;
        if (rr < 0 || rr >= rechts.Height())
            continue;
        uchar *l = links.scanLine(int(r)) + 3 * (qint64(X) - 1);
        const uchar *q = rechts.scanLine(int(rr));
        if (S <= 0xffff) {
            for (int k = k0; k < k1; ++k) {
                const quint32 wl = quint32(S - 1 - k);
                const quint32 wr = quint32(k + 1);
                for (int c = 0; c < 3; ++c)
                    l[3 * k + c] = uchar(geteilt(quint32(l[3 * k + c]) * wl + quint32(q[3 * k + c]) * wr));
            }
            continue;
        }
        for (int k = k0; k < k1; ++k) {
            const quint64 wl = quint64(S - 1 - k);
            const quint64 wr = quint64(k + 1);
            for (int c = 0; c < 3; ++c)
                l[3 * k + c] =
                    uchar(rundeBruchPositiv(quint64(l[3 * k + c]) * wl + quint64(q[3 * k + c]) * wr, quint64(S)));
        }
    }
}

} // namespace pano
