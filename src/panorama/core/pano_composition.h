#pragma once
// The composition of the whole panorama, pair by pair, in preview (from the preview work
// files, searching every pair whose X is 0) or at full size (from the full-size work copies,
// with the preview's X and Y scaled up). Flat: the pairs (0, 1) .. (n-2, n-1); 360 degrees:
// first the closing pair (n-1, 0), whose strip RingDib is painted after the last pair.

#include "panorama/core/pano_job.h"
#include "panorama/core/pano_record.h"
#include "picture/dib_section.h"

#include <QImage>
#include <QStringList>
#include <QVector>

#include <memory>

class PanoArbeitsdateien;
class PanoLeinwand;

struct PanoZeichenAuftrag {
    int Modus = 0;              // 0 preview, -1 full size
    bool pano360 = true;        // "360° Panorma", else "einfaches Panorma"
    int S = 20;                 // seam width (txtSmoth)
    bool Auffuellen = false;    // fill the bands above and below (full size only)
    bool YversatzNivelieren = false; // store the levelling values in the records
    // Full size: the panorama is handed on as the steps that draw it (PanoZeichnung::leinwand),
    // to be saved band by band, and PanoramaDib stays empty.
    bool inBaendern = false;
};

// One pair as it was painted: its pictures, painting mode (StartEnde) and lPos before it.
struct PanoPaar {
    int links = 0;
    int rechts = 0;
    int StartEnde = 0;
    int lPos = 0;
    bool operator==(const PanoPaar &) const = default;
};

struct PanoZeichnung {
    // Preview: the records with the X and Y used (the pairs drawn so far when stopped).
    // Full size: the records as they were given; the drawing scales a copy.
    PanoRecords records;
    // Preview: the panorama, in 360 degrees with its first 100 columns repeated at its end.
    QImage vorschau;
    // Preview: the width of the panorama without that repeat.
    int vorschauBildBreite = 0;
    // Full size: the panorama (empty where it has no area or was asked for in bands).
    cDIBSection PanoramaDib;
    // Full size asked for in bands: the steps that draw the panorama (null where it has no area).
    std::shared_ptr<PanoLeinwand> leinwand;
    QVector<PanoPaar> paare;
    bool abgebrochen = false;
    PanoFehler fehler;
};

// The preview's back colour (&H00C0C0C0&).
inline constexpr uchar kVorschauGrund = 0xC0;

// Draws the panorama of the pictures ListBilder with the records (one per picture). Writes
// the records to the dump file "temp1.mmp" of the work folder first. Reports progress
// (0..1000), the status line (" Bild: i und i+1" appended per pair, "Zeit: " after a search,
// "Fertig" at the end) and, in preview, the preview after every pair. The close flag is tested
// inside the search and after every pair; a pair stopped in its search paints nothing.
PanoZeichnung ZeichnePanorama(const PanoArbeitsdateien &dateien, const QStringList &ListBilder,
                              const PanoRecords &records, const PanoZeichenAuftrag &auftrag,
                              const PanoRueckmeldung &rm);
