#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "album/recent_albums.h"
#include "browser/picture_browser.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "editing/tool_window.h"
#include "modal_helper.h"
#include "options/wizard_window.h"
#include "pagewindow/page_window.h"
#include "pagewindow/play_mode.h"
#include "platform/app_paths.h"
#include "platform/record_io.h"
#include "shell/about_box.h"
#include "shell/button_faces.h"
#include "base/globals.h"
#include "base/meldung.h"
#include "base/program_options.h"
#include "shell/main_window.h"
#include "shell/splash_window.h"
#include "shell/unsaved_changes.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <deque>

using modalhelper::wennOffen;

namespace {

struct Gemeldet {
    QString text;
    int style;
    QString title;
};

QString home()
{
    return qEnvironmentVariable("MIRVOMIRVO_HOME") + QLatin1Char('/');
}

} // namespace

// Stands in for the active page window: records which of its commands the main window calls.
class Seitenattrappe : public QWidget {
    Q_OBJECT
public:
    QStringList aufrufe;
public Q_SLOTS:
    void Font_Change() { aufrufe << QStringLiteral("Font_Change"); }
    void mnuECopy_Click() { aufrufe << QStringLiteral("mnuECopy_Click"); }
    void mnuEDelete_Click() { aufrufe << QStringLiteral("mnuEDelete_Click"); }
    void mnuEPaste_Click() { aufrufe << QStringLiteral("mnuEPaste_Click"); }
    void MachUndo() { aufrufe << QStringLiteral("MachUndo"); }
    void MachRedo() { aufrufe << QStringLiteral("MachRedo"); }
};

class TstMainWindow : public QObject {
    Q_OBJECT

    std::vector<Gemeldet> meldungen;
    std::deque<int> antworten; // the answers the recorder gives, in turn (0 when none is left)

    // Writes an options file that keeps the wizard's start screen away.
    static void ohneStartfenster(ProgrammOptionen o = {})
    {
        o.StartfensterAus = -1;
        QVERIFY(SchreibeOptionen(home() + QStringLiteral("optionen"), o));
    }

    // Runs the start-up's three ticks with the command line and returns the main window.
    static frmMDI *starte(const QString &befehl)
    {
        QPointer<frmSplash> splash = new frmSplash(befehl);
        splash->Timer1->stop(); // the test drives the ticks itself
        for (int i = 0; i < 3; ++i)
            splash->Timer1_Timer();
        return frmMDI::instanz();
    }

    // Closes the main window with nothing left to save and waits until it is gone.
    static void schliesse()
    {
        QPointer<frmMDI> main = frmMDI::instanz();
        if (!main)
            return;
        Album.Geaendert = 0;
        for (int s = 1; s <= SlotAnzahl(); ++s)
            SeitenStatusListe[s].Geaendert = 0;
        main->close();
        QTRY_VERIFY(!main);
    }

    // Writes an album with one page into Ordner and returns the album file; nothing stays open.
    static QString schreibeAlbum(const QString &ordner, const QString &name)
    {
        QDir().mkpath(ordner);
        apppaths::seedProgramFolder();
        AppPfad = apppaths::programFolder();
        AlbumNeu();
        const int s = Album.Seiten[1].Fensterindex;
        Album.Seiten[1].Name = QStringLiteral("Strand");
        if (!SpeicherDatei(ordner + QStringLiteral("Strand.apg"), s))
            return {};
        Album.Geaendert = -1;
        const QString datei = ordner + name + QStringLiteral(".apr");
        if (!SpeicherDatei(datei, 0))
            return {};
        Album = AlbumTyp{};
        SetzeSeitenslotsZurueck();
        return datei;
    }

    static QStringList sichtbareFenster()
    {
        QStringList namen;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                namen << QString::fromLatin1(w->metaObject()->className());
        }
        namen.sort();
        return namen;
    }

