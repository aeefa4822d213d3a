/*
 * Generates an album's special pages: front and back cover, table of contents and search page.
 * Each generator gets a page, an earlier one after asking or a new one at the end, then names it,
 * fills it and hands it to schliesseAb, which must come last because it enters the finished
 * elements in the layers and redraws. Two numbers run side by side: a page's position in
 * Album.Seiten, which changes when pages are moved, and its slot in Seitendaten and
 * SeitenStatusListe, which the code goes on using after a move.
 */
#include "htmlexport/generated_pages.h"

#include "album/album_documents.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "album/document_helpers.h"
#include "base/font_names.h"
#include "base/message.h"
#include "base/text_fitting.h"
#include "elements/core/stacking_controls.h"
#include "elements/core/stacking_list.h"
#include "platform/rounding.h"

#include <QChar>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// These names are also how an earlier copy is recognised: finde compares them exactly, so a page
// named otherwise counts as not yet made.
const QString kUmschlagVorne = QStringLiteral("Umschlag Vorne");
const QString kUmschlagHinten = QStringLiteral("Umschlag Hinten");
const QString kInhalt = QStringLiteral("Inhalt");
const QString kSuchen = QStringLiteral("Suchen");

// Page coordinates and sizes are 16-bit values in the records.
constexpr int kGroessteKoordinate = std::numeric_limits<qint16>::max();

// Clamps before narrowing: 40000 becomes 32767, where a plain conversion would wrap to -25536. The
// wide parameter lets callers pass sums that no longer fit a record.
qint16 alsKoordinate(qint64 v)
{
    return qint16(std::clamp<qint64>(v, std::numeric_limits<qint16>::min(), kGroessteKoordinate));
}

// The slot of an earlier copy of a page that was overwritten but did not become the page
// (a second front cover): its window follows its record.
void zeigeGeleerteSeite(int Seite)
{
    // -1 stands for true in the records' flags.
    SeitenStatusListe[Seite].Geaendert = -1;
    BaueEbenenListe(Seite);
    albumUi().NeuZeichnen(Seite);
}

// The page a generator works on: an earlier copy answered with Ja, or a new page at the end.
// Returns its slot and sets Position; 0 when the user declined or the page could not be had.
int seiteZumFuellen(const QString &Name, const QString &Zeile1, const QString &Zeile2, int &Position)
{
    // Only the first page of that name is looked at. The question comes before anything is opened
    // or emptied, so declining leaves the earlier page as it was.
    const int gefunden = sonderseite::finde(Name);
    if (gefunden > 0) {
        if (!sonderseite::frageUeberschreiben(Zeile1, Zeile2))
            return 0;
        const int s = sonderseite::oeffne(gefunden);
        if (s == 0)
            return 0;
        // Only the texts go. Pictures and other elements stay on an overwritten contents or search
        // page.
        sonderseite::leereTexte(s);
        Position = gefunden;
        return s;
    }
    const int s = NeueSeite(QString(), false);
    // A new page is added at the end, so the count read after the call is its position. Callers
    // test the slot before they use Position.
    Position = Album.Seitenanzahl;
    return s;
}

} // namespace

// Decides which pages the table of contents leaves out. "Suchen" is not among them, so a search
// page gets an entry there.
bool IstSonderseite(const QString &Name)
{
    return Name == kUmschlagHinten || Name == kUmschlagVorne || Name == kInhalt || Name == QLatin1String("Vorlage");
}

