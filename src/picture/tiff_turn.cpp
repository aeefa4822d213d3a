#include "picture/tiff_turn.h"

#include "picture/dib_section.h"
#include "picture/lzw_coder.h"
#include "picture/picture_limits.h"
#include "picture/picture_math.h"
#include "picture/picture_parallel.h"
#include "picture/picture_probe.h"
#include "picture/refusal_reasons.h"
#include "picture/tiff_memory.h"
#include "picture/tiff_reader.h"
#include "picture/tiff_structure.h"
#include "picture/xmp_packet.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include <sys/mman.h>

namespace tiffturn {

using tiffmemory::MemoryFile;
using tiffmemory::Messages;
using tiffmemory::ReadTiff;
using tiffmemory::Tiff;
using tiffreader::Layout;

namespace {

// ---- the picture's layout ------------------------------------------------------------------

// The codecs whose coding loses nothing and that libtiff writes as well as reads.
bool losslessAndWritable(quint16 compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_LZW:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_LZMA:
    case COMPRESSION_ZSTD:
    case COMPRESSION_JBIG: return TIFFIsCODECConfigured(compression) != 0;
    default: return false;
    }
}

// Copies `bytes` bytes of one row of a tile into or out of a plane's row.
void copyBytes(uchar *to, const uchar *from, qint64 bytes)
{
    std::memcpy(to, from, std::size_t(bytes));
}

// ---- coding the turned samples ---------------------------------------------------------------

// What the coder needs to know to code samples as the file coded them.
struct Coding {
    Layout layout;
    quint16 photometric = PHOTOMETRIC_MINISBLACK;
    quint16 fillOrder = FILLORDER_MSB2LSB;
    quint16 predictor = 0; // 0: none given
    quint16 sampleFormat = 0;
    quint32 group3 = 0, group4 = 0;
    bool hasGroup3 = false, hasGroup4 = false;
    std::vector<quint16> extraSamples;
    quint16 subsamplingH = 1, subsamplingV = 1; // JPEG-coded YCbCr colours only
    bool bigEndian = false, bigTiff = false;
};

// JPEG pictures are coded again at this quality, as the program's other JPEG turns are.
constexpr int kJpegQuality = 95;
// LZMA and ZSTD code at libtiff's own levels, named here because a coder's working memory
// follows from them (coderBytes).
constexpr int kLzmaPreset = 6;
constexpr int kZstdLevel = 9;

// The working memory one coder of the compression takes beside the strip or tile it codes:
// LZMA's at preset 6 about 94 MB, ZSTD's at level 9 about 17 MB; Deflate's at any level, and
// every other coder's, less than a megabyte.
qint64 coderBytes(quint16 compression)
{
    switch (compression) {
    case COMPRESSION_LZMA: return qint64(96) << 20;
    case COMPRESSION_ZSTD: return qint64(20) << 20;
    default: return qint64(1) << 20;
    }
}

// The address space of a thread's stack (the system's default of 8 MiB).
constexpr qint64 kThreadStackBytes = qint64(8) << 20;

// Why the turned picture was not written: what the coder said, or why the coding cannot be
// written back.
refusal::Refusal notCoded(const QString &found)
{
    return {refusal::Kind::NotCoded, found};
}

refusal::Refusal noMemory(const char *what)
{
    return {refusal::Kind::NotEnoughMemory, QStringLiteral("[TIFF] ") + QLatin1String(what)};
}

// Tells the coder how to code the samples (sizes, layout, colours, compression); false, with
// the reason, where it refuses.
bool setCoding(TIFF *tif, const Coding &c, const Messages &m, refusal::Refusal &why)
{
    const Layout &l = c.layout;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, l.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, l.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, l.planar);
    // The colour map of a palette picture does not change how its samples are coded.
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 c.photometric == PHOTOMETRIC_PALETTE ? quint16(PHOTOMETRIC_MINISBLACK) : c.photometric);
    if (c.photometric == PHOTOMETRIC_YCBCR)
        TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, c.subsamplingH, c.subsamplingV);
    TIFFSetField(tif, TIFFTAG_FILLORDER, c.fillOrder);
    if (c.sampleFormat)
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, c.sampleFormat);
    if (!c.extraSamples.empty())
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, quint16(c.extraSamples.size()), c.extraSamples.data());
    if (!TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression)) {
        why = notCoded(m.failed() ? m.error : QStringLiteral("[TIFF] The compression cannot be written"));
        return false;
    }
    if (l.compression == COMPRESSION_LZMA)
        TIFFSetField(tif, TIFFTAG_LZMAPRESET, kLzmaPreset);
    if (l.compression == COMPRESSION_ZSTD)
        TIFFSetField(tif, TIFFTAG_ZSTD_LEVEL, kZstdLevel);
    if (l.compression == COMPRESSION_JPEG) {
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, kJpegQuality);
        if (c.photometric == PHOTOMETRIC_YCBCR)
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    if (c.predictor > 1)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, c.predictor);
    if (c.hasGroup3)
        TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, c.group3);
    if (c.hasGroup4)
        TIFFSetField(tif, TIFFTAG_GROUP4OPTIONS, c.group4);
    if (l.tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, l.tileWidth);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, l.tileLength);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, l.rowsPerStrip);
    }
    if (m.failed()) {
        why = notCoded(m.error);
        return false;
    }
    return true;
}

// Row y (top first) of plane p of the picture to be coded; nullptr where it cannot be had.
using RowOf = std::function<const uchar *(int p, int y)>;

// The strips or tiles of a layout, numbered as the file numbers them (plane by plane, each plane's
// from the top down, a row of tiles from the left), filled with the rows they hold and coded.
class Chunks
{
public:
    explicit Chunks(const Layout &l)
        : m_l(l), m_rowBytes(l.rowBytes()),
          m_bytes(l.tiled ? l.tileRowBytes() * l.tileLength : l.rowBytes() * l.rowsPerStrip),
          m_perPlane(l.tiled ? l.tilesAcross() * l.tilesDown() : l.stripsPerPlane())
    {
    }

    quint32 count() const { return m_perPlane * quint32(m_l.planes()); }
    // The bytes of the largest chunk: of every one but a last short strip.
    qint64 bytes() const { return m_bytes; }

