// The album wizard's plan without its window: page names, the pictures a chooser result plans,
// deleting pictures, the frame string, the design's frame look and the album folder.

#include "album/album_files.h"
#include "album/album_model.h"
#include "base/shell_helpers.h"
#include "common/base_fixture.h"
#include "options/wizard_plan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Album and WizardSeiten live outside the fixture object and outlast a test, so SetUp puts both
// back to empty before each one. The helpers can be static because they work on that shared state
// alone.
class WizardPlanTest : public BaseFixture {
protected:
    void SetUp() override
    {
        BaseFixture::SetUp();
        Album = AlbumTyp{};
        // An upper bound of 0 means no pages: index 0 is a placeholder and real entries begin at
        // 1.
        Album.Seiten.redim(0, 0);
        WizardSeiten.clear();
    }

    // Gives the album one page per name, shifted by one because of the placeholder: two names make
    // Seiten[1] and Seiten[2]. Seitenanzahl is set along with the array, so the two agree on the
    // number of pages.
    static void seitenliste(const QStringList &namen)
    {
        Album.Seiten.redim(0, qint32(namen.size()));
        for (qsizetype i = 0; i < namen.size(); ++i)
            Album.Seiten[i + 1].Name = namen[i];
        Album.Seitenanzahl = qint16(namen.size());
    }

    // Reads the planned pictures of one page back as a plain list, without the placeholder at
    // index 0, so an upper bound of 0 gives an empty list. Seite must be a page that is already
    // planned.
    static QStringList bilder(int Seite)
    {
        QStringList l;
        const DynArray<BildTyp> &b = WizardSeiten[Seite].Bilder;
        for (qint32 k = 1; k <= b.ubound(); ++k)
            l << b[k].Datei;
        return l;
    }

    static QString dokumente() { return HoleSpezialOrdner(spezialordner::Dokumente) + QLatin1Char('/'); }
};

TEST_F(WizardPlanTest, PageNamesSkipTheAlbumsAndThePlansOwn)
{
    struct Fall {
        QStringList album;
        QString erste;
        QString naechste;
    };
    // "Seite1" does not block "WSeite1", a taken "WSeite1" moves both names up by one, and a gap
    // is used before counting on: with "WSeite2" in the album the plan gets 1, then 3. The
    // lower-case "wseite1" blocks nothing, so names are compared with case.
    const Fall faelle[] = {
        {{QStringLiteral("Seite1")}, QStringLiteral("WSeite1"), QStringLiteral("WSeite2")},
        {{QStringLiteral("Seite1"), QStringLiteral("WSeite1")}, QStringLiteral("WSeite2"), QStringLiteral("WSeite3")},
        {{QStringLiteral("WSeite2"), QStringLiteral("wseite1")}, QStringLiteral("WSeite1"), QStringLiteral("WSeite3")},
    };
    for (const Fall &f : faelle) {
        seitenliste(f.album);
        // Starts over with one empty page. The pass before left two pages in the plan, so the
        // bound of 1 below also shows that the old ones are dropped.
        neuerWizardplan();
        ASSERT_EQ(WizardSeiten.ubound(), 1);
        EXPECT_EQ(WizardSeiten[1].Name, f.erste) << f.album.join(',').toStdString();
        EXPECT_EQ(WizardSeiten[1].Bilder.ubound(), 0);
        // The return value is the index of the new page. Its name must avoid the album's names and
        // also the one the plan gave to page 1.
        EXPECT_EQ(fuegeWizardseiteHinzu(), 2);
        EXPECT_EQ(WizardSeiten[2].Name, f.naechste) << f.album.join(',').toStdString();
    }
}

TEST_F(WizardPlanTest, AChooserResultPlansFullPathsInItsOrder)
{
    neuerWizardplan();
    // Every path as the chooser gave it, ";" and blanks in names included.
    const QStringList gewaehlt = {"/a/x.jpg", "/a/Holz;Maserung.jpg", "/a/Köln; Dom .jpg"};
    // Returns how many pictures were added, not how many the page now holds: the second call below
    // gives 2 although the page then has five.
    EXPECT_EQ(fuegeWizardbilderHinzu(1, gewaehlt), 3);
    EXPECT_EQ(bilder(1), gewaehlt);
    EXPECT_EQ(fuegeWizardbilderHinzu(1, {"/b/v.jpg", "/b/w.jpg"}), 2);
    EXPECT_EQ(bilder(1).mid(3), (QStringList{"/b/v.jpg", "/b/w.jpg"}));
    // A cancelled chooser and a page that is not planned add nothing.
    EXPECT_EQ(fuegeWizardbilderHinzu(1, QStringList()), 0);
    EXPECT_EQ(fuegeWizardbilderHinzu(2, {"/a/q.jpg"}), 0);
    EXPECT_EQ(bilder(1).size(), 5);
    // The other pages keep theirs.
    fuegeWizardseiteHinzu();
    fuegeWizardbilderHinzu(2, {"/c/p.jpg"});
    EXPECT_EQ(bilder(2), QStringList{QStringLiteral("/c/p.jpg")});
    EXPECT_EQ(bilder(1).size(), 5);
}

