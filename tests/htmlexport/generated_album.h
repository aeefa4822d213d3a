#pragma once
// A generated album for tests and benchmarks of the HTML album run: pages with texts, a link
// to the next page and, on request, a search box and pictures every page shares, saved as page
// files and closed.

#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_model.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace generiertesalbum {

// Gives the page one search box below its texts, at stacking position Ebene.
inline void setzeSuchbox(SeiteTyp &p, qint32 Ebene)
{
    p.Suchmaschinen.redim(0, 1);
    SuchmaschineTyp &b = p.Suchmaschinen[1];
    b.Top = 160;
    b.Left = 20;
    b.Width = 200;
    b.Height = 60;
    b.Ebene = Ebene;
}

// A picture every page of the album shows: its file, frame and effect string.
struct Bildvorgabe {
    QString datei;
    QString rahmen;
    QString effekt;
};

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
        int ebenen = 2;
        if (Suchbox)
            setzeSuchbox(p, ++ebenen);
        const int ersterBildplatz = ebenen + 1;
        if (!Bilder.isEmpty()) {
            p.Bilder.redim(0, qint32(Bilder.size()));
            for (qsizetype k = 0; k < Bilder.size(); ++k) {
                BildTyp &b = p.Bilder[qint32(k + 1)];
                b.Datei = Bilder.at(k).datei;
                b.Rahmenstring() = Bilder.at(k).rahmen;
                b.Effektstring() = Bilder.at(k).effekt;
                b.Top = 240;
                b.Left = qint16(20 + 180 * k);
                b.Width = 160;
                b.Height = 120;
                b.OriginalBreite = 640;
                b.OriginalHoehe = 480;
                b.Ebene = ++ebenen;
            }
        }
        p.Ebenen.redim(0, ebenen);
        p.Ebenen[1].Art = QStringLiteral("text");
        p.Ebenen[1].Index = 1;
        p.Ebenen[2].Art = QStringLiteral("text");
        p.Ebenen[2].Index = 2;
        if (Suchbox) {
            p.Ebenen[3].Art = QStringLiteral("suchmaschine");
            p.Ebenen[3].Index = 1;
        }
        for (qsizetype k = 0; k < Bilder.size(); ++k) {
            p.Ebenen[qint32(ersterBildplatz + k)].Art = QStringLiteral("bild");
            p.Ebenen[qint32(ersterBildplatz + k)].Index = qint32(k + 1);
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
