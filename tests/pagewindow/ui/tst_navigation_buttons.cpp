// The three navigation buttons of a page: in play mode a click leads to the previous page, the
// contents page or the next one; in edit mode a double click opens the navigation buttons
// dialog. The main window's navigation is a recorder here.

#include "common/qtest_registry.h"
#include "page_window_support.h"
#include "pagewindow/navigation_button.h"

class TstNavigationButtons : public QObject {
    Q_OBJECT
    Seitenumgebung u;

    // A page window called "Mitte" with its three buttons shown, in an album of the pages named.
    frmNotePad *seite(const QStringList &Seiten)
    {
        Album.Seiten.redim(0, qint32(Seiten.size()));
        for (qsizetype i = 0; i < Seiten.size(); ++i)
            Album.Seiten[i + 1].Name = Seiten[i];
        Album.Seitenanzahl = qint16(Seiten.size());
        SeiteTyp s;
        s.Navigation.ButtonZurueck = bilddatei(QStringLiteral("z.png"), QSize(30, 20), Qt::red);
        s.Navigation.ButtonInhalt = bilddatei(QStringLiteral("i.png"), QSize(30, 20), Qt::green);
        s.Navigation.ButtonVor = bilddatei(QStringLiteral("v.png"), QSize(30, 20), Qt::blue);
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(s));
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
        Spielmodus = false;
        u.cleanup();
    }

    void inPlayModePreviousAndNextGoThroughTheMainWindowWithTheCaption()
    {
        frmNotePad *w = seite({"Start", "Mitte", "Ende"});
        klicke(w->PicVor);
        klicke(w->PicZurueck);
        klicke(w->PicInhalt);
        // Edit mode: a click does nothing, and starts no rubber band on the workspace below.
        QVERIFY(u.dienste.befehle.isEmpty());
        QVERIFY(u.meldungen.meldungen.empty());
        QTest::mousePress(w->PicVor, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!w->Rueckmeldung->Rahmen());
        QTest::mouseRelease(w->PicVor, Qt::LeftButton, {}, QPoint(5, 5));

        Spielmodus = true;
        klicke(w->PicVor);
        klicke(w->PicZurueck);
        // A release away from the button is no click.
        QTest::mousePress(w->PicVor, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(w->PicVor, Qt::LeftButton, {}, QPoint(50, 5));
        QCOMPARE(u.dienste.befehle, (QStringList{"GeheZuSeite Mitte 1", "GeheZuSeite Mitte -1"}));
    }

    void contentsOpensTheFirstPageNamedExactlyInhalt()
    {
        frmNotePad *w = seite({"Mitte", "inhalt", "Inhalt", "Inhalt"});
        Spielmodus = true;
        klicke(w->PicInhalt);
        QCOMPARE(u.dienste.knoten, QList<int>{4}); // node 1 is the album
        QCOMPARE(u.dienste.befehle, QStringList{"AlbumExplorer_DblClick"});
        QVERIFY(u.meldungen.meldungen.empty());
    }

    void withoutAContentsPageTheUserIsAskedToGenerateOne()
    {
        frmNotePad *w = seite({"Mitte", "inhalt", "INHALT"});
        Spielmodus = true;
        u.meldungen.antworten = {meldung::Nein, meldung::Ja};
        klicke(w->PicInhalt);
        QVERIFY(u.dienste.befehle.isEmpty());
        klicke(w->PicInhalt);
        QCOMPARE(u.dienste.befehle, QStringList{QStringLiteral("Ausfuehren %1").arg(int(Hauptbefehl::Inhaltsseite))});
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
        QVERIFY(w->mnuEinfNavigation->isEnabled());
        doppelklicke(w->PicVor);
        QCOMPARE(u.dialoge, QStringList{"FrmFrageNavigat"});

        QList<int> geoeffnet;
        elementdialoge().Navigation = [&geoeffnet](frmNotePad &f) { geoeffnet << f.Tag(); };
        for (Navigationsbild *b : {w->PicZurueck, w->PicInhalt, w->PicVor})
            doppelklicke(b);
        QCOMPARE(geoeffnet, (QList<int>{w->Tag(), w->Tag(), w->Tag()}));
        QVERIFY(u.dienste.befehle.isEmpty());
    }

    void inPlayModeADoubleClickIsOneClick()
    {
        frmNotePad *w = seite({"Mitte", "Inhalt"});
        QList<int> geoeffnet;
        elementdialoge().Navigation = [&geoeffnet](frmNotePad &f) { geoeffnet << f.Tag(); };
        Spielmodus = true;
        klicke(w->PicVor);
        doppelklicke(w->PicVor);
        QVERIFY(geoeffnet.isEmpty());
        QCOMPARE(u.dienste.befehle, QStringList{"GeheZuSeite Mitte 1"});
    }
};

MM_QTEST_REGISTER(tst_navigation_buttons, TstNavigationButtons)
#include "tst_navigation_buttons.moc"
