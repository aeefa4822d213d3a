// The generators of the extra album pages on the album model, with a recorder in place of the windows.

#include "generated_pages_fixture.h"

namespace {

// Runs the generators of the contents page, the search page and the two covers on an album held in
// memory, and checks page order, elements, fonts, messages and change flags. A test fills the
// album with seiten(), puts the answer to the overwrite question into meldungsAntworten where a
// page of that name already exists, calls a generator and reads the result back by page name.
// Album, Seitendaten and SeitenStatusListe are shared globals, joined by the Fensterindex of a
// page entry. Tests that loop over cases therefore call SetUp and TearDown around each case
// themselves.
TEST_F(GeneratedPagesTest, FirstRunMakesEveryPageInItsPlace)
{
    seiten({QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3")});
    // The contents page is made first and goes to the start; the front cover then goes before it.
    // The cover's title can link to "Inhalt" only because that page exists by then.
    alleGeneratoren(true);
    EXPECT_EQ(namen(), (Namen{"Umschlag Vorne", "Inhalt", "p1", "p2", "p3", "Suchen", "Umschlag Hinten"}));
    EXPECT_TRUE(meldungen.empty());

    for (const QString &name : {QStringLiteral("Umschlag Vorne"), QStringLiteral("Umschlag Hinten")}) {
        // A generated page is not saved by its generator, so its entry has no file name yet.
        EXPECT_TRUE(Album.Seiten[sonderseite::finde(name)].Datei.isEmpty());
        const SeiteTyp &s = seite(name);
        EXPECT_EQ(s.Hintergrundfarbe, Album.Umschlagvorlage.Hintergrundfarbe);
        EXPECT_EQ(bilddateien(s), bilddateien(Album.Umschlagvorlage));
        EXPECT_EQ(s.Titel, QStringLiteral("MirvoMirvo Seite vom Album Urlaub"));
        EXPECT_FALSE(s.Beschreibung.isEmpty());
        EXPECT_EQ(ui.titel[Album.Seiten[sonderseite::finde(name)].Fensterindex], name);
        EXPECT_EQ(ui.entfernen[Album.Seiten[sonderseite::finde(name)].Fensterindex], name + QStringLiteral(" entfernen"));
    }
    // The cover template has a picture but no text, so the back cover stays without one, while the
    // front cover gets just its title.
    EXPECT_EQ(texte(seite(QStringLiteral("Umschlag Hinten"))).size(), 0u);
    const std::vector<const TextTyp *> vorne = texte(seite(QStringLiteral("Umschlag Vorne")));
    ASSERT_EQ(vorne.size(), 1u);
    const TextTyp &titel = *vorne[0];
    EXPECT_EQ(titel.Text, QStringLiteral("Urlaub"));
    EXPECT_EQ(titel.Anzeigetext(), QStringLiteral("Urlaub"));
    EXPECT_EQ(QPoint(titel.Left, titel.Top), QPoint(150, 160));
    EXPECT_EQ(titel.Schrift, Album.TextFormate.Ueberschrift);
    EXPECT_EQ(titel.Link, QStringLiteral("Inhalt"));
    // gemessen() adds a tenth to the measured text and rounds: a text measured at 100 x 20 must
    // get an element of 110 x 22.
    EXPECT_EQ(QSize(titel.Width, titel.Height), gemessen(titel.Schrift, QStringLiteral("Urlaub")));

    // The contents page: the template's text, the heading, then p1 to p3, each 20 pixels below.
    const SeiteTyp &inhalt = seite(QStringLiteral("Inhalt"));
    // Five texts: one from the page template, the heading, and one entry for each of the three
    // pages. Entry k therefore belongs to page k - 1, t[2] to "p1".
    const std::vector<const TextTyp *> t = texte(inhalt);
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0]->Text, QStringLiteral("Vorlagentext"));
    EXPECT_EQ(t[1]->Text, QStringLiteral("Inhalt"));
    EXPECT_EQ(QPoint(t[1]->Left, t[1]->Top), QPoint(30, 30));
    EXPECT_EQ(QSize(t[1]->Width, t[1]->Height), gemessen(Album.TextFormate.Ueberschrift, QStringLiteral("Inhalt")));
    for (int k = 2; k <= 4; ++k) {
        const QString name = QStringLiteral("p%1").arg(k - 1);
        EXPECT_EQ(t[k]->Text, name);
        EXPECT_EQ(t[k]->Link, name);
        EXPECT_EQ(t[k]->Left, 60);
        // Positions build on the height of the text above. With a heading at 30 that is 40 high,
        // the first entry would stand at 30 + 40 + 20 = 90.
        EXPECT_EQ(t[k]->Top, t[k - 1]->Top + t[k - 1]->Height + 20);
        EXPECT_EQ(t[k]->Schrift, Album.TextFormate.Text);
        EXPECT_EQ(QSize(t[k]->Width, t[k]->Height), gemessen(Album.TextFormate.Text, name));
    }

    const SeiteTyp &suchen = seite(QStringLiteral("Suchen"));
    const TextTyp *kopf = text(suchen, QStringLiteral("Suchen"));
    ASSERT_TRUE(kopf);
    EXPECT_EQ(QPoint(kopf->Left, kopf->Top), QPoint(30, 30));
    ASSERT_EQ(boxen(suchen).size(), 1u);
    const SuchmaschineTyp &b = *boxen(suchen)[0];
    EXPECT_EQ(QRect(b.Left, b.Top, b.Width, b.Height), QRect(100, 100, 420, 120));

    for (int i = 1; i <= Album.Seitenanzahl; ++i) {
        // Only the generated pages must be marked as changed (-1) and redrawn; p1 to p3 were there
        // before the generators ran.
        if (!QStringList{"p1", "p2", "p3"}.contains(Album.Seiten[i].Name)) {
            pruefeEbenen(Seitendaten[Album.Seiten[i].Fensterindex]);
            EXPECT_EQ(SeitenStatusListe[Album.Seiten[i].Fensterindex].Geaendert, -1);
            EXPECT_TRUE(ui.calls.contains(QStringLiteral("NeuZeichnen %1").arg(Album.Seiten[i].Fensterindex)));
        }
    }
}

TEST_F(GeneratedPagesTest, ContentsListsEveryPageButTheReservedOnes)
{
    // Reserved names are matched exactly: the lower-case "inhalt" and "Inhalt " with its trailing
    // blank count as ordinary pages. The covers and "Vorlage" are left out of the list, but
    // "Suchen" and "BildIndex" are not.
    seiten({QStringLiteral("Umschlag Vorne"), QStringLiteral("inhalt"), QStringLiteral("Vorlage"), QStringLiteral("Suchen"),
            QStringLiteral("BildIndex"), QStringLiteral("Inhalt "), QStringLiteral("Umschlag Hinten")});
    ASSERT_TRUE(ErzeugeInhalt(false));
    Namen gelistet;
    // The heading and the template's text have no link, so filtering by link leaves just the
    // entries, in album order.
    for (const TextTyp *t : texte(seite(QStringLiteral("Inhalt")))) {
        if (!t->Link.isEmpty())
            gelistet.push_back(t->Link);
    }
    EXPECT_EQ(gelistet, (Namen{"inhalt", "Suchen", "BildIndex", "Inhalt "}));
    // "Inhalt " and "inhalt" were not taken for the contents page: no question was asked.
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(GeneratedPagesTest, ContentsPageGoesToTheStartOrTheEndBesideTheCovers)
{
    struct Fall {
        Namen vorher;
        bool anDenAnfang;
        Namen nachher;
    };
    // The front cover goes before the contents page only if it stands first once an earlier
    // contents page is taken out. {"Inhalt", "Umschlag Vorne"} thus becomes {"Umschlag Vorne",
    // "Inhalt"}, whereas a cover behind "a" is passed over and "Inhalt" goes to position 1.
    const std::vector<Fall> faelle = {
        {{"a", "b"}, true, {"Inhalt", "a", "b"}},
        {{"a", "b"}, false, {"a", "b", "Inhalt"}},
        {{"Umschlag Vorne", "a"}, true, {"Umschlag Vorne", "Inhalt", "a"}},
        {{"a", "Umschlag Hinten"}, false, {"a", "Inhalt", "Umschlag Hinten"}},
        {{"a", "Umschlag Hinten"}, true, {"Inhalt", "a", "Umschlag Hinten"}},
        // An earlier contents page moves from wherever it stands.
        {{"Inhalt", "a", "Umschlag Hinten"}, false, {"a", "Inhalt", "Umschlag Hinten"}},
        {{"a", "Umschlag Vorne", "Inhalt"}, true, {"Inhalt", "a", "Umschlag Vorne"}},
        {{"Umschlag Vorne", "a", "Inhalt"}, true, {"Umschlag Vorne", "Inhalt", "a"}},
        {{"Inhalt", "Umschlag Vorne"}, true, {"Umschlag Vorne", "Inhalt"}},
    };
    for (const Fall &f : faelle) {
        SetUp();
        seiten(f.vorher);
        // The answer is used only in the cases that already have a contents page; the others ask
        // nothing.
        meldungsAntworten = {meldung::Ja};
        EXPECT_TRUE(ErzeugeInhalt(f.anDenAnfang));
        EXPECT_EQ(namen(), f.nachher) << qPrintable(f.vorher.front()) << f.anDenAnfang;
        // seiten() set the flag back to 0, so -1 here comes from the generator.
        EXPECT_EQ(Album.Geaendert, -1);
        TearDown();
    }
}

TEST_F(GeneratedPagesTest, NeinToTheQuestionChangesNothing)
{
    struct Fall {
        QString seite;
        // A plain function pointer is enough for all four: ErzeugeInhalt needs an argument, so a
        // lambda without captures wraps it.
        bool (*generator)();
        QString frage;
    };
    const std::vector<Fall> faelle = {
        {"Inhalt", [] { return ErzeugeInhalt(true); }, "Inhalt ist bereits erstellt.\rSoll er überschrieben werden?"},
        {"Suchen", ErzeugeSuchseite, "Suchseite ist bereits erstellt.\rSoll sie überschrieben werden?"},
        {"Umschlag Vorne", ErzeugeUmschlagVorne, "Umschlag Vorne ist bereits erstellt.\rSoll er überschrieben werden?"},
        {"Umschlag Hinten", ErzeugeUmschlagHinten, "Umschlag Hinten ist bereits erstellt.\rSoll er überschrieben werden?"},
    };
    for (const Fall &f : faelle) {
        SetUp();
        // The page stands in the middle, so moving it to either end would show up in the
        // comparison of the album.
        seiten({QStringLiteral("a"), f.seite, QStringLiteral("b")});
        // Differs from the template's text, so a page rebuilt in spite of the answer would be
        // noticed.
        Seitendaten[Album.Seiten[2].Fensterindex].Texte[1].Text = QStringLiteral("alt");
        // Full copies, taken after the last change by the test and before the generator runs, so
        // any difference below is the generator's doing.
        const AlbumTyp album = Album;
        const auto daten = Seitendaten;
        const auto status = SeitenStatusListe;
        meldungsAntworten = {meldung::Nein};
        EXPECT_FALSE(f.generator());
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0].text, f.frage);
        EXPECT_EQ(meldungen[0].style, meldung::JaNein | meldung::Ausruf);
        EXPECT_EQ(meldungen[0].title, QStringLiteral("Warnung"));
        EXPECT_EQ(Album, album);
        EXPECT_EQ(Seitendaten, daten);
        EXPECT_EQ(SeitenStatusListe, status);
        TearDown();
    }
}

