// Covers: src/pagewindow/selection_controller.cpp, src/pagewindow/page_parts.cpp
// The selection of a page window: the list by Shift, the frame round the controls, the status
// text, the handles, the commands that follow the selection, the font of a selected text in the
// main window's font controls, and the end of an insert tool. Where only the selection is
// tried, it stands on a bare workspace with a stand-in of its window.

#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "elements/selection_handle.h"
#include "common/page_window_support.h"
#include "pagewindow/selection_controller.h"

#include <QTimer>

namespace {

QRect rahmen(const frmNotePad *w)
{
    const Rechteck &r = w->auswahlrahmen();
    return QRect(r.Left, r.Top, r.Width, r.Height);
}

// The window as its parts see it, without a window: whether it is the page shown is set by hand;
// it shows no page (tag 0), so every loaded control counts as a live element.
class Fensterattrappe : public Teilefenster {
public:
    bool aktiv = true;
    int Tag() const override { return 0; }
    bool istAktiv() const override { return aktiv; }
    void ZOrder(QWidget *Steuerelement) override { Steuerelement->raise(); }
    void PicWorkspace_Click() override {}
    void Fokus_DblClick(int) override {}
    void rainclick(qint32) override {}
    void underwaterclick(qint32) override {}
    void NeuUndo(const QString &, const QString &, qint32, const UndoVorherTyp &) override {}
};

// A selection on a bare workspace with picture controls 1 to 3 at the places the page windows
// of these tests give them.
struct Auswahlteile {
    Fensterattrappe fenster;
    QWidget flaeche;
    Rahmenebene *rueckmeldung = new Rahmenebene(&flaeche);
    Steuerelementfeld<Bildelement> bilder;
    Steuerelementfeld<Textelement> texte;
    Steuerelementfeld<Orbik> panoramen;
    Steuerelementfeld<SuchMaschine> suchboxen;
    SelectionController *auswahl = nullptr;

    explicit Auswahlteile(bool Aktiv)
    {
        fenster.aktiv = Aktiv;
        bilder.Erzeuge(&flaeche, [](QWidget *e) { return new Bildelement(e); });
        const QList<QRect> orte = {QRect(10, 20, 120, 40), QRect(200, 50, 30, 30), QRect(50, 300, 11, 7)};
        for (int i = 1; i <= 3; ++i)
            bilder.Load(i)->setGeometry(orte[i - 1]);
        auswahl = new SelectionController(
            Seitenteile{fenster, flaeche, *rueckmeldung, bilder, texte, panoramen, suchboxen});
    }
};

} // namespace

class TstSelection : public QObject {
    Q_OBJECT
    Seitenumgebung u;

    // A page window with pictures 1 to 3 and texts 1 and 2 at the given places; the controls are
    // loaded and placed as the records say.
    frmNotePad *seiteMitElementen()
    {
        SeiteTyp seite;
        seite.Bilder.redim(0, 3);
        seite.Texte.redim(0, 2);
        const QList<QRect> bilder = {QRect(10, 20, 120, 40), QRect(200, 50, 30, 30), QRect(50, 300, 11, 7)};
        const QList<QRect> texte = {QRect(400, 10, 60, 20), QRect(20, 150, 80, 16)};
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(seite));
        for (int i = 1; i <= 3; ++i)
            ladeElement<Bildelement>(w, i)->setGeometry(bilder[i - 1]);
        for (int i = 1; i <= 2; ++i)
            ladeElement<Textelement>(w, i)->setGeometry(texte[i - 1]);
        return w;
    }

