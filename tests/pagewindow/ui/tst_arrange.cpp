// Covers: src/pagewindow/page_arrange.cpp, src/pagewindow/tool_window_target.cpp
// Arranging the selected elements of a page window: the stacking-order commands and the
// alignment of the controls, also as the tool window's keys run them.

#include "album/album_documents.h"
#include "album/album_files.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "editing/tool_window.h"
#include "elements/core/stacking_list.h"
#include "common/page_window_support.h"
#include "pagewindow/tool_window_target.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <memory>

namespace {

// Reads the places from the controls, while recordLefts reads them from the page's records. A
// command has to change both, so the tests compare the two separately.
QList<int> lefts(const frmNotePad *w, int n)
{
    QList<int> l;
    for (int i = 1; i <= n; ++i)
        l << image1(w, i)->x();
    return l;
}

QList<int> recordLefts(int slot, int n)
{
    QList<int> l;
    for (int i = 1; i <= n; ++i)
        l << Seitendaten[slot].Bilder[i].Left;
    return l;
}

// The stacking list of the page, back to front, as "b<index>" and "t<index>".
QStringList ebenen(int slot)
{
    QStringList l;
    const DynArray<EbenenEintrag> &e = Seitendaten[slot].Ebenen;
    // Entry 0 is passed over, as the entries count from 1. An Art of "bild" with index 2 becomes
    // "b2".
    for (int p = 1; p <= e.ubound(); ++p)
        l << e[p].Art.left(1) + QString::number(e[p].Index);
    return l;
}

} // namespace

class TstArrange : public QObject {
    Q_OBJECT
    Seitenumgebung u;

    // A page of the album's page list, open in the active window, with pictures at the given
    // places (their controls placed as the records say), stacked 1 (back) to n (front).
    frmNotePad *seite(const QList<QRect> &bilder)
    {
        SeiteTyp s;
        // redim takes the bounds, so n pictures give the indexes 0 to n with the elements from 1;
        // the lists without elements end at 0.
        s.Bilder.redim(0, qint32(bilder.size()));
        s.Texte.redim(0, 0);
        s.Panoramen.redim(0, 0);
        s.Suchmaschinen.redim(0, 0);
        s.Ebenen.redim(0, 0);
        for (int i = 1; i <= bilder.size(); ++i) {
            BildTyp &b = s.Bilder[i];
            b.Left = qint16(bilder[i - 1].x());
            b.Top = qint16(bilder[i - 1].y());
            b.Width = qint16(bilder[i - 1].width());
            b.Height = qint16(bilder[i - 1].height());
        }
        const int slot = Seitenumgebung::neuerSlot(s);
        Album.Seiten.redim(0, 1);
        Album.Seitenanzahl = 1;
        Album.Seiten[1].Name = QStringLiteral("Eins");
        // Ties page 1 of the album to the slot. This and the records are in place before the
        // window is made for that slot.
        Album.Seiten[1].Fensterindex = qint16(slot);
        Seitenfenster[slot].Caption = QStringLiteral("Eins");
        frmNotePad *w = u.fenster(slot);
        for (int i = 1; i <= bilder.size(); ++i) {
            ladeElement<Bildelement>(w, i)->setGeometry(bilder[i - 1]);
            image1(w, i)->show();
            // Called in index order, each new entry landing in front of the one before, which puts
            // picture 1 at the back.
            SetzeEbene(slot, i, QStringLiteral("bild"), QStringLiteral("neu"));
        }
        // Building the page may set the change marks; cleared here, a mark of -1 seen later comes
        // from the command under test.
        SeitenStatusListe[slot].Geaendert = 0;
        Album.Geaendert = 0;
        return w;
    }

    static void waehle(frmNotePad *w, std::initializer_list<int> bilder)
    {
        // The first click without shift starts a new selection, the following ones with shift add
        // to it. The list therefore keeps the order of the arguments.
        int shift = 0;
        for (int b : bilder) {
            w->SetzAnker(QStringLiteral("Bild"), b, shift);
            shift = 1;
        }
    }

private Q_SLOTS:
    void init() { u.init(); }
    void cleanup()
    {
        // Takes out the target that the tool window test installs, before the page windows are
        // deleted.
        setzeWerkzeugziel(nullptr);
        u.cleanup();
    }

