// One change to every page of the album and to both templates, closed pages through their files.

#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/all_pages.h"
#include "album_test_support.h"

namespace {

class AllPages : public AlbumFixture {
protected:
    // An album of the pages named; the first is open in slot `offen`, the others are saved
    // into their files and closed.
    int offen = 0;

    void SetUp() override
    {
        AlbumFixture::SetUp();
        Album.Verzeichnis = prog;
    }

    // Builds all pages as open ones and then saves and closes those from the second on. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void album(const QStringList &Namen)
    {
        for (const QString &name : Namen) {
            const int s = NeueSeite(name, false);
            ASSERT_GT(s, 0);
            Seitendaten[s].Texte.redim(0, 1);
            Seitendaten[s].Texte[1].Text = name;
            Seitendaten[s].Titel = name;
        }
        for (int k = 2; k <= Album.Seitenanzahl; ++k) {
            Seiteneintrag &e = Album.Seiten[k];
            // Saving has to come before closing, since it takes the page from the slot that
            // Fensterindex names.
            ASSERT_TRUE(SpeicherDatei(prog + e.Name + QStringLiteral(".apg"), e.Fensterindex));
            e.Datei = e.Name + QStringLiteral(".apg");
            e.Verzeichnis = prog;
            schliesseSeite(e.Fensterindex);
        }
        offen = Album.Seiten[1].Fensterindex;
        // Clears the traces of the set-up, so that a flag of -1 or a recorded call found later
        // comes from the change under test.
        SeitenStatusListe[offen].Geaendert = 0;
        Album.Geaendert = 0;
        ui.calls.clear();
    }

    // Reads the page from disk and not from a slot, so it shows what was really written. If
    // reading fails, the test is marked as failed and goes on with the page as it stands.
    SeiteTyp gelesen(const QString &Name)
    {
        SeiteTyp seite;
        bool alt = false;
        EXPECT_TRUE(leseSeitenDatei(prog + Name + QStringLiteral(".apg"), seite, alt).ok());
        return seite;
    }

    static void setzeVor(SeiteTyp &s) { s.Navigation.ButtonVor = QStringLiteral("/bilder/vor.jpg"); }
};

TEST_F(AllPages, OpenPagesAreRedrawnClosedOnesRewrittenAndBothTemplatesChanged)
{
    album({QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")});
    // Taken after the set-up, to measure only the slots that the change itself adds.
    const int slotzahl = slotAnzahl();

    EXPECT_TRUE(aendereAlleSeiten(setzeVor).isEmpty());

    EXPECT_EQ(Seitendaten[offen].Navigation.ButtonVor, QStringLiteral("/bilder/vor.jpg"));
    EXPECT_EQ(SeitenStatusListe[offen].Geaendert, -1);
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("NeuZeichnen %1").arg(offen)));
    for (const QString &name : {QStringLiteral("Zwei"), QStringLiteral("Drei")}) {
        const SeiteTyp s = gelesen(name);
        EXPECT_EQ(s.Navigation.ButtonVor, QStringLiteral("/bilder/vor.jpg"));
        EXPECT_EQ(s.Texte[1].Text, name); // the rest of the page as it was
    }
    // The closed pages stay closed: no window, their slots given back.
    EXPECT_EQ(Album.Seiten[2].Fensterindex, 0);
    EXPECT_EQ(Album.Seiten[3].Fensterindex, 0);
    // Neither a window nor a save dialog may appear while closed pages are rewritten.
    EXPECT_EQ(ui.calls.filter(QStringLiteral("Erzeuge")).size(), 0);
    EXPECT_EQ(ui.calls.filter(QStringLiteral("Speichern")).size(), 0);
    // One extra slot may remain, used by one closed page after the other. If both kept their own,
    // the count would rise by two.
    EXPECT_LE(slotAnzahl(), slotzahl + 1);
    EXPECT_EQ(Album.Seitenvorlage.Navigation.ButtonVor, QStringLiteral("/bilder/vor.jpg"));
    EXPECT_EQ(Album.Umschlagvorlage.Navigation.ButtonVor, QStringLiteral("/bilder/vor.jpg"));
    EXPECT_EQ(Album.Geaendert, -1);
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(AllPages, UnreadablePagesAreSkippedAndNamedInOneMessage)
{
    album({QStringLiteral("Eins"), QStringLiteral("Kaputt"), QStringLiteral("Gut"), QStringLiteral("Weg")});
    // Two kinds of failure in one album: a file with wrong content and one that is gone. A good
    // page stands between them, to show that the loop goes on.
    schreibe(prog + QStringLiteral("Kaputt.apg"), "kein Seitenkopf");
    QFile::remove(prog + QStringLiteral("Weg.apg"));

    const QStringList uebergangen = aendereAlleSeiten(setzeVor);

    EXPECT_EQ(uebergangen, (QStringList{QStringLiteral("Kaputt"), QStringLiteral("Weg")}));
    // One message covers both pages instead of one for each.
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].text.contains(QStringLiteral("[Kaputt]")));
    EXPECT_TRUE(meldungen[0].text.contains(QStringLiteral("[Weg]")));
    EXPECT_EQ(meldungen[0].style, meldung::Ausruf);
    // The pages after them were changed all the same; the damaged file is left as it was.
    EXPECT_EQ(gelesen(QStringLiteral("Gut")).Navigation.ButtonVor, QStringLiteral("/bilder/vor.jpg"));
    // The text written above is 15 bytes long; a rewritten page would have another size.
    EXPECT_EQ(QFile(prog + QStringLiteral("Kaputt.apg")).size(), qint64(15));
    for (int k = 2; k <= 4; ++k)
        EXPECT_EQ(Album.Seiten[k].Fensterindex, 0);
}

