#include "panorama/core/pano_overlap.h"

#include "picture/dib_section.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pano {

namespace {

struct Referenz {
    std::vector<int> b, g, r;
};

// Column x of the picture, stored rows 0 .. H-1, as three integer arrays.
Referenz referenzSpalte(const cDIBSection &bild, int x)
{
    const int H = bild.Height();
    Referenz ref;
    ref.b.resize(std::size_t(H));
    ref.g.resize(std::size_t(H));
    ref.r.resize(std::size_t(H));
    for (int row = 0; row < H; ++row) {
        const uchar *p = bild.scanLine(row) + 3 * std::ptrdiff_t(x);
        ref.b[std::size_t(row)] = p[0];
        ref.g[std::size_t(row)] = p[1];
        ref.r[std::size_t(row)] = p[2];
    }
    return ref;
}

// The cost of column x of bild, stored rows d .. H-41+d, against the reference rows 20 .. H-21.
qint64 kosten(const cDIBSection &bild, int x, int d, const Referenz &ref)
{
    const int H = bild.Height();
    const std::ptrdiff_t stride = bild.BytesPerScanLine();
    const uchar *p = bild.DIBSectionBitsPtr() + std::ptrdiff_t(d) * stride + 3 * std::ptrdiff_t(x);
    qint64 summe = 0;
    for (int row = d, k = 20; row <= H - 41 + d; ++row, ++k, p += stride) {
        const int db = int(p[0]) - ref.b[std::size_t(k)];
        const int dg = int(p[1]) - ref.g[std::size_t(k)];
        const int dr = int(p[2]) - ref.r[std::size_t(k)];
        summe += qint64(db * db + dg * dg + dr * dr);
    }
    return summe;
}

bool gesetzt(const std::atomic<bool> *flag)
{
    return flag && flag->load(std::memory_order_relaxed);
}

// For `zeilen` rows from r (the right picture's pixel) and l (the left picture's run of nb bytes
// for the first candidate row offset, the next offsets one row lower each): adds every byte's
// squared difference to its sum in a (ny runs of nb sums). muster is room for nb bytes. Built
// for the wider vector units too, the one the processor has is taken.
__attribute__((target_clones("avx2", "default"))) void summiereZeilen(const uchar *r, const uchar *l,
                                                                       std::ptrdiff_t stride, int zeilen, int ny,
                                                                       int nb, uchar *muster, quint32 *a)
{
    for (int s = 0; s < zeilen; ++s, r += stride, l += stride) {
        for (int j = 0; j < nb; j += 3) {
            muster[j] = r[0];
            muster[j + 1] = r[1];
            muster[j + 2] = r[2];
        }
        // The row that the lowest offset reaches a few rows on.
        __builtin_prefetch(l + 8 * stride);
        __builtin_prefetch(l + 8 * stride + 64);
        __builtin_prefetch(r + 8 * stride);
        for (int y = 0; y < ny; ++y) {
            const uchar *__restrict q = l - std::ptrdiff_t(y) * stride;
            const uchar *__restrict m = muster;
            quint32 *__restrict summe = a + std::size_t(y) * std::size_t(nb);
            for (int j = 0; j < nb; ++j) {
                const int d = int(q[j]) - int(m[j]);
                summe[j] += quint32(d * d);
            }
        }
    }
}

} // namespace

Suchergebnis sucheUeberlappung(const cDIBSection &links, const cDIBSection &rechts,
                               const std::atomic<bool> *EndeForm)
{
    const int W = links.Width();
    Suchergebnis e;
    double best = 3e140;

    // Pass 1: the right picture's column 0 against the left picture's columns.
    const Referenz ref1 = referenzSpalte(rechts, 0);
    const int xStart = (W - 1 + 2) / 3; // ceil((W-1)/3)
    for (int d = 0; d <= 40; ++d) {
        for (int x = xStart; x <= W - 1; ++x) {
            const qint64 c = kosten(links, x, d, ref1);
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
    const Referenz ref2 = referenzSpalte(links, W - 1);
    const int kEnde = (2 * W - 2) / 3;
    for (int d = 0; d <= 40; ++d) {
        for (int k = 0; k <= kEnde; ++k) {
            const qint64 c = kosten(rechts, k, d, ref2);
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
    std::vector<uchar> muster(static_cast<std::size_t>(nb));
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
    for (qint64 r = rVon; r <= rBis && k0 < k1; ++r) {
        const qint64 rr = r - Yp + Yc;
        if (rr < 0 || rr >= rechts.Height())
            continue;
        uchar *l = links.scanLine(int(r)) + 3 * (qint64(X) - 1);
        const uchar *q = rechts.scanLine(int(rr));
        for (int k = k0; k < k1; ++k) {
            const quint64 wl = quint64(S - 1 - k);
            const quint64 wr = quint64(k + 1);
            for (int c = 0; c < 3; ++c)
                l[3 * k + c] = uchar(rundeBruchPositiv(quint64(l[3 * k + c]) * wl + quint64(q[3 * k + c]) * wr, quint64(S)));
        }
    }
}

} // namespace pano
