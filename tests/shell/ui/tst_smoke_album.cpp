// Covers: src/shell/resource_gauges.cpp
// One album from start to end, through the program's own windows: the first start with an empty
// program folder, new pages from the tool bar and the album menu, saving through the real save
// dialogs into a folder and under a name with blanks and umlauts, closing, starting again with
// the album on the command line, renaming a page in the album explorer, saving and opening the
// album again through the open command.

#include "album/path_repair.h"
#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "htmlexport/html_generator_run.h"
#include "htmlexport/mail_archive.h"
#include "htmlexport/page_html.h"
#include "htmlexport/search_database.h"
#include "album/recent_albums.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "elements/core/stacking_list.h"
#include "common/main_window_fixture.h"
#include "common/modal_watchdog.h"
#include "options/wizard_window.h"
#include "pagewindow/page_window.h"
#include "base/globals.h"
#include "base/message.h"
#include "base/program_options.h"
#include "shell/main_tool_bar.h"
#include "shell/main_window.h"
#include "shell/resource_gauges.h"
#include "shell/splash_window.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <deque>

namespace {

QStringList dateienIn(const QString &ordner)
{
    QStringList namen = QDir(ordner).entryList(QDir::Files);
    namen.sort();
    return namen;
}

} // namespace

using namespace hauptfenstertest;

class TstSmokeAlbum : public QObject {
    Q_OBJECT

    struct Gemeldet {
        QString text;
        int style;
        QString titel;
    };
    std::vector<Gemeldet> m_meldungen;
    std::deque<int> m_antworten; // the buttons the user presses in the next messages, then none

    // The file dialogs get what the user types into them, in turn; the wizard's start screen is
    // closed; anything else is noted and closed.
    modalhelper::Modalwaechter m_waechter;
    int m_assistenten = 0; // start screens of the wizard that came up (closed)

    // Ends the program's main window with the user's close. Nothing may be left to save.
    void beende(QPointer<frmMDI> &main)
    {
        QVERIFY(main);
        QVERIFY(!hatUngespeicherteAenderungen());
        benannt<QAction>(main->menuBar(), QStringLiteral("mnuFExit"))->trigger();
        QTRY_VERIFY(!main);
        QVERIFY(AlleSeitenfenster().isEmpty());
        QVERIFY(m_meldungen.empty());
        QVERIFY2(m_waechter.unerwartet.isEmpty(), qPrintable(m_waechter.unerwartet.join(QStringLiteral(", "))));
    }

    // What a new process starts with: the globals of the program as they are before its start.
    static void neuerProzess()
    {
        Optionen = ProgrammOptionen{};
        AppPfad.clear();
        Album = AlbumTyp{};
        setzeSeitenslotsZurueck();
    }

    // The page entries as "name|file" in list order.
    static QStringList seitenliste()
    {
        QStringList r;
        for (int i = 1; i <= Album.Seitenanzahl; ++i)
            r << Album.Seiten[i].Name + QLatin1Char('|') + Album.Seiten[i].Datei;
        return r;
    }

    static QStringList explorerSeiten(frmMDI *main)
    {
        QStringList r;
        QTreeWidgetItem *album = benannt<QTreeWidget>(main, QStringLiteral("AlbumExplorer"))->topLevelItem(0);
        for (int i = 0; album && i < album->childCount(); ++i)
            r << album->child(i)->text(0);
        return r;
    }

    static QStringList fenstertitel()
    {
        QStringList r;
        for (frmNotePad *w : AlleSeitenfenster())
            r << w->windowTitle();
        r.sort();
        return r;
    }
    // Double-clicks the explorer node of page p, as the user opens a page.
    static void doppelklick(frmMDI *main, int p)
    {
        QTreeWidget *baum = benannt<QTreeWidget>(main, QStringLiteral("AlbumExplorer"));
        QTreeWidgetItem *knoten = baum->topLevelItem(0)->child(p - 1);
        QVERIFY(knoten);
        baum->scrollToItem(knoten);
        const QPoint punkt = baum->visualItemRect(knoten).center();
        QTest::mouseClick(baum->viewport(), Qt::LeftButton, {}, punkt);
        QTest::mouseDClick(baum->viewport(), Qt::LeftButton, {}, punkt);
        QCoreApplication::processEvents();
        QVERIFY(Album.Seiten[p].Fensterindex > 0);
    }

