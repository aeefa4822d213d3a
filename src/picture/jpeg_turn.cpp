#include "picture/jpeg_turn.h"

#include "picture/decoding_seam.h"
#include "picture/dib_section.h"
#include "picture/exif_block.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_segments.h"
#include "picture/mpf_index.h"
#include "picture/picture_limits.h"
#include "picture/pixel_turn.h"
#include "picture/refusal_reasons.h"
#include "picture/xmp_packet.h"

#include <QBuffer>
#include <QSize>

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace jpegturn {

namespace {

using jpegsegments::Segment;

bool isJfif(const QByteArray &b, const Segment &s)
{
    return s.marker == 0xE0 && s.startsWith(b, "JFIF\0", 5);
}

bool isAdobe(const QByteArray &b, const Segment &s)
{
    return s.marker == 0xEE && s.startsWith(b, "Adobe", 5);
}

// The bytes after the coded picture's end (found by the walk), kept as they are by every turn.
QByteArray afterEnd(const QByteArray &jpeg, qsizetype end)
{
    return end < 0 ? QByteArray() : jpeg.mid(end);
}

// The markers of `from` (as its walk found them) put into `encoded`: see withMarkersOf.
QByteArray withMarkers(const QByteArray &from, const std::vector<Segment> &old, const QByteArray &encoded);

using pixelturn::Steps;
using pixelturn::stepsOf;

TJXOP operationOf(Transform t)
{
    switch (t) {
    case Transform::None:
        return TJXOP_NONE;
    case Transform::Rotate90:
        return TJXOP_ROT90;
    case Transform::Rotate180:
        return TJXOP_ROT180;
    case Transform::Rotate270:
        return TJXOP_ROT270;
    case Transform::MirrorLeftRight:
        return TJXOP_HFLIP;
    case Transform::MirrorTopBottom:
        return TJXOP_VFLIP;
    case Transform::Transpose:
        return TJXOP_TRANSPOSE;
    case Transform::Transverse:
        return TJXOP_TRANSVERSE;
    }
    return TJXOP_NONE;
}

// Reverses the order of `count` pixels of `bytes` bytes each.
void reversePixels(uchar *p, std::size_t count, std::size_t bytes)
{
    if (count < 2)
        return;
    for (std::size_t a = 0, b = count - 1; a < b; ++a, --b)
        std::swap_ranges(p + a * bytes, p + (a + 1) * bytes, p + b * bytes);
}

// The steps of the transform that keep the axes, made in place in s (mirrors and the half
// turn); the quarter turn that is left, 0 (none), 1 (clockwise) or 3.
int transformInPlace(JpegSamples &s, Transform transform)
{
    const Steps st = stepsOf(transform);
    const std::size_t pixel = std::size_t(s.components);
    const std::size_t row = std::size_t(s.width) * pixel;
    if (st.mirror)
        for (int y = 0; y < s.height; ++y)
            reversePixels(s.samples.data() + std::size_t(y) * row, std::size_t(s.width), pixel);
    if (st.quarters == 2)
        reversePixels(s.samples.data(), std::size_t(s.width) * std::size_t(s.height), pixel);
    return st.quarters % 2 == 0 ? 0 : st.quarters;
}

// Encodes the samples turned a quarter on their way to the coder, a band of rows at a time, so
// that the turned picture is never held beside them; each component's sampling factors swap
// with the axes. False when the coder or the memory of a band refuses.
bool encodeTurned(const JpegSamples &s, bool clockwise, int quality, PictureProgress *progress, QIODevice &to)
{
    JpegSamples shape;
    shape.width = s.height;
    shape.height = s.width;
    shape.components = s.components;
    shape.sampleSpace = s.sampleSpace;
    shape.fileSpace = s.fileSpace;
    for (int c = 0; c < 4; ++c) {
        shape.hSampling[c] = s.vSampling[c];
        shape.vSampling[c] = s.hSampling[c];
    }
    const std::size_t rowIn = std::size_t(s.width) * std::size_t(s.components);
    std::vector<const uchar *> from(std::size_t(s.height));
    for (int y = 0; y < s.height; ++y)
        from[std::size_t(y)] = s.samples.data() + std::size_t(y) * rowIn;
    pixelturn::TransformedRows turned(s.width, s.height, 8 * s.components, std::move(from),
                                      pixelturn::quarterTurn(clockwise));
    int shown = -1;
    return encodeJpegSampleRows(
        shape,
        [&](int y) {
            const int percent = int(qint64(y) * 100 / shape.height);
            if (progress && percent != shown) {
                shown = percent;
                progress->set(percent);
            }
            return turned.row(y);
        },
        quality, to);
}

struct TjDeleter {
    void operator()(void *h) const { tjDestroy(h); }
};

// The picture's size as its frame header states it, turned along with the transform; empty
// when the header cannot be read.
QSize transformedSize(const QByteArray &jpeg, Transform transform)
{
    std::unique_ptr<void, TjDeleter> handle(tjInitDecompress());
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    if (!handle || jpeg.isEmpty()
        || (tjDecompressHeader3(handle.get(), reinterpret_cast<const unsigned char *>(jpeg.constData()),
                                static_cast<unsigned long>(jpeg.size()), &w, &h, &subsampling, &colourspace) != 0
            && tjGetErrorCode(handle.get()) != TJERR_WARNING)
        || w <= 0 || h <= 0)
        return {};
    return stepsOf(transform).quarters % 2 == 1 ? QSize(h, w) : QSize(w, h);
}

// What a transformed picture states of itself made true: the sizes of the picture made of
// `from` and its orientation 1, in its EXIF block and in its XMP packet.
void makeMetadataTrue(QByteArray &made, const QByteArray &from, Transform transform)
{
    const QSize size = transformedSize(from, transform);
    if (size.isEmpty())
        return;
    exifblock::makeJpegTrue(made, size.width(), size.height());
    xmppacket::editJpeg(made, [&](QByteArray &packet) {
        return xmppacket::makeTrue(packet, size.width(), size.height(), true);
    });
}

enum class Moved {
    Done,       // the coded blocks were moved
    NotPerfect, // the edges do not allow it, or the header is not one the transform reads
    Refused     // the data are refused (why says so): nothing is to be tried on them again
};

// The lossless transform of the picture's coded blocks, up to its end marker. A file the codec
// warns about is taken when the decoder takes it whole (stray bytes between segments, a damaged
// colour profile); at any other warning the transform stops there, as the decoder does, and the
// data are refused: damaged data are not read to their end (nor decoded again another way). A
// file of more scans than the decoder reads is refused before any is read. The markers are
// copied, the EXIF block is left as it was. `walked` is the walk of jpeg.
Moved movedBlocks(const QByteArray &jpeg, const jpegsegments::Walk &walked, Transform transform, QByteArray &out,
                  refusal::Refusal &why)
{
    decodinghelper::codecRunsHere("TurboJPEG");
    std::unique_ptr<void, TjDeleter> handle(tjInitTransform());
    if (!handle || jpeg.isEmpty())
        return Moved::NotPerfect;
    const auto *src = reinterpret_cast<const unsigned char *>(jpeg.constData());
    const auto size = static_cast<unsigned long>(jpeg.size());
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    // Warnings (stray bytes between the segments) are judged after the transform, below.
    const bool headerWarned = tjDecompressHeader3(handle.get(), src, size, &w, &h, &subsampling, &colourspace) != 0;
    if (headerWarned && (tjGetErrorCode(handle.get()) != TJERR_WARNING || w <= 0 || h <= 0))
        return Moved::NotPerfect;
    // The transform holds every coefficient in memory: the limits of the decoder come first.
    if (!pictureSizeReadable(w, h) || qint64(w) * h > kJpegPixelsPerByte * jpeg.size())
        return Moved::NotPerfect;
    if (walked.scans > kJpegMostScans) {
        why = jpegScanRefusalOf(walked.scans, QStringLiteral("[TurnJpeg] "));
        return Moved::Refused;
    }
    tjtransform t{};
    t.op = operationOf(transform);
    // The markers are put back below, in one pass (the codec's own copy keeps them in a list it
    // walks to its end for each one it adds).
    t.options = TJXOPT_PERFECT | TJXOPT_COPYNONE;
    unsigned char *dst = nullptr;
    unsigned long dstSize = 0;
    int rc = tjTransform(handle.get(), src, size, 1, &dst, &dstSize, &t, TJFLAG_STOPONWARNING);
    if (rc != 0 && tjGetErrorCode(handle.get()) == TJERR_WARNING) {
        tjFree(dst);
        dst = nullptr;
        dstSize = 0;
        const QString warning = QString::fromLocal8Bit(tjGetErrorStr2(handle.get()));
        if (!jpegWarningIsHarmless(warning)) {
            why = jpegWarningRefusal(warning, QStringLiteral("[TurnJpeg] "));
            return Moved::Refused;
        }
        // Stray bytes and the like: the whole transform, judged by the decoder below.
        rc = tjTransform(handle.get(), src, size, 1, &dst, &dstSize, &t, 0);
    }
    const bool transformWarned = rc != 0 && tjGetErrorCode(handle.get()) == TJERR_WARNING;
    if ((rc != 0 && !transformWarned) || !dst || dstSize == 0) {
        tjFree(dst);
        return Moved::NotPerfect;
    }
    const QByteArray bare(reinterpret_cast<const char *>(dst), qsizetype(dstSize));
    tjFree(dst);
    const QByteArray moved = withMarkers(jpeg, walked.segments, bare);
    // A warning of the codec is taken when the file is whole all the same (stray bytes between
    // segments, a damaged colour profile: the warnings the decoder takes too); damaged or
    // missing picture data are not transformed.
    if (headerWarned || transformWarned) {
        cDIBSection whole;
        if (!decodeJpegBytes(jpeg, whole, &why))
            return Moved::Refused;
    }
    out = moved;
    return Moved::Done;
}

// The picture decoded, transformed and encoded again at `quality` in its own colour space, with
// its sampling turned along and the markers of the file (`old`, as its walk found them); up to
// its end marker. False with the reason in why.
bool reencoded(const QByteArray &jpeg, const std::vector<Segment> &old, Transform transform, int quality,
               PictureProgress *progress, QByteArray &out, refusal::Refusal &why)
{
    JpegSamples source;
    if (!decodeJpegSamples(jpeg, source, &why))
        return false;
    // The picture is held once: turned on its way to the coder.
    const int quarters = transformInPlace(source, transform);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (quarters ? !encodeTurned(source, quarters == 1, quality, progress, buffer)
                 : !encodeJpegSamples(source, quality, buffer)) {
        why = {refusal::Kind::NotEnoughMemory, QStringLiteral("[TurnJpeg] Not enough memory for the turned file")};
        return false;
    }
    out = withMarkers(jpeg, old, buffer.data());
    return true;
}

} // namespace

int exifOrientation(const QByteArray &jpeg)
{
    qsizetype start = 0, size = 0;
    if (!exifblock::findInJpeg(jpeg, start, size))
        return 0;
    return int(std::max<qint64>(0, exifblock::value(jpeg.mid(start, size), exifblock::kOrientation)));
}

QByteArray withMarkersOf(const QByteArray &from, const QByteArray &encoded)
{
    return withMarkers(from, jpegsegments::everyMarkerSegment(from), encoded);
}

namespace {

QByteArray withMarkers(const QByteArray &from, const std::vector<Segment> &old, const QByteArray &encoded)
{
    std::vector<Segment> own;
    qsizetype ownEnd = 0;
    if (old.empty() || !jpegsegments::headerSegments(encoded, own, ownEnd))
        return encoded;
    bool oldHasJfif = false;
    for (const Segment &s : old)
        oldHasJfif = oldHasJfif || isJfif(from, s);
    QByteArray r;
    qsizetype bytes = encoded.size();
    for (const Segment &s : old)
        bytes += s.end - s.start;
    r.reserve(bytes);
    r += encoded.left(2);
    // The encoder's JFIF segment stays only where the old file had none.
    if (!oldHasJfif)
        for (const Segment &s : own)
            if (isJfif(encoded, s))
                r.append(encoded.constData() + s.start, s.end - s.start);
    for (const Segment &s : old)
        if (!isAdobe(from, s))
            r.append(from.constData() + s.start, s.end - s.start);
    // The encoder's Adobe segment names the colour transform of the new data.
    for (const Segment &s : own)
        if (isAdobe(encoded, s))
            r.append(encoded.constData() + s.start, s.end - s.start);
    // The encoder's tables and everything after them, without its own application segments.
    qsizetype i = 2;
    for (const Segment &s : own) {
        r.append(encoded.constData() + i, s.start - i);
        i = s.end;
    }
    r.append(encoded.constData() + i, encoded.size() - i);
    return r;
}

Result transformHere(const QByteArray &jpeg, Transform transform, QByteArray &out, PictureProgress *progress,
                     int quality, refusal::Refusal &why);
} // namespace

Result transformJpegHere(const QByteArray &jpeg, Transform transform, QByteArray &out, PictureProgress *progress,
                         int quality, refusal::Refusal *why)
{
    refusal::Refusal reason;
    const Result r = transformHere(jpeg, transform, out, progress, quality, reason);
    if (why && r == Result::Unreadable)
        *why = reason;
    return r;
}

namespace {

// The transform itself, in the process where decodes run; for Unreadable with the reason.
Result transformHere(const QByteArray &jpeg, Transform transform, QByteArray &out, PictureProgress *progress,
                     int quality, refusal::Refusal &why)
{
    // One walk over the file finds its end, its scans and its markers.
    const jpegsegments::Walk walked = jpegsegments::walk(jpeg);
    const qsizetype end = walked.end;
    // The further pictures of the file's index are moved first, each block by block: a file
    // whose index cannot be kept true is refused before the work on its first picture.
    mpf::Index index;
    const mpf::Found found = mpf::readIndex(jpeg, index);
    std::vector<mpf::Picture> further;
    std::vector<QByteArray> furtherMoved;
    if (found != mpf::Found::None) {
        if (end < 0) {
            why = {refusal::Kind::CutShort, QStringLiteral("[TurnJpeg] The picture data end without their end marker")};
            return Result::Unreadable;
        }
        if (found == mpf::Found::Damaged || !mpf::furtherPictures(jpeg, index, end, further))
            return Result::FurtherPicturesRefused;
        for (const mpf::Picture &p : further) {
            const QByteArray bytes = jpeg.mid(p.start, p.size);
            const jpegsegments::Walk walkedThere = jpegsegments::walk(bytes);
            QByteArray moved;
            refusal::Refusal ignored;
            if (movedBlocks(bytes, walkedThere, transform, moved, ignored) != Moved::Done)
                return Result::FurtherPicturesRefused;
            // What the entry holds after the picture's end marker stays in it.
            moved += afterEnd(bytes, walkedThere.end);
            makeMetadataTrue(moved, bytes, transform);
            furtherMoved.push_back(moved);
        }
    }
    QByteArray made;
    Result result = Result::Lossless;
    switch (movedBlocks(jpeg, walked, transform, made, why)) {
    case Moved::Done: break;
    case Moved::Refused: return Result::Unreadable;
    case Moved::NotPerfect:
        if (!reencoded(jpeg, walked.segments, transform, quality, progress, made, why))
            return Result::Unreadable;
        result = Result::Reencoded;
        break;
    }
    makeMetadataTrue(made, jpeg, transform);
    const qsizetype firstSize = made.size();
    // What follows the first picture stays as it was, the further pictures in it replaced by
    // their moved selves.
    std::vector<qsizetype> movedAt(further.size());
    if (end >= 0) {
        qsizetype from = end;
        for (std::size_t k = 0; k < further.size(); ++k) {
            made += jpeg.mid(from, further[k].start - from);
            movedAt[k] = made.size();
            made += furtherMoved[k];
            from = further[k].start + further[k].size;
        }
        made += jpeg.mid(from);
    }
    if (found == mpf::Found::Index) {
        mpf::Index moved;
        if (mpf::readIndex(made, moved) != mpf::Found::Index)
            return Result::FurtherPicturesRefused;
        std::vector<mpf::Entry> entries = index.entries;
        entries[0].size = quint32(firstSize);
        for (std::size_t k = 0; k < further.size(); ++k) {
            const qint64 offset = qint64(movedAt[k]) - moved.base;
            if (offset <= 0 || offset > qint64(0xFFFFFFFF) || furtherMoved[k].size() > qsizetype(0xFFFFFFFF))
                return Result::FurtherPicturesRefused;
            entries[std::size_t(further[k].entry)].offset = quint32(offset);
            entries[std::size_t(further[k].entry)].size = quint32(furtherMoved[k].size());
        }
        if (firstSize > qsizetype(0xFFFFFFFF) || !mpf::writeEntries(made, entries))
            return Result::FurtherPicturesRefused;
    }
    out = made;
    return result;
}

} // namespace

QByteArray trailingBytes(const QByteArray &jpeg)
{
    return afterEnd(jpeg, jpegsegments::codedEnd(jpeg));
}

Result turnJpeg(const QByteArray &jpeg, bool clockwise, QByteArray &out, PictureProgress *progress)
{
    return transformJpeg(jpeg, clockwise ? Transform::Rotate90 : Transform::Rotate270, out, progress);
}

QString refusalReason()
{
    return QStringLiteral("sie enthält weitere Bilder, die nicht verlustfrei mitgedreht werden können.");
}

} // namespace jpegturn