    // Puts chunk i's samples into `to` (bytes() of them) and tells how many the coder is to
    // take; -1 where a row cannot be had. The rows of each plane are asked for from the top down
    // as the chunks are filled in their order.
    qint64 fill(quint32 i, uchar *to, const RowOf &rowOf) const
    {
        const int p = int(i / m_perPlane);
        const quint32 k = i % m_perPlane;
        if (!m_l.tiled) {
            const quint32 first = k * m_l.rowsPerStrip, n = std::min(m_l.rowsPerStrip, m_l.height - first);
            for (quint32 r = 0; r < n; ++r) {
                const uchar *row = rowOf(p, int(first + r));
                if (!row)
                    return -1;
                copyBytes(to + qint64(r) * m_rowBytes, row, m_rowBytes);
            }
            return qint64(n) * m_rowBytes;
        }
        const qint64 tileRow = m_l.tileRowBytes();
        const quint32 x = k % m_l.tilesAcross() * m_l.tileWidth, y = k / m_l.tilesAcross() * m_l.tileLength;
        std::memset(to, 0, std::size_t(m_bytes));
        const qint64 at = qint64(x) * m_l.bitsPerPixel() / 8;
        const qint64 bytes = std::min(tileRow, m_rowBytes - at);
        for (quint32 r = 0; r < m_l.tileLength && y + r < m_l.height; ++r) {
            const uchar *row = rowOf(p, int(y + r));
            if (!row)
                return -1;
            copyBytes(to + qint64(r) * tileRow, row + at, bytes);
        }
        return m_bytes;
    }

    // Codes chunk i of `bytes` samples (the coder may change them) into tif's file; false, with
    // the reason, where the coder refuses it.
    bool code(TIFF *tif, quint32 i, uchar *samples, qint64 bytes, const Messages &m, refusal::Refusal &why) const
    {
        tiffmemory::beforeCoding(tif, samples, bytes);
        const tmsize_t n = m_l.tiled ? TIFFWriteEncodedTile(tif, i, samples, tmsize_t(bytes))
                                     : TIFFWriteEncodedStrip(tif, i, samples, tmsize_t(bytes));
        if (n == bytes && !m.failed())
            return true;
        why = notCoded(m.failed() ? m.error : QStringLiteral("[TIFF] The coder refused the picture"));
        return false;
    }

private:
    const Layout &m_l;
    const qint64 m_rowBytes, m_bytes;
    const quint32 m_perPlane;
};

refusal::Refusal noMemoryToCode()
{
    return noMemory("Not enough memory to code the picture");
}

// Codes the planes strip by strip or tile by tile; false, with the reason, where the coder
// refuses one.
bool writeChunks(TIFF *tif, const Layout &l, const RowOf &rowOf, const Messages &m, refusal::Refusal &why)
{
    // The coder may change what it is given (byte order, differences): it gets a copy.
    const Chunks chunks(l);
    std::unique_ptr<uchar[]> chunk;
    try {
        chunk.reset(new uchar[std::size_t(chunks.bytes())]);
    } catch (const std::bad_alloc &) {
        why = noMemoryToCode();
        return false;
    }
    for (quint32 i = 0; i < chunks.count(); ++i) {
        const qint64 bytes = chunks.fill(i, chunk.get(), rowOf);
        if (bytes < 0) {
            why = noMemoryToCode();
            return false;
        }
        if (!chunks.code(tif, i, chunk.get(), bytes, m, why))
            return false;
    }
    return true;
}

// A coder writing into f in the file's byte order and kind, told how to code the samples; null,
// with the reason, where it cannot start or refuses the coding.
Tiff openCoder(const Coding &c, MemoryFile &f, Messages &m, refusal::Refusal &why)
{
    f.writable = true;
    QByteArray mode("w");
    mode += c.bigEndian ? 'b' : 'l';
    if (c.bigTiff)
        mode += '8';
    Tiff t = openTiff(f, mode.constData(), m);
    if (!t) {
        why = notCoded(m.failed() ? m.error : QStringLiteral("[TIFF] The coder cannot start"));
        return nullptr;
    }
    if (!setCoding(t.get(), c, m, why))
        return nullptr;
    return t;
}

// Codes the planes as a TIFF of their own, whose strips or tiles the turned file takes over.
bool encodeScratch(const Coding &c, const RowOf &rowOf, QByteArray &file, refusal::Refusal &why)
{
    MemoryFile f;
    Messages m;
    {
        const Tiff t = openCoder(c, f, m, why);
        if (!t || !writeChunks(t.get(), c.layout, rowOf, m, why))
            return false;
        if (!TIFFWriteDirectory(t.get()) || m.failed()) {
            why = notCoded(m.failed() ? m.error : QStringLiteral("[TIFF] The coded picture cannot be finished"));
            return false;
        }
    }
    file = std::move(f.bytes);
    return true;
}

// ---- the file's own directory, written anew ----------------------------------------------

enum : quint16 {
    kImageWidth = 256,
    kImageLength = 257,
    kStripOffsets = 273,
    kOrientation = 274,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kXResolution = 282,
    kYResolution = 283,
    kFreeOffsets = 288,
    kFreeByteCounts = 289,
    kTileWidth = 322,
    kTileLength = 323,
    kTileOffsets = 324,
    kTileByteCounts = 325,
    kSubIfds = 330,
    kJpegTables = 347,
    kYCbCrSubsampling = 530,
    kXmp = 700,
    kPixelXDimension = 0xA002,
    kPixelYDimension = 0xA003,
};

using tiffstructure::kExifIfd;
using tiffstructure::kLong;
using tiffstructure::kLong8;
using tiffstructure::kShort;
using tiffstructure::kUndefined;
using tiffstructure::typeSize;

struct RawEntry {
    quint16 tag = 0;
    quint16 type = 0;
    quint64 count = 0;
    QByteArray value; // count values in the file's byte order
    int child = -1;   // a directory this entry points to (EXIF, GPS, interoperability)
};

struct RawIfd {
    std::vector<RawEntry> entries;
};

// A file's directories, read by the structure reader and written anew in the file's own byte
// order and offset size.
class RawTiff
{
public:
    explicit RawTiff(const QByteArray &b) : m_s(b) {}

    // The first directory with the directories its entries point to, into `ifds`; `main` is its
    // index.
    bool readFirst(std::vector<RawIfd> &ifds, int &main, refusal::Refusal &why) const
    {
        auto damaged = [&](const QString &text) {
            why = {refusal::Kind::Damaged, QStringLiteral("[TIFF] ") + text};
            return false;
        };
        std::vector<tiffstructure::Directory> dirs;
        if (!m_s.valid())
            return damaged(QStringLiteral("The header is damaged"));
        if (!m_s.tree(m_s.first(), dirs, main))
            return damaged(QStringLiteral("The first directory lies outside the file"));
        ifds.assign(dirs.size(), RawIfd());
        for (std::size_t i = 0; i < dirs.size(); ++i) {
            if (dirs[i].entries.empty())
                return damaged(QStringLiteral("A directory holds no entries"));
            for (const tiffstructure::Entry &e : dirs[i].entries) {
                // Entries of types unknown here cannot be moved: their size is not known.
                if (typeSize(e.type) == 0)
                    continue;
                if (!e.inside)
                    return damaged(QStringLiteral("The values of tag %1 lie outside the file").arg(e.tag));
                if (e.child == tiffstructure::kBrokenChild)
                    return damaged(QStringLiteral("The directory of tag %1 lies outside the file or twice in it").arg(e.tag));
                ifds[i].entries.push_back({e.tag, e.type, e.count, m_s.values(e), e.child});
            }
        }
        return true;
    }

