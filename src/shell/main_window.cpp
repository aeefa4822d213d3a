/*
 * Assembles the main window around an area of page windows and links its parts: menu items and
 * tool buttons run members of frmMDI, and many of these pass the call on to the explorer, gauges,
 * docking or status bar. The constructor also registers the window and its callbacks in
 * program-wide places, which the destructor empties again. Form_Load has to follow construction;
 * it shows the window, opens the file named on the command line and sets the language. Closing
 * goes through closeEvent, which asks about the album and each page before it closes anything, and
 * then unloads.
 */
#include "shell/main_window.h"

#include "album/album_documents.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "album/document_helpers.h"
#include "album/recent_albums.h"
#include "browser/picture_browser.h"
#include "htmlexport/windows/generated_pages_dialog.h"
#include "options/options_window.h"
#include "htmlexport/windows/picture_index_window.h"
#include "editing/tool_window.h"
#include "base/data_pictures.h"
#include "pagewindow/batch_layout.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"
#include "platform/app_paths.h"
#include "platform/hook.h"
#include "platform/sound/media_control.h"
#include "playmode/play_mode.h"
#include "base/dialog_result.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"
#include "base/program_options.h"
#include "base/shell_helpers.h"
#include "shell/album_explorer.h"
#include "shell/common_dialogs.h"
#include "shell/html_generator_window.h"
#include "shell/main_menus.h"
#include "shell/main_tool_bar.h"
#include "shell/main_window_ui.h"
#include "shell/qt_language.h"
#include "shell/resource_gauges.h"
#include "shell/status_bar.h"
#include "shell/tool_docking.h"
#include "shell/wizard_build.h"
#include "shell/unsaved_changes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>

namespace {
// The window that instanz() gives out; null before a window is constructed and after that window
// is destroyed.
frmMDI *g_instanz = nullptr;

// What the main window's commands of the same names open.
Hook<void(bool)> htmlGeneratorHook{"HtmlGeneratorFenster"};
// These hooks live outside the window object, so they can be set and queried without an instance.
// The setze... functions further down fill them, and hatFensterFuer asks whether they are set.
Hook<void()> spezialseitenHook{"Spezialseitengenerator"};
Hook<void(int, int, bool)> optionenfensterHook{"Optionenfenster"};
Hook<void()> inhaltsseiteHook{"Inhaltsseitengenerator"};

// Writes only while DebugLog is on, which Form_Load decides by looking for a file.
void log(const QString &zeile)
{
    if (DebugLog)
        Protokoll(zeile);
}
} // namespace

frmMDI *frmMDI::instanz()
{
    return g_instanz;
}

