#pragma once
// Legal TIFF files of each colour model, sample depth and number type, layout and compression,
// written by libtiff from one small pattern; the 8-bit twin of such a file (the same pattern at 8
// bits a sample, interleaved, in strips, uncompressed), and what libtiff's RGBA reader makes of a
// file: the colours every reader of the program is to give.
//
// Samples deeper than 8 bits hold their pattern level scaled up, moved by less than half a level
// (so that only the nearest-level rule brings them back to the twin's); shallower ones hold the
// level's top bits, and the twin the level those bits stand for.

#include "picture/dib_section.h"
#include "picture/tiff_memory.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace tiffkinds {

enum class Alpha { None, Unassociated, Associated };

// What the samples are.
struct Kind {
    quint16 photometric = PHOTOMETRIC_RGB;
    int colours = 3; // colour samples a pixel
    int bits = 8;
    quint16 format = SAMPLEFORMAT_UINT;
    Alpha alpha = Alpha::None;

    int samples() const { return colours + (alpha == Alpha::None ? 0 : 1); }
};

// How they lie in the file.
struct Layout {
    bool apart = false; // one plane a sample
    bool tiled = false; // tiles of 16 x 16, else strips of 8 rows
    quint16 compression = COMPRESSION_NONE;
    quint16 predictor = 0; // written where not 0
    bool bigEndian = false;
    int pages = 1; // each page the same picture
};

// The pattern's 8-bit level of sample s at (x, y): every level comes up, neighbours differ, and
// an alpha (the last sample of an alpha kind) runs from clear to opaque with both ends held.
inline int level(const Kind &k, int x, int y, int s)
{
    if (k.alpha != Alpha::None && s == k.colours)
        return x < 3 ? 255 : x > 33 ? 0 : (x * 29 + y * 11) & 255;
    return (x * 13 + y * 29 + s * 71 + (x * y) % 17) & 255;
}

// Less than half a level at `most` (the largest sample value), in steps of the value, different
// from pixel to pixel: what a sample may move by and still stand for its level.
inline double jitter(double most, int x, int y, int s)
{
    const double halfLevel = most / 255.0 / 2.0;
    return std::trunc(halfLevel * 0.9 * (double((x * 7 + y * 5 + s * 3) % 11) / 5.0 - 1.0));
}

// A palette's map of 1 << bits entries of 16 bits (not multiples of 257, so that the reading of
// 16-bit entries shows).
inline std::vector<quint16> paletteMap(int bits, int channel)
{
    std::vector<quint16> map(std::size_t(1) << bits);
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = quint16((i * (channel == 0 ? 40503u : channel == 1 ? 9973u : 26119u) + 12345u * unsigned(channel + 1)) & 0xFFFF);
    return map;
}

// The stored value of sample s at (x, y) for kind k: an unsigned whole number, or (format
// IEEEFP) a number from 0 to 1 in `real`.
inline quint64 stored(const Kind &k, int x, int y, int s, double &real)
{
    const int v = level(k, x, y, s);
    if (k.photometric == PHOTOMETRIC_PALETTE && s == 0)
        return quint64(v) & ((quint64(1) << k.bits) - 1); // an index
    if (k.format == SAMPLEFORMAT_IEEEFP) {
        real = std::clamp(v / 255.0 + jitter(1e6, x, y, s) / 1e6, 0.0, 1.0);
        return 0;
    }
    if (k.bits < 8)
        return quint64(v) >> (8 - k.bits);
    if (k.bits == 8)
        return quint64(v);
    const double most = std::ldexp(1.0, k.bits) - 1;
    return quint64(std::clamp(std::round(v * most / 255.0) + jitter(most, x, y, s), 0.0, most));
}

// The kind of the 8-bit twin: the same colours and alpha at 8 bits a sample (CIE L*a*b* keeps its
// depth, which the RGBA reader reads interleaved).
inline Kind twinKind(Kind k)
{
    if (k.photometric != PHOTOMETRIC_CIELAB)
        k.bits = 8;
    k.format = SAMPLEFORMAT_UINT;
    return k;
}

