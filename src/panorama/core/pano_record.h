#pragma once
// The picture record of the panorama maker and the record dump "temp1.mmp".

#include "platform/record_io.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// One record per picture of the panorama, in the order of the picture list at import time.
// Record i also carries the pair (picture i, its right neighbour).
struct PanoRecord {
    qint32 BestZeile = 0;   // overlap X of the pair; 0 = not yet found
    qint16 vonLinks = 0;    // side flag of the pair (always 0)
    qint32 Yvers = 0;       // vertical offset Y of the pair
    qint32 YKorrektur = 0;  // levelling: previous Yvers - YMittel
    qint32 YMittel = 0;     // levelling: mean Yvers
    qint32 Breite = 0;      // picture size in pixels
    qint32 Hoehe = 0;
    qint32 VorschauBreite = 0; // preview size in pixels (height 200)
    qint32 VorschauHoehe = 0;
    QString Datei;          // source path at import

    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, BestZeile);
        MM_FIELD(ar, vonLinks);
        MM_FIELD(ar, Yvers);
        MM_FIELD(ar, YKorrektur);
        MM_FIELD(ar, YMittel);
        MM_FIELD(ar, Breite);
        MM_FIELD(ar, Hoehe);
        MM_FIELD(ar, VorschauBreite);
        MM_FIELD(ar, VorschauHoehe);
        MM_FIELD(ar, Datei);
    }
};

using PanoRecords = QVector<PanoRecord>;

// The records one after the other, no header and no count (36 bytes plus the path in
// Windows-1252 each).
QByteArray panoRecordBytes(const PanoRecords &records);

// Writes the records from the start of the file Panodatei without emptying it first, so the
// tail of a longer older file stays. False when the file cannot be written.
bool schreibePanodatei(const QString &Panodatei, const PanoRecords &records);
