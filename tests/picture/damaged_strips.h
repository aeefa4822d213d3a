#pragma once
// TIFF files of one strip (or of two tiles) whose coded data the codec cannot decode, under each
// compression the TIFF library here decodes: the strip replaced by junk (of 100 bytes, or three
// times as long as its rows, which the codec of PackBits only warns about), cut to half of what the
// codec wrote, or replaced by zeros; the second of two tiles so damaged. Beside them the files the
// coded-data rules refuse from their bytes before a codec sees them, one a rule (tiffCodedDataRefusal
// names its rules after these damages): strips missing from the directory, a strip past the end of
// the file, the codec's strip with the size it declares made far larger than the strip (JPEG,
// WebP, JBIG: the codec would take the memory and time of the size it reads), more samples a pixel
// than the checks judge. Among them the small files found to cost far more than their bytes: a
// JBIG header whose number of lines stands straight after it (where the codec does not look for
// it), a JPEG frame after stray bytes, a flat picture of 9000 x 9000 in a few hundred bytes of
// arithmetic coding, JBIG strips in 65 and in 2561 samples a pixel. The codec library shows a
// damaged strip as black, or as far as it goes; every path is to refuse each with the reason
// instead, and a batch run is to leave it as it is. Beside them, legal files the codec library
// warns about and reads whole, which every path is to read.

#include "../common/jpeg_in_memory.h"
#include "picture_bytes.h"
#include "tiff_written.h"

#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/tiff_memory.h"

#include <QByteArray>
#include <QBuffer>
#include <QString>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace damagedstrips {

enum class Damage {
    Junk,
    Cut,
    Zero,
    LongJunk,
    DeclaresMore,
    Missing,
    PastTheEnd,
    ManySamples,
    ManySamplesNoCounts,
    LinesAfterItsHeader,
    LinesPastItsAssumedCount,
    StrayBytesBeforeItsFrame,
    CutAfterStrayBytes,
    Arithmetic9000,
};

struct Coding {
    const char *name;
    quint16 compression;
    bool bilevel; // the fax and JBIG codings take one bit a pixel only
};

// The compressions of the table that the TIFF library here decodes.
inline std::vector<Coding> codings()
{
    static const Coding all[] = {
        {"Lzw", COMPRESSION_LZW, false},          {"Deflate", COMPRESSION_ADOBE_DEFLATE, false},
        {"PackBits", COMPRESSION_PACKBITS, false}, {"Jpeg", COMPRESSION_JPEG, false},
        {"Zstd", COMPRESSION_ZSTD, false},         {"Lzma", COMPRESSION_LZMA, false},
        {"WebP", COMPRESSION_WEBP, false},         {"FaxG3", COMPRESSION_CCITTFAX3, true},
        {"FaxG4", COMPRESSION_CCITTFAX4, true},    {"Jbig", COMPRESSION_JBIG, true},
    };
    std::vector<Coding> r;
    for (const Coding &c : all)
        if (TIFFIsCODECConfigured(c.compression))
            r.push_back(c);
    return r;
}

inline const char *damageName(Damage d)
{
    switch (d) {
    case Damage::Junk: return "Junk";
    case Damage::Cut: return "Cut";
    case Damage::Zero: return "Zero";
    case Damage::LongJunk: return "LongJunk";
    case Damage::DeclaresMore: return "DeclaresMore";
    case Damage::Missing: return "Missing";
    case Damage::PastTheEnd: return "PastTheEnd";
    case Damage::ManySamples: return "ManySamples";
    case Damage::ManySamplesNoCounts: return "ManySamplesNoCounts";
    case Damage::LinesAfterItsHeader: return "LinesAfterItsHeader";
    case Damage::LinesPastItsAssumedCount: return "LinesPastItsAssumedCount";
    case Damage::StrayBytesBeforeItsFrame: return "StrayBytesBeforeItsFrame";
    case Damage::CutAfterStrayBytes: return "CutAfterStrayBytes";
    case Damage::Arithmetic9000: return "Arithmetic9000";
    }
    return "";
}

// Whether the coding's data declare the size of their own picture.
inline bool declaresItsSize(const Coding &c)
{
    return c.compression == COMPRESSION_JPEG || c.compression == COMPRESSION_WEBP || c.compression == COMPRESSION_JBIG;
}

