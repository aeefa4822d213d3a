#pragma once
// Legal TIFF files that libtiff reads and the codec library does not, or not without help:
// samples kept apart in tiles under each compression libtiff here codes, BigTIFF, LogLuv colours,
// a directory with an entry of tag 0 (which libtiff passes over with a warning), a directory of
// thousands of private tags; each beside a twin of the same samples in a layout every reader takes
// (interleaved, in strips, LZW), where there is one.

#include "damaged_strips.h"
#include "tiff_written.h"

#include "picture/dib_section.h"
#include "picture/tiff_memory.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace libtiffpictures {

// How the samples lie in the file.
struct Layout {
    quint16 compression = COMPRESSION_NONE;
    bool apart = false; // one plane a sample
    bool tiled = false; // tiles of 16 x 16
    bool big = false;   // BigTIFF
    int samples = 3;    // RGB; 4: RGB and an unassociated alpha
    int bits = 8;       // 8 or 16
    quint16 photometric = PHOTOMETRIC_RGB;
    quint16 orientation = 0; // written where not 0
    quint32 rowsPerStrip = 8;
    quint16 predictor = 0; // written where not 0
};

// The samples of a picture of w x h, interleaved (16 bits in the machine's order): each tells
// where it stands, its low byte unlike its high one, and an alpha that runs through every level.
inline QByteArray samplesOf(int w, int h, int samples, int bits)
{
    QByteArray b(qsizetype(w) * h * samples * (bits / 8), '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int s = 0; s < samples; ++s) {
                const qsizetype i = (qsizetype(y) * w + x) * samples + s;
                const unsigned v = unsigned(x * 4099 + y * 257 + s * 1031 + 13);
                if (bits == 8) {
                    b[i] = char(s == 3 ? (x * 29 + y * 11) & 255 : v & 255);
                } else {
                    const quint16 word = quint16(v * 37);
                    std::memcpy(b.data() + 2 * i, &word, 2);
                }
            }
    return b;
}

// A TIFF of w x h of the interleaved `samples` in layout l, written by libtiff.
inline QByteArray written(const Layout &l, int w, int h, const QByteArray &samples)
{
    constexpr int kTile = 16;
    return tiffwritten::written(
        [&](TIFF *t) {
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, quint32(w));
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, quint32(h));
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, quint16(l.bits));
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, quint16(l.samples));
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, l.photometric);
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, quint16(l.apart ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
            TIFFSetField(t, TIFFTAG_COMPRESSION, l.compression);
            if (l.compression == COMPRESSION_JPEG)
                TIFFSetField(t, TIFFTAG_JPEGQUALITY, 95);
            if (l.samples == 4 && l.photometric == PHOTOMETRIC_RGB) {
                const quint16 alpha = EXTRASAMPLE_UNASSALPHA;
                TIFFSetField(t, TIFFTAG_EXTRASAMPLES, quint16(1), &alpha);
            }
            if (l.orientation)
                TIFFSetField(t, TIFFTAG_ORIENTATION, l.orientation);
            if (l.tiled) {
                TIFFSetField(t, TIFFTAG_TILEWIDTH, quint32(kTile));
                TIFFSetField(t, TIFFTAG_TILELENGTH, quint32(kTile));
            } else {
                TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, l.rowsPerStrip);
            }
            if (l.predictor)
                TIFFSetField(t, TIFFTAG_PREDICTOR, l.predictor);
            const int bytes = l.bits / 8, planes = l.apart ? l.samples : 1, perPixel = l.apart ? 1 : l.samples;
            // The sample s (of plane p) of pixel (x, y) into `to`.
            const auto put = [&](char *to, int x, int y, int p) {
                for (int s = 0; s < perPixel; ++s)
                    std::memcpy(to + qsizetype(s) * bytes,
                                samples.constData() + ((qsizetype(y) * w + x) * l.samples + p + s) * bytes, std::size_t(bytes));
            };
            for (int p = 0; p < planes; ++p) {
                if (l.tiled) {
                    for (int ty = 0; ty < h; ty += kTile)
                        for (int tx = 0; tx < w; tx += kTile) {
                            QByteArray tile(qsizetype(kTile) * kTile * perPixel * bytes, '\0');
                            for (int y = ty; y < std::min(h, ty + kTile); ++y)
                                for (int x = tx; x < std::min(w, tx + kTile); ++x)
                                    put(tile.data() + (qsizetype(y - ty) * kTile + (x - tx)) * perPixel * bytes, x, y, p);
                            if (TIFFWriteEncodedTile(t, TIFFComputeTile(t, quint32(tx), quint32(ty), 0, quint16(p)), tile.data(),
                                                     tmsize_t(tile.size()))
                                < 0)
                                return false;
                        }
                } else {
                    QByteArray row(qsizetype(w) * perPixel * bytes, '\0');
                    for (int y = 0; y < h; ++y) {
                        for (int x = 0; x < w; ++x)
                            put(row.data() + qsizetype(x) * perPixel * bytes, x, y, p);
                        if (TIFFWriteScanline(t, row.data(), quint32(y), quint16(p)) < 0)
                            return false;
                    }
                }
            }
            return true;
        }, l.big ? "w8" : "w");
}

