#pragma once
// Small files that declare large pictures, for the tests and the benchmark of what such a file
// may cost: a TIFF whose coded strips cannot hold its rows (a cut or hostile file, to be
// refused before any picture memory is taken), and run-length bitmaps made only of the codes
// that pass pixels over (sparse pictures the format allows, to be decoded at the cost of their
// pixels).

#include "picture_bytes.h"

#include <QByteArray>

#include <array>

namespace largefromsmall {

// The colour of table entry 0 of the bitmaps (blue, green, red), which every pixel passed over
// takes; every other entry is white.
inline constexpr std::array<uchar, 3> kFirstColour{30, 80, 200};

// A 9000 x 9000 grey TIFF of 296 bytes: nine PackBits strips of 1,000 rows, each of ten bytes
// that could give at most 640.
inline QByteArray packBitsStripsTooShort()
{
    using picbytes::le16;
    using picbytes::le32;
    constexpr int kStrips = 9, kSide = 9000, kEntries = 10;
    const qint64 directory = 8, arrays = directory + 2 + kEntries * 12 + 4, data = arrays + 2 * 4 * kStrips;
    QByteArray b("II*\0", 4);
    le32(b, directory);
    le16(b, kEntries);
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
    entry(256, 4, 1, kSide);
    entry(257, 4, 1, kSide);
    entry(258, 3, 1, 8);
    entry(259, 3, 1, 32773);
    entry(262, 3, 1, 1);
    entry(273, 4, kStrips, arrays);
    entry(277, 3, 1, 1);
    entry(278, 4, 1, kSide / kStrips);
    entry(279, 4, kStrips, arrays + 4 * kStrips);
    entry(284, 3, 1, 1);
    le32(b, 0);
    for (int s = 0; s < kStrips; ++s)
        le32(b, data + 10 * s);
    for (int s = 0; s < kStrips; ++s)
        le32(b, 10);
    for (int s = 0; s < kStrips; ++s)
        b += QByteArray(5, '\x81') + QByteArray(5, '\0'); // repeats of 128 bytes, then nothing of note
    return b;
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