// The order matters: the callbacks are set before the menus ask which commands exist, and the
// explorer and the page area come before the docking that receives both.
frmMDI::frmMDI(const QString &Befehlszeile, QWidget *parent)
    : QMainWindow(parent)
    , m_befehlszeile(Befehlszeile)
{
    // From here on instanz() gives this window, although its parts below are still null.
    g_instanz = this;
    setzeDialogHauptfenster(this);
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(QStringLiteral("MirvoMirvo"));
    setWindowIcon(QIcon(QPixmap::fromImage(Fensterbild(QStringLiteral("Programm")))));

    m_flaeche = new QWidget(this);
    m_flaeche->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(m_flaeche);
    m_mdi = new QMdiArea(m_flaeche);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(QColor(0x40, 0x40, 0x40));
    // The panes are placed by hand without a layout, so the area's resize events have to be caught
    // in eventFilter.
    m_flaeche->installEventFilter(this);

    m_menues = new MainMenuBar(this, [this](int Index) { mnuRecentFile_Click(Index); });
    // The menu items run the window's commands.
    const std::pair<const char *, void (frmMDI::*)()> befehle[] = {
        {"mnuNeuAlbum", &frmMDI::mnuNeuAlbum_Click},
        {"mnuOeffneAlbum", &frmMDI::mnuOeffneAlbum_Click},
        {"mnuSpeicherAlbum", &frmMDI::mnuSpeicherAlbum_Click},
        {"mnuSpeichernUnterAlbum", &frmMDI::mnuSpeichernUnterAlbum_Click},
        {"mnuSpezial", &frmMDI::mnuSpezial_Click},
        {"mnuFExit", &frmMDI::mnuFExit_Click},
        {"mnuFNew", &frmMDI::mnuFNew_Click},
        {"mnuFOpen", &frmMDI::mnuFOpen_Click},
        {"mnuWerkzeug", &frmMDI::mnuWerkzeug_Click},
        {"mnuAlbumExplorer", &frmMDI::mnuAlbumExplorer_Click},
        {"mnuMirvoMirvoExplorer", &frmMDI::mnuMirvoMirvoExplorer_Click},
        {"mnuWizzard", &frmMDI::mnuWizzard_Click},
        {"mnuGenerieren", &frmMDI::mnuGenerieren_Click},
        {"mnuHTMLGenerieren", &frmMDI::mnuHTMLGenerieren_Click},
        {"mnuHtmlAlbumForMail", &frmMDI::mnuHtmlAlbumForMail_Click},
        {"mnuVorlagen", &frmMDI::mnuVorlagen_Click},
        {"mnuOptionen", &frmMDI::mnuOptionen_Click},
        {"Hilfe", &frmMDI::Hilfe_Click},
        {"mnuLanguage", &frmMDI::mnuLanguage_Click},
        {"mnuInfo", &frmMDI::mnuInfo_Click},
    };
    // Each name must be one that MainMenuBar gives to an item, since the looked-up action is
    // connected without a test for null.
    for (const auto &[name, befehl] : befehle)
        connect(m_menues->aktion(QLatin1String(name)), &QAction::triggered, this, befehl);
    setMenuBar(m_menues);
    // The callback holds this window's pointer, so the destructor must clear it, as it does for
    // the others that capture it.
    setzeHtmlGeneratorFenster([this](bool FuerMail) { zeigeHtmlGenerator(this, FuerMail); });
    // The leading :: picks the free function. The member of the same name only calls the hook that
    // is being set here.
    setzeSpezialseitengenerator([this] { ::SpezialseitenGenerieren(this); });
    setzeInhaltsseitengenerator([] { ::ErzeugeInhaltsseiteJetzt(); });
    setzeOptionenfenster([](int Registerkarte, int Unterkarte, bool Modal) {
        zeigeOptionenfenster(Registerkarte, Unterkarte, Modal);
    });
    FrmGenerator::setzeBildindexgenerator([this](bool AnDenAnfang) {
        erzeugeBildindexMitFortschritt(this, AnDenAnfang,
                                       [this](const QString &Text, qint32 Wert, qint32 Max) { ZeigeStatus(Text, Wert, Max); });
    });
    // Needs the callbacks above to be set already; called earlier, it would grey out the commands
    // they serve.
    aktualisiereZusatzmenues();
    // Each change of the active page window exchanges the menus and sets the format buttons.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmMDI::zeigeMenueleiste);

    m_toolbar = new MainToolBar(this);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    connect(m_toolbar, &MainToolBar::buttonClicked, this, &frmMDI::Toolbar1_ButtonClick);
    connect(m_toolbar, &MainToolBar::fontChosen, this, &frmMDI::CmbFonts_Click);
    connect(m_toolbar, &MainToolBar::fontSizeChosen, this, &frmMDI::CmbFontSize_Click);
    // Bold, italic and underline wait for a page, as the editing buttons do.
    for (int b : {14, 15, 16})
        m_toolbar->Button(b)->setEnabled(false);

    m_status = new MainStatusBar(this);
    setStatusBar(m_status);

    m_explorer = new AlbumExplorerPane(m_flaeche);
    m_gauges = new ResourceGauges(m_explorer);
    m_explorer->setGauges(m_gauges);
    connect(m_explorer, &AlbumExplorerPane::nodeActivated, this, &frmMDI::AlbumExplorer_DblClick);
    connect(m_explorer, &AlbumExplorerPane::preferredWidthChanged, this, &frmMDI::legeFlaechenAus);

    // Gets the explorer and the page area as ready pointers. Until m_docking is set,
    // legeFlaechenAus returns without placing anything.
    m_docking = new ToolDocking(m_flaeche, m_explorer, m_mdi, this);
    connect(m_docking, &ToolDocking::enableAllRequested, this, &frmMDI::enableAll);
    connect(m_docking, &ToolDocking::layoutChanged, this, &frmMDI::legeFlaechenAus);

    // Centred on the screen when restored.
    resize(1024, 720);
    // On a free screen area of 1920 by 1080 the centre is (959, 539) and the window's own is (511,
    // 359), so it moves to (448, 180).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Neither timer runs yet: setzeAnimation starts this one and starteWizzardTimer the next.
    tmrAnimation = new QTimer(this);
    tmrAnimation->setObjectName(QStringLiteral("tmrAnimation"));
    tmrAnimation->setInterval(1000);
    connect(tmrAnimation, &QTimer::timeout, this, &frmMDI::tmrAnimation_Timer);
    tmrWizzard = new QTimer(this);
    tmrWizzard->setObjectName(QStringLiteral("tmrWizzard"));
    tmrWizzard->setInterval(1000);
    tmrWizzard->setSingleShot(true);
    connect(tmrWizzard, &QTimer::timeout, this, &frmMDI::tmrWizzard_Timer);
    m_mmControl = erzeugeMediensteuerung();

    m_ui = std::make_unique<HauptfensterUi>(this);
    // The album code gets a plain pointer while m_ui keeps the ownership, so the destructor
    // withdraws it before the members are destroyed.
    setzeAlbumUi(m_ui.get());
}