namespace sonderseite {

// Gives the first position from Ab on, or 0. An Ab below 1 starts at 1, and the search ends at the
// first number without an entry.
int finde(const QString &Name, int Ab)
{
    const int n = Album.Seitenanzahl;
    for (int i = std::max(Ab, 1); i <= n && Album.Seiten.contains(i); ++i) {
        if (Album.Seiten[i].Name == Name)
            return i;
    }
    return 0;
}

bool frageUeberschreiben(const QString &Zeile1, const QString &Zeile2)
{
    // Ja replaces the page: a warning.
    return Meldung(Zeile1 + QChar(13) + Zeile2, meldung::JaNein | meldung::Ausruf, QStringLiteral("Warnung"))
        == meldung::Ja;
}

// Turns a position into a slot; 0 means the position is out of range or the page isn't open
// afterwards. Success is read from the page's entry and its slot, as a slot with Frei other than 0
// holds no page.
int oeffne(int Position, bool OhneFenster)
{
    if (Position < 1 || Position > Album.Seitenanzahl)
        return 0;
    QString pfad;
    SeiteOeffnen(Position, pfad, OhneFenster);
    // The page's own entry names its slot; a page that could not be read has none.
    const int s = Album.Seiten[Position].Fensterindex;
    return istSlot(s) && SeitenStatusListe[s].Frei == 0 ? s : 0;
}

void leereTexte(int Seite)
{
    if (!istSlot(Seite))
        return;
    SeiteTyp &seite = Seitendaten[Seite];
    // Leaves only element 0, which is no text; texts count from 1.
    seite.Texte.redim(0, 0);
    if (seite.Ebenen.allocated) {
        // The layer entries of the texts must go with them, or they would refer to texts that no
        // longer exist. The min keeps the start inside an empty list, where begin() + 1 would lie
        // past the end.
        auto &eintraege = seite.Ebenen.items;
        // Position 0 names nothing and stays.
        eintraege.erase(std::remove_if(eintraege.begin() + std::min<qsizetype>(1, eintraege.size()), eintraege.end(),
                                       [](const EbenenEintrag &e) { return artAusWort(e.Art) == Elementart::Text; }),
                        eintraege.end());
    }
    // The elements that stay take their new positions.
    BaueEbenenListe(Seite);
}

// The position a page is to be moved to so that a cover at that end stays outermost. The page
// itself is passed over in the comparison because it leaves its old place.
int zielposition(int Position, bool AnDenAnfang)
{
    const int n = Album.Seitenanzahl;
    if (AnDenAnfang) {
        // With the page at 1 and the front cover at 2 the answer is 2: after the move the cover is
        // first and the page second.
        const int erste = Position == 1 ? 2 : 1;
        return erste <= n && Album.Seiten[erste].Name == kUmschlagVorne ? 2 : 1;
    }
    // With six pages, the back cover at 6 and the page at 3, the answer is 5 and the cover keeps
    // 6. With the page at 6 and the cover at 5 it is also 5, and the cover slides to 6.
    const int letzte = Position == n ? n - 1 : n;
    return letzte >= 1 && Album.Seiten[letzte].Name == kUmschlagHinten ? std::max(n - 1, 1) : n;
}

// Position and Seite must mean the same page, so this comes after any move. Entry, window title
// and the title for removing the page change together. DateiLeeren makes the entry forget its file
// name, which the covers ask for.
void benenne(int Position, int Seite, const QString &Name, bool DateiLeeren)
{
    Seiteneintrag &e = Album.Seiten[Position];
    e.Name = Name;
    if (DateiLeeren)
        e.Datei.clear();
    setzeSeitentitel(Seite, Name);
    albumUi().setzeEntfernenTitel(Seite, Name + QStringLiteral(" entfernen"));
    SeitenStatusListe[Seite].Geaendert = -1;
}

// Works on a copy, so the album's own format keeps its unset size or font name.
SchriftFormat vervollstaendigt(const SchriftFormat &Format)
{
    SchriftFormat f = Format;
    if (f.Groesse == 0)
        f.Groesse = 9;
    if (f.Name.isEmpty())
        f.Name = QStringLiteral("Arial");
    return f;
}

// Needs t.Schrift set beforehand. The box gets a tenth more than the measured size: 200 by 20
// pixels become 220 by 22.
void miss(TextTyp &t, const QString &Text)
{
    const SchriftFormat &s = t.Schrift;
    const QSize groesse =
        MissText(textelementSchrift(s.Name, s.Groesse, s.Fett != 0, s.Kursiv != 0, s.Unterstrichen != 0), Text);
    t.Width = alsKoordinate(rundeGerade(groesse.width() * 1.1));
    t.Height = alsKoordinate(rundeGerade(groesse.height() * 1.1));
}

// Returns the new text's index, or 0 when none was to be had.
int neuerText(int Seite, const SchriftFormat &Format, const QString &Text, int Left, int Top, bool Vervollstaendigen)
{
    const int k = FreierTextIndex(Seite);
    if (k == 0)
        return 0;
    TextTyp &t = Seitendaten[Seite].Texte[k];
    // Starts from an empty record, so nothing held there before, such as a link, carries over.
    t = TextTyp{};
    t.Schrift = Vervollstaendigen ? vervollstaendigt(Format) : Format;
    miss(t, Text);
    t.Text = Text;
    t.Anzeigetext() = Text;
    t.Top = alsKoordinate(Top);
    t.Left = alsKoordinate(Left);
    return k;
}

void schliesseAb(int Seite)
{
    if (!istSlot(Seite))
        return;
    SeiteTyp &seite = Seitendaten[Seite];
    setzeSeitentexte(seite);
    // Passes the elements of one kind that are not deleted to SetzeEbene, by rising index from 1.
    // The calls below fix the order of the kinds: texts, pictures, panoramas, search boxes.
    const auto obenauf = [Seite](Elementart art, const auto &feld) {
        if (!feld.allocated)
            return;
        for (qint32 i = std::max<qint32>(1, feld.lbound()); i <= feld.ubound(); ++i) {
            if (feld[i].Frei == 0)
                SetzeEbene(Seite, i, artwort(art), QStringLiteral("neu"));
        }
    };
    obenauf(Elementart::Text, seite.Texte);
    obenauf(Elementart::Bild, seite.Bilder);
    obenauf(Elementart::Panorama, seite.Panoramen);
    obenauf(Elementart::Suchmaschine, seite.Suchmaschinen);
    // Rebuilt once after the entries are made, and before the redraw that shows them.
    BaueEbenenListe(Seite);
    albumUi().NeuZeichnen(Seite);
    albumUi().AktualisiereAlbumExplorer();
}

} // namespace sonderseite

