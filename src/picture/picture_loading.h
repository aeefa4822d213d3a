#pragma once
// Loading a picture file for showing it in a window.

#include <QImage>
#include <QString>

// The picture of the file Datei at its own size. A moved file is looked for first
// (PruefeDateiPfad); a missing file or an empty name gives a null picture, without an error.
QImage LadePicture(const QString &Datei);
