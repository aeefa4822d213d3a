#pragma once
// The four kinds of page elements, and what the stacking list needs of an open page window:
// bringing the control of one element in front of every other control on the page canvas.
// The page window installs its implementation; until then nothing is raised. Tests install a
// recorder.

#include <QString>

#include <optional>

// The kinds of page elements, in the order in which a rebuilt stacking list lists them
// (texts lowest, search boxes on top).
enum class Elementart { Text, Bild, Panorama, Suchmaschine };

// The kind word as stored in the stacking list: "text", "bild", "panorama", "suchmaschine".
QString artwort(Elementart Art);
// The kind a word names, compared without regard to case; nothing for any other word.
std::optional<Elementart> artAusWort(const QString &Wort);

class EbenenFenster {
public:
    virtual ~EbenenFenster();
    // Brings the control that shows element Index of kind Art on the page window of slot Seite
    // in front of every other control of the window's canvas. False when the window has no
    // such control loaded.
    virtual bool bringeNachVorn(int Seite, Elementart Art, int Index) = 0;
};

// The installed implementation, or nullptr when no page window layer has installed one.
EbenenFenster *ebenenFenster();
// Installs the page windows' implementation; the caller keeps ownership. nullptr removes it.
void setzeEbenenFenster(EbenenFenster *Fenster);
