// Covers: src/album/album_ui.cpp, src/shell/main_window_ui.cpp
#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "pagewindow/page_play_services.h"
#include "pagewindow/page_window.h"
#include "base/globals.h"
#include "base/message.h"
#include "base/program_options.h"
#include "shell/album_explorer.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/unsaved_changes.h"
#include "elements/button_faces.h"
#include "common/file_dialog_driver.h"
#include "common/modal_helper.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <deque>
#include <memory>

namespace {

// A file that cannot be opened reads as empty, just like an empty one. A test that compares
// contents before and after should make sure that the first reading holds something.
QByteArray lies(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void schreibe(const QString &pfad, const QByteArray &inhalt)
{
    // Opening for writing truncates an existing file. The QFile closes when it goes out of scope,
    // so the bytes are written out before the caller goes on. A failed QVERIFY leaves only this
    // helper, not the test that called it.
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

} // namespace

// Each test works on a real main window and on the global Album, whose pages are counted from 1. A
// page's Fensterindex is the slot of its window in SeitenStatusListe and Seitendaten, or 0 while
// it is closed. The changed flags are -1 for changed and 0 for unchanged; tests set them to 0
// first, so that a later -1 must come from the action under test.
class TstAlbumExplorer : public QObject {
    Q_OBJECT

    QPointer<frmMDI> m_main;
    QString m_ordner; // the album's folder, ending with '/'
    Meldungsrekorder m_rekorder;
    // Short names for the recorder's own lists. They bind to m_rekorder and so have to be declared
    // after it, since members are initialised in the order of their declaration.
    std::vector<AufgezeichneteMeldung> &m_meldungen = m_rekorder.meldungen;
    std::deque<int> &m_antworten = m_rekorder.antworten; // answers of the message box, then 0

    QTreeWidget *baum() const { return benannt<QTreeWidget>(m_main, QStringLiteral("AlbumExplorer")); }
    QToolBar *knopfleiste() const { return benannt<QToolBar>(m_main, QStringLiteral("TbarAlbumExpl")); }
    QTreeWidgetItem *albumKnoten() const { return baum()->topLevelItem(0); }
    // Page numbers start at 1 and child indexes at 0, so page 1 is child 0. The node is looked up
    // on every call, which keeps the tests from holding an item across a rebuild of the tree.
    QTreeWidgetItem *seitenKnoten(int p) const { return albumKnoten()->child(p - 1); }
    QTreeWidgetItem *vorlagenKnoten() const { return baum()->topLevelItem(1); }

    // The album with the pages Seite1 .. SeiteN, all open.
    void dreiSeiten(int n = 3)
    {
        // A new album already has its first page, which is why the loop starts at 2: for three
        // pages it adds two.
        AlbumNeu();
        for (int i = 2; i <= n; ++i)
            QVERIFY(NeueSeite(QString(), false) > 0);
        QCOMPARE(int(Album.Seitenanzahl), n);
        m_meldungen.clear(); // the program folder has no standard template
    }

    // Writes every page and the album "Test.apr" into the album's folder.
    void speichere()
    {
        // Folder and names are set first because the paths below are built from them.
        Album.Verzeichnis = m_ordner;
        Album.Datei = QStringLiteral("Test.apr");
        Album.Name = QStringLiteral("Test");
        for (int i = 1; i <= Album.Seitenanzahl; ++i) {
            // A page is written from the slot of its window, so every page must be open when this
            // helper is called.
            const int s = Album.Seiten[i].Fensterindex;
            QVERIFY(s > 0);
            QVERIFY(SpeicherDatei(m_ordner + Album.Seiten[i].Name + QStringLiteral(".apg"), s));
        }
        Album.Geaendert = -1;
        // Slot 0 writes the album and not a page. It comes after the pages, and the rebuild that
        // follows puts the new album name into the tree.
        QVERIFY(SpeicherDatei(m_ordner + Album.Datei, 0));
        m_main->AktualisiereAlbumExplorer();
    }

    // Edits the label of the node through the tree's own editor, as the user does.
    void bearbeite(QTreeWidgetItem *k, const QString &text)
    {
        baum()->setCurrentItem(k);
        baum()->editItem(k);
        // The tree creates its line edit only when editing starts, so it can be looked up only
        // after editItem().
        auto *zeile = baum()->findChild<QLineEdit *>();
        QVERIFY(zeile);
        zeile->setText(text);
        QTest::keyClick(zeile, Qt::Key_Return);
        // Qt's item delegate commits the text on Return through a queued call. Without this round
        // of the event loop the caller would still see the old name.
        QCoreApplication::processEvents();
    }

    // The text of the label after a rename through AlbumExplorer_AfterLabelEdit, as the tree
    // shows it: the new one, the replaced one, or the old one when cancelled.
    QString benenne(QTreeWidgetItem *k, const QString &neu)
    {
        // The handler is told only the new text, not the node, so the node has to be the current
        // item first.
        baum()->setCurrentItem(k);
        int cancel = 0;
        QString text = neu;
        m_main->AlbumExplorer_AfterLabelEdit(cancel, text);
        // The handler can refuse through cancel or put another text in place of the typed one. It
        // is called without an editor, so the result is worked out from both arguments and not
        // read from the label alone.
        return cancel ? k->text(0) : text;
    }

    // Returns every match instead of the first, so that a test can tell one window from two with
    // the same title.
    QList<QMdiSubWindow *> fensterMitTitel(const QString &titel) const
    {
        QList<QMdiSubWindow *> r;
        for (QMdiSubWindow *sub : m_main->mdiArea()->subWindowList()) {
            if (sub->widget() && sub->widget()->windowTitle() == titel)
                r << sub;
        }
        return r;
    }

    QString aktiverTitel() const
    {
        QWidget *w = m_main->aktivesSeitenfenster();
        return w ? w->windowTitle() : QString();
    }

private Q_SLOTS:
    void init()
    {
        // The program state is reset before the main window is created, and the recorder is
        // installed before anything can show a message.
        AppPfad = fenstertest::setzeProgrammZurueck();
        m_rekorder.installiere();
        m_ordner = testenv::root() + QStringLiteral("album/");
        // Files left by an earlier test would count as existing targets for a rename and upset the
        // tests that count the files in the folder.
        QDir(m_ordner).removeRecursively();
        QVERIFY(QDir().mkpath(m_ordner));
        m_main = new frmMDI(QString());
        m_main->resize(900, 700);
        m_main->show();
    }

    void cleanup()
    {
        // The QPointer is null if the window has already been deleted, and deleting null does
        // nothing. The window goes before the program state is reset, so it is not left running on
        // cleared globals.
        delete m_main;
        fenstertest::setzeProgrammZurueck();
        Meldungsrekorder::entferne();
    }

    void treeShowsAlbumPagesAndTemplates_data()
    {
        QTest::addColumn<int>("seiten");
        QTest::newRow("three pages") << 3;
        QTest::newRow("no pages") << 0;
    }

    void treeShowsAlbumPagesAndTemplates()
    {
        QFETCH(int, seiten);
        // dreiSeiten() cannot make an album without pages, since a new album brings one. For the
        // row with 0 pages, one page is made and then taken out below by setting the count and the
        // array together.
        dreiSeiten(std::max(1, seiten));
        if (seiten == 0) {
            Album.Seitenanzahl = 0;
            Album.Seiten.redimPreserve(0);
        }
        Album.Name = QStringLiteral("Urlaub");
        m_main->AktualisiereAlbumExplorer();

        QCOMPARE(baum()->topLevelItemCount(), 2);
        QTreeWidgetItem *album = albumKnoten();
        QCOMPARE(album->text(0), QStringLiteral("Urlaub"));
        QCOMPARE(AlbumExplorerPane::Rolle(album), Knotenrolle::Album);
        QVERIFY(album->isExpanded());
        QCOMPARE(album->childCount(), seiten);
        for (int p = 1; p <= seiten; ++p) {
            QCOMPARE(seitenKnoten(p)->text(0), QStringLiteral("Seite%1").arg(p));
            QCOMPARE(AlbumExplorerPane::Rolle(seitenKnoten(p)), Knotenrolle::Seite);
            QCOMPARE(AlbumExplorerPane::seitennummer(seitenKnoten(p)), p);
        }
        QTreeWidgetItem *vorlagen = vorlagenKnoten();
        QCOMPARE(vorlagen->text(0), QStringLiteral("Vorlagen"));
        // Album and templates differ in their first state: the album opens with its pages in view,
        // the templates start folded.
        QVERIFY(!vorlagen->isExpanded());
        QCOMPARE(vorlagen->childCount(), 3);
        QCOMPARE(vorlagen->child(0)->text(0), QStringLiteral("Allgemein"));
        QCOMPARE(vorlagen->child(1)->text(0), QStringLiteral("Seitenvorlage"));
        QCOMPARE(vorlagen->child(2)->text(0), QStringLiteral("Umschlagvorlage"));
        QCOMPARE(AlbumExplorerPane::Rolle(vorlagen->child(2)), Knotenrolle::Umschlagvorlage);
        // Only the album and the pages can be renamed.
        QVERIFY(album->flags() & Qt::ItemIsEditable);
        QVERIFY(!(vorlagen->flags() & Qt::ItemIsEditable));
        QVERIFY(!(vorlagen->child(1)->flags() & Qt::ItemIsEditable));
        QVERIFY(!(album->icon(0).isNull()));
    }

    void testModeLogsTheRebuild()
    {
        dreiSeiten(2);
        // The whole log is compared below, so lines from earlier actions must not be in it. For
        // the same reason logging is on only during the one rebuild.
        QFile::remove(AppPfad + QStringLiteral("Mirvot.txt"));
        DebugLog = true;
        m_main->AktualisiereAlbumExplorer();
        DebugLog = false;
        const QString p = QStringLiteral("Module 1 - AktualisiereAlbumExplorer - ");
        // The page lines are the word "Seite" followed directly by the page's name, one per page
        // in album order: page "Seite1" gives "SeiteSeite1".
        const QStringList erwartet{p + "Start", p + "Knoten definieren", p + "Knoten Album Zu", p + "SeiteSeite1",
                                   p + "SeiteSeite2", p + "Knoten Vorlagen", p + "Ende"};
        // Lines end with a carriage return and line feed; skipping empty parts drops the empty
        // piece behind the last one.
        QCOMPARE(QString::fromLatin1(lies(AppPfad + QStringLiteral("Mirvot.txt"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
                 erwartet);
    }

    void renamingSavedPageRenamesItsFile()
    {
        dreiSeiten();
        speichere();
        const QByteArray inhalt = lies(m_ordner + QStringLiteral("Seite2.apg"));
        // Without this check, two unreadable files would compare as equal further down.
        QVERIFY(!inhalt.isEmpty());
        Album.Geaendert = 0;
        const int s = Album.Seiten[2].Fensterindex;

        // Goes through the tree's editor and not benenne(), so the label on screen is covered as
        // well as the handler.
        bearbeite(seitenKnoten(2), QStringLiteral("Strand"));

        QVERIFY(m_meldungen.empty());
        QCOMPARE(seitenKnoten(2)->text(0), QStringLiteral("Strand"));
        QVERIFY(!QFile::exists(m_ordner + QStringLiteral("Seite2.apg")));
        // The file holds the same bytes under the new name: it was renamed, not written anew from
        // the page.
        QCOMPARE(lies(m_ordner + QStringLiteral("Strand.apg")), inhalt);
        QCOMPARE(Album.Seiten[2].Name, QStringLiteral("Strand"));
        QCOMPARE(Album.Seiten[2].Datei, QStringLiteral("Strand.apg"));
        // The album file lists its pages by file name, so the album counts as changed even though
        // the page's own content does not.
        QCOMPARE(Album.Geaendert, qint16(-1));
        // The saved page stays unchanged; its window shows the new name.
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(0));
        frmNotePad *w = SeitenfensterVon(s);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Strand"));
        QCOMPARE(benannt<QAction>(w, QStringLiteral("mnuSeiteEntfernen"))->text(), QStringLiteral("Strand entfernen"));
    }

    void anAmpersandInAPageNameMakesNoAccessKey()
    {
        dreiSeiten();
        const int s = Album.Seiten[2].Fensterindex;
        bearbeite(seitenKnoten(2), QStringLiteral("Strand & Öl Ufer"));
        QCOMPARE(Album.Seiten[2].Name, QStringLiteral("Strand & Öl Ufer"));
        const QAction *entfernen = benannt<QAction>(SeitenfensterVon(s), QStringLiteral("mnuSeiteEntfernen"));
        // In an action's text a single ampersand marks the next character as access key, and a
        // double one shows as a plain ampersand. Only the menu text doubles it; the page record
        // keeps the name as typed.
        QCOMPARE(entfernen->text(), QStringLiteral("Strand && Öl Ufer entfernen"));
        QVERIFY(QKeySequence::mnemonic(entfernen->text()).isEmpty());
    }

    void everyNodeShowsItsFullNameAsToolTip()
    {
        dreiSeiten();
        Album.Name = QStringLiteral("Mein größtes Album aller Zeiten mit Bildern vom Meer");
        m_main->AktualisiereAlbumExplorer();
        const QString lang = QStringLiteral("Ein Tag am Strand mit viel Wind und noch mehr Sand");
        // The album gets its name through a rebuild and page 3 through the editor, so the tool tip
        // has to follow the label on both ways.
        bearbeite(seitenKnoten(3), lang);
        QCOMPARE(seitenKnoten(3)->text(0), lang);
        int knoten = 0;
        for (int i = 0; i < baum()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *wurzel = baum()->topLevelItem(i);
            // The tree is two levels deep, so each root with its direct children covers all of it.
            QList<QTreeWidgetItem *> alle{wurzel};
            for (int k = 0; k < wurzel->childCount(); ++k)
                alle << wurzel->child(k);
            for (QTreeWidgetItem *k : alle) {
                QCOMPARE(k->toolTip(0), k->text(0));
                ++knoten;
            }
        }
        // Album, three pages, "Vorlagen" and its three entries make 8. The count guards against a
        // loop that passes because it met fewer nodes than it should.
        QCOMPARE(knoten, 1 + 3 + 1 + 3);
        QCOMPARE(albumKnoten()->toolTip(0), Album.Name);
    }

    void renamingUnsavedPageMarksItsSlotChanged()
    {
        dreiSeiten();
        const int s = Album.Seiten[3].Fensterindex;
        SeitenStatusListe[s].Geaendert = 0;
        QCOMPARE(benenne(seitenKnoten(3), QStringLiteral("Neu")), QStringLiteral("Neu"));
        // There is no file to rename, so the new name lives only in the open page and its slot is
        // marked changed. For a saved page the slot stays at 0, see
        // renamingSavedPageRenamesItsFile.
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(-1));
        QCOMPARE(Album.Seiten[3].Datei, QStringLiteral("Neu.apg"));

        // A page that is not open (slot 0) only changes its entry.
        schliesseSeite(Album.Seiten[2].Fensterindex);
        QCOMPARE(int(Album.Seiten[2].Fensterindex), 0);
        QCOMPARE(benenne(seitenKnoten(2), QStringLiteral("Zu")), QStringLiteral("Zu"));
        QCOMPARE(Album.Seiten[2].Name, QStringLiteral("Zu"));
        QVERIFY(m_meldungen.empty());
    }

    void renamingOntoExistingFileIsRefused()
    {
        dreiSeiten();
        speichere();
        schreibe(m_ordner + QStringLiteral("Fremd.apg"), "fremde Datei");
        const QByteArray inhalt = lies(m_ordner + QStringLiteral("Seite1.apg"));
        Album.Geaendert = 0;

        // The target name belongs to no page of the album, so the refusal can come only from the
        // file on disk. Everything must be as before: label, entry, changed flag and the contents
        // of both files.
        bearbeite(seitenKnoten(1), QStringLiteral("Fremd"));

        QCOMPARE(m_meldungen.size(), std::size_t(1));
        QCOMPARE(m_meldungen[0].title, QStringLiteral("Warnung"));
        QCOMPARE(seitenKnoten(1)->text(0), QStringLiteral("Seite1"));
        QCOMPARE(Album.Seiten[1].Name, QStringLiteral("Seite1"));
        QCOMPARE(Album.Seiten[1].Datei, QStringLiteral("Seite1.apg"));
        QCOMPARE(Album.Geaendert, qint16(0));
        QCOMPARE(lies(m_ordner + QStringLiteral("Seite1.apg")), inhalt);
        QCOMPARE(lies(m_ordner + QStringLiteral("Fremd.apg")), QByteArray("fremde Datei"));
    }

    void renamingAPageWhoseFileVanishedOntoAnExistingFileIsRefused()
    {
        dreiSeiten();
        speichere();
        const int s = Album.Seiten[1].Fensterindex;
        // With its own file gone, the page looks much like one that was never saved, where a
        // rename only changes the entry. Here that would leave the entry naming "Fremd.apg", and
        // the next save would go into another file.
        QVERIFY(QFile::remove(m_ordner + QStringLiteral("Seite1.apg")));
        schreibe(m_ordner + QStringLiteral("Fremd.apg"), "fremde Datei");
        Album.Geaendert = 0;

        QCOMPARE(benenne(seitenKnoten(1), QStringLiteral("Fremd")), QStringLiteral("Seite1"));
        QCOMPARE(m_meldungen.size(), std::size_t(1));
        QCOMPARE(m_meldungen[0].title, QStringLiteral("Warnung"));
        QCOMPARE(Album.Seiten[1].Name, QStringLiteral("Seite1"));
        QCOMPARE(Album.Seiten[1].Datei, QStringLiteral("Seite1.apg"));

        // The next save of the page never writes over the other file (its own is gone: it asks).
        struct OhneDialog : AlbumUi {
            // An empty path from the save dialog stands for a cancelled one. The other questions
            // keep the behaviour of the base class.
            QString ZeigeSpeichernDialog(const QString &, int &) override { return {}; }
        } ui;
        AlbumUi *vorher = &albumUi();
        setzeAlbumUi(&ui);
        // Marks the page changed, so that there is something to save.
        SeitenStatusListe[s].Geaendert = -1;
        const int r = SpeicherDieseForm(s, false, false);
        // The former interface is put back before the result is checked. A failing QCOMPARE would
        // leave the test at once and the program would keep a pointer to the local object.
        setzeAlbumUi(vorher);
        QCOMPARE(r, SpeichernAbgebrochen);
        QCOMPARE(lies(m_ordner + QStringLiteral("Fremd.apg")), QByteArray("fremde Datei"));
    }

    void refusedNamesKeepTheOldLabel_data()
    {
        QTest::addColumn<QString>("neu");
        QTest::addColumn<QString>("meldung"); // the message's title, "" for none
        QTest::addColumn<QString>("gezeigt"); // the label the tree shows afterwards
        QTest::newRow("another page's name") << "Seite3" << "Ungültiger Name" << "Seite2";
        // Typing the same name again is no error: no message, and nothing counts as changed.
        QTest::newRow("its own name") << "Seite2" << "" << "Seite2";
        QTest::newRow("generated page") << "Inhalt" << "Hinweis" << "Seite2";
        QTest::newRow("template name") << "Vorlage" << "Hinweis" << "Seite2";
        QTest::newRow("empty") << "" << "Warnung" << "Seite2";
        // The name becomes part of a file path, so one that points to the parent folder is refused
        // like an empty one.
        QTest::newRow("leaves the folder") << "../weg" << "Warnung" << "Seite2";
    }

    void refusedNamesKeepTheOldLabel()
    {
        QFETCH(QString, neu);
        QFETCH(QString, meldung);
        QFETCH(QString, gezeigt);
        dreiSeiten();
        speichere();
        Album.Geaendert = 0;
        // Each row expects the old name back, so the later checks are the same for all of them:
        // same entry, unchanged album, file still in place.
        QCOMPARE(benenne(seitenKnoten(2), neu), gezeigt);
        QCOMPARE(m_meldungen.size(), std::size_t(meldung.isEmpty() ? 0 : 1));
        if (!meldung.isEmpty())
            QCOMPARE(m_meldungen[0].title, meldung);
        if (meldung == QLatin1String("Ungültiger Name"))
            QCOMPARE(m_meldungen[0].text, QStringLiteral("Name darf nur einmal vorkommen"));
        QCOMPARE(Album.Seiten[2].Name, QStringLiteral("Seite2"));
        QCOMPARE(Album.Geaendert, qint16(0));
        QVERIFY(QFile::exists(m_ordner + QStringLiteral("Seite2.apg")));
        // Three pages and the album file. A fifth file would mean that a refused rename had still
        // written something.
        QCOMPARE(QDir(m_ordner).entryList(QDir::Files).size(), 4);
    }

    void refusalShownInTheMessageBoxEndsTheEditOnce()
    {
        dreiSeiten();
        // Replaces the recorder with the real message box, because only a real window takes the
        // focus from the line edit while the edit is still being handled.
        installiereMeldungsfenster();
        int gezeigt = 0;
        // Has to be set up before the rename: the box is modal, and the call that opens it does
        // not return until it is closed.
        modalhelper::wennOffen<QDialog>([&](QDialog *d) {
            ++gezeigt;
            d->close();
        });
        bearbeite(seitenKnoten(2), QStringLiteral("Seite1"));
        QTRY_COMPARE(gezeigt, 1);
        QCoreApplication::processEvents();
        QCOMPARE(seitenKnoten(2)->text(0), QStringLiteral("Seite2"));
        QCOMPARE(Album.Seiten[2].Name, QStringLiteral("Seite2"));
        // A box opened a second time for the same edit would still be standing here as the modal
        // window.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void reservedOldNameCannotBeChanged()
    {
        dreiSeiten();
        // Set directly in the record, since a rename to this name is refused, as
        // refusedNamesKeepTheOldLabel shows. This is about the opposite direction, away from a
        // reserved name.
        Album.Seiten[3].Name = QStringLiteral("Inhalt");
        m_main->AktualisiereAlbumExplorer();
        bearbeite(seitenKnoten(3), QStringLiteral("Register"));
        QCOMPARE(m_meldungen.size(), std::size_t(1));
        QCOMPARE(m_meldungen[0].text, QStringLiteral("Der Name ist reserviert und darf nicht verändert werden!"));
        QCOMPARE(m_meldungen[0].style, meldung::Ausruf);
        QCOMPARE(seitenKnoten(3)->text(0), QStringLiteral("Inhalt"));
        QCOMPARE(Album.Seiten[3].Name, QStringLiteral("Inhalt"));
    }

    void renamingNeverSavedAlbumForgetsItsFile()
    {
        dreiSeiten(1);
        Album.Verzeichnis = m_ordner;
        Album.Datei = QStringLiteral("Weg.apr"); // no such file
        Album.Geaendert = 0;
        // With no file behind the album, only the name changes. Folder and file name are cleared,
        // so the album no longer points to "Weg.apr" under its new name.
        QCOMPARE(benenne(albumKnoten(), QStringLiteral("Ferien")), QStringLiteral("Ferien"));
        QCOMPARE(Album.Name, QStringLiteral("Ferien"));
        QVERIFY(Album.Verzeichnis.isEmpty());
        QVERIFY(Album.Datei.isEmpty());
        QCOMPARE(Album.Geaendert, qint16(-1));
    }

    void renamingAnAlbumReadFromATemplateLeavesTheTemplateFile()
    {
        dreiSeiten(1);
        schreibe(m_ordner + QStringLiteral("Hochzeit.vor"), "Vorlage");
        Album.Verzeichnis = m_ordner;
        Album.Datei = QStringLiteral("Hochzeit.vor"); // as the album reader names a template file
        Album.Name = QStringLiteral("Hochzeit");
        Album.Geaendert = 0;
        // The template file exists, so a plain check for an existing file would rename it. Instead
        // the album lets go of it and counts as changed and not yet saved, just as if it had no
        // file.
        QCOMPARE(benenne(albumKnoten(), QStringLiteral("Ferien")), QStringLiteral("Ferien"));
        QCOMPARE(lies(m_ordner + QStringLiteral("Hochzeit.vor")), QByteArray("Vorlage"));
        QVERIFY(!QFile::exists(m_ordner + QStringLiteral("Ferien.apr")));
        QCOMPARE(Album.Name, QStringLiteral("Ferien"));
        QVERIFY(Album.Datei.isEmpty());
        QCOMPARE(Album.Geaendert, qint16(-1));
    }

    void renamingSavedAlbum_data()
    {
        QTest::addColumn<bool>("andereDatei"); // "Ferien.apr" exists already
        QTest::addColumn<bool>("umbenannt");
        QTest::newRow("free name") << false << true;
        // Another album's file is never replaced, whatever a question would have been answered.
        QTest::newRow("existing") << true << false;
    }

    void renamingSavedAlbum()
    {
        QFETCH(bool, andereDatei);
        QFETCH(bool, umbenannt);
        dreiSeiten(2);
        speichere();
        Album.Geaendert = 0;
        const QByteArray inhalt = lies(m_ordner + QStringLiteral("Test.apr"));
        if (andereDatei)
            schreibe(m_ordner + QStringLiteral("Ferien.apr"), "anderes Album");
        // A "yes" lies ready even in the row with the existing file. Had the program asked whether
        // to replace it, the other album would be gone and the checks below would fail.
        m_antworten.push_back(meldung::Ja);

        bearbeite(albumKnoten(), QStringLiteral("Ferien"));

        QCOMPARE(m_meldungen.size(), std::size_t(andereDatei ? 1 : 0));
        if (andereDatei) {
            QCOMPARE(m_meldungen[0].style, meldung::Ausruf);
            QCOMPARE(m_meldungen[0].title, QStringLiteral("Warnung"));
            QVERIFY(m_meldungen[0].text.startsWith(QStringLiteral("Album existiert mit dem Namen Ferien")));
        }
        // Holds for both rows: a refusal changes nothing, and a successful rename takes effect on
        // the disk at once, leaving nothing to save.
        QCOMPARE(Album.Geaendert, qint16(0));
        if (umbenannt) {
            QCOMPARE(albumKnoten()->text(0), QStringLiteral("Ferien"));
            QCOMPARE(Album.Name, QStringLiteral("Ferien"));
            QCOMPARE(Album.Datei, QStringLiteral("Ferien.apr"));
            QVERIFY(!QFile::exists(m_ordner + QStringLiteral("Test.apr")));
            QCOMPARE(lies(m_ordner + QStringLiteral("Ferien.apr")), inhalt);
        } else {
            QCOMPARE(albumKnoten()->text(0), QStringLiteral("Test"));
            QCOMPARE(Album.Name, QStringLiteral("Test"));
            QCOMPARE(Album.Datei, QStringLiteral("Test.apr"));
            QCOMPARE(lies(m_ordner + QStringLiteral("Test.apr")), inhalt);
            QCOMPARE(lies(m_ordner + QStringLiteral("Ferien.apr")), QByteArray("anderes Album"));
        }
    }

    void moveButtonsMovePagesAroundTheEnds_data()
    {
        QTest::addColumn<int>("seite");
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QStringList>("reihenfolge");
        // Counts the nodes with the album as number 1, so page p is node p + 1. In the first row
        // page 1 moves to place 2 and the selected node is 3.
        QTest::addColumn<int>("gewaehlt"); // the node selected afterwards
        QTest::newRow("first down") << 1 << "ExplDown" << QStringList{"Seite2", "Seite1", "Seite3"} << 3;
        QTest::newRow("second up") << 2 << "ExplUp" << QStringList{"Seite2", "Seite1", "Seite3"} << 2;
        // Going past an end moves the page to the other end and shifts the rest by one; it does
        // not swap first and last. From 1, 2, 3 this gives 2, 3, 1 and not 3, 2, 1.
        QTest::newRow("first up goes to the end") << 1 << "ExplUp" << QStringList{"Seite2", "Seite3", "Seite1"} << 4;
        QTest::newRow("last down goes to the front") << 3 << "ExplDown" << QStringList{"Seite3", "Seite1", "Seite2"} << 2;
    }

    void moveButtonsMovePagesAroundTheEnds()
    {
        QFETCH(int, seite);
        QFETCH(QString, knopf);
        QFETCH(QStringList, reihenfolge);
        QFETCH(int, gewaehlt);
        dreiSeiten();
        Album.Geaendert = 0;
        m_main->AktualisiereAlbumExplorer();
        baum()->setCurrentItem(seitenKnoten(seite));
        QAction *a = benannt<QAction>(knopfleiste(), knopf);
        QVERIFY(a);
        QVERIFY(a->isEnabled());
        // Triggers the tool bar's own action, so the wiring from button to handler is covered too.
        a->trigger();

        QStringList namen;
        for (int i = 1; i <= Album.Seitenanzahl; ++i)
            namen << Album.Seiten[i].Name;
        QCOMPARE(namen, reihenfolge);
        QCOMPARE(Album.Geaendert, qint16(-1));
        for (int p = 1; p <= 3; ++p)
            QCOMPARE(seitenKnoten(p)->text(0), reihenfolge[p - 1]);
        // The selection follows the moved page to its new place, so pressing the button again
        // moves the same page on.
        QCOMPARE(baum()->currentItem(), seitenKnoten(gewaehlt - 1));
    }

    void moveButtonsFollowTheSelection()
    {
        dreiSeiten();
        m_main->AktualisiereAlbumExplorer();
        const QList<QAction *> knoepfe = knopfleiste()->actions();
        QCOMPARE(knoepfe.size(), 2);
        const auto an = [&] { return knoepfe[0]->isEnabled() && knoepfe[1]->isEnabled(); };
        // Not simply the opposite of an(), which would also hold with just one button disabled:
        // both have to be off.
        const auto aus = [&] { return !knoepfe[0]->isEnabled() && !knoepfe[1]->isEnabled(); };
        baum()->setCurrentItem(seitenKnoten(2));
        QVERIFY(an());
        baum()->setCurrentItem(vorlagenKnoten()->child(1)); // a template entry keeps the state
        QVERIFY(an());
        baum()->setCurrentItem(albumKnoten());
        QVERIFY(aus());
        // "Allgemein" disables the buttons, unlike the template entry above, although both are
        // children of the same node.
        baum()->setCurrentItem(vorlagenKnoten()->child(0));
        QVERIFY(aus());
        baum()->setCurrentItem(vorlagenKnoten());
        QVERIFY(aus());
        // The album node moves nothing even with the buttons enabled.
        Album.Geaendert = 0;
        baum()->setCurrentItem(seitenKnoten(1));
        // Blocking the signals keeps the tree from reporting the new selection, so the buttons
        // stay enabled from page 1. The handler then meets the album node and has to reject it by
        // itself.
        baum()->blockSignals(true);
        baum()->setCurrentItem(albumKnoten());
        baum()->blockSignals(false);
        m_main->TbarAlbumExpl_ButtonClick(knoepfe[1]);
        QCOMPARE(Album.Seiten[1].Name, QStringLiteral("Seite1"));
        QCOMPARE(Album.Geaendert, qint16(0));
    }

    void doubleClickingTemplateTwiceShowsOneWindow()
    {
        dreiSeiten(1);
        // A colour of its own shows further down that the window was filled from the template's
        // record.
        Album.Seitenvorlage.Hintergrundfarbe = 0x112233;
        m_main->AktualisiereAlbumExplorer();
        // The mouse position below comes from the item's rectangle, which is empty while its
        // parent is folded.
        vorlagenKnoten()->setExpanded(true);
        QTreeWidgetItem *k = vorlagenKnoten()->child(1);
        baum()->setCurrentItem(k);
        m_main->AlbumExplorer_DblClick();
        QCOMPARE(fensterMitTitel(QStringLiteral("SeitenVorlage")).size(), 1);
        auto *w = qobject_cast<frmNotePad *>(fensterMitTitel(QStringLiteral("SeitenVorlage"))[0]->widget());
        QVERIFY(w);
        // The template is not a page of the album, so there is nothing to remove.
        QVERIFY(!benannt<QAction>(w, QStringLiteral("mnuSeiteEntfernen"))->isEnabled());
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(0));
        QCOMPARE(Seitendaten[w->Tag()].Hintergrundfarbe, 0x112233);

        // Another page comes to the front; the second double click brings the template back.
        baum()->setCurrentItem(seitenKnoten(1));
        m_main->AlbumExplorer_DblClick();
        QCOMPARE(aktiverTitel(), QStringLiteral("Seite1"));
        baum()->setCurrentItem(k);
        const QPoint mitte = baum()->visualItemRect(k).center();
        // A real double click reaches the tree as press, release and double click, so all three
        // are sent. They go to the viewport, where an item view takes its mouse events. The second
        // double click must find the open window and bring it to the front.
        QTest::mousePress(baum()->viewport(), Qt::LeftButton, {}, mitte);
        QTest::mouseRelease(baum()->viewport(), Qt::LeftButton, {}, mitte);
        QTest::mouseDClick(baum()->viewport(), Qt::LeftButton, {}, mitte);
        QCOMPARE(fensterMitTitel(QStringLiteral("SeitenVorlage")).size(), 1);
        QCOMPARE(aktiverTitel(), QStringLiteral("SeitenVorlage"));

        // The cover template has a window of its own.
        baum()->setCurrentItem(vorlagenKnoten()->child(2));
        m_main->AlbumExplorer_DblClick();
        QCOMPARE(fensterMitTitel(QStringLiteral("UmschlagVorlage")).size(), 1);
        QCOMPARE(fensterMitTitel(QStringLiteral("SeitenVorlage")).size(), 1);
    }

    void closingAChangedTemplateWindowLeavesTheAlbumChanged()
    {
        dreiSeiten(1);
        Album.Geaendert = 0;
        // Page and album both count as unchanged, so the -1 at the end can come only from the
        // template window.
        SeitenStatusListe[Album.Seiten[1].Fensterindex].Geaendert = 0;
        baum()->setCurrentItem(vorlagenKnoten()->child(1));
        m_main->AlbumExplorer_DblClick();
        const QList<QMdiSubWindow *> subs = fensterMitTitel(QStringLiteral("SeitenVorlage"));
        QCOMPARE(subs.size(), 1);
        const int t = qobject_cast<frmNotePad *>(subs[0]->widget())->Tag();
        // The template is edited in its window, then the window is closed.
        Seitendaten[t].Hintergrundfarbe = 0x445566;
        SeitenStatusListe[t].Geaendert = -1;
        QVERIFY(subs[0]->close());
        QCOMPARE(Album.Seitenvorlage.Hintergrundfarbe, 0x445566);
        // The change now lives in the album alone: a later save or close must not pass it by.
        QCOMPARE(Album.Geaendert, qint16(-1));
        QVERIFY(hatUngespeicherteAenderungen());
    }

    void closingTheMainWindowAsksAboutAChangedTemplateWindow()
    {
        dreiSeiten(1);
        Album.Geaendert = 0;
        SeitenStatusListe[Album.Seiten[1].Fensterindex].Geaendert = 0;
        baum()->setCurrentItem(vorlagenKnoten()->child(2));
        m_main->AlbumExplorer_DblClick();
        const QList<QMdiSubWindow *> subs = fensterMitTitel(QStringLiteral("UmschlagVorlage"));
        QCOMPARE(subs.size(), 1);
        const int t = qobject_cast<frmNotePad *>(subs[0]->widget())->Tag();
        Seitendaten[t].Hintergrundfarbe = 0x778899;
        SeitenStatusListe[t].Geaendert = -1;

        // Held by a shared pointer and captured by value: the helper can still hold the lambda
        // after the test has ended, for instance when the dialog does not open.
        auto gefragt = std::make_shared<bool>(false);
        modalhelper::wennOffen<FrmUngespFiles>([gefragt](FrmUngespFiles *d) {
            *gefragt = true;
            benannt<GrafikButton>(d, "Abbrechen")->click();
        });
        m_main->close();
        QVERIFY(*gefragt);
        QVERIFY(m_main && m_main->isVisible());
        // Cancelling keeps the main window open, yet the edited template has already been taken
        // over into the album and marks it as changed. The edit is not lost by the cancelled
        // close.
        QCOMPARE(Album.Umschlagvorlage.Hintergrundfarbe, 0x778899);
        QCOMPARE(Album.Geaendert, qint16(-1));
    }

    void closingAsksAboutTheAlbumWhenSavingAPageChangedItsPageList()
    {
        dreiSeiten(2);
        speichere();
        Album.Geaendert = 0;
        // The page's file went away; saving the changed page at close asks for a new one.
        QVERIFY(QFile::remove(m_ordner + QStringLiteral("Seite2.apg")));
        // Only this page is changed when closing begins; the album is not. It becomes changed in
        // the middle of closing, once the page is saved under another name.
        SeitenStatusListe[Album.Seiten[2].Fensterindex].Geaendert = -1;
        m_antworten.push_back(meldung::Ja); // "Änderungen speichern?" Ja
        const QString neu = m_ordner + QStringLiteral("Hafen.apg");
        // Both dialogs open from inside close(), so their helpers must be in place before it. The
        // expected order is the question about the page, the file dialog, then the dialog about
        // the album.
        modalhelper::wennOffen<QFileDialog>([neu](QFileDialog *d) { modalhelper::tippeUndNimmAn(d, neu); });
        auto gefragt = std::make_shared<bool>(false);
        modalhelper::wennOffen<FrmUngespFiles>([gefragt](FrmUngespFiles *d) {
            *gefragt = true;
            benannt<GrafikButton>(d, "Abbrechen")->click();
        });

        m_main->close();

        QVERIFY(QFile::exists(neu));
        // Saving under another file name renames the page too: "Hafen.apg" makes it "Hafen".
        QCOMPARE(Album.Seiten[2].Name, QStringLiteral("Hafen"));
        // The album now names another file for the page: it is asked about, not dropped.
        QVERIFY(*gefragt);
        QVERIFY(m_main && m_main->isVisible());
        QCOMPARE(Album.Geaendert, qint16(-1));
    }

    void doubleClickOnGeneralShowsOptionsModally()
    {
        dreiSeiten(1);
        QList<bool> aufrufe;
        // Takes the place of the options window and notes only whether it was asked for as modal.
        setzeOptionenfenster([&](int, int, bool modal) { aufrufe << modal; });
        baum()->setCurrentItem(vorlagenKnoten()->child(0));
        m_main->AlbumExplorer_DblClick();
        QCOMPARE(aufrufe, QList<bool>{true});
        // The album node and "Vorlagen" open nothing.
        const int fenster = int(m_main->mdiArea()->subWindowList().size());
        for (QTreeWidgetItem *k : {albumKnoten(), vorlagenKnoten()}) {
            baum()->setCurrentItem(k);
            m_main->AlbumExplorer_DblClick();
        }
        QCOMPARE(int(m_main->mdiArea()->subWindowList().size()), fenster);
        QCOMPARE(aufrufe.size(), 1);
    }

    void pagesNamedLikeTemplateEntriesOpenAsPages()
    {
        dreiSeiten(4);
        // These are the labels of the template nodes. A double click that went by the label would
        // open a template or the options, so the node's role has to decide.
        const QStringList namen{"Vorlagen", "Allgemein", "Seitenvorlage", "Umschlagvorlage"};
        QList<bool> optionen;
        setzeOptionenfenster([&](int, int, bool modal) { optionen << modal; });
        for (int p = 1; p <= 4; ++p) {
            // Closed first, so that a slot above 0 after the double click shows that this page was
            // really opened.
            schliesseSeite(Album.Seiten[p].Fensterindex);
            Album.Seiten[p].Name = namen[p - 1];
        }
        m_main->AktualisiereAlbumExplorer();
        for (int p = 1; p <= 4; ++p) {
            baum()->setCurrentItem(seitenKnoten(p));
            m_main->AlbumExplorer_DblClick();
            QVERIFY(Album.Seiten[p].Fensterindex > 0);
            QCOMPARE(aktiverTitel(), namen[p - 1]);
        }
        QVERIFY(optionen.isEmpty());
        QVERIFY(fensterMitTitel(QStringLiteral("SeitenVorlage")).isEmpty());
        QVERIFY(fensterMitTitel(QStringLiteral("UmschlagVorlage")).isEmpty());
    }

    void playModeClosesUnchangedPagesBeforeOpening()
    {
        dreiSeiten();
        const int s1 = Album.Seiten[1].Fensterindex;
        const int s2 = Album.Seiten[2].Fensterindex;
        schliesseSeite(Album.Seiten[3].Fensterindex);
        SeitenStatusListe[s1].Geaendert = 0;
        SeitenStatusListe[s2].Geaendert = -1;
        // Sets the flag alone without starting play, since only its effect on opening a page
        // matters here.
        Spielmodus = true;
        baum()->setCurrentItem(seitenKnoten(3));
        m_main->AlbumExplorer_DblClick();
        QCOMPARE(int(Album.Seiten[1].Fensterindex), 0);        // unchanged: closed
        // Play shows one page at a time, but closing this one would lose its changes, so it keeps
        // its window and its slot.
        QCOMPARE(int(Album.Seiten[2].Fensterindex), s2);       // changed: stays open
        QVERIFY(Album.Seiten[3].Fensterindex > 0);
        QCOMPARE(aktiverTitel(), QStringLiteral("Seite3"));
    }

    void goToPageCountsAroundTheList_data()
    {
        QTest::addColumn<QString>("name");
        // The offset is added to the place of the named page and wraps at both ends: with three
        // pages, page 3 plus 1 is page 1, and page 1 minus 1 is page 3.
        QTest::addColumn<int>("versatz");
        QTest::addColumn<QString>("geoeffnet");
        QTest::newRow("same page") << "Seite2" << 0 << "Seite2";
        QTest::newRow("next") << "Seite2" << 1 << "Seite3";
        QTest::newRow("after the last") << "Seite3" << 1 << "Seite1";
        QTest::newRow("before the first") << "Seite1" << -1 << "Seite3";
        QTest::newRow("other letter case") << "sEITE1" << 0 << "Seite1";
    }

    void goToPageCountsAroundTheList()
    {
        QFETCH(QString, name);
        QFETCH(int, versatz);
        QFETCH(QString, geoeffnet);
        dreiSeiten();
        // With all pages closed, the single window counted below must be the one that was opened.
        for (int p = 1; p <= 3; ++p)
            schliesseSeite(Album.Seiten[p].Fensterindex);
        m_main->AktualisiereAlbumExplorer();
        m_main->GeheZuSeite(name, versatz);
        QCOMPARE(m_main->mdiArea()->subWindowList().size(), qsizetype(1));
        QCOMPARE(aktiverTitel(), geoeffnet);
        // The selection in the tree moves along to the opened page, not to the one that was named.
        QCOMPARE(baum()->currentItem()->text(0), geoeffnet);
    }

    void goToPageHandlesEveryMatchingPage()
    {
        dreiSeiten();
        // Two pages match "REISE" when case is ignored, and neither is spelled that way. Both get
        // opened in album order, so the later one ends up in front; page 2 between them stays
        // closed.
        Album.Seiten[1].Name = QStringLiteral("reise");
        Album.Seiten[3].Name = QStringLiteral("Reise");
        for (int p = 1; p <= 3; ++p)
            schliesseSeite(Album.Seiten[p].Fensterindex);
        m_main->AktualisiereAlbumExplorer();
        m_main->GeheZuSeite(QStringLiteral("REISE"), 0);
        QVERIFY(Album.Seiten[1].Fensterindex > 0);
        QCOMPARE(int(Album.Seiten[2].Fensterindex), 0);
        QVERIFY(Album.Seiten[3].Fensterindex > 0);
        QCOMPARE(aktiverTitel(), QStringLiteral("Reise"));
    }

    void hiddenButtonRebuildsTheTree()
    {
        dreiSeiten(2);
        m_main->AktualisiereAlbumExplorer();
        // The records are changed behind the tree's back, so the new names can appear only through
        // the button. click() works on it although it is not visible.
        Album.Name = QStringLiteral("Neu");
        Album.Seiten[2].Name = QStringLiteral("Zwei");
        benannt<QPushButton>(m_main, QStringLiteral("Akt"))->click();
        QCOMPARE(albumKnoten()->text(0), QStringLiteral("Neu"));
        QCOMPARE(seitenKnoten(2)->text(0), QStringLiteral("Zwei"));
    }

    void goToUnknownPageDoesNothing()
    {
        dreiSeiten();
        for (int p = 1; p <= 3; ++p)
            schliesseSeite(Album.Seiten[p].Fensterindex);
        // An offset of 1 is given on purpose: if "not found" were treated as place 0, adding 1
        // would open the first page.
        m_main->GeheZuSeite(QStringLiteral("Seite9"), 1);
        QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
    }

    void paneCollapsesRestoresAndFollowsTheSplitter()
    {
        dreiSeiten(1);
        auto *pane = benannt<QWidget>(m_main, QStringLiteral("Picture1"));
        QTest::mouseClick(benannt<QLabel>(pane, QStringLiteral("imgAexplorerXButton")), Qt::LeftButton);
        // Collapsed means a strip of 5 pixels, not hidden, so the splitter inside the pane can
        // still be reached.
        QCOMPARE(pane->width(), 5);
        QVERIFY(pane->isVisible());
        m_main->mnuAlbumExplorer_Click();
        // At 15 twips to the pixel, 2010 twips make 134 pixels. The menu command brings back this
        // width after the collapse.
        QCOMPARE(pane->width(), 134); // 2010 twips

        auto *splitter = benannt<QLabel>(pane, QStringLiteral("lblSizeAexplorer"));
        QVERIFY(splitter->isVisible());
        const QPoint start(2, 50);
        QTest::mousePress(splitter, Qt::LeftButton, {}, start);
        QTest::mouseMove(splitter, start + QPoint(40, 0));
        // The pane follows the mouse by the distance from the press: 134 + 40 = 174.
        QCOMPARE(pane->width(), 174);
        // Far more than the pane's width to the left. The width stops at the same 5 pixels as the
        // collapsed pane instead of going below zero.
        QTest::mouseMove(splitter, start - QPoint(400, 0));
        QCOMPARE(pane->width(), 5);
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, start - QPoint(400, 0));
        const int breite = pane->width();
        // The move goes on after the button is released, so a drag that had not been ended would
        // widen the pane again.
        QTest::mouseMove(splitter, start + QPoint(60, 0));
        QCOMPARE(pane->width(), breite); // no drag after the release
    }
};

MM_QTEST_REGISTER(tst_album_explorer, TstAlbumExplorer)
#include "tst_album_explorer.moc"
