// Covers: src/pagewindow/page_editing.cpp
// The page window's undo steps and its edit menu: the undo and redo buttons, undo of inserted,
// deleted and moved elements, and copy, cut, paste, delete and select all through the system
// clipboard.

#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/silent_helper.h"
#include "editing/element_clipboard.h"
#include "editing/element_type.h"
#include "elements/core/stacking_list.h"
#include "elements/selection_handle.h"
#include "pagewindow/element_presentation.h"
#include "common/page_window_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>

#include <memory>

namespace {

// Pictures 1 to 5 (Left 10 * i, all of one picture file), texts 1 and 2, panorama 1 and search
// box 1, stacked as a rebuilt list stacks them.
SeiteTyp beispielseite()
{
    const QString datei = bilddatei(QStringLiteral("bild.png"), QSize(40, 30), Qt::darkGreen);
    SeiteTyp s;
    // Records are numbered from 1 throughout these tests. Index 0 exists in the array but is left
    // at its default, so loops start at 1 and ubound() equals the number of records.
    s.Bilder.redim(0, 5);
    for (int i = 1; i <= 5; ++i) {
        // The distinct Left values tell the pictures apart: picture 2 lies at 20, picture 3 at 30.
        // Several tests below check these numbers after an undo or a paste, so changing the
        // formula breaks them.
        s.Bilder[i].Left = qint16(10 * i);
        s.Bilder[i].Top = 5;
        s.Bilder[i].Width = 40;
        s.Bilder[i].Height = 30;
        s.Bilder[i].Datei = datei;
    }
    s.Texte.redim(0, 2);
    for (int i = 1; i <= 2; ++i) {
        s.Texte[i].Left = qint16(100 + 10 * i);
        s.Texte[i].Text = QStringLiteral("Text %1").arg(i);
    }
    s.Panoramen.redim(0, 1);
    s.Suchmaschinen.redim(0, 1);
    return s;
}

// The list of type names as the clipboard data holds it, including index 0. That entry is an empty
// string, which is why an expected list starts with "" before the first real element.
QStringList typen(const ZwischenablageTyp &a)
{
    return QStringList(a.Typ.items.begin(), a.Typ.items.end());
}

} // namespace

// Each test builds its windows with seitenfenster() and then calls the window's commands directly.
// The results are read from three places that must agree: the page record in Seitendaten, the
// controls in the window, and the recorded undo steps.
class TstEditCommands : public QObject {
    Q_OBJECT
    Seitenumgebung u;

    // A page window of a new slot holding the example page, rebuilt, nothing selected (the list
    // naming text 1) and the page unchanged. (Panoramas and search boxes get their controls here until the rebuild
    // makes them.)
    frmNotePad *seitenfenster(int &slot)
    {
        // The slot number is the key to everything the window works on: Seitendaten and
        // SeitenStatusListe are indexed by it, and the window carries it as its Tag().
        slot = Seitenumgebung::neuerSlot(beispielseite());
        BaueEbenenListe(slot);
        frmNotePad *w = u.fenster(slot);
        w->NeuZeichnen();
        ladeElement<Orbik>(w, 1)->show();
        ladeElement<SuchMaschine>(w, 1)->show();
        w->SetzAnker(QStringLiteral("Text"), 1, 0);
        // The workspace click takes the focus away and hides the handles, while the entry made
        // just before stays in the selection list. Tests that count list entries have to allow for
        // such leftovers.
        w->PicWorkspace_Click();
        // Activation makes the shared buttons show this window's steps. Without it they could
        // still show those of a window built earlier in the same test.
        w->Form_Activate();
        // Cleared last, so that nothing done while setting up the page counts as a change when a
        // test checks the flag later.
        SeitenStatusListe[slot].Geaendert = 0;
        return w;
    }

    // A button that was never switched has no entry and counts as disabled. Asking count() first
    // also keeps operator[] from adding an entry just by looking.
    bool knopf(int Nummer) { return u.dienste.enabled.count(Nummer) && u.dienste.enabled[Nummer]; }

