// Covers: src/htmlexport/search_request.cpp, src/shell/search_results_window.cpp
// The search of a search box inside the editor: its three messages, the list of the pages found
// and the page opened from it.

#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_model.h"
#include "base/globals.h"
#include "common/message_recorder.h"
#include "common/page_window_controls.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "htmlexport/search_database.h"
#include "htmlexport/search_request.h"
#include "elements/search_box.h"
#include "pagewindow/page_window.h"
#include "playmode/play_mode.h"
#include "shell/main_window.h"
#include "shell/program_services.h"
#include "shell/search_results_window.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QPointer>
#include <QTest>

class TstSearchResults : public QObject {
    Q_OBJECT

    QPointer<frmMDI> m_main;
    // Ends in a slash; file names are appended to it directly.
    QString m_ordner;
    Meldungsrekorder m_rekorder;

    // The pages Seite1 .. Seite3, open, with the texts given, titled "T<i>".
    void dreiSeiten(const QStringList &texte)
    {
        // A new album already has its first page, so the loop adds only pages 2 and 3.
        AlbumNeu();
        for (int i = 2; i <= 3; ++i)
            QVERIFY(NeueSeite(QString(), false) > 0);
        // Album.Seiten counts pages from 1, while Seitendaten is indexed by the window slot in
        // Fensterindex. The texts list counts from 0, hence i - 1.
        for (int i = 1; i <= 3; ++i) {
            SeiteTyp &p = Seitendaten[Album.Seiten[i].Fensterindex];
            p.Titel = QStringLiteral("T%1").arg(i);
            p.Texte.redim(0, 1);
            p.Texte[1].Text = texte.at(i - 1);
        }
        // Drops what the setup itself may have reported, so that a test can count its messages
        // from zero.
        m_rekorder.meldungen.clear();
    }

    // Writes the page files first and the album file last. A page is saved under its window slot,
    // the album under index 0. This does not generate daten.js; a test that needs it calls
    // ErzeugeSuchdatei afterwards.
    void speichere()
    {
        Album.Verzeichnis = m_ordner;
        Album.Datei = QStringLiteral("Test.apr");
        Album.Name = QStringLiteral("Test");
        for (int i = 1; i <= Album.Seitenanzahl; ++i)
            QVERIFY(SpeicherDatei(m_ordner + Album.Seiten[i].Name + QStringLiteral(".apg"), Album.Seiten[i].Fensterindex));
        Album.Geaendert = -1;
        QVERIFY(SpeicherDatei(m_ordner + Album.Datei, 0));
        m_main->AktualisiereAlbumExplorer();
    }

    // The last message as "title|text", or an empty string while there is none, so it can be
    // polled before a message has come.
    QString letzteMeldung() const
    {
        return m_rekorder.meldungen.empty() ? QString()
                                            : m_rekorder.meldungen.back().title + QLatin1Char('|') + m_rekorder.meldungen.back().text;
    }

    // The searches shown, as "text:page,page", instead of the list of results.
    QStringList m_gezeigt;
    // Takes the place of the display that init installed, so no results window opens afterwards.
    // Hits on Seite1 and Seite2 for "meer" are noted as "meer:Seite1,Seite2". Entries add up until
    // the next call.
    void zeichneAuf()
    {
        setzeSuchtrefferAnzeige([this](const QString &Suchtext, const QList<Suchtreffer> &Treffer) {
            QStringList namen;
            for (const Suchtreffer &t : Treffer)
                namen << t.name;
            m_gezeigt << Suchtext + QLatin1Char(':') + namen.join(QLatin1Char(','));
        });
        m_gezeigt.clear();
    }

