#pragma once
// Picture files whose headers are whole and whose picture data are damaged, as a photographer's
// folder may hold them: TIFFs whose strip is junk or zeros, or one strip of twelve junk, a PNG cut
// in half, a JPEG whose coded data are random bytes. The loaders refuse each with a reason; what
// shows or copies pictures is to say so, never to show or write such a file as a black picture.

#include "damaged_strips.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <string>
#include <vector>

namespace damagedpictures {

struct Picture {
    std::string name; // a file name, its ending the file's kind ("junk.tif")
    QByteArray bytes;
};

// A picture of w x h that no coder makes small: neighbouring pixels unrelated.
inline QImage noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    quint32 x = 0x9E3779B9u;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            img.setPixel(i, y, x | 0xFF000000u);
        }
    return img;
}

inline QByteArray encoded(const QImage &img, const char *format)
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return b;
}

// A JPEG of w x h whose header is whole (up to and with its scan header) and whose coded data
// are as many random bytes as the coder wrote (among them what reads as markers), then its end
// marker.
inline QByteArray jpegWithRandomData(int w = 64, int h = 48)
{
    const QByteArray whole = encoded(noise(w, h), "JPEG");
    const qsizetype sos = whole.indexOf("\xFF\xDA");
    if (sos < 0 || sos + 4 > whole.size())
        return {};
    const int laenge = (uchar(whole.at(sos + 2)) << 8) | uchar(whole.at(sos + 3));
    const qsizetype daten = sos + 2 + laenge;
    const qsizetype ende = whole.size() - 2;
    if (daten >= ende)
        return {};
    return whole.left(daten) + damagedstrips::junk(int(ende - daten)) + QByteArray("\xFF\xD9", 2);
}

// A PNG of noise cut after half of its bytes.
inline QByteArray cutPng(int w = 64, int h = 48)
{
    const QByteArray whole = encoded(noise(w, h), "PNG");
    return whole.left(whole.size() / 2);
}

// A 37 x 24 TIFF of twelve strips of two rows each under coding c, all whole but strip 5, which is
// 100 bytes of junk.
inline QByteArray tiffWithOneJunkStripOfTwelve(const damagedstrips::Coding &c)
{
    std::vector<QByteArray> strips(12, damagedstrips::codedStrip(c, 37, 2));
    strips[5] = damagedstrips::junk(100);
    return damagedstrips::withRawStrips(c, 37, 24, 2, strips);
}

// The table: each damaged picture once.
inline std::vector<Picture> all()
{
    const damagedstrips::Coding deflate{"Deflate", COMPRESSION_ADOBE_DEFLATE, false};
    return {
        {"junk.tif", damagedstrips::tiff(deflate, damagedstrips::Damage::Junk)},
        {"zeros.tif", damagedstrips::tiff(deflate, damagedstrips::Damage::Zero)},
        {"one-of-twelve.tif", tiffWithOneJunkStripOfTwelve(deflate)},
        {"cut.png", cutPng()},
        {"random.jpg", jpegWithRandomData()},
    };
}

} // namespace damagedpictures
