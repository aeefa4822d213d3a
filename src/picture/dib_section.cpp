#include "picture/dib_section.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>


cDIBSection::cDIBSection(cDIBSection &&other) noexcept
{
    swap(other);
}

cDIBSection &cDIBSection::operator=(cDIBSection &&other) noexcept
{
    if (this != &other) {
        cDIBSection gone(std::move(*this));
        swap(other);
    }
    return *this;
}

void cDIBSection::swap(cDIBSection &other) noexcept
{
    std::swap(m_bits, other.m_bits);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_stride, other.m_stride);
}

cDIBSection cDIBSection::copy() const
{
    cDIBSection c;
    if (isCreated() && c.createForOverwrite(m_width, m_height))
        std::memcpy(c.m_bits.get(), m_bits.get(), byteCount());
    return c;
}

int cDIBSection::bytesPerScanLine(int width)
{
    if (width <= 0)
        return 0;
    const qint64 bytes = (qint64(width) * 3 + 3) & ~qint64(3);
    return bytes > INT_MAX ? INT_MAX & ~3 : int(bytes);
}

bool cDIBSection::Create(int lWidth, int lHeight)
{
    return allocate(lWidth, lHeight, true);
}

void cDIBSection::schneideRechts(int lWidth)
{
    if (!m_bits || lWidth <= 0 || lWidth >= m_width)
        return;
    verengen(0, lWidth);
}

void cDIBSection::behalteSpalten(int lLeft, int lWidth)
{
    if (!m_bits || lLeft < 0 || lWidth <= 0 || lWidth > m_width - lLeft || lWidth == m_width)
        return;
    verengen(lLeft, lWidth);
    dibdetail::givePixelsBack(m_bits, byteCount());
}

void cDIBSection::verengen(int lLeft, int lWidth)
{
    // Each row moves down to its narrower place before the next row is touched: the new row
    // and its fill bytes end before the next old row begins.
    const std::size_t stride = std::size_t(bytesPerScanLine(lWidth));
    const std::size_t bytes = 3 * std::size_t(lWidth);
    uchar *p = m_bits.get();
    for (int r = 0; r < m_height; ++r) {
        uchar *ziel = p + std::size_t(r) * stride;
        std::memmove(ziel, p + std::size_t(r) * std::size_t(m_stride) + 3 * std::size_t(lLeft), bytes);
        std::memset(ziel + bytes, 0, stride - bytes);
    }
    m_width = lWidth;
    m_stride = int(stride);
}

bool cDIBSection::createForOverwrite(int lWidth, int lHeight)
{
    return allocate(lWidth, lHeight, false);
}

bool cDIBSection::allocate(int lWidth, int lHeight, bool zeroed)
{
    ClearUp();
    m_width = lWidth;
    m_height = lHeight;
    if (lWidth <= 0 || lHeight <= 0 || lWidth > (INT_MAX - 3) / 3)
        return false;
    const qint64 stride = bytesPerScanLine(lWidth);
    if (stride > kMaxDibBytes / lHeight)
        return false;
    const std::size_t bytes = std::size_t(stride) * std::size_t(lHeight);
    m_bits = dibdetail::allocatePixels(bytes, zeroed);
    if (!m_bits)
        return false;
    // The bytes after a row's last pixel are zero whatever the pixels become.
    if (!zeroed && stride > 3 * qint64(lWidth)) {
        for (int r = 0; r < lHeight; ++r)
            std::memset(m_bits.get() + std::size_t(r) * std::size_t(stride) + 3 * std::size_t(lWidth), 0,
                        std::size_t(stride) - 3 * std::size_t(lWidth));
    }
    m_stride = int(stride);
    return true;
}

void cDIBSection::ClearUp()
{
    m_bits.reset();
    m_stride = 0;
}

bool cDIBSection::handOutFromEnd(std::size_t piece,
                                 const std::function<bool(const uchar *, std::size_t, std::size_t)> &take,
                                 const std::function<bool(std::size_t, std::size_t)> &given)
{
    std::size_t end = byteCount();
    bool ok = piece > 0;
    while (ok && end > 0) {
        const std::size_t start = (end - 1) / piece * piece;
        ok = take(m_bits.get() + start, start, end - start);
        dibdetail::givePixelsBack(m_bits, start);
        ok = ok && (!given || given(start, end - start));
        end = start;
    }
    ClearUp();
    return ok;
}

// ---- window pictures ---------------------------------------------------------------------