TEST_F(GeneratedPagesTest, JaKeepsTheElementsButTheTextsOfTheContentsAndSearchPages)
{
    for (const QString &name : {QStringLiteral("Inhalt"), QStringLiteral("Suchen")}) {
        SetUp();
        seiten({QStringLiteral("a"), name});
        const int s = Album.Seiten[2].Fensterindex;
        SeiteTyp &alt = Seitendaten[s];
        alt.Texte.redim(0, 3);
        alt.Texte[3].Text = QStringLiteral("alter Text");
        alt.Bilder.redim(0, 1);
        alt.Bilder[1].Datei = QStringLiteral("bild.jpg");
        alt.Panoramen.redim(0, 1);
        // A deleted box first: the live one behind it is the one set again.
        alt.Suchmaschinen.redim(0, 2);
        alt.Suchmaschinen[1].Frei = -1;
        alt.Suchmaschinen[2].Left = 7;
        // The arrays were changed directly, so the stacking list has to be rebuilt before the
        // generator works on the page.
        BaueEbenenListe(s);
        // Copied now because alt refers to the live record, which the generator changes.
        const QStringList bilder = bilddateien(alt);
        const qint32 panoramen = alt.Panoramen.ubound();
        meldungsAntworten = {meldung::Ja};
        ASSERT_TRUE(name == QLatin1String("Inhalt") ? ErzeugeInhalt(true) : ErzeugeSuchseite());
        // Looked up by name, since the contents page moves from position 2 to 1.
        const SeiteTyp &neu = seite(name);
        EXPECT_EQ(bilddateien(neu), bilder);
        EXPECT_EQ(neu.Panoramen.ubound(), panoramen);
        EXPECT_FALSE(text(neu, QStringLiteral("alter Text")));
        // A page made anew starts with the template's text; one that is overwritten must not get
        // it again.
        EXPECT_FALSE(text(neu, QStringLiteral("Vorlagentext")));
        EXPECT_TRUE(text(neu, name));
        // boxen() skips the deleted box in slot 1. The search generator must place the live one in
        // slot 2 again instead of adding another, and the contents generator leaves it at 7.
        ASSERT_EQ(boxen(neu).size(), 1u);
        if (name == QLatin1String("Suchen"))
            EXPECT_EQ(QRect(boxen(neu)[0]->Left, boxen(neu)[0]->Top, boxen(neu)[0]->Width, boxen(neu)[0]->Height),
                      QRect(100, 100, 420, 120));
        else
            EXPECT_EQ(boxen(neu)[0]->Left, 7);
        EXPECT_EQ(neu.Suchmaschinen[1].Frei, -1);
        pruefeEbenen(neu);
        TearDown();
    }
}

