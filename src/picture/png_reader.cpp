#include "picture/png_reader.h"

#include "picture/decoding_seam.h"
#include "picture/dib_section.h"
#include "picture/picture_limits.h"
#include "picture/picture_math.h"
#include "picture/png_session.h"
#include "picture/refusal_reasons.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace pngreader {

namespace {

const char kSignature[] = "\x89PNG\r\n\x1a\n";

quint32 be32(const QByteArray &b, qsizetype i)
{
    return quint32(uchar(b[i])) << 24 | quint32(uchar(b[i + 1])) << 16 | quint32(uchar(b[i + 2])) << 8
           | quint32(uchar(b[i + 3]));
}

// How the rows come out of libpng once it is told what the codec library tells it: indices into a
// palette (or grey levels), blue-green-red with or without alpha, or samples of 16 bits (grey, RGB,
// RGB and alpha) in the machine's order.
enum class RowKind { Indexed, Bgr, Bgra, Grey16, Rgb16, Rgba16 };

// What the reading of a picture leaves behind, outside the frame that a long jump leaves.
struct Context : Session {
    // The picture's rows and how they are told.
    png_uint_32 width = 0;
    RowKind rowKind = RowKind::Bgr;
    int indexBits = 8; // of RowKind::Indexed
    std::array<uchar, 3 * 256> palette{}; // blue, green, red
    std::array<uchar, 256> transparency{};
    int transparent = 0; // entries of `transparency` that count
    std::vector<uchar> rows; // one row, or every row of an interlaced picture
    std::size_t rowBytes = 0;
    std::vector<png_bytep> rowPointers;
    cDIBSection picture, coverage;
    bool withAlpha = false;
    bool opaque = true;
};

// Tells libpng what the codec library tells it of the picture (its transformations, the same
// calls in the same order, so that every sample comes out as it did there); false for a kind of
// picture the library does not take.
bool configure(Context &c)
{
    png_structp png = c.png;
    png_infop info = c.info;
    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    const int pixelDepth = depth * png_get_channels(png, info);
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) == PNG_INFO_tRNS;
    bool known = true;
    switch (type) {
    case PNG_COLOR_TYPE_GRAY:
        if (depth == 16) {
            c.rowKind = RowKind::Grey16;
            if (transparent) {
                png_set_tRNS_to_alpha(png);
                png_set_gray_to_rgb(png);
                c.rowKind = RowKind::Rgba16;
            }
        } else {
            c.rowKind = RowKind::Indexed;
            if (pixelDepth == 2 || (transparent && pixelDepth < 8))
                png_set_expand_gray_1_2_4_to_8(png);
        }
        break;
    case PNG_COLOR_TYPE_RGB:
        known = depth == 8 || depth == 16;
        c.rowKind = depth == 8 ? (transparent ? RowKind::Bgra : RowKind::Bgr) : (transparent ? RowKind::Rgba16 : RowKind::Rgb16);
        if (transparent)
            png_set_tRNS_to_alpha(png);
        break;
    case PNG_COLOR_TYPE_PALETTE:
        c.rowKind = RowKind::Indexed;
        if (pixelDepth == 2 || (transparent && pixelDepth < 8))
            png_set_packing(png);
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        known = depth == 8 || depth == 16;
        c.rowKind = depth == 8 ? RowKind::Bgra : RowKind::Rgba16;
        png_set_gray_to_rgb(png);
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        known = depth == 8 || depth == 16;
        c.rowKind = depth == 8 ? RowKind::Bgra : RowKind::Rgba16;
        break;
    default: known = false;
    }
    if (!known)
        return false;
    const bool deep = c.rowKind == RowKind::Grey16 || c.rowKind == RowKind::Rgb16 || c.rowKind == RowKind::Rgba16;
    if (deep && QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        png_set_swap(png);
    if (!deep && (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGB_ALPHA))
        png_set_bgr(png);
    // The file's gamma, where it names one, is brought to the screen's.
    double gamma = 0;
    if (png_get_valid(png, info, PNG_INFO_gAMA) && png_get_gAMA(png, info, &gamma))
        png_set_gamma(png, 2.2, gamma);
    png_read_update_info(png, info);
    return true;
}

// The palette (or the grey levels) and the transparency of an indexed picture, after configure().
void readPalette(Context &c)
{
    png_structp png = c.png;
    png_infop info = c.info;
    const int type = png_get_color_type(png, info);
    c.indexBits = png_get_bit_depth(png, info) * png_get_channels(png, info);
    const int entries = 1 << c.indexBits;
    if (type == PNG_COLOR_TYPE_GRAY) {
        for (int i = 0; i < entries; ++i)
            c.palette[std::size_t(3 * i)] = c.palette[std::size_t(3 * i + 1)] = c.palette[std::size_t(3 * i + 2)] =
                uchar(i * 255 / (entries - 1));
    } else {
        // Entries the file leaves out are grey levels in a picture of 8 bits an index, else black.
        for (int i = 0; i < 256; ++i)
            c.palette[std::size_t(3 * i)] = c.palette[std::size_t(3 * i + 1)] = c.palette[std::size_t(3 * i + 2)] =
                c.indexBits == 8 ? uchar(i) : 0;
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        for (int i = 0; colours && i < std::min(count, entries); ++i) {
            c.palette[std::size_t(3 * i)] = colours[i].blue;
            c.palette[std::size_t(3 * i + 1)] = colours[i].green;
            c.palette[std::size_t(3 * i + 2)] = colours[i].red;
        }
    }
    if (!png_get_valid(png, info, PNG_INFO_tRNS))
        return;
    png_bytep alphas = nullptr;
    int count = 0;
    png_color_16p colour = nullptr;
    png_get_tRNS(png, info, &alphas, &count, &colour);
    if (type == PNG_COLOR_TYPE_GRAY && colour) {
        // One grey level that is transparent.
        if (colour->gray < 256) {
            c.transparency.fill(0xFF);
            c.transparency[colour->gray] = 0;
            c.transparent = 256;
        } else if (alphas && c.indexBits <= 8) {
            c.transparent = std::clamp(count, 0, 256);
            std::memcpy(c.transparency.data(), alphas, std::size_t(c.transparent));
        }
    } else if (type == PNG_COLOR_TYPE_PALETTE && alphas) {
        c.transparent = std::clamp(count, 0, 256);
        std::memcpy(c.transparency.data(), alphas, std::size_t(c.transparent));
    }
}

// Row y of the picture, as libpng gave it, into the picture (and its alpha).
void place(Context &c, const uchar *s, png_uint_32 y)
{
    uchar *d = c.picture.pixel(0, int(y));
    uchar *a = c.withAlpha ? c.coverage.pixel(0, int(y)) : nullptr;
    const auto alpha = [&](uchar v) {
        if (a) {
            a[0] = a[1] = a[2] = v;
            a += 3;
        }
        c.opaque = c.opaque && v == 0xFF;
    };
    const auto *w = reinterpret_cast<const quint16 *>(s);
    for (png_uint_32 x = 0; x < c.width; ++x, d += 3) {
        switch (c.rowKind) {
        case RowKind::Indexed: {
            const int bits = c.indexBits;
            const int at = int(x) * bits;
            const int i = (s[at / 8] >> (8 - bits - at % 8)) & ((1 << bits) - 1);
            std::memcpy(d, c.palette.data() + 3 * i, 3);
            if (c.transparent > 0)
                alpha(i < c.transparent ? c.transparency[std::size_t(i)] : uchar(0xFF));
            break;
        }
        case RowKind::Bgr: std::memcpy(d, s + 3 * x, 3); break;
        case RowKind::Bgra:
            std::memcpy(d, s + 4 * x, 3);
            alpha(s[4 * x + 3]);
            break;
        case RowKind::Grey16: d[0] = d[1] = d[2] = picmath::eightBitLevel(w[x]); break;
        case RowKind::Rgb16:
        case RowKind::Rgba16: {
            const int n = c.rowKind == RowKind::Rgb16 ? 3 : 4;
            d[0] = picmath::eightBitLevel(w[n * x + 2]);
            d[1] = picmath::eightBitLevel(w[n * x + 1]);
            d[2] = picmath::eightBitLevel(w[n * x]);
            if (n == 4)
                alpha(picmath::eightBitLevel(w[4 * x + 3]));
            break;
        }
        }
    }
}

// Whether the picture has an alpha of its own (a channel, or a transparency table).
bool hasAlpha(const Context &c)
{
    return c.rowKind == RowKind::Bgra || c.rowKind == RowKind::Rgba16 || (c.rowKind == RowKind::Indexed && c.transparent > 0);
}

// The decoding within the long jump's reach: only `c` changes, which lies outside it.
bool decodeIn(Context &c, bool wantAlpha)
{
    if (setjmp(png_jmpbuf(c.png)))
        return c.rowsDone;
#ifdef PNG_BENIGN_ERRORS_SUPPORTED
    png_set_benign_errors(c.png, 1);
#endif
    png_read_info(c.png, c.info);
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(c.png, c.info, &c.width, &c.height, &depth, &type, &interlace, nullptr, nullptr);
    if (!pictureSizeReadable(c.width, c.height)) {
        c.kind = refusal::Kind::TooLarge;
        std::snprintf(c.error, sizeof c.error, "The size of %u x %u pixels is not allowed", c.width, c.height);
        c.height = 0;
        return false;
    }
    if (!configure(c)) {
        c.kind = refusal::Kind::CompressionNotRead;
        std::snprintf(c.error, sizeof c.error, "Colour type %d of %d bits is not read", type, depth);
        c.height = 0;
        return false;
    }
    if (c.rowKind == RowKind::Indexed)
        readPalette(c);
    c.interlaced = interlace != PNG_INTERLACE_NONE;
    c.withAlpha = wantAlpha && hasAlpha(c);
    c.rowBytes = png_get_rowbytes(c.png, c.info);
    // An interlaced picture's rows are whole only after the last pass: they are all kept until then,
    // in the picture itself where libpng gives blue, green and red.
    const bool intoPicture = c.rowKind == RowKind::Bgr && c.rowBytes == std::size_t(c.width) * 3;
    if (!c.picture.createForOverwrite(int(c.width), int(c.height))
        || (c.withAlpha && !c.coverage.createForOverwrite(int(c.width), int(c.height)))) {
        c.kind = refusal::Kind::NotEnoughMemory;
        png_error(c.png, "Not enough memory for the picture");
    }
    try {
        if (!c.interlaced || !intoPicture)
            c.rows.resize(c.interlaced ? c.rowBytes * c.height : c.rowBytes);
        if (c.interlaced)
            c.rowPointers.resize(c.height);
    } catch (const std::bad_alloc &) {
        c.kind = refusal::Kind::NotEnoughMemory;
        png_error(c.png, "Not enough memory for the picture");
    }
    if (c.interlaced) {
        for (png_uint_32 y = 0; y < c.height; ++y)
            c.rowPointers[y] = intoPicture ? c.picture.pixel(0, int(y)) : c.rows.data() + std::size_t(y) * c.rowBytes;
        png_read_image(c.png, c.rowPointers.data());
        if (!intoPicture)
            for (png_uint_32 y = 0; y < c.height; ++y)
                place(c, c.rowPointers[y], y);
        return true;
    }
    for (png_uint_32 y = 0; y < c.height; ++y) {
        uchar *row = intoPicture ? c.picture.pixel(0, int(y)) : c.rows.data();
        png_read_row(c.png, row, nullptr);
        if (!intoPicture)
            place(c, row, y);
    }
    return true;
}

} // namespace

