#pragma once
// Overlap search and seam blending of one pair of pictures (left picture, right picture of
// the same size), on the picture buffers' stored rows (row 0 is the bottom row).
//
// X: the right picture's column 0 shows what the left picture shows in column X.
// Y: what the left picture shows in stored row r, the right picture shows in stored row r + Y.

#include <QtGlobal>

#include <atomic>

class cDIBSection;

namespace pano {

// z / n (n > 0) to the nearest whole number, an exact half to the even neighbour.
inline qint64 rundeBruch(qint64 z, qint64 n)
{
    qint64 q = z / n;
    qint64 r = z % n;
    if (r < 0) {
        r += n;
        --q;
    }
    if (2 * r > n || (2 * r == n && (q & 1)))
        ++q;
    return q;
}

// rundeBruch for z >= 0, in unsigned arithmetic (the seam's cross-fade, once per pixel).
inline quint64 rundeBruchPositiv(quint64 z, quint64 n)
{
    quint64 q = z / n;
    const quint64 r = z - q * n;
    if (2 * r > n || (2 * r == n && (q & 1)))
        ++q;
    return q;
}

// rundeBruchPositiv for a fixed divisor n (1 .. 65535) and numbers z up to 255 * n, as a seam's
// cross-fade divides: by a multiplication with n's reciprocal instead of a division each time.
// floor(2^40 / n) + 1 is off from 2^40 / n by at most 1, which moves z / n by at most z / 2^40 <
// 1 / n for these numbers: never past the next whole number, so the quotient is exact.
class GerundetGeteilt
{
public:
    explicit GerundetGeteilt(quint32 n) : m_n(n), m_kehrwert((quint64(1) << 40) / n + 1) {}
    quint32 operator()(quint32 z) const
    {
        quint32 q = quint32((quint64(z) * m_kehrwert) >> 40);
        const quint32 r = z - q * m_n;
        if (2 * r > m_n || (2 * r == m_n && (q & 1)))
            ++q;
        return q;
    }

private:
    quint32 m_n;
    quint64 m_kehrwert;
};

struct Suchergebnis {
    int X = 0;
    int Y = 0;
    // The close flag was found set after the first pass; X and Y are then not to be used.
    bool abgebrochen = false;
};

// The two-pass search over X = ceil((W-1)/3) .. W-1 and Y = -20 .. 20 by the sum of squared
// differences (64 bits) of one reference column against H-40 rows of every candidate column;
// among equal costs the first candidate in search order wins. The close flag is tested after
// the first pass (the caller tests it again after the second, once it has shown the time).
// Both pictures must be created and of the same size.
Suchergebnis sucheUeberlappung(const cDIBSection &links, const cDIBSection &rechts,
                               const std::atomic<bool> *EndeForm = nullptr);

// Refines a pair's X and Y taken from smaller copies (scaled up, so off by up to a few
// pixels) on the full-size pictures: every candidate within `radiusX` columns and `radiusY`
// rows of (X, Y) is compared over the same sample of the overlap (up to 16 columns of the
// right picture spread over it, every row both pictures hold for all candidates); the lowest
// sum of squared differences wins, and among equal sums the candidate nearest to (X, Y).
// Returns (X, Y) unchanged where no candidate can be compared. The close flag is tested after
// every sample column.
Suchergebnis verfeinereUeberlappung(const cDIBSection &links, const cDIBSection &rechts, int X, int Y, int radiusX,
                                    int radiusY, const std::atomic<bool> *EndeForm = nullptr);

// X after the seam width S: W - S when X + S passes W.
int klemmeX(int X, int S, int W);

// Carries the previous pair's offset Yp across the left picture's columns 0 .. X+S-1: column
// x moves by Yp * x / (X+S-1) rows (rounded, halves to even), towards the top for a positive
// Yp. Nothing for Yp = 0 or a divisor of 0.
void rampe(cDIBSection &links, int X, int S, int Yp);

// Cross-fades the left picture's columns X-1 .. X+S-2 into the right picture's columns
// 0 .. S-1, the left stored row r with the right stored row r - Yp + Yc; rows outside
// either picture are left alone.
void ueberblende(cDIBSection &links, const cDIBSection &rechts, int X, int S, int Yp, int Yc);

} // namespace pano