    // Value i of a SHORT, LONG or LONG8 entry.
    quint64 value(const RawEntry &e, quint64 i) const
    {
        const int size = typeSize(e.type);
        return m_s.order().fetchNumber(e.value.constData() + i * quint64(size), size);
    }

    // An entry of unsigned values of the given type.
    RawEntry numbers(quint16 tag, quint16 type, const std::vector<quint64> &values) const
    {
        RawEntry e;
        e.tag = tag;
        e.type = type;
        e.count = values.size();
        const int size = typeSize(type);
        e.value.resize(qsizetype(values.size()) * size);
        char *to = e.value.data();
        for (quint64 v : values) {
            m_s.order().putNumber(to, v, size);
            to += size;
        }
        return e;
    }

    QByteArray header() const { return tiffstructure::headerBytes(m_s.order().big, m_s.bigTiff(), 0); }

    void setFirstIfd(QByteArray &file, quint64 at) const
    {
        const QByteArray h = tiffstructure::headerBytes(m_s.order().big, m_s.bigTiff(), at);
        file.replace(0, h.size(), h);
    }

    // Writes the directory (after the directories it points to and its values) at the end of
    // `file`; its place.
    quint64 writeIfd(const std::vector<RawIfd> &ifds, int index, QByteArray &file) const
    {
        const tiffstructure::ByteOrder &o = m_s.order();
        RawIfd ifd = ifds[std::size_t(index)];
        const int inlineSize = m_s.offsetSize();
        for (RawEntry &e : ifd.entries)
            if (e.child >= 0) {
                const quint64 at = writeIfd(ifds, e.child, file);
                e.value.clear();
                o.appendNumber(e.value, at, typeSize(e.type));
            }
        std::vector<quint64> places(ifd.entries.size(), 0);
        for (std::size_t k = 0; k < ifd.entries.size(); ++k)
            if (ifd.entries[k].value.size() > inlineSize) {
                align(file);
                places[k] = quint64(file.size());
                file.append(ifd.entries[k].value);
            }
        align(file);
        const quint64 at = quint64(file.size());
        o.appendNumber(file, ifd.entries.size(), m_s.countSize());
        for (std::size_t k = 0; k < ifd.entries.size(); ++k) {
            const RawEntry &e = ifd.entries[k];
            o.appendNumber(file, e.tag, 2);
            o.appendNumber(file, e.type, 2);
            o.appendNumber(file, e.count, m_s.bigTiff() ? 8 : 4);
            if (e.value.size() > inlineSize) {
                o.appendNumber(file, places[k], inlineSize);
            } else {
                file.append(e.value);
                file.append(QByteArray(inlineSize - e.value.size(), '\0'));
            }
        }
        o.appendNumber(file, 0, inlineSize);
        return at;
    }

    bool big() const { return m_s.bigTiff(); }

    static void align(QByteArray &file)
    {
        if (file.size() % 2)
            file.append('\0');
    }

private:
    tiffstructure::Structure m_s;
};

RawEntry *entry(RawIfd &ifd, quint16 tag)
{
    for (RawEntry &e : ifd.entries)
        if (e.tag == tag)
            return &e;
    return nullptr;
}

void setEntry(RawIfd &ifd, RawEntry e)
{
    if (RawEntry *old = entry(ifd, e.tag))
        *old = std::move(e);
    else
        ifd.entries.push_back(std::move(e));
}

void removeEntry(RawIfd &ifd, quint16 tag)
{
    std::erase_if(ifd.entries, [&](const RawEntry &e) { return e.tag == tag; });
}

// Two entries exchange their values (the tags stay).
void swapValues(RawIfd &ifd, quint16 a, quint16 b)
{
    RawEntry *x = entry(ifd, a), *y = entry(ifd, b);
    if (!x || !y)
        return;
    std::swap(x->type, y->type);
    std::swap(x->count, y->count);
    std::swap(x->value, y->value);
}

// The strips or tiles of a coded file, in their order, and the tables its JPEG strips share.
bool codedChunks(const QByteArray &scratch, std::vector<QByteArray> &chunks, QByteArray &jpegTables,
                 refusal::Refusal &why)
{
    ReadTiff r;
    if (refusal::Refusal unread; !r.open(scratch, unread)) {
        why = notCoded(QStringLiteral("[TIFF] The coded picture cannot be read: ") + unread.detail);
        return false;
    }
    const Tiff &t = r.tiff;
    quint32 tableBytes = 0;
    void *tables = nullptr;
    jpegTables.clear();
    if (TIFFGetField(t.get(), TIFFTAG_JPEGTABLES, &tableBytes, &tables) && tables)
        jpegTables = QByteArray(static_cast<const char *>(tables), qsizetype(tableBytes));
    const quint32 count = TIFFIsTiled(t.get()) ? TIFFNumberOfTiles(t.get()) : TIFFNumberOfStrips(t.get());
    chunks.clear();
    for (quint32 s = 0; s < count; ++s) {
        const quint64 offset = TIFFGetStrileOffset(t.get(), s), bytes = TIFFGetStrileByteCount(t.get(), s);
        if (offset > quint64(scratch.size()) || bytes > quint64(scratch.size()) - offset) {
            why = notCoded(QStringLiteral("[TIFF] The coded picture is incomplete"));
            return false;
        }
        chunks.push_back(scratch.mid(qsizetype(offset), qsizetype(bytes)));
    }
    return true;
}

// Whether the chunks of this coding are coded by the program's own LZW coder, which writes what
// libtiff's writes without its cost for each chunk: LZW in the usual bit order, without
// differences or with those of 8-bit samples.
bool ownLzw(const Coding &c)
{
    return c.layout.compression == COMPRESSION_LZW && c.fillOrder == FILLORDER_MSB2LSB
           && (c.predictor <= PREDICTOR_NONE || (c.predictor == PREDICTOR_HORIZONTAL && c.layout.bits == 8));
}

// A coder of chunks on a thread of its own: its own handle, writing into its own file, from which
// each chunk is taken as soon as it is coded; or the program's own LZW coder (ownLzw).
struct ChunkCoder {
    MemoryFile file;
    Messages messages;
    Tiff tiff;
    std::unique_ptr<lzwcoder::Coder> lzw;
    std::vector<uchar> lzwCoded;
    qint64 differencedRow = 0; // the bytes of a chunk's row where differences are taken, else 0
    int differenceStep = 1;

    ChunkCoder() = default;
    ChunkCoder(const ChunkCoder &) = delete;
    ChunkCoder &operator=(const ChunkCoder &) = delete;

    bool open(const Coding &c, refusal::Refusal &why)
    {
        if (ownLzw(c)) {
            lzw = std::make_unique<lzwcoder::Coder>();
            const Layout &l = c.layout;
            if (c.predictor == PREDICTOR_HORIZONTAL) {
                differencedRow = l.tiled ? l.tileRowBytes() : l.rowBytes();
                differenceStep = l.planar == PLANARCONFIG_CONTIG ? int(l.samples) : 1;
            }
            return true;
        }
        tiff = openCoder(c, file, messages, why);
        return bool(tiff);
    }