// `n` bytes that no codec takes for its data (the same bytes every time).
inline QByteArray junk(int n)
{
    QByteArray b;
    quint32 x = 0x2545F491u;
    for (int i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b.append(char(x >> 24));
    }
    return b;
}

namespace detail {

inline void setTags(TIFF *tif, const Coding &c, int w, int h, int rowsPerStrip = 0)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, quint32(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, quint32(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, quint16(c.bilevel ? 1 : 8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, quint16(c.bilevel ? 1 : 3));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, quint16(c.bilevel ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, quint16(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, quint32(rowsPerStrip ? rowsPerStrip : h));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, c.compression);
    // Each JPEG strip a whole JPEG stream, its tables with it.
    if (c.compression == COMPRESSION_JPEG)
        TIFFSetField(tif, TIFFTAG_JPEGTABLESMODE, 0);
}

} // namespace detail

// The file of w x h whose strips of `rowsPerStrip` rows have the coded bytes `strips`; with
// `pages` above 1, as many pages each of those strips.
inline QByteArray withRawStrips(const Coding &c, int w, int h, int rowsPerStrip, const std::vector<QByteArray> &strips,
                                int pages = 1)
{
    return tiffwritten::written(
        [&](TIFF *t) {
            for (int page = 0; page < pages; ++page) {
                detail::setTags(t, c, w, h, rowsPerStrip);
                for (std::size_t s = 0; s < strips.size(); ++s)
                    if (TIFFWriteRawStrip(t, quint32(s), const_cast<char *>(strips[s].constData()),
                                          tmsize_t(strips[s].size())) < 0)
                        return false;
                if (page + 1 < pages && !TIFFWriteDirectory(t))
                    return false;
            }
            return true;
        });
}

// The rows of a pattern of w x h: red, green and blue bytes a pixel, or a bit a pixel.
inline QByteArray patternRows(int w, int h, bool bilevel)
{
    const int rowBytes = bilevel ? (w + 7) / 8 : 3 * w;
    QByteArray pixels(qsizetype(rowBytes) * h, '\0');
    for (int i = 0; i < pixels.size(); ++i)
        pixels[i] = char(bilevel ? ((i / rowBytes) % 3 == 0 ? 0x0F : 0xC3) : (i * 7 + i / rowBytes * 13) & 255);
    return pixels;
}

namespace detail {

// The coded strip (or, with `tiled`, tile) the codec writes for a picture of a pattern of w x h (of
// one colour where `blank`).
inline QByteArray coded(const Coding &c, int w, int h, bool blank, bool tiled)
{
    QByteArray pixels = patternRows(w, h, c.bilevel);
    if (blank)
        pixels.fill('\0');
    const QByteArray bytes = tiffwritten::written(
        [&](TIFF *t) {
            setTags(t, c, w, h);
            if (tiled && (!TIFFSetField(t, TIFFTAG_TILEWIDTH, quint32(w))
                          || !TIFFSetField(t, TIFFTAG_TILELENGTH, quint32(h))))
                return false;
            if ((tiled ? TIFFWriteEncodedTile(t, 0, pixels.data(), tmsize_t(pixels.size()))
                       : TIFFWriteEncodedStrip(t, 0, pixels.data(), tmsize_t(pixels.size())))
                < 0)
                return false;
            return true;
        });
    if (bytes.isEmpty())
        return {};
    tiffmemory::MemoryFile f;
    f.bytes = bytes;
    tiffmemory::Messages m;
    tiffmemory::Tiff back = tiffmemory::openTiff(f, "r", m);
    if (!back)
        return {};
    QByteArray raw(qsizetype(tiled ? TIFFGetStrileByteCount(back.get(), 0) : TIFFRawStripSize64(back.get(), 0)), '\0');
    if (raw.isEmpty()
        || (tiled ? TIFFReadRawTile(back.get(), 0, raw.data(), tmsize_t(raw.size()))
                  : TIFFReadRawStrip(back.get(), 0, raw.data(), tmsize_t(raw.size())))
               != raw.size())
        return {};
    return raw;
}

} // namespace detail

// The coded strip the codec writes for a picture of a pattern of w x h (of one colour where
// `blank`).
inline QByteArray codedStrip(const Coding &c, int w, int h, bool blank = false)
{
    return detail::coded(c, w, h, blank, false);
}

// The size of the tiles below: the least the format allows.
constexpr int kTileSide = 16;

// The coded tile the codec writes for a pattern of kTileSide x kTileSide.
inline QByteArray codedTile(const Coding &c)
{
    return detail::coded(c, kTileSide, kTileSide, false, true);
}

// The file of w x h in tiles of kTileSide x kTileSide (across, then down) whose coded bytes are
// `tiles`.
inline QByteArray withRawTiles(const Coding &c, int w, int h, const std::vector<QByteArray> &tiles)
{
    return tiffwritten::written(
        [&](TIFF *tif) {
            detail::setTags(tif, c, w, h);
            if (!TIFFSetField(tif, TIFFTAG_TILEWIDTH, quint32(kTileSide))
                || !TIFFSetField(tif, TIFFTAG_TILELENGTH, quint32(kTileSide)))
                return false;
            for (std::size_t t = 0; t < tiles.size(); ++t)
                if (TIFFWriteRawTile(tif, quint32(t), const_cast<char *>(tiles[t].constData()), tmsize_t(tiles[t].size()))
                    < 0)
                    return false;
            return true;
        });
}

// Numbers of 32 bits, most significant byte first, into b from `at`; their bits in the other
// order within each byte where `reversed`.
inline void putBe32(QByteArray &b, qsizetype at, std::initializer_list<quint32> values, bool reversed = false)
{
    for (const quint32 v : values)
        for (int k = 3; k >= 0; --k, ++at) {
            uchar byte = uchar(v >> (8 * k));
            if (reversed) {
                uchar r = 0;
                for (int bit = 0; bit < 8; ++bit)
                    r = uchar(r | (((byte >> bit) & 1) << (7 - bit)));
                byte = r;
            }
            b[at] = char(byte);
        }
}

// The codec's own strip of a picture of one colour whose data declare a far larger picture:
// JBIG's header 65504 x 120000 pixels in a stripe of 120,000 lines (the codec gives them all from
// the few bytes there are: about 1 GB in half a minute), a JPEG frame of 9000 x 9000, a WebP
// picture of 16383 x 16383. Empty for another coding.
inline QByteArray declaringMore(const Coding &c, int w, int h)
{
    QByteArray s = codedStrip(c, w, h, true);
    if (s.isEmpty())
        return {};
    if (c.compression == COMPRESSION_JBIG) {
        // Width, lines and lines a stripe after the first four bytes; the codec library writes
        // the bits of each byte in reverse (the file's fill order).
        putBe32(s, 4, {65504, 120000, 120000}, true);
        return s;
    }
    if (c.compression == COMPRESSION_JPEG) {
        const qsizetype frame = s.indexOf(QByteArray("\xFF\xC0", 2));
        if (frame < 0)
            return {};
        for (const qsizetype at : {frame + 5, frame + 7}) {
            s[at] = char(9000 >> 8);
            s[at + 1] = char(9000 & 255);
        }
        return s;
    }
    if (c.compression == COMPRESSION_WEBP) {
        // The lossy picture's frame: its start code, then width and height of 14 bits.
        const qsizetype frame = s.indexOf(QByteArray("\x9D\x01\x2A", 3));
        if (frame < 0)
            return {};
        for (const qsizetype at : {frame + 3, frame + 5}) {
            s[at] = char(0xFF);
            s[at + 1] = char(0x3F);
        }
        return s;
    }
    return {};
}

// ---- small files that declare far more than their bytes --------------------------------------

namespace detail {

// Where the entry of `tag` lies in the first directory of a little-endian TIFF (as libtiff writes
// them here); -1 where it has none.
inline qsizetype entryAt(const QByteArray &b, quint16 tag)
{
    if (!b.startsWith("II") || b.size() < 8)
        return -1;
    const quint32 directory = qFromLittleEndian<quint32>(b.constData() + 4);
    if (directory + 2 > quint32(b.size()))
        return -1;
    const quint32 entries = qFromLittleEndian<quint16>(b.constData() + directory);
    for (quint32 k = 0; k < entries && directory + 14 + 12 * k <= quint32(b.size()); ++k) {
        const qsizetype at = qsizetype(directory + 2 + 12 * k);
        if (qFromLittleEndian<quint16>(b.constData() + at) == tag)
            return at;
    }
    return -1;
}

} // namespace detail

// The TIFF with the value of its first directory's entry of `tag` (one SHORT or LONG, which
// stands in the entry) made `value`; empty where it has no such entry.
inline QByteArray withEntryValue(QByteArray b, quint16 tag, quint32 value)
{
    const qsizetype at = detail::entryAt(b, tag);
    if (at < 0)
        return {};
    if (qFromLittleEndian<quint16>(b.constData() + at + 2) == 3)
        qToLittleEndian<quint16>(quint16(value), b.data() + at + 8);
    else
        qToLittleEndian<quint32>(value, b.data() + at + 8);
    return b;
}

// The TIFF with its first directory's entry of `tag` renamed to a tag no reader knows, so that
// the directory no longer gives it; empty where it has no such entry.
inline QByteArray withoutEntry(QByteArray b, quint16 tag)
{
    const qsizetype at = detail::entryAt(b, tag);
    if (at < 0)
        return {};
    qToLittleEndian<quint16>(65000, b.data() + at);
    return b;
}

// The codec's own JBIG strip of 37 x 23 whose header declares 2,000,000,000 lines, the number of
// lines of the picture (23) given straight after the header: the codec's scan for such a number
// passes over a marker that stands there, keeps the header's lines and takes memory for them.
inline QByteArray jbigLinesStraightAfterItsHeader()
{
    QByteArray s = codedStrip({"Jbig", COMPRESSION_JBIG, true}, 37, 23);
    if (s.size() < 20)
        return {};
    putBe32(s, 8, {2000000000}, true);
    QByteArray lines("\xFF\xA0\0\0\0\0", 6); // the marker (0xFF 0x05), bits reversed, and 23
    putBe32(lines, 2, {23}, true);
    return s.insert(20, lines);
}

// The codec's own JBIG strip of w x h whose header declares 2,000,000,000 lines, in a file
// without byte counts whose last bytes, after the directory, give the picture's lines: past the
// bytes the codec library assumes for the strip (the file's beside its header and directory), so
// that the codec keeps the header's lines and takes memory for them.
inline QByteArray jbigLinesPastItsAssumedCount(int w, int h)
{
    const Coding jbig{"Jbig", COMPRESSION_JBIG, true};
    QByteArray s = codedStrip(jbig, w, h);
    if (s.size() < 20)
        return {};
    putBe32(s, 8, {2000000000}, true);
    QByteArray lines("\xFF\xA0\0\0\0\0", 6); // the marker (0xFF 0x05), bits reversed, and h
    putBe32(lines, 2, {quint32(h)}, true);
    const QByteArray b = withoutEntry(withRawStrips(jbig, w, h, h, {s}), 279);
    return b.isEmpty() ? b : b + lines;
}

// A flat grey picture of w x h coded as a JPEG stream in arithmetic coding, sequential or
// `progressive` (red, green and blue coded as they are, none subsampled), its frame then made to
// declare dw x dh pixels. The arithmetic decoder takes the end of the data as zeros, legally: such
// a stream gives the whole picture it declares from a few hundred bytes, without a word.
inline QByteArray arithmeticJpeg(int w, int h, int dw, int dh, bool progressive = false)
{
    // (At the quality the codec's defaults have.)
    QByteArray s = jpegmemory::coded(
        w, h, 3, JCS_RGB, 75,
        [&](jpeg_compress_struct &cinfo) {
            jpeg_set_colorspace(&cinfo, JCS_RGB);
            cinfo.arith_code = TRUE;
            if (progressive)
                jpeg_simple_progression(&cinfo);
        },
        [&](int, JSAMPLE *row) { std::fill(row, row + std::size_t(w) * 3, JSAMPLE(0x80)); });
    const qsizetype frame = s.indexOf(QByteArray(progressive ? "\xFF\xCA" : "\xFF\xC9", 2));
    if (frame < 0)
        return {};
    s[frame + 5] = char(dh >> 8);
    s[frame + 6] = char(dh & 255);
    s[frame + 7] = char(dw >> 8);
    s[frame + 8] = char(dw & 255);
    return s;
}

// The codec's own JPEG strip of a 16 x 16 picture, its frame made to declare 9000 x 9000 pixels,
// with two stray bytes after its start marker (which the JPEG codec steps over).
inline QByteArray jpegStrayBytesBeforeItsFrame()
{
    QByteArray s = codedStrip({"Jpeg", COMPRESSION_JPEG, false}, 16, 16, true);
    const qsizetype frame = s.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0)
        return {};
    for (const qsizetype at : {frame + 5, frame + 7}) {
        s[at] = char(9000 >> 8);
        s[at + 1] = char(9000 & 255);
    }
    return s.insert(2, QByteArray("\x12\x34", 2));
}

