// The main window's commands: the menu items, the tool-bar buttons and the album explorer's
// double click.

#include "shell/main_window.h"

#include "album/album_documents.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "album/recent_albums.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "browser/picture_browser.h"
#include "editing/tool_window.h"
#include "options/wizard_window.h"
#include "pagewindow/page_play_services.h"
#include "pagewindow/page_window.h"
#include "shell/about_box.h"
#include "shell/album_explorer.h"
#include "shell/common_dialogs.h"
#include "shell/main_tool_bar.h"
#include "shell/main_window_ui.h"

#include <QAction>
#include <QTreeWidgetItem>

// Dispatches on the button's description, compared in lower case, so the literals below must be
// lower case too. Editing commands go to the page window by handler name. A description that
// matches no branch does nothing.
void frmMDI::Toolbar1_ButtonClick(QAction *Button)
{
    const QString beschreibung = MainToolBar::description(Button);
    if (DebugLog)
        Protokoll(QStringLiteral("frmMDI - ToolButton Klick") + beschreibung);
    const QString b = beschreibung.toLower();
    if (b == QStringLiteral("expl")) {
        zeigeBrowser();
    } else if (b == QStringLiteral("neu seite")) {
        if (PruefeSystemressourcen()) {
            // Disabled while the page is made, so a second click cannot make another.
            Button->setEnabled(false);
            NeueSeite(QString(), false);
            Button->setEnabled(true);
        }
    } else if (b == QStringLiteral("open album")) {
        albumOeffnen(QString());
    } else if (b == QStringLiteral("save album")) {
        AlbumSpeichern(false);
    } else if (b == QStringLiteral("delete")) {
        rufeSeitenfenster("mnuEDelete_Click");
    } else if (b == QStringLiteral("cut")) {
        // Copy must come first: after the delete the selection would no longer be there to copy.
        rufeSeitenfenster("mnuECopy_Click");
        rufeSeitenfenster("mnuEDelete_Click");
    } else if (b == QStringLiteral("copy")) {
        rufeSeitenfenster("mnuECopy_Click");
    } else if (b == QStringLiteral("paste")) {
        rufeSeitenfenster("mnuEPaste_Click");
    } else if (b == QStringLiteral("bold") || b == QStringLiteral("italic") || b == QStringLiteral("underline")) {
        // The three styles share one handler, and the call does not say which button was clicked.
        rufeSeitenfenster("Font_Change");
    } else if (b == QStringLiteral("play")) {
        // Buttons 21 and 22 are switched in opposition, here and under "stop", so that only one of
        // the two commands can be clicked at a time.
        m_toolbar->Button(21)->setEnabled(false);
        m_toolbar->Button(22)->setEnabled(true);
        SchalteSpielmodus(true);
    } else if (b == QStringLiteral("stop")) {
        m_toolbar->Button(21)->setEnabled(true);
        m_toolbar->Button(22)->setEnabled(false);
        SchalteSpielmodus(false);
    } else if (b == QStringLiteral("undo")) {
        rufeSeitenfenster("MachUndo");
    } else if (b == QStringLiteral("redo")) {
        rufeSeitenfenster("MachRedo");
    } else if (b == QStringLiteral("color")) {
        qint32 farbe = m_toolbar->fontColour();
        // The tool bar takes the new colour before Font_Change is called, so the handler already
        // finds it there.
        m_toolbar->setFontColour(ZeigeFarbDialog(farbe));
        rufeSeitenfenster("Font_Change");
    } else if (b == QStringLiteral("wizzard")) {
        mnuWizzard_Click();
    }
}

void frmMDI::CmbFonts_Click()
{
    rufeSeitenfenster("Font_Change");
}

void frmMDI::CmbFontSize_Click()
{
    rufeSeitenfenster("Font_Change");
}

