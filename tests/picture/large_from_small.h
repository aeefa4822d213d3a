#pragma once
// Small files that declare large pictures, for the tests and the benchmark of what such a file
// may cost: a TIFF whose coded strips cannot hold its rows and a PNG whose picture data cannot
// hold its rows (cut or hostile files, to be refused before any picture memory is taken), a
// TIFF whose first page is such a page (passed over for the good page after it), TIFFs of many
// pages the codec cannot decode before a good one (a decoder looks at the first few only), and
// run-length bitmaps made only of the codes that pass pixels over and a one-colour PNG at
// Deflate's best (pictures the format allows, to be decoded at the cost of their pixels).

#include "picture_bytes.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <vector>

namespace largefromsmall {

// The colour of table entry 0 of the bitmaps (blue, green, red), which every pixel passed over
// takes; every other entry is white.
inline constexpr std::array<uchar, 3> kFirstColour{30, 80, 200};

// One page of a little-endian TIFF of 8 bits a sample, one sample a pixel.
struct TiffPage {
    qint64 width = 0, height = 0;
    int compression = 1;      // 1 none, 32773 PackBits
    int photometric = 1;      // 1 grey, 3 palette
    qint64 rowsPerStrip = 0;
    std::vector<QByteArray> strips; // the coded data, as the strip byte counts give them
    QByteArray colourMap;     // a palette's 768 SHORTs, little-endian
};

// A TIFF of the pages in this order, each directory followed by its arrays, its colour map and
// its strips, linked to the next page's.
inline QByteArray tiffOfPages(const std::vector<TiffPage> &pages)
{
    using picbytes::le16;
    using picbytes::le32;
    QByteArray b("II*\0", 4);
    le32(b, 8);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const TiffPage &p = pages[k];
        const qint64 strips = qint64(p.strips.size());
        const int entries = p.colourMap.isEmpty() ? 10 : 11;
        const qint64 directory = b.size(), arrays = directory + 2 + entries * 12 + 4;
        const qint64 counts = arrays + (strips > 1 ? 4 * strips : 0);
        const qint64 map = counts + (strips > 1 ? 4 * strips : 0);
        qint64 data = map + p.colourMap.size();
        QByteArray offsetArray, countArray;
        for (const QByteArray &strip : p.strips) {
            le32(offsetArray, data);
            le32(countArray, strip.size());
            data += strip.size();
        }
        le16(b, entries);
        auto entry = [&](int tag, int type, qint64 count, qint64 value) {
            le16(b, tag);
            le16(b, type);
            le32(b, count);
            if (type == 3 && count == 1) {
                le16(b, int(value));
                le16(b, 0);
            } else {
                le32(b, value);
            }
        };
        entry(256, 4, 1, p.width);
        entry(257, 4, 1, p.height);
        entry(258, 3, 1, 8);
        entry(259, 3, 1, p.compression);
        entry(262, 3, 1, p.photometric);
        entry(273, 4, strips, strips > 1 ? arrays : data - p.strips.front().size());
        entry(277, 3, 1, 1);
        entry(278, 4, 1, p.rowsPerStrip);
        entry(279, 4, strips, strips > 1 ? counts : p.strips.front().size());
        entry(284, 3, 1, 1);
        if (!p.colourMap.isEmpty())
            entry(320, 3, p.colourMap.size() / 2, map);
        le32(b, k + 1 < pages.size() ? data : 0);
        if (strips > 1)
            b += offsetArray + countArray;
        b += p.colourMap;
        for (const QByteArray &strip : p.strips)
            b += strip;
    }
    return b;
}

// A 9000 x 9000 grey page of nine PackBits strips of 1,000 rows, each of ten bytes that could
// give at most 640.
inline TiffPage packBitsPageTooShort()
{
    TiffPage p;
    p.width = p.height = 9000;
    p.compression = 32773;
    p.rowsPerStrip = 1000;
    // Repeats of 128 bytes, then nothing of note.
    p.strips.assign(9, QByteArray(5, '\x81') + QByteArray(5, '\0'));
    return p;
}

// A 9000 x 9000 grey TIFF of 296 bytes: that page alone.
inline QByteArray packBitsStripsTooShort()
{
    return tiffOfPages({packBitsPageTooShort()});
}

// A 320 x 200 palette page of one PackBits strip whose every pixel is entry 0 (kFirstColour).
inline TiffPage onePalettePage()
{
    TiffPage p;
    p.width = 320;
    p.height = 200;
    p.compression = 32773;
    p.photometric = 3;
    p.rowsPerStrip = 200;
    QByteArray strip;
    for (int y = 0; y < 200; ++y)
        strip += picbytes::packBits(QByteArray(320, '\0'));
    p.strips = {strip};
    // Red, green, blue of 16 bits: entry 0 the colour, the others white.
    for (const uchar c : {kFirstColour[2], kFirstColour[1], kFirstColour[0]})
        for (int i = 0; i < 256; ++i)
            picbytes::le16(p.colourMap, i == 0 ? c * 257 : 0xFFFF);
    return p;
}

// A TIFF of two pages: the 9000 x 9000 page cut short, then a good 320 x 200 page, which is the
// picture the file shows.
inline QByteArray tiffFirstPageCut()
{
    return tiffOfPages({packBitsPageTooShort(), onePalettePage()});
}