TEST_F(WizardPlanTest, DeletingAPictureMovesTheLaterOnesDown)
{
    neuerWizardplan();
    fuegeWizardbilderHinzu(1, {"/a/1.jpg", "/a/2.jpg", "/a/3.jpg"});
    EXPECT_TRUE(loescheWizardbild(1, 2));
    // The third picture now has index 2 and the upper bound fell from 3 to 2, which is why
    // deleting index 3 is refused next and index 2 works a second time.
    EXPECT_EQ(bilder(1), (QStringList{QStringLiteral("/a/1.jpg"), QStringLiteral("/a/3.jpg")}));
    EXPECT_FALSE(loescheWizardbild(1, 3));
    EXPECT_FALSE(loescheWizardbild(1, 0)); // the placeholder stays
    EXPECT_TRUE(loescheWizardbild(1, 2));
    EXPECT_TRUE(loescheWizardbild(1, 1));
    EXPECT_TRUE(bilder(1).isEmpty());
    EXPECT_EQ(WizardSeiten[1].Bilder.ubound(), 0);
    // An emptied page still exists with an upper bound of 0, so index 1 is out of range and the
    // call answers false.
    EXPECT_FALSE(loescheWizardbild(1, 1));
}

// The fields are joined by commas with one more comma at the end. An empty texture is written as
// "None", and the flag as 0 or 1.
TEST_F(WizardPlanTest, FrameStringUntouchedAndWithFrameColourAndTexture)
{
    EXPECT_EQ(wizardRahmenstring(15, 50, 50, -1, QString(), false), QStringLiteral("15,50,50,-1,None,0,"));
    EXPECT_EQ(wizardRahmenstring(20, 70, 30, 0x0000FF, QStringLiteral("/t/holz.jpg"), true),
              QStringLiteral("20,70,30,255,/t/holz.jpg,1,"));
    // The colour is written in decimal: 0x102030 is 16 * 65536 + 32 * 256 + 48 = 1056816.
    EXPECT_EQ(wizardRahmenstring(0, 100, 0, 0x102030, QString(), true), QStringLiteral("0,100,0,1056816,None,1,"));
}

TEST_F(WizardPlanTest, DesignsAreTheCataloguesPreviewsByName)
{
    const QString ordner = designordner();
    EXPECT_EQ(ordner, prog + QStringLiteral("Vorlagen/"));
    // Written out of order and with mixed endings: the list has to come back sorted, take "JPG" as
    // well as "jpg", and leave out the template and the png.
    for (const char *n : {"b.jpg", "A.jpg", "c.JPG", "a.vor", "d.png"})
        schreibe(ordner + QLatin1String(n));
    QDir().mkpath(ordner + QStringLiteral("e.jpg")); // a folder is no design
    EXPECT_EQ(designliste(ordner), (QStringList{QStringLiteral("A.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.JPG")}));
    EXPECT_TRUE(designliste(prog + QStringLiteral("fehlt/")).isEmpty());
    // Only "a.vor" was written, yet the result keeps the capital A: the path is formed from the
    // preview's name, with the ending exchanged.
    EXPECT_EQ(designvorlage(ordner + QStringLiteral("A.jpg")), ordner + QStringLiteral("A.vor"));
}

