#pragma once
// The main window: a multiple-document window whose child windows are the page windows. It
// composes its panes: the menu bar, the main tool bar with the font boxes, the album explorer
// pane with the resource gauges on the left, the holder of the docked tool window, and the
// status bar; its own members are the commands and the events given by name.

#include <QMainWindow>
#include <QPoint>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class AlbumExplorerPane;
enum class Hauptbefehl;
class FrmBildviewer;
class Mediensteuerung;
class HauptfensterUi;
class MainMenuBar;
class MainStatusBar;
class MainToolBar;
class QAction;
class QMdiArea;
class QTimer;
class ResourceGauges;
class ToolDocking;
class mdiTools;

class frmMDI : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMDI(const QString &Befehlszeile, QWidget *parent = nullptr);
    ~frmMDI() override;

    // The program's main window, or null before it is created and after it is gone.
    static frmMDI *instanz();

    // The load: reports its steps through ladestatus while the start-up window `Fenster` is
    // there, and closes that window before it carries out the command line (a page it opens may
    // wait for its pictures: the main window is there meanwhile).
    void Form_Load(QWidget *Fenster);

    QMdiArea *mdiArea() const { return m_mdi; }

    // ---- the panes --------------------------------------------------------------------------
    // The main tool bar, whose buttons other parts address by number.
    MainToolBar *mainToolBar() const { return m_toolbar; }
    AlbumExplorerPane *explorerPane() const { return m_explorer; }
    ResourceGauges *resourceGauges() const { return m_gauges; }
    ToolDocking *toolDocking() const { return m_docking; }

    // ---- menus ------------------------------------------------------------------------------
    // Sets every menu caption from the table of the language in Optionen.Sprache ("deutsch"
    // or "englisch"; any other value changes nothing). Qt's own dialogs follow.
    void Sprachumschaltung();

    // The windows the menu commands of the special pages, the HTML generator and the options
    // window open, and the contents page's generator: what is installed (setzeHtmlGeneratorFenster
    // and the others below; the constructor installs the program's own while the window lives).
    // HTML generator: FuerMail true for the mail run (shown modally). Options window:
    // Registerkarte (0 leaves the tab) and Unterkarte select its tabs. ErzeugeInhaltsseiteJetzt
    // generates the contents page "Inhalt" at once.
    void ZeigeHtmlGenerator(bool FuerMail);
    void SpezialseitenGenerieren();
    void ZeigeOptionenfenster(int Registerkarte, int Unterkarte, bool Modal);
    void ErzeugeInhaltsseiteJetzt();
    // Whether the window of a command is installed; a command whose window is not is disabled.
    // True for a command that opens none of them.
    bool hatFensterFuer(Hauptbefehl Befehl) const;
    // Enables the menu commands of the windows installed above, in the main window's menus and
    // in every page window's.
    void aktualisiereZusatzmenues();
    // The menu bar shows the menus of the active page window, or its own while there is none.
    void zeigeMenueleiste();

    // The recent albums for the file menu (entries 1..10; an empty entry hides its item).
    void zeigeRecentFiles(const std::array<QString, 11> &Dateien);

    // ---- main tool bar ----------------------------------------------------------------------
    void Toolbar1_ButtonClick(QAction *Button);
    void CmbFonts_Click();
    void CmbFontSize_Click();

    // ---- status bar and gauges --------------------------------------------------------------
    // Text in the message field, Wert in the progress bar (whose maximum becomes Max when > 0).
    void ZeigeStatus(const QString &Text, qint32 Wert, qint32 Max);
    void PicStatusbar_Resize();
    // Refreshes the gauges and Systemressourcen from the system.
    void tmrSystemstatus_Timer();
    // The resource check before a page is created or opened: true to go on.
    bool PruefeSystemressourcen();
    // Makes the system release memory: on Linux the kernel does this itself, so only the gauges
    // are refreshed.
    void SpeicherFreigeben(qint32 MB);
    void lblRAM_Click();

    // ---- album explorer ---------------------------------------------------------------------
    // Rebuilds the tree from the album.
    void AktualisiereAlbumExplorer();
    // Opens what the selected node stands for (a page, a template window, the options).
    void AlbumExplorer_DblClick();
    // Enables the two move buttons for a selected page, disables them for a root node.
    void CheckExplorerMenu();
    // Checks and applies the new label NewString of the selected node (the album or a page,
    // renaming its file); Cancel -1 keeps the old label, a changed NewString is shown instead.
    void AlbumExplorer_AfterLabelEdit(int &Cancel, QString &NewString);
    // The move buttons ("ExplUp", "ExplDown") move the selected page, around the list's ends.
    void TbarAlbumExpl_ButtonClick(QAction *Button);
    // Opens the page called Name (any letter case), or the one Versatz places after it.
    void GeheZuSeite(const QString &Name, int Versatz);
    // The explorer pane collapsed to a thin strip, or restored.
    void imgAexplorerXButton_Click();
    void mnuAlbumExplorer_Click();

    // ---- tool window ------------------------------------------------------------------------
    // The tool window, created on first use without being shown.
    mdiTools *werkzeugfenster();
    // Dragging the docked tool bar by its title: start, over the page area, drop (the cursor's
    // screen position); double clicks on the title and the holder undock, the close image hides.
    void lblDocked_MouseDown();
    void MDIForm_DragOver(QPoint Bildschirmpunkt);
    void MDIForm_DragDrop(QPoint Bildschirmpunkt);
    void lblDocked_DblClick();
    void picDocked_DblClick();
    void imgDockedXButton_Click();

    // Enables or disables the page windows, the main tool bar, the explorer pane and the status bar.
    void enableAll(bool Enabled);

    // ---- commands ---------------------------------------------------------------------------
    void mnuNeuAlbum_Click();
    void mnuOeffneAlbum_Click();
    void mnuSpeicherAlbum_Click();
    void mnuSpeichernUnterAlbum_Click();
    void mnuSpezial_Click();
    void mnuFExit_Click();
    void mnuRecentFile_Click(int Index);
    void mnuFNew_Click();
    void mnuFOpen_Click();
    void mnuWerkzeug_Click();
    void mnuMirvoMirvoExplorer_Click();
    void mnuWizzard_Click();
    void mnuGenerieren_Click();
    void mnuHTMLGenerieren_Click();
    void mnuHtmlAlbumForMail_Click();
    void mnuVorlagen_Click();
    void mnuOptionen_Click();
    void Hilfe_Click();
    void mnuLanguage_Click();
    void mnuInfo_Click();

    // The active page window (the active child window, else the one last active), or null.
    QWidget *aktivesSeitenfenster() const;
    // Arranges the children: 0 cascading, 1 tiled, 3 the minimised ones lined up along the
    // bottom from the left, row above row.
    void Arrange(int Art);
    // Calls the named command of the active page window; false when there is none that has it.
    bool rufeSeitenfenster(const char *Befehl);

    // The counted seconds towards the automatic page advance in play mode.
    qint32 ZeitWeiter = 0;
    // The page advance: a 1000 ms timer, stopped at start; play mode runs it while it plays.
    bool animationLaeuft() const;
    void setzeAnimation(bool An);
    void tmrAnimation_Timer();
    // The album wizard's hand-over: a 1000 ms single-shot timer, started by the wizard's
    // "Fertig"; its tick builds the album from the wizard's plan (options/wizard_plan.h).
    void starteWizzardTimer();
    void tmrWizzard_Timer();
    // The hidden media control that plays the background music.
    Mediensteuerung *MMControl1() const { return m_mmControl.get(); }
    // Puts another control in its place (a test records what plays).
    void setzeMMControl1(std::unique_ptr<Mediensteuerung> Steuerung);

    // Decides whether the window may close (the unsaved-changes question); false refuses.
    bool MDIForm_QueryUnload();
    // Writes the options, removes the undo files and ends the program.
    void MDIForm_Unload();

    // The start-up window while the load runs, else null.
    QWidget *Startfenster() const;

