#include "picture/picture_probe.h"

#include "picture/jpeg_codec.h"
#include "picture/jpeg_segments.h"
#include "picture/picture_limits.h"
#include "picture/refusal_reasons.h"
#include "picture/tiff_structure.h"
#include "platform/system_error.h"

#include <QFile>

#include <FreeImage.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>

namespace {

using refusal::Kind;
using refusal::Refusal;

constexpr qint64 kHeadSize = 65536;

// The file's bytes: its start at hand, anything else on request.
struct Source {
    QByteArray head;
    qint64 size = 0;
    std::function<QByteArray(qint64 offset, qint64 length)> read;

    int u8(qint64 i) const { return i >= 0 && i < head.size() ? uchar(head[i]) : -1; }
    bool has(qint64 i, qint64 n) const { return i >= 0 && n >= 0 && i + n <= head.size(); }
    quint32 be32(qint64 i) const
    {
        return (quint32(u8(i)) << 24) | (quint32(u8(i + 1)) << 16) | (quint32(u8(i + 2)) << 8) | quint32(u8(i + 3));
    }
    int be16(qint64 i) const { return (u8(i) << 8) | u8(i + 1); }
    int le16(qint64 i) const { return u8(i) | (u8(i + 1) << 8); }
    quint32 le32(qint64 i) const { return quint32(le16(i)) | (quint32(le16(i + 2)) << 16); }
    bool startsWith(const char *sig, int n) const { return head.size() >= n && head.startsWith(QByteArray(sig, n)); }
};

QString declares(const char *what, qint64 w, qint64 h)
{
    return QStringLiteral("[%1] The header declares %2 x %3 pixels, ").arg(QLatin1String(what)).arg(w).arg(h);
}

// A declared side as a side of the most a reader makes: past what a size holds is as good as
// unbounded for the checks it is used in (the picture's memory bounds it then); none or less is 0.
int side(qint64 v)
{
    return int(std::clamp<qint64>(v, 0, std::numeric_limits<int>::max()));
}

QSize mostOf(qint64 w, qint64 h)
{
    return QSize(side(w), side(h));
}

// Sets the size and refuses one that is not allowed.
void sized(PictureProbe &p, const char *what, qint64 w, qint64 h)
{
    p.width = w;
    p.height = h;
    // A picture without pixels is damage; one beyond the sizes read is too large.
    if (!pictureSizeReadable(w, h))
        p.refusal = Refusal{w > 0 && h > 0 ? Kind::TooLarge : Kind::Damaged,
                            declares(what, w, h) + QStringLiteral("outside the allowed picture sizes")};
}

// Refuses uncompressed data that the file is too short to hold.
void needs(PictureProbe &p, const char *what, qint64 bytes, qint64 available)
{
    if (!p.refusal && bytes > available)
        p.refusal = Refusal{Kind::CutShort, declares(what, p.width, p.height)
                                                + QStringLiteral("%1 bytes of pixels, but the file holds %2")
                                                      .arg(bytes)
                                                      .arg(std::max<qint64>(available, 0))};
}

void incomplete(PictureProbe &p, const char *what)
{
    p.refusal = Refusal{Kind::CutShort, QStringLiteral("[%1] The header is incomplete").arg(QLatin1String(what))};
}

// Refuses a chunk from `at` on, other than picture data, whose declared length runs past the end
// of the file: the decoder takes memory for a text or a profile as its length says before it
// finds the file short, so that a few bytes could ask for gigabytes. Picture data (IDAT) that run
// past it make `dataCut` the reason the file is cut short: whatever its rows need, the decoder
// reads on to the chunk's end and fails there, as the turn does. An MNG's JPEG data cut short are
// left to their decoder. Chunks beyond the file's start are read by their headers alone. Returns
// the bytes of PNG picture data (IDAT) the file holds.
qint64 chunksFit(const Source &s, PictureProbe &p, const char *what, qint64 at, std::optional<Refusal> &dataCut)
{
    qint64 pictureData = 0;
    while (at + 8 <= s.size) {
        const QByteArray header = s.has(at, 8) ? s.head.mid(at, 8) : s.read(at, 8);
        if (header.size() < 8)
            break;
        const qint64 length = (qint64(uchar(header[0])) << 24) | (uchar(header[1]) << 16) | (uchar(header[2]) << 8)
                              | uchar(header[3]);
        const QByteArray type = header.mid(4);
        if (type == "IEND" || type == "MEND")
            break;
        if (type == "IDAT")
            pictureData += std::min(length, s.size - at - 8);
        if (length > s.size - at - 8) {
            const Refusal cut{Kind::CutShort,
                              QStringLiteral("[%1] The chunk %2 declares %3 bytes, but the file holds %4 after it")
                                  .arg(QLatin1String(what), QString::fromLatin1(type))
                                  .arg(length)
                                  .arg(s.size - at - 8)};
            if (type == "IDAT")
                dataCut = cut;
            else if (type != "JDAT")
                p.refusal = cut;
            break;
        }
        at += 12 + length;
    }
    return pictureData;
}

// PNG and MNG chunks from offset 8: the size of the first IHDR or JHDR; then every chunk after it
// within the file; for a PNG, whether its picture data can hold its rows.
void pngChunks(const Source &s, PictureProbe &p, const char *what)
{
    for (qint64 at = 8; s.has(at, 8);) {
        const qint64 length = s.be32(at);
        const QByteArray type = s.head.mid(at + 4, 4);
        if (type == "IHDR" || type == "JHDR") {
            if (!s.has(at + 8, 8))
                break;
            // A PNG's reader makes the picture of a header that is its first chunk (an MNG's
            // header bounds none of the pictures it embeds).
            if (p.kind == PictureKind::Png && type == "IHDR" && at == 8)
                p.mostSize = mostOf(s.be32(at + 8), s.be32(at + 12));
            sized(p, what, s.be32(at + 8), s.be32(at + 12));
            if (p.refusal)
                return;
            std::optional<Refusal> dataCut;
            const qint64 pictureData = chunksFit(s, p, what, at + 12 + length, dataCut);
            // An MNG's picture data belong to the pictures it holds, each of its own header.
            if (!p.refusal && p.kind == PictureKind::Png && type == "IHDR" && s.has(at + 8, 13))
                p.refusal = pngCodedDataRefusal(p.width, p.height, s.u8(at + 16), s.u8(at + 17), s.u8(at + 20),
                                                pictureData);
            if (!p.refusal && p.kind == PictureKind::Png)
                p.refusal = dataCut;
            return;
        }
        if (type == "IDAT" || type == "IEND" || length > kHeadSize)
            break;
        at += 12 + length;
    }
    incomplete(p, what);
}

// Whether what follows a GIF's screen descriptor and its colour table, where the file holds it,
// is a block of the format: an extension of a known label, an image or the trailer. A text that
// begins "GIF89a" has letters there.
bool gifHeaderParses(const Source &s)
{
    if (!s.has(0, 13))
        return true; // cut in its header: a GIF cut short
    qint64 at = 13;
    if (s.u8(10) & 0x80)
        at += 3 * (qint64(2) << (s.u8(10) & 7));
    if (at >= s.size)
        return true;
    const QByteArray block = s.has(at, 2) ? s.head.mid(at, 2) : s.read(at, 2);
    const int introducer = block.isEmpty() ? -1 : uchar(block[0]);
    if (introducer == 0x2C || introducer == 0x3B)
        return true;
    if (introducer != 0x21)
        return false;
    if (block.size() < 2)
        return true;
    const int label = uchar(block[1]);
    return label == 0x01 || label == 0xF9 || label == 0xFE || label == 0xFF;
}

void probeGif(const Source &s, PictureProbe &p)
{
    if (!s.has(0, 13))
        return incomplete(p, "GIF");
    const qint64 sw = s.le16(6), sh = s.le16(8);
    // Past the global colour table and the extensions to the first image.
    qint64 at = 13, image = -1;
    if (s.u8(10) & 0x80)
        at += 3 * (qint64(2) << (s.u8(10) & 7));
    while (s.has(at, 1)) {
        const int block = s.u8(at);
        if (block == 0x2C) {
            if (s.has(at, 9))
                image = at;
            break;
        }
        if (block != 0x21)
            break;
        at += 2;
        while (s.has(at, 1) && s.u8(at) != 0)
            at += 1 + s.u8(at);
        ++at;
    }
    const qint64 fw = image < 0 ? 0 : s.le16(image + 5), fh = image < 0 ? 0 : s.le16(image + 7);
    // Its reader draws on the logical screen; a first picture that reaches past it (or a screen of
    // no size) widens what it makes. The first picture past what was read: its place on the
    // screen is not known here.
    if (image >= 0)
        p.mostSize = mostOf(std::max(sw, s.le16(image + 1) + fw), std::max(sh, s.le16(image + 3) + fh));
    if (sw > 0 || sh > 0) {
        sized(p, "GIF", sw, sh);
        if (p.refusal)
            return;
    }
    if (image >= 0) {
        if (sw == 0 && sh == 0)
            sized(p, "GIF", fw, fh);
        else if (!pictureSizeReadable(fw, fh))
            p.refusal = Refusal{fw > 0 && fh > 0 ? Kind::TooLarge : Kind::Damaged,
                                declares("GIF", fw, fh) + QStringLiteral("outside the allowed picture sizes")};
        return;
    }
    if (sw == 0 && sh == 0)
        incomplete(p, "GIF");
}

// The most bytes a coded byte can give under the TIFF compressions that have such a bound:
// none, LZW (a 9-bit code stands for at most 4,096 bytes), Deflate, PackBits (two bytes give at
// most 128). 0 for the others (JPEG, fax codes...), whose rows are not judged by their bytes.
qint64 mostBytesACodedByteGives(qint64 compression)
{
    switch (compression) {
    case 1: return 1;
    case 5: return 4096;
    case 8:
    case 32946: return 1100;
    case 32773: return 64;
    default: return 0;
    }
}

// The TIFF compressions whose coded data declare the size of the picture they give: old-style and
// new-style JPEG (a frame header), JBIG (its header), WebP (its header). The codec takes memory
// and time for what the data declare, whatever the strip or tile they fill.
constexpr qint64 kOldJpeg = 6, kJpeg = 7, kJbig = 34661, kWebP = 50001;

// Value i of the numbers `values` of an entry (SHORT, LONG or LONG8), in the structure's order.
quint64 numberAt(const tiffstructure::Structure &tiff, const QByteArray &values, quint16 type, qsizetype i)
{
    const int size = tiffstructure::typeSize(type);
    return tiff.order().fetchNumber(values.constData() + i * size, size);
}

// The coded data of one strip or tile, or of a stream the directory names, as far as the file
// holds them: read a few bytes at a time where they are asked for, never past their end.
class CodedBytes
{
public:
    CodedBytes(const tiffstructure::Structure &tiff, quint64 offset, quint64 count, bool bitsReversed = false)
        : m_tiff(tiff), m_offset(offset), m_bitsReversed(bitsReversed)
    {
        m_size = offset < tiff.byteSize() ? std::min(count, tiff.byteSize() - offset) : 0;
    }

