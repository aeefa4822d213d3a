#pragma once
// The batch run's ways for an effect list of only turns and mirrors ("Drehen", "Spiegeln"),
// the list made one transform:
// - over a JPEG that is written as a JPEG, the file's coded blocks moved as the browser's turn
//   moves them (jpeg_turn.h): its markers, the bytes after its end and the further pictures of
//   its index come along (over the original only), the EXIF and XMP orientation becomes 1 and
//   the sizes they state those of the result, nothing is decoded. Where the picture's edges do
//   not allow that, it is encoded again at the run's quality with its markers and its sampling.
// - over any other picture written back over itself, the exact way of the browser's turn
//   (picture_turn.h): a PNG, TIFF or BMP keeps its depth (16 bits a sample stay 16), alpha,
//   palette, compression and every chunk or tag; what cannot be written back exactly is left as
//   it is, with the reason.

#include "picture/jpeg_turn.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace stapel {

// The one transform a list of only "Drehen", "Spiegeln" and empty entries makes (an entry with
// a value it does not take counts as none); nothing when the list holds another word or no
// turn or mirror at all.
std::optional<jpegturn::Transform> nurUmformungen(const QStringList &eintraege);

// One file taken the lossless way.
struct Blockweise {
    enum class Stand {
        Anders,    // no JPEG this way takes (or one the decoder may still read another way): the run decodes it
        Fertig,      // `datei` holds the result
        Abgelehnt,   // refused, the message in `meldung`: nothing is written for it
        Unveraendert, // left as it is, why in `meldung` (as it goes on after "Diese Dateien blieben unverändert, ")
        Unlesbar     // refused as the JPEG it is, or as every reader refuses the file (pages none shows),
                     // the reason in `meldung`: not read again another way
    };
    Stand stand = Stand::Anders;
    QByteArray datei;
    int breite = 0; // the source's size
    int hoehe = 0;
    QString meldung;
};

// The file at `pfad` transformed, its EXIF pixel sizes made true of the result; a re-encode at
// `qualitaet`.
Blockweise bearbeiteBlockweise(const QString &pfad, jpegturn::Transform transform, int qualitaet);

// The picture at `pfad`, not a JPEG, transformed the exact way into `datei` (Fertig); a
// picture that way cannot write back exactly is Unveraendert; a file of pages none of which the
// readers show is Unlesbar with their reason; any other it cannot read is left to the run (Anders).
Blockweise bearbeiteGenau(const QString &pfad, jpegturn::Transform transform);

// A result written as a new file is a picture of its own: the bytes after its end (a motion
// photo's video, the further pictures), the index that would name them and what its XMP packet
// says of a video are left out.
void alsEigenesBild(QByteArray &datei);

} // namespace stapel
