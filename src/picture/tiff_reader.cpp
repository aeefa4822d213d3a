#include "picture/tiff_reader.h"

#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_limits.h"
#include "picture/picture_math.h"
#include "picture/picture_probe.h"
#include "picture/refusal_reasons.h"
#include "picture/tiff_memory.h"
#include "picture/tiff_structure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>

namespace tiffreader {

using refusal::Kind;
using refusal::Refusal;
using tiffmemory::Messages;
using tiffmemory::ReadTiff;

namespace {

// Why strip or tile `which` could not be decoded: what the codec said, else that it could not.
// The probe has told before what could be told from the file's bytes.
Refusal unreadChunk(const Messages &m, quint32 which)
{
    const QString said = m.reason();
    return {Kind::Damaged, !said.isEmpty() ? said : QStringLiteral("[TIFF] Strip or tile %1 cannot be read").arg(which)};
}


// Hands a decoded picture to `out` and, where its alpha was asked for, its coverage to `alpha`:
// left empty where every pixel is opaque.
void handPictureOver(cDIBSection &picture, cDIBSection &coverage, bool opaque, cDIBSection &out, cDIBSection *alpha)
{
    out.swap(picture);
    if (alpha) {
        if (opaque)
            coverage.ClearUp();
        alpha->swap(coverage);
    }
}

// Strips larger than this are decoded a row at a time.
constexpr qint64 kWholeStripBytes = qint64(32) << 20;
// Strips larger than this are judged, and decoded into a picture, a row at a time: beside the
// picture, a decode takes the memory of one row.
constexpr qint64 kBandStripBytes = qint64(1) << 20;
// No strip, tile or row is larger than the largest allocation libtiff is allowed.
constexpr qint64 kMostChunkBytes = qint64(1) << 30;

// Whether the strips of the open picture can be decoded a row at a time: PackBits strips are
// taken whole (a writer's runs may go on over the end of a row), and so are colours subsampled in
// blocks of rows. The strip's size in bytes into `stripBytes`.
bool rowsApartAllowed(TIFF *tif, qint64 &stripBytes)
{
    quint16 compression = COMPRESSION_NONE;
    quint32 rows = 0, height = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    rows = std::clamp<quint32>(rows, 1, std::max<quint32>(height, 1));
    stripBytes = TIFFIsTiled(tif) ? 0 : qint64(TIFFStripSize64(tif));
    if (TIFFIsTiled(tif) || compression == COMPRESSION_PACKBITS)
        return false;
    return qint64(TIFFScanlineSize64(tif)) * rows == stripBytes;
}

// Whether the strips of the open picture are decoded a row at a time: strips larger than
// `wholeStrip` bytes where rowsApartAllowed, so that a damaged one stops at its first row that
// fails, before the memory of the rest is touched.
bool rowByRow(TIFF *tif, qint64 wholeStrip = kWholeStripBytes)
{
    qint64 strip = 0;
    return rowsApartAllowed(tif, strip) && strip > wholeStrip;
}

// JPEG-coded colours come out of the codec as RGB, whatever their subsampling.
void jpegAsRgb(TIFF *tif)
{
    quint16 compression = COMPRESSION_NONE, photometric = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_JPEG && TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)
        && photometric == PHOTOMETRIC_YCBCR)
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
}

// The layout of the opened file's first picture, checked; `unknown` tells a layout of rows this
// reader does not know.
bool readLayout(TIFF *tif, const QByteArray &file, Layout &l, Refusal &why, bool &unknown)
{
    const qint64 fileSize = file.size();
    auto refuse = [&](refusal::Kind kind, const QString &text) {
        why = Refusal{kind, QStringLiteral("[TIFF] ") + text};
        return false;
    };
    auto damaged = [&](const QString &text) { return refuse(refusal::Kind::Damaged, text); };
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height))
        return damaged(QStringLiteral("The picture has no size"));
    if (!pictureSizeReadable(l.width, l.height))
        return refuse(l.width > 0 && l.height > 0 ? refusal::Kind::TooLarge : refusal::Kind::Damaged,
                      QStringLiteral("The size of %1 x %2 pixels is not allowed").arg(l.width).arg(l.height));
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &l.compression);
    if (!TIFFIsCODECConfigured(l.compression))
        return refuse(refusal::Kind::CompressionNotRead, QStringLiteral("Compression %1 is not read").arg(l.compression));
    if (l.samples < 1 || l.bits < 1 || l.bits > 64 || l.bitsPerPixel() > 1024)
        return damaged(QStringLiteral("%1 samples of %2 bits a pixel").arg(l.samples).arg(l.bits));
    jpegAsRgb(tif);
    l.tiled = TIFFIsTiled(tif) != 0;
    if (l.tiled) {
        if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &l.tileWidth) || !TIFFGetField(tif, TIFFTAG_TILELENGTH, &l.tileLength)
            || l.tileWidth == 0 || l.tileLength == 0 || l.tileWidth % 16 || l.tileLength % 16
            || !pictureSizeReadable(l.tileWidth, l.tileLength))
            return damaged(QStringLiteral("Tiles of a size the format does not allow"));
    } else {
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &l.rowsPerStrip);
        l.rowsPerStrip = std::clamp<quint32>(l.rowsPerStrip, 1, l.height);
    }
    const qint64 scanline = l.tiled ? qint64(TIFFTileRowSize64(tif)) : qint64(TIFFScanlineSize64(tif));
    if (scanline != (l.tiled ? l.tileRowBytes() : l.rowBytes())) {
        unknown = true;
        return refuse(refusal::Kind::CompressionNotRead,
                      QStringLiteral("Rows of compression %1 in a layout this program does not turn").arg(l.compression));
    }

    // Every strip or tile must lie in the file and, as far as the codec allows to tell, be
    // able to hold its part of the picture (the rule every reader of a TIFF keeps).
    const quint32 count = l.tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    const quint32 expected = l.tiled ? l.tilesAcross() * l.tilesDown() * quint32(l.planes())
                                     : l.stripsPerPlane() * quint32(l.planes());
    if (count != expected)
        return damaged(QStringLiteral("%1 strips or tiles where the picture needs %2").arg(count).arg(expected));
    for (quint32 s = 0; s < count; ++s) {
        int error = 0;
        const quint64 offset = TIFFGetStrileOffsetWithErr(tif, s, &error);
        const quint64 bytes = error ? 0 : TIFFGetStrileByteCountWithErr(tif, s, &error);
        if (error || bytes == 0 || offset >= quint64(fileSize) || bytes > quint64(fileSize) - offset)
            return refuse(refusal::Kind::CutShort, QStringLiteral("Strip or tile %1 lies outside the file").arg(s));
    }
    const tiffstructure::Structure structure(file);
    if (const auto cut = tiffCodedDataRefusal(structure, structure.first())) {
        why = *cut;
        return false;
    }
    return true;
}

// Why strip or tile k of the open picture is damaged though the JPEG codec said nothing more: its
// first warning of the strip was one it reads past, and libjpeg passes on no other of the same
// stream. New-style JPEG data are decoded once more by the program's JPEG decoder, which hears every
// warning; old-style JPEG, whose stream the TIFF library puts together itself, cannot be heard
// again and is refused. Empty where the data decode whole.
std::optional<Refusal> quietedJpegDamage(TIFF *tif, quint32 k)
{
    quint16 compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    const QString from = QStringLiteral("[TIFF] JPEGLib: %1 %2: ").arg(TIFFIsTiled(tif) ? "Tile" : "Strip").arg(k);
    if (compression != COMPRESSION_JPEG)
        return Refusal{Kind::Damaged, from + QStringLiteral("After a warning the codec reads past, it tells nothing more of the data")};
    const quint64 bytes = TIFFGetStrileByteCount(tif, k);
    if (bytes == 0 || bytes > quint64(kMostChunkBytes))
        return Refusal{Kind::Damaged, from + QStringLiteral("The data cannot be read")};
    QByteArray stream(qsizetype(bytes), '\0');
    const tmsize_t read = TIFFIsTiled(tif) ? TIFFReadRawTile(tif, k, stream.data(), tmsize_t(bytes))
                                           : TIFFReadRawStrip(tif, k, stream.data(), tmsize_t(bytes));
    if (read <= 0)
        return Refusal{Kind::CutShort, from + QStringLiteral("The data cannot be read")};
    stream.truncate(qsizetype(read));
    quint32 tableBytes = 0;
    void *tables = nullptr;
    QByteArray tableStream;
    if (TIFFGetField(tif, TIFFTAG_JPEGTABLES, &tableBytes, &tables) && tables && tableBytes > 0)
        tableStream = QByteArray(static_cast<const char *>(tables), qsizetype(tableBytes));
    return jpegStreamDamage(tableStream, stream, from);
}

