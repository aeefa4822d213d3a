#pragma once
// A page in slot 1 (and an empty one in slot 2) for the editing tests: pictures 1 to 5, texts
// 1 and 2, panorama 1 and search box 1, each with Left = 10 * index plus a kind's offset, listed
// in the stacking list; and a recorder in place of the page window's controls.

#include "album/album_model.h"
#include "common/base_fixture.h"
#include "editing/element_type.h"
#include "editing/undo_ring.h"
#include "elements/core/stacking_list.h"

#include <QStringList>

#include <set>

// Stands in for the page window: keeps which controls are loaded and what was asked of it.
class FensterRecorder : public UndoFenster {
public:
    QStringList aufrufe;
    std::set<std::pair<Elementart, int>> geladen;

    static QString name(Elementart Art, int Nr) { return typwort(Art) + QString::number(Nr); }

    void abwaehlen() override { aufrufe << QStringLiteral("abwaehlen"); }
    bool istGeladen(Elementart Art, int Nr) override { return geladen.count({Art, Nr}) != 0; }
    void ladeSteuerelement(Elementart Art, int Nr) override
    {
        aufrufe << QStringLiteral("lade ") + name(Art, Nr);
        geladen.insert({Art, Nr});
    }
    void entladeSteuerelement(Elementart Art, int Nr) override
    {
        aufrufe << QStringLiteral("entlade ") + name(Art, Nr);
        geladen.erase({Art, Nr});
    }
    void zeigeElement(Elementart Art, int Nr) override { aufrufe << QStringLiteral("zeige ") + name(Art, Nr); }
    void setzeRechteck(Elementart Art, int Nr) override { aufrufe << QStringLiteral("rechteck ") + name(Art, Nr); }
};

class EditingFixture : public BaseFixture {
protected:
    FensterRecorder fenster;

    void SetUp() override
    {
        BaseFixture::SetUp();
        Album = AlbumTyp{};
        setzeSeitenslotsZurueck();
        for (int s = 1; s <= 2; ++s) {
            Seitendaten.redimPreserve(s);
            SeitenStatusListe.redimPreserve(s);
            Seitenfenster.redimPreserve(s);
        }
        SeiteTyp &seite = Seitendaten[1];
        seite.Bilder.redim(0, 5);
        seite.Texte.redim(0, 2);
        seite.Panoramen.redim(0, 1);
        seite.Suchmaschinen.redim(0, 1);
        for (int i = 1; i <= 5; ++i) {
            seite.Bilder[i].Left = qint16(10 * i);
            seite.Bilder[i].Datei = QStringLiteral("bild%1.jpg").arg(i);
            fenster.geladen.insert({Elementart::Bild, i});
        }
        for (int i = 1; i <= 2; ++i) {
            seite.Texte[i].Left = qint16(100 + 10 * i);
            seite.Texte[i].Text = QStringLiteral("Text %1").arg(i);
            fenster.geladen.insert({Elementart::Text, i});
        }
        seite.Panoramen[1].Left = 210;
        seite.Suchmaschinen[1].Left = 310;
        fenster.geladen.insert({Elementart::Panorama, 1});
        fenster.geladen.insert({Elementart::Suchmaschine, 1});
        BaueEbenenListe(1);
        for (int s = 1; s <= 2; ++s)
            SeitenStatusListe[s].Geaendert = 0;
    }

    void TearDown() override
    {
        setzeSeitenslotsZurueck();
        BaseFixture::TearDown();
    }

    // Left of element Nr of kind Art in slot 1; -1 when there is no such record.
    static int left(Elementart Art, int Nr)
    {
        return mitElementfeld(Seitendaten[1], Art, [Nr](const auto &feld) { return feld.contains(Nr) ? int(feld[Nr].Left) : -1; });
    }
    static qint16 frei(Elementart Art, int Nr)
    {
        return mitElementfeld(Seitendaten[1], Art, [Nr](const auto &feld) { return feld[Nr].Frei; });
    }

    // The stacking list of slot 1 as "bild3 text1 ...", back to front.
    static QString stapel(int Seite = 1)
    {
        QStringList l;
        const auto &ebenen = Seitendaten[Seite].Ebenen;
        for (qint32 p = 1; p <= ebenen.ubound(); ++p)
            l << ebenen[p].Art + QString::number(ebenen[p].Index);
        return l.join(QLatin1Char(' '));
    }
};
