// Covers: src/shell/main_commands.cpp, src/shell/main_menus.cpp,
//   src/shell/main_tool_bar.cpp, src/shell/resource_gauges.cpp, src/shell/splash_window.cpp,
//   src/shell/status_bar.cpp
#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "album/recent_albums.h"
#include "browser/core/browser_options.h"
#include "browser/picture_browser.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/screenshot.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "editing/tool_window.h"
#include "common/file_dialog_stand_in.h"
#include "common/main_window_fixture.h"
#include "common/modal_helper.h"
#include "options/wizard_window.h"
#include "pagewindow/page_play_services.h"
#include "pagewindow/page_window.h"
#include "platform/app_paths.h"
#include "platform/record_io.h"
#include "shell/about_box.h"
#include "elements/button_faces.h"
#include "base/globals.h"
#include "base/message.h"
#include "base/program_options.h"
#include "shell/album_explorer.h"
#include "shell/main_tool_bar.h"
#include "shell/main_window.h"
#include "shell/resource_gauges.h"
#include "shell/splash_window.h"
#include "shell/unsaved_changes.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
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
#include <QPushButton>
#include <QScopeGuard>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <sys/stat.h>

using namespace hauptfenstertest;
using modalhelper::wennOffen;

// Stands in for the active page window: records which of its commands the main window calls.
class Seitenattrappe : public QWidget {
    Q_OBJECT
public:
    // The calls in the order in which they arrived. "Cut" is checked by this order: a copy
    // followed by a delete.
    QStringList aufrufe;
public Q_SLOTS:
    // The slots carry the names of the real page window's commands, since rufeSeitenfenster is
    // given a command's name as text. A slot under another name would no longer stand in for that
    // command.
    void Font_Change() { aufrufe << QStringLiteral("Font_Change"); }
    void mnuECopy_Click() { aufrufe << QStringLiteral("mnuECopy_Click"); }
    void mnuEDelete_Click() { aufrufe << QStringLiteral("mnuEDelete_Click"); }
    void mnuEPaste_Click() { aufrufe << QStringLiteral("mnuEPaste_Click"); }
    void MachUndo() { aufrufe << QStringLiteral("MachUndo"); }
    void MachRedo() { aufrufe << QStringLiteral("MachRedo"); }
};

// Stands in for the file dialogs: records which dialog each command asks for and cancels it.
struct Dialogrekorder : Dateidialogersatz<> {
    // Remembers the AlbumUi in force when the recorder is constructed. It must therefore be
    // constructed before setzeAlbumUi installs it, or it would forward hauptfenstertitel to
    // itself. Tests also use this pointer to put the real one back.
    AlbumUi *echt = &albumUi();
    // Kind and filter entry of each dialog asked for ("open 5").
    QStringList dialoge() const
    {
        // section keeps the first two words of an entry and drops what follows, so that the
        // comparison does not depend on the paths handed to a dialog.
        QStringList l;
        for (const QString &a : aufrufe)
            l << a.section(QLatin1Char(' '), 0, 1);
        return l;
    }
    QString hauptfenstertitel() override { return echt->hauptfenstertitel(); }
};

// Starts the real main window and works it through its menus, buttons and widgets, which are found
// by object name. A typical test calls ohneStartfenster to suppress the splash window, starts with
// a command line (empty for a new album), triggers a command and then checks the global state,
// such as Album, Optionen and Spielmodus, or the recorded messages. Messages are not shown:
// answers are queued in antworten beforehand and the texts read from meldungen afterwards. Dialogs
// that run modally are handled by a callback that wennOffen receives before the command is
// triggered.
class TstMainWindow : public QObject {
    Q_OBJECT

    Meldungsrekorder rekorder;
    // Short names for the recorder's members. Members are initialised in the order of their
    // declaration, so rekorder has to stand above these references.
    std::vector<AufgezeichneteMeldung> &meldungen = rekorder.meldungen;
    std::deque<int> &antworten = rekorder.antworten; // the answers, in turn (0 when none is left)

    // The main window's menu item or tool-bar button ("Toolbar1_<number>") of that name.
    static QAction *befehl(frmMDI *m, const QString &name)
    {
        // Menu items are looked up below the menu bar, tool-bar buttons in the whole window. The
        // cast gives both branches of the conditional the common type QObject*.
        return benannt<QAction>(name.startsWith(QLatin1String("Toolbar1_")) ? static_cast<QObject *>(m) : m->menuBar(), name);
    }
    template <class T>
    static T *teil(frmMDI *m, const char *name)
    {
        return benannt<T>(m, QString::fromLatin1(name));
    }
    static QAction *knopf(frmMDI *m, int nummer)
    {
        return benannt<QAction>(m, QStringLiteral("Toolbar1_%1").arg(nummer));
    }

    // The status bar's parts, of a main window started without its splash window.
    struct Statusleiste {
        // A QPointer turns null when the window is deleted. The other pointers are plain and
        // belong to the window, so they are good just as long as m is set.
        QPointer<frmMDI> m;
        QStatusBar *leiste = nullptr;
        QLabel *feld0 = nullptr;
        QLabel *feld1 = nullptr;
        QProgressBar *fortschritt = nullptr;
        QSizeGrip *ecke = nullptr;
    };
    // If the start fails, the parts stay null and m is null too; callers therefore check s.m
    // before they touch anything else.
    static Statusleiste starteMitStatusleiste()
    {
        ohneStartfenster();
        Statusleiste s;
        s.m = starte(QString());
        if (!s.m)
            return s;
        s.leiste = teil<QStatusBar>(s.m, "PicStatusbar");
        s.feld0 = teil<QLabel>(s.m, "lblStatus0");
        s.feld1 = teil<QLabel>(s.m, "lblStatus1");
        s.fortschritt = teil<QProgressBar>(s.m, "ProgressBar1");
        s.ecke = teil<QSizeGrip>(s.m, "PicStatusEcke");
        return s;
    }

    // Writes an album with one page into Ordner and returns the album file; nothing stays open.
    static QString schreibeAlbum(const QString &ordner, const QString &name)
    {
        QDir().mkpath(ordner);
        apppaths::seedProgramFolder();
        AppPfad = apppaths::programFolder();
        // A new album brings one page, whose slot is in Album.Seiten[1].Fensterindex. The entry is
        // renamed to match the file name the page gets.
        AlbumNeu();
        const int s = Album.Seiten[1].Fensterindex;
        Album.Seiten[1].Name = QStringLiteral("Strand");
        // The page is written first and then the album that refers to it: SpeicherDatei takes the
        // page's slot for a page and 0 for the album itself. An empty result tells the caller that
        // one of the two writes failed.
        if (!SpeicherDatei(ordner + QStringLiteral("Strand.apg"), s))
            return {};
        Album.Geaendert = -1;
        const QString datei = ordner + name + QStringLiteral(".apr");
        if (!SpeicherDatei(datei, 0))
            return {};
        // Forgets the album and its page slots, so that the main window started afterwards has to
        // get its contents from the files.
        Album = AlbumTyp{};
        setzeSeitenslotsZurueck();
        return datei;
    }