// Why strip or tile k, just decoded, is damaged where the JPEG codec fell silent in it (Messages::
// jpegQuieted); empty where it did not or the data decode whole.
std::optional<Refusal> heardAfterSilence(TIFF *tif, Messages &m, quint32 k)
{
    if (!m.jpegQuieted)
        return {};
    m.jpegQuieted = false;
    return quietedJpegDamage(tif, k);
}

// Why the picture of the open directory cannot be decoded whole: the codec's first complaint,
// each strip or tile (each row of a large strip) decoded in turn into memory of one of them.
std::optional<Refusal> firstDecodingFailure(TIFF *tif, Messages &m)
{
    quint16 compression = COMPRESSION_NONE, planar = PLANARCONFIG_CONTIG, samples = 1;
    quint32 height = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_NONE)
        return {};
    if (!TIFFIsCODECConfigured(compression))
        return Refusal{Kind::CompressionNotRead, QStringLiteral("[TIFF] Compression %1 is not read").arg(compression)};
    if (!TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height))
        return Refusal{Kind::Damaged, QStringLiteral("[TIFF] The picture has no size")};
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    jpegAsRgb(tif);
    const bool tiled = TIFFIsTiled(tif) != 0, byRows = rowByRow(tif, kBandStripBytes);
    const qint64 bytes = qint64(tiled ? TIFFTileSize64(tif) : byRows ? TIFFScanlineSize64(tif) : TIFFStripSize64(tif));
    if (bytes <= 0 || bytes > kMostChunkBytes)
        return Refusal{Kind::Damaged, m.failed() ? m.error : QStringLiteral("[TIFF] Strips or tiles of a size no picture has")};
    std::unique_ptr<uchar[]> buffer(new (std::nothrow) uchar[std::size_t(bytes)]);
    if (!buffer)
        return Refusal{Kind::NotEnoughMemory, QStringLiteral("[TIFF] Not enough memory for a strip or tile")};
    auto failed = [&](quint32 which) { return unreadChunk(m, which); };
    const tiffmemory::DecodingPixels decoding(m);
    if (byRows) {
        const quint32 planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
        for (quint32 p = 0; p < planes; ++p)
            for (quint32 y = 0; y < height; ++y) {
                const quint32 strip = TIFFComputeStrip(tif, y, quint16(p));
                if (TIFFReadScanline(tif, buffer.get(), y, quint16(p)) < 0 || m.failed())
                    return failed(strip);
                if (auto heard = heardAfterSilence(tif, m, strip))
                    return heard;
            }
    } else {
        const quint32 count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
        for (quint32 k = 0; k < count; ++k) {
            if ((tiled ? TIFFReadEncodedTile(tif, k, buffer.get(), tmsize_t(bytes))
                       : TIFFReadEncodedStrip(tif, k, buffer.get(), tmsize_t(bytes))) < 0
                || m.failed())
                return failed(k);
            if (auto heard = heardAfterSilence(tif, m, k))
                return heard;
        }
    }
    return {};
}

// Why the file could not be opened.
Refusal notOpened(const Messages &m)
{
    return {Kind::Damaged, m.failed() ? m.error : QStringLiteral("[TIFF] The file cannot be opened")};
}

// The page shown of the open file, its pages as `walk` goes through them (forEachTiffPage): the
// libtiff handle steps along the same chain of directories, one directory a page.
template <class Walk>
ShownPage judgePages(TIFF *tif, Messages &m, Walk walk)
{
    if (!tif)
        return {-1, 0, notOpened(m)};
    ShownPage shown;
    std::optional<Refusal> first;
    walk([&](int index, quint64 at, const PictureProbe &page) {
        if (index > 0) {
            m = Messages();
            if (!TIFFReadDirectory(tif))
                return true;
        }
        // Where libtiff and the probe part ways, no further page is shown.
        if (TIFFCurrentDirOffset(tif) != at)
            return true;
        const std::optional<Refusal> why = page.refusal ? page.refusal : firstDecodingFailure(tif, m);
        if (!why) {
            shown = {index, at, {}};
            return true;
        }
        if (index == 0)
            first = why;
        return false;
    });
    if (shown.page < 0)
        shown.refusal = first.value_or(Refusal{Kind::Damaged, QStringLiteral("[TIFF] The file holds no page that can be read")});
    return shown;
}

// Decodes the tile at (x, y) of plane p of layout l into `tile` (of the tile's bytes), its pixels
// being decoded (DecodingPixels). False, with the reason, where it fails.
bool decodeTile(TIFF *tif, const Layout &l, Messages &m, int p, quint32 x, quint32 y, uchar *tile, Refusal &why)
{
    const qint64 tileBytes = l.tileRowBytes() * l.tileLength;
    const quint32 which = TIFFComputeTile(tif, x, y, 0, tsample_t(p));
    if (TIFFReadEncodedTile(tif, which, tile, tmsize_t(tileBytes)) != tileBytes || m.failed()) {
        why = unreadChunk(m, which);
        return false;
    }
    if (const std::optional<Refusal> heard = heardAfterSilence(tif, m, which)) {
        why = *heard;
        return false;
    }
    return true;
}

// Memory for one tile of layout l; null, with the reason, where there is none.
std::unique_ptr<uchar[]> tileMemory(const Layout &l, Refusal &why)
{
    std::unique_ptr<uchar[]> tile(new (std::nothrow) uchar[std::size_t(l.tileRowBytes() * l.tileLength)]);
    if (!tile)
        why = {Kind::NotEnoughMemory, QStringLiteral("[TIFF] Not enough memory for a tile")};
    return tile;
}

// Decodes the tiles of layout l one at a time into the memory of one, plane by plane, each plane's
// rows of tiles from the top, each from the left: tileDone(p, x, y, n, tile) takes the n rows of
// the tile at (x, y) of plane p (l.tileRowBytes() apart), rowDone(p, y, n) each row of tiles once
// its tiles are taken. False, with the reason, at the first tile that fails.
template <class TileDone, class RowDone>
bool decodeTiles(TIFF *tif, const Layout &l, Messages &m, Refusal &why, TileDone tileDone, RowDone rowDone)
{
    const std::unique_ptr<uchar[]> tile = tileMemory(l, why);
    if (!tile)
        return false;
    const tiffmemory::DecodingPixels decoding(m);
    for (int p = 0; p < l.planes(); ++p)
        for (quint32 ty = 0; ty < l.tilesDown(); ++ty) {
            const quint32 y = ty * l.tileLength, n = std::min(l.tileLength, l.height - y);
            for (quint32 tx = 0; tx < l.tilesAcross(); ++tx) {
                const quint32 x = tx * l.tileWidth;
                if (!decodeTile(tif, l, m, p, x, y, tile.get(), why)
                    || !tileDone(p, x, y, n, static_cast<const uchar *>(tile.get())))
                    return false;
            }
            if (!rowDone(p, y, n))
                return false;
        }
    return true;
}