    void alignmentMovesTheControlsAndTheRecordsAndRedrawsTheSelection()
    {
        frmNotePad *w = seite({QRect(10, 100, 40, 20), QRect(50, 200, 30, 30), QRect(30, 300, 20, 10)});
        const int slot = w->Tag();
        waehle(w, {1, 2, 3});
        // All three take the smallest left edge, 10. The frame is then as wide as the widest
        // picture, 40, and still reaches from 100 to 300 + 10 = 310, so 210 high.
        w->Ausrichten(QStringLiteral("SetLeft"));
        QCOMPARE(lefts(w, 3), QList<int>({10, 10, 10}));
        QCOMPARE(recordLefts(slot, 3), QList<int>({10, 10, 10}));
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
        // The frame follows the moved controls; the list stays.
        QCOMPARE(w->auswahlrahmen(), (Rechteck{10, 100, 40, 210}));
        QCOMPARE(auswahlliste(w), QStringList({"Bild 1", "Bild 2", "Bild 3"}));
        QCOMPARE(u.dienste.status.last(), QStringLiteral("B:40 H:210   L:10 T:100"));
        // One step per element, in list order.
        const UndoRing &ring = w->Undoschritte();
        // Picture 1 already lay at 10 and still gets its step.
        QCOMPARE(ring.anzahl(), 3);
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(ring.schritt(i).Aktion, QStringLiteral("Größenänderung"));
            QCOMPARE(ring.schritt(i).Typ, QStringLiteral("Bild"));
            QCOMPARE(ring.schritt(i).Bi, qint16(i));
        }
        // Undoing the last step puts the third picture back.
        w->MachUndo();
        // Step 3 belongs to picture 3, so only that one returns, in record and control alike; the
        // other two stay aligned.
        QCOMPARE(Seitendaten[slot].Bilder[3].Left, qint16(30));
        QCOMPARE(image1(w, 3)->x(), 30);
        QCOMPARE(recordLefts(slot, 2), QList<int>({10, 10}));
        waehle(w, {1, 2, 3});

