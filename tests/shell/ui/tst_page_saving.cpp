// Covers: src/pagewindow/main_window_services.cpp, src/shell/main_window_ui.cpp, src/platform/safe_file.cpp, src/album/album_open.cpp,
//   src/album/page_open.cpp
// Saving, closing and removing a page from its window's menus in the main window, with the
// message box and the save dialog answered by test doubles; the template windows; the picture
// browser's flag around a close.

#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_model.h"
#include "album/album_open.h"
#include "elements/picture_control.h"
#include "elements/core/stacking_list.h"
#include "elements/panorama_viewer.h"
#include "platform/record_io.h"
#include "platform/safe_file.h"
#include "base/dialog_filter.h"
#include "base/globals.h"
#include "base/message.h"
#include "common/cut_jpeg.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/read_only_folder.h"
#include "common/page_window_controls.h"
#include "common/shared_files.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "common/file_dialog_stand_in.h"
#include "common/main_window_fixture.h"
#include "common/modal_helper.h"
#include "dialogs/background_dialog.h"
#include "elements/core/stacking_list.h"
#include "htmlexport/page_html.h"
#include "htmlexport/search_database.h"
#include "picture/refusal_reasons.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"
#include "shell/album_explorer.h"
#include "elements/button_faces.h"
#include "shell/main_window_ui.h"
#include "shell/program_services.h"
#include "shell/resource_gauges.h"
#include "shell/unsaved_changes.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

#include <deque>

using namespace hauptfenstertest;

namespace {

// The main window's own album interface with the save dialog answered by the test.
using SpeicherUi = Dateidialogersatz<HauptfensterUi>;

QAction *aktion(const QWidget *w, const char *name)
{
    return benannt<QAction>(w, QString::fromLatin1(name));
}

void markiereGeaendert(int s)
{
    Seitendaten[s].Hintergrundfarbe = 0x123456;
    SeitenStatusListe[s].Geaendert = -1;
    Album.Geaendert = -1;
}

} // namespace

class TstPageSaving : public QObject {
    Q_OBJECT

    Meldungsrekorder rekorder;
    QPointer<frmMDI> m;
    std::unique_ptr<SpeicherUi> ui;
    QString ordner;

    bool starteMitSeite()
    {
        m = hauptfenstertest::starteMitSeite();
        if (!m)
            return false;
        ui = std::make_unique<SpeicherUi>(m);
        setzeAlbumUi(ui.get());
        return true;
    }

    static frmNotePad *seite(int p) { return SeitenfensterVon(Album.Seiten[p].Fensterindex); }

    // The template window of the explorer node (Seitenvorlage or Umschlagvorlage), opened.
    frmNotePad *vorlagenfenster(const QString &knoten)
    {
        auto *baum = benannt<QTreeWidget>(m, QStringLiteral("AlbumExplorer"));
        const auto gefunden = baum->findItems(knoten, Qt::MatchExactly | Qt::MatchRecursive);
        if (gefunden.isEmpty())
            return nullptr;
        baum->setCurrentItem(gefunden.first());
        m->AlbumExplorer_DblClick();
        for (frmNotePad *w : AlleSeitenfenster()) {
            if (w->istVorlage() && w->windowTitle().compare(knoten, Qt::CaseInsensitive) == 0)
                return w;
        }
        return nullptr;
    }

    QStringList fragen() const
    {
        QStringList l;
        for (const auto &f : rekorder.meldungen)
            l << f.text;
        return l;
    }

    // Three pages written into the folder, each with a search box that its rebuild selects;
    // Seite2 in front; every page and the album changed.
    bool dreiSeitenMitSeite2VorneGeaendert()
    {
        if (!starteMitSeite() || NeueSeite(QString(), false) == 0 || NeueSeite(QString(), false) == 0)
            return false;
        Album.Verzeichnis = ordner;
        Album.Datei = QStringLiteral("Test.apr");
        Album.Name = QStringLiteral("Test");
        for (int p = 1; p <= 3; ++p) {
            const int slot = Album.Seiten[p].Fensterindex;
            Seitendaten[slot].Suchmaschinen.redim(0, 1);
            SuchmaschineTyp &f = Seitendaten[slot].Suchmaschinen[1];
            f.Left = 40;
            f.Top = 200;
            f.Width = 120;
            f.Height = 30;
            SetzeEbene(slot, 1, QStringLiteral("suchmaschine"), QStringLiteral("neu"));
            seite(p)->NeuZeichnen();
            if (!SpeicherDatei(ordner + Album.Seiten[p].Name + QStringLiteral(".apg"), slot))
                return false;
            markiereGeaendert(slot);
        }
        if (!SpeicherDatei(ordner + Album.Datei, 0))
            return false;
        Album.Geaendert = -1;
        hauptfenster().aktiviereKind(seite(2));
        testenv::deliverPendingEvents();
        return gezeigteSeite(m) == QLatin1String("Seite2");
    }

