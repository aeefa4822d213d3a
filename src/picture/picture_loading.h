#pragma once
// Loading picture files by their ending: the lower-cased last four characters of the name
// choose the decoder, never the content. A stored path whose file is missing is repaired
// first through the installed path repair (see setzeBildpfadReparatur).
//
//   ".gif"                          no decoder: a placeholder of the GIF's size (CImageInfo)
//   ".tif", "tiff", ".mng"          FreeImage, first page of a multipage file
//   ".jpg", "jpeg"                  LoadJpeg; when that fails, the system loader
//   ".png", "wbmp", ".pbm", ".pgm", ".ppm", "mraw", ".psd", "jbig", ".jbg", ".ras", ".iff",
//   ".lbm", ".cut"                  FreeImage, one picture
//   ".bmp", ".ico"                  the system loader (Qt's readers)
//   ".wmf", ".emf"                  no decoder here: the metafile hint, then no picture
//   ".tga", ".pcx"                  the program's own readers (LadeBilddatei)
// LadePicture and LadeBildInDib try FreeImage once more on any file that gave no picture,
// whatever its ending (so TGA and PCX files come from FreeImage there).

#include <QImage>
#include <QString>

#include <functional>

class cDIBSection;

// The picture of the file Datei at its own size; a null picture when the file is missing or
// cannot be decoded (never an error).
QImage LadePicture(const QString &Datei);

// The same into a picture buffer, without the window picture's copy. False, and Dib
// unchanged, when there is no picture.
bool LadeBildInDib(cDIBSection &Dib, const QString &Datei);

// Puts the picture of the file into Ziel (a picture box's picture). With Breite and Hoehe
// both above 0 the picture is scaled to Breite x Hoehe without keeping its proportions; with
// either 0 it keeps its own size. Modus has no effect. True when the picture was put into
// Ziel; false otherwise (Ziel may have been cleared by then). Negative sizes give false.
bool LadeBilddatei(QImage &Ziel, const QString &Datei, int Breite, int Hoehe, int Modus = 0);

// Mends a stored picture path whose file is missing: true when a file exists at Pfad afterwards,
// which then names it. The album model installs its repair at start-up (it knows the album's
// folders); without one a path counts as it stands, backslashes taken as separators.
using BildpfadReparatur = std::function<bool(QString &Pfad)>;
void setzeBildpfadReparatur(BildpfadReparatur reparatur);
