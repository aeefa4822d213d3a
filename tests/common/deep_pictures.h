#pragma once
// Pictures of 16 bits a sample written byte by byte: PNG (grey, grey and alpha, RGB, RGBA) and
// uncompressed TIFF in either byte order. Every sample's low byte differs from its high byte,
// and the grey ones span a narrow range, so that a reader taking the low byte, or stretching
// the levels between the darkest and the lightest sample, is found.

#include <QByteArray>
#include <QtGlobal>
#include <QtEndian>

#include <zlib.h>

namespace deeppics {

enum class Layout { Grey, GreyAlpha, Rgb, Rgba };

inline int channels(Layout l)
{
    switch (l) {
    case Layout::Grey: return 1;
    case Layout::GreyAlpha: return 2;
    case Layout::Rgb: return 3;
    case Layout::Rgba: return 4;
    }
    return 0;
}

inline bool hasAlpha(Layout l)
{
    return l == Layout::GreyAlpha || l == Layout::Rgba;
}

inline const char *name(Layout l)
{
    switch (l) {
    case Layout::Grey: return "grey";
    case Layout::GreyAlpha: return "grey+alpha";
    case Layout::Rgb: return "RGB";
    case Layout::Rgba: return "RGBA";
    }
    return "?";
}

// Sample c of the pixel at (x, y), top row first. Colours run through the levels; grey keeps
// to 40..90 of 255; alpha stays above half so that colours under it stay exact; the low byte
// is never the high byte.
inline quint16 sample(Layout l, int x, int y, int c)
{
    const bool alpha = hasAlpha(l) && c == channels(l) - 1;
    int high = 0;
    if (alpha)
        high = 160 + (x * 5 + y * 3) % 96;
    else if (l == Layout::Grey || l == Layout::GreyAlpha)
        high = 40 + (x * 3 + y * 5) % 51;
    else
        high = (x * 7 + y * 11 + c * 50) % 256;
    const int low = (high + 97 + x * 31 + y * 17 + c * 59) % 256;
    return quint16(high << 8 | (low == high ? (low + 1) % 256 : low));
}

inline void be32(QByteArray &b, quint32 v)
{
    char d[4];
    qToBigEndian(v, d);
    b.append(d, 4);
}

inline void chunk(QByteArray &png, const char *type, const QByteArray &data)
{
    be32(png, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    png += typed;
    be32(png, quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
}

// A PNG of w x h at 16 bits a sample.
inline QByteArray png16(int w, int h, Layout l)
{
    static const int colourType[] = {0, 4, 2, 6};
    QByteArray header;
    be32(header, quint32(w));
    be32(header, quint32(h));
    header += char(16);
    header += char(colourType[int(l)]);
    header += QByteArray(3, '\0');
    QByteArray raw;
    for (int y = 0; y < h; ++y) {
        raw += '\0';
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels(l); ++c) {
                const quint16 v = sample(l, x, y, c);
                raw += char(v >> 8);
                raw += char(v & 0xFF);
            }
    }
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", qCompress(raw).mid(4)); // a zlib stream after Qt's four bytes of length
    chunk(png, "IEND", {});
    return png;
}

// An uncompressed TIFF of w x h at 16 bits a sample, big- or little-endian; an alpha sample is
// unassociated.
inline QByteArray tiff16(int w, int h, Layout l, bool big)
{
    const int n = channels(l);
    auto put16 = [big](QByteArray &b, quint32 v) {
        char d[2];
        big ? qToBigEndian(quint16(v), d) : qToLittleEndian(quint16(v), d);
        b.append(d, 2);
    };
    auto put32 = [big](QByteArray &b, quint32 v) {
        char d[4];
        big ? qToBigEndian(v, d) : qToLittleEndian(v, d);
        b.append(d, 4);
    };
    QByteArray pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c)
                put16(pixels, sample(l, x, y, c));
    const bool colour = l == Layout::Rgb || l == Layout::Rgba;
    // Entries (tag, type, count, value or offset), the tags rising; values that do not fit into
    // the entry follow the directory.
    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    const quint32 dirAt = 8, entries = hasAlpha(l) ? 11 : 10;
    const quint32 extraAt = dirAt + 2 + entries * 12 + 4;
    const quint32 pixelsAt = extraAt + 2 * quint32(n) + (2 * n) % 4;
    const Entry all[] = {
        {256, 4, 1, quint32(w)},
        {257, 4, 1, quint32(h)},
        {258, 3, quint32(n), n <= 2 ? 0 : extraAt},
        {259, 3, 1, 1},
        {262, 3, 1, colour ? 2u : 1u},
        {273, 4, 1, pixelsAt},
        {277, 3, 1, quint32(n)},
        {278, 4, 1, quint32(h)},
        {279, 4, 1, quint32(pixels.size())},
        {284, 3, 1, 1},
        {338, 3, 1, 2},
    };
    QByteArray t(big ? "MM" : "II");
    put16(t, 42);
    put32(t, dirAt);
    put16(t, entries);
    for (quint32 i = 0; i < entries; ++i) {
        const Entry &e = all[i];
        put16(t, e.tag);
        put16(t, e.type);
        put32(t, e.count);
        if (e.tag == 258 && n <= 2) {
            put16(t, 16);
            put16(t, n == 2 ? 16 : 0);
        } else if (e.type == 3 && e.count == 1) {
            put16(t, e.value);
            put16(t, 0);
        } else {
            put32(t, e.value);
        }
    }
    put32(t, 0);
    for (int c = 0; c < n; ++c)
        put16(t, 16);
    while (quint32(t.size()) < pixelsAt)
        t += '\0';
    return t + pixels;
}

} // namespace deeppics