namespace detail {

// The value that stands in the first directory's entry of `tag` (one SHORT or LONG); -1 where
// the directory has no such entry.
inline qint64 entryValue(const QByteArray &b, quint16 tag)
{
    const qsizetype at = entryAt(b, tag);
    if (at < 0)
        return -1;
    return qFromLittleEndian<quint16>(b.constData() + at + 2) == 3 ? qFromLittleEndian<quint16>(b.constData() + at + 8)
                                                                    : qFromLittleEndian<quint32>(b.constData() + at + 8);
}

} // namespace detail

// A w x h TIFF of one strip under coding c, the strip damaged by d: 100 bytes of junk (as many
// as `bytes` says, when it says), junk three times as long as its rows, the first half of the
// codec's own strip, 100 zeros, or the codec's strip declaring a far larger picture; the codec's
// own strip where the directory names it wrongly: with rows a strip that make two strips of the
// picture, with a byte count 40 bytes past the end of the file, with 65 samples a pixel (a JBIG
// strip whose header declares 2,000,000,000 lines) or with 2561 and no byte counts (the strip
// declaring a far larger picture); the JBIG strip of lines given straight after its header or
// after the directory of a file without byte counts (jbigLinesPastItsAssumedCount), the
// JPEG strip of a 9000 x 9000 frame after stray bytes (in a 9000 x 9000 TIFF, whatever w and h);
// the first half of the JPEG codec's strip with two stray bytes after its start marker (the codec
// warns of those first, and libjpeg then passes on no warning of the missing half); a flat picture
// arithmetic-coded in a few hundred bytes whose frame declares 9000 x 9000 pixels (9000 x 9000).
inline QByteArray tiff(const Coding &c, Damage d, int w = 37, int h = 23, int bytes = 100)
{
    const auto own = [&] { return withRawStrips(c, w, h, h, {codedStrip(c, w, h)}); };
    switch (d) {
    case Damage::Junk: return withRawStrips(c, w, h, h, {junk(bytes)});
    case Damage::LongJunk: return withRawStrips(c, w, h, h, {junk(3 * patternRows(w, h, c.bilevel).size())});
    case Damage::Zero: return withRawStrips(c, w, h, h, {QByteArray(bytes, '\0')});
    case Damage::Cut: {
        const QByteArray whole = codedStrip(c, w, h);
        return whole.isEmpty() ? QByteArray() : withRawStrips(c, w, h, h, {whole.left(whole.size() / 2)});
    }
    case Damage::DeclaresMore: {
        const QByteArray more = declaringMore(c, w, h);
        return more.isEmpty() ? QByteArray() : withRawStrips(c, w, h, h, {more});
    }
    case Damage::Missing: return withEntryValue(own(), 278, quint32(h + 1) / 2);
    case Damage::PastTheEnd: {
        const QByteArray b = own();
        const qint64 offset = detail::entryValue(b, 273);
        return offset < 0 ? QByteArray() : withEntryValue(b, 279, quint32(b.size() - offset + 40));
    }
    case Damage::ManySamples: {
        QByteArray strip = codedStrip(c, w, h);
        if (c.compression == COMPRESSION_JBIG && strip.size() >= 20)
            putBe32(strip, 8, {2000000000}, true);
        return withEntryValue(withRawStrips(c, w, h, h, {strip}), 277, 65);
    }
    case Damage::ManySamplesNoCounts: {
        const QByteArray more = declaringMore(c, w, h);
        return more.isEmpty() ? QByteArray() : withoutEntry(withEntryValue(withRawStrips(c, w, h, h, {more}), 277, 2561), 279);
    }
    case Damage::LinesAfterItsHeader: return withRawStrips(c, w, h, h, {jbigLinesStraightAfterItsHeader()});
    case Damage::LinesPastItsAssumedCount: return jbigLinesPastItsAssumedCount(w, h);
    case Damage::StrayBytesBeforeItsFrame: return withRawStrips(c, 9000, 9000, 9000, {jpegStrayBytesBeforeItsFrame()});
    case Damage::Arithmetic9000: return withRawStrips(c, 9000, 9000, 9000, {arithmeticJpeg(16, 16, 9000, 9000)});
    case Damage::CutAfterStrayBytes: {
        const QByteArray whole = codedStrip(c, w, h);
        return withRawStrips(c, w, h, h, {whole.left(whole.size() / 2).insert(2, QByteArray("\x12\x34", 2))});
    }
    }
    return {};
}