    // A move of picture Nr to Left, recorded as the handle release records it.
    static void verschiebe(frmNotePad *w, int Nr, int Left)
    {
        // The old record has to be noted before Left is overwritten, since NeuUndo() is called
        // only after the change and could no longer find the previous value. The control itself is
        // not moved here.
        w->UndoVorher.merke(Seitendaten[w->Tag()], Elementart::Bild, Nr);
        Seitendaten[w->Tag()].Bilder[Nr].Left = qint16(Left);
        w->NeuUndo(QStringLiteral("Größenänderung"), QStringLiteral("Bild"), Nr);
    }

    // The stacking order as one string, back to front, for example "text1 text2 bild1". Comparing
    // strings checks order, completeness and numbers at once, and a failure prints both orders.
    static QString stapel(int slot)
    {
        QStringList l;
        const auto &e = Seitendaten[slot].Ebenen;
        for (qint32 p = 1; p <= e.ubound(); ++p)
            l << e[p].Art + QString::number(e[p].Index);
        return l.join(QLatin1Char(' '));
    }

    // What the clipboard holds after copying the window's selection.
    static ZwischenablageTyp kopierteAuswahl(frmNotePad *w)
    {
        // This goes through the real clipboard, so it replaces whatever a test has put there. If
        // no elements can be read back, the result is an empty record and the caller's comparison
        // fails.
        w->mnuECopy_Click();
        const std::optional<ZwischenablageTyp> a = elementclipboard::hole();
        return a ? *a : ZwischenablageTyp{};
    }

private Q_SLOTS:
    void init()
    {
        u.init();
        // The clipboard outlives windows and tests. Elements left there would enable paste from
        // the start, which pasteFollowsTheClipboardInEveryWindow() relies on not happening.
        QGuiApplication::clipboard()->clear();
    }
    void cleanup()
    {
        u.cleanup();
        QGuiApplication::clipboard()->clear();
    }

    // Button 11 is undo and button 12 is redo. There is one pair for all windows, so its state
    // must change with the active window as well as with each step.
    void undoButtonsFollowTheActiveWindowsSteps()
    {
        int s1 = 0;
        int s2 = 0;
        frmNotePad *w1 = seitenfenster(s1);
        QVERIFY(!knopf(11));
        QVERIFY(!knopf(12));

        verschiebe(w1, 2, 70);
        QVERIFY(knopf(11));
        QVERIFY(!knopf(12));
        w1->MachUndo();
        QVERIFY(!knopf(11));
        QVERIFY(knopf(12));
        QCOMPARE(image1(w1, 2)->x(), 20);
        // A new step after an undo drops the step that could have been redone, so redo goes off
        // again while undo comes on.
        verschiebe(w1, 2, 80);
        QVERIFY(knopf(11));
        QVERIFY(!knopf(12));

        // Another window shows its own steps, and the first one its own again.
        frmNotePad *w2 = seitenfenster(s2);
        QVERIFY(!knopf(11));
        QVERIFY(!knopf(12));
        // The services are told which window is active before its activation handler runs, because
        // the test switches windows by hand and not through the window system.
        u.dienste.aktiv = w1;
        w1->Form_Activate();
        QVERIFY(knopf(11));

        // Closing deletes the window's step files and disables both buttons.
        const QString datei = w1->Undoschritte().schritt(1).Datei;
        // The path was taken while the window still had its step. After closing, only the file
        // system can tell whether the step's file was removed.
        QVERIFY(QFile::exists(datei));
        w1->verwirfAenderungenBeimSchliessen();
        QVERIFY(w1->close());
        QVERIFY(!QFile::exists(datei));
        QVERIFY(!knopf(11));
        QVERIFY(!knopf(12));
        Q_UNUSED(w2);
    }

    void closingOneWindowLeavesTheOthersSteps()
    {
        int s1 = 0;
        int s2 = 0;
        frmNotePad *w1 = seitenfenster(s1);
        frmNotePad *w2 = seitenfenster(s2);
        verschiebe(w1, 1, 11);
        verschiebe(w2, 1, 12);
        const QString d1 = w1->Undoschritte().schritt(1).Datei;
        const QString d2 = w2->Undoschritte().schritt(1).Datei;
        // Both windows record their first step, and both for picture 1. A file name built from the
        // step or element number alone would be the same for both, and closing one window would
        // destroy the other's undo.
        QVERIFY(d1 != d2);
        w1->verwirfAenderungenBeimSchliessen();
        w1->close();
        QVERIFY(!QFile::exists(d1));
        QVERIFY(QFile::exists(d2));
        w2->MachUndo();
        // The surviving step is really readable, not just present: the record goes from 12 back to
        // the 10 it had in the example page.
        QCOMPARE(int(Seitendaten[s2].Bilder[1].Left), 10);
    }

