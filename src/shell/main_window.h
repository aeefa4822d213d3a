#pragma once
// The main window: a multiple-document window whose child windows are the page windows, with
// the menus, the main tool bar with the font boxes, the album explorer pane with the resource
// gauges on the left, the holder of the docked tool window, and the status bar.

#include <QMainWindow>
#include <QPoint>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class DockHalter;
class FrmBildviewer;
class HauptfensterUi;
class QAction;
class QComboBox;
class QFontComboBox;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QPushButton;
class QSizeGrip;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class frmNotePad;
class frmSplash;
class mdiTools;

// The free system resources, refreshed with the gauges.
struct SystemressourcenTyp {
    qint32 RamFrei = 0;         // free physical memory, MB
    qint32 AuslagerungFrei = 0; // free page file, MB
    qint32 GdiFrei = 0;         // percent
    qint32 UserFrei = 0;        // percent
    qint32 SystemFrei = 0;      // percent
};
extern SystemressourcenTyp Systemressourcen;

// The three resource percentages (0 system, 1 GDI, 2 USER). Linux reports none of them, so the
// default answers 100; tests install a source that does.
using RessourcenQuelle = std::function<qint32(int Art)>;
void setzeRessourcenQuelle(RessourcenQuelle quelle);

// What an explorer node stands for (kept in the node, never read from its text).
enum class Knotenrolle { Album = 1, Seite, Vorlagen, Allgemein, Seitenvorlage, Umschlagvorlage };

