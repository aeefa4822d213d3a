#include "picture/picture_loading.h"

#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/gif_placeholder.h"
#include "picture/image_info.h"
#include "picture/jpeg_codec.h"
#include "picture/pcx_reader.h"
#include "picture/picture_limits.h"
#include "picture/picture_math.h"
#include "picture/tga_reader.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/hinweis.h"
#include "base/meldung.h"

#include <QImageReader>

#include <algorithm>
#include <vector>

namespace {

BildpfadReparatur &reparatur()
{
    static BildpfadReparatur r;
    return r;
}

// The stored path made usable: repaired when a repair is installed, else only its separators.
bool findeBilddatei(QString &pfad)
{
    if (pfad.isEmpty())
        return false;
    if (reparatur())
        return reparatur()(pfad);
    pfad = MitSchraegstrichen(pfad);
    return ExistFileOrFolder(pfad, true);
}

QString endung(const QString &pfad)
{
    return pfad.right(4).toLower();
}

bool istFreeImageEndung(const QString &e)
{
    static const QStringList endungen = {".png", "wbmp", ".pbm", ".pgm", ".ppm", "mraw", ".psd",
                                         "jbig", ".jbg", ".ras", ".iff", ".lbm", ".cut"};
    return endungen.contains(e);
}

bool istMultipageEndung(const QString &e)
{
    return e == QLatin1String(".tif") || e == QLatin1String("tiff") || e == QLatin1String(".mng");
}

bool istJpegEndung(const QString &e)
{
    return e == QLatin1String(".jpg") || e == QLatin1String("jpeg");
}

// The system's picture-file loader: Qt's readers, which look at the content. The size is
// checked before the pixels are read. Null when nothing could be read; `fehler` says why.
QImage systemLader(const QString &pfad, QString *fehler = nullptr)
{
    QImageReader reader(pfad);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && !pictureSizeAllowed(size.width(), size.height())) {
        if (fehler)
            *fehler = QStringLiteral("Das Bild ist zu groß.");
        return QImage();
    }
    reader.setAllocationLimit(int(kMaxPicturePixels * 4 / (1024 * 1024)) + 64);
    QImage img = reader.read();
    if (img.isNull() && fehler)
        *fehler = reader.errorString();
    if (!img.isNull() && !pictureSizeAllowed(img.width(), img.height()))
        return QImage();
    return img;
}

bool systemLader(const QString &pfad, cDIBSection &out)
{
    const QImage img = systemLader(pfad);
    if (img.isNull())
        return false;
    out.CreateFromPicture(img);
    return out.isCreated();
}

// One picture through FreeImage, whatever the ending.
bool freeImageEinzeln(const QString &pfad, cDIBSection &out)
{
    FiBitmap dib = freeImageLade(pfad);
    return dib && FreeImage_BMP_From_DIB(dib.get(), out);
}

// The first page of a multipage file.
bool freeImageMultipage(const QString &pfad, cDIBSection &out)
{
    std::vector<cDIBSection> pages;
    int count = 0;
    if (!FreeImage_MultiPage_Load(pfad, pages, count) || count < 1)
        return false;
    out = std::move(pages.front());
    return true;
}

// The placeholder for a GIF as LadePicture draws it: the GIF's size from its header; below
// 50,000 pixels the placeholder's top-left part at 1:1 (black beyond it), from 50,000 on its
// top-left 200 x 200 stretched to the size. No size, or a size above the pixel limit: the
// whole placeholder.
cDIBSection gifFuerLadePicture(const QString &pfad)
{
    CImageInfo info;
    info.ReadImageInfo(pfad);
    const int w = info.Width(), h = info.Height();
    const cDIBSection &platzhalter = GifPlatzhalter();
    cDIBSection out;
    if (qint64(w) * h == 0 || !pictureSizeAllowed(w, h) || !out.Create(w, h))
        return platzhalter.copy();
    if (qint64(w) * h < 50000)
        platzhalter.PaintPicture(out, 0, 0, w, h, 0, 0);
    else
        platzhalter.StretchPicture(out, 0, 0, w, h, 0, 0, 200, 200);
    return out;
}

