#include "picture/psd_reader.h"
#include "picture/decoding_seam.h"

#include "picture/dib_section.h"
#include "picture/picture_file_reader.h"
#include "picture/picture_limits.h"
#include "picture/picture_math.h"

#include <cstring>
#include <vector>

using refusal::Kind;

namespace {

constexpr int kHeaderSize = 26;
constexpr int kMaxChannels = 56;

enum ColourMode { Bitmap = 0, Greyscale = 1, Indexed = 2, Rgb = 3, Cmyk = 4, Multichannel = 7, Duotone = 8, Lab = 9 };
enum Compression { Raw = 0, RunLength = 1, Zip = 2, ZipPredicted = 3 };

// Big-endian fields; the caller has checked that they lie inside the data.
quint32 be32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

int be16(const uchar *p)
{
    return (int(p[0]) << 8) | int(p[1]);
}

quint64 be64(const uchar *p)
{
    return (quint64(be32(p)) << 32) | be32(p + 4);
}

// What the 26-byte header says, checked: the sizes, depth and colour mode the reader takes.
struct Header {
    bool large = false; // PSB: longer lengths in places
    int channels = 0;
    qint64 height = 0, width = 0;
    int depth = 0, mode = 0;
    int used = 1; // the channels the colour mode needs
};

bool readHeader(const uchar *data, qint64 size, const ReaderRefusal &refuse, Header &head)
{
    if (size < kHeaderSize)
        return refuse(Kind::CutShort, QStringLiteral("The file is shorter than its 26-byte header"));
    if (std::memcmp(data, "8BPS", 4) != 0)
        return refuse(Kind::NotAPicture, QStringLiteral("Not a Photoshop file"));
    const int version = be16(data + 4);
    if (version != 1 && version != 2)
        return refuse(Kind::Damaged, QStringLiteral("Unknown version %1").arg(version));
    const int channels = be16(data + 12);
    const qint64 height = be32(data + 14), width = be32(data + 18);
    const int depth = be16(data + 22), mode = be16(data + 24);

    if (!pictureSizeReadable(width, height))
        return refuse(width > 0 && height > 0 ? Kind::TooLarge : Kind::Damaged,
                      QStringLiteral("Width and height of %1 x %2 pixels outside the allowed sizes").arg(width).arg(height));
    if (channels < 1 || channels > kMaxChannels)
        return refuse(Kind::Damaged, QStringLiteral("%1 channels, outside 1 to 56").arg(channels));
    if (mode == Lab)
        return refuse(Kind::CompressionNotRead, QStringLiteral("Lab colours are not read"));
    if (mode == Multichannel)
        return refuse(Kind::CompressionNotRead, QStringLiteral("Multichannel pictures are not read"));
    if (depth == 32)
        return refuse(Kind::CompressionNotRead, QStringLiteral("32-bit floating-point samples are not read"));
    // The channels the colour mode needs, and the depths it comes in.
    int used = 1;
    bool depthOk = false;
    switch (mode) {
    case Bitmap: depthOk = depth == 1; break;
    case Greyscale:
    case Duotone: depthOk = depth == 8 || depth == 16; break;
    case Indexed: depthOk = depth == 8; break;
    case Rgb:
        used = 3;
        depthOk = depth == 8 || depth == 16;
        break;
    case Cmyk:
        used = 4;
        depthOk = depth == 8 || depth == 16;
        break;
    default: return refuse(Kind::Damaged, QStringLiteral("Unknown colour mode %1").arg(mode));
    }
    if (!depthOk)
        return refuse(Kind::CompressionNotRead, QStringLiteral("Unsupported %1 bits a sample in colour mode %2").arg(depth).arg(mode));
    if (channels < used)
        return refuse(Kind::Damaged, QStringLiteral("%1 channels, too few for colour mode %2").arg(channels).arg(mode));
    head = {version == 2, channels, height, width, depth, mode, used};
    return true;
}

// Where the pixel data lie, checked against the file's end: for run-length data the table of
// row lengths (at countsAt) and the coded rows after it (at pixelsAt); for raw data the rows at
// pixelsAt.
struct PixelData {
    const uchar *table = nullptr; // an indexed picture's colour table
    int compression = Raw;
    qint64 rowBytes = 0;
    int countBytes = 2;
    qint64 countsAt = 0;
    qint64 pixelsAt = 0;

