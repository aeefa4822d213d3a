#pragma once
// What a picture file holds, told from its bytes before any decoder sees it: the format and,
// where its header gives one, the size it declares. The loaders hand a file to a decoder only
// after this probe has named the format, and to a foreign decoder (the codec library, Qt's
// GIF reader) only when the declared size is allowed and, for uncompressed data, the file is
// long enough to hold it; a TIFF only when the strips of the page it shows can hold its picture
// (tiffCodedDataRefusal); a PNG or MNG only when no chunk but its picture data declares more
// bytes than the file holds after it, and a PNG only when its picture data can hold its rows
// (pngCodedDataRefusal).
//
// A TIFF (classic or BigTIFF) of several pages shows its first page that can be read: here one whose size is allowed
// and whose coded data can hold its picture, and for its decoders one whose every strip or tile
// the codec decodes as well (tiffreader::shownPage). A page before it is passed over, on every
// path and under every name; only the first kMostTiffPagesLookedAt pages are looked at.
//
// A file is a picture of a kind when its header parses as one, not when its first bytes match:
// a BMP's file header and info header size agree with each other and the file, a Netpbm header
// has its magic, white space and decimal sizes, a GIF's screen descriptor is followed by a block
// of the format. A text that begins "BM", "P3 " or "GIF89a" is Unknown. A file whose header
// parses and whose pixels fail is a damaged picture: its kind, and a refusal here or from its
// decoder.
//
// Formats without a signature are recognised by their header's plausibility: PCX by its
// first three bytes, TGA by its field values (or the TGA 2.0 footer). Every signature is
// tested before the TGA rule, so no file of another format counts as a TGA.

#include "picture/refusal_reasons.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

enum class PictureKind {
    Unknown,
    Jpeg,
    Png,
    Gif,
    Bmp,
    Ico,
    Pcx,
    Tga,
    Tiff,
    Mng,
    Pnm,
    Psd,
    Ras,
    Iff,
};

struct PictureProbe {
    PictureKind kind = PictureKind::Unknown;
    // The declared size; 0 x 0 when the probe does not read it (JPEG: the JPEG decoder checks
    // it; BMP, ICO, PCX, TGA: the program's own readers do).
    qint64 width = 0;
    qint64 height = 0;
    // The codec library's format number for the kinds the program hands to it, else -1. PSD
    // and IFF, like BMP, ICO, PCX and TGA, go to the program's own readers: the library's
    // readers of them write past their memory or run forever on damaged files.
    int freeImageFormat = -1;
    // A TIFF's samples a pixel and the bits of its first sample, as the directory of its page
    // states them (0 when it does not, and for the other kinds).
    int samplesPerPixel = 0;
    int bitsPerSample = 0;
    // The first page of a TIFF the probe finds readable (0 the first, along the chain of
    // directories) and where its directory lies; 0 for the other kinds. The size above is that
    // page's. Its decoders pass it over as well where the codec cannot decode it
    // (tiffreader::shownPage).
    int page = 0;
    quint64 pageDirectory = 0;
    // Why a file of a recognised kind may not go to its decoder (none when it may).
    std::optional<refusal::Refusal> refusal;
    // The widest and tallest picture the reader of a PNG, GIF, BMP, ICO, PSD, Sun raster, IFF or
    // Netpbm file makes of it, as its header declares it (declaredbounds::mostPictureSize reads
    // it): a PNG's first chunk, a GIF's screen widened by its first picture, a bitmap's info
    // header, an icon's first picture (a DIB's colours, not its mask). Invalid where it is not
    // read (the other kinds, a header cut short).
    QSize mostSize;

    // True when a recognised file may go to its decoder.
    bool usable() const { return kind != PictureKind::Unknown && !refusal; }
};

// Whether the file is a TIFF of grey and alpha samples of 16 bits, which the codec library reads
// as the bytes of one 8-bit pixel: tiffreader::decodeGreyAlpha16 reads it instead.
inline bool isGreyAlpha16Tiff(const PictureProbe &p)
{
    return p.kind == PictureKind::Tiff && p.samplesPerPixel == 2 && p.bitsPerSample == 16;
}