TEST_F(GeneratedPagesTest, RegeneratedBackCoverMovesToTheEndAndTakesTheCoverTemplate)
{
    seiten({QStringLiteral("a"), QStringLiteral("Umschlag Hinten"), QStringLiteral("b"), QStringLiteral("c")});
    const int s = Album.Seiten[2].Fensterindex;
    Seitendaten[s].Hintergrundfarbe = 0x00FF00;
    meldungsAntworten = {meldung::Ja};
    ASSERT_TRUE(ErzeugeUmschlagHinten());
    EXPECT_EQ(namen(), (Namen{"a", "b", "c", "Umschlag Hinten"}));
    // Only the entry moves, from position 2 to 4; the page keeps its slot, so its window index
    // still leads to the same record.
    EXPECT_EQ(Album.Seiten[4].Fensterindex, s);
    EXPECT_EQ(Seitendaten[s].Hintergrundfarbe, Album.Umschlagvorlage.Hintergrundfarbe);
    EXPECT_EQ(bilddateien(Seitendaten[s]), bilddateien(Album.Umschlagvorlage));
    // The text that the page template gave this page is gone, as the cover template has none.
    EXPECT_TRUE(texte(Seitendaten[s]).empty());
    pruefeEbenen(Seitendaten[s]);
}

TEST_F(GeneratedPagesTest, CoversLeaveTheAlbumsFlagAloneTheOtherGeneratorsSetIt)
{
    struct Fall {
        Namen seiten;
        bool (*generator)();
        qint16 geaendert;
    };
    // Every page already stands in its place: nothing moves, nothing is added.
    const std::vector<Fall> faelle = {
        {{"Umschlag Vorne", "a"}, ErzeugeUmschlagVorne, 0},
        {{"a", "Umschlag Hinten"}, ErzeugeUmschlagHinten, 0},
        {{"Inhalt", "a"}, [] { return ErzeugeInhalt(true); }, -1},
        {{"a", "Suchen"}, ErzeugeSuchseite, -1},
    };
    for (const Fall &f : faelle) {
        SetUp();
        seiten(f.seiten);
        meldungsAntworten = {meldung::Ja};
        ASSERT_TRUE(f.generator());
        EXPECT_EQ(namen(), f.seiten);
        // The order is the same as before, so the -1 of the contents and search pages cannot come
        // from a move.
        EXPECT_EQ(Album.Geaendert, f.geaendert) << qPrintable(f.seiten.front());
        TearDown();
    }
}

