#include "picture/jpeg_turn.h"

#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_limits.h"
#include "picture/pixel_turn.h"

#include <QBuffer>

#include <turbojpeg.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace jpegturn {

namespace {

// One marker segment before the picture data: its marker byte and where its bytes lie in the
// file (from the 0xFF to the segment's end).
struct Segment {
    uchar marker = 0;
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype dataStart() const { return start + 4; }
};

int be16(const QByteArray &b, qsizetype i)
{
    return (uchar(b[i]) << 8) | uchar(b[i + 1]);
}

// The segments from SOI up to the first frame or scan marker; `headerEnd` receives where that
// marker begins. Stray bytes between two segments are passed over, as the decoder passes them
// over. False for bytes that do not start as a JPEG or whose segments overrun.
bool headerSegments(const QByteArray &b, std::vector<Segment> &out, qsizetype &headerEnd)
{
    out.clear();
    if (b.size() < 4 || uchar(b[0]) != 0xFF || uchar(b[1]) != 0xD8)
        return false;
    qsizetype i = 2;
    for (;;) {
        while (i < b.size() && uchar(b[i]) != 0xFF)
            ++i;
        if (i + 1 >= b.size())
            return false;
        // Fill bytes before a marker.
        while (i + 1 < b.size() && uchar(b[i + 1]) == 0xFF)
            ++i;
        if (i + 1 >= b.size())
            return false;
        const uchar m = uchar(b[i + 1]);
        const bool appOrComment = (m >= 0xE0 && m <= 0xEF) || m == 0xFE;
        if (!appOrComment && m != 0xDB && m != 0xC4 && m != 0xDD && m != 0xCC) {
            headerEnd = i;
            return true;
        }
        if (i + 4 > b.size())
            return false;
        const int len = be16(b, i + 2);
        if (len < 2 || i + 2 + len > b.size())
            return false;
        if (appOrComment)
            out.push_back({m, i, i + 2 + len});
        i += 2 + len;
    }
}

bool startsWith(const QByteArray &b, const Segment &s, const char *sig, qsizetype n)
{
    return s.end - s.dataStart() >= n && std::memcmp(b.constData() + s.dataStart(), sig, size_t(n)) == 0;
}

bool isJfif(const QByteArray &b, const Segment &s)
{
    return s.marker == 0xE0 && startsWith(b, s, "JFIF\0", 5);
}

bool isAdobe(const QByteArray &b, const Segment &s)
{
    return s.marker == 0xEE && startsWith(b, s, "Adobe", 5);
}

// Where the orientation value of the EXIF block's first directory lies in the file, with its
// byte order; -1 when the file has no such tag or its block is damaged.
qsizetype orientationOffset(const QByteArray &b, bool &bigEndian)
{
    std::vector<Segment> segments;
    qsizetype headerEnd = 0;
    if (!headerSegments(b, segments, headerEnd))
        return -1;
    for (const Segment &s : segments) {
        if (s.marker != 0xE1 || !startsWith(b, s, "Exif\0\0", 6))
            continue;
        const qsizetype tiff = s.dataStart() + 6;
        const qsizetype end = s.end;
        if (end - tiff < 8)
            return -1;
        const QByteArray order = b.mid(tiff, 2);
        if (order != "II" && order != "MM")
            return -1;
        bigEndian = order == "MM";
        auto u16 = [&](qsizetype i) -> quint32 {
            const quint32 a = uchar(b[i]), c = uchar(b[i + 1]);
            return bigEndian ? (a << 8) | c : (c << 8) | a;
        };
        auto u32 = [&](qsizetype i) -> quint32 {
            return bigEndian ? (u16(i) << 16) | u16(i + 2) : (u16(i + 2) << 16) | u16(i);
        };
        if (u16(tiff + 2) != 42)
            return -1;
        const quint32 ifd = u32(tiff + 4);
        if (ifd > quint32(end - tiff) || end - tiff - ifd < 2)
            return -1;
        const qsizetype dir = tiff + ifd;
        const quint32 count = u16(dir);
        if (quint64(count) * 12 > quint64(end - dir - 2))
            return -1;
        for (quint32 k = 0; k < count; ++k) {
            const qsizetype e = dir + 2 + qsizetype(k) * 12;
            // SHORT, one value: stored in the entry itself.
            if (u16(e) == 0x0112)
                return u16(e + 2) == 3 && u32(e + 4) == 1 ? e + 8 : -1;
        }
        return -1;
    }
    return -1;
}

// Where the coded picture ends: just after its end marker (EOI), found as the decoder finds it:
// segments by their lengths, the coded data of a scan up to the next marker that is neither a
// restart nor a stuffed byte, stray bytes between segments passed over. What follows belongs to
// other programs (the video of a motion photo, a second picture). -1 when there is no end
// marker.
qsizetype codedEnd(const QByteArray &b)
{
    const qsizetype n = b.size();
    if (n < 4 || uchar(b[0]) != 0xFF || uchar(b[1]) != 0xD8)
        return -1;
    const char *d = b.constData();
    qsizetype i = 2;
    while (i < n) {
        while (i < n && uchar(d[i]) != 0xFF)
            ++i;
        while (i < n && uchar(d[i]) == 0xFF)
            ++i;
        if (i >= n)
            return -1;
        const uchar m = uchar(d[i++]);
        if (m == 0xD9)
            return i;
        // Markers without a length: a stuffed zero out of place, TEM and the restarts.
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD7))
            continue;
        if (m == 0xD8 || i + 2 > n)
            return -1;
        const int len = be16(b, i);
        if (len < 2)
            return -1;
        i += len;
        if (m != 0xDA)
            continue;
        // The scan's coded data.
        while (i + 1 < n) {
            const void *ff = std::memchr(d + i, 0xFF, size_t(n - i));
            if (!ff)
                return -1;
            i = static_cast<const char *>(ff) - d;
            if (i + 1 >= n)
                return -1;
            const uchar next = uchar(d[i + 1]);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                i += 2;
            else if (next == 0xFF)
                ++i;
            else
                break;
        }
    }
    return -1;
}

