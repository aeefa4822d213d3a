// Covers: src/pagewindow/page_texts.cpp
// The font of the main window's font controls for the selected texts of a page (Font_Change)
// and for a new text (HoleSchriftFormat).

#include "common/qtest_registry.h"
#include "elements/selection_handle.h"
#include "common/page_window_support.h"
#include "pagewindow/element_presentation.h"

#include "base/text_fitting.h"

#include <QLocale>

namespace {

// Checks how a font typed into the main window's controls reaches the selected texts of a page
// window, its undo steps, labels and status line. A test builds the three-text page, selects
// elements with SetzAnker, fills the controls with boxen, runs Font_Change and reads the stored
// records back through satz. The order matters: selecting a text copies its font into the
// controls, so boxen has to come after the selection. Page data, page status and album are globals
// indexed by the window's Tag, set up and torn down round each test by the shared environment u.
TextTyp text(const QString &Inhalt, int Left, const SchriftFormat &Schrift)
{
    TextTyp t;
    t.Text = Inhalt;
    t.Left = qint16(Left);
    t.Top = 40;
    t.Schrift = Schrift;
    return t;
}

// Builds the expected or stored font in the form the records use: the style flags are -1 for on
// and 0 for off, and the colour is 0xBBGGRR, so 0x0000FF is red.
SchriftFormat schrift(const char *Name, qint32 Groesse, qint16 Fett = 0, qint16 Kursiv = 0, qint16 Unterstrichen = 0,
                      qint32 Farbe = 0)
{
    SchriftFormat s;
    s.Name = QString::fromLatin1(Name);
    s.Groesse = Groesse;
    s.Fett = Fett;
    s.Kursiv = Kursiv;
    s.Unterstrichen = Unterstrichen;
    s.Farbe = Farbe;
    return s;
}

} // namespace

// Every test builds its own window, so texts, selection and undo ring start from the same known
// state. Tests change Seitendaten directly where a state is easier to write than to reach by
// commands.
class TstFontChange : public QObject {
    Q_OBJECT
    Seitenumgebung u;

    // A page with three texts of different fonts (sizes 20, 12 and 16) and one picture, shown,
    // nothing selected, the page unchanged.
    frmNotePad *seitenfenster()
    {
        SeiteTyp s;
        // The bounds are inclusive and elements are numbered from 1, so entry 0 stays unused and
        // the numbers match those passed to SetzAnker.
        s.Texte.redim(0, 3);
        s.Texte[1] = text(QStringLiteral("Erster"), 10, schrift("Arial", 20, -1, 0, 0, 0x0000FF));
        s.Texte[2] = text(QStringLiteral("Zweiter"), 200, schrift("Times New Roman", 12, 0, -1, 0, 0x00FF00));
        s.Texte[3] = text(QStringLiteral("Dritter"), 400, schrift("Courier New", 16, 0, 0, -1, 0xFF0000));
        s.Bilder.redim(0, 1);
        s.Bilder[1].Datei = bilddatei(QStringLiteral("bild.png"), QSize(30, 20), Qt::darkGreen);
        s.Bilder[1].Left = 300;
        s.Bilder[1].Top = 200;
        s.Bilder[1].Width = 30;
        s.Bilder[1].Height = 20;
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(s));
        w->NeuZeichnen();
        // Clicking the empty workspace drops any selection left from building the page. The change
        // flags are cleared last, so that a flag found set later comes from the command under
        // test.
        w->PicWorkspace_Click();
        SeitenStatusListe[w->Tag()].Geaendert = 0;
        Album.Geaendert = 0;
        return w;
    }

    // The font controls of the main window.
    void boxen(const QString &Name, const QString &Groesse, bool Fett, bool Kursiv, bool Unterstrichen, qint32 Farbe)
    {
        // Writes the control values straight into the test's services without running a command,
        // so nothing happens to the page until the test calls Font_Change or HoleSchriftFormat.
        u.dienste.name = Name;
        u.dienste.groesse = Groesse;
        // Entries 14, 15 and 16 are the bold, italic and underline buttons. A pressed button is 1
        // here, while the font record stores -1.
        u.dienste.value[14] = Fett ? 1 : 0;
        u.dienste.value[15] = Kursiv ? 1 : 0;
        u.dienste.value[16] = Unterstrichen ? 1 : 0;
        u.dienste.farbe = Farbe;
    }

    // Returns a reference into the live page data, so a record held across a command shows the
    // values after it. Tests that need the old state copy the whole page first.
    static const TextTyp &satz(frmNotePad *w, int Nr) { return Seitendaten[w->Tag()].Texte[Nr]; }