// A TIFF of 29 x 14 in two tiles under coding c, the codec's own first and the second damaged by
// d (junk, cut, zeros as above).
inline QByteArray tiledTiff(const Coding &c, Damage d)
{
    const QByteArray whole = codedTile(c);
    if (whole.isEmpty())
        return {};
    const QByteArray damaged = d == Damage::Junk ? junk(100) : d == Damage::Zero ? QByteArray(100, '\0') : whole.left(whole.size() / 2);
    return withRawTiles(c, 2 * kTileSide - 3, kTileSide - 2, {whole, damaged});
}

// ---- old-style JPEG ---------------------------------------------------------------------------

// A JPEG stream of the pattern of w x h as the program's JPEG writer codes it, with `extra` bytes
// (none a marker's) before its end marker.
inline QByteArray jpegStream(int w, int h, const QByteArray &extra = {})
{
    const QByteArray rgb = patternRows(w, h, false);
    cDIBSection picture;
    if (!picture.Create(w, h))
        return {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char *c = rgb.constData() + 3 * (qsizetype(y) * w + x);
            uchar *p = picture.pixel(x, y);
            p[0] = uchar(c[2]);
            p[1] = uchar(c[1]);
            p[2] = uchar(c[0]);
        }
    QBuffer out;
    if (!out.open(QIODevice::WriteOnly) || !encodeJpegTo(picture, 90, out))
        return {};
    const QByteArray b = out.data();
    return b.left(b.size() - 2) + extra + b.right(2);
}