frmMDI::~frmMDI()
{
    // The page area's children are hidden after this destructor: the menus follow them no more.
    disconnect(m_mdi, nullptr, this, nullptr);
    // Only the registered window withdraws itself; a later one that has taken its place stays
    // registered.
    if (g_instanz == this) {
        g_instanz = nullptr;
        setzeDialogHauptfenster(nullptr);
    }
    setzeAlbumUi(nullptr);
    // The callbacks point at this window and must not outlive it.
    setzeHtmlGeneratorFenster({});
    setzeSpezialseitengenerator({});
    setzeInhaltsseitengenerator({});
    setzeOptionenfenster({});
    FrmGenerator::setzeBildindexgenerator({});
    // The tool window goes first, while its tool bar may still sit in the holder.
    delete m_docking;
    // legeFlaechenAus tests this pointer, so a resize during the rest of the teardown finds
    // nothing to lay out.
    m_docking = nullptr;
    FrmBildviewer::verwerfeInstanz();
}

// The timer itself is the state; no separate flag has to be kept in step with it.
bool frmMDI::animationLaeuft() const
{
    return tmrAnimation->isActive();
}

// Switching on while the timer is running begins its second anew.
void frmMDI::setzeAnimation(bool An)
{
    if (An)
        tmrAnimation->start();
    else
        tmrAnimation->stop();
}

// The :: is needed: without it the member would call itself without end.
void frmMDI::tmrAnimation_Timer()
{
    ::tmrAnimation_Timer();
}

// The build comes one second after the last call, since starting again restarts the wait.
void frmMDI::starteWizzardTimer()
{
    tmrWizzard->start();
}

void frmMDI::tmrWizzard_Timer()
{
    // Also covers a direct call while the timer is still waiting, which would otherwise build the
    // album a second time.
    tmrWizzard->stop();
    baueWizardalbum(this);
    // The texts the build selected are gone with their pages: the font boxes show the album's
    // text format, which a new text takes.
    if (m_toolbar)
        m_toolbar->showFormat(textformatNeuerTexte(Album));
}

// Takes over the ownership; the control held before is destroyed by the assignment.
void frmMDI::setzeMMControl1(std::unique_ptr<Mediensteuerung> Steuerung)
{
    m_mmControl = std::move(Steuerung);
}

// Not null only from the start of Form_Load until it has closed the start-up window.
QWidget *frmMDI::Startfenster() const
{
    return m_splash;
}

// Reports progress only while the start-up window is there to show it.
void frmMDI::status(const QString &text)
{
    if (m_splash)
        Q_EMIT ladestatus(text);
}