private Q_SLOTS:
    void init() { u.init(); }
    void cleanup()
    {
        // The default locale is global to the process and one test sets it to German. Resetting it
        // here works even when that test leaves early on a failed check.
        QLocale::setDefault(QLocale::c());
        u.cleanup();
    }

    void dreiTexteGebenDreiSchritteInAuswahlfolge()
    {
        frmNotePad *w = seitenfenster();
        // The third argument 0 starts a new selection and 1 adds to it. The order 3, 1, 2 differs
        // from the numbering, so the undo steps can be told to follow the selection.
        w->SetzAnker(QStringLiteral("Text"), 3, 0);
        w->SetzAnker(QStringLiteral("Text"), 1, 1);
        w->SetzAnker(QStringLiteral("Text"), 2, 1);
        boxen(QStringLiteral("Arial"), QStringLiteral("18"), false, false, false, 0x123456);
        w->Font_Change();

        QCOMPARE(w->Undoschritte().anzahl(), 3);
        const QList<int> reihenfolge = {3, 1, 2};
        // Steps count from 1 for the oldest, so step 1 belongs to text 3 and step 3 to text 2,
        // which is the one MachUndo takes back first.
        for (int p = 1; p <= 3; ++p) {
            const UndoRing::Schritt &s = w->Undoschritte().schritt(p);
            QCOMPARE(s.Aktion, QStringLiteral("ändern"));
            QCOMPARE(s.Typ, QStringLiteral("Text"));
            QCOMPARE(int(s.Bi), reihenfolge[p - 1]);
        }
        for (int nr = 1; nr <= 3; ++nr)
            QCOMPARE(satz(w, nr).Schrift, schrift("Arial", 18, 0, 0, 0, 0x123456));
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
        // The selection stays, with the handles round it and no focus element.
        QCOMPARE(auswahlliste(w), (QStringList{"Text 3", "Text 1", "Text 2"}));
        QCOMPARE(w->fokusNr(), qint16(0));
        QCOMPARE(w->fokusTyp(), QString());
        QVERIFY(!anker(w, 8)->isHidden());

        // Each step holds the text before the change: undo gives text 2 its own font back.
        w->MachUndo();
        QCOMPARE(satz(w, 2).Schrift, schrift("Times New Roman", 12, 0, -1, 0, 0x00FF00));
        QCOMPARE(satz(w, 1).Schrift, schrift("Arial", 18, 0, 0, 0, 0x123456));
    }

    void fettGibtAllenDieGanzeSchriftDerBoxen()
    {
        u.dienste.schriften << QStringLiteral("Courier New");
        frmNotePad *w = seitenfenster();
        w->SetzAnker(QStringLiteral("Text"), 1, 0);
        w->SetzAnker(QStringLiteral("Text"), 2, 1);
        w->SetzAnker(QStringLiteral("Text"), 3, 1);
        // The boxes show the last text's font; bold is pressed on top.
        QCOMPARE(u.dienste.name, QStringLiteral("Courier New"));
        QCOMPARE(u.dienste.groesse, QStringLiteral("16"));
        // Pressing bold hands over every control value, not just the weight: text 1 loses its red
        // and size 20, text 2 its italic and size 12, and both take text 3's underline, blue and
        // size 16.
        u.dienste.value[14] = 1;
        w->Font_Change();
        for (int nr = 1; nr <= 3; ++nr) {
            const SchriftFormat &s = satz(w, nr).Schrift;
            QCOMPARE(s.Name, u.dienste.name);
            QCOMPARE(s.Groesse, 16);
            QCOMPARE(s.Fett, qint16(-1));
            QCOMPARE(s.Kursiv, qint16(0));
            QCOMPARE(s.Unterstrichen, qint16(-1));
            QCOMPARE(s.Farbe, 0xFF0000);
            // The label shows the font, and the record its measured box.
            const Textelement *c = label1(w, nr);
            QVERIFY(c->Font().bold());
            QVERIFY(c->Font().underline());
            QCOMPARE(c->Font().pointSize(), 16);
            QCOMPARE(QSize(satz(w, nr).Width, satz(w, nr).Height), c->size());
        }
    }

    void einUmgebrochenerTextBehaeltSeineZeilen()
    {
        frmNotePad *w = seitenfenster();
        // The record is given a display text with a line break of its own. The font command has to
        // keep that break and measure the two lines anew in the label's font, instead of wrapping
        // again.
        TextTyp &t = Seitendaten[w->Tag()].Texte[2];
        t.Groessenverhalten = 2;
        t.Anzeigetext() = QStringLiteral("Zwei\r\nter");
        ZeigeText(w->Tag(), 2);
        boxen(QStringLiteral("Arial"), QStringLiteral("30"), false, false, false, 0);
        w->Font_Change();
        QCOMPARE(satz(w, 2).Anzeigetext(), QStringLiteral("Zwei\r\nter"));
        QCOMPARE(satz(w, 2).Groessenverhalten, 2);
        QCOMPARE(QSize(satz(w, 2).Width, satz(w, 2).Height), label1(w, 2)->size());
        QCOMPARE(label1(w, 2)->size(), MissText(label1(w, 2)->Font(), QStringLiteral("Zwei\r\nter")));
    }

    void keineGroesseLaesstDieGroesseUndZeigtSieInDerBox_data()
    {
        // Each row is a box content that must not be taken as a size, either because it is no
        // number or because it is out of range; 1639 already counts as too large.
        QTest::addColumn<QString>("box");
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("empty") << QString();
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("too large") << QStringLiteral("1639");
        QTest::newRow("negative") << QStringLiteral("-12");
    }
    void keineGroesseLaesstDieGroesseUndZeigtSieInDerBox()
    {
        QFETCH(QString, box);
        frmNotePad *w = seitenfenster();
        w->SetzAnker(QStringLiteral("Text"), 1, 0); // size 20
        w->SetzAnker(QStringLiteral("Text"), 2, 1); // size 12
        boxen(QStringLiteral("Arial"), box, false, false, false, 0);
        w->Font_Change();
        QCOMPARE(satz(w, 1).Schrift.Groesse, 20);
        // Text 2 goes from 12 to 20: the size falls back to that of text 1, selected first, not to
        // that of the text selected last. The box is then corrected to the size really used.
        QCOMPARE(satz(w, 2).Schrift.Groesse, 20);
        QCOMPARE(u.dienste.groesse, QStringLiteral("20"));
        // The rest of the font is applied.
        QCOMPARE(satz(w, 2).Schrift.Name, QStringLiteral("Arial"));
        QCOMPARE(w->Undoschritte().anzahl(), 2);
    }

    void groesseImGebietsschemaGerundetGeradeHin()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        frmNotePad *w = seitenfenster();
        w->SetzAnker(QStringLiteral("Text"), 1, 0);
        boxen(QStringLiteral("Arial"), QStringLiteral("10,5"), false, false, false, 0);
        w->Font_Change();
        // Halves go to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12. The comma is the
        // German decimal sign; if it were not understood, the text would keep its 20.
        QCOMPARE(satz(w, 1).Schrift.Groesse, 10);
        u.dienste.groesse = QStringLiteral("11,5");
        w->Font_Change();
        QCOMPARE(satz(w, 1).Schrift.Groesse, 12);
    }

    void nurBilderAusgewaehltAendertNichtsUndZeichnetDieAuswahl()
    {
        frmNotePad *w = seitenfenster();
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        const SeiteTyp vorher = Seitendaten[w->Tag()];
        // Counted after the selection, which writes status lines itself, so that the difference is
        // the redraw done by Font_Change.
        const int statusZeilen = int(u.dienste.status.size());
        boxen(QStringLiteral("Arial"), QStringLiteral("30"), true, true, true, 0x00FFFF);
        w->Font_Change();
        QVERIFY(Seitendaten[w->Tag()] == vorher);
        QCOMPARE(w->Undoschritte().anzahl(), 0);
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(0));
        QCOMPARE(w->fokusNr(), qint16(0));
        QCOMPARE(w->fokusTyp(), QString());
        QCOMPARE(auswahlliste(w), QStringList{"Bild 1"});
        QVERIFY(!anker(w, 8)->isHidden());
        // Drawn again: the status line names the frame once more.
        QCOMPARE(int(u.dienste.status.size()), statusZeilen + 1);
        QCOMPARE(u.dienste.status.last(), QStringLiteral("B:30 H:20   L:300 T:200"));
    }

    void einTextZweimalGewaehltAendertSichEinmal()
    {
        frmNotePad *w = seitenfenster();
        w->SetzAnker(QStringLiteral("Text"), 2, 0);
        w->SetzAnker(QStringLiteral("Text"), 2, 1);
        w->SetzAnker(QStringLiteral("Bild"), 1, 1);
        // Text 2 is chosen three times with a picture in between. A second undo step for it would
        // hold the already changed font, so one step is expected.
        w->SetzAnker(QStringLiteral("Text"), 2, 1);
        boxen(QStringLiteral("Arial"), QStringLiteral("9"), false, false, false, 0);
        w->Font_Change();
        QCOMPARE(w->Undoschritte().anzahl(), 1);
        QCOMPARE(satz(w, 2).Schrift.Groesse, 9);
    }

    void nachDemAbwaehlenAendertSichNichts()
    {
        frmNotePad *w = seitenfenster();
        w->SetzAnker(QStringLiteral("Text"), 1, 0);
        w->PicWorkspace_Click();
        const SeiteTyp vorher = Seitendaten[w->Tag()];
        boxen(QStringLiteral("Times New Roman"), QStringLiteral("40"), true, false, false, 0);
        w->Font_Change();
        QVERIFY(Seitendaten[w->Tag()] == vorher);
        QCOMPARE(w->Undoschritte().anzahl(), 0);
        QVERIFY(anker(w, 8)->isHidden());
        // The boxes' font waits for the next new text.
        SchriftFormat neu;
        w->HoleSchriftFormat(neu);
        QCOMPARE(neu, schrift("Times New Roman", 40, -1, 0, 0, 0));
    }

    void waehrendDieAuswahlGesperrtIstAendertSichNichts()
    {
        frmNotePad *w = seitenfenster();
        w->SetzAnker(QStringLiteral("Text"), 1, 0);
        boxen(QStringLiteral("Arial"), QStringLiteral("30"), true, false, false, 0);
        const SeiteTyp vorher = Seitendaten[w->Tag()];
        int aufrufe = 0;
        QStringList status;
        // Setting the font name box while the frame copies a text's font runs the font command,
        // as the box's click would.
        u.dienste.beimSchriftnamen = [&] {
            // The hook runs inside the outer SetzAnker, while the selection is still being
            // processed. The status lines are copied just before the nested command, so even a
            // mere redraw would show up as a difference.
            ++aufrufe;
            status = u.dienste.status;
            w->Font_Change();
            QVERIFY(Seitendaten[w->Tag()] == vorher);
            QCOMPARE(u.dienste.status, status);
        };
        w->SetzAnker(QStringLiteral("Text"), 2, 1);
        // Without this check the test would pass even if the hook had not run at all.
        QVERIFY(aufrufe >= 1);
        QCOMPARE(w->Undoschritte().anzahl(), 0);
    }

    void einVerlinkterTextBehaeltSeineLinkdarstellung()
    {
        frmNotePad *w = seitenfenster();
        Seitendaten[w->Tag()].Texte[1].Link = QStringLiteral("<inhalt>");
        ZeigeText(w->Tag(), 1);
        boxen(QStringLiteral("Arial"), QStringLiteral("14"), false, false, false, 0x00FF00);
        w->Font_Change();
        // The record takes the boxes' green and no underline, while the label stays blue and
        // underlined: link looks are laid over the font for display and not stored. SetzAnker is
        // not called here, so the test relies on ZeigeText leaving text 1 open to the font
        // command.
        QCOMPARE(satz(w, 1).Schrift.Farbe, 0x00FF00);
        QCOMPARE(satz(w, 1).Schrift.Unterstrichen, qint16(0));
        const Textelement *c = label1(w, 1);
        QCOMPARE(c->ForeColor(), QColor(0, 0, 255));
        QVERIFY(c->Font().underline());
    }

    void einKastenLinksAusserhalbKommtZurueckInReichweite()
    {
        frmNotePad *w = seitenfenster();
        Seitendaten[w->Tag()].Texte[2].Left = -100;
        Seitendaten[w->Tag()].Texte[2].Top = -100;
        ZeigeText(w->Tag(), 2);
        // Smaller: the box ends well left of and above the page.
        boxen(QStringLiteral("Arial"), QStringLiteral("8"), false, false, false, 0);
        w->Font_Change();
        const TextTyp &t = satz(w, 2);
        // Makes sure the case arises: from Left -100, a width under 105 puts the right edge below
        // 5. A box 40 wide would end at -60 and has to move to Left -35, so that 5 pixels stay
        // within reach; the height works the same way.
        QVERIFY(t.Width < 105);
        QCOMPARE(t.Left + t.Width, 5);
        QCOMPARE(t.Top + t.Height, 5);
        QCOMPARE(label1(w, 2)->pos(), QPoint(t.Left, t.Top));
    }

    void holeSchriftformatLiestDieBoxen()
    {
        frmNotePad *w = seitenfenster();
        SchriftFormat s;
        // At start, without a size in the box: 10.
        boxen(QStringLiteral("Arial"), QStringLiteral("groß"), false, true, true, 0x445566);
        // The word in the size box is no number and no size has been applied yet, hence 10. The
        // other controls are still read as they stand.
        w->HoleSchriftFormat(s);
        QCOMPARE(s, schrift("Arial", 10, 0, -1, -1, 0x445566));
        boxen(QStringLiteral("Times New Roman"), QStringLiteral("22"), true, false, false, 7);
        w->HoleSchriftFormat(s);
        QCOMPARE(s, schrift("Times New Roman", 22, -1, 0, 0, 7));
        // Then the size last applied.
        u.dienste.groesse = QStringLiteral("5000");
        w->HoleSchriftFormat(s);
        QCOMPARE(s.Groesse, 22);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
MM_QTEST_REGISTER(tst_font_change, TstFontChange)
#include "tst_font_change.moc"
