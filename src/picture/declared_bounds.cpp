#include "picture/declared_bounds.h"

#include "picture/jpeg_codec.h"
#include "picture/tiff_structure.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace declaredbounds {

namespace {

// The header's bytes, each read where it lies; -1 past the end of what is at hand.
struct Header {
    const QByteArray &b;
    int u8(qint64 i) const { return i >= 0 && i < b.size() ? uchar(b[qsizetype(i)]) : -1; }
    bool has(qint64 i, qint64 n) const { return i >= 0 && n >= 0 && i + n <= b.size(); }
    qint64 le16(qint64 i) const { return u8(i) | (u8(i + 1) << 8); }
    qint64 be16(qint64 i) const { return (u8(i) << 8) | u8(i + 1); }
    quint32 le32(qint64 i) const { return quint32(le16(i)) | (quint32(le16(i + 2)) << 16); }
    quint32 be32(qint64 i) const { return (quint32(be16(i)) << 16) | quint32(be16(i + 2)); }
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

// A BMP's info header: the old core header states 16-bit sides, the later ones 32-bit sides, a
// top-down bitmap its height as a negative number.
QSize dibSize(const Header &s, qint64 at)
{
    if (!s.has(at, 12))
        return {};
    if (s.le32(at) == 12)
        return sized(s.le16(at + 4), s.le16(at + 6));
    if (!s.has(at, 16))
        return {};
    return sized(qint32(s.le32(at + 4)), std::abs(qint64(qint32(s.le32(at + 8)))));
}

// An icon file shows its first picture: a PNG with its own header, or a DIB of twice its height
// (the mask below the colours).
QSize icoSize(const Header &s, qint64 fileSize, const ByteReader &read)
{
    if (!s.has(6, 16))
        return {};
    const qint64 offset = s.le32(6 + 12);
    if (offset <= 0 || offset >= fileSize)
        return {0, 0};
    const QByteArray image = read(offset, 32);
    const Header i{image};
    if (image.startsWith("\x89PNG\r\n\x1a\n"))
        return i.has(16, 8) ? sized(i.be32(16), i.be32(20)) : QSize();
    const QSize dib = dibSize(i, 0);
    return dib.isValid() ? QSize(dib.width(), dib.height() / 2) : dib;
}

// A GIF is drawn on its logical screen; a first picture that reaches past it (or a screen of no
// size) widens what the reader makes.
QSize gifSize(const Header &s)
{
    if (!s.has(0, 13))
        return {};
    qint64 w = s.le16(6), h = s.le16(8);
    qint64 at = 13;
    if (s.u8(10) & 0x80)
        at += 3 * (qint64(2) << (s.u8(10) & 7));
    while (s.has(at, 1)) {
        const int block = s.u8(at);
        if (block == 0x2C) {
            if (!s.has(at, 9))
                break;
            return sized(std::max(w, s.le16(at + 1) + s.le16(at + 5)), std::max(h, s.le16(at + 3) + s.le16(at + 7)));
        }
        if (block != 0x21)
            break;
        at += 2;
        while (s.has(at, 1) && s.u8(at) != 0)
            at += 1 + s.u8(at);
        ++at;
    }
    // The first picture lies past what was read: its place on the screen is not known here.
    return {};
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

QSize mostPictureSize(PictureKind kind, const QByteArray &head, qint64 fileSize, const ByteReader &read)
{
    const Header s{head};
    switch (kind) {
    case PictureKind::Jpeg: {
        QSize frame;
        return readJpegFrameSize(head, frame) ? QSize(std::max(frame.width(), 0), std::max(frame.height(), 0)) : QSize();
    }
    case PictureKind::Png:
        return s.has(12, 12) && head.mid(12, 4) == "IHDR" ? sized(s.be32(16), s.be32(20)) : QSize();
    case PictureKind::Bmp:
        return dibSize(s, 14);
    case PictureKind::Ico:
        return icoSize(s, fileSize, read);
    case PictureKind::Pcx:
        return s.has(0, 12) ? sized(s.le16(8) - s.le16(4) + 1, s.le16(10) - s.le16(6) + 1) : QSize();
    case PictureKind::Tga:
        return s.has(0, 18) ? sized(s.le16(12), s.le16(14)) : QSize();
    case PictureKind::Gif:
        return gifSize(s);
    case PictureKind::Tiff:
        return tiffSize(head, fileSize, read);
    case PictureKind::Psd:
    case PictureKind::Ras:
    case PictureKind::Iff:
    case PictureKind::Pnm: {
        // Their probe reads the size from the header at the file's start.
        const PictureProbe probe = probePictureData(head);
        return probe.kind == kind ? sized(probe.width, probe.height) : QSize();
    }
    case PictureKind::Mng:
        // The frame size an MNG's header states does not bound the pictures it embeds, which the
        // codec library draws from: no size is read for them, and the picture is bounded by the
        // memory of the job alone.
    case PictureKind::Unknown:
        return {};
    }
    return {};
}

QSize mostPictureSize(PictureKind kind, const QByteArray &file)
{
    return mostPictureSize(kind, file, file.size(), [&file](qint64 offset, qint64 length) {
        return offset < 0 || offset > file.size() ? QByteArray() : file.mid(qsizetype(offset), qsizetype(length));
    });
}

} // namespace declaredbounds