// Runs once after construction. Fenster is the start-up window and may be null, in which case the
// status texts go nowhere.
void frmMDI::Form_Load(QWidget *Fenster)
{
    m_splash = Fenster;
    // Comes first so that later log calls know whether to write. AppPfad may still be empty here,
    // hence the second source for the folder. The file name is appended without a separator, so
    // the folder has to end with one.
    DebugLog = ExistFileOrFolder(AppPfad.isEmpty() ? apppaths::programFolder() + QStringLiteral("testmodus.txt")
                                                   : AppPfad + QStringLiteral("testmodus.txt"),
                                 false);
    status(QStringLiteral("MDI am laden ..."));
    status(QStringLiteral("IDE = ") + (ImIDE ? QStringLiteral("Wahr") : QStringLiteral("Falsch")));
    status(QStringLiteral("Pfade prüfen ..."));
    // The current directory and the "Temp" folder below are built on this path.
    AppPfad = apppaths::programFolder();
    status(QStringLiteral("Optionen laden ..."));

    status(QStringLiteral("Fonts laden ..."));
    // The font box shows the family that draws "Arial" (its substitute where no Arial is installed).
    status(QStringLiteral("Standardfont: Arial"));
    m_toolbar->selectFont(QStringLiteral("Arial"));

    status(QStringLiteral("Fontgrößen laden ..."));
    m_toolbar->fillFontSizes();

    status(QStringLiteral("Standardalbum = Album"));
    Album.Name = QStringLiteral("Album");
    setWindowTitle(QStringLiteral("MirvoMirvo [") + Album.Name + QLatin1Char(']'));

    status(QStringLiteral("Zeigen MDI ..."));
    // Shown before the start-up window closes, so there is no moment without a window.
    showMaximized();
    status(QStringLiteral("Ins Verzeichnis ..."));
    QDir::setCurrent(AppPfad);
    status(QStringLiteral("Splash entfernen ..."));
    // The start-up window goes before the command is carried out: a page it opens may wait for
    // its pictures, and the main window shows meanwhile that it works (and takes Esc).
    if (m_splash)
        m_splash->close();
    // status() tests this pointer, so the steps from here on are no longer reported.
    m_splash = nullptr;

    status(QStringLiteral("Komando auswerten ..."));
    // The whole command line is taken as one path, and spaces around it are dropped.
    const QString pfad = m_befehlszeile.trimmed();
    // A file that is there but no regular one (a FIFO) goes to its reader too, which says why it
    // cannot be opened.
    if (!pfad.isEmpty() && stehtDateiDa(pfad)) {
        // Upper and lower case count alike: "Urlaub.APR" gives "apr". Any other ending leads to a
        // new album without a message.
        const QString endung = pfad.right(3).toLower();
        if (endung == QStringLiteral("apr")) {
            log(QStringLiteral("MDILoad case apr Command=") + pfad);
            // A new album is set up before the named one is opened.
            AlbumNeu();
            albumOeffnen(pfad);
        } else if (endung == QStringLiteral("apg")) {
            log(QStringLiteral("MDILoad case apg Command=") + pfad);
            AlbumNeu();
            // The new album's empty page gives way to the page file.
            rufeSeitenfenster("mnuSeiteEntfernen_Click");
            QString seite = pfad;
            SeiteOeffnen(0, seite, false);
        } else {
            log(QStringLiteral("MDILoad case else"));
            AlbumNeu();
        }
    } else {
        // A named file that is not there is said once; a folder is no file to open.
        if (!pfad.isEmpty() && !ExistFileOrFolder(pfad, false))
            Meldung(QStringLiteral("Datei ") + pfad + QStringLiteral(" nicht gefunden!"), meldung::Kritisch, QStringLiteral("Fehler"));
        // Reached with no path, with a missing file and with a folder; all three start with a new
        // album.
        log(QStringLiteral("MDILoad Command=") + QLatin1Char('"') + QStringLiteral(" -> Album Neu"));
        AlbumNeu();
    }

    // The tool window's grid buttons show the options (creating the window, not showing it).
    mdiTools *tools = werkzeugfenster();
    if (QAction *b = tools->Button(QStringLiteral("UseGrid")))
        b->setChecked(Optionen.RasterBenutzen != 0);
    if (QAction *b = tools->Button(QStringLiteral("ShowGrid")))
        b->setChecked(Optionen.RasterZeigen != 0);

    status(QStringLiteral("Recent Files ..."));
    AktualisiereRecentMenue();
    status(QStringLiteral("Find Direction ..."));
    status(QStringLiteral("Aktivate Language ..."));
    // An empty setting becomes German before the captions are set, and this value is also what is
    // written with the options at the end.
    if (Optionen.Sprache.isEmpty())
        Optionen.Sprache = QStringLiteral("deutsch");
    Sprachumschaltung();

    // Creates missing parent folders too and does nothing when the folder exists.
    QDir().mkpath(AppPfad + QStringLiteral("Temp"));
}

