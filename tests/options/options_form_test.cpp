// Covers: src/options/options_binding.cpp
// The options dialog without its window: the settings table round trip, the cleaning of the
// number boxes, the dependent controls, the text formats and colour boxes, and what the apply
// step does to the records, the open pages, the tool window and the menus.

#include "album/album_documents.h"
#include "album/album_model.h"
#include "base/colour_choice.h"
#include "common/base_fixture.h"
#include "common/record_compare.h"
#include "options/options_binding.h"
#include "options/options_form.h"
#include "options_test_support.h"

namespace {

// Runs the dialog's logic on the global records Album and Optionen. The usual path is: prepare the
// records, let fuelle copy them into the form's controls, change controls, and let uebernehmen
// write them back. The recorder stands in for the rest of the program: it answers requests for
// fonts and folders with prepared values and notes calls to pages, tool window and menus as
// strings, so that a test compares their content and order at once.
class OptionsFormTest : public BaseFixture {
protected:
    Optionsrekorder dienste;
    std::optional<qint32> farbwahl; // the colour dialog's choice; none: cancelled

    void SetUp() override
    {
        BaseFixture::SetUp();
        Album = AlbumTyp{};
        setzeSeitenslotsZurueck();
        setzeOptionsdienste(&dienste);
        // The lambda reads farbwahl at the moment of the click, so a test can change the answer
        // between two clicks. It holds this, and the services hold a pointer to dienste, which is
        // why TearDown removes both before the fixture goes away.
        setzeFarbwahl([this](qint32) { return farbwahl; });
    }
    void TearDown() override
    {
        setzeFarbwahl({});
        setzeOptionsdienste(nullptr);
        BaseFixture::TearDown();
    }

    // An album whose every setting differs from the dialog's initial state, within range.
    static void reichesAlbum()
    {
        // The standards come first, as loading them later would overwrite the values below.
        // Several numbers sit exactly on a limit, such as 4096 for IndexBreite and 10000000 for
        // MailIgnorGroesse, so a clamp that is off by one shows up.
        LadeStandards();
        Album.NurDateienOhneRelBezug = -1;
        Album.RelPfad = QStringLiteral("/bilder/");
        Album.VollbildNeuesFenster = -1;
        Album.HTMLverkleinern = 0;
        Album.LinkAufVerkleinertes = -1;
        Album.HtmlJpegQualitaet = 77;
        Album.MailJpegQualitaet = 1;
        Album.IndexJpegQualitaet = 100;
        Album.StandardMailOeffnen = -1;
        Album.MailIgnorEndungen = QStringLiteral("mid; avi");
        Album.MailIgnorGroesse = 10000000;
        Album.IndexBreite = 4096;
        Album.IndexHoehe = 0;
        Album.IndexSpalten = 100;
        Album.EinfHoehe = 17;
        Album.EinfBreite = 33;
        Album.EinfOriginalgroesse = -1;
        Album.EinfSeitenverhaeltnis = 0;
        Album.EinfAbstandX = 0;
        Album.EinfAbstandY = 4096;
        Album.optWieAnsicht = 0;
        Album.optInReihen = 0;
        Album.optMaxBreite = -1;
        Album.EinfSpalten = 7;
        Album.EinfMaxBreite = 1234;
        Album.NameUnten = -1;
        Album.LadenVerkleinert = 0;
        Album.MenueHintergrund = 0x123456;
        Album.MenueText = 0x000001;
        Album.MenueHover = 0xFEDCBA;
        TextFormate &t = Album.TextFormate;
        // The fields are colour, font name, size, bold, italic and underlined. The heading has a
        // font missing from the recorder's list and a size the size list does not offer. Both have
        // to survive fill and apply, although the dialog shows a substitute for the font.
        t.Ueberschrift = {0x0000FF, QStringLiteral("Nicht Installiert"), 13, -1, -1, 0};
        t.Text = {0x00FF00, QStringLiteral("Courier New"), 72, 0, 0, -1};
        t.LinkformatAktiv = -1;
        t.Link.Farbe = 0x111111;
        t.LinkBesucht.Farbe = 0x222222;
        t.LinkAktiv.Farbe = 0x333333;
        // Has to come through fill and apply unchanged, like BildOrdner below. A form that built
        // the formats anew from its controls, instead of editing a copy, could lose it.
        t.ReserveText1 = QStringLiteral("bleibt");
    }

