#pragma once
// The album wizard's plan: what the wizard window keeps current while it runs and leaves behind
// on "Fertig" for the album build.
//
// The hand-over, as the build reads it when tmrWizzard fires (the wizard window is closed then):
//   WizardSeiten    elements 1 to n (n >= 1) are the planned pages in the order they were added;
//                   element 0 is a placeholder. Each page has its Name ("WSeite" and a number,
//                   unique among the album's pages and the other planned pages when it was made)
//                   and its Bilder: elements 1 to m (m >= 0), element 0 a placeholder, of which
//                   only Datei is filled, the full path the picture chooser returned (unchecked).
//   WizardRahmen    the frame string for every picture, in the picture elements' form
//                   (schreibeRahmenstring): "Breite,Licht,Schatten,Farbe,Textur,Flag," with
//                   "None" for no texture, Farbe -1 while no colour was ever set, Flag 1 when
//                   every picture gets a frame; untouched "15,50,50,-1,None,0,".
//   Optionen.WizardDesign  the full path of the chosen design's preview "*.jpg" in the catalogue
//                   folder "Vorlagen" of the program folder; its template is the same path with
//                   "vor" for the last three characters. Names no existing file when the
//                   catalogue is empty.
//   Album.Verzeichnis  the album folder, ending with '/', existing.
//
// Everything here works without windows; the wizard window is its only writer.

#include "album/album_records.h"

#include <QString>
#include <QStringList>

#include <optional>

struct WizardSeite {
    DynArray<BildTyp> Bilder; // 1..m the pictures; 0 a placeholder
    QString Name;
};

extern DynArray<WizardSeite> WizardSeiten; // 1..n the pages; 0 a placeholder
extern QString WizardRahmen;

// ---- pages and pictures --------------------------------------------------------------------

// Basis followed by 1, 2, ...: the first name that is neither a page of the album's list nor a
// planned page (compared exactly).
QString NeuerSeitenname(const QString &Basis);

// A new plan of one page without pictures, named by the album's page list alone.
void neuerWizardplan();

// Appends a page named NeuerSeitenname("WSeite"); returns its index.
int fuegeWizardseiteHinzu();

// Appends the pictures a chooser returned (full paths, in their order) to page Seite (1..n).
// Returns how many were added.
int fuegeWizardbilderHinzu(int Seite, const QStringList &Pfade);

// Removes picture Bild (1..m) of page Seite; the pictures after it move one place down. False
// when there is no such picture.
bool loescheWizardbild(int Seite, int Bild);

// ---- design --------------------------------------------------------------------------------

// The catalogue folder "Vorlagen" of the program folder, ending with '/'.
QString designordner();

// The designs: the names of the "*.jpg" files of Ordner, sorted by name.
QStringList designliste(const QString &Ordner);

// The template file of a design preview: the last three characters replaced by "vor".
QString designvorlage(const QString &Design);

// The frame look of a design: colour and texture of its template's page template. Black and no
// texture when the template is missing or cannot be read.
struct Rahmenvorgabe {
    qint32 Farbe = 0;
    QString Textur;
};
Rahmenvorgabe rahmenAusDesign(const QString &Design);

// ---- frame ---------------------------------------------------------------------------------

// The frame string of the wizard's step 4.
QString wizardRahmenstring(qint32 Breite, qint32 Licht, qint32 Schatten, qint32 Farbe, const QString &Textur,
                           bool Rahmen);

// ---- folder --------------------------------------------------------------------------------

// The proposed album folder: Album.Verzeichnis when it is an existing folder, else the first
// "MeinAlbum" & n in the user's documents folder that does not exist (ending with '/').
QString vorgeschlagenerAlbumordner();

// Creates the album folder with its parents; Ordner gets a final '/'. A relative path lies below
// the current folder. Returns the reason when the folder cannot be made, else nothing.
std::optional<QString> legeAlbumordnerAn(QString &Ordner);
