// Covers: src/pagewindow/page_editing.cpp
// Panoramas and search boxes on the page window: the rebuild shows them, their presentation
// follows play mode, and switching play mode reaches every open page.

#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "dialogs/panorama_dialog.h"
#include "elements/button_faces.h"
#include "elements/selection_handle.h"
#include "common/page_window_support.h"
#include "pagewindow/navigation_button.h"
#include "pagewindow/element_presentation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

namespace {

// Checks how panoramas and search boxes travel between a page's records and the controls on its
// window. A test page goes into a slot, a window opened on that slot rebuilds itself, and the
// tests compare geometry, focus, handles and play state with the records. In the other direction a
// viewer is edited, LesePanorama copies it into Seitendaten, and NeuUndo turns the record kept
// beforehand by merke into a step for MachUndo and MachRedo. Play mode, the insert tool and the
// current panorama are globals, so the tests set them explicitly and put them back.
SuchmaschineTyp suchbox(int Left, int Top, int Width, int Height)
{
    SuchmaschineTyp s;
    s.Left = qint16(Left), s.Top = qint16(Top), s.Width = qint16(Width), s.Height = qint16(Height);
    return s;
}

// A page with search boxes 1 (live) and 2 (deleted) and panoramas 1 (deleted) and 2 (two
// pictures, showing the second).
SeiteTyp seiteMitPanoramaUndSuchbox(const QString &Bild0, const QString &Bild1)
{
    SeiteTyp seite;
    // Makes places 0 to 2. The tests number records from 1, so place 0 stays at its defaults.
    seite.Suchmaschinen.redim(0, 2);
    seite.Suchmaschinen[1] = suchbox(40, 850, 220, 24);
    seite.Suchmaschinen[2] = suchbox(10, 10, 100, 20);
    // A Frei of -1 marks the record as deleted while it keeps its number, so the rebuild must skip
    // it although its rectangle is valid.
    seite.Suchmaschinen[2].Frei = -1;
    seite.Panoramen.redim(0, 2);
    seite.Panoramen[1].Frei = -1;
    PanoramaTyp &p = seite.Panoramen[2];
    p.Left = 300, p.Top = 100, p.Width = 200, p.Height = 100;
    // The highest picture index, not a count: 1 stands for pictures 0 and 1.
    p.BildAnzahl = 1;
    p.BildIndex = 1;
    p.Bilder[0].Bilddatei = Bild0;
    p.Bilder[1].Bilddatei = Bild1;
    // Differs from 0, which would lead to picture 0, so the read-back test can tell that this
    // hotspot was left alone.
    p.Bilder[1].HotspotZiel[0] = -1;
    return seite;
}

} // namespace

// Each test starts from seitenfenster and looks controls up by record number: search box 1 and
// panorama 2 are the live ones.
class TstPanoramaSearchElements : public QObject {
    Q_OBJECT
    Seitenumgebung u;
    // Picture 0 of the panorama; m_blau is picture 1, the one shown at first.
    QString m_rot;
    QString m_blau;

    // Each call takes a slot of its own, so two windows in one test do not share a page.
    // NeuZeichnen creates the controls from the records, and the pending events are then handled
    // before a test looks at them.
    frmNotePad *seitenfenster(int Breite = 800, int Hoehe = 600, bool aktivieren = true)
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(seiteMitPanoramaUndSuchbox(m_rot, m_blau)), Breite, Hoehe,
                                  aktivieren);
        w->NeuZeichnen();
        QCoreApplication::processEvents();
        return w;
    }