    void undoOfAnInsertionAsInsertingRecordsIt()
    {
        int s = 0;
        frmNotePad *w = seitenfenster(s);
        const QString vorher = stapel(s);
        // Inserting: a free record filled, its control loaded, in front, then the step.
        const int n = FreierBildIndex(s);
        Seitendaten[s].Bilder[n] = Seitendaten[s].Bilder[1];
        // The new picture gets a place and size that no other picture has, so the geometry checked
        // after the redo can only come from this record.
        Seitendaten[s].Bilder[n].Left = 300;
        Seitendaten[s].Bilder[n].Top = 0;
        Seitendaten[s].Bilder[n].Width = 20;
        Seitendaten[s].Bilder[n].Height = 20;
        ladeElement<Bildelement>(w, n)->show();
        // The stacking must be complete before the step is recorded, because the redo is expected
        // to restore this very order, with the new picture in front.
        SetzeEbene(s, n, QStringLiteral("bild"), QStringLiteral("neu"));
        w->NeuUndo(QStringLiteral("Eingefügt"), QStringLiteral("Bild"), n);
        const QString mitNeuem = stapel(s);

        w->MachUndo();
        QVERIFY(!image1(w, n));
        // Undoing an insertion keeps the record in the array and marks it free with -1. Number n
        // therefore stays a valid index, and the redo can fill the same record again.
        QCOMPARE(int(Seitendaten[s].Bilder[n].Frei), -1);
        QCOMPARE(stapel(s), vorher);
        QCOMPARE(w->fokusNr(), qint16(0));

        w->MachRedo();
        QVERIFY(image1(w, n));
        QVERIFY(image1(w, n)->isVisible());
        QCOMPARE(image1(w, n)->geometry(), QRect(300, 0, 20, 20));
        QCOMPARE(stapel(s), mitNeuem);
        QVERIFY(u.meldungen.meldungen.empty());
    }

    void undoOfAChangeDrawsThePictureAnew()
    {
        int s = 0;
        frmNotePad *w = seitenfenster(s);
        const QRgb gruen = QColor(Qt::darkGreen).rgb();
        // The corner pixel serves as the probe: it is plain green in a picture without a frame and
        // takes another colour once the frame is drawn. Comparing the record alone would miss a
        // control still showing the old drawing.
        QCOMPARE(image1(w, 2)->Picture().pixel(0, 0), gruen);
        // A frame given as the property command gives it.
        w->UndoVorher.merke(Seitendaten[s], Elementart::Bild, 2);
        Seitendaten[s].Bilder[2].Rahmenstring() = QStringLiteral("8,50,50,255,None,1,");
        image1(w, 2)->SetzeTag(QString());
        ZeigeBild(s, 2, 0);
        w->NeuUndo(QStringLiteral("ändern"), QStringLiteral("Bild"), 2);
        QVERIFY(image1(w, 2)->Picture().pixel(0, 0) != gruen);

        w->MachUndo();
        QCOMPARE(Seitendaten[s].Bilder[2].Rahmenstring(), QString());
        QCOMPARE(image1(w, 2)->Picture().pixel(0, 0), gruen);
        // The undo of a change selects the element concerned, while the undo of an insertion
        // leaves nothing selected because the element is gone.
        QCOMPARE(w->fokusNr(), qint16(2));
        w->MachRedo();
        QVERIFY(image1(w, 2)->Picture().pixel(0, 0) != gruen);
    }

