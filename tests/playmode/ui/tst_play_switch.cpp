// Covers: src/playmode/play_services.cpp, src/playmode/texts_of_the_day.cpp
// The play-mode switch over page windows (without the main window): the selection, the
// panorama viewers and search boxes, the stacking order, the counter, the timer and the music,
// and the texts of the day in their labels.

#include "base/text_fitting.h"
#include "common/qtest_registry.h"
#include "elements/selection_handle.h"
#include "common/page_window_support.h"
#include "playmode/texts_of_the_day.h"
#include "stacking_support.h"

#include <QTest>

// textsOfTheDay_data puts whole TextTyp records into a test column, and QTest carries column
// values through Qt's meta-type system. The declaration has to stand at global scope, ahead of
// that use.
Q_DECLARE_METATYPE(TextTyp)

namespace {

// Place of the control among its siblings: higher is further in front.
int stelle(QWidget *c)
{
    // Qt keeps a parent's children in stacking order and moves a raised widget to the end of the
    // list, so the index serves as a depth. Non-widget children count too, so only comparisons
    // between siblings mean anything. A null or parentless control gives -1, which sorts behind
    // every real one.
    return c && c->parentWidget() ? int(c->parentWidget()->children().indexOf(c)) : -1;
}

// The record holds three different strings: its own text, a display text and the list. The caption
// a label ends up with therefore tells which of them it was filled from.
TextTyp tagestext(qint32 Modus, const QString &Liste, qint16 Breite = 0)
{
    TextTyp t = textElement(QStringLiteral("Eigener Text"), QPoint(10, 10));
    t.Anzeigetext() = QStringLiteral("Anzeige");
    t.Tagestipp = Modus;
    t.Tippliste() = Liste;
    t.Width = Breite;
    return t;
}

// Joins the entries without a trailing separator: tage(3) gives "Tag 1;Tag 2;Tag 3", so entry n
// carries the number of its day.
QString tage(int Anzahl)
{
    QStringList l;
    for (int i = 1; i <= Anzahl; ++i)
        l << QStringLiteral("Tag %1").arg(i);
    return l.join(QLatin1Char(';'));
}

} // namespace

class TstPlaySwitch : public QObject {
    Q_OBJECT

    Seitenumgebung u;
    // The play clock installed in init() reads this on each call, so assigning it is enough to
    // change the day. init() does not reset it; a test that depends on the date sets it before
    // play starts.
    QDate heute{2024, 3, 1};

    // A page with two pictures, three texts (the third deleted), a panorama and a search box,
    // its stacking list placing the second picture above a text and naming an element that is
    // not there; the first picture selected.
    frmNotePad *seite()
    {
        // Marked deleted before the page is built, unlike in
        // aDeletedElementWithAListEntryIsNotMoved, which deletes a text whose control already
        // exists.
        TextTyp geloescht = textElement(QStringLiteral("weg"), QPoint(5, 200));
        geloescht.Frei = -1;
        frmNotePad *w = u.seite({bildElement(bilddatei(QStringLiteral("a.png"), QSize(40, 30), Qt::red), QRect(0, 0, 300, 200)),
                                 bildElement(bilddatei(QStringLiteral("b.png"), QSize(40, 30), Qt::blue), QRect(20, 20, 300, 200))},
                                {textElement(QStringLiteral("eins"), QPoint(5, 5)), textElement(QStringLiteral("zwei"), QPoint(5, 50)),
                                 geloescht},
                                {QRect(50, 50, 100, 80)}, {QRect(60, 150, 120, 30)});
        // The list runs from back to front. It also holds entries that must be passed over without
        // upsetting the rest: text 3 is deleted and text 9 does not exist. "TEXT" checks that the
        // kind is matched whatever its letter case, since text 2 has to find its place through it.
        setzeEbenen(w->Tag(), {ebene(1, "text"), ebene(1, "bild"), ebene(1, "Panorama"), ebene(3, "text"),
                               ebene(2, "bild"), ebene(2, "TEXT"), ebene(9, "text"), ebene(1, "suchmaschine"),
                               ebene(1, "knopf")});
        // The pictures start in front of everything.
        w->ZOrder(image1(w, 1));
        w->ZOrder(image1(w, 2));
        // Gives the window a selection, so that the later check for fokusNr() 0 shows that
        // starting play cleared something.
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        return w;
    }

