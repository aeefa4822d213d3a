#include "batchtools/core/lossless_batch.h"

#include "batchtools/core/batch_run.h"
#include "batchtools/core/effect_list.h"
#include "picture/image_info.h"
#include "picture/jpeg_segments.h"
#include "picture/picture_file_reader.h"

#include <QFileInfo>

namespace stapel {

std::optional<jpegturn::Transform> nurUmformungen(const QStringList &eintraege)
{
    using jpegturn::Transform;
    Transform gesamt = Transform::None;
    bool umgeformt = false;
    for (const QString &eintrag : eintraege) {
        const QStringList teile = effektliste::teile(eintrag);
        const QString wort = teile.value(0);
        const double wert = effektliste::fuehrendeZahl(teile.value(1));
        Transform t = Transform::None;
        if (wort.isEmpty())
            continue;
        if (wort == QLatin1String("Drehen"))
            t = wert == 90 ? Transform::Rotate90 : wert == -90 ? Transform::Rotate270 : Transform::None;
        else if (wort == QLatin1String("Spiegeln"))
            t = wert == 1 ? Transform::MirrorLeftRight : wert == 0 ? Transform::MirrorTopBottom : Transform::None;
        else
            return std::nullopt;
        umgeformt = true;
        gesamt = jpegturn::followedBy(gesamt, t);
    }
    if (!umgeformt)
        return std::nullopt;
    return gesamt;
}

bool ergebnisIstJpeg(const StapelOptionen &o, const QString &name)
{
    if (!o.ueberschreiben)
        return typEndung(o.dateityp) == QLatin1String("jpg");
    // Over the originals a BMP, PNG or TIFF stays of its type; a JPEG and any other type are
    // written as JPEG (the latter beside the picture).
    const QString typ = name.right(4).toLower();
    return typ != QLatin1String(".bmp") && typ != QLatin1String(".png") && typ != QLatin1String(".tif")
           && typ != QLatin1String("tiff");
}

Blockweise bearbeiteBlockweise(const QString &pfad, jpegturn::Transform transform, int qualitaet)
{
    Blockweise b;
    QByteArray quelle;
    QString fehler;
    // Only a regular file is read: a pipe under a picture's name would never end.
    if (!QFileInfo(pfad).isFile() || !readPictureBytes(pfad, "stapel", quelle, fehler))
        return b;
    CImageInfo info;
    info.readFromBytes(quelle.left(64 * 1024));
    if (info.ImageType() != CImageInfo::Jpeg)
        return b;
    switch (jpegturn::transformJpeg(quelle, transform, b.datei, nullptr, qualitaet)) {
    case jpegturn::Result::Lossless:
    case jpegturn::Result::Reencoded:
        b.stand = Blockweise::Stand::Fertig;
        b.breite = info.Width();
        b.hoehe = info.Height();
        break;
    case jpegturn::Result::FurtherPicturesRefused:
        b.stand = Blockweise::Stand::Abgelehnt;
        b.meldung = QStringLiteral("Die Datei ") + pfad + QStringLiteral(" wurde nicht gedreht: ")
                    + jpegturn::refusalReason();
        break;
    case jpegturn::Result::Unreadable:
        b.datei.clear();
        break;
    }
    return b;
}

void alsEigenesBild(QByteArray &datei)
{
    datei.chop(jpegturn::trailingBytes(datei).size());
    for (const jpegsegments::Segment &s : jpegsegments::applicationSegments(datei))
        if (s.marker == 0xE2 && s.startsWith(datei, "MPF\0", 4)) {
            datei.remove(s.start, s.end - s.start);
            return;
        }
}

} // namespace stapel