// The twin's value of sample s at (x, y) of kind k: the level the sample stands for.
inline quint64 twinValue(const Kind &k, int x, int y, int s)
{
    double unused = 0;
    if (k.photometric == PHOTOMETRIC_CIELAB || (k.photometric == PHOTOMETRIC_PALETTE && s == 0))
        return stored(k, x, y, s, unused);
    const int v = level(k, x, y, s);
    if (k.bits < 8 && k.format != SAMPLEFORMAT_IEEEFP) {
        const quint64 code = quint64(v) >> (8 - k.bits), most = (quint64(1) << k.bits) - 1;
        return code * 255 / most;
    }
    return quint64(v);
}

namespace detail {

// Packs `value` of `bits` into `row` as sample `index` (from the highest bit; words of 16, 32 or
// 64 bits in the machine's order, as libtiff takes them).
inline void put(QByteArray &row, qint64 index, int bits, quint16 format, quint64 value, double real)
{
    if (format == SAMPLEFORMAT_IEEEFP) {
        if (bits == 32) {
            const float f = float(real);
            std::memcpy(row.data() + 4 * index, &f, 4);
        } else {
            std::memcpy(row.data() + 8 * index, &real, 8);
        }
        return;
    }
    switch (bits) {
    case 8: row[index] = char(value); return;
    case 16: {
        const quint16 w = quint16(value);
        std::memcpy(row.data() + 2 * index, &w, 2);
        return;
    }
    case 32: {
        const quint32 w = quint32(value);
        std::memcpy(row.data() + 4 * index, &w, 4);
        return;
    }
    default:
        for (int b = 0; b < bits; ++b) {
            const qint64 bit = index * bits + b;
            if ((value >> (bits - 1 - b)) & 1)
                row[bit / 8] = char(uchar(row[bit / 8]) | (0x80 >> (bit % 8)));
        }
    }
}

} // namespace detail

// The file of w x h of kind k in layout l, its values given by value(x, y, s, real); empty where
// libtiff refuses to write it.
template <class Value>
QByteArray writtenWith(const Kind &k, const Layout &l, int w, int h, Value value)
{
    tiffmemory::MemoryFile f;
    f.writable = true;
    tiffmemory::Messages m;
    {
        const tiffmemory::Tiff tif = tiffmemory::openTiff(f, l.bigEndian ? "wb" : "wl", m);
        TIFF *t = tif.get();
        if (!t)
            return {};
        for (int page = 0; page < l.pages; ++page) {
            if (page > 0 && !TIFFWriteDirectory(t))
                return {};
            const int samples = k.samples();
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, quint32(w));
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, quint32(h));
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, quint16(k.bits));
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, quint16(samples));
            TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, k.format);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, k.photometric);
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, quint16(l.apart ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
            TIFFSetField(t, TIFFTAG_COMPRESSION, l.compression);
            if (l.predictor)
                TIFFSetField(t, TIFFTAG_PREDICTOR, l.predictor);
            if (k.alpha != Alpha::None) {
                const quint16 type = k.alpha == Alpha::Associated ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
                TIFFSetField(t, TIFFTAG_EXTRASAMPLES, quint16(1), &type);
            }
            std::vector<quint16> red, green, blue;
            if (k.photometric == PHOTOMETRIC_PALETTE) {
                red = paletteMap(k.bits, 0);
                green = paletteMap(k.bits, 1);
                blue = paletteMap(k.bits, 2);
                TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
            }
            constexpr int kTile = 16, kRows = 8;
            const int chunkW = l.tiled ? kTile : w, chunkH = l.tiled ? kTile : kRows;
            if (l.tiled) {
                TIFFSetField(t, TIFFTAG_TILEWIDTH, quint32(kTile));
                TIFFSetField(t, TIFFTAG_TILELENGTH, quint32(kTile));
            } else {
                TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, quint32(kRows));
            }
            const int planes = l.apart ? samples : 1, perPixel = l.apart ? 1 : samples;
            const qint64 rowBytes = (qint64(chunkW) * perPixel * k.bits + 7) / 8;
            for (int p = 0; p < planes; ++p)
                for (int cy = 0; cy < h; cy += chunkH)
                    for (int cx = 0; cx < w; cx += chunkW) {
                        QByteArray chunk;
                        for (int y = cy; y < cy + chunkH && (l.tiled || y < h); ++y) {
                            QByteArray row(rowBytes, '\0');
                            for (int x = cx; x < cx + chunkW; ++x)
                                for (int s = 0; s < perPixel; ++s) {
                                    double real = 0;
                                    const bool inside = x < w && y < h;
                                    const quint64 v = inside ? value(x, y, p + s, real) : 0;
                                    detail::put(row, qint64(x - cx) * perPixel + s, k.bits, k.format, v, real);
                                }
                            chunk += row;
                        }
                        const tmsize_t n = tmsize_t(chunk.size());
                        tiffmemory::beforeCoding(t, chunk.data(), chunk.size());
                        const tmsize_t done = l.tiled ? TIFFWriteEncodedTile(t, TIFFComputeTile(t, quint32(cx), quint32(cy), 0, quint16(p)), chunk.data(), n)
                                                      : TIFFWriteEncodedStrip(t, TIFFComputeStrip(t, quint32(cy), quint16(p)), chunk.data(), n);
                        if (done < 0)
                            return {};
                    }
        }
    }
    return m.failed() ? QByteArray() : f.bytes;
}