    static void reicheOptionen()
    {
        Optionen.LiveMove = -1;
        Optionen.SpeicherBeimStart = -1;
        Optionen.StartfensterAus = -1;
        Optionen.RasterBreite = 1024;
        Optionen.RasterHoehe = 0;
        Optionen.RasterZeigen = -1;
        Optionen.RasterBenutzen = -1;
        Optionen.Sprache = QStringLiteral("englisch");
        Optionen.BildOrdner = QStringLiteral("/bleibt/");
    }

    // A page slot with a window (and a page entry naming it when Seite is set) holding texts.
    static int offeneSeite(const QList<std::pair<QString, qint16>> &Texte, bool Seite = true)
    {
        const int s = FindeFreienIndex();
        Seitenfenster[s].Fenster = true;
        Seitendaten[s].Texte.redim(0, qint32(Texte.size()));
        for (int j = 0; j < Texte.size(); ++j) {
            Seitendaten[s].Texte[j + 1].Link = Texte.at(j).first;
            Seitendaten[s].Texte[j + 1].Frei = Texte.at(j).second;
            Seitendaten[s].Texte[j + 1].Schrift.Farbe = 0x00AA00;
        }
        if (Seite) {
            Album.Seitenanzahl = qint16(Album.Seitenanzahl + 1);
            Album.Seiten.redimPreserve(Album.Seitenanzahl);
            Album.Seiten[Album.Seitenanzahl].Name = QStringLiteral("Seite%1").arg(s);
            // Ties the page entry to the slot. A window without such an entry counts as a
            // template: its linked texts are coloured by the apply step, but a changed grid does
            // not redraw it.
            Album.Seiten[Album.Seitenanzahl].Fensterindex = qint16(s);
        }
        return s;
    }
};

TEST_F(OptionsFormTest, fillThenApplyKeepsEveryFieldAndMarksTheAlbumChanged)
{
    for (int fall = 0; fall < 3; ++fall) {
        SCOPED_TRACE(fall);
        Optionen = ProgrammOptionen{};
        Album = AlbumTyp{};
        if (fall == 0) {
            reichesAlbum();
            reicheOptionen();
        } else if (fall == 1) {
            LadeStandards(); // the new album, German menus
            Optionen.Sprache = QStringLiteral("deutsch");
            Optionen.RasterBreite = 10;
            Optionen.RasterHoehe = 10;
        } else {
            LadeStandards(); // no language stored: none is chosen and none applied
            Album.optWieAnsicht = 0;
            Album.optInReihen = -1;
        }
        meldungen.clear();
        const AlbumTyp albumVorher = Album;
        const ProgrammOptionen optionenVorher = Optionen;

        Optionsformular f;
        f.fuelle();
        EXPECT_FALSE(f.UebernehmenEnabled());
        f.uebernehmen();

        AlbumTyp erwartet = albumVorher;
        // The changed flag is the one permitted difference, as applying sets it to -1 even when no
        // value differs. Comparing whole records also catches a control that writes into the wrong
        // field.
        erwartet.Geaendert = -1;
        EXPECT_SAME_RECORD(Album, erwartet);
        EXPECT_SAME_RECORD(Optionen, optionenVorher);
        EXPECT_TRUE(meldungen.empty());
        EXPECT_FALSE(f.UebernehmenEnabled());
        // No page is open: only the tool window's buttons are set.
        EXPECT_EQ(dienste.aufrufe.join(QLatin1Char('|')),
                  QStringLiteral("Knoepfe %1 %2").arg(Optionen.RasterZeigen != 0).arg(Optionen.RasterBenutzen != 0));
        dienste.aufrufe.clear();
    }
}

TEST_F(OptionsFormTest, theTablesStandardValuesAreThoseOfANewAlbum)
{
    LadeStandards();
    int geprueft = 0;
    // Walks the settings table itself, so a new row with a standard value is checked without a
    // change here. Rows without one are skipped, and the count at the end keeps the test from
    // passing on a table that has lost its standard values.
    for (const Optionsbindung &b : Optionsbindungen()) {
        if (!b.Standard)
            continue;
        ASSERT_TRUE(b.imAlbum()) << b.Steuerelement.toStdString();
        EXPECT_EQ(b.lies(Album, Optionen).toInt(), *b.Standard) << b.Steuerelement.toStdString();
        ++geprueft;
    }
    EXPECT_GT(geprueft, 15);
}

// The stored 5000 is cut to 4096 while the box is filled, with the same kind of message a typed
// value raises. The apply step stores what the box shows, so opening the dialog and applying it is
// enough to bring the album into range.
TEST_F(OptionsFormTest, aStoredValueOutOfRangeIsClampedByTheFillWithTheMessage)
{
    LadeStandards();
    Album.IndexBreite = 5000;
    Optionsformular f;
    f.fuelle();
    EXPECT_EQ(f.steuerung(QStringLiteral("txtBildindexBreite")).Text, QStringLiteral("4096"));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Maximale Eingabe bis 4096 möglich"));
    EXPECT_EQ(meldungen[0].style, meldung::Information);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Eingabe"));
    f.uebernehmen();
    EXPECT_EQ(Album.IndexBreite, 4096);
}

// Characters that do not belong to a number drop out, and the rest is brought into the range of
// the box; a message appears only when the range cuts in. So 8a0b0 becomes 800 silently, while
// 40000 becomes 32767 with a message. An empty box turns into 0 where 0 is allowed, and into 1
// with a message where the range starts at 1.
TEST_F(OptionsFormTest, numberBoxesAreCleanedOnEveryChange)
{
    struct Fall {
        const char *box;
        const char *getippt;
        const char *ergebnis;
        const char *meldung;
    };
    const Fall faelle[] = {
        {"txtHTMLjpegQualitaet", "", "1", "Minimale Eingabe ab 1 möglich"},
        {"txtBildereinfuegenAbstandX", "", "0", nullptr},
        {"txtBildereinfuegenAbstandX", "007", "7", nullptr},
        {"txtBildereinfuegenAbstandX", "-5", "0", "Minimale Eingabe ab 0 möglich"},
        {"txtGridBreite", "5000", "1024", "Maximale Eingabe bis 1024 möglich"},
        {"txtGridHoehe", "12a", "12", nullptr},
        {"txtHTMLMailDateiIgnorSize", "99999999", "10000000", "Maximale Eingabe bis 10000000 möglich"},
        {"txtBildereinfuegenMaxBreite", "0", "1", "Minimale Eingabe ab 1 möglich"},
        {"txtBildereinfuegenMaxBreite", "40000", "32767", "Maximale Eingabe bis 32767 möglich"},
        {"txtBildereinfuegenMaxBreite", "8a0b0", "800", nullptr},
    };
    LadeStandards();
    for (const Fall &c : faelle) {
        SCOPED_TRACE(std::string(c.box) + " <- " + c.getippt);
        Optionsformular f;
        f.fuelle();
        meldungen.clear();
        f.setzeText(QLatin1String(c.box), QString::fromUtf8(c.getippt));
        EXPECT_EQ(f.steuerung(QLatin1String(c.box)).Text, QString::fromUtf8(c.ergebnis));
        if (c.meldung) {
            ASSERT_EQ(meldungen.size(), 1u);
            EXPECT_EQ(meldungen[0].text, QString::fromUtf8(c.meldung));
        } else {
            EXPECT_TRUE(meldungen.empty());
        }
        EXPECT_TRUE(f.UebernehmenEnabled());
    }
}

// A lone minus passes the cleaning unchanged, so the apply step has to find a number for it: the
// lower limit of the box, here 0 for the distance and the grid width and 1 for the quality. The
// grid width starts at 10 so that the written 0 is visible.
TEST_F(OptionsFormTest, aBoxHoldingOnlyAMinusAppliesAsItsMinimum)
{
    LadeStandards();
    Optionen.RasterBreite = 10;
    Optionsformular f;
    f.fuelle();
    f.setzeText(QStringLiteral("txtBildereinfuegenAbstandX"), QStringLiteral("-"));
    f.setzeText(QStringLiteral("txtHTMLjpegQualitaet"), QStringLiteral("-"));
    f.setzeText(QStringLiteral("txtGridBreite"), QStringLiteral("-"));
    EXPECT_EQ(f.steuerung(QStringLiteral("txtBildereinfuegenAbstandX")).Text, QStringLiteral("-"));
    f.uebernehmen();
    EXPECT_EQ(Album.EinfAbstandX, 0);
    EXPECT_EQ(Album.HtmlJpegQualitaet, 1);
    EXPECT_EQ(Optionen.RasterBreite, 0);
}

TEST_F(OptionsFormTest, dependentControlsFollowTheirSwitches)
{
    LadeStandards();
    Optionsformular f;
    f.fuelle();
    auto an = [&f](const char *n) { return f.steuerung(QLatin1String(n)).Enabled; };

    f.setzeHaken(QStringLiteral("chkHTMLverkleinern"), false);
    EXPECT_FALSE(an("chkLinkAufVerkleinertesBildHTML"));
    EXPECT_FALSE(an("txtHTMLjpegQualitaet"));
    f.setzeHaken(QStringLiteral("chkHTMLverkleinern"), true);
    EXPECT_TRUE(an("chkLinkAufVerkleinertesBildHTML"));
    EXPECT_TRUE(an("txtHTMLjpegQualitaet"));

    // The tick is set first, so that switching chkNurDateienOhneRelBezug off has something to
    // clear. Switching it off both disables and unticks the full-screen control; for switching it
    // on again the test expects only that the control is enabled.
    f.setzeHaken(QStringLiteral("chkVollbildImNeuemFenster"), true);
    f.setzeHaken(QStringLiteral("chkNurDateienOhneRelBezug"), false);
    EXPECT_FALSE(an("chkVollbildImNeuemFenster"));
    EXPECT_FALSE(f.steuerung(QStringLiteral("chkVollbildImNeuemFenster")).An);
    EXPECT_FALSE(an("txtRelPfad"));
    EXPECT_FALSE(an("cmdPfadsuchen"));
    f.setzeHaken(QStringLiteral("chkNurDateienOhneRelBezug"), true);
    EXPECT_TRUE(an("chkVollbildImNeuemFenster"));
    EXPECT_TRUE(an("txtRelPfad"));

    f.setzeHaken(QStringLiteral("chkOriginalgroesse"), true);
    EXPECT_FALSE(an("txtBildereinfuegenBildBreite"));
    EXPECT_FALSE(an("txtBildereinfuegenBildHoehe"));
    f.setzeHaken(QStringLiteral("chkOriginalgroesse"), false);
    EXPECT_TRUE(an("txtBildereinfuegenBildBreite"));
    EXPECT_TRUE(an("txtBildereinfuegenBildHoehe"));

    struct Anordnung {
        const char *option;
        bool reihen;
        bool maxBreite;
    };
    for (const Anordnung &a : {Anordnung{"optBilderEinfuegenInReihen", true, false}, Anordnung{"optBilderEinfuegenMaxBreite", false, true},
                               Anordnung{"optBilderEinfuegenWieAnsicht", false, false}}) {
        SCOPED_TRACE(a.option);
        f.setzeOption(QLatin1String(a.option), true);
        EXPECT_EQ(an("txtBildereinfuegenReihen"), a.reihen);
        EXPECT_EQ(an("txtBildereinfuegenMaxBreite"), a.maxBreite);
        // Adds up the chosen buttons, true counting as 1. The three have to behave as one group in
        // which choosing a button releases the other two.
        int gewaehlt = 0;
        for (const char *o : {"optBilderEinfuegenInReihen", "optBilderEinfuegenMaxBreite", "optBilderEinfuegenWieAnsicht"})
            gewaehlt += f.steuerung(QLatin1String(o)).An;
        EXPECT_EQ(gewaehlt, 1);
    }
    f.setzeOption(QStringLiteral("optBilderEinfuegenMaxBreite"), true);
    f.uebernehmen();
    EXPECT_EQ(Album.optMaxBreite, -1);
    EXPECT_EQ(Album.optInReihen, 0);
    EXPECT_EQ(Album.optWieAnsicht, 0);
}

// The counterpart to the switch in the test above. There a click that turns it off clears the
// full-screen tick; here a stored 0 arrives through the fill and must leave the tick alone. If the
// fill ran the click's handling, an album would lose the setting merely by opening and applying
// the dialog.
TEST_F(OptionsFormTest, theFillKeepsTheStoredFullScreenOption)
{
    for (qint16 relativ : {qint16(-1), qint16(0)}) {
        SCOPED_TRACE(relativ);
        LadeStandards();
        Album.NurDateienOhneRelBezug = relativ;
        Album.VollbildNeuesFenster = -1;
        Optionsformular f;
        f.fuelle();
        EXPECT_TRUE(f.steuerung(QStringLiteral("chkVollbildImNeuemFenster")).An);
        EXPECT_EQ(f.steuerung(QStringLiteral("txtRelPfad")).Enabled, relativ != 0);
        EXPECT_EQ(f.steuerung(QStringLiteral("cmdPfadsuchen")).Enabled, relativ != 0);
        f.uebernehmen();
        EXPECT_EQ(Album.VollbildNeuesFenster, -1);
    }
}

// Enabling the button and applying are independent of each other. The tick at the link option
// enables nothing, yet uebernehmen stores it, because it does not depend on which controls
// reported a change.
TEST_F(OptionsFormTest, changesWithoutHandlingDoNotEnableApplyButAreApplied)
{
    LadeStandards();
    Optionsformular f;
    f.fuelle();
    f.setzeHaken(QStringLiteral("chkLinkAufVerkleinertesBildHTML"), true);
    EXPECT_FALSE(f.UebernehmenEnabled());
    f.setzeText(QStringLiteral("txtHTMLMailDateiIgnorEnd"), QStringLiteral("wav; mid"));
    EXPECT_TRUE(f.UebernehmenEnabled());
    f.uebernehmen();
    EXPECT_EQ(Album.LinkAufVerkleinertes, -1);
    EXPECT_EQ(Album.MailIgnorEndungen, QStringLiteral("wav; mid"));
}

// Index 0 is the heading, index 1 the normal text. A change goes into ArbeitsFormate and the
// preview at once, and into Album.TextFormate with uebernehmen.
TEST_F(OptionsFormTest, aFontControlChangesOnlyItsOwnFormat)
{
    reichesAlbum();
    Optionsformular f;
    f.fuelle();
    // Stored bold heading, plain normal text.
    EXPECT_TRUE(f.steuerung(QStringLiteral("ChkFett0")).An);
    EXPECT_FALSE(f.steuerung(QStringLiteral("ChkFett1")).An);

    f.setzeHaken(QStringLiteral("ChkFett1"), true);
    EXPECT_EQ(f.ArbeitsFormate.Text.Fett, -1);
    EXPECT_TRUE(f.Vorschau[1].Fett);
    EXPECT_EQ(f.ArbeitsFormate.Ueberschrift, Album.TextFormate.Ueberschrift);
    EXPECT_TRUE(f.UebernehmenEnabled());

    f.setzeHaken(QStringLiteral("chkUnterstrichen0"), true);
    f.waehleGroesse(0, QStringLiteral("24"));
    f.waehleSchrift(1, QStringLiteral("Times New Roman"));
    f.uebernehmen();
    EXPECT_EQ(Album.TextFormate.Text.Fett, -1);
    EXPECT_EQ(Album.TextFormate.Text.Name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(Album.TextFormate.Text.Groesse, 72);
    EXPECT_EQ(Album.TextFormate.Ueberschrift.Unterstrichen, -1);
    EXPECT_EQ(Album.TextFormate.Ueberschrift.Groesse, 24);
    EXPECT_EQ(Album.TextFormate.Ueberschrift.Fett, -1);
    // The list shows Arial for this font, but only size and underline were changed, so the stored
    // name stays. Writing back the text shown in the list would lose it.
    EXPECT_EQ(Album.TextFormate.Ueberschrift.Name, QStringLiteral("Nicht Installiert"));
}

TEST_F(OptionsFormTest, fontListsAfterTheFill)
{
    reichesAlbum();
    Optionsformular f;
    f.fuelle();
    // A font that is not installed: the list and the preview show Arial.
    EXPECT_EQ(f.steuerung(QStringLiteral("CmbFonts0")).Text, QStringLiteral("Arial"));
    EXPECT_EQ(f.Vorschau[0].Name, QStringLiteral("Arial"));
    EXPECT_EQ(f.steuerung(QStringLiteral("CmbFonts1")).Text, QStringLiteral("Courier New"));
    EXPECT_EQ(f.steuerung(QStringLiteral("CmbFonts0")).Liste,
              (QStringList{QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("Times New Roman")}));
    // A size the list does not offer joins it in its place.
    const QStringList groessen = f.steuerung(QStringLiteral("CmbFontSize0")).Liste;
    EXPECT_EQ(f.steuerung(QStringLiteral("CmbFontSize0")).Text, QStringLiteral("13"));
    // The added size takes its place by number, so 13 stands directly after 12 and the list grows
    // from 16 to 17. Box 1 holds 72, which is offered already, and stays at 16.
    EXPECT_EQ(groessen.indexOf(QStringLiteral("13")), groessen.indexOf(QStringLiteral("12")) + 1);
    EXPECT_EQ(groessen.size(), 17);
    EXPECT_EQ(f.steuerung(QStringLiteral("CmbFontSize1")).Liste.size(), 16);
    EXPECT_DOUBLE_EQ(f.Vorschau[0].Groesse, 13.0);
    EXPECT_TRUE(f.Vorschau[0].Fett);
    EXPECT_TRUE(f.Vorschau[0].Kursiv);
    EXPECT_TRUE(f.Vorschau[1].Unterstrichen);
    // The colour boxes match their labels.
    const qint32 erwartet[] = {0x0000FF, 0x00FF00, 0x111111, 0x222222, 0x333333, 0x123456, 0x000001, 0xFEDCBA};
    // The boxes run: heading, normal text, link, visited link, active link, then menu background,
    // menu text and menu hover. The test colourBoxes relies on the same order.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(f.steuerung(QStringLiteral("PicFontColor%1").arg(k)).Farbe, erwartet[k]) << k;
    EXPECT_EQ(f.Vorschau[0].Farbe, 0x0000FF);
    EXPECT_EQ(f.Vorschau[1].Farbe, 0x00FF00);
    EXPECT_TRUE(f.steuerung(QStringLiteral("ChkLinkformatAktiv")).An);
}

// The family shown in the list can differ from the stored name: Arial appears as Liberation Sans,
// Times New Roman as Liberation Serif. The stored name is what counts and changes only when
// another family is picked. Unlike the unknown font in the test above, the preview keeps the
// stored name here.
TEST_F(OptionsFormTest, aFontTheListLacksShowsTheFamilyInItsPlaceAndKeepsItsName)
{
    LadeStandards(); // Arial
    dienste.schriften = {QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Sans")};
    Album.TextFormate.Text.Name = QStringLiteral("Times New Roman");
    const TextFormate vorher = Album.TextFormate;
    Optionsformular f;
    f.fuelle();
    EXPECT_EQ(f.steuerung(QStringLiteral("CmbFonts0")).Text, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(f.steuerung(QStringLiteral("CmbFonts1")).Text, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(f.Vorschau[1].Name, QStringLiteral("Times New Roman"));
    // Picking the family that stands in for the name is no change of font.
    f.waehleSchrift(0, QStringLiteral("Liberation Sans"));
    EXPECT_FALSE(f.UebernehmenEnabled());
    f.uebernehmen();
    EXPECT_EQ(Album.TextFormate, vorher);
    f.waehleSchrift(0, QStringLiteral("DejaVu Sans"));
    f.uebernehmen();
    EXPECT_EQ(Album.TextFormate.Ueberschrift.Name, QStringLiteral("DejaVu Sans"));
}

TEST_F(OptionsFormTest, theFontDialogChangesOnlyTheFormatUntilOK)
{
    reichesAlbum();
    Optionsformular f;
    f.fuelle();
    // The prepared answer has colour 0 and no bold, italic or underline. Name, size and styles are
    // taken over, but the colour is not: it stays 0x0000FF, as the checks below expect.
    dienste.schriftwahl = SchriftFormat{0, QStringLiteral("Times New Roman"), 20, 0, 0, 0};
    f.cmdUeberschriftFont_Click(0);
    EXPECT_EQ(f.ArbeitsFormate.Ueberschrift.Name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(f.ArbeitsFormate.Ueberschrift.Groesse, 20);
    EXPECT_EQ(f.ArbeitsFormate.Ueberschrift.Unterstrichen, 0);
    EXPECT_EQ(f.ArbeitsFormate.Ueberschrift.Farbe, 0x0000FF);
    // The preview and the lists show the former font; "Übernehmen" stays as it was.
    EXPECT_EQ(f.Vorschau[0].Name, QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(f.Vorschau[0].Groesse, 13.0);
    EXPECT_EQ(f.steuerung(QStringLiteral("CmbFontSize0")).Text, QStringLiteral("13"));
    EXPECT_FALSE(f.UebernehmenEnabled());
    f.uebernehmen();
    EXPECT_EQ(Album.TextFormate.Ueberschrift.Name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(Album.TextFormate.Ueberschrift.Groesse, 20);
    EXPECT_EQ(Album.TextFormate.Ueberschrift.Fett, 0);
    EXPECT_EQ(Album.TextFormate.Text, f.ArbeitsFormate.Text);
}

TEST_F(OptionsFormTest, colourBoxes)
{
    // The colours of the rich album, box by box.
    const qint32 gefuellt[] = {0x0000FF, 0x00FF00, 0x111111, 0x222222, 0x333333, 0x123456, 0x000001, 0xFEDCBA};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        // Loaded anew for each box, because the previous round has stored 0xABCDEF in one of these
        // colours.
        reichesAlbum();
        Album.Geaendert = 0;
        Optionsformular f;
        f.fuelle();
        const TextFormate formateVorher = f.ArbeitsFormate;

        // Cancelled: nothing changes but the album's changed flag, at once.
        farbwahl.reset();
        f.PicFontColor_Click(k);
        EXPECT_EQ(Album.Geaendert, -1);
        EXPECT_EQ(f.steuerung(QStringLiteral("PicFontColor%1").arg(k)).Farbe, gefuellt[k]);
        EXPECT_EQ(f.ArbeitsFormate, formateVorher);
        EXPECT_TRUE(f.UebernehmenEnabled());

        farbwahl = 0xABCDEF;
        f.PicFontColor_Click(k);
        EXPECT_EQ(f.steuerung(QStringLiteral("PicFontColor%1").arg(k)).Farbe, 0xABCDEF);
        if (k <= 1) {
            EXPECT_EQ(f.Vorschau[std::size_t(k)].Farbe, 0xABCDEF);
        }
        f.uebernehmen();
        const TextFormate &t = Album.TextFormate;
        const qint32 gespeichert[] = {t.Ueberschrift.Farbe, t.Text.Farbe, t.Link.Farbe, t.LinkBesucht.Farbe,
                                      t.LinkAktiv.Farbe, Album.MenueHintergrund, Album.MenueText, Album.MenueHover};
        // Looks at all eight colours in each round. A box wired to its neighbour's field would
        // fail twice: its own colour is missing and the neighbour's has changed.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(gespeichert[i], i == k ? 0xABCDEF : gefuellt[i]) << "box " << i;
    }
}

TEST_F(OptionsFormTest, applyColoursTheLinkedTextsOfTheOpenPages)
{
    LadeStandards();
    Album.TextFormate.Link.Farbe = 0x0000C0;
    // Of these four texts 1 and 4 are to be coloured. Text 2 has no link, and text 3 has one but
    // is marked as deleted.
    const int s1 = offeneSeite({{QStringLiteral("Seite2"), 0}, {QString(), 0}, {QStringLiteral("<vor>"), -1}, {QStringLiteral("x"), 0}});
    const int frei = offeneSeite({{QStringLiteral("y"), 0}}, false);
    SeitenStatusListe[frei].Frei = -1;
    const int vorlage = offeneSeite({{QStringLiteral("z"), 0}}, false); // a template window
    for (bool aktiv : {true, false}) {
        SCOPED_TRACE(aktiv);
        dienste.aufrufe.clear();
        Album.TextFormate.LinkformatAktiv = aktiv ? -1 : 0;
        Optionsformular f;
        f.fuelle();
        f.uebernehmen();
        // The recorder writes colours in hexadecimal without leading zeros, so 0x0000C0 reads c0.
        // With the link format switched off, linked texts get 0xFF0000 in place of the album's
        // link colour.
        const QString farbe = aktiv ? QStringLiteral("c0") : QStringLiteral("ff0000");
        QStringList erwartet = {QStringLiteral("Textfarbe %1 1 ").arg(s1) + farbe, QStringLiteral("Textfarbe %1 4 ").arg(s1) + farbe,
                                QStringLiteral("Textfarbe %1 1 ").arg(vorlage) + farbe};
        dienste.aufrufe.removeIf([](const QString &a) { return !a.startsWith(QLatin1String("Textfarbe")); });
        EXPECT_EQ(dienste.aufrufe, erwartet);
    }
    // Applying the switch alone from the dialog.
    dienste.aufrufe.clear();
    Optionsformular f;
    f.fuelle();
    f.setzeHaken(QStringLiteral("ChkLinkformatAktiv"), true);
    EXPECT_TRUE(f.UebernehmenEnabled());
    f.uebernehmen();
    EXPECT_EQ(Album.TextFormate.LinkformatAktiv, -1);
    EXPECT_TRUE(dienste.aufrufe.contains(QStringLiteral("Textfarbe %1 1 c0").arg(s1)));
}

// While the grid is hidden, the width 25 is stored without a redraw. In the second round the grid
// becomes visible and the width goes to 40, yet the redraw reports 25: the pages are redrawn
// before the new size is stored. Swapping these two steps in the apply would break the
// expectation.
TEST_F(OptionsFormTest, gridChangesRedrawOnlyWhenTheDisplayChangesAndWithTheFormerSize)
{
    LadeStandards();
    Optionen.RasterBreite = 10;
    Optionen.RasterHoehe = 10;
    const int s1 = offeneSeite({});
    const int s2 = offeneSeite({});
    offeneSeite({}, false); // a template window is no album page: not redrawn

    Optionsformular f;
    f.fuelle();
    f.setzeText(QStringLiteral("txtGridBreite"), QStringLiteral("25"));
    f.uebernehmen();
    EXPECT_EQ(dienste.aufrufe, QStringList{QStringLiteral("Knoepfe 0 0")});
    EXPECT_EQ(Optionen.RasterBreite, 25);

    dienste.aufrufe.clear();
    f.setzeHaken(QStringLiteral("chkGridShow"), true);
    f.setzeHaken(QStringLiteral("chkGridUse"), true);
    f.setzeText(QStringLiteral("txtGridBreite"), QStringLiteral("40"));
    f.uebernehmen();
    EXPECT_EQ(dienste.aufrufe, (QStringList{QStringLiteral("Neu %1 (Raster 25)").arg(s1), QStringLiteral("Neu %1 (Raster 25)").arg(s2),
                                            QStringLiteral("Knoepfe 1 1")}));
    EXPECT_EQ(Optionen.RasterBreite, 40);
    EXPECT_EQ(Optionen.RasterZeigen, -1);
    EXPECT_EQ(Optionen.RasterBenutzen, -1);
}

// The order is part of the expectation: the open pages first, then the main window, once. The
// second apply makes no language call, because the chosen language is by then the stored one.
TEST_F(OptionsFormTest, aNewLanguageSwitchesEveryOpenPageThenTheMainWindowOnce)
{
    LadeStandards();
    Optionen.Sprache = QStringLiteral("deutsch");
    const int s1 = offeneSeite({});
    const int s2 = offeneSeite({});
    Optionsformular f;
    f.fuelle();
    EXPECT_TRUE(f.steuerung(QStringLiteral("optLaguageGerman")).An);
    f.setzeOption(QStringLiteral("optLanguageEnglish"), true);
    EXPECT_FALSE(f.steuerung(QStringLiteral("optLaguageGerman")).An);
    f.uebernehmen();
    dienste.aufrufe.removeIf([](const QString &a) { return a.startsWith(QLatin1String("Knoepfe")); });
    EXPECT_EQ(dienste.aufrufe, (QStringList{QStringLiteral("Sprache %1 englisch").arg(s1), QStringLiteral("Sprache %1 englisch").arg(s2),
                                            QStringLiteral("Hauptsprache englisch")}));
    dienste.aufrufe.clear();
    f.uebernehmen();
    EXPECT_EQ(dienste.aufrufe, QStringList{QStringLiteral("Knoepfe 0 0")});
}

TEST_F(OptionsFormTest, theBasePathButtonTakesAChosenFolderOnly)
{
    LadeStandards();
    Optionsformular f;
    f.fuelle();
    // Both answers name no folder and have to leave the box empty. A chosen folder gets a closing
    // slash, so /alben/bilder becomes /alben/bilder/ further down.
    for (const char *antwort : {"cancel", "FREI"}) {
        dienste.pfadwahl = QLatin1String(antwort);
        f.cmdPfadsuchen_Click();
        EXPECT_EQ(f.steuerung(QStringLiteral("txtRelPfad")).Text, QString()) << antwort;
    }
    EXPECT_EQ(dienste.pfadStarts.value(0), AppPfad);
    // The folder dialog starts at AppPfad as long as the album has no folder of its own, and in
    // the album's folder from here on.
    Album.Verzeichnis = QStringLiteral("/alben/eins/");
    dienste.pfadwahl = QStringLiteral("/alben/bilder");
    f.cmdPfadsuchen_Click();
    EXPECT_EQ(dienste.pfadStarts.last(), QStringLiteral("/alben/eins/"));
    EXPECT_EQ(f.steuerung(QStringLiteral("txtRelPfad")).Text, QStringLiteral("/alben/bilder/"));
    EXPECT_FALSE(f.UebernehmenEnabled()); // the base path has no change handling
    f.uebernehmen();
    EXPECT_EQ(Album.RelPfad, QStringLiteral("/alben/bilder/"));
}

// The value in kB is divided by 1024 and rounded, with halves going to the even neighbour:
// 16384000 / 1024 is 16000, while 1.5 and 2.5 both give 2. Without a MemTotal line the result is
// 0. A number too large to hold ends at 2147483647, the largest 32-bit signed integer.
TEST_F(OptionsFormTest, totalMemoryFromMeminfo)
{
    EXPECT_EQ(gesamtspeicherMB("MemTotal:       16384000 kB\nMemFree: 1 kB\n"), 16000);
    EXPECT_EQ(gesamtspeicherMB("MemTotal: 1536 kB\n"), 2); // 1.5: to even
    EXPECT_EQ(gesamtspeicherMB("MemTotal: 2560 kB\n"), 2); // 2.5: to even
    EXPECT_EQ(gesamtspeicherMB("MemFree: 1 kB\n"), 0);
    // The length 10 is given because the data starts with a zero byte. Taken as a C string the
    // array would be empty, and the bytes after it would not be tested.
    EXPECT_EQ(gesamtspeicherMB(QByteArray("\0\xff garbage", 10)), 0);
    EXPECT_EQ(gesamtspeicherMB("MemTotal: 99999999999999999999 kB\n"), 2147483647);
}

} // namespace
