// Operations of the picture buffer that change its size or arrangement.

#include "picture/dib_section.h"
#include "picture/picture_math.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

using picmath::Nearest;

namespace {

bool fitsInt(qint64 v)
{
    return v > 0 && v <= INT_MAX;
}

} // namespace

QSize cDIBSection::fitSize(int W, int H, int vWidth, int vHeight)
{
    int fw, fh;
    if (double(vHeight) / H >= double(vWidth) / W) {
        fw = vWidth;
        fh = Nearest(double(H) * double(vWidth) / double(W));
    } else {
        fw = Nearest(double(W) * double(vHeight) / double(H));
        fh = vHeight;
    }
    return QSize(std::max(fw, 1), std::max(fh, 1));
}

cDIBSection cDIBSection::fittedTo(int vWidth, int vHeight) const
{
    cDIBSection fitted;
    const int W = m_width, H = m_height;
    if (!isCreated() || W <= 0 || H <= 0)
        return fitted;
    const QSize f = fitSize(W, H, vWidth, vHeight);
    const int fw = f.width(), fh = f.height();
    if (H < vHeight || W < vWidth) {
        if (fitted.Create(fw, fh))
            StretchPicture(fitted, 0, 0, fw, fh, 0, 0, W, H);
    } else {
        verkleinertNach(fitted, fw, fh, 0, 0);
    }
    return fitted;
}

void cDIBSection::effectFitTo(int vWidth, int vHeight)
{
    cDIBSection fitted = fittedTo(vWidth, vHeight);
    if (fitted.isCreated())
        swap(fitted);
}

void cDIBSection::effectVerkleinern(int vWidth, int vHeight, int xRand, int yRand)
{
    cDIBSection out;
    if (verkleinertNach(out, vWidth, vHeight, xRand, yRand))
        swap(out);
}

bool cDIBSection::verkleinertNach(cDIBSection &out, int vWidth, int vHeight, int xRand, int yRand) const
{
    const int W = m_width, H = m_height;
    if (!isCreated() || W <= 0 || H <= 0 || vWidth <= 0 || vHeight <= 0 || vWidth > W || vHeight > H ||
        xRand < 0 || yRand < 0)
        return false;
    const qint64 nw = qint64(vWidth) + 2 * qint64(xRand);
    const qint64 nh = qint64(vHeight) + 2 * qint64(yRand);
    const bool margins = xRand > 0 || yRand > 0; // black margins need a cleared canvas
    if (!fitsInt(nw) || !fitsInt(nh) ||
        !(margins ? out.Create(int(nw), int(nh)) : out.createForOverwrite(int(nw), int(nh))))
        return false;
    const double sx = double(W) / double(vWidth);
    const double sy = double(H) / double(vHeight);
    std::vector<int> srcCol(static_cast<std::size_t>(vWidth));
    for (int x = 0; x < vWidth; ++x)
        srcCol[std::size_t(x)] = std::clamp(Nearest(double(x) * sx), 0, W - 1);
    // Reduced memory row i lands in memory row yRand + i of the canvas (same distance from its
    // top margin as from the bottom one).
    for (int i = 0; i < vHeight; ++i) {
        const int s = std::clamp(Nearest(double(i) * sy), 0, H - 1);
        const uchar *srow = scanLine(s);
        uchar *d = out.scanLine(yRand + i) + 3 * std::ptrdiff_t(xRand);
        for (int x = 0; x < vWidth; ++x, d += 3) {
            const uchar *p = srow + 3 * std::ptrdiff_t(srcCol[std::size_t(x)]);
            d[0] = p[0];
            d[1] = p[1];
            d[2] = p[2];
        }
    }
    return true;
}

void cDIBSection::effectCut(int LeftCut, int TopCut, int RightCut, int DownCut)
{
    const int W = m_width, H = m_height;
    if (!isCreated() || LeftCut < 0 || TopCut < 0 || RightCut < 0 || DownCut < 0)
        return;
    const qint64 nw = qint64(W) - LeftCut - RightCut;
    const qint64 nh = qint64(H) - TopCut - DownCut;
    // Cuts that would take the whole width or height leave the picture as it is.
    if (nw <= 0 || nh <= 0)
        return;
    cDIBSection out;
    if (!out.Create(int(nw), int(nh)))
        return;
    PaintPicture(out, 0, 0, int(nw), int(nh), LeftCut, TopCut);
    swap(out);
}

