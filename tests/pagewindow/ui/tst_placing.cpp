// Placing new elements with the mouse on the free workspace: the insert tools, the snapped
// rectangle with its feedback frame, the rubber band and what it selects, the click that
// follows a release, the popup menu "Einfügen" and the steps that end a release with a tool.

#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "elements/selection_handle.h"
#include "common/page_window_support.h"
#include "pagewindow/navigation_button.h"

namespace {

// Drives the free workspace with simulated mouse input and checks what a press, drag and release
// leave behind. With a tool chosen, the snapped rectangle becomes a new record, its control, a
// layer entry and an undo step; without one, the drag is a band that selects elements. A right
// click opens the insert menu instead, and a tool set at the end of it triggers the final steps.
// The tests read results from the records in Seitendaten, the window's focus and selection list,
// and the globals for tool and play mode. The page has to be built by seite() first, because it
// also sets the slot used for those lookups.
BildTyp bild(QRect ort, qint16 frei = 0)
{
    BildTyp b;
    b.Left = qint16(ort.x());
    b.Top = qint16(ort.y());
    b.Width = qint16(ort.width());
    b.Height = qint16(ort.height());
    b.Frei = frei;
    return b;
}

TextTyp text(QRect ort)
{
    TextTyp t;
    t.Left = qint16(ort.x());
    t.Top = qint16(ort.y());
    t.Width = qint16(ort.width());
    t.Height = qint16(ort.height());
    return t;
}

// True only when all nine handles are visible; one hidden handle is enough for false.
bool handlesSichtbar(const frmNotePad *w)
{
    const std::array<Anwahl *, 9> griffe = alleAnker(w);
    return std::all_of(griffe.begin(), griffe.end(), [](const Anwahl *h) { return h->Visible(); });
}

// Joins type and number, as in "Text 1". With an empty type and number 0 the result is " 0", the
// form the data rows use for no focus.
QString fokus(const frmNotePad *w)
{
    return QStringLiteral("%1 %2").arg(w->fokusTyp()).arg(w->fokusNr());
}

// Place among the parent's children, which Qt keeps in stacking order: the higher number is in
// front. Two places can be compared only between widgets of the same parent.
int stapelplatz(const QWidget *c)
{
    return int(c->parentWidget()->children().indexOf(c));
}

} // namespace

class TstPlacing : public QObject {
    Q_OBJECT
    Seitenumgebung u;
    // Slot of the page last built by seite().
    int slot = 0;

    // A page with pictures 1 to 3 (2 deleted, lying where the others are) and texts 1 and 2,
    // their controls loaded where the records say.
    frmNotePad *seite()
    {
        SeiteTyp s;
        s.Bilder.redim(0, 3);
        s.Bilder[1] = bild(QRect(100, 100, 50, 50));
        // Valid position but deleted, between picture 1 and text 1, so a band across both would
        // pick it up if it ignored Frei.
        s.Bilder[2] = bild(QRect(160, 100, 50, 50), -1);
        s.Bilder[3] = bild(QRect(400, 300, 20, 20));
        s.Texte.redim(0, 2);
        s.Texte[1] = text(QRect(220, 110, 60, 20));
        s.Texte[2] = text(QRect(20, 400, 60, 20));
        slot = Seitenumgebung::neuerSlot(s);
        frmNotePad *w = u.fenster(slot);
        // Number 2 is left out because a deleted record has no control. The controls are loaded
        // directly, without a rebuild of the page.
        for (int i : {1, 3}) {
            const BildTyp &b = Seitendaten[slot].Bilder[i];
            ladeElement<Bildelement>(w, i)->setGeometry(b.Left, b.Top, b.Width, b.Height);
        }
        for (int i : {1, 2}) {
            const TextTyp &t = Seitendaten[slot].Texte[i];
            ladeElement<Textelement>(w, i)->setGeometry(t.Left, t.Top, t.Width, t.Height);
        }
        return w;
    }

private Q_SLOTS:
    void init()
    {
        u.init();
        // The tool buttons must exist before a test chooses a tool, as the menu test reads their
        // checked state.
        u.dienste.werkzeugfenster(alleWerkzeugknoepfe());
        // Play mode is global, and placing and selecting are tested in the editing state.
        Spielmodus = false;
    }
    void cleanup()
    {
        Spielmodus = false;
        u.cleanup();
    }