    void damagedStepFileChangesNothingAndLeavesTheButtons()
    {
        int s = 0;
        frmNotePad *w = seitenfenster(s);
        verschiebe(w, 3, 90);
        const QString datei = w->Undoschritte().schritt(1).Datei;
        // Half of the file remains, so it can still be opened but not read to its end. The undo
        // must notice this before it touches the page.
        QFile::resize(datei, QFileInfo(datei).size() / 2);
        // The copy is taken after the move, with Left at 90. A failed undo must leave that value
        // standing, neither restoring 20 nor filling in part of the record.
        const SeiteTyp seite = Seitendaten[s];
        const QRect platz = image1(w, 3)->geometry();

        w->MachUndo();
        QCOMPARE(Seitendaten[s], seite);
        QCOMPARE(image1(w, 3)->geometry(), platz);
        QCOMPARE(u.meldungen.meldungen.size(), std::size_t(1));
        QVERIFY(u.meldungen.meldungen[0].text.startsWith(QStringLiteral("Fehler beim bearbeiten vom UNDO: ")));
        // The failed step stays the next one to undo. If it had been passed over, redo would have
        // come on for a step that was never undone.
        QVERIFY(knopf(11));
        QVERIFY(!knopf(12));
    }

    void undoAfterASaveMarksPageAndAlbumChanged()
    {
        int s = 0;
        frmNotePad *w = seitenfenster(s);
        verschiebe(w, 4, 44);
        // Clearing both flags stands for a save. The undo then makes the page differ from what was
        // saved, so both must return to -1, the value for "changed".
        SeitenStatusListe[s].Geaendert = 0;
        Album.Geaendert = 0;
        w->MachUndo();
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
    }

    void selectAllPassesOverDeletedPictures()
    {
        int s = 0;
        frmNotePad *w = seitenfenster(s);
        for (int i : {2, 4}) {
            // The record is marked free and its control unloaded, so both sides agree that the
            // picture is gone. Numbers 1, 3 and 5 remain.
            Seitendaten[s].Bilder[i].Frei = -1;
            w->entladeSteuerelement(Elementart::Bild, i);
        }
        // Picture 1 was selected before: select all appends it again.
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        w->mnuESelectAll_Click();
        // One entry from before plus seven from select all: three pictures, two texts, the
        // panorama and the search box. Picture 1 is therefore listed twice.
        QCOMPARE(w->auswahlListe().ubound(), 8);
        QVERIFY(anker(w, 8)->isVisible());
        QVERIFY(benannt<QAction>(w, "mnuECopy")->isEnabled());
        const ZwischenablageTyp a = kopierteAuswahl(w);
        // Seven elements come out of eight entries, because copying takes picture 1 only once.
        QCOMPARE(typen(a), QStringList({"", "Bild", "Bild", "Bild", "Text", "Text", "Panorama", "Suchmaschine"}));
        // Unlike the page, the clipboard numbers its records from 0 and without gaps, so page
        // pictures 1, 3 and 5 become 0, 1 and 2.
        QCOMPARE(a.Bilder[0], Seitendaten[s].Bilder[1]);
        QCOMPARE(a.Bilder[1], Seitendaten[s].Bilder[3]);
        QCOMPARE(a.Bilder[2], Seitendaten[s].Bilder[5]);
        // A workspace click right after select all deselects: no mark waits for it.
        w->PicWorkspace_Click();
        QCOMPARE(w->fokusNr(), qint16(0));
        QVERIFY(!anker(w, 8)->isVisible());
        QVERIFY(!benannt<QAction>(w, "mnuECopy")->isEnabled());
    }

    void deleteTakesEachElementOnceMarksThePageAndLeavesNothingSelected()
    {
        int s = 0;
        frmNotePad *w = seitenfenster(s);
        Album.Geaendert = 0;
        const DynArray<BildTyp> bilder = Seitendaten[s].Bilder;
        // Every element listed twice.
        w->mnuESelectAll_Click();
        w->mnuESelectAll_Click();
        w->mnuEDelete_Click();

        // Nine steps for nine elements, five pictures, two texts, one panorama and one search box,
        // although each is listed at least twice. A second deletion of the same element would
        // record a step for an empty place.
        QCOMPARE(w->Undoschritte().anzahl(), 9);
        QCOMPARE(w->Undoschritte().schritt(1).Aktion, QStringLiteral("löschen"));
        for (int i = 1; i <= 5; ++i) {
            QCOMPARE(int(Seitendaten[s].Bilder[i].Frei), -1);
            QVERIFY(!image1(w, i));
        }
        QVERIFY(!orbik1(w, 1));
        QCOMPARE(stapel(s), QString());
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(-1));
        // Deleting marks the page alone. Pasting and undoing, tested elsewhere in this class, mark
        // the album too.
        QCOMPARE(Album.Geaendert, qint16(0));
        QCOMPARE(w->fokusNr(), qint16(0));
        QCOMPARE(w->auswahlListe().ubound(), 0);
        for (Anwahl *h : alleAnker(w))
            QVERIFY(!h->isVisible());
        for (const char *name : {"mnuECut", "mnuECopy", "mnuEDelete"})
            QVERIFY2(!benannt<QAction>(w, name)->isEnabled(), name);
        // Buttons 6, 7 and 9 go off together with the three menu commands. Button 8 is paste and
        // follows the clipboard, so it is not checked here.
        for (int b : {6, 7, 9})
            QVERIFY(!knopf(b));
        QVERIFY(u.meldungen.meldungen.empty());