// A TIFF of old-style JPEG compression as such writers made them: one strip that is the whole
// JPEG stream, which the directory names as the picture's interchange stream as well.
inline QByteArray oldStyleJpegTiff(const QByteArray &jpeg, int w, int h)
{
    using picbytes::le16;
    using picbytes::le32;
    constexpr int kEntries = 13;
    const qint64 bitsAt = 8 + 2 + 12 * kEntries + 4, streamAt = bitsAt + 6;
    QByteArray b("II*\0", 4);
    le32(b, 8);
    le16(b, kEntries);
    const auto entry = [&b](int tag, int type, qint64 count, qint64 value) {
        le16(b, tag);
        le16(b, type);
        le32(b, count);
        le32(b, value);
    };
    entry(256, 4, 1, w);
    entry(257, 4, 1, h);
    entry(258, 3, 3, bitsAt);
    entry(259, 3, 1, 6);  // old-style JPEG
    entry(262, 3, 1, 6);  // YCbCr
    entry(273, 4, 1, streamAt);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, h);
    entry(279, 4, 1, jpeg.size());
    entry(284, 3, 1, 1);
    entry(513, 4, 1, streamAt); // the interchange stream
    entry(514, 4, 1, jpeg.size());
    entry(530, 3, 2, 2 | 2 << 16); // chroma halved both ways
    le32(b, 0);
    for (int k = 0; k < 3; ++k)
        le16(b, 8);
    return b + jpeg;
}