    // The order expected during play: both pictures at the back, then text 1, panorama, text 2 and
    // search box as listed. The list puts picture 2 between panorama and text 2, so a switch that
    // also moved pictures in play would bring it in front of text 1 and fail here.
    static void pruefeStapel(frmNotePad *w)
    {
        const int text1 = stelle(label1(w, 1));
        QVERIFY(stelle(image1(w, 1)) < text1);
        QVERIFY(stelle(image1(w, 2)) < text1);
        QVERIFY(text1 < stelle(orbik1(w, 1)));
        QVERIFY(stelle(orbik1(w, 1)) < stelle(label1(w, 2)));
        QVERIFY(stelle(label1(w, 2)) < stelle(suchmaschine(w, 1)));
    }

private Q_SLOTS:
    void init()
    {
        u.init();
        // The lambda reads the member at call time and does not copy the date, so a test can
        // change heute without installing the clock again.
        setzeSpieluhr([this] { return heute; });
    }
    void cleanup() { u.cleanup(); }

    void startingAndStoppingSwitchEveryOpenPageWindow()
    {
        frmNotePad *a = seite();
        // A free slot between the two windows.
        const int frei = Seitenumgebung::neuerSlot();
        frmNotePad *b = seite();
        // The slot is given back only after the second window exists. It thus lies between the
        // two, and the switch must pass over the gap instead of stopping there.
        SeitenStatusListe[frei].Frei = -1;
        Seitenfenster[frei].Fenster = false;
        u.dienste.aktiv = a;
        Seitendaten[a->Tag()].Musik = QStringLiteral("a.mid");
        // A value other than 0, so that the check after the start proves a reset.
        u.spiel.SetzeZeitWeiter(4);
        // Each window's rebuild applied edit mode, which stops the music.
        u.medien.aufrufe.clear();

        SchalteSpielmodus(true);
        QVERIFY(Spielmodus);
        for (frmNotePad *w : {a, b}) {
            QCOMPARE(w->fokusNr(), qint16(0));
            QVERIFY(!anker(w, 8)->isVisible());
            QVERIFY(!orbik1(w, 1)->editModus());
            QVERIFY(suchmaschine(w, 1)->aktiv());
            pruefeStapel(w);
        }
        QCOMPARE(u.spiel.ZeitWeiter(), 0);
        QVERIFY(u.spiel.AnimationEnabled());
        // Two windows are switched but just one title is requested, that of the window set as
        // active.
        QCOMPARE(u.medien.musik(), QStringList{QStringLiteral("a.mid")});

        u.medien.aufrufe.clear();
        // The pictures again in front, as a rebuild may leave them.
        a->ZOrder(image1(a, 2));
        // Stopping has to undo the picture order made just above. In play the pictures stay out of
        // the list order, out of play they take part in it, so the expected chain differs from
        // pruefeStapel: text 1, picture 1, panorama, picture 2, text 2, search box.
        SchalteSpielmodus(false);
        QVERIFY(!Spielmodus);
        for (frmNotePad *w : {a, b}) {
            QVERIFY(orbik1(w, 1)->editModus());
            QVERIFY(!suchmaschine(w, 1)->aktiv());
            QVERIFY(image1(w, 1)->isVisible());
            // Out of play every live element stands where the list puts it.
            QVERIFY(stelle(label1(w, 1)) < stelle(image1(w, 1)));
            QVERIFY(stelle(image1(w, 1)) < stelle(orbik1(w, 1)));
            QVERIFY(stelle(orbik1(w, 1)) < stelle(image1(w, 2)));
            QVERIFY(stelle(image1(w, 2)) < stelle(label1(w, 2)));
            QVERIFY(stelle(label1(w, 2)) < stelle(suchmaschine(w, 1)));
        }
        QCOMPARE(u.spiel.ZeitWeiter(), 0);
        QVERIFY(!u.spiel.AnimationEnabled());
        // One entry for two windows: the music is stopped once for the whole switch, not once per
        // page.
        QCOMPARE(u.medien.musik(), QStringList{QString()});
    }

    void aDeletedElementWithAListEntryIsNotMoved()
    {
        frmNotePad *w = seite();
        // Deleted after the rebuild: its control is still there.
        Seitendaten[w->Tag()].Texte[2].Frei = -1;
        // With the picture in front of both texts, a text that was moved ends up before it and one
        // that was left alone stays behind it. Text 2 must stay behind, though the list names it
        // and its control still exists.
        w->ZOrder(image1(w, 1));
        SchalteSpielmodus(true);
        QVERIFY(stelle(label1(w, 2)) < stelle(image1(w, 1)));
        QVERIFY(stelle(label1(w, 1)) > stelle(image1(w, 1)));
    }

