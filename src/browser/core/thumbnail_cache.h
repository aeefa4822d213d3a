#pragma once
// The picture browser's thumbnail cache: one small JPEG file per picture file and size mode in
// "Thumbnails" of the program folder, one cache folder per browsed folder.
//
// A cache file is a complete JPEG of ThumbBreite x ThumbHoehe pixels at quality 50 followed by
// a 15-byte trailer: carriage return, the source's width and height in six decimal digits each
// (left-padded with "0"; of a longer number its last six digits), carriage return, line feed.
// A source wider or higher than six digits hold has a wide block between the JPEG and that
// trailer: carriage return, then its width and height in ten digits each. The 15-byte trailer
// stays the file's last bytes, so every reader of the short form still finds it; the wide block
// is believed only where its numbers end in the trailer's. Files without it read as they always
// did. The stand-in of a file that no decoder reads, or of a media file, has 0 x 0 there, and
// before the trailer the verdict block: carriage return and "URTEIL". A stand-in is written only
// for a refusal of the file's bytes, never for one of the moment (the decoder ended, took too long
// or could not be started, memory ran short, the file could not be opened): such a file is read
// again when it is shown again. A stand-in without the verdict block (written before refusals
// were told apart, perhaps for a decoder's failure) counts as stale, so its file is read once more.
// It carries the source's modification and access times; the currency test compares them.
//
// Everything here runs on any thread: the builder and the writer take buffers of their own.

#include "picture/dib_section.h"
#include "picture/refusal_reasons.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <ctime>
#include <optional>

// The thumbnail size of a size mode: 80 x 60 in mode 1, 382 x 258 in mode 2.
QSize thumbGroesse(int GroessenModus);

// "Thumbnails/" in the program folder (AppPfad, or the program folder when AppPfad is not set).
QString thumbnailWurzel();

// The folder key of a folder: its path with every "/" replaced by "&". A key longer than
// kMaxSchluesselBytes bytes (UTF-8) is cut and ends with "~" and a hash of the whole path, so that
// it fits one name of the file system.
inline constexpr int kMaxSchluesselBytes = 200;
QString thumbOrdnerSchluessel(const QString &Ordner);

// The cache folder of a folder (wurzel, then the folder key), without a trailing "/".
QString thumbOrdnerFuer(const QString &Ordner, const QString &wurzel = thumbnailWurzel());

// Creates the cache root and the cache folder of Ordner when missing and returns the cache
// folder. Failure to create them is not reported: builds then cannot write and say so in their
// result.
QString SetzeThumbnailOrdner(const QString &Ordner, const QString &wurzel = thumbnailWurzel());

// The cache name of a file name: every "." replaced by "&", followed by "G2" in size mode 2.
// A name whose cache file would not fit one name of the file system is cut and hashed like a
// long folder key.
QString getSpDatei(const QString &Datei, int GroessenModus);

// The bytes after the JPEG for a source of W x H pixels: the 15-byte trailer, with the wide
// block before it when W or H has more than six digits.
QByteArray thumbTrailer(qint64 W, qint64 H);
// Reads the source size from the end of a cache file (the wide block when there is one);
// false when the file ends otherwise. *Urteil (when given) tells whether the verdict block stands
// before the trailer.
bool leseThumbTrailer(const QString &Thumbnail, int &W, int &H, bool *Urteil = nullptr);

// Margins of a source of w x h pixels (each at least 1) in a TW x TH thumbnail: centred with
// its proportions, never drawn narrower or lower than 10 pixels. Halves round to even.
struct ThumbRaender {
    int mx = 0;
    int my = 0;
};
ThumbRaender thumbRaender(qint64 w, qint64 h, int TW, int TH);

// How a source of W x H is scaled into a TW x TH thumbnail.
enum class ThumbFall {
    Verkleinern, // larger in both directions: reduced by sampling, margins from W x H
    Drittel,     // far larger in one direction only: stretched to a third first, then fitted
    Strecken,    // otherwise: stretched (small pictures enlarged) into the margins of W x H
};
ThumbFall thumbFall(qint64 W, qint64 H, int TW, int TH);
// The size of the first step of ThumbFall::Drittel: W / 3 x H / 3, each at least 1.
QSize thumbDrittel(qint64 W, qint64 H);

// The least size a reduced decode of a W x H source must cover for the thumbnail to come out as
// from the full picture; an empty size when the full picture is needed.
QSize thumbMindestQuelle(qint64 W, qint64 H, int TW, int TH);

