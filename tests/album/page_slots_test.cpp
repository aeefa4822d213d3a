/*
 * Exercises the page slots of an album: a free index is taken, filled with a page record and
 * perhaps a window, looked up, and freed again. The state of a slot is spread over
 * SeitenStatusListe, Seitendaten and Seitenfenster, which share one index. Album.Seiten is counted
 * separately, by position in the album, and points to a slot through Fensterindex. Window calls
 * are recorded in the fixture's ui object and message boxes in meldungen, so the tests read
 * results from there as well as from the arrays.
 */
#include "album_test_support.h"
#include "base/message.h"
#include "common/picture_fixtures.h"
#include "common/record_compare.h"

#include <QImage>

namespace {

class PageSlots : public AlbumFixture {
protected:
    // Pages named by the list, without windows of their own.
    void seiten(const QStringList &namen)
    {
        // Entries run from 1 to Seitenanzahl. Element 0 exists after the redim but is left empty
        // here, so three names give four elements.
        Album.Seitenanzahl = qint16(namen.size());
        Album.Seiten.redim(0, Album.Seitenanzahl);
        for (int i = 0; i < namen.size(); ++i)
            Album.Seiten[i + 1].Name = namen[i];
    }
};

TEST_F(PageSlots, FindeFreienIndexTakesTheLowestFreeSlotThenGrows)
{
    EXPECT_EQ(FindeFreienIndex(), 1);
    EXPECT_EQ(FindeFreienIndex(), 2);
    EXPECT_EQ(FindeFreienIndex(), 3);
    // Frei is -1 for a free slot and 0 for a taken one. Marking slot 2 by hand lets the next call
    // reuse it, and the reuse has to set Frei back to 0, or slot 2 would be handed out twice.
    SeitenStatusListe[2].Frei = -1;
    EXPECT_EQ(FindeFreienIndex(), 2);
    EXPECT_EQ(SeitenStatusListe[2].Frei, 0);
    EXPECT_EQ(FindeFreienIndex(), 4);
    // The three arrays must grow together because one index is used in each of them.
    EXPECT_EQ(Seitendaten.ubound(), 4);
    EXPECT_EQ(SeitenStatusListe.ubound(), 4);
    EXPECT_EQ(Seitenfenster.ubound(), 4);
    EXPECT_EQ(SeitenStatusListe[4], SeitenStatus{});
}

TEST_F(PageSlots, NeueSeiteCopiesTheTemplateAndNamesThePage)
{
    Album.Seitenvorlage.Hintergrund = QStringLiteral("Papier.jpg");
    Album.Seitenvorlage.Bilder.redim(0, 1);
    Album.Seitenvorlage.Bilder[1].Datei = QStringLiteral("/b/x.jpg");
    Album.Seitenvorlage.Texte.redim(0, 1);
    Album.Seitenvorlage.Texte[1].Text = QStringLiteral("Hallo");

    // An empty name asks for a generated one, which is Seite1 as the list is still empty. The new
    // entry's Fensterindex holds the slot that was returned.
    EXPECT_EQ(NeueSeite(QString(), false), 1);
    EXPECT_EQ(Album.Seitenanzahl, 1);
    EXPECT_EQ(Album.Seiten.count(), 2);
    EXPECT_EQ(Album.Seiten[1].Name, QStringLiteral("Seite1"));
    EXPECT_EQ(Album.Seiten[1].Fensterindex, 1);
    EXPECT_TRUE(Album.Seiten[1].Datei.isEmpty());
    // The first page, added under a generated name, leaves Geaendert at 0. The second, added as
    // Urlaub, sets it to -1.
    EXPECT_EQ(Album.Geaendert, 0);
    // The records are compared as a whole, so the picture and the text set above must arrive in
    // the slot along with the background.
    EXPECT_SAME_RECORD(Seitendaten[1], Album.Seitenvorlage);
    EXPECT_EQ(ui.titel[1], QStringLiteral("Seite1"));
    EXPECT_EQ(ui.entfernen[1], QStringLiteral("Seite1 entfernen"));
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("Explorer")));
    // The repaint has to be the last window call, when the page's data and captions are in place.
    EXPECT_EQ(ui.calls.last(), QStringLiteral("NeuZeichnen 1"));

    EXPECT_EQ(NeueSeite(QStringLiteral("Urlaub"), false), 2);
    EXPECT_EQ(Album.Seiten[2].Name, QStringLiteral("Urlaub"));
    EXPECT_EQ(Album.Geaendert, -1);
}