    quint64 size() const { return m_size; }
    // The n bytes at `at`; empty where they run past the data's end.
    QByteArray bytes(quint64 at, quint64 n) const
    {
        if (at > m_size || n > m_size - at)
            return {};
        QByteArray b = m_tiff.bytesAt(m_offset + at, n);
        if (m_bitsReversed) {
            b.detach();
            for (char &c : b)
                c = char(reversed(uchar(c)));
        }
        return b;
    }
    // The byte at `at`; -1 past the end.
    int u8(quint64 at) const
    {
        if (at >= m_size)
            return -1;
        if (at < m_blockAt || at - m_blockAt >= quint64(m_block.size())) {
            m_blockAt = at;
            m_block = m_tiff.bytesAt(m_offset + at, std::min<quint64>(kBlock, m_size - at));
            if (m_block.isEmpty())
                return -1;
        }
        const uchar b = uchar(m_block[qsizetype(at - m_blockAt)]);
        return m_bitsReversed ? reversed(b) : b;
    }
    quint64 be32(quint64 at) const
    {
        quint64 v = 0;
        for (quint64 i = 0; i < 4; ++i)
            v = (v << 8) | quint64(std::max(u8(at + i), 0));
        return v;
    }

private:
    static constexpr quint64 kBlock = 65536;
    static uchar reversed(uchar b)
    {
        b = uchar((b & 0xF0) >> 4 | (b & 0x0F) << 4);
        b = uchar((b & 0xCC) >> 2 | (b & 0x33) << 2);
        return uchar((b & 0xAA) >> 1 | (b & 0x55) << 1);
    }

    const tiffstructure::Structure &m_tiff;
    quint64 m_offset = 0, m_size = 0;
    bool m_bitsReversed = false;
    mutable QByteArray m_block;
    mutable quint64 m_blockAt = 0;
};

// A picture size coded data declare; unknown where they declare none that can be read here.
struct DeclaredSize {
    qint64 width = -1, height = -1;
    int planes = 1;
    bool arithmetic = false;  // a JPEG frame of arithmetic coding
    bool progressive = false; // a JPEG frame of progressive scans

    bool known() const { return width >= 0; }
};

int be16Of(const QByteArray &b, qsizetype i)
{
    return (uchar(b[i]) << 8) | uchar(b[i + 1]);
}

qint64 le24Of(const QByteArray &b, qsizetype i)
{
    return qint64(uchar(b[i])) | (qint64(uchar(b[i + 1])) << 8) | (qint64(uchar(b[i + 2])) << 16);
}

// A JPEG stream's frame header, found as the JPEG codec finds it. The stream begins with its start
// marker. Before each marker the codec steps over any byte but an 0xFF (warning of extraneous
// data), over a stuffed 0xFF 0x00 and over the fill bytes 0xFF; a marker without parameters (TEM,
// RSTn) stands alone, any other is followed by the length of its parameters. The first frame
// header (SOFn) gives the size; a scan, the end of the image or a second start marker before it,
// or a length shorter than its own field, leaves it unknown (the codec refuses such a stream at
// once). `asOldStyleReader`: the header read as the TIFF library reads an old-style JPEG stream's,
// which ends at the first byte that does not begin a marker and passes over a second start.
DeclaredSize jpegFrameSize(const CodedBytes &data, bool asOldStyleReader = false)
{
    if (data.bytes(0, 2) != QByteArray("\xFF\xD8", 2))
        return {};
    quint64 at = 2;
    for (int markers = 0; markers < 512; ++markers) {
        int marker = 0; // 0 while a stuffed zero is stepped over
        while (marker == 0) {
            int c = data.u8(at);
            if (c < 0 || (c != 0xFF && asOldStyleReader))
                return {};
            if (c != 0xFF) {
                ++at;
                continue;
            }
            do
                c = data.u8(++at);
            while (c == 0xFF);
            if (c < 0 || (c == 0 && asOldStyleReader))
                return {};
            ++at;
            marker = c;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7) || (marker == 0xD8 && asOldStyleReader))
            continue;
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
            return {};
        const QByteArray length = data.bytes(at, 2);
        if (length.size() < 2 || be16Of(length, 0) < 2)
            return {};
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // Its length, the sample precision, then the lines and the samples a line.
            const QByteArray f = data.bytes(at + 3, 4);
            if (f.size() < 4)
                return {};
            DeclaredSize d{be16Of(f, 2), be16Of(f, 0)};
            d.arithmetic = marker >= 0xC9;
            d.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            return d;
        }
        at += quint64(be16Of(length, 0));
    }
    return {};
}

