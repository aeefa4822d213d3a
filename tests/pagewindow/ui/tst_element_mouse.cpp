// Covers: src/pagewindow/page_mouse.cpp, src/pagewindow/page_play_services.cpp,
//   src/pagewindow/page_selection.cpp, src/pagewindow/popup_menu.cpp,
//   src/pagewindow/selection_drag.cpp, src/playmode/link_following.cpp
// The mouse on the elements of a page and the keys on the selection, driven through the window
// system as a hand does: dragging the focus element by its body, selecting by a click, the
// element menu, links in play mode, the arrow keys, Enter and the double clicks.

#include "common/qtest_registry.h"
#include "elements/input_codes.h"
#include "elements/selection_handle.h"
#include "common/page_window_support.h"
#include "pagewindow/page_play_services.h"
#include "platform/app_paths.h"

#include <QCursor>
#include <QFile>
#include <QTimer>

using namespace maus;

// The tests send presses, moves and keys to the native window, so Qt chooses the receiving widget
// as it does for a user. Followed links and opened dialogs are only noted in lists by functions
// that init() installs, so no test waits in a dialog.
class TstElementMouse : public QObject {
    Q_OBJECT
    Seitenumgebung u;
    QString gruen; // a 400 x 300 green picture
    // The links followed, as "Link Typ Seite Element".
    QStringList links;
    // The element dialogs opened, as "Typ Element".
    QStringList dialoge;

    // This refers to the live record, so each call shows the current values. Don't keep the
    // reference across anything that could resize the page's array.
    static const BildTyp &bildsatz(frmNotePad *w, int i) { return Seitendaten[w->Tag()].Bilder[i]; }
    static const TextTyp &textsatz(frmNotePad *w, int i) { return Seitendaten[w->Tag()].Texte[i]; }

    // Two pictures and a text: picture 1 at (100, 100) 200 x 150, picture 2 at (400, 100)
    // 100 x 80, "Hallo Welt" at (100, 400), a panorama at (500, 300) 120 x 90 and a search box
    // at (100, 500) 200 x 24.
    frmNotePad *seite()
    {
        frmNotePad *w = u.seite({bildElement(gruen, QRect(100, 100, 200, 150)), bildElement(gruen, QRect(400, 100, 100, 80))},
                                {textElement(QStringLiteral("Hallo Welt"), QPoint(100, 400))}, {QRect(500, 300, 120, 90)},
                                {QRect(100, 500, 200, 24)});
        // The keys reach the window's focus widget.
        w->activateWindow();
        // QVERIFY returns without a value, which a function returning a pointer does not allow, so
        // it sits in a lambda. A failure is recorded but leaves only the lambda, and the page is
        // returned all the same.
        [&] { QVERIFY(QTest::qWaitForWindowActive(w)); }();
        return w;
    }

    static QWidget *element(frmNotePad *w, const QString &typ, int nr) { return w->steuerelement(typ, nr); }

    // The page and the album are unchanged, and no step was recorded.
    static void nichtsGeaendert(frmNotePad *w)
    {
        // A failed comparison returns from this helper alone. The test is marked as failed but
        // goes on with its next line.
        QCOMPARE(w->Undoschritte().anzahl(), 0);
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(0));
        QCOMPARE(Album.Geaendert, qint16(0));
    }

    static void taste(frmNotePad *w, Qt::Key k, Qt::KeyboardModifiers tasten = {})
    {
        // The key goes to the window and not to a chosen widget, so it arrives wherever the
        // keyboard focus is. Tests that use it thereby also check that the selection has put the
        // focus on a handle.
        QTest::keyClick(fensterVon(w), k, tasten);
    }