// Decodes the picture of layout l a band of rows at a time, plane by plane from the top: a strip,
// a row of tiles, or (rowsApart) one row of a strip. bandRows(p, first, n) gives the memory for
// rows first to first + n - 1 of plane p, l.rowBytes() apart (nullptr where there is none);
// bandDone(p, first, n) takes them once they are whole. False, with the reason, at the first strip
// or tile that fails.
template <class Rows, class Done>
bool decodeBands(TIFF *tif, const Layout &l, Messages &m, bool rowsApart, Refusal &why, Rows bandRows, Done bandDone)
{
    auto failed = [&](quint32 which) {
        why = unreadChunk(m, which);
        return false;
    };
    const auto noMemory = [&why] {
        why = {Kind::NotEnoughMemory, QStringLiteral("[TIFF] Not enough memory for the picture")};
        return false;
    };
    const qint64 rowBytes = l.rowBytes();
    const tiffmemory::DecodingPixels decoding(m);
    auto silenced = [&](quint32 which) {
        const std::optional<Refusal> heard = heardAfterSilence(tif, m, which);
        if (heard)
            why = *heard;
        return heard.has_value();
    };
    if (!l.tiled && rowsApart) {
        for (int p = 0; p < l.planes(); ++p)
            for (quint32 y = 0; y < l.height; ++y) {
                const quint32 strip = TIFFComputeStrip(tif, y, quint16(p));
                uchar *row = bandRows(p, y, 1u);
                if (!row)
                    return noMemory();
                if (TIFFReadScanline(tif, row, y, quint16(p)) < 0 || m.failed())
                    return failed(strip);
                if (silenced(strip) || !bandDone(p, y, 1u))
                    return false;
            }
    } else if (!l.tiled) {
        const quint32 strips = l.stripsPerPlane();
        for (int p = 0; p < l.planes(); ++p)
            for (quint32 s = 0; s < strips; ++s) {
                const quint32 first = s * l.rowsPerStrip, n = std::min(l.rowsPerStrip, l.height - first);
                const qint64 bytes = qint64(n) * rowBytes;
                const quint32 strip = quint32(p) * strips + s;
                uchar *rows = bandRows(p, first, n);
                if (!rows)
                    return noMemory();
                if (TIFFReadEncodedStrip(tif, strip, rows, tmsize_t(bytes)) != bytes || m.failed())
                    return failed(strip);
                if (silenced(strip) || !bandDone(p, first, n))
                    return false;
            }
    } else {
        uchar *rows = nullptr;
        const auto toBand = [&](int p, quint32 x, quint32 y, quint32 n, const uchar *tile) {
            if (x == 0 && !(rows = bandRows(p, y, n)))
                return noMemory();
            // Tiles are whole multiples of 16 pixels: each starts on a whole byte.
            const qint64 at = qint64(x) * l.bitsPerPixel() / 8;
            const qint64 bytes = std::min(l.tileRowBytes(), rowBytes - at);
            for (quint32 r = 0; r < n; ++r)
                std::memcpy(rows + qint64(r) * rowBytes + at, tile + qint64(r) * l.tileRowBytes(), std::size_t(bytes));
            return true;
        };
        return decodeTiles(tif, l, m, why, toBand, bandDone);
    }
    return true;
}

// The samples of the picture of layout l, as stored.
bool decodePlanes(TIFF *tif, const Layout &l, Messages &m, Planes &planes, Refusal &why)
{
    Planes out(std::size_t(l.planes()));
    for (auto &p : out)
        if (!p.allocate(int(l.width), int(l.height), l.bitsPerPixel())) {
            why = {Kind::NotEnoughMemory, QStringLiteral("[TIFF] Not enough memory for the picture")};
            return false;
        }
    const bool decoded = decodeBands(
        tif, l, m, !l.tiled && rowByRow(tif), why,
        [&out](int p, quint32 first, quint32) { return out[std::size_t(p)].row(int(first)); },
        [](int, quint32, quint32) { return true; });
    if (!decoded)
        return false;
    planes = std::move(out);
    return true;
}

} // namespace

struct Source::Open {
    ReadTiff file;
    std::unique_ptr<uchar[]> tile; // one tile's memory, for decodeTileLine
};

Source::Source() = default;
Source::~Source() = default;

bool Source::open(const QByteArray &file, Refusal &why)
{
    m_open = std::make_unique<Open>();
    m_layout = {};
    m_layoutUnknown = false;
    if (!m_open->file.open(file, why) || !readLayout(m_open->file.tiff.get(), file, m_layout, why, m_layoutUnknown)) {
        m_open.reset();
        return false;
    }
    return true;
}

TIFF *Source::handle() const
{
    return m_open ? m_open->file.tiff.get() : nullptr;
}

bool Source::decodeSamples(Planes &out, Refusal &why)
{
    if (!m_open) {
        why = {Kind::Damaged, QStringLiteral("[TIFF] The file is not open")};
        return false;
    }
    return decodePlanes(m_open->file.tiff.get(), m_layout, m_open->file.messages, out, why);
}

bool Source::decodeTileLine(int plane, quint32 line, bool column, uchar *to, qint64 stride, Refusal &why)
{
    const Layout &l = m_layout;
    if (!m_open || !l.tiled || plane < 0 || plane >= l.planes() || line >= (column ? l.tilesAcross() : l.tilesDown())) {
        why = {Kind::Damaged, QStringLiteral("[TIFF] No such line of tiles")};
        return false;
    }
    if (!m_open->tile && !(m_open->tile = tileMemory(l, why)))
        return false;
    TIFF *tif = m_open->file.tiff.get();
    Messages &m = m_open->file.messages;
    const tiffmemory::DecodingPixels decoding(m);
    const qint64 tileRow = l.tileRowBytes(), rowBytes = l.rowBytes();
    const quint32 count = column ? l.tilesDown() : l.tilesAcross();
    for (quint32 k = 0; k < count; ++k) {
        const quint32 x = (column ? line : k) * l.tileWidth, y = (column ? k : line) * l.tileLength;
        if (!decodeTile(tif, l, m, plane, x, y, m_open->tile.get(), why))
            return false;
        // Tiles are whole multiples of 16 pixels: each starts on a whole byte.
        const qint64 at = qint64(x) * l.bitsPerPixel() / 8;
        const qint64 bytes = std::min(tileRow, rowBytes - at);
        uchar *first = to + (column ? qint64(y) * stride : at);
        for (quint32 r = 0; r < l.tileLength && y + r < l.height; ++r)
            std::memcpy(first + qint64(r) * stride, m_open->tile.get() + qint64(r) * tileRow, std::size_t(bytes));
    }
    return true;
}

void Source::close()
{
    m_open.reset();
}

bool decodeTiff(const QByteArray &file, Planes &out, Refusal &why)
{
    Source s;
    return s.open(file, why) && s.decodeSamples(out, why);
}

std::optional<Refusal> decodeRefusal(const QByteArray &file)
{
    const tiffmemory::OneFile oneFile;
    tiffmemory::MemoryFile f;
    f.bytes = file;
    Messages m;
    const tiffmemory::Tiff tif = tiffmemory::openTiff(f, "r", m);
    return tif ? firstDecodingFailure(tif.get(), m) : notOpened(m);
}

ShownPage shownPage(const QByteArray &file)
{
    const tiffmemory::OneFile oneFile;
    tiffmemory::MemoryFile f;
    f.bytes = file;
    Messages m;
    const tiffmemory::Tiff tif = tiffmemory::openTiff(f, "r", m);
    const tiffstructure::Structure structure(file);
    return judgePages(tif.get(), m, [&structure](const TiffPageVisit &visit) { forEachTiffPage(structure, visit); });
}

ShownPage fileShownPage(const QString &path)
{
    const tiffmemory::OneFile oneFile;
    Messages m;
    const tiffmemory::Tiff tif = tiffmemory::openTiffFile(path, m);
    return judgePages(tif.get(), m, [&path](const TiffPageVisit &visit) { forEachTiffPageOfFile(path, visit); });
}