    void reapplyingDuringPlayDeselectsAgainAndRestartsTheCount()
    {
        frmNotePad *w = seite();
        SchalteSpielmodus(true);
        w->SetzAnker(QStringLiteral("Text"), 1, 0);
        QCOMPARE(w->fokusNr(), qint16(1));
        u.spiel.SetzeZeitWeiter(3);
        // A second start while play is already on is not skipped: it clears the selection made in
        // between and sets the count from 3 back to 0, while the timer keeps running.
        SchalteSpielmodus(true);
        QCOMPARE(w->fokusNr(), qint16(0));
        QCOMPARE(u.spiel.ZeitWeiter(), 0);
        QVERIFY(u.spiel.AnimationEnabled());
    }

    void withNoPageOpenStartingLeavesTheMusicAlone()
    {
        SchalteSpielmodus(true);
        QVERIFY(Spielmodus);
        QVERIFY(u.spiel.AnimationEnabled());
        // Without a page, starting sends no media command at all, whereas stopping below still
        // sends its close command.
        QVERIFY(u.medien.aufrufe.isEmpty());
        SchalteSpielmodus(false);
        QVERIFY(!u.spiel.AnimationEnabled());
        QCOMPARE(u.medien.aufrufe, QStringList{QStringLiteral("Command Close")});
    }

    void aPageWithoutStackingListIsPassedOver()
    {
        frmNotePad *w = seite();
        // Only the stacking step depends on the list. With an empty one, the selection is still
        // cleared, the panorama still leaves edit mode and the timer still starts.
        Seitendaten[w->Tag()].Ebenen = DynArray<EbenenEintrag>{};
        SchalteSpielmodus(true);
        QCOMPARE(w->fokusNr(), qint16(0));
        QVERIFY(!orbik1(w, 1)->editModus());
        QVERIFY(u.spiel.AnimationEnabled());
    }

    void theDialogHelperStopsPlayMusicAndTimer()
    {
        frmNotePad *w = seite();
        u.dienste.aktiv = w;
        Seitendaten[w->Tag()].Musik = QStringLiteral("lied.wav");
        // As the tool bar's play button does.
        u.dienste.enabled[21] = false;
        u.dienste.enabled[22] = true;
        SchalteSpielmodus(true);
        // Forgets what starting play recorded, so the check below sees only what the helper itself
        // causes.
        u.medien.aufrufe.clear();

        beendeSpielmodus();
        QVERIFY(!Spielmodus);
        QVERIFY(u.dienste.enabled[21]);
        QVERIFY(!u.dienste.enabled[22]);
        QVERIFY(!u.spiel.AnimationEnabled());
        QCOMPARE(u.medien.musik(), QStringList{QString()});
        QVERIFY(orbik1(w, 1)->editModus());

        // Not playing: the helper does nothing.
        u.medien.aufrufe.clear();
        // The second call runs with Spielmodus already false. It must send no media command, and
        // the two button states stay as the first call left them.
        beendeSpielmodus();
        QVERIFY(u.medien.aufrufe.isEmpty());
        QVERIFY(u.dienste.enabled[21]);
    }

    void withoutSoundOutputThreePagesGiveOneHintAndPlayGoesOn()
    {
        u.medien.tonausgabe = false;
        // Each round opens one more page with music and applies play again, so the missing output
        // is met three times while the hint may appear once.
        for (int i = 0; i < 3; ++i) {
            SeiteTyp s;
            s.Musik = QStringLiteral("lied%1.mid").arg(i);
            u.fenster(Seitenumgebung::neuerSlot(s));
            SchalteSpielmodus(true);
        }
        // The hint stands in the status line once; no box stops the show.
        QVERIFY(u.meldungen.meldungen.empty());
        QCOMPARE(u.dienste.status.count(
                     QStringLiteral("Es wurde keine Tonausgabe gefunden. Die Hintergrundmusik wird nicht gespielt.")),
                 1);
        QVERIFY(Spielmodus);
        QVERIFY(u.spiel.AnimationEnabled());
        // All three titles are still requested. The single hint therefore does not come from
        // giving up on music after the first failure.
        QCOMPARE(u.medien.musik(), (QStringList{"lied0.mid", "lied1.mid", "lied2.mid"}));
    }

