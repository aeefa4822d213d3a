#include "picture/exif_block.h"

#include "picture/jpeg_segments.h"

namespace exifblock {

namespace {

constexpr int kExifDir = 34665;
constexpr int kImageWidth = 0x0100;

// The byte order of a TIFF structure and where its first directory lies; false when the bytes
// do not begin as one.
bool header(const QByteArray &b, jpegsegments::ByteOrder &order, qint64 &first)
{
    if (b.size() < 8 || (!b.startsWith("II") && !b.startsWith("MM")))
        return false;
    order.big = b[0] == 'M';
    if (order.u16(b, 2) != 42)
        return false;
    first = order.u32(b, 4);
    return true;
}

// Where the one-number value (SHORT or LONG, one of it) of a tag lies in the directory at `dir`,
// and its type; -1 when the directory has none or does not fit in the bytes.
qsizetype valueAt(const QByteArray &b, const jpegsegments::ByteOrder &order, qint64 dir, int tag, int &type)
{
    if (dir < 8 || dir + 2 > b.size())
        return -1;
    const qint64 n = order.u16(b, qsizetype(dir));
    if (dir + 2 + n * 12 > b.size())
        return -1;
    for (qint64 k = 0; k < n; ++k) {
        const qsizetype e = qsizetype(dir + 2 + k * 12);
        if (int(order.u16(b, e)) != tag)
            continue;
        type = int(order.u16(b, e + 2));
        return order.u32(b, e + 4) == 1 && (type == 3 || type == 4) ? e + 8 : -1;
    }
    return -1;
}

void setNumber(QByteArray &b, const jpegsegments::ByteOrder &order, qsizetype at, int type, quint32 v)
{
    if (type == 3 && v <= 0xFFFF)
        order.setU16(b, at, v);
    else if (type == 4)
        order.setU32(b, at, v);
}

qint64 exifDir(const QByteArray &b, const jpegsegments::ByteOrder &order, qint64 first)
{
    int type = 0;
    const qsizetype at = valueAt(b, order, first, kExifDir, type);
    return at < 0 || type != 4 ? -1 : qint64(order.u32(b, at));
}

} // namespace

void makeTrue(QByteArray &block, int w, int h, bool resetOrientation)
{
    jpegsegments::ByteOrder order;
    qint64 first = 0;
    if (!header(block, order, first))
        return;
    int type = 0;
    qsizetype at = valueAt(block, order, first, kOrientation, type);
    if (resetOrientation && at >= 0)
        setNumber(block, order, at, type, 1);
    // Sizes in the first directory (rare in a camera's block) and in the EXIF directory.
    for (const qint64 dir : {first, exifDir(block, order, first)}) {
        const int wTag = dir == first ? kImageWidth : kPixelXDimension;
        if ((at = valueAt(block, order, dir, wTag, type)) >= 0)
            setNumber(block, order, at, type, quint32(w));
        if ((at = valueAt(block, order, dir, wTag + 1, type)) >= 0)
            setNumber(block, order, at, type, quint32(h));
    }
}

qint64 value(const QByteArray &block, int tag, bool inExif)
{
    jpegsegments::ByteOrder order;
    qint64 first = 0;
    if (!header(block, order, first))
        return -1;
    int type = 0;
    const qint64 dir = inExif ? exifDir(block, order, first) : first;
    const qsizetype at = valueAt(block, order, dir, tag, type);
    return at < 0 ? -1 : type == 3 ? qint64(order.u16(block, at)) : qint64(order.u32(block, at));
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