bool chunksOf(const QByteArray &b, std::vector<Chunk> &out, qsizetype &tail)
{
    out.clear();
    if (!b.startsWith(QByteArray(kSignature, 8)))
        return false;
    for (qsizetype at = 8;;) {
        if (b.size() - at < 12)
            return false;
        Chunk c;
        c.start = at;
        c.length = be32(b, at);
        c.type = b.mid(at + 4, 4);
        if (c.length > 0x7FFFFFFFu || qint64(b.size()) - at - 12 < qint64(c.length))
            return false;
        if (out.empty() != c.is("IHDR"))
            return false;
        out.push_back(c);
        at = c.end();
        if (c.is("IEND")) {
            tail = at;
            return true;
        }
    }
}

std::optional<refusal::Refusal> chunksRefusal(const QByteArray &file, qint64 &codedBytes)
{
    std::vector<Chunk> chunks;
    qsizetype tail = 0;
    if (!chunksOf(file, chunks, tail))
        return refusal::Refusal{refusal::Kind::CutShort, QStringLiteral("[PNG] The chunks do not lead whole to the end chunk")};
    codedBytes = 0;
    const auto *d = reinterpret_cast<const Bytef *>(file.constData());
    for (const Chunk &c : chunks)
        if (c.is("IDAT")) {
            codedBytes += c.length;
            // Damaged picture data are refused whether or not the rows need them.
            if (::crc32_z(0, d + c.start + 4, z_size_t(c.length) + 4) != be32(file, c.end() - 4))
                return refusal::Refusal{refusal::Kind::Damaged, QStringLiteral("[PNG] IDAT: CRC error")};
        }
    return {};
}

bool decodePng(const QByteArray &file, cDIBSection &out, cDIBSection *alpha, refusal::Refusal &why)
{
    qint64 coded = 0;
    if (const auto refused = chunksRefusal(file, coded)) {
        why = *refused;
        return false;
    }
    decodinghelper::codecRunsHere("libpng");
    Context c;
    if (!c.startReading(file, why))
        return false;
    if (!decodeIn(c, alpha != nullptr)) {
        why = c.refused();
        return false;
    }
    // Rows read up to where libpng was stopped are placed as they came; an interlaced picture's,
    // kept apart, when its last pass is done.
    if (c.rowsDone && c.interlaced && !(c.rowKind == RowKind::Bgr && c.rowBytes == std::size_t(c.width) * 3))
        for (png_uint_32 y = 0; y < c.height; ++y)
            place(c, c.rowPointers[y], y);
    if (c.rowsDone && !c.interlaced && !(c.rowKind == RowKind::Bgr && c.rowBytes == std::size_t(c.width) * 3))
        place(c, c.rows.data(), c.height - 1);
    out.swap(c.picture);
    if (alpha) {
        if (c.opaque)
            c.coverage.ClearUp();
        alpha->swap(c.coverage);
    }
    return true;
}

} // namespace pngreader