bool ErzeugeUmschlagVorne()
{
    // Every earlier front cover is asked for; the one handled last becomes the cover.
    const int n = Album.Seitenanzahl;
    // Slots of earlier covers that were emptied and then gave way to a later one.
    std::vector<int> geleert;
    int s = 0;
    for (int i = 1; i <= n; ++i) {
        if (Album.Seiten[i].Name != kUmschlagVorne)
            continue;
        const int t = sonderseite::frageUeberschreiben(kUmschlagVorne + QStringLiteral(" ist bereits erstellt."),
                                                       QStringLiteral("Soll er überschrieben werden?"))
            ? sonderseite::oeffne(i)
            : 0;
        if (t == 0) {
            for (int g : geleert)
                zeigeGeleerteSeite(g);
            return false;
        }
        sonderseite::leereTexte(t);
        // Moving page i to the front shifts only the pages before it, so the loop can go on at i +
        // 1 without missing or repeating one. With covers at 2 and 5, the first moves to 1, then
        // the second takes 1 and the first slides to 2.
        VerschiebeSeite(i, 1);
        if (s != 0)
            geleert.push_back(s);
        s = t;
    }
    for (int g : geleert)
        zeigeGeleerteSeite(g);
    if (s == 0) {
        s = NeueSeite(QString(), false);
        if (s == 0)
            return false;
        VerschiebeSeite(Album.Seitenanzahl, 1);
    }
    sonderseite::benenne(1, s, kUmschlagVorne, true);
    // Replaces the whole record, so it must come before neuerText, or the title would be lost.
    Seitendaten[s] = Album.Umschlagvorlage;
    const int k = sonderseite::neuerText(s, Album.TextFormate.Ueberschrift, Album.Name, 150, 160);
    // The cover alone has no page to lead to.
    if (k > 0 && Album.Seitenanzahl >= 2)
        Seitendaten[s].Texte[k].Link = Album.Seiten[2].Name;
    sonderseite::schliesseAb(s);
    return true;
}