// A WebP picture's header: in its RIFF container or bare, lossy or lossless, or the canvas of
// the extended format.
DeclaredSize webpSize(const CodedBytes &data)
{
    const QByteArray h = data.bytes(0, std::min<quint64>(data.size(), 30));
    const bool riff = h.startsWith("RIFF") && h.mid(8, 4) == "WEBP";
    const qsizetype c = riff ? 12 : 0;
    const QByteArray chunk = h.mid(c, 4);
    const auto lossless = [&h](qsizetype bits) -> DeclaredSize {
        if (h.size() < bits + 4 || uchar(h[bits - 1]) != 0x2F)
            return {};
        const quint32 v = quint32(uchar(h[bits])) | quint32(uchar(h[bits + 1])) << 8 | quint32(uchar(h[bits + 2])) << 16
                          | quint32(uchar(h[bits + 3])) << 24;
        return {qint64(v & 0x3FFF) + 1, qint64((v >> 14) & 0x3FFF) + 1};
    };
    const auto lossy = [&h](qsizetype frame) -> DeclaredSize {
        if (h.size() < frame + 10 || h.mid(frame + 3, 3) != QByteArray("\x9D\x01\x2A", 3))
            return {};
        return {qint64((uchar(h[frame + 6]) | uchar(h[frame + 7]) << 8) & 0x3FFF),
                qint64((uchar(h[frame + 8]) | uchar(h[frame + 9]) << 8) & 0x3FFF)};
    };
    if (chunk == "VP8X")
        return h.size() < c + 18 ? DeclaredSize() : DeclaredSize{le24Of(h, c + 12) + 1, le24Of(h, c + 15) + 1};
    if (chunk == "VP8L")
        return lossless(c + 9);
    if (chunk == "VP8 ")
        return lossy(c + 8);
    if (riff)
        return {};
    const DeclaredSize bare = lossless(1);
    return bare.known() ? bare : lossy(0);
}

// Where the segment after the one at `p` of JBIG data begins, as the codec's scan for a later
// number of lines steps (jbg_next_pscdms): over coded data up to an 0xFF that is not a stuffed
// 0xFF 0x00 (among all bytes but the last), or over a marker with its parameters. Past the end of
// the data where they end within the segment or it is none the scan knows.
quint64 nextJbigSegment(const CodedBytes &data, quint64 p)
{
    const quint64 end = data.size(), none = end + 1;
    if (p > end || end - p < 2)
        return none;
    if (data.u8(p) != 0xFF || data.u8(p + 1) == 0x00) {
        do {
            while (data.u8(p) == 0xFF && data.u8(p + 1) == 0x00) {
                p += 2;
                if (end - p < 2)
                    return none;
            }
            while (p < end - 1 && data.u8(p) != 0xFF)
                ++p;
            if (p >= end - 1)
                return none;
        } while (data.u8(p + 1) == 0x00);
        return p;
    }
    switch (data.u8(p + 1)) {
    case 0x02: // the end of a stripe
    case 0x03: // the end of a stripe, its coder reset
    case 0x04: // an abort
        return p + 2;
    case 0x05: // a number of lines
        return end - p < 6 ? none : p + 6;
    case 0x06: // a move of the adaptive template, with its line and place
        return end - p < 8 ? none : p + 8;
    case 0x07: { // a comment of the length that follows
        if (end - p < 6)
            return none;
        const quint64 length = data.be32(p + 2);
        return end - p - 6 < length ? none : p + 6 + length;
    }
    default: return none;
    }
}

// A JBIG picture's header: its size and planes, the number of lines a later marker gives where the
// codec takes that one. Before it decodes, the TIFF library has the codec look for such a marker
// (jbg_newlen) and put its number in the header, where it is not larger than the header's; the
// codec then takes its memory for the header's lines. That scan goes from segment to segment,
// beginning after the header (and after the table of deterministic prediction the header
// announces) with a step over the segment that stands there: a marker straight after the header
// is passed over. It stops at the first number of lines and at an abort.
DeclaredSize jbigSize(const CodedBytes &data)
{
    if (data.size() < 20)
        return {};
    const quint64 width = data.be32(4);
    quint64 lines = data.be32(8);
    const int options = data.u8(19);
    quint64 p = (options & 0x07) == 0x06 ? 20 + 1728 : 20;
    while (p < data.size()) {
        p = nextJbigSegment(data, p);
        if (p >= data.size() || data.u8(p) != 0xFF)
            continue;
        const int marker = data.u8(p + 1);
        if (marker == 0x05) {
            if (p + 5 < data.size() && data.be32(p + 2) <= lines)
                lines = data.be32(p + 2);
            break;
        }
        if (marker == 0x04)
            break;
    }
    DeclaredSize d{qint64(width), qint64(lines)};
    d.planes = data.u8(2);
    return d;
}

// a x b, or the largest number there is where that is larger.
quint64 timesAtMost(quint64 a, quint64 b)
{
    quint64 r = 0;
    return __builtin_mul_overflow(a, b, &r) ? ~quint64(0) : r;
}

// The most samples a pixel the checks judge; no reader here reads more.
constexpr qint64 kMostSamples = 64;
// The largest width or height a TIFF can declare (its readers hold them in 32 bits).
constexpr qint64 kMostTiffSide = 0xFFFFFFFF;
// The most pixels a tile larger than its picture may have: 4096 x 4096.
constexpr qint64 kMostTilePixels = qint64(1) << 24;
// The most pixels of a picture in LogL or LogLuv colours (photometric 32844, 32845). The codec
// brings each of their pixels from its logarithmic coding through real numbers to 8 bits, four
// to eight times the work of a pixel of 8-bit samples: measured here (a helper's processor time
// with its start), LogL about 31 ms and LogLuv 58 ms a million pixels, and 3 bytes a pixel held
// (24 million pixels 1.1 and 2.1 s, 82 MB; 81 million 2.8 and 4.8 s, 245 MB; 144 million 4.5 and
// 8.5 s, 425 MB; 400 million 12.7 s, 1.16 GB). Up to 100 million (a 10,000 x 10,000 picture, about
// 3 and 6 s, 300 MB) they are read; a larger one costs each showing more than its picture is worth
// and is refused from its header as a picture too large, the file's verdict, before any decoder
// takes the time.
constexpr qint64 kMostLogLuvPixels = 100'000'000;

// A page's strips or tiles as its directory names them, read and checked (readChunks): what the
// rules below judge.
struct Chunks {
    explicit Chunks(const tiffstructure::Structure &t) : tiff(t) {}

    const tiffstructure::Structure &tiff;
    tiffstructure::Directory d;
    qint64 width = 0, height = 0, samples = 1, compression = 1;
    bool tiled = false, separate = false;
    qint64 chunkWidth = 0, chunkRows = 0; // of a whole strip or tile
    quint64 across = 1, down = 1;         // the strips or tiles of a plane, across and down
    quint64 expected = 0;                 // the strips or tiles the picture needs
    quint64 named = 0;                    // those the directory names (with a byte count where it gives them)
    QByteArray offsetValues, countValues;
    quint16 offsetType = 0, countType = 0;
    bool counts = false;
    // Without byte counts the codec library assumes a count for each chunk (assumedCount); a
    // compressed chunk is given `assumed` bytes, those the file holds beside its header and
    // directory (the last chunk no further than the end of the file).
    bool countsAssumed = false;
    quint64 assumed = 0;

