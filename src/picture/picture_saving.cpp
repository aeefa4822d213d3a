#include "picture/picture_saving.h"

#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/jpeg_codec.h"
#include "platform/safe_file.h"

#include <QImage>
#include <QImageWriter>

namespace {

constexpr int kFormatPng = 13;  // the library's number for PNG
constexpr int kFormatTiff = 18; // and for TIFF

bool speichereBmp(const QImage &img, const QString &Datei, QString *fehler)
{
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
    const QString e = Datei.right(4).toLower();
    if (e == QLatin1String(".jpg") || e == QLatin1String("jpeg"))
        return SaveJpeg(Dib, Datei, Qualitaet, fehler);
    if (e == QLatin1String(".bmp"))
        return speichereBmp(bild ? *bild : Dib.pictureTo(), Datei, fehler);
    if (e == QLatin1String(".png"))
        return freeImageSpeichere(Dib, Datei, kFormatPng, fehler);
    if (e == QLatin1String(".tif") || e == QLatin1String("tiff"))
        return freeImageSpeichere(Dib, Datei, kFormatTiff, fehler);
    return false;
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