    // Codes chunk i into `coded`; its place in the file is given back to the next one.
    bool code(const Chunks &chunks, quint32 i, uchar *samples, qint64 bytes, QByteArray &coded, refusal::Refusal &why)
    {
        if (lzw) {
            try {
                if (differencedRow > 0)
                    lzwcoder::differences8(samples, bytes, differencedRow, differenceStep);
                lzw->code(samples, bytes, lzwCoded);
                coded = QByteArray(reinterpret_cast<const char *>(lzwCoded.data()), qsizetype(lzwCoded.size()));
            } catch (const std::bad_alloc &) {
                why = noMemoryToCode();
                return false;
            }
            return true;
        }
        if (!chunks.code(tiff.get(), i, samples, bytes, messages, why))
            return false;
        const quint64 offset = TIFFGetStrileOffset(tiff.get(), i), count = TIFFGetStrileByteCount(tiff.get(), i);
        if (offset == 0 || offset > quint64(file.bytes.size()) || count > quint64(file.bytes.size()) - offset) {
            why = notCoded(QStringLiteral("[TIFF] The coded picture is incomplete"));
            return false;
        }
        try {
            coded = file.bytes.mid(qsizetype(offset), qsizetype(count));
        } catch (const std::bad_alloc &) {
            why = noMemoryToCode();
            return false;
        }
        // The coder puts each new chunk at the end of the file.
        file.bytes.truncate(qsizetype(offset));
        return true;
    }
};

// Chunks of a few hundred bytes (small tiles, strips of a row) are handed to the coders this
// many bytes of them at a time: handing over each alone costs the threads more than coding it.
constexpr qint64 kHandedBytes = qint64(256) << 10;

// How many chunks of `bytes` are handed to a coder at a time.
quint32 chunksHanded(qint64 bytes)
{
    return quint32(std::clamp<qint64>(kHandedBytes / std::max<qint64>(1, bytes), 1, 1024));
}

// Chunks filled on the calling thread, in their order, and waiting to be coded by any coder, a
// group of consecutive ones at a time (chunksHanded); chunk i coded into coded[i].
class ChunkQueue
{
public:
    ChunkQueue(const Chunks &chunks, int buffers, std::vector<QByteArray> &coded)
        : m_chunks(chunks), m_coded(coded), m_group(chunksHanded(chunks.bytes()))
    {
        m_empty.reserve(std::size_t(buffers));
        for (int b = 0; b < buffers; ++b)
            m_empty.push_back(std::make_unique_for_overwrite<uchar[]>(std::size_t(chunks.bytes()) * m_group));
    }

    // The calling thread: fills every chunk in its order, coding a group itself where all buffers
    // wait to be coded, and then codes what waits; it stops where a row or a chunk failed.
    void fillAll(ChunkCoder &own, const RowOf &rowOf)
    {
        for (quint32 first = 0; first < m_chunks.count(); first += m_group) {
            std::unique_ptr<uchar[]> buffer;
            while (!buffer) {
                std::unique_lock lock(m_mutex);
                if (m_failed)
                    break;
                if (!m_empty.empty()) {
                    buffer = std::move(m_empty.back());
                    m_empty.pop_back();
                } else if (!m_full.empty()) {
                    // (Another coder may have taken it meanwhile; a chunk that fails is seen above.)
                    lock.unlock();
                    codeOne(own);
                } else {
                    m_changed.wait(lock);
                }
            }
            if (!buffer)
                break;
            Filled f{first, {}, std::move(buffer)};
            const quint32 n = std::min(m_group, m_chunks.count() - first);
            bool rows = true;
            try {
                f.bytes.reserve(n);
                for (quint32 k = 0; k < n && rows; ++k) {
                    f.bytes.push_back(m_chunks.fill(first + k, f.samples.get() + qint64(k) * m_chunks.bytes(), rowOf));
                    rows = f.bytes.back() >= 0;
                }
            } catch (const std::bad_alloc &) {
                rows = false;
            }
            std::lock_guard lock(m_mutex);
            if (!rows) {
                fail(noMemoryToCode());
                break;
            }
            try {
                m_full.push_back(std::move(f));
            } catch (const std::bad_alloc &) {
                fail(noMemoryToCode());
                break;
            }
            m_changed.notify_all();
        }
        filled();
        while (codeOne(own)) {
        }
    }

    // No chunk is filled any more: the coders' threads code what waits and end.
    void filled()
    {
        std::lock_guard lock(m_mutex);
        m_filled = true;
        m_changed.notify_all();
    }

    // A coder's thread: codes chunks until every one is coded or one failed.
    void work(const Coding &c)
    {
        ChunkCoder own;
        refusal::Refusal why;
        bool opened = false;
        try {
            opened = own.open(c, why);
        } catch (const std::bad_alloc &) {
            why = noMemoryToCode();
        }
        if (!opened) {
            std::lock_guard lock(m_mutex);
            fail(why);
            return;
        }
        while (codeOne(own, true)) {
        }
    }

    // Whether every chunk was coded (with the coders' threads ended), else why not.
    bool result(refusal::Refusal &why)
    {
        std::lock_guard lock(m_mutex);
        if (!m_failed && m_done != m_chunks.count())
            fail(notCoded(QStringLiteral("[TIFF] Not every strip or tile was coded")));
        if (m_failed)
            why = m_why;
        return !m_failed;
    }

private:
    // Consecutive chunks from `first`, each chunk's samples Chunks::bytes() apart, with how many
    // of them the coder is to take.
    struct Filled {
        quint32 first = 0;
        std::vector<qint64> bytes;
        std::unique_ptr<uchar[]> samples;
    };

    // Codes the next group that waits; false when none is left (a coder's thread waits for one
    // while the calling thread still fills them) or a chunk failed.
    bool codeOne(ChunkCoder &coder, bool waitForMore = false)
    {
        Filled f;
        {
            std::unique_lock lock(m_mutex);
            if (waitForMore)
                m_changed.wait(lock, [this] { return m_failed || m_filled || !m_full.empty(); });
            if (m_failed || m_full.empty())
                return false;
            f = std::move(m_full.front());
            m_full.pop_front();
        }
        refusal::Refusal why;
        bool ok = true;
        for (std::size_t k = 0; k < f.bytes.size() && ok; ++k) {
            const quint32 i = f.first + quint32(k);
            ok = coder.code(m_chunks, i, f.samples.get() + qint64(k) * m_chunks.bytes(), f.bytes[k], m_coded[i], why);
        }
        std::lock_guard lock(m_mutex);
        m_empty.push_back(std::move(f.samples));
        if (ok)
            m_done += quint32(f.bytes.size());
        else
            fail(why);
        m_changed.notify_all();
        return ok;
    }