void cDIBSection::effectErweitern(int LeftAdd, int TopAdd, int RightAdd, int DownAdd)
{
    const int W = m_width, H = m_height;
    if (!isCreated() || LeftAdd < 0 || TopAdd < 0 || RightAdd < 0 || DownAdd < 0)
        return;
    const qint64 nw = qint64(LeftAdd) + W + RightAdd;
    const qint64 nh = qint64(TopAdd) + H + DownAdd;
    cDIBSection out;
    if (!fitsInt(nw) || !fitsInt(nh) || !out.Create(int(nw), int(nh)))
        return;
    PaintPicture(out, LeftAdd, TopAdd, W, H, 0, 0);
    swap(out);
}

void cDIBSection::effectKachelnSelbst(int Xfach, int yFach)
{
    const int W = m_width, H = m_height;
    if (!isCreated() || Xfach < 0 || yFach < 0 || (Xfach == 0 && yFach == 0))
        return;
    const qint64 nw = qint64(W) * (qint64(Xfach) + 1);
    const qint64 nh = qint64(H) * (qint64(yFach) + 1);
    cDIBSection out;
    if (!fitsInt(nw) || !fitsInt(nh) || !out.Create(int(nw), int(nh)))
        return;
    for (int i = 0; i <= Xfach; ++i)
        for (int j = 0; j <= yFach; ++j)
            PaintPicture(out, i * W, j * H, W, H, 0, 0);
    swap(out);
}

void cDIBSection::effectKachel(int Methode, int UnterMethode, PictureProgress &pProgress)
{
    pProgress.set(0);
    const int W = m_width, H = m_height;
    if (isCreated() && Methode == 0 && (UnterMethode == 0 || UnterMethode == 1)) {
        cDIBSection tile;
        if (fitsInt(2 * qint64(W)) && fitsInt(2 * qint64(H)) && tile.Create(2 * W, 2 * H)) {
            StretchPicture(tile, 0, 0, W, H, 0, 0, W, H);
            StretchPicture(tile, 0, H, W, H, 0, H - 1, W, -H);
            StretchPicture(tile, W, 0, W, H, W - 1, 0, -W, H);
            StretchPicture(tile, W, H, W, H, W - 1, H - 1, -W, -H);
            if (UnterMethode == 0)
                swap(tile);
            else
                tile.StretchPicture(*this, 0, 0, W, H, 0, 0, 2 * W, 2 * H);
        }
    }
    pProgress.set(100);
}

void cDIBSection::effectBildDrehen90power(int Richtung, cDIBSection &destDib, PictureProgress &pProgress)
{
    pProgress.set(0);
    if (&destDib == this) {
        cDIBSection turned;
        effectBildDrehen90power(Richtung, turned, pProgress);
        swap(turned);
        return;
    }
    const int W = m_width, H = m_height;
    const bool turns = Richtung == 0 || Richtung == 1; // any other direction leaves it black
    if (!isCreated() || !(turns ? destDib.createForOverwrite(H, W) : destDib.Create(H, W))) {
        pProgress.set(100);
        return;
    }
    if (turns) {
        // Blocks of source columns: each source row is read in one short run and written to
        // as many target rows, which keeps both sides in the cache on large pictures.
        constexpr int block = 16;
        const std::ptrdiff_t step = Richtung == 0 ? 3 : -3;
        for (int x0 = 0; x0 < W; x0 += block) {
            const int x1 = std::min(W, x0 + block);
            // Clockwise: source (x, r) goes to target (column r, memory row W-1-x);
            // counter-clockwise: to target (column H-1-r, memory row x).
            uchar *target[block];
            for (int x = x0; x < x1; ++x)
                target[x - x0] = Richtung == 0 ? destDib.scanLine(W - 1 - x)
                                               : destDib.scanLine(x) + 3 * std::ptrdiff_t(H - 1);
            const int n = x1 - x0;
            for (int r = 0; r < H; ++r) {
                const uchar *s = scanLine(r) + 3 * std::ptrdiff_t(x0);
                const std::ptrdiff_t off = step * r;
                for (int k = 0; k < n; ++k, s += 3) {
                    uchar *d = target[k] + off;
                    d[0] = s[0];
                    d[1] = s[1];
                    d[2] = s[2];
                }
            }
            for (int x = x0; x < x1; ++x)
                pProgress.set(W > 1 ? Nearest(double(3 * x) * 100.0 / double(3 * W - 3)) : 100);
        }
    }
    pProgress.set(100);
}

void cDIBSection::effectBildDrehen90(int BW, int BH, int Richtung, PictureProgress &pProgress)
{
    pProgress.set(0);
    const int W = m_width, H = m_height;
    // Only a square picture can turn within its own buffer.
    if (!isCreated() || BW != BH || BW != W || BH != H || (Richtung != 0 && Richtung != 1)) {
        pProgress.set(100);
        return;
    }
    turnSquareInPlace(Richtung, pProgress);
    pProgress.set(100);
}

