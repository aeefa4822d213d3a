/*
 * Cuts rectangles out of picture buffers or images into new images, and converts lengths between
 * pixels and twips. The conversions without a scale ask the primary screen at each call and hand
 * its values to the ones that do the arithmetic. Nothing is kept between calls.
 */
#include "picture/window_picture.h"

#include "picture/dib_section.h"
#include "picture/picture_math.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>

QImage hDCToPicture(const cDIBSection &src, int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    cDIBSection part;
    if (!part.Create(width, height))
        return QImage();
    src.PaintPicture(part, 0, 0, width, height, left, top);
    return part.pictureTo();
}

QImage hDCToPicture(const QImage &src, int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage out(width, height, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    // A new QImage starts with undefined pixels, and the copy below may not reach them all.
    out.fill(Qt::black);
    // With left = -2 and width = 10, from starts at column 0, so its pixels land at column 2 of
    // out.
    const QRect from = QRect(left, top, width, height).intersected(src.rect());
    if (!from.isEmpty()) {
        const QImage rgb = src.format() == QImage::Format_RGB32 ? src : src.convertToFormat(QImage::Format_RGB32);
        for (int y = from.top(); y <= from.bottom(); ++y)
            std::copy_n(reinterpret_cast<const QRgb *>(rgb.constScanLine(y)) + from.left(), from.width(),
                        reinterpret_cast<QRgb *>(out.scanLine(y - top)) + (from.left() - left));
    }
    return out;
}

namespace {

int twipsPerPixel(bool horizontal)
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen)
        return 15;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    // Written as a negation so that NaN also falls back to 15.
    if (!(dpi > 0))
        return 15;
    // 96 dpi gives 15, 144 dpi gives 10; the floor of 1 keeps divNearest from answering 0 for
    // everything.
    return std::max(1, picmath::Nearest(1440.0 / dpi));
}

int divNearest(int v, int tpp)
{
    return tpp > 0 ? picmath::Nearest(double(v) / double(tpp)) : 0;
}

} // namespace

int twipsPerPixelX()
{
    return twipsPerPixel(true);
}

int twipsPerPixelY()
{
    return twipsPerPixel(false);
}

std::pair<int, int> PixelsToTwips(int x, int y, int tppX, int tppY)
{
    auto mul = [](int v, int tpp) {
        // Multiplied in 64 bits, then clamped: 200000000 * 15 gives INT_MAX instead of
        // overflowing.
        return int(std::clamp<qint64>(qint64(v) * tpp, INT_MIN, INT_MAX));
    };
    return {mul(x, tppX), mul(y, tppY)};
}

std::pair<int, int> PixelsToTwips(int x, int y)
{
    return PixelsToTwips(x, y, twipsPerPixelX(), twipsPerPixelY());
}

std::pair<int, int> TwipsToPixels(int x, int y, int tppX, int tppY)
{
    return {divNearest(x, tppX), divNearest(y, tppY)};
}

std::pair<int, int> TwipsToPixels(int x, int y)
{
    return TwipsToPixels(x, y, twipsPerPixelX(), twipsPerPixelY());
}