        w->Ausrichten(QStringLiteral("setdown"));
        for (int i = 1; i <= 3; ++i) {
            // QRect::bottom() is top + height - 1, hence the + 1. The lowest edge before the
            // command is that of picture 3, 300 + 10 = 310.
            QCOMPARE(image1(w, i)->geometry().bottom() + 1, 310);
            QCOMPARE(Seitendaten[slot].Bilder[i].Top + Seitendaten[slot].Bilder[i].Height, 310);
        }
    }

    void anUnknownArtDoesNothingNotEvenTheRedraw()
    {
        frmNotePad *w = seite({QRect(10, 100, 40, 20), QRect(50, 200, 30, 30)});
        waehle(w, {1, 2});
        const Rechteck vorher = w->auswahlrahmen();
        const qsizetype texte = u.dienste.status.size();
        // The record still says 50 and the frame still encloses the old place. A redraw of the
        // selection would take in the new place, so an unchanged frame proves that none happened.
        image1(w, 2)->move(300, 200); // moved behind the selection's back
        for (const char *art : {"links", "", "setleft2", "ShowGrid"})
            w->Ausrichten(QString::fromLatin1(art));
        QCOMPARE(w->auswahlrahmen(), vorher);
        QCOMPARE(u.dienste.status.size(), texte);
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(0));
        QCOMPARE(Seitendaten[w->Tag()].Bilder[2].Left, qint16(50));
        // A known art in another letter case does its work.
        w->Ausrichten(QStringLiteral("SETTOP"));
        // The top edges meet at 100. The frame now takes in the control moved by hand: from 10 to
        // 300 + 30 = 330, so 320 wide, and as high as the taller picture, 30.
        QCOMPARE(w->auswahlrahmen(), (Rechteck{10, 100, 320, 30}));
    }

    void repeatedAndDeletedEntriesArePassedOver()
    {
        // Four pictures spread over 0..300; picture 3 is deleted since it was selected.
        frmNotePad *w = seite({QRect(0, 0, 20, 10), QRect(7, 0, 40, 10), QRect(9, 0, 60, 10), QRect(280, 0, 20, 10)});
        waehle(w, {1, 2, 2, 3, 4});
        // Marked only after the selecting, so that the selection still holds an entry for a
        // deleted picture.
        Seitendaten[w->Tag()].Bilder[3].Frei = -1;
        // The pictures span 0 to 300, and three entries leave two gaps of 150; picture 2, 40 wide,
        // starts at 150 - 20 = 130. One entry counted too many would make the step 100.
        w->Ausrichten(QStringLiteral("setAuftHor"));
        // Three live entries: step 150, picture 2 centred on 150.
        QCOMPARE(lefts(w, 4), QList<int>({0, 130, 9, 280}));
        QCOMPARE(Seitendaten[w->Tag()].Bilder[3].Left, qint16(9));
        // One step each, none for the repeat or the deleted picture.
        const UndoRing &ring = w->Undoschritte();
        QCOMPARE(ring.anzahl(), 3);
        QCOMPARE(QList<int>({ring.schritt(1).Bi, ring.schritt(2).Bi, ring.schritt(3).Bi}), QList<int>({1, 2, 4}));
        // Fewer than two live entries: a distribution does nothing.
        waehle(w, {2, 3});
        // Picture 3 is still marked deleted, which leaves picture 2 alone. The ring keeps its
        // three steps from before.
        w->Ausrichten(QStringLiteral("setAuftVer"));
        QCOMPARE(ring.anzahl(), 3);
    }

    void aSavedPageKeepsTheAlignment()
    {
        frmNotePad *w = seite({QRect(10, 100, 40, 20), QRect(50, 200, 30, 30), QRect(30, 300, 20, 10)});
        const int slot = w->Tag();
        // The page has a file of its own already.
        const QString datei = AppPfad + QStringLiteral("Eins.apg");
        Album.Seiten[1].Verzeichnis = AppPfad;
        Album.Seiten[1].Datei = QStringLiteral("Eins.apg");
        QFile f(datei);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Turns the grid on for the horizontal direction. The largest right edge, 50 + 30 = 80, is
        // already a multiple of 20, so snapping does not shift it.
        Optionen.RasterBenutzen = -1;
        Optionen.RasterBreite = 20;
        waehle(w, {2, 1, 3});
        w->Ausrichten(QStringLiteral("setRight"));
        QCOMPARE(w->SpeicherDieseForm(false, false), SpeichernErledigt);
        SeiteTyp gelesen;
        bool alt = false;
        // Reads the file back from disk into a fresh record, so the check does not rest on the
        // page in memory.
        QVERIFY(leseSeitenDatei(datei, gelesen, alt).ok());
        // The right edges meet at 80 (the largest, 80, on the grid).
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(gelesen.Bilder[i].Left + gelesen.Bilder[i].Width, 80);
        // Picture 2 set the common edge and keeps its left edge at 50.
        QCOMPARE(gelesen.Bilder[2].Left, Seitendaten[slot].Bilder[2].Left);
    }

    void stackingCommandsMoveTheSelectionTogether()
    {
        frmNotePad *w = seite({QRect(0, 0, 10, 10), QRect(5, 5, 10, 10), QRect(8, 8, 10, 10), QRect(9, 9, 10, 10),
                               QRect(12, 12, 10, 10)});
        const int slot = w->Tag();
        // Selected front one first, to show that the commands go by the stacking order and not by
        // the order of selection: picture 2 stays behind picture 4 throughout.
        waehle(w, {4, 2});
        w->mnuTextGanzVorne_Click();
        QCOMPARE(ebenen(slot), QStringList({"b1", "b3", "b5", "b2", "b4"}));
        // The controls lie as the list says.
        const auto platz = [w](int i) { return arbeitsflaeche(w)->children().indexOf(image1(w, i)); };
        QVERIFY(platz(5) < platz(2));
        QVERIFY(platz(2) < platz(4));
        w->mnuTextGanzHinten_Click();
        QCOMPARE(ebenen(slot), QStringList({"b2", "b4", "b1", "b3", "b5"}));
        // Each command starts from the list the one before left. One step forward takes the pair
        // past its next neighbour, b1, and the step back undoes exactly that.
        w->mnuTextNachVorne_Click();
        QCOMPARE(ebenen(slot), QStringList({"b1", "b2", "b4", "b3", "b5"}));
        w->mnuTextNachHinten_Click();
        QCOMPARE(ebenen(slot), QStringList({"b2", "b4", "b1", "b3", "b5"}));
        // No undo step, the selection stays.
        QCOMPARE(auswahlliste(w), QStringList({"Bild 4", "Bild 2"}));
    }

    void theElementMenusStackingEntriesAreEnabledAndMoveTheSelection()
    {
        frmNotePad *w = seite({QRect(0, 0, 10, 10), QRect(5, 5, 10, 10), QRect(8, 8, 10, 10)});
        auto *anordnen = benannt<QMenu>(w, QStringLiteral("mnuTextBearbeiten"));
        QVERIFY(benannt<QMenu>(w, QStringLiteral("mnuTextChapter"))->actions().contains(anordnen->menuAction()));
        const QStringList namen = {"mnuTextGanzVorne", "mnuTextNachVorne", "mnuTextNachHinten", "mnuTextGanzHinten"};
        QStringList inDerReihe;
        for (QAction *a : anordnen->actions()) {
            inDerReihe << a->objectName();
            // Nothing is selected yet, so the entries are enabled even without a selection.
            QVERIFY(a->isEnabled());
        }
        // Compares the whole menu, so an additional entry or another order fails too.
        QCOMPARE(inDerReihe, namen);
        waehle(w, {1});
        // Triggering the action also tests its connection to the command, which the direct calls
        // in the test before bypass.
        benannt<QAction>(w, QStringLiteral("mnuTextGanzVorne"))->trigger();
        QCOMPARE(ebenen(w->Tag()), QStringList({"b2", "b3", "b1"}));
        const QObjectList &kinder = arbeitsflaeche(w)->children();
        QVERIFY(kinder.indexOf(image1(w, 3)) < kinder.indexOf(image1(w, 1)));
        benannt<QAction>(w, QStringLiteral("mnuTextNachHinten"))->trigger();
        QCOMPARE(ebenen(w->Tag()), QStringList({"b2", "b1", "b3"}));
    }

    void theToolWindowsKeysRunTheCommandsOnTheActivePageWindow()
    {
        // Connects the tool window's keys to the active page window; seite makes its window the
        // active child.
        installiereWerkzeugziel();
        mdiTools tools;
        frmNotePad *w = seite({QRect(10, 100, 40, 20), QRect(50, 200, 30, 30), QRect(30, 300, 20, 10)});
        const auto klicke = [&tools](const char *key) {
            QAction *a = tools.Button(QString::fromLatin1(key));
            // A disabled button ignores mouse clicks, so the key is enabled by hand first.
            a->setEnabled(true);
            QTest::mouseClick(benannt<Werkzeugleiste>(&tools, "tbrToolBar")->widgetForAction(a), Qt::LeftButton);
        };
        waehle(w, {1, 3});
        klicke("Vordergrund");
        QCOMPARE(ebenen(w->Tag()), QStringList({"b2", "b1", "b3"}));
        klicke("SetLeft");
        // Picture 3 goes from 30 to 10, while picture 2, not selected, keeps 50.
        QCOMPARE(lefts(w, 3), QList<int>({10, 50, 10}));
        klicke("setCenterHor");
        // Centred on the frame's middle line 100 + 210 / 2 = 205.
        QCOMPARE(image1(w, 1)->y(), 195);
        // Half of each height is taken off the middle line: 205 - 10 = 195 for picture 1 and 205 -
        // 5 = 200 for picture 3.
        QCOMPARE(image1(w, 3)->y(), 200);
    }
};

MM_QTEST_REGISTER(tst_arrange, TstArrange)
#include "tst_arrange.moc"