// The whole buffer stretched (colour-on-colour) to w x h.
cDIBSection gestreckt(const cDIBSection &src, int w, int h)
{
    cDIBSection out;
    if (out.Create(w, h))
        src.StretchPicture(out, 0, 0, w, h, 0, 0, src.Width(), src.Height());
    return out;
}

// A loaded buffer fitted to the requested size: stretched into a new buffer unless the request
// is smaller in both directions, then reduced exactly.
void passeAn(cDIBSection &buf, int Breite, int Hoehe)
{
    if (Breite <= 0 || Hoehe <= 0)
        return;
    if (Breite >= buf.Width() || Hoehe >= buf.Height()) {
        cDIBSection out = gestreckt(buf, Breite, Hoehe);
        if (out.isCreated())
            buf.swap(out);
    } else {
        buf.effectVerkleinern(Breite, Hoehe, 0, 0);
    }
}

// A picture of the system loader scaled to the requested size.
QImage skaliert(const QImage &img, int Breite, int Hoehe)
{
    cDIBSection src;
    src.CreateFromPicture(img);
    return gestreckt(src, Breite, Hoehe).pictureTo();
}

// A window picture into the box; false (with the message) when it cannot be made.
bool zeige(QImage &Ziel, const cDIBSection &buf, const QString &pfad)
{
    QImage img = buf.pictureTo();
    if (img.isNull()) {
        Meldung(QStringLiteral("Fehler beim laden eines Bildes: ") + pfad + QStringLiteral("\n\nBeschreibung: ") +
                    QStringLiteral("Nicht genügend Speicher für das Bild") + QStringLiteral("\n\nQuelle: ") +
                    QStringLiteral("LadeBilddatei"), meldung::NurOk, QString());
        return false;
    }
    Ziel = std::move(img);
    return true;
}

} // namespace

bool LadeBildInDib(cDIBSection &Dib, const QString &Datei)
{
    QString pfad = Datei;
    if (!findeBilddatei(pfad))
        return false;
    const QString e = endung(pfad);
    cDIBSection out;
    bool ok = false;
    if (e == QLatin1String(".gif")) {
        out = gifFuerLadePicture(pfad);
        ok = out.isCreated();
    } else if (istMultipageEndung(e)) {
        ok = freeImageMultipage(pfad, out);
    } else if (istJpegEndung(e)) {
        ok = LoadJpeg(out, pfad) || systemLader(pfad, out);
    } else if (istFreeImageEndung(e)) {
        ok = freeImageEinzeln(pfad, out);
    } else if (e == QLatin1String(".bmp") || e == QLatin1String(".ico")) {
        ok = systemLader(pfad, out);
    } else if (e == QLatin1String(".wmf") || e == QLatin1String(".emf")) {
        // Metafiles have no decoder here; the hint recommends JPEG or PNG instead.
        ZeigeHinweis(HinweisMetafile);
    }
    // Anything that gave no picture: FreeImage once more, whatever the ending.
    if (!ok)
        ok = freeImageEinzeln(pfad, out);
    if (ok)
        Dib.swap(out);
    return ok;
}

QImage LadePicture(const QString &Datei)
{
    cDIBSection dib;
    if (!LadeBildInDib(dib, Datei))
        return QImage();
    return dib.pictureTo();
}

