#pragma once
// JPEG files with the markers a camera or an editor leaves in them (an EXIF block with an
// orientation, an ICC profile, a comment) and with the sampling chosen, and the list of a
// file's markers and its sampling for comparing.

#include "picture/jpeg_codec.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstdio>

#include <jpeglib.h>

namespace jpegmarkers {

inline QByteArray segment(int marker, const QByteArray &payload)
{
    QByteArray s;
    const int len = int(payload.size()) + 2;
    s.append(char(0xFF)).append(char(marker)).append(char(len >> 8)).append(char(len & 0xFF));
    return s + payload;
}

// The numbers of a TIFF structure (an EXIF block) as bytes in its byte order.
struct TiffNumbers {
    bool big = false;
    QByteArray u16(int v) const
    {
        QByteArray b(2, 0);
        b[big ? 0 : 1] = char(v >> 8);
        b[big ? 1 : 0] = char(v & 0xFF);
        return b;
    }
    QByteArray u32(quint32 v) const
    {
        return big ? u16(int(v >> 16)) + u16(int(v & 0xFFFF)) : u16(int(v & 0xFFFF)) + u16(int(v >> 16));
    }
};

// An EXIF block whose first directory holds a camera make and the orientation.
inline QByteArray exifPayload(int orientation, bool bigEndian = false)
{
    const TiffNumbers n{bigEndian};
    auto u16 = [&](int v) { return n.u16(v); };
    auto u32 = [&](quint32 v) { return n.u32(v); };
    QByteArray tiff = QByteArray(bigEndian ? "MM" : "II") + u16(42) + u32(8);
    // Two entries: Make (ASCII, 8 bytes, stored after the directory) and Orientation (SHORT).
    tiff += u16(2);
    tiff += u16(0x010F) + u16(2) + u32(8) + u32(8 + 2 + 2 * 12 + 4);
    tiff += u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0);
    tiff += u32(0);
    tiff += QByteArray("Kamera1\0", 8);
    return QByteArray("Exif\0\0", 6) + tiff;
}

// An EXIF block that states its picture's sizes, as cameras write it: the orientation in the
// first directory (SHORT, or LONG with orientationAsLong), PixelXDimension and PixelYDimension
// (SHORT) in the EXIF directory it points to.
inline QByteArray sizedExifPayload(int orientation, int w, int h, bool bigEndian = false, bool orientationAsLong = false)
{
    const TiffNumbers n{bigEndian};
    auto u16 = [&](int v) { return n.u16(v); };
    auto u32 = [&](quint32 v) { return n.u32(v); };
    auto shortEntry = [&](int tag, int v) { return u16(tag) + u16(3) + u32(1) + u16(v) + u16(0); };
    QByteArray tiff = QByteArray(bigEndian ? "MM" : "II") + u16(42) + u32(8);
    // The first directory, 8 to 38, then the EXIF directory.
    tiff += u16(2);
    tiff += orientationAsLong ? u16(0x0112) + u16(4) + u32(1) + u32(quint32(orientation)) : shortEntry(0x0112, orientation);
    tiff += u16(0x8769) + u16(4) + u32(1) + u32(38);
    tiff += u32(0);
    tiff += u16(2) + shortEntry(0xA002, w) + shortEntry(0xA003, h) + u32(0);
    return QByteArray("Exif\0\0", 6) + tiff;
}

// The JPEG with the segments inserted after its JFIF segment (after SOI when it has none).
inline QByteArray withSegments(const QByteArray &jpeg, const QByteArray &segments)
{
    qsizetype at = 2;
    if (jpeg.size() > 6 && uchar(jpeg[2]) == 0xFF && uchar(jpeg[3]) == 0xE0)
        at = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    return jpeg.left(at) + segments + jpeg.mid(at);
}

// An ICC profile marker (its contents need not be a valid profile for the tests).
inline QByteArray iccPayload()
{
    QByteArray p("ICC_PROFILE\0", 12);
    p.append(char(1)).append(char(1));
    for (int i = 0; i < 300; ++i)
        p.append(char((i * 37) & 0xFF));
    return p;
}

// The JPEG with an EXIF block, an ICC profile and a comment inserted after its JFIF segment
// (after SOI when it has none).
inline QByteArray withCameraMarkers(const QByteArray &jpeg, int orientation, bool bigEndian = false)
{
    return withSegments(jpeg, segment(0xE1, exifPayload(orientation, bigEndian)) + segment(0xE2, iccPayload())
                                  + segment(0xFE, QByteArray("Urlaub am See")));
}

// Every application and comment segment before the first frame marker, whole, in file order.
inline QList<QByteArray> markers(const QByteArray &jpeg)
{
    QList<QByteArray> r;
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const int m = uchar(jpeg[i + 1]);
        const int len = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        if (m == 0xDA || m == 0xC0 || m == 0xC1 || m == 0xC2)
            break;
        if ((m >= 0xE0 && m <= 0xEF) || m == 0xFE)
            r << jpeg.mid(i, 2 + len);
        i += 2 + len;
    }
    return r;
}

// The sampling factors (horizontal, vertical) of each component as the frame header states
// them; empty when the file has none.
inline QList<QPair<int, int>> samplingFactors(const QByteArray &jpeg)
{
    QList<QPair<int, int>> r;
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const int m = uchar(jpeg[i + 1]);
        const int len = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            const int n = i + 9 < jpeg.size() ? uchar(jpeg[i + 9]) : 0;
            for (int c = 0; c < n && i + 12 + 3 * c <= jpeg.size(); ++c) {
                const int hv = uchar(jpeg[i + 11 + 3 * c]);
                r << qMakePair(hv >> 4, hv & 15);
            }
            return r;
        }
        if (m == 0xDA)
            break;
        i += 2 + len;
    }
    return r;
}

// A picture of w x h with fine detail in every channel, coded with the given sampling factors
// (per component, horizontal and vertical), or as a grey picture when only one is given; with
// the markers of a camera. Empty when the encoder refuses the sampling.
inline QByteArray sampledJpeg(int w, int h, const QList<QPair<int, int>> &sampling, int quality)
{
    JpegSamples s;
    s.width = w;
    s.height = h;
    s.components = int(sampling.size()) == 1 ? 1 : 3;
    s.sampleSpace = s.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    s.fileSpace = s.components == 1 ? JCS_GRAYSCALE : JCS_YCbCr;
    for (int c = 0; c < s.components; ++c) {
        s.hSampling[c] = sampling[c].first;
        s.vSampling[c] = sampling[c].second;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < s.components; ++c)
                s.samples.push_back(uchar(c == 0 ? 40 + 3 * x + (x * y) % 23 : c == 1 ? 200 - 2 * y + (x % 3) * 20 : (x + y) % 2 * 90 + x));
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    if (!encodeJpegSamples(s, quality, b))
        return {};
    return withCameraMarkers(b.data(), 1);
}

} // namespace jpegmarkers
