// Covers: src/picture/lzw_coder.cpp
// The program's own LZW coder of TIFF chunks writes what libtiff's coder writes, byte for byte:
// every code width, the table cleared when full and when the ratio slips, differences of 8-bit
// samples; and libtiff decodes what it writes.

#include "picture/decoding_seam.h"
#include "picture/lzw_coder.h"
#include "picture/tiff_memory.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One strip of `rows` rows of `width` pixels of `samples` 8-bit samples coded by libtiff's LZW
// coder (with differences where asked): its coded bytes.
std::vector<uchar> libtiffCoded(const std::vector<uchar> &bytes, quint32 width, quint32 rows, quint16 samples,
                                bool differences)
{
    // The test's own reference, not a picture of the program's.
    const decodinghelper::DecodingHereForTests reference;
    tiffmemory::MemoryFile f;
    f.writable = true;
    tiffmemory::Messages m;
    const tiffmemory::Tiff t = tiffmemory::openTiff(f, "wl", m);
    EXPECT_TRUE(t);
    if (!t)
        return {};
    TIFFSetField(t.get(), TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t.get(), TIFFTAG_IMAGELENGTH, rows);
    TIFFSetField(t.get(), TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t.get(), TIFFTAG_BITSPERSAMPLE, quint16(8));
    TIFFSetField(t.get(), TIFFTAG_PLANARCONFIG, quint16(PLANARCONFIG_CONTIG));
    TIFFSetField(t.get(), TIFFTAG_PHOTOMETRIC, quint16(samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK));
    TIFFSetField(t.get(), TIFFTAG_ROWSPERSTRIP, rows);
    TIFFSetField(t.get(), TIFFTAG_COMPRESSION, quint16(COMPRESSION_LZW));
    if (differences)
        TIFFSetField(t.get(), TIFFTAG_PREDICTOR, quint16(PREDICTOR_HORIZONTAL));
    std::vector<uchar> copy = bytes;
    EXPECT_EQ(TIFFWriteEncodedStrip(t.get(), 0, copy.data(), tmsize_t(copy.size())), tmsize_t(copy.size()));
    const quint64 at = TIFFGetStrileOffset(t.get(), 0), count = TIFFGetStrileByteCount(t.get(), 0);
    EXPECT_LE(at + count, quint64(f.bytes.size()));
    EXPECT_FALSE(m.failed()) << m.error.toStdString();
    const auto *data = reinterpret_cast<const uchar *>(f.bytes.constData());
    return {data + at, data + at + count};
}

// The coded bytes decoded by libtiff's LZW decoder as a strip of `size` bytes.
std::vector<uchar> libtiffDecoded(const std::vector<uchar> &coded, qint64 size)
{
    const decodinghelper::DecodingHereForTests reference;
    tiffmemory::MemoryFile f;
    f.writable = true;
    tiffmemory::Messages m;
    {
        const tiffmemory::Tiff t = tiffmemory::openTiff(f, "wl", m);
        EXPECT_TRUE(t);
        if (!t)
            return {};
        TIFFSetField(t.get(), TIFFTAG_IMAGEWIDTH, quint32(size));
        TIFFSetField(t.get(), TIFFTAG_IMAGELENGTH, 1u);
        TIFFSetField(t.get(), TIFFTAG_SAMPLESPERPIXEL, quint16(1));
        TIFFSetField(t.get(), TIFFTAG_BITSPERSAMPLE, quint16(8));
        TIFFSetField(t.get(), TIFFTAG_PHOTOMETRIC, quint16(PHOTOMETRIC_MINISBLACK));
        TIFFSetField(t.get(), TIFFTAG_ROWSPERSTRIP, 1u);
        TIFFSetField(t.get(), TIFFTAG_COMPRESSION, quint16(COMPRESSION_LZW));
        std::vector<uchar> raw = coded;
        EXPECT_EQ(TIFFWriteRawStrip(t.get(), 0, raw.data(), tmsize_t(raw.size())), tmsize_t(raw.size()));
    }
    f.writable = false;
    f.pos = 0;
    const tiffmemory::Tiff r = tiffmemory::openTiff(f, "r", m);
    EXPECT_TRUE(r);
    if (!r)
        return {};
    std::vector<uchar> out(static_cast<std::size_t>(size), 0);
    EXPECT_EQ(TIFFReadEncodedStrip(r.get(), 0, out.data(), tmsize_t(size)), tmsize_t(size)) << m.reason().toStdString();
    return out;
}

std::vector<uchar> randomBytes(std::size_t n, unsigned seed, int values)
{
    std::mt19937 rng(seed);
    std::vector<uchar> b(n);
    for (uchar &v : b)
        v = uchar(rng() % unsigned(values));
    return b;
}

std::vector<uchar> repeating(std::size_t n, std::size_t period)
{
    std::vector<uchar> b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = uchar((i % period) * 7 + i / 997);
    return b;
}

} // namespace

// Chunks of every size the codes' widths and the table's clearing depend on, in one coder after
// another (its table of the chunk before must not be seen): the bytes libtiff writes, which its
// decoder reads back as they were.
TEST(LzwCoder, WritesWhatLibtiffWrites)
{
    const struct {
        const char *name;
        std::vector<uchar> bytes;
    } cases[] = {
        {"one byte", {42}},
        {"two bytes", {1, 1}},
        {"a blank tile of 16 x 16", std::vector<uchar>(256, 0)},
        // 253 new strings: the last string's code makes the end code one bit wider.
        {"the width grows with the last string", randomBytes(254, 3, 256)},
        {"random bytes, widths of 9 to 12 bits", randomBytes(3000, 1, 256)},
        {"random bytes, the table full again and again", randomBytes(40000, 2, 256)},
        {"few values, the ratio looked at every 10,000 bytes", randomBytes(200000, 4, 3)},
        {"a long run", std::vector<uchar>(300000, 9)},
        {"a pattern whose ratio slips", repeating(120000, 5000)},
    };
    lzwcoder::Coder coder;
    std::vector<uchar> coded;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        coder.code(c.bytes.data(), qint64(c.bytes.size()), coded);
        EXPECT_LE(qint64(coded.size()), lzwcoder::Coder::mostBytes(qint64(c.bytes.size())));
        EXPECT_EQ(coded, libtiffCoded(c.bytes, quint32(c.bytes.size()), 1, 1, false));
        EXPECT_EQ(libtiffDecoded(coded, qint64(c.bytes.size())), c.bytes);
    }
}

// With horizontal differences of 8-bit samples, one and several a pixel, row by row.
TEST(LzwCoder, DifferencesAreThoseLibtiffTakes)
{
    lzwcoder::Coder coder;
    std::vector<uchar> coded;
    for (const quint16 samples : {quint16(1), quint16(3), quint16(4)}) {
        SCOPED_TRACE(std::to_string(samples) + " samples a pixel");
        const quint32 width = 37, rows = 11;
        const std::vector<uchar> bytes = randomBytes(std::size_t(width) * rows * samples, samples, 40);
        std::vector<uchar> differenced = bytes;
        lzwcoder::differences8(differenced.data(), qint64(differenced.size()), qint64(width) * samples, samples);
        EXPECT_NE(differenced, bytes);
        coder.code(differenced.data(), qint64(differenced.size()), coded);
        EXPECT_EQ(coded, libtiffCoded(bytes, width, rows, samples, true));
    }
}