namespace {

// From this size on a window picture lives in pixel memory (huge pages, the spare block of a
// freed picture); smaller ones come from Qt as any picture.
constexpr std::size_t kPictureInPixelMemory = std::size_t(4) << 20;
// How much of a consumed buffer is converted before its memory goes back.
constexpr std::size_t kGiveBackStep = std::size_t(4) << 20;

void freePixelBlock(void *info)
{
    delete static_cast<dibdetail::PixelBlock *>(info);
}

// A picture of w x h in `format` with rows of `stride` bytes over `block`, which it keeps and
// gives back when it goes; null (and the block given back) when Qt cannot make one.
QImage pictureOver(dibdetail::PixelBlock block, int w, int h, qsizetype stride, QImage::Format format)
{
    auto *held = new dibdetail::PixelBlock(std::move(block));
    QImage img(held->get(), w, h, stride, format, freePixelBlock, held);
    if (img.isNull())
        delete held; // Qt takes the cleanup only with a picture
    return img;
}

// An uninitialised picture of w x h in `format` with rows of `stride` bytes (as Qt lays them
// out); null without memory.
QImage newPixelPicture(int w, int h, qsizetype stride, QImage::Format format)
{
    const std::size_t bytes = std::size_t(stride) * std::size_t(h);
    if (bytes < kPictureInPixelMemory)
        return QImage(w, h, format);
    dibdetail::PixelBlock block = dibdetail::allocatePixels(bytes, false);
    if (!block)
        return QImage();
    return pictureOver(std::move(block), w, h, stride, format);
}

// An uninitialised Format_RGB32 picture of w x h (rows of 4 * w bytes); null without memory.
QImage newWindowPicture(int w, int h)
{
    return newPixelPicture(w, h, qsizetype(w) * 4, QImage::Format_RGB32);
}

void toWindowRow(const uchar *s, QRgb *d, int w)
{
    for (int x = 0; x < w; ++x, s += 3)
        d[x] = 0xff000000u | (uint(s[2]) << 16) | (uint(s[1]) << 8) | uint(s[0]);
}

} // namespace

QImage cDIBSection::pictureTo() const
{
    if (!isCreated())
        return QImage();
    QImage img = newWindowPicture(m_width, m_height);
    if (img.isNull())
        return img;
    for (int y = 0; y < m_height; ++y)
        toWindowRow(pixel(0, y), reinterpret_cast<QRgb *>(img.scanLine(y)), m_width);
    return img;
}

QImage cDIBSection::takePicture()
{
    if (!isCreated())
        return QImage();
    QImage img = newWindowPicture(m_width, m_height);
    if (!img.isNull()) {
        // Picture rows from the top are memory rows from the last down: what lies beyond the
        // row just converted is done with.
        std::size_t given = byteCount();
        for (int y = 0; y < m_height; ++y) {
            const int r = m_height - 1 - y;
            toWindowRow(scanLine(r), reinterpret_cast<QRgb *>(img.scanLine(y)), m_width);
            const std::size_t done = std::size_t(r) * std::size_t(m_stride);
            if (given - done >= kGiveBackStep) {
                dibdetail::givePixelsBack(m_bits, done);
                given = done;
            }
        }
    }
    ClearUp();
    return img;
}

QImage cDIBSection::bildschirmkopie() const
{
    if (!isCreated())
        return QImage();
    // Qt's rows of three-byte pixels are padded to four bytes, as the buffer's.
    QImage img = newPixelPicture(m_width, m_height, qsizetype(m_stride), QImage::Format_BGR888);
    if (img.isNull())
        return img;
    const std::size_t zeile = std::size_t(m_width) * 3;
    for (int y = 0; y < m_height; ++y)
        std::memcpy(img.scanLine(y), pixel(0, y), zeile);
    return img;
}

QImage cDIBSection::takeBildschirmkopie()
{
    if (!isCreated())
        return QImage();
    // The rows change places (the buffer keeps the bottom row first), and the memory becomes the
    // picture's: nothing is copied beside it.
    std::vector<uchar> zeile;
    try {
        zeile.resize(std::size_t(m_stride));
    } catch (const std::bad_alloc &) {
        return bildschirmkopie();
    }
    for (int oben = 0, unten = m_height - 1; oben < unten; ++oben, --unten) {
        std::memcpy(zeile.data(), scanLine(oben), zeile.size());
        std::memcpy(scanLine(oben), scanLine(unten), zeile.size());
        std::memcpy(scanLine(unten), zeile.data(), zeile.size());
    }
    const int w = m_width, h = m_height;
    const qsizetype stride = m_stride;
    QImage img = pictureOver(std::move(m_bits), w, h, stride, QImage::Format_BGR888);
    ClearUp();
    return img;
}