    // Value i of the entry of `tag` (its last where it holds fewer): `fallback` where the directory
    // does not give the tag, -1 where its value cannot be read.
    qint64 number(quint16 tag, qint64 fallback, quint64 i = 0) const
    {
        const tiffstructure::Entry *e = d.withTag(tag);
        return e ? tiff.wholeNumber(*e, std::min<quint64>(i, e->count ? e->count - 1 : 0)) : fallback;
    }
    quint64 offset(quint64 k) const { return numberAt(tiff, offsetValues, offsetType, qsizetype(k)); }
    // The bytes of chunk k: its byte count, the count the codec library assumes where the
    // directory gives none, or (old-style JPEG, whose reader holds its reads to the file) the rest
    // of the file.
    quint64 count(quint64 k) const
    {
        if (counts)
            return numberAt(tiff, countValues, countType, qsizetype(k));
        if (countsAssumed)
            return assumedCount(k);
        const quint64 at = offset(k);
        return at < tiff.byteSize() ? tiff.byteSize() - at : 0;
    }
    // An uncompressed chunk is as long as its rows; a compressed one `assumed` bytes, the last
    // cut at the end of the file.
    quint64 assumedCount(quint64 k) const
    {
        if (compression == 1)
            return decodedBytes(k);
        const quint64 at = offset(k), size = tiff.byteSize();
        if (k + 1 < expected || (at < size && assumed <= size - at))
            return assumed;
        return at < size ? size - at : 0;
    }
    // Its coded bytes the file holds.
    quint64 held(quint64 k) const
    {
        const quint64 at = offset(k);
        return at < tiff.byteSize() ? std::min(count(k), tiff.byteSize() - at) : 0;
    }
    // The old-style JPEG stream the directory names, as the codec library takes it: its start and
    // its length, up to the end of the file where the length is missing, 0 or runs past it; none
    // where the directory names none or one that starts past the end of the file.
    std::optional<std::pair<quint64, quint64>> interchangeStream() const
    {
        const qint64 at = number(513, 0), n = number(514, 0);
        const quint64 size = tiff.byteSize();
        if (at <= 0 || quint64(at) >= size)
            return {};
        const quint64 rest = size - quint64(at);
        return std::pair{quint64(at), n <= 0 || quint64(n) > rest ? rest : quint64(n)};
    }
    quint64 plane(quint64 k) const { return k / (across * down); }
    // A tile's rows are all of it; a strip holds the rows of the picture that are left where it is
    // the last of its plane.
    bool lastOfPlane(quint64 k) const { return k % down == down - 1; }
    qint64 rows(quint64 k) const
    {
        return tiled ? chunkRows : std::min<qint64>(chunkRows, height - qint64(k % down) * chunkRows);
    }
    QString name(quint64 k, bool capital = false) const
    {
        return (tiled ? capital ? QStringLiteral("Tile %1") : QStringLiteral("tile %1")
                      : capital ? QStringLiteral("Strip %1") : QStringLiteral("strip %1"))
            .arg(k);
    }
    // The bytes chunk k gives, decoded, as the TIFF library lays its rows out: each row of all
    // samples, or of one where the planes lie apart; colours subsampled in blocks (YCbCr, but under
    // JPEG, whose codec gives every pixel) a block of rows at a time, each block of luma samples
    // with its two chroma samples.
    quint64 decodedBytes(quint64 k) const
    {
        const quint64 rowsOf = quint64(rows(k));
        if (separate)
            return timesAtMost((timesAtMost(quint64(chunkWidth), quint64(number(258, 1, plane(k)))) + 7) / 8, rowsOf);
        const qint64 across = number(530, 2, 0), down = number(530, 2, 1);
        if (number(262, -1) == 6 && compression != kJpeg && (across != 1 || down != 1)) {
            const quint64 blocks = (quint64(chunkWidth) + quint64(across) - 1) / quint64(across);
            const quint64 blockBits = timesAtMost(quint64(across * down + 2), quint64(number(258, 1)));
            return timesAtMost((timesAtMost(blocks, blockBits) + 7) / 8, (rowsOf + quint64(down) - 1) / quint64(down));
        }
        quint64 bits = 0;
        for (qint64 s = 0; s < samples; ++s)
            bits += quint64(number(258, 1, quint64(s)));
        return timesAtMost((timesAtMost(quint64(chunkWidth), bits) + 7) / 8, rowsOf);
    }
};

// The number types a table of strips or tiles may have: unsigned whole numbers.
bool chunkTableType(quint16 type)
{
    return type == tiffstructure::kByte || type == tiffstructure::kShort || type == tiffstructure::kLong
           || type == tiffstructure::kLong8;
}

// Where the directory gives no byte counts, what the codec library assumes: one chunk a plane or
// none can be read (the library refuses the directory); an uncompressed chunk as long as its rows;
// a compressed one as long as the file's bytes beside the header, the directory and the values
// its entries hold outside it, shared among the planes.
std::optional<Refusal> assumeCounts(Chunks &c)
{
    if (c.expected != (c.separate ? quint64(c.samples) : 1))
        return Refusal{Kind::Damaged, QStringLiteral("[TIFF] The directory gives no byte counts for its %1 strips or tiles")
                                          .arg(c.expected)};
    c.countsAssumed = true;
    if (c.compression == 1)
        return {};
    const tiffstructure::Structure &t = c.tiff;
    quint64 space = quint64(t.headerSize() + t.countSize() + t.offsetSize())
                    + timesAtMost(c.d.entries.size(), quint64(t.entrySize()));
    for (const tiffstructure::Entry &e : c.d.entries) {
        const int size = tiffstructure::typeSize(e.type);
        if (size == 0)
            return Refusal{Kind::Damaged, QStringLiteral("[TIFF] Without byte counts, an entry of the unknown type %1 "
                                                         "leaves the strips without a size")
                                              .arg(e.type)};
        const quint64 bytes = timesAtMost(quint64(size), e.count);
        if (bytes > quint64(t.offsetSize()))
            space = bytes > ~quint64(0) - space ? ~quint64(0) : space + bytes;
    }
    const quint64 size = t.byteSize();
    c.assumed = (size < space ? size : size - space) / quint64(c.separate ? c.samples : 1);
    return {};
}

// Reads the page's directory at `at` into c; the refusal of a directory that cannot be judged
// whole: one that cannot be read, a size, a number of samples, bits or a compression that cannot
// be read or lies past what any reader here reads, subsampled colours of a layout no reader knows,
// strips or tiles of no size, a table of them that cannot be read.
std::optional<Refusal> readChunks(Chunks &c, quint64 at)
{
    const auto damaged = [](const QString &what) { return Refusal{Kind::Damaged, QStringLiteral("[TIFF] ") + what}; };
    if (!c.tiff.valid() || !c.tiff.directory(at, c.d))
        return damaged(QStringLiteral("The directory at %1 cannot be read").arg(at));
    c.width = c.number(256, -1);
    c.height = c.number(257, -1);
    if (c.width <= 0 || c.height <= 0)
        return damaged(QStringLiteral("The directory gives no size"));
    if (c.width > kMostTiffSide || c.height > kMostTiffSide)
        return Refusal{Kind::TooLarge, QStringLiteral("[TIFF] The directory declares %1 x %2 pixels, more than a TIFF can have")
                                           .arg(c.width)
                                           .arg(c.height)};
    if (const qint64 photometric = c.number(262, -1);
        (photometric == 32844 || photometric == 32845)
        && timesAtMost(quint64(c.width), quint64(c.height)) > quint64(kMostLogLuvPixels))
        return Refusal{Kind::TooLarge, QStringLiteral("[TIFF] %1 x %2 pixels in %3 colours, more than the %4 the program "
                                                      "reads in them")
                                           .arg(c.width)
                                           .arg(c.height)
                                           .arg(photometric == 32844 ? QStringLiteral("LogL") : QStringLiteral("LogLuv"))
                                           .arg(kMostLogLuvPixels)};
    c.samples = c.number(277, 1);
    if (c.samples < 1)
        return damaged(QStringLiteral("The samples a pixel cannot be read"));
    if (c.samples > kMostSamples)
        return Refusal{Kind::CompressionNotRead, QStringLiteral("[TIFF] %1 samples a pixel, more than the %2 the program reads")
                                                     .arg(c.samples)
                                                     .arg(kMostSamples)};
    for (qint64 s = 0; s < c.samples; ++s) {
        const qint64 bits = c.number(258, 1, quint64(s));
        if (bits < 1 || bits > 64)
            return damaged(QStringLiteral("Samples of %1 bits").arg(bits));
    }
    c.compression = c.number(259, 1);
    if (c.compression < 0)
        return damaged(QStringLiteral("The compression cannot be read"));
    const qint64 planar = c.number(284, 1);
    if (planar != 1 && planar != 2)
        return damaged(QStringLiteral("The planar configuration %1 is none the format knows").arg(planar));
    c.separate = planar == 2;
    if (c.number(262, -1) == 6 && !c.separate) {
        const qint64 across = c.number(530, 2, 0), down = c.number(530, 2, 1);
        const auto known = [](qint64 v) { return v == 1 || v == 2 || v == 4; };
        if (!known(across) || !known(down) || ((across != 1 || down != 1) && c.samples != 3))
            return damaged(QStringLiteral("Colours subsampled %1 x %2 in %3 samples").arg(across).arg(down).arg(c.samples));
    }
    c.tiled = c.d.withTag(322) || c.d.withTag(323);
    c.chunkWidth = c.tiled ? c.number(322, 0) : c.width;
    const qint64 rowsPerStrip = c.number(278, c.height);
    if (rowsPerStrip < 0)
        return damaged(QStringLiteral("The rows a strip cannot be read"));
    c.chunkRows = c.tiled ? c.number(323, 0) : std::clamp<qint64>(rowsPerStrip, 1, c.height);
    if (c.chunkWidth <= 0 || c.chunkRows <= 0 || c.chunkWidth > kMostTiffSide || c.chunkRows > kMostTiffSide)
        return damaged(QStringLiteral("Tiles of %1 x %2 pixels").arg(c.chunkWidth).arg(c.chunkRows));
    // Tiles may reach past the picture, but one of more than kMostTilePixels that holds more than
    // the whole picture (rounded up to the 16 pixels tiles come in) holds only that padding: no
    // writer makes them, and the memory such a tile takes would be refused at every showing.
    const auto rounded = [](qint64 side) { return quint64(side + 15) / 16 * 16; };
    if (c.tiled
        && timesAtMost(quint64(c.chunkWidth), quint64(c.chunkRows))
               > std::max(quint64(kMostTilePixels), timesAtMost(rounded(c.width), rounded(c.height))))
        return damaged(QStringLiteral("Tiles of %1 x %2 pixels, far larger than the picture of %3 x %4")
                           .arg(c.chunkWidth)
                           .arg(c.chunkRows)
                           .arg(c.width)
                           .arg(c.height));
    c.across = c.tiled ? (quint64(c.width) + quint64(c.chunkWidth) - 1) / quint64(c.chunkWidth) : 1;
    c.down = (quint64(c.height) + quint64(c.chunkRows) - 1) / quint64(c.chunkRows);
    c.expected = timesAtMost(timesAtMost(c.across, c.down), quint64(c.separate ? c.samples : 1));

    const tiffstructure::Entry *offsets = c.d.withTag(c.tiled ? 324 : 273);
    const tiffstructure::Entry *counts = c.d.withTag(c.tiled ? 325 : 279);
    if (!offsets)
        return damaged(QStringLiteral("The directory names no strips or tiles"));
    c.counts = counts != nullptr;
    c.offsetValues = c.tiff.values(*offsets);
    c.countValues = counts ? c.tiff.values(*counts) : QByteArray();
    if (!chunkTableType(offsets->type) || (counts && !chunkTableType(counts->type)) || c.offsetValues.isEmpty()
        || (counts && c.countValues.isEmpty()))
        return damaged(QStringLiteral("The table of strips or tiles cannot be read"));
    c.offsetType = offsets->type;
    c.countType = counts ? counts->type : 0;
    c.named = counts ? std::min(offsets->count, counts->count) : offsets->count;
    return counts || c.compression == kOldJpeg ? std::nullopt : assumeCounts(c);
}