// The file of w x h of kind k in layout l, holding the pattern.
inline QByteArray written(const Kind &k, const Layout &l, int w, int h)
{
    return writtenWith(k, l, w, h, [&k](int x, int y, int s, double &real) { return stored(k, x, y, s, real); });
}

// The 8-bit twin of kind k's file of w x h.
inline QByteArray twin(const Kind &k, int w, int h)
{
    const Kind t = twinKind(k);
    return writtenWith(t, Layout{}, w, h, [&k](int x, int y, int s, double &) { return twinValue(k, x, y, s); });
}

// What libtiff's RGBA reader makes of the file, top row first: its colours into `rgb` (as the
// reader gives them: multiplied by an unassociated alpha, but interleaved grey as stored) and its
// alpha into `alpha`. False where
// the reader does not read it.
inline bool rgbaReading(const QByteArray &file, cDIBSection &rgb, cDIBSection &alpha)
{
    tiffmemory::MemoryFile f;
    f.bytes = file;
    f.mapped = true;
    tiffmemory::Messages m;
    const tiffmemory::Tiff tif = tiffmemory::openTiff(f, "r", m);
    quint32 w = 0, h = 0;
    char said[1024] = {};
    if (!tif || !TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h)
        || !TIFFRGBAImageOK(tif.get(), said))
        return false;
    std::vector<quint32> raster(std::size_t(w) * h);
    if (!TIFFReadRGBAImageOriented(tif.get(), w, h, raster.data(), ORIENTATION_TOPLEFT, 0) || m.failed()
        || !rgb.Create(int(w), int(h)) || !alpha.Create(int(w), int(h)))
        return false;
    for (quint32 y = 0; y < h; ++y)
        for (quint32 x = 0; x < w; ++x) {
            const quint32 p = raster[std::size_t(y) * w + x];
            uchar *d = rgb.pixel(int(x), int(y)), *a = alpha.pixel(int(x), int(y));
            d[0] = uchar(TIFFGetB(p));
            d[1] = uchar(TIFFGetG(p));
            d[2] = uchar(TIFFGetR(p));
            a[0] = a[1] = a[2] = uchar(TIFFGetA(p));
        }
    return true;
}

} // namespace tiffkinds
