#pragma once
// Saving a picture by the ending of the file name (its lower-cased last four characters):
// ".jpg"/"jpeg" as JPEG at the quality, ".bmp" as a Windows bitmap, ".png" and ".tif"/"tiff"
// as 24-bit PNG and TIFF through FreeImage. Any other ending writes nothing and gives false.
// An existing file is replaced only once the new one is complete; a symbolic link at the name
// is replaced by the file, never written through (platform/safe_file.h).

#include <QByteArray>
#include <QString>

class QImage;
class cDIBSection;
namespace picturemeta {
struct Metadata;
}

// Writes the picture of a picture box. True when the file was written.
bool SpeicherBilddatei(const QImage &Bild, const QString &Datei, int Qualitaet);

// Writes a picture buffer. True when the file was written; fehler (when given) receives the
// system's reason for a failed write (a full disk, no permission), empty when there is none.
bool SpeicherDib(const cDIBSection &Dib, const QString &Datei, int Qualitaet, QString *fehler = nullptr);

// What a picture written from a picture file carries beside its pixels.
struct Beiwerk {
    // Its alpha as a grey picture of its size (picture_alpha.h); null or empty: opaque.
    const cDIBSection *alpha = nullptr;
    // The source's blocks (picture_metadata.h); null: none.
    const picturemeta::Metadata *quelle = nullptr;
    bool gedreht = false;          // turned or mirrored against the source
    bool achsenGetauscht = false;  // turned an odd number of quarters
    bool mitAnhang = false;        // written over its JPEG source: the bytes after its end follow
};

// Encodes the picture into the bytes of a file of the type of the name's ending, as SpeicherDib
// chooses it: with its alpha where the type holds one (PNG, TIFF, and BMP as a 32-bit bitmap;
// never JPEG) and the source's blocks as picture_metadata.h says; a JPEG from a JPEG source
// coded with the source's sampling (its axes swapped with the picture's), a TIFF from a TIFF with
// its lossless compression and, where it was so, its colours multiplied by the alpha. False for
// an empty picture, an alpha of another size, a type of none of these, or a refusing encoder.
bool kodiereBild(const cDIBSection &Dib, const QString &Datei, int Qualitaet, const Beiwerk &beiwerk, QByteArray &out);