TEST_F(PageSlots, NeueSeiteAlreadyInTheAlbumAddsNoEntry)
{
    seiten({QStringLiteral("A")});
    ui.calls.clear();
    // With true as second argument the page counts as listed already, so it only gets a slot and a
    // window. Appending it again would list A twice.
    EXPECT_EQ(NeueSeite(QStringLiteral("A"), true), 1);
    EXPECT_EQ(Album.Seitenanzahl, 1);
    EXPECT_EQ(Album.Geaendert, 0);
    EXPECT_EQ(ui.titel[1], QStringLiteral("A"));
    EXPECT_FALSE(ui.calls.contains(QStringLiteral("Explorer")));
}

TEST_F(PageSlots, NeueSeiteWithoutWindowMakesNoWindow)
{
    seiten({QStringLiteral("A")});
    // The third argument leaves out the window alone. The slot is still taken and its caption set,
    // while Fenster stays false and neither creation nor repaint is logged.
    EXPECT_EQ(NeueSeite(QStringLiteral("A"), true, true), 1);
    EXPECT_TRUE(ui.fenster.empty());
    EXPECT_FALSE(ui.calls.contains(QStringLiteral("Erzeuge 1")));
    EXPECT_FALSE(ui.calls.contains(QStringLiteral("NeuZeichnen 1")));
    EXPECT_EQ(SeitenStatusListe[1].Frei, 0);
    EXPECT_EQ(Seitenfenster[1].Caption, QStringLiteral("A"));
    EXPECT_FALSE(Seitenfenster[1].Fenster);
}

TEST_F(PageSlots, NeueSeiteWhoseWindowFailsFreesTheSlotAndKeepsTheList)
{
    ui.fensterFehler = true;
    // 0 can stand for failure because slots are counted from 1. The slot has to be given back, and
    // the list must not keep an entry for a page that never opened.
    EXPECT_EQ(NeueSeite(QString(), false), 0);
    EXPECT_EQ(Album.Seitenanzahl, 0);
    EXPECT_EQ(SeitenStatusListe[1].Frei, -1);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Zu wenig Speicher um eine neue Seite zu laden!\rDetails: kein Fenster"));
    EXPECT_EQ(meldungen[0].style, meldung::Kritisch);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Speicher"));
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("Startfenster zu")));
    // Slot 1 is handed out again after the failure. Had it leaked, the next page would get 2.
    ui.fensterFehler = false;
    EXPECT_EQ(NeueSeite(QString(), false), 1);
}

TEST_F(PageSlots, PageNamesThatCannotBeFileNamesAreRefused)
{
    // The two dot folders, both kinds of slash and control characters are refused. Dots, blanks
    // and umlauts inside a longer name are fine, as the last check shows.
    const QString schlecht[] = {QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                                QStringLiteral("a\nb"), QStringLiteral("a") + QChar(0x7F)};
    for (const QString &name : schlecht) {
        meldungen.clear();
        EXPECT_FALSE(istGueltigerSeitenname(name)) << qPrintable(name);
        // The refusal must come before a slot is taken: after six attempts slotAnzahl() is still
        // 0, and each attempt gave exactly one message.
        EXPECT_EQ(NeueSeite(name, false), 0) << qPrintable(name);
        EXPECT_EQ(meldungen.size(), 1u);
    }
    // An empty name is invalid here, although NeueSeite accepts it as the request for a generated
    // name.
    EXPECT_FALSE(istGueltigerSeitenname(QString()));
    EXPECT_EQ(Album.Seitenanzahl, 0);
    EXPECT_EQ(slotAnzahl(), 0);
    EXPECT_TRUE(istGueltigerSeitenname(QStringLiteral("Grüße am Meer. 2")));
}

TEST_F(PageSlots, EindeutigerSeitenname)
{
    EXPECT_EQ(EindeutigerSeitenname(QStringLiteral("Seite")), QStringLiteral("Seite1"));
    // The comparison minds case: seite2 does not occupy Seite2, so the gap between Seite1 and
    // Seite3 is filled.
    seiten({QStringLiteral("Seite1"), QStringLiteral("Seite3"), QStringLiteral("seite2")});
    EXPECT_EQ(EindeutigerSeitenname(QStringLiteral("Seite")), QStringLiteral("Seite2"));
    seiten({QStringLiteral("Seite1"), QStringLiteral("Seite2")});
    EXPECT_EQ(EindeutigerSeitenname(QStringLiteral("Seite")), QStringLiteral("Seite3"));
}

