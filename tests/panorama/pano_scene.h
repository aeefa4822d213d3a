#pragma once
// A generated scene for the stitching measurements: a textured picture 2600 rows high that
// repeats horizontally, and eight cuts of 3000 x 2000 pixels at known column steps (overlaps of
// 35 to 60 %) and top rows (neighbours at most 150 rows apart, also the last and the first).

#include "picture/dib_section.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace panoszene {

inline constexpr int kBreite = 3000;
inline constexpr int kHoehe = 2000;
inline constexpr int kSzeneHoehe = 2600;
// Left columns and top rows of the cuts; the scene repeats after kPeriode columns, so the last
// cut continues into the first one 1700 columns on.
inline constexpr std::array<int, 8> kSpalten{0, 1500, 2950, 4600, 5800, 7400, 8650, 10200};
inline constexpr std::array<int, 8> kZeilen{300, 150, 0, 140, 280, 430, 580, 450};
inline constexpr int kPeriode = 11900;

// A 32-bit hash: neighbouring inputs give unrelated outputs.
inline std::uint32_t mische(std::uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

// The overlap X and offset Y of the pair (i, i + 1), the pair (7, 0) closing the ring, at
// a scale of 1 / teiler.
inline int erwartetX(int i, int teiler = 1)
{
    const int n = int(kSpalten.size());
    const int naechste = i + 1 < n ? kSpalten[std::size_t(i + 1)] : kSpalten[0] + kPeriode;
    return (naechste - kSpalten[std::size_t(i)]) / teiler;
}
inline int erwartetY(int i, int teiler = 1)
{
    const int n = int(kSpalten.size());
    return (kZeilen[std::size_t((i + 1) % n)] - kZeilen[std::size_t(i)]) / teiler;
}

// The scene as blue, green, red rows from the top, kPeriode x kSzeneHoehe: smooth value noise
// on a lattice of 7 pixels over a coarser one of 85 pixels, both repeating with the period.
class Szene
{
public:
    Szene()
    {
        m_pixel.resize(std::size_t(kPeriode) * kSzeneHoehe * 3);
        std::vector<int> fein0(std::size_t(kPeriode) * 3), fein1(fein0.size()), grob0(fein0.size()),
            grob1(fein0.size());
        for (int y = 0; y < kSzeneHoehe; ++y) {
            zeile(fein0, fein1, y, 7, 1);
            zeile(grob0, grob1, y, 85, 2);
            const int fy = y % 7, gy = y % 85;
            uchar *z = m_pixel.data() + std::size_t(y) * kPeriode * 3;
            for (std::size_t i = 0; i < fein0.size(); ++i) {
                const int f = (fein0[i] * (7 - fy) + fein1[i] * fy) / 49;   // 0..255
                const int g = (grob0[i] * (85 - gy) + grob1[i] * gy) / 7225; // 0..255
                z[i] = uchar((f * 3 + g * 2) / 5);
            }
        }
    }

    // The whole scene: kSzeneHoehe rows of kPeriode pixels, three bytes each.
    const std::vector<uchar> &pixel() const { return m_pixel; }

    // The cut of picture i into a created buffer.
    cDIBSection schnitt(int i) const
    {
        cDIBSection d;
        d.createForOverwrite(kBreite, kHoehe);
        const int x0 = kSpalten[std::size_t(i)], y0 = kZeilen[std::size_t(i)];
        for (int y = 0; y < kHoehe; ++y) {
            const uchar *q = m_pixel.data() + std::size_t(y0 + y) * kPeriode * 3;
            uchar *z = d.pixel(0, y);
            int x = 0;
            while (x < kBreite) {
                const int sx = (x0 + x) % kPeriode;
                const int n = std::min(kBreite - x, kPeriode - sx);
                std::memcpy(z + 3 * std::size_t(x), q + 3 * std::size_t(sx), 3 * std::size_t(n));
                x += n;
            }
        }
        return d;
    }

private:
    // The lattice values of lattice rows y / zelle and the next, interpolated along each row.
    static void zeile(std::vector<int> &a, std::vector<int> &b, int y, int zelle, std::uint32_t salz)
    {
        if (y % zelle != 0 && y != 0)
            return;
        const int zellen = kPeriode / zelle;
        const int iy = y / zelle;
        for (int x = 0; x < kPeriode; ++x) {
            const int ix = x / zelle, fx = x % zelle;
            const int ix1 = (ix + 1) % zellen;
            for (int c = 0; c < 3; ++c) {
                auto wert = [&](int gx, int gy) {
                    return int(mische(std::uint32_t(gx) * 2654435761U ^ std::uint32_t(gy) * 40503U
                                      ^ (std::uint32_t(c) + 3 * salz) * 97U)
                               & 255);
                };
                const std::size_t i = std::size_t(x) * 3 + std::size_t(c);
                a[i] = wert(ix, iy) * (zelle - fx) + wert(ix1, iy) * fx;
                b[i] = wert(ix, iy + 1) * (zelle - fx) + wert(ix1, iy + 1) * fx;
            }
        }
    }

    std::vector<uchar> m_pixel;
};

} // namespace panoszene