    void fail(const refusal::Refusal &why)
    {
        if (!m_failed)
            m_why = why;
        m_failed = true;
        m_changed.notify_all();
    }

    const Chunks &m_chunks;
    std::vector<QByteArray> &m_coded;
    const quint32 m_group; // chunks handed at a time
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<uchar[]>> m_empty;
    std::deque<Filled> m_full;
    quint32 m_done = 0; // chunks coded
    bool m_filled = false, m_failed = false;
    refusal::Refusal m_why;
};

// Pictures of fewer bytes than this are coded on the calling thread alone.
constexpr qint64 kBytesForThreads = qint64(1) << 20;
// At most this many coders code a picture.
constexpr int kMostCoders = 8;
// Turned strips hold at most about this many bytes.
constexpr qint64 kMostStripBytes = qint64(1) << 20;
// Strips or tiles larger than this are not held several at a time.
constexpr qint64 kLargestChunkForThreads = qint64(8) << 20;

// The address space one coder's thread takes: its coder's working memory, its stack and the two
// groups of chunks the queue holds for each thread (chunkBytes each).
qint64 bytesOfCoder(qint64 chunkBytes, quint16 compression)
{
    return coderBytes(compression) + kThreadStackBytes + 2 * chunkBytes;
}

// Whether `bytes` of address space can still be had: reserved without being used, and let go.
bool addressSpaceFor(qint64 bytes)
{
    void *p = ::mmap(nullptr, std::size_t(bytes), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return false;
    ::munmap(p, std::size_t(bytes));
    return true;
}

// How many of `threads` coders the job's address space has room for, beside the coded picture
// (its chunks and the file made of them, each about as large as its samples at most): at least
// one, which codes on the calling thread.
int codersWithRoom(const Layout &l, int threads)
{
    const Chunks chunks(l);
    const qint64 coded = 2 * chunks.bytes() * chunks.count();
    const qint64 each = bytesOfCoder(chunks.bytes() * chunksHanded(chunks.bytes()), l.compression);
    while (threads > 1 && !addressSpaceFor(coded + threads * each))
        --threads;
    return threads;
}

// Codes the planes on `threads` threads, each chunk apart on whichever is free: the same chunks
// as one coder makes. False, with the reason, where one is refused.
bool encodeOnThreads(const Coding &c, const RowOf &rowOf, int threads, std::vector<QByteArray> &coded,
                     refusal::Refusal &why)
{
    const Chunks chunks(c.layout);
    ChunkCoder own;
    std::optional<ChunkQueue> queue;
    try {
        coded.assign(chunks.count(), QByteArray());
        if (!own.open(c, why))
            return false;
        queue.emplace(chunks, 2 * threads, coded);
    } catch (const std::bad_alloc &) {
        why = noMemoryToCode();
        return false;
    }
    std::vector<std::thread> coders;
    coders.reserve(std::size_t(threads));
    // However the filling ends (a row the rows could not give throws), the coders end first.
    struct Joined {
        ChunkQueue &queue;
        std::vector<std::thread> &coders;
        void end()
        {
            queue.filled();
            for (std::thread &t : coders)
                t.join();
            coders.clear();
        }
        ~Joined() { end(); }
    } joined{*queue, coders};
    for (int t = 1; t < threads; ++t) {
        // A thread the system refuses (its limits) leaves the work to the others.
        try {
            coders.emplace_back([&] { queue->work(c); });
        } catch (const std::system_error &) {
            break;
        }
    }
    queue->fillAll(own, rowOf);
    // A chunk a coder's thread still codes may yet fail.
    joined.end();
    return queue->result(why);
}

// The coded strips or tiles of the planes in their order, and the tables JPEG strips share.
bool encodeChunks(const Coding &c, const RowOf &rowOf, std::vector<QByteArray> &chunks, QByteArray &jpegTables,
                  refusal::Refusal &why)
{
    // The program's own LZW coder codes through the queue on any number of threads.
    if (const int threads = codersWithRoom(c.layout, codingThreads(c.layout)); threads > 1 || ownLzw(c)) {
        jpegTables.clear();
        return encodeOnThreads(c, rowOf, threads, chunks, why);
    }
    QByteArray scratch;
    return encodeScratch(c, rowOf, scratch, why) && codedChunks(scratch, chunks, jpegTables, why);
}

} // namespace

int codingThreads(const Layout &l)
{
    const Chunks chunks(l);
    const int threads = int(std::min<qint64>({picpar::threadCount(), kMostCoders, chunks.count()}));
    // JPEG strips share tables the coder writes once: they are coded in one file.
    if (l.compression == COMPRESSION_JPEG || chunks.bytes() > kLargestChunkForThreads
        || chunks.bytes() * chunks.count() < kBytesForThreads)
        return 1;
    return std::max(1, threads);
}

qint64 codingBytes(const QByteArray &file, int threads)
{
    const tiffstructure::Structure s(file);
    tiffstructure::Directory first;
    if (threads <= 1 || !s.valid() || !s.directory(s.first(), first))
        return 0;
    const tiffstructure::Entry *e = first.withTag(TIFFTAG_COMPRESSION);
    const qint64 compression = e ? s.wholeNumber(*e) : qint64(COMPRESSION_NONE);
    return qint64(std::min(threads, kMostCoders)) * bytesOfCoder(kMostStripBytes, quint16(std::max<qint64>(compression, 0)));
}

bool encodeTiff(const pixelturn::PixelRows &rows, int samples, int bitsPerSample, QByteArray &out)
{
    Coding c;
    Layout &l = c.layout;
    l.width = quint32(rows.width());
    l.height = quint32(rows.height());
    l.samples = quint16(samples);
    l.bits = quint16(bitsPerSample);
    l.compression = COMPRESSION_LZW;
    // Strips of about 64 KiB.
    l.rowsPerStrip = quint32(std::clamp<qint64>(65536 / std::max<qint64>(1, l.rowBytes()), 1, l.height));
    c.photometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    c.predictor = PREDICTOR_HORIZONTAL;
    if (samples == 2 || samples == 4)
        c.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    c.bigEndian = QSysInfo::ByteOrder == QSysInfo::BigEndian;
    // The coder gets a copy of each strip it codes: the rows are given as they are.
    refusal::Refusal why;
    return encodeScratch(c, [&rows](int, int y) { return rows.row(y); }, out, why);
}