namespace {

// What a picture's samples are, as libtiff's RGBA reader sees them: its colour model, the number
// type and depth of its samples, how many of them are colours, and which one (if any) is its alpha.
struct Model {
    quint16 photometric = PHOTOMETRIC_MINISBLACK;
    quint16 format = SAMPLEFORMAT_UINT;
    quint16 inkset = INKSET_CMYK;
    int samples = 1, bits = 1, colours = 1;
    bool planar = false;
    // The sample that is the alpha, and whether the colours are multiplied by it; -1 for none.
    int alphaAt = -1;
    // A palette's colours (1 << bits entries each) and whether they are of 16 bits (else 8).
    const quint16 *red = nullptr, *green = nullptr, *blue = nullptr;
    bool map16 = false;
};

Model modelOf(TIFF *tif)
{
    Model m;
    quint16 samples = 1, bits = 1, planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &m.format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &m.inkset);
    m.samples = samples;
    m.bits = bits;
    m.planar = planar == PLANARCONFIG_SEPARATE;
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &m.photometric))
        m.photometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    // The extra samples as the RGBA reader counts them: the first is the alpha where it is named
    // one, or where it is of no named kind after three colours; four samples of RGB without any
    // named are colours and an associated alpha.
    quint16 extra = 0;
    quint16 *types = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &types);
    bool alpha = false;
    if (extra >= 1 && types)
        alpha = types[0] == EXTRASAMPLE_ASSOCALPHA || types[0] == EXTRASAMPLE_UNASSALPHA
                || (types[0] == EXTRASAMPLE_UNSPECIFIED && samples > 3);
    if (extra == 0 && samples == 4 && m.photometric == PHOTOMETRIC_RGB) {
        extra = 1;
        alpha = true;
    }
    m.colours = int(samples) - int(std::min<quint16>(extra, samples));
    if (alpha && m.colours < m.samples)
        m.alphaAt = m.colours;
    if (m.photometric == PHOTOMETRIC_PALETTE && bits <= 16
        && TIFFGetField(tif, TIFFTAG_COLORMAP, &m.red, &m.green, &m.blue)) {
        // A map of entries below 256 throughout is one of 8 bits (as old writers wrote them).
        const qint64 entries = qint64(1) << bits;
        for (qint64 i = 0; i < entries && !m.map16; ++i)
            m.map16 = m.red[i] >= 256 || m.green[i] >= 256 || m.blue[i] >= 256;
    }
    return m;
}

// The words that name a picture's kind: its colour model, its samples and their depth.
QString kindWords(const Model &m)
{
    QString model;
    switch (m.photometric) {
    case PHOTOMETRIC_MINISWHITE: model = QStringLiteral("grey, white at zero"); break;
    case PHOTOMETRIC_MINISBLACK: model = QStringLiteral("grey"); break;
    case PHOTOMETRIC_RGB: model = QStringLiteral("RGB"); break;
    case PHOTOMETRIC_PALETTE: model = QStringLiteral("palette"); break;
    case PHOTOMETRIC_MASK: model = QStringLiteral("transparency mask"); break;
    case PHOTOMETRIC_SEPARATED:
        model = m.inkset == INKSET_CMYK ? QStringLiteral("CMYK") : QStringLiteral("separated inks (ink set %1)").arg(m.inkset);
        break;
    case PHOTOMETRIC_YCBCR: model = QStringLiteral("YCbCr"); break;
    case PHOTOMETRIC_CIELAB: model = QStringLiteral("CIE L*a*b*"); break;
    case PHOTOMETRIC_ICCLAB: model = QStringLiteral("ICC L*a*b*"); break;
    case PHOTOMETRIC_ITULAB: model = QStringLiteral("ITU L*a*b*"); break;
    case PHOTOMETRIC_CFA: model = QStringLiteral("colour filter array"); break;
    case PHOTOMETRIC_LOGL: model = QStringLiteral("LogL"); break;
    case PHOTOMETRIC_LOGLUV: model = QStringLiteral("LogLuv"); break;
    default: model = QStringLiteral("photometric interpretation %1").arg(m.photometric); break;
    }
    if (m.alphaAt >= 0)
        model += QStringLiteral(" with alpha");
    QString number;
    switch (m.format) {
    case SAMPLEFORMAT_INT: number = QStringLiteral(" (signed integers)"); break;
    case SAMPLEFORMAT_IEEEFP: number = QStringLiteral(" (floating point)"); break;
    case SAMPLEFORMAT_UINT:
    case SAMPLEFORMAT_VOID: break;
    default: number = QStringLiteral(" (number type %1)").arg(m.format); break;
    }
    return QStringLiteral("[TIFF] %1, %2 sample%3 of %4 bits%5%6")
        .arg(model)
        .arg(m.samples)
        .arg(m.samples == 1 ? "" : "s")
        .arg(m.bits)
        .arg(number)
        .arg(m.planar ? QStringLiteral(", kept apart") : QString());
}

bool unsignedSamples(const Model &m)
{
    return m.format == SAMPLEFORMAT_UINT || m.format == SAMPLEFORMAT_VOID;
}

// Whether libtiff's RGBA reader reads the picture's colours and keeps the rule of every reader
// here (deeper samples at their nearest 8-bit level): every colour model it alone knows (YCbCr,
// CIE L*a*b* interleaved, LogL, LogLuv...), and of the models the program reads itself, the depths
// and layouts at which it reads them (grey of 16 bits it takes by the high byte alone, and in tiles
// that reach past the picture's right edge from the wrong bytes; CMYK kept apart only without
// extra samples).
bool rgbaReaderReads(const Model &m)
{
    const bool whole = unsignedSamples(m);
    switch (m.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_PALETTE: return whole && (m.bits == 1 || m.bits == 2 || m.bits == 4 || m.bits == 8);
    case PHOTOMETRIC_RGB: return whole && (m.bits == 8 || m.bits == 16);
    case PHOTOMETRIC_SEPARATED: return whole && m.bits == 8 && (!m.planar || m.samples == 4);
    case PHOTOMETRIC_CIELAB: return !m.planar;
    default: return true;
    }
}

// Whether the program reads the picture's samples itself: grey, RGB, palette and CMYK colours of
// unsigned samples of up to 16 bits or of 32, or floating-point ones of 16, 32 or 64 bits (from
// 0 to 1), with their alpha; the samples at their nearest 8-bit level.
bool samplesReadHere(const Model &m)
{
    const bool numbers = (unsignedSamples(m) && (m.bits <= 16 || m.bits == 32))
                         || (m.format == SAMPLEFORMAT_IEEEFP && (m.bits == 16 || m.bits == 32 || m.bits == 64));
    switch (m.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE: return numbers && m.colours >= 1;
    case PHOTOMETRIC_RGB: return numbers && m.colours >= 3;
    case PHOTOMETRIC_PALETTE: return unsignedSamples(m) && m.bits <= 16 && m.colours >= 1 && m.red;
    case PHOTOMETRIC_SEPARATED: return numbers && m.inkset == INKSET_CMYK && m.colours >= 4;
    default: return false;
    }
}

// Why libtiff's RGBA reader does not take the picture: the codec's error where it gave one (the
// file is damaged), else the picture's kind with the reader's reason.
Refusal notRgba(TIFF *tif, const Messages &m, const char *said)
{
    if (m.failed())
        return {Kind::Damaged, m.error};
    const QString reason = QString::fromLatin1(said);
    return {Kind::KindNotRead, kindWords(modelOf(tif)) + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason)};
}

} // namespace

namespace {

// Ends the RGBA reader's use of a picture.
struct RgbaImage {
    TIFFRGBAImage img{};
    bool begun = false;
    ~RgbaImage()
    {
        if (begun)
            TIFFRGBAImageEnd(&img);
    }
};

// The RGBA reader multiplies colours by an alpha the file names unassociated: named associated
// instead, the colours come out as stored.
void alphaAsStored(TIFF *tif)
{
    quint16 count = 0;
    quint16 *types = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &types) || count == 0 || !types
        || types[0] != EXTRASAMPLE_UNASSALPHA)
        return;
    std::vector<quint16> associated(types, types + count);
    associated[0] = EXTRASAMPLE_ASSOCALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, count, associated.data());
}

