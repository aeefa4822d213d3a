/*
 * Turns a picture buffer into a file, or into the bytes of one, in the format that the last four
 * characters of the name select. SpeicherDib, and SpeicherBilddatei for endings other than BMP,
 * meet in speichere, which writes the pixels alone. kodiereBild writes no file: it codes into
 * memory, adds the alpha and the source's metadata, and sets its output only once the coder has
 * succeeded. The endings are spelled out in speichere, bekannteEndung and kodiereBild, so a new
 * format has to be added to all three.
 */
#include "picture/picture_saving.h"

#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_alpha.h"
#include "picture/picture_metadata.h"
#include "platform/safe_file.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <FreeImage.h>

#include <cstring>

namespace {

constexpr int kFormatPng = 13;  // the library's number for PNG
constexpr int kFormatTiff = 18; // and for TIFF

bool speichereBmp(const QImage &img, const QString &Datei, QString *fehler)
{
    // A null picture gives false and leaves fehler as it was, because no write was tried and the
    // system has no reason to give.
    if (img.isNull())
        return false;
    SafeSaveFile out(Datei);
    if (out.open(QIODevice::WriteOnly)) {
        QImageWriter writer(&out, "bmp");
        // 24 bits a pixel: the writer keeps no alpha for an opaque format.
        if (writer.write(img.convertToFormat(QImage::Format_RGB32)) && out.commit())
            return true;
    }
    if (fehler)
        *fehler = out.failureReason();
    return false;
}

bool speichere(const cDIBSection &Dib, const QImage *bild, const QString &Datei, int Qualitaet, QString *fehler)
{
    // Four characters of a name ending ".jpeg" or ".tiff" leave no room for the dot, which is why
    // those two are compared without it.
    const QString e = Datei.right(4).toLower();
    if (e == QLatin1String(".jpg") || e == QLatin1String("jpeg"))
        return SaveJpeg(Dib, Datei, Qualitaet, fehler);
    // The caller's own picture is used where there is one; only a bare buffer has to be converted
    // first.
    if (e == QLatin1String(".bmp"))
        return speichereBmp(bild ? *bild : Dib.pictureTo(), Datei, fehler);
    if (e == QLatin1String(".png"))
        return freeImageSpeichere(Dib, Datei, kFormatPng, fehler);
    if (e == QLatin1String(".tif") || e == QLatin1String("tiff"))
        return freeImageSpeichere(Dib, Datei, kFormatTiff, fehler);
    return false;
}

// Writes the low `bytes` bytes of v, lowest first, whatever the machine's byte order: 138 in four
// bytes becomes 8A 00 00 00. The array must already reach past at + bytes.
void setzeLe(QByteArray &b, qsizetype at, quint32 v, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        b[at + k] = char((v >> (8 * k)) & 0xFF);
}

// A bitmap with a version 5 header: 32 bits with the alpha in the fourth byte (bit fields), or
// 24 bits without; an RGB profile embedded after the pixels. Rows bottom-up, as the buffer
// holds them.
QByteArray bmpV5(const cDIBSection &Dib, const cDIBSection *alpha, const QByteArray &icc)
{
    const int w = Dib.Width(), h = Dib.Height();
    const bool mitAlpha = alpha && alpha->isCreated();
    // Rows of 24 bits are padded to a multiple of four bytes: a width of 5 needs 15 bytes and
    // takes (15 + 3) / 4 * 4 = 16. Rows of 32 bits need no padding.
    const qint64 zeile = mitAlpha ? qint64(w) * 4 : (qint64(w) * 3 + 3) / 4 * 4;
    const qint64 pixelStart = 14 + 124;
    const qint64 pixelBytes = zeile * h;
    // Zero filling covers the row padding and every header field not set below.
    QByteArray b(qsizetype(pixelStart + pixelBytes), '\0');
    b[0] = 'B';
    b[1] = 'M';
    setzeLe(b, 2, quint32(pixelStart + pixelBytes + icc.size()), 4);
    setzeLe(b, 10, quint32(pixelStart), 4);
    setzeLe(b, 14, 124, 4);
    setzeLe(b, 18, quint32(w), 4);
    setzeLe(b, 22, quint32(h), 4);
    setzeLe(b, 26, 1, 2);
    setzeLe(b, 28, mitAlpha ? 32 : 24, 2);
    // Compression 3 announces bit fields, so the four masks below have to be set with it; 0 is
    // plain uncompressed data.
    setzeLe(b, 30, mitAlpha ? 3 : 0, 4);
    setzeLe(b, 34, quint32(pixelBytes), 4);
    setzeLe(b, 38, 3780, 4);
    setzeLe(b, 42, 3780, 4);
    if (mitAlpha) {
        setzeLe(b, 54, 0x00FF0000, 4);
        setzeLe(b, 58, 0x0000FF00, 4);
        setzeLe(b, 62, 0x000000FF, 4);
        setzeLe(b, 66, 0xFF000000, 4);
    }
    // 'MBED' for an embedded profile, else 'sRGB'.
    setzeLe(b, 70, icc.isEmpty() ? 0x73524742 : 0x4D424544, 4);
    setzeLe(b, 14 + 108, 4, 4);
    if (!icc.isEmpty()) {
        // The profile's place counts from the start of the info header, not of the file, so the 14
        // bytes of the file header are left out: 124 + pixelBytes here is byte 138 + pixelBytes of
        // the file, where the return below appends the profile.
        setzeLe(b, 14 + 112, quint32(124 + pixelBytes), 4);
        setzeLe(b, 14 + 116, quint32(icc.size()), 4);
    }
    for (int r = 0; r < h; ++r) {
        const uchar *s = Dib.scanLine(r);
        uchar *d = reinterpret_cast<uchar *>(b.data()) + pixelStart + qint64(r) * zeile;
        if (!mitAlpha) {
            // Only the w * 3 bytes of colour are copied; the padding stays zero.
            std::memcpy(d, s, std::size_t(w) * 3);
            continue;
        }
        const uchar *a = alpha->scanLine(r);
        for (int x = 0; x < w; ++x, s += 3, a += 3, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            // The alpha picture is grey, so one of its three channels is enough.
            d[3] = a[0];
        }
    }
    return b + icc;
}

// The library's flags for a TIFF of the source's lossless compression; its default (LZW) else.
int tiffFlags(int compression)
{
    switch (compression) {
    case 1: return TIFF_NONE;
    case 8: return TIFF_ADOBE_DEFLATE;
    case 32946: return TIFF_DEFLATE;
    case 32773: return TIFF_PACKBITS;
    default: return TIFF_LZW;
    }
}

bool bekannteEndung(const QString &Datei)
{
    const QString e = Datei.right(4).toLower();
    return e == QLatin1String(".jpg") || e == QLatin1String("jpeg") || e == QLatin1String(".bmp") ||
           e == QLatin1String(".png") || e == QLatin1String(".tif") || e == QLatin1String("tiff");
}

} // namespace