QImage cDIBSection::Picture() const
{
    return pictureTo();
}

void cDIBSection::setPicture(const QImage &New_Picture)
{
    CreateFromPicture(New_Picture);
}

void cDIBSection::CreateFromPicture(const QImage &picThis)
{
    if (!Create(picThis.width(), picThis.height()))
        return;
    LoadPictureBlt(picThis, 0, 0, -1, -1);
}

void cDIBSection::CopyPicture(QImage &DestP) const
{
    DestP = pictureTo();
}

bool cDIBSection::CopyToClipboard(bool /*bAsDIB*/)
{
    if (!isCreated() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    const QImage img = pictureTo();
    if (img.isNull())
        return false;
    clipboard->setImage(img);
    return true;
}

// ---- drawing -------------------------------------------------------------------------------

bool cDIBSection::clipBlt(int &sx, int &sy, int &dx, int &dy, int &w, int &h, int sw, int sh, int dw, int dh)
{
    if (w <= 0 || h <= 0)
        return false;
    qint64 x0 = sx, y0 = sy, x1 = dx, y1 = dy, ww = w, hh = h;
    auto clipLow = [&](qint64 &a, qint64 &b, qint64 &len) {
        const qint64 cut = std::max({qint64(0), -a, -b});
        a += cut;
        b += cut;
        len -= cut;
    };
    clipLow(x0, x1, ww);
    clipLow(y0, y1, hh);
    ww = std::min({ww, qint64(sw) - x0, qint64(dw) - x1});
    hh = std::min({hh, qint64(sh) - y0, qint64(dh) - y1});
    if (ww <= 0 || hh <= 0)
        return false;
    sx = int(x0);
    sy = int(y0);
    dx = int(x1);
    dy = int(y1);
    w = int(ww);
    h = int(hh);
    return true;
}

namespace {

// The target offsets k of a stretched copy along one axis (0 <= k < |dn|, target position
// dStart + k or dStart - k for a negative dn) that land inside 0..destLimit-1: [first, end).
std::pair<qint64, qint64> targetRange(int dStart, int dn, int destLimit)
{
    const qint64 adn = std::abs(qint64(dn));
    const qint64 lo = dn < 0 ? qint64(dStart) - destLimit + 1 : -qint64(dStart);
    const qint64 hi = dn < 0 ? qint64(dStart) + 1 : qint64(destLimit) - dStart;
    const qint64 first = std::max<qint64>(lo, 0);
    return {first, std::max(first, std::min(hi, adn))};
}

// Source positions of a stretched copy along one axis: for the target offsets k = first..end-1
// the source offset floor(k * |sn| / |dn|), stepping in the direction of the source size.
// Returns -1 for target positions whose source lies outside 0..srcLimit-1.
std::vector<int> stretchMap(int sStart, int sn, int dn, int srcLimit, qint64 first, qint64 end)
{
    const qint64 adn = std::abs(qint64(dn));
    const qint64 asn = std::abs(qint64(sn));
    std::vector<int> map(std::size_t(end - first), -1);
    const int dir = sn < 0 ? -1 : 1;
    for (qint64 k = first; k < end; ++k) {
        const qint64 s = qint64(sStart) + dir * (k * asn / adn);
        if (s >= 0 && s < srcLimit)
            map[std::size_t(k - first)] = int(s);
    }
    return map;
}

} // namespace

void cDIBSection::LoadPictureBlt(const cDIBSection &src, int lSrcLeft, int lSrcTop, int lSrcWidth,
                                 int lSrcHeight)
{
    if (lSrcWidth < 0)
        lSrcWidth = m_width;
    if (lSrcHeight < 0)
        lSrcHeight = m_height;
    src.PaintPicture(*this, 0, 0, lSrcWidth, lSrcHeight, lSrcLeft, lSrcTop);
}

void cDIBSection::LoadPictureBlt(const QImage &src, int lSrcLeft, int lSrcTop, int lSrcWidth,
                                 int lSrcHeight)
{
    if (!isCreated() || src.isNull())
        return;
    if (lSrcWidth < 0)
        lSrcWidth = m_width;
    if (lSrcHeight < 0)
        lSrcHeight = m_height;
    int sx = lSrcLeft, sy = lSrcTop, dx = 0, dy = 0, w = lSrcWidth, h = lSrcHeight;
    if (!clipBlt(sx, sy, dx, dy, w, h, src.width(), src.height(), m_width, m_height))
        return;
    QImage conv;
    const QImage *img = &src;
    if (src.format() != QImage::Format_RGB32 && src.format() != QImage::Format_ARGB32) {
        conv = src.convertToFormat(QImage::Format_RGB32);
        img = &conv;
    }
    for (int row = 0; row < h; ++row) {
        const auto *s = reinterpret_cast<const QRgb *>(img->constScanLine(sy + row)) + sx;
        uchar *d = pixel(dx, dy + row);
        for (int x = 0; x < w; ++x, d += 3) {
            const QRgb c = s[x];
            d[0] = uchar(qBlue(c));
            d[1] = uchar(qGreen(c));
            d[2] = uchar(qRed(c));
        }
    }
}

QRect cDIBSection::PaintPicture(cDIBSection &dest, int lDestLeft, int lDestTop, int lDestWidth,
                                int lDestHeight, int lSrcLeft, int lSrcTop) const
{
    if (!isCreated() || !dest.isCreated())
        return {};
    if (lDestWidth < 0)
        lDestWidth = m_width;
    if (lDestHeight < 0)
        lDestHeight = m_height;
    int sx = lSrcLeft, sy = lSrcTop, dx = lDestLeft, dy = lDestTop, w = lDestWidth, h = lDestHeight;
    if (!clipBlt(sx, sy, dx, dy, w, h, m_width, m_height, dest.m_width, dest.m_height))
        return {};
    const std::size_t bytes = std::size_t(w) * 3;
    if (&dest == this && dy > sy) {
        // Overlapping copy within one picture: go from the bottom up.
        for (int row = h - 1; row >= 0; --row)
            std::memmove(dest.pixel(dx, dy + row), pixel(sx, sy + row), bytes);
    } else {
        for (int row = 0; row < h; ++row)
            std::memmove(dest.pixel(dx, dy + row), pixel(sx, sy + row), bytes);
    }
    return QRect(dx, dy, w, h);
}

void cDIBSection::PaintPicture(QPainter &dest, int lDestLeft, int lDestTop, int lDestWidth,
                               int lDestHeight, int lSrcLeft, int lSrcTop) const
{
    if (!isCreated())
        return;
    if (lDestWidth < 0)
        lDestWidth = m_width;
    if (lDestHeight < 0)
        lDestHeight = m_height;
    int sx = lSrcLeft, sy = lSrcTop, dx = lDestLeft, dy = lDestTop, w = lDestWidth, h = lDestHeight;
    // Only the source is clipped here; the painter clips its own device.
    if (!clipBlt(sx, sy, dx, dy, w, h, m_width, m_height, INT_MAX / 2, INT_MAX / 2))
        return;
    cDIBSection part;
    if (!part.Create(w, h))
        return;
    PaintPicture(part, 0, 0, w, h, sx, sy);
    dest.drawImage(QPoint(dx, dy), part.pictureTo());
}

void cDIBSection::stretchInto(cDIBSection &dest, int dl, int dt, int dw, int dh, int sl, int st,
                              int sw, int sh) const
{
    if (!isCreated() || !dest.isCreated() || dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return;
    // Target positions, clipped to the target; each names its source column or row. Only the
    // positions inside the target are mapped, however large the rectangle asked for.
    const int ddx = dw < 0 ? -1 : 1;
    const int ddy = dh < 0 ? -1 : 1;
    const auto [x0, x1] = targetRange(dl, dw, dest.m_width);
    const auto [y0, y1] = targetRange(dt, dh, dest.m_height);
    const std::vector<int> cols = stretchMap(sl, sw, dw, m_width, x0, x1);
    const std::vector<int> rows = stretchMap(st, sh, dh, m_height, y0, y1);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const qint64 ty = qint64(dt) + ddy * (y0 + qint64(j));
        if (ty < 0 || ty >= dest.m_height || rows[j] < 0)
            continue;
        const uchar *srow = pixel(0, rows[j]);
        uchar *drow = dest.pixel(0, int(ty));
        for (std::size_t k = 0; k < cols.size(); ++k) {
            const qint64 tx = qint64(dl) + ddx * (x0 + qint64(k));
            if (tx < 0 || tx >= dest.m_width || cols[k] < 0)
                continue;
            const uchar *s = srow + 3 * std::ptrdiff_t(cols[k]);
            uchar *d = drow + 3 * std::ptrdiff_t(tx);
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}

void cDIBSection::StretchPicture(cDIBSection &dest, int lDestLeft, int lDestTop, int lDestWidth,
                                 int lDestHeight, int lSrcLeft, int lSrcTop, int lSrcWidth,
                                 int lSrcHeight) const
{
    if (&dest == this) {
        // Drawing onto itself: read from a copy so no pixel is read after it was written.
        const cDIBSection src = copy();
        src.stretchInto(dest, lDestLeft, lDestTop, lDestWidth, lDestHeight, lSrcLeft, lSrcTop,
                        lSrcWidth, lSrcHeight);
        return;
    }
    stretchInto(dest, lDestLeft, lDestTop, lDestWidth, lDestHeight, lSrcLeft, lSrcTop, lSrcWidth,
                lSrcHeight);
}

void cDIBSection::StretchPicture(QPainter &dest, int lDestLeft, int lDestTop, int lDestWidth,
                                 int lDestHeight, int lSrcLeft, int lSrcTop, int lSrcWidth,
                                 int lSrcHeight) const
{
    if (!isCreated() || lDestWidth == 0 || lDestHeight == 0 || lSrcWidth == 0 || lSrcHeight == 0)
        return;
    // Normalise the source to a rectangle read left to right and top to bottom; the mirrors
    // it carries are drawn through the painter's transform.
    const qint64 sx0 = lSrcWidth < 0 ? qint64(lSrcLeft) + lSrcWidth + 1 : lSrcLeft;
    const qint64 sy0 = lSrcHeight < 0 ? qint64(lSrcTop) + lSrcHeight + 1 : lSrcTop;
    const qint64 sw = std::abs(qint64(lSrcWidth)), sh = std::abs(qint64(lSrcHeight));
    const qint64 cx0 = std::max<qint64>(sx0, 0), cy0 = std::max<qint64>(sy0, 0);
    const qint64 cx1 = std::min<qint64>(sx0 + sw, m_width), cy1 = std::min<qint64>(sy0 + sh, m_height);
    if (cx1 <= cx0 || cy1 <= cy0)
        return;
    cDIBSection part;
    if (!part.Create(int(cx1 - cx0), int(cy1 - cy0)))
        return;
    PaintPicture(part, 0, 0, part.Width(), part.Height(), int(cx0), int(cy0));
    QImage img = part.pictureTo();
    const bool mirrorX = (lSrcWidth < 0) != (lDestWidth < 0);
    const bool mirrorY = (lSrcHeight < 0) != (lDestHeight < 0);
    if (mirrorX || mirrorY)
        img = img.mirrored(mirrorX, mirrorY);
    // Target rectangle of the whole (unclipped) source, normalised.
    const double scaleX = double(std::abs(qint64(lDestWidth))) / double(sw);
    const double scaleY = double(std::abs(qint64(lDestHeight))) / double(sh);
    const double dx0 = lDestWidth < 0 ? double(lDestLeft) + lDestWidth + 1 : lDestLeft;
    const double dy0 = lDestHeight < 0 ? double(lDestTop) + lDestHeight + 1 : lDestTop;
    const double offX = mirrorX ? double(sx0 + sw - cx1) : double(cx0 - sx0);
    const double offY = mirrorY ? double(sy0 + sh - cy1) : double(cy0 - sy0);
    const QRectF target(dx0 + offX * scaleX, dy0 + offY * scaleY, img.width() * scaleX,
                        img.height() * scaleY);
    // Colour-on-colour: no smoothing, and the painter keeps that mode afterwards.
    dest.setRenderHint(QPainter::SmoothPixmapTransform, false);
    dest.drawImage(target, img);
}

void cDIBSection::StretchLoadPicture(const cDIBSection &src, int lDestLeft, int lDestTop,
                                     int lDestWidth, int lDestHeight, int lSrcLeft, int lSrcTop,
                                     int lSrcWidth, int lSrcHeight)
{
    src.StretchPicture(*this, lDestLeft, lDestTop, lDestWidth, lDestHeight, lSrcLeft, lSrcTop,
                       lSrcWidth, lSrcHeight);
}

void cDIBSection::StretchLoadPicture(const QImage &src, int lDestLeft, int lDestTop, int lDestWidth,
                                     int lDestHeight, int lSrcLeft, int lSrcTop, int lSrcWidth,
                                     int lSrcHeight)
{
    cDIBSection s;
    s.CreateFromPicture(src);
    s.StretchPicture(*this, lDestLeft, lDestTop, lDestWidth, lDestHeight, lSrcLeft, lSrcTop,
                     lSrcWidth, lSrcHeight);
}