private Q_SLOTS:
    void init()
    {
        u.init();
        u.dienste.werkzeugfenster(alleWerkzeugknoepfe());
    }
    void cleanup() { u.cleanup(); }

    void shiftDecidesWhatTheListBecomes_data()
    {
        QTest::addColumn<QStringList>("schritte"); // "Typ Nr Shift", or "klick" for a deselect
        QTest::addColumn<QStringList>("erwartet");
        QTest::addColumn<QString>("fokus");
        QTest::addColumn<QRect>("frame");
        QTest::newRow("0 selects alone") << QStringList{"Bild 1 0", "Bild 2 0"} << QStringList{"Bild 2"}
                                         << "Bild 2" << QRect(200, 50, 30, 30);
        QTest::newRow("1 appends") << QStringList{"Bild 1 0", "Bild 2 1", "Text 1 1"}
                                   << QStringList{"Bild 1", "Bild 2", "Text 1"} << "Text 1" << QRect(10, 10, 450, 70);
        QTest::newRow("-1 only moves the focus")
            << QStringList{"Bild 1 0", "Bild 2 1", "Bild 3 -1"} << QStringList{"Bild 1", "Bild 2"} << "Bild 3"
            << QRect(10, 20, 220, 60);
        QTest::newRow("a mouse mask leaves the list")
            << QStringList{"Bild 2 0", "Text 2 2", "Text 2 6"} << QStringList{"Bild 2"} << "Text 2"
            << QRect(200, 50, 30, 30);
        QTest::newRow("a listed element appended again")
            << QStringList{"Bild 1 0", "Bild 2 1", "Bild 1 1"} << QStringList{"Bild 1", "Bild 2", "Bild 1"}
            << "Bild 1" << QRect(10, 20, 220, 60);
        QTest::newRow("after a deselect 1 appends to the old entries")
            << QStringList{"Bild 1 0", "Bild 2 1", "klick", "Bild 3 1"}
            << QStringList{"Bild 1", "Bild 2", "Bild 3"} << "Bild 3" << QRect(10, 20, 220, 287);
        QTest::newRow("after a deselect 0 replaces them")
            << QStringList{"Bild 1 0", "Bild 2 1", "klick", "Text 2 0"} << QStringList{"Text 2"} << "Text 2"
            << QRect(20, 150, 80, 16);
    }

    void shiftDecidesWhatTheListBecomes()
    {
        QFETCH(QStringList, schritte);
        QFETCH(QStringList, erwartet);
        QFETCH(QString, fokus);
        QFETCH(QRect, frame);
        frmNotePad *w = seiteMitElementen();
        for (const QString &s : schritte) {
            if (s == QLatin1String("klick")) {
                w->PicWorkspace_Click();
                continue;
            }
            const QStringList t = s.split(QLatin1Char(' '));
            w->SetzAnker(t[0], t[1].toInt(), t[2].toInt());
        }
        QCOMPARE(auswahlliste(w), erwartet);
        QCOMPARE(QStringLiteral("%1 %2").arg(w->fokusTyp()).arg(w->fokusNr()), fokus);
        QCOMPARE(rahmen(w), frame);
        for (Anwahl *h : alleAnker(w))
            QVERIFY(h->Visible());
    }

    void toolButtonsFollowTheNumberOfEntries()
    {
        frmNotePad *w = seiteMitElementen();
        const auto ausrichten = [&] {
            QList<bool> an;
            for (const char *k : {"SetTop", "SetDown", "SetLeft", "SetRight", "setCenterHor", "setCenterVer",
                                  "setAuftHor", "setAuftVer"})
                an << u.dienste.werkzeugAn(QLatin1String(k));
            return an;
        };
        const QList<bool> keiner(8, false);
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        QCOMPARE(ausrichten(), keiner);
        w->SetzAnker(QStringLiteral("Bild"), 2, 1);
        QCOMPARE(ausrichten(), (QList<bool>{true, true, true, true, true, true, false, false}));
        w->SetzAnker(QStringLiteral("Text"), 1, 1);
        QCOMPARE(ausrichten(), QList<bool>(8, true));
        for (const char *k : {"Vordergrund", "VordergrundEins", "HintergrundEins", "Hintergrund"})
            QVERIFY(u.dienste.werkzeugAn(QLatin1String(k)));
        for (int b : {6, 7, 9})
            QVERIFY(u.dienste.enabled[b]);
        for (const char *name : {"mnuECut", "mnuECopy", "mnuEDelete"})
            QVERIFY2(benannt<QAction>(w, name)->isEnabled(), name);

        // A deselect disables them all and keeps the list.
        w->PicWorkspace_Click();
        QCOMPARE(ausrichten(), keiner);
        for (const char *k : {"Vordergrund", "VordergrundEins", "HintergrundEins", "Hintergrund"})
            QVERIFY(!u.dienste.werkzeugAn(QLatin1String(k)));
        for (int b : {6, 7, 9})
            QVERIFY(!u.dienste.enabled[b]);
        QVERIFY(!benannt<QAction>(w, "mnuECut")->isEnabled());
        QCOMPARE(w->fokusNr(), qint16(0));
        for (Anwahl *h : alleAnker(w))
            QVERIFY(!h->Visible());
        QCOMPARE(auswahlliste(w), (QStringList{"Bild 1", "Bild 2", "Text 1"}));
    }

    void aToolWindowWithoutTheButtonsIsPassedOver()
    {
        u.dienste.werkzeugfenster({QStringLiteral("SetTop")});
        frmNotePad *w = seiteMitElementen();
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        w->SetzAnker(QStringLiteral("Bild"), 2, 1);
        QVERIFY(u.dienste.werkzeugAn(QStringLiteral("SetTop")));
        QCOMPARE(u.dienste.status.last(), QStringLiteral("B:220 H:60   L:10 T:20"));
    }

    void statusTextAndHandlesRoundTheFrame()
    {
        frmNotePad *w = seiteMitElementen();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        QCOMPARE(u.dienste.status.last(), QStringLiteral("B:120 H:40   L:10 T:20"));

        // 11 x 7 at (50, 300): the halves 5.5 and 3.5 round to the even neighbour.
        w->SetzAnker(QStringLiteral("Bild"), 3, 0);
        QCOMPARE(u.dienste.status.last(), QStringLiteral("B:11 H:7   L:50 T:300"));
        const QList<QPoint> orte = {{42, 292}, {52, 292}, {61, 292}, {61, 300}, {61, 307},
                                    {52, 307}, {42, 307}, {42, 300}, {52, 300}};
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(anker(w, std::size_t(i))->pos(), orte[i]);
            QVERIFY(anker(w, std::size_t(i))->Visible());
        }
        // The handles lie above the element controls, and the keys go to the centre handle.
        const QObjectList kinder = arbeitsflaeche(w)->children();
        QVERIFY(kinder.indexOf(anker(w, 0)) > kinder.indexOf(image1(w, 3)));
        QCOMPARE(QApplication::focusWidget(), anker(w, 8));
    }

    void theStatusLineTellsOnlyOfASelectionOfThePageShown()
    {
        Auswahlteile gezeigt(true);
        Auswahlteile hinten(false);
        const QString bild = QStringLiteral("Bild");
        gezeigt.auswahl->SetzAnker(bild, 1, 0);
        QCOMPARE(u.dienste.statustext(), QStringLiteral("B:120 H:40   L:10 T:20"));
        // A page behind the one shown selects without touching the status line.
        hinten.auswahl->SetzAnker(bild, 2, 0);
        QCOMPARE(u.dienste.statustext(), QStringLiteral("B:120 H:40   L:10 T:20"));
        QCOMPARE(hinten.auswahl->fokusNr(), qint16(2));
        QCOMPARE(hinten.auswahl->rahmen(), (Rechteck{200, 50, 30, 30}));
        // Nothing selected any more: the size and place go.
        gezeigt.auswahl->klick();
        QCOMPARE(u.dienste.statustext(), QString());
        // A message standing in the status line stays.
        gezeigt.auswahl->SetzAnker(bild, 1, 0);
        u.dienste.setzeStatustext(QStringLiteral("Es wurde keine Tonausgabe gefunden."));
        gezeigt.auswahl->klick();
        QCOMPARE(u.dienste.statustext(), QStringLiteral("Es wurde keine Tonausgabe gefunden."));
        // Deselecting a page behind leaves the shown page's selection in the line.
        gezeigt.auswahl->SetzAnker(bild, 3, 0);
        hinten.auswahl->klick();
        QCOMPARE(u.dienste.statustext(), QStringLiteral("B:11 H:7   L:50 T:300"));
    }

    void aWindowBehindTheActiveChildIsNotThePageShown()
    {
        frmNotePad *hinten = seiteMitElementen();
        frmNotePad *w = seiteMitElementen();
        QCOMPARE(u.dienste.aktivesKind(), static_cast<QWidget *>(w));
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        hinten->SetzAnker(QStringLiteral("Bild"), 2, 0);
        QCOMPARE(u.dienste.statustext(), QStringLiteral("B:120 H:40   L:10 T:20"));
        QCOMPARE(hinten->fokusNr(), qint16(2));
    }

    void aRefreshOfAnEmptyListShowsTheStartValues()
    {
        frmNotePad *w = seiteMitElementen();
        w->SetzAnker(QString(), 0, -1);
        QCOMPARE(rahmen(w), QRect(2000000, 4000000, -2200000, -4200000));
        QCOMPARE(u.dienste.status.last(), QStringLiteral("B:-2200000 H:-4200000   L:2000000 T:4000000"));
        QCOMPARE(w->fokusTyp(), QString());
        QCOMPARE(w->fokusNr(), qint16(0));
    }

    void entriesOfDeletedElementsArePassedOver()
    {
        frmNotePad *w = seiteMitElementen();
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        w->SetzAnker(QStringLiteral("Bild"), 3, 1);
        w->SetzAnker(QStringLiteral("Text"), 2, 1);
        // Picture 1's record is deleted (its control still there), text 2's control is gone.
        Seitendaten[w->Tag()].Bilder[1].Frei = -1;
        w->entladeSteuerelement(Elementart::Text, 2);
        w->SetzAnker(QStringLiteral("Bild"), 3, -1);
        QCOMPARE(rahmen(w), QRect(50, 300, 11, 7));
        QCOMPARE(auswahlliste(w), (QStringList{"Bild 1", "Bild 3", "Text 2"}));
    }

    void aTextsFontGoesToTheFontControlsWithoutTheFontCommand()
    {
        frmNotePad *w = seiteMitElementen();
        SchriftFormat &f = Seitendaten[w->Tag()].Texte[1].Schrift;
        f.Name = QStringLiteral("Times New Roman");
        f.Groesse = 14;
        f.Farbe = 0x123456;
        f.Fett = -1;
        f.Kursiv = 0;
        f.Unterstrichen = -1;
        SchriftFormat &g = Seitendaten[w->Tag()].Texte[2].Schrift;
        g.Name = QStringLiteral("Fantasieschrift");
        g.Groesse = 9;
        g.Kursiv = 1; // any value other than 0 counts as set

        // Setting the name box runs the box's click, and with it the font command and any
        // selection it makes: the window is locked meanwhile.
        QList<bool> gesperrt;
        u.dienste.beimSchriftnamen = [&] {
            gesperrt << w->auswahlGesperrt();
            w->SetzAnker(QStringLiteral("Bild"), 2, 0);
        };
        u.dienste.name = QStringLiteral("Arial");
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        QVERIFY(gesperrt.isEmpty()); // a picture leaves the font controls alone
        QCOMPARE(u.dienste.name, QStringLiteral("Arial"));

        w->SetzAnker(QStringLiteral("Text"), 1, 1);
        QCOMPARE(gesperrt, QList<bool>{true});
        QCOMPARE(u.dienste.name, QStringLiteral("Times New Roman"));
        QCOMPARE(u.dienste.groesse, QStringLiteral("14"));
        QCOMPARE(u.dienste.farbe, 0x123456);
        QCOMPARE(u.dienste.value[14], 1);
        QCOMPARE(u.dienste.value[15], 0);
        QCOMPARE(u.dienste.value[16], 1);
        // The selection the locked font command tried to make did not happen.
        QCOMPARE(auswahlliste(w), (QStringList{"Bild 1", "Text 1"}));
        QCOMPARE(w->fokusTyp(), QStringLiteral("Text"));
        QVERIFY(!w->auswahlGesperrt());

        // A name the box lacks leaves it; size, colour and styles still follow.
        w->SetzAnker(QStringLiteral("Text"), 2, 0);
        QCOMPARE(u.dienste.name, QStringLiteral("Times New Roman"));
        QCOMPARE(u.dienste.groesse, QStringLiteral("9"));
        QCOMPARE(u.dienste.farbe, 0);
        QCOMPARE(u.dienste.value[14], 0);
        QCOMPARE(u.dienste.value[15], 1);
        QCOMPARE(u.dienste.value[16], 0);
    }

    void anySelectionEndsTheInsertToolOnEveryPage_data()
    {
        QTest::addColumn<int>("shift");
        QTest::newRow("alone") << 0;
        QTest::newRow("appended") << 1;
        QTest::newRow("refresh") << -1;
    }

    void anySelectionEndsTheInsertToolOnEveryPage()
    {
        QFETCH(int, shift);
        frmNotePad *w = seiteMitElementen();
        frmNotePad *andere = u.fenster(Seitenumgebung::neuerSlot(), 400, 300, false);
        EinfuegeModus = QStringLiteral("Text");
        SetzMousePointerAlle(2);
        u.dienste.werkzeuge["Text"]->setChecked(true);
        u.dienste.werkzeuge["Zeiger"]->setChecked(false);

        w->SetzAnker(QStringLiteral("Bild"), 1, shift);
        QCOMPARE(EinfuegeModus, QString());
        QCOMPARE(w->MousePointer(), 1);
        QCOMPARE(andere->MousePointer(), 1);
        QVERIFY(u.dienste.werkzeuge["Zeiger"]->isChecked());
    }

    void nothingChangesWhileTheSelectionIsLocked()
    {
        frmNotePad *w = seiteMitElementen();
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        u.dienste.beimSchriftnamen = [&] {
            w->SetzAnker(QStringLiteral("Bild"), 3, 1);
            w->SetzAnker(QStringLiteral("Bild"), 2, -1);
        };
        u.dienste.status.clear();
        w->SetzAnker(QStringLiteral("Text"), 1, 1);
        QCOMPARE(auswahlliste(w), (QStringList{"Bild 1", "Text 1"}));
        QCOMPARE(w->fokusNr(), qint16(1));
        QCOMPARE(w->fokusTyp(), QStringLiteral("Text"));
        QCOMPARE(u.dienste.status.size(), 1);
    }

    void theDragStepShowsItsRectangle()
    {
        frmNotePad *w = seiteMitElementen();
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        Optionen.LiveMove = 0;
        auto *timer2 = w->findChild<QTimer *>(QStringLiteral("Timer2"));
        QVERIFY(timer2);

        // Within the first 300 ms only the rectangle is kept.
        timer2->start();
        w->SetzAnkerAlt(30, 40, 21, 10);
        QVERIFY(!rueckmeldung(w)->Rahmen());
        QCOMPARE(u.dienste.status.last(), QStringLiteral("B:21 H:10   L:30 T:40"));
        QCOMPARE(anker(w, 4)->pos(), QPoint(51, 50));
        QCOMPARE(anker(w, 8)->pos(), QPoint(36, 41)); // 36.5 goes to the even 36
        timer2->stop();

        // Afterwards every step moves the one outline.
        w->SetzAnkerAlt(32, 44, 20, 10);
        QCOMPARE(rueckmeldung(w)->Rahmen(), (Rechteck{32, 44, 20, 10}));
        w->SetzAnkerAlt(35, 44, 20, 10);
        QCOMPARE(rueckmeldung(w)->Rahmen(), (Rechteck{35, 44, 20, 10}));
        // The selection itself stays.
        QCOMPARE(rahmen(w), QRect(10, 20, 120, 40));
        QCOMPARE(auswahlliste(w), QStringList{"Bild 1"});

        // Live moving draws no outline; without a drag the handles are shown.
        rueckmeldung(w)->loescheRahmen();
        Optionen.LiveMove = -1;
        for (Anwahl *h : alleAnker(w))
            h->hide();
        w->SetzAnkerAlt(0, 0, 10, 10);
        QVERIFY(!rueckmeldung(w)->Rahmen());
        for (Anwahl *h : alleAnker(w))
            QVERIFY(h->Visible());
    }
};

MM_QTEST_REGISTER(tst_selection, TstSelection)
#include "tst_selection.moc"