bool SpeicherBilddatei(const QImage &Bild, const QString &Datei, int Qualitaet)
{
    if (Bild.isNull() || !bekannteEndung(Datei))
        return false;
    // A BMP is written straight from the picture, without the detour through a buffer.
    if (Datei.right(4).toLower() == QLatin1String(".bmp"))
        return speichereBmp(Bild, Datei, nullptr);
    cDIBSection dib;
    dib.CreateFromPicture(Bild);
    return dib.isCreated() && speichere(dib, &Bild, Datei, Qualitaet, nullptr);
}

bool SpeicherDib(const cDIBSection &Dib, const QString &Datei, int Qualitaet, QString *fehler)
{
    if (fehler)
        fehler->clear();
    if (!Dib.isCreated())
        return false;
    return speichere(Dib, nullptr, Datei, Qualitaet, fehler);
}

bool kodiereBild(const cDIBSection &Dib, const QString &Datei, int Qualitaet, const Beiwerk &beiwerk, QByteArray &out)
{
    // An alpha buffer that was never created counts as none, and the picture is opaque.
    const cDIBSection *alpha = beiwerk.alpha && beiwerk.alpha->isCreated() ? beiwerk.alpha : nullptr;
    // The sizes must agree because bmpV5 walks the alpha's rows with the picture's width and
    // height.
    if (!Dib.isCreated() || (alpha && (alpha->Width() != Dib.Width() || alpha->Height() != Dib.Height())))
        return false;
    // An empty set of metadata stands in for a missing source, so the code below needs no null
    // checks.
    static const picturemeta::Metadata keine;
    const picturemeta::Metadata &m = beiwerk.quelle ? *beiwerk.quelle : keine;
    picturemeta::Result r;
    r.width = Dib.Width();
    r.height = Dib.Height();
    r.reoriented = beiwerk.gedreht;
    r.axesSwapped = beiwerk.achsenGetauscht;
    r.trailing = beiwerk.mitAnhang;
    const QString e = Datei.right(4).toLower();
    if (e == QLatin1String(".jpg") || e == QLatin1String("jpeg")) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        JpegSampling sampling;
        // The reading stands before the test for swapped axes because it fills `sampling` for an
        // unswapped picture too. For a quarter turn, colour halved across (2 by 1) becomes colour
        // halved down (1 by 2).
        if (m.kind == picturemeta::Kind::Jpeg && readJpegSampling(m.jpeg, sampling) && beiwerk.achsenGetauscht)
            std::swap(sampling.hSampling, sampling.vSampling);
        if (!encodeJpegTo(Dib, Qualitaet, buffer, sampling))
            return false;
        out = picturemeta::intoJpeg(buffer.data(), m, r);
        return true;
    }
    if (e == QLatin1String(".bmp")) {
        // Qt's writer below receives neither alpha nor profile, so either one calls for the
        // version 5 header.
        if (alpha || !m.icc.isEmpty()) {
            out = bmpV5(Dib, alpha, m.icc);
            return true;
        }
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "bmp");
        if (!writer.write(Dib.pictureTo().convertToFormat(QImage::Format_RGB32)))
            return false;
        out = buffer.data();
        return true;
    }
    r.alpha = alpha != nullptr;
    if (e == QLatin1String(".png")) {
        QByteArray bytes;
        if (!freeImageKodiere(Dib, alpha, kFormatPng, 0, bytes))
            return false;
        out = picturemeta::intoPng(bytes, m, r);
        return true;
    }
    if (e == QLatin1String(".tif") || e == QLatin1String("tiff")) {
        r.associatedAlpha = alpha && m.associatedAlpha;
        cDIBSection multipliziert;
        if (r.associatedAlpha) {
            // The colours are multiplied in a copy, since the caller's buffer must keep its plain
            // colours.
            multipliziert = Dib.copy();
            picturealpha::multiply(multipliziert, *alpha);
        }
        QByteArray bytes;
        // A source that is no TIFF passes 0, which tiffFlags answers with LZW.
        if (!freeImageKodiere(r.associatedAlpha ? multipliziert : Dib, alpha, kFormatTiff,
                              tiffFlags(m.kind == picturemeta::Kind::Tiff ? m.tiffCompression : 0), bytes))
            return false;
        out = picturemeta::intoTiff(bytes, m, r);
        return true;
    }
    return false;
}