Q_SIGNALS:
    // A step of the load, for the start-up window's status line.
    void ladestatus(const QString &Text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The explorer pane, the holder and the page area share the area between tool bar and
    // status bar.
    void legeFlaechenAus();
    void status(const QString &text);
    void zeigeBrowser();

    // The controls; tests reach them by their object names.
    QTimer *tmrAnimation = nullptr;
    QTimer *tmrWizzard = nullptr;

    QString m_befehlszeile;
    QWidget *m_flaeche = nullptr; // the area between tool bar and status bar
    QMdiArea *m_mdi = nullptr;
    MainMenuBar *m_menues = nullptr;
    MainToolBar *m_toolbar = nullptr;
    MainStatusBar *m_status = nullptr;
    AlbumExplorerPane *m_explorer = nullptr;
    ResourceGauges *m_gauges = nullptr;
    ToolDocking *m_docking = nullptr;
    QPointer<QWidget> m_splash;
    std::unique_ptr<HauptfensterUi> m_ui;
    std::unique_ptr<Mediensteuerung> m_mmControl;
    bool m_ersteGroesse = true;
    bool m_entladen = false;
};

// Install what the main window's commands of the same names open (an empty function disables the
// command); the main window installs the program's own while it lives, tests a recorder.
using HtmlGeneratorFenster = std::function<void(bool FuerMail)>;
void setzeHtmlGeneratorFenster(HtmlGeneratorFenster Fenster);
using Spezialseitengenerator = std::function<void()>;
void setzeSpezialseitengenerator(Spezialseitengenerator Generator);
using Optionenfenster = std::function<void(int Registerkarte, int Unterkarte, bool Modal)>;
void setzeOptionenfenster(Optionenfenster Fenster);
using Inhaltsseitengenerator = std::function<void()>;
void setzeInhaltsseitengenerator(Inhaltsseitengenerator Generator);