    // Closes the page window w and opens the page "Wald" again in w.
    void oeffneWaldNeu(QPointer<frmNotePad> &w)
    {
        aktion(w, "mnuFClose")->trigger();
        QTRY_VERIFY(!w);
        m->GeheZuSeite(QStringLiteral("Wald"), 0);
        w = seite(1);
    }

    static QImage gruenesBild()
    {
        QImage bild(QSize(120, 80), QImage::Format_RGB32);
        bild.fill(QColor(30, 160, 60));
        return bild;
    }

private Q_SLOTS:
    void init()
    {
        beginneMitSeiten(rekorder);
        ordner = testenv::root() + QStringLiteral("seiten/");
        QDir(ordner).removeRecursively();
        QVERIFY(QDir().mkpath(ordner));
    }

    void cleanup()
    {
        beendeMitSeiten();
        ui.reset();
    }

    void savingTheAlbumKeepsThePageTheUserWasOnInFront()
    {
        QVERIFY(dreiSeitenMitSeite2VorneGeaendert());
        QVERIFY(AlbumSpeichern(false));
        testenv::deliverPendingEvents();
        for (int p = 1; p <= 3; ++p)
            QCOMPARE(SeitenStatusListe[Album.Seiten[p].Fensterindex].Geaendert, qint16(0));
        QCOMPARE(Album.Geaendert, qint16(0));
        QCOMPARE(gezeigteSeite(m), QStringLiteral("Seite2"));
        QVERIFY(rekorder.meldungen.empty());
        QVERIFY(ui->aufrufe.isEmpty());
    }

    void anAlbumInASharedFolderKeepsWhoMayUseItsFiles()
    {
        MM_QTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
        installiereSuchdateiErzeuger();
        const auto zurueck = qScopeGuard([] {
            setzeSuchdateiErzeuger({});
            simulateForeignOwner(false);
        });
        QVERIFY(dreiSeitenMitSeite2VorneGeaendert());
        QVERIFY(AlbumSpeichern(false));
        // Every file of the album as a shared folder holds it (as the administrator: the
        // files of another user and of the group).
        const QStringList dateien{ordner + QStringLiteral("Seite1.apg"), ordner + QStringLiteral("Seite2.apg"),
                                  ordner + QStringLiteral("Seite3.apg"), ordner + QStringLiteral("Test.apr"),
                                  ordner + QStringLiteral("daten.js")};
        std::vector<geteilt::Zugang> vorher;
        for (const QString &d : dateien) {
            QCOMPARE(geteilt::mache(d), QString());
            vorher.push_back(geteilt::zugangVon(d));
            QVERIFY(vorher.back().acl.contains(geteilt::aclEintrag()));
        }
        // Saved by a member of the group: as the new files can take all that over, they do;
        // where they cannot, the old files are rewritten in place.
        for (const bool anOrt : {false, true}) {
            simulateForeignOwner(anOrt);
            std::vector<ino_t> inodes;
            for (const QString &d : dateien)
                inodes.push_back(geteilt::inode(d));
            for (int p = 1; p <= 3; ++p)
                markiereGeaendert(Album.Seiten[p].Fensterindex);
            QVERIFY(AlbumSpeichern(false));
            QVERIFY(rekorder.meldungen.empty());
            for (size_t i = 0; i < size_t(dateien.size()); ++i) {
                const geteilt::Zugang z = geteilt::zugangVon(dateien[qsizetype(i)]);
                QVERIFY2(z == vorher[i], qPrintable(dateien[qsizetype(i)] + QStringLiteral(": ") + z.acl));
                if (anOrt)
                    QCOMPARE(geteilt::inode(dateien[qsizetype(i)]), inodes[i]);
            }
            QCOMPARE(QDir(ordner).entryList(QDir::Files | QDir::Hidden).size(), dateien.size());
        }
    }

    void aBackgroundForAllPagesKeepsThePageTheUserWasOnInFront()
    {
        QVERIFY(dreiSeitenMitSeite2VorneGeaendert());
        modalhelper::wennOffen<FrmFrageHintergrund>([](FrmFrageHintergrund *d) {
            benannt<QCheckBox>(d, "chkAlleSeiten")->setChecked(true);
            d->OK_Click();
        });
        aktion(seite(2), "mnuHintergrung")->trigger();
        testenv::deliverPendingEvents();
        // Every open page was rebuilt with the background of the page the dialog came from.
        const qint32 farbe = Seitendaten[seite(2)->Tag()].Hintergrundfarbe;
        for (int p = 1; p <= 3; ++p)
            QCOMPARE(Seitendaten[Album.Seiten[p].Fensterindex].Hintergrundfarbe, farbe);
        QCOMPARE(gezeigteSeite(m), QStringLiteral("Seite2"));
        QVERIFY(rekorder.meldungen.empty());
    }