// Its counterpart: the good page first, the cut page second.
inline QByteArray tiffSecondPageCut()
{
    return tiffOfPages({onePalettePage(), packBitsPageTooShort()});
}

// A 37 x 23 grey page whose one LZW strip is 100 bytes the codec cannot decode: junk, not cut
// (100 bytes of LZW codes could give its 851 bytes).
inline TiffPage junkPage()
{
    TiffPage p;
    p.width = 37;
    p.height = 23;
    p.compression = 5;
    p.rowsPerStrip = 23;
    p.strips = {QByteArray(100, '\xFF')};
    return p;
}

// A TIFF of `junk` such junk pages and a good 320 x 200 page after them: a file of a thousand
// pages whose first pages a decoder would try in turn.
inline QByteArray tiffJunkPagesFirst(int junk)
{
    std::vector<TiffPage> pages(std::size_t(std::max(junk, 0)), junkPage());
    pages.push_back(onePalettePage());
    return tiffOfPages(pages);
}

// A 37 x 23 grey TIFF of three strips of 8 rows, uncompressed or (`packBits`) PackBits, with every
// row in the file, whose last strip's byte count runs 40 bytes past the end of the file: a file
// cut after its rows.
inline QByteArray tiffLastStripPastTheEnd(bool packBits)
{
    TiffPage p;
    p.width = 37;
    p.height = 23;
    p.compression = packBits ? 32773 : 1;
    p.rowsPerStrip = 8;
    for (int first = 0; first < 23; first += 8) {
        QByteArray strip;
        for (int y = first; y < std::min(first + 8, 23); ++y) {
            QByteArray row;
            for (int x = 0; x < 37; ++x)
                row += char((x * 7 + y * 11) & 0xFF);
            strip += packBits ? picbytes::packBits(row) : row;
        }
        p.strips.push_back(strip);
    }
    QByteArray b = tiffOfPages({p});
    // The directory at 8 of ten entries, its offsets after it, then its counts.
    const qsizetype lastCount = 8 + 2 + 10 * 12 + 4 + 3 * 4 + 2 * 4;
    QByteArray count;
    picbytes::le32(count, p.strips.back().size() + 40);
    b.replace(lastCount, 4, count);
    return b;
}

// A 9000 x 9000 RGB PNG of 157 bytes whose picture data are the first 100 bytes of coded rows.
inline QByteArray pngPictureDataTooShort()
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8), header;
    picbytes::be32(header, 9000);
    picbytes::be32(header, 9000);
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, not interlaced
    picbytes::pngChunk(png, "IHDR", header);
    // qCompress puts the length before the zlib stream.
    picbytes::pngChunk(png, "IDAT", qCompress(QByteArray(1 << 20, '\0'), 9).mid(4, 100));
    picbytes::pngChunk(png, "IEND", QByteArray());
    return png;
}

// A 9000 x 9000 palette PNG of one colour (kFirstColour), its rows coded at zlib's best: some
// 79 KB, as close to Deflate's largest ratio as a real file comes.
inline QByteArray pngOneColour()
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8), header;
    picbytes::be32(header, 9000);
    picbytes::be32(header, 9000);
    header += QByteArray("\x08\x03\x00\x00\x00", 5); // 8 bits, palette, not interlaced
    picbytes::pngChunk(png, "IHDR", header);
    picbytes::pngChunk(png, "PLTE", QByteArray(1, char(kFirstColour[2])) + char(kFirstColour[1]) + char(kFirstColour[0]));
    // Each row its filter byte (none) and 9,000 pixels of entry 0.
    picbytes::pngChunk(png, "IDAT", qCompress(QByteArray(9000 * 9001, '\0'), 9).mid(4));
    picbytes::pngChunk(png, "IEND", QByteArray());
    return png;
}

// A run-length bitmap (RLE8 at 8 bits, RLE4 at 4) of w x h with the table above and `data`.
inline QByteArray runLengthBitmap(qint32 w, qint32 h, int bits, const QByteArray &data)
{
    QByteArray table(reinterpret_cast<const char *>(kFirstColour.data()), 3);
    table += '\0';
    for (int i = 1; i < (1 << bits); ++i)
        table += QByteArray("\xFF\xFF\xFF\x00", 4);
    return picbytes::runLengthBmp(w, h, bits, table, data);
}

// A 9000 x 9000 RLE8 bitmap of 19,080 bytes made only of end-of-line codes and its end code.
inline QByteArray rle8EndsOfLines()
{
    QByteArray data;
    for (int y = 0; y < 9000; ++y)
        data += QByteArray("\x00\x00", 2);
    data += QByteArray("\x00\x01", 2);
    return runLengthBitmap(9000, 9000, 8, data);
}

// A 2,424,832 x 23 RLE4 bitmap of 1,082 bytes: end-of-line codes, the end code, zeros after it.
inline QByteArray rle4Wide()
{
    QByteArray data;
    for (int y = 0; y < 23; ++y)
        data += QByteArray("\x00\x00", 2);
    data += QByteArray("\x00\x01", 2);
    QByteArray b = runLengthBitmap(2424832, 23, 4, data);
    b.resize(1082, '\0');
    return b;
}

} // namespace largefromsmall
