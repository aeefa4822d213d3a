#pragma once
// The batch run's way for an effect list of only turns and mirrors ("Drehen", "Spiegeln") over
// a JPEG that is written as a JPEG: the list made one transform and the file's coded blocks
// moved as the browser's turn moves them (jpeg_turn.h): its markers, the bytes after its end
// and the further pictures of its index come along (over the original only), the EXIF
// orientation becomes 1 and its pixel sizes those of the result, nothing is decoded. Where the picture's edges do not allow that, it is encoded again at the run's
// quality with its markers and its sampling.

#include "picture/jpeg_turn.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct StapelOptionen;

namespace stapel {

// The one transform a list of only "Drehen", "Spiegeln" and empty entries makes (an entry with
// a value it does not take counts as none); nothing when the list holds another word or no
// turn or mirror at all.
std::optional<jpegturn::Transform> nurUmformungen(const QStringList &eintraege);

// Whether the run writes the result of the picture named `name` as a JPEG file.
bool ergebnisIstJpeg(const StapelOptionen &o, const QString &name);

// One file taken the lossless way.
struct Blockweise {
    enum class Stand {
        Anders,    // no JPEG this way takes (or none that can be read): the run decodes it
        Fertig,    // `datei` holds the result
        Abgelehnt  // refused, the message in `meldung`: nothing is written for it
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

// A result written as a new file is a picture of its own: the bytes after its end (a motion
// photo's video, the further pictures) and the index that would name them are left out.
void alsEigenesBild(QByteArray &datei);

} // namespace stapel
