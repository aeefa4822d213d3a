#include "picture/iff_reader.h"
#include "picture/decoding_seam.h"

#include "picture/dib_section.h"
#include "picture/picture_file_reader.h"
#include "picture/picture_limits.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

using refusal::Kind;

namespace {

constexpr int kBmhdSize = 20;
constexpr quint32 kCamgExtraHalfBrite = 0x80;
constexpr quint32 kCamgHoldAndModify = 0x800;
constexpr int kMaskPlane = 1;

quint32 be32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

int be16(const uchar *p)
{
    return (int(p[0]) << 8) | int(p[1]);
}

// A chunk's place in the data: its contents start at `at`; length 0 and at 0 when missing.
struct Chunk {
    qint64 at = 0;
    qint64 length = 0;
    bool found = false;
};

// The chunk name for messages, unprintable bytes as '?'.
QString chunkName(const uchar *p)
{
    QString name;
    for (int i = 0; i < 4; ++i)
        name += p[i] >= 32 && p[i] < 127 ? QLatin1Char(char(p[i])) : QLatin1Char('?');
    return name;
}

using IffPalette = std::array<std::array<uchar, 3>, 256>;

// The chunks of the form the reader takes, and whether it is a chunky (PBM) picture.
struct IffForm {
    bool chunky = false;
    Chunk bmhd, cmap, camg, body;
};

// Checks the FORM header and finds the chunks inside it; the BMHD and BODY must be there.
bool readIffForm(const uchar *data, qint64 size, const ReaderRefusal &refuse, IffForm &form)
{
    if (size < 12)
        return refuse(Kind::CutShort, QStringLiteral("The file is shorter than its 12-byte FORM header"));
    if (std::memcmp(data, "FORM", 4) != 0)
        return refuse(Kind::NotAPicture, QStringLiteral("Not an IFF file"));
    form.chunky = std::memcmp(data + 8, "PBM ", 4) == 0;
    if (!form.chunky && std::memcmp(data + 8, "ILBM", 4) != 0)
        return refuse(Kind::NotAPicture, QStringLiteral("An IFF file of type %1, not a picture").arg(chunkName(data + 8)));
    const qint64 formLength = be32(data + 4);
    if (formLength < 4)
        return refuse(Kind::Damaged, QStringLiteral("The FORM chunk is too short"));
    if (formLength > size - 8)
        return refuse(Kind::CutShort, QStringLiteral("The FORM chunk (%1 bytes) ends after the file (%2 bytes)").arg(formLength).arg(size - 8));
    const qint64 formEnd = 8 + formLength;

    // The chunks of the form, each inside it; the first of each kind counts.
    for (qint64 at = 12; formEnd - at >= 8;) {
        const uchar *header = data + at;
        const qint64 length = be32(header + 4);
        if (length > formEnd - at - 8)
            return refuse(Kind::Damaged, QStringLiteral("The %1 chunk (%2 bytes) ends after the FORM chunk").arg(chunkName(header)).arg(length));
        Chunk *known = std::memcmp(header, "BMHD", 4) == 0   ? &form.bmhd
                       : std::memcmp(header, "CMAP", 4) == 0 ? &form.cmap
                       : std::memcmp(header, "CAMG", 4) == 0 ? &form.camg
                       : std::memcmp(header, "BODY", 4) == 0 ? &form.body
                                                             : nullptr;
        if (known && !known->found)
            *known = {at + 8, length, true};
        // Odd lengths are followed by a pad byte (which the form's last chunk may lack).
        at = std::min(formEnd, at + 8 + length + (length & 1));
    }
    if (!form.bmhd.found)
        return refuse(Kind::Damaged, QStringLiteral("The picture has no BMHD chunk"));
    if (form.bmhd.length < kBmhdSize)
        return refuse(Kind::Damaged, QStringLiteral("The BMHD chunk holds %1 bytes, not 20").arg(form.bmhd.length));
    if (!form.body.found)
        return refuse(Kind::Damaged, QStringLiteral("The picture has no BODY chunk"));
    return true;
}

// What the BMHD and CAMG chunks say, checked.
struct IffLayout {
    int w = 0, height = 0;
    int planes = 0, masking = 0, compression = 0;
    quint32 mode = 0; // the CAMG display mode
    bool ham = false;
};

bool readIffLayout(const uchar *data, const IffForm &form, const ReaderRefusal &refuse, IffLayout &lay)
{
    const uchar *h = data + form.bmhd.at;
    const bool chunky = form.chunky;
    const int w = be16(h), height = be16(h + 2);
    const int planes = h[8], masking = h[9], compression = h[10];
    if (!pictureSizeReadable(w, height))
        return refuse(w > 0 && height > 0 ? Kind::TooLarge : Kind::Damaged,
                      QStringLiteral("Width and height of %1 x %2 pixels outside the allowed sizes").arg(w).arg(height));
    if (chunky ? planes != 8 : !((planes >= 1 && planes <= 8) || planes == 24 || planes == 32))
        return refuse(planes == 0 ? Kind::Damaged : Kind::CompressionNotRead, QStringLiteral("Unsupported %1 planes").arg(planes));
    if (masking > 3)
        return refuse(Kind::Damaged, QStringLiteral("Unknown masking %1").arg(masking));
    if (chunky && masking == kMaskPlane)
        return refuse(Kind::CompressionNotRead, QStringLiteral("A mask in a chunky picture is not read"));
    if (compression > 1)
        return refuse(Kind::CompressionNotRead, QStringLiteral("Unknown compression %1").arg(compression));
    const Chunk &camg = form.camg;
    const quint32 mode = camg.found && camg.length >= 4 && !chunky ? be32(data + camg.at) : 0;
    const bool ham = (mode & kCamgHoldAndModify) != 0;
    if (ham && planes != 6 && planes != 8)
        return refuse(Kind::CompressionNotRead, QStringLiteral("Hold-and-modify pictures of %1 planes are not read").arg(planes));
    lay = {w, height, planes, masking, compression, mode, ham};
    return true;
}

// The colours as red, green, blue: the table's, the rest black; without a table, grey levels
// over the indices the planes address (or that hold-and-modify takes as base colours).
IffPalette iffPalette(const uchar *data, const Chunk &cmap, const IffLayout &lay)
{
    IffPalette palette{};
    if (cmap.found) {
        const qint64 entries = std::min<qint64>(cmap.length / 3, 256);
        for (qint64 i = 0; i < entries; ++i)
            std::memcpy(palette[std::size_t(i)].data(), data + cmap.at + 3 * i, 3);
    } else if (lay.planes <= 8) {
        const int levels = 1 << (lay.ham ? lay.planes - 2 : lay.planes);
        for (int i = 0; i < levels; ++i)
            palette[std::size_t(i)].fill(uchar(levels > 1 ? i * 255 / (levels - 1) : 0));
    }
    // Extra half-brite: the upper 32 colours are the lower 32 at half brightness.
    if ((lay.mode & kCamgExtraHalfBrite) && !lay.ham && lay.planes == 6)
        for (int i = 0; i < 32; ++i)
            for (int k = 0; k < 3; ++k)
                palette[std::size_t(32 + i)][std::size_t(k)] = uchar(palette[std::size_t(i)][std::size_t(k)] >> 1);
    return palette;
}

// One interleaved row (the planes at s, planeBytes each) into the picture's row d; values
// holds a value for each of the w pixels.
void putIffPlanarRow(const IffLayout &lay, const IffPalette &palette, qint64 planeBytes, const uchar *s,
                     std::vector<quint32> &values, uchar *d)
{
    const int w = lay.w, planes = lay.planes;
    // Bit x of every plane, plane 0 the lowest bit of the value.
    std::fill(values.begin(), values.end(), 0);
    for (int p = 0; p < planes; ++p) {
        const uchar *plane = s + p * planeBytes;
        for (int x = 0; x < w; ++x)
            values[std::size_t(x)] |= quint32((plane[x >> 3] >> (7 - (x & 7))) & 1) << p;
    }
    if (planes >= 24) {
        for (int x = 0; x < w; ++x, d += 3) {
            const quint32 v = values[std::size_t(x)];
            d[0] = uchar(v >> 16), d[1] = uchar(v >> 8), d[2] = uchar(v);
        }
    } else if (lay.ham) {
        // Hold and modify: the two top bits keep the colour on the left and change one
        // of its parts (1 blue, 2 red, 3 green) to the data bits, or (0) take a colour of
        // the table. Each row starts from colour 0.
        const int dataBits = planes - 2;
        const quint32 dataMask = (1u << dataBits) - 1;
        std::array<uchar, 3> colour = palette[0];
        for (int x = 0; x < w; ++x, d += 3) {
            const quint32 v = values[std::size_t(x)];
            const quint32 value = v & dataMask;
            const uchar part = dataBits == 4 ? uchar(value * 17) : uchar((value << 2) | (value >> 4));
            switch (v >> dataBits) {
            case 0: colour = palette[value]; break;
            case 1: colour[2] = part; break;
            case 2: colour[0] = part; break;
            default: colour[1] = part; break;
            }
            d[0] = colour[2], d[1] = colour[1], d[2] = colour[0];
        }
    } else {
        for (int x = 0; x < w; ++x, d += 3) {
            const auto &c = palette[values[std::size_t(x)]];
            d[0] = c[2], d[1] = c[1], d[2] = c[0];
        }
    }
}

} // namespace

