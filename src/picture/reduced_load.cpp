#include "picture/reduced_load.h"

#include "picture/area_resample.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_decoders.h"
#include "picture/picture_loading.h"
#include "picture/refusal_reasons.h"

#include <optional>

namespace {

// The size asked for a picture of `datei` x `datei`, or an empty size when the picture stays.
QSize reducedLoadTarget(const ReducedSizeChooser &groesse, QSize datei)
{
    const QSize ziel = groesse ? groesse(datei) : QSize();
    if (ziel.width() <= 0 || ziel.height() <= 0 || ziel.width() > datei.width() || ziel.height() > datei.height())
        return QSize();
    return ziel;
}

} // namespace

bool ladeBildVerkleinert(const QString &Datei, cDIBSection &Dib, const ReducedSizeChooser &groesse, QSize *quelle,
                         refusal::Refusal *fehler)
{
    cDIBSection bild;
    QSize datei;
    std::optional<refusal::Refusal> jpegFehler;
    bool ok = false;
    if (readsAsJpeg(Datei)) {
        const JpegScaleChooser waehle = [&groesse](QSize s) { return reducedLoadTarget(groesse, s); };
        refusal::Refusal gefunden;
        ok = decodeJpegFileScaled(Datei, bild, waehle, &datei, &gefunden);
        if (!ok)
            jpegFehler = gefunden;
    }
    // A JPEG the decoder refused is not read again: the loader would give it the same decoder.
    if (!ok && jpegFehler && jpegRefusalIsFinal(*jpegFehler)) {
        if (fehler)
            *fehler = *jpegFehler;
        return false;
    }
    if (!ok) {
        refusal::Refusal loaderFehler;
        ok = ladeBildFuerHintergrund(bild, Datei, &loaderFehler);
        if (!ok) {
            if (fehler)
                *fehler = jpegFehler ? *jpegFehler : loaderFehler;
            return false;
        }
        datei = QSize(bild.Width(), bild.Height());
    }
    const QSize ziel = reducedLoadTarget(groesse, datei);
    if (ziel.isValid() && ziel != QSize(bild.Width(), bild.Height())) {
        cDIBSection klein;
        if (!flaechenResample(bild, klein, ziel.width(), ziel.height())) {
            if (fehler)
                *fehler = {refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture")};
            return false;
        }
        bild.swap(klein);
    }
    if (quelle)
        *quelle = datei;
    Dib.swap(bild);
    return true;
}