// The rules that refuse a page's coded data, each named after the damage it finds.

// Strips or tiles missing: the directory names fewer than the picture needs.
std::optional<Refusal> missing(const Chunks &c)
{
    if (c.named >= c.expected)
        return {};
    return Refusal{Kind::CutShort,
                   QStringLiteral("[TIFF] The picture needs %1 strips or tiles, but the file names %2").arg(c.expected).arg(c.named)};
}

// A strip or tile cut: its coded data (as far as the file holds them) cannot give its rows under a
// compression that bounds what a coded byte gives (mostBytesACodedByteGives). An edge tile is as
// large as the others.
std::optional<Refusal> cut(const Chunks &c)
{
    const qint64 ratio = mostBytesACodedByteGives(c.compression);
    if (ratio == 0)
        return {};
    // The rows a chunk gives depend on its plane and its number of rows alone: they are worked out
    // again only where those change (the table of bits a sample may lie far in the file).
    quint64 plane = ~quint64(0), decoded = 0;
    qint64 rows = -1;
    for (quint64 k = 0; k < std::min(c.expected, c.named); ++k) {
        if (c.plane(k) != plane || c.rows(k) != rows) {
            plane = c.plane(k);
            rows = c.rows(k);
            decoded = c.decodedBytes(k);
        }
        const quint64 coded = c.held(k);
        if (timesAtMost(coded, quint64(ratio)) < decoded)
            return Refusal{Kind::CutShort, QStringLiteral("[TIFF] %1 holds %2 bytes of coded data, which cannot give the %3 "
                                                          "bytes of its rows")
                                               .arg(c.name(k, true))
                                               .arg(coded)
                                               .arg(decoded)};
    }
    return {};
}

// A strip or tile past the end of the file: its data run past it, whatever its rows need (the codec
// library would read some of them and refuse others, by the way it reads the file). Old-style JPEG
// is not judged here: its reader in the TIFF library holds each read to the file's end itself.
std::optional<Refusal> pastTheEnd(const Chunks &c)
{
    if (c.compression == kOldJpeg)
        return {};
    const quint64 size = c.tiff.byteSize();
    for (quint64 k = 0; k < std::min(c.expected, c.named); ++k) {
        const quint64 offset = c.offset(k), count = c.count(k);
        if (count > 0 && (offset >= size || count > size - offset))
            return Refusal{Kind::CutShort, QStringLiteral("[TIFF] %1 runs %2 bytes past the end of the file")
                                               .arg(c.name(k, true))
                                               .arg(offset >= size ? count : count - (size - offset))};
    }
    return {};
}

// Coded data that declare more than their strip or tile, under the compressions whose data declare
// the size of their own picture (JPEG, JBIG, WebP): the codec takes memory and time for the size,
// planes and lines they declare, whatever they fill. Data whose header cannot be found as the codec
// finds it cannot be judged and are refused too (the codec refuses them as well, or reads a header
// the check did not see). JPEG data hold no more pixels than Huffman codes can in their bytes
// (kJpegPixelsPerByte), whatever their coding: see below.
std::optional<Refusal> declaresMore(const Chunks &c)
{
    if (c.compression != kJpeg && c.compression != kJbig && c.compression != kWebP)
        return {};
    const char *codec = c.compression == kJpeg ? "JPEG" : c.compression == kJbig ? "JBIG" : "WebP";
    // Chroma planes of JPEG-coded colours apart are coded at their subsampled size.
    const bool ycbcr = c.number(262, -1) == 6;
    const qint64 chromaAcross = ycbcr ? std::max<qint64>(c.number(530, 2, 0), 1) : 1;
    const qint64 chromaDown = ycbcr ? std::max<qint64>(c.number(530, 2, 1), 1) : 1;
    // The codec library reverses the bits of JBIG data of the usual fill order before the codec
    // reads them.
    const bool bitsReversed = c.compression == kJbig && c.number(266, 1) == 1;
    for (quint64 k = 0; k < std::min(c.expected, c.named); ++k) {
        const CodedBytes data(c.tiff, c.offset(k), c.count(k), bitsReversed);
        qint64 width = c.chunkWidth, height = c.rows(k), fullHeight = c.chunkRows;
        if (c.compression == kJpeg && c.separate && c.plane(k) > 0) {
            width = (width + chromaAcross - 1) / chromaAcross;
            height = (height + chromaDown - 1) / chromaDown;
            fullHeight = (fullHeight + chromaDown - 1) / chromaDown;
        }
        DeclaredSize declared = c.compression == kJpeg ? jpegFrameSize(data)
                                : c.compression == kJbig ? jbigSize(data)
                                                         : webpSize(data);
        // Some writers code the last strip at the full strip height; the codec gives its rows all
        // the same.
        if (c.compression == kJpeg && !c.tiled && c.lastOfPlane(k) && declared.width == width
            && declared.height == fullHeight)
            declared.height = height;
        if (!declared.known())
            return Refusal{Kind::Damaged, QStringLiteral("[TIFF] The %1 data of %2 hold no header of their picture")
                                              .arg(QLatin1String(codec), c.name(k))};
        if (declared.planes != 1)
            return Refusal{Kind::Damaged, QStringLiteral("[TIFF] The %1 data of %2 declare %3 planes, but the %4 holds one")
                                              .arg(QLatin1String(codec), c.name(k))
                                              .arg(declared.planes)
                                              .arg(c.tiled ? QStringLiteral("tile") : QStringLiteral("strip"))};
        if (declared.width != width || declared.height != height)
            return Refusal{Kind::Damaged, QStringLiteral("[TIFF] The %1 data of %2 declare %3 x %4 pixels, but the %5 "
                                                         "holds %6 x %7")
                                              .arg(QLatin1String(codec), c.name(k))
                                              .arg(declared.width)
                                              .arg(declared.height)
                                              .arg(c.tiled ? QStringLiteral("tile") : QStringLiteral("strip"))
                                              .arg(width)
                                              .arg(height)};
        // Arithmetic coding has no bound of its own (the codec's coder writes a flat 9000 x 9000
        // picture in 133 bytes), and a JPEG file so coded is read at the cost of its pixels
        // (jpegDensityAllowed). In a TIFF it is held to the bound of Huffman codes all the same:
        // the TIFF library's JPEG codec writes Huffman codes only, and so do the writers of TIFF
        // files that use it; and the decoders of a TIFF take a picture's memory more than once (the
        // codec library a whole strip's beside its own picture, the turn the turned picture's
        // beside the file's, its read-back another), so that a flat picture of a few bytes would
        // cost several times its pixels, hundreds of megabytes, instead of once.
        if (c.compression == kJpeg && declared.width * declared.height > kJpegPixelsPerByte * qint64(data.size())) {
            if (declared.arithmetic)
                return Refusal{Kind::TooLarge, QStringLiteral("[TIFF] The arithmetic-coded JPEG data of %1 declare %2 x %3 "
                                                              "pixels in %4 bytes; a TIFF is read with no more than %5 "
                                                              "pixels a byte of its JPEG data")
                                                   .arg(c.name(k))
                                                   .arg(declared.width)
                                                   .arg(declared.height)
                                                   .arg(data.size())
                                                   .arg(kJpegPixelsPerByte)};
            return Refusal{Kind::TooLargeForItsBytes, QStringLiteral("[TIFF] The JPEG data of %1 declare %2 x %3 pixels, "
                                                                     "more than %4 bytes can hold")
                                                          .arg(c.name(k))
                                                          .arg(declared.width)
                                                          .arg(declared.height)
                                                          .arg(data.size())};
        }
    }
    return {};
}

