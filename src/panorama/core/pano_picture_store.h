#pragma once
// The full-size pictures the import has decoded, kept for the full-size drawing, so that it need
// not decode the work copies once more.
//
// A picture is kept under the path of its work copy together with the state of that file when it
// was decoded (platform/file_state.h): the drawing takes it only while the file is still that
// very file, unchanged; a changed file is decoded again. The store holds at most its bound of
// pixel memory: the import keeps the pictures it decodes while they fit (reserviere), the
// drawing decodes the others itself. The drawing takes each picture out (it works on it in
// place), so the store empties as the drawing goes on.
//
// Beside them it keeps the previews the import made, for as long as it lives: the preview drawings,
// made again and again while the user works, copy them instead of decoding the preview files. They
// are the pixels each preview file was written from and take about as much memory as the preview
// panorama drawn from them.
//
// Thread-safe: the import and the drawing work on several pictures at once.

#include "platform/file_state.h"

#include <QMutex>
#include <QString>

#include <memory>
#include <unordered_map>

class cDIBSection;

class PanoBildspeicher
{
public:
    // A bound of 0 keeps no full-size picture.
    explicit PanoBildspeicher(qint64 grenzeBytes);
    ~PanoBildspeicher();
    PanoBildspeicher(const PanoBildspeicher &) = delete;
    PanoBildspeicher &operator=(const PanoBildspeicher &) = delete;

    // The bound for a panorama window: a quarter of the memory the machine has available now, at
    // most 256 MiB (0 where the system tells nothing).
    static qint64 standardGrenze();

    // The bytes a w x h picture takes in the store.
    static qint64 bytesFuer(int w, int h);

    // Room for `bytes` more beside what is kept and reserved; true when it is within the bound
    // and is now reserved for one picture (lege takes it over).
    bool reserviere(qint64 bytes);

    // Keeps `bild` (left empty) as the picture of the file at `pfad`, decoded while the file had
    // the state `stand`, in room reserved for it before (`reserviert` bytes, given back when the
    // picture is not kept). A picture kept for the path before is replaced. Nothing is kept for a
    // file not there (a null state).
    void lege(const QString &pfad, const Dateistand &stand, cDIBSection &bild, qint64 reserviert);

    // Takes the picture of the file at `pfad` out of the store into `bild` when the file is still
    // the one it was decoded from, unchanged; false (and `bild` unchanged) otherwise. The picture
    // of a file changed since is dropped.
    bool nimm(const QString &pfad, cDIBSection &bild);

    // Keeps `bild` (left empty) as the preview written to the file at `pfad`, which then had the
    // state `stand`, outside the bound.
    void legeVorschau(const QString &pfad, const Dateistand &stand, cDIBSection &bild);
    // A copy of the preview kept for the file at `pfad` into `bild` while the file is still the one
    // written from it, unchanged; false (and `bild` unchanged) otherwise.
    bool vorschau(const QString &pfad, cDIBSection &bild) const;

    // Drops every picture and preview (reserved room stays reserved).
    void leere();

    // Pixel memory kept and reserved, in bytes.
    qint64 belegt() const;
    qint64 grenze() const { return m_grenze; }

private:
    struct Eintrag;
    const qint64 m_grenze;
    mutable QMutex m_mutex;
    qint64 m_belegt = 0;
    std::unordered_map<QString, std::unique_ptr<Eintrag>> m_bilder;
    std::unordered_map<QString, std::unique_ptr<Eintrag>> m_vorschauen;
};