    void theMenuChoosesATool()
    {
        frmNotePad *w = seite();
        const int anderer = Seitenumgebung::neuerSlot();
        // A second page that is not activated, to see that choosing a tool changes the pointer in
        // every open window and not just in the one whose menu was used.
        frmNotePad *zweites = u.fenster(anderer, 400, 300, false);
        const QList<std::pair<QAction *, QString>> werkzeuge = {
            {benannt<QAction>(w, "mnuBild"), "Bild"},
            {benannt<QAction>(w, "mnuVieleBilder"), "Bilder"},
            {benannt<QAction>(w, "mnuText"), "Text"},
            {benannt<QAction>(w, "mnuPanorama"), "Panorama"},
            {benannt<QAction>(w, "mnuEinfSuchmaschine"), "Suchmaschine"}};
        for (const auto &[eintrag, wort] : werkzeuge) {
            // Without this, the cross pointer of the previous round would let the next check pass
            // even if the menu item did nothing.
            w->SetzAnker(QStringLiteral("Bild"), 1, 0); // back to the pointer
            QCOMPARE(w->MousePointer(), 1);
            eintrag->trigger();
            QCOMPARE(EinfuegeModus, wort);
            QCOMPARE(w->MousePointer(), 2);
            QCOMPARE(zweites->MousePointer(), 2);
            // The button is looked up by the same word that EinfuegeModus holds, so menu, tool and
            // button have to agree.
            QVERIFY(u.dienste.werkzeuge[wort]->isChecked());
        }
    }

    void theToolRectangleSnapsToTheGrid()
    {
        // Grid 10: the press at (23, 47) snaps to (20, 50), the release at (58, 12) to (60, 10).
        frmNotePad *w = seite();
        setzeRaster(10);
        benannt<QAction>(w, "mnuEinfSuchmaschine")->trigger();
        QTest::mousePress(arbeitsflaeche(w), Qt::LeftButton, {}, QPoint(23, 47));
        // The frame appears on the press already, with no extent, at the snapped point.
        QCOMPARE(rueckmeldung(w)->Rahmen(), std::optional<Rechteck>(Rechteck{20, 50, 0, 0}));
        QTest::mouseMove(arbeitsflaeche(w), QPoint(44, 26));
        // (44, 26) snaps to (40, 30). Dragging upwards makes the moving point the top edge, so the
        // frame runs from 30 down to the start at 50: 20 wide and 20 high.
        QCOMPARE(rueckmeldung(w)->Rahmen(), std::optional<Rechteck>(Rechteck{20, 30, 20, 20}));
        QTest::mouseRelease(arbeitsflaeche(w), Qt::LeftButton, {}, QPoint(58, 12));
        QVERIFY(!rueckmeldung(w)->Rahmen());

        const SuchmaschineTyp &s = Seitendaten[slot].Suchmaschinen[1];
        // The release counts, not the last move: from (20, 50) to (60, 10) gives left 20, top 10
        // and sides of 40.
        QCOMPARE(QRect(s.Left, s.Top, s.Width, s.Height), QRect(20, 10, 40, 40));
        QCOMPARE(suchmaschine(w, 1)->geometry(), QRect(20, 10, 40, 40));
        QVERIFY(suchmaschine(w, 1)->isVisible());
        // Being edited, the box takes no input.
        QVERIFY(!suchmaschine(w, 1)->aktiv());
        const SeiteTyp &p = Seitendaten[slot];
        // The new element goes to the end of the layer list, under a type word in lower case,
        // unlike the tool's.
        QCOMPARE(p.Ebenen[p.Ebenen.ubound()].Art, QStringLiteral("suchmaschine"));
        QCOMPARE(p.Ebenen[p.Ebenen.ubound()].Index, 1);
        QCOMPARE(undoschritte(w), QStringList{"Eingefügt Suchmaschine 1"});
        // Both the page and the album that holds it are marked as changed; -1 is the set state.
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
        QVERIFY(u.dienste.enabled[11] && !u.dienste.enabled[12]);

        // The tool stays: the cross pointer, and the next drag makes another search box.
        QCOMPARE(EinfuegeModus, QStringLiteral("Suchmaschine"));
        QCOMPARE(w->MousePointer(), 2);
        zieheMaus(arbeitsflaeche(w), QPoint(200, 200), QPoint(251, 239));
        QVERIFY(suchmaschine(w, 2));
        // (251, 239) snaps to (250, 240), so the size is 50 by 40. The number 2 shows that the
        // second drag added a record and did not reuse the first.
        QCOMPARE(suchmaschine(w, 2)->geometry(), QRect(200, 200, 50, 40));
        QCOMPARE(undoschritte(w).size(), 2);
    }