private Q_SLOTS:
    void init()
    {
        u.init();
        // Plain colours in the panorama's own size, so one grabbed pixel tells which picture is
        // shown.
        m_rot = bilddatei(QStringLiteral("rot.png"), QSize(200, 100), Qt::red);
        m_blau = bilddatei(QStringLiteral("blau.png"), QSize(200, 100), Qt::blue);
    }
    void cleanup()
    {
        u.cleanup();
        // The tool is global and would otherwise carry over into the next test.
        EinfuegeModus.clear();
    }

    void rebuildShowsEveryLiveSearchBoxAndPanorama()
    {
        frmNotePad *w = seitenfenster();
        // Deleted records get no control at all, not merely a hidden one.
        QVERIFY(!suchmaschine(w, 2));
        QVERIFY(!orbik1(w, 1));
        SuchMaschine *s = suchmaschine(w, 1);
        Orbik *o = orbik1(w, 2);
        QVERIFY(s && o);
        QVERIFY(!s->isHidden());
        QVERIFY(!o->isHidden());
        QCOMPARE(s->geometry(), QRect(40, 850, 220, 24));
        QCOMPARE(o->geometry(), QRect(300, 100, 200, 100));
        QCOMPARE(o->Index(), 2);
        QCOMPARE(s->Index(), 1);
        QCOMPARE(o->URL_Count(), qint16(1));
        QCOMPARE(o->gezeigt(), 1);
        QVERIFY(o->editModus());
        QVERIFY(!s->aktiv());
        // The panorama, presented last, is the focus element; it shows its second picture.
        QCOMPARE(w->fokusTyp(), QStringLiteral("Panorama"));
        QCOMPARE(w->fokusNr(), qint16(2));
        const QImage bild = arbeitsflaeche(w)->grab().toImage();
        // The viewer covers 300 to 500 by 100 to 200, with its centre handle around (400, 150).
        // The point (350, 130) is inside the picture but clear of that handle.
        QCOMPARE(QColor(bild.pixel(350, 130)), QColor(Qt::blue)); // beside the centre handle
        // The ranges reach the search box's bottom edge and the panorama's right edge.
        QCOMPARE(vscroll1(w)->maximum(), 874);
        // 300 + 200 for the panorama's right edge; the vertical 874 is 850 + 24 from the search
        // box.
        QCOMPARE(hscroll1(w)->maximum(), 500);
        // Stacked in front of the navigation buttons, below the handles.
        const QObjectList stapel = arbeitsflaeche(w)->children();
        // Qt keeps sibling widgets in stacking order, so a higher index among the children lies
        // further in front.
        QVERIFY(stapel.indexOf(o) > stapel.indexOf(navigationsbild(w, "PicVor")));
        QVERIFY(stapel.indexOf(o) < stapel.indexOf(anker(w, 0)));
    }

    void aSearchBoxFollowsPlayModeAndIsSelectedWhileAToolIsChosen()
    {
        frmNotePad *w = seitenfenster();
        SuchMaschine *s = suchmaschine(w, 1);
        const int seite = w->Tag();
        // The empty string is the case without a tool. With both play modes this makes six rounds,
        // all expecting the same selection.
        for (const char *werkzeug : {"Suchmaschine", "Bild", ""}) {
            EinfuegeModus = QString::fromLatin1(werkzeug);
            for (bool spiel : {true, false}) {
                Spielmodus = spiel;
                // Focus starts on the other element, so finding it on the search box afterwards
                // proves that ZeigeSuchmaschine moved it.
                w->setzeFokus(QStringLiteral("Panorama"), 2);
                s->setAktiv(!spiel); // whatever it was before
                ZeigeSuchmaschine(seite, 1);
                QCOMPARE(s->aktiv(), spiel);
                QCOMPARE(w->fokusTyp(), QStringLiteral("Suchmaschine"));
                QCOMPARE(w->fokusNr(), qint16(1));
                // The selection list counts from 1, so an upper bound of 1 means that the search
                // box alone is selected.
                QCOMPARE(w->auswahlListe().ubound(), 1);
                QCOMPARE(w->auswahlListe()[1].Typ, QStringLiteral("Suchmaschine"));
                QVERIFY(!anker(w, 8)->isHidden());
                // Handle 8 is the centre handle. The box's centre is (149, 861) in QRect's whole
                // numbers, and the handle has to cover it.
                QVERIFY(anker(w, 8)->geometry().contains(QRect(40, 850, 220, 24).center()));
            }
        }
        Spielmodus = false;
    }

    void aSearchBoxClickSelectsItOnlyWhileEditing()
    {
        frmNotePad *w = seitenfenster();
        SuchMaschine *s = suchmaschine(w, 1);
        QWidget *fenster = w->window();
        // The box starts at y 850, below the 600 high window. Scrolling by 600 brings it to about
        // 250, and the click point must be mapped after that.
        vscroll1(w)->setValue(600); // the box into sight
        const QPoint mitte = s->mapTo(fenster, QPoint(20, 12));
        SchalteSpielmodus(true);
        QVERIFY(s->aktiv());
        // Clicking through the window handle lets Qt choose the widget under the point, so an
        // active box receives the click as it would from a real mouse.
        QTest::mouseClick(fenster->windowHandle(), Qt::LeftButton, {}, mitte);
        QCOMPARE(w->fokusNr(), qint16(0));
        SchalteSpielmodus(false);
        QTest::mouseClick(fenster->windowHandle(), Qt::LeftButton, {}, mitte);
        QCOMPARE(w->fokusTyp(), QStringLiteral("Suchmaschine"));
        QCOMPARE(w->fokusNr(), qint16(1));
    }

    void switchingPlayModeReachesEveryOpenPage()
    {
        frmNotePad *a = seitenfenster();
        // Opened without being activated, to show that the switch also reaches a window that is
        // not in front.
        frmNotePad *b = seitenfenster(800, 600, false);
        QCOMPARE(a->fokusNr(), qint16(2));
        QCOMPARE(b->fokusNr(), qint16(2));
        SchalteSpielmodus(true);
        QVERIFY(Spielmodus);
        for (frmNotePad *w : {a, b}) {
            // Starting play mode clears the focus number, and the handles disappear with it.
            QCOMPARE(w->fokusNr(), qint16(0));
            QVERIFY(anker(w, 8)->isHidden());
            QVERIFY(!orbik1(w, 2)->editModus());
            QVERIFY(suchmaschine(w, 1)->aktiv());
        }
        // A page rebuilt in play mode (the stop button enabled) presents its elements for play.
        u.dienste.enabled[22] = true;
        b->NeuZeichnen();
        // Put back at once, so that this one rebuild alone sees the button enabled.
        u.dienste.enabled[22] = false;
        QVERIFY(!orbik1(b, 2)->editModus());
        QVERIFY(suchmaschine(b, 1)->aktiv());

        // Starting play mode left the number at 0. Without selecting again, the check after
        // stopping could not tell a kept selection from a cleared one.
        a->setzeFokus(a->fokusTyp(), 2);
        SchalteSpielmodus(false);
        QVERIFY(!Spielmodus);
        QCOMPARE(a->fokusNr(), qint16(2)); // stopping deselects nothing
        for (frmNotePad *w : {a, b}) {
            QVERIFY(orbik1(w, 2)->editModus());
            QVERIFY(!suchmaschine(w, 1)->aktiv());
        }
    }

    void aViewerEditedInPlaceIsReadBackIntoItsRecord()
    {
        frmNotePad *w = seitenfenster();
        const int seite = w->Tag();
        Orbik *o = orbik1(w, 2);
        // As the panorama dialog does it: a third picture, made current, with a hotspot.
        QVERIFY(o->setURL_Count(2));
        QVERIFY(o->setURL_Index(2));
        o->setPictureFromURL(m_rot);
        // The viewer numbers hotspots from 1, the record from 0. 40000 does not fit a qint16 and
        // has to arrive as 32767, and 10.5 has to arrive as 10.
        o->setHotspot_X1(1, QStringLiteral("40000"));
        o->setHotspot_Y2(1, 10.5);
        o->setHotspot_URLName(1, QStringLiteral("0"));
        o->setNoEdit(true);
        o->Move(310, 120, 180, 90);
        LesePanorama(seite, 2);
        const PanoramaTyp &p = Seitendaten[seite].Panoramen[2];
        QCOMPARE(p.BildAnzahl, qint16(2));
        QCOMPARE(p.BildIndex, qint16(2));
        QCOMPARE(p.Bilder[2].Bilddatei, m_rot);
        QCOMPARE(p.Bilder[2].KoordinateA[0], qint16(32767));
        QCOMPARE(p.Bilder[2].KoordinateD[0], qint16(10));
        QCOMPARE(p.Bilder[2].HotspotZiel[0], qint16(0));
        // Picture 1 was not current during the edit, so its hotspot target must be unchanged.
        QCOMPARE(p.Bilder[1].HotspotZiel[0], qint16(-1));
        QCOMPARE(QRect(p.Left, p.Top, p.Width, p.Height), QRect(310, 120, 180, 90));
        QCOMPARE(o->gezeigt(), 2);
        // Read back, the record mirrors as it was edited.
        ZeigePanorama(seite, 2);
        QCOMPARE(o->URL_Count(), qint16(2));
        // The viewer was given 10.5 but now shows the whole number that the record could hold.
        QCOMPARE(o->Hotspot_Y2(1), 10.0);
        QCOMPARE(o->geometry(), QRect(310, 120, 180, 90));
    }

    void undoingAPanoramaChangeShowsTheRecordAgainInItsViewer()
    {
        frmNotePad *w = seitenfenster();
        const int seite = w->Tag();
        Orbik *o = orbik1(w, 2);
        // As the panorama properties command does it: keep, edit the viewer, read back, step.
        w->UndoVorher.merke(Seitendaten[seite], Elementart::Panorama, 2);
        // Reduces the panorama to picture 0 alone. The current index was 1, so it has to move to 0
        // as well.
        QVERIFY(o->setURL_Count(0));
        QVERIFY(o->setURL_Index(0));
        o->setPictureFromURL(m_blau);
        LesePanorama(seite, 2);
        w->NeuUndo(QStringLiteral("ändern"), QStringLiteral("Panorama"), 2);
        QCOMPARE(Seitendaten[seite].Panoramen[2].BildAnzahl, qint16(0));

        w->MachUndo();
        QCOMPARE(Seitendaten[seite].Panoramen[2].BildAnzahl, qint16(1));
        QCOMPARE(o->URL_Count(), qint16(1));
        // The edit had put the blue file in place 0, so red here shows that the viewer was
        // reloaded and not just its count.
        QCOMPARE(o->bild(0).PictureFromURL, m_rot);
        QCOMPARE(o->gezeigt(), 1);
        QCOMPARE(w->fokusTyp(), QStringLiteral("Panorama"));
        w->MachRedo();
        QCOMPARE(o->URL_Count(), qint16(0));
        QCOMPARE(o->bild(0).PictureFromURL, m_blau);
    }

    void thePanoramaDialogsEditsReachTheRecordAndItsStep()
    {
        frmNotePad *w = seitenfenster();
        const int seite = w->Tag();
        Orbik *o = orbik1(w, 2);
        const QString gruen = bilddatei(QStringLiteral("gruen.bmp"), QSize(80, 40), Qt::green);
        // The answer for the file selection that the CmdSucheDatei button asks for.
        u.dienste.auswahlen = {gruen};
        u.imDialog = [&](QDialog &d) {
            auto *dialog = qobject_cast<FrmFrageOrbik *>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            // On the current picture 1: hotspot 1 leading to picture 0, and the 360-degree flag.
            benannt<QLineEdit>(dialog, "Txt_X10")->setText(QStringLiteral("12.5"));
            benannt<QLineEdit>(dialog, "Txt_X20")->setText(QStringLiteral("80"));
            benannt<QLineEdit>(dialog, "Txt_Y20")->setText(QStringLiteral("40"));
            benannt<QComboBox>(dialog, "Cbo_Hotspot0")->setCurrentIndex(0);
            // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test
            // has to emit it itself.
            Q_EMIT benannt<QComboBox>(dialog, "Cbo_Hotspot0")->activated(0);
            benannt<QCheckBox>(dialog, "Check360")->click();
            // A third picture, which becomes current.
            benannt<GrafikButton>(dialog, "CmdSucheDatei")->click();
            benannt<GrafikButton>(dialog, "CmdSchliessen")->click();
            return dialog->result();
        };
        // As the panorama properties command runs the dialog: the record kept, the viewer
        // edited, read back, one step.
        w->UndoVorher.merke(Seitendaten[seite], Elementart::Panorama, 2);
        // Set before the dialog opens and cleared once the step is made, so the global does not
        // keep pointing at a viewer of this window.
        AktuellesPanorama = o;
        oeffnePanoramadialog(*w, 2);
        LesePanorama(seite, 2);
        w->NeuUndo(QStringLiteral("ändern"), QStringLiteral("Panorama"), 2);
        AktuellesPanorama = nullptr;

        QCOMPARE(u.dialoge, QStringList{QStringLiteral("FrmFrageOrbik")});
        QVERIFY(o->NoEdit());
        const PanoramaTyp &p = Seitendaten[seite].Panoramen[2];
        QCOMPARE(p.BildAnzahl, qint16(2));
        QCOMPARE(p.BildIndex, qint16(2));
        QCOMPARE(p.Bilder[2].Bilddatei, gruen);
        QCOMPARE(p.Bilder[1].KoordinateA[0], qint16(12)); // 12.5, halves to even
        QCOMPARE(p.Bilder[1].KoordinateB[0], qint16(80));
        QCOMPARE(p.Bilder[1].KoordinateD[0], qint16(40));
        QCOMPARE(p.Bilder[1].HotspotZiel[0], qint16(0));
        QCOMPARE(p.Bilder[1].X360, qint16(-1));
        // The flag belongs to one picture: picture 1 was current when the box was ticked, so
        // picture 0 keeps 0.
        QCOMPARE(p.Bilder[0].X360, qint16(0));
        QCOMPARE(undoschritte(w), QStringList{QStringLiteral("ändern Panorama 2")});
        // The step holds the record as it was.
        w->MachUndo();
        QCOMPARE(Seitendaten[seite].Panoramen[2].BildAnzahl, qint16(1));
        QCOMPARE(Seitendaten[seite].Panoramen[2].Bilder[1].X360, qint16(0));
        QCOMPARE(o->URL_Count(), qint16(1));
    }
};

MM_QTEST_REGISTER(tst_panorama_search_elements, TstPanoramaSearchElements)
#include "tst_panorama_search_elements.moc"
