// The commands behind the page window's menus (page_menu_bar.h) that belong to the page itself:
// saving, closing and removing it, the templates, the rebuild, the child windows, the
// navigation buttons. Commands that the main window's menus have as well run there.

#include "pagewindow/page_window.h"

#include "album/album_documents.h"
#include "album/album_model.h"
#include "album/recent_albums.h"
#include "base/message.h"
#include "elements/core/stacking_list.h"
#include "pagewindow/element_dialogs.h"
#include "pagewindow/insert_tool.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_menu_bar.h"
#include "pagewindow/page_play_services.h"

#include <QAction>
#include <QChar>
#include <QMdiSubWindow>

// Commands and button slots of the page window, most of them handed on in one call: m_menues
// answers for the menus themselves, the album and page functions open and save, and hauptfenster()
// arranges the windows and turns the pages. What is decided here is small: whether an index is in
// range, whether m_tag is a page slot, and whether play mode runs. Spielmodus splits the
// navigation buttons in two: a click turns pages only in play mode, a double click opens the
// navigation dialog only outside it.
const QList<QMenu *> &frmNotePad::Menues() const
{
    return m_menues->menues();
}

QAction *frmNotePad::aktion(const QString &Name) const
{
    return m_menues->aktion(Name);
}

void frmNotePad::aktualisiereHauptbefehle()
{
    m_menues->aktualisiereHauptbefehle();
}

void frmNotePad::Sprachumschaltung()
{
    m_menues->Sprachumschaltung();
}

void frmNotePad::zeigeRecentFiles(const std::array<QString, 11> &Dateien)
{
    m_menues->zeigeRecentFiles(Dateien);
}

// ---- the album -----------------------------------------------------------------------------------

void frmNotePad::mnuNeuAlbum_Click()
{
    AlbumNeu();
}

void frmNotePad::mnuOeffneAlbum_Click()
{
    albumOeffnen(QString());
}

void frmNotePad::mnuSpeicherAlbum_Click()
{
    AlbumSpeichern(false);
}

void frmNotePad::mnuSpeichernUnterAlbum_Click()
{
    AlbumSpeichern(true);
}

void frmNotePad::mnuRecentFile_Click(int Index)
{
    // Entries 1 to 10 are opened; 0, 11 or a negative number does nothing. The test has to come
    // before the cast, which would turn -1 into a huge index.
    if (Index >= 1 && Index <= 10)
        albumOeffnen(RecentFiles[std::size_t(Index)]);
}

void frmNotePad::mnuFNew_Click()
{
    NeueSeite(QString(), false);
}

void frmNotePad::mnuFOpen_Click()
{
    QString pfad;
    SeiteOeffnen(0, pfad, false);
}

// ---- this page ---------------------------------------------------------------------------------

void frmNotePad::mnuFClose_Click()
{
    // In the MDI area the page sits inside a QMdiSubWindow, and that frame is what gets closed; a
    // page without such a parent closes itself.
    QWidget *w = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    w->close();
}

void frmNotePad::mnuFSave_Click()
{
    // The cancelled result is the one reported; other outcomes bring no message from here.
    if (SpeicherDieseForm(false, false) == SpeichernAbgebrochen)
        Meldung(QStringLiteral("Sie haben das Speichern von noch nicht gespeicherten Seiten abgebrochen"), meldung::NurOk,
                QStringLiteral("Abbruch"));
}

void frmNotePad::mnuFSaveAs_Click()
{
    // The result is dropped, so a cancelled save raises no message here, unlike in mnuFSave_Click.
    SpeicherDieseForm(false, true);
}

void frmNotePad::kopiereInVorlage(Fensterrolle Vorlage)
{
    // istSlot comes first because m_tag is the index into SeitenStatusListe on the same line. A
    // slot whose Frei is not 0 is not copied.
    if (istSlot(m_tag) && SeitenStatusListe[m_tag].Frei == 0)
        SeiteAlsVorlage(m_tag, Vorlage);
}

void frmNotePad::mnuZurSeitenvorlage_Click()
{
    kopiereInVorlage(Fensterrolle::Seitenvorlage);
}

void frmNotePad::mnuZurUmschlagvorlage_Click()
{
    kopiereInVorlage(Fensterrolle::Umschlagvorlage);
}