private Q_SLOTS:
    void init()
    {
        schliesse();
        Optionen = ProgrammOptionen{};
        NurExplorer = false;
        Spielmodus = false;
        AppPfad.clear();
        Album = AlbumTyp{};
        SetzeSeitenslotsZurueck();
        testenv::freshProgramFolder();
        QSettings{QStringLiteral("MirvoMirvo"), QStringLiteral("MirvoMirvo")}.remove(QStringLiteral("Recent Files"));
        meldungen.clear();
        antworten.clear();
        setzeMeldungsHandler([this](const QString &text, int style, const QString &title) {
            meldungen.push_back({text, style, title});
            if (antworten.empty())
                return 0;
            const int a = antworten.front();
            antworten.pop_front();
            return a;
        });
        setzeRessourcenQuelle({});
    }

    void cleanup()
    {
        schliesse();
        setzeMeldungsHandler({});
        setzeRessourcenQuelle({});
    }

    // ---- start and end --------------------------------------------------------------------

    void firstStartCreatesOptionsAndClosingWritesThemWithLanguageAndToolWindow()
    {
        // No options file: the wizard's start screen comes up and is closed.
        wennOffen<frmWizzard>([](frmWizzard *w) { w->reject(); });
        QPointer<frmMDI> main = starte(QString());
        QVERIFY(main);
        QVERIFY(QFileInfo::exists(home() + QStringLiteral("optionen")));
        QVERIFY(!sichtbareFenster().contains(QStringLiteral("frmSplash")));
        QCOMPARE(albumUi().Hauptfenstertitel(), QStringLiteral("MirvoMirvo [Album]"));
        QCOMPARE(Album.Name, QStringLiteral("Album"));
        QCOMPARE(Album.Seitenanzahl, qint16(1));
        QCOMPARE(Album.Seiten[1].Name, QStringLiteral("Seite1"));
        QCOMPARE(AlleSeitenfenster().size(), 1);
        QVERIFY(QFileInfo(home() + QStringLiteral("Temp")).isDir());
        QCOMPARE(Optionen.Sprache, QStringLiteral("deutsch"));
        QCOMPARE(Optionen.ToolsSichtbar, qint16(-1)); // the load created the tool window

        main->close();
        QTRY_VERIFY(!main);
        QByteArray bytes;
        QVERIFY(recordfile::readAll(home() + QStringLiteral("optionen"), bytes));
        QCOMPARE(bytes.size(), 164 + 7);
        ProgrammOptionen back;
        RecordReader r(bytes);
        QVERIFY(r.read(back));
        QCOMPARE(back.Sprache, QStringLiteral("deutsch"));
        QCOMPARE(back.ToolsSichtbar, qint16(-1));
        QCOMPARE(back.Schritte.SchrittH, 200);
        QCOMPARE(back.Schritte.SchrittV, 600);
    }

    void closingKeepsTheDockedToolWindowsStateAndTheGridButtons()
    {
        ProgrammOptionen o;
        o.ToolsDockSeite = 4;
        o.ToolsFrei = 0;
        o.RasterBenutzen = -1;
        o.RasterZeigen = 0;
        ohneStartfenster(o);
        QPointer<frmMDI> main = starte(QString());
        QVERIFY(main);
        mdiTools *tools = main->Werkzeugfenster();
        QVERIFY(tools->Button(QStringLiteral("UseGrid"))->isChecked());
        QVERIFY(!tools->Button(QStringLiteral("ShowGrid"))->isChecked());
        main->close();
        QTRY_VERIFY(!main);
        ProgrammOptionen back;
        QVERIFY(LeseOptionen(home() + QStringLiteral("optionen"), back));
        QCOMPARE(back.ToolsDockSeite, 4);
        QCOMPARE(back.ToolsFrei, qint16(0));
        QCOMPARE(back.ToolsSichtbar, qint16(-1));
        QCOMPARE(back.RasterBenutzen, qint16(-1));
        QCOMPARE(back.StartfensterAus, qint16(-1));
    }

    void commandLineWithBlanksOpensThatAlbum()
    {
        ohneStartfenster();
        const QString ordner = testenv::root() + QStringLiteral("Eigene Alben/Urlaub am Meer/");
        const QString datei = schreibeAlbum(ordner, QStringLiteral("Mein Album"));
        QVERIFY(!datei.isEmpty());
        QVERIFY(datei.contains(QLatin1Char(' ')));

        // The desktop may pass the path as several arguments; they arrive joined by blanks.
        QPointer<frmMDI> main = starte(QStringLiteral("  ") + datei + QStringLiteral(" "));
        QVERIFY(main);
        QCOMPARE(Album.Name, QStringLiteral("Mein Album"));
        QCOMPARE(Album.Verzeichnis, ordner);
        QCOMPARE(Album.Seitenanzahl, qint16(1));
        QCOMPARE(Album.Seiten[1].Name, QStringLiteral("Strand"));
        QVERIFY(Album.Seiten[1].Fensterindex > 0);
        QCOMPARE(Optionen.LetztesAlbum, datei);
        QVERIFY(meldungen.empty());
        // The album is the first recent album of the file menu.
        QVERIFY(main->mnuRecentFile[0]->isVisible());
        QVERIFY(main->mnuRecentFile[1]->isVisible());
        QCOMPARE(main->mnuRecentFile[1]->text(), KuerzePfad(datei));
        QVERIFY(!main->mnuRecentFile[2]->isVisible());
        // The caption keeps the name the load gave it.
        QCOMPARE(albumUi().Hauptfenstertitel(), QStringLiteral("MirvoMirvo [Album]"));
    }

    void commandLineNamingAPageInCapitalsOpensItAsTheOnlyPage()
    {
        ohneStartfenster();
        const QString ordner = testenv::root() + QStringLiteral("lose Seiten/");
        QVERIFY(!schreibeAlbum(ordner, QStringLiteral("A")).isEmpty());
        const QString seite = ordner + QStringLiteral("STRAND.APG");
        QVERIFY(QFile::rename(ordner + QStringLiteral("Strand.apg"), seite));

        QPointer<frmMDI> main = starte(seite);
        QVERIFY(main);
        QCOMPARE(Album.Name, QStringLiteral("Album"));
        QCOMPARE(Album.Seitenanzahl, qint16(1));
        QCOMPARE(Album.Seiten[1].Datei, QStringLiteral("STRAND.APG"));
        QCOMPARE(AlleSeitenfenster().size(), 1);
        QCOMPARE(AlleSeitenfenster().first()->Tag(), int(Album.Seiten[1].Fensterindex));
    }

    void commandLineNamingNoFileGivesANewAlbum_data()
    {
        QTest::addColumn<QString>("befehl");
        QTest::newRow("folder") << testenv::root();
        QTest::newRow("missing file") << testenv::root() + QStringLiteral("fehlt.apr");
        QTest::newRow("other file") << testenv::root() + QStringLiteral("notiz.txt");
    }

    void commandLineNamingNoFileGivesANewAlbum()
    {
        QFETCH(QString, befehl);
        ohneStartfenster();
        QFile notiz(testenv::root() + QStringLiteral("notiz.txt"));
        QVERIFY(notiz.open(QIODevice::WriteOnly));
        notiz.close();
        QPointer<frmMDI> main = starte(befehl);
        QVERIFY(main);
        QCOMPARE(Album.Name, QStringLiteral("Album"));
        QCOMPARE(Album.Seitenanzahl, qint16(1));
        QCOMPARE(Album.Seiten[1].Name, QStringLiteral("Seite1"));
        QVERIFY(meldungen.empty());
    }

    void explorerSwitchShowsOnlyTheBrowser()
    {
        ohneStartfenster();
        QPointer<frmSplash> splash = new frmSplash(QStringLiteral("/mirvomirvoexplorer"));
        splash->Timer1->stop();
        for (int i = 0; i < 3; ++i)
            splash->Timer1_Timer();
        QTRY_VERIFY(!splash);
        QVERIFY(!frmMDI::instanz());
        QCOMPARE(sichtbareFenster(), QStringList{QStringLiteral("FrmBildviewer")});
        QPointer<FrmBildviewer> browser;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *b = qobject_cast<FrmBildviewer *>(w); b && b->isVisible())
                browser = b;
        }
        QVERIFY(browser);
        browser->close();
        NurExplorer = false;
    }

    void beendenWithAChangedPageAsks()
    {
        ohneStartfenster();
        QPointer<frmMDI> main = starte(QString());
        QVERIFY(main);
        const int slot = Album.Seiten[1].Fensterindex;

        // Only the page changed: the page window asks for itself; cancelling keeps everything open.
        SeitenStatusListe[slot].Geaendert = -1;
        antworten = {2};
        main->mnuFExit->trigger();
        QVERIFY(main && main->isVisible());
        QCOMPARE(meldungen.size(), std::size_t(1));
        QCOMPARE(meldungen[0].text,
                 QStringLiteral("Der Inhalt in [Seite1] wurde geändert.\r\nÄnderungen speichern?"));
        QCOMPARE(meldungen[0].style, 51);
        QCOMPARE(meldungen[0].title, QStringLiteral("MirvoMirvo [Album]"));
        QCOMPARE(AlleSeitenfenster().size(), 1);

        // The album changed as well: the unsaved-changes question comes first; cancel keeps it open.
        Album.Geaendert = -1;
        wennOffen<FrmUngespFiles>([](FrmUngespFiles *d) { d->Abbrechen->click(); });
        main->mnuFExit->trigger();
        QVERIFY(main && main->isVisible());
        QCOMPARE(meldungen.size(), std::size_t(1));

        // Discard: every page closes unsaved, the options are written, the program ends.
        wennOffen<FrmUngespFiles>([](FrmUngespFiles *d) { d->Nein->click(); });
        main->mnuFExit->trigger();
        QTRY_VERIFY(!main);
        QCOMPARE(meldungen.size(), std::size_t(1));
        QVERIFY(AlleSeitenfenster().isEmpty());
        QVERIFY(!SindSeitenOffen());
        QVERIFY(QDir(home()).entryList({QStringLiteral("*.apg")}, QDir::Files).isEmpty());
        ProgrammOptionen back;
        QVERIFY(LeseOptionen(home() + QStringLiteral("optionen"), back));
        QCOMPARE(back.Sprache, QStringLiteral("deutsch"));
    }

    void aFailedSaveWhenClosingKeepsTheWindowOpen()
    {
        ohneStartfenster();
        QPointer<frmMDI> main = starte(QString());
        QVERIFY(main);
        Album.Geaendert = -1;
        SeitenStatusListe[Album.Seiten[1].Fensterindex].Geaendert = -1;
        // Answering "save" with the save dialog cancelled (the page and the album have no file yet).
        AlbumUi *vorher = &albumUi();
        struct OhneDialog : AlbumUi {
            AlbumUi *echt = nullptr;
            QString ZeigeSpeichernDialog(const QString &, int) override { return {}; }
            QString Hauptfenstertitel() override { return echt->Hauptfenstertitel(); }
        } ui;
        ui.echt = vorher;
        setzeAlbumUi(&ui);
        wennOffen<FrmUngespFiles>([](FrmUngespFiles *d) { d->Ja->click(); });
        main->close();
        setzeAlbumUi(vorher);
        QVERIFY(main && main->isVisible());
        QVERIFY(!meldungen.empty());
        QCOMPARE(meldungen.back().text, QStringLiteral("Sie haben das Speichern von noch nicht gespeicherten Seiten abgebrochen"));
        QCOMPARE(meldungen.back().style, 0);
        QCOMPARE(meldungen.back().title, QStringLiteral("Abbruch"));
    }

    void aPageCalledSeitenVorlageIsAPage()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        const int s = NeueSeite(QStringLiteral("SeitenVorlage"), false);
        QVERIFY(s > 0);
        QVERIFY(!IstVorlagenfenster(s));

        // The explorer's page-template node opens the template, not the page of that name.
        QTreeWidgetItem *knoten = nullptr;
        for (QTreeWidgetItemIterator it(m->AlbumExplorer); *it; ++it) {
            if (frmMDI::Rolle(*it) == Knotenrolle::Seitenvorlage)
                knoten = *it;
        }
        QVERIFY(knoten);
        m->AlbumExplorer->setCurrentItem(knoten);
        m->AlbumExplorer_DblClick();
        QList<frmNotePad *> vorlagen;
        for (frmNotePad *w : AlleSeitenfenster()) {
            if (w->IstVorlage())
                vorlagen << w;
        }
        QCOMPARE(vorlagen.size(), 1);
        QCOMPARE(vorlagen[0]->Rolle(), Fensterrolle::Seitenvorlage);
        QVERIFY(vorlagen[0]->Tag() != s);
        QVERIFY(IstVorlagenfenster(vorlagen[0]->Tag()));

        // Saving the album writes the page; the template stays out of it.
        const QString ordner = testenv::root() + QStringLiteral("Vorlagenname/");
        QDir().mkpath(ordner);
        AlbumUi *vorher = &albumUi();
        struct Dateiwahl : AlbumUi {
            QString ordner;
            QString ZeigeSpeichernDialog(const QString &Pfad, int) override
            {
                return ordner + QFileInfo(Pfad).fileName();
            }
        } ui;
        ui.ordner = ordner;
        setzeAlbumUi(&ui);
        SeitenStatusListe[s].Geaendert = -1;
        SeitenStatusListe[vorlagen[0]->Tag()].Geaendert = -1;
        Album.Geaendert = -1;
        const bool gespeichert = AlbumSpeichern(false);
        setzeAlbumUi(vorher);
        QVERIFY(gespeichert);
        QVERIFY(QFileInfo::exists(ordner + QStringLiteral("SeitenVorlage.apg")));
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(0));
        QCOMPARE(QDir(ordner).entryList({QStringLiteral("*.apg")}, QDir::Files), QStringList{"SeitenVorlage.apg"});
    }

    // ---- menus and language ---------------------------------------------------------------

    void menusCarryTheirCaptionsInBothLanguages()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        struct Zeile {
            QAction *eintrag;
            const char *name;
            const char *deutsch;
            const char *englisch;
        };
        const Zeile tabelle[] = {
            {m->mnuFile->menuAction(), "mnuFile", "&Datei", "&File"},
            {m->mnuNeuAlbum, "mnuNeuAlbum", "Neues &Album", "New &Album"},
            {m->mnuOeffneAlbum, "mnuOeffneAlbum", "Albu&m öffnen", "Open Albu&m"},
            {m->mnuSpeicherAlbum, "mnuSpeicherAlbum", "Album &speichern", "&Save Album"},
            {m->mnuSpeichernUnterAlbum, "mnuSpeichernUnterAlbum", "Album speichern &unter...", "Save Album &as..."},
            {m->mnuSpezial, "mnuSpezial", "&Spezial", "&Special"},
            {m->mnuFExit, "mnuFExit", "&Beenden", "&Close"},
            {m->mnuAlbum->menuAction(), "mnuAlbum", "&Album", "&Album"},
            {m->mnuFNew, "mnuFNew", "&Neue Seite hinzufügen", "Add &new page"},
            {m->mnuFOpen, "mnuFOpen", "Vorh. Seite hinzu&fügen", "Add &exist page"},
            {m->mnuAnsicht->menuAction(), "mnuAnsicht", "&Ansicht", "&View"},
            {m->mnuWerkzeug, "mnuWerkzeug", "&Werkzeug", "&Tools"},
            {m->mnuAlbumExplorer, "mnuAlbumExplorer", "&Album Explorer", "&Album Explorer"},
            {m->mnuMirvoMirvoExplorer, "mnuMirvoMirvoExplorer", "&MirvoMirvo Explorer", "&MirvoMirvo Explorer"},
            {m->mnuExtras->menuAction(), "mnuExtras", "E&xtras", "E&xtras"},
            {m->mnuWizzard, "mnuWizzard", "&Wizzard ...", "&Wizzard ..."},
            {m->mnuGenerieren, "mnuGenerieren", "Spezial&seiten generieren", "Special&pages generate"},
            {m->mnuHTMLGenerieren, "mnuHTMLGenerieren", "&HTMLAlbum generieren", "&HTMLAlbum generate"},
            {m->mnuHtmlAlbumForMail, "mnuHtmlAlbumForMail", "HTMLAlbum  &Mail", "HTMLAlbum  &Mail"},
            {m->mnuVorlagen, "mnuVorlagen", "Vor&lagen...", "Pa&ttern..."},
            {m->mnuOptionen, "mnuOptionen", "&Optionen...", "&Options..."},
            {m->mnuHilfe->menuAction(), "mnuHilfe", "&?", "&?"},
            {m->Hilfe, "Hilfe", "&Hilfe", "&Help"},
            {m->mnuInfo, "mnuInfo", "Inf&o ..", "Inf&o .."},
            {m->mnuLanguage, "mnuLanguage", "&Language/Sprache", "&Language/Sprache"},
        };
        auto pruefe = [&](bool englisch) {
            for (const Zeile &z : tabelle) {
                QVERIFY2(z.eintrag, z.name);
                QCOMPARE(z.eintrag->objectName(), QString::fromLatin1(z.name));
                QCOMPARE(z.eintrag->text(), QString::fromUtf8(englisch ? z.englisch : z.deutsch));
            }
        };
        pruefe(false); // the load applied the German table
        Optionen.Sprache = QStringLiteral("englisch");
        m->Sprachumschaltung();
        pruefe(true);
        // Neither a capital letter nor the English word is a language: nothing changes.
        for (const char *fremd : {"Englisch", "english", "deutsch "}) {
            Optionen.Sprache = QString::fromLatin1(fremd);
            m->Sprachumschaltung();
            pruefe(true);
        }
        Optionen.Sprache = QStringLiteral("deutsch");
        m->Sprachumschaltung();
        pruefe(false);
        QCOMPARE(m->mnuSpeicherAlbum->text(), QStringLiteral("Album &speichern")); // not the design caption
        QCOMPARE(m->mnuSeperator1->text(), QString());
    }

    void menusHoldTheirItemsInOrder()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        auto namen = [](QWidget *w) {
            QStringList n;
            for (QAction *a : w->actions())
                n << a->objectName();
            return n;
        };
        QCOMPARE(namen(m->menuBar()), (QStringList{"mnuFile", "mnuAlbum", "mnuAnsicht", "mnuExtras", "mnuHilfe"}));
        QStringList datei{"mnuNeuAlbum", "mnuOeffneAlbum", "mnuSpeicherAlbum", "mnuSpeichernUnterAlbum", "mnuSpezial",
                          "mnuSeperator1", "mnuFExit"};
        for (int i = 0; i <= 10; ++i)
            datei << QStringLiteral("mnuRecentFile%1").arg(i);
        QCOMPARE(namen(m->mnuFile), datei);
        QCOMPARE(namen(m->mnuAlbum), (QStringList{"mnuFNew", "mnuFOpen"}));
        QCOMPARE(namen(m->mnuAnsicht), (QStringList{"mnuWerkzeug", "mnuAlbumExplorer", "mnuMirvoMirvoExplorer"}));
        QCOMPARE(namen(m->mnuExtras), (QStringList{"mnuWizzard", "mnuGenerieren", "mnuHTMLGenerieren",
                                                   "mnuHtmlAlbumForMail", "mnuVorlagen", "mnuOptionen"}));
        QCOMPARE(namen(m->mnuHilfe), (QStringList{"Hilfe", "mnuLanguage", "mnuInfo"}));
        QVERIFY(!m->mnuSpezial->isVisible());
        QVERIFY(m->mnuSeperator1->isSeparator());
        QVERIFY(m->mnuRecentFile[0]->isSeparator());
        for (QAction *a : m->mnuRecentFile)
            QVERIFY(!a->isVisible()); // no recent albums yet
        QCOMPARE(m->mnuFNew->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    }

    void werkzeugShowsTheFloatingToolWindowOnlyWhenNotDocked()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        mdiTools *tools = m->Werkzeugfenster();
        tools->hide();
        Optionen.ToolsDockSeite = 4;
        m->mnuWerkzeug->trigger();
        QVERIFY(!tools->isVisible());
        Optionen.ToolsDockSeite = 0;
        m->mnuWerkzeug->trigger();
        QVERIFY(tools->isVisible());
    }

    void commandsOfOtherWindowsWaitForThemAndHtmlPlainRunIsNeverForMail()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        for (QAction *a : {m->mnuGenerieren, m->mnuHTMLGenerieren, m->mnuHtmlAlbumForMail, m->mnuVorlagen,
                           m->mnuOptionen, m->mnuLanguage})
            QVERIFY(!a->isEnabled());

        QList<bool> laeufe;
        QList<QList<int>> optionen;
        int spezial = 0;
        m->ZeigeHtmlGenerator = [&laeufe](bool FuerMail) { laeufe << FuerMail; };
        m->ZeigeOptionenfenster = [&optionen](int Karte, int Unterkarte, bool Modal) {
            optionen << QList<int>{Karte, Unterkarte, int(Modal)};
        };
        m->SpezialseitenGenerieren = [&spezial] { ++spezial; };
        m->AktualisiereZusatzmenues();
        m->mnuHtmlAlbumForMail->trigger();
        m->mnuHTMLGenerieren->trigger(); // after a mail run: a plain run all the same
        m->mnuGenerieren->trigger();
        m->mnuVorlagen->trigger();
        m->mnuOptionen->trigger();
        m->mnuLanguage->trigger();
        QCOMPARE(laeufe, (QList<bool>{true, false}));
        QCOMPARE(spezial, 1);
        QCOMPARE(optionen, (QList<QList<int>>{{4, 0, 0}, {0, 0, 0}, {3, 3, 0}}));
    }

    void helpInfoAndWizardCommands()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        // No help file ships: the command says so.
        m->Hilfe->trigger();
        QCOMPARE(meldungen.size(), std::size_t(1));
        QCOMPARE(meldungen[0].style, 64);
        QVERIFY(meldungen[0].text.contains(QStringLiteral("Hilfe")));

        bool info = false;
        wennOffen<frmAbout>([&info](frmAbout *d) {
            info = d->isModal();
            d->reject();
        });
        m->mnuInfo->trigger();
        QVERIFY(info);

        for (QAction *a : {m->mnuWizzard, m->Button(25)}) {
            bool wizard = false;
            wennOffen<frmWizzard>([&wizard](frmWizzard *d) {
                wizard = d->isModal();
                d->reject();
            });
            a->trigger();
            QVERIFY(wizard);
        }
    }

    void ramGaugeClickRefreshesTheGauges()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        m->lblRAM->setText(QString());
        QTest::mouseClick(m->lblRAM, Qt::LeftButton);
        QVERIFY(m->lblRAM->text().endsWith(QStringLiteral(" MB")));
        QCOMPARE(m->lblRAM->text(), QString::number(Systemressourcen.RamFrei) + QStringLiteral(" MB"));
    }

    // ---- tool bar -------------------------------------------------------------------------

    void toolBarHoldsItsButtonsInOrder()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        struct Knopf {
            const char *beschreibung; // nullptr: separator
            const char *tipp;
            bool schalter;
        };
        const Knopf erwartet[25] = {
            {"Neu Seite", "Neue Seite", false},
            {nullptr, nullptr, false},
            {"Open Album", "Album Öffnen", false},
            {"Save Album", "Album Speichern", false},
            {nullptr, nullptr, false},
            {"Cut", "Ausschneiden", false},
            {"copy", "Kopieren", false},
            {"Paste", "Einfügen", false},
            {"delete", "Löschen", false},
            {nullptr, nullptr, false},
            {"Undo", "Rückgängig", false},
            {"Redo", "", false},
            {nullptr, nullptr, false},
            {"Bold", "Fett", true},
            {"Italic", "Kursiv", true},
            {"Underline", "Unterstrichen", true},
            {nullptr, nullptr, false},
            {"", "", false}, // the placeholder under the font boxes
            {"Color", "", false},
            {nullptr, nullptr, false},
            {"Play", "Simulation Starten", false},
            {"Stop", "Simulation beenden", false},
            {nullptr, nullptr, false},
            {"expl", "MirvMirvo Explorer", false},
            {"Wizzard", "Wizzard", false},
        };
        const QList<QAction *> aktionen = m->Toolbar1->actions();
        QCOMPARE(aktionen.size(), 25);
        for (int i = 1; i <= 25; ++i) {
            const Knopf &k = erwartet[i - 1];
            QAction *a = m->Button(i);
            QVERIFY(a);
            QCOMPARE(aktionen[i - 1], a);
            QCOMPARE(a->isSeparator(), k.beschreibung == nullptr);
            if (!k.beschreibung)
                continue;
            QCOMPARE(frmMDI::Beschreibung(a), QString::fromUtf8(k.beschreibung));
            if (i != 18)
                QCOMPARE(a->toolTip().isEmpty() ? QString() : a->toolTip(), QString::fromUtf8(k.tipp));
            QCOMPARE(a->isCheckable(), k.schalter);
        }
        QVERIFY(!m->Button(0));
        QVERIFY(!m->Button(26));

        // The font boxes lie over the placeholder.
        QWidget *platz = m->Toolbar1->widgetForAction(m->Button(18));
        QVERIFY(platz);
        QVERIFY(platz->isAncestorOf(m->CmbFonts));
        QVERIFY(platz->isAncestorOf(m->CmbFontSize));
        QCOMPARE(m->CmbFonts->width(), 184);
        QCOMPARE(m->CmbFontSize->width(), 51);
        QVERIFY(m->PicFontColor);
        QCOMPARE(m->PicFontColor->size(), QSize(18, 4));
        QCOMPARE(m->Schriftfarbe(), 0);
        QCOMPARE(m->PicFontColor->palette().color(QPalette::Window), QColor(Qt::black));
        // The strip shows over the colour button.
        const QPoint mitte = m->PicFontColor->mapTo(m->Toolbar1, m->PicFontColor->rect().center());
        QCOMPARE(m->Toolbar1->grab().toImage().pixelColor(mitte), QColor(Qt::black));
        m->SetzeSchriftfarbe(0x00FF00);
        QCOMPARE(m->Toolbar1->grab().toImage().pixelColor(mitte), QColor(Qt::green));
    }

    void fontBoxesStartWithArialAndTen()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        QStringList groessen;
        for (int i = 0; i < m->CmbFontSize->count(); ++i)
            groessen << m->CmbFontSize->itemText(i);
        QCOMPARE(groessen, QStringList({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36",
                                        "48", "72"}));
        QCOMPARE(m->CmbFontSize->currentText(), QStringLiteral("10"));
        QVERIFY(m->CmbFontSize->isEditable());
        QVERIFY(!m->CmbFonts->isEditable());
        QVERIFY(m->CmbFonts->count() > 0);
        if (QFontDatabase::families().contains(QStringLiteral("Arial")))
            QCOMPARE(m->CmbFonts->currentText(), QStringLiteral("Arial"));
        else
            QCOMPARE(m->CmbFonts->currentIndex(), -1);
        // Sorted like a sorted list box.
        QStringList namen;
        for (int i = 0; i < m->CmbFonts->count(); ++i)
            namen << m->CmbFonts->itemText(i);
        QStringList sortiert = namen;
        std::sort(sortiert.begin(), sortiert.end(),
                  [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
        QCOMPARE(namen, sortiert);
    }

    void neuSeiteAsksAboutLowResourcesAndIsEnabledAgainAfterThePage()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        QAction *neu = m->Button(1);
        setzeRessourcenQuelle([](int art) { return art == 1 ? 14 : 100; });

        antworten = {3}; // Abbruch
        neu->trigger();
        QCOMPARE(meldungen.size(), std::size_t(1));
        QCOMPARE(meldungen[0].title, QStringLiteral("Warnung: Systemressourcen"));
        QCOMPARE(meldungen[0].style, 2);
        QCOMPARE(Album.Seitenanzahl, qint16(1));
        QVERIFY(neu->isEnabled());

        antworten = {5}; // Ignorieren
        neu->trigger();
        QCOMPARE(Album.Seitenanzahl, qint16(2));
        QCOMPARE(Album.Seiten[2].Name, QStringLiteral("Seite2"));
        QCOMPARE(AlleSeitenfenster().size(), 2);
        QVERIFY(neu->isEnabled());

        // The menu command checks the same way.
        antworten = {3};
        m->mnuFNew->trigger();
        QCOMPARE(Album.Seitenanzahl, qint16(2));
        setzeRessourcenQuelle({});
        meldungen.clear();
        m->mnuFNew->trigger();
        QCOMPARE(Album.Seitenanzahl, qint16(3));
        QVERIFY(meldungen.empty());
    }

    void playAndStopSwitchEachOtherAndPlayMode()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        QVERIFY(m->Button(21)->isEnabled());
        QVERIFY(!m->Button(22)->isEnabled());
        m->Button(21)->trigger();
        QVERIFY(Spielmodus);
        QVERIFY(!m->Button(21)->isEnabled());
        QVERIFY(m->Button(22)->isEnabled());
        m->Button(22)->trigger();
        QVERIFY(!Spielmodus);
        QVERIFY(m->Button(21)->isEnabled());
        QVERIFY(!m->Button(22)->isEnabled());
    }

    void colourButtonKeepsTheStripWhenCancelledAndTakesAChosenColour()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        m->SetzeSchriftfarbe(0x0000FF); // red, &HBBGGRR
        wennOffen<QColorDialog>([](QColorDialog *d) {
            d->setCurrentColor(QColor(0x12, 0x34, 0x56));
            d->reject();
        });
        m->Button(19)->trigger();
        QCOMPARE(m->Schriftfarbe(), 0x0000FF);
        QCOMPARE(m->PicFontColor->palette().color(QPalette::Window), QColor(Qt::red));

        wennOffen<QColorDialog>([](QColorDialog *d) {
            d->setCurrentColor(QColor(0x12, 0x34, 0x56));
            d->accept();
        });
        m->Button(19)->trigger();
        QCOMPARE(m->Schriftfarbe(), 0x563412);
        QCOMPARE(m->PicFontColor->palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
    }

    void toolBarButtonsCallTheActivePageWindow_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("aufrufe");
        QTest::newRow("cut") << 6 << QStringList{"mnuECopy_Click", "mnuEDelete_Click"};
        QTest::newRow("copy") << 7 << QStringList{"mnuECopy_Click"};
        QTest::newRow("paste") << 8 << QStringList{"mnuEPaste_Click"};
        QTest::newRow("delete") << 9 << QStringList{"mnuEDelete_Click"};
        QTest::newRow("undo") << 11 << QStringList{"MachUndo"};
        QTest::newRow("redo") << 12 << QStringList{"MachRedo"};
        QTest::newRow("bold") << 14 << QStringList{"Font_Change"};
        QTest::newRow("italic") << 15 << QStringList{"Font_Change"};
        QTest::newRow("underline") << 16 << QStringList{"Font_Change"};
    }

    void toolBarButtonsCallTheActivePageWindow()
    {
        QFETCH(int, index);
        QFETCH(QStringList, aufrufe);
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        auto *seite = new Seitenattrappe;
        m->mdiArea()->setActiveSubWindow(m->mdiArea()->addSubWindow(seite));
        seite->show();
        QCOMPARE(m->AktivesSeitenfenster(), seite);
        m->Button(index)->setEnabled(true);
        m->Button(index)->trigger();
        QCOMPARE(seite->aufrufe, aufrufe);
        if (m->Button(index)->isCheckable())
            QVERIFY(m->Button(index)->isChecked()); // the page reads the new pressed state
    }

    void fontBoxesApplyOnlyAChoiceFromTheList()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        auto *seite = new Seitenattrappe;
        m->mdiArea()->setActiveSubWindow(m->mdiArea()->addSubWindow(seite));
        seite->show();

        m->CmbFonts->activated(0);
        QCOMPARE(seite->aufrufe, QStringList{"Font_Change"});
        m->CmbFontSize->activated(4);
        QCOMPARE(seite->aufrufe.size(), 2);

        // Typing a size and pressing Enter applies nothing, whether or not the list holds it.
        m->activateWindow();
        m->CmbFontSize->setFocus();
        for (const char *getippt : {"12", "13"}) {
            m->CmbFontSize->lineEdit()->selectAll();
            QTest::keyClicks(m->CmbFontSize->lineEdit(), QString::fromLatin1(getippt));
            QTest::keyClick(m->CmbFontSize->lineEdit(), Qt::Key_Return);
            QCOMPARE(seite->aufrufe.size(), 2);
            QCOMPARE(m->CmbFontSize->currentText(), QString::fromLatin1(getippt));
        }
        // The next choice from the list applies again.
        QTest::qWait(1);
        m->CmbFontSize->activated(2);
        QCOMPARE(seite->aufrufe.size(), 3);

        // The colour button applies the strip's colour even when the dialog is cancelled.
        wennOffen<QColorDialog>([](QColorDialog *d) { d->reject(); });
        m->Button(19)->trigger();
        QCOMPARE(seite->aufrufe.size(), 4);
        QCOMPARE(seite->aufrufe.last(), QStringLiteral("Font_Change"));
    }

    void explorerButtonOpensThePictureBrowserModally()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        Optionen.ExplorerAufruf = 2;
        bool modal = false;
        wennOffen<FrmBildviewer>([&modal](FrmBildviewer *b) {
            modal = b->isModal() || b->windowModality() != Qt::NonModal;
            QCOMPARE(Optionen.ExplorerModus, QStringLiteral("normal"));
            b->close();
        });
        m->Button(24)->trigger();
        QVERIFY(modal);
        QCOMPARE(Optionen.ExplorerAufruf, 1);
    }

    void pageCommandsWithoutAPageWindowDoNothing()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        m->mdiArea()->closeAllSubWindows();
        QTRY_VERIFY(AlleSeitenfenster().isEmpty());
        QVERIFY(!m->AktivesSeitenfenster());
        for (int i : {6, 7, 8, 9, 11, 12, 14, 15, 16}) {
            m->Button(i)->setEnabled(true);
            m->Button(i)->trigger();
        }
        QVERIFY(!m->RufeSeitenfenster("mnuECopy_Click"));
        QVERIFY(meldungen.empty());
    }

    void enableAllBlocksToolBarExplorerStatusBarAndPages()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        frmNotePad *seite = AlleSeitenfenster().value(0);
        QVERIFY(seite);
        m->enableAll(false);
        QVERIFY(!m->Toolbar1->isEnabled());
        QVERIFY(!m->Picture1->isEnabled());
        QVERIFY(!m->PicStatusbar->isEnabled());
        QVERIFY(!seite->isEnabled());
        m->enableAll(true);
        QVERIFY(m->Toolbar1->isEnabled());
        QVERIFY(m->Picture1->isEnabled());
        QVERIFY(m->PicStatusbar->isEnabled());
        QVERIFY(seite->isEnabled());
    }

    // ---- status bar and gauges ------------------------------------------------------------

    void statusBarPanelsFollowTheWidth_data()
    {
        QTest::addColumn<int>("breite");
        QTest::addColumn<int>("feld");
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("rest");
        QTest::newRow("200") << 200 << 100 << 102 << 98;
        QTest::newRow("800") << 800 << 180 << 182 << 618;
        QTest::newRow("220") << 220 << 110 << 112 << 108;
        QTest::newRow("221") << 221 << 180 << 182 << 39;
    }

    void statusBarPanelsFollowTheWidth()
    {
        QFETCH(int, breite);
        QFETCH(int, feld);
        QFETCH(int, links);
        QFETCH(int, rest);
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        m->showNormal();
        QTRY_VERIFY(!m->isMaximized());
        m->PicStatusbar->resize(breite, 22);
        QCOMPARE(m->PicStatusbar->height(), 22);
        QCOMPARE(m->lblStatus[0]->geometry(), QRect(0, 2, feld, 18));
        QCOMPARE(m->lblStatus[1]->geometry(), QRect(links, 2, rest, 18));
        QCOMPARE(m->ProgressBar1->geometry(), m->lblStatus[1]->geometry());
        QCOMPARE(m->PicStatusEcke->geometry(), QRect(breite - 13, 8, 13, 13));
        QVERIFY(!m->PicStatusEcke->isHidden());
    }

    void statusBarFollowsTheMainWindowAndHidesTheGripWhenMaximised()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        QTRY_VERIFY(m->isMaximized());
        QVERIFY(m->PicStatusEcke->isHidden());
        m->showNormal();
        m->resize(800, 600);
        QTRY_COMPARE(m->PicStatusbar->width(), 800);
        QCOMPARE(m->lblStatus[1]->geometry(), QRect(182, 2, 618, 18));
        QCOMPARE(m->PicStatusEcke->x(), 787);
        QVERIFY(!m->PicStatusEcke->isHidden());
    }

    void zeigeStatusSetsTextAndProgress()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        m->ZeigeStatus(QStringLiteral("Seite wird gezeichnet"), 5, 10);
        QCOMPARE(m->lblStatus[0]->text(), QStringLiteral("Seite wird gezeichnet"));
        QCOMPARE(m->ProgressBar1->maximum(), 10);
        QCOMPARE(m->ProgressBar1->value(), 5);
        m->ZeigeStatus(QStringLiteral("weiter"), 7, 0); // Max 0 keeps the maximum
        QCOMPARE(m->ProgressBar1->maximum(), 10);
        QCOMPARE(m->ProgressBar1->value(), 7);
        m->ZeigeStatus(QStringLiteral("zu viel"), 11, 0); // above the maximum: the old value stays
        QCOMPARE(m->ProgressBar1->value(), 7);
        QCOMPARE(m->lblStatus[0]->text(), QStringLiteral("zu viel"));
    }

    void gaugesShowMemoryAndResources()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        const int w = m->shpReferenz->width();
        QCOMPARE(w, 91);
        const qint64 mb = 1024 * 1024;
        const QColor blau(0x00, 0x00, 0xC0), rot(0xFF, 0x00, 0x00);

        // Linux reports no GDI, USER or system resources: they stand at 100 %.
        m->ZeigeSystemstatus(1000 * mb, 500 * mb, 2000 * mb, 500 * mb);
        QCOMPARE(Systemressourcen.RamFrei, 500);
        QCOMPARE(Systemressourcen.AuslagerungFrei, 500);
        QCOMPARE(m->lblRAM->text(), QStringLiteral("500 MB"));
        QCOMPARE(m->lblAUSL->text(), QStringLiteral("500 MB"));
        QCOMPARE(m->shpRAM->width(), 46);  // 45.5 to the even neighbour
        QCOMPARE(m->shpAUSL->width(), 23); // 22.75
        for (QLabel *l : {m->lblGDI, m->lblUSER, m->lblSYSTEM})
            QCOMPARE(l->text(), QStringLiteral("100 %"));
        for (QFrame *f : {m->shpGDI, m->shpUSER, m->shpSYSTEM}) {
            QCOMPARE(f->width(), w);
            QCOMPARE(f->palette().color(QPalette::Window), blau);
        }
        QCOMPARE(Systemressourcen.GdiFrei, 100);

        // No page file: an empty bar and "0 MB", no division by zero.
        m->ZeigeSystemstatus(1000 * mb, 500 * mb, 0, 0);
        QCOMPARE(m->shpAUSL->width(), 0);
        QCOMPARE(m->lblAUSL->text(), QStringLiteral("0 MB"));
        QCOMPARE(m->shpAUSL->palette().color(QPalette::Window), rot);
        QCOMPARE(m->shpRAM->palette().color(QPalette::Window), blau);

        // Thresholds compared with kilobytes: 8 for RAM, 40 for the page file.
        m->ZeigeSystemstatus(1000 * mb, 7 * 1024, 1000 * mb, 40 * 1024);
        QCOMPARE(m->shpRAM->palette().color(QPalette::Window), rot);
        QCOMPARE(m->shpAUSL->palette().color(QPalette::Window), blau);
        QCOMPARE(m->lblRAM->text(), QStringLiteral("0 MB"));

        // A resource at 15 is blue with white text; 14 is red with red text.
        setzeRessourcenQuelle([](int art) { return art == 1 ? 15 : art == 2 ? 14 : 50; });
        m->ZeigeSystemstatus(1000 * mb, 500 * mb, 0, 0);
        QCOMPARE(m->lblGDI->text(), QStringLiteral("15 %"));
        QCOMPARE(m->shpGDI->width(), 14); // 13.65
        QCOMPARE(m->shpGDI->palette().color(QPalette::Window), blau);
        QCOMPARE(m->lblGDI->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(m->lblUSER->text(), QStringLiteral("14 %"));
        QCOMPARE(m->shpUSER->palette().color(QPalette::Window), rot);
        QCOMPARE(m->lblUSER->palette().color(QPalette::WindowText), rot);
        QCOMPARE(m->lblSYSTEM->text(), QStringLiteral("50 %"));
        QCOMPARE(Systemressourcen.UserFrei, 14);
        QCOMPARE(Systemressourcen.SystemFrei, 50);
        QVERIFY(m->tmrSystemstatus->isActive());
        QCOMPARE(m->tmrSystemstatus->interval(), 1000);
    }

    void resourceCheckWarnsAndRepeatsUntilAnswered()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        QVERIFY(m->PruefeSystemressourcen());
        QVERIFY(meldungen.empty());

        int gdi = 14;
        setzeRessourcenQuelle([&gdi](int art) { return art == 1 ? gdi : 100; });
        const QChar cr(13);
        const QString text = QStringLiteral("Ihr System verfügt nur noch über bedenklich wenig Systemressourcen") + cr + cr
                             + QStringLiteral("- Beenden Sie andere Anwendungen") + cr
                             + QStringLiteral("- Schliessen Sie Seiten des Albums") + cr
                             + QStringLiteral("- Kaufen Sie sich einen besseren PC?") + cr + cr;
        antworten = {4, 4, 5}; // Wiederholen twice, then Ignorieren
        QVERIFY(m->PruefeSystemressourcen());
        QCOMPARE(meldungen.size(), std::size_t(3));
        QCOMPARE(meldungen[0].text, text);
        QCOMPARE(meldungen[0].style, 2);
        QCOMPARE(meldungen[0].title, QStringLiteral("Warnung: Systemressourcen"));

        meldungen.clear();
        antworten = {3};
        QVERIFY(!m->PruefeSystemressourcen());
        QCOMPARE(meldungen.size(), std::size_t(1));

        // Closed without a button: go on.
        meldungen.clear();
        QVERIFY(m->PruefeSystemressourcen());
        QCOMPARE(meldungen.size(), std::size_t(1));

        // Retrying once the resources recovered goes on without another question.
        meldungen.clear();
        antworten = {4};
        setzeRessourcenQuelle([&gdi, this](int art) {
            if (art == 1 && !meldungen.empty())
                gdi = 15;
            return art == 1 ? gdi : 100;
        });
        gdi = 14;
        QVERIFY(m->PruefeSystemressourcen());
        QCOMPARE(meldungen.size(), std::size_t(1));
    }

    // ---- screenshot -----------------------------------------------------------------------

    // With MM_SCREENSHOT naming a PNG file, saves the main window with an album open (for a
    // look under a real X server, for example xvfb-run).
    void screenshotWithAnAlbumOpen()
    {
        const QString ziel = qEnvironmentVariable("MM_SCREENSHOT");
        if (ziel.isEmpty())
            QSKIP("MM_SCREENSHOT not set");
        ohneStartfenster();
        const QString datei = schreibeAlbum(testenv::root() + QStringLiteral("Alben/Sommer/"), QStringLiteral("Sommer"));
        QVERIFY(!datei.isEmpty());
        QPointer<frmMDI> m = starte(datei);
        QVERIFY(m);
        NeueSeite(QStringLiteral("Hafen"), false);
        m->showNormal();
        m->resize(1024, 700);
        m->ZeigeStatus(QStringLiteral("Bereit"), 40, 100);
        if (mdiTools *tools = m->Werkzeugfenster())
            tools->hide();
        QTest::qWait(1500); // a gauge tick and the window system's painting
        QPixmap bild = m->screen()->grabWindow(m->winId());
        if (bild.isNull() || QGuiApplication::platformName() == QStringLiteral("offscreen"))
            bild = m->grab();
        QVERIFY(bild.save(ziel));
    }
};

MM_QTEST_REGISTER(tst_main_window, TstMainWindow)
#include "tst_main_window.moc"