        // Undone one by one, the page comes back whole.
        for (int i = 0; i < 9; ++i)
            w->MachUndo();
        QVERIFY(Seitendaten[s].Bilder == bilder);
        for (int i = 1; i <= 5; ++i)
            QVERIFY(image1(w, i));
        QCOMPARE(stapel(s), QStringLiteral("text1 text2 bild1 bild2 bild3 bild4 bild5 panorama1 suchmaschine1"));
    }

    void anEntryOfAnElementGoneSinceIsPassedOver()
    {
        int s = 0;
        frmNotePad *w = seitenfenster(s);
        const int n = FreierTextIndex(s);
        ladeElement<Textelement>(w, n)->show();
        SetzeEbene(s, n, QStringLiteral("text"), QStringLiteral("neu"));
        w->NeuUndo(QStringLiteral("Eingefügt"), QStringLiteral("Text"), n);
        w->mnuESelectAll_Click();
        // Undoing the insertion leaves the text's entry in the list.
        w->MachUndo();
        const ZwischenablageTyp a = kopierteAuswahl(w);
        // The list still names three texts, but the one whose insertion was undone has no element
        // behind it and is not copied.
        QCOMPARE(a.Texte.count(), 2);
        w->mnuECut_Click();
        // Nine steps, none for the text that is gone (the insertion undone was dropped).
        QCOMPARE(w->Undoschritte().anzahl(), 9);
        for (int p = 1; p <= 9; ++p) {
            const UndoRing::Schritt &schritt = w->Undoschritte().schritt(p);
            QCOMPARE(schritt.Aktion, QStringLiteral("löschen"));
            QVERIFY(schritt.Typ != QStringLiteral("Text") || schritt.Bi != n);
        }
        QVERIFY(u.meldungen.meldungen.empty());
    }

    void pastingTwicePutsTwoElementsInFrontEachSelectedAlone()
    {
        int s = 0;
        frmNotePad *w = seitenfenster(s);
        // The picture is put on the clipboard directly, so the window has no selection of its own
        // that could be mistaken for the one pasting makes.
        QVERIFY(elementclipboard::lege(elementclipboard::kopiere(s, {{QStringLiteral("Bild"), 3}})));
        QVERIFY(benannt<QAction>(w, "mnuEPaste")->isEnabled());
        QVERIFY(knopf(8));
        w->mnuEPaste_Click();
        w->mnuEPaste_Click();

        for (int n : {6, 7}) {
            BildTyp erwartet = Seitendaten[s].Bilder[3];
            // The layer is the one field that may differ, since each pasted picture gets its own
            // place in front. Everything else, position included, must equal picture 3.
            erwartet.Ebene = Seitendaten[s].Bilder[n].Ebene;
            QCOMPARE(Seitendaten[s].Bilder[n], erwartet);
            QCOMPARE(image1(w, n)->geometry(), QRect(30, 5, 40, 30));
        }
        QVERIFY(stapel(s).endsWith(QStringLiteral("bild6 bild7")));
        const QObjectList kinder = arbeitsflaeche(w)->children();
        // Qt draws child widgets in the order of the parent's child list, later ones on top. The
        // controls must follow the same order as the stacking list of the page.
        QVERIFY(kinder.indexOf(image1(w, 7)) > kinder.indexOf(image1(w, 6)));
        QVERIFY(kinder.indexOf(image1(w, 6)) > kinder.indexOf(suchmaschine(w, 1)));
        QCOMPARE(w->Undoschritte().anzahl(), 2);
        QCOMPARE(w->Undoschritte().schritt(2).Aktion, QStringLiteral("Eingefügt"));
        QCOMPARE(int(w->Undoschritte().schritt(2).Bi), 7);
        QCOMPARE(w->fokusTyp(), QStringLiteral("Bild"));
        QCOMPARE(w->fokusNr(), qint16(7));
        QCOMPARE(w->auswahlListe().ubound(), 1);
        QVERIFY(anker(w, 8)->isVisible());
        const ZwischenablageTyp ausgewaehlt = kopierteAuswahl(w);
        QCOMPARE(ausgewaehlt.anzahl(), 1);

        w->MachUndo();
        QVERIFY(!image1(w, 7));
        QVERIFY(image1(w, 6));
    }

    void pastingIntoAnotherWindowMarksItAndTheAlbum()
    {
        int s1 = 0;
        int s2 = 0;
        frmNotePad *w1 = seitenfenster(s1);
        w1->mnuESelectAll_Click();
        w1->mnuECopy_Click();
        // The second page is empty, so the pasted elements get the same numbers as their originals
        // and can be compared index by index.
        s2 = Seitenumgebung::neuerSlot();
        frmNotePad *w2 = u.fenster(s2);
        w2->Form_Activate();
        QVERIFY(benannt<QAction>(w2, "mnuEPaste")->isEnabled());
        SeitenStatusListe[s2].Geaendert = 0;
        Album.Geaendert = 0;
        w2->mnuEPaste_Click();

        QCOMPARE(Seitendaten[s2].Bilder.ubound(), 5);
        QCOMPARE(Seitendaten[s2].Bilder[4].Left, Seitendaten[s1].Bilder[4].Left);
        QCOMPARE(Seitendaten[s2].Texte[2].Text, QStringLiteral("Text 2"));
        QVERIFY(suchmaschine(w2, 1));
        QCOMPARE(SeitenStatusListe[s2].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
        QCOMPARE(SeitenStatusListe[s1].Geaendert, qint16(0));
        // One paste records one step for each of its nine elements, so undoing it entirely takes
        // nine undos.
        QCOMPARE(w2->Undoschritte().anzahl(), 9);
        QCOMPARE(w1->Undoschritte().anzahl(), 0);
    }

    // The copied picture is read as it is copied, where the windows go on while its helper
    // says nothing and Esc breaks the read off: the clipboard then carries the elements without
    // the picture, and the copy tells so with the file and why. A copy whose picture is read in
    // time carries it, without a word.
    void aSilentHelperHoldsNotTheCopy_data()
    {
        escOderZeitablauf();
    }

    void aSilentHelperHoldsNotTheCopy()
    {
        QFETCH(bool, esc);
        QFETCH(int, sekunden);
        QFETCH(int, art);
        const QString datei = bilddatei(QStringLiteral("foto_schweigt.png"), QSize(20, 10), Qt::red);
        frmNotePad *w = u.seite({bildElement(datei, QRect(10, 10, 40, 20))});
        w->mnuESelectAll_Click();
        u.meldungen.meldungen.clear();
        // The ending matches the name of the picture file above, which is how the helper comes to
        // be silent for this picture. Only the Esc rows pass a window to receive the key; in the
        // others the waiting time must run out.
        auto stumm = std::make_unique<EscImSchweigen>(QStringLiteral("_schweigt.png"), esc ? w : nullptr, sekunden);
        w->mnuECopy_Click();
        QCOMPARE(stumm->helfer.beendet(), 1);
        QVERIFY(stumm->wartete);
        QCOMPARE(stumm->zeiger, Qt::WaitCursor);
        // The wait cursor must be taken off again on the broken-off path too, or it would stay for
        // the whole application.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(int(stumm->helfer.letzte().kind), art);
        const std::optional<ZwischenablageTyp> a = elementclipboard::hole();
        QVERIFY(a);
        QCOMPARE(a->anzahl(), 1);
        // The element keeps the path of its file, so it can still be pasted as an element. Only
        // the separate image format is absent from the clipboard.
        QCOMPARE(a->Bilder[0].Datei, datei);
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasImage());
        QCOMPARE(u.meldungen.meldungen.size(), std::size_t(1));
        const QString text = u.meldungen.meldungen[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("Die Auswahl wurde ohne das Bild kopiert:") + QChar(13) + datei
                                 + QChar(13) + refusal::sentence(refusal::Kind(art))),
                 qPrintable(text));
        QCOMPARE(u.meldungen.meldungen[0].style, meldung::Information);
        QVERIFY(w->isVisible());

        // The silent helper has to go before the second copy, which then reads the picture
        // normally. The message count stays at 1 because this copy has nothing to report.
        stumm.reset();
        w->mnuECopy_Click();
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(20, 10));
        QCOMPARE(u.meldungen.meldungen.size(), std::size_t(1));
    }

    void pasteFollowsTheClipboardInEveryWindow()
    {
        int s1 = 0;
        int s2 = 0;
        frmNotePad *w1 = seitenfenster(s1);
        frmNotePad *w2 = seitenfenster(s2);
        QVERIFY(!benannt<QAction>(w1, "mnuEPaste")->isEnabled());
        w2->mnuESelectAll_Click();
        w2->mnuECopy_Click();
        // The copy was made in w2, yet w1's menu changes without being activated: each window
        // follows the clipboard itself and not the command that filled it.
        QVERIFY(benannt<QAction>(w1, "mnuEPaste")->isEnabled());
        QVERIFY(benannt<QAction>(w2, "mnuEPaste")->isEnabled());
        QVERIFY(knopf(8));
        QGuiApplication::clipboard()->setText(QStringLiteral("fremd"));
        QVERIFY(!benannt<QAction>(w1, "mnuEPaste")->isEnabled());
        QVERIFY(!benannt<QAction>(w2, "mnuEPaste")->isEnabled());
        QVERIFY(!knopf(8));
    }

    void shortcutsReachTheCommandsOfTheWindowWithTheKeyboard()
    {
        int s1 = 0;
        int s2 = 0;
        frmNotePad *w1 = seitenfenster(s1);
        frmNotePad *w2 = seitenfenster(s2);
        // The shortcuts belong to the menus: they work where a menu bar shows them, as the main
        // window's bar shows the active child's. Here w1's are shown and w2's are not.
        QMenuBar leiste(w1);
        for (QMenu *m : w1->Menues())
            leiste.addMenu(m);
        leiste.show();
        w1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w1));
        // The focus is on a scroll bar, not on an element or handle. The shortcuts must work from
        // any such child of the window.
        vscroll1(w1)->setFocus();
        QTest::keyClick(vscroll1(w1), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(benannt<QAction>(w1, "mnuECopy")->isEnabled());
        QVERIFY(!benannt<QAction>(w2, "mnuECopy")->isEnabled());
        QTest::keyClick(vscroll1(w1), Qt::Key_Delete);
        QCOMPARE(w1->Undoschritte().anzahl(), 9);
        QCOMPARE(w2->Undoschritte().anzahl(), 0);
    }

    void foreignOrDamagedClipboardContentCreatesNothing()
    {
        int s = 0;
        frmNotePad *w = seitenfenster(s);
        const SeiteTyp seite = Seitendaten[s];
        QGuiApplication::clipboard()->setText(QStringLiteral("Bild"));
        // The text happens to be the name of an element type, but it lacks the clipboard format of
        // the elements. The command is called directly, so it must refuse by itself and not rely
        // on being disabled.
        w->mnuEPaste_Click();

        QByteArray kaputt = elementclipboard::kodiere(elementclipboard::kopiere(s, {{QStringLiteral("Text"), 1}}));
        // Five bytes less leave data with the right format name but an incomplete content, which
        // only decoding can discover.
        kaputt.chop(5);
        auto *daten = new QMimeData;
        daten->setData(elementclipboard::mimeTyp(), kaputt);
        // The clipboard takes ownership of the data object, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(daten);
        w->mnuEPaste_Click();

        QCOMPARE(Seitendaten[s], seite);
        QCOMPARE(w->Undoschritte().anzahl(), 0);
        // The page has texts 1 and 2, so a text created by mistake would be number 3.
        QVERIFY(!label1(w, 3));
        QVERIFY(u.meldungen.meldungen.empty());
    }
};

MM_QTEST_REGISTER(tst_edit_commands, TstEditCommands)
#include "tst_edit_commands.moc"