// Tries three sources in turn: the active window, the current one, which remains when the focus is
// elsewhere, and the last in activation order, which is the most recently used. Null means that no
// page window is there.
QWidget *frmMDI::aktivesSeitenfenster() const
{
    QMdiSubWindow *sub = m_mdi->activeSubWindow();
    if (!sub)
        sub = m_mdi->currentSubWindow();
    if (!sub) {
        const auto liste = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!liste.isEmpty())
            sub = liste.last();
    }
    return sub ? sub->widget() : nullptr;
}

// Calls a method of the page window by its name without parentheses or arguments, so a misspelt
// name shows only as false. The method runs to its end before this returns, and true says that it
// was called, not that it achieved anything.
bool frmMDI::rufeSeitenfenster(const char *Befehl)
{
    QWidget *w = aktivesSeitenfenster();
    // Looking the method up first avoids the warning Qt prints for an unknown name.
    if (!w || w->metaObject()->indexOfMethod(QByteArray(Befehl) + "()") < 0)
        return false;
    return QMetaObject::invokeMethod(w, Befehl, Qt::DirectConnection);
}

// Locks or frees the pages, the tool bar, the explorer and the status bar together; the menu bar
// is not touched.
void frmMDI::enableAll(bool Enabled)
{
    for (frmNotePad *w : AlleSeitenfenster()) {
        // istSlot has to come first, because the tag is used as an index right after it.
        if (istSlot(w->Tag()) && SeitenStatusListe[w->Tag()].Frei == 0)
            w->setEnabled(Enabled);
    }
    m_toolbar->setEnabled(Enabled);
    m_explorer->setEnabled(Enabled);
    m_status->setEnabled(Enabled);
}

void frmMDI::Hilfe_Click()
{
    zeigeHilfe();
}

// Returns true when closing may go on. The template windows are written back before the test,
// since that can turn an unchanged album into a changed one.
bool frmMDI::MDIForm_QueryUnload()
{
    // Changes made in the template windows belong to the album and are asked about with it.
    schreibeVorlagenfensterZurueck();
    if (Album.Geaendert == 0)
        return true;
    // The answer stays in the global DialogErgebnis as well. Here 2 stops the closing, 7 goes on
    // without saving and 6 saves first.
    DialogErgebnis = m_ui->FrmUngespFiles(2);
    switch (DialogErgebnis) {
    case 2:
        return false;
    case 7:
        // The pages are told to drop their changes now, before closeEvent asks each of them in
        // turn.
        for (frmNotePad *w : AlleSeitenfenster()) {
            if (istSlot(w->Tag()) && SeitenStatusListe[w->Tag()].Frei == 0)
                w->verwirfAenderungenBeimSchliessen();
        }
        return true;
    case 6:
        // If saving does not succeed, the message follows and the program stays open, so no
        // changes are lost.
        if (AlbumSpeichern(false))
            return true;
        Meldung(QStringLiteral("Sie haben das Speichern von noch nicht gespeicherten Seiten abgebrochen"), meldung::NurOk,
                QStringLiteral("Abbruch"));
        return false;
    default:
        return true;
    }
}