// Opens the page called Name, ignoring case, or the one Versatz places from it, wrapping round at
// the ends. The loop goes on after a match, so pages that share a name are each handled in turn.
void frmMDI::GeheZuSeite(const QString &Name, int Versatz)
{
    const int n = Album.Seitenanzahl;
    for (int i = 1; i <= n; ++i) {
        // The bound n is taken once, while opening a page can shorten the list; the contains test
        // skips numbers that have gone.
        if (!Album.Seiten.contains(i) || Album.Seiten[i].Name.compare(Name, Qt::CaseInsensitive) != 0)
            continue;
        // With 5 pages, page 5 and an offset of 1 give 6, which wraps to 1; page 1 and -1 give 0,
        // which wraps to 5. The list length is added or subtracted just once, so larger offsets
        // may still fall outside and are dropped by the range test below.
        int t = i + Versatz;
        if (Versatz == 0)
            t = i;
        else if (t > n)
            t -= n;
        else if (t <= 0)
            t += n;
        // Opening a page may have shortened the list (a page that could not be read).
        if (t < 1 || t > Album.Seitenanzahl)
            continue;
        // Page t is node t + 1 in the explorer, so page 3 is node 4. Selecting it first matters,
        // because AlbumExplorer_DblClick takes its target from the selection.
        m_explorer->selectNode(t + 1);
        AlbumExplorer_DblClick();
    }
}

// Opens whatever the selected node stands for. It works from the selection and not from a click
// position, which lets GeheZuSeite call it as well. Template, album and general nodes return
// inside the switch; only a page node gets past it.
void frmMDI::AlbumExplorer_DblClick()
{
    if (!PruefeSystemressourcen())
        return;
    QTreeWidgetItem *k = m_explorer->selectedNode();
    if (!k)
        return;
    const Knotenrolle rolle = AlbumExplorerPane::Rolle(k);
    switch (rolle) {
    case Knotenrolle::Vorlagen: // the tree itself opens and closes it
    case Knotenrolle::Album:
        return;
    case Knotenrolle::Seitenvorlage:
    case Knotenrolle::Umschlagvorlage: {
        const bool seitenvorlage = rolle == Knotenrolle::Seitenvorlage;
        const QString caption = seitenvorlage ? SeitenvorlageCaption() : UmschlagvorlageCaption();
        const Fensterrolle fensterrolle = seitenvorlage ? Fensterrolle::Seitenvorlage : Fensterrolle::Umschlagvorlage;
        // A template that is open already comes to the front.
        for (int s = 1; s <= slotAnzahl(); ++s) {
            // Slots count from 1, and a Frei of -1 marks one not in use, whose leftover role must
            // not be taken for an open template.
            if (SeitenStatusListe[s].Frei != -1 && Seitenfenster[s].Rolle == fensterrolle) {
                if (frmNotePad *w = SeitenfensterVon(s))
                    w->aktion(QStringLiteral("mnuSeiteEntfernen"))->setEnabled(false);
                if (!albumUi().fokussiereSeitenfenster(s))
                    albumUi().zeigeSeitenfenster(s);
                return;
            }
        }
        // The slot's data and a fresh state have to be in place before erzeugeFenster, which is
        // handed only the slot number and the role. Fenster is set after that, since the reset
        // would clear it again.
        const int s = FindeFreienIndex();
        Seitendaten[s] = seitenvorlage ? Album.Seitenvorlage : Album.Umschlagvorlage;
        Seitenfenster[s] = SeitenfensterZustand{};
        frmNotePad *w = m_ui->erzeugeFenster(s, fensterrolle);
        Seitenfenster[s].Fenster = true;
        setzeSeitentitel(s, caption);
        w->aktion(QStringLiteral("mnuSeiteEntfernen"))->setEnabled(false);
        // Cleared once the title and actions are set, so the new template window starts out as
        // unchanged.
        SeitenStatusListe[s].Geaendert = 0;
        albumUi().zeigeSeitenfenster(s);
        w->NeuZeichnen();
        return;
    }
    case Knotenrolle::Allgemein:
        ZeigeOptionenfenster(0, 0, true);
        return;
    case Knotenrolle::Seite:
        break;
    }

    const int p = AlbumExplorerPane::seitennummer(k);
    CheckExplorerMenu();
    if (p < 1 || p > Album.Seitenanzahl)
        return;
    if (Spielmodus) {
        // In play mode only the page shown stays open, and every page with unsaved changes.
        for (int s = 1; s <= slotAnzahl(); ++s) {
            // This runs before SeiteOeffnen, so the page about to open cannot be caught by the
            // loop. The page shown so far is closed too unless it has changes.
            if (SeitenStatusListe[s].Frei == 0 && SeitenStatusListe[s].Geaendert == 0)
                schliesseSeite(s);
        }
    }
    QString pfad;
    SeiteOeffnen(p, pfad, false);
}