    // Waits until no search works any more and whatever it sent has arrived.
    static void sucheZuEnde()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!sucheArbeitet(), 60000);
        // A finished search may still have its result waiting in the event queue. Without this
        // delivery a wrongly sent result would turn up only after the caller's comparison.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The rows of the open results window. The marker stands for a missing window, which keeps it
    // apart from an open list without rows and lets a polling comparison go on until the window
    // appears.
    static QStringList zeilen()
    {
        QStringList z;
        FrmSuchergebnis *f = FrmSuchergebnis::offenes();
        if (!f)
            return {QStringLiteral("<keine Liste>")};
        const QListView *liste = f->findChild<QListView *>(QStringLiteral("LstSeiten"));
        if (!liste)
            return {QStringLiteral("<keine Liste>")};
        for (int i = 0; i < liste->model()->rowCount(); ++i)
            z << liste->model()->index(i, 0).data().toString();
        return z;
    }

private Q_SLOTS:
    void init()
    {
        AppPfad = fenstertest::setzeProgrammZurueck();
        m_rekorder.installiere();
        installiereSuchdateiErzeuger();
        installiereSuchergebnisfenster();
        installiereSeitenfensterdienste(); // the page navigation of the main window
        m_ordner = testenv::root() + QStringLiteral("album/");
        // A daten.js from the previous test would otherwise still be found.
        QDir(m_ordner).removeRecursively();
        QVERIFY(QDir().mkpath(m_ordner));
        m_main = new frmMDI(QString());
        m_main->resize(900, 700);
        m_main->show();
    }

    void cleanup()
    {
        if (FrmSuchergebnis *f = FrmSuchergebnis::offenes())
            delete f;
        delete m_main;
        // A search still running after a failed test is stopped and waited for before the handlers
        // go, so that its result cannot reach the next test.
        brichSucheAb(-1);
        QTRY_VERIFY(!sucheArbeitet());
        setzeSuchtrefferAnzeige({});
        setzeSuchdateiErzeuger({});
        fenstertest::setzeProgrammZurueck();
        Meldungsrekorder::entferne();
    }

    void theThreeMessagesComeFirst()
    {
        dreiSeiten({QStringLiteral("Strand"), QStringLiteral("Meer"), QStringLiteral("Berge")});
        SucheTesten(1, 1, QStringLiteral("Meer"));
        QCOMPARE(letzteMeldung(), QStringLiteral("Suchen nicht möglich|Um die Seiten des Albums zu durchsuchen, müssen Sie "
                                                 "Ihr Album gespeichert haben"));
        speichere();
        // The database is missing here as well, so this also shows that the empty term is reported
        // before the missing file.
        SucheTesten(1, 1, QString());
        QCOMPARE(letzteMeldung(), QStringLiteral("Suche|Bitte mindestens einen Suchbegriff eingeben"));
        SucheTesten(1, 1, QStringLiteral("Meer"));
        QCOMPARE(letzteMeldung(), QStringLiteral("Suche|Die Datenbank: ") + m_ordner + QStringLiteral("daten.js\r konnte "
                                                                                                      "nicht gefunden werden!"));
        QCOMPARE(m_rekorder.meldungen.back().style, meldung::Ausruf);
        QCOMPARE(int(m_rekorder.meldungen.size()), 3);
        QVERIFY(!FrmSuchergebnis::offenes());
    }

    void aSearchListsThePagesFoundAndAChoiceOpensOne()
    {
        dreiSeiten({QStringLiteral("Strand und Meer"), QStringLiteral("Meeresblick"), QStringLiteral("Berge")});
        speichere();
        ErzeugeSuchdatei(m_ordner);
        // Closed pages have window slot 0, so the later choice has to open its page from the file.
        for (int p = 1; p <= 3; ++p)
            schliesseSeite(Album.Seiten[p].Fensterindex);
        m_main->AktualisiereAlbumExplorer();

        // Without the case flag "meer" matches "Meer" in page 1 and the start of "Meeresblick" in
        // page 2. The rows show the page titles, not the names.
        SucheTesten(1, 1, QStringLiteral("meer"));
        QTRY_COMPARE(zeilen(), (QStringList{QStringLiteral("T1"), QStringLiteral("T2")}));
        QVERIFY(m_rekorder.meldungen.empty());
        // With the case flag the term must match as written.
        SucheTesten(1, 1, QStringLiteral("meer"), true);
        QTRY_COMPARE(letzteMeldung(), QStringLiteral("Suche|Keine Seite gefunden."));
        SucheTesten(1, 1, QStringLiteral("Meeresblick"), true);
        QTRY_COMPARE(zeilen(), QStringList{QStringLiteral("T2")});

        // Row 0 is the only hit, T2, and so stands for page 2: the row number is not the page
        // number. Page 1 must stay closed.
        FrmSuchergebnis::offenes()->oeffne(0);
        QVERIFY(Album.Seiten[2].Fensterindex > 0);
        QCOMPARE(int(Album.Seiten[1].Fensterindex), 0);
        QWidget *aktiv = m_main->aktivesSeitenfenster();
        QVERIFY(aktiv);
        QCOMPARE(aktiv->windowTitle(), QStringLiteral("Seite2"));
        QTRY_VERIFY(!FrmSuchergebnis::offenes());
    }

    // The search box of a page in play mode: its text and its button reach the search.
    void theSearchBoxOfAPageInPlayModeSearches()
    {
        dreiSeiten({QStringLiteral("Strand und Meer"), QStringLiteral("Meeresblick"), QStringLiteral("Berge")});
        SeiteTyp &p = Seitendaten[Album.Seiten[3].Fensterindex];
        // Slot 1 holds the box, and the stacking entry below refers to it by kind and index. Both
        // are set before saving, because the page is closed and read back from its file before the
        // box is used.
        p.Suchmaschinen.redim(0, 1);
        p.Suchmaschinen[1].Top = 120;
        p.Suchmaschinen[1].Left = 40;
        p.Suchmaschinen[1].Width = 220;
        p.Suchmaschinen[1].Height = 40;
        p.Suchmaschinen[1].Ebene = 1;
        p.Ebenen.redim(0, 1);
        p.Ebenen[1].Art = QStringLiteral("suchmaschine");
        p.Ebenen[1].Index = 1;
        speichere();
        ErzeugeSuchdatei(m_ordner);
        for (int i = 1; i <= 3; ++i)
            schliesseSeite(Album.Seiten[i].Fensterindex);
        m_main->AktualisiereAlbumExplorer();
        m_main->GeheZuSeite(QStringLiteral("Seite3"), 0);
        frmNotePad *f = SeitenfensterVon(Album.Seiten[3].Fensterindex);
        QVERIFY(f);
        SchalteSpielmodus(true);
        SuchMaschine *box = suchmaschine(f, 1);
        QVERIFY(box);
        QVERIFY(box->aktiv());
        box->textfeld()->setText(QStringLiteral("Meer"));
        QTest::mouseClick(box->suchknopf(), Qt::LeftButton);
        QTRY_COMPARE(zeilen(), (QStringList{QStringLiteral("T1"), QStringLiteral("T2")}));
        // "meer" in lower case occurs in none of the texts, so finding nothing proves that the
        // box's case flag reaches the search. The Return key starts it this time instead of the
        // button.
        box->setCheckGrossKlein(true);
        box->textfeld()->setText(QStringLiteral("meer"));
        QTest::keyClick(box->textfeld(), Qt::Key_Return);
        QTRY_COMPARE(letzteMeldung(), QStringLiteral("Suche|Keine Seite gefunden."));
        SchalteSpielmodus(false);
    }

    void aDatabaseWithoutEntriesFindsNothing()
    {
        dreiSeiten({QStringLiteral("Strand"), QStringLiteral("Meer"), QStringLiteral("Berge")});
        speichere();
        // The pages stay open with "Meer" in memory, but the database is built from the page
        // files. It therefore exists without entries, which gives the information message and not
        // the one about a missing file.
        for (int i = 1; i <= 3; ++i)
            QFile::remove(m_ordner + Album.Seiten[i].Name + QStringLiteral(".apg"));
        ErzeugeSuchdatei(m_ordner);
        SucheTesten(1, 1, QStringLiteral("Meer"));
        QTRY_COMPARE(letzteMeldung(), QStringLiteral("Suche|Keine Seite gefunden."));
        QCOMPARE(m_rekorder.meldungen.back().style, meldung::Information);
        QVERIFY(!FrmSuchergebnis::offenes());
    }

    // A search that a new one replaces shows nothing, however far it got; only the new one's
    // pages arrive. A large entry of one-letter words gives the first search work to do.
    void aNewSearchCancelsTheRunningOne()
    {
        dreiSeiten({QStringLiteral("Strand und Meer"), QStringLiteral("Meeresblick"), QStringLiteral("Berge")});
        speichere();
        ErzeugeSuchdatei(m_ordner);
        QFile datenbank(m_ordner + QStringLiteral("daten.js"));
        QVERIFY(datenbank.open(QIODevice::Append));
        // Adds about 4 MiB (2,097,152 times two bytes) behind the generated entries. "Meerblick"
        // stands at the very end, so a hit on Seite9 means the whole entry was searched. "berge"
        // does not occur in it.
        datenbank.write("p[p.length]          = new Eintrag();\r\np[p.length-1].kw     = 'MirvoMirvo,"
                        + QByteArray("m ").repeated(2 * 1024 * 1024)
                        + "Meerblick';\r\np[p.length-1].url    = 'Seite9.htm';\r\n");
        datenbank.close();
        zeichneAuf();
        SucheTesten(1, 1, QStringLiteral("meer"));
        SucheTesten(1, 1, QStringLiteral("berge"));
        // The search through the large entry takes seconds under the sanitizers on a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(m_gezeigt, QStringList{QStringLiteral("berge:Seite3")}, 60000);
        // The second search has answered; a late result of the first would show up in the list
        // now.
        sucheZuEnde();
        QCOMPARE(m_gezeigt, QStringList{QStringLiteral("berge:Seite3")});
        // Searched on its own, the first one finds its pages, the large entry's last word included.
        SucheTesten(1, 1, QStringLiteral("meer"));
        // The record was not cleared, so the "berge" entry is still first and this search adds the
        // second.
        QTRY_COMPARE_WITH_TIMEOUT(m_gezeigt.size(), 2, 60000);
        QCOMPARE(m_gezeigt.back(), QStringLiteral("meer:Seite1,Seite2,Seite9"));
        QVERIFY(m_rekorder.meldungen.empty());
    }

    // Closing the page whose search box asked cancels its search; closing another page does not.
    void closingThePageThatAskedCancelsItsSearch()
    {
        dreiSeiten({QStringLiteral("Strand und Meer"), QStringLiteral("Meeresblick"), QStringLiteral("Berge")});
        speichere();
        ErzeugeSuchdatei(m_ordner);
        zeichneAuf();
        // Both slots are read beforehand, since closing a page sets its Fensterindex to 0. The
        // first argument of SucheTesten is the slot of the page that asks.
        const int eins = Album.Seiten[1].Fensterindex;
        const int zwei = Album.Seiten[2].Fensterindex;
        SucheTesten(zwei, 1, QStringLiteral("meer"));
        schliesseSeite(eins);
        QTRY_COMPARE(m_gezeigt, QStringList{QStringLiteral("meer:Seite1,Seite2")});
        SucheTesten(zwei, 1, QStringLiteral("berge"));
        schliesseSeite(zwei);
        sucheZuEnde();
        // An uncancelled search would have added "berge:Seite3" as a second entry.
        QCOMPARE(m_gezeigt, QStringList{QStringLiteral("meer:Seite1,Seite2")});
        QVERIFY(m_rekorder.meldungen.empty());
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here, after the class.
MM_QTEST_REGISTER(tst_search_results, TstSearchResults)
#include "tst_search_results.moc"