    // The length is the sum of both distances, not the diagonal: 6 + 3 = 9 is too short, while 6 +
    // 4 = 10 selects although the diagonal is only about 7.2. Direction does not matter, so 10 to
    // the left counts as 10.
    void theBandNeedsALengthOfTen_data()
    {
        QTest::addColumn<QPoint>("weg");
        QTest::addColumn<bool>("waehlt");
        QTest::newRow("a click") << QPoint(0, 0) << false;
        QTest::newRow("6 right, 3 down") << QPoint(6, 3) << false;
        QTest::newRow("6 right, 4 down") << QPoint(6, 4) << true;
        QTest::newRow("10 left") << QPoint(-10, 0) << true;
    }

    void theBandNeedsALengthOfTen()
    {
        QFETCH(QPoint, weg);
        QFETCH(bool, waehlt);
        frmNotePad *w = seite();
        // The start lies inside picture 1, but the events go straight to the workspace, so they
        // begin a band there and not a drag of the picture. Even a band without height then
        // touches the picture.
        zieheMaus(arbeitsflaeche(w), QPoint(120, 120), QPoint(120, 120) + weg);
        QCOMPARE(auswahlliste(w), waehlt ? QStringList{"Bild 1"} : QStringList{});
        QCOMPARE(handlesSichtbar(w), waehlt);
        QVERIFY(!rueckmeldung(w)->Rahmen());
    }

    void theBandSelectsWhatItTouches_data()
    {
        QTest::addColumn<QPoint>("von");
        QTest::addColumn<QPoint>("bis");
        QTest::addColumn<Qt::KeyboardModifiers>("tasten");
        // Entries are written as type and number, and their order matters because the lists are
        // compared in order.
        QTest::addColumn<QStringList>("vorher"); // selected before, in order
        QTest::addColumn<QStringList>("erwartet");
        QTest::addColumn<QString>("fokusElement");
        // Picture 1 (100..150 x 100..150) and text 1 (220..280 x 110..130); deleted picture 2
        // lies between them.
        QTest::newRow("a picture and a text") << QPoint(90, 90) << QPoint(250, 125) << Qt::KeyboardModifiers{}
                                              << QStringList{} << QStringList{"Bild 1", "Text 1"} << "Text 1";
        QTest::newRow("Ctrl selects alone as well")
            << QPoint(90, 90) << QPoint(250, 125) << Qt::KeyboardModifiers(Qt::ControlModifier)
            << QStringList{"Bild 3"} << QStringList{"Bild 1", "Text 1"} << "Text 1";
        QTest::newRow("without Shift the list starts anew")
            << QPoint(90, 90) << QPoint(250, 125) << Qt::KeyboardModifiers{} << QStringList{"Bild 3", "Bild 1"}
            << QStringList{"Bild 1", "Text 1"} << "Text 1";
        // Picture 1 is touched but already listed, so it keeps its place and is not entered twice.
        QTest::newRow("Shift adds only what is not listed")
            << QPoint(90, 90) << QPoint(250, 125) << Qt::KeyboardModifiers(Qt::ShiftModifier)
            << QStringList{"Bild 3", "Bild 1"} << QStringList{"Bild 3", "Bild 1", "Text 1"} << "Text 1";
        // From x 170 to 200 the band crosses deleted picture 2 and nothing else, so list and focus
        // must stay empty.
        QTest::newRow("a deleted record is never touched")
            << QPoint(170, 90) << QPoint(200, 160) << Qt::KeyboardModifiers{} << QStringList{} << QStringList{}
            << " 0";
        QTest::newRow("dragged to the lower right, an edge on the band's start is out")
            << QPoint(100, 100) << QPoint(160, 160) << Qt::KeyboardModifiers{} << QStringList{} << QStringList{}
            << " 0";
        // Covers the same area as the row before, 100 to 160 both ways. Only the direction
        // differs, and it decides whether picture 1's edge at 100 counts.
        QTest::newRow("dragged to the upper left, an edge on the band's end is in")
            << QPoint(160, 160) << QPoint(100, 100) << Qt::KeyboardModifiers{} << QStringList{}
            << QStringList{"Bild 1"} << "Bild 1";
    }