TEST_F(WizardPlanTest, FrameLookComesFromTheDesignsTemplate)
{
    const QString ordner = designordner();
    schreibe(ordner + QStringLiteral("Holz.jpg"));
    Album.Seitenvorlage.Hintergrundfarbe = 0x336699;
    Album.Seitenvorlage.Hintergrund = QStringLiteral("/t/papier.jpg");
    // Saves the current album as the template that belongs to Holz.jpg, so the two background
    // values set above are what the frame look must return.
    ASSERT_TRUE(SpeicherDatei(ordner + QStringLiteral("Holz.vor"), 0));
    // Clears the values in memory, so a match below can only come from the file.
    Album = AlbumTyp{};

    const Rahmenvorgabe r = rahmenAusDesign(ordner + QStringLiteral("Holz.jpg"));
    EXPECT_EQ(r.Farbe, 0x336699);
    EXPECT_EQ(r.Textur, QStringLiteral("/t/papier.jpg"));

    // Without its template, with a damaged one, or no design at all: black, no texture.
    schreibe(ordner + QStringLiteral("Kaputt.vor"), QByteArray("Album Projekt: MirvoMirvo Pro\r\n\xff\xff\xff", 34));
    for (const QString &d : {ordner + QStringLiteral("Ohne.jpg"), ordner + QStringLiteral("Kaputt.jpg"), QString()}) {
        const Rahmenvorgabe s = rahmenAusDesign(d);
        EXPECT_EQ(s.Farbe, 0) << d.toStdString();
        EXPECT_TRUE(s.Textur.isEmpty()) << d.toStdString();
    }
    // Falling back to black is silent: none of the three cases may put up a message.
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(WizardPlanTest, FolderProposalInTheDocumentsFolder)
{
    const QString doku = dokumente();
    ASSERT_FALSE(doku.startsWith(QDir::homePath() + QStringLiteral("/..")));
    // Album folders left from an earlier run would raise the proposed number, so the count starts
    // with no documents folder at all.
    QDir(doku).removeRecursively();
    EXPECT_EQ(vorgeschlagenerAlbumordner(), doku + QStringLiteral("MeinAlbum1/"));
    QDir().mkpath(doku + QStringLiteral("MeinAlbum1"));
    schreibe(doku + QStringLiteral("MeinAlbum2")); // a file of that name is taken as well
    // Number 1 is taken by a folder and 2 by a file, which leaves 3. The same answer comes again
    // below, so proposing a folder does not create it.
    EXPECT_EQ(vorgeschlagenerAlbumordner(), doku + QStringLiteral("MeinAlbum3/"));
    // An existing album folder is proposed as it is; a missing one is not.
    Album.Verzeichnis = prog + QStringLiteral("album/");
    EXPECT_EQ(vorgeschlagenerAlbumordner(), doku + QStringLiteral("MeinAlbum3/"));
    QDir().mkpath(Album.Verzeichnis);
    EXPECT_EQ(vorgeschlagenerAlbumordner(), prog + QStringLiteral("album/"));
}

// No value means success, a value means the folder could not be used. The path is passed as a
// variable because the call may change it.
TEST_F(WizardPlanTest, AlbumFolderIsCreatedWithItsParentsOrTellsWhyNot)
{
    QString ordner = prog + QStringLiteral("a/b/c");
    EXPECT_FALSE(legeAlbumordnerAn(ordner).has_value());
    // The caller's string gets the closing slash, so file names can be appended to it directly.
    EXPECT_EQ(ordner, prog + QStringLiteral("a/b/c/"));
    EXPECT_TRUE(QFileInfo(ordner).isDir());
    EXPECT_FALSE(legeAlbumordnerAn(ordner).has_value()); // existing: fine

    schreibe(prog + QStringLiteral("datei"));
    QString aufDatei = prog + QStringLiteral("datei");
    // A file already has this name, so no folder can be made there; the next case fails because a
    // parent in the path is that file.
    EXPECT_TRUE(legeAlbumordnerAn(aufDatei).has_value());
    QString unterDatei = prog + QStringLiteral("datei/x/");
    EXPECT_TRUE(legeAlbumordnerAn(unterDatei).has_value());
    // A path of blanks counts as empty and is refused.
    QString leer = QStringLiteral("  ");
    EXPECT_TRUE(legeAlbumordnerAn(leer).has_value());
    // A planted link is no folder of ours.
    ASSERT_TRUE(QFile::link(prog + QStringLiteral("fehlt"), prog + QStringLiteral("link")));
    QString link = prog + QStringLiteral("link/");
    EXPECT_TRUE(legeAlbumordnerAn(link).has_value());
    // The link points to a name that does not exist. Refusing it must also leave that target
    // uncreated.
    EXPECT_FALSE(QFileInfo::exists(prog + QStringLiteral("fehlt")));
}

} // namespace