private Q_SLOTS:
    void init()
    {
        u.init();
        u.dienste.werkzeugfenster(alleWerkzeugknoepfe());
        // Options are global and several tests change them, so they are set anew each time: moving
        // in sight on (-1), grid off (0).
        Optionen.LiveMove = -1;
        Optionen.RasterBenutzen = 0;
        gruen = bilddatei(QStringLiteral("gruen.png"), QSize(400, 300), Qt::green);
        links.clear();
        // With this function in place a followed link only leaves an entry. The real link
        // following runs only where a test takes the function out again with an empty one.
        setzeLinkfolger([this](const QString &Link, const QString &Typ, int Seite, int Element) {
            links << QStringLiteral("%1 %2 %3 %4").arg(Link, Typ).arg(Seite).arg(Element);
        });
        dialoge.clear();
        setzeElementdialog(&Elementdialoge::Bild, [this](frmNotePad &, int e) {
            dialoge << QStringLiteral("Bild %1").arg(e);
        });
        setzeElementdialog(&Elementdialoge::Text, [this](frmNotePad &, int e) {
            dialoge << QStringLiteral("Text %1").arg(e);
        });
        setzeElementdialog(&Elementdialoge::Panorama, [this](frmNotePad &w, int e) {
            // The panorama dialog depends on AktuellesPanorama, so the current panorama must
            // already be set to the right control when the dialog is called, not afterwards.
            QCOMPARE(AktuellesPanorama.data(), orbik1(&w, e));
            dialoge << QStringLiteral("Panorama %1").arg(e);
        });
    }
    void cleanup()
    {
        u.cleanup();
        setzeLinkfolger({});
    }

    // ---- dragging by the body --------------------------------------------------------------

    void theFocusPictureIsDraggedByItsBody_data()
    {
        QTest::addColumn<bool>("live");
        QTest::newRow("live") << true;
        QTest::newRow("frame") << false;
    }

    // Both rows expect the same end: whether the picture itself moves or only a frame does is a
    // matter of display, and the record, the step and the selection must not depend on it.
    void theFocusPictureIsDraggedByItsBody()
    {
        QFETCH(bool, live);
        Optionen.LiveMove = live ? -1 : 0;
        frmNotePad *w = seite();
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        Bildelement *c = image1(w, 1);
        // The pointer passing over it with no button held does nothing.
        QTest::mouseMove(fensterVon(c), imFenster(c, QPoint(10, 10)));
        QTest::mouseMove(fensterVon(c), imFenster(c, QPoint(60, 40)));
        // The window must tell hovering from dragging by the button, since the same move events
        // arrive in both cases.
        QVERIFY(!w->ziehtGerade());

        QWindow *f = fensterVon(c);
        // The position of the press is kept, since later positions are given relative to it.
        // Press, moves and release must use the same start or the distance would be wrong.
        const QPoint start = druecke(c, QPoint(30, 30));
        QVERIFY(w->ziehtGerade());
        bewege(f, start, QPoint(40, -30), 4);
        // The picture started at (100, 100), so moving by (40, -30) gives (140, 70). The size must
        // not change.
        QCOMPARE(c->geometry(), QRect(140, 70, 200, 150));
        QTest::mouseRelease(f, Qt::LeftButton, {}, start + QPoint(40, -30));

        QVERIFY(!w->ziehtGerade());
        QVERIFY(c->isVisible());
        // After the release the page record must hold the new place as well, not just the control.
        // The whole drag, four moves long, leaves a single step.
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(140, 70, 200, 150));
        QCOMPARE(undoschritte(w), QStringList{"Größenänderung Bild 1"});
        QCOMPARE(auswahlliste(w), QStringList{"Bild 1"});
        QVERIFY(anker(w, 8)->Visible());
        QVERIFY(u.popups.isEmpty());
    }

    void aGroupDraggedByItsFocusPictureStaysSelectedByItsFocusTextOnlyTheText_data()
    {
        QTest::addColumn<QString>("fokus");
        QTest::addColumn<Qt::KeyboardModifiers>("tasten");
        QTest::addColumn<QStringList>("danach");
        // A group dragged by a picture keeps its list whatever the keys. Dragged by a text, the
        // release acts like a click on that text: without a key it selects the text alone, with
        // Shift it appends it again, so "Text 1" stands there twice.
        QTest::newRow("picture") << "Bild 1" << Qt::KeyboardModifiers() << QStringList{"Bild 2", "Text 1", "Bild 1"};
        QTest::newRow("picture, Shift") << "Bild 1" << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                        << QStringList{"Bild 2", "Text 1", "Bild 1"};
        QTest::newRow("text") << "Text 1" << Qt::KeyboardModifiers() << QStringList{"Text 1"};
        QTest::newRow("text, Shift") << "Text 1" << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                     << QStringList{"Bild 2", "Bild 1", "Text 1", "Text 1"};
    }

    void aGroupDraggedByItsFocusPictureStaysSelectedByItsFocusTextOnlyTheText()
    {
        QFETCH(QString, fokus);
        QFETCH(Qt::KeyboardModifiers, tasten);
        QFETCH(QStringList, danach);
        frmNotePad *w = seite();
        const QString typ = fokus.section(' ', 0, 0);
        w->SetzAnker(QStringLiteral("Bild"), 2, 0);
        // The other element comes second and the focus element last, because the element added
        // last becomes the focus. Bild 2 is always first, which gives Bild 2, Text 1, Bild 1 for a
        // focus picture.
        w->SetzAnker(typ == QLatin1String("Bild") ? QStringLiteral("Text") : QStringLiteral("Bild"), 1, 1);
        w->SetzAnker(typ, 1, 1);
        ziehe(element(w, typ, 1), QPoint(20, 10), 4, QPoint(5, 5), tasten);
        // All three moved, one step each.
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(120, 110, 200, 150));
        QCOMPARE(rechteck(bildsatz(w, 2)), QRect(420, 110, 100, 80));
        QCOMPARE(QPoint(textsatz(w, 1).Left, textsatz(w, 1).Top), QPoint(120, 410));
        // Three elements give three steps. The extra entry from Shift is in the list only after
        // the release and records nothing.
        QCOMPARE(w->Undoschritte().anzahl(), 3);
        QCOMPARE(auswahlliste(w), danach);
        QCOMPARE(QStringLiteral("%1 %2").arg(w->fokusTyp()).arg(w->fokusNr()), fokus);
    }

    void aFocusedPanoramaAndSearchBoxDragByTheirBodies()
    {
        frmNotePad *w = seite();
        // A click selects the search box; then it is the focus and drags.
        klicke(suchmaschine(w, 1), Qt::LeftButton, {}, QPoint(50, 10));
        QCOMPARE(auswahlliste(w), QStringList{"Suchmaschine 1"});
        ziehe(suchmaschine(w, 1), QPoint(30, 40), 3, QPoint(50, 10));
        // From (100, 500) by (30, 40) to (130, 540). The press is at (50, 10), inside a box only
        // 24 pixels high.
        QCOMPARE(suchmaschine(w, 1)->geometry(), QRect(130, 540, 200, 24));
        QCOMPARE(Seitendaten[w->Tag()].Suchmaschinen[1].Top, qint16(540));
        QCOMPARE(auswahlliste(w), QStringList{"Suchmaschine 1"});

        klicke(orbik1(w, 1));
        QCOMPARE(auswahlliste(w), QStringList{"Panorama 1"});
        ziehe(orbik1(w, 1), QPoint(-50, 10), 3);
        // From (500, 300) by (-50, 10) to (450, 310). The click before was needed, because only
        // the focus element can be dragged by its body.
        QCOMPARE(orbik1(w, 1)->geometry(), QRect(450, 310, 120, 90));
        QCOMPARE(Seitendaten[w->Tag()].Panoramen[1].Left, qint16(450));
        QCOMPARE(undoschritte(w), (QStringList{"Größenänderung Suchmaschine 1", "Größenänderung Panorama 1"}));
    }

    // ---- selecting by a click ----------------------------------------------------------------

    void aLeftPressOnAGroupMemberMovesNothingItsReleaseSelectsIt_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<Qt::KeyboardModifiers>("tasten");
        QTest::addColumn<QStringList>("danach");
        QTest::addColumn<QString>("fokus");
        // The list is Bild 2, Bild 1, Text 1 with the text the focus; the member pressed is
        // Bild 1 or, with the focus on Bild 2, Text 1.
        QTest::newRow("picture") << "Bild" << Qt::KeyboardModifiers() << QStringList{"Bild 1"} << "Bild 1";
        // The three rows show the rule for the keys: no key replaces the list by the pressed
        // element, Shift appends it even if it is already listed, and Ctrl leaves the list alone.
        // The pressed element becomes the focus in each case.
        QTest::newRow("picture, Shift") << "Bild" << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                        << QStringList{"Bild 2", "Bild 1", "Text 1", "Bild 1"} << "Bild 1";
        QTest::newRow("picture, Ctrl") << "Bild" << Qt::KeyboardModifiers(Qt::ControlModifier)
                                       << QStringList{"Bild 2", "Bild 1", "Text 1"} << "Bild 1";
        QTest::newRow("text") << "Text" << Qt::KeyboardModifiers() << QStringList{"Text 1"} << "Text 1";
        QTest::newRow("text, Shift") << "Text" << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                     << QStringList{"Bild 2", "Bild 1", "Text 1", "Bild 2", "Text 1"} << "Text 1";
        // Alt acts on a text as Ctrl does on a picture: the four entries stay as they are and only
        // the focus moves from Bild 2 to Text 1.
        QTest::newRow("text, Alt") << "Text" << Qt::KeyboardModifiers(Qt::AltModifier)
                                   << QStringList{"Bild 2", "Bild 1", "Text 1", "Bild 2"} << "Text 1";
    }

    void aLeftPressOnAGroupMemberMovesNothingItsReleaseSelectsIt()
    {
        QFETCH(QString, typ);
        QFETCH(Qt::KeyboardModifiers, tasten);
        QFETCH(QStringList, danach);
        QFETCH(QString, fokus);
        frmNotePad *w = seite();
        w->SetzAnker(QStringLiteral("Bild"), 2, 0);
        w->SetzAnker(QStringLiteral("Bild"), 1, 1);
        w->SetzAnker(QStringLiteral("Text"), 1, 1);
        if (typ == QLatin1String("Text"))
            w->SetzAnker(QStringLiteral("Bild"), 2, 1);
        QWidget *c = element(w, typ, 1);
        const QRect vorher = c->geometry();
        // A full drag is tried, 30 pixels each way. Since the pressed element is in the group but
        // not its focus, none of it may count as a move, and the release must still count as a
        // click.
        ziehe(c, QPoint(30, 30), 3, QPoint(5, 5), tasten);
        QCOMPARE(c->geometry(), vorher);
        QCOMPARE(image1(w, 2)->geometry(), QRect(400, 100, 100, 80));
        nichtsGeaendert(w);
        QCOMPARE(auswahlliste(w), danach);
        QCOMPARE(QStringLiteral("%1 %2").arg(w->fokusTyp()).arg(w->fokusNr()), fokus);
        // The handles must be shown round the new focus after the release, even in the rows where
        // the list did not change.
        for (Anwahl *h : alleAnker(w))
            QVERIFY(h->Visible());
        QVERIFY(u.popups.isEmpty());
    }

    void aClickOnTheFocusPictureKeepsTheListAndOnTheFocusTextAppliesItsKeys()
    {
        frmNotePad *w = seite();
        w->SetzAnker(QStringLiteral("Text"), 1, 0);
        w->SetzAnker(QStringLiteral("Bild"), 1, 1);
        // Shift on the focus picture appends nothing, so the list keeps its two entries. The text
        // below behaves differently: its Shift click adds a fourth entry to the three present.
        klicke(image1(w, 1), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(auswahlliste(w), (QStringList{"Text 1", "Bild 1"}));
        w->SetzAnker(QStringLiteral("Text"), 1, 1);
        klicke(label1(w, 1), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(auswahlliste(w), (QStringList{"Text 1", "Bild 1", "Text 1", "Text 1"}));
    }

    // ---- the element menu ------------------------------------------------------------------

    void aRightPressOnTheFocusStartsNothingItsReleaseSelectsAndOpensTheMenu_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QStringList>("danach");
        // The list is Bild 2 and the element, the element the focus.
        QTest::newRow("picture") << "Bild" << QStringList{"Bild 2", "Bild 1"};
        QTest::newRow("text") << "Text" << QStringList{"Text 1"};
        QTest::newRow("panorama") << "Panorama" << QStringList{"Panorama 1"};
    }

    void aRightPressOnTheFocusStartsNothingItsReleaseSelectsAndOpensTheMenu()
    {
        QFETCH(QString, typ);
        QFETCH(QStringList, danach);
        frmNotePad *w = seite();
        w->SetzAnker(QStringLiteral("Bild"), 2, 0);
        w->SetzAnker(typ, 1, 1);
        QWidget *c = element(w, typ, 1);
        const QRect vorher = c->geometry();
        QWindow *f = fensterVon(c);
        const QPoint p = druecke(c, QPoint(5, 5), Qt::RightButton);
        // The right button must not begin a drag, otherwise the move that follows would shift the
        // element before its menu appears.
        QVERIFY(!w->ziehtGerade());
        QTest::mouseMove(f, p + QPoint(20, 20));
        // This function runs at the moment the menu opens. Checking the list there, and not only
        // afterwards, proves the order: selection first, then menu.
        u.imPopup = [&](QMenu &) {
            // The menu opens once the element is selected.
            QCOMPARE(auswahlliste(w), danach);
        };
        // The release is 20 pixels away from the press. It still opens the menu, and the distance
        // must not be taken for a move.
        QTest::mouseRelease(f, Qt::RightButton, {}, p + QPoint(20, 20));
        QCOMPARE(u.popups, QStringList{"mnuTextChapter"});
        QCOMPARE(c->geometry(), vorher);
        nichtsGeaendert(w);
        QCOMPARE(auswahlliste(w), danach);
        QCOMPARE(w->fokusTyp(), typ);
    }

    void aRightClickSelectsAnElementAndItsMenuOpensTheDialogOfItsKind_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QStringList>("schritte");
        QTest::newRow("picture") << "Bild" << QStringList{"ändern Bild 1"};
        QTest::newRow("text") << "Text" << QStringList{"ändern Text 1"};
        QTest::newRow("panorama") << "Panorama" << QStringList{"ändern Panorama 1"};
    }

    void aRightClickSelectsAnElementAndItsMenuOpensTheDialogOfItsKind()
    {
        QFETCH(QString, typ);
        QFETCH(QStringList, schritte);
        frmNotePad *w = seite();
        // Another picture is selected beforehand, so the test shows that the right click replaces
        // the selection with the element under the pointer.
        w->SetzAnker(QStringLiteral("Bild"), 2, 0);
        // The command is triggered while the menu is open, as a user would do it. The dialog must
        // then open for the clicked element, not for the one selected before.
        u.imPopup = [](QMenu &m) {
            auto *eigenschaften = m.findChild<QAction *>(QStringLiteral("MnuTextEigenschaften"));
            QVERIFY(eigenschaften && eigenschaften->isEnabled());
            QCOMPARE(eigenschaften->text(), QStringLiteral("Eigenschaften"));
            eigenschaften->trigger();
        };
        klicke(element(w, typ, 1), Qt::RightButton);
        QCOMPARE(u.popups, QStringList{"mnuTextChapter"});
        QCOMPARE(dialoge, QStringList{typ + QStringLiteral(" 1")});
        QCOMPARE(auswahlliste(w), QStringList{typ + QStringLiteral(" 1")});
        // A change step is recorded even though the replaced dialog changes nothing: the window
        // records it round the dialog without comparing the contents.
        QCOMPARE(undoschritte(w), schritte);
    }

    // ---- play mode ---------------------------------------------------------------------------

    void inPlayModeAReleaseFollowsTheLinkAndDoesNothingElse()
    {
        frmNotePad *w = seite();
        Seitendaten[w->Tag()].Bilder[1].Link = QStringLiteral("Reise");
        Seitendaten[w->Tag()].Texte[1].Link = QStringLiteral("<vor>");
        // Still the focus element (play mode started this way deselects nothing): it does not
        // drag.
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        Spielmodus = true;
        // In play mode a release follows the link even after the pointer has moved by 30 pixels,
        // and the picture stays where it is.
        ziehe(image1(w, 1), QPoint(30, 30), 3, QPoint(10, 10));
        klicke(label1(w, 1), Qt::RightButton);
        klicke(image1(w, 2));
        klicke(orbik1(w, 1), Qt::RightButton);
        const QString s = QString::number(w->Tag());
        // Left and right button count alike. Picture 2 has no link and still reports an empty one,
        // while the click on the panorama reports nothing at all.
        QCOMPARE(links, (QStringList{"Reise Bild " + s + " 1", "<vor> Text " + s + " 1", " Bild " + s + " 2"}));
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(100, 100, 200, 150));
        QCOMPARE(image1(w, 1)->geometry(), QRect(100, 100, 200, 150));
        nichtsGeaendert(w);
        QCOMPARE(auswahlliste(w), QStringList{"Bild 1"});
        QVERIFY(u.popups.isEmpty());
        // Double clicks open nothing either.
        QTest::mouseDClick(fensterVon(w), Qt::LeftButton, {}, imFenster(image1(w, 1), QPoint(5, 5)));
        // The double click on a handle is called directly, since it is a second way to the dialogs
        // and has to respect play mode by itself.
        w->Fokus_DblClick(8);
        QVERIFY(dialoge.isEmpty());
    }

    void linksLeadToPages_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QStringList>("seiten");
        QTest::newRow("empty") << "" << "Bild" << QStringList{};
        QTest::newRow("contents") << "<inhalt>" << "Text" << QStringList{"Inhalt 0"};
        // The two keywords give the name of the current page and a direction, 1 or -1. A page
        // named in the link itself is passed with 0.
        QTest::newRow("next") << "<vor>" << "Bild" << QStringList{"Reise 1"};
        QTest::newRow("previous") << "<zurück>" << "Text" << QStringList{"Reise -1"};
        QTest::newRow("a page") << "Urlaub 2" << "Text" << QStringList{"Urlaub 2 0"};
        // Keywords are matched with exact case. With a capital letter the text is no keyword and
        // is looked up as the name of a page.
        QTest::newRow("no keyword") << "<Inhalt>" << "Bild" << QStringList{"<Inhalt> 0"};
        // The full-screen views are play mode's own tests; here no page opens.
        QTest::newRow("full screen on a text") << "<vollbild>" << "Text" << QStringList{};
        // A path that names no file is a page name.
        QTest::newRow("a missing file") << "C:\\Bilder\\a.jpg" << "Bild" << QStringList{"C:\\Bilder\\a.jpg 0"};
    }

    void linksLeadToPages()
    {
        QFETCH(QString, link);
        QFETCH(QString, typ);
        QFETCH(QStringList, seiten);
        // The recording function from init() is taken out, so the real link following runs and its
        // commands arrive at the services.
        setzeLinkfolger({});
        frmNotePad *w = seite();
        // The title serves as the name of the current page, from which next and previous start.
        // That is where "Reise" in the expected commands comes from.
        w->setWindowTitle(QStringLiteral("Reise"));
        (typ == QLatin1String("Bild") ? Seitendaten[w->Tag()].Bilder[1].Link : Seitendaten[w->Tag()].Texte[1].Link) = link;
        Spielmodus = true;
        klicke(element(w, typ, 1));
        QStringList erwartet;
        for (const QString &s : seiten)
            erwartet << QStringLiteral("GeheZuSeite ") + s;
        // Comparing the whole list also covers the rows without a page: for an empty link no
        // command at all may be sent.
        QCOMPARE(u.dienste.befehle, erwartet);
    }

    // ---- keys on the handles -----------------------------------------------------------------

    void anArrowKeyMovesOrResizesTheSelectedPicture_data()
    {
        QTest::addColumn<int>("raster");
        QTest::addColumn<int>("code");
        QTest::addColumn<Qt::KeyboardModifiers>("tasten");
        QTest::addColumn<QRect>("danach");
        const Qt::KeyboardModifiers keine, shift(Qt::ShiftModifier), strg(Qt::ControlModifier),
            beide(Qt::ShiftModifier | Qt::ControlModifier);
        // The picture at (100, 100), 200 x 150.
        QTest::newRow("Left") << 0 << int(Qt::Key_Left) << keine << QRect(99, 100, 200, 150);
        // Without a grid an arrow key goes 1 pixel and with Ctrl 5. Shift changes the size at the
        // right or lower edge instead, so the top left corner stays at (100, 100).
        QTest::newRow("Ctrl+Left") << 0 << int(Qt::Key_Left) << strg << QRect(95, 100, 200, 150);
        QTest::newRow("Down") << 0 << int(Qt::Key_Down) << keine << QRect(100, 101, 200, 150);
        QTest::newRow("Shift+Right") << 0 << int(Qt::Key_Right) << shift << QRect(100, 100, 201, 150);
        QTest::newRow("Shift+Left") << 0 << int(Qt::Key_Left) << shift << QRect(100, 100, 199, 150);
        QTest::newRow("Shift+Up") << 0 << int(Qt::Key_Up) << shift << QRect(100, 100, 200, 149);
        QTest::newRow("Shift+Ctrl+Down") << 0 << int(Qt::Key_Down) << beide << QRect(100, 100, 200, 155);
        QTest::newRow("grid Left") << 20 << int(Qt::Key_Left) << keine << QRect(80, 100, 200, 150);
        // With the grid on, Ctrl takes five grid steps: 5 times 20 is 100, which brings the
        // picture from 100 to 0. Without Ctrl it is one step, from 100 to 80.
        QTest::newRow("grid Ctrl+Left") << 20 << int(Qt::Key_Left) << strg << QRect(0, 100, 200, 150);
        QTest::newRow("grid Ctrl+Up") << 20 << int(Qt::Key_Up) << strg << QRect(100, 0, 200, 150);
        QTest::newRow("grid Shift+Right") << 20 << int(Qt::Key_Right) << shift << QRect(100, 100, 220, 150);
    }

    void inAFreshProgramFolderTheArrowKeysMoveByTheSeededGrid()
    {
        // The options a first start reads: the program folder seeded from the data folder.
        QFile::remove(apppaths::programFolder() + QStringLiteral("optionen"));
        // The old options file is removed first, so that the values read below come from the
        // seeded copy and not from an earlier test.
        apppaths::seedProgramFolder();
        // Resetting the options in memory matters as well: a grid size left from before could
        // otherwise hide a value missing from the file.
        Optionen = ProgrammOptionen{};
        leseOptionen(optionenDatei(), Optionen);
        QCOMPARE(Optionen.RasterBreite, 10);
        QCOMPARE(Optionen.RasterHoehe, 10);
        Optionen.RasterBenutzen = -1; // "Raster verwenden"
        frmNotePad *w = seite();
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        taste(w, Qt::Key_Left);
        // One grid step of 10 to the left, from 100 to 90. The Down key then goes from 100 to 110.
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(90, 100, 200, 150));
        taste(w, Qt::Key_Down);
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(90, 110, 200, 150));
    }

    void anArrowKeyMovesOrResizesTheSelectedPicture()
    {
        QFETCH(int, raster);
        QFETCH(int, code);
        QFETCH(Qt::KeyboardModifiers, tasten);
        QFETCH(QRect, danach);
        // Row value 0 means no grid, which init() has already switched off, so nothing is set for
        // it.
        if (raster)
            setzeRaster(raster);
        // Moving in sight is switched off on purpose: a key press must still move the picture
        // itself and not a frame, and must leave this option as it finds it.
        Optionen.LiveMove = 0;
        frmNotePad *w = seite();
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        // Selecting puts the keyboard focus on handle 8. The key sent below depends on this, and
        // the same check at the end makes sure that a second key would arrive too.
        QCOMPARE(QApplication::focusWidget(), anker(w, 8));
        auto *timer2 = w->findChild<QTimer *>(QStringLiteral("Timer2"));
        taste(w, Qt::Key(code), tasten);
        QCOMPARE(rechteck(bildsatz(w, 1)), danach);
        QCOMPARE(image1(w, 1)->geometry(), danach);
        // A single key press is a complete change with its own step. Nothing has to be released or
        // confirmed before it is recorded.
        QCOMPARE(undoschritte(w), QStringList{"Größenänderung Bild 1"});
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
        // Moved in sight, whatever the option says, which stays as it was.
        QVERIFY(image1(w, 1)->isVisible());
        QVERIFY(!timer2->isActive());
        QVERIFY(!rueckmeldung(w)->Rahmen());
        QCOMPARE(Optionen.LiveMove, qint16(0));
        // The handles round it, handle 8 with the keys for the next one.
        QVERIFY(anker(w, 1)->Visible());
        QCOMPARE(QApplication::focusWidget(), anker(w, 8));
        QCOMPARE(auswahlliste(w), QStringList{"Bild 1"});
    }

    void aKeyASizeLimitSwallowsStillRecordsEveryElement()
    {
        frmNotePad *w = seite();
        // Record and control are both made 10 pixels wide, so they agree before the key comes.
        // Shrinking further is refused at this width, as the unchanged rectangle below shows.
        Seitendaten[w->Tag()].Bilder[2].Width = 10;
        image1(w, 2)->resize(10, 80);
        w->SetzAnker(QStringLiteral("Bild"), 2, 0);
        taste(w, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(rechteck(bildsatz(w, 2)), QRect(400, 100, 10, 80));
        QCOMPARE(undoschritte(w), QStringList{"Größenänderung Bild 2"});
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));

        // Both selected, the key pressed twice: one step for each, each time.
        w->SetzAnker(QStringLiteral("Bild"), 1, 1);
        taste(w, Qt::Key_Left, Qt::ControlModifier);
        taste(w, Qt::Key_Left, Qt::ControlModifier);
        // Two presses of 5 pixels each: picture 1 goes from 100 to 90 and picture 2 from 400 to
        // 390.
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(90, 100, 200, 150));
        QCOMPARE(rechteck(bildsatz(w, 2)), QRect(390, 100, 10, 80));
        // One step from the refused key, then two presses for two pictures: 1 + 2 * 2 = 5.
        QCOMPARE(w->Undoschritte().anzahl(), 5);
        QCOMPARE(auswahlliste(w), (QStringList{"Bild 2", "Bild 1"}));
    }

    void shiftRightGivesASingleTextAFontThatFollowsItsBox_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("tasten");
        QTest::addColumn<int>("weg");
        // A text widens by 10 pixels with Shift and by 20 with Ctrl as well, not by 1 and 5 as a
        // picture does.
        QTest::newRow("Shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << 10;
        QTest::newRow("Shift+Ctrl") << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << 20;
    }

    void shiftRightGivesASingleTextAFontThatFollowsItsBox()
    {
        QFETCH(Qt::KeyboardModifiers, tasten);
        QFETCH(int, weg);
        frmNotePad *w = seite();
        Textelement *label = label1(w, 1);
        // The width is measured and not written as a number, because it depends on the fonts of
        // the machine. The limits below are relative to it: for 10 pixels, more than 5 and at most
        // 15 wider.
        const int breite = label->width();
        QCOMPARE(textsatz(w, 1).Groessenverhalten, 0);
        w->SetzAnker(QStringLiteral("Text"), 1, 0);
        taste(w, Qt::Key_Right, tasten);
        // The key switches the text from 0 to 1, the state in which its font follows the box.
        // Without the switch, widening the box would leave the letters as they are.
        QCOMPARE(textsatz(w, 1).Groessenverhalten, 1);
        // The font grew until the text filled the wider box: it grows in steps of 2 points and
        // may overshoot the box by up to 5 pixels.
        QVERIFY2(label->width() > breite + weg / 2 && label->width() <= breite + weg + 5,
                 qPrintable(QStringLiteral("%1 -> %2").arg(breite).arg(label->width())));
        QVERIFY(textsatz(w, 1).Schrift.Groesse > 12);
        QCOMPARE(textsatz(w, 1).Left, qint16(100));
        QCOMPARE(undoschritte(w), QStringList{"Größenänderung Text 1"});
    }

    void shiftRightOnTwoElementsWithAFocusTextMovesBoth()
    {
        frmNotePad *w = seite();
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        w->SetzAnker(QStringLiteral("Text"), 1, 1);
        // The size is noted to show that the text is only moved. With two elements selected and a
        // text as the focus, Shift+Right shifts both by 10 pixels instead of widening them.
        const QSize groesse = label1(w, 1)->size();
        taste(w, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(110, 100, 200, 150));
        QCOMPARE(QPoint(textsatz(w, 1).Left, textsatz(w, 1).Top), QPoint(110, 400));
        QCOMPARE(label1(w, 1)->size(), groesse);
        // The text still changes to 1, as it does when resized alone, although its size stays the
        // same.
        QCOMPARE(textsatz(w, 1).Groessenverhalten, 1);
    }

    void altArrowsAndOtherKeysDoNothing_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<Qt::KeyboardModifiers>("tasten");
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("Alt+Shift+Up") << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier);
        // These keys do reach the focused handle but have no meaning there. They must neither
        // record a step nor mark the page, and above all must not open a dialog as Enter does.
        QTest::newRow("Home") << int(Qt::Key_Home) << Qt::KeyboardModifiers();
        QTest::newRow("A") << int(Qt::Key_A) << Qt::KeyboardModifiers();
        QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
    }

    void altArrowsAndOtherKeysDoNothing()
    {
        QFETCH(int, code);
        QFETCH(Qt::KeyboardModifiers, tasten);
        frmNotePad *w = seite();
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        this->taste(w, Qt::Key(code), tasten);
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(100, 100, 200, 150));
        QCOMPARE(image1(w, 1)->geometry(), QRect(100, 100, 200, 150));
        nichtsGeaendert(w);
        QVERIFY(dialoge.isEmpty());
    }

    void keysWithoutShownHandlesOrDuringAMouseDragDoNothing()
    {
        frmNotePad *w = seite();
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        w->PicWorkspace_Click();
        // The handler is called directly with handle 8, since a key sent to the window need not
        // reach a hidden handle. The list still names the picture, so the handler must look at
        // whether handles are shown and not at the list.
        w->Fokus_KeyDown(8, tastencodes::Links, 0);
        w->Fokus_KeyDown(8, tastencodes::Enter, 0);
        nichtsGeaendert(w);
        QVERIFY(dialoge.isEmpty());

        // The mouse holds the picture: a key neither pulls it from the mouse's start nor ends
        // the drag.
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        QWindow *f = fensterVon(w);
        const QPoint start = druecke(image1(w, 1));
        bewege(f, start, QPoint(10, 10), 2);
        // The key comes while the button is held and the picture is at (110, 110). If it were
        // obeyed, it would move the picture by a pixel and record a step of its own.
        w->Fokus_KeyDown(8, tastencodes::Rechts, 0);
        QVERIFY(w->ziehtGerade());
        QCOMPARE(image1(w, 1)->geometry(), QRect(110, 110, 200, 150));
        QTest::mouseRelease(f, Qt::LeftButton, {}, start + QPoint(10, 10));
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(110, 110, 200, 150));
        // The only step is that of the drag, which ends normally in spite of the key.
        QCOMPARE(w->Undoschritte().anzahl(), 1);
    }

    // ---- Enter and double clicks -------------------------------------------------------------

    void enterAndDoubleClicksOpenTheFocusElementsProperties_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("wie");
        QTest::addColumn<QStringList>("geoeffnet");
        for (const char *wie : {"Enter", "handle", "element"}) {
            QTest::addRow("picture, %s", wie) << "Bild" << wie << QStringList{"Bild 1"};
            QTest::addRow("text, %s", wie) << "Text" << wie << QStringList{"Text 1"};
            QTest::addRow("panorama, %s", wie) << "Panorama" << wie << QStringList{"Panorama 1"};
        }
        // A search box has no properties dialog, so Enter and a double click on the handle must
        // pass without opening anything and without changing the selection.
        QTest::newRow("search box, Enter") << "Suchmaschine" << "Enter" << QStringList{};
        QTest::newRow("search box, handle") << "Suchmaschine" << "handle" << QStringList{};
    }

    void enterAndDoubleClicksOpenTheFocusElementsProperties()
    {
        QFETCH(QString, typ);
        QFETCH(QString, wie);
        QFETCH(QStringList, geoeffnet);
        frmNotePad *w = seite();
        w->SetzAnker(QStringLiteral("Bild"), 2, 0);
        // The element is added to a selected picture, not selected alone. Only then can the list
        // show afterwards whether the dialog's end reduced the selection to one element.
        w->SetzAnker(typ, 1, 1);
        if (wie == QLatin1String("Enter")) {
            taste(w, Qt::Key_Return);
        } else {
            // Handle 8 lies over the centre of the focus element, so both aim at the middle but go
            // by different handlers: one to the handle, one to the element itself.
            QWidget *ziel = wie == QLatin1String("handle") ? static_cast<QWidget *>(anker(w, 8)) : element(w, typ, 1);
            QTest::mouseDClick(fensterVon(w), Qt::LeftButton, {}, imFenster(ziel, ziel->rect().center()));
        }
        QCOMPARE(dialoge, geoeffnet);
        // After the dialog the element is selected again: alone, or for a panorama as the dialog
        // found it (the click before a double click on a panorama selects it alone). A search
        // box stays as it was.
        const QString eintrag = typ + QStringLiteral(" 1");
        const bool allein = typ == QLatin1String("Bild") || typ == QLatin1String("Text")
                            || (typ == QLatin1String("Panorama") && wie == QLatin1String("element"));
        if (allein)
            QCOMPARE(auswahlliste(w), QStringList{eintrag});
        else
            QCOMPARE(auswahlliste(w), (QStringList{"Bild 2", eintrag}));
        QCOMPARE(QStringLiteral("%1 %2").arg(w->fokusTyp()).arg(w->fokusNr()), eintrag);
        QVERIFY(anker(w, 8)->Visible());
        // The focus must be back on the handle after the dialog, so that arrow keys and Enter go
        // on working without another click.
        QCOMPARE(QApplication::focusWidget(), anker(w, 8));
    }

    // ---- the centre handle for other code ----------------------------------------------------

    void theCentreHandlesEntryPointsDragAtThePointer()
    {
        frmNotePad *w = seite();
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        const QPoint start = image1(w, 1)->mapToGlobal(QPoint(10, 10));
        // The pointer itself is placed, because the coordinates handed to the three calls are all
        // 0. The distance can only come from where the pointer is at the press and at the move.
        QCursor::setPos(start);
        w->AnkerMitteMouseDown(1, 0, 0, 0);
        QCursor::setPos(start + QPoint(25, 15));
        w->AnkerMitteMouseMove(1, 0, 0, 0);
        w->AnkerMitteMouseUp(1, 0, 0, 0);
        // The pointer went by (25, 15), so the picture goes from (100, 100) to (125, 115),
        // recorded in one step like a drag with real mouse events.
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(125, 115, 200, 150));
        QCOMPARE(undoschritte(w), QStringList{"Größenänderung Bild 1"});
    }
};

MM_QTEST_REGISTER(tst_element_mouse, TstElementMouse)
#include "tst_element_mouse.moc"