void frmNotePad::mnuNeuzeichnen_Click()
{
    NeuZeichnen();
}

void frmNotePad::mnuFontName_Click()
{
    if (istSlot(m_tag))
        ZeigeEbenen(m_tag, 1);
}

// ---- the child windows -------------------------------------------------------------------------

void frmNotePad::mnuWCascade_Click()
{
    hauptfenster().Arrange(0);
}

void frmNotePad::mnuWTile_Click()
{
    hauptfenster().Arrange(1);
}

void frmNotePad::mnuWArrange_Click()
{
    hauptfenster().Arrange(3);
}

// ---- the menu "Einfügen" --------------------------------------------------------------------

void frmNotePad::mnuBild_Click()
{
    // A tool is chosen by a word and a number together. The five commands here use 2 to 6, each
    // with its own word, and the call is not given this window.
    InsertTool::waehleWerkzeug(QStringLiteral("Bild"), 2);
}

void frmNotePad::mnuVieleBilder_Click()
{
    InsertTool::waehleWerkzeug(QStringLiteral("Bilder"), 3);
}

void frmNotePad::mnuText_Click()
{
    InsertTool::waehleWerkzeug(QStringLiteral("Text"), 4);
}

void frmNotePad::mnuPanorama_Click()
{
    InsertTool::waehleWerkzeug(QStringLiteral("Panorama"), 5);
}

void frmNotePad::mnuEinfSuchmaschine_Click()
{
    InsertTool::waehleWerkzeug(QStringLiteral("Suchmaschine"), 6);
}

void frmNotePad::mnuHintergrung_Click()
{
    oeffneHintergrunddialog(*this);
}

void frmNotePad::mnuEinfNavigation_Click()
{
    oeffneNavigationsdialog(*this);
}

// ---- navigation buttons ------------------------------------------------------------------------

void frmNotePad::PicZurueck_Click()
{
    // The starting page is handed over by this window's title, with the direction as an offset: -1
    // here, 1 in PicVor_Click.
    if (Spielmodus)
        hauptfenster().GeheZuSeite(windowTitle(), -1);
}

void frmNotePad::PicVor_Click()
{
    if (Spielmodus)
        hauptfenster().GeheZuSeite(windowTitle(), 1);
}

void frmNotePad::PicInhalt_Click()
{
    if (!Spielmodus)
        return;
    // The contents page is the first page named exactly "Inhalt".
    for (int i = 1; i <= Album.Seitenanzahl && Album.Seiten.contains(i); ++i) {
        // The comparison is case-sensitive. The loop also ends at the first number missing from
        // Album.Seiten: with pages 1, 2 and 4, a contents page at 4 is not found.
        if (Album.Seiten[i].Name == QLatin1String("Inhalt")) {
            Hauptfensterdienste &h = hauptfenster();
            // The explorer's nodes run one ahead of the page numbers: page 3 is node 4. The node
            // must be selected first, because the double click below is not told which one is
            // meant.
            h.waehleExplorerKnoten(i + 1);
            h.AlbumExplorer_DblClick();
            return;
        }
    }
    const int antwort = Meldung(QStringLiteral("Es wurde bisher kein Inhaltsverzeichnis erstellt") + QChar(13)
                                    + QStringLiteral("Möchten Sie jetzt eins erstellen?"),
                                meldung::JaNein, QStringLiteral("Hinweis"));
    // Any answer but yes leaves the album as it is. The pages are not searched again after the
    // command.
    if (antwort == meldung::Ja)
        hauptfenster().ausfuehren(Hauptbefehl::Inhaltsseite);
}

void frmNotePad::PicZurueck_DblClick()
{
    if (!Spielmodus)
        mnuEinfNavigation_Click();
}

void frmNotePad::PicInhalt_DblClick()
{
    if (!Spielmodus)
        mnuEinfNavigation_Click();
}

void frmNotePad::PicVor_DblClick()
{
    if (!Spielmodus)
        mnuEinfNavigation_Click();
}

void frmNotePad::aktualisiereEinfuegenMenue()
{
    // Both dialogs are asked for at each call and nothing is remembered, so the menu follows a
    // dialog installed later. zeigeEinfuegemenue calls this before each popup.
    m_menues->setzeEinfuegedialoge(hintergrunddialogInstalliert(), navigationsdialogInstalliert());
}