TEST_F(GeneratedPagesTest, EmptyFormatsGiveNinePointArial)
{
    Album.TextFormate.Ueberschrift = SchriftFormat{};
    Album.TextFormate.Text = SchriftFormat{};
    seiten({QStringLiteral("a")});
    alleGeneratoren(true);
    const SchriftFormat erwartet{0, QStringLiteral("Arial"), 9, 0, 0, 0};
    for (const QString &name : {QStringLiteral("Umschlag Vorne"), QStringLiteral("Inhalt"), QStringLiteral("Suchen")}) {
        for (const TextTyp *t : texte(seite(name))) {
            // The template's text is copied with its own font and does not follow the album's text
            // formats.
            if (t->Text != QLatin1String("Vorlagentext")) {
                EXPECT_EQ(t->Schrift, erwartet) << qPrintable(t->Text);
                // The size must be measured with the substituted font, not with the empty format.
                EXPECT_EQ(QSize(t->Width, t->Height), gemessen(erwartet, t->Text));
            }
        }
    }
}

TEST_F(GeneratedPagesTest, FrontCoverAloneHasATitleWithoutLink)
{
    ASSERT_TRUE(ErzeugeUmschlagVorne());
    EXPECT_EQ(namen(), (Namen{"Umschlag Vorne"}));
    ASSERT_EQ(texte(seite(QStringLiteral("Umschlag Vorne"))).size(), 1u);
    // With no contents page in the album there is nothing for the title to link to.
    EXPECT_TRUE(texte(seite(QStringLiteral("Umschlag Vorne")))[0]->Link.isEmpty());
}

