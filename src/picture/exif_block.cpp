#include "picture/exif_block.h"

#include "picture/jpeg_segments.h"
#include "picture/tiff_structure.h"

namespace exifblock {

namespace {

using tiffstructure::Directory;
using tiffstructure::Entry;
using tiffstructure::Structure;

constexpr int kImageWidth = 0x0100;

// The entry of a one-number tag (SHORT or LONG, one of it) in the directory; null when the
// directory has none or its first entry of the tag holds something else.
const Entry *oneNumber(const Directory &d, int tag)
{
    const Entry *e = d.withTag(quint16(tag));
    return e && e->count == 1 && (e->type == tiffstructure::kShort || e->type == tiffstructure::kLong) ? e : nullptr;
}

void setNumber(QByteArray &b, const Structure &s, const Entry *e, quint32 v)
{
    if (!e)
        return;
    if (e->type == tiffstructure::kShort && v <= 0xFFFF)
        s.order().setU16(b, s.placeInBytes(e->valueAt), v);
    else if (e->type == tiffstructure::kLong)
        s.order().setU32(b, s.placeInBytes(e->valueAt), v);
}

// The first directory, and with inExif the EXIF directory it points to; false when the block
// has none.
bool readDirectory(const Structure &s, bool inExif, Directory &d)
{
    if (!s.valid() || s.bigTiff() || !s.directory(s.first(), d))
        return false;
    if (!inExif)
        return true;
    const Entry *exif = d.withTag(tiffstructure::kExifIfd);
    const quint64 at = exif && exif->type == tiffstructure::kLong ? s.pointer(*exif) : 0;
    return at != 0 && s.directory(at, d);
}

} // namespace

void makeTrue(QByteArray &block, int w, int h, bool resetOrientation)
{
    const Structure s(block);
    Directory first, exif;
    if (!readDirectory(s, false, first))
        return;
    // The entries are read before the block changes under the structure.
    const bool hasExif = readDirectory(s, true, exif);
    if (resetOrientation)
        setNumber(block, s, oneNumber(first, kOrientation), 1);
    // Sizes in the first directory (rare in a camera's block) and in the EXIF directory.
    setNumber(block, s, oneNumber(first, kImageWidth), quint32(w));
    setNumber(block, s, oneNumber(first, kImageWidth + 1), quint32(h));
    if (hasExif) {
        setNumber(block, s, oneNumber(exif, kPixelXDimension), quint32(w));
        setNumber(block, s, oneNumber(exif, kPixelYDimension), quint32(h));
    }
}

qint64 value(const QByteArray &block, int tag, bool inExif)
{
    const Structure s(block);
    Directory d;
    const Entry *e = readDirectory(s, inExif, d) ? oneNumber(d, tag) : nullptr;
    return e ? s.wholeNumber(*e) : -1;
}

bool findInJpeg(const QByteArray &jpeg, qsizetype &start, qsizetype &size)
{
    for (const jpegsegments::Segment &s : jpegsegments::applicationSegments(jpeg)) {
        if (s.marker != 0xE1 || !s.startsWith(jpeg, "Exif\0\0", 6))
            continue;
        start = s.dataStart() + 6;
        size = s.end - start;
        return true;
    }
    return false;
}

void makeJpegTrue(QByteArray &jpeg, int w, int h)
{
    qsizetype start = 0, size = 0;
    if (!findInJpeg(jpeg, start, size))
        return;
    QByteArray block = jpeg.mid(start, size);
    makeTrue(block, w, h, true);
    jpeg.replace(start, size, block);
}

} // namespace exifblock
