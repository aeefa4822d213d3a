#pragma once
// Building picture files byte by byte in the tests: integers in either byte order, PackBits
// rows, PNG chunks, PCX headers and rows, run-length BMP files.

#include <QByteArray>

namespace picbytes {

inline void le16(QByteArray &b, int v)
{
    b.append(char(v & 255));
    b.append(char((v >> 8) & 255));
}

inline void le32(QByteArray &b, qint64 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 255));
}

inline void be16(QByteArray &b, int v)
{
    b.append(char((v >> 8) & 255));
    b.append(char(v & 255));
}

inline void be32(QByteArray &b, quint32 v)
{
    be16(b, int(v >> 16));
    be16(b, int(v & 0xFFFF));
}

// The CRC-32 of PNG chunks (and of zlib's and zip's checks).
inline quint32 crc32(const QByteArray &data)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data) {
        c ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// Appends a PNG chunk: its length, type, data and CRC.
inline void pngChunk(QByteArray &png, const char *type, const QByteArray &payload)
{
    be32(png, quint32(payload.size()));
    const QByteArray body = QByteArray(type, 4) + payload;
    png += body;
    be32(png, crc32(body));
}

// PackBits (ByteRun1) coding of one row: runs of two or more equal bytes as repeats (up to
// 128), everything else as literals (up to 128).
inline QByteArray packBits(const QByteArray &row)
{
    QByteArray out;
    for (qsizetype i = 0; i < row.size();) {
        qsizetype run = 1;
        while (i + run < row.size() && row[i + run] == row[i] && run < 128)
            ++run;
        if (run >= 2) {
            out.append(char(257 - run));
            out.append(row[i]);
            i += run;
            continue;
        }
        qsizetype literal = 1;
        while (i + literal < row.size() && literal < 128 &&
               !(i + literal + 1 < row.size() && row[i + literal] == row[i + literal + 1]))
            ++literal;
        out.append(char(literal - 1));
        out += row.mid(i, literal);
        i += literal;
    }
    return out;
}

// A PCX header of 128 bytes.
inline QByteArray pcxHeader(int version, int encoding, int bpp, int xmin, int ymin, int xmax, int ymax, int planes,
                     int bpl, const QByteArray &palette16 = {})
{
    QByteArray b;
    b.append(char(10));
    b.append(char(version));
    b.append(char(encoding));
    b.append(char(bpp));
    le16(b, xmin);
    le16(b, ymin);
    le16(b, xmax);
    le16(b, ymax);
    le16(b, 72);
    le16(b, 72);
    QByteArray pal = palette16.left(48);
    pal.resize(48, '\0');
    b += pal;
    b.append(char(0));
    b.append(char(planes));
    le16(b, bpl);
    le16(b, 1);
    b.resize(128, '\0');
    return b;
}

// Run-length encoding of PCX data: runs of equal bytes up to 63, single bytes below 0xC0 as
// they are.
inline QByteArray pcxRle(const QByteArray &raw)
{
    QByteArray out;
    for (int i = 0; i < raw.size();) {
        int n = 1;
        while (i + n < raw.size() && raw[i + n] == raw[i] && n < 63)
            ++n;
        if (n > 1 || uchar(raw[i]) >= 0xC0)
            out.append(char(0xC0 + n));
        out.append(raw[i]);
        i += n;
    }
    return out;
}

// A run-length BMP file (RLE8 at 8 bits, RLE4 at 4) of w x h: its colour table (four bytes a
// colour), its coded rows and its resolution in pixels a metre.
inline QByteArray runLengthBmp(qint32 w, qint32 h, int bits, const QByteArray &table, const QByteArray &data,
                               qint32 xPerMetre = 2835, qint32 yPerMetre = 2835)
{
    const qint64 offset = 14 + 40 + table.size();
    QByteArray b("BM");
    le32(b, offset + data.size());
    le32(b, 0);
    le32(b, offset);
    le32(b, 40);
    le32(b, w);
    le32(b, h);
    le16(b, 1);
    le16(b, bits);
    le32(b, bits == 8 ? 1 : 2);
    le32(b, data.size());
    le32(b, xPerMetre);
    le32(b, yPerMetre);
    le32(b, table.size() / 4);
    le32(b, 0);
    return b + table + data;
}

} // namespace picbytes