    // The coded length of row `row` (every channel's rows counted one after another).
    qint64 rowCount(const uchar *data, qint64 row) const
    {
        const uchar *p = data + countsAt + row * countBytes;
        return countBytes == 4 ? qint64(be32(p)) : qint64(be16(p));
    }
};

bool findPixelData(const uchar *data, qint64 size, const Header &head, const ReaderRefusal &refuse, PixelData &px)
{
    // The sections before the pixels, each skipped by its length.
    qint64 at = kHeaderSize;
    auto section = [&](int lengthBytes, const char *what, qint64 &start, qint64 &length) {
        if (size - at < lengthBytes)
            return refuse(Kind::CutShort, QStringLiteral("The file ends before the %1").arg(QLatin1String(what)));
        const quint64 declared = lengthBytes == 8 ? be64(data + at) : be32(data + at);
        at += lengthBytes;
        if (declared > quint64(size - at))
            return refuse(Kind::CutShort, QStringLiteral("The %1 (%2 bytes) end after the file").arg(QLatin1String(what)).arg(declared));
        start = at;
        length = qint64(declared);
        at += length;
        return true;
    };
    qint64 modeDataAt = 0, modeDataLength = 0, skippedAt = 0, skippedLength = 0;
    if (!section(4, "colour mode data", modeDataAt, modeDataLength) ||
        !section(4, "image resources", skippedAt, skippedLength) ||
        !section(head.large ? 8 : 4, "layer and mask information", skippedAt, skippedLength))
        return false;
    // An indexed picture's colour table: 256 reds, 256 greens, 256 blues.
    px.table = data + modeDataAt;
    if (head.mode == Indexed && modeDataLength < 768)
        return refuse(Kind::Damaged, QStringLiteral("The colour table holds %1 bytes, not 768").arg(modeDataLength));

    if (size - at < 2)
        return refuse(Kind::CutShort, QStringLiteral("The file ends before the picture data"));
    px.compression = be16(data + at);
    at += 2;
    px.rowBytes = (head.width * head.depth + 7) / 8;
    const qint64 rows = qint64(head.channels) * head.height; // every channel's rows, one after another
    px.countBytes = head.large ? 4 : 2;
    px.countsAt = at;
    px.pixelsAt = at;
    switch (px.compression) {
    case Raw:
        if (rows * px.rowBytes > size - at)
            return refuse(Kind::CutShort, QStringLiteral("The pixel data end before the last row (%1 of %2 bytes)")
                              .arg(size - at)
                              .arg(rows * px.rowBytes));
        break;
    case RunLength: {
        if (rows * px.countBytes > size - at)
            return refuse(Kind::CutShort, QStringLiteral("The table of row lengths ends after the file"));
        px.pixelsAt = at + rows * px.countBytes;
        qint64 total = 0;
        for (qint64 r = 0; r < rows; ++r) {
            const qint64 count = px.rowCount(data, r);
            if (count < leastPackedBytes(px.rowBytes))
                return refuse(Kind::Damaged, QStringLiteral("Row %1 is said to hold %2 bytes, too few for the row").arg(r).arg(count));
            total += count;
        }
        if (total > size - px.pixelsAt)
            return refuse(Kind::CutShort, QStringLiteral("The run-length data end after the file (%1 of %2 bytes)")
                              .arg(size - px.pixelsAt)
                              .arg(total));
        break;
    }
    case Zip:
    case ZipPredicted: return refuse(Kind::CompressionNotRead, QStringLiteral("ZIP-coded picture data are not read"));
    default: return refuse(Kind::Damaged, QStringLiteral("Unknown compression %1").arg(px.compression));
    }
    return true;
}

// The sample at s: 8 bits as they are, 16 bits (big-endian) at their nearest 8-bit level.
uchar sampleAt(const uchar *s, int depth)
{
    return depth == 16 ? picmath::eightBitLevel(quint16(s[0] << 8 | s[1])) : *s;
}

// Puts one row of channel c (samples at s) into the picture's row d of w pixels. The first
// three channels of RGB and CMYK fill red, green and blue; black then darkens all three.
void putRow(const Header &head, const uchar *table, int c, int w, const uchar *s, uchar *d)
{
    const int step = head.depth == 16 ? 2 : 1;
    switch (head.mode) {
    case Bitmap:
        for (int x = 0; x < w; ++x, d += 3)
            d[0] = d[1] = d[2] = (s[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255; // 1 is black
        break;
    case Greyscale:
    case Duotone:
        for (int x = 0; x < w; ++x, d += 3, s += step)
            d[0] = d[1] = d[2] = sampleAt(s, head.depth);
        break;
    case Indexed:
        for (int x = 0; x < w; ++x, d += 3) {
            const int i = s[x];
            d[0] = table[512 + i];
            d[1] = table[256 + i];
            d[2] = table[i];
        }
        break;
    default:
        if (c < 3) {
            for (int x = 0; x < w; ++x, d += 3, s += step)
                d[2 - c] = sampleAt(s, head.depth);
        } else {
            // Ink values are stored inverted (255 no ink): each colour scaled by the
            // black channel's value.
            for (int x = 0; x < w; ++x, d += 3, s += step)
                for (int k = 0; k < 3; ++k)
                    d[k] = uchar((d[k] * sampleAt(s, head.depth) + 127) / 255);
        }
        break;
    }
}

} // namespace

bool decodePsd(const QByteArray &file, cDIBSection &out, refusal::Refusal &fehler)
{
    decodinghelper::codecRunsHere("PSD");
    const ReaderRefusal refuse("PSD", fehler);
    const auto *data = reinterpret_cast<const uchar *>(file.constData());
    const qint64 size = file.size();
    Header head;
    PixelData px;
    if (!readHeader(data, size, refuse, head) || !findPixelData(data, size, head, refuse, px))
        return false;

    cDIBSection picture;
    if (!picture.createForOverwrite(int(head.width), int(head.height)))
        return refuse(Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture"));
    const int w = int(head.width), h = int(head.height);
    std::vector<uchar> unpacked(px.compression == RunLength ? std::size_t(px.rowBytes) : 0);
    qint64 packedAt = px.pixelsAt;
    // The channels in order, each row by row.
    for (int c = 0; c < head.used; ++c) {
        for (int y = 0; y < h; ++y) {
            const qint64 row = qint64(c) * head.height + y;
            const uchar *s = nullptr;
            if (px.compression == Raw) {
                s = data + px.pixelsAt + row * px.rowBytes;
            } else {
                const qint64 count = px.rowCount(data, row);
                const qint64 taken = unpackBits(data + packedAt, count, unpacked.data(), px.rowBytes);
                if (taken == kRunLeavesRow)
                    return refuse(Kind::Damaged, QStringLiteral("A run goes past the end of row %1").arg(row));
                if (taken < 0)
                    return refuse(Kind::CutShort, QStringLiteral("The run-length data of row %1 end before the row is complete").arg(row));
                packedAt += count;
                s = unpacked.data();
            }
            putRow(head, px.table, c, w, s, picture.pixel(0, y));
        }
    }
    out.swap(picture);
    return true;
}