    void anUnchangedPageClosesWithoutAQuestion()
    {
        QVERIFY(starteMitSeite());
        aktion(seite(1), "mnuFClose")->trigger();
        QTRY_VERIFY(AlleSeitenfenster().isEmpty());
        QVERIFY(rekorder.meldungen.empty());
        QVERIFY(ui->aufrufe.isEmpty());
        QVERIFY(!NurExplorer);
    }

    void closingAChangedPageAsksAndFollowsTheAnswer()
    {
        QVERIFY(starteMitSeite());
        QPointer<frmNotePad> w = seite(1);
        const int s = w->Tag();
        markiereGeaendert(s);

        // "Abbrechen": the window stays, and so does the picture browser's flag, either way.
        for (const bool vorher : {false, true}) {
            NurExplorer = vorher;
            rekorder.antworten = {meldung::Abbrechen};
            aktion(w, "mnuFClose")->trigger();
            QCOMPARE(fragen().size(), 1);
            QCOMPARE(fragen().last(), QStringLiteral("Der Inhalt in [Seite1] wurde geändert.\r\nÄnderungen speichern?"));
            QCOMPARE(rekorder.meldungen.back().style, meldung::JaNeinAbbrechen | meldung::Ausruf);
            QCOMPARE(rekorder.meldungen.back().title, QStringLiteral("MirvoMirvo [Album]"));
            QVERIFY(w);
            QCOMPARE(NurExplorer, vorher);
            rekorder.meldungen.clear();
        }

        // A write that fails keeps the window and its changes.
        NurExplorer = false;
        rekorder.antworten = {meldung::Ja};
        ui->antworten = {testenv::root() + QStringLiteral("fehlt/nirgends/Seite1.apg")};
        aktion(w, "mnuFClose")->trigger();
        QVERIFY(w);
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(-1));
        QVERIFY(fragen().last().startsWith(QStringLiteral("Fehler beim schreiben der Datei")));
        QVERIFY(!NurExplorer);