// The thumbnail of a picture: quelle holds the picture, either at its true size W x H or reduced
// (at least thumbMindestQuelle(W, H, TW, TH)); the geometry always follows W x H. A picture larger
// than the thumbnail both ways is shrunk by area averaging. A TW x TH buffer on black; empty when
// memory fails.
cDIBSection zeichneThumbnail(cDIBSection &&quelle, qint64 W, qint64 H, int TW, int TH);

// The pictures that stand in for a source: the media symbol for music and video files, the
// error picture for a file no decoder reads. Drawn by the program, never changed.
const cDIBSection &medienSymbol();
const cDIBSection &fehlerBild();
// True for the endings of media files (the last four characters, any letter case): ".mid",
// ".wav", ".avi", "mpeg", ".mp3", ".mpg", ".mp2", ".mp1", ".cda".
bool istMedienDatei(const QString &Datei);

// A thumbnail as the builder makes it.
struct ThumbnailBild {
    enum Art { Bild, Medien, Fehler };
    cDIBSection bild;      // TW x TH; empty when it could not be made
    int quelleBreite = 0;  // the size written into the trailer: the picture's, 0 x 0 for a stand-in
    int quelleHoehe = 0;
    Art art = Fehler;
    // Why no decoder read the source (Medien, Fehler); nothing for a picture.
    std::optional<refusal::Refusal> ladefehler;
    // A stand-in for a refusal of a kind of the moment (refusal::ofTheMoment): no verdict on the
    // file, never written to the cache.
    bool vomAugenblick = false;
    // The source's times, read before it was decoded.
    bool zeitenBekannt = false;
    timespec zugriff{};
    timespec aenderung{};
};

// Builds the thumbnail of the file Quelle: JPEG files decode reduced by DCT scaling, other
// formats through the picture loaders; an unreadable media file gives the media symbol, any other
// unreadable file (also one above the pixel limit) the error picture, scaled like a source.
ThumbnailBild baueThumbnail(const QString &Quelle, int TW, int TH);
// The stand-in thumbnail baueThumbnail gives a file that gives no picture: the media symbol
// (Medien) or the error picture, scaled into TW x TH like a source.
cDIBSection platzhalterThumbnail(bool Medien, int TW, int TH);

// Writes a built thumbnail as the cache file Ziel: the JPEG at quality 50 (for a stand-in the
// verdict block) and the trailer go to a new temporary file in Ziel's folder, which gets the
// source's times and is renamed over Ziel. Nothing is written when Ziel does not lie in wurzel,
// nor for a stand-in of the moment. False (and fehler says why) when nothing was written; a
// failure to set the times leaves the file written and says so in zeitFehler.
bool schreibeThumbnail(const ThumbnailBild &t, const QString &Ziel, const QString &wurzel = thumbnailWurzel(),
                       QString *fehler = nullptr, QString *zeitFehler = nullptr);

// erzeugeThumbNail: builds the thumbnail of Quelle and writes it as Ziel (a stand-in of the
// moment is not written: Ziel stays as it was). The thumbnail is kept in the result also when
// nothing was written.
struct ThumbnailErgebnis {
    ThumbnailBild thumbnail;
    bool geschrieben = false;
    // Lines for the test-mode log (a source no decoder read, times that could not be set).
    QStringList protokoll;
};
ThumbnailErgebnis erzeugeThumbNail(const QString &Quelle, const QString &Ziel, QSize groesse,
                                   const QString &wurzel = thumbnailWurzel());

// The currency test: both files exist, the thumbnail carries the source's modification time,
// the source's status-change time is not newer than the thumbnail's, the thumbnail's JPEG
// header gives ThumbBreite x ThumbHoehe, and a stand-in (0 x 0 in the trailer) carries the verdict
// block.
bool IstThumbAktuell(const QString &Thumbnail, const QString &Quelldatei, QSize groesse);

// Reads a cache file's picture when it is current; false when it is missing, stale or does not
// decode (then it is to be made again).
bool ladeAktuellesThumbnail(const QString &Thumbnail, const QString &Quelldatei, QSize groesse, cDIBSection &Dib);

// Deletes the thumbnails ("*.jpg", both size modes) in the cache folder ThumbOrdner when it lies
// in wurzel; other folders' caches stay. Returns how many files were deleted.
int loescheThumbnails(const QString &ThumbOrdner, const QString &wurzel = thumbnailWurzel());