// The twin of a layout: the same samples interleaved in strips of LZW, in a classic TIFF.
inline Layout twinOf(Layout l)
{
    l.compression = COMPRESSION_LZW;
    l.apart = l.tiled = l.big = false;
    return l;
}

// A picture of w x h in LogLuv colours (libtiff's 16-bit log luminance and 8-bit u and v a pixel,
// as it writes them from colours in XYZ): a ramp of luminance across and of colour down.
inline QByteArray logLuv(int w, int h)
{
    return tiffwritten::written(
        [&](TIFF *t) {
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, quint32(w));
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, quint32(h));
            TIFFSetField(t, TIFFTAG_COMPRESSION, quint16(COMPRESSION_SGILOG));
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, quint16(PHOTOMETRIC_LOGLUV));
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, quint16(3));
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, quint16(PLANARCONFIG_CONTIG));
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, quint32(8));
            TIFFSetField(t, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
            std::vector<float> row(std::size_t(3 * w));
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    row[std::size_t(3 * x)] = 0.05f + 0.9f * float(x) / float(w);
                    row[std::size_t(3 * x + 1)] = 0.05f + 0.9f * float(x) / float(w) * (0.6f + 0.4f * float(y) / float(h));
                    row[std::size_t(3 * x + 2)] = 0.3f + 0.5f * float(y) / float(h);
                }
                if (TIFFWriteScanline(t, row.data(), quint32(y), 0) < 0)
                    return false;
            }
            return true;
        });
}

// The colours libtiff's LogLuv codec itself gives a LogLuv file at 8 bits a sample (its own
// conversion to RGB), top row first.
inline cDIBSection logLuvAsLibtiffGivesIt(const QByteArray &file)
{
    cDIBSection out;
    tiffmemory::MemoryFile f;
    f.bytes = file;
    tiffmemory::Messages m;
    tiffmemory::Tiff tif = tiffmemory::openTiff(f, "r", m);
    quint32 w = 0, h = 0;
    if (!tif || !TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h)
        || !TIFFSetField(tif.get(), TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_8BIT) || !out.Create(int(w), int(h)))
        return {};
    QByteArray row(qsizetype(TIFFScanlineSize64(tif.get())), '\0');
    for (quint32 y = 0; y < h; ++y) {
        if (row.size() < qsizetype(3 * w) || TIFFReadScanline(tif.get(), row.data(), y, 0) < 0)
            return {};
        for (quint32 x = 0; x < w; ++x) {
            uchar *p = out.pixel(int(x), int(y));
            p[0] = uchar(row[3 * x + 2]);
            p[1] = uchar(row[3 * x + 1]);
            p[2] = uchar(row[3 * x]);
        }
    }
    return out;
}