class frmMDI : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMDI(const QString &Befehlszeile, QWidget *parent = nullptr);
    ~frmMDI() override;

    // The program's main window, or null before it is created and after it is gone.
    static frmMDI *instanz();

    // The load: reports its steps on the start-up window and closes it as its last step.
    void Form_Load(frmSplash *splash);

    QMdiArea *mdiArea() const { return m_mdi; }

    // ---- menus ------------------------------------------------------------------------------
    QMenu *mnuFile = nullptr;
    QAction *mnuNeuAlbum = nullptr;
    QAction *mnuOeffneAlbum = nullptr;
    QAction *mnuSpeicherAlbum = nullptr;
    QAction *mnuSpeichernUnterAlbum = nullptr;
    QAction *mnuSpezial = nullptr;
    QAction *mnuSeperator1 = nullptr;
    QAction *mnuFExit = nullptr;
    std::array<QAction *, 11> mnuRecentFile{}; // 0 the separator, 1..10 the recent albums
    QMenu *mnuAlbum = nullptr;
    QAction *mnuFNew = nullptr;
    QAction *mnuFOpen = nullptr;
    QMenu *mnuAnsicht = nullptr;
    QAction *mnuWerkzeug = nullptr;
    QAction *mnuAlbumExplorer = nullptr;
    QAction *mnuMirvoMirvoExplorer = nullptr;
    QMenu *mnuExtras = nullptr;
    QAction *mnuWizzard = nullptr;
    QAction *mnuGenerieren = nullptr;
    QAction *mnuHTMLGenerieren = nullptr;
    QAction *mnuHtmlAlbumForMail = nullptr;
    QAction *mnuVorlagen = nullptr;
    QAction *mnuOptionen = nullptr;
    QMenu *mnuHilfe = nullptr;
    QAction *Hilfe = nullptr;
    QAction *mnuLanguage = nullptr;
    QAction *mnuInfo = nullptr;

    // Sets every menu caption from the table of the language in Optionen.Sprache ("deutsch"
    // or "englisch"; any other value changes nothing).
    void Sprachumschaltung();

    // Windows of later parts of the program, installed by them; a menu command whose window is
    // missing is disabled. HTML generator: FuerMail true for the mail run (shown modally).
    // Options window: Registerkarte (0 leaves the tab) and Unterkarte select its tabs.
    std::function<void(bool FuerMail)> ZeigeHtmlGenerator;
    std::function<void()> SpezialseitenGenerieren;
    std::function<void(int Registerkarte, int Unterkarte, bool Modal)> ZeigeOptionenfenster;
    // Enables the menu commands of the windows installed above.
    void AktualisiereZusatzmenues();

    // ---- main tool bar ----------------------------------------------------------------------
    QToolBar *Toolbar1 = nullptr;
    QFontComboBox *CmbFonts = nullptr;
    QComboBox *CmbFontSize = nullptr;
    QFrame *PicFontColor = nullptr; // the current text colour
    // Button 1..25 of the main tool bar (separators and the font-box placeholder included).
    QAction *Button(int Index) const;
    // The Description of a button ("" for separators and the placeholder).
    static QString Beschreibung(const QAction *Button);
    qint32 Schriftfarbe() const { return m_schriftfarbe; } // &HBBGGRR
    void SetzeSchriftfarbe(qint32 Farbe);

    void Toolbar1_ButtonClick(QAction *Button);

    // ---- status bar and gauges --------------------------------------------------------------
    QStatusBar *PicStatusbar = nullptr;
    std::array<QLabel *, 2> lblStatus{};
    QProgressBar *ProgressBar1 = nullptr;
    QSizeGrip *PicStatusEcke = nullptr;
    QFrame *frmSysinfo = nullptr;
    QFrame *shpReferenz = nullptr;
    QFrame *shpRAM = nullptr, *shpAUSL = nullptr, *shpGDI = nullptr, *shpUSER = nullptr, *shpSYSTEM = nullptr;
    QLabel *lblRAM = nullptr, *lblAUSL = nullptr, *lblGDI = nullptr, *lblUSER = nullptr, *lblSYSTEM = nullptr;
    QTimer *tmrSystemstatus = nullptr;

    // Text in the message field, Wert in the progress bar (whose maximum becomes Max when > 0).
    void ZeigeStatus(const QString &Text, qint32 Wert, qint32 Max);
    void PicStatusbar_Resize();
    // Refreshes the gauges and Systemressourcen from the system.
    void tmrSystemstatus_Timer();
    // Refreshes them from the given memory figures (bytes).
    void ZeigeSystemstatus(qint64 PhysGesamt, qint64 PhysFrei, qint64 AuslagerungGesamt, qint64 AuslagerungFrei);
    // The resource check before a page is created or opened: true to go on.
    bool PruefeSystemressourcen();
    // Makes the system release memory: on Linux the kernel does this itself, so only the gauges
    // are refreshed.
    void SpeicherFreigeben(qint32 MB);
    void lblRAM_Click();

    // ---- album explorer ---------------------------------------------------------------------
    QWidget *Picture1 = nullptr;
    QLabel *lblAExplorer = nullptr;
    QLabel *imgAexplorerXButton = nullptr;
    QToolBar *TbarAlbumExpl = nullptr;
    QTreeWidget *AlbumExplorer = nullptr;
    QLabel *lblSizeAexplorer = nullptr;
    QPushButton *Akt = nullptr;

    // Rebuilds the tree from the album.
    void AktualisiereAlbumExplorer();
    // Node Knoten (1 the album, k + 1 page k) becomes the selected one.
    void WaehleExplorerKnoten(int Knoten);
    // The explorer pane: restore it, or give it a width in pixels.
    void mnuAlbumExplorer_Click();
    void SetzeExplorerbreite(int Pixel);
    // The node's role and, for a page, its page number.
    static Knotenrolle Rolle(const QTreeWidgetItem *Knoten);
    static int Seitennummer(const QTreeWidgetItem *Knoten);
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
    // Collapses the pane to a thin strip.
    void imgAexplorerXButton_Click();

    // ---- tool window ------------------------------------------------------------------------
    // The tool window, created on first use without being shown.
    mdiTools *Werkzeugfenster();
    // The holder of the docked tool bar at one edge of the page area.
    DockHalter *picDocked = nullptr;
    // The dock side a drop at Punkt (pixels of the page area, mdiArea()) chooses: 1 top,
    // 2 bottom, 3 left, 4 right, 0 floating.
    int Andockzone(QPoint Punkt) const;
    // Dragging the docked tool bar by its title: start, over the page area, drop (the cursor's
    // screen position), and the end of a drag that left the main window.
    void lblDocked_MouseDown();
    void MDIForm_DragOver(QPoint Bildschirmpunkt);
    void MDIForm_DragDrop(QPoint Bildschirmpunkt);
    void lblDocked_DblClick();
    void picDocked_DblClick();
    void imgDockedXButton_Click();
    bool DockZiehen() const { return m_dockZiehen; }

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
    void CmbFonts_Click();
    void CmbFontSize_Click();

    // The active page window (the active child window, else the one last active), or null.
    QWidget *AktivesSeitenfenster() const;
    // Calls the named command of the active page window; false when there is none that has it.
    bool RufeSeitenfenster(const char *Befehl);
    // The recent albums for the file menu (entries 1..10; an empty entry hides its item).
    void ZeigeRecentFiles(const std::array<QString, 11> &Dateien);

    // The counted seconds towards the automatic page advance in play mode.
    qint32 ZeitWeiter = 0;

    // Decides whether the window may close (the unsaved-changes question); false refuses.
    bool MDIForm_QueryUnload();
    // Writes the options, removes the undo files and ends the program.
    void MDIForm_Unload();

    // The start-up window while the load runs, else null.
    frmSplash *Startfenster() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void baueMenues();
    void baueToolbar();
    void baueStatusleiste();
    void baueExplorer();
    void baueSysinfo();
    void legeFlaechenAus();
    // The events of the status bar, the explorer pane and the holder; true when handled.
    bool statusEreignis(QObject *watched, QEvent *event);
    bool explorerEreignis(QObject *watched, QEvent *event);
    bool toolbarEreignis(QObject *watched, QEvent *event);
    bool dockEreignis(QObject *watched, QEvent *event);
    void baueDockhalter();
    // At the first resize: shows the tool window and docks it where the options say.
    void ersteGroesseWerkzeug();
    void Picture1_Resize();
    void status(const QString &text);
    void zeigeBrowser();

    QString m_befehlszeile;
    QWidget *m_flaeche = nullptr; // the area between tool bar and status bar
    QMdiArea *m_mdi = nullptr;
    QPointer<frmSplash> m_splash;
    QPointer<mdiTools> m_tools;
    QPointer<FrmBildviewer> m_browser;
    std::unique_ptr<HauptfensterUi> m_ui;
    std::array<QAction *, 26> m_buttons{};
    qint32 m_schriftfarbe = 0;
    int m_explorerbreite = 139;
    QPoint m_splitterStart;      // the cursor at the splitter's press
    int m_splitterBreite = -1;   // the pane's width at the press; -1: no drag
    bool m_dockZiehen = false;   // the docked tool bar is being dragged
    bool m_ersteGroesse = true;
    bool m_entladen = false;
    bool m_groesseGetippt = false;
};
