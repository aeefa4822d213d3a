/*
 * Applies turns and mirrors to whole picture files held in memory. nurUmformungen folds the effect
 * list into one transform; bearbeiteBlockweise takes it to a JPEG and bearbeiteGenau to other
 * kinds of picture. Both read the file, judge it by its bytes rather than its name, and answer
 * with a Blockweise. Its stand starts as Anders, so an early return leaves the file to the
 * caller's own way. The result bytes travel back in datei, which alsEigenesBild trims in place
 * when they become a separate picture.
 */
#include "batchtools/core/lossless_batch.h"

#include "batchtools/core/effect_list.h"
#include "picture/image_info.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_segments.h"
#include "picture/picture_file_reader.h"
#include "picture/picture_probe.h"
#include "picture/picture_turn.h"
#include "picture/turn_proof.h"
#include "picture/xmp_packet.h"

#include <QFileInfo>

namespace stapel {

// Folds the entries in list order, since a turn followed by a mirror differs from the mirror
// followed by the turn. One foreign word ends the fold at once.
std::optional<jpegturn::Transform> nurUmformungen(const QStringList &eintraege)
{
    using jpegturn::Transform;
    Transform gesamt = Transform::None;
    // Kept apart from gesamt because None is also a valid outcome: "Drehen" with 45 gives None and
    // still counts as a transform, whereas a list of empty entries gives nullopt.
    bool umgeformt = false;
    for (const QString &eintrag : eintraege) {
        const QStringList teile = effektliste::teile(eintrag);
        const QString wort = teile.value(0);
        const double wert = effektliste::fuehrendeZahl(teile.value(1));
        Transform t = Transform::None;
        // Skipped before umgeformt is set, so blank entries alone do not make a transform.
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

Blockweise bearbeiteBlockweise(const QString &pfad, jpegturn::Transform transform, int qualitaet)
{
    Blockweise b;
    QByteArray quelle;
    QString fehler;
    // Only a regular file is read: a pipe under a picture's name would never end.
    if (!QFileInfo(pfad).isFile() || !readPictureBytes(pfad, "stapel", quelle, fehler))
        return b;
    CImageInfo info;
    // The kind and size are taken from the first 64 KB only; the transform below gets all the
    // bytes.
    info.readFromBytes(quelle.left(64 * 1024));
    if (info.ImageType() != CImageInfo::Jpeg)
        return b;
    refusal::Refusal grund;
    switch (jpegturn::transformJpeg(quelle, transform, b.datei, nullptr, qualitaet, &grund)) {
    case jpegturn::Result::Lossless:
    case jpegturn::Result::Reencoded:
        b.stand = Blockweise::Stand::Fertig;
        // info was read from the source, so these are the sides before the turn; after a quarter
        // turn the picture in datei has them swapped.
        b.breite = info.Width();
        b.hoehe = info.Height();
        break;
    case jpegturn::Result::FurtherPicturesRefused:
        b.stand = Blockweise::Stand::Abgelehnt;
        b.meldung = QStringLiteral("Die Datei ") + pfad + QStringLiteral(" wurde nicht gedreht: ")
                    + jpegturn::refusalReason();
        break;
    case jpegturn::Result::NotProven:
        b.stand = Blockweise::Stand::Abgelehnt;
        b.meldung = QStringLiteral("Die Datei ") + pfad + QStringLiteral(" wurde nicht gedreht: ")
                    + turnproof::refusalReason();
        break;
    case jpegturn::Result::Unreadable:
        // Whatever the attempt left in datei must not pass for a result. Without a final refusal
        // stand stays Anders, and the caller may still decode the file.
        b.datei.clear();
        if (jpegRefusalIsFinal(grund)) {
            b.stand = Blockweise::Stand::Unlesbar;
            b.meldung = grund.text();
        }
        break;
    }
    return b;
}

namespace {

// Why the exact way leaves a picture as it is, as it goes on after "Diese Dateien blieben
// unverändert, "; empty where the run is to read the file its own way.
QString warumNichtGenau(pictureturn::Result r)
{
    using pictureturn::Result;
    // There is no default label, so a compiler that checks enum switches can point out a result
    // added later.
    switch (r) {
    case Result::SeveralPictures:
        return QStringLiteral("weil sie mehrere Bilder enthalten, von denen nur das erste geschrieben würde");
    case Result::AlphaNotWritable:
        return QStringLiteral("weil ihre Transparenz in ihrem Dateityp nicht geschrieben werden kann");
    case Result::DepthNotWritable:
        return QStringLiteral("weil ihre Farbtiefe in ihrem Dateityp nicht genau geschrieben werden kann");
    case Result::NotTurnable:
        return QStringLiteral("weil ihre Kodierung nicht ohne Verlust wieder geschrieben werden kann");
    case Result::LossyInNamedType:
        return QStringLiteral("weil ihr Bild im Dateityp ihres Namens nicht ohne Verlust geschrieben werden kann");
    case Result::ReadBackFailed:
        return QStringLiteral("weil das geschriebene Bild beim Zurücklesen nicht dem gedrehten glich");
    case Result::NotWritten:
        return QStringLiteral("weil ihr gedrehtes Bild nicht kodiert werden konnte");
    case Result::NotProven:
        return QStringLiteral("weil sich ihr gedrehtes Bild nicht bestätigen ließ");
    case Result::Turned:
    case Result::Unreadable:
    case Result::UnknownKind:
    case Result::FurtherPicturesRefused:
    case Result::NoPageShown:
        break;
    }
    return QString();
}

} // namespace

Blockweise bearbeiteGenau(const QString &pfad, jpegturn::Transform transform)
{
    Blockweise b;
    QByteArray quelle;
    QString fehler;
    // Only a regular file is read: a pipe under a picture's name would never end.
    if (!QFileInfo(pfad).isFile() || !readPictureBytes(pfad, "stapel", quelle, fehler))
        return b;
    const PictureProbe probe = probePictureData(quelle);
    // JPEGs are turned away here because bearbeiteBlockweise handles them; stand stays Anders.
    if (!probe.usable() || probe.kind == PictureKind::Jpeg)
        return b;
    refusal::Refusal grund;
    const pictureturn::Result r = pictureturn::transformPictureFile(quelle, pfad, transform, b.datei, nullptr, &grund);
    if (r == pictureturn::Result::Turned) {
        b.stand = Blockweise::Stand::Fertig;
        b.breite = int(probe.width);
        b.hoehe = int(probe.height);
        return b;
    }
    // From here on nothing was turned, so no bytes may remain beside a refusal.
    b.datei.clear();
    // Refused as every reader refuses it: the run's verdict, not read again.
    if (r == pictureturn::Result::NoPageShown) {
        b.stand = Blockweise::Stand::Unlesbar;
        b.meldung = grund.text();
        return b;
    }
    // The text decides the state: with a reason the file is Unveraendert, and with an empty one,
    // as for UnknownKind, it stays Anders.
    b.meldung = warumNichtGenau(r);
    if (!b.meldung.isEmpty())
        b.stand = Blockweise::Stand::Unveraendert;
    return b;
}

void alsEigenesBild(QByteArray &datei)
{
    // The end is cut first, so the segment search and the XMP edit below work on the picture
    // alone.
    datei.chop(jpegturn::trailingBytes(datei).size());
    // The length 4 makes the zero byte after "MPF" part of the signature.
    for (const jpegsegments::Segment &s : jpegsegments::applicationSegments(datei))
        if (s.marker == 0xE2 && s.startsWith(datei, "MPF\0", 4)) {
            // The segment offsets were measured before this removal and no longer match datei, so
            // the loop has to stop here.
            datei.remove(s.start, s.end - s.start);
            break;
        }
    xmppacket::editJpeg(datei, xmppacket::withoutVideo);
}

} // namespace stapel
