#include "picture/resized_copies.h"

#include "picture/dib_section.h"
#include "picture/dib_tiling.h"
#include "picture/frame_effect_strings.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_loading.h"
#include "picture/picture_math.h"

#include "shell/core/general_helpers.h"
#include "shell/core/meldung.h"

#include <algorithm>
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

// The picture inside a frame of width R of a W x H copy.
void drawFramed(cDIBSection &src, cDIBSection &arbeit, const EffectFields &effekt, int R)
{
    const int W = arbeit.Width(), H = arbeit.Height();
    const qint64 iw64 = qint64(W) - 2 * qint64(R), ih64 = qint64(H) - 2 * qint64(R);
    // Nothing is left inside the frame.
    if (!src.isCreated() || iw64 < 1 || ih64 < 1)
        return;
    const int iw = int(iw64), ih = int(ih64);
    if (const std::optional<double> see = effekt.lakeProzent()) {
        drawLake(src, arbeit, R, R, iw, Nearest(double(ih) / 2.0 + 2.0), *see);
    } else if (effekt.isPano()) {
        src.effectFitTo(100'000'000, ih);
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
}

void drawUnframed(cDIBSection &src, cDIBSection &arbeit, const EffectFields &effekt)
{
    if (!src.isCreated())
        return;
    const int W = arbeit.Width(), H = arbeit.Height();
    if (const std::optional<double> see = effekt.lakeProzent()) {
        drawLake(src, arbeit, 0, 0, W, Nearest(double(H) / 2.0 + 2.0), *see);
    } else if (effekt.isPano()) {
        // The whole panorama at the copy's height; the width asked for plays no part.
        src.effectFitTo(100'000'000, H);
        cDIBSection pano;
        if (pano.Create(src.Width(), src.Height())) {
            src.PaintPicture(pano, 0, 0, -1, -1, 0, 0);
            arbeit.swap(pano);
        }
    } else {
        src.StretchPicture(arbeit, 0, 0, W, H, 0, 0, src.Width(), src.Height());
    }
}

} // namespace

bool ErzeugeBilddatei(const QString &Quelle, const QString &Ziel, qint32 Hoehe, qint32 Breite,
                      qint32 &Qualitaet, qint32 /*sechstes*/, const QString &Rahmen, const QString &Effekt)
{
    const FrameFields rahmen = parseFrameString(Rahmen);
    const EffectFields effekt = parseEffectString(Effekt);
    if (Qualitaet == 0)
        Qualitaet = 90;
    if (!ExistFileOrFolder(Quelle, false))
        return false;

    cDIBSection src;
    if (!LoadJpeg(src, Quelle))
        src.CreateFromPicture(LadePicture(Quelle));

    int W = Breite, H = Hoehe;
    if (W == 0 || H == 0) {
        W = src.isCreated() ? src.Width() : 0;
        H = src.isCreated() ? src.Height() : 0;
    }

    // The working picture of this copy.
    cDIBSection arbeit;
    if (arbeit.Create(W, H)) {
        if (rahmen.Rahmen) {
            if (rahmen.Textur.isEmpty())
                arbeit.effectFarbflaeche(rahmen.Farbe);
            else
                KachleBildInDib(arbeit, rahmen.Textur);
            PictureProgress fortschritt;
            arbeit.effectRahmen(rahmen.Licht, rahmen.Schatten, rahmen.Breite, 1, fortschritt);
            drawFramed(src, arbeit, effekt, rahmen.Breite);
        } else {
            drawUnframed(src, arbeit, effekt);
        }
    }

    if (!SaveJpeg(arbeit, Ziel, Qualitaet)) {
        Meldung(QStringLiteral("Speichern des Bildes ") + Ziel + QStringLiteral(" mißlungen!"), 16,
                QStringLiteral("Fehler"));
        return false;
    }
    return true;
}