// Old-style JPEG data declaring more: they are one stream for the whole picture, its header where
// the directory names it (else at the first strip's start), and its frame must be as wide as the
// picture and at least as tall. The codec library reads that header itself, ending it at the first
// byte that begins no marker: where it finds no frame there, it makes one of the picture's own
// size. Tiles are not judged here: the codec library holds the frame of each to its tile itself.
std::optional<Refusal> oldStyleJpegDeclaresMore(const Chunks &c)
{
    if (c.compression != kOldJpeg || c.tiled)
        return {};
    const std::optional<std::pair<quint64, quint64>> stream = c.interchangeStream();
    const CodedBytes header = stream ? CodedBytes(c.tiff, stream->first, stream->second)
                                     : CodedBytes(c.tiff, c.offset(0), c.count(0));
    const DeclaredSize frame = jpegFrameSize(header, true);
    if (!frame.known() || (frame.width == c.width && frame.height >= c.height))
        return {};
    return Refusal{Kind::Damaged, QStringLiteral("[TIFF] The old-style JPEG data declare %1 x %2 pixels, but the picture has "
                                                 "%3 x %4")
                                      .arg(frame.width)
                                      .arg(frame.height)
                                      .arg(c.width)
                                      .arg(c.height)};
}

// JPEG data (each strip or tile of new-style JPEG, the stream of old-style JPEG) in more scans
// than the decoder reads: each scan costs a pass over the picture, so the scans are counted in a
// pass over the bytes, before any is decoded, as they are in a JPEG file.
std::optional<Refusal> jpegScans(const Chunks &c)
{
    if (c.compression != kJpeg && c.compression != kOldJpeg)
        return {};
    const auto scans = [&c](quint64 at, quint64 n) {
        constexpr quint64 kPiece = quint64(1) << 20;
        jpegsegments::ScanCounter counter;
        for (quint64 done = 0; done < n && !counter.ended() && counter.scans() <= kJpegMostScans; done += kPiece) {
            const QByteArray piece = c.tiff.bytesAt(at + done, std::min(kPiece, n - done));
            if (piece.isEmpty())
                break;
            counter.feed(reinterpret_cast<const uchar *>(piece.constData()), piece.size());
        }
        return counter.scans();
    };
    const auto refusedFor = [](int n) -> std::optional<Refusal> {
        if (n <= kJpegMostScans)
            return std::nullopt;
        return jpegScanRefusalOf(n, QStringLiteral("[TIFF] "));
    };
    if (c.compression == kOldJpeg)
        if (const std::optional<std::pair<quint64, quint64>> stream = c.interchangeStream())
            if (auto why = refusedFor(scans(stream->first, stream->second)))
                return why;
    for (quint64 k = 0; k < std::min(c.named, c.expected); ++k)
        if (auto why = refusedFor(scans(c.offset(k), c.held(k))))
            return why;
    return {};
}

} // namespace

std::optional<refusal::Refusal> tiffCodedDataRefusal(const tiffstructure::Structure &tiff, quint64 at)
{
    Chunks c(tiff);
    std::optional<Refusal> why = readChunks(c, at);
    for (std::optional<Refusal> (*rule)(const Chunks &) :
         {missing, cut, pastTheEnd, declaresMore, oldStyleJpegDeclaresMore, jpegScans})
        if (!why)
            why = rule(c);
    return why;
}

std::optional<refusal::Refusal> pngCodedDataRefusal(qint64 width, qint64 height, int bitDepth, int colourType, int interlace,
                            qint64 codedBytes)
{
    // Deflate codes at most 258 bytes (the longest match) in two bits (its length and distance
    // codes), 1032 bytes a coded byte; the stream's header, its check sum and the first byte, which
    // no match can give, are covered by the allowance of 1024.
    constexpr qint64 kDeflateMostRatio = 1032, kAllowance = 1024;
    int channels = 0;
    switch (colourType) {
    case 0:
    case 3: channels = 1; break;
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return {};
    }
    const bool depthKnown = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    if (!depthKnown || (interlace != 0 && interlace != 1) || !pictureSizeReadable(width, height) || codedBytes < 0
        || codedBytes > (qint64(1) << 50) / kDeflateMostRatio)
        return {};
    const qint64 bits = qint64(bitDepth) * channels;
    // The filtered rows of a picture of w x h: a filter byte, then the row's bytes.
    const auto filtered = [bits](qint64 w, qint64 h) { return w > 0 && h > 0 ? h * (1 + (w * bits + 7) / 8) : 0; };
    qint64 rows = 0;
    if (interlace == 0) {
        rows = filtered(width, height);
    } else {
        // Adam7: each pass takes every dx-th pixel from x0 of every dy-th row from y0.
        static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto &[x0, y0, dx, dy] : passes)
            rows += filtered((width - x0 + dx - 1) / dx, (height - y0 + dy - 1) / dy);
    }
    if (rows <= kDeflateMostRatio * codedBytes + kAllowance)
        return {};
    return Refusal{Kind::TooLargeForItsBytes, QStringLiteral("[PNG] The coded data cannot hold %1 x %2 pixels").arg(width).arg(height)};
}

namespace {

// The size and samples of the TIFF directory at `at` and whether its picture can be read; false
// where the directory gives no size.
bool probeTiffPage(const tiffstructure::Structure &tiff, quint64 at, PictureProbe &p)
{
    tiffstructure::Directory d;
    if (!tiff.directory(at, d))
        return false;
    qint64 w = -1, h = -1;
    for (const tiffstructure::Entry &e : d.entries) {
        const bool oneNumber = e.type == tiffstructure::kShort || e.type == tiffstructure::kLong;
        if (e.tag == 256 && oneNumber) {
            w = tiff.wholeNumber(e);
        } else if (e.tag == 257 && oneNumber) {
            h = tiff.wholeNumber(e);
        } else if (e.tag == 277 && e.type == tiffstructure::kShort) {
            p.samplesPerPixel = int(std::max<qint64>(0, tiff.wholeNumber(e)));
        } else if (e.tag == 258 && e.type == tiffstructure::kShort) {
            // The first sample's; more than two stand at the offset the entry gives.
            p.bitsPerSample = int(std::max<qint64>(0, tiff.wholeNumber(e)));
        }
    }
    if (w < 0 || h < 0)
        return false;
    sized(p, "TIFF", w, h);
    if (!p.refusal)
        p.refusal = tiffCodedDataRefusal(tiff, at);
    return true;
}

} // namespace

void forEachTiffPage(const tiffstructure::Structure &tiff, const TiffPageVisit &visit)
{
    if (!tiff.valid())
        return;
    int index = 0;
    for (const quint64 at : tiff.chain(std::size_t(kMostTiffPagesLookedAt))) {
        PictureProbe page;
        page.kind = PictureKind::Tiff;
        page.freeImageFormat = FIF_TIFF;
        if (!probeTiffPage(tiff, at, page) || visit(index++, at, page))
            return;
    }
}