// The samples of a row (1 grey, 3 RGB) of the opened picture where it is of LogL or LogLuv
// colours in strips, which the codec brings to 8 bits a sample itself once the RGBA reader has
// asked it to (the reader then takes them as they are); 0 for any other picture.
int logLuvRowSamples(TIFF *tif, const TIFFRGBAImage &img)
{
    quint16 photometric = 0, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    const int samples = photometric == PHOTOMETRIC_LOGL ? 1 : photometric == PHOTOMETRIC_LOGLUV ? 3 : 0;
    if (!samples || TIFFIsTiled(tif) || planar != PLANARCONFIG_CONTIG || img.alpha != 0
        || qint64(TIFFScanlineSize64(tif)) != qint64(img.width) * samples)
        return 0;
    return samples;
}

// The luminance of a 16-bit LogL code (a sign and 15 bits of log2 in 256ths from 2^-64), worked
// out as the codec works it out.
double logLLuminance(int code)
{
    const int exponent = code & 0x7fff;
    if (!exponent)
        return 0.;
    const double Y = std::exp(M_LN2 / 256. * (exponent + .5) - M_LN2 * 64.);
    return code & 0x8000 ? -Y : Y;
}

// The 8-bit grey of each 16-bit LogL code, as the codec's own 8-bit conversion gives it: the
// luminance of the code brought to a gamma of 2.
const std::array<uchar, 65536> &logLGreys()
{
    static const std::array<uchar, 65536> greys = [] {
        std::array<uchar, 65536> g{};
        for (int code = 0; code < 65536; ++code) {
            const double Y = logLLuminance(code);
            g[std::size_t(code)] = uchar(Y <= 0. ? 0 : Y >= 1. ? 255 : int(256. * std::sqrt(Y)));
        }
        return g;
    }();
    return greys;
}

// What the codec's 8-bit conversion of a 32-bit LogLuv code works out from its parts: the
// luminance of each 16-bit code, and for each pair of 8-bit u', v' codes the factors X / Y and
// Z / Y of its chromaticity, in the codec's own sums in its order, so that a pixel's X, Y and Z
// come out to the bit as the codec's own.
struct LogLuvParts {
    std::array<double, 65536> luminance;
    struct Chroma {
        double xOverY, zOverY;
    };
    std::array<Chroma, 65536> chroma;
};

const LogLuvParts &logLuvParts()
{
    static const std::unique_ptr<const LogLuvParts> parts = [] {
        auto t = std::make_unique<LogLuvParts>();
        // The codec's scale of u' and v' codes.
        constexpr double kUvScale = 410.;
        for (int code = 0; code < 65536; ++code) {
            t->luminance[std::size_t(code)] = logLLuminance(code);
            const double u = 1. / kUvScale * ((code >> 8) + .5);
            const double v = 1. / kUvScale * ((code & 0xff) + .5);
            const double s = 1. / (6. * u - 16. * v + 12.);
            const double x = 9. * u * s;
            const double y = 4. * v * s;
            t->chroma[std::size_t(code)] = {x / y, (1. - x - y) / y};
        }
        return t;
    }();
    return *parts;
}

// A linear colour value at 8 bits with the codec's gamma of 2 (nothing for what is no number).
inline uchar gamma2(double c)
{
    return uchar(!(c > 0.) ? 0 : c >= 1. ? 255 : int(256. * std::sqrt(c)));
}

// One row of 32-bit LogLuv codes as the codec's 8-bit conversion makes them, into `d` (B, G, R).
void logLuvRowToBgr(const quint32 *s, quint32 width, uchar *d)
{
    const LogLuvParts &t = logLuvParts();
    for (quint32 x = 0; x < width; ++x, d += 3) {
        const quint32 p = s[x];
        const double L = t.luminance[p >> 16];
        if (!(L > 0.)) {
            d[0] = d[1] = d[2] = 0;
            continue;
        }
        const LogLuvParts::Chroma &c = t.chroma[p & 0xffff];
        const float X = float(c.xOverY * L), Y = float(L), Z = float(c.zOverY * L);
        // CCIR-709 primaries, as the codec takes them.
        d[2] = gamma2(2.690 * X + -1.276 * Y + -0.414 * Z);
        d[1] = gamma2(-1.022 * X + 1.978 * Y + 0.044 * Z);
        d[0] = gamma2(0.061 * X + -0.224 * Y + 1.163 * Z);
    }
}

// The LogL or LogLuv picture of the opened file (logLuvRowSamples) read a row at a time straight
// into `out`: the same pixels as the RGBA reader gives, which would take the memory of a whole
// strip, four bytes a pixel, beside the picture (a strip may hold all of it). LogL and 32-bit
// LogLuv codes come from the codec as they are stored and are brought to 8 bits here through
// tables of what the codec would work out for each pixel (its exponential and divisions once
// for each code, not once for each pixel); 24-bit LogLuv codes through the codec's own conversion.
bool logLuvRows(TIFF *tif, Messages &m, quint32 width, quint32 height, int samples, cDIBSection &out,
                cDIBSection *alpha, Refusal &why)
{
    quint16 compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    enum class Codes { Grey16, Luv32, Bytes } codes = Codes::Bytes;
    if (compression == COMPRESSION_SGILOG) {
        codes = samples == 1 ? Codes::Grey16 : Codes::Luv32;
        const int format = codes == Codes::Grey16 ? SGILOGDATAFMT_16BIT : SGILOGDATAFMT_RAW;
        const qint64 rowBytes = qint64(width) * (codes == Codes::Grey16 ? 2 : 4);
        if (!TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, format) || qint64(TIFFScanlineSize64(tif)) != rowBytes) {
            why = {Kind::Damaged, QStringLiteral("[TIFF] The LogLuv codes cannot be read")};
            return false;
        }
    }
    const std::size_t rowBytes = std::size_t(width) * (codes == Codes::Grey16 ? 2 : codes == Codes::Luv32 ? 4 : std::size_t(samples));
    // Whole 32-bit words, so that a row of codes lies aligned for them.
    std::unique_ptr<quint32[]> row(new (std::nothrow) quint32[(rowBytes + 3) / 4]);
    cDIBSection picture;
    if (!row || !picture.createForOverwrite(int(width), int(height))) {
        why = {Kind::NotEnoughMemory, QStringLiteral("[TIFF] Not enough memory for the picture")};
        return false;
    }
    const std::array<uchar, 65536> *greys = codes == Codes::Grey16 ? &logLGreys() : nullptr;
    const tiffmemory::DecodingPixels decoding(m);
    for (quint32 y = 0; y < height; ++y) {
        if (TIFFReadScanline(tif, row.get(), y, 0) < 0 || m.failed()) {
            const QString reason = m.reason();
            why = {Kind::Damaged, !reason.isEmpty() ? reason : QStringLiteral("[TIFF] Row %1 cannot be read").arg(y)};
            return false;
        }
        uchar *d = picture.pixel(0, int(y));
        if (codes == Codes::Grey16) {
            const auto *s = reinterpret_cast<const quint16 *>(row.get());
            for (quint32 x = 0; x < width; ++x, d += 3)
                d[0] = d[1] = d[2] = (*greys)[s[x]];
        } else if (codes == Codes::Luv32) {
            logLuvRowToBgr(row.get(), width, d);
        } else {
            const auto *s = reinterpret_cast<const uchar *>(row.get());
            if (samples == 1) {
                for (quint32 x = 0; x < width; ++x, d += 3)
                    d[0] = d[1] = d[2] = s[x];
            } else {
                for (quint32 x = 0; x < width; ++x, s += 3, d += 3) {
                    d[0] = s[2];
                    d[1] = s[1];
                    d[2] = s[0];
                }
            }
        }
    }
    out.swap(picture);
    if (alpha)
        alpha->ClearUp();
    return true;
}

} // namespace