TEST_F(AllPages, APageNeverSavedIsLeftToTheTemplate)
{
    album({QStringLiteral("Eins"), QStringLiteral("Neu")});
    // Without a file name the entry counts as never saved, although the helper did write a file.
    Album.Seiten[2].Datei.clear();
    EXPECT_TRUE(aendereAlleSeiten(setzeVor).isEmpty());
    EXPECT_TRUE(meldungen.empty());
    EXPECT_EQ(Album.Seiten[2].Fensterindex, 0);
    // Opened, it is made from the page template, which has the change.
    QString pfad;
    SeiteOeffnen(2, pfad, true);
    ASSERT_GT(Album.Seiten[2].Fensterindex, 0);
    // The file on disk dates from before the change, so this value can only come from the
    // template.
    EXPECT_EQ(Seitendaten[Album.Seiten[2].Fensterindex].Navigation.ButtonVor, QStringLiteral("/bilder/vor.jpg"));
}

TEST_F(AllPages, AnOpenTemplateWindowTakesTheChangeToo)
{
    album({QStringLiteral("Eins")});
    // The template window is set up by hand: a free slot with a copy of the template, the role and
    // the mark that a window exists.
    const int v = FindeFreienIndex();
    Seitendaten[v] = Album.Seitenvorlage;
    Seitenfenster[v].Rolle = Fensterrolle::Seitenvorlage;
    Seitenfenster[v].Fenster = true;
    aendereAlleSeiten(setzeVor);
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("NeuZeichnen %1").arg(v)));
    // Closing the window gives its page back to the template: the change stays.
    schliesseSeite(v);
    // Closing copies the slot over the template. Had only the template been changed, the old page
    // in the slot would have undone it here.
    EXPECT_EQ(Album.Seitenvorlage.Navigation.ButtonVor, QStringLiteral("/bilder/vor.jpg"));
}

TEST_F(AllPages, TheCoverTemplateCanKeepItsPage)
{
    album({QStringLiteral("Eins"), QStringLiteral("Zwei")});
    // The cover template gets an open window too, so the test can show that both the template and
    // its slot are passed over.
    const int u = FindeFreienIndex();
    Seitendaten[u] = Album.Umschlagvorlage;
    Seitenfenster[u].Rolle = Fensterrolle::Umschlagvorlage;
    Seitenfenster[u].Fenster = true;
    // NurSeitenvorlage narrows the choice of templates only; the closed page Zwei is still
    // rewritten.
    EXPECT_TRUE(aendereAlleSeiten(setzeVor, Vorlagenwahl::NurSeitenvorlage).isEmpty());
    EXPECT_EQ(Album.Seitenvorlage.Navigation.ButtonVor, QStringLiteral("/bilder/vor.jpg"));
    EXPECT_EQ(gelesen(QStringLiteral("Zwei")).Navigation.ButtonVor, QStringLiteral("/bilder/vor.jpg"));
    EXPECT_EQ(Album.Umschlagvorlage.Navigation.ButtonVor, QString());
    EXPECT_EQ(Seitendaten[u].Navigation.ButtonVor, QString());
    // An unchanged page must not be redrawn either.
    EXPECT_FALSE(ui.calls.contains(QStringLiteral("NeuZeichnen %1").arg(u)));
    EXPECT_EQ(Album.Geaendert, -1);
}

} // namespace
