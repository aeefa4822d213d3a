/*
 * Turns a PNG file by decoding its pixels, transforming them, coding them anew and splicing the
 * new header and picture data into the old file's chunk sequence. turnPng drives this: chunksOf
 * lists the chunks, decodePng and encodePng run libpng, and a last loop over the old chunks
 * copies, corrects or drops each one. A Context carries one libpng read or write, and libpng's
 * errors come back to the setjmp in decodeIn or encodeIn. Each result is built in a local and
 * moved to the caller's object on success, so a failure leaves the output pictures and bytes
 * untouched.
 */
#include "picture/png_turn.h"

#include "picture/decoding_seam.h"
#include "picture/png_reader.h"
#include "picture/png_session.h"
#include "picture/refusal_reasons.h"

#include "picture/exif_block.h"
#include "picture/picture_limits.h"
#include "picture/picture_probe.h"
#include "picture/xmp_packet.h"

#include <QSize>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <optional>

namespace pngturn {

namespace {

const char kSignature[] = "\x89PNG\r\n\x1a\n";

// Highest byte first, as PNG stores lengths and check sums: 13 is appended as 0, 0, 0, 13.
void appendBe32(QByteArray &b, quint32 v)
{
    for (int k = 3; k >= 0; --k)
        b.append(char((v >> (8 * k)) & 0xFF));
}

using pngreader::Chunk;
using pngreader::chunksOf;

// Builds a whole chunk around the data: length, type, data, check sum. The 12 extra bytes are the
// three four-byte fields.
QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray c;
    c.reserve(data.size() + 12);
    appendBe32(c, quint32(data.size()));
    c.append(type, 4);
    c.append(data);
    // The check sum covers type and data but not the length, so it starts four bytes in and is
    // then carried on over the data.
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(c.constData() + 4), 4);
    crc = crc32_z(crc, reinterpret_cast<const Bytef *>(data.constData()), z_size_t(data.size()));
    appendBe32(c, quint32(crc));
    return c;
}

// The chunk's data made true for the transformed picture of size `made` (axesSwapped: width and
// height traded places); false when the chunk is left as it was.
bool madeTrue(const QByteArray &type, QByteArray &data, QSize made, bool axesSwapped)
{
    if (type == "pHYs" && data.size() == 9) {
        if (!axesSwapped)
            return false;
        // Two four-byte densities, across and down, trade places; the unit byte at the end stays.
        data = data.mid(4, 4) + data.mid(0, 4) + data.mid(8);
        return true;
    }
    if (type == "sCAL") {
        // Unit, the width of a pixel, a zero byte, the height of a pixel.
        const qsizetype zero = data.indexOf('\0', 1);
        if (!axesSwapped || data.size() < 4 || zero < 0)
            return false;
        // The numbers are texts of varying length, so they are cut at the zero byte. Unit 1,
        // "0.5", zero, "0.25" has its zero at index 4 and becomes unit 1, "0.25", zero, "0.5".
        data = data.left(1) + data.mid(zero + 1) + QByteArray(1, '\0') + data.mid(1, zero - 1);
        return true;
    }
    if (type == "eXIf") {
        // The block states the new picture's sizes, upright.
        exifblock::makeTrue(data, made.width(), made.height(), true);
        // True whether or not the block changed, so an eXIf chunk is always written again with a
        // fresh check sum.
        return true;
    }
    // Where the edit reports false, the text falls through to keptAsItIs, which lists iTXt, and is
    // copied byte for byte.
    if (type == "iTXt")
        return xmppacket::editPngText(data, [&](QByteArray &packet) {
            return xmppacket::makeTrue(packet, made.width(), made.height(), true);
        });
    return false;
}

// What a read or a write leaves behind, outside the frame that a long jump leaves. (The readers
// take what the coded data hold after the last row, and the check sums of the picture data's
// chunks are tested by decodePng.)
struct Context : pngreader::Session {
    QByteArray out;
    // Kept here and not as a local of decodeIn or encodeIn, because a long jump out of libpng runs
    // no destructors in between.
    std::vector<png_bytep> rowPointers;
};

