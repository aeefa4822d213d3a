#pragma once
// Saving a picture by the ending of the file name (its lower-cased last four characters):
// ".jpg"/"jpeg" as JPEG at the quality, ".bmp" as a Windows bitmap, ".png" and ".tif"/"tiff"
// as 24-bit PNG and TIFF through FreeImage. Any other ending writes nothing and gives false.
// An existing file is replaced only once the new one is complete; a symbolic link at the name
// is replaced by the file, never written through (platform/safe_file.h).

#include <QString>

class QImage;
class cDIBSection;

// Writes the picture of a picture box. True when the file was written.
bool SpeicherBilddatei(const QImage &Bild, const QString &Datei, int Qualitaet);

// Writes a picture buffer. True when the file was written; fehler (when given) receives the
// system's reason for a failed write (a full disk, no permission), empty when there is none.
bool SpeicherDib(const cDIBSection &Dib, const QString &Datei, int Qualitaet, QString *fehler = nullptr);