namespace tiffstructure {
class Structure;
}

// Why the picture of the TIFF directory at `at` cannot be what its header declares, by one rule a
// kind of damage: strips or tiles missing (fewer named than the picture needs); a strip or tile
// cut (its coded data, as far as the file holds them and up to its end where the directory gives
// no byte counts, as the codec library reads them, cannot give its rows under a compression that
// bounds what a coded byte gives: none, LZW, Deflate, PackBits); one past the end of the file
// (under any compression); coded data that declare more than the strip or tile they fill (a JPEG
// frame, a WebP or JBIG header, the frame of the one old-style JPEG stream), for whose size the
// codec would take memory and time. Such a file is cut short, damaged or hostile, and it is
// refused from its bytes before any codec sees it, on every path (the probe below, the turn, each
// page of a multipage load). A directory the rules cannot judge whole is refused as well: one that
// cannot be read, a size or more samples a pixel (64) than any reader here reads, a compression,
// samples or a table of strips or tiles that cannot be read, JPEG, JBIG or WebP data whose header
// cannot be found where their codec finds it. None where the data can hold the picture or the
// compression bounds neither (the fax codings, Zstd, LZMA: their codec gives at most the strip).
std::optional<refusal::Refusal> tiffCodedDataRefusal(const tiffstructure::Structure &tiff, quint64 at);

// The most pages of a TIFF looked at to find the page it shows, by the probe and by every decoder
// of the file: each costs a pass over its strips, a decoder's a decode of them. A file whose
// first pages are all damaged costs what these do, however many pages follow.
constexpr int kMostTiffPagesLookedAt = 16;

// Calls `visit` with each page of the TIFF from the first along the chain of directories, at
// most kMostTiffPagesLookedAt, as the probe judges it: its index (0 the first), where its
// directory lies, and a probe of it alone (its size and samples, and its refusal, none where it
// may go to its decoder). Stops when `visit` returns true, and before a page whose size cannot be
// read (the pages end there).
using TiffPageVisit = std::function<bool(int index, quint64 directory, const PictureProbe &page)>;
void forEachTiffPage(const tiffstructure::Structure &tiff, const TiffPageVisit &visit);
// The same for the TIFF file at `path`, read where it lies; false when it cannot be opened.
bool forEachTiffPageOfFile(const QString &path, const TiffPageVisit &visit);

// The TIFF file's bytes with its header naming the directory at `directory` first, so that a
// decoder of a file's first picture reads that page (the bytes as they are where it is the first
// page already). The pages after it follow it as before.
QByteArray tiffWithPageFirst(const QByteArray &file, quint64 directory);

// Why a PNG picture of this header (size, bit depth, colour type, interlace method) cannot come
// from `codedBytes` bytes of picture data, its IDAT chunks together: Deflate gives at most 1032
// bytes for one coded byte, and the picture's rows, each with its filter byte (those of each
// pass of an interlaced picture), take more than that. Such a file is cut short or hostile, and
// it is refused before any memory is taken for its pixels, on every path (the probe, the turn).
// None where the data can hold the rows, and for a header the format does not know (its
// decoder refuses that at once).
std::optional<refusal::Refusal> pngCodedDataRefusal(qint64 width, qint64 height, int bitDepth, int colourType, int interlace,
                            qint64 codedBytes);

// The probe of a whole file in memory.
PictureProbe probePictureData(const QByteArray &data);
// The probe of a file of `size` bytes whose first bytes are `head` (its first 64 KiB looked at),
// the others read through `read` (`length` bytes at `offset`; fewer where the file ends).
PictureProbe probePictureSource(const QByteArray &head, qint64 size,
                                const std::function<QByteArray(qint64 offset, qint64 length)> &read);
// The probe of a file (its first 64 KiB, and for TIFF the directories wherever they lie).
// A file that cannot be opened gives Unknown, with the reason it cannot be.
PictureProbe probePictureFile(const QString &path);
// The name of a kind for messages ("TIFF").
QString pictureKindName(PictureKind kind);
