/*
 * Turns or mirrors a picture given as the bytes of a file and returns the bytes of the new file.
 * JPEG data go straight to the JPEG turn. For other data, transform probes the bytes and has PNG,
 * TIFF and BMP turned in their own format; the remaining kinds are decoded to samples of 8 or 16
 * bits, turned, and written in the format the name ends with. These paths record in an Expected
 * what the new file must hold, and readBack decodes the written bytes and compares them with it
 * before the caller's output is set.
 */
#include "picture/picture_turn.h"

#include "picture/bmp_reader.h"
#include "picture/bmp_turn.h"
#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/iff_reader.h"
#include "picture/jpeg_turn.h"
#include "picture/pcx_reader.h"
#include "picture/picture_decoders.h"
#include "picture/picture_limits.h"
#include "picture/picture_probe.h"
#include "picture/png_turn.h"
#include "picture/psd_reader.h"
#include "picture/refusal_reasons.h"
#include "picture/tga_reader.h"
#include "picture/tiff_memory.h"
#include "picture/tiff_turn.h"
#include "platform/hook.h"

#include <QBuffer>
#include <QImageReader>

#include <FreeImage.h>

#include <cstring>

namespace pictureturn {

namespace {

using pixelturn::Transform;

// What a test does to every written result before it is read back.
Hook<void(QByteArray &)> writtenResultHook{"DrehErgebnis", testSeam};

// PNG colour types of the pictures written for kinds without a writer of their own.
constexpr int kGrey = 0, kRgb = 2, kGreyAlpha = 4, kRgba = 6;

bool isJpeg(const QByteArray &b)
{
    // The third byte is the start of the next marker after the two that open a JPEG. The length is
    // tested first so that shorter data are never indexed.
    return b.size() >= 3 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0xD8 && uchar(b[2]) == 0xFF;
}

enum class Target { None, Png, Tiff, Bmp, Jpeg };

// The format the name's ending gives.
Target targetOfName(const QString &name)
{
    // The last four characters decide, so ".jpeg" and ".tiff" arrive here without their dot.
    const QString e = name.right(4).toLower();
    if (e == QLatin1String(".png"))
        return Target::Png;
    if (e == QLatin1String(".tif") || e == QLatin1String("tiff"))
        return Target::Tiff;
    if (e == QLatin1String(".bmp"))
        return Target::Bmp;
    if (e == QLatin1String(".jpg") || e == QLatin1String("jpeg"))
        return Target::Jpeg;
    return Target::None;
}

// What a written file must hold when it is read back.
struct Expected {
    // Selects the fields that count: png for Png, rows for Bmp, and for Tiff either prints or,
    // where that is empty, planes.
    enum class Kind { Png, Tiff, Bmp } kind = Kind::Png;
    pngturn::PngPixels png;
    // Filled by writeOther, where the TIFF is made from a picture of another kind.
    tiffturn::Planes planes;
    // For a TIFF turned: the prints of the planes it holds (not the planes themselves).
    std::vector<pixelturn::PixelPrint> prints;
    bool reencoded = false; // the planes were coded again with loss: only their sizes are sure
    pixelturn::PixelRows rows;
};

// NotTiles is no verdict: it sends readBack on to decoding the whole file.
enum class TilesRead { Same, NotSame, NotTiles };

// A TIFF of 8-bit samples in tiles read back a row of tiles at a time, each row held to its print:
// its planes are never decoded whole beside the turned file. NotTiles for any other TIFF.
TilesRead readBackTiles(const QByteArray &file, const std::vector<pixelturn::PixelPrint> &prints, refusal::Refusal &why)
{
    tiffreader::Source source;
    if (!source.open(file, why))
        return TilesRead::NotSame;
    const tiffreader::Layout &l = source.layout();
    if (!l.tiled || l.bits != 8)
        return TilesRead::NotTiles;
    if (std::size_t(l.planes()) != prints.size())
        return TilesRead::NotSame;
    std::vector<uchar> band;
    try {
        // One band holds a full row of tiles, tileLength picture rows of rowBytes each, and is
        // used again for each row of tiles in each plane.
        band.resize(std::size_t(l.rowBytes()) * l.tileLength);
    } catch (const std::bad_alloc &) {
        // Without memory for the band the file is not judged here; readBack then tries the whole
        // decode.
        return TilesRead::NotTiles;
    }
    for (int p = 0; p < l.planes(); ++p) {
        const pixelturn::PixelPrint &print = prints[std::size_t(p)];
        // The shape is settled before any row is compared, so the row numbers below lie within the
        // print.
        if (print.width() != int(l.width) || print.height() != int(l.height) || print.bitsPerPixel() != l.bitsPerPixel())
            return TilesRead::NotSame;
        for (quint32 line = 0; line < l.tilesDown(); ++line) {
            if (!source.decodeTileLine(p, line, false, band.data(), l.rowBytes(), why))
                return TilesRead::NotSame;
            const quint32 first = line * l.tileLength;
            for (quint32 r = 0; r < l.tileLength && first + r < l.height; ++r)
                if (!print.rowMatches(int(first + r), band.data() + std::size_t(r) * std::size_t(l.rowBytes())))
                    return TilesRead::NotSame;
        }
    }
    return TilesRead::Same;
}

// Decodes the written bytes with the reader of their format and holds the result against `e`.
// `why` goes to the readers; a file that decodes well but differs gives false without a reason
// from here.
bool readBack(const QByteArray &file, const Expected &e, refusal::Refusal &why)
{
    switch (e.kind) {
    case Expected::Kind::Png: {
        pngturn::PngPixels back;
        if (!pngturn::decodePng(file, back, why))
            return false;
        // Depth and colour type are compared besides the rows because the same row layout can mean
        // different pictures: grey of 16 bits and grey with alpha of 8 bits both take 16 bits a
        // pixel.
        return back.bitDepth == e.png.bitDepth && back.colourType == e.png.colourType
               && back.rows.samePixels(e.png.rows);
    }
    case Expected::Kind::Tiff: {
        // A turned TIFF left prints, one made by writeOther left whole planes; either way the file
        // must give back as many planes.
        const std::size_t planes = e.prints.empty() ? e.planes.size() : e.prints.size();
        // Only planes coded without loss can match their prints row by row, so a file coded again
        // with loss skips this and is decoded whole below.
        if (!e.prints.empty() && !e.reencoded) {
            switch (readBackTiles(file, e.prints, why)) {
            case TilesRead::Same: return true;
            case TilesRead::NotSame: return false;
            case TilesRead::NotTiles: break;
            }
        }
        tiffturn::Planes back;
        if (!tiffreader::decodeTiff(file, back, why))
            return false;
        if (back.size() != planes)
            return false;
        for (std::size_t p = 0; p < back.size(); ++p) {
            const pixelturn::PixelRows &b = back[p];
            // There are three ways to compare: with prints, only the shape after lossy coding and
            // the pixels otherwise; without prints, the pixels against the stored plane.
            if (!e.prints.empty() ? !(e.reencoded ? e.prints[p].sameShape(b) : e.prints[p].matches(b))
                                  : !b.samePixels(e.planes[p]))
                return false;
        }
        return true;
    }
    case Expected::Kind::Bmp: {
        pixelturn::PixelRows back;
        return bmpturn::bmpPixels(file, back, why) && back.samePixels(e.rows);
    }
    }
    return false;
}

// ---- kinds without a writer of their own -----------------------------------------------------

// The picture of a 24-bit buffer (top row at y 0 as pixel() counts), with alpha values (top row
// first) where the file has any but opaque ones, as 8-bit samples.
bool fromBuffer(const cDIBSection &dib, int w, int h, const std::vector<uchar> *alpha, pngturn::PngPixels &out)
{
    bool withAlpha = false;
    // Alpha values whose number does not fit the picture are ignored and the picture counts as
    // opaque. The product is taken in 64 bits so that a large picture cannot overflow it.
    if (alpha && alpha->size() == std::size_t(qint64(w) * h))
        for (uchar a : *alpha)
            if (a != 255) {
                // One value below 255 is enough to need a fourth channel. A wholly opaque alpha is
                // dropped, which keeps the picture writable as BMP, a target that refuses alpha.
                withAlpha = true;
                break;
            }
    out.bitDepth = 8;
    out.colourType = withAlpha ? kRgba : kRgb;
    const int channels = withAlpha ? 4 : 3;
    // The picture may be smaller than its buffer, but not larger, since the loop below reads w
    // pixels from each of h rows.
    if (w > dib.Width() || h > dib.Height() || !out.rows.allocate(w, h, 8 * channels))
        return false;
    for (int y = 0; y < h; ++y) {
        const uchar *s = dib.pixel(0, y);
        uchar *d = out.rows.row(y);
        for (int x = 0; x < w; ++x, s += 3, d += channels) {
            // The buffer holds blue, green, red; the samples are kept as red, green, blue.
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            // The alpha is packed by the picture's width w, not by the width of the buffer.
            if (withAlpha)
                d[3] = (*alpha)[std::size_t(qint64(y) * w + x)];
        }
    }
    return true;
}

// Whether Qt's reader gives a GIF's first picture from the file alone: its colour tables and
// coded data must all be there, and a first picture smaller than the screen must not bring
// colours of its own (the reader paints the rest of the screen from them before it has read
// them).
bool wholeGif(const QByteArray &b)
{
    const auto *d = reinterpret_cast<const uchar *>(b.constData());
    const qint64 n = b.size();
    // The signature takes 6 bytes and the screen descriptor 7; byte 10, read below, is its flags.
    if (n < 13)
        return false;
    // The top bit tells whether a colour table follows, the low three bits its size: flags 0x87
    // give 3 * (2 << 7) = 768 bytes, 0x80 gives 6, and 0x07 gives none.
    auto table = [&](uchar flags) { return flags & 0x80 ? 3 * (qint64(2) << (flags & 7)) : 0; };
    // Data sub-blocks up to their empty end block.
    auto subBlocks = [&](qint64 &i) {
        // Each step passes a length byte and the data it announces. A length that points beyond
        // the file ends the loop with i at or past n.
        while (i < n && d[i] != 0)
            i += 1 + d[i];
        // The increment passes the empty end block. Where the data ran out first, i was already n
        // or more, so the result is false.
        return ++i <= n;
    };
    // The walk starts behind the global colour table and ends at the first picture; only
    // extensions are passed over before it.
    for (qint64 at = 13 + table(d[10]); at < n;) {
        if (d[at] == 0x21) {
            // Skips the extension's introducer and its label, after which come sub-blocks.
            at += 2;
            if (!subBlocks(at))
                return false;
        } else if (d[at] == 0x2C) {
            // Ten bytes of descriptor and at least one more for the code size must be there before
            // the fields are read.
            if (n - at < 11)
                return false;
            auto le16 = [&](qint64 i) { return d[i] | d[i + 1] << 8; };
            // The first picture fills the screen when it starts at 0, 0 and is at least as wide
            // and high as the screen size in bytes 6 to 9.
            const bool wholeScreen = le16(at + 1) == 0 && le16(at + 3) == 0 && le16(at + 5) >= le16(6)
                                     && le16(at + 7) >= le16(8);
            if (!wholeScreen && (d[at + 9] & 0x80))
                return false;
            at += 10 + table(d[at + 9]) + 1; // the descriptor, its colours, the code size
            return subBlocks(at);
        } else {
            // Any other block, the trailer included, means that no picture was found before it.
            return false;
        }
    }
    return false;
}

// A GIF through Qt's reader (as the loader reads one), its transparency kept.
Result fromGif(const QByteArray &bytes, pngturn::PngPixels &out, refusal::Refusal &why)
{
    if (!wholeGif(bytes)) {
        why = {refusal::Kind::CutShort, QStringLiteral("[GIF] The first picture's colours or data are not all in the file")};
        return Result::Unreadable;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    // The limit is given in MiB: room for the largest readable picture at four bytes a pixel, and
    // 64 more.
    reader.setAllocationLimit(int(kMaxReadPixels * 4 / (1024 * 1024)) + 64);
    // An animation is turned away before a frame is decoded, since the result could hold only one.
    if (reader.imageCount() > 1)
        return Result::SeveralPictures;
    const QImage img = reader.read();
    if (img.isNull() || !pictureSizeReadable(img.width(), img.height())) {
        const QString found = QStringLiteral("[GIF] ") + reader.errorString();
        // A picture that was decoded can fail here only by its size. Without one, the reader's own
        // error separates data that are no GIF from a damaged one.
        why = {!img.isNull()                                             ? refusal::Kind::TooLarge
               : reader.error() == QImageReader::UnsupportedFormatError ? refusal::Kind::NotAPicture
                                                                        : refusal::Kind::Damaged,
               found};
        return Result::Unreadable;
    }
    // This format keeps red, green, blue, alpha in that byte order on every machine, so byte 3 is
    // the alpha and the first three or four bytes can be copied as they stand.
    const QImage rgba = img.convertToFormat(QImage::Format_RGBA8888);
    bool withAlpha = false;
    for (int y = 0; y < rgba.height() && !withAlpha; ++y)
        for (int x = 0; x < rgba.width(); ++x)
            if (rgba.constScanLine(y)[4 * x + 3] != 255) {
                withAlpha = true;
                break;
            }
    out.bitDepth = 8;
    out.colourType = withAlpha ? kRgba : kRgb;
    const int channels = withAlpha ? 4 : 3;
    if (!out.rows.allocate(rgba.width(), rgba.height(), 8 * channels))
        return Result::NotWritten;
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar *s = rgba.constScanLine(y);
        uchar *d = out.rows.row(y);
        for (int x = 0; x < rgba.width(); ++x, s += 4, d += channels)
            std::memcpy(d, s, std::size_t(channels));
    }
    return Result::Turned;
}

// Stores the high byte first, as PNG samples are ordered: 0x1234 becomes 12 34.
void putBe16(uchar *d, unsigned v)
{
    d[0] = uchar(v >> 8);
    d[1] = uchar(v & 0xFF);
}

// A picture of the codec library (Netpbm, Sun raster), at 16 bits a sample where it has them.
Result fromLibrary(const QByteArray &bytes, int format, pngturn::PngPixels &out, refusal::Refusal &why)
{
    StarteFreeImage();
    FIMEMORY *memory = FreeImage_OpenMemory(reinterpret_cast<BYTE *>(const_cast<char *>(bytes.constData())),
                                            DWORD(bytes.size()));
    FiBitmap dib(memory ? FreeImage_LoadFromMemory(FREE_IMAGE_FORMAT(format), memory, 0) : nullptr);
    if (memory)
        FreeImage_CloseMemory(memory);
    // A bitmap may come without pixels, holding only its header, so that is asked before its size
    // and rows are used.
    if (!dib || !FreeImage_HasPixels(dib.get())
        || !pictureSizeReadable(FreeImage_GetWidth(dib.get()), FreeImage_GetHeight(dib.get()))) {
        why = {refusal::Kind::Damaged, QStringLiteral("[FreeImage] ") + FreeImageFehler};
        return Result::Unreadable;
    }
    const int w = int(FreeImage_GetWidth(dib.get())), h = int(FreeImage_GetHeight(dib.get()));
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib.get());
    int channels = 0;
    if (type == FIT_UINT16)
        channels = 1;
    else if (type == FIT_RGB16)
        channels = 3;
    else if (type == FIT_RGBA16)
        channels = 4;
    // The 16-bit types already hold their samples as red, green, blue, alpha, so only the byte
    // order within each sample changes.
    if (channels) {
        out.bitDepth = 16;
        out.colourType = channels == 1 ? kGrey : channels == 3 ? kRgb : kRgba;
        if (!out.rows.allocate(w, h, 16 * channels))
            return Result::NotWritten;
        for (int y = 0; y < h; ++y) {
            // The library counts rows from the bottom: row h - 1 is the top one, wanted as y = 0.
            const auto *s = reinterpret_cast<const WORD *>(FreeImage_GetScanLine(dib.get(), h - 1 - y));
            uchar *d = out.rows.row(y);
            for (qint64 i = 0; i < qint64(w) * channels; ++i)
                putBe16(d + 2 * i, s[i]);
        }
        return Result::Turned;
    }
    // Types left here that are not standard bitmaps, such as floating-point samples, have no
    // counterpart in PngPixels.
    if (type != FIT_BITMAP) {
        why = {refusal::Kind::NotCoded, QStringLiteral("[FreeImage] Samples of a type this program does not write")};
        return Result::NotTurnable;
    }
    // Only a grey scale that runs from black at 0 stays one channel. A palette picture or one with
    // white at 0 is expanded to colour below.
    const bool grey = FreeImage_GetColorType(dib.get()) == FIC_MINISBLACK && FreeImage_GetBPP(dib.get()) <= 8;
    const bool transparent = FreeImage_IsTransparent(dib.get());
    // Whatever the source's depth, from 1 bit up, the result has whole bytes a sample, so the copy
    // below has just three layouts to handle.
    FiBitmap flat(grey ? FreeImage_ConvertToGreyscale(dib.get())
                       : transparent ? FreeImage_ConvertTo32Bits(dib.get()) : FreeImage_ConvertTo24Bits(dib.get()));
    channels = grey ? 1 : transparent ? 4 : 3;
    out.bitDepth = 8;
    out.colourType = grey ? kGrey : transparent ? kRgba : kRgb;
    if (!flat || !out.rows.allocate(w, h, 8 * channels))
        return Result::NotWritten;
    for (int y = 0; y < h; ++y) {
        const BYTE *s = FreeImage_GetScanLine(flat.get(), h - 1 - y);
        uchar *d = out.rows.row(y);
        for (int x = 0; x < w; ++x, s += channels, d += channels) {
            if (channels == 1) {
                d[0] = s[0];
                continue;
            }
            // The library's constants give the place of each colour in its pixels, which depends
            // on the machine's byte order.
            d[0] = s[FI_RGBA_RED];
            d[1] = s[FI_RGBA_GREEN];
            d[2] = s[FI_RGBA_BLUE];
            if (channels == 4)
                d[3] = s[FI_RGBA_ALPHA];
        }
    }
    return Result::Turned;
}

// The picture of a kind without a writer of its own, as the program shows it.
Result decodeOther(const QByteArray &bytes, const PictureProbe &probe, pngturn::PngPixels &out, refusal::Refusal &why)
{
    // Serves the readers that keep their own bitmap. A reader without a stated refusal leaves
    // `why` as it was.
    auto fromReader = [&](PictureFileReader &reader, bool ok, const std::vector<uchar> *alpha) {
        if (!ok || !reader.hasPicture()) {
            if (const refusal::Refusal *refused = reader.refused())
                why = *refused;
            return Result::Unreadable;
        }
        return fromBuffer(reader.bitmap(), reader.pixelWidth(), reader.pixelHeight(), alpha, out) ? Result::Turned
                                                                                                  : Result::NotWritten;
    };
    // Serves the decoders that fill a buffer. They bring no alpha, so the picture becomes plain
    // colour.
    auto fromDecoder = [&](bool (*decode)(const QByteArray &, cDIBSection &, refusal::Refusal &)) {
        cDIBSection dib;
        if (!decode(bytes, dib, why))
            return Result::Unreadable;
        return fromBuffer(dib, dib.Width(), dib.Height(), nullptr, out) ? Result::Turned : Result::NotWritten;
    };
    const DecoderChoice wahl = chooseDecoder(probe, QString());
    switch (wahl.decoder) {
    case PictureDecoder::Tga: {
        TgaReader tga;
        tga.loadFromData(bytes);
        // This is asked before the picture is taken, so that run-length data cut short are
        // reported as such and a partly filled picture is not turned.
        if (!tga.complete()) {
            why = {refusal::Kind::CutShort, QStringLiteral("[LoadTGA] The run-length data end before the picture is complete")};
            return Result::Unreadable;
        }
        return fromReader(tga, tga.IsTGA(), &tga.alpha());
    }
    case PictureDecoder::Pcx: {
        PcxReader pcx;
        pcx.loadFromData(bytes);
        return fromReader(pcx, pcx.IsPCX(), nullptr);
    }
    case PictureDecoder::Psd: return fromDecoder(decodePsd);
    case PictureDecoder::Iff: return fromDecoder(decodeIff);
    case PictureDecoder::Ico: {
        // Bytes 4 and 5 hold the number of pictures, low byte first: 02 00 is two, and an icon
        // file of more than one is not turned.
        if (bytes.size() >= 6 && (uchar(bytes[4]) | uchar(bytes[5]) << 8) > 1)
            return Result::SeveralPictures;
        // With its transparency: a format that holds none refuses it.
        cDIBSection dib, coverage;
        if (!decodeIco(bytes, dib, why, coverage))
            return Result::Unreadable;
        // Lays the coverage out top row first, as fromBuffer expects it. A coverage with another
        // number of pixels than the picture is ignored there, leaving the picture opaque.
        std::vector<uchar> alpha;
        for (int y = 0; y < coverage.Height(); ++y)
            for (int x = 0; x < coverage.Width(); ++x)
                alpha.push_back(coverage.pixel(x, y)[0]);
        return fromBuffer(dib, dib.Width(), dib.Height(), &alpha, out) ? Result::Turned : Result::NotWritten;
    }
    case PictureDecoder::Gif: return fromGif(bytes, out, why);
    case PictureDecoder::Library:
        // An MNG is a sequence of pictures.
        if (probe.kind == PictureKind::Mng)
            return Result::SeveralPictures;
        return fromLibrary(bytes, wahl.libraryFormat, out, why);
    default: return Result::UnknownKind;
    }
}

// Writes the picture in the target format, exactly or not at all; `expected` receives what the
// file must give back.
Result writeOther(pngturn::PngPixels &&picture, Target target, QByteArray &out, Expected &expected)
{
    const pixelturn::PixelRows &rows = picture.rows;
    // For 48 bits a pixel at a depth of 16 this gives 3 channels.
    const int channels = rows.bitsPerPixel() / picture.bitDepth;
    const bool alpha = picture.colourType == kGreyAlpha || picture.colourType == kRgba;
    switch (target) {
    case Target::Png:
        if (!pngturn::encodePng(picture, out))
            return Result::NotWritten;
        // The picture is moved only after the coding, which still reads it. `rows` refers into it
        // and must not be used from here on.
        expected.kind = Expected::Kind::Png;
        expected.png = std::move(picture);
        return Result::Turned;
    case Target::Tiff: {
        // The coder takes samples of 16 bits in the machine's order.
        pixelturn::PixelRows native;
        if (!native.allocate(rows.width(), rows.height(), rows.bitsPerPixel()))
            return Result::NotWritten;
        for (int y = 0; y < rows.height(); ++y) {
            std::memcpy(native.row(y), rows.row(y), std::size_t(rows.rowBytes()));
            // The samples arrive high byte first, as PNG orders them, so on a little-endian
            // machine the two bytes of each are exchanged: 12 34 becomes 34 12. The picture itself
            // stays unchanged.
            if (picture.bitDepth == 16 && QSysInfo::ByteOrder == QSysInfo::LittleEndian)
                for (qsizetype i = 0; i + 1 < rows.rowBytes(); i += 2)
                    std::swap(native.row(y)[i], native.row(y)[i + 1]);
        }
        if (!tiffturn::encodeTiff(native, channels, picture.bitDepth, out))
            return Result::NotWritten;
        expected.kind = Expected::Kind::Tiff;
        expected.planes.clear();
        // The planes kept for comparison are the swapped rows, the same ones the coder was given.
        expected.planes.push_back(std::move(native));
        return Result::Turned;
    }
    case Target::Jpeg:
        // JPEG coding loses detail: the picture is not written in it.
        return Result::LossyInNamedType;
    case Target::Bmp: {
        // Alpha and depth are refused rather than flattened or cut to 8 bits, because the file
        // must give back exactly the picture that was turned.
        if (alpha)
            return Result::AlphaNotWritable;
        if (picture.bitDepth != 8)
            return Result::DepthNotWritable;
        // Blue, green, red, as the format stores them.
        pixelturn::PixelRows bgr;
        if (!bgr.allocate(rows.width(), rows.height(), 24))
            return Result::NotWritten;
        for (int y = 0; y < rows.height(); ++y) {
            const uchar *s = rows.row(y);
            uchar *d = bgr.row(y);
            for (int x = 0; x < rows.width(); ++x, s += channels, d += 3) {
                // With alpha refused above, a pixel has one or three channels. A grey one repeats
                // its single sample as blue, green and red.
                d[0] = s[channels == 1 ? 0 : 2];
                d[1] = s[channels == 1 ? 0 : 1];
                d[2] = s[0];
            }
        }
        out = bmpturn::encodeBmp24(bgr);
        expected.kind = Expected::Kind::Bmp;
        expected.rows = std::move(bgr);
        return Result::Turned;
    }
    case Target::None: break;
    }
    return Result::UnknownKind;
}

// The transform itself, before the read-back.
Result transform(const QByteArray &bytes, const QString &name, Transform t, QByteArray &out, Expected &expected,
                 refusal::Refusal &why, PictureProgress *progress)
{
    // The probe's refusal stands before any decoder, so a file it turns down costs no decoding.
    const PictureProbe probe = probePictureData(bytes);
    if (probe.refusal) {
        why = *probe.refusal;
        return Result::Unreadable;
    }
    switch (probe.kind) {
    case PictureKind::Unknown: return Result::UnknownKind;
    case PictureKind::Png: {
        expected.kind = Expected::Kind::Png;
        // PNG, TIFF and BMP are written in the kind found in the bytes; the name's ending plays no
        // part for them.
        switch (pngturn::turnPng(bytes, t, out, expected.png, why, progress)) {
        case pngturn::Outcome::Turned: return Result::Turned;
        case pngturn::Outcome::Damaged: return Result::Unreadable;
        case pngturn::Outcome::SeveralPictures: return Result::SeveralPictures;
        case pngturn::Outcome::NotWritten: return Result::NotWritten;
        }
        return Result::NotWritten;
    }
    case PictureKind::Tiff: {
        expected.kind = Expected::Kind::Tiff;
        // Fills prints, not planes, which is how readBack tells a turned TIFF from one made by
        // writeOther.
        switch (tiffturn::turnTiff(bytes, t, out, expected.prints, expected.reencoded, why, progress)) {
        case tiffturn::Outcome::Turned: return Result::Turned;
        case tiffturn::Outcome::Damaged: return Result::Unreadable;
        case tiffturn::Outcome::SeveralPictures: return Result::SeveralPictures;
        case tiffturn::Outcome::NotTurnable: return Result::NotTurnable;
        case tiffturn::Outcome::NotWritten: return Result::NotWritten;
        case tiffturn::Outcome::NoPageShown: return Result::NoPageShown;
        }
        return Result::NotWritten;
    }
    case PictureKind::Bmp:
        expected.kind = Expected::Kind::Bmp;
        // Every outcome but Turned is reported as unreadable here, with the detail left to `why`.
        return bmpturn::turnBmp(bytes, t, out, expected.rows, why, progress) == bmpturn::Outcome::Turned
                   ? Result::Turned
                   : Result::Unreadable;
    default: break;
    }
    // An ending without a writer is turned away before the picture is decoded. A JPEG ending
    // passes this test and is refused in writeOther.
    const Target target = targetOfName(name);
    if (target == Target::None)
        return Result::UnknownKind;
    pngturn::PngPixels picture, turned;
    if (const Result r = decodeOther(bytes, probe, picture, why); r != Result::Turned)
        return r;
    // The transform moves pixels and leaves samples as they are, so depth and colour type carry
    // over.
    turned.bitDepth = picture.bitDepth;
    turned.colourType = picture.colourType;
    if (!picture.rows.transformInto(turned.rows, t, progress))
        return Result::NotWritten;
    // Frees the unturned rows before the coding, which takes memory of its own for the new file
    // and, for TIFF and BMP, for another copy of the rows.
    picture.rows = {};
    return writeOther(std::move(turned), target, out, expected);
}

} // namespace

