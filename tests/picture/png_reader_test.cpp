// Covers: src/picture/png_reader.cpp, src/picture/png_turn.cpp, src/picture/freeimage_bridge.cpp
// The program's own PNG reader: every colour type and depth, interlaced or not, with a
// transparency chunk and a gamma, read as the codec library reads it; the coded data after the
// last row are not inflated on any path.

#include "picture/png_reader.h"

#include "common/picture_compare.h"
#include "common/test_files.h"
#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/picture_loading.h"
#include "picture/picture_math.h"
#include "picture/picture_turn.h"
#include "picture_bytes.h"

#include <FreeImage.h>
#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <csetjmp>
#include <string>
#include <vector>

namespace {

struct Kind {
    std::string name;
    int type = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlaced = false;
    bool transparency = false; // a tRNS chunk
    double gamma = 0;           // a gAMA chunk where not 0
};

void appendBytes(png_structp png, png_bytep data, std::size_t n)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(n));
}

void noFlush(png_structp) {}

// A PNG of w x h of the kind, written by libpng: samples that run through every level; a palette
// of every entry the depth allows, a transparency chunk of half of them, or of one grey level or
// colour that the picture holds.
QByteArray written(const Kind &k, int w, int h)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<QByteArray> rows;
    std::vector<png_bytep> pointers;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), k.depth, k.type,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    const int entries = 1 << std::min(k.depth, 8);
    std::vector<png_color> palette(static_cast<std::size_t>(entries));
    std::vector<png_byte> alphas(static_cast<std::size_t>(entries / 2));
    for (int i = 0; i < entries; ++i)
        palette[std::size_t(i)] = {png_byte(i * 7 + 3), png_byte(255 - i), png_byte(i * 13)};
    for (std::size_t i = 0; i < alphas.size(); ++i)
        alphas[i] = png_byte(i * 29);
    if (k.type == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), entries);
    if (k.transparency) {
        png_color_16 colour{};
        colour.gray = png_uint_16(k.depth == 16 ? 0x0102 : 1);
        colour.red = png_uint_16(k.depth == 16 ? 0x0102 : 1);
        colour.green = colour.blue = colour.red;
        if (k.type == PNG_COLOR_TYPE_PALETTE)
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
        else
            png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (k.gamma > 0)
        png_set_gAMA(png, info, k.gamma);
    png_write_info(png, info);
    const int channels = k.type == PNG_COLOR_TYPE_RGB ? 3 : k.type == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : k.type == PNG_COLOR_TYPE_GRAY_ALPHA                                ? 2
                                                                                              : 1;
    const qsizetype rowBytes = (qsizetype(w) * channels * k.depth + 7) / 8;
    for (int y = 0; y < h; ++y) {
        QByteArray row(rowBytes, '\0');
        for (qsizetype i = 0; i < rowBytes; ++i)
            row[i] = char((i * 37 + y * 11 + (i * y) / 3) & 0xFF);
        // The transparent grey level or colour is the first pixel's (samples of fewer bits hold
        // every level in the row).
        if (y == 0 && k.depth >= 8)
            for (int b = 0; b < channels * k.depth / 8; ++b)
                row[b] = char(k.depth == 16 && b % 2 == 1 ? 0x02 : 0x01);
        rows.push_back(row);
    }
    for (QByteArray &r : rows)
        pointers.push_back(reinterpret_cast<png_bytep>(r.data()));
    if (k.interlaced)
        png_set_interlace_handling(png);
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The picture and alpha the codec library gives a PNG, as the program took them from it: 16-bit
// samples at their nearest 8-bit level, an alpha only where it is not opaque everywhere.
bool libraryRead(const QByteArray &file, cDIBSection &rgb, cDIBSection &alpha)
{
    StarteFreeImage();
    QByteArray bytes = file;
    FIMEMORY *memory = FreeImage_OpenMemory(reinterpret_cast<BYTE *>(bytes.data()), DWORD(bytes.size()));
    FiBitmap dib(FreeImage_LoadFromMemory(FIF_PNG, memory, 0));
    FreeImage_CloseMemory(memory);
    if (!dib || !FreeImage_BMP_From_DIB(dib.get(), rgb))
        return false;
    alpha.ClearUp();
    if (!FreeImage_IsTransparent(dib.get()))
        return true;
    const int w = int(FreeImage_GetWidth(dib.get())), h = int(FreeImage_GetHeight(dib.get()));
    if (!alpha.Create(w, h))
        return false;
    bool opaque = true;
    const bool deep = FreeImage_GetImageType(dib.get()) == FIT_RGBA16;
    FiBitmap wide(deep ? nullptr : FreeImage_ConvertTo32Bits(dib.get()));
    for (int r = 0; r < h; ++r) {
        uchar *d = alpha.scanLine(r);
        for (int x = 0; x < w; ++x, d += 3) {
            const uchar a = deep ? picmath::eightBitLevel(reinterpret_cast<const FIRGBA16 *>(FreeImage_GetScanLine(dib.get(), r))[x].alpha)
                                 : FreeImage_GetScanLine(wide.get(), r)[4 * x + FI_RGBA_ALPHA];
            d[0] = d[1] = d[2] = a;
            opaque = opaque && a == 0xFF;
        }
    }
    if (opaque)
        alpha.ClearUp();
    return true;
}

std::vector<Kind> kinds()
{
    std::vector<Kind> k;
    const struct {
        int type;
        std::vector<int> depths;
    } types[] = {{PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},
                 {PNG_COLOR_TYPE_RGB, {8, 16}},
                 {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
                 {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
                 {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}}};
    for (const auto &t : types)
        for (const int depth : t.depths)
            for (const bool interlaced : {false, true})
                for (const bool transparency : {false, true})
                    for (const double gamma : {0.0, 0.45455, 1.0}) {
                        if (transparency && (t.type & PNG_COLOR_MASK_ALPHA))
                            continue;
                        k.push_back({"type " + std::to_string(t.type) + ", " + std::to_string(depth) + " bits"
                                         + (interlaced ? ", interlaced" : "") + (transparency ? ", tRNS" : "")
                                         + (gamma > 0 ? ", gamma " + std::to_string(gamma) : ""),
                                     t.type, depth, interlaced, transparency, gamma});
                    }
    return k;
}

// The file with its picture data coded anew: the same rows, then `zeros` bytes of zeros in the
// same stream (a few kilobytes a gigabyte), in one chunk.
QByteArray withZerosAfterTheRows(const QByteArray &png, qint64 zeros)
{
    std::vector<pngreader::Chunk> chunks;
    qsizetype tail = 0;
    if (!pngreader::chunksOf(png, chunks, tail))
        return {};
    QByteArray coded, head, end;
    bool before = true;
    for (const pngreader::Chunk &c : chunks) {
        if (c.is("IDAT")) {
            coded += png.mid(c.dataStart(), c.length);
            before = false;
        } else if (before) {
            head += png.mid(c.start, c.end() - c.start);
        } else {
            end += png.mid(c.start, c.end() - c.start);
        }
    }
    // The rows as filtered, inflated.
    QByteArray rows(qsizetype(1) << 20, '\0');
    uLongf rowBytes = uLongf(rows.size());
    if (::uncompress(reinterpret_cast<Bytef *>(rows.data()), &rowBytes, reinterpret_cast<const Bytef *>(coded.constData()),
                     uLong(coded.size()))
        != Z_OK)
        return {};
    rows.truncate(qsizetype(rowBytes));
    // A mebibyte of zeros after a full flush stands alone: repeated, it adds a mebibyte each time.
    const QByteArray mebibyte(1 << 20, '\0');
    z_stream z{};
    deflateInit(&z, 9);
    QByteArray buffer(8 << 20, '\0');
    const auto deflated = [&](const QByteArray &in, int flush) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        z.avail_in = uInt(in.size());
        z.next_out = reinterpret_cast<Bytef *>(buffer.data());
        z.avail_out = uInt(buffer.size());
        deflate(&z, flush);
        return buffer.left(buffer.size() - qsizetype(z.avail_out));
    };
    QByteArray stream = deflated(rows, Z_FULL_FLUSH);
    const QByteArray zeroBlock = deflated(mebibyte, Z_FULL_FLUSH);
    const qint64 blocks = zeros >> 20;
    stream.reserve(stream.size() + zeroBlock.size() * blocks + 64);
    for (qint64 i = 0; i < blocks; ++i)
        stream += zeroBlock;
    QByteArray finish = deflated(QByteArray(), Z_FINISH);
    deflateEnd(&z);
    // The check of the stream's data: the rows' and the zeros'.
    uLong adler = ::adler32(1, reinterpret_cast<const Bytef *>(rows.constData()), uInt(rows.size()));
    const uLong zeroAdler = ::adler32(1, reinterpret_cast<const Bytef *>(mebibyte.constData()), uInt(mebibyte.size()));
    for (qint64 i = 0; i < blocks; ++i)
        adler = ::adler32_combine(adler, zeroAdler, z_off_t(mebibyte.size()));
    finish.chop(4);
    picbytes::be32(finish, quint32(adler));
    stream += finish;
    // The chunk of picture data (its check sum by zlib: the test's own takes long over megabytes).
    QByteArray out = QByteArray("\x89PNG\r\n\x1a\n", 8) + head;
    picbytes::be32(out, quint32(stream.size()));
    const QByteArray body = QByteArray("IDAT") + stream;
    out += body;
    picbytes::be32(out, quint32(::crc32_z(0, reinterpret_cast<const Bytef *>(body.constData()), z_size_t(body.size()))));
    return out + end;
}

} // namespace