namespace {

// How the file codes its picture, for coding the turned picture the same way: into c, and with
// jpeg whether its JPEG strips are coded again. NotTurnable (with the reason) where the turned
// picture could not be written without loss.
Outcome readCoding(TIFF *tif, const Layout &source, bool axesSwapped, Coding &c, bool &jpeg, refusal::Refusal &why)
{
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &c.fillOrder);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &c.photometric))
        c.photometric = source.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    // JPEG strips are coded again (interleaved samples of 8 bits only), as a JPEG file is
    // where its blocks do not allow a lossless turn.
    jpeg = source.compression == COMPRESSION_JPEG && source.planar == PLANARCONFIG_CONTIG && source.bits == 8
           && TIFFIsCODECConfigured(COMPRESSION_JPEG);
    if (!jpeg && !losslessAndWritable(source.compression)) {
        why = notCoded(QStringLiteral("[TIFF] Compression %1 cannot be written again without loss").arg(source.compression));
        return Outcome::NotTurnable;
    }
    if (c.photometric == PHOTOMETRIC_YCBCR) {
        quint16 h = 1, v = 1;
        TIFFGetFieldDefaulted(tif, TIFFTAG_YCBCRSUBSAMPLING, &h, &v);
        if (!jpeg && (h != 1 || v != 1)) {
            why = notCoded(QStringLiteral("[TIFF] Subsampled colours are not turned"));
            return Outcome::NotTurnable;
        }
        // The subsampling turns with the picture.
        c.subsamplingH = axesSwapped ? v : h;
        c.subsamplingV = axesSwapped ? h : v;
    }
    TIFFGetField(tif, TIFFTAG_PREDICTOR, &c.predictor);
    TIFFGetField(tif, TIFFTAG_SAMPLEFORMAT, &c.sampleFormat);
    c.hasGroup3 = TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &c.group3) != 0;
    c.hasGroup4 = TIFFGetField(tif, TIFFTAG_GROUP4OPTIONS, &c.group4) != 0;
    {
        quint16 n = 0;
        quint16 *types = nullptr;
        if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &n, &types) && types)
            c.extraSamples.assign(types, types + n);
    }
    c.bigEndian = TIFFIsBigEndian(tif) != 0;
    c.bigTiff = TIFFIsBigTIFF(tif) != 0;
    return Outcome::Turned;
}

// The layout of the turned picture: tiles turn their shape; strips keep about their size in
// bytes up to about a megabyte, so that a large picture's are coded on several threads (JPEG
// strips whole rows of blocks, subsamplingV rows high); a picture of one strip that holds less
// stays one.
Layout turnedLayout(const Layout &source, bool jpeg, quint16 subsamplingV)
{
    Layout l = source;
    std::swap(l.width, l.height);
    if (l.tiled) {
        std::swap(l.tileWidth, l.tileLength);
    } else if (source.rowsPerStrip >= source.height && qint64(source.height) * source.rowBytes() <= kMostStripBytes) {
        l.rowsPerStrip = l.height;
    } else {
        const qint64 bytes = std::min(qint64(std::min(source.rowsPerStrip, source.height)) * source.rowBytes(), kMostStripBytes);
        l.rowsPerStrip = quint32(std::clamp<qint64>(bytes / std::max<qint64>(1, l.rowBytes()), 1, l.height));
        // JPEG strips hold whole rows of blocks.
        if (jpeg) {
            const quint32 block = 8 * std::max<quint32>(1, subsamplingV);
            l.rowsPerStrip = std::min(l.height, (l.rowsPerStrip + block - 1) / block * block);
        }
    }
    return l;
}

// The file's own directories with what the turn changed (sizes, resolutions, orientation, the
// coded chunks of the coding c at their new places) after the file's header: into out.
Outcome withTurnedDirectories(const QByteArray &file, const Coding &c, bool jpeg, bool axesSwapped,
                              std::vector<QByteArray> &chunks, const QByteArray &jpegTables, QByteArray &out,
                              refusal::Refusal &why)
{
    const Layout &l = c.layout;
    const RawTiff raw(file);
    std::vector<RawIfd> ifds;
    int main = 0;
    if (!raw.readFirst(ifds, main, why))
        return Outcome::Damaged;
    RawIfd &ifd = ifds[std::size_t(main)];
    const quint16 offsetType = raw.big() ? kLong8 : kLong;
    QByteArray r = raw.header();
    std::vector<quint64> offsets, counts;
    try {
        // The chunks' bytes, each at an even place, and about as much again for the directory's
        // values (its offsets and counts among them).
        qint64 bytes = r.size();
        for (const QByteArray &chunk : chunks)
            bytes += chunk.size() + 1;
        r.reserve(bytes + qint64(chunks.size()) * 16 + file.size() / 8 + 4096);
        offsets.reserve(chunks.size());
        counts.reserve(chunks.size());
        for (QByteArray &chunk : chunks) {
            RawTiff::align(r);
            offsets.push_back(quint64(r.size()));
            counts.push_back(quint64(chunk.size()));
            r.append(chunk);
            chunk = QByteArray();
        }
        chunks.clear();
        setEntry(ifd, raw.numbers(kImageWidth, kLong, {l.width}));
        setEntry(ifd, raw.numbers(kImageLength, kLong, {l.height}));
        if (l.tiled) {
            setEntry(ifd, raw.numbers(kTileWidth, kLong, {l.tileWidth}));
            setEntry(ifd, raw.numbers(kTileLength, kLong, {l.tileLength}));
            setEntry(ifd, raw.numbers(kTileOffsets, offsetType, offsets));
            setEntry(ifd, raw.numbers(kTileByteCounts, offsetType, counts));
        } else {
            if (entry(ifd, kRowsPerStrip) || l.rowsPerStrip < l.height)
                setEntry(ifd, raw.numbers(kRowsPerStrip, kLong, {l.rowsPerStrip}));
            setEntry(ifd, raw.numbers(kStripOffsets, offsetType, offsets));
            setEntry(ifd, raw.numbers(kStripByteCounts, offsetType, counts));
        }
        if (axesSwapped)
            swapValues(ifd, kXResolution, kYResolution);
        const RawEntry *orientation = entry(ifd, kOrientation);
        if (orientation && orientation->type == kShort && orientation->count == 1 && raw.value(*orientation, 0) != 1)
            setEntry(ifd, raw.numbers(kOrientation, kShort, {1}));
        removeEntry(ifd, kFreeOffsets);
        removeEntry(ifd, kFreeByteCounts);
        // A tiled file holds no strips and a striped one no tiles.
        static const std::vector<quint16> stripTags{kStripOffsets, kStripByteCounts, kRowsPerStrip},
            tileTags{kTileWidth, kTileLength, kTileOffsets, kTileByteCounts};
        for (quint16 tag : l.tiled ? stripTags : tileTags)
            removeEntry(ifd, tag);
        if (jpeg) {
            removeEntry(ifd, kJpegTables);
            if (!jpegTables.isEmpty()) {
                RawEntry tables;
                tables.tag = kJpegTables;
                tables.type = kUndefined;
                tables.count = quint64(jpegTables.size());
                tables.value = jpegTables;
                setEntry(ifd, std::move(tables));
            }
            if (c.photometric == PHOTOMETRIC_YCBCR)
                setEntry(ifd, raw.numbers(kYCbCrSubsampling, kShort, {c.subsamplingH, c.subsamplingV}));
        }
        std::stable_sort(ifd.entries.begin(), ifd.entries.end(),
                         [](const RawEntry &a, const RawEntry &b) { return a.tag < b.tag; });
        if (const RawEntry *exif = entry(ifd, kExifIfd); axesSwapped && exif && exif->child >= 0)
            swapValues(ifds[std::size_t(exif->child)], kPixelXDimension, kPixelYDimension);
        // The XMP packet, bytes of any length, states the new picture.
        RawEntry *xmp = entry(ifd, kXmp);
        if (xmp && (xmp->type == 1 || xmp->type == 7)
            && xmppacket::makeTrue(xmp->value, int(l.width), int(l.height), true))
            xmp->count = quint64(xmp->value.size());
        raw.setFirstIfd(r, raw.writeIfd(ifds, main, r));
    } catch (const std::bad_alloc &) {
        why = noMemory("Not enough memory for the turned file");
        return Outcome::NotWritten;
    }
    out = std::move(r);
    return Outcome::Turned;
}

} // namespace

