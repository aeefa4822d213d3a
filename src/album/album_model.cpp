/*
 * Keeps the open album and its page slots in memory. Seitendaten, SeitenStatusListe and
 * Seitenfenster are parallel arrays with the slot number as their common index; a closed slot
 * stays in them, marked Frei = -1, until FindeFreienIndex hands it out again. An entry of
 * Album.Seiten refers to its slot through Fensterindex, where 0 means none. NeueSeite takes a
 * slot, fills it from the page template, creates the window and then adds the entry; closing
 * writes a template back, closes the window and unlinks the slot, in that order.
 */
#include "album/album_model.h"

#include "album/album_ui.h"
#include "picture/picture_loading.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"

#include <QChar>
#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// With the bounds 0 to 0 the upper bound equals the number of real elements, so slotAnzahl()
// starts at 0 and the first slot becomes 1.
template <class T>
DynArray<T> nurPlatzhalter()
{
    DynArray<T> a;
    a.redim(0, 0);
    return a;
}

AlbumTyp neuesAlbum()
{
    AlbumTyp a;
    a.Seiten.redim(0, 0);
    return a;
}

// Finds the lowest deleted record (Frei set) from 1 on; grows the array otherwise. Index 0 is
// the placeholder and is never handed out, also not from an array without any element.
template <class T, class Wiederverwenden>
int freierIndex(DynArray<T> &feld, Wiederverwenden wiederverwenden)
{
    if (!feld.allocated || feld.items.empty()) {
        feld.redim(0, 1);
        return 1;
    }
    const qint64 n = feld.ubound();
    for (qint64 i = 1; i <= n; ++i) {
        // Any value other than 0 counts as deleted. Apart from Frei, a reused record keeps its old
        // contents unless wiederverwenden clears them, so callers must fill in the fields they
        // rely on.
        if (feld[i].Frei != 0) {
            feld[i].Frei = 0;
            wiederverwenden(feld[i]);
            return int(i);
        }
    }
    feld.redimPreserve(qint32(n + 1));
    return int(n + 1);
}

} // namespace

AlbumTyp Album = neuesAlbum();
// The three arrays must have the same bounds at all times; whoever grows or resets one has to do
// so with the others.
DynArray<SeiteTyp> Seitendaten = nurPlatzhalter<SeiteTyp>();
DynArray<SeitenStatus> SeitenStatusListe = nurPlatzhalter<SeitenStatus>();
DynArray<SeitenfensterZustand> Seitenfenster = nurPlatzhalter<SeitenfensterZustand>();

// Closes no windows and leaves Fensterindex in the page list alone; an entry that still holds a
// number would then refer to a slot that is gone.
void setzeSeitenslotsZurueck()
{
    Seitendaten = nurPlatzhalter<SeiteTyp>();
    SeitenStatusListe = nurPlatzhalter<SeitenStatus>();
    Seitenfenster = nurPlatzhalter<SeitenfensterZustand>();
}

int slotAnzahl()
{
    return std::max(0, int(SeitenStatusListe.ubound()));
}

// Tells whether the number may be used as an index, not whether the slot is in use: a freed slot
// passes as well. Code that needs an open page must also look at Frei.
bool istSlot(int Seite)
{
    return Seite >= 1 && Seite <= slotAnzahl() && Seitendaten.contains(Seite) && Seitenfenster.contains(Seite);
}

// Prefers the lowest free slot and grows all three arrays otherwise: with slots 1 to 3 in use it
// returns 4. Of a reused slot just Frei is reset; the former page data and window state remain
// until the caller replaces them.
int FindeFreienIndex()
{
    const int n = slotAnzahl();
    for (int s = 1; s <= n; ++s) {
        if (SeitenStatusListe[s].Frei != 0) {
            SeitenStatusListe[s].Frei = 0;
            return s;
        }
    }
    Seitendaten.redimPreserve(n + 1);
    SeitenStatusListe.redimPreserve(n + 1);
    Seitenfenster.redimPreserve(n + 1);
    return n + 1;
}