bool decodeRgba(const QByteArray &file, cDIBSection &out, cDIBSection *alpha, Refusal &why)
{
    // Samples of 8 bits, RGB or grey, are read a strip or a row of tiles at a time straight into
    // the picture, each plane's tiles in turn: the pixels the RGBA reader gives, without its band
    // of four bytes a pixel and a tile of every plane at once beside the picture (a tile may hold
    // a whole plane).
    if (const Direct d = decodeRgbOrGrey(file, out, why); d != Direct::NotTaken) {
        if (d == Direct::Read && alpha)
            alpha->ClearUp();
        return d == Direct::Read;
    }
    ReadTiff r;
    r.file.mapped = true;
    if (!r.open(file, why))
        return false;
    TIFF *tif = r.tiff.get();
    Messages &m = r.messages;
    const auto refuse = [&why](const Refusal &found) {
        why = found;
        return false;
    };
    quint32 width = 0, height = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height))
        return refuse({Kind::Damaged, QStringLiteral("[TIFF] The picture has no size")});
    if (!pictureSizeReadable(width, height))
        return refuse({width > 0 && height > 0 ? Kind::TooLarge : Kind::Damaged,
                       QStringLiteral("[TIFF] The size of %1 x %2 pixels is not allowed").arg(width).arg(height)});
    const tiffstructure::Structure structure(file);
    if (const auto cut = tiffCodedDataRefusal(structure, structure.first()))
        return refuse(*cut);
    char said[1024] = {};
    if (!TIFFRGBAImageOK(tif, said))
        return refuse(notRgba(tif, m, said));
    alphaAsStored(tif);
    RgbaImage rgba;
    rgba.begun = TIFFRGBAImageBegin(&rgba.img, tif, 1, said) != 0;
    if (!rgba.begun || m.failed())
        return refuse(notRgba(tif, m, said));
    // The rows as stored, top first.
    rgba.img.orientation = ORIENTATION_TOPLEFT;
    rgba.img.req_orientation = ORIENTATION_TOPLEFT;

    if (const int samples = logLuvRowSamples(tif, rgba.img))
        return logLuvRows(tif, m, width, height, samples, out, alpha, why);

    // A band is the rows of one strip or one row of tiles: each is decoded once.
    quint32 band = height;
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &band);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &band);
    band = std::clamp<quint32>(band, 1, height);
    std::unique_ptr<quint32[]> raster(new (std::nothrow) quint32[std::size_t(width) * band]);
    cDIBSection picture, coverage;
    const bool withAlpha = alpha && rgba.img.alpha != 0;
    if (!raster || !picture.createForOverwrite(int(width), int(height))
        || (withAlpha && !coverage.createForOverwrite(int(width), int(height))))
        return refuse({Kind::NotEnoughMemory, QStringLiteral("[TIFF] Not enough memory for the picture")});
    bool opaque = true;
    const tiffmemory::DecodingPixels decoding(m);
    for (quint32 y = 0; y < height; y += band) {
        const quint32 rows = std::min(band, height - y);
        rgba.img.row_offset = int(y);
        rgba.img.col_offset = 0;
        if (!TIFFRGBAImageGet(&rgba.img, raster.get(), width, rows) || m.failed()) {
            const QString reason = m.reason();
            return refuse({Kind::Damaged, !reason.isEmpty() ? reason
                                                            : QStringLiteral("[TIFF] Rows %1 to %2 cannot be read")
                                                                  .arg(y)
                                                                  .arg(y + rows - 1)});
        }
        for (quint32 k = 0; k < rows; ++k) {
            const quint32 *s = raster.get() + std::size_t(k) * width;
            uchar *d = picture.pixel(0, int(y + k));
            uchar *a = withAlpha ? coverage.pixel(0, int(y + k)) : nullptr;
            for (quint32 x = 0; x < width; ++x, ++s, d += 3) {
                d[0] = uchar(TIFFGetB(*s));
                d[1] = uchar(TIFFGetG(*s));
                d[2] = uchar(TIFFGetR(*s));
                if (a) {
                    a[0] = a[1] = a[2] = uchar(TIFFGetA(*s));
                    opaque = opaque && a[0] == 0xFF;
                    a += 3;
                }
            }
        }
    }
    handPictureOver(picture, coverage, opaque, out, alpha);
    return true;
}

namespace {

// Whether the opened picture of layout l is one decodeRgbOrGrey reads: 8-bit unsigned samples, RGB
// or grey with black at zero, no extra samples, coded without JPEG (whose colours the codec may
// convert).
bool rgbOrGrey(TIFF *tif, const Layout &l)
{
    quint16 photometric = 0, format = SAMPLEFORMAT_UINT;
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    const bool rgb = photometric == PHOTOMETRIC_RGB && l.samples == 3;
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK && l.samples == 1;
    return (rgb || grey) && l.bits == 8 && format == SAMPLEFORMAT_UINT && l.compression != COMPRESSION_JPEG
           && l.compression != COMPRESSION_OJPEG;
}

} // namespace

Direct decodeRgbOrGrey(const QByteArray &file, cDIBSection &out, Refusal &why)
{
    ReadTiff r;
    r.file.mapped = true;
    Layout l;
    bool unknown = false;
    Refusal unused;
    if (!r.open(file, unused) || !readLayout(r.tiff.get(), file, l, unused, unknown) || !rgbOrGrey(r.tiff.get(), l))
        return Direct::NotTaken;
    TIFF *tif = r.tiff.get();
    // The memory of one band: a strip (of a row where strips are large); tiles go to their places
    // one at a time.
    qint64 strip = 0;
    const bool rowsApart = rowsApartAllowed(tif, strip) && strip > kBandStripBytes;
    const qint64 rowBytes = l.rowBytes();
    const qint64 bandBytes = l.tiled ? 0 : rowsApart ? rowBytes : rowBytes * l.rowsPerStrip;
    std::unique_ptr<uchar[]> band(bandBytes > 0 ? new (std::nothrow) uchar[std::size_t(bandBytes)] : nullptr);
    cDIBSection picture;
    if ((bandBytes > 0 && !band) || !picture.createForOverwrite(int(l.width), int(l.height))) {
        why = {Kind::NotEnoughMemory, QStringLiteral("[TIFF] Not enough memory for the picture")};
        return Direct::Refused;
    }
    // The n rows of `columns` samples of plane p at `from` (`stride` bytes apart) go to their
    // places from (x, first) in the picture's pixels (blue, green, red).
    const bool grey = l.samples == 1, planar = l.planes() > 1;
    const auto place = [&](int p, quint32 x, quint32 first, quint32 n, quint32 columns, const uchar *from, qint64 stride) {
        for (quint32 k = 0; k < n; ++k) {
            const uchar *s = from + qint64(k) * stride;
            uchar *d = picture.pixel(int(x), int(first + k));
            if (grey) {
                for (quint32 c = 0; c < columns; ++c, d += 3)
                    d[0] = d[1] = d[2] = s[c];
            } else if (planar) {
                d += 2 - p;
                for (quint32 c = 0; c < columns; ++c, d += 3)
                    *d = s[c];
            } else {
                for (quint32 c = 0; c < columns; ++c, s += 3, d += 3) {
                    d[0] = s[2];
                    d[1] = s[1];
                    d[2] = s[0];
                }
            }
        }
        return true;
    };
    const bool read =
        l.tiled ? decodeTiles(
                      tif, l, r.messages, why,
                      [&](int p, quint32 x, quint32 y, quint32 n, const uchar *tile) {
                          return place(p, x, y, n, std::min(l.tileWidth, l.width - x), tile, l.tileRowBytes());
                      },
                      [](int, quint32, quint32) { return true; })
                : decodeBands(
                      tif, l, r.messages, rowsApart, why, [&band](int, quint32, quint32) { return band.get(); },
                      [&](int p, quint32 first, quint32 n) { return place(p, 0, first, n, l.width, band.get(), rowBytes); });
    if (!read)
        return Direct::Refused;
    out.swap(picture);
    return Direct::Read;
}

