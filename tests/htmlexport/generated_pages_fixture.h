#pragma once
// The fixture of the generated pages' tests: an album with a heading and a text format, a page
// template with a text of its own and a cover template with a picture, a recorder in place of the
// windows, and what the tests read of the pages made.

#include "../album/album_test_support.h"

#include "base/font_names.h"
#include "base/text_fitting.h"
#include "elements/core/stacking_controls.h"
#include "elements/core/stacking_list.h"
#include "htmlexport/generated_pages.h"
#include "platform/rounding.h"

#include <set>
#include <utility>

using Namen = std::vector<QString>;

class GeneratedPagesTest : public AlbumFixture {
protected:
    void SetUp() override
    {
        AlbumFixture::SetUp();
        Album.Name = QStringLiteral("Urlaub");
        Album.Datei = QStringLiteral("Urlaub.apr");
        Album.Verzeichnis = prog;
        Album.TextFormate.Ueberschrift = SchriftFormat{0x112233, QStringLiteral("Liberation Serif"), 20, -1, 0, 0};
        Album.TextFormate.Text = SchriftFormat{0x445566, QStringLiteral("Liberation Sans"), 11, 0, -1, 0};
        // The page template has a text of its own; the cover template a picture and its colour.
        Album.Seitenvorlage = SeiteTyp{};
        Album.Seitenvorlage.Texte.redim(0, 1);
        Album.Seitenvorlage.Texte[1].Text = QStringLiteral("Vorlagentext");
        Album.Umschlagvorlage = SeiteTyp{};
        Album.Umschlagvorlage.Hintergrundfarbe = 0x0000FF;
        Album.Umschlagvorlage.Bilder.redim(0, 1);
        Album.Umschlagvorlage.Bilder[1].Datei = QStringLiteral("umschlag.jpg");
    }

    void seiten(const Namen &namen)
    {
        for (const QString &n : namen)
            ASSERT_GT(NeueSeite(n, false), 0) << qPrintable(n);
        Album.Geaendert = 0;
    }
    static Namen namen()
    {
        Namen n;
        for (int i = 1; i <= Album.Seitenanzahl; ++i)
            n.push_back(Album.Seiten[i].Name);
        return n;
    }
    static SeiteTyp &seite(const QString &name)
    {
        const int p = sonderseite::finde(name);
        EXPECT_GT(p, 0) << qPrintable(name);
        return Seitendaten[Album.Seiten[std::max(p, 1)].Fensterindex];
    }
    static std::vector<const TextTyp *> texte(const SeiteTyp &s)
    {
        std::vector<const TextTyp *> t;
        for (qint32 i = 1; s.Texte.allocated && i <= s.Texte.ubound(); ++i) {
            if (s.Texte[i].Frei == 0)
                t.push_back(&s.Texte[i]);
        }
        return t;
    }
    static const TextTyp *text(const SeiteTyp &s, const QString &inhalt)
    {
        for (const TextTyp *t : texte(s)) {
            if (t->Text == inhalt)
                return t;
        }
        return nullptr;
    }
    static std::vector<const SuchmaschineTyp *> boxen(const SeiteTyp &s)
    {
        std::vector<const SuchmaschineTyp *> b;
        for (qint32 i = 1; s.Suchmaschinen.allocated && i <= s.Suchmaschinen.ubound(); ++i) {
            if (s.Suchmaschinen[i].Frei == 0)
                b.push_back(&s.Suchmaschinen[i]);
        }
        return b;
    }
    // The stacking list names every live element of the page once, and nothing else.
    static void pruefeEbenen(const SeiteTyp &s)
    {
        std::set<std::pair<int, int>> lebend;
        const auto sammle = [&lebend](Elementart art, const auto &feld) {
            for (qint32 i = 1; feld.allocated && i <= feld.ubound(); ++i) {
                if (feld[i].Frei == 0)
                    lebend.insert({int(art), i});
            }
        };
        sammle(Elementart::Text, s.Texte);
        sammle(Elementart::Bild, s.Bilder);
        sammle(Elementart::Panorama, s.Panoramen);
        sammle(Elementart::Suchmaschine, s.Suchmaschinen);
        using Menge = std::multiset<std::pair<int, int>>;
        Menge genannt;
        for (qint32 p = 1; p <= s.Ebenen.ubound(); ++p) {
            const auto art = artAusWort(s.Ebenen[p].Art);
            ASSERT_TRUE(art.has_value());
            genannt.insert({int(*art), s.Ebenen[p].Index});
        }
        EXPECT_EQ(Menge(lebend.begin(), lebend.end()), genannt);
    }
    // The files of a page's pictures (their stacking positions follow the page's list).
    static QStringList bilddateien(const SeiteTyp &s)
    {
        QStringList d;
        for (qint32 i = 1; s.Bilder.allocated && i <= s.Bilder.ubound(); ++i)
            d << s.Bilder[i].Datei;
        return d;
    }
    static QSize gemessen(const SchriftFormat &f, const QString &text)
    {
        const QSize s = MissText(textelementSchrift(f.Name, f.Groesse, f.Fett != 0, f.Kursiv != 0, f.Unterstrichen != 0), text);
        return {rundeGerade(s.width() * 1.1), rundeGerade(s.height() * 1.1)};
    }
    // The dialog's order with every box but the picture index.
    static void alleGeneratoren(bool anDenAnfang)
    {
        EXPECT_TRUE(ErzeugeInhalt(anDenAnfang));
        EXPECT_TRUE(ErzeugeUmschlagVorne());
        EXPECT_TRUE(ErzeugeSuchseite());
        EXPECT_TRUE(ErzeugeUmschlagHinten());
    }
};
