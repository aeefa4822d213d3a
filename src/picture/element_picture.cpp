#include "picture/element_picture.h"

#include "picture/dib_section.h"
#include "picture/dib_tiling.h"
#include "picture/frame_effect_strings.h"
#include "picture/picture_cache.h"
#include "picture/picture_limits.h"
#include "picture/picture_math.h"

#include "base/general_helpers.h"

#include <QLocale>

#include <algorithm>

using picmath::Nearest;

namespace {

const QString kZuGross = QStringLiteral("Das Bild ist zu groß.");
const QString kKeinSpeicher = QStringLiteral("Nicht genügend Speicher für das Bild.");

// Icons and metafiles are shown as the file is, whatever the frame, effect and album say.
bool istSymbolOderMetadatei(const QString &Datei)
{
    const QString e = Datei.right(3).toLower();
    return e == QLatin1String("ico") || e == QLatin1String("wmf") || e == QLatin1String("emf");
}

bool istMetadatei(const QString &Datei)
{
    const QString e = Datei.right(3).toLower();
    return e == QLatin1String("wmf") || e == QLatin1String("emf");
}

// The file at its own size, for the control to stretch.
std::shared_ptr<const cDIBSection> dateibild(const QString &Datei)
{
    std::shared_ptr<const cDIBSection> dib = pictureCache().picture(Datei);
    return dib && dib->isCreated() ? dib : nullptr;
}

} // namespace

QImage PictureElementImage::image() const
{
    return file ? file->bildschirmkopie() : picture;
}

bool stillLake(cDIBSection &Bild, double Seegrenze)
{
    if (!Bild.isCreated())
        return true;
    const int w = Bild.Width(), h = Bild.Height();
    const int h2 = Nearest((double(h) + 1.0) / 2.0);
    // The strip shows at least one row and at most the whole picture.
    const int s = std::clamp(Nearest(2.0 * double(h2) * Seegrenze / 100.0), 1, h);
    cDIBSection strip;
    if (!strip.Create(w, h2))
        return false;
    Bild.StretchPicture(strip, 0, 0, w, h2, 0, 0, w, s);
    strip.PaintPicture(Bild, 0, 0, -1, -1);
    PictureProgress fortschritt;
    strip.effectWaves(6, 1, fortschritt);
    strip.PaintPicture(Bild, 0, h2, -1, -1);
    return true;
}

void drawFrameBackground(cDIBSection &Dib, const FrameFields &Rahmen, const QString &Textur)
{
    if (Textur.isEmpty())
        Dib.effectFarbflaeche(Rahmen.Farbe);
    else
        KachleBildInDib(Dib, Textur);
    PictureProgress fortschritt;
    Dib.effectRahmen(Rahmen.Licht, Rahmen.Schatten, Rahmen.Breite, 1, fortschritt);
}

PictureElementImage pictureForElement(const QString &Datei, int Breite, int Hoehe, const QString &Rahmenstring,
                                      const QString &Effektstring, bool Verkleinern)
{
    PictureElementImage ergebnis;
    if (istSymbolOderMetadatei(Datei)) {
        if (!istMetadatei(Datei)) {
            ergebnis.file = dateibild(Datei);
            ergebnis.unreadable = !ergebnis.file && !Datei.isEmpty();
        }
        return ergebnis;
    }
    const FrameFields rahmen = parseFrameString(Rahmenstring);
    if (!rahmen.Rahmen && !Verkleinern) {
        ergebnis.file = dateibild(Datei);
        ergebnis.unreadable = !ergebnis.file && !Datei.isEmpty();
        return ergebnis;
    }

    ergebnis.rendered = true;
    const int W = Breite, H = Hoehe;
    if (W < 1 || H < 1)
        return ergebnis;
    if (!pictureSizeAllowed(W, H)) {
        ergebnis.failure = kZuGross;
        ergebnis.file = dateibild(Datei);
        return ergebnis;
    }

    // The decoded file is shared: a lake is made on a copy of its own.
    std::shared_ptr<const cDIBSection> quelle = pictureCache().picture(Datei);
    if (quelle && !quelle->isCreated())
        quelle.reset();
    ergebnis.unreadable = !quelle && !Datei.isEmpty();
    const EffectFields effekt = parseEffectString(Effektstring);
    if (quelle && effekt.isLake()) {
        auto see = std::make_shared<cDIBSection>(quelle->copy());
        if (!see->isCreated() || !stillLake(*see, lakeBorder(effekt.felder.at(2))))
            ergebnis.failure = kKeinSpeicher;
        else
            quelle = std::move(see);
    }

    cDIBSection leinwand;
    if (!leinwand.Create(W, H)) {
        ergebnis.failure = kKeinSpeicher;
        return ergebnis;
    }
    if (rahmen.Rahmen) {
        // A texture that names no file (a folder, a missing file) gives the frame's colour.
        drawFrameBackground(leinwand, rahmen, ExistFileOrFolder(rahmen.Textur, true) ? rahmen.Textur : QString());
        if (quelle) {
            // Far outside the element the result is the same; the extents stay within int.
            const qint64 B = std::clamp<qint64>(rahmen.Breite, -1'000'000'000, 1'000'000'000);
            quelle->StretchPicture(leinwand, int(B), int(B), int(W - 2 * B), int(H - 2 * B), 0, 0, quelle->Width(),
                                   quelle->Height());
        }
    } else if (quelle) {
        quelle->StretchPicture(leinwand, 0, 0, W, H, 0, 0, quelle->Width(), quelle->Height());
    }
    ergebnis.picture = leinwand.takePicture();
    if (ergebnis.picture.isNull() && ergebnis.failure.isEmpty())
        ergebnis.failure = kKeinSpeicher;
    return ergebnis;
}