// ---- files the codec library warns about, and reads whole -------------------------------------

// Bytes as LZW codes of the old style, as TIFF writers of the 1980s wrote them: the bits of each
// code least significant first, and the codes one bit wider only once the table has outgrown
// their width. The codec library reads them exactly, with a warning.
inline QByteArray oldStyleLzw(const QByteArray &bytes)
{
    constexpr int kClear = 256, kEnd = 257, kFirst = 258, kMost = 4093;
    QByteArray out;
    quint32 bits = 0;
    int held = 0;
    // The reader's table: where its next entry goes and how wide a code is.
    int readerNext = kFirst, width = 9;
    bool afterClear = true;
    const auto put = [&](int code) {
        bits |= quint32(code) << held;
        for (held += width; held >= 8; held -= 8, bits >>= 8)
            out.append(char(bits & 0xFF));
        if (code == kClear) {
            readerNext = kFirst;
            width = 9;
            afterClear = true;
        } else if (!std::exchange(afterClear, false) && ++readerNext > (1 << width) - 1) {
            ++width;
        }
    };
    std::map<std::pair<int, uchar>, int> table;
    int next = kFirst;
    put(kClear);
    int w = bytes.isEmpty() ? -1 : uchar(bytes[0]);
    for (qsizetype i = 1; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        const auto found = table.find({w, c});
        if (found != table.end()) {
            w = found->second;
            continue;
        }
        put(w);
        table[{w, c}] = next++;
        w = c;
        if (next == kMost) {
            put(kClear);
            table.clear();
            next = kFirst;
        }
    }
    if (w >= 0)
        put(w);
    put(kEnd);
    if (held > 0)
        out.append(char(bits & 0xFF));
    return out;
}

