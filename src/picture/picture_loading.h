#pragma once
// Loading picture files. The lower-cased last four characters of the name choose how the
// picture is shown; what the file holds, as the header probe tells it (picture_probe.h),
// chooses the decoder, so a file under a wrong or misleading name never reaches a decoder
// meant for another format. A stored path whose file is missing is repaired first through
// the installed path repair (see setzeBildpfadReparatur).
//
//   ".gif"                          no decoder: a placeholder of the GIF's size (CImageInfo)
//   ".jpg", "jpeg"                  LadeBilddatei: a JPEG is shrunk in two steps for a far
//                                   smaller box; anything else is read by its content
//   ".tif", "tiff", ".mng"          by content; a TIFF or MNG gives its first readable page
//   ".wmf", ".emf"                  the metafile hint (LadePicture), no metafile decoder
//   ".tga", ".pcx"                  LadeBilddatei: the program's own readers, as the name says
//   every other ending              by content (LadeBilddatei: only the endings it knows:
//                                   ".png", "wbmp", ".pbm", ".pgm", ".ppm", "mraw", ".psd",
//                                   "jbig", ".jbg", ".ras", ".iff", ".lbm", ".cut", ".bmp", ".ico")
//
// By content: JPEG through LoadJpeg's decoder; BMP and ICO through the program's own bitmap
// decoder (bmp_reader.h); PSD and IFF (ILBM, PBM) through the program's own readers
// (psd_reader.h, iff_reader.h); PCX and TGA through the program's own readers (also content
// the probe cannot name, when the name ends in ".tga" or ".pcx"); GIF through Qt's reader;
// PNG, TIFF, MNG, Netpbm and Sun raster through the codec library, which is told the format
// the probe found and gets the file only when the declared size is allowed (a TIFF page only
// when the codec decodes each of its strips, tiffreader::decodeRefusal: the library would show
// a strip it cannot decode as black, and the refusal carries the codec's reason); anything else
// gives no picture. PCX, TGA, BMP, PSD and IFF files thus never reach a foreign decoder (the
// library's readers of them are not safe for damaged files).

#include <QImage>
#include <QString>

#include "picture/jpeg_scale.h"
#include "picture/refusal_reasons.h"

#include <functional>
#include <optional>

class cDIBSection;

// The picture of the file Datei at its own size; a null picture when the file is missing or
// cannot be decoded (never an error).
QImage LadePicture(const QString &Datei);

// The same into a picture buffer, without the window picture's copy. False, and Dib
// unchanged, when there is no picture.
bool ladeBildInDib(cDIBSection &Dib, const QString &Datei);

// The same for a picture that is only to be shown or printed smaller: a JPEG (by what the file
// holds) is decoded reduced by the largest of the codec's scales whose result still covers the
// size `mindestens` asks for the size its frame declares (an empty size: whole); every other
// picture comes whole. quelle (when given) receives the size of the picture in the file.
bool ladeBildInDib(cDIBSection &Dib, const QString &Datei, const JpegScaleChooser &mindestens, QSize *quelle = nullptr);

// As ladeBildInDib for work off the window thread: the path is taken as it stands (no repair)
// and no hint is shown (a metafile name is read by what the file holds). fehler, when given,
// receives the reason for a false. Safe to call from several threads at once.
bool ladeBildFuerHintergrund(cDIBSection &Dib, const QString &Datei, refusal::Refusal *fehler = nullptr);

// Puts the picture of the file into Ziel (a picture box's picture). With Breite and Hoehe
// both above 0 the picture is scaled to Breite x Hoehe without keeping its proportions; with
// either 0 it keeps its own size. Modus has no effect. True when the picture was put into
// Ziel; false otherwise (Ziel may have been cleared by then). Negative sizes give false.
bool LadeBilddatei(QImage &Ziel, const QString &Datei, int Breite, int Hoehe, int Modus = 0);

// How many picture files LadePicture, ladeBildInDib and LadeBilddatei have opened (found and
// gone on to read) since the program started, in every thread. Measurements and tests read it
// to see that a step reads no file.
int bildDateiLesungen();

// Why the last LadePicture, ladeBildInDib or LadeBilddatei of this thread gave no picture
// (a reader's refusal, the probe's, a file not found); nothing after one that gave a picture.
// The loaders themselves show no message.
std::optional<refusal::Refusal> letzteVerweigerung();
// Its words, as the user is shown them; empty after a load that gave a picture.
QString letzterLadefehler();
// Whether that load gave no picture because no file was found (the path mended as far as it
// could be), rather than a file that is there being refused; false after one that gave a picture.
bool letzteBilddateiFehlte();

// Makes `grund` what letzteVerweigerung() tells of this thread's last load, of a file that is
// there: for a store that answers a load with the verdict it keeps for the unchanged file
// instead of reading it again.
void setzeLetzteVerweigerung(const refusal::Refusal &grund);

// Why ladeBildInDib gives no picture for the file Datei, told without decoding it: from the open
// and the header probe (picture_probe.h), as the loader judges a file before any decoder sees it.
// The refusal then (a file that cannot be opened, holds no picture of a format the program reads,
// or declares what the probe refuses); none where the loader hands the file to a decoder, which
// may still find its data damaged. A GIF is shown as a placeholder of the size its header gives
// and is judged by its open alone. A path that names no regular file is left to the caller (it
// is missing rather than unreadable), as is a metafile, which is never read. Safe to call from
// several threads at once.
std::optional<refusal::Refusal> ladegrundNachKopf(const QString &Datei);

// Mends a stored picture path whose file is missing: true when a file exists at Pfad afterwards,
// which then names it. The album model installs its repair at start-up (it knows the album's
// folders); without one a path counts as it stands, backslashes taken as separators.
using BildpfadReparatur = std::function<bool(QString &Pfad)>;
void setzeBildpfadReparatur(BildpfadReparatur reparatur);