// Every colour type and depth the format allows, interlaced or not, with a transparency chunk and
// a gamma or without: the colours and the alpha the codec library gives, exactly.
TEST(PngReader, ReadsEveryKindAsTheCodecLibrary)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        const QByteArray file = written(k, 23, 17);
        ASSERT_FALSE(file.isEmpty());
        cDIBSection expected, expectedAlpha;
        ASSERT_TRUE(libraryRead(file, expected, expectedAlpha));
        cDIBSection rgb, alpha;
        refusal::Refusal why;
        ASSERT_TRUE(pngreader::decodePng(file, rgb, &alpha, why)) << why.text().toStdString();
        EXPECT_TRUE(picturetest::samePixels(rgb, expected));
        EXPECT_EQ(alpha.isCreated(), expectedAlpha.isCreated());
        if (expectedAlpha.isCreated()) {
            EXPECT_TRUE(picturetest::samePixels(alpha, expectedAlpha));
        }
    }
}

// Gigabytes of zeros coded after the last row (eight megabytes of the file): every path shows the
// picture, or turns it, as it does the file without them, at the cost of the file's bytes; the
// zeros are never inflated (which takes longer than the decoding helper may work on so small a
// picture).
TEST(PngReader, DataAfterTheLastRowAreNotInflatedOnAnyPath)
{
    const Kind cases[] = {
        {"RGB", PNG_COLOR_TYPE_RGB, 8, false, false, 0},
        {"palette, interlaced, tRNS", PNG_COLOR_TYPE_PALETTE, 4, true, true, 0},
        {"RGBA of 16 bits, gamma", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 0.45455},
    };
    const QString folder = testfiles::folder(QStringLiteral("png_reader"));
    for (const Kind &k : cases) {
        SCOPED_TRACE(k.name);
        const QByteArray plain = written(k, 64, 48);
        const QByteArray padded = withZerosAfterTheRows(plain, qint64(8) << 30);
        ASSERT_FALSE(padded.isEmpty());
        const QString plainPath = testfiles::writeFile(folder + QStringLiteral("plain.png"), plain);
        const QString paddedPath = testfiles::writeFile(folder + QStringLiteral("padded.png"), padded);
        cDIBSection expected, shown;
        ASSERT_TRUE(ladeBildInDib(expected, plainPath)) << letzterLadefehler().toStdString();
        ASSERT_TRUE(ladeBildInDib(shown, paddedPath)) << letzterLadefehler().toStdString();
        EXPECT_TRUE(picturetest::samePixels(shown, expected));
        QByteArray turned;
        refusal::Refusal why;
        EXPECT_EQ(pictureturn::turnPictureFile(padded, paddedPath, true, turned, nullptr, &why),
                  pictureturn::Result::Turned)
            << why.text().toStdString();
    }
}