// A legal file of 37 x 23 pixels that the codec library warns about and reads whole all the same.
struct Legal {
    std::string name;
    QByteArray bytes;
    // A file of the same picture the library reads without a word: every path gives its pixels.
    // Where there is none, the JPEG stream whose picture every path gives up to the rounding of
    // another decoder.
    QByteArray twin;
    QByteArray jpeg;
    // The turn writes the picture back in the file's coding (not so old-style JPEG, which no
    // writer writes).
    bool turned = true;
};

inline void PrintTo(const Legal &l, std::ostream *os)
{
    *os << l.name;
}

// The pattern coded as a Deflate strip in a directory the codec library warns about: a tag no
// reader knows, and an ASCII value (the picture's description) without its terminating zero.
inline QByteArray withWarnedTags()
{
    const Coding deflate{"Deflate", COMPRESSION_ADOBE_DEFLATE, false};
    const QByteArray strip = codedStrip(deflate, 37, 23);
    QByteArray b = tiffwritten::written(
        [&](TIFF *t) {
            detail::setTags(t, deflate, 37, 23);
            TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, "abc");
            TIFFSetField(t, TIFFTAG_SOFTWARE, "x");
            if (TIFFWriteRawStrip(t, 0, const_cast<char *>(strip.constData()), tmsize_t(strip.size())) < 0)
                return false;
            return true;
        });
    const qsizetype description = detail::entryAt(b, TIFFTAG_IMAGEDESCRIPTION);
    if (description < 0)
        return {};
    qToLittleEndian<quint32>(3, b.data() + description + 4); // "abc" without its zero
    return withoutEntry(b, TIFFTAG_SOFTWARE);
}

// The pattern coded as LZW codes of the old style; its strip coded as JPEG with a few bytes
// before its end marker, and with two after its start marker (the codec warns of them and reads
// the strip whole); the pattern as old-style JPEG; the pattern in a directory whose tags the codec
// library warns about.
inline std::vector<Legal> legalWarned()
{
    const Coding lzw{"Lzw", COMPRESSION_LZW, false}, jpeg{"Jpeg", COMPRESSION_JPEG, false},
        deflate{"Deflate", COMPRESSION_ADOBE_DEFLATE, false};
    const QByteArray strip = codedStrip(jpeg, 37, 23);
    return {
        {"OldStyleLzw", withRawStrips(lzw, 37, 23, 23, {oldStyleLzw(patternRows(37, 23, false))}),
         withRawStrips(lzw, 37, 23, 23, {codedStrip(lzw, 37, 23)}), {}},
        {"JpegBytesBeforeItsEnd",
         withRawStrips(jpeg, 37, 23, 23, {strip.left(strip.size() - 2) + QByteArray("\x11\x22\x33", 3) + strip.right(2)}),
         withRawStrips(jpeg, 37, 23, 23, {strip}), {}},
        {"JpegBytesAfterItsStart", withRawStrips(jpeg, 37, 23, 23, {QByteArray(strip).insert(2, QByteArray("\x12\x34", 2))}),
         withRawStrips(jpeg, 37, 23, 23, {strip}), {}},
        {"OldStyleJpeg", oldStyleJpegTiff(jpegStream(37, 23), 37, 23), QByteArray(), jpegStream(37, 23), false},
        {"TagsWarnedAbout", withWarnedTags(), withRawStrips(deflate, 37, 23, 23, {codedStrip(deflate, 37, 23)}), {}},
    };
}