namespace {

// ---- the rows of the turned planes -------------------------------------------------------------

// The rows of one plane of the turned picture, top first, as the coder asks for them: a row given
// stays valid while the rows asked for lie in its band. nullptr where a row cannot be had, with
// the reason in `failure` where it is known.
class TurnedPlane
{
public:
    virtual ~TurnedPlane() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual const uchar *row(int y) = 0;

    std::optional<refusal::Refusal> failure;
};

// A plane decoded whole, transformed a band of rows at a time.
class DecodedPlane : public TurnedPlane
{
public:
    DecodedPlane(const pixelturn::PixelRows &plane, pixelturn::Transform t, int band) : m_rows(plane, t, band) {}
    int width() const override { return m_rows.width(); }
    int height() const override { return m_rows.height(); }
    const uchar *row(int y) override { return m_rows.row(y); }

private:
    pixelturn::TransformedRows m_rows;
};

// A plane of a tiled picture, transformed a band of the new picture's tile rows at a time, each
// from the lines of source tiles it needs (rows of tiles, or where the axes swap, columns of
// tiles), decoded as the band is asked for: neither the plane nor its transformed samples are held
// whole, only the two lines of tiles a band may lie across and the band. A band lies across two
// where the picture does not end on a whole tile on the side it is turned from; the line it shares
// with the band before is decoded once.
class TiledPlane : public TurnedPlane
{
public:
    TiledPlane(tiffreader::Source &in, int plane, pixelturn::Transform t)
        : m_in(in), m_l(in.layout()), m_plane(plane), m_transform(t), m_columns(pixelturn::swapsAxes(t))
    {
        const pixelturn::Steps st = pixelturn::stepsOf(t);
        // Whether the new rows run the way the source's lines do: kept rows not turned upside
        // down, or columns turned clockwise from the left (or counter-clockwise after a mirror).
        m_forward = st.quarters == 0 || (st.quarters == 1 && !st.mirror) || (st.quarters == 3 && st.mirror);
        m_extent = m_columns ? m_l.tileWidth : m_l.tileLength;
        m_along = m_columns ? m_l.width : m_l.height;
    }

    // Takes the memory of two lines of tiles and of a band; false, with the reason, where there is none.
    bool prepare(refusal::Refusal &why)
    {
        const int bits = m_l.bitsPerPixel();
        const bool room = m_columns ? m_window.allocate(int(2 * m_extent), int(m_l.height), bits)
                                    : m_window.allocate(int(m_l.width), int(2 * m_extent), bits);
        if (!room || !m_band.allocate(width(), int(m_extent), bits)) {
            why = noMemory("Not enough memory for a band of tiles");
            return false;
        }
        return true;
    }

    int width() const override { return int(m_columns ? m_l.height : m_l.width); }
    int height() const override { return int(m_along); }

    const uchar *row(int y) override
    {
        if (y < 0 || y >= height() || failure)
            return nullptr;
        const int band = int(quint32(y) / m_extent);
        if (band != m_bandMade && !makeBand(band))
            return nullptr;
        return m_band.row(y - band * int(m_extent));
    }

private:
    // Where line `line` of tiles lies in the window at slot s: its first byte (rows: its first row).
    uchar *slot(int s)
    {
        return m_columns ? m_window.row(0) + qint64(s) * m_l.tileRowBytes() : m_window.row(s * int(m_extent));
    }

    // Makes the window hold the lines first .. last (at most two) from slot 0, decoding only those
    // it does not hold yet.
    bool hold(quint32 first, quint32 last, refusal::Refusal &why)
    {
        const qint64 before = m_held, held = m_heldLines;
        if (held > 0 && before != qint64(first)) {
            // The line the two bands share moves to its new slot.
            for (quint32 line = first; line <= last; ++line) {
                if (qint64(line) < before || qint64(line) >= before + held)
                    continue;
                const int from = int(line - before), to = int(line - first);
                if (m_columns) {
                    const qint64 at = qint64(line) * m_l.tileWidth * m_l.bitsPerPixel() / 8;
                    const qint64 bytes = std::min(m_l.tileRowBytes(), m_l.rowBytes() - at);
                    for (int r = 0; r < m_window.height(); ++r)
                        std::memcpy(m_window.row(r) + qint64(to) * m_l.tileRowBytes(),
                                    m_window.row(r) + qint64(from) * m_l.tileRowBytes(), std::size_t(bytes));
                } else {
                    const qint64 rows = std::min<qint64>(m_extent, qint64(m_along) - qint64(line) * m_extent);
                    std::memcpy(slot(to), slot(from), std::size_t(rows * m_window.rowBytes()));
                }
            }
        }
        for (quint32 line = first; line <= last; ++line) {
            const bool kept = held > 0 && qint64(line) >= before && qint64(line) < before + held;
            if (!kept && !m_in.decodeTileLine(m_plane, line, m_columns, slot(int(line - first)), m_window.rowBytes(), why)) {
                m_heldLines = 0;
                return false;
            }
        }
        m_held = first;
        m_heldLines = qint64(last - first) + 1;
        return true;
    }

    bool makeBand(int band)
    {
        const qint64 y0 = qint64(band) * m_extent, n = std::min<qint64>(m_extent, m_along - y0);
        // The source's lines the band is made of, along the axis that becomes the new rows.
        const qint64 s0 = m_forward ? y0 : m_along - (y0 + n);
        const quint32 first = quint32(s0 / m_extent), last = quint32((s0 + n - 1) / m_extent);
        refusal::Refusal why;
        if (!hold(first, last, why)) {
            failure = why;
            m_bandMade = -1;
            return false;
        }
        const qint64 start = qint64(first) * m_extent, length = std::min<qint64>(m_along, qint64(last + 1) * m_extent) - start;
        const int regionWidth = int(m_columns ? length : m_l.width), regionHeight = int(m_columns ? m_l.height : length);
        std::vector<const uchar *> source(static_cast<std::size_t>(regionHeight));
        for (int r = 0; r < regionHeight; ++r)
            source[std::size_t(r)] = m_window.row(r);
        std::vector<uchar *> rows(static_cast<std::size_t>(n));
        for (qint64 r = 0; r < n; ++r)
            rows[std::size_t(r)] = m_band.row(int(r));
        // The new rows the region's lines become start at `made`.
        const qint64 made = m_forward ? start : m_along - (start + length);
        pixelturn::transformSomeRows(regionWidth, regionHeight, m_l.bitsPerPixel(), source, rows, m_transform, int(y0 - made));
        m_bandMade = band;
        return true;
    }