    void theBandSelectsWhatItTouches()
    {
        QFETCH(QPoint, von);
        QFETCH(QPoint, bis);
        QFETCH(Qt::KeyboardModifiers, tasten);
        QFETCH(QStringList, vorher);
        QFETCH(QStringList, erwartet);
        QFETCH(QString, fokusElement);
        frmNotePad *w = seite();
        for (const QString &e : vorher) {
            const QStringList t = e.split(QLatin1Char(' '));
            // The last argument 1 adds to the selection, so several entries can be listed before
            // the band is drawn.
            w->SetzAnker(t[0], t[1].toInt(), 1);
        }
        // Clears the focus number and hides the handles, while the list has to survive: the Shift
        // row expects the earlier entries to be in it still.
        w->PicWorkspace_Click();
        // Empties the type that the click leaves behind, so a band that selects nothing reads as "
        // 0".
        w->setzeFokus(QString(), w->fokusNr());
        zieheMaus(arbeitsflaeche(w), von, bis, tasten);
        QCOMPARE(auswahlliste(w), erwartet);
        QCOMPARE(fokus(w), fokusElement);
        // The click after a band that selected keeps the handles shown.
        QCOMPARE(handlesSichtbar(w), !erwartet.isEmpty());
    }

    void theClickAfterASelectingBandKeepsTheSelection()
    {
        frmNotePad *w = seite();
        // A click follows this release on the same widget. Taken as an ordinary click it would
        // drop the selection just made.
        zieheMaus(arbeitsflaeche(w), QPoint(90, 90), QPoint(250, 125));
        QVERIFY(handlesSichtbar(w));
        QCOMPARE(fokus(w), QStringLiteral("Text 1"));
        // The next click on the free workspace deselects.
        QTest::mouseClick(arbeitsflaeche(w), Qt::LeftButton, {}, QPoint(600, 500));
        QVERIFY(!handlesSichtbar(w));
        QCOMPARE(w->fokusNr(), qint16(0));
    }

    void aRightClickPopsUpTheInsertMenu_data()
    {
        QTest::addColumn<QString>("werkzeug");
        QTest::addColumn<bool>("stoppknopf");
        // Whether the final steps are expected. That depends on a tool being set, not on the stop
        // button.
        QTest::addColumn<bool>("schlussschritte");
        QTest::newRow("a tool, play mode on") << "Suchmaschine" << true << true;
        QTest::newRow("a tool, play mode off") << "Bild" << false << true;
        QTest::newRow("no tool") << "" << true << false;
    }