namespace {

// The directories are read where they lie (a writer may put them after the pixels). The file
// shows its first page that can be read. A page before it is passed over only where its size is
// refused or its coded data cannot hold its picture; a page whose size cannot be read here ends
// the search. Where no page can be shown, the file is refused with its first page's reason.
void probeTiff(const Source &s, PictureProbe &p)
{
    const tiffstructure::Structure tiff(s.head, s.size, s.read);
    PictureProbe first = p;
    incomplete(first, "TIFF");
    bool shown = false;
    forEachTiffPage(tiff, [&](int index, quint64 at, const PictureProbe &page) {
        if (index == 0)
            first = page;
        if (page.refusal)
            return false;
        p = page;
        p.page = index;
        p.pageDirectory = at;
        return shown = true;
    });
    if (!shown)
        p = first;
}

void probePsd(const Source &s, PictureProbe &p)
{
    if (!s.has(0, 26))
        return incomplete(p, "PSD");
    const int version = s.be16(4);
    if (version != 1 && version != 2) {
        p.refusal = Refusal{Kind::Damaged, QStringLiteral("[PSD] Unknown version %1").arg(version)};
        return;
    }
    sized(p, "PSD", s.be32(18), s.be32(14));
}

void probeRas(const Source &s, PictureProbe &p)
{
    if (!s.has(0, 32))
        return incomplete(p, "Sun raster");
    const qint64 w = s.be32(4), h = s.be32(8), depth = s.be32(12), type = s.be32(20), mapLength = s.be32(28);
    sized(p, "Sun raster", w, h);
    if (p.refusal)
        return;
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32) {
        p.refusal = Refusal{Kind::CompressionNotRead, QStringLiteral("[Sun raster] Unsupported %1 bits a pixel").arg(depth)};
        return;
    }
    if (type != 2) // the others are uncompressed, rows padded to 16 bits
        needs(p, "Sun raster", (w * depth + 15) / 16 * 2 * h, s.size - 32 - mapLength);
}

void probeIff(const Source &s, PictureProbe &p)
{
    qint64 at = 12;
    for (; s.has(at, 8);) {
        const qint64 length = s.be32(at + 4);
        if (s.head.mid(at, 4) == "BMHD") {
            if (!s.has(at + 8, 4))
                return incomplete(p, "IFF");
            sized(p, "IFF", s.be16(at + 8), s.be16(at + 10));
            return;
        }
        at += 8 + length + (length & 1);
    }
    // Chunks that fill the whole file without a header (damage), or one that ends after it.
    if (s.size == s.head.size() && at <= s.size)
        p.refusal = Refusal{Kind::Damaged, QStringLiteral("[IFF] The picture has no BMHD chunk")};
    else
        incomplete(p, "IFF");
}

bool pnmSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Whether the bytes from `at` on, as far as the head holds them, read as words rather than as
// samples: printable characters, tabs and line ends only, a letter among them.
bool pnmWords(const Source &s, qint64 at)
{
    bool letter = false;
    for (qint64 i = at; i < s.head.size(); ++i) {
        const int c = s.u8(i);
        if (c < 0x20 ? !(c == '\t' || c == '\n' || c == '\r') : c == 0x7f)
            return false;
        letter = letter || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
    }
    return letter;
}

// Netpbm: the magic, then width, height and (but for bitmaps) the largest value as decimal
// numbers between white space and comments, the last followed by one white-space byte. Only a
// header that parses whole makes the file a Netpbm picture: "P3 Protokoll" is a text, and so is
// a file that ends inside its header. Numbers of more than nine digits parse, and are refused
// as too large. Samples follow the header: a file that says "P4 1024 768" and goes on in words
// where the samples fall short is a text too; so is a plain one whose samples begin with anything
// but a digit.
bool probePnm(const Source &s, PictureProbe &p)
{
    const int type = s.u8(1) - '0';
    static const int formats[7] = {-1, FIF_PBM, FIF_PGM, FIF_PPM, FIF_PBMRAW, FIF_PGMRAW, FIF_PPMRAW};
    p.freeImageFormat = formats[type];
    qint64 at = 2;
    constexpr qint64 kBeyondAnySize = 1'000'000'000;
    auto number = [&](qint64 &value) {
        for (;;) {
            const int c = s.u8(at);
            if (c == '#') {
                while (s.u8(at) >= 0 && s.u8(at) != '\n' && s.u8(at) != '\r')
                    ++at;
            } else if (pnmSpace(c)) {
                ++at;
            } else {
                break;
            }
        }
        value = 0;
        int digits = 0;
        while (s.u8(at) >= '0' && s.u8(at) <= '9') {
            ++digits;
            value = std::min(value * 10 + (s.u8(at++) - '0'), kBeyondAnySize);
        }
        // A number ends at white space or a comment, never at the end of the file or a letter.
        return digits > 0 && (pnmSpace(s.u8(at)) || s.u8(at) == '#');
    };
    qint64 w = 0, h = 0, maxValue = 1;
    if (!number(w) || !number(h) || (type != 1 && type != 4 && !number(maxValue)))
        return false;
    // The white space after the last number is a single byte: a comment there belongs to the
    // pixels of a raw file.
    if (!pnmSpace(s.u8(at)))
        return false;
    sized(p, "Netpbm", w, h);
    if (p.refusal)
        return true;
    if (maxValue < 1 || maxValue > 65535) {
        p.refusal = Refusal{Kind::Damaged, QStringLiteral("[Netpbm] Largest value %1 outside 1 to 65,535").arg(maxValue)};
        return true;
    }
    const qint64 rest = s.size - at - 1; // one white-space byte ends the header
    const qint64 sampleBytes = maxValue > 255 ? 2 : 1;
    qint64 needed = 0;
    switch (type) {
    case 1: needed = w * h; break;         // a digit a pixel
    case 2: needed = 2 * w * h - 1; break; // a digit and a space
    case 3: needed = 6 * w * h - 1; break;
    case 4: needed = (w + 7) / 8 * h; break;
    case 5: needed = w * h * sampleBytes; break;
    case 6: needed = 3 * w * h * sampleBytes; break;
    }
    if (type <= 3) {
        qint64 first = at + 1;
        while (pnmSpace(s.u8(first)))
            ++first;
        const int c = s.u8(first);
        if (c >= 0 && !(c >= '0' && c <= '9') && c != '#')
            return false;
    } else if (rest > 0 && rest < needed && pnmWords(s, at + 1)) {
        return false;
    }
    needs(p, "Netpbm", needed, rest);
    return true;
}

// A BMP's info header at `at`: the old core header states 16-bit sides, the later ones 32-bit
// sides, a top-down bitmap its height as a negative number.
QSize dibSize(const Source &s, qint64 at)
{
    if (!s.has(at, 12))
        return {};
    if (s.le32(at) == 12)
        return mostOf(s.le16(at + 4), s.le16(at + 6));
    if (!s.has(at, 16))
        return {};
    return mostOf(qint32(s.le32(at + 4)), std::abs(qint64(qint32(s.le32(at + 8)))));
}

// An icon file shows its first picture: a PNG with its own header, or a DIB of twice its height
// (the mask below the colours).
QSize icoSize(const Source &s)
{
    if (!s.has(6, 16))
        return {};
    const qint64 offset = s.le32(6 + 12);
    if (offset <= 0 || offset >= s.size)
        return {0, 0};
    Source image;
    image.head = s.has(offset, 32) ? s.head.mid(offset, 32) : s.read(offset, 32);
    if (image.head.startsWith("\x89PNG\r\n\x1a\n"))
        return image.has(16, 8) ? mostOf(image.be32(16), image.be32(20)) : QSize();
    const QSize dib = dibSize(image, 0);
    return dib.isValid() ? QSize(dib.width(), dib.height() / 2) : dib;
}

