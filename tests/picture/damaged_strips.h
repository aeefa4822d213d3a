#pragma once
// TIFF files of one strip whose coded data the codec cannot decode, under each compression the
// TIFF library here decodes: the strip replaced by junk, cut to half of what the codec wrote, or
// replaced by zeros. The codec library shows such a strip as black; every path is to refuse it
// with the codec's reason instead, and a batch run is to leave it as it is.

#include "picture/tiff_memory.h"

#include <QByteArray>
#include <QString>

#include <ostream>
#include <string>
#include <vector>

namespace damagedstrips {

enum class Damage { Junk, Cut, Zero };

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
    return d == Damage::Junk ? "Junk" : d == Damage::Cut ? "Cut" : "Zero";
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

// The file of w x h whose strips of `rowsPerStrip` rows have the coded bytes `strips`.
inline QByteArray withRawStrips(const Coding &c, int w, int h, int rowsPerStrip, const std::vector<QByteArray> &strips)
{
    tiffmemory::MemoryFile f;
    f.writable = true;
    tiffmemory::Messages m;
    {
        tiffmemory::Tiff tif = tiffmemory::openTiff(f, "w", m);
        if (!tif)
            return {};
        detail::setTags(tif.get(), c, w, h, rowsPerStrip);
        for (std::size_t s = 0; s < strips.size(); ++s)
            if (TIFFWriteRawStrip(tif.get(), quint32(s), const_cast<char *>(strips[s].constData()),
                                  tmsize_t(strips[s].size())) < 0)
                return {};
    }
    return f.bytes;
}

// The coded strip the codec writes for a picture of a pattern of w x h.
inline QByteArray codedStrip(const Coding &c, int w, int h)
{
    const int rowBytes = c.bilevel ? (w + 7) / 8 : 3 * w;
    QByteArray pixels(qsizetype(rowBytes) * h, '\0');
    for (int i = 0; i < pixels.size(); ++i)
        pixels[i] = char(c.bilevel ? ((i / rowBytes) % 3 == 0 ? 0x0F : 0xC3) : (i * 7 + i / rowBytes * 13) & 255);
    tiffmemory::MemoryFile f;
    f.writable = true;
    tiffmemory::Messages m;
    {
        tiffmemory::Tiff tif = tiffmemory::openTiff(f, "w", m);
        if (!tif)
            return {};
        detail::setTags(tif.get(), c, w, h);
        if (TIFFWriteEncodedStrip(tif.get(), 0, pixels.data(), tmsize_t(pixels.size())) < 0)
            return {};
    }
    f.writable = false;
    f.pos = 0;
    tiffmemory::Tiff back = tiffmemory::openTiff(f, "r", m);
    if (!back)
        return {};
    QByteArray raw(qsizetype(TIFFRawStripSize64(back.get(), 0)), '\0');
    if (raw.isEmpty() || TIFFReadRawStrip(back.get(), 0, raw.data(), tmsize_t(raw.size())) != raw.size())
        return {};
    return raw;
}

// A w x h TIFF of one strip under coding c, the strip damaged by d: 100 bytes of junk (as many
// as `bytes` says, when it says), the first half of the codec's own strip, or 100 zeros.
inline QByteArray tiff(const Coding &c, Damage d, int w = 37, int h = 23, int bytes = 100)
{
    switch (d) {
    case Damage::Junk: return withRawStrips(c, w, h, h, {junk(bytes)});
    case Damage::Zero: return withRawStrips(c, w, h, h, {QByteArray(bytes, '\0')});
    case Damage::Cut: {
        const QByteArray whole = codedStrip(c, w, h);
        return whole.isEmpty() ? QByteArray() : withRawStrips(c, w, h, h, {whole.left(whole.size() / 2)});
    }
    }
    return {};
}

// One file of the table.
struct Case {
    std::string name; // coding, damage, size ("DeflateJunk", "ZstdJunk9000")
    Coding coding;
    Damage damage;
    int side = 0; // 0: 37 x 23; else side x side, 240 bytes of junk
    QByteArray bytes() const
    {
        return side ? tiff(coding, damage, side, side, 240) : tiff(coding, damage);
    }
};

inline void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// Every coding with every damage at 37 x 23 pixels; and 9000 x 9000 pictures of 240 bytes of
// junk under the codings the coded-data rule does not judge (`large`).
inline std::vector<Case> table(bool large = true)
{
    std::vector<Case> r;
    for (const Coding &c : codings())
        for (const Damage d : {Damage::Junk, Damage::Cut, Damage::Zero})
            r.push_back({std::string(c.name) + damageName(d), c, d});
    if (large)
        for (const Coding &c : codings())
            if (c.compression != COMPRESSION_LZW && c.compression != COMPRESSION_ADOBE_DEFLATE
                && c.compression != COMPRESSION_PACKBITS)
                r.push_back({std::string(c.name) + "Junk9000", c, Damage::Junk, 9000});
    return r;
}

} // namespace damagedstrips