    void aRightClickPopsUpTheInsertMenu()
    {
        QFETCH(QString, werkzeug);
        QFETCH(bool, stoppknopf);
        QFETCH(bool, schlussschritte);
        frmNotePad *w = seite();
        EinfuegeModus = werkzeug;
        u.dienste.enabled[22] = stoppknopf;
        // Starts opposite to the button, so a change shows that the final steps took play mode
        // from it. In the first row it goes from false to true; without a tool it stays false.
        Spielmodus = !stoppknopf;
        // An element in front of the navigation buttons.
        w->ZOrder(image1(w, 1));
        QVERIFY(stapelplatz(image1(w, 1)) > stapelplatz(navigationsbild(w, "PicZurueck")));

        QTest::mouseClick(arbeitsflaeche(w), Qt::RightButton, {}, QPoint(300, 300));
        QCOMPARE(u.popups, QStringList{"Einfuegen"});
        // Still no search box, although that tool is set in one row: the right button opens the
        // menu and places nothing.
        QCOMPARE(Seitendaten[slot].Suchmaschinen.ubound(), -1);
        QCOMPARE(Seitendaten[slot].Bilder.ubound(), 3);
        QVERIFY(undoschritte(w).isEmpty());
        QCOMPARE(EinfuegeModus, werkzeug);
        QCOMPARE(Spielmodus, schlussschritte ? stoppknopf : !stoppknopf);
        // Tests both outcomes at once: every button is above the picture when the final steps ran,
        // and below it when they did not.
        for (const QWidget *knopf : navigationsbilder(w))
            QCOMPARE(stapelplatz(knopf) > stapelplatz(image1(w, 1)), schlussschritte);
    }

    void aToolChosenInThePopupIsTaken()
    {
        frmNotePad *w = seite();
        // Runs while the menu is open, standing in for the user's choice.
        u.imPopup = [](QMenu &m) { m.findChild<QAction *>(QStringLiteral("mnuText"))->trigger(); };
        u.dienste.enabled[22] = true;
        QTest::mouseClick(arbeitsflaeche(w), Qt::RightButton, {}, QPoint(300, 300));
        QCOMPARE(EinfuegeModus, QStringLiteral("Text"));
        QCOMPARE(w->MousePointer(), 2);
        // The tool read after the popup runs the final steps.
        QVERIFY(Spielmodus);
    }

    void theBackgroundItemWaitsForItsDialog()
    {
        frmNotePad *w = seite();
        // Without its dialog the item is disabled.
        setzeElementdialog(&Elementdialoge::Hintergrund, nullptr);
        // Proves that the menu opened. Without it, the checks in the callback could be skipped
        // entirely and the test would still pass.
        bool offen = false;
        u.imPopup = [&](QMenu &m) {
            offen = true;
            // A failing check here returns from the callback only, not from the test function.
            QVERIFY(!m.findChild<QAction *>(QStringLiteral("mnuHintergrung"))->isEnabled());
            QVERIFY(m.findChild<QAction *>(QStringLiteral("mnuEinfNavigation"))->isEnabled());
            QVERIFY(m.findChild<QAction *>(QStringLiteral("mnuBild"))->isEnabled());
        };
        QTest::mouseClick(arbeitsflaeche(w), Qt::RightButton, {}, QPoint(300, 300));
        QVERIFY(offen);

        // Installed, they open with the window.
        QStringList geoeffnet;
        setzeElementdialog(&Elementdialoge::Hintergrund, [&](frmNotePad &f) {
            geoeffnet << QStringLiteral("Hintergrund %1").arg(f.Tag());
        });
        setzeElementdialog(&Elementdialoge::Navigation, [&](frmNotePad &f) {
            geoeffnet << QStringLiteral("Navigation %1").arg(f.Tag());
        });
        // The same menu is opened a second time, so the item's enabled state has to be worked out
        // anew for each popup.
        u.imPopup = [](QMenu &m) {
            QAction *a = m.findChild<QAction *>(QStringLiteral("mnuHintergrung"));
            QVERIFY(a->isEnabled());
            a->trigger();
        };
        QTest::mouseClick(arbeitsflaeche(w), Qt::RightButton, {}, QPoint(300, 300));
        // Triggered directly, without a popup, so this item has to reach its dialog from the menu
        // action alone.
        benannt<QAction>(w, "mnuEinfNavigation")->trigger();
        // The slot number in each entry shows that the dialogs received the window whose menu was
        // used, and the order shows that each opened once.
        QCOMPARE(geoeffnet, (QStringList{QStringLiteral("Hintergrund %1").arg(slot),
                                         QStringLiteral("Navigation %1").arg(slot)}));
    }
};

MM_QTEST_REGISTER(tst_placing, TstPlacing)
#include "tst_placing.moc"