bool decodeGreyAlpha16(const QByteArray &file, cDIBSection &grey, cDIBSection &alpha, Refusal &why)
{
    const ShownPage shown = shownPage(file);
    if (shown.refusal) {
        why = *shown.refusal;
        return false;
    }
    Source s;
    quint16 photometric = PHOTOMETRIC_MINISBLACK, format = SAMPLEFORMAT_UINT;
    if (!s.open(tiffWithPageFirst(file, shown.directory), why))
        return false;
    const Layout &l = s.layout();
    TIFFGetFieldDefaulted(s.handle(), TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetField(s.handle(), TIFFTAG_PHOTOMETRIC, &photometric);
    if (l.samples != 2 || l.bits != 16 || format != SAMPLEFORMAT_UINT
        || (photometric != PHOTOMETRIC_MINISBLACK && photometric != PHOTOMETRIC_MINISWHITE)) {
        why = {Kind::CompressionNotRead, QStringLiteral("[TIFF] Not grey and alpha of 16 bits a sample")};
        return false;
    }
    Planes planes;
    cDIBSection g, a;
    if (!s.decodeSamples(planes, why))
        return false;
    if (!g.createForOverwrite(int(l.width), int(l.height)) || !a.createForOverwrite(int(l.width), int(l.height))) {
        why = {Kind::NotEnoughMemory, QStringLiteral("[TIFF] Not enough memory for the picture")};
        return false;
    }
    // Interleaved: grey and alpha side by side in one plane; planar: a plane each.
    const bool interleaved = planes.size() == 1;
    for (int y = 0; y < int(l.height); ++y) {
        const auto *greyRow = reinterpret_cast<const quint16 *>(planes[0].row(y));
        const auto *alphaRow = interleaved ? greyRow + 1 : reinterpret_cast<const quint16 *>(planes[1].row(y));
        const int step = interleaved ? 2 : 1;
        uchar *dg = g.pixel(0, y), *da = a.pixel(0, y);
        for (int x = 0; x < int(l.width); ++x, dg += 3, da += 3) {
            const quint16 v = greyRow[x * step];
            dg[0] = dg[1] = dg[2] = picmath::eightBitLevel(photometric == PHOTOMETRIC_MINISWHITE ? 0xFFFF - v : v);
            da[0] = da[1] = da[2] = picmath::eightBitLevel(alphaRow[x * step]);
        }
    }
    grey.swap(g);
    alpha.swap(a);
    return true;
}


namespace {

// A half-precision number as a float.
float fromHalf(quint16 h)
{
    const int sign = h >> 15, exponent = (h >> 10) & 0x1F, mantissa = h & 0x3FF;
    float v = 0;
    if (exponent == 0)
        v = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        v = mantissa ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    else
        v = std::ldexp(float(mantissa | 0x400), exponent - 25);
    return sign ? -v : v;
}

// Sample `index` of a row of samples of model m (as libtiff decodes them: packed from the
// highest bit, words in the machine's order) as the program reads it: a palette's index as it
// is, any other sample at its nearest 8-bit level (floating-point ones from 0 to 1).
quint32 sampleValue(const Model &m, const uchar *row, qint64 index)
{
    if (m.format == SAMPLEFORMAT_IEEEFP) {
        double v = 0;
        if (m.bits == 16) {
            quint16 h;
            std::memcpy(&h, row + 2 * index, 2);
            v = fromHalf(h);
        } else if (m.bits == 32) {
            float f;
            std::memcpy(&f, row + 4 * index, 4);
            v = f;
        } else {
            std::memcpy(&v, row + 8 * index, 8);
        }
        if (!(v > 0))
            return 0; // NaN too
        return v >= 1 ? 255 : quint32(std::lround(v * 255));
    }
    quint64 raw = 0;
    if (m.bits == 8) {
        raw = row[index];
    } else if (m.bits == 16) {
        quint16 w;
        std::memcpy(&w, row + 2 * index, 2);
        raw = w;
    } else if (m.bits == 32) {
        quint32 w;
        std::memcpy(&w, row + 4 * index, 4);
        raw = w;
    } else {
        // Packed from the highest bit of each byte on.
        const quint64 bit = quint64(index) * quint64(m.bits);
        const uchar *at = row + bit / 8;
        const int shift = int(bit % 8);
        const quint32 window = quint32(at[0]) << 16 | quint32(shift + m.bits > 8 ? at[1] : 0) << 8
                               | quint32(shift + m.bits > 16 ? at[2] : 0);
        raw = (window >> (24 - shift - m.bits)) & ((1u << m.bits) - 1);
    }
    if (m.photometric == PHOTOMETRIC_PALETTE && index % m.samples == 0 && !m.planar)
        return quint32(raw);
    const quint64 most = (quint64(1) << m.bits) - 1;
    return quint32((raw * 255 + most / 2) / most);
}

// A palette entry at 8 bits, as the RGBA reader takes it: a map of 16 bits by its high byte.
uchar mapped(const Model &m, quint16 entry)
{
    return uchar(m.map16 ? entry >> 8 : entry);
}

// One pixel of model m from its samples as sampleValue gives them, into the picture's blue,
// green and red (and the alpha's level where there is one), the colours as the RGBA reader gives
// them at 8 bits.
void putPixel(const Model &m, const quint32 *v, uchar *bgr, uchar *alpha)
{
    uchar r = 0, g = 0, b = 0;
    switch (m.photometric) {
    case PHOTOMETRIC_MINISWHITE: r = g = b = uchar(255 - v[0]); break;
    case PHOTOMETRIC_MINISBLACK: r = g = b = uchar(v[0]); break;
    case PHOTOMETRIC_RGB:
        r = uchar(v[0]);
        g = uchar(v[1]);
        b = uchar(v[2]);
        break;
    case PHOTOMETRIC_PALETTE: {
        const quint32 i = std::min<quint32>(v[0], quint32((1u << m.bits) - 1));
        r = mapped(m, m.red[i]);
        g = mapped(m, m.green[i]);
        b = mapped(m, m.blue[i]);
        break;
    }
    case PHOTOMETRIC_SEPARATED: {
        const quint32 k = 255 - v[3];
        r = uchar(k * (255 - v[0]) / 255);
        g = uchar(k * (255 - v[1]) / 255);
        b = uchar(k * (255 - v[2]) / 255);
        break;
    }
    default: break;
    }
    bgr[0] = b;
    bgr[1] = g;
    bgr[2] = r;
    if (alpha)
        alpha[0] = alpha[1] = alpha[2] = uchar(m.alphaAt >= 0 ? v[m.alphaAt] : 255);
}

// Decodes the picture of the opened source, of model m (samplesReadHere), into `out` and, where it
// has an alpha and `alpha` is given, its alpha. Interleaved samples go from each band straight into
// the picture; samples kept apart are held at 8 bits (a palette's index at 16) until the last plane
// has come.
bool decodeSamplesHere(TIFF *tif, const Layout &l, Messages &msgs, const Model &m, cDIBSection &out,
                       cDIBSection *alpha, Refusal &why)
{
    const auto noMemory = [&why] {
        why = {Kind::NotEnoughMemory, QStringLiteral("[TIFF] Not enough memory for the picture")};
        return false;
    };
    qint64 strip = 0;
    const bool rowsApart = !l.tiled && rowsApartAllowed(tif, strip) && strip > kBandStripBytes;
    const qint64 rowBytes = l.rowBytes();
    const qint64 bandBytes = l.tiled ? rowBytes * l.tileLength : rowsApart ? rowBytes : rowBytes * l.rowsPerStrip;
    std::unique_ptr<uchar[]> band(new (std::nothrow) uchar[std::size_t(bandBytes)]);
    cDIBSection picture, coverage;
    // The RGBA reader gives CMYK colours opaque, whatever extra samples they have.
    const bool withAlpha = alpha && m.alphaAt >= 0 && m.photometric != PHOTOMETRIC_SEPARATED;
    if (!band || !picture.createForOverwrite(int(l.width), int(l.height))
        || (withAlpha && !coverage.createForOverwrite(int(l.width), int(l.height))))
        return noMemory();
    // Samples kept apart: each plane's values, of one or two bytes.
    const int kept = m.planar ? m.samples : 0;
    const int wide = m.photometric == PHOTOMETRIC_PALETTE && m.bits > 8 ? 2 : 1;
    std::vector<std::unique_ptr<uchar[]>> planes(static_cast<std::size_t>(kept));
    const std::size_t planeBytes = std::size_t(l.width) * l.height * std::size_t(wide);
    for (auto &p : planes) {
        p.reset(new (std::nothrow) uchar[planeBytes]);
        if (!p)
            return noMemory();
    }
    Model one = m;
    one.planar = false;
    one.samples = 1;
    std::vector<quint32> values(std::size_t(m.samples));
    bool opaque = true;
    const auto put = [&](quint32 y, quint32 x) {
        uchar *a = withAlpha ? coverage.pixel(int(x), int(y)) : nullptr;
        putPixel(m, values.data(), picture.pixel(int(x), int(y)), a);
        opaque = opaque && (!a || a[0] == 0xFF);
    };
    const auto place = [&](int p, quint32 first, quint32 n) {
        for (quint32 k = 0; k < n; ++k) {
            const uchar *row = band.get() + qint64(k) * rowBytes;
            const quint32 y = first + k;
            if (!m.planar) {
                for (quint32 x = 0; x < l.width; ++x) {
                    for (int i = 0; i < m.samples; ++i)
                        values[std::size_t(i)] = sampleValue(m, row, qint64(x) * m.samples + i);
                    put(y, x);
                }
                continue;
            }
            // The palette's index is taken as it is, every other sample at its level.
            one.photometric = p == 0 ? m.photometric : PHOTOMETRIC_MINISBLACK;
            uchar *to = planes[std::size_t(p)].get() + std::size_t(y) * l.width * std::size_t(wide);
            for (quint32 x = 0; x < l.width; ++x) {
                const quint32 v = sampleValue(one, row, x);
                if (wide == 2)
                    std::memcpy(to + 2 * x, &v, 2);
                else
                    to[x] = uchar(v);
            }
            if (p + 1 < m.samples)
                continue;
            for (quint32 x = 0; x < l.width; ++x) {
                for (int i = 0; i < m.samples; ++i) {
                    const uchar *from = planes[std::size_t(i)].get() + (std::size_t(y) * l.width + x) * std::size_t(wide);
                    quint16 w = from[0];
                    if (wide == 2)
                        std::memcpy(&w, from, 2);
                    values[std::size_t(i)] = w;
                }
                put(y, x);
            }
        }
        return true;
    };
    if (!decodeBands(tif, l, msgs, rowsApart, why, [&band](int, quint32, quint32) { return band.get(); }, place))
        return false;
    handPictureOver(picture, coverage, opaque, out, alpha);
    return true;
}

// CIE L*a*b* samples kept apart, laid together in a file of one uncompressed strip that the RGBA
// reader reads (it reads such colours interleaved only); the tags that tell their colours kept.
bool labLaidTogether(TIFF *tif, const Layout &l, Messages &msgs, const Model &m, QByteArray &file, Refusal &why)
{
    if (!unsignedSamples(m) || (m.bits != 8 && m.bits != 16)) {
        why = {Kind::KindNotRead, kindWords(m)};
        return false;
    }
    Planes planes;
    if (!decodePlanes(tif, l, msgs, planes, why))
        return false;
    float *white = nullptr;
    const bool whitePoint = TIFFGetField(tif, TIFFTAG_WHITEPOINT, &white) && white;
    quint16 extra = 0;
    quint16 *types = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &types);
    tiffmemory::MemoryFile f;
    f.writable = true;
    Messages said;
    const int bytes = m.bits / 8;
    {
        const tiffmemory::Tiff t = tiffmemory::openTiff(f, "w8", said);
        if (!t) {
            why = {Kind::NotEnoughMemory, QStringLiteral("[TIFF] Not enough memory for the picture")};
            return false;
        }
        TIFFSetField(t.get(), TIFFTAG_IMAGEWIDTH, l.width);
        TIFFSetField(t.get(), TIFFTAG_IMAGELENGTH, l.height);
        TIFFSetField(t.get(), TIFFTAG_BITSPERSAMPLE, quint16(m.bits));
        TIFFSetField(t.get(), TIFFTAG_SAMPLESPERPIXEL, quint16(m.samples));
        TIFFSetField(t.get(), TIFFTAG_PHOTOMETRIC, quint16(PHOTOMETRIC_CIELAB));
        TIFFSetField(t.get(), TIFFTAG_PLANARCONFIG, quint16(PLANARCONFIG_CONTIG));
        TIFFSetField(t.get(), TIFFTAG_COMPRESSION, quint16(COMPRESSION_NONE));
        TIFFSetField(t.get(), TIFFTAG_ROWSPERSTRIP, l.height);
        if (extra > 0 && types)
            TIFFSetField(t.get(), TIFFTAG_EXTRASAMPLES, extra, types);
        if (whitePoint)
            TIFFSetField(t.get(), TIFFTAG_WHITEPOINT, white);
        QByteArray row(qsizetype(l.width) * m.samples * bytes, '\0');
        for (quint32 y = 0; y < l.height; ++y) {
            for (quint32 x = 0; x < l.width; ++x)
                for (int i = 0; i < m.samples; ++i)
                    std::memcpy(row.data() + (qsizetype(x) * m.samples + i) * bytes,
                                planes[std::size_t(i)].row(int(y)) + qsizetype(x) * bytes, std::size_t(bytes));
            if (TIFFWriteScanline(t.get(), row.data(), y, 0) < 0) {
                why = {Kind::NotEnoughMemory, QStringLiteral("[TIFF] Not enough memory for the picture")};
                return false;
            }
        }
    }
    file = std::move(f.bytes);
    return true;
}

} // namespace