// No C++ exception may pass through libpng's C frames, so a failed append is caught and turned
// into a libpng error. That error is raised after the handler has ended, since a long jump out of
// a catch block would skip the exception's clean-up.
void writeData(png_structp png, png_bytep from, std::size_t n)
{
    auto *c = static_cast<Context *>(png_get_io_ptr(png));
    bool ok = true;
    try {
        c->out.append(reinterpret_cast<const char *>(from), qsizetype(n));
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    if (!ok)
        png_error(png, "Not enough memory for the coded picture");
}

// Nothing to flush in memory, but the function must be there: given a null pointer, libpng falls
// back on its own flush, which takes the io pointer for a FILE.
void flushData(png_structp) {}

// The decoding within the long jump's reach: only `c` and `out` change, both outside it.
bool decodeIn(Context &c, PngPixels &out, qint64 codedBytes)
{
    // A jump back here is not always a failure: readData also raises an error to stop libpng once
    // every row is in, and rowsDone tells the two apart.
    if (setjmp(png_jmpbuf(c.png)))
        return c.rowsDone;
    png_set_crc_action(c.png, PNG_CRC_DEFAULT, PNG_CRC_DEFAULT);
    // Only the picture's own chunks are read; the others stay in the file as they are.
    png_set_keep_unknown_chunks(c.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // Lifts libpng's default limit of a million pixels a side, so that pictureSizeReadable below
    // decides.
    png_set_user_limits(c.png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(c.png, c.info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(c.png, c.info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
    const int channels = png_get_channels(c.png, c.info);
    if (!pictureSizeReadable(w, h)) {
        std::snprintf(c.error, sizeof c.error, "The picture's size of %u x %u pixels is not allowed", w, h);
        return false;
    }
    // Packed row size, rounded up to whole bytes: 10 pixels of 1 bit in one channel give (10 + 7)
    // / 8 = 2.
    const qint64 rowBytes = (qint64(w) * depth * channels + 7) / 8;
    // Comes before the rows are allocated, so a tiny file claiming a huge picture costs no picture
    // memory. A negative codedBytes skips the test.
    if (codedBytes >= 0) {
        c.refusal = pngCodedDataRefusal(w, h, depth, type, interlace, codedBytes);
        if (c.refusal)
            return false;
    }
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        int count = 0;
        if (png_get_PLTE(c.png, c.info, &palette, &count) == 0 || count <= 0)
            png_error(c.png, "The palette is missing");
        // Copied, because libpng's palette goes when the session is destroyed.
        out.palette = QByteArray(reinterpret_cast<const char *>(palette), count * 3);
    }
    // Has to precede png_read_update_info, which settles the row layout; png_read_image then
    // delivers whole rows from the seven passes.
    if (interlace != PNG_INTERLACE_NONE)
        png_set_interlace_handling(c.png);
    png_read_update_info(c.png, c.info);
    // No sample transformation was asked for, so libpng's row size must equal the packed one
    // before it may write into these rows.
    if (qint64(png_get_rowbytes(c.png, c.info)) != rowBytes || !out.rows.allocate(int(w), int(h), depth * channels)) {
        c.kind = refusal::Kind::NotEnoughMemory;
        png_error(c.png, "Not enough memory for the picture");
    }
    c.rowPointers.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        c.rowPointers[y] = out.rows.row(int(y));
    out.bitDepth = depth;
    out.colourType = type;
    out.interlace = interlace;
    // From here on readData tests for complete rows; while height was 0 it simply served the
    // header's bytes.
    c.height = h;
    c.interlaced = interlace != PNG_INTERLACE_NONE;
    png_read_image(c.png, c.rowPointers.data());
    return true;
}

bool encodeIn(Context &c, const PngPixels &p)
{
    if (setjmp(png_jmpbuf(c.png)))
        return false;
    // Passed as a Context pointer, the very type writeData casts it back to.
    png_set_write_fn(c.png, &c, writeData, flushData);
    const pixelturn::PixelRows &rows = p.rows;
    png_set_IHDR(c.png, c.info, png_uint_32(rows.width()), png_uint_32(rows.height()), p.bitDepth, p.colourType,
                 p.interlace, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (p.colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(c.png, c.info, reinterpret_cast<png_const_colorp>(p.palette.constData()),
                     int(p.palette.size() / 3));
    png_write_info(c.png, c.info);
    if (p.interlace != PNG_INTERLACE_NONE)
        png_set_interlace_handling(c.png);
    c.rowPointers.resize(std::size_t(rows.height()));
    // The cast only meets libpng's signature: it copies each row into a buffer of its own before
    // filtering.
    for (int y = 0; y < rows.height(); ++y)
        c.rowPointers[std::size_t(y)] = const_cast<png_bytep>(rows.row(y));
    png_write_image(c.png, c.rowPointers.data());
    png_write_end(c.png, nullptr);
    return true;
}

bool decodeWith(const QByteArray &file, PngPixels &out, refusal::Refusal &why, qint64 codedBytes)
{
    Context c;
    decodinghelper::codecRunsHere("libpng");
    if (!c.startReading(file, why))
        return false;
    // Lives in this frame, outside the jump's reach, and reaches `out` only after a full decode.
    PngPixels pixels;
    if (!decodeIn(c, pixels, codedBytes)) {
        why = c.refused();
        return false;
    }
    out = std::move(pixels);
    return true;
}

} // namespace

// Chunks this turn knows that may stay after the picture changed, as they were or made true
// (pHYs, sCAL, eXIf and the XMP packet, by madeTrue).
bool keptAsItIs(const QByteArray &type)
{
    // The list goes before the letter test because that would drop some of these: PLTE and gAMA
    // end in a capital. sTER, unlisted and ending in a capital, is left out.
    static const char *const known[] = {"PLTE", "tRNS", "cHRM", "gAMA", "iCCP", "sBIT", "sRGB", "cICP",
                                        "mDCv", "cLLi", "mDCV", "cLLI", "tEXt", "zTXt", "iTXt", "bKGD",
                                        "hIST", "sPLT", "tIME", "oFFs", "pCAL", "gIFg", "gIFx", "gIFt"};
    for (const char *k : known)
        if (type == k)
            return true;
    // Ancillary chunks unknown here: kept when marked safe to copy (their fourth letter in
    // lower case), left out otherwise.
    return (uchar(type[0]) & 0x20) && (uchar(type[3]) & 0x20);
}

bool decodePng(const QByteArray &file, PngPixels &out, refusal::Refusal &why)
{
    qint64 coded = 0;
    // Must run first: decoding stops at the last row and so does not test what follows, and the
    // byte count found here feeds the size test in decodeIn.
    if (const auto refused = pngreader::chunksRefusal(file, coded)) {
        why = *refused;
        return false;
    }
    return decodeWith(file, out, why, coded);
}

bool encodePng(const PngPixels &pixels, QByteArray &out)
{
    if (pixels.rows.isNull())
        return false;
    Context c;
    if (!c.startWriting() || !encodeIn(c, pixels))
        return false;
    out = std::move(c.out);
    return true;
}

// `why` is filled for Damaged and NotWritten, but not for SeveralPictures.
Outcome turnPng(const QByteArray &file, pixelturn::Transform transform, QByteArray &out, PngPixels &turned,
                refusal::Refusal &why, PictureProgress *progress)
{
    std::vector<Chunk> chunks;
    qsizetype tail = 0;
    if (!chunksOf(file, chunks, tail)) {
        why = {refusal::Kind::CutShort, QStringLiteral("[PNG] The chunks do not lead whole to the end chunk")};
        return Outcome::Damaged;
    }
    for (const Chunk &c : chunks)
        if (c.is("acTL"))
            return Outcome::SeveralPictures;
    PngPixels source;
    if (!decodePng(file, source, why))
        return Outcome::Damaged;
    PngPixels result;
    result.bitDepth = source.bitDepth;
    result.colourType = source.colourType;
    result.interlace = source.interlace;
    // Turning moves palette indices about without changing them, so the palette carries over as it
    // is.
    result.palette = source.palette;
    if (!source.rows.transformInto(result.rows, transform, progress)) {
        why = {refusal::Kind::NotEnoughMemory, QStringLiteral("[PNG] Not enough memory for the turned picture")};
        return Outcome::NotWritten;
    }
    // Frees the old pixels before encoding, which needs memory of its own; nothing below reads
    // them.
    source.rows = {};
    QByteArray coded;
    std::vector<Chunk> codedChunks;
    qsizetype codedTail = 0;
    if (!encodePng(result, coded) || !chunksOf(coded, codedChunks, codedTail)) {
        why = {refusal::Kind::NotEnoughMemory, QStringLiteral("[PNG] The encoder refused the turned picture")};
        return Outcome::NotWritten;
    }
    // The new header and picture data in the places of the old; everything else as it was.
    QByteArray r;
    try {
        r.reserve(file.size() + coded.size());
        r.append(file.left(8));
        bool pictureWritten = false;
        for (const Chunk &c : chunks) {
            if (c.is("IHDR")) {
                // The front chunk is IHDR, since chunksOf fails when it is not first. The
                // encoder's own PLTE and IEND are not used; the file's are copied.
                r.append(coded.mid(codedChunks.front().start, codedChunks.front().end() - codedChunks.front().start));
            } else if (c.is("IDAT")) {
                // All new IDAT chunks go where the first old one stood, keeping them consecutive
                // as PNG requires. With three old and two new, both new ones are written at the
                // first and the other two old ones are skipped.
                if (pictureWritten)
                    continue;
                pictureWritten = true;
                for (const Chunk &n : codedChunks)
                    if (n.is("IDAT"))
                        r.append(coded.mid(n.start, n.end() - n.start));
            } else if (c.is("IEND")) {
                r.append(file.mid(c.start, c.end() - c.start));
            } else {
                QByteArray data = file.mid(c.dataStart(), c.length);
                // The size is the turned picture's, its axes already swapped. A corrected chunk
                // gets a new check sum; a kept one is copied with its old one.
                if (madeTrue(c.type, data, QSize(result.rows.width(), result.rows.height()),
                             pixelturn::swapsAxes(transform)))
                    r.append(chunk(c.type.constData(), data));
                else if (keptAsItIs(c.type))
                    r.append(file.mid(c.start, c.end() - c.start));
            }
        }
        r.append(file.mid(tail));
    } catch (const std::bad_alloc &) {
        why = {refusal::Kind::NotEnoughMemory, QStringLiteral("[PNG] Not enough memory for the turned file")};
        return Outcome::NotWritten;
    }
    out = std::move(r);
    turned = std::move(result);
    return Outcome::Turned;
}

} // namespace pngturn
