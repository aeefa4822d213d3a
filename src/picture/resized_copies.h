#pragma once
// Resized JPEG copies of picture files for HTML albums: the picture at a given size, with the
// picture element's frame drawn around it and a still picture of its lake or panorama effect.

#include <QString>

// Writes a JPEG copy of the picture file Quelle to Ziel (an existing file is replaced), Breite x
// Hoehe pixels (the height comes first; when either is 0 the picture's own size), at the JPEG
// quality Qualitaet (0 means 90 and is set to 90). Rahmen and Effekt are the element's frame and
// effect strings (picture/frame_effect_strings.h). The sixth argument is not used.
//
// A missing source writes nothing. A source that cannot be decoded gives the background (and
// frame) alone. A copy that cannot be written is reported through Meldung. Returns true when
// the copy was written.
bool ErzeugeBilddatei(const QString &Quelle, const QString &Ziel, qint32 Hoehe, qint32 Breite,
                      qint32 &Qualitaet, qint32 sechstes, const QString &Rahmen, const QString &Effekt);