// ---- commands ---------------------------------------------------------------------------------

void frmMDI::mnuNeuAlbum_Click()
{
    AlbumNeu();
}

void frmMDI::mnuOeffneAlbum_Click()
{
    albumOeffnen(QString());
}

void frmMDI::mnuSpeicherAlbum_Click()
{
    AlbumSpeichern(false);
}

void frmMDI::mnuSpeichernUnterAlbum_Click()
{
    AlbumSpeichern(true);
}

void frmMDI::mnuSpezial_Click()
{
    LadeStandards();
}

void frmMDI::mnuFExit_Click()
{
    // Ends through the normal close: the unsaved-changes question, the options written, the
    // undo files removed.
    close();
}

void frmMDI::mnuRecentFile_Click(int Index)
{
    // RecentFiles is used from 1 to 10. The test also has to precede the cast, which would turn a
    // negative index into a huge one.
    if (Index >= 1 && Index <= 10)
        albumOeffnen(RecentFiles[std::size_t(Index)]);
}

void frmMDI::mnuFNew_Click()
{
    if (PruefeSystemressourcen())
        NeueSeite(QString(), false);
}

void frmMDI::mnuFOpen_Click()
{
    if (!PruefeSystemressourcen())
        return;
    QString pfad;
    // Page number 0 stands for no page of the album; the explorer's double click passes 1 or more.
    SeiteOeffnen(0, pfad, false);
}

void frmMDI::mnuWerkzeug_Click()
{
    // With any other dock side the command does nothing.
    if (Optionen.ToolsDockSeite == 0)
        werkzeugfenster()->show();
}

void frmMDI::zeigeBrowser()
{
    // Both options are set before the browser is shown, and the menu item and the "expl" button
    // both come through here, so they open it in the same mode.
    Optionen.ExplorerAufruf = 1;
    Optionen.ExplorerModus = QStringLiteral("normal");
    FrmBildviewer::instanz()->zeigeModal(this);
}

void frmMDI::mnuMirvoMirvoExplorer_Click()
{
    zeigeBrowser();
}

void frmMDI::mnuWizzard_Click()
{
    // The wizard lives on the stack: exec blocks until it is closed, and it is destroyed on
    // return.
    frmWizzard wizard(this);
    wizard.exec();
}

void frmMDI::mnuGenerieren_Click()
{
    SpezialseitenGenerieren();
}

void frmMDI::mnuHTMLGenerieren_Click()
{
    // A plain run, whatever the last run was.
    ZeigeHtmlGenerator(false);
}

void frmMDI::mnuHtmlAlbumForMail_Click()
{
    ZeigeHtmlGenerator(true);
}

void frmMDI::mnuVorlagen_Click()
{
    // The same window as for mnuOptionen_Click and mnuLanguage_Click; only the first two numbers
    // differ, 4 and 0 here against 0 and 0, and 3 and 3.
    ZeigeOptionenfenster(4, 0, false);
}

void frmMDI::mnuOptionen_Click()
{
    ZeigeOptionenfenster(0, 0, false);
}

void frmMDI::mnuLanguage_Click()
{
    ZeigeOptionenfenster(3, 3, false);
}

void frmMDI::mnuInfo_Click()
{
    frmAbout about(this);
    about.exec();
}