Result transformPictureFileHere(const QByteArray &bytes, const QString &name, Transform t, QByteArray &out,
                                PictureProgress *progress, refusal::Refusal *why)
{
    // However often the file and its result are opened meanwhile, the codec's messages are those
    // of one file.
    const tiffmemory::OneFile oneFile;
    // Every reader gives its reason the kind it found; a result no one gave a reason is told as
    // data that could not be decoded, with nothing found.
    refusal::Refusal reason;
    Result result = Result::Turned;
    // JPEG is recognised here and never reaches the probe or readBack; its turn writes to `out`
    // directly.
    if (isJpeg(bytes)) {
        switch (jpegturn::transformJpegHere(bytes, t, out, progress, 95, &reason)) {
        case jpegturn::Result::Unreadable:
            result = Result::Unreadable;
            break;
        case jpegturn::Result::FurtherPicturesRefused:
            result = Result::FurtherPicturesRefused;
            break;
        case jpegturn::Result::NotProven: // (the verdict on a helper's answer, never one made here)
            result = Result::NotProven;
            break;
        case jpegturn::Result::Lossless:
        case jpegturn::Result::Reencoded:
            break;
        }
    } else {
        // The new bytes are collected apart from `out`, so a failed turn or read-back on this path
        // leaves the caller's bytes untouched.
        QByteArray written;
        Expected expected;
        result = transform(bytes, name, t, written, expected, reason, progress);
        if (result == Result::Turned) {
            // The hook runs before the read-back, so a change a test makes to the bytes has to
            // pass the same comparison as a real fault in writing.
            writtenResultHook(written);
            if (readBack(written, expected, reason))
                out = std::move(written);
            else
                result = Result::ReadBackFailed;
        }
    }
    // On success the caller's refusal stays as it was; it must be read only when the result is not
    // Turned.
    if (why && result != Result::Turned)
        *why = reason;
    return result;
}

Result turnPictureFile(const QByteArray &bytes, const QString &name, bool clockwise, QByteArray &out,
                       PictureProgress *progress, refusal::Refusal *why)
{
    // Goes through transformPictureFile, not the function above that does the work in place.
    return transformPictureFile(bytes, name, pixelturn::quarterTurn(clockwise), out, progress, why);
}

void setWrittenResultSeam(std::function<void(QByteArray &)> seam)
{
    writtenResultHook.set(std::move(seam));
}

} // namespace pictureturn