    // Renames page p through the explorer's label editor, as the user does.
    static void benenne(frmMDI *main, int p, const QString &name)
    {
        QTreeWidget *baum = benannt<QTreeWidget>(main, QStringLiteral("AlbumExplorer"));
        QTreeWidgetItem *knoten = baum->topLevelItem(0)->child(p - 1);
        QVERIFY(knoten);
        baum->setCurrentItem(knoten);
        baum->editItem(knoten);
        QLineEdit *zeile = nullptr;
        for (QLineEdit *e : baum->findChildren<QLineEdit *>()) {
            if (e->isVisible())
                zeile = e;
        }
        QVERIFY(zeile);
        zeile->setText(name);
        QTest::keyClick(zeile, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(baum->topLevelItem(0)->child(p - 1)->text(0), name);
        QCOMPARE(Album.Seiten[p].Name, name);
    }

    static int slotVon(int seite) { return Album.Seiten[seite].Fensterindex; }

    void meldungenUndFensterLeer()
    {
        QVERIFY(m_meldungen.empty());
        QVERIFY2(m_waechter.unerwartet.isEmpty(), qPrintable(m_waechter.unerwartet.join(QStringLiteral(", "))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The search data and the mail step, as the program's start installs them.
        installiereSuchdateiErzeuger();
        installiereHtmlMailSchritt();
        m_waechter.antworte = [this](QWidget *w) {
            auto *wizard = qobject_cast<frmWizzard *>(w);
            if (!wizard)
                return false;
            ++m_assistenten;
            wizard->reject();
            return true;
        };
        m_waechter.starte();
    }

    void cleanupTestCase()
    {
        m_waechter.halte();
        if (QPointer<frmMDI> main = frmMDI::instanz()) {
            Album.Geaendert = 0;
            for (int s = 1; s <= slotAnzahl(); ++s)
                SeitenStatusListe[s].Geaendert = 0;
            main->close();
            QTRY_VERIFY(!main);
        }
        setzeMeldungsHandler({});
        setzeSeitenHtmlSchreiber({});
        setzeSuchdateiErzeuger({});
        setzeHtmlMailSchritt({});
    }

    void albumFromStartToEnd()
    {
        fenstertest::setzeProgrammZurueck();
        setzeMeldungsHandler([this](const QString &text, int style, const QString &titel) {
            m_meldungen.push_back({text, style, titel});
            qWarning() << "message:" << text << style << titel;
            if (m_antworten.empty())
                return 0;
            const int a = m_antworten.front();
            m_antworten.pop_front();
            return a;
        });
        setzeRessourcenQuelle({});
        installiereSeitenHtmlSchreiber(); // as the program's start does
        installiereBildpfadReparatur();

        const QString ordner = testenv::root() + QStringLiteral("Fotos Übersee/");
        QDir(ordner).removeRecursively();
        QVERIFY(QDir().mkpath(ordner));
        const QString bildordner = testenv::root() + QStringLiteral("Bilder vom Meer/");
        QVERIFY(QDir().mkpath(bildordner));
        const QString bilddatei = bildordner + QStringLiteral("Möwe am Strand.jpg");
        {
            QImage bild(64, 48, QImage::Format_RGB32);
            bild.fill(QColor(30, 120, 200));
            QVERIFY(bild.save(bilddatei, "JPG"));
        }

        // ---- 1. the first start: the program folder is seeded and a new album shows ------------
        QPointer<frmMDI> main = starte(QString());
        QVERIFY(main);
        QCOMPARE(m_assistenten, 1); // the wizard greets the first start
        QVERIFY(QFileInfo::exists(home() + QStringLiteral("Album.vor")));
        QVERIFY(QFileInfo::exists(home() + QStringLiteral("optionen")));
        QCOMPARE(albumUi().hauptfenstertitel(), QStringLiteral("MirvoMirvo [Album]"));
        QCOMPARE(Album.Name, QStringLiteral("Album"));
        QCOMPARE(seitenliste(), QStringList{QStringLiteral("Seite1|")});
        QCOMPARE(fenstertitel(), QStringList{QStringLiteral("Seite1")});
        QCOMPARE(explorerSeiten(main), QStringList{QStringLiteral("Seite1")});
        QCOMPARE(benannt<QTreeWidget>(main, QStringLiteral("AlbumExplorer"))->topLevelItem(0)->text(0), QStringLiteral("Album"));
        QVERIFY(!hatUngespeicherteAenderungen());
        // The page comes from the standard template: its background is the program folder's paper.
        QCOMPARE(QFileInfo(Seitendaten[slotVon(1)].Hintergrund).fileName(), QStringLiteral("Standard-Papier.jpg"));
        MM_SCHRITT(meldungenUndFensterLeer());

        // ---- 2. two new pages: the tool bar's button and the album menu's command -------------
        QAction *neueSeite = benannt<QAction>(main, QStringLiteral("Toolbar1_1"));
        QCOMPARE(MainToolBar::description(neueSeite), QStringLiteral("Neu Seite"));
        neueSeite->trigger();
        QVERIFY(neueSeite->isEnabled());
        benannt<QAction>(main->menuBar(), QStringLiteral("mnuFNew"))->trigger();
        QCOMPARE(seitenliste(), (QStringList{"Seite1|", "Seite2|", "Seite3|"}));
        QCOMPARE(fenstertitel(), (QStringList{"Seite1", "Seite2", "Seite3"}));
        QCOMPARE(explorerSeiten(main), (QStringList{"Seite1", "Seite2", "Seite3"}));
        QCOMPARE(Album.Geaendert, qint16(-1));
        for (int p = 1; p <= 3; ++p)
            QVERIFY(SeitenfensterVon(slotVon(p)));

        // The elements go straight into the page records, as the page window's insert fills
        // them (placing them with the mouse is tst_page_end_to_end's part), and the stacking
        // list takes them in (which marks the page changed).
        {
            const int s = slotVon(2);
            const int b = FreierBildIndex(s);
            QVERIFY(b > 0);
            BildTyp &bild = Seitendaten[s].Bilder[b];
            bild.Datei = bilddatei;
            bild.Left = 40;
            bild.Top = 30;
            bild.Width = 64;
            bild.Height = 48;
            bild.OriginalBreite = 64;
            bild.OriginalHoehe = 48;
            bild.Proportional = -1;
            bild.Link = QStringLiteral("<vor>");
            SetzeEbene(s, b, QStringLiteral("bild"), QStringLiteral("neu"));
            const int t = FreierTextIndex(s);
            QVERIFY(t > 0);
            TextTyp &text = Seitendaten[s].Texte[t];
            text.Text = QStringLiteral("Grüße vom \"Meer\" – schön!");
            text.Left = 40;
            text.Top = 100;
            text.Width = 200;
            text.Height = 40;
            text.Schrift.Name = QStringLiteral("Arial");
            text.Schrift.Groesse = 12;
            text.Schrift.Fett = -1;
            SetzeEbene(s, t, QStringLiteral("text"), QStringLiteral("neu"));
            QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(-1));

            const int s1 = slotVon(1);
            const int t1 = FreierTextIndex(s1);
            QVERIFY(t1 > 0);
            Seitendaten[s1].Texte[t1].Text = QStringLiteral("Reise nach Köln");
            Seitendaten[s1].Texte[t1].Width = 150;
            Seitendaten[s1].Texte[t1].Height = 30;
            SetzeEbene(s1, t1, QStringLiteral("text"), QStringLiteral("neu"));
            QCOMPARE(SeitenStatusListe[s1].Geaendert, qint16(-1));
            // Seite3 stays as it came: an unchanged page that was never saved.
            QCOMPARE(SeitenStatusListe[slotVon(3)].Geaendert, qint16(0));
            // The windows show the new elements, as an insert would: showing writes the texts'
            // measured boxes and the picture's shown size into the records.
            SeitenfensterVon(s)->NeuZeichnen();
            SeitenfensterVon(s1)->NeuZeichnen();
            QCOMPARE(Seitendaten[s].Texte[t].Anzeigetext(), Seitendaten[s].Texte[t].Text);
        }
        const SeiteTyp seite1 = Seitendaten[slotVon(1)];
        const SeiteTyp seite2 = Seitendaten[slotVon(2)];

        // ---- 3. saving through the save button and the real save dialogs ----------------------
        // Seite1 is typed with its folder; Seite2 takes the proposal, which must now lie in that
        // folder; the album gets a name with blanks and an umlaut, typed without a folder.
        // The untouched Seite3 has no file: the save names it and the user leaves it so.
        m_waechter.dateien = {ordner + QStringLiteral("Seite1"), QString(), QStringLiteral("Reise nach Köln")};
        m_antworten = {meldung::Nein};
        QAction *speichern = benannt<QAction>(main, QStringLiteral("Toolbar1_4"));
        QCOMPARE(MainToolBar::description(speichern), QStringLiteral("Save Album"));
        speichern->trigger();
        QVERIFY(m_waechter.dateien.empty());
        QCOMPARE(m_meldungen.size(), size_t(1));
        QVERIFY(m_meldungen[0].text.contains(QStringLiteral("\r[Seite3]\r")));
        QCOMPARE(m_meldungen[0].style, meldung::JaNeinAbbrechen | meldung::Ausruf);
        m_meldungen.clear();
        QCOMPARE(m_waechter.vorschlaege.size(), 3);
        QCOMPARE(m_waechter.vorschlaege[1], ordner + QStringLiteral("Seite2"));
        QCOMPARE(m_waechter.vorschlaege[2], ordner + QStringLiteral("Album"));
        MM_SCHRITT(meldungenUndFensterLeer());
        const QString albumdatei = ordner + QStringLiteral("Reise nach Köln.apr");
        QCOMPARE(Album.Verzeichnis, ordner);
        QCOMPARE(Album.Datei, QStringLiteral("Reise nach Köln.apr"));
        QCOMPARE(Album.Name, QStringLiteral("Reise nach Köln"));
        QVERIFY(!hatUngespeicherteAenderungen());

        // ---- 4. the files on disk ------------------------------------------------------------
        // The pages with content have their page files; the untouched new page has none yet
        // (it opens again as an empty page of its name). The plain save writes no page HTML, only
        // the search database of the saved pages.
        QCOMPARE(dateienIn(ordner), (QStringList{"Reise nach Köln.apr", "Seite1.apg", "Seite2.apg", "daten.js"}));
        {
            QFile daten(ordner + QStringLiteral("daten.js"));
            QVERIFY(daten.open(QIODevice::ReadOnly));
            QVERIFY(daten.readAll().contains("p[p.length-1].url    = 'Seite2.htm';"));
        }
        {
            AlbumTyp gelesen;
            QVERIFY(leseAlbumDatei(albumdatei, gelesen).ok());
            QCOMPARE(gelesen.Seitenanzahl, qint16(3));
            QCOMPARE(gelesen.Seiten[2].Datei, QStringLiteral("Seite2.apg"));
            QCOMPARE(gelesen.Seiten[2].Verzeichnis, ordner);
            QCOMPARE(gelesen.Seiten[3].Name, QStringLiteral("Seite3"));
            SeiteTyp seite;
            bool alt = true;
            QVERIFY(leseSeitenDatei(ordner + QStringLiteral("Seite2.apg"), seite, alt).ok());
            QVERIFY(!alt);
            QCOMPARE(seite, seite2);
        }

        // ---- 5. closing asks nothing; a new start with the album on the command line ---------
        MM_SCHRITT(beende(main));
        neuerProzess();
        main = starte(albumdatei);
        QVERIFY(main);
        MM_SCHRITT(meldungenUndFensterLeer());
        QCOMPARE(Album.Name, QStringLiteral("Reise nach Köln"));
        QCOMPARE(Album.Verzeichnis, ordner);
        QCOMPARE(Optionen.LetztesAlbum, albumdatei);
        QCOMPARE(seitenliste(), (QStringList{"Seite1|Seite1.apg", "Seite2|Seite2.apg", "Seite3|"}));
        QCOMPARE(explorerSeiten(main), (QStringList{"Seite1", "Seite2", "Seite3"}));
        QCOMPARE(benannt<QTreeWidget>(main, QStringLiteral("AlbumExplorer"))->topLevelItem(0)->text(0), QStringLiteral("Reise nach Köln"));
        // Opening shows the first page; the others open from the explorer with a double click.
        QCOMPARE(fenstertitel(), QStringList{QStringLiteral("Seite1")});
        MM_SCHRITT(doppelklick(main, 2));
        MM_SCHRITT(doppelklick(main, 3));
        MM_SCHRITT(meldungenUndFensterLeer());
        QCOMPARE(fenstertitel(), (QStringList{"Seite1", "Seite2", "Seite3"}));
        // Every window shows the paper of the template behind its page.
        for (frmNotePad *w : AlleSeitenfenster())
            QVERIFY(w->BackPic().isCreated());
        QCOMPARE(Seitendaten[slotVon(2)].Bilder, seite2.Bilder);
        QCOMPARE(Seitendaten[slotVon(2)].Texte, seite2.Texte);
        QCOMPARE(Seitendaten[slotVon(2)].Ebenen, seite2.Ebenen);
        QCOMPARE(Seitendaten[slotVon(1)].Texte, seite1.Texte);
        QCOMPARE(Seitendaten[slotVon(2)].Bilder[1].Datei, bilddatei);
        QCOMPARE(Seitendaten[slotVon(3)].Bilder, Album.Seitenvorlage.Bilder);
        QCOMPARE(Seitendaten[slotVon(3)].Texte, Album.Seitenvorlage.Texte);
        QVERIFY(!hatUngespeicherteAenderungen());

        // The reopened page with its picture and text goes through the page HTML writer.
        {
            const QString htmlordner = ordner + QStringLiteral("Seiten im Netz/");
            QVERIFY(QDir().mkpath(htmlordner));
            const QString html = htmlordner + QStringLiteral("Seite2.htm");
            QVERIFY(SpeicherDatei(html, slotVon(2)));
            QFile f(html);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray inhalt = f.readAll();
            // Windows-1252 text; the picture is prepared beside the page and linked to the next page,
            // its name percent-encoded as UTF-8.
            QVERIFY(inhalt.contains("Gr\xfc\xdf" "e&nbsp;vom&nbsp;\"Meer\"&nbsp;\x96&nbsp;sch\xf6n!"));
            QVERIFY(inhalt.contains("<a href=\"Seite3.htm\"><p style=\"margin:0\"><img src=\"MMThumbm%C3%B6we am strand.jpg\""));
            QVERIFY(QFileInfo::exists(htmlordner + QStringLiteral("MMThumbmöwe am strand.jpg")));
            MM_SCHRITT(meldungenUndFensterLeer());
        }

        // ---- 6. pages renamed in the album explorer, saved, opened again ----------------------
        // The saved page's file is renamed with it; the never saved one gets its name for the
        // next save.
        MM_SCHRITT(benenne(main, 2, QStringLiteral("Möwen am Strand")));
        MM_SCHRITT(benenne(main, 3, QStringLiteral("Abend in Köln")));
        MM_SCHRITT(meldungenUndFensterLeer());
        QCOMPARE(explorerSeiten(main), (QStringList{"Seite1", "Möwen am Strand", "Abend in Köln"}));
        QCOMPARE(fenstertitel(), (QStringList{"Abend in Köln", "Möwen am Strand", "Seite1"}));
        QCOMPARE(Album.Geaendert, qint16(-1));
        QCOMPARE(SeitenStatusListe[slotVon(2)].Geaendert, qint16(0));
        QCOMPARE(SeitenStatusListe[slotVon(3)].Geaendert, qint16(-1));
        QCOMPARE(dateienIn(ordner), (QStringList{"Möwen am Strand.apg", "Reise nach Köln.apr", "Seite1.apg", "daten.js"}));

        // The plain save writes the album to its own file; the renamed new page asks for its
        // file, proposed in the album's folder under its new name.
        m_waechter.dateien = {QString()};
        benannt<QAction>(main->menuBar(), QStringLiteral("mnuSpeicherAlbum"))->trigger();
        QVERIFY(m_waechter.dateien.empty());
        QCOMPARE(m_waechter.vorschlaege.size(), 4);
        QCOMPARE(m_waechter.vorschlaege[3], ordner + QStringLiteral("Abend in Köln"));
        MM_SCHRITT(meldungenUndFensterLeer());
        QVERIFY(!hatUngespeicherteAenderungen());
        // The album leads the recent albums of the main window and of every page window.
        QCOMPARE(benannt<QAction>(main->menuBar(), QStringLiteral("mnuRecentFile1"))->text(), KuerzePfad(albumdatei));
        for (frmNotePad *w : AlleSeitenfenster()) {
            QVERIFY(benannt<QAction>(w, QStringLiteral("mnuRecentFile1"))->isVisible());
            QCOMPARE(benannt<QAction>(w, QStringLiteral("mnuRecentFile1"))->text(), KuerzePfad(albumdatei));
        }

        // Opened again through the open command (nothing to save, so nothing is asked). No
        // album was chosen in a dialog yet: the dialog starts in the program folder.
        m_waechter.dateien = {albumdatei};
        benannt<QAction>(main->menuBar(), QStringLiteral("mnuOeffneAlbum"))->trigger();
        QVERIFY(m_waechter.dateien.empty());
        QCOMPARE(m_waechter.vorschlaege.size(), 5);
        QCOMPARE(m_waechter.vorschlaege[4], home());
        QCOMPARE(Optionen.LetzterDateiOrdner, ordner);
        MM_SCHRITT(meldungenUndFensterLeer());
        QCOMPARE(Album.Name, QStringLiteral("Reise nach Köln"));
        QCOMPARE(seitenliste(), (QStringList{"Seite1|Seite1.apg", "Möwen am Strand|Möwen am Strand.apg",
                                             "Abend in Köln|Abend in Köln.apg"}));
        QCOMPARE(explorerSeiten(main), (QStringList{"Seite1", "Möwen am Strand", "Abend in Köln"}));
        QCOMPARE(fenstertitel(), QStringList{QStringLiteral("Seite1")});
        MM_SCHRITT(doppelklick(main, 2));
        MM_SCHRITT(doppelklick(main, 3));
        MM_SCHRITT(meldungenUndFensterLeer());
        QCOMPARE(fenstertitel(), (QStringList{"Abend in Köln", "Möwen am Strand", "Seite1"}));
        QCOMPARE(benannt<QAction>(SeitenfensterVon(slotVon(2)), QStringLiteral("mnuSeiteEntfernen"))->text(), QStringLiteral("Möwen am Strand entfernen"));
        QCOMPARE(Seitendaten[slotVon(2)].Bilder, seite2.Bilder);
        QCOMPARE(Seitendaten[slotVon(2)].Texte, seite2.Texte);
        // No file of the former names is left behind.
        QCOMPARE(dateienIn(ordner),
                 (QStringList{"Abend in Köln.apg", "Möwen am Strand.apg", "Reise nach Köln.apr", "Seite1.apg", "daten.js"}));
        QVERIFY(!hatUngespeicherteAenderungen());
        MM_SCHRITT(beende(main));
    }
};

MM_QTEST_REGISTER(tst_smoke_album, TstSmokeAlbum)
#include "tst_smoke_album.moc"