bool decodeIff(const QByteArray &file, cDIBSection &out, refusal::Refusal &fehler)
{
    decodinghelper::codecRunsHere("IFF");
    const ReaderRefusal refuse("IFF", fehler);
    const auto *data = reinterpret_cast<const uchar *>(file.constData());
    const qint64 size = file.size();
    IffForm form;
    IffLayout lay;
    if (!readIffForm(data, size, refuse, form) || !readIffLayout(data, form, refuse, lay))
        return false;
    const bool chunky = form.chunky;
    const Chunk &body = form.body;
    const int w = lay.w, height = lay.height, compression = lay.compression;
    const IffPalette palette = iffPalette(data, form.cmap, lay);

    // One row: the planes one after another (each padded to 16 bits), then the mask plane;
    // a chunky row is one byte a pixel, padded to 16 bits.
    const qint64 planeBytes = (qint64(w) + 15) / 16 * 2;
    const qint64 rowLength =
        chunky ? qint64(w) + (w & 1) : planeBytes * (lay.planes + (lay.masking == kMaskPlane ? 1 : 0));
    const qint64 least = compression == 1 ? leastPackedBytes(rowLength) * height : rowLength * height;
    if (body.length < least)
        return refuse(compression == 1 ? Kind::TooLargeForItsBytes : Kind::CutShort,
                      QStringLiteral("The BODY (%1 bytes) is too short for %2 rows of %3 bytes")
                          .arg(body.length)
                          .arg(height)
                          .arg(rowLength));

    cDIBSection picture;
    if (!picture.createForOverwrite(w, height))
        return refuse(Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture"));
    std::vector<uchar> unpacked(compression == 1 ? std::size_t(rowLength) : 0);
    std::vector<quint32> values(chunky ? 0 : std::size_t(w));
    const uchar *bodyData = data + body.at;
    qint64 taken = 0;
    for (int y = 0; y < height; ++y) {
        const uchar *s = nullptr;
        if (compression == 1) {
            const qint64 n = unpackBits(bodyData + taken, body.length - taken, unpacked.data(), rowLength);
            if (n == kRunLeavesRow)
                return refuse(Kind::Damaged, QStringLiteral("A run goes past the end of row %1").arg(y));
            if (n < 0)
                return refuse(Kind::CutShort, QStringLiteral("The BODY ends in row %1").arg(y));
            taken += n;
            s = unpacked.data();
        } else {
            s = bodyData + qint64(y) * rowLength;
        }
        uchar *d = picture.pixel(0, y);
        if (!chunky) {
            putIffPlanarRow(lay, palette, planeBytes, s, values, d);
            continue;
        }
        for (int x = 0; x < w; ++x, d += 3) {
            const auto &c = palette[s[x]];
            d[0] = c[2], d[1] = c[1], d[2] = c[0];
        }
    }
    out.swap(picture);
    return true;
}