bool cDIBSection::turnSquareInPlace(int Richtung, PictureProgress &pProgress)
{
    const int n = m_width;
    if (!isCreated() || m_height != n || (Richtung != 0 && Richtung != 1))
        return false;
    pProgress.set(0);
    // Each pixel of one quarter starts a cycle of four that the turn moves one place on: memory
    // column x of memory row r goes to column r of row n-1-x (clockwise), or to column n-1-r of
    // row x (counter-clockwise). The quarter is walked in blocks, so that the four blocks a
    // block's cycles touch stay in the cache on large pictures.
    const auto at = [this](int x, int r) { return scanLine(r) + 3 * std::ptrdiff_t(x); };
    const auto move = [](uchar *to, const uchar *from) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
    };
    constexpr int block = 32;
    const int across = (n + 1) / 2, down = n / 2;
    for (int r0 = 0; r0 < down; r0 += block) {
        const int r1 = std::min(down, r0 + block);
        for (int x0 = 0; x0 < across; x0 += block) {
            const int x1 = std::min(across, x0 + block);
            for (int r = r0; r < r1; ++r)
                for (int x = x0; x < x1; ++x) {
                    // The cycle from (x, r), in the order the turn moves its pixels on.
                    uchar *p[4];
                    p[0] = at(x, r);
                    if (Richtung == 0) {
                        p[1] = at(r, n - 1 - x);
                        p[2] = at(n - 1 - x, n - 1 - r);
                        p[3] = at(n - 1 - r, x);
                    } else {
                        p[1] = at(n - 1 - r, x);
                        p[2] = at(n - 1 - x, n - 1 - r);
                        p[3] = at(r, n - 1 - x);
                    }
                    uchar last[3];
                    move(last, p[3]);
                    move(p[3], p[2]);
                    move(p[2], p[1]);
                    move(p[1], p[0]);
                    move(p[0], last);
                }
        }
        pProgress.set(down > 0 ? r1 * 100 / down : 100);
    }
    pProgress.set(100);
    return true;
}

std::unique_ptr<cDIBSection> cDIBSection::Resample(int lNewHeight, int lNewWidth) const
{
    auto out = std::make_unique<cDIBSection>();
    if (!isCreated() || !out->createForOverwrite(lNewWidth, lNewHeight))
        return nullptr;
    if (lNewWidth == m_width && lNewHeight == m_height)
        PaintPicture(*out, 0, 0, m_width, m_height, 0, 0);
    else
        resampleInto(*out);
    return out;
}

void cDIBSection::resampleInto(cDIBSection &dest) const
{
    const int W = m_width, H = m_height;
    const int Wn = dest.m_width, Hn = dest.m_height;
    // The step sizes are kept in single precision; products are formed in double.
    const float fx = float(W - 1) / float(Wn);
    const float fy = float(H - 1) / float(Hn);

    struct Col {
        std::ptrdiff_t u0, u1; // byte offsets of the left and right source pixels
        double tx;
    };
    std::vector<Col> cols(static_cast<std::size_t>(Wn));
    for (int j = 0; j < Wn; ++j) {
        const double xv = double(j) * double(fx);
        const int u = std::clamp(int(std::floor(xv)), 0, W - 1);
        cols[std::size_t(j)] = {3 * std::ptrdiff_t(u), 3 * std::ptrdiff_t(std::min(u + 1, W - 1)),
                                xv - double(u)};
    }
    for (int i = 0; i < Hn; ++i) {
        const double yv = double(i) * double(fy);
        const int t = std::clamp(int(std::floor(yv)), 0, H - 1);
        const double ty = yv - double(t);
        const double wy0 = 1.0 - ty;
        const uchar *r0 = scanLine(t);
        const uchar *r1 = scanLine(std::min(t + 1, H - 1));
        uchar *d = dest.scanLine(i);
        for (int j = 0; j < Wn; ++j, d += 3) {
            const Col &c = cols[std::size_t(j)];
            const double wx0 = 1.0 - c.tx;
            for (int ch = 0; ch < 3; ++ch) {
                const double left = picmath::nearestSmall(wy0 * r0[c.u0 + ch] + ty * r1[c.u0 + ch]);
                const double right = picmath::nearestSmall(wy0 * r0[c.u1 + ch] + ty * r1[c.u1 + ch]);
                d[ch] = picmath::toByte(wx0 * left + c.tx * right);
            }
        }
    }
}