// A BMP's file header and the size of its info header agree with each other and the file: an
// info header of a size the format knows (12 to 124 bytes, as the reader takes them), the pixels
// starting after it, and the size of the file, where the header gives one, no smaller than the
// headers. Text that begins "BM" ("BMW", "BMI;Gewicht") has letters there. The fields after
// the info header's size are the reader's to judge: a file cut after them is a picture cut
// short.
bool bmpHeaderParses(const Source &s)
{
    if (!s.has(0, 18))
        return false;
    const qint64 fileSize = s.le32(2), pixelsAt = s.le32(10), infoSize = s.le32(14);
    static constexpr qint64 kInfoSizes[] = {12, 40, 52, 56, 64, 108, 124};
    if (std::find(std::begin(kInfoSizes), std::end(kInfoSizes), infoSize) == std::end(kInfoSizes))
        return false;
    const qint64 headers = 14 + infoSize;
    return pixelsAt >= headers && (fileSize == 0 || fileSize >= headers);
}

bool looksLikePcx(const Source &s)
{
    const int version = s.u8(1);
    return s.has(0, 3) && s.u8(0) == 10 && (version == 0 || (version >= 2 && version <= 5)) && s.u8(2) <= 1;
}

// TGA has no signature: its header fields must be values the format knows, or the file must
// end with the TGA 2.0 footer.
bool looksLikeTga(const Source &s)
{
    if (s.size >= 44) {
        const QByteArray tail = s.size <= s.head.size() ? s.head.right(18) : s.read(s.size - 18, 18);
        if (tail == QByteArray("TRUEVISION-XFILE.\0", 18))
            return true;
    }
    if (!s.has(0, 18))
        return false;
    const int cmapType = s.u8(1), type = s.u8(2), cmapDepth = s.u8(7), depth = s.u8(16);
    const bool typeOk = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11 || type == 32 ||
                        type == 33;
    const bool depthOk = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    const bool mapOk = cmapType == 0 || (cmapType == 1 && (cmapDepth == 15 || cmapDepth == 16 || cmapDepth == 24 ||
                                                           cmapDepth == 32));
    return typeOk && depthOk && mapOk && s.le16(12) > 0 && s.le16(14) > 0;
}

PictureProbe probe(const Source &s)
{
    PictureProbe p;
    auto is = [&](PictureKind kind, int format = -1) {
        p.kind = kind;
        p.freeImageFormat = format;
    };
    if (s.startsWith("\xFF\xD8\xFF", 3)) {
        is(PictureKind::Jpeg);
    } else if (s.startsWith("\x89PNG\r\n\x1a\n", 8)) {
        is(PictureKind::Png, FIF_PNG);
        pngChunks(s, p, "PNG");
    } else if (s.startsWith("\x8AMNG\r\n\x1a\n", 8)) {
        is(PictureKind::Mng, FIF_MNG);
        pngChunks(s, p, "MNG");
    } else if ((s.startsWith("GIF87a", 6) || s.startsWith("GIF89a", 6)) && gifHeaderParses(s)) {
        is(PictureKind::Gif);
        probeGif(s, p);
    } else if (s.startsWith("BM", 2) && bmpHeaderParses(s)) {
        is(PictureKind::Bmp);
        p.mostSize = dibSize(s, 14);
    } else if (s.startsWith("\0\0\1\0", 4) && s.le16(4) > 0) {
        is(PictureKind::Ico);
        p.mostSize = icoSize(s);
    } else if (s.startsWith("II*\0", 4) || s.startsWith("MM\0*", 4) || s.startsWith("II+\0", 4)
               || s.startsWith("MM\0+", 4)) {
        // Classic TIFF and BigTIFF alike.
        is(PictureKind::Tiff, FIF_TIFF);
        probeTiff(s, p);
    } else if (s.startsWith("8BPS", 4)) {
        is(PictureKind::Psd);
        probePsd(s, p);
    } else if (s.startsWith("\x59\xA6\x6A\x95", 4)) {
        is(PictureKind::Ras, FIF_RAS);
        probeRas(s, p);
    } else if (s.startsWith("FORM", 4) && (s.head.mid(8, 4) == "ILBM" || s.head.mid(8, 4) == "PBM ")) {
        is(PictureKind::Iff);
        probeIff(s, p);
    } else if (s.u8(0) == 'P' && s.u8(1) >= '1' && s.u8(1) <= '6' &&
               (s.u8(2) == ' ' || s.u8(2) == '\t' || s.u8(2) == '\r' || s.u8(2) == '\n' || s.u8(2) == '#')) {
        is(PictureKind::Pnm);
        if (!probePnm(s, p))
            p = PictureProbe();
    } else if (looksLikePcx(s)) {
        is(PictureKind::Pcx);
    } else if (looksLikeTga(s)) {
        is(PictureKind::Tga);
    }
    // The size these probes read from the header at the file's start is the one their readers
    // make.
    if (p.kind == PictureKind::Psd || p.kind == PictureKind::Ras || p.kind == PictureKind::Iff
        || p.kind == PictureKind::Pnm)
        p.mostSize = mostOf(p.width, p.height);
    return p;
}

} // namespace

PictureProbe probePictureData(const QByteArray &data)
{
    Source s;
    s.head = data.left(kHeadSize);
    s.size = data.size();
    s.read = [&data](qint64 offset, qint64 length) {
        return offset < 0 || offset > data.size() ? QByteArray() : data.mid(offset, length);
    };
    return probe(s);
}

PictureProbe probePictureSource(const QByteArray &head, qint64 size,
                                const std::function<QByteArray(qint64 offset, qint64 length)> &read)
{
    Source s;
    s.head = head.left(kHeadSize);
    s.size = size;
    s.read = read;
    return probe(s);
}

namespace {

// Runs `use` on the file's bytes as the probe reads them: its first 64 KiB at hand, anything else
// read where it lies. False when the file cannot be opened, with the reason in `unopened` (where
// given).
bool withFileSource(const QString &path, const std::function<void(const Source &)> &use,
                    std::optional<Refusal> *unopened = nullptr)
{
    QFile f(path);
    // Unbuffered: the probe reads a few bytes here and there (the chunk headers of a PNG), not
    // the blocks around them.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (unopened)
            *unopened = refusal::ofUnopened(path, QStringLiteral("Cannot open the file: ") + f.errorString(),
                                            systemFehlernummer(f.errorString()));
        return false;
    }
    Source s;
    s.size = f.size();
    s.head = f.read(kHeadSize);
    s.read = [&f](qint64 offset, qint64 length) {
        if (offset < 0 || length < 0 || length > (qint64(1) << 24) || !f.seek(offset))
            return QByteArray();
        return f.read(length);
    };
    use(s);
    return true;
}

} // namespace

PictureProbe probePictureFile(const QString &path)
{
    PictureProbe p;
    withFileSource(path, [&p](const Source &s) { p = probe(s); }, &p.refusal);
    return p;
}

bool forEachTiffPageOfFile(const QString &path, const TiffPageVisit &visit)
{
    return withFileSource(path, [&visit](const Source &s) {
        forEachTiffPage(tiffstructure::Structure(s.head, s.size, s.read), visit);
    });
}

QByteArray tiffWithPageFirst(const QByteArray &file, quint64 directory)
{
    const tiffstructure::Structure tiff(file);
    if (!tiff.valid() || directory == 0 || directory == tiff.first())
        return file;
    QByteArray r = file;
    r.replace(0, tiff.headerSize(), tiffstructure::headerBytes(tiff.order().big, tiff.bigTiff(), directory));
    return r;
}

QString pictureKindName(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Unknown: return QStringLiteral("unknown");
    case PictureKind::Jpeg: return QStringLiteral("JPEG");
    case PictureKind::Png: return QStringLiteral("PNG");
    case PictureKind::Gif: return QStringLiteral("GIF");
    case PictureKind::Bmp: return QStringLiteral("BMP");
    case PictureKind::Ico: return QStringLiteral("ICO");
    case PictureKind::Pcx: return QStringLiteral("PCX");
    case PictureKind::Tga: return QStringLiteral("TGA");
    case PictureKind::Tiff: return QStringLiteral("TIFF");
    case PictureKind::Mng: return QStringLiteral("MNG");
    case PictureKind::Pnm: return QStringLiteral("Netpbm");
    case PictureKind::Psd: return QStringLiteral("PSD");
    case PictureKind::Ras: return QStringLiteral("Sun raster");
    case PictureKind::Iff: return QStringLiteral("IFF");
    }
    return QString();
}