bool decodePicture(const QByteArray &page, cDIBSection &out, cDIBSection *alpha, Refusal &why)
{
    cDIBSection direct;
    switch (decodeRgbOrGrey(page, direct, why)) {
    case Direct::Read:
        out.swap(direct);
        if (alpha)
            alpha->ClearUp();
        return true;
    case Direct::Refused: return false;
    case Direct::NotTaken: break;
    }
    Model m;
    {
        ReadTiff probe;
        if (!probe.open(page, why))
            return false;
        m = modelOf(probe.tiff.get());
    }
    if (rgbaReaderReads(m))
        return decodeRgba(page, out, alpha, why);
    ReadTiff r;
    r.file.mapped = true;
    Layout l;
    bool unknown = false;
    if (!r.open(page, why) || !readLayout(r.tiff.get(), page, l, why, unknown)) {
        if (unknown)
            why = {Kind::KindNotRead, kindWords(m)};
        return false;
    }
    TIFF *tif = r.tiff.get();
    // The palette is the open handle's.
    m = modelOf(tif);
    if (m.photometric == PHOTOMETRIC_CIELAB) {
        QByteArray together;
        if (!labLaidTogether(tif, l, r.messages, m, together, why))
            return false;
        r.tiff.reset();
        return decodeRgba(together, out, alpha, why);
    }
    if (!samplesReadHere(m)) {
        why = {Kind::KindNotRead, kindWords(m)};
        return false;
    }
    return decodeSamplesHere(tif, l, r.messages, m, out, alpha, why);
}

} // namespace tiffreader
