#pragma once
// Pictures for the tests: buffers with a distinct colour at every position, one colour, grey
// rows or irregular noise, and window pictures of the same kinds.

#include "picture/dib_section.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>

namespace dibtest {

// A colour as blue, green, red; a failed expectation prints it as bgr(b, g, r).
struct Bgr : std::array<uchar, 3> {
    friend void PrintTo(const Bgr &c, std::ostream *os)
    {
        *os << "bgr(" << int(c[0]) << ", " << int(c[1]) << ", " << int(c[2]) << ")";
    }
};

// The pixel in column x of picture row y from the top.
inline Bgr px(const cDIBSection &d, int x, int y)
{
    const uchar *p = d.pixel(x, y);
    return {p[0], p[1], p[2]};
}

inline void setPx(cDIBSection &d, int x, int y, Bgr c)
{
    uchar *p = d.pixel(x, y);
    p[0] = c[0];
    p[1] = c[1];
    p[2] = c[2];
}

// The pixel in column x of memory row r (0 = bottom row).
inline Bgr at(const cDIBSection &d, int x, int r)
{
    return px(d, x, d.Height() - 1 - r);
}

inline void setAt(cDIBSection &d, int x, int r, Bgr c)
{
    setPx(d, x, d.Height() - 1 - r, c);
}

inline Bgr grey(int v)
{
    return {uchar(v), uchar(v), uchar(v)};
}

// The colour of a window picture's pixel as blue, green, red.
inline Bgr bgrOf(const QImage &img, int x, int y)
{
    const QRgb c = img.pixel(x, y);
    return {uchar(qBlue(c)), uchar(qGreen(c)), uchar(qRed(c))};
}

// A distinct colour for every position (up to 256 x 256 distinct values).
inline Bgr code(int x, int y)
{
    return {uchar(x), uchar(y), uchar(x * 7 + y * 13 + 1)};
}

// Marks every fill byte at the row ends with 0xAB.
inline void markPad(cDIBSection &d)
{
    for (int r = 0; r < d.Height(); ++r)
        for (int c = 3 * d.Width(); c < d.BytesPerScanLine(); ++c)
            d.scanLine(r)[c] = 0xAB;
}

// Fills the picture with code(x, y) and every fill byte with 0xAB.
inline void fillPattern(cDIBSection &d)
{
    for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width(); ++x)
            setPx(d, x, y, code(x, y));
    markPad(d);
}

// True when every fill byte holds `value`.
inline bool padIs(const cDIBSection &d, uchar value)
{
    for (int r = 0; r < d.Height(); ++r)
        for (int c = 3 * d.Width(); c < d.BytesPerScanLine(); ++c)
            if (d.scanLine(r)[c] != value)
                return false;
    return true;
}

// A w x h buffer whose pixel (x, y from the top) is colour(x, y); fill bytes 0xAB.
template <class F>
cDIBSection pictureOf(int w, int h, F colour)
{
    cDIBSection d;
    d.Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            setPx(d, x, y, colour(x, y));
    markPad(d);
    return d;
}

inline cDIBSection pattern(int w, int h)
{
    return pictureOf(w, h, code);
}

inline cDIBSection filled(int w, int h, Bgr c)
{
    return pictureOf(w, h, [c](int, int) { return c; });
}

// A picture whose pixels differ irregularly from their neighbours.
inline cDIBSection noisy(int w, int h)
{
    return pictureOf(w, h, [](int x, int y) {
        return Bgr{uchar((x * 37 + y * 91 + x * y * 13) & 255), uchar((x * x * 7 + y * 3) & 255),
                   uchar((y * y * 11 + x * 5 + 40) & 255)};
    });
}

// ---- window pictures ---------------------------------------------------------------------------

// An irregular colour picture; in Format_ARGB32 the alpha varies too.
inline QImage noisyImage(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage img(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba((x * 37 + y * 91 + x * y * 13) & 255, (x * x * 7 + y * 3) & 255,
                                     (y * y * 11 + x * 5 + 40) & 255,
                                     format == QImage::Format_ARGB32 ? (x * 9 + y) & 255 : 255));
    return img;
}

// A grey picture from rows of values (blue, green and red equal).
inline QImage greyImage(std::initializer_list<std::initializer_list<int>> rows)
{
    const int h = int(rows.size());
    const int w = int(rows.begin()->size());
    QImage img(w, h, QImage::Format_RGB32);
    int y = 0;
    for (const auto &row : rows) {
        int x = 0;
        for (int v : row)
            img.setPixel(x++, y, qRgb(v, v, v));
        ++y;
    }
    return img;
}

inline QImage uniformImage(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Saves the picture (its folder made when missing; the format from the ending unless given) and
// returns the path.
inline QString savedPicture(const QString &path, const QImage &img, const char *format = nullptr)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    EXPECT_TRUE(img.save(path, format)) << qPrintable(path);
    return path;
}

} // namespace dibtest
