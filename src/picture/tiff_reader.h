#pragma once
// The program's own TIFF reader, over libtiff: the first picture of a file in memory, its samples
// as they are stored (any depth, interleaved or planar, strips or tiles, alpha associated or not,
// palette, CMYK...), after its layout is checked: a size that is allowed, rows of a layout this
// reader knows, every strip or tile within the file and able to hold its rows
// (tiffCodedDataRefusal of picture_probe.h). A file that fails is refused before any memory is
// taken for its pixels. The turn reads through it and writes with tiff_turn.h; the loaders read
// the TIFF of grey and alpha samples of 16 bits through it, which the codec library reads wrongly.

#include "picture/pixel_turn.h"
#include "picture/refusal_reasons.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class cDIBSection;
struct tiff;

namespace tiffreader {

// A TIFF picture's samples as the decoder gives them: one set of rows for interleaved samples,
// one set per sample for planar ones; samples of 16 and more bits in the machine's byte order.
using Planes = std::vector<pixelturn::PixelRows>;

// How the picture lies in the file (libtiff's numbers: planar 1 contiguous, 2 apart; the
// compression's code).
constexpr quint16 kPlanesApart = 2;
struct Layout {
    quint32 width = 0, height = 0;
    quint16 samples = 1, bits = 1, planar = 1, compression = 1; // contiguous, none
    bool tiled = false;
    quint32 tileWidth = 0, tileLength = 0, rowsPerStrip = 0;

    int planes() const { return planar == kPlanesApart ? samples : 1; }
    int bitsPerPixel() const { return planar == kPlanesApart ? bits : bits * samples; }
    qint64 rowBytes() const { return (qint64(width) * bitsPerPixel() + 7) / 8; }
    qint64 tileRowBytes() const { return (qint64(tileWidth) * bitsPerPixel() + 7) / 8; }
    quint32 stripsPerPlane() const { return (height + rowsPerStrip - 1) / rowsPerStrip; }
    quint32 tilesAcross() const { return (width + tileWidth - 1) / tileWidth; }
    quint32 tilesDown() const { return (height + tileLength - 1) / tileLength; }
};


// The first picture of a TIFF file in memory, opened with its layout read and checked; its
// samples are decoded on request. The turn reads the file's coding through handle() meanwhile.
class Source
{
public:
    Source();
    ~Source();
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;