// The flag set at the start makes a second call do nothing. Options are written and the temporary
// folder is removed in any case; the program quits only when no page is open any more.
void frmMDI::MDIForm_Unload()
{
    if (m_entladen)
        return;
    m_entladen = true;
    schreibeOptionen(optionenDatei(), Optionen);
    // The undo step files of this run lie in its own folder below "Temp".
    apppaths::removeSessionTempFolder();
    if (SindSeitenOffen())
        return;
    // Asks for an existing tool window only; werkzeugfenster() would create one just to close it.
    if (mdiTools *tools = m_docking->toolWindowIfCreated())
        tools->close();
    if (FrmBildviewer *browser = FrmBildviewer::vorhandeneInstanz())
        browser->hide();
    QCoreApplication::quit();
}

// Asks everything first and closes afterwards, so a refusal at any question leaves all windows
// open. Once unloaded, a further close event is accepted without questions.
void frmMDI::closeEvent(QCloseEvent *event)
{
    if (!m_entladen) {
        if (!MDIForm_QueryUnload()) {
            event->ignore();
            return;
        }
        // Asked about and left unsaved on purpose, or nothing to ask about.
        const bool albumGefragt = Album.Geaendert != 0;
        // Each page window decides for itself; one that refuses keeps them all open, and the
        // picture browser goes on as it did before the close.
        const bool nurExplorer = NurExplorer;
        // A copy of the list, because closing pages changes the set of open windows while the
        // second loop runs.
        const QList<frmNotePad *> fenster = AlleSeitenfenster();
        for (frmNotePad *w : fenster) {
            if (!w->Form_QueryUnload()) {
                // Put back because the questions can change this global before a page refuses.
                NurExplorer = nurExplorer;
                event->ignore();
                return;
            }
        }
        // A page saved just now under a new name or file changed the album's page list: without
        // the album written too, the album would not find the page's file next time.
        if (!albumGefragt && Album.Geaendert != 0 && !MDIForm_QueryUnload()) {
            // Example: the album was unchanged, a page was saved under a new name, and Geaendert
            // is now set. The album question then comes here, and cancelling it keeps the program
            // open. An album already asked about is not asked about twice.
            NurExplorer = nurExplorer;
            event->ignore();
            return;
        }
        for (frmNotePad *w : fenster) {
            w->Form_Unload();
            // A page usually sits in a frame of the page area, and closing that frame takes the
            // page with it; a page without one is closed directly.
            if (QWidget *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
                sub->close();
            else
                w->close();
        }
        MDIForm_Unload();
    }
    event->accept();
}

// The first resize event arrives as the window is shown, when there is a real size to dock into.
// The flag is cleared before docking, so a resize caused by it does not dock again.
void frmMDI::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_ersteGroesse) {
        m_ersteGroesse = false;
        m_docking->dockAsTheOptionsSay();
    }
}

// Maximising, minimising and restoring lay out the status bar anew.
void frmMDI::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        PicStatusbar_Resize();
}

// Divides the area from one rectangle: the tool holder comes first, then the explorer on the left,
// and the page area gets what remains. With 1000 left and a preferred width of 250, the explorer
// covers 0 to 249 and the pages 750.
void frmMDI::legeFlaechenAus()
{
    // Not before every pane is there.
    if (!m_explorer || !m_docking)
        return;
    QRect r = m_flaeche->rect();
    if (DockHalter *halter = m_docking->holder())
        halter->legeAus(r);
    // A preferred width larger than the space is cut to it, and a negative width counts as 0, so
    // the explorer never sticks out on the right.
    const int breite = std::min(m_explorer->preferredWidth(), std::max(0, r.width()));
    m_explorer->setGeometry(r.left(), r.top(), breite, r.height());
    r.setLeft(r.left() + breite);
    m_mdi->setGeometry(r);
}

// Only watches: the event still goes on to the area itself.
bool frmMDI::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_flaeche && event->type() == QEvent::Resize)
        legeFlaechenAus();
    return QMainWindow::eventFilter(watched, event);
}

// ---- the panes' events given by name ----------------------------------------------------------

void frmMDI::Sprachumschaltung()
{
    m_menues->Sprachumschaltung();
    // Qt's own dialogs follow the menu language, and stay as they are where the menus do.
    if (Optionen.Sprache == QLatin1String("deutsch") || Optionen.Sprache == QLatin1String("englisch"))
        setzeQtSprache(Optionen.Sprache);
}