        // "Nein": the window closes and nothing is written; the free slot keeps its flag.
        rekorder.meldungen.clear();
        ui->aufrufe.clear();
        rekorder.antworten = {meldung::Nein};
        aktion(w, "mnuFClose")->trigger();
        QTRY_VERIFY(!w);
        QCOMPARE(fragen().size(), 1);
        QVERIFY(ui->aufrufe.isEmpty());
        QCOMPARE(SeitenStatusListe[s].Frei, qint16(-1));
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(-1));
        QCOMPARE(Album.Seiten[1].Fensterindex, qint16(0));
        QVERIFY(!NurExplorer);
    }

    void aPageSavedAsReiseTakesTheName()
    {
        QVERIFY(starteMitSeite());
        frmNotePad *w = seite(1);
        const int s = w->Tag();
        // Saved under a name even unchanged; the dialog proposes the caption in the folder of
        // the album (here none yet: the pictures folder).
        ui->antworten = {ordner + QStringLiteral("Reise")};
        aktion(w, "mnuFSaveAs")->trigger();
        QCOMPARE(ui->aufrufe.size(), 1);
        QVERIFY(ui->aufrufe[0].startsWith(QStringLiteral("save 4 ")) && ui->aufrufe[0].endsWith(QStringLiteral("/Seite1")));
        QVERIFY(QFileInfo::exists(ordner + QStringLiteral("Reise.apg")));
        QCOMPARE(Album.Seiten[1].Name, QStringLiteral("Reise"));
        QCOMPARE(Album.Seiten[1].Datei, QStringLiteral("Reise.apg"));
        QCOMPARE(Album.Verzeichnis, ordner);
        QCOMPARE(w->windowTitle(), QStringLiteral("Reise"));
        QCOMPARE(benannt<QAction>(w, "mnuSeiteEntfernen")->text(), QStringLiteral("Reise entfernen"));
        QCOMPARE(benannt<QTreeWidget>(m, QStringLiteral("AlbumExplorer"))->topLevelItem(0)->child(0)->text(0), QStringLiteral("Reise"));
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(0));

        // "Seite speichern" writes a changed page into its file without a dialog, and does
        // nothing for an unchanged one.
        aktion(w, "mnuFSave")->trigger();
        QCOMPARE(ui->aufrufe.size(), 1);
        markiereGeaendert(s);
        aktion(w, "mnuFSave")->trigger();
        QCOMPARE(ui->aufrufe.size(), 1);
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(0));
        SeiteTyp gelesen;
        bool alt = false;
        QVERIFY(leseSeitenDatei(ordner + QStringLiteral("Reise.apg"), gelesen, alt).ok());
        QCOMPARE(gelesen.Hintergrundfarbe, qint32(0x123456));

        // A cancelled dialog says so for "Seite speichern", and nothing for "unter".
        QFile::remove(ordner + QStringLiteral("Reise.apg"));
        markiereGeaendert(s);
        aktion(w, "mnuFSave")->trigger();
        QCOMPARE(fragen(), QStringList{QStringLiteral("Sie haben das Speichern von noch nicht gespeicherten Seiten abgebrochen")});
        aktion(w, "mnuFSaveAs")->trigger();
        QCOMPARE(fragen().size(), 1);
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(-1));
    }

    // "Seite speichern unter" with the HTML type writes the page's HTML into the file the dialog
    // asked about, not a page file beside it; the page keeps its entry, name and changed flag.
    void aPageSavedAsHtmlWritesTheFileTheDialogNamed()
    {
        installiereSeitenHtmlSchreiber();
        QVERIFY(starteMitSeite());
        frmNotePad *w = seite(1);
        const int s = w->Tag();
        const Seiteneintrag vorher = Album.Seiten[1];
        for (const QString &name : {QStringLiteral("B.htm"), QStringLiteral("C.html")}) {
            // The dialog has asked about replacing the file that is there.
            QFile alt(ordner + name);
            QVERIFY(alt.open(QIODevice::WriteOnly));
            alt.write("old");
            alt.close();
            markiereGeaendert(s);
            ui->antworten = {ordner + name};
            aktion(w, "mnuFSaveAs")->trigger();
            QVERIFY2(fragen().isEmpty(), qPrintable(fragen().join(QLatin1Char('|'))));
            QVERIFY(!QFileInfo::exists(ordner + name + QStringLiteral(".apg")));
            QFile html(ordner + name);
            QVERIFY(html.open(QIODevice::ReadOnly));
            QVERIFY2(html.readAll().toLower().contains("<html"), qPrintable(name));
            QCOMPARE(Album.Seiten[1].Name, vorher.Name);
            QCOMPARE(Album.Seiten[1].Datei, vorher.Datei);
            QCOMPARE(w->windowTitle(), QStringLiteral("Seite1"));
            QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(-1));
        }
        // No page file was written beside the HTML (the page's pictures may be).
        QVERIFY2(QDir(ordner).entryList({QStringLiteral("*.apg")}, QDir::Files).isEmpty(),
                 qPrintable(QDir(ordner).entryList(QDir::Files).join(QLatin1Char(' '))));
    }

    // HTML is written for a name ending in ".htm" or ".html", or when the HTML type is chosen; a
    // name that ends in "html" or "htm" without the dot is a page file like any other.
    void onlyADottedEndingOrTheHtmlTypeWritesHtml()
    {
        installiereSeitenHtmlSchreiber();
        QVERIFY(starteMitSeite());
        frmNotePad *w = seite(1);
        const int s = w->Tag();
        const struct {
            QString getippt;
            int typ; // the type left chosen in the dialog
            QString datei;
            bool html;
        } faelle[] = {
            {QStringLiteral("Seitehtml"), 4, QStringLiteral("Seitehtml.apg"), false},
            {QStringLiteral("Bhtm"), 1, QStringLiteral("Bhtm.apg"), false},
            {QStringLiteral("Neu"), dialogfilter::kAlbumListHtml, QStringLiteral("Neu.htm"), true},
            {QStringLiteral("Neu.apg"), dialogfilter::kAlbumListHtml, QStringLiteral("Neu.apg.htm"), true},
            {QStringLiteral("Gross.HTML"), 4, QStringLiteral("Gross.HTML"), true},
            {QStringLiteral("Alle.htm"), 1, QStringLiteral("Alle.htm"), true},
        };
        for (const auto &f : faelle) {
            const Seiteneintrag vorher = Album.Seiten[1];
            markiereGeaendert(s);
            ui->antworten = {ordner + f.getippt};
            ui->typen = {f.typ};
            aktion(w, "mnuFSaveAs")->trigger();
            QVERIFY2(fragen().isEmpty(), qPrintable(fragen().join(QLatin1Char('|'))));
            QVERIFY2(QFileInfo(ordner + f.datei).isFile(), qPrintable(f.datei));
            QFile datei(ordner + f.datei);
            QVERIFY(datei.open(QIODevice::ReadOnly));
            const QByteArray inhalt = datei.readAll();
            QCOMPARE(inhalt.toLower().contains("<html"), f.html);
            if (f.html) {
                // The page keeps its file, name and changed flag.
                QCOMPARE(Album.Seiten[1].Datei, vorher.Datei);
                QCOMPARE(Album.Seiten[1].Name, vorher.Name);
                QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(-1));
            } else {
                SeiteTyp gelesen;
                bool alt = false;
                QVERIFY(leseSeitenDatei(ordner + f.datei, gelesen, alt).ok());
                QCOMPARE(Album.Seiten[1].Datei, f.datei);
                QCOMPARE(w->windowTitle(), f.getippt);
                QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(0));
            }
        }
        // Nothing but these files (and the pages' pictures and scripts) was written.
        QStringList geschrieben = QDir(ordner).entryList({QStringLiteral("*.apg"), QStringLiteral("*.htm*"),
                                                          QStringLiteral("*.HTM*"), QStringLiteral("*html")},
                                                         QDir::Files);
        geschrieben.sort();
        QStringList erwartet;
        for (const auto &f : faelle)
            erwartet << f.datei;
        erwartet.sort();
        QCOMPARE(geschrieben, erwartet);
    }

    void picturesNamedInOtherScriptsComeBackWholeAndAMissingOneShowsItsName()
    {
        QVERIFY(starteMitSeite());
        QPointer<frmNotePad> w = seite(1);
        const QString omega = ordner + QStringLiteral("Ωmega.jpg");
        const QString wald = ordner + QStringLiteral("Лес.jpg");
        for (const QString &datei : {omega, wald}) {
            QVERIFY(gruenesBild().save(datei, "JPG"));
        }
        w->starteBilderstapel({omega, wald}, 40, 40);
        w->tmrBilderEinfuegen_Timer();
        QCOMPARE(Seitendaten[w->Tag()].Bilder[1].Datei, omega);
        QCOMPARE(Seitendaten[w->Tag()].Bilder[2].Datei, wald);

        // Saved without a question: nothing of the names is lost.
        ui->antworten = {ordner + QStringLiteral("Wald")};
        aktion(w, "mnuFSaveAs")->trigger();
        QCOMPARE(fragen(), QStringList{});
        QByteArray bytes;
        QVERIFY(recordfile::readAll(ordner + QStringLiteral("Wald.apg"), bytes));
        // Older readers find the names as they always wrote them.
        QVERIFY(bytes.contains("?mega.jpg"));
        QVERIFY(bytes.contains("/???.jpg"));

        oeffneWaldNeu(w);
        QVERIFY(w);
        for (int i : {1, 2}) {
            QVERIFY(image1(w, i));
            QVERIFY(!image1(w, i)->Picture().isNull());
            QCOMPARE(image1(w, i)->FehlendeDatei(), QString());
        }
        QCOMPARE(Seitendaten[w->Tag()].Bilder[1].Datei, omega);
        QCOMPARE(Seitendaten[w->Tag()].Bilder[2].Datei, wald);
        QCOMPARE(fragen(), QStringList{});

        // A picture whose file has gone shows as missing, by its name, not as a black box.
        QVERIFY(QFile::remove(wald));
        oeffneWaldNeu(w);
        QVERIFY(w);
        QCOMPARE(image1(w, 2)->FehlendeDatei(), QStringLiteral("Лес.jpg"));
        const QImage gezeigt = image1(w, 2)->grab().toImage();
        QCOMPARE(gezeigt.pixelColor(gezeigt.width() / 2, 3), QColor(0xe0, 0xe0, 0xe0));
        QCOMPARE(Seitendaten[w->Tag()].Bilder[2].Datei, wald);
        QCOMPARE(image1(w, 1)->FehlendeDatei(), QString());
    }

    // Opening an album names in one message what its check of every page finds by the headers (a
    // file gone, one its user may not read, one that holds no picture), each with its pages; what
    // only the first page's decoding finds (data cut short) once after that page is shown. A page
    // opened later names nothing again.
    void openingAnAlbumNamesItsUnreadablePicturesOnceWithTheirReasons()
    {
        QVERIFY(starteMitSeite());
        QVERIFY(NeueSeite(QString(), false) > 0);
        const QString gut = ordner + QStringLiteral("gut.jpg");
        const QString kaputt = ordner + QStringLiteral("kaputt.jpg");
        const QString weg = ordner + QStringLiteral("weg.jpg");
        const QString gesperrt = ordner + QStringLiteral("gesperrt.jpg");
        const QString worte = ordner + QStringLiteral("worte.png");
        QVERIFY(gruenesBild().save(gut, "JPG"));
        QVERIFY(gruenesBild().save(gesperrt, "JPG"));
        QVERIFY(schreibeAbgeschnittenesJpeg(kaputt));
        {
            QFile f(worte);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("nur Worte") > 0);
        }
        // Page 1: the damaged file twice, a file that is gone and one its user may not read;
        // page 2: that file again and a file of words.
        const QList<QStringList> dateienDerSeiten{{gut, kaputt, kaputt, weg, gesperrt}, {gesperrt, worte}};
        for (int p = 1; p <= 2; ++p) {
            const int slot = Album.Seiten[p].Fensterindex;
            const QStringList &dateien = dateienDerSeiten[p - 1];
            Seitendaten[slot].Bilder.redim(0, int(dateien.size()));
            for (int i = 1; i <= dateien.size(); ++i) {
                BildTyp &b = Seitendaten[slot].Bilder[i];
                b.Datei = dateien[i - 1];
                b.Left = qint16(10 + 130 * (i - 1));
                b.Top = 10;
                b.Width = 120;
                b.Height = 80;
            }
            QVERIFY(SpeicherDatei(ordner + Album.Seiten[p].Name + QStringLiteral(".apg"), slot));
            Album.Seiten[p].Verzeichnis = ordner;
            Album.Seiten[p].Datei = Album.Seiten[p].Name + QStringLiteral(".apg");
            SeitenStatusListe[slot].Geaendert = 0;
        }
        Album.Verzeichnis = ordner;
        Album.Datei = QStringLiteral("Test.apr");
        Album.Name = QStringLiteral("Test");
        Album.Geaendert = -1;
        QVERIFY(SpeicherDatei(ordner + Album.Datei, 0));
        QVERIFY(QFile::setPermissions(gesperrt, QFileDevice::Permissions()));
        const auto freigeben = qScopeGuard([&] { QFile::setPermissions(gesperrt, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
        rekorder.meldungen.clear();

        const nurlesen::RechteBinden binden;
        QVERIFY(nurlesen::unlesbar(gesperrt));
        QVERIFY2(albumOeffnen(ordner + QStringLiteral("Test.apr")), qPrintable(fragen().join(QLatin1Char('|'))));
        frmNotePad *w = seite(1);
        QVERIFY(w);
        QCOMPARE(image1(w, 2)->UnlesbareDatei(), QStringLiteral("kaputt.jpg"));
        QCOMPARE(image1(w, 4)->FehlendeDatei(), QStringLiteral("weg.jpg"));
        QCOMPARE(image1(w, 5)->UnlesbareDatei(), QStringLiteral("gesperrt.jpg"));
        const QString grund = image1(w, 2)->Ladefehler();
        QVERIFY2(grund.startsWith(refusal::cutShort(QString())), qPrintable(grund));
        QVERIFY2(image1(w, 5)->Ladefehler().startsWith(refusal::cannotOpen(QString())), qPrintable(image1(w, 5)->Ladefehler()));
        // First the check of every page: the gone file, then the unreadable ones with their pages;
        // then, once the page is shown, the damaged one once with its reason.
        QCOMPARE(fragen().size(), 2);
        const QStringList zeilen = fragen()[0].split(QChar(13));
        QCOMPARE(zeilen.size(), 6);
        QCOMPARE(zeilen.mid(0, 4), (QStringList{QStringLiteral("Diese Bilder wurden nicht gefunden:"),
                                               weg + QStringLiteral(" (1 Seite: ") + Album.Seiten[1].Name + QLatin1Char(')'),
                                               QString(), QStringLiteral("Diese Bilder können nicht gelesen werden:")}));
        QVERIFY2(zeilen[4].startsWith(gesperrt + QStringLiteral(" (2 Seiten): ") + refusal::cannotOpen(QString())),
                 qPrintable(zeilen[4]));
        QVERIFY2(zeilen[5].startsWith(worte + QStringLiteral(" (1 Seite: ") + Album.Seiten[2].Name + QStringLiteral("): ")
                                      + refusal::notAPicture(QString())),
                 qPrintable(zeilen[5]));
        QCOMPARE(fragen()[1], QStringLiteral("Dieses Bild kann nicht gelesen werden:") + QChar(13) + kaputt
                                  + QStringLiteral(": ") + grund);

        // Shown again, the page names nothing more: its boxes say it; nor does the second page
        // when it is opened.
        w->NeuZeichnen();
        QCOMPARE(image1(w, 3)->UnlesbareDatei(), QStringLiteral("kaputt.jpg"));
        QString pfad;
        SeiteOeffnen(2, pfad, false);
        frmNotePad *zwei = seite(2);
        QVERIFY(zwei);
        QCOMPARE(image1(zwei, 1)->UnlesbareDatei(), QStringLiteral("gesperrt.jpg"));
        QCOMPARE(image1(zwei, 2)->UnlesbareDatei(), QStringLiteral("worte.png"));
        QCOMPARE(fragen().size(), 2);
    }

    void panoramaLinksBackgroundAndMusicNamedInOtherScriptsComeBackWhole()
    {
        QVERIFY(starteMitSeite());
        QPointer<frmNotePad> w = seite(1);
        const QString wald = ordner + QStringLiteral("Лес.jpg");
        const QString sturm = ordner + QStringLiteral("Ωmega_Sturm.jpg");
        const QString lied = ordner + QStringLiteral("Песня.mid");
        for (const QString &datei : {wald, sturm}) {
            QVERIFY(gruenesBild().save(datei, "JPG"));
        }
        SeiteTyp &p = Seitendaten[w->Tag()];
        p.Hintergrund = wald;
        p.Musik = lied;
        p.Navigation.ButtonVor = sturm;
        p.Panoramen.redim(0, 1);
        p.Panoramen[1].Left = 200;
        p.Panoramen[1].Top = 150;
        p.Panoramen[1].Width = 120;
        p.Panoramen[1].Height = 80;
        p.Panoramen[1].BildAnzahl = 1;
        p.Panoramen[1].Bilder[0].Bilddatei = wald;
        p.Panoramen[1].Bilder[0].Zoomstart = QStringLiteral("Full");
        p.Panoramen[1].Bilder[1].Bilddatei = sturm;
        p.Bilder.redim(0, 1);
        p.Bilder[1].Left = 20;
        p.Bilder[1].Top = 150;
        p.Bilder[1].Width = 60;
        p.Bilder[1].Height = 40;
        p.Bilder[1].Datei = sturm;
        p.Bilder[1].Link = wald;
        p.Texte.redim(0, 1);
        p.Texte[1].Left = 20;
        p.Texte[1].Top = 250;
        p.Texte[1].Text = QStringLiteral("zum Wald");
        p.Texte[1].Schrift.Name = QStringLiteral("Arial");
        p.Texte[1].Schrift.Groesse = 10;
        p.Texte[1].Link = sturm;
        BaueEbenenListe(w->Tag());
        w->NeuZeichnen();
        SeitenStatusListe[w->Tag()].Geaendert = -1;

        // Saved without a question: nothing of the names is lost.
        ui->antworten = {ordner + QStringLiteral("Wald")};
        aktion(w, "mnuFSaveAs")->trigger();
        QCOMPARE(fragen(), QStringList{});

        oeffneWaldNeu(w);
        QVERIFY(w);
        const SeiteTyp &q = Seitendaten[w->Tag()];
        QCOMPARE(q.Hintergrund, wald);
        QCOMPARE(q.Musik, lied);
        QCOMPARE(q.Navigation.ButtonVor, sturm);
        QCOMPARE(q.Panoramen[1].Bilder[0].Bilddatei, wald);
        QCOMPARE(q.Panoramen[1].Bilder[1].Bilddatei, sturm);
        QCOMPARE(q.Bilder[1].Link, wald);
        QCOMPARE(q.Texte[1].Link, sturm);
        QVERIFY(orbik1(w, 1));
        QTRY_VERIFY(!orbik1(w, 1)->Picture().isNull());
        QCOMPARE(orbik1(w, 1)->FehlendeDatei(), QString());
        QCOMPARE(fragen(), QStringList{});

        // A panorama picture whose file has gone shows as missing, by its name, not all black.
        QVERIFY(QFile::remove(wald));
        oeffneWaldNeu(w);
        QVERIFY(w);
        QTRY_COMPARE(orbik1(w, 1)->FehlendeDatei(), QStringLiteral("Лес.jpg"));
        const QImage gezeigt = orbik1(w, 1)->grab().toImage();
        QCOMPARE(gezeigt.pixelColor(gezeigt.width() / 2, 3), QColor(0xe0, 0xe0, 0xe0));
        QCOMPARE(Seitendaten[w->Tag()].Panoramen[1].Bilder[0].Bilddatei, wald);
    }

    void aTemplateWindowSavesIntoItsTemplateAndWritesOnlyCopies()
    {
        QVERIFY(starteMitSeite());
        frmNotePad *v = vorlagenfenster(QStringLiteral("Seitenvorlage"));
        QVERIFY(v);
        const int s = v->Tag();
        Album.Geaendert = 0;
        markiereGeaendert(s);
        Album.Geaendert = 0;

        aktion(v, "mnuFSave")->trigger();
        QVERIFY(ui->aufrufe.isEmpty());
        QCOMPARE(Album.Seitenvorlage, Seitendaten[s]);
        QCOMPARE(Album.Geaendert, qint16(-1));
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(0));
        QCOMPARE(v->windowTitle(), SeitenvorlageCaption());

        // Under a name: a page file, and the window stays the template's with its changes.
        const SeiteTyp vorlage = Album.Seitenvorlage;
        Seitendaten[s].Hintergrundfarbe = 0x654321;
        SeitenStatusListe[s].Geaendert = -1;
        ui->antworten = {ordner + QStringLiteral("Kopie")};
        aktion(v, "mnuFSaveAs")->trigger();
        QVERIFY(QFileInfo::exists(ordner + QStringLiteral("Kopie.apg")));
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(-1));
        QCOMPARE(v->windowTitle(), SeitenvorlageCaption());
        QVERIFY(v->istVorlage());
        QCOMPARE(Album.Seitenanzahl, qint16(1));
        QCOMPARE(Album.Seitenvorlage, vorlage);

        // Another child becoming active takes the changes into the template.
        Album.Geaendert = 0;
        m->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(seite(1)->parentWidget()));
        QCOMPARE(Album.Seitenvorlage.Hintergrundfarbe, qint32(0x654321));
        QCOMPARE(Album.Geaendert, qint16(-1));
        QVERIFY(rekorder.meldungen.empty());
    }

    void copiesIntoTheTemplatesMarkTheAlbumChanged()
    {
        QVERIFY(starteMitSeite());
        frmNotePad *w = seite(1);
        const int s = w->Tag();
        Seitendaten[s].Hintergrundfarbe = 0x0000FF;
        Album.Geaendert = 0;
        aktion(w, "mnuZurUmschlagvorlage")->trigger();
        QCOMPARE(Album.Umschlagvorlage, Seitendaten[s]);
        QCOMPARE(Album.Geaendert, qint16(-1));
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(0));

        // An open template window shows the page from then on: closing it keeps the copy.
        frmNotePad *v = vorlagenfenster(QStringLiteral("Seitenvorlage"));
        QVERIFY(v);
        Album.Geaendert = 0;
        aktion(w, "mnuZurSeitenvorlage")->trigger();
        QCOMPARE(Album.Seitenvorlage, Seitendaten[s]);
        QCOMPARE(Album.Geaendert, qint16(-1));
        QCOMPARE(Seitendaten[v->Tag()], Seitendaten[s]);
        aktion(v, "mnuFClose")->trigger();
        QTRY_COMPARE(AlleSeitenfenster().size(), 1);
        QCOMPARE(Album.Seitenvorlage.Hintergrundfarbe, qint32(0x0000FF));
        QVERIFY(rekorder.meldungen.empty());
    }

    void removingTheOnlyPageKeepsItsFile()
    {
        QVERIFY(starteMitSeite());
        QPointer<frmNotePad> w = seite(1);
        ui->antworten = {ordner + QStringLiteral("Einzig")};
        aktion(w, "mnuFSaveAs")->trigger();
        QVERIFY(QFileInfo::exists(ordner + QStringLiteral("Einzig.apg")));
        Album.Geaendert = 0;
        aktion(w, "mnuSeiteEntfernen")->trigger();
        QTRY_VERIFY(!w);
        QCOMPARE(Album.Seitenanzahl, qint16(0));
        QCOMPARE(Album.Seiten.ubound(), 0);
        QCOMPARE(Album.Geaendert, qint16(-1));
        QVERIFY(QFileInfo::exists(ordner + QStringLiteral("Einzig.apg")));
        QCOMPARE(benannt<QTreeWidget>(m, QStringLiteral("AlbumExplorer"))->topLevelItem(0)->childCount(), 0);
        QVERIFY(rekorder.meldungen.empty());
    }

    void removingAChangedPageAsksFirst()
    {
        QVERIFY(starteMitSeite());
        QPointer<frmNotePad> w = seite(1);
        markiereGeaendert(w->Tag());
        // Cancelled: the page stays, and the user is told.
        rekorder.antworten = {meldung::Abbrechen};
        aktion(w, "mnuSeiteEntfernen")->trigger();
        QVERIFY(w);
        QCOMPARE(Album.Seitenanzahl, qint16(1));
        QCOMPARE(fragen().last(), QStringLiteral("Sie haben das Speichern von noch nicht gespeicherten Seiten abgebrochen"));
        // "Ja" saves it first, then it goes without a second question.
        rekorder.meldungen.clear();
        rekorder.antworten = {meldung::Ja};
        ui->antworten = {ordner + QStringLiteral("Gesichert")};
        aktion(w, "mnuSeiteEntfernen")->trigger();
        QTRY_VERIFY(!w);
        QCOMPARE(fragen().size(), 1);
        QCOMPARE(Album.Seitenanzahl, qint16(0));
        QVERIFY(QFileInfo::exists(ordner + QStringLiteral("Gesichert.apg")));
    }

    void closingTheMainWindowAfterDiscardingAsksNoPage()
    {
        QVERIFY(starteMitSeite());
        aktion(seite(1), "mnuFNew")->trigger();
        markiereGeaendert(Album.Seiten[1].Fensterindex);
        markiereGeaendert(Album.Seiten[2].Fensterindex);
        modalhelper::wennOffen<FrmUngespFiles>([](FrmUngespFiles *d) { benannt<GrafikButton>(d, "Nein")->click(); });
        m->close();
        QTRY_VERIFY(!m);
        QVERIFY(rekorder.meldungen.empty());
        QVERIFY(ui->aufrufe.isEmpty());
        QVERIFY(QDir(ordner).isEmpty());
        QVERIFY(!NurExplorer);
    }
};

MM_QTEST_REGISTER(tst_page_saving, TstPageSaving)
#include "tst_page_saving.moc"