// One entry of a directory: its tag, a type of libtiff's numbering, a count and a value or offset.
struct Entry {
    quint16 tag, type;
    quint32 count, value;
};

// The classic little-endian TIFF with `extra` entries in its first directory, all in the order of
// their tags: the directory is written anew after the file's end and the header names it. Empty
// for any other file.
inline QByteArray withEntries(const QByteArray &tiff, std::vector<Entry> extra)
{
    if (!tiff.startsWith(QByteArray("II*\0", 4)) || tiff.size() < 8)
        return {};
    const quint32 at = qFromLittleEndian<quint32>(tiff.constData() + 4);
    if (at + 2 > quint32(tiff.size()))
        return {};
    const quint16 n = qFromLittleEndian<quint16>(tiff.constData() + at);
    if (at + 2 + 12 * quint32(n) + 4 > quint32(tiff.size()))
        return {};
    std::vector<QByteArray> entries;
    for (quint16 k = 0; k < n; ++k)
        entries.push_back(tiff.mid(qsizetype(at + 2 + 12 * k), 12));
    for (const Entry &e : extra) {
        QByteArray b(12, '\0');
        qToLittleEndian<quint16>(e.tag, b.data());
        qToLittleEndian<quint16>(e.type, b.data() + 2);
        qToLittleEndian<quint32>(e.count, b.data() + 4);
        qToLittleEndian<quint32>(e.value, b.data() + 8);
        entries.push_back(b);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const QByteArray &a, const QByteArray &b) {
        return qFromLittleEndian<quint16>(a.constData()) < qFromLittleEndian<quint16>(b.constData());
    });
    QByteArray r = tiff;
    if (r.size() % 2)
        r.append('\0');
    const quint32 directory = quint32(r.size());
    QByteArray count(2, '\0');
    qToLittleEndian<quint16>(quint16(entries.size()), count.data());
    r += count;
    for (const QByteArray &e : entries)
        r += e;
    r += tiff.mid(qsizetype(at + 2 + 12 * n), 4);
    qToLittleEndian<quint32>(directory, r.data() + 4);
    return r;
}

// The pattern of 37 x 23 as old-style JPEG in one strip, its directory without the rows a strip
// (the one strip holds them all) and with an entry of tag 0.
inline QByteArray oldStyleJpegWithTagZero()
{
    QByteArray b = damagedstrips::oldStyleJpegTiff(damagedstrips::jpegStream(37, 23), 37, 23);
    const qsizetype rows = damagedstrips::detail::entryAt(b, TIFFTAG_ROWSPERSTRIP);
    if (rows < 0)
        return {};
    // The entry of the rows a strip becomes one of tag 0.
    qToLittleEndian<quint16>(0, b.data() + rows);
    return withEntries(b, {});
}

// A smooth picture of w x h coded as a progressive JPEG stream, its red, green and blue coded as
// they are (none subsampled).
inline QByteArray progressiveJpeg(int w, int h)
{
    return jpegmemory::coded(
        w, h, 3, JCS_RGB, 92,
        [](jpeg_compress_struct &cinfo) {
            jpeg_set_colorspace(&cinfo, JCS_RGB);
            jpeg_simple_progression(&cinfo);
        },
        [w](int y, JSAMPLE *row) {
            for (int x = 0; x < w; ++x) {
                row[3 * x] = JSAMPLE(40 + 4 * x);
                row[3 * x + 1] = JSAMPLE(60 + 5 * y);
                row[3 * x + 2] = JSAMPLE(200 - 2 * x - 3 * y);
            }
        });
}

// A TIFF of RGB in one strip of JPEG data, the strip the progressive stream `jpeg` of w x h.
inline QByteArray progressiveJpegStrip(const QByteArray &jpeg, int w, int h)
{
    return damagedstrips::withRawStrips({"Jpeg", COMPRESSION_JPEG, false}, w, h, h, {jpeg});
}

} // namespace libtiffpictures
