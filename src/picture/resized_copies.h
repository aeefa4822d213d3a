#pragma once
// Resized JPEG copies of picture files for HTML albums: the picture at a given size, with the
// picture element's frame drawn around it and a still picture of its lake or panorama effect.

#include <QByteArray>
#include <QString>

// Writes a JPEG copy of the picture file Quelle to Ziel (an existing file is replaced), Breite x
// Hoehe pixels (the height comes first; when either is 0 the picture's own size), at the JPEG
// quality Qualitaet (0 means 90 and is set to 90). Rahmen and Effekt are the element's frame and
// effect strings (picture/frame_effect_strings.h). The sixth argument is not used.
//
// A missing source writes nothing and says nothing. A source that is there but gives no picture
// (the loaders refuse it: damaged, cut short) writes nothing either, and Ziel stays as it was: a
// copy of it would show the background (and frame) alone, as if that were the picture. It is
// reported through Meldung with the loader's reason (letzterLadefehler), or, when Fehler is
// given, not shown and that reason put into Fehler, with QuelleUnlesbar (when given) set. A copy
// that cannot be written is reported the same way with the reason (German). Returns true when
// the copy was written.
bool ErzeugeBilddatei(const QString &Quelle, const QString &Ziel, qint32 Hoehe, qint32 Breite,
                      qint32 &Qualitaet, qint32 sechstes, const QString &Rahmen, const QString &Effekt,
                      QString *Fehler = nullptr, bool *QuelleUnlesbar = nullptr);

// The bytes ErzeugeBilddatei writes for the same arguments, into Daten instead of a file (for a
// copy that is to be compared with a file before it takes that file's place). False when it would
// write none: Fehler then holds the reason, or nothing for a missing source. A source the
// loaders refuse gives its loader's reason, with QuelleUnlesbar (when given) set, as there, and
// AlleinNochmal (when given) set where the refusal may not come again read alone
// (refusal::worthATryAlone).
bool erzeugeBilddaten(const QString &Quelle, qint32 Hoehe, qint32 Breite, qint32 &Qualitaet, const QString &Rahmen,
                      const QString &Effekt, QByteArray &Daten, QString &Fehler, bool *QuelleUnlesbar = nullptr,
                      bool *AlleinNochmal = nullptr);

// Writes Daten, the bytes erzeugeBilddaten made, to Ziel as ErzeugeBilddatei writes its copy
// (a file replaced keeps its times and permissions, SaveJpeg). Shows nothing: false with the
// reason (German) in Fehler.
bool schreibeBilddaten(const QByteArray &Daten, const QString &Ziel, QString &Fehler);

// The whole picture of the file Quelle stretched to exactly Breite x Hoehe pixels (its own size
// when either is 0 or less), without frame or effect, written to Ziel as a JPEG file at the quality
// Qualitaet (kept within 1 to 100), whatever Ziel's ending. A source at least that large both ways
// is shrunk by area averaging, a JPEG reduced while it is decoded as far as the size allows
// (ladeBildVerkleinert); a smaller one is stretched. The file goes through a temporary file renamed
// over Ziel (a symbolic link at Ziel is replaced, never written through) without waiting for the
// disk: such a copy can be made again at any time.
//
// Shows nothing: false with the reason in Fehler (German, for a message) when the source cannot
// be read (the loader's reason, as it words it), the copy would exceed the picture limit or the
// file cannot be written; AlleinNochmal (when given) set where the source's refusal may not come
// again read alone (refusal::worthATryAlone). Safe to call from several threads at once; the same
// arguments give the same bytes.
bool schreibeGestreckteKopie(const QString &Quelle, const QString &Ziel, qint32 Breite, qint32 Hoehe, int Qualitaet,
                             QString *Fehler = nullptr, bool *AlleinNochmal = nullptr);