// Only the complete names "." and ".." are refused, since they denote folders; "a.b" or "..a"
// pass. Gives no message, so that it can also check names read from a file.
bool istGueltigerSeitenname(const QString &Name)
{
    if (Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String(".."))
        return false;
    for (const QChar c : Name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// Works on its own copy. A control character such as a line break would disturb the message text;
// "A", line break, "B" is shown as "A?B".
QString gezeigterName(QString Name)
{
    for (QChar &c : Name) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return Name;
}

bool pruefeSeitenname(const QString &Name)
{
    if (istGueltigerSeitenname(Name))
        return true;
    Meldung(QStringLiteral("Der Seitenname \"%1\" ist nicht zulässig.").arg(gezeigterName(Name)) + QChar(13)
                + QStringLiteral("Ein Seitenname darf nicht leer sein, nicht \".\" oder \"..\" lauten und kein \"/\", "
                                 "\"\\\" oder Steuerzeichen enthalten."), meldung::Ausruf, QStringLiteral("Warnung"));
    return false;
}

void setzeSeitentitel(int Seite, const QString &Caption)
{
    if (!istSlot(Seite))
        return;
    // Stored even without a window, so that the title is known for a slot that has none.
    Seitenfenster[Seite].Caption = Caption;
    if (Seitenfenster[Seite].Fenster)
        albumUi().setzeSeitentitel(Seite, Caption);
}

// Returns the new slot, or 0 on failure. Name and limits are checked before a slot is taken, so a
// refusal leaves album and slots untouched.
int NeueSeite(const QString &Name, bool SchonImAlbum, bool OhneFenster)
{
    if (!Name.isEmpty() && !pruefeSeitenname(Name))
        return 0;
    // Page counts and slot numbers are 16-bit values in the files and records.
    if ((!SchonImAlbum && Album.Seitenanzahl >= std::numeric_limits<qint16>::max())
        || slotAnzahl() >= std::numeric_limits<qint16>::max()) {
        Meldung(QStringLiteral("Das Album kann keine weitere Seite aufnehmen."), meldung::Ausruf, QStringLiteral("Warnung"));
        return 0;
    }

    const int s = FindeFreienIndex();
    // Data and window state are replaced before the window is created, so that it does not meet
    // the contents of the slot's previous page.
    Seitendaten[s] = Album.Seitenvorlage;
    Seitenfenster[s] = SeitenfensterZustand{};

    if (!OhneFenster) {
        QString fehler;
        if (!albumUi().erzeugeSeitenfenster(s, fehler)) {
            albumUi().schliesseStartfenster();
            Meldung(QStringLiteral("Zu wenig Speicher um eine neue Seite zu laden!") + QChar(13)
                        + QStringLiteral("Details: ") + fehler, meldung::Kritisch, QStringLiteral("Speicher"));
            // The page list has not been touched yet, so giving the slot back is enough to undo
            // the attempt.
            SeitenStatusListe[s].Frei = -1;
            return 0;
        }
        Seitenfenster[s].Fenster = true;
    }

    QString caption = Name;
    // With SchonImAlbum the page list stays as it is; the caller has to enter the returned slot in
    // the existing entry.
    if (!SchonImAlbum) {
        if (caption.isEmpty())
            caption = EindeutigerSeitenname(QStringLiteral("Seite"));
        Album.Seitenanzahl = qint16(Album.Seitenanzahl + 1);
        Album.Seiten.redimPreserve(Album.Seitenanzahl);
        Seiteneintrag &e = Album.Seiten[Album.Seitenanzahl];
        e = Seiteneintrag{};
        e.Name = caption;
        e.Fensterindex = qint16(s);
        // The first page alone does not mark the album as changed; from the second on it does.
        if (Album.Seitenanzahl > 1)
            Album.Geaendert = -1;
    }
    setzeSeitentitel(s, caption);
    if (!SchonImAlbum)
        albumUi().AktualisiereAlbumExplorer();

    if (!OhneFenster) {
        albumUi().setzeEntfernenTitel(s, caption + QStringLiteral(" entfernen"));
        albumUi().NeuZeichnen(s);
    }
    return s;
}

bool SindSeitenOffen()
{
    const int n = slotAnzahl();
    for (int s = 1; s <= n; ++s) {
        // Counts slots in use, with or without a window.
        if (SeitenStatusListe[s].Frei != -1)
            return true;
    }
    return false;
}

// Returns the first entry that matches by slot or by name. If both are given, an earlier match by
// name wins over a later one by slot. Slot 0 and the empty name are no criteria; otherwise each
// entry without a slot would match 0.
int FindeAlbumSeite(int Fensterindex, const QString &Name)
{
    if (Name.isEmpty() && Fensterindex == 0)
        return 0;
    for (int i = 1; i <= Album.Seitenanzahl && Album.Seiten.contains(i); ++i) {
        const Seiteneintrag &e = Album.Seiten[i];
        if ((Fensterindex != 0 && e.Fensterindex == Fensterindex) || (!Name.isEmpty() && e.Name == Name))
            return i;
    }
    return 0;
}

// Takes the lowest free number: if Seite1 and Seite3 exist, the result is Seite2. The loop ends
// because the list is finite. Upper and lower case count as different.
QString EindeutigerSeitenname(const QString &Basis)
{
    QSet<QString> namen;
    for (int i = 1; i <= Album.Seitenanzahl && Album.Seiten.contains(i); ++i)
        namen.insert(Album.Seiten[i].Name);
    for (qint64 k = 1;; ++k) {
        const QString kandidat = Basis + QString::number(k);
        if (!namen.contains(kandidat))
            return kandidat;
    }
}

void SetzeSeitenHintergrund(int Seite, const QString &Datei)
{
    if (!istSlot(Seite))
        return;
    const SeiteTyp &seite = Seitendaten[Seite];
    // A given file replaces the stored one for display alone; the page record is not changed here.
    QString datei = Datei.isEmpty() ? seite.Hintergrund : Datei;
    datei = mitSchraegstrichen(datei);
    // A bare file name is looked for in the program's folder. AppPfad is put in front without a
    // separator, so it must end with one.
    if (!datei.contains(QLatin1Char('/')))
        datei = AppPfad + datei;
    QImage bild;
    std::optional<refusal::Refusal> grund;
    if (ExistFileOrFolder(datei, true)) {
        bild = LadePicture(datei);
        // A file that is gone meanwhile is missing, as one not there at all: nothing is told.
        if (bild.isNull() && !letzteBilddateiFehlte())
            grund = letzteVerweigerung().value_or(refusal::Refusal{});
    }
    // Called without a picture too: a missing or unreadable file gives a null image, and the
    // background colour is passed along.
    albumUi().zeigeSeitenHintergrund(Seite, bild, seite.Hintergrundfarbe);
    if (grund)
        albumUi().meldeSeitenHintergrund(Seite, datei, *grund);
}

int FreierBildIndex(int Seite)
{
    if (!istSlot(Seite))
        return 0;
    // The file name of the former picture is cleared so that the reused record does not point to
    // it.
    return freierIndex(Seitendaten[Seite].Bilder, [](BildTyp &b) { b.Datei.clear(); });
}

int FreierTextIndex(int Seite)
{
    if (!istSlot(Seite))
        return 0;
    return freierIndex(Seitendaten[Seite].Texte, [](TextTyp &) {});
}

int FreierSuchmaschinenIndex(int Seite)
{
    if (!istSlot(Seite))
        return 0;
    return freierIndex(Seitendaten[Seite].Suchmaschinen, [](SuchmaschineTyp &) {});
}

int FreierPanoramaIndex(int Seite)
{
    if (!istSlot(Seite))
        return 0;
    return freierIndex(Seitendaten[Seite].Panoramen, [](PanoramaTyp &) {});
}

bool istVorlagenfenster(int Seite)
{
    // A freed slot keeps its Rolle, so Frei has to be tested too; otherwise a closed template
    // window would still count as one.
    if (!istSlot(Seite) || SeitenStatusListe[Seite].Frei != 0)
        return false;
    return Seitenfenster[Seite].Rolle != Fensterrolle::Seite;
}

// Copies the data back without marking the album as changed; vorlagenfensterUebernehmen does that
// in addition.
void vorlagenfensterZurueckschreiben(int Seite)
{
    if (!istVorlagenfenster(Seite))
        return;
    if (Seitenfenster[Seite].Rolle == Fensterrolle::Seitenvorlage)
        Album.Seitenvorlage = Seitendaten[Seite];
    else
        Album.Umschlagvorlage = Seitendaten[Seite];
}

void vorlagenfensterUebernehmen(int Seite)
{
    if (!istVorlagenfenster(Seite))
        return;
    vorlagenfensterZurueckschreiben(Seite);
    // The change moves from the slot to the album, whose file holds the template.
    if (SeitenStatusListe[Seite].Geaendert != 0) {
        Album.Geaendert = -1;
        SeitenStatusListe[Seite].Geaendert = 0;
    }
}

void SeiteAlsVorlage(int Seite, Fensterrolle Vorlage)
{
    if (!istSlot(Seite) || Vorlage == Fensterrolle::Seite)
        return;
    const SeiteTyp seite = Seitendaten[Seite];
    (Vorlage == Fensterrolle::Seitenvorlage ? Album.Seitenvorlage : Album.Umschlagvorlage) = seite;
    Album.Geaendert = -1;
    // Other open windows of the same template get the new contents too. Otherwise closing one
    // would write its old data back over the template just set.
    for (int s = 1; s <= slotAnzahl(); ++s) {
        if (s == Seite || !istVorlagenfenster(s) || Seitenfenster[s].Rolle != Vorlage)
            continue;
        Seitendaten[s] = seite;
        SeitenStatusListe[s].Geaendert = 0;
        if (Seitenfenster[s].Fenster)
            albumUi().NeuZeichnen(s);
    }
}

// Marks the slot as free and removes each reference to it from the page list, so that an entry
// does not show a different page once the slot is reused. Most of the page data stays in place.
void seitenfensterEntladen(int Seite)
{
    if (!istSlot(Seite))
        return;
    SeitenStatusListe[Seite].Frei = -1;
    Seitendaten[Seite].Hintergrund.clear();
    Seitenfenster[Seite].Fenster = false;
    for (int i = 1; i <= Album.Seitenanzahl && Album.Seiten.contains(i); ++i) {
        if (Album.Seiten[i].Fensterindex == Seite)
            Album.Seiten[i].Fensterindex = 0;
    }
}

// Goes further than seitenfensterEntladen and also empties page data, window state and changed
// flag. It does not close a window.
void gibLeseslotFrei(int Seite)
{
    if (!istSlot(Seite))
        return;
    seitenfensterEntladen(Seite);
    Seitendaten[Seite] = SeiteTyp{};
    Seitenfenster[Seite] = SeitenfensterZustand{};
    SeitenStatusListe[Seite].Geaendert = 0;
}

void schliesseSeite(int Seite)
{
    if (!istSlot(Seite))
        return;
    // Must come before unloading: once Frei is set, istVorlagenfenster returns false and the
    // template's edits would be lost.
    vorlagenfensterZurueckschreiben(Seite);
    if (Seitenfenster[Seite].Fenster)
        albumUi().schliesseSeitenfenster(Seite);
    seitenfensterEntladen(Seite);
}
