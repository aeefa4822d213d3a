// Covers: src/pagewindow/navigation_button.cpp
// The three navigation buttons of a page: in play mode a click leads to the previous page, the
// contents page or the next one; in edit mode a double click opens the navigation buttons
// dialog. The main window's navigation is a recorder here.

#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/page_window_support.h"
#include "album/album_files.h"
#include "dialogs/navigation_dialog.h"
#include "pagewindow/navigation_button.h"

// Builds page windows, sends them mouse events and checks what the recorders inside u then hold:
// navigation commands and explorer nodes in u.dienste, message boxes in u.meldungen, opened
// dialogs in u.dialoge. Tests reach the buttons through the window that seite() returns, after it
// has filled the global Album and a page slot. Album, Seitendaten, SeitenStatusListe and
// Spielmodus are shared globals, so init() and cleanup() have to bracket each test. Tests begin in
// edit mode and set Spielmodus themselves once the window exists.
class TstNavigationButtons : public QObject {
    Q_OBJECT
    Seitenumgebung u;

    // A page window called "Mitte" with its three buttons shown, in an album of the pages named.
    frmNotePad *seite(const QStringList &Seiten)
    {
        Album.Seiten.redim(0, qint32(Seiten.size()));
        // Pages count from 1 while the list counts from 0: in {"Mitte", "inhalt", "Inhalt"} the
        // last name has list index 2 and becomes page 3.
        for (qsizetype i = 0; i < Seiten.size(); ++i)
            Album.Seiten[i + 1].Name = Seiten[i];
        Album.Seitenanzahl = qint16(Seiten.size());
        SeiteTyp s;
        s.Navigation.ButtonZurueck = bilddatei(QStringLiteral("z.png"), QSize(30, 20), Qt::red);
        s.Navigation.ButtonInhalt = bilddatei(QStringLiteral("i.png"), QSize(30, 20), Qt::green);
        s.Navigation.ButtonVor = bilddatei(QStringLiteral("v.png"), QSize(30, 20), Qt::blue);
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(s));
        // The caption is set by hand because the navigation command carries it; it doesn't depend
        // on the names in the list.
        w->setWindowTitle(QStringLiteral("Mitte"));
        w->NeuZeichnen();
        return w;
    }

    static void klicke(QWidget *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5)); }
    // A double click as the window system gives it after the first click: the second press
    // comes as a double click, then its release.
    static void doppelklicke(QWidget *b)
    {
        QTest::mouseDClick(b, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
    }

private Q_SLOTS:
    void init() { u.init(); }
    void cleanup()
    {
        // Spielmodus is global, and cleanup() also runs after a failed check, so play mode can't
        // leak into the next test.
        Spielmodus = false;
        u.cleanup();
    }

    void inPlayModePreviousAndNextGoThroughTheMainWindowWithTheCaption()
    {
        frmNotePad *w = seite({"Start", "Mitte", "Ende"});
        klicke(navigationsbild(w, "PicVor"));
        klicke(navigationsbild(w, "PicZurueck"));
        klicke(navigationsbild(w, "PicInhalt"));
        // Edit mode: a click does nothing, and starts no rubber band on the workspace below.
        QVERIFY(u.dienste.befehle.isEmpty());
        QVERIFY(u.meldungen.meldungen.empty());
        // Press and release are sent separately because a rubber band would exist only while the
        // button is held down.
        QTest::mousePress(navigationsbild(w, "PicVor"), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!rueckmeldung(w)->Rahmen());
        QTest::mouseRelease(navigationsbild(w, "PicVor"), Qt::LeftButton, {}, QPoint(5, 5));

        // The window was built in edit mode, so this also shows that the mode is read at the
        // click, not when the buttons are created.
        Spielmodus = true;
        klicke(navigationsbild(w, "PicVor"));
        klicke(navigationsbild(w, "PicZurueck"));
        // A release away from the button is no click.
        QTest::mousePress(navigationsbild(w, "PicVor"), Qt::LeftButton, {}, QPoint(5, 5));
        // x = 50 lies outside the picture, which is 30 pixels wide.
        QTest::mouseRelease(navigationsbild(w, "PicVor"), Qt::LeftButton, {}, QPoint(50, 5));
        // The last number is the step, 1 forward and -1 back. A third entry would mean that the
        // aborted press had counted.
        QCOMPARE(u.dienste.befehle, (QStringList{"GeheZuSeite Mitte 1", "GeheZuSeite Mitte -1"}));
    }

    void contentsOpensTheFirstPageNamedExactlyInhalt()
    {
        frmNotePad *w = seite({"Mitte", "inhalt", "Inhalt", "Inhalt"});
        Spielmodus = true;
        klicke(navigationsbild(w, "PicInhalt"));
        // Page k is node k + 1. Page 2, "inhalt", differs in case and is passed over; page 3
        // matches and gives node 4, while the duplicate on page 4 would give 5.
        QCOMPARE(u.dienste.knoten, QList<int>{4}); // node 1 is the album
        QCOMPARE(u.dienste.befehle, QStringList{"AlbumExplorer_DblClick"});
        QVERIFY(u.meldungen.meldungen.empty());
    }

    void withoutAContentsPageTheUserIsAskedToGenerateOne()
    {
        frmNotePad *w = seite({"Mitte", "inhalt", "INHALT"});
        Spielmodus = true;
        // The answers are used up in order: No for the first click, Yes for the second.
        u.meldungen.antworten = {meldung::Nein, meldung::Ja};
        klicke(navigationsbild(w, "PicInhalt"));
        QVERIFY(u.dienste.befehle.isEmpty());
        klicke(navigationsbild(w, "PicInhalt"));
        QCOMPARE(u.dienste.befehle, QStringList{QStringLiteral("ausfuehren %1").arg(int(Hauptbefehl::Inhaltsseite))});
        // Two questions for two clicks: a No is not remembered.
        QCOMPARE(u.meldungen.meldungen.size(), std::size_t(2));
        const AufgezeichneteMeldung &frage = u.meldungen.meldungen[1];
        QCOMPARE(frage.text, QStringLiteral("Es wurde bisher kein Inhaltsverzeichnis erstellt\rMöchten Sie jetzt eins erstellen?"));
        QCOMPARE(frage.style, meldung::JaNein);
        QCOMPARE(frage.title, QStringLiteral("Hinweis"));
        QVERIFY(u.dienste.knoten.isEmpty());
    }

    void inEditModeADoubleClickOpensTheNavigationDialog()
    {
        frmNotePad *w = seite({"Mitte", "Inhalt"});
        // The navigation buttons dialog serves from the start.
        QVERIFY(benannt<QAction>(w, "mnuEinfNavigation")->isEnabled());
        doppelklicke(navigationsbild(w, "PicVor"));
        QCOMPARE(u.dialoge, QStringList{"FrmFrageNavigat"});

        QList<int> geoeffnet;
        // Replaces the dialog with a function that only notes the slot of the page it is called
        // for.
        setzeElementdialog(&Elementdialoge::Navigation, [&geoeffnet](frmNotePad &f) { geoeffnet << f.Tag(); });
        for (Navigationsbild *b : navigationsbilder(w))
            doppelklicke(b);
        QCOMPARE(geoeffnet, (QList<int>{w->Tag(), w->Tag(), w->Tag()}));
        QVERIFY(u.dienste.befehle.isEmpty());
    }

    void theMenuItemAndTheDoubleClickOpenTheDialogOfTheirPage()
    {
        frmNotePad *andere = seite({"Mitte", "Inhalt"});
        frmNotePad *w = seite({"Mitte", "Inhalt"});
        const QString vor = bilddatei(QStringLiteral("neu.png"), QSize(50, 30), Qt::yellow);
        QStringList gesehen;
        // Makes a dialog handler that notes the path shown for the previous button, then either
        // picks a new forward picture and confirms, or rejects. ok is captured by value because
        // the handler runs after this call has returned.
        const auto hand = [&](bool ok) {
            return [&, ok](QDialog &d) {
                auto *n = qobject_cast<FrmFrageNavigat *>(&d);
                gesehen << (n ? n->Pfad(0) : QString());
                if (!n || !ok)
                    return int(QDialog::Rejected);
                // The file choice must be queued before Command1_Click(2), which takes it for the
                // forward button.
                u.dienste.auswahlen = {vor};
                n->Command1_Click(2);
                n->OK_Click();
                return n->result();
            };
        };
        u.imDialog = hand(true);
        benannt<QAction>(w, "mnuEinfNavigation")->trigger();
        QCOMPARE(gesehen, QStringList{Seitendaten[w->Tag()].Navigation.ButtonZurueck});
        QCOMPARE(Seitendaten[w->Tag()].Navigation.ButtonVor, vor);
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(-1));
        // The window was rebuilt: the new picture is its forward button.
        QCOMPARE(navigationsbild(w, "PicVor")->size(), QSize(50, 30));
        // The other open page stays unmarked: 0 is unchanged, -1 changed.
        QCOMPARE(SeitenStatusListe[andere->Tag()].Geaendert, qint16(0));

        u.imDialog = hand(false);
        doppelklicke(navigationsbild(w, "PicZurueck"));
        QCOMPARE(gesehen.size(), 2);
        QCOMPARE(u.dialoge, (QStringList{"FrmFrageNavigat", "FrmFrageNavigat"}));
    }

    void allPagesTakeTheButtonsThroughTheDialog()
    {
        // Three pages: this one and "Zwei" open, "Drei" closed in its file.
        frmNotePad *w = seite({"Eins", "Zwei", "Drei"});
        SeitenStatusListe[w->Tag()].Geaendert = 0;
        const int zwei = Seitenumgebung::neuerSlot();
        // This page has no navigation pictures, so its buttons start hidden and can be seen to
        // appear later.
        frmNotePad *fenster2 = u.fenster(zwei, 800, 600, false);
        fenster2->NeuZeichnen();
        QVERIFY(navigationsbild(fenster2, "PicVor")->isHidden());
        const int drei = Seitenumgebung::neuerSlot();
        Seitendaten[drei].Texte.redim(0, 1);
        // The text shows later that rewriting the file keeps the rest of the page.
        Seitendaten[drei].Texte[1].Text = QStringLiteral("drei");
        QVERIFY(SpeicherDatei(AppPfad + QStringLiteral("Drei.apg"), drei));
        seitenfensterEntladen(drei);
        // Fensterindex ties an album page to its slot. Page 3 keeps 0, not open, and is found
        // through its file name and directory.
        Album.Seiten[1].Fensterindex = qint16(w->Tag());
        Album.Seiten[2].Fensterindex = qint16(zwei);
        Album.Seiten[3].Datei = QStringLiteral("Drei.apg");
        Album.Seiten[3].Verzeichnis = AppPfad;
        Album.Geaendert = 0;
        // The windows are rebuilt through the album, as the main window does it.
        FensterUi fensterUi;
        fensterUi.dienste = &u.dienste;
        setzeAlbumUi(&fensterUi);
        // A copy taken before the dialog runs, so the expected paths can't change with the page.
        const NavigationTyp nav = Seitendaten[w->Tag()].Navigation;

        u.imDialog = [](QDialog &d) {
            auto *n = qobject_cast<FrmFrageNavigat *>(&d);
            // This click makes OK apply the buttons to the whole album instead of this page alone.
            n->Label1_Click();
            n->OK_Click();
            return n->result();
        };
        benannt<QAction>(w, "mnuEinfNavigation")->trigger();
        // fensterUi is local, so the shared one is put back before any check can leave the test
        // early.
        setzeAlbumUi(&u.ui);

        // The closed page is read back from disk, since no slot holds it.
        SeiteTyp gelesen;
        bool alt = false;
        QVERIFY(leseSeitenDatei(AppPfad + QStringLiteral("Drei.apg"), gelesen, alt).ok());
        QCOMPARE(gelesen.Navigation.ButtonVor, nav.ButtonVor);
        QCOMPARE(gelesen.Texte[1].Text, QStringLiteral("drei"));
        QCOMPARE(Album.Seiten[3].Fensterindex, qint16(0));
        QCOMPARE(Seitendaten[zwei].Navigation.ButtonInhalt, nav.ButtonInhalt);
        QCOMPARE(SeitenStatusListe[zwei].Geaendert, qint16(-1));
        QVERIFY(!navigationsbild(fenster2, "PicVor")->isHidden());
        // Both album templates take the buttons too, which marks the album itself as changed.
        QCOMPARE(Album.Seitenvorlage.Navigation.ButtonZurueck, nav.ButtonZurueck);
        QCOMPARE(Album.Umschlagvorlage.Navigation.ButtonZurueck, nav.ButtonZurueck);
        QCOMPARE(Album.Geaendert, qint16(-1));
        QVERIFY(u.meldungen.meldungen.empty());
    }

    void inPlayModeADoubleClickIsOneClick()
    {
        frmNotePad *w = seite({"Mitte", "Inhalt"});
        QList<int> geoeffnet;
        setzeElementdialog(&Elementdialoge::Navigation, [&geoeffnet](frmNotePad &f) { geoeffnet << f.Tag(); });
        Spielmodus = true;
        klicke(navigationsbild(w, "PicVor"));
        // Adds a double-click event and a second release to the finished click; neither may send
        // another command.
        doppelklicke(navigationsbild(w, "PicVor"));
        QVERIFY(geoeffnet.isEmpty());
        QCOMPARE(u.dienste.befehle, QStringList{"GeheZuSeite Mitte 1"});
    }
};

MM_QTEST_REGISTER(tst_navigation_buttons, TstNavigationButtons)
#include "tst_navigation_buttons.moc"
