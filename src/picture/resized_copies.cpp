#include "picture/resized_copies.h"

#include "picture/dib_section.h"
#include "picture/element_picture.h"
#include "picture/frame_effect_strings.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_limits.h"
#include "picture/picture_loading.h"
#include "picture/picture_math.h"
#include "picture/reduced_load.h"
#include "picture/refusal_reasons.h"

#include "base/general_helpers.h"
#include "base/message.h"
#include "platform/safe_file.h"
#include "platform/system_error.h"

#include <QBuffer>
#include <QChar>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <optional>

using picmath::Nearest;

namespace {

// The picture's top rows that a still lake shows: Nearest(sh * percent / 100 + 2), kept
// within the picture.
int lakeRows(int sh, double prozent)
{
    return std::clamp(Nearest(double(sh) * prozent / 100.0 + 2.0), 0, sh);
}

// Stretches the lake's rows of src into the rectangle (left, top, width, height) of dest.
void drawLake(const cDIBSection &src, cDIBSection &dest, int left, int top, int width, int height, double prozent)
{
    const int rows = lakeRows(src.Height(), prozent);
    if (rows < 1 || width < 1 || height < 1)
        return;
    src.StretchPicture(dest, left, top, width, height, 0, 0, src.Width(), rows);
}

// True when the panorama src, fitted to the given height, stays within the pixel limit.
bool panoramaFits(const cDIBSection &src, int hoehe)
{
    const double breite = std::ceil(double(src.Width()) * double(hoehe) / double(src.Height()));
    return breite <= double(kMaxPicturePixels) && pictureSizeAllowed(qint64(breite), hoehe);
}

// The picture inside a frame of width R of a W x H copy; false when the copy would exceed the
// pixel limit.
bool drawFramed(cDIBSection &src, cDIBSection &arbeit, const EffectFields &effekt, int R)
{
    const int W = arbeit.Width(), H = arbeit.Height();
    // A frame width far below 0 puts the picture's rectangle far outside the copy; beyond a
    // billion pixels the part inside looks the same, and the rectangle's size still fits an int
    // (the copy is at most 100 million pixels wide or high).
    R = std::max(R, -1'000'000'000);
    const qint64 iw64 = qint64(W) - 2 * qint64(R), ih64 = qint64(H) - 2 * qint64(R);
    // Nothing is left inside the frame.
    if (!src.isCreated() || iw64 < 1 || ih64 < 1)
        return true;
    const int iw = int(iw64), ih = int(ih64);
    if (const std::optional<double> see = effekt.lakeProzent()) {
        drawLake(src, arbeit, R, R, iw, Nearest(double(ih) / 2.0 + 2.0), *see);
    } else if (effekt.isPano()) {
        if (!panoramaFits(src, ih))
            return false;
        src.effectFitTo(100'000'000, ih);
        // The panorama, repeated side by side when narrower than the window, and the copy
        // widened to hold it.
        const qint64 reihe = src.Width() < iw ? qint64(src.Width()) * (iw / src.Width() + 1) : src.Width();
        if (!pictureSizeAllowed(reihe, src.Height()) || !pictureSizeAllowed(std::max(qint64(W), 2 * qint64(R) + reihe), H))
            return false;
        if (src.Width() < iw)
            src.effectKachelnSelbst(iw / src.Width(), 0);
        const int sw = src.Width(), sh = src.Height();
        const qint64 rest = 2 * qint64(R) + sw - W;
        arbeit.effectErweitern(0, 0, int(std::clamp<qint64>(rest, 0, INT_MAX)), 0);
        src.PaintPicture(arbeit, R, R, iw, ih, 0, 0);
        if (rest > 0)
            src.PaintPicture(arbeit, W, R, int(std::min<qint64>(rest, INT_MAX)), sh, iw, 0);
    } else {
        src.StretchPicture(arbeit, R, R, iw, ih, 0, 0, src.Width(), src.Height());
    }
    return true;
}

// False when the copy would exceed the pixel limit.
bool drawUnframed(cDIBSection &src, cDIBSection &arbeit, const EffectFields &effekt)
{
    if (!src.isCreated())
        return true;
    const int W = arbeit.Width(), H = arbeit.Height();
    if (const std::optional<double> see = effekt.lakeProzent()) {
        drawLake(src, arbeit, 0, 0, W, Nearest(double(H) / 2.0 + 2.0), *see);
    } else if (effekt.isPano()) {
        // The whole panorama at the copy's height; the width asked for plays no part.
        if (!panoramaFits(src, H))
            return false;
        src.effectFitTo(100'000'000, H);
        cDIBSection pano;
        if (pano.Create(src.Width(), src.Height())) {
            src.PaintPicture(pano, 0, 0, -1, -1, 0, 0);
            arbeit.swap(pano);
        }
    } else {
        src.StretchPicture(arbeit, 0, 0, W, H, 0, 0, src.Width(), src.Height());
    }
    return true;
}

// Where a copy of W x H draws its source in one stretch (every frame and effect but the
// panorama): the rectangle of a source of size `whole` it draws, the size it draws it at and
// the place; none where it draws nothing of the source. As drawFramed and drawUnframed draw it.
struct Einzeichnung {
    QPoint an;
    NearestDraw zeichnung;
};

std::optional<Einzeichnung> einzeichnung(const FrameFields &rahmen, const EffectFields &effekt, int W, int H, QSize whole)
{
    if (W < 1 || H < 1 || whole.isEmpty() || effekt.isPano())
        return std::nullopt;
    int links = 0, oben = 0, w = W, h = H;
    if (rahmen.Rahmen) {
        const int R = std::max(rahmen.Breite, -1'000'000'000);
        const qint64 iw64 = qint64(W) - 2 * qint64(R), ih64 = qint64(H) - 2 * qint64(R);
        if (iw64 < 1 || ih64 < 1)
            return std::nullopt;
        links = oben = R;
        w = int(iw64);
        h = int(ih64);
    }
    if (const std::optional<double> see = effekt.lakeProzent()) {
        const int zeilen = lakeRows(whole.height(), *see);
        const int seeHoehe = Nearest(double(h) / 2.0 + 2.0);
        if (zeilen < 1 || seeHoehe < 1)
            return std::nullopt;
        return Einzeichnung{{links, oben}, {QRect(0, 0, whole.width(), zeilen), QSize(w, seeHoehe)}};
    }
    return Einzeichnung{{links, oben}, {QRect(QPoint(0, 0), whole), QSize(w, h)}};
}

} // namespace

namespace {

// What zeichneKopie made of a copy.
enum class Zeichnung {
    Fehlt,    // the source is not there (no reason)
    Unlesbar, // the loaders refuse the source (their reason)
    ZuGross,  // the copy would be beyond the picture limit
    Fertig,   // arbeit holds the copy
};

// The working picture of a copy that ErzeugeBilddatei writes: the source at Breite x Hoehe with
// its frame and effect drawn. A source that gives no picture draws nothing: drawn, it would be
// the frame around black; Grund then holds the loader's reason.
Zeichnung zeichneKopie(const QString &Quelle, qint32 Hoehe, qint32 Breite, const QString &Rahmen, const QString &Effekt,
                       cDIBSection &arbeit, QString &Grund, bool *alleinNochmal = nullptr)
{
    const FrameFields rahmen = parseFrameString(Rahmen);
    const EffectFields effekt = parseEffectString(Effekt);
    if (!ExistFileOrFolder(Quelle, false))
        return Zeichnung::Fehlt;

    cDIBSection src;
    // A JPEG the decoder refused is not read again (the loader would give it the same decoder); a
    // name LoadJpeg does not try leaves it a file of no JPEG.
    refusal::Refusal jpegFehler{refusal::Kind::NotAPicture, {}};
    // A copy of a size given draws its source once, mostly much smaller: the decoder hands back
    // that drawing alone where it can, not the whole picture.
    std::optional<Einzeichnung> einzeichnen;
    const NearestDrawChooser waehle = [&](QSize whole) -> std::optional<NearestDraw> {
        einzeichnen = einzeichnung(rahmen, effekt, Breite, Hoehe, whole);
        return einzeichnen ? std::optional<NearestDraw>(einzeichnen->zeichnung) : std::nullopt;
    };
    bool gezeichnet = false;
    if (!(Breite != 0 && Hoehe != 0 ? LoadJpegDrawn(src, Quelle, waehle, gezeichnet, &jpegFehler)
                                     : LoadJpeg(src, Quelle, &jpegFehler))
        && (jpegRefusalIsFinal(jpegFehler) || !ladeBildInDib(src, Quelle))) {
        const refusal::Refusal r =
            jpegRefusalIsFinal(jpegFehler) ? jpegFehler : letzteVerweigerung().value_or(refusal::Refusal{});
        Grund = jpegRefusalIsFinal(jpegFehler) ? jpegFehler.text() : letzterLadefehler();
        if (alleinNochmal)
            *alleinNochmal = refusal::worthATryAlone(r.kind);
        return Zeichnung::Unlesbar;
    }
    if (gezeichnet && einzeichnen) {
        // The drawing, placed as the whole picture would have been drawn.
        const int W = Breite, H = Hoehe;
        if (!pictureSizeAllowed(W, H))
            return Zeichnung::ZuGross;
        if (arbeit.Create(W, H)) {
            if (rahmen.Rahmen)
                drawFrameBackground(arbeit, rahmen, rahmen.Textur);
            const QSize zu = einzeichnen->zeichnung.to;
            src.StretchPicture(arbeit, einzeichnen->an.x(), einzeichnen->an.y(), zu.width(), zu.height(), 0, 0,
                               zu.width(), zu.height());
        }
        return Zeichnung::Fertig;
    }

    int W = Breite, H = Hoehe;
    if (W == 0 || H == 0) {
        W = src.Width();
        H = src.Height();
    }

    // A size from a page record may ask for any number of pixels: a copy beyond the limit every
    // picture is held to is not made.
    bool zuGross = W > 0 && H > 0 && !pictureSizeAllowed(W, H);
    if (!zuGross && arbeit.Create(W, H)) {
        if (rahmen.Rahmen) {
            // A texture that cannot be read leaves the background black.
            drawFrameBackground(arbeit, rahmen, rahmen.Textur);
            zuGross = !drawFramed(src, arbeit, effekt, rahmen.Breite);
        } else {
            zuGross = !drawUnframed(src, arbeit, effekt);
        }
    }
    return zuGross ? Zeichnung::ZuGross : Zeichnung::Fertig;
}

} // namespace

bool ErzeugeBilddatei(const QString &Quelle, const QString &Ziel, qint32 Hoehe, qint32 Breite,
                      qint32 &Qualitaet, qint32 /*sechstes*/, const QString &Rahmen, const QString &Effekt,
                      QString *Fehler, bool *QuelleUnlesbar)
{
    if (QuelleUnlesbar)
        *QuelleUnlesbar = false;
    const auto scheitern = [&](const QString &Grund) {
        if (Fehler)
            *Fehler = Grund;
        else
            Meldung(QStringLiteral("Speichern des Bildes ") + Ziel + QStringLiteral(" mißlungen!") + QChar(13) + Grund,
                    meldung::Kritisch, QStringLiteral("Fehler"));
        return false;
    };
    if (Qualitaet == 0)
        Qualitaet = 90;
    cDIBSection arbeit;
    QString grund;
    switch (zeichneKopie(Quelle, Hoehe, Breite, Rahmen, Effekt, arbeit, grund)) {
    case Zeichnung::Fehlt:
        return false;
    case Zeichnung::Unlesbar:
        if (QuelleUnlesbar)
            *QuelleUnlesbar = true;
        if (Fehler)
            *Fehler = grund;
        else
            Meldung(QStringLiteral("Das Bild ") + Quelle + QStringLiteral(" kann nicht gelesen werden.") + QChar(13) + grund,
                    meldung::Kritisch, QStringLiteral("Fehler"));
        return false;
    case Zeichnung::ZuGross:
        return scheitern(QStringLiteral("Das Bild ist zu groß."));
    case Zeichnung::Fertig:
        break;
    }

    if (!SaveJpeg(arbeit, Ziel, Qualitaet, &grund))
        return scheitern(grund.isEmpty() ? QStringLiteral("Das Bild kann nicht geschrieben werden.") : grund);
    return true;
}

bool erzeugeBilddaten(const QString &Quelle, qint32 Hoehe, qint32 Breite, qint32 &Qualitaet, const QString &Rahmen,
                      const QString &Effekt, QByteArray &Daten, QString &Fehler, bool *QuelleUnlesbar, bool *AlleinNochmal)
{
    Fehler.clear();
    Daten.clear();
    if (QuelleUnlesbar)
        *QuelleUnlesbar = false;
    if (AlleinNochmal)
        *AlleinNochmal = false;
    if (Qualitaet == 0)
        Qualitaet = 90;
    cDIBSection arbeit;
    switch (zeichneKopie(Quelle, Hoehe, Breite, Rahmen, Effekt, arbeit, Fehler, AlleinNochmal)) {
    case Zeichnung::Fehlt:
        return false;
    case Zeichnung::Unlesbar:
        if (QuelleUnlesbar)
            *QuelleUnlesbar = true;
        return false;
    case Zeichnung::ZuGross:
        Fehler = QStringLiteral("Das Bild ist zu groß.");
        return false;
    case Zeichnung::Fertig:
        break;
    }
    QBuffer puffer(&Daten);
    if (!puffer.open(QIODevice::WriteOnly) || !encodeJpegTo(arbeit, Qualitaet, puffer)) {
        Daten.clear();
        Fehler = QStringLiteral("Das Bild kann nicht geschrieben werden.");
        return false;
    }
    return true;
}

bool schreibeBilddaten(const QByteArray &Daten, const QString &Ziel, QString &Fehler)
{
    if (SaveJpegBytes(Daten, Ziel, &Fehler))
        return true;
    if (Fehler.isEmpty())
        Fehler = QStringLiteral("Das Bild kann nicht geschrieben werden.");
    return false;
}

bool schreibeGestreckteKopie(const QString &Quelle, const QString &Ziel, qint32 Breite, qint32 Hoehe, int Qualitaet,
                             QString *Fehler, bool *AlleinNochmal)
{
    if (AlleinNochmal)
        *AlleinNochmal = false;
    const auto scheitern = [Fehler](const QString &Text) {
        if (Fehler)
            *Fehler = Text;
        return false;
    };
    const bool eigeneGroesse = Breite <= 0 || Hoehe <= 0;
    if (!eigeneGroesse && !pictureSizeAllowed(Breite, Hoehe))
        return scheitern(QStringLiteral("Das Bild ist zu groß."));

    cDIBSection src;
    const QSize ziel = eigeneGroesse ? QSize() : QSize(Breite, Hoehe);
    refusal::Refusal grund;
    if (!ladeBildVerkleinert(Quelle, src, [ziel](QSize) { return ziel; }, nullptr, &grund) || !src.isCreated()) {
        if (AlleinNochmal)
            *AlleinNochmal = refusal::worthATryAlone(grund.kind);
        return scheitern(grund.text());
    }

    cDIBSection kopie;
    if (eigeneGroesse || (src.Width() == Breite && src.Height() == Hoehe)) {
        kopie.swap(src);
    } else {
        if (!kopie.createForOverwrite(Breite, Hoehe))
            return scheitern(QStringLiteral("Zu wenig Speicher für das Bild."));
        src.StretchPicture(kopie, 0, 0, Breite, Hoehe, 0, 0, src.Width(), src.Height());
    }

    SafeSaveFile datei(Ziel);
    datei.setDurable(false);
    if (!datei.open(QIODevice::WriteOnly) || !encodeJpegTo(kopie, std::clamp(Qualitaet, 1, 100), datei)
        || !datei.commit())
        return scheitern(QStringLiteral("Speichern mißlungen: ") + systemFehlertext(datei.errorString()));
    return true;
}
