#include "batchtools/core/lossless_batch.h"

#include "batchtools/core/batch_run.h"
#include "batchtools/core/effect_list.h"
#include "picture/image_info.h"
#include "picture/picture_file_reader.h"
#include "picture/picture_metadata.h"

#include <QFileInfo>

#include <cstring>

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

namespace {

bool beginntMit(const QByteArray &b, const jpegturn::MarkerSegment &s, const char *zeichen, qsizetype n)
{
    return s.end - s.payload >= n && std::memcmp(b.constData() + s.payload, zeichen, std::size_t(n)) == 0;
}

// The pixel sizes of the file's EXIF block made those of the w x h result.
void exifWahrMachen(QByteArray &datei, int w, int h)
{
    for (const jpegturn::MarkerSegment &s : jpegturn::markerSegments(datei)) {
        if (s.marker != 0xE1 || !beginntMit(datei, s, "Exif\0\0", 6))
            continue;
        QByteArray exif = datei.mid(s.payload + 6, s.end - s.payload - 6);
        picturemeta::makeExifTrue(exif, w, h, true);
        // The values change in their places: the block keeps its length.
        if (exif.size() == s.end - s.payload - 6)
            datei.replace(s.payload + 6, exif.size(), exif);
        return;
    }
}

} // namespace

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
        if (transform == jpegturn::Transform::Rotate90 || transform == jpegturn::Transform::Rotate270 ||
            transform == jpegturn::Transform::Transpose || transform == jpegturn::Transform::Transverse)
            exifWahrMachen(b.datei, b.hoehe, b.breite);
        else
            exifWahrMachen(b.datei, b.breite, b.hoehe);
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
    for (const jpegturn::MarkerSegment &s : jpegturn::markerSegments(datei))
        if (s.marker == 0xE2 && beginntMit(datei, s, "MPF\0", 4)) {
            datei.remove(s.payload - 4, s.end - s.payload + 4);
            return;
        }
}

} // namespace stapel
