#pragma once
// JPEG files straight into and out of the picture buffer (libjpeg-turbo).

#include <QString>

class cDIBSection;

// Decodes the JPEG file Datei into Dib: 24 bits, bottom-up, blue-green-red, a grey picture
// as equal channels. Only names ending in "jpg" or "jpeg" (any letter case) are tried.
// Returns false for a missing, unreadable, broken or truncated file; Dib is then unchanged.
bool LoadJpeg(cDIBSection &Dib, const QString &Datei);

// Encodes Dib into the JPEG file Datei at the quality Qualitaet (1 to 100). An existing file
// is replaced only once the new one is complete, and keeps its modification and access times
// and its permission bits; a symbolic link at Datei is replaced, never written through
// (platform/safe_file.h). An empty buffer is refused before the file is touched.
bool SaveJpeg(const cDIBSection &Dib, const QString &Datei, int Qualitaet);