bool ErzeugeUmschlagHinten()
{
    int position = 0;
    const int s = seiteZumFuellen(kUmschlagHinten, kUmschlagHinten + QStringLiteral(" ist bereits erstellt."),
                                  QStringLiteral("Soll er überschrieben werden?"), position);
    if (s == 0)
        return false;
    // Uses the count as it is now, since a new page has raised it. For a new page this is already
    // its position.
    VerschiebeSeite(position, Album.Seitenanzahl);
    sonderseite::benenne(Album.Seitenanzahl, s, kUmschlagHinten, true);
    Seitendaten[s] = Album.Umschlagvorlage;
    sonderseite::schliesseAb(s);
    return true;
}

bool ErzeugeInhalt(bool AnDenAnfang)
{
    int position = 0;
    const int s = seiteZumFuellen(kInhalt, QStringLiteral("Inhalt ist bereits erstellt."),
                                  QStringLiteral("Soll er überschrieben werden?"), position);
    if (s == 0)
        return false;
    // Asked only once the page is in the album, as zielposition counts it among the pages.
    const int ziel = sonderseite::zielposition(position, AnDenAnfang);
    VerschiebeSeite(position, ziel);
    position = ziel;
    // Must run before the loop below: the contents page is left out of its own list by this name.
    sonderseite::benenne(position, s, kInhalt, false);
    Album.Geaendert = -1;

    int vorher = sonderseite::neuerText(s, Album.TextFormate.Ueberschrift, kInhalt, 30, 30);
    // Each entry starts 20 pixels below the one placed before it, as far as a page reaches.
    int ausgelassen = 0;
    const int n = Album.Seitenanzahl;
    for (int j = 1; j <= n; ++j) {
        const QString name = Album.Seiten[j].Name;
        if (IstSonderseite(name))
            continue;
        // Read in full before neuerText adds to the same array, which may move its elements. A
        // heading at 30 with height 40 puts the first entry at 90.
        const TextTyp &davor = Seitendaten[s].Texte[vorher];
        const qint64 oben = qint64(davor.Top) + davor.Height + 20;
        // Checked before neuerText, whose clamping would pile the remaining entries up at 32767.
        // As vorher then stays the same, the entries after this one are left out and counted too.
        if (oben > kGroessteKoordinate) {
            ++ausgelassen;
            continue;
        }
        const int k = sonderseite::neuerText(s, Album.TextFormate.Text, name, 60, int(oben));
        // The link holds the page's name, not its position.
        Seitendaten[s].Texte[k].Link = name;
        vorher = k;
    }
    sonderseite::schliesseAb(s);
    if (ausgelassen > 0)
        Meldung(QStringLiteral("%1 Seiten passen nicht mehr auf die Inhaltsseite und fehlen dort.").arg(ausgelassen),
                meldung::Ausruf, kInhalt);
    return true;
}

bool ErzeugeSuchseite()
{
    int position = 0;
    const int s = seiteZumFuellen(kSuchen, QStringLiteral("Suchseite ist bereits erstellt."),
                                  QStringLiteral("Soll sie überschrieben werden?"), position);
    if (s == 0)
        return false;
    // The page isn't moved: an earlier one keeps its place and a new one stays at the end.
    sonderseite::benenne(position, s, kSuchen, false);
    Album.Geaendert = -1;
    sonderseite::neuerText(s, Album.TextFormate.Ueberschrift, kSuchen, 30, 30);

    // One search box: the page's first one that is not deleted, else a new one. Two boxes would
    // give the exported page two search forms of the same name.
    DynArray<SuchmaschineTyp> &boxen = Seitendaten[s].Suchmaschinen;
    int b = 0;
    for (qint32 i = 1; boxen.allocated && i <= boxen.ubound() && b == 0; ++i) {
        if (boxen.contains(i) && boxen[i].Frei == 0)
            b = i;
    }
    if (b == 0)
        b = FreierSuchmaschinenIndex(s);
    // Taken only after the index is settled, since getting a free one may enlarge the array. A box
    // that was kept is set back to this place and size too, while its other values stay.
    SuchmaschineTyp &box = boxen[b];
    box.Left = 100;
    box.Top = 100;
    box.Height = 120;
    box.Width = 420;
    sonderseite::schliesseAb(s);
    return true;
}