    // The class names of the visible top-level windows, sorted because Qt promises no order for
    // topLevelWidgets. Tests compare the list or search it for a name.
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
        // Closes first what an earlier test may have left open, since a failed check returns
        // before the test's own closing lines.
        schliesse();
        fenstertest::setzeProgrammZurueck();
        rekorder.installiere();
        setzeRessourcenQuelle({});
    }

    void cleanup()
    {
        // The window goes before the recorder is removed, so that a question asked while closing
        // is still recorded and not shown.
        schliesse();
        Meldungsrekorder::entferne();
        // A resource source set by a test may refer to that test's locals, so it is taken out
        // here, whether or not the test passed.
        setzeRessourcenQuelle({});
    }

    // ---- start and end --------------------------------------------------------------------

    void firstStartCreatesOptionsAndClosingWritesThemWithLanguageAndToolWindow()
    {
        // No options file: the wizard's start screen comes up and is closed.
        wennOffen<frmWizzard>([](frmWizzard *w) { w->reject(); });
        // The wizard runs modally inside this call, which is why the function that rejects it had
        // to be registered beforehand.
        QPointer<frmMDI> main = starte(QString());
        QVERIFY(main);
        QVERIFY(QFileInfo::exists(home() + QStringLiteral("optionen")));
        QVERIFY(!sichtbareFenster().contains(QStringLiteral("frmSplash")));
        QCOMPARE(albumUi().hauptfenstertitel(), QStringLiteral("MirvoMirvo [Album]"));
        QCOMPARE(Album.Name, QStringLiteral("Album"));
        QCOMPARE(Album.Seitenanzahl, qint16(1));
        QCOMPARE(Album.Seiten[1].Name, QStringLiteral("Seite1"));
        QCOMPARE(AlleSeitenfenster().size(), 1);
        QVERIFY(QFileInfo(home() + QStringLiteral("Temp")).isDir());
        QCOMPARE(Optionen.Sprache, QStringLiteral("deutsch"));
        // The load made the tool window for its grid buttons without showing it: it does not
        // count as open.
        QCOMPARE(Optionen.ToolsSichtbar, qint16(0));
        QVERIFY(!main->werkzeugfenster()->isVisible());

        main->close();
        // The window is deleted from the event loop and not within close(). QTRY_VERIFY lets
        // events run until the QPointer is null; by then the options have been written.
        QTRY_VERIFY(!main);
        QByteArray bytes;
        // The raw bytes are read as well, because their number pins the layout of the record: 164
        // bytes, 7 for the letters of "deutsch" and the length of the design's name. A field added
        // to the record, or one of another size, makes this sum fail.
        QVERIFY(recordfile::readAll(home() + QStringLiteral("optionen"), bytes));
        // The wizard's load names a design (the catalogue folder while it holds none).
        QCOMPARE(bytes.size(), 164 + 7 + Optionen.WizardDesign.size());
        ProgrammOptionen back;
        // Reads the same bytes back into a fresh record, so the values compared come from the file
        // and not from the global Optionen.
        RecordReader r(bytes);
        QVERIFY(r.read(back));
        QCOMPARE(back.Sprache, QStringLiteral("deutsch"));
        QCOMPARE(back.ToolsSichtbar, qint16(0));
        QCOMPARE(back.Schritte.SchrittH, 200);
        QCOMPARE(back.Schritte.SchrittV, 600);
    }

    void closingKeepsTheDockedToolWindowsStateAndTheGridButtons()
    {
        ProgrammOptionen o;
        // Side 4 with ToolsFrei 0 describes a docked tool window. The two grid options get
        // different values, so that buttons which had swapped or shared their state would be
        // noticed.
        o.ToolsDockSeite = 4;
        o.ToolsFrei = 0;
        o.RasterBenutzen = -1;
        o.RasterZeigen = 0;
        ohneStartfenster(o);
        QPointer<frmMDI> main = starte(QString());
        QVERIFY(main);
        mdiTools *tools = main->werkzeugfenster();
        QVERIFY(tools->Button(QStringLiteral("UseGrid"))->isChecked());
        QVERIFY(!tools->Button(QStringLiteral("ShowGrid"))->isChecked());
        main->close();
        QTRY_VERIFY(!main);
        // The state is compared after a full round trip: prepared options, start, close, and
        // reading the file that closing wrote.
        ProgrammOptionen back;
        QVERIFY(leseOptionen(home() + QStringLiteral("optionen"), back));
        QCOMPARE(back.ToolsDockSeite, 4);
        QCOMPARE(back.ToolsFrei, qint16(0));
        QCOMPARE(back.ToolsSichtbar, qint16(0)); // docked, the floating window never shown
        QCOMPARE(back.RasterBenutzen, qint16(-1));
        QCOMPARE(back.StartfensterAus, qint16(-1));
    }

    // The tool window comes back at the next start as the user left it: closed or never opened
    // it stays closed, left floating it comes back at its place, left docked it docks again.
    void theToolWindowComesBackOnlyAsTheUserLeftIt_data()
    {
        // In each row "tun" is both a description and the instruction the test follows, so its
        // wording matters. The last two columns exclude each other: a tool window comes back
        // floating or docked, not both.
        QTest::addColumn<int>("seite");     // the side docked at the start, 0 none
        QTest::addColumn<QString>("tun");   // what the user does in the first run
        QTest::addColumn<bool>("schwebend"); // the floating window shown at the second start
        QTest::addColumn<bool>("angedockt"); // the holder shown at the second start
        QTest::newRow("never opened") << 0 << "" << false << false;
        QTest::newRow("opened and closed") << 0 << "open close" << false << false;
        QTest::newRow("docked and closed") << 4 << "close docked" << false << false;
        QTest::newRow("opened and left") << 0 << "open" << true << false;
        QTest::newRow("docked and left") << 3 << "" << false << true;
    }

    void theToolWindowComesBackOnlyAsTheUserLeftIt()
    {
        QFETCH(int, seite);
        QFETCH(QString, tun);
        QFETCH(bool, schwebend);
        QFETCH(bool, angedockt);
        ProgrammOptionen o;
        o.ToolsDockSeite = seite;
        // A docked window has ToolsFrei 0 and a floating one -1, so both options agree on how the
        // window starts.
        o.ToolsFrei = seite != 0 ? 0 : -1;
        ohneStartfenster(o);
        QPointer<frmMDI> main = starte(QString());
        QVERIFY(main);
        testenv::deliverPendingEvents(); // the tool window's show after the main window's
        mdiTools *tools = main->werkzeugfenster();
        auto *halter = benannt<DockHalter>(main, QStringLiteral("picDocked"));
        // At the first start the floating window is hidden in all rows; just the holder is
        // visible, and that when a side is set.
        QVERIFY(!tools->isVisible());
        QCOMPARE(halter->isVisible(), seite != 0);
        QPoint ort;
        // Matches "open" and "open close", but not "close docked". The position is noted here, for
        // comparison after the second start.
        if (tun.contains(QStringLiteral("open"))) {
            main->mnuWerkzeug_Click();
            testenv::deliverPendingEvents(); // placed again once the bars have settled
            QVERIFY(tools->isVisible());
            ort = tools->pos();
        }
        // The floating window and the docked holder each have a label named imgDockedXButton, so
        // the close button must be looked up in the right parent.
        if (tun == QStringLiteral("open close"))
            QTest::mouseClick(benannt<QLabel>(tools, QStringLiteral("imgDockedXButton")), Qt::LeftButton);
        if (tun == QStringLiteral("close docked"))
            QTest::mouseClick(benannt<QLabel>(halter, QStringLiteral("imgDockedXButton")), Qt::LeftButton);
        QVERIFY(!tools->isVisible() || tun == QStringLiteral("open"));
        // Closing saves the state the second start is to restore. The second run gets no new
        // options; it has to live on what the first one wrote.
        schliesse();

        main = starte(QString());
        QVERIFY(main);
        testenv::deliverPendingEvents();
        tools = main->werkzeugfenster();
        halter = benannt<DockHalter>(main, QStringLiteral("picDocked"));
        QCOMPARE(tools->isVisible(), schwebend);
        QCOMPARE(halter->isVisible(), angedockt);
        if (schwebend) {
            QCOMPARE(tools->pos(), ort);
            // Beside the album explorer, which the screen has room for.
            const auto *explorer = benannt<QWidget>(main, QStringLiteral("Picture1"));
            // frameGeometry includes the title bar and borders, so the window as the user sees it
            // must stay clear of the explorer. The explorer's rectangle is mapped to screen
            // coordinates first, since the two widgets have different parents.
            QVERIFY(!QRect(explorer->mapToGlobal(QPoint(0, 0)), explorer->size()).intersects(tools->frameGeometry()));
        }
        schliesse();
    }

    void commandLineWithBlanksOpensThatAlbum()
    {
        ohneStartfenster();
        const QString ordner = testenv::root() + QStringLiteral("Eigene Alben/Urlaub am Meer/");
        const QString datei = schreibeAlbum(ordner, QStringLiteral("Mein Album"));
        QVERIFY(!datei.isEmpty());
        // Checks the test's own premise: a path without a blank would pass even if the command
        // line were split at blanks. The start below also adds blanks in front and behind, which
        // have to be trimmed.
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
        QVERIFY(befehl(main, "mnuRecentFile0")->isVisible());
        QVERIFY(befehl(main, "mnuRecentFile1")->isVisible());
        // Item 1 shows the album's path as shortened by KuerzePfad. One album has been opened so
        // far, so item 2 must still be hidden.
        QCOMPARE(befehl(main, "mnuRecentFile1")->text(), KuerzePfad(datei));
        QVERIFY(!befehl(main, "mnuRecentFile2")->isVisible());
        // The caption keeps the name the load gave it.
        QCOMPARE(albumUi().hauptfenstertitel(), QStringLiteral("MirvoMirvo [Album]"));
    }

    void commandLineNamingAPageInCapitalsOpensItAsTheOnlyPage()
    {
        ohneStartfenster();
        const QString ordner = testenv::root() + QStringLiteral("lose Seiten/");
        QVERIFY(!schreibeAlbum(ordner, QStringLiteral("A")).isEmpty());
        const QString seite = ordner + QStringLiteral("STRAND.APG");
        // The file system distinguishes case, so the page exists just as STRAND.APG. The ending
        // must be recognised in capitals too, and the album's entry must keep the name as it was
        // given.
        QVERIFY(QFile::rename(ordner + QStringLiteral("Strand.apg"), seite));

        QPointer<frmMDI> main = starte(seite);
        QVERIFY(main);
        QCOMPARE(Album.Name, QStringLiteral("Album"));
        QCOMPARE(Album.Seitenanzahl, qint16(1));
        QCOMPARE(Album.Seiten[1].Datei, QStringLiteral("STRAND.APG"));
        QCOMPARE(AlleSeitenfenster().size(), 1);
        // A page window's Tag is its slot number. This ties the one open window to the album's one
        // page.
        QCOMPARE(AlleSeitenfenster().first()->Tag(), int(Album.Seiten[1].Fensterindex));
    }

    // A folder and a file of a foreign type are passed over in silence; a path that does not exist
    // brings one message. All three cases end with a new album.
    void commandLineNamingNoFileGivesANewAlbum_data()
    {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("meldung"); // the one message, or none
        const QString fehlt = testenv::root() + QStringLiteral("fehlt.apr");
        QTest::newRow("folder") << testenv::root() << QString();
        QTest::newRow("missing file") << fehlt << QStringLiteral("Datei ") + fehlt + QStringLiteral(" nicht gefunden!");
        QTest::newRow("other file") << testenv::root() + QStringLiteral("notiz.txt") << QString();
    }

    void commandLineNamingNoFileGivesANewAlbum()
    {
        QFETCH(QString, befehl);
        QFETCH(QString, meldung);
        ohneStartfenster();
        // Needed for the "other file" row, where the path must exist so that the silence is due to
        // the file's type. It is created for the other rows as well.
        QFile notiz(testenv::root() + QStringLiteral("notiz.txt"));
        QVERIFY(notiz.open(QIODevice::WriteOnly));
        notiz.close();
        QPointer<frmMDI> main = starte(befehl);
        QVERIFY(main);
        QCOMPARE(Album.Name, QStringLiteral("Album"));
        QCOMPARE(Album.Seitenanzahl, qint16(1));
        QCOMPARE(Album.Seiten[1].Name, QStringLiteral("Seite1"));
        if (meldung.isEmpty()) {
            QVERIFY(meldungen.empty());
        } else {
            QCOMPARE(meldungen.size(), std::size_t(1));
            QCOMPARE(meldungen[0].text, meldung);
            // The local QString has the same name as the namespace, yet this compiles: a name in
            // front of :: is looked up among namespaces, types and templates, and variables are
            // passed over.
            QCOMPARE(meldungen[0].style, meldung::Kritisch);
            QCOMPARE(meldungen[0].title, QStringLiteral("Fehler"));
        }
    }

    // A page or album named on the command line that is there but no regular file (a FIFO) is
    // no missing file: its reader says that it cannot be opened and why, without waiting on it.
    void commandLineNamingAFileThatIsNoRegularFileSaysItCannotBeOpened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("stil");
        // The page's reader and the album's reader report the same text with different styles, so
        // the expected style is part of the row. It is stored as int to match the column's type.
        QTest::newRow("page") << QStringLiteral("rohr.apg") << int(meldung::Kritisch);
        QTest::newRow("album") << QStringLiteral("rohr.apr") << int(meldung::NurOk);
    }

    void commandLineNamingAFileThatIsNoRegularFileSaysItCannotBeOpened()
    {
        QFETCH(QString, name);
        QFETCH(int, stil);
        ohneStartfenster();
        const QString rohr = testenv::root() + name;
        QFile::remove(rohr);
        // The name is removed first because mkfifo fails when it is already taken. Opening a FIFO
        // for reading normally blocks until someone opens it for writing, and nobody does here, so
        // a program that opened it plainly would hang at the start.
        QCOMPARE(::mkfifo(QFile::encodeName(rohr).constData(), 0600), 0);
        QPointer<frmMDI> main = starte(rohr);
        QVERIFY(main);
        QCOMPARE(meldungen.size(), std::size_t(1));
        QCOMPARE(meldungen[0].text, QStringLiteral("Datei kann nicht geöffnet werden: ") + rohr + QChar(13)
                                        + QStringLiteral("Das ist keine gewöhnliche Datei."));
        QCOMPARE(meldungen[0].style, stil);
        QCOMPARE(Album.Name, QStringLiteral("Album"));
    }

    // The browser-alone start must not create a main window, so both the instance pointer and the
    // list of visible windows are checked.
    void explorerSwitchShowsOnlyTheBrowser()
    {
        ohneStartfenster();
        QVERIFY(starteNurBrowser());
        QVERIFY(!frmMDI::instanz());
        QCOMPARE(sichtbareFenster(), QStringList{QStringLiteral("FrmBildviewer")});
        QPointer<FrmBildviewer> browser;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *b = qobject_cast<FrmBildviewer *>(w); b && b->isVisible())
                browser = b;
        }
        QVERIFY(browser);
        browser->close();
        // NurExplorer is global, so the test puts it back for the tests that start the main
        // window.
        NurExplorer = false;
    }

    // A browser folder that an older version wrote as '?' (or one deleted since) is no start
    // parameter: the browser-alone start opens the folder the browser showed last, without a box.
    void aVanishedBrowserFolderIsNoStartParameter()
    {
        const QString letzter = home() + QStringLiteral("Фото/");
        QVERIFY(QDir().mkpath(letzter));
        ProgrammOptionen o;
        // No folder of this name exists. It is what remains of a non-Latin name after a lossy
        // conversion, while the folder shown last really has Cyrillic letters.
        o.BildOrdner = home() + QStringLiteral("???");
        ohneStartfenster(o);
        ExplorerOptionenTyp mir;
        // cleanPath drops the trailing slash, so the saved folder and the expected values below
        // are brought to the same form.
        mir.LetzterOrdner = QDir::cleanPath(letzter);
        QVERIFY(schreibeExplorerOptionen(home() + QStringLiteral("option.mir"), mir));
        // Clears the copy in memory, so that the last folder has to come from option.mir.
        ExplorerOptionen = ExplorerOptionenTyp{};
        QPointer<FrmBildviewer> browser = starteNurBrowser();
        QVERIFY(browser);
        // The conditional keeps the failure text from reading meldungen[0] when the list is empty.
        QVERIFY2(meldungen.empty(), meldungen.empty() ? "" : qPrintable(meldungen[0].text));
        QCOMPARE(browser->Dir1Path(), QDir::cleanPath(letzter));
        QVERIFY(Optionen.BildOrdner.isEmpty() || Optionen.BildOrdner == QDir::cleanPath(letzter));
        browser->close();
        NurExplorer = false;
    }

    // Three attempts to leave, one after the other on the same window: cancelled at the page's
    // question, cancelled at the album's question, and finally with everything discarded.
    // meldungen is not cleared in between, so the count staying at 1 shows that the later attempts
    // did not ask the page's question again.
    void beendenWithAChangedPageAsks()
    {
        ohneStartfenster();
        QPointer<frmMDI> main = starte(QString());
        QVERIFY(main);
        const int slot = Album.Seiten[1].Fensterindex;

        // Only the page changed: the page window asks for itself; cancelling keeps everything open.
        SeitenStatusListe[slot].Geaendert = -1;
        // With this answer the page refuses to close, and that refusal must stop the closing of
        // the main window too.
        antworten = {meldung::Abbrechen};
        befehl(main, "mnuFExit")->trigger();
        QVERIFY(main && main->isVisible());
        QCOMPARE(meldungen.size(), std::size_t(1));
        QCOMPARE(meldungen[0].text,
                 QStringLiteral("Der Inhalt in [Seite1] wurde geändert.\r\nÄnderungen speichern?"));
        QCOMPARE(meldungen[0].style, meldung::JaNeinAbbrechen | meldung::Ausruf);
        QCOMPARE(meldungen[0].title, QStringLiteral("MirvoMirvo [Album]"));
        QCOMPARE(AlleSeitenfenster().size(), 1);

        // The album changed as well: the unsaved-changes question comes first; cancel keeps it open.
        Album.Geaendert = -1;
        wennOffen<FrmUngespFiles>([](FrmUngespFiles *d) { benannt<GrafikButton>(d, "Abbrechen")->click(); });
        befehl(main, "mnuFExit")->trigger();
        QVERIFY(main && main->isVisible());
        QCOMPARE(meldungen.size(), std::size_t(1));

        // Discard: every page closes unsaved, the options are written, the program ends.
        wennOffen<FrmUngespFiles>([](FrmUngespFiles *d) { benannt<GrafikButton>(d, "Nein")->click(); });
        befehl(main, "mnuFExit")->trigger();
        QTRY_VERIFY(!main);
        QCOMPARE(meldungen.size(), std::size_t(1));
        QVERIFY(AlleSeitenfenster().isEmpty());
        QVERIFY(!SindSeitenOffen());
        // Discarding must not leave a page file behind in the home folder.
        QVERIFY(QDir(home()).entryList({QStringLiteral("*.apg")}, QDir::Files).isEmpty());
        ProgrammOptionen back;
        QVERIFY(leseOptionen(home() + QStringLiteral("optionen"), back));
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
            // An empty name is how a cancelled save dialog reports back to the caller.
            QString ZeigeSpeichernDialog(const QString &, int &) override { return {}; }
            QString hauptfenstertitel() override { return echt->hauptfenstertitel(); }
        } ui;
        // Must be set before ui is installed, because the title is forwarded through this pointer.
        ui.echt = vorher;
        setzeAlbumUi(&ui);
        wennOffen<FrmUngespFiles>([](FrmUngespFiles *d) { benannt<GrafikButton>(d, "Ja")->click(); });
        main->close();
        // Restored before the checks: ui is a local, and a failing check would return while the
        // global still pointed to it.
        setzeAlbumUi(vorher);
        QVERIFY(main && main->isVisible());
        QVERIFY(!meldungen.empty());
        // Looks at the last message, since others may come before the one that reports the
        // cancelled save.
        QCOMPARE(meldungen.back().text, QStringLiteral("Sie haben das Speichern von noch nicht gespeicherten Seiten abgebrochen"));
        QCOMPARE(meldungen.back().style, meldung::NurOk);
        QCOMPARE(meldungen.back().title, QStringLiteral("Abbruch"));
    }

    // Gives an ordinary page the name SeitenVorlage, with the page template open beside it. The
    // two must be told apart by the window's role and not by their name, both when the template is
    // opened from the explorer and when the album is saved.
    void aPageCalledSeitenVorlageIsAPage()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        const int s = NeueSeite(QStringLiteral("SeitenVorlage"), false);
        QVERIFY(s > 0);
        QVERIFY(!istVorlagenfenster(s));

        // The explorer's page-template node opens the template, not the page of that name.
        auto *baum = benannt<QTreeWidget>(m, QStringLiteral("AlbumExplorer"));
        QTreeWidgetItem *knoten = nullptr;
        // Finds the node by its role. A search by caption could stop at the page that has the
        // template's name.
        for (QTreeWidgetItemIterator it(baum); *it; ++it) {
            if (AlbumExplorerPane::Rolle(*it) == Knotenrolle::Seitenvorlage)
                knoten = *it;
        }
        QVERIFY(knoten);
        baum->setCurrentItem(knoten);
        m->AlbumExplorer_DblClick();
        QList<frmNotePad *> vorlagen;
        for (frmNotePad *w : AlleSeitenfenster()) {
            if (w->istVorlage())
                vorlagen << w;
        }
        QCOMPARE(vorlagen.size(), 1);
        QCOMPARE(vorlagen[0]->Rolle(), Fensterrolle::Seitenvorlage);
        // The template must have a slot of its own; the same number would mean that the double
        // click had brought up the page.
        QVERIFY(vorlagen[0]->Tag() != s);
        QVERIFY(istVorlagenfenster(vorlagen[0]->Tag()));

        // Saving the album writes the page; the template stays out of it.
        const QString ordner = testenv::root() + QStringLiteral("Vorlagenname/");
        QDir().mkpath(ordner);
        AlbumUi *vorher = &albumUi();
        struct Dateiwahl : AlbumUi {
            QString ordner;
            QString ZeigeSpeichernDialog(const QString &Pfad, int &) override
            {
                // Keeps the proposed file name and changes just the folder, so the file's name
                // shows which page was saved.
                return ordner + QFileInfo(Pfad).fileName();
            }
        } ui;
        ui.ordner = ordner;
        setzeAlbumUi(&ui);
        SeitenStatusListe[s].Geaendert = -1;
        // The template is marked as changed as well. If saving treated it as a page, it would be
        // written or asked about, and the list of files at the end would show it.
        SeitenStatusListe[vorlagen[0]->Tag()].Geaendert = -1;
        Album.Geaendert = -1;
        antworten = {meldung::Nein}; // the untouched Seite1 stays without a file
        // The result is kept in a variable so that the real AlbumUi can be put back before
        // anything is checked.
        const bool gespeichert = AlbumSpeichern(false);
        setzeAlbumUi(vorher);
        QVERIFY(gespeichert);
        QVERIFY(QFileInfo::exists(ordner + QStringLiteral("SeitenVorlage.apg")));
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(0));
        QCOMPARE(QDir(ordner).entryList({QStringLiteral("*.apg")}, QDir::Files), QStringList{"SeitenVorlage.apg"});
    }

    // ---- menus and language ---------------------------------------------------------------

    void languageSwitchSetsTheCaptions()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        // The captions are read afresh at each call. The ampersands are part of the text: they
        // mark the access keys, which differ between the languages and are therefore compared too.
        const auto captions = [&m] {
            QStringList c;
            for (const char *name : {"mnuFile", "mnuSpeicherAlbum", "mnuFExit", "mnuVorlagen", "mnuLanguage"})
                c << befehl(m, name)->text();
            return c;
        };
        // The load applied the German table, which writes "speichern" in lower case.
        const QStringList deutsch{"&Datei", "Album &speichern", "&Beenden", "Vor&lagen...", "&Language/Sprache"};
        const QStringList englisch{"&File", "&Save Album", "&Close", "Pa&ttern...", "&Language/Sprache"};
        QCOMPARE(captions(), deutsch);
        Optionen.Sprache = QStringLiteral("englisch");
        m->Sprachumschaltung();
        QCOMPARE(captions(), englisch);
        // Neither a capital letter nor the English word is a language: nothing changes.
        for (const char *fremd : {"Englisch", "english", "deutsch "}) {
            Optionen.Sprache = QString::fromLatin1(fremd);
            // With an unknown value the captions keep the last valid language, here English, and
            // do not fall back to German. "deutsch " shows that the value is compared exactly, a
            // trailing blank included.
            m->Sprachumschaltung();
            QCOMPARE(captions(), englisch);
        }
        Optionen.Sprache = QStringLiteral("deutsch");
        m->Sprachumschaltung();
        QCOMPARE(captions(), deutsch);
    }

    // Opens the same save dialog four times, under "deutsch", "englisch", the invalid "Deutsch"
    // and "deutsch" again. The cancel button's text shows which translation Qt is using; after the
    // invalid value it must still be the English one.
    void qtsOwnDialogsSpeakTheMenuLanguage()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        // The buttons of the save dialog that "Album speichern unter..." shows.
        const auto knoepfe = [&m, this] {
            QStringList texte;
            modalhelper::wennOffen<QFileDialog>([&texte](QFileDialog *d) {
                // The dialog may contain buttons that are not shown, so just the visible ones
                // count as what the user reads.
                for (const QPushButton *b : d->findChildren<QPushButton *>()) {
                    if (b->isVisible())
                        texte << b->text();
                }
                // Rejecting writes nothing and leaves the album without a file, so the next round
                // brings up the dialog again.
                d->reject();
            });
            antworten = {meldung::Nein}; // the page never saved stays so
            befehl(m, "mnuSpeichernUnterAlbum")->trigger();
            return texte;
        };
        QVERIFY2(knoepfe().contains(QStringLiteral("Abbrechen")), "German by default");
        Optionen.Sprache = QStringLiteral("englisch");
        m->Sprachumschaltung();
        QVERIFY(knoepfe().contains(QStringLiteral("Cancel")));
        // A value that is no language changes the menus not, nor Qt's texts.
        Optionen.Sprache = QStringLiteral("Deutsch");
        m->Sprachumschaltung();
        QVERIFY(knoepfe().contains(QStringLiteral("Cancel")));
        Optionen.Sprache = QStringLiteral("deutsch");
        m->Sprachumschaltung();
        QVERIFY(knoepfe().contains(QStringLiteral("Abbrechen")));
    }

    void aNewAlbumIsProposedInThePicturesFolder()
    {
        ohneStartfenster();
        const QString bilder = testenv::root() + QStringLiteral("home/Meine Bilder");
        QVERIFY(QDir().mkpath(bilder));
        // Qt takes the pictures folder from this file, which must lie in XDG_CONFIG_HOME. The
        // folder's name contains a blank, and $HOME has to be resolved to the test's own home
        // folder for the comparison below to hold.
        QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"$HOME/Meine Bilder\"\n");
        dirs.close();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        // Removes the file however the test ends from here on, so that later tests do not get this
        // folder proposed.
        const auto aufraeumen = qScopeGuard([&dirs] { dirs.remove(); });
        Album.Geaendert = -1;
        // The album's page first (asked to save it too), then the album without it.
        for (const auto &[antwort, vorschlag] : {std::pair{6, QStringLiteral("Seite1")}, std::pair{7, QStringLiteral("Album")}}) {
            // Answer 6 leads to the page's save dialog, which proposes Seite1; answer 7 passes
            // over the page, so the dialog that opens is the album's and proposes Album. Both must
            // start in the pictures folder.
            antworten = {antwort};
            QString ordner, name;
            modalhelper::wennOffen<QFileDialog>([&](QFileDialog *d) {
                ordner = d->directory().absolutePath();
                name = d->selectedFiles().value(0);
                // Cancelling leaves page and album without a file, so the second round meets the
                // same state as the first.
                d->reject();
            });
            befehl(m, "mnuSpeicherAlbum")->trigger();
            QCOMPARE(ordner, bilder);
            QCOMPARE(name, bilder + QLatin1Char('/') + vorschlag);
        }
    }

    void aFailedWriteSaysWhichFileAndWhyInTheProgramsLanguage()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        meldungen.clear();
        // This folder is not created, so both writes below fail at opening the file.
        const QString ordner = testenv::root() + QStringLiteral("gibt es nicht/");
        const int s = Album.Seiten[1].Fensterindex;
        SeitenStatusListe[s].Geaendert = -1;
        Album.Geaendert = -1;
        // The page is tried before the album; the loop below relies on that order when it pairs
        // meldungen[0] with Seite1.apg and meldungen[1] with Album.apr.
        QVERIFY(!SpeicherDatei(ordner + QStringLiteral("Seite1.apg"), s));
        QVERIFY(!SpeicherDatei(ordner + QStringLiteral("Album.apr"), 0));
        QCOMPARE(meldungen.size(), std::size_t(2));
        // Qt's reason for a missing folder, in German.
        const QString grund = QStringLiteral("Die Datei oder das Verzeichnis konnte nicht gefunden werden");
        for (const auto &[meldung, datei] : {std::pair{meldungen[0], QStringLiteral("Seite1.apg")},
                                             std::pair{meldungen[1], QStringLiteral("Album.apr")}}) {
            // The message names the full path, then after a carriage return the reason, so that
            // the user sees both which file failed and why.
            QCOMPARE(meldung.text, QStringLiteral("Fehler beim schreiben der Datei: ") + ordner + datei + QChar(13) + grund);
            QCOMPARE(meldung.style, meldung::Kritisch);
            QCOMPARE(meldung.title, QStringLiteral("Fehler"));
        }
    }

    void fileMenuAndToolBarRunTheAlbumCommands()
    {
        ohneStartfenster();
        const QString datei = schreibeAlbum(testenv::root() + QStringLiteral("Alben/Sommer/"), QStringLiteral("Sommer"));
        QVERIFY(!datei.isEmpty());
        QPointer<frmMDI> m = starte(datei);
        QVERIFY(m);
        QCOMPARE(Album.Name, QStringLiteral("Sommer"));

        // Open an album, add a page, save as, each through its dialog (cancelled here).
        Dialogrekorder ui;
        setzeAlbumUi(&ui);
        for (const char *name : {"mnuOeffneAlbum", "Toolbar1_3", "mnuFOpen", "mnuSpeichernUnterAlbum"})
            befehl(m, name)->trigger();
        // The menu item and tool-bar button 3 both ask for an album ("open 5"), mnuFOpen asks for
        // a page ("open 4"), and saving under another name asks for an album file ("save 5").
        QCOMPARE(ui.dialoge(), (QStringList{"open 5", "open 5", "open 4", "save 5"}));
        QVERIFY(!meldungen.empty());
        QCOMPARE(meldungen.back().text, QStringLiteral("Sie haben das Speichern des noch nicht gespeicherten Albums abgebrochen"));
        // Saving writes the album's own file without a dialog, from the menu and the tool bar.
        for (const char *name : {"mnuSpeicherAlbum", "Toolbar1_4"}) {
            Album.Geaendert = -1;
            befehl(m, name)->trigger();
            // The flag going from -1 to 0 shows that the album was written. The album has a file
            // already, so no dialog may be involved; the count of 4 requests further down confirms
            // it.
            QCOMPARE(Album.Geaendert, qint16(0));
        }
        setzeAlbumUi(ui.echt);
        QCOMPARE(ui.aufrufe.size(), 4);

        befehl(m, "mnuNeuAlbum")->trigger();
        QCOMPARE(Album.Name, QStringLiteral("Album"));
        // An empty Datei marks an album that has no file yet. Reopening through the recent entry
        // then has to restore both the album and its page from disk.
        QVERIFY(Album.Datei.isEmpty());
        // The recent entry opens the album again.
        befehl(m, "mnuRecentFile1")->trigger();
        QCOMPARE(Album.Name, QStringLiteral("Sommer"));
        QCOMPARE(Album.Seiten[1].Name, QStringLiteral("Strand"));
    }

    void hiddenItemsAndTheNewPageShortcut()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        QVERIFY(!befehl(m, "mnuSpezial")->isVisible());
        // With no album opened so far, none of the items 0 to 10 may show;
        // commandLineWithBlanksOpensThatAlbum checks the opposite case.
        for (int i = 0; i <= 10; ++i)
            QVERIFY(!befehl(m, QStringLiteral("mnuRecentFile%1").arg(i))->isVisible());
        QCOMPARE(befehl(m, "mnuFNew")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    }

    void werkzeugShowsTheFloatingToolWindowOnlyWhenNotDocked()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        mdiTools *tools = m->werkzeugfenster();
        // Hidden first, so that a visible window at the end can be the command's doing. With a
        // docking side set the command must leave the floating window hidden; with side 0 it must
        // show it.
        tools->hide();
        Optionen.ToolsDockSeite = 4;
        befehl(m, "mnuWerkzeug")->trigger();
        QVERIFY(!tools->isVisible());
        Optionen.ToolsDockSeite = 0;
        befehl(m, "mnuWerkzeug")->trigger();
        QVERIFY(tools->isVisible());
    }

    // First checks that the commands are enabled, then replaces the windows behind them with
    // functions that note their arguments, and finally compares these notes in the order of the
    // triggers.
    void commandsOfOtherWindowsWaitForThemAndHtmlPlainRunIsNeverForMail()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        // The HTML album run, the generated pages and the options dialog come with the main window.
        for (QAction *a : {befehl(m, "mnuVorlagen"), befehl(m, "mnuOptionen"), befehl(m, "mnuLanguage")})
            QVERIFY(a->isEnabled());
        QVERIFY(befehl(m, "mnuGenerieren")->isEnabled());
        QVERIFY(befehl(m, "mnuHTMLGenerieren")->isEnabled());
        QVERIFY(befehl(m, "mnuHtmlAlbumForMail")->isEnabled());

        QList<bool> laeufe;
        QList<QList<int>> optionen;
        int spezial = 0;
        setzeHtmlGeneratorFenster([&laeufe](bool FuerMail) { laeufe << FuerMail; });
        setzeOptionenfenster([&optionen](int Karte, int Unterkarte, bool Modal) {
            optionen << QList<int>{Karte, Unterkarte, int(Modal)};
        });
        setzeSpezialseitengenerator([&spezial] { ++spezial; });
        // Called after the functions have been replaced, so that the menu items are brought into
        // line with them before they are triggered.
        m->aktualisiereZusatzmenues();
        befehl(m, "mnuHtmlAlbumForMail")->trigger();
        befehl(m, "mnuHTMLGenerieren")->trigger(); // after a mail run: a plain run all the same
        befehl(m, "mnuGenerieren")->trigger();
        befehl(m, "mnuVorlagen")->trigger();
        befehl(m, "mnuOptionen")->trigger();
        befehl(m, "mnuLanguage")->trigger();
        // The mail run passes true and the plain run after it false: the choice of the first must
        // not carry over to the second.
        QCOMPARE(laeufe, (QList<bool>{true, false}));
        QCOMPARE(spezial, 1);
        // Each entry holds card, sub-card and modal flag. mnuVorlagen opens card 4, mnuOptionen
        // card 0 and mnuLanguage sub-card 3 of card 3, none of them modally.
        QCOMPARE(optionen, (QList<QList<int>>{{4, 0, 0}, {0, 0, 0}, {3, 3, 0}}));
    }

    void helpInfoAndWizardCommands()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        // No help file ships: the command says so.
        befehl(m, "Hilfe")->trigger();
        QCOMPARE(meldungen.size(), std::size_t(1));
        QCOMPARE(meldungen[0].style, meldung::Information);
        QVERIFY(meldungen[0].text.contains(QStringLiteral("Hilfe")));

        // Starts as false, so the check fails both when the window does not open and when it opens
        // without being modal.
        bool info = false;
        wennOffen<frmAbout>([&info](frmAbout *d) {
            info = d->isModal();
            d->reject();
        });
        befehl(m, "mnuInfo")->trigger();
        QVERIFY(info);

        // The menu item and tool-bar button 25 must lead to the same window. The flag is declared
        // inside the loop, so each command has to open the wizard itself.
        for (QAction *a : {befehl(m, "mnuWizzard"), knopf(m, 25)}) {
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
        // The text is emptied first, because otherwise an old reading from the timer would pass
        // for the result of the click.
        teil<QLabel>(m, "lblRAM")->setText(QString());
        QTest::mouseClick(teil<QLabel>(m, "lblRAM"), Qt::LeftButton);
        QVERIFY(teil<QLabel>(m, "lblRAM")->text().endsWith(QStringLiteral(" MB")));
        // Free memory depends on the machine, so the label is compared with the value the refresh
        // stored and not with a fixed number.
        QCOMPARE(teil<QLabel>(m, "lblRAM")->text(), QString::number(Systemressourcen.RamFrei) + QStringLiteral(" MB"));
    }

    // ---- tool bar -------------------------------------------------------------------------

    void fontBoxesAndColourStripSitOnTheirButtons()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        auto *leiste = teil<QToolBar>(m, "Toolbar1");
        auto *schriften = teil<QFontComboBox>(m, "CmbFonts");
        auto *groessen = teil<QComboBox>(m, "CmbFontSize");
        auto *streifen = teil<QFrame>(m, "PicFontColor");
        // Other parts address the buttons by number: button 18 holds the font boxes.
        QCOMPARE(leiste->actions().size(), 25);
        // Button numbers start at 1 and positions in actions() at 0, so button 18 stands at index
        // 17. An action inserted in front of it would shift the numbers that other code relies on.
        QCOMPARE(leiste->actions().indexOf(knopf(m, 18)), 17);
        // The font boxes live in the widget that the tool bar created for this action;
        // isAncestorOf confirms that they sit in it and not elsewhere on the bar.
        QWidget *platz = leiste->widgetForAction(knopf(m, 18));
        QVERIFY(platz);
        QVERIFY(platz->isAncestorOf(schriften));
        QVERIFY(platz->isAncestorOf(groessen));
        QCOMPARE(schriften->width(), 184);
        QCOMPARE(groessen->width(), 51);
        // The editing buttons wait for a selection, a copy or an undo step.
        for (int i : {6, 7, 8, 9, 11, 12})
            QVERIFY(!knopf(m, i)->isEnabled());

        // The strip shows the text colour over the colour button, black at first.
        QCOMPARE(streifen->size(), QSize(18, 4));
        QCOMPARE(m->mainToolBar()->fontColour(), 0);
        QVERIFY(leiste->widgetForAction(knopf(m, 19))->isAncestorOf(streifen));
        // The strip's centre is translated into the tool bar's coordinates, because the picture is
        // taken of the whole bar. A strip covered by its button would then show the button's
        // colour at this point.
        const QPoint mitte = streifen->mapTo(leiste, streifen->rect().center());
        QCOMPARE(leiste->grab().toImage().pixelColor(mitte), QColor(Qt::black));
        m->mainToolBar()->setFontColour(0x00FF00);
        QCOMPARE(leiste->grab().toImage().pixelColor(mitte), QColor(Qt::green));
    }

    void fontBoxesStartWithArialAndTen()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        auto *schriften = teil<QFontComboBox>(m, "CmbFonts");
        auto *groesse = teil<QComboBox>(m, "CmbFontSize");
        // The sizes are compared as texts and in order, as other tests choose them by their
        // position in this list.
        QStringList groessen;
        for (int i = 0; i < groesse->count(); ++i)
            groessen << groesse->itemText(i);
        QCOMPARE(groessen, QStringList({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36",
                                        "48", "72"}));
        QCOMPARE(groesse->currentText(), QStringLiteral("10"));
        QVERIFY(groesse->isEditable());
        QVERIFY(!schriften->isEditable());
        QVERIFY(schriften->count() > 0);
        // Without an "Arial" the box shows the family that stands in for it (fonts-liberation2).
        const bool arial = QFontDatabase::families().contains(QStringLiteral("Arial"));
        QCOMPARE(schriften->currentText(), arial ? QStringLiteral("Arial") : QStringLiteral("Liberation Sans"));
        // The record keeps the name that was asked for, even where the box has to show a
        // substitute family.
        QCOMPARE(m->mainToolBar()->fontName(), QStringLiteral("Arial"));
        // Sorted like a sorted list box.
        QStringList namen;
        for (int i = 0; i < schriften->count(); ++i)
            namen << schriften->itemText(i);
        // By family: one family from two foundries ("D050000L [urw]", "D050000L [URW ]") stands
        // in either order.
        const auto familie = [](const QString &n) { return n.left(n.indexOf(QStringLiteral(" ["))); };
        // Compares each name with its neighbour, with the foundry cut off: "D050000L [urw]"
        // becomes "D050000L". For a name without " [" indexOf gives -1, and left(-1) returns the
        // whole text. Equal neighbours are allowed.
        for (qsizetype i = 1; i < namen.size(); ++i)
            QVERIFY2(QString::localeAwareCompare(familie(namen[i - 1]), familie(namen[i])) <= 0,
                     qPrintable(namen[i - 1] + QStringLiteral(" before ") + namen[i]));
    }

    void neuSeiteAsksAboutLowResourcesAndIsEnabledAgainAfterThePage()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        QAction *neu = knopf(m, 1);
        // One low reading is enough for the warning: resource 1 stands at 14 and the others at
        // 100. The limit lies at 15, as the gauges' test shows.
        setzeRessourcenQuelle([](int art) { return art == 1 ? 14 : 100; });

        antworten = {meldung::Abbruch}; // Abbruch
        neu->trigger();
        QCOMPARE(meldungen.size(), std::size_t(1));
        QCOMPARE(meldungen[0].title, QStringLiteral("Warnung: Systemressourcen"));
        QCOMPARE(meldungen[0].style, meldung::AbbruchWiederholenIgnorieren);
        QCOMPARE(Album.Seitenanzahl, qint16(1));
        // The button must be usable again after a refused page too, not just after a page that was
        // made.
        QVERIFY(neu->isEnabled());

        antworten = {meldung::Ignorieren}; // Ignorieren
        neu->trigger();
        // "Ignorieren" goes on in spite of the warning, and the new page gets the next free number
        // in its name.
        QCOMPARE(Album.Seitenanzahl, qint16(2));
        QCOMPARE(Album.Seiten[2].Name, QStringLiteral("Seite2"));
        QCOMPARE(AlleSeitenfenster().size(), 2);
        QVERIFY(neu->isEnabled());

        // The menu command checks the same way.
        antworten = {meldung::Abbruch};
        befehl(m, "mnuFNew")->trigger();
        QCOMPARE(Album.Seitenanzahl, qint16(2));
        setzeRessourcenQuelle({});
        meldungen.clear();
        befehl(m, "mnuFNew")->trigger();
        QCOMPARE(Album.Seitenanzahl, qint16(3));
        QVERIFY(meldungen.empty());
    }

    // Buttons 21 and 22 are opposites: the one that can be pressed tells whether the program is
    // playing. Each press must therefore change Spielmodus and both buttons together.
    void playAndStopSwitchEachOtherAndPlayMode()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        QVERIFY(knopf(m, 21)->isEnabled());
        QVERIFY(!knopf(m, 22)->isEnabled());
        knopf(m, 21)->trigger();
        QVERIFY(Spielmodus);
        QVERIFY(!knopf(m, 21)->isEnabled());
        QVERIFY(knopf(m, 22)->isEnabled());
        knopf(m, 22)->trigger();
        QVERIFY(!Spielmodus);
        QVERIFY(knopf(m, 21)->isEnabled());
        QVERIFY(!knopf(m, 22)->isEnabled());
    }

    void colourButtonKeepsTheStripWhenCancelledAndTakesAChosenColour()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        m->mainToolBar()->setFontColour(0x0000FF); // red, &HBBGGRR
        wennOffen<QColorDialog>([](QColorDialog *d) {
            // A colour is picked before the dialog is cancelled. If the command took the dialog's
            // current colour without looking at the result, the strip would change and the checks
            // below would fail.
            d->setCurrentColor(QColor(0x12, 0x34, 0x56));
            d->reject();
        });
        knopf(m, 19)->trigger();
        QCOMPARE(m->mainToolBar()->fontColour(), 0x0000FF);
        QCOMPARE(teil<QFrame>(m, "PicFontColor")->palette().color(QPalette::Window), QColor(Qt::red));

        wennOffen<QColorDialog>([](QColorDialog *d) {
            d->setCurrentColor(QColor(0x12, 0x34, 0x56));
            d->accept();
        });
        knopf(m, 19)->trigger();
        // The stored number has blue in its highest byte and red in its lowest. Red 0x12, green
        // 0x34 and blue 0x56 therefore give 0x563412, while the palette shows the ordinary colour.
        QCOMPARE(m->mainToolBar()->fontColour(), 0x563412);
        QCOMPARE(teil<QFrame>(m, "PicFontColor")->palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
    }

    void toolBarButtonsCallTheActivePageWindow_data()
    {
        // Each row gives a button's number and the calls the page must receive. "Cut" has no
        // command of its own but is a copy followed by a delete. The three style buttons all call
        // Font_Change, after which the page reads the buttons.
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
        QCOMPARE(m->aktivesSeitenfenster(), seite);
        // Triggering a disabled action has no effect, and the editing buttons start out disabled
        // for lack of a selection.
        knopf(m, index)->setEnabled(true);
        knopf(m, index)->trigger();
        QCOMPARE(seite->aufrufe, aufrufe);
        if (knopf(m, index)->isCheckable())
            QVERIFY(knopf(m, index)->isChecked()); // the page reads the new pressed state
    }

    void theFontNameChangesOnlyWhenAnotherFontIsPicked()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        auto *schriften = teil<QFontComboBox>(m, "CmbFonts");
        MainToolBar *leiste = m->mainToolBar();
        // The installed fonts have no Times New Roman, so the box shows its substitute while
        // fontName keeps the requested name. Choosing the substitute already shown must not
        // overwrite that name; choosing another family must.
        leiste->selectFont(QStringLiteral("Times New Roman"));
        QCOMPARE(schriften->currentText(), QStringLiteral("Liberation Serif"));
        // Choosing the family already shown keeps the record's name.
        schriften->activated(schriften->currentIndex());
        QCOMPARE(leiste->fontName(), QStringLiteral("Times New Roman"));
        const int mono = schriften->findText(QStringLiteral("Liberation Mono"));
        QVERIFY(mono >= 0);
        // setCurrentIndex does not emit activated, which stands for a choice by the user. The test
        // emits it itself to imitate that choice.
        schriften->setCurrentIndex(mono);
        schriften->activated(mono);
        QCOMPARE(leiste->fontName(), QStringLiteral("Liberation Mono"));
    }

    void fontBoxesApplyOnlyAChoiceFromTheList()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        auto *schriften = teil<QFontComboBox>(m, "CmbFonts");
        auto *groesse = teil<QComboBox>(m, "CmbFontSize");
        auto *seite = new Seitenattrappe;
        m->mdiArea()->setActiveSubWindow(m->mdiArea()->addSubWindow(seite));
        seite->show();

        // Emitting activated stands for a pick from the list. The count of calls runs through the
        // whole test: 1 after the font, 2 after the size, still 2 after typing, 3 after the next
        // pick and 4 after the colour button.
        schriften->activated(0);
        QCOMPARE(seite->aufrufe, QStringList{"Font_Change"});
        groesse->activated(4);
        QCOMPARE(seite->aufrufe.size(), 2);

        // Typing a size and pressing Enter applies nothing, whether or not the list holds it.
        m->activateWindow();
        groesse->setFocus();
        // 12 is in the list and 13 is not. An editable combo box may treat Enter on a text it
        // finds as a choice from the list, so the first value is the critical one.
        for (const char *getippt : {"12", "13"}) {
            groesse->lineEdit()->selectAll();
            QTest::keyClicks(groesse->lineEdit(), QString::fromLatin1(getippt));
            QTest::keyClick(groesse->lineEdit(), Qt::Key_Return);
            QCOMPARE(seite->aufrufe.size(), 2);
            QCOMPARE(groesse->currentText(), QString::fromLatin1(getippt));
        }
        // The next choice from the list applies again.
        testenv::deliverPendingEvents();
        groesse->activated(2);
        QCOMPARE(seite->aufrufe.size(), 3);

        // The colour button applies the strip's colour even when the dialog is cancelled.
        wennOffen<QColorDialog>([](QColorDialog *d) { d->reject(); });
        knopf(m, 19)->trigger();
        QCOMPARE(seite->aufrufe.size(), 4);
        QCOMPARE(seite->aufrufe.last(), QStringLiteral("Font_Change"));
    }

    void explorerButtonOpensThePictureBrowserModally()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        // Set to another value than the one expected at the end, so that the 1 has to come from
        // the button's command.
        Optionen.ExplorerAufruf = 2;
        bool modal = false;
        wennOffen<FrmBildviewer>([&modal](FrmBildviewer *b) {
            // Modality can be reported in two ways, through isModal and through windowModality;
            // either one is accepted.
            modal = b->isModal() || b->windowModality() != Qt::NonModal;
            QCOMPARE(Optionen.ExplorerModus, QStringLiteral("normal"));
            b->close();
        });
        knopf(m, 24)->trigger();
        QVERIFY(modal);
        QCOMPARE(Optionen.ExplorerAufruf, 1);
    }

    void pageCommandsWithoutAPageWindowDoNothing()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        // Removes the page that each new album brings along. The sub-windows go through the event
        // loop, so the test waits until no page window is left.
        m->mdiArea()->closeAllSubWindows();
        QTRY_VERIFY(AlleSeitenfenster().isEmpty());
        QVERIFY(!m->aktivesSeitenfenster());
        for (int i : {6, 7, 8, 9, 11, 12, 14, 15, 16}) {
            // Enabled by hand, since a disabled button would not reach its command and the test
            // would prove nothing.
            knopf(m, i)->setEnabled(true);
            knopf(m, i)->trigger();
        }
        // The result false tells the caller that there was no page window to take the command.
        QVERIFY(!m->rufeSeitenfenster("mnuECopy_Click"));
        QVERIFY(meldungen.empty());
    }

    void enableAllBlocksToolBarExplorerStatusBarAndPages()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        // value(0) gives null for an empty list where first() would be invalid, so a missing page
        // ends in the check below and not in a crash.
        frmNotePad *seite = AlleSeitenfenster().value(0);
        QVERIFY(seite);
        // Switching off must reach four separate places: tool bar, explorer, status bar and the
        // open page. Switching on must reach the same four, or a part of the window would stay
        // dead.
        m->enableAll(false);
        QVERIFY(!teil<QToolBar>(m, "Toolbar1")->isEnabled());
        QVERIFY(!teil<QWidget>(m, "Picture1")->isEnabled());
        QVERIFY(!teil<QStatusBar>(m, "PicStatusbar")->isEnabled());
        QVERIFY(!seite->isEnabled());
        m->enableAll(true);
        QVERIFY(teil<QToolBar>(m, "Toolbar1")->isEnabled());
        QVERIFY(teil<QWidget>(m, "Picture1")->isEnabled());
        QVERIFY(teil<QStatusBar>(m, "PicStatusbar")->isEnabled());
        QVERIFY(seite->isEnabled());
    }

    // ---- status bar and gauges ------------------------------------------------------------

    // The first field takes half the bar up to 220 pixels, 180 pixels beyond; the second (with
    // the progress bar over it) runs from 2 pixels after it to the bar's end; the grip stands
    // in the bottom right corner, hidden while the window is maximised.
    void statusBarPanelsFollowTheWidth_data()
    {
        QTest::addColumn<QString>("wie"); // "Leiste": the bar alone is sized; "Fenster": the
                                          // main window; "maximiert": as it starts
        QTest::addColumn<int>("breite");  // the bar's width (0: as the screen gives it)
        QTest::addColumn<int>("feld");
        QTest::addColumn<bool>("ecke");
        // Half of 200 is 100. The rows 220 and 221 stand on both sides of the limit: 220 still
        // gives half, 110, while 221 jumps to the fixed 180.
        QTest::newRow("Leiste 200") << "Leiste" << 200 << 100 << true;
        QTest::newRow("Leiste 800") << "Leiste" << 800 << 180 << true;
        QTest::newRow("Leiste 220") << "Leiste" << 220 << 110 << true;
        QTest::newRow("Leiste 221") << "Leiste" << 221 << 180 << true;
        QTest::newRow("Fenster 800") << "Fenster" << 800 << 180 << true;
        QTest::newRow("maximiert") << "maximiert" << 0 << 180 << false;
    }

    void statusBarPanelsFollowTheWidth()
    {
        QFETCH(QString, wie);
        QFETCH(int, breite);
        QFETCH(int, feld);
        QFETCH(bool, ecke);
        const Statusleiste s = starteMitStatusleiste();
        QVERIFY(s.m);
        // The window comes up maximised, and maximising may take effect after the show, hence the
        // waiting check. The other cases have to leave this state before a size can be set.
        QTRY_VERIFY(s.m->isMaximized());
        if (wie == QLatin1String("maximiert")) {
            // This row has no width of its own, so the real one is used for the positions below.
            // It must lie above 221, as the expected field width of 180 applies to wide bars.
            breite = s.leiste->width();
            QVERIFY(breite > 221);
        } else {
            s.m->showNormal();
            QTRY_VERIFY(!s.m->isMaximized());
            if (wie == QLatin1String("Fenster"))
                s.m->resize(breite, 600);
            else
                s.leiste->resize(breite, 22);
            // Sizes settle through layout events, so the test waits for the bar's width before it
            // compares the positions derived from it.
            QTRY_COMPARE(s.leiste->width(), breite);
        }
        QCOMPARE(s.leiste->height(), 22);
        QCOMPARE(s.feld0->geometry(), QRect(0, 2, feld, 18));
        // At a width of 200 the first field takes 100, so the second starts at 102 and is 98 wide:
        // it ends at 200, the end of the bar.
        QCOMPARE(s.feld1->geometry(), QRect(feld + 2, 2, breite - feld - 2, 18));
        QCOMPARE(s.fortschritt->geometry(), s.feld1->geometry());
        // isHidden asks for the grip's own state, whereas isVisible would also depend on its
        // parents. For a width of 800 the grip stands at x = 787 and reaches from y = 8 to the
        // last but one of the 22 pixel rows.
        QCOMPARE(s.ecke->isHidden(), !ecke);
        if (ecke)
            QCOMPARE(s.ecke->geometry(), QRect(breite - 13, 8, 13, 13));
    }

    void aLongMessageWidensItsFieldUntilAShortOneStandsAgain()
    {
        const Statusleiste s = starteMitStatusleiste();
        QVERIFY(s.m);
        s.m->showNormal();
        QTRY_VERIFY(!s.m->isMaximized());
        s.leiste->resize(800, 22);
        const QString lang = QStringLiteral("Es wurde keine Tonausgabe gefunden. Die Hintergrundmusik wird nicht gespielt.");
        // The value -1 and the maximum 0 go along with a message that has no progress to show.
        s.m->ZeigeStatus(lang, -1, 0);
        // The whole sentence fits inside the field's frame.
        QVERIFY(s.feld0->contentsRect().width() >= s.feld0->fontMetrics().horizontalAdvance(lang));
        QVERIFY(s.feld0->width() > 180);
        // Whatever the first field gains, the second one gives up: the gap of 2 pixels and the
        // right end at 800 stay as they were.
        QCOMPARE(s.feld1->x(), s.feld0->width() + 2);
        QCOMPARE(s.feld1->x() + s.feld1->width(), 800);
        QCOMPARE(s.fortschritt->geometry(), s.feld1->geometry());
        // A short message gives the field its width back; so does the empty line.
        s.m->ZeigeStatus(QStringLiteral("Fertig ..."), -1, 0);
        QCOMPARE(s.feld0->geometry(), QRect(0, 2, 180, 18));
        s.m->ZeigeStatus(lang, -1, 0);
        s.m->ZeigeStatus(QString(), -1, 0);
        QCOMPARE(s.feld0->geometry(), QRect(0, 2, 180, 18));
        // On a narrow bar the progress field keeps a little room.
        s.m->ZeigeStatus(lang, -1, 0);
        s.leiste->resize(300, 22);
        // At 300 pixels the sentence would push the second field almost or wholly out of the bar,
        // so its width is held at 50 or more.
        QVERIFY(s.feld1->width() >= 50);
    }

    void zeigeStatusSetsTextAndProgress()
    {
        const Statusleiste s = starteMitStatusleiste();
        QVERIFY(s.m);
        s.m->ZeigeStatus(QStringLiteral("Seite wird gezeichnet"), 5, 10);
        QCOMPARE(s.feld0->text(), QStringLiteral("Seite wird gezeichnet"));
        QCOMPARE(s.fortschritt->maximum(), 10);
        QCOMPARE(s.fortschritt->value(), 5);
        s.m->ZeigeStatus(QStringLiteral("weiter"), 7, 0); // Max 0 keeps the maximum
        QCOMPARE(s.fortschritt->maximum(), 10);
        QCOMPARE(s.fortschritt->value(), 7);
        // The value 11 lies above the maximum of 10 and is dropped, but the text of the same call
        // is still shown.
        s.m->ZeigeStatus(QStringLiteral("zu viel"), 11, 0); // above the maximum: the old value stays
        QCOMPARE(s.fortschritt->value(), 7);
        QCOMPARE(s.feld0->text(), QStringLiteral("zu viel"));
    }

    void gaugesShowMemoryAndResources()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        const auto balken = [&m](const char *name) { return teil<QFrame>(m, name); };
        const auto wert = [&m](const char *name) { return teil<QLabel>(m, name); };
        // The reference bar's width stands for 100 per cent; the other bars are drawn as a share
        // of it. The expected widths below are worked out for 91 pixels, so this is checked first.
        const int w = balken("shpReferenz")->width();
        QCOMPARE(w, 91);
        const qint64 mb = 1024 * 1024;
        const QColor blau(0x00, 0x00, 0xC0), rot(0xFF, 0x00, 0x00);

        // Linux reports no GDI, USER or system resources: they stand at 100 %.
        m->resourceGauges()->showMemory(1000 * mb, 500 * mb, 2000 * mb, 500 * mb);
        // The arguments are total and free memory, then total and free page file, all in bytes.
        // 500 of 1000 MB give 91 * 0.5 = 45.5 pixels, and 500 of 2000 MB give 91 * 0.25 = 22.75.
        QCOMPARE(Systemressourcen.RamFrei, 500);
        QCOMPARE(Systemressourcen.AuslagerungFrei, 500);
        QCOMPARE(wert("lblRAM")->text(), QStringLiteral("500 MB"));
        QCOMPARE(wert("lblAUSL")->text(), QStringLiteral("500 MB"));
        QCOMPARE(balken("shpRAM")->width(), 46);  // 45.5 to the even neighbour
        QCOMPARE(balken("shpAUSL")->width(), 23); // 22.75
        for (QLabel *l : {wert("lblGDI"), wert("lblUSER"), wert("lblSYSTEM")})
            QCOMPARE(l->text(), QStringLiteral("100 %"));
        for (QFrame *f : {balken("shpGDI"), balken("shpUSER"), balken("shpSYSTEM")}) {
            QCOMPARE(f->width(), w);
            QCOMPARE(f->palette().color(QPalette::Window), blau);
        }
        QCOMPARE(Systemressourcen.GdiFrei, 100);

        // No page file: an empty bar and "0 MB", no division by zero.
        m->resourceGauges()->showMemory(1000 * mb, 500 * mb, 0, 0);
        QCOMPARE(balken("shpAUSL")->width(), 0);
        QCOMPARE(wert("lblAUSL")->text(), QStringLiteral("0 MB"));
        QCOMPARE(balken("shpAUSL")->palette().color(QPalette::Window), rot);
        QCOMPARE(balken("shpRAM")->palette().color(QPalette::Window), blau);

        // Thresholds compared with kilobytes: 8 for RAM, 40 for the page file.
        m->resourceGauges()->showMemory(1000 * mb, 7 * 1024, 1000 * mb, 40 * 1024);
        // 7 KB free is below 8, so the memory bar turns red; 40 KB is not below 40, so the
        // page-file bar stays blue. Both readings are under a megabyte, and the label rounds down
        // to "0 MB".
        QCOMPARE(balken("shpRAM")->palette().color(QPalette::Window), rot);
        QCOMPARE(balken("shpAUSL")->palette().color(QPalette::Window), blau);
        QCOMPARE(wert("lblRAM")->text(), QStringLiteral("0 MB"));

        // A resource at 15 is blue with white text; 14 is red with red text.
        setzeRessourcenQuelle([](int art) { return art == 1 ? 15 : art == 2 ? 14 : 50; });
        m->resourceGauges()->showMemory(1000 * mb, 500 * mb, 0, 0);
        // The source answers by number, 1 for GDI, 2 for USER and 50 for the rest, and is asked
        // again on each showMemory. 15 per cent of 91 pixels is 13.65, which rounds to 14.
        QCOMPARE(wert("lblGDI")->text(), QStringLiteral("15 %"));
        QCOMPARE(balken("shpGDI")->width(), 14); // 13.65
        QCOMPARE(balken("shpGDI")->palette().color(QPalette::Window), blau);
        QCOMPARE(wert("lblGDI")->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(wert("lblUSER")->text(), QStringLiteral("14 %"));
        QCOMPARE(balken("shpUSER")->palette().color(QPalette::Window), rot);
        QCOMPARE(wert("lblUSER")->palette().color(QPalette::WindowText), rot);
        QCOMPARE(wert("lblSYSTEM")->text(), QStringLiteral("50 %"));
        QCOMPARE(Systemressourcen.UserFrei, 14);
        QCOMPARE(Systemressourcen.SystemFrei, 50);
        QVERIFY(teil<QTimer>(m, "tmrSystemstatus")->isActive());
        // The timer refreshes the gauges once a second while the window is open.
        QCOMPARE(teil<QTimer>(m, "tmrSystemstatus")->interval(), 1000);
    }

    void resourceCheckWarnsAndRepeatsUntilAnswered()
    {
        ohneStartfenster();
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        QVERIFY(m->PruefeSystemressourcen());
        QVERIFY(meldungen.empty());

        int gdi = 14;
        // The source holds gdi by reference, so the test can change the reading later without
        // installing a new source.
        setzeRessourcenQuelle([&gdi](int art) { return art == 1 ? gdi : 100; });
        const QChar cr(13);
        const QString text = QStringLiteral("Ihr System verfügt nur noch über bedenklich wenig Systemressourcen") + cr + cr
                             + QStringLiteral("- Beenden Sie andere Anwendungen") + cr
                             + QStringLiteral("- Schliessen Sie Seiten des Albums") + cr
                             + QStringLiteral("- Kaufen Sie sich einen besseren PC?") + cr + cr;
        antworten = {meldung::Wiederholen, meldung::Wiederholen, meldung::Ignorieren}; // Wiederholen twice, then Ignorieren
        QVERIFY(m->PruefeSystemressourcen());
        // Each "Wiederholen" measures again and, as the value is still 14, asks again. Two retries
        // and the final "Ignorieren" make three questions.
        QCOMPARE(meldungen.size(), std::size_t(3));
        QCOMPARE(meldungen[0].text, text);
        QCOMPARE(meldungen[0].style, meldung::AbbruchWiederholenIgnorieren);
        QCOMPARE(meldungen[0].title, QStringLiteral("Warnung: Systemressourcen"));

        meldungen.clear();
        antworten = {meldung::Abbruch};
        QVERIFY(!m->PruefeSystemressourcen());
        QCOMPARE(meldungen.size(), std::size_t(1));

        // Closed without a button: go on.
        meldungen.clear();
        // The queue of answers is empty here, so the recorder gives 0, which stands for a box
        // closed without a button. One question is asked and the result is still true.
        QVERIFY(m->PruefeSystemressourcen());
        QCOMPARE(meldungen.size(), std::size_t(1));

        // Retrying once the resources recovered goes on without another question.
        meldungen.clear();
        antworten = {meldung::Wiederholen};
        // This source recovers as soon as a question has been recorded: the first reading is 14
        // and leads to the question, the reading after "Wiederholen" is 15. That is no longer too
        // low, so the check ends after one message.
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
    // look under a real X server, for example xvfb-run). Under CI=true it checks it unsaved.
    void screenshotWithAnAlbumOpen()
    {
        MM_SCREENSHOT_TARGET(ziel);
        ohneStartfenster();
        const QString datei = schreibeAlbum(testenv::root() + QStringLiteral("Alben/Sommer/"), QStringLiteral("Sommer"));
        QVERIFY(!datei.isEmpty());
        QPointer<frmMDI> m = starte(datei);
        QVERIFY(m);
        // A second page beside the one from the file, so that the picture shows more than a single
        // page window.
        NeueSeite(QStringLiteral("Hafen"), false);
        // The window starts maximised and has to return to its normal state before the fixed size
        // can take effect.
        m->showNormal();
        m->resize(1024, 700);
        m->ZeigeStatus(QStringLiteral("Bereit"), 40, 100);
        if (mdiTools *tools = m->werkzeugfenster())
            tools->hide();
        m->tmrSystemstatus_Timer(); // the gauges' tick, at once
        QImage bild;
        MM_GRAB_SHOWING(bild, screenshot::grab(m), m.data(), QStringLiteral("mdiArea"), QStringLiteral("PicStatusbar"),
                        QStringLiteral("ProgressBar1"));
        // Without a target name the picture has been checked by now and is not saved.
        if (!ziel.isEmpty())
            QVERIFY(bild.save(ziel));
    }
};

// The classes with Q_OBJECT are defined in a source file and not in a header, so the moc output is
// included at the end, where their definitions are known.
MM_QTEST_REGISTER(tst_main_window, TstMainWindow)
#include "tst_main_window.moc"