    void textsOfTheDay_data()
    {
        QTest::addColumn<TextTyp>("satz");
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<QString>("caption");
        const QDate erster(2024, 3, 1), einunddreissigster(2024, 3, 31), zweiter(2024, 3, 2);
        QTest::newRow("31 entries, the 1st") << tagestext(1, tage(31)) << erster << "Tag 1";
        QTest::newRow("31 entries, the 31st") << tagestext(1, tage(31)) << einunddreissigster << "Tag 31";
        // There is no entry 31 to take, so the label keeps the caption it had. The day does not
        // wrap round to the start of the list.
        QTest::newRow("30 entries, the 31st keeps") << tagestext(1, tage(30)) << einunddreissigster << "Anzeige";
        // Entries are split at the semicolon alone; the line break in front of "Zwei" is trimmed
        // away like the blanks in the next row.
        QTest::newRow("over several lines") << tagestext(1, "Eins;\r\nZwei;\r\nDrei;") << zweiter << "Zwei";
        QTest::newRow("blanks trimmed") << tagestext(1, "  Eins ;   Zwei   ;Drei") << zweiter << "Zwei";
        QTest::newRow("empty list keeps") << tagestext(1, "") << erster << "Anzeige";
        QTest::newRow("mode 0 untouched") << tagestext(0, tage(31)) << erster << "Anzeige";
        // Modes above 1 wrap the text to the stored width. Together with the row for -1 this fixes
        // the two rules: every mode but 0 shows the day's entry, but only those above 1 wrap it.
        QTest::newRow("mode 7 wraps") << tagestext(7, tage(31), 200) << zweiter << "Tag 2";
        QTest::newRow("mode -1 one line") << tagestext(-1, tage(31), 200) << zweiter << "Tag 2";
    }

    void textsOfTheDay()
    {
        QFETCH(TextTyp, satz);
        QFETCH(QDate, datum);
        QFETCH(QString, caption);
        heute = datum;
        frmNotePad *w = u.seite({}, {satz});
        Textelement *l = label1(w, 1);
        // Sets a caption that differs from the record's own text. Rows without an entry for the
        // day expect exactly this caption to survive the start.
        l->SetzeCaption(QStringLiteral("Anzeige"));
        const QSize vorher = l->size();
        SchalteSpielmodus(true);
        QCOMPARE(l->Caption(), caption);
        QCOMPARE(l->WordWrap(), satz.Tagestipp > 1);
        // The width the record holds when play starts (the rebuild stored the label's own).
        if (satz.Tagestipp > 1)
            QCOMPARE(l->width(), int(Seitendaten[w->Tag()].Texte[1].Width));
        SchalteSpielmodus(false);
        // Stopping writes the record's own text back, not the caption from before play. In mode 0
        // the label is left alone in both directions, size included.
        QCOMPARE(l->Caption(), satz.Tagestipp == 0 ? QStringLiteral("Anzeige") : satz.Text);
        if (satz.Tagestipp == 0)
            QCOMPARE(l->size(), vorher);
    }

    void aWrappedEntryGrowsDownwardWithinTheStoredWidth()
    {
        const QString lang = QStringLiteral("Ein langer Tagestext, der nicht auf eine Zeile von zweihundert Pixeln passt");
        Textelement l;
        l.SetzeFont(textelementSchrift(QStringLiteral("Arial"), 12, false, false, false));
        // Calls the label function directly on a label without a window, so date, width and font
        // are fixed by the test and no rebuild can store another width.
        ZeigeTagestext(&l, tagestext(2, lang, 200), true, QDate(2024, 3, 1));
        QCOMPARE(l.Caption(), lang);
        QCOMPARE(l.width(), 200);
        const int einzeilig = MissText(l.Font(), QStringLiteral("Ein")).height();
        // The height of a single measured word serves as the line height. At 200 pixels the
        // sentence needs three lines or more, and all of them must fit in the label.
        QVERIFY2(l.height() >= 3 * einzeilig, qPrintable(QString::number(l.height())));
        // Stopping keeps the wrap and the width.
        ZeigeTagestext(&l, tagestext(2, lang, 200), false, QDate(2024, 3, 1));
        QCOMPARE(l.Caption(), QStringLiteral("Eigener Text"));
        QVERIFY(l.WordWrap());
        QCOMPARE(l.width(), 200);
        // One line: as wide as its text.
        ZeigeTagestext(&l, tagestext(1, lang, 200), true, QDate(2024, 3, 1));
        QVERIFY(!l.WordWrap());
        QCOMPARE(l.size(), MissText(l.Font(), lang));
    }
};

MM_QTEST_REGISTER(tst_play_switch, TstPlaySwitch)
#include "tst_play_switch.moc"
