#pragma once
// The video maker without its window: the names of the frame files, the rate box, the frame
// format every frame must share, and writing the frames into an AVI video (uncompressed or
// Motion-JPEG).

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class cDib;

namespace avimaker {

// Whether the name's lower-cased last four characters are ".bmp", ".jpg", "jpeg" or ".gif".
bool istUnterstuetzt(const QString &name);

// The frame file's name for a picture: its last three characters replaced by "bmp" (a.jpg
// gives a.bmp, x.jpeg gives x.jbmp). A name already in `vergeben` gets the first free number
// before its extension (a_2.bmp, a_3.bmp ...); the name returned is added to `vergeben`.
QString frameName(const QString &bildname, QSet<QString> &vergeben);

// A folder of its own below "AVITemp" in the program folder for one video maker window, made
// fresh; ends with '/'. Empty when it cannot be made.
QString neuerFrameOrdner();

// Turns each picture (full paths, in the given order) into a BMP frame file in `ordner`
// (frameName). A name that is not supported gives "Diese Datei wird nicht unterstützt" and its path
// (style 16, "Fehler"); a picture that cannot be loaded is named with the loader's reason, a frame
// that cannot be written with the system's; the rest go on.
// `schritt` is called before each picture (from 0). Returns the frame files made, full paths;
// `quellen` (when given) receives for each of them the picture it was made from. Where
// `abgebrochen` answers true after a picture was read (the user broke its read off), the run ends
// there, with nothing said of that picture.
QStringList konvertiere(const QStringList &bilder, const QString &ordner,
                        const std::function<void(int i)> &schritt = {}, QHash<QString, QString> *quellen = nullptr,
                        const std::function<bool()> &abgebrochen = {});

// The frame files of `ordner` in the sorted listing of the folder (full paths).
QStringList sortierteFrames(const QString &ordner);

// Removes the files `dateien` and then the folder `ordner` when it is empty; nothing else.
void raeumeAuf(const QString &ordner, const QStringList &dateien);

// The rate box read as a number with a decimal point up to the first other character, rounded
// (halves to even) and held to 1 .. 30.
int leseRate(const QString &text);

// Width, height and bit count of the first frame accepted; every later frame must match.
struct FrameFormat {
    bool gesetzt = false;
    int breite = 0;
    int hoehe = 0;
    int bits = 0;
};

// Whether the bitmap can be a frame of the video (uncompressed and bottom-up) and matches the
// format (when it is set).
bool passt(const cDib &dib, const FrameFormat &format);

// A picture refused as a frame: its name as the user knows it, and its bitmap's format.
struct Abweichung {
    QString name;
    int breite = 0;
    int hoehe = 0;
    int bits = 0;
};

// The one message for every refused picture: "Chosen bitmap file is a different format!", the
// video's size, and each picture with its own size (the first 20, then how many more).
QString abweichungsText(const FrameFormat &video, const QList<Abweichung> &bilder);

enum class Kompression { Unkomprimiert, MotionJpeg };

struct Einstellung {
    Kompression kompression = Kompression::Unkomprimiert;
    int qualitaet = 90; // 1 .. 100 for Motion-JPEG
    int rate = 1;
};

enum class Ergebnis {
    Fertig,            // every frame written, the video stands at the target
    ErsterFrameFehlt,  // the first frame could not be read; nothing written
    Fehler,            // a write failed; no video at the target
};

struct Rueckmeldung {
    // After frame i (from 0) was written with the frame file it came from.
    std::function<void(int i, const QString &frame)> frameGeschrieben;
};

// Writes the frame files in order into the video `ziel`. A frame that cannot be read (reported
// by cDib) or no longer matches the first is replaced by the previous frame's picture. The
// reason of an Ergebnis::Fehler goes to *fehler.
Ergebnis schreibeVideo(const QString &ziel, const QStringList &frames, const Einstellung &e,
                       const Rueckmeldung &r = {}, QString *fehler = nullptr);

// For tests: a failure planted before frame n (from 0) is written; -1 none.
void setzeSchreibfehlerVorFrame(int n);
// For tests: the segment limit of the videos written (0: the normal 1 GiB).
void setzeSegmentGrenze(qint64 grenze);

} // namespace avimaker
