#pragma once
// The two interpreters of the effect list: the batch run's, which works on the picture being
// edited (its size may change), and the preview run's, which works on the dialog's result
// picture and keeps its size. Both take an entry already split (effektliste::teile).
//
// An entry that cannot be carried out is passed over and leaves the picture as it was: an
// unknown word (letter case counts), the empty entry, missing or non-numeric parameters, a size
// of 0 or less, or a result larger than a picture may be.

#include <QStringList>

#include <functional>

class cDIBSection;
class PictureProgress;
class PictureRandom;

namespace effektliste {

// The frame textures of a run, loaded once before it starts: the picture of a path, nullptr
// when it is not known (the frame then loads the file itself).
using Texturen = std::function<const cDIBSection *(const QString &pfad)>;

// The batch run: one entry on P; S is the run's second buffer (its content afterwards is of no
// meaning). fortschritt is the progress reference every effect but "Schärfen" reports through;
// zufall the random source of "Zufall". True when the entry was carried out.
bool fuehreAus(cDIBSection &P, cDIBSection &S, const QStringList &teile, PictureProgress &fortschritt,
               PictureRandom &zufall, const Texturen &texturen = {});

// The texture path of a "Rahmen" entry's parts, empty when it fills with its colour.
QString rahmenTextur(const QStringList &teile);

// The preview run: one entry on the result picture, whose size stays. waveAnpassen is the
// dialog's current "Bild Anpassen" tick, which the preview takes in place of the entry's
// second parameter. True when the entry changed anything.
bool fuehreVorschauAus(cDIBSection &Ergebnis, const QStringList &teile, bool waveAnpassen, PictureRandom &zufall);

// Whether a picture of w x h may be made.
bool groesseErlaubt(qint64 w, qint64 h);

// What an entry does to the alpha of a picture that has one (picture_alpha.h): it leaves it true
// as it is (it changes each pixel's colour by itself: Kontrast, Helligkeit, Color, SW-Photo,
// Zufall, Button, and the words that do nothing), it moves the pixels, and run on the alpha as
// well moves it alike (Drehen, Spiegeln, Größe, Kachel, Wave, Ripple), or it cannot keep it
// true (it mixes neighbouring pixels or paints a frame over the picture: Emboss, Schärfen,
// WeichZ, Blureffect, RedNoise, Rahmen).
enum class AlphaWirkung { Bleibt, Mitbewegt, Verloren };
AlphaWirkung alphaWirkung(const QString &wort);

} // namespace effektliste
