#pragma once
// A generated album for tests and benchmarks of the HTML album run: pages with texts, a link
// to the next page and, on request, a search box and pictures every page shares, saved as page
// files and closed; and the builders that place a search box or a picture on a page and change a
// saved page.

#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_model.h"
#include "album/page_open.h"

#include <QDir>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace generiertesalbum {

// Search box k of the page at Top, 20 pixels from the left, 200 x 60, at stacking position Ebene
// (the stacking list is left as it is).
inline void platziereSuchbox(SeiteTyp &p, qint32 k, qint16 Top, qint32 Ebene)
{
    SuchmaschineTyp &b = p.Suchmaschinen[k];
    b.Top = Top;
    b.Left = 20;
    b.Width = 200;
    b.Height = 60;
    b.Ebene = Ebene;
}

// Gives the page one search box below its texts, at stacking position Ebene.
inline void setzeSuchbox(SeiteTyp &p, qint32 Ebene)
{
    p.Suchmaschinen.redim(0, 1);
    platziereSuchbox(p, 1, 160, Ebene);
}

// Adds a search box at Top to the page's boxes, on top of its stacking list.
inline void fuegeSuchboxHinzu(SeiteTyp &p, qint16 Top)
{
    const qint32 k = p.Suchmaschinen.allocated ? p.Suchmaschinen.ubound() + 1 : 1;
    p.Suchmaschinen.redimPreserve(k);
    const qint32 n = p.Ebenen.ubound() + 1;
    platziereSuchbox(p, k, Top, n);
    p.Ebenen.redimPreserve(n);
    p.Ebenen[n].Art = QStringLiteral("suchmaschine");
    p.Ebenen[n].Index = k;
}

// A picture every page of the album shows: its file, frame and effect string.
struct Bildvorgabe {
    QString datei;
    QString rahmen;
    QString effekt;
};

// Picture k of the page (its slot there already): the file, frame and effect of v, placed at
// Platz from a file of the size Original, at stacking position Ebene, which the stacking list
// (long enough already) names.
inline void platziereBild(SeiteTyp &p, qint32 k, const Bildvorgabe &v, const QRect &Platz, const QSize &Original,
                          qint32 Ebene)
{
    BildTyp &b = p.Bilder[k];
    b.Datei = v.datei;
    b.Rahmenstring() = v.rahmen;
    b.Effektstring() = v.effekt;
    b.Top = qint16(Platz.top());
    b.Left = qint16(Platz.left());
    b.Width = qint16(Platz.width());
    b.Height = qint16(Platz.height());
    b.OriginalBreite = qint16(Original.width());
    b.OriginalHoehe = qint16(Original.height());
    b.Ebene = Ebene;
    p.Ebenen[Ebene].Art = QStringLiteral("bild");
    p.Ebenen[Ebene].Index = k;
}

// Opens the saved page at position i of the album's page list without a window, changes its
// record with Aenderung and saves it to its file again; then its slot is given up unless
// OffenLassen. False when the page could not be opened or saved.
inline bool aendereSeite(int i, const std::function<void(SeiteTyp &)> &Aenderung, bool OffenLassen = false)
{
    QString pfad;
    SeiteOeffnen(i, pfad, true);
    const int s = Album.Seiten[i].Fensterindex;
    if (s == 0)
        return false;
    Aenderung(Seitendaten[s]);
    const bool ok = SpeicherDatei(Album.Seiten[i].Verzeichnis + Album.Seiten[i].Datei, s);
    if (!OffenLassen)
        gibLeseslotFrei(s);
    return ok;
}

// Replaces the open album by one named Name with the pages Seiten, saved as page files into
// Ordner (ending with '/'). Page i has the title "T<i>", a text showing its name, a text
// "weiter" linking to the next page (the last one to the first), with Suchbox a search box, and
// the pictures Bilder side by side below the texts (160 x 120 pixels, from files of 640 x 480).
// False when a page could not be made or saved.
inline bool erzeuge(const QString &Name, const QStringList &Seiten, const QString &Ordner, bool Suchbox,
                    const QList<Bildvorgabe> &Bilder = {})
{
    LadeStandards();
    Album.Name = Name;
    Album.Verzeichnis = Ordner;
    Album.Datei.clear();
    Album.Seiten.redim(0, 0);
    Album.Seitenanzahl = 0;
    setzeSeitenslotsZurueck();
    QDir().mkpath(Ordner);
    const qsizetype n = Seiten.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int s = NeueSeite(Seiten.at(i), false, true);
        if (s == 0)
            return false;
        SeiteTyp &p = Seitendaten[s];
        p.Titel = QStringLiteral("T%1").arg(i + 1);
        p.Texte.redim(0, 2);
        const QString texte[] = {Seiten.at(i), QStringLiteral("weiter")};
        for (int k = 1; k <= 2; ++k) {
            TextTyp &t = p.Texte[k];
            t.Text = texte[k - 1];
            t.Anzeigetext() = t.Text;
            t.Top = qint16(20 + 40 * k);
            t.Left = 20;
            t.Width = 300;
            t.Height = 30;
            t.Schrift.Name = QStringLiteral("Arial");
            t.Schrift.Groesse = 12;
            t.Ebene = k;
        }
        p.Texte[2].Link = Seiten.at((i + 1) % n);
        const qint32 ersterBildplatz = Suchbox ? 4 : 3;
        p.Ebenen.redim(0, ersterBildplatz - 1 + qint32(Bilder.size()));
        p.Ebenen[1].Art = QStringLiteral("text");
        p.Ebenen[1].Index = 1;
        p.Ebenen[2].Art = QStringLiteral("text");
        p.Ebenen[2].Index = 2;
        if (Suchbox) {
            setzeSuchbox(p, 3);
            p.Ebenen[3].Art = QStringLiteral("suchmaschine");
            p.Ebenen[3].Index = 1;
        }
        if (!Bilder.isEmpty()) {
            p.Bilder.redim(0, qint32(Bilder.size()));
            for (qsizetype k = 0; k < Bilder.size(); ++k)
                platziereBild(p, qint32(k + 1), Bilder.at(k), QRect(int(20 + 180 * k), 240, 160, 120), QSize(640, 480),
                              ersterBildplatz + qint32(k));
        }
        if (!SpeicherDatei(Ordner + Seiten.at(i) + QStringLiteral(".apg"), s))
            return false;
        seitenfensterEntladen(s);
        Seitendaten[s] = SeiteTyp{};
    }
    Album.Geaendert = 0;
    return true;
}

} // namespace generiertesalbum