// The bytes after the coded picture's end, kept as they are by every turn.
QByteArray afterEnd(const QByteArray &jpeg)
{
    const qsizetype end = codedEnd(jpeg);
    return end < 0 ? QByteArray() : jpeg.mid(end);
}

// The samples turned a quarter; each component's sampling factors swap with the axes. False
// when the memory for the turned picture cannot be had.
bool turnSamples(const JpegSamples &s, bool clockwise, JpegSamples &t, PictureProgress *progress)
{
    t.width = s.height;
    t.height = s.width;
    t.components = s.components;
    t.sampleSpace = s.sampleSpace;
    t.fileSpace = s.fileSpace;
    for (int c = 0; c < 4; ++c) {
        t.hSampling[c] = s.vSampling[c];
        t.vSampling[c] = s.hSampling[c];
    }
    const std::size_t rowIn = std::size_t(s.width) * std::size_t(s.components);
    const std::size_t rowOut = std::size_t(t.width) * std::size_t(t.components);
    try {
        t.samples.assign(rowOut * std::size_t(t.height), 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    std::vector<const uchar *> from(std::size_t(s.height));
    std::vector<uchar *> to(std::size_t(t.height));
    for (int y = 0; y < s.height; ++y)
        from[std::size_t(y)] = s.samples.data() + std::size_t(y) * rowIn;
    for (int y = 0; y < t.height; ++y)
        to[std::size_t(y)] = t.samples.data() + std::size_t(y) * rowOut;
    pixelturn::turnRows(s.width, s.height, 8 * s.components, from, to, clockwise, progress);
    return true;
}

struct TjDeleter {
    void operator()(void *h) const { tjDestroy(h); }
};

} // namespace

int exifOrientation(const QByteArray &jpeg)
{
    bool big = false;
    const qsizetype at = orientationOffset(jpeg, big);
    if (at < 0)
        return 0;
    return big ? be16(jpeg, at) : (uchar(jpeg[at + 1]) << 8) | uchar(jpeg[at]);
}

bool resetExifOrientation(QByteArray &jpeg)
{
    bool big = false;
    const qsizetype at = orientationOffset(jpeg, big);
    if (at < 0 || exifOrientation(jpeg) == 1)
        return false;
    jpeg[at] = char(big ? 0 : 1);
    jpeg[at + 1] = char(big ? 1 : 0);
    return true;
}

bool turnLossless(const QByteArray &jpeg, bool clockwise, QByteArray &out)
{
    std::unique_ptr<void, TjDeleter> handle(tjInitTransform());
    if (!handle || jpeg.isEmpty())
        return false;
    const auto *src = reinterpret_cast<const unsigned char *>(jpeg.constData());
    const auto size = static_cast<unsigned long>(jpeg.size());
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    // Warnings (stray bytes between the segments) are judged after the transform, below.
    const bool headerWarned = tjDecompressHeader3(handle.get(), src, size, &w, &h, &subsampling, &colourspace) != 0;
    if (headerWarned && (tjGetErrorCode(handle.get()) != TJERR_WARNING || w <= 0 || h <= 0))
        return false;
    // The transform holds every coefficient in memory: the limits of the decoder come first.
    if (!pictureSizeAllowed(w, h) || qint64(w) * h > kJpegPixelsPerByte * jpeg.size())
        return false;
    tjtransform t{};
    t.op = clockwise ? TJXOP_ROT90 : TJXOP_ROT270;
    t.options = TJXOPT_PERFECT;
    unsigned char *dst = nullptr;
    unsigned long dstSize = 0;
    const int rc = tjTransform(handle.get(), src, size, 1, &dst, &dstSize, &t, 0);
    const bool transformWarned = rc != 0 && tjGetErrorCode(handle.get()) == TJERR_WARNING;
    if ((rc != 0 && !transformWarned) || !dst || dstSize == 0) {
        tjFree(dst);
        return false;
    }
    QByteArray turned(reinterpret_cast<const char *>(dst), qsizetype(dstSize));
    tjFree(dst);
    // A warning of the codec is taken when the file is whole all the same (stray bytes between
    // segments, a damaged colour profile: the warnings the decoder takes too); damaged or
    // missing picture data are not turned.
    if (headerWarned || transformWarned) {
        cDIBSection whole;
        if (!decodeJpegBytes(jpeg, whole))
            return false;
    }
    out = turned + afterEnd(jpeg);
    return true;
}

QByteArray withMarkersOf(const QByteArray &from, const QByteArray &encoded)
{
    std::vector<Segment> old, own;
    qsizetype oldEnd = 0, ownEnd = 0;
    if (!headerSegments(from, old, oldEnd) || !headerSegments(encoded, own, ownEnd))
        return encoded;
    bool oldHasJfif = false;
    for (const Segment &s : old)
        oldHasJfif = oldHasJfif || isJfif(from, s);
    QByteArray r = encoded.left(2);
    // The encoder's JFIF segment stays only where the old file had none.
    if (!oldHasJfif)
        for (const Segment &s : own)
            if (isJfif(encoded, s))
                r += encoded.mid(s.start, s.end - s.start);
    for (const Segment &s : old)
        if (!isAdobe(from, s))
            r += from.mid(s.start, s.end - s.start);
    // The encoder's Adobe segment names the colour transform of the new data.
    for (const Segment &s : own)
        if (isAdobe(encoded, s))
            r += encoded.mid(s.start, s.end - s.start);
    // The encoder's tables and everything after them, without its own application segments.
    qsizetype i = 2;
    for (const Segment &s : own) {
        r += encoded.mid(i, s.start - i);
        i = s.end;
    }
    r += encoded.mid(i);
    return r;
}

Result turnJpeg(const QByteArray &jpeg, bool clockwise, QByteArray &out, PictureProgress *progress)
{
    if (turnLossless(jpeg, clockwise, out)) {
        resetExifOrientation(out);
        return Result::Lossless;
    }
    // Encoded again in the file's own colour space, with its sampling turned along.
    JpegSamples source, turned;
    if (!decodeJpegSamples(jpeg, source) || !turnSamples(source, clockwise, turned, progress))
        return Result::Unreadable;
    source.samples = {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!encodeJpegSamples(turned, 95, buffer))
        return Result::Unreadable;
    out = withMarkersOf(jpeg, buffer.data()) + afterEnd(jpeg);
    resetExifOrientation(out);
    return Result::Reencoded;
}

} // namespace jpegturn