// One file of the table.
struct Case {
    std::string name; // coding, damage, layout, size ("DeflateJunk", "FaxG3CutTiles", "ZstdJunk9000")
    Coding coding;
    Damage damage;
    int side = 0;       // 0: 37 x 23; else side x side, 240 bytes of junk
    bool tiled = false; // in two tiles (tiledTiff)
    // Words of the reason every path gives, where a rule of the coded data refuses the file (and
    // not the codec).
    const char *says = nullptr;

    QByteArray bytes() const
    {
        if (tiled)
            return tiledTiff(coding, damage);
        return side ? tiff(coding, damage, side, side, 240) : tiff(coding, damage);
    }
};

inline void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// The damages of one coding in one strip, each with the words of its rule's reason (none where the
// codec judges it); those the coding's data cannot have are left out.
inline std::vector<std::pair<Damage, const char *>> damagesOf(const Coding &c)
{
    const bool jbig = c.compression == COMPRESSION_JBIG, jpeg = c.compression == COMPRESSION_JPEG;
    std::vector<std::pair<Damage, const char *>> r = {
        {Damage::Junk, nullptr},
        {Damage::Cut, nullptr},
        {Damage::Zero, nullptr},
        {Damage::LongJunk, nullptr},
        {Damage::Missing, "The picture needs 2 strips or tiles, but the file names 1"},
        {Damage::PastTheEnd, "Strip 0 runs 40 bytes past the end of the file"},
    };
    if (declaresItsSize(c))
        r.push_back({Damage::DeclaresMore, "declare"});
    if (jbig || c.compression == COMPRESSION_ADOBE_DEFLATE)
        r.push_back({Damage::ManySamples, "65 samples a pixel, more than the 64 the program reads"});
    if (jbig) {
        r.push_back({Damage::ManySamplesNoCounts, "2561 samples a pixel, more than the 64 the program reads"});
        r.push_back({Damage::LinesAfterItsHeader, "The JBIG data of strip 0 declare 37 x 2000000000 pixels"});
        r.push_back({Damage::LinesPastItsAssumedCount, "The JBIG data of strip 0 declare 37 x 2000000000 pixels"});
    }
    if (jpeg) {
        r.push_back({Damage::StrayBytesBeforeItsFrame, "declare 9000 x 9000 pixels, more than"});
        r.push_back({Damage::CutAfterStrayBytes, nullptr});
        r.push_back({Damage::Arithmetic9000, "The arithmetic-coded JPEG data of strip 0 declare 9000 x 9000 pixels"});
    }
    return r;
}

// Every coding with every damage it can have at 37 x 23 pixels in one strip; junk, cut and zeros
// in the second of two tiles under every coding that the codec writes in tiles; and 9000 x 9000
// pictures of 240 bytes of junk under the codings the coded-data rules do not judge by their
// bytes (`large`).
inline std::vector<Case> table(bool large = true)
{
    std::vector<Case> r;
    for (const Coding &c : codings())
        for (const auto &[d, says] : damagesOf(c))
            r.push_back({std::string(c.name) + damageName(d), c, d, 0, false, says});
    for (const Coding &c : codings())
        if (!codedTile(c).isEmpty())
            for (const Damage d : {Damage::Junk, Damage::Cut, Damage::Zero})
                r.push_back({std::string(c.name) + damageName(d) + "Tiles", c, d, 0, true});
    if (large)
        for (const Coding &c : codings())
            if (c.compression != COMPRESSION_LZW && c.compression != COMPRESSION_ADOBE_DEFLATE
                && c.compression != COMPRESSION_PACKBITS)
                r.push_back({std::string(c.name) + "Junk9000", c, Damage::Junk, 9000});
    return r;
}

} // namespace damagedstrips