bool LadeBilddatei(QImage &Ziel, const QString &Datei, int Breite, int Hoehe, int /*Modus*/)
{
    if (Breite < 0 || Hoehe < 0)
        return false;
    QString pfad = Datei;
    if (!findeBilddatei(pfad))
        return false;
    const QString e = endung(pfad);
    const bool angefragt = Breite > 0 && Hoehe > 0;

    if (e == QLatin1String(".gif")) {
        CImageInfo info;
        info.ReadImageInfo(pfad);
        const int w = info.Width(), h = info.Height();
        if (qint64(w) * h == 0) {
            Ziel = QImage();
            return true;
        }
        const cDIBSection &platzhalter = GifPlatzhalter();
        if (!pictureSizeAllowed(w, h))
            return zeige(Ziel, platzhalter, pfad);
        cDIBSection box;
        if (!box.Create(w, h))
            return false;
        const int quelle = qint64(w) * h >= 50000 ? 200 : kGifPlatzhalterSeite;
        platzhalter.StretchPicture(box, 0, 0, w, h, 0, 0, quelle, quelle);
        return zeige(Ziel, box, pfad);
    }

    if (istJpegEndung(e)) {
        Ziel = QImage();
        cDIBSection buf;
        if (LoadJpeg(buf, pfad)) {
            if (!angefragt)
                return zeige(Ziel, buf, pfad);
            const int W = buf.Width(), H = buf.Height();
            if (qint64(H) > 10 * qint64(Hoehe) || qint64(W) > 10 * qint64(Breite)) {
                // Far larger than the box: a third first, then the box.
                const cDIBSection drittel = gestreckt(buf, std::max(1, picmath::Nearest(W / 3.0)),
                                                      std::max(1, picmath::Nearest(H / 3.0)));
                return zeige(Ziel, gestreckt(drittel, Breite, Hoehe), pfad);
            }
            return zeige(Ziel, gestreckt(buf, Breite, Hoehe), pfad);
        }
        const QImage img = systemLader(pfad);
        if (img.isNull())
            return false;
        Ziel = angefragt ? skaliert(img, Breite, Hoehe) : img;
        return !Ziel.isNull();
    }

    if (istMultipageEndung(e) || istFreeImageEndung(e)) {
        cDIBSection buf;
        const bool ok = istMultipageEndung(e) ? freeImageMultipage(pfad, buf) : freeImageEinzeln(pfad, buf);
        if (!ok)
            return false;
        passeAn(buf, Breite, Hoehe);
        return zeige(Ziel, buf, pfad);
    }

    if (e == QLatin1String(".bmp") || e == QLatin1String(".ico") || e == QLatin1String(".wmf") ||
        e == QLatin1String(".emf")) {
        const bool bmp = e == QLatin1String(".bmp");
        if (!bmp)
            Ziel = QImage();
        QString fehler;
        // Metafiles have no decoder here.
        const QImage img = (e == QLatin1String(".wmf") || e == QLatin1String(".emf")) ? QImage()
                                                                                         : systemLader(pfad, &fehler);
        if (img.isNull()) {
            if (bmp && DebugLog)
                Protokoll(QStringLiteral("Module2 - Loadpicture - BMP -> Fehler beim laden: ") + fehler);
            return false;
        }
        Ziel = angefragt ? skaliert(img, Breite, Hoehe) : img;
        return !Ziel.isNull();
    }

    if (e == QLatin1String(".tga")) {
        TgaReader tga;
        tga.setAutoscale(false);
        tga.LoadTGA(pfad);
        // A requested size is not applied to TGA pictures: nothing is shown then.
        if (!tga.IsTGA() || angefragt || !tga.hasPicture())
            return false;
        QImage box(tga.pixelWidth(), tga.pixelHeight(), QImage::Format_RGB32);
        tga.DrawTGA(box);
        if (box.isNull())
            return false;
        Ziel = std::move(box);
        return true;
    }

    if (e == QLatin1String(".pcx")) {
        PcxReader pcx;
        pcx.setAutoscale(false);
        pcx.LoadPCX(pfad);
        // Always shown at its own size.
        if (!pcx.IsPCX() || !pcx.hasPicture())
            return false;
        QImage box(pcx.pixelWidth(), pcx.pixelHeight(), QImage::Format_RGB32);
        pcx.DrawPCX(box);
        if (box.isNull())
            return false;
        Ziel = std::move(box);
        return true;
    }

    return false;
}

void setzeBildpfadReparatur(BildpfadReparatur r)
{
    reparatur() = std::move(r);
}
