#pragma once
// The import of the panorama maker: every picture of the list becomes a full-size JPEG work
// copy and a preview JPEG 200 rows high in the window's work folder, and gets its record.

#include "panorama/core/pano_job.h"
#include "panorama/core/pano_record.h"

#include <QStringList>

class PanoArbeitsdateien;

struct PanoImport {
    // One record for each picture of the list that could be read, in the list's order.
    PanoRecords records;
    // The pictures no loader reads, each once in the list's order: left out of the records, the
    // import goes on without them. gruende holds the loader's reason for each, in the same order.
    QStringList nichtLesbar;
    QStringList gruende;
    // The pictures that are read but cannot be worked on (their work file or preview would be
    // wider than a JPEG file can be), left out likewise, each with its reason.
    QStringList nichtVerwendbar;
    QStringList verwendbarGruende;
    // The cell width of the thumbnail strip: the last picture's preview width.
    int ZellBreite = 0;
    // All pictures have one size (the size check).
    bool gleicheGroesse = false;
    // Stopped by the close flag before the last picture.
    bool abgebrochen = false;
    // A work file that could not be written; the import stopped there.
    PanoFehler fehler;

    // Whether the picture was left out (unreadable or not usable).
    bool ausgelassen(const QString &pfad) const { return nichtLesbar.contains(pfad) || nichtVerwendbar.contains(pfad); }
};

// The preview width of a picture of w x h pixels: w * 200 / h, halves to even, at least 1.
int vorschauBreite(int w, int h);

// True when every record has the size of its right neighbour (a single picture always).
bool gleicheGroesse(const PanoRecords &records);

// The message for pictures that no loader reads, each on a line of its own: the path, and ": "
// with its reason where gruende (in the order of pfade) gives one; andereBleiben adds that the
// panorama is made of the others.
PanoFehler bilderNichtLesbar(const QStringList &pfade, const QStringList &gruende, bool andereBleiben);

// The one message for every picture the import left out: those no loader reads as above, then
// those it cannot work on ("Dieses Bild kann für das Panorama nicht verwendet werden:"), each
// with its reason; andereBleiben as above. Not set when none was left out.
PanoFehler bilderAusgelassen(const PanoImport &import, bool andereBleiben);

// Imports the pictures of ListBilder in their order. Reports "Import Bilder", then per picture
// "Lade:", "Skalieren:" and "Speichern:" with the end of the path, progress from 50 upward,
// and at the end progress 0 and "Fertig". The close flag is tested before each picture.
// Nothing happens for an empty list.
PanoImport ImportBilder(PanoArbeitsdateien &dateien, const QStringList &ListBilder,
                        const PanoRueckmeldung &rm);
