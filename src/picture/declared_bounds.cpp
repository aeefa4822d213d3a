#include "picture/declared_bounds.h"

#include "picture/jpeg_codec.h"
#include "picture/tiff_structure.h"

#include <algorithm>
#include <limits>

namespace declaredbounds {

namespace {

// The header's bytes, each read where it lies; -1 past the end of what is at hand.
struct Header {
    const QByteArray &b;
    int u8(qint64 i) const { return i >= 0 && i < b.size() ? uchar(b[qsizetype(i)]) : -1; }
    bool has(qint64 i, qint64 n) const { return i >= 0 && n >= 0 && i + n <= b.size(); }
    qint64 le16(qint64 i) const { return u8(i) | (u8(i + 1) << 8); }
};

// A declared side as a size's side: past what a size holds is as good as unbounded for the checks
// it is used in (the picture's memory bounds it then); none or less is 0.
int side(qint64 v)
{
    return int(std::clamp<qint64>(v, 0, std::numeric_limits<int>::max()));
}

QSize sized(qint64 w, qint64 h)
{
    return QSize(side(w), side(h));
}

// A TIFF shows the first of its pages its readers can read, among those the probe looks at.
QSize tiffSize(const QByteArray &head, qint64 fileSize, const ByteReader &read)
{
    const tiffstructure::Structure tiff(head, fileSize, read);
    if (!tiff.valid())
        return {};
    qint64 w = 0, h = 0;
    forEachTiffPage(tiff, [&](int, quint64, const PictureProbe &page) {
        w = std::max(w, page.width);
        h = std::max(h, page.height);
        return false;
    });
    return sized(w, h);
}

} // namespace

QSize mostPictureSize(const PictureProbe &probe, PictureKind kind, const QByteArray &head, qint64 fileSize,
                      const ByteReader &read)
{
    const Header s{head};
    switch (kind) {
    case PictureKind::Jpeg: {
        QSize frame;
        return readJpegFrameSize(head, frame) ? QSize(std::max(frame.width(), 0), std::max(frame.height(), 0)) : QSize();
    }
    case PictureKind::Pcx:
        return s.has(0, 12) ? sized(s.le16(8) - s.le16(4) + 1, s.le16(10) - s.le16(6) + 1) : QSize();
    case PictureKind::Tga:
        return s.has(0, 18) ? sized(s.le16(12), s.le16(14)) : QSize();
    case PictureKind::Tiff:
        return tiffSize(head, fileSize, read);
    case PictureKind::Png:
    case PictureKind::Gif:
    case PictureKind::Bmp:
    case PictureKind::Ico:
    case PictureKind::Psd:
    case PictureKind::Ras:
    case PictureKind::Iff:
    case PictureKind::Pnm:
        // Their probe read the size from the file's header.
        return probe.kind == kind ? probe.mostSize : QSize();
    case PictureKind::Mng:
        // The frame size an MNG's header states does not bound the pictures it embeds, which the
        // codec library draws from: no size is read for them, and the picture is bounded by the
        // memory of the job alone.
    case PictureKind::Unknown:
        return {};
    }
    return {};
}

QSize mostPictureSize(const PictureProbe &probe, const QByteArray &file)
{
    return mostPictureSize(probe, probe.kind, file, file.size(), [&file](qint64 offset, qint64 length) {
        return offset < 0 || offset > file.size() ? QByteArray() : file.mid(qsizetype(offset), qsizetype(length));
    });
}

} // namespace declaredbounds