TEST_F(PageSlots, SindSeitenOffen)
{
    EXPECT_FALSE(SindSeitenOffen());
    const int s = NeueSeite(QString(), false);
    EXPECT_TRUE(SindSeitenOffen());
    // Closing marks the slot free without removing it from the arrays, so the answer must not
    // depend on how many slots exist.
    schliesseSeite(s);
    EXPECT_FALSE(SindSeitenOffen());
}

TEST_F(PageSlots, FindeAlbumSeiteBySlotOrByName)
{
    seiten({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Only C has a slot. A and B keep Fensterindex 0, the value of a closed page.
    Album.Seiten[3].Fensterindex = 5;
    struct Fall {
        int slot;
        QString name;
        int erwartet;
    } faelle[] = {
        {0, QString(), 0},
        {0, QStringLiteral("C"), 3}, // the closed pages A and B do not match slot 0
        {5, QString(), 3},
        {5, QStringLiteral("B"), 2},
        {7, QStringLiteral("X"), 0},
        {0, QStringLiteral("c"), 0},
    };
    // With slot 5 and the name B two entries qualify, C by its slot and B by its name, and 2 is
    // expected. Names are compared with their case, so c finds nothing, and 0 means no match.
    for (const auto &f : faelle)
        EXPECT_EQ(FindeAlbumSeite(f.slot, f.name), f.erwartet) << f.slot << " " << qPrintable(f.name);
}

TEST_F(PageSlots, ClosingAWindowFreesItsSlotAndItsEntry)
{
    NeueSeite(QString(), false);
    const int s = NeueSeite(QString(), false);
    Seitendaten[s].Hintergrund = QStringLiteral("/x.jpg");
    Seitendaten[s].Musik = QStringLiteral("/m.mid");
    // Closing does not blank the whole record: Hintergrund is emptied but Musik stays, so a free
    // slot can still hold old values.
    schliesseSeite(s);
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("Schliesse 2")));
    EXPECT_EQ(SeitenStatusListe[s].Frei, -1);
    EXPECT_TRUE(Seitendaten[s].Hintergrund.isEmpty());
    EXPECT_EQ(Seitendaten[s].Musik, QStringLiteral("/m.mid"));
    // The page remains in the album and only loses its link to the slot. Its neighbour in slot 1
    // must keep its own.
    EXPECT_EQ(Album.Seiten[2].Fensterindex, 0);
    EXPECT_EQ(Album.Seiten[1].Fensterindex, 1);
    EXPECT_EQ(FindeFreienIndex(), s);
}

TEST_F(PageSlots, ClosingATemplateWindowGivesItsRecordBack)
{
    // A template window is put together by hand. Its slot holds a working copy of
    // Album.Umschlagvorlage, so a change reaches the album only when closing writes the record
    // back.
    const int s = FindeFreienIndex();
    Seitendaten[s] = Album.Umschlagvorlage;
    Seitendaten[s].Hintergrund = QStringLiteral("/neu.jpg");
    Seitenfenster[s].Caption = UmschlagvorlageCaption();
    Seitenfenster[s].Rolle = Fensterrolle::Umschlagvorlage;
    Seitenfenster[s].Fenster = true;
    EXPECT_TRUE(istVorlagenfenster(s));
    schliesseSeite(s);
    EXPECT_EQ(Album.Umschlagvorlage.Hintergrund, QStringLiteral("/neu.jpg"));
    // The page template is a separate record and must not be hit by the write-back.
    EXPECT_TRUE(Album.Seitenvorlage.Hintergrund.isEmpty());
}