TEST_F(GeneratedPagesTest, UnreadableEarlierPageStopsOnlyItsOwnGenerator)
{
    seiten({QStringLiteral("a"), QStringLiteral("b")});
    // An entry "Inhalt" whose file is damaged, and not loaded.
    schreibe(prog + QStringLiteral("Inhalt.apg"), "kaputt");
    // The entry is added by hand: count and list must grow together, and the window index 0 makes
    // the generator read the file.
    Album.Seitenanzahl = 3;
    Album.Seiten.redimPreserve(3);
    Album.Seiten[3] = Seiteneintrag{QStringLiteral("Inhalt"), QStringLiteral("Inhalt.apg"), prog, 0};
    const auto daten = Seitendaten;
    meldungsAntworten = {meldung::Ja};
    EXPECT_FALSE(ErzeugeInhalt(true));
    EXPECT_GE(meldungen.size(), 2u); // the question, then why the page cannot be read
    EXPECT_EQ(namen(), (Namen{"a", "b", "Inhalt"}));
    // The failed read must leave no trace in the page slots, and the next generator still adds its
    // page at the end.
    EXPECT_EQ(Seitendaten, daten);
    EXPECT_TRUE(ErzeugeSuchseite());
    EXPECT_EQ(namen(), (Namen{"a", "b", "Inhalt", "Suchen"}));
}

TEST_F(GeneratedPagesTest, EntriesBeyondThePageAreLeftOutWithAMessage)
{
    // Positions are 16-bit, so 30 entries run past 32767 once height plus gap exceeds 1092 pixels;
    // this font size makes them that tall.
    Album.TextFormate.Text.Groesse = 1000;
    Namen n;
    for (int i = 1; i <= 30; ++i)
        n.push_back(QStringLiteral("s%1").arg(i));
    seiten(n);
    ASSERT_TRUE(ErzeugeInhalt(true));
    std::vector<const TextTyp *> eintraege;
    for (const TextTyp *t : texte(seite(QStringLiteral("Inhalt")))) {
        if (!t->Link.isEmpty())
            eintraege.push_back(t);
    }
    ASSERT_FALSE(eintraege.empty());
    ASSERT_LT(eintraege.size(), 30u);
    // A position that wrapped past 32767 would turn negative and break the rising order.
    for (std::size_t k = 1; k < eintraege.size(); ++k)
        EXPECT_GT(eintraege[k]->Top, eintraege[k - 1]->Top);
    const TextTyp &letzter = *eintraege.back();
    // The next entry would start beyond 32767, so the list stopped no earlier than it had to. The
    // sum is computed as int and does not wrap itself.
    EXPECT_GT(letzter.Top + letzter.Height + 20, 32767);
    ASSERT_EQ(meldungen.size(), 1u);
    // One message covers all omitted entries and begins with their number: with 20 listed it
    // starts with "10 ".
    EXPECT_TRUE(meldungen[0].text.startsWith(QString::number(30 - eintraege.size()) + QLatin1Char(' ')));
}

} // namespace