// Goes through the hook, so callers need not know the window that opens. hatFensterFuer tells
// beforehand whether one is registered.
void frmMDI::ZeigeHtmlGenerator(bool FuerMail)
{
    htmlGeneratorHook(FuerMail);
}

void frmMDI::SpezialseitenGenerieren()
{
    spezialseitenHook();
}

void frmMDI::ZeigeOptionenfenster(int Registerkarte, int Unterkarte, bool Modal)
{
    optionenfensterHook(Registerkarte, Unterkarte, Modal);
}

void frmMDI::ErzeugeInhaltsseiteJetzt()
{
    inhaltsseiteHook();
}

// Several commands share one hook, for example both HTML exports. Commands that need no hook count
// as available.
bool frmMDI::hatFensterFuer(Hauptbefehl Befehl) const
{
    switch (Befehl) {
    case Hauptbefehl::Spezialseiten:
        return spezialseitenHook.isSet();
    case Hauptbefehl::HtmlAlbum:
    case Hauptbefehl::HtmlAlbumMail:
        return htmlGeneratorHook.isSet();
    case Hauptbefehl::Vorlagen:
    case Hauptbefehl::Optionen:
    case Hauptbefehl::Sprache:
        return optionenfensterHook.isSet();
    case Hauptbefehl::Inhaltsseite:
        return inhaltsseiteHook.isSet();
    default:
        return true;
    }
}

// Setting a hook does not refresh the menus. After a change outside the constructor,
// aktualisiereZusatzmenues has to be called for the items to follow.
void setzeHtmlGeneratorFenster(HtmlGeneratorFenster Fenster)
{
    htmlGeneratorHook.set(std::move(Fenster));
}

void setzeSpezialseitengenerator(Spezialseitengenerator Generator)
{
    spezialseitenHook.set(std::move(Generator));
}

void setzeOptionenfenster(Optionenfenster Fenster)
{
    optionenfensterHook.set(std::move(Fenster));
}

void setzeInhaltsseitengenerator(Inhaltsseitengenerator Generator)
{
    inhaltsseiteHook.set(std::move(Generator));
}

// The page windows bring their own menus, so each is told as well as the main bar.
void frmMDI::aktualisiereZusatzmenues()
{
    m_menues->setzeFensterbefehle(hatFensterFuer(Hauptbefehl::Spezialseiten), hatFensterFuer(Hauptbefehl::HtmlAlbum),
                                  hatFensterFuer(Hauptbefehl::Optionen));
    for (frmNotePad *w : AlleSeitenfenster())
        w->aktualisiereHauptbefehle();
}

void frmMDI::zeigeMenueleiste()
{
    // A window being closed is hidden first; its menus go with it.
    QMdiSubWindow *sub = m_mdi->activeSubWindow();
    // The active window may be hidden because it is closing; the current one is tried next, and if
    // that is hidden too, the bar is treated as having no page.
    if (!sub || sub->isHidden())
        sub = m_mdi->currentSubWindow();
    if (sub && sub->isHidden())
        sub = nullptr;
    // A window in the area that holds no frmNotePad also gives null, and the bar then shows its
    // own menus.
    const auto *seite = sub ? qobject_cast<const frmNotePad *>(sub->widget()) : nullptr;
    m_menues->zeigeMenues(seite ? seite->Menues() : QList<QMenu *>{});
    // Without a page the editing buttons have nothing to act on; a page's activation sets them
    // for its own selection.
    if (!m_toolbar)
        return;
    if (!seite) {
        // Cut, copy and delete. Paste, undo and redo are left as they are here.
        for (int b : {6, 7, 9})
            m_toolbar->Button(b)->setEnabled(false);
    }
    for (int b : {14, 15, 16}) {
        // Without a page the bold, italic and underline buttons are also released, so they do not
        // keep the last text's format.
        if (!seite)
            m_toolbar->Button(b)->setChecked(false);
        m_toolbar->Button(b)->setEnabled(seite != nullptr);
    }
}