TEST_F(PageSlots, ElementAllocationReusesDeletedRecords)
{
    const int s = FindeFreienIndex();
    // The reference shows what the calls below change inside Seitendaten. No further slot is taken
    // while it is in use, as growing the array could move the record.
    SeiteTyp &p = Seitendaten[s];
    p.Texte.redim(0, 2);
    p.Texte[1].Text = QStringLiteral("lebt");
    p.Texte[2].Text = QStringLiteral("alt");
    p.Texte[2].Frei = -1;
    p.Bilder.redim(0, 2);
    p.Bilder[2].Datei = QStringLiteral("/alt.jpg");
    p.Bilder[2].Link = QStringLiteral("<vor>");
    p.Bilder[2].Frei = -1;
    p.Panoramen.redim(0, 0);

    // A deleted text is reused with its old wording, so the caller has to overwrite it. Once none
    // is free, the array grows by a default record.
    EXPECT_EQ(FreierTextIndex(s), 2);
    EXPECT_EQ(p.Texte[2].Text, QStringLiteral("alt"));
    EXPECT_EQ(p.Texte[2].Frei, 0);
    EXPECT_EQ(FreierTextIndex(s), 3);
    EXPECT_EQ(p.Texte.ubound(), 3);
    EXPECT_SAME_RECORD(p.Texte[3], TextTyp{});

    // Pictures behave differently: reuse empties Datei but leaves Link as it was.
    EXPECT_EQ(FreierBildIndex(s), 2);
    EXPECT_TRUE(p.Bilder[2].Datei.isEmpty());
    EXPECT_EQ(p.Bilder[2].Link, QStringLiteral("<vor>"));

    // Bounds 0 to 0 hold only element 0, which is not given out, so the array grows and the answer
    // is 1.
    EXPECT_EQ(FreierPanoramaIndex(s), 1);
    EXPECT_EQ(p.Panoramen.ubound(), 1);

    // This array has no bounds yet, so the first request must allocate it from 0 to 1.
    ASSERT_FALSE(p.Suchmaschinen.allocated);
    EXPECT_EQ(FreierSuchmaschinenIndex(s), 1);
    EXPECT_EQ(p.Suchmaschinen.lbound(), 0);
    EXPECT_EQ(p.Suchmaschinen.ubound(), 1);
    EXPECT_EQ(FreierSuchmaschinenIndex(s), 2);

    // s + 1 lies past the last slot and is answered with 0, which is no valid element.
    EXPECT_EQ(FreierBildIndex(s + 1), 0);
}

TEST_F(PageSlots, BackgroundShowsThePictureOrTheColour)
{
    dibtest::savedPicture(prog + QStringLiteral("Papier.png"), dibtest::uniformImage(3, 2, qRgb(255, 0, 0)));
    const int s = FindeFreienIndex();
    Seitendaten[s].Hintergrundfarbe = 0xC0C0C0;

    // What is had, and what is missing, is shown without a word.
    const QString hintergrund = QStringLiteral("Hintergrund %1").arg(s);
    ui.calls.clear();
    Seitendaten[s].Hintergrund = QStringLiteral("Papier.png"); // a bare name lies in the program folder
    SetzeSeitenHintergrund(s);
    EXPECT_EQ(ui.hintergrundBild.size(), QSize(3, 2));

    // A missing file gives a null picture together with the page's colour, and the log shows no
    // complaint.
    Seitendaten[s].Hintergrund = prog + QStringLiteral("fehlt.png");
    SetzeSeitenHintergrund(s);
    EXPECT_TRUE(ui.hintergrundBild.isNull());
    EXPECT_EQ(ui.hintergrundFarbe, 0xC0C0C0);

    // The second argument is used in place of the record's own path, which still names the missing
    // file.
    SetzeSeitenHintergrund(s, prog + QStringLiteral("Papier.png"));
    EXPECT_FALSE(ui.hintergrundBild.isNull());
    EXPECT_EQ(ui.calls, QStringList({hintergrund, hintergrund, hintergrund}));

    // A file that is no picture shows the colour as well, and the window is told why.
    schreibe(prog + QStringLiteral("kaputt.png"), "kein Bild");
    ui.calls.clear();
    SetzeSeitenHintergrund(s, prog + QStringLiteral("kaputt.png"));
    EXPECT_TRUE(ui.hintergrundBild.isNull());
    EXPECT_EQ(ui.calls, QStringList({hintergrund, QStringLiteral("Hintergrund %1 nicht gehabt: %2, %3")
                                                      .arg(s)
                                                      .arg(prog + QStringLiteral("kaputt.png"))
                                                      .arg(int(refusal::Kind::NotAPicture))}));

    ui.calls.clear();
    // 0 is no slot, so the window must not be called.
    SetzeSeitenHintergrund(0);
    EXPECT_TRUE(ui.calls.isEmpty());
}

} // namespace