    tiffreader::Source &m_in;
    const Layout m_l;
    const int m_plane;
    const pixelturn::Transform m_transform;
    const bool m_columns;
    bool m_forward = true;
    quint32 m_extent = 0; // the pixels a line of tiles spans along the axis that becomes the rows
    quint32 m_along = 0;  // the source's pixels along that axis
    pixelturn::PixelRows m_window, m_band;
    qint64 m_held = 0, m_heldLines = 0;
    int m_bandMade = -1;
};

// The turn's checks of the TIFF `file` before it decodes its samples: the file opened in `in`,
// of one picture, in a coding the turn writes back (into c, and with jpeg whether its JPEG strips
// are coded again). Turned where the turn takes it; else why not, before anyone asks whether the
// file is damaged instead.
Outcome takenForTurn(const QByteArray &file, tiffreader::Source &in, bool axesSwapped, Coding &c, bool &jpeg,
                     refusal::Refusal &why)
{
    if (!in.open(file, why)) {
        if (!in.layoutUnknown())
            return Outcome::Damaged;
        why = notCoded(QStringLiteral("[TIFF] Rows of compression %1 are not turned").arg(in.layout().compression));
        return Outcome::NotTurnable;
    }
    TIFF *tif = in.handle();
    if (TIFFNumberOfDirectories(tif) != 1)
        return Outcome::SeveralPictures;
    quint16 n = 0;
    void *offsets = nullptr;
    if (TIFFGetField(tif, TIFFTAG_SUBIFD, &n, &offsets) && n > 0)
        return Outcome::SeveralPictures;
    return readCoding(tif, in.layout(), axesSwapped, c, jpeg, why);
}

} // namespace

bool turnsExactly(const QByteArray &file)
{
    tiffreader::Source in;
    Coding c;
    bool jpeg = false;
    refusal::Refusal unused;
    return takenForTurn(file, in, false, c, jpeg, unused) == Outcome::Turned && !jpeg;
}

Outcome turnTiff(const QByteArray &file, pixelturn::Transform transform, QByteArray &out,
                 std::vector<pixelturn::PixelPrint> &turned, bool &reencoded, refusal::Refusal &why,
                 PictureProgress *progress)
{
    // The file's first picture through the reader; its coding is read from it meanwhile.
    tiffreader::Source in;
    Coding c;
    bool jpeg = false;
    const bool axesSwapped = pixelturn::swapsAxes(transform);
    switch (const Outcome o = takenForTurn(file, in, axesSwapped, c, jpeg, why)) {
    case Outcome::Turned: break;
    case Outcome::NotTurnable:
        // A picture the codec cannot decode is damaged, as it is on every other path, whether or
        // not this turn could write its coding back (rows of a layout it does not know too).
        if (const auto damaged = tiffreader::decodeRefusal(file)) {
            why = *damaged;
            return Outcome::Damaged;
        }
        return o;
    case Outcome::SeveralPictures:
        // A file of pages is not turned; where it shows none (as every decoder of it judges), it
        // is refused with the reason every other path gives.
        if (TIFFNumberOfDirectories(in.handle()) != 1) {
            if (const auto none = tiffreader::shownPage(file).refusal) {
                why = *none;
                return Outcome::NoPageShown;
            }
        }
        return o;
    default: return o;
    }
    const Layout source = in.layout();

    // Each plane is transformed a band of rows at a time on its way to the coder, and what the new
    // file is to hold kept as its print, taken from each row as the coder first asks for it (the
    // coder asks from the top down). The picture is held once where it lies in strips; tiles are
    // decoded as the bands that need them are made (a row of the new tiles a band), so that the
    // picture is never held whole.
    c.layout = axesSwapped ? turnedLayout(source, jpeg, c.subsamplingV) : source;
    Planes planes;
    std::vector<std::unique_ptr<TurnedPlane>> rows;
    if (source.tiled) {
        for (int p = 0; p < source.planes(); ++p) {
            auto tiles = std::make_unique<TiledPlane>(in, p, transform);
            if (!tiles->prepare(why))
                return Outcome::Damaged;
            rows.push_back(std::move(tiles));
        }
    } else {
        if (!in.decodeSamples(planes, why))
            return Outcome::Damaged;
        in.close();
        for (const pixelturn::PixelRows &plane : planes)
            rows.push_back(std::make_unique<DecodedPlane>(plane, transform, 64));
    }
    const qint64 planeCount = qint64(rows.size());
    std::vector<pixelturn::PixelPrint> prints;
    std::vector<int> printed(rows.size(), 0);
    for (const auto &plane : rows)
        prints.emplace_back(plane->width(), plane->height(), source.bitsPerPixel());
    int shown = -1;
    const RowOf turnedRow = [&](int p, int y) {
        const std::size_t plane = std::size_t(p);
        const uchar *row = rows[plane]->row(y);
        if (row && y == printed[plane]) {
            prints[plane].addRow(row);
            const int height = rows[plane]->height();
            const int percent = int((qint64(p) * height + y + 1) * 100 / (planeCount * height));
            if (progress && percent != shown) {
                shown = percent;
                progress->set(percent);
            }
            ++printed[plane];
        }
        return row;
    };
    QByteArray jpegTables;
    std::vector<QByteArray> chunks;
    if (!encodeChunks(c, turnedRow, chunks, jpegTables, why)) {
        // Tiles that could not be decoded make the file damaged, as they do on every other path.
        for (const auto &plane : rows)
            if (plane->failure) {
                why = *plane->failure;
                return Outcome::Damaged;
            }
        return Outcome::NotWritten;
    }
    // Every row of every plane went to the coder, and so into its print.
    for (std::size_t p = 0; p < rows.size(); ++p)
        if (printed[p] != rows[p]->height()) {
            why = notCoded(QStringLiteral("[TIFF] The coder did not take every row"));
            return Outcome::NotWritten;
        }
    rows.clear();
    planes.clear();
    in.close();

    QByteArray r;
    if (const Outcome o = withTurnedDirectories(file, c, jpeg, axesSwapped, chunks, jpegTables, r, why);
        o != Outcome::Turned)
        return o;
    out = std::move(r);
    turned = std::move(prints);
    reencoded = jpeg;
    return Outcome::Turned;
}

} // namespace tiffturn