// 0 cascades the windows, 1 tiles them and 3 lines up the minimised ones; any other value does
// nothing.
void frmMDI::Arrange(int Art)
{
    switch (Art) {
    case 0:
        m_mdi->cascadeSubWindows();
        return;
    case 1:
        m_mdi->tileSubWindows();
        return;
    case 3:
        break;
    default:
        return;
    }
    // The icons side by side along the bottom, a new row above when one is full.
    const QRect flaeche = m_mdi->viewport()->rect();
    // Example: in an area of 500 by 400 with icons of 200 by 30, two fit at x = 0 and 200 with y =
    // 370. The third would reach 600, so it starts a new row at x = 0, y = 340.
    int x = 0;
    int unten = flaeche.height(); // the bottom edge of the row
    int hoehe = 0;                // the row's height so far
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->isHidden() || !sub->isMinimized())
            continue;
        const QSize g = sub->size();
        // The test for x > 0 lets an icon wider than the whole area stand at the start of a row
        // instead of opening another one.
        if (x > 0 && x + g.width() > flaeche.width()) {
            x = 0;
            unten -= hoehe;
            hoehe = 0;
        }
        sub->move(x, unten - g.height());
        x += g.width();
        // The tallest icon sets the row's height, so the row above does not overlap it.
        hoehe = std::max(hoehe, g.height());
    }
}

void frmMDI::zeigeRecentFiles(const std::array<QString, 11> &Dateien)
{
    m_menues->zeigeRecentFiles(Dateien);
}

void frmMDI::ZeigeStatus(const QString &Text, qint32 Wert, qint32 Max)
{
    m_status->showStatus(Text, Wert, Max);
}

// Called from changeEvent too, which can come before the status bar exists.
void frmMDI::PicStatusbar_Resize()
{
    if (m_status)
        m_status->layOut();
}

void frmMDI::tmrSystemstatus_Timer()
{
    m_gauges->refresh();
}

bool frmMDI::PruefeSystemressourcen()
{
    return m_gauges->check();
}

void frmMDI::SpeicherFreigeben(qint32 MB)
{
    m_gauges->releaseMemory(MB);
}

void frmMDI::lblRAM_Click()
{
    m_gauges->ramClicked();
}

void frmMDI::AktualisiereAlbumExplorer()
{
    m_explorer->rebuild();
}

void frmMDI::CheckExplorerMenu()
{
    m_explorer->checkMoveButtons();
}

// Both arguments are passed on by reference, so the pane can reject or alter the new label for the
// caller.
void frmMDI::AlbumExplorer_AfterLabelEdit(int &Cancel, QString &NewString)
{
    m_explorer->applyLabelEdit(Cancel, NewString);
}

void frmMDI::TbarAlbumExpl_ButtonClick(QAction *Button)
{
    m_explorer->moveButtonClicked(Button);
}

void frmMDI::imgAexplorerXButton_Click()
{
    m_explorer->collapse();
}

void frmMDI::mnuAlbumExplorer_Click()
{
    m_explorer->restore();
}

// Creates the tool window on first use and so always counts as a request for it.
mdiTools *frmMDI::werkzeugfenster()
{
    return m_docking->toolWindow();
}

// Begins a drag of the docked tool window; MDIForm_DragOver follows it and MDIForm_DragDrop ends
// it, both with points in screen coordinates.
void frmMDI::lblDocked_MouseDown()
{
    m_docking->startDrag();
}

void frmMDI::MDIForm_DragOver(QPoint Bildschirmpunkt)
{
    m_docking->dragOver(Bildschirmpunkt);
}

void frmMDI::MDIForm_DragDrop(QPoint Bildschirmpunkt)
{
    m_docking->drop(Bildschirmpunkt);
}

void frmMDI::lblDocked_DblClick()
{
    m_docking->titleDoubleClicked();
}

// The holder's surface and its title report double clicks separately, so the docking can treat
// them differently.
void frmMDI::picDocked_DblClick()
{
    m_docking->holderDoubleClicked();
}

void frmMDI::imgDockedXButton_Click()
{
    m_docking->closeClicked();
}
