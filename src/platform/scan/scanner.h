#pragma once
// The program's scanner access over SANE: the list of devices and the acquisition of one
// image. Grey, colour (in one pass or three) and line-art images of 1, 8 or 16 bits per sample
// come back as a 24-bit picture. Every call opens the SANE library and closes it again, one at
// a time; the acquisition may run on a thread of its own and is stopped through its flag.

#include <QImage>
#include <QList>
#include <QString>

#include <atomic>

namespace scanner {

struct Geraet {
    QString name;         // what SANE opens it by
    QString beschreibung; // maker, model and kind, for the choice
};

// The devices SANE finds; false with a text when SANE cannot be started.
bool geraete(QList<Geraet> &Liste, QString *Fehler = nullptr);

enum class Ergebnis { Ok, Abgebrochen, Fehler };

// The state an acquisition shares with the window that waits for it.
struct Lauf {
    std::atomic<bool> abbruch{false};
    std::atomic<int> fortschritt{0}; // 0 to 100
};

// Acquires one image from the device. Stops with Abgebrochen as soon as the flag is set.
Ergebnis holeBild(const QString &Geraet, QImage &Bild, Lauf &Lauf, QString *Fehler = nullptr);

} // namespace scanner