    // False, with the reason, for a file that is damaged, cut short or larger than allowed, or
    // whose rows lie in a layout this reader does not know (layoutUnknown()).
    bool open(const QByteArray &file, refusal::Refusal &why);
    // Whether the last open failed on rows of a layout this reader does not know (the subsampled
    // colours of old-style JPEG...): the file need not be damaged.
    bool layoutUnknown() const { return m_layoutUnknown; }
    struct tiff *handle() const;
    const Layout &layout() const { return m_layout; }
    // The samples as stored. False, with the decoder's reason, when they cannot be read whole.
    bool decodeSamples(Planes &out, refusal::Refusal &why);
    // The samples of one line of tiles of plane `plane` as stored, decoded a tile at a time: row
    // of tiles `line` (the picture's rows it holds, each of the picture's width) or, with
    // `column`, column of tiles `line` (every row of the picture, each of that column's pixels up
    // to the picture's right edge), into `to`, whose rows lie `stride` bytes apart. False, with
    // the decoder's reason, at the first tile that fails.
    bool decodeTileLine(int plane, quint32 line, bool column, uchar *to, qint64 stride, refusal::Refusal &why);
    // Lets the file go (the handle with it).
    void close();

private:
    struct Open;
    std::unique_ptr<Open> m_open;
    Layout m_layout;
    bool m_layoutUnknown = false;
};

// Decodes the first picture of a TIFF file. False, with the decoder's reason, for a file that
// is damaged, cut short or larger than allowed.
bool decodeTiff(const QByteArray &file, Planes &out, refusal::Refusal &why);

// Why the first picture of a TIFF file cannot be decoded whole: the codec's first complaint
// about a strip or tile, the text the turn gives for it. The strips or tiles are decoded one at a
// time into the memory of one of them (of one row, where a strip is large), and the decoding
// stops at the first that fails: a damaged file costs what its first damaged strip does, never
// the memory of its whole picture. None when every strip or tile decodes, and for uncompressed
// data (whose length the header probe judges). The codec library shows a damaged strip as black
// and goes on: a TIFF goes to it only when there is none.
std::optional<refusal::Refusal> decodeRefusal(const QByteArray &file);

// The page of a TIFF file that every decoder shows (0 the first, along the chain of directories)
// and where its directory lies; or why the file cannot be shown.
struct ShownPage {
    int page = -1;
    quint64 directory = 0;
    std::optional<refusal::Refusal> refusal;
};

// The first page of the file whose size is allowed, whose coded data can hold it (the header
// probe's rules, forEachTiffPage) and whose every strip or tile the codec decodes (as
// decodeRefusal), judged in one pass over the directories that stops at that page. Only the pages
// the probe looks at are looked at (kMostTiffPagesLookedAt): a file of thousands of damaged pages
// costs what those do. Where no page can be shown, the refusal is the first page's.
ShownPage shownPage(const QByteArray &file);
// The same for the file at `path`, read where it lies.
ShownPage fileShownPage(const QString &path);

// The first picture of a TIFF file of 8-bit RGB or grey samples (black at zero, no extra samples,
// any compression but JPEG, interleaved or planar, in strips or tiles) into `out` (24 bits, its rows
// as they are stored), decoded a band of rows at a time straight into the picture: the picture is
// held once, beside the memory of one strip (of one row where strips are large) or one row of tiles.
// NotTaken, `out` unchanged, for a picture of any other kind; Refused, with the reason, where its
// samples cannot be decoded whole.
enum class Direct { Read, Refused, NotTaken };
Direct decodeRgbOrGrey(const QByteArray &file, cDIBSection &out, refusal::Refusal &why);

// The page a TIFF of grey and alpha samples of 16 bits shows (shownPage) as an 8-bit grey picture
// and its alpha, each sample at its nearest level. False, with the reason, for any other TIFF or
// a damaged one.
bool decodeGreyAlpha16(const QByteArray &file, cDIBSection &grey, cDIBSection &alpha, refusal::Refusal &why);

// The first picture of a TIFF file through libtiff's RGBA reader, which reads what libtiff decodes
// (any compression, samples interleaved or apart in strips or tiles, YCbCr, LogLuv, CIE L*a*b*...):
// into `out` (24 bits, its rows as they are stored, whatever orientation the file names, as every
// other reader of a TIFF gives them) and, where the picture has an alpha sample and `alpha` is
// given, its alpha as a grey picture of the same size (left empty for an opaque one). The colours
// are as the file stores them, multiplied by their alpha or not; samples of 16 bits at their nearest
// 8-bit level. The file is held to the rules of every TIFF reader first: a size that is allowed,
// coded data that can hold the picture (tiffCodedDataRefusal); the rows are then decoded a band of
// strips or tiles at a time, in memory of that band, and any complaint of the codec about them
// refuses the file as damaged. A picture of a kind the RGBA reader does not take (more than 16 bits
// a sample, a photometric interpretation it does not know...) is refused as a coding not read, with
// libtiff's reason. False, `out` and `alpha` unchanged, with the reason.
bool decodeRgba(const QByteArray &file, cDIBSection &out, cDIBSection *alpha, refusal::Refusal &why);

// The one reading of a TIFF page (the file's bytes with that page first) on every path that shows,
// judges, prints, exports or batch-processes it, into `out` (24 bits, its rows as they are stored)
// and, where the picture has an alpha and `alpha` is given, its alpha (left empty for an opaque
// one): the colours libtiff's RGBA reader gives, samples of more than 8 bits at their nearest 8-bit
// level. 8-bit RGB and grey are decoded straight into the picture (decodeRgbOrGrey); grey, RGB,
// palette and CMYK samples of the depths the RGBA reader does not read, or does not read by that
// rule (1 to 16 and 32 bits, floating point of 16, 32 and 64 bits from 0 to 1), are read here with
// its colour conversions; CIE L*a*b* samples kept apart are laid together for it; every other kind
// goes to the RGBA reader (decodeRgba). A kind none of them reads is refused as KindNotRead, with
// words that name its colour model, its samples and their depth. False, `out` and `alpha`
// unchanged, with the reason.
bool decodePicture(const QByteArray &page, cDIBSection &out, cDIBSection *alpha, refusal::Refusal &why);

} // namespace tiffreader
