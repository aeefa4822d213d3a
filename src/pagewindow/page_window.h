#pragma once
// The page window: a child window of the main window in which one page slot is edited. Its tag
// is the slot number. Its workspace (the page canvas) is placed by hand at minus the scroll
// values, with the tiled background and the grid painted on it; the page's elements and the
// three navigation buttons lie on the workspace, the nine selection handles and the feedback
// frames above them. Around the workspace stand two scroll bars with a "-" and a "+" button
// each. A window also edits the album's page or cover template; its role says which, never its
// caption.
//
// The window's event handlers are named as the form's events and are also called directly as
// procedures, as other windows and the keyboard do.

#include "album/album_model.h"
#include "editing/alignment.h"
#include "editing/stacking_commands.h"
#include "editing/undo_ring.h"
#include "elements/control_array.h"
#include "elements/core/stacking_controls.h"
#include "elements/panorama_viewer.h"
#include "elements/picture_control.h"
#include "elements/search_box.h"
#include "elements/text_label.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_menu_bar.h"
#include "pagewindow/page_parts.h"
#include "pagewindow/page_view.h"
#include "pagewindow/page_workspace.h"
#include "pagewindow/selection_controller.h"
#include "picture/dib_section.h"
#include "picture/refusal_reasons.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class Anwahl;
class Navigationsbild;
class InsertTool;
class Spielfenster;
class QAction;
class QMenu;
class QMimeData;
class QPainter;
class QPushButton;
class QScrollBar;
class QTimer;

// The font size last applied from the main window's size box (10 at start): a new text takes
// it while the box holds no size that can be applied.
extern qint32 letzteSchriftgroesse;

// The pictures waiting for the batch insert of a page window: full paths at 1 to the upper
// bound (0 holds none), and the workspace point of the first picture. A file drop and the tool
// "Bilder" fill them; the batch insert reads them and leaves them as they are.
extern DynArray<QString> Einfuegeliste;
extern qint32 EinfuegePunktX;
extern qint32 EinfuegePunktY;

// The panorama viewer that the panorama dialog edits; set before that dialog opens.
extern QPointer<Orbik> AktuellesPanorama;

// The window is seen by the code beneath it as its view (Seitenansicht), and gives the undo ring
// of its page its element controls (UndoFenster), its parts the few calls they need
// (Teilefenster), its insert tools what they ask of it besides (Einfuegefenster), its workspace
// the painting and the mouse (Arbeitsflaechenfenster), and its menus their commands
// (Menuefenster).
class frmNotePad : public QWidget,
                   public Seitenansicht,
                   private UndoFenster,
                   private Teilefenster,
                   private Einfuegefenster,
                   private Arbeitsflaechenfenster,
                   private Menuefenster {
    Q_OBJECT
public:
    frmNotePad(int Slot, Fensterrolle Rolle, QWidget *parent = nullptr);
    ~frmNotePad() override;

    // The page slot this window shows (its tag); 0 for none.
    int Tag() const override { return m_tag; }
    Fensterrolle Rolle() const { return m_rolle; }
    bool istVorlage() const override { return m_rolle != Fensterrolle::Seite; }

    // ---- menus ----------------------------------------------------------------------------
    // The menus of the window's menu bar, in their order. The main window's menu bar shows them
    // while this window is its active child; their shortcuts work while they are shown there.
    const QList<QMenu *> &Menues() const;
    // The menu item (or a menu's action) of the window's menus called Name ("mnuSeiteEntfernen",
    // "mnuEdit", ...; page_menu_bar.h), or null.
    QAction *aktion(const QString &Name) const;
    // Enables the items of the commands shared with the main window as far as it can run them.
    void aktualisiereHauptbefehle();

    // The window as play mode works on it (playmode/play_services.h): its workspace and its
    // element controls.
    std::unique_ptr<Spielfenster> spielfenster();

    // ---- public state -----------------------------------------------------------------------
    // The focus element, kept by the selection: its kind word and its index (0: none).
    QString fokusTyp() const;
    qint16 fokusNr() const;
    // Makes element Nr of kind Typ the focus element.
    void setzeFokus(const QString &Typ, qint16 Nr);
    // No focus element: the index becomes 0, the kind word stays as it was.
    void keinFokus();
    // From now on closing the window asks nothing and saves nothing: the main window's close
    // after the user chose to discard the album's changes.
    void verwirfAenderungenBeimSchliessen() { verhinderSpeichernBeimUnload = -1; }
    // The cached background tile; empty until the page's background is applied or painted.
    const cDIBSection &BackPic() const { return m_backPic; }
    // Empties the cache and has it built again from the page record on a call of its own.
    void LeereBackPic();

    // ---- form ---------------------------------------------------------------------------------
    // Loading: empty selection, workspace at (0, 0), undo positions 0.
    void Form_Load();
    // Each time the window becomes the active child: the selection commands, the undo buttons,
    // the shared commands, the page's explorer node, the page's music in play mode, then the
    // layout; then the pictures refused for a reason of the moment before the window was left
    // are read again.
    void Form_Activate();
    // When another child becomes the active one: a changed template window gives its page to
    // its template. The pictures refused for a reason of the moment are read again at the next
    // activation.
    void Form_Deactivate();
    // Lays out scroll bars, buttons, workspace and navigation buttons, applying the background
    // once after loading and after each rebuild. Only for the visible, active, not minimised
    // window of a page slot.
    void Form_Resize();
    void cmdHminus_Click();
    void cmdHplus_Click();
    void cmdVminus_Click();
    void cmdVplus_Click();
    void HScroll1_Change();
    void VScroll1_Change();
    // The pointer over the window, a standard pointer number: 0 the default, 1 the arrow,
    // 2 the cross-hair of the insert tools, 99 the pointing hand.
    int MousePointer() const { return m_zeiger; }
    void SetzeMousePointer(int Zeiger) override;

    // The control of element Nr of kind Typ ("Bild", "Text", "Panorama", "Suchmaschine",
    // compared exactly), or null when it is not loaded.
    QWidget *steuerelement(const QString &Typ, int Nr) const;
    QWidget *steuerelement(Elementart Art, int Nr) const;
    // The control of element Nr as its class (Bildelement for a picture, Textelement for a text,
    // Orbik for a panorama, SuchMaschine for a search box), or null when it is not loaded.
    template <class T>
    T *steuerelement(int Nr) const;
    // The highest index of a loaded control of the kind; 0 when none is loaded.
    int hoechsterElementindex(Elementart Art) const;
    // Loads the control of element Nr of the kind (hidden, with the template's settings; one
    // already loaded stays as it is) or unloads it. The undo ring does so while it puts an
    // element back or takes it away; the control shows its record only through the page's
    // presentation (element_presentation.h).
    void ladeSteuerelement(Elementart Art, int Nr) override;
    void entladeSteuerelement(Elementart Art, int Nr) override;

    // ---- selection ----------------------------------------------------------------------------
    // Selects element bi of kind Typ and shows the handles round the selection. Shift 0: the
    // element alone; 1: appended to the list (also when it is listed already); any other value
    // leaves the list as it is and only makes the element the focus. Writes the frame's size and
    // place into the status field, enables the commands that need a selection and ends any
    // insert tool on every page window. Does nothing while the selection is locked.
    void SetzAnker(const QString &Typ, qint32 bi, int Shift) override;
    // The frame of the selection list: the union of the listed elements' controls (entries of
    // deleted elements passed over). A listed text's font goes into the main window's font
    // controls without running the font command.
    void BerechneAuswahlRahmen(qint32 &Left, qint32 &Top, qint32 &Width, qint32 &Height);
    // During a handle drag: the handles, the status text and the drag outline round the
    // rectangle the selection would now take.
    void SetzAnkerAlt(qint32 aLeft, qint32 aTop, qint32 aWidth, qint32 aHeight);
    // The selection list (entries 1 to the upper bound), its frame, and whether selecting and
    // the font command are locked at the moment.
    const DynArray<AuswahlEintrag> &auswahlListe() const;
    const Rechteck &auswahlrahmen() const;
    bool auswahlGesperrt() const;

    // ---- workspace ------------------------------------------------------------------------
    // Paints the background (tiles or colour) and the grid into Bereich of the workspace.
    void PicWorkspace_Paint(QPainter &p, const QRect &Bereich) override;
    // A click on the free workspace: deselects (unless a rubber band has just selected). The
    // list stays as it is.
    void PicWorkspace_Click() override;
    // Press, move and release on the free workspace (buttons and keys as masks, the point in
    // workspace pixels): placing new elements and the rubber band.
    void PicWorkspace_MouseDown(int Button, int Shift, qreal X, qreal Y) override;
    void PicWorkspace_MouseMove(int Button, int Shift, qreal X, qreal Y) override;
    void PicWorkspace_MouseUp(int Button, int Shift, qreal X, qreal Y) override;
    // The handles' events: dragging, keys and double click on the selection.
    //
    // Dragging is one gesture of a press, moves and a release, whatever handle and button took
    // the press (an element forwarding a press on the focus element passes handle 8). The
    // pointer's travel is taken from the screen points of the events (Bildschirmpunkt), or from
    // X and Y while the keyboard drives the gesture. Live (LiveMove, or the keyboard) the
    // selected elements and the handles follow the pointer; otherwise they disappear at the press
    // (the widget that took the press keeps the mouse, drawn as nothing) and a frame drawn 300 ms
    // after the press stands for them. The press keeps every selected element's bounds and its
    // record; a second press before the release is ignored.
    void Fokus_MouseDown(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    // Moves the selection (handle 8, or any handle while more than one entry is listed) or
    // resizes the one element by handle Index, from the bounds kept at the press; the handles,
    // the status text and the frame follow. A mouse move to the same screen point as the last
    // one does nothing.
    void Fokus_MouseMove(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    // Ends the gesture: every selected element's bounds (and a text's font size) go into its
    // record, a framed or reduced picture whose rendering is off by more than a factor 1.1 is
    // rendered anew, each element gets one "Größenänderung" step (its record from the press as
    // the "before"), the page and the album are marked changed and the same elements are shown
    // selected round their new frame. Nothing without a press.
    void Fokus_MouseUp(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    // The frame timer's tick: draws the first drag frame of a gesture without live moving.
    void Timer2_Timer();
    // Whether a handle drag is in progress.
    bool ziehtGerade() const;
    // A key on a handle (the one with the focus; Index is not read), as a key code and the mask
    // of the keys held (input_codes.h). While handles are shown and no gesture runs: Enter opens
    // the focus element's properties; an arrow key moves the selection by one step of the grid
    // (one pixel without it), five with Ctrl; with Shift it makes the selection narrower or
    // wider, shorter or taller by a step (five with Ctrl), a focus text by ten steps (twenty),
    // its font following the box. Each arrow runs a whole handle drag in sight, whatever
    // LiveMove says: one step "Größenänderung" per element, page and album marked changed.
    // Alt, and any other key, do nothing.
    void Fokus_KeyDown(int Index, int KeyCode, int Shift);
    // A double click on a handle (or Enter): the properties of the focus element by its kind;
    // nothing for a search box. Index is not read.
    void Fokus_DblClick(int Index) override;
    // The mouse of the picture, text and panorama controls while the page is edited: a left
    // press on the focus element and the moves that follow drive the centre handle (the whole
    // selection moves). The release ends such a move; then a text or panorama is selected by
    // the release's keys (alone, appended with Shift, the focus only with Ctrl or Alt), while a
    // picture is selected so only when it was not the focus element, and otherwise keeps the
    // selection as it is. A release of the right button then pops the element menu up at the
    // pointer. In play mode the release on a picture or a text follows its link (FolgeLink)
    // and does nothing else; a panorama plays with its own mouse. A move without a button
    // never reaches these.
    void Image1_MouseDown(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void Image1_MouseMove(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void Image1_MouseUp(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void Image1_Click(int Index);
    void Label1_MouseDown(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void Label1_MouseMove(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void Label1_MouseUp(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void Orbik1_MouseDown(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void Orbik1_MouseMove(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void Orbik1_MouseUp(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    // The centre handle's press, move and release for other code, at the pointer's place on the
    // screen as the handle drag reads it; nothing is tested first.
    void AnkerMitteMouseDown(int Button, int Shift, qreal X, qreal Y);
    void AnkerMitteMouseMove(int Button, int Shift, qreal X, qreal Y);
    void AnkerMitteMouseUp(int Button, int Shift, qreal X, qreal Y);
    // The search boxes' events while the page is edited: a click selects the box, and press,
    // move and release on the focus box drive the centre handle. Nothing in play mode.
    void Suchmaschine_Click(int Index);
    void Suchmaschine_MouseDown(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void Suchmaschine_MouseMove(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void Suchmaschine_MouseUp(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    // The search request of search box Index, in either mode: the album's search with the
    // box's text (htmlexport/search_request.h).
    void Suchmaschine_Suchen(int Index);
    // Files dropped on the workspace at (X, Y): the existing regular files among the local
    // files of the drop go to the batch insert, placed from the drop point (rounded, not
    // snapped). A drop without such a file does nothing.
    void PicWorkspace_OLEDragDrop(const QMimeData *Data, qreal X, qreal Y) override;
    // Brings a control of the workspace in front of every element; the frames and the handles
    // stay above it.
    void ZOrder(QWidget *Steuerelement) override;
    // Brings the three navigation buttons in front of every element.
    void ButtonInDenVordergrund() override;

    // ---- inserting --------------------------------------------------------------------------
    // A new element of the tool's kind ("Bild", "Bilder", "Text", "Panorama", "Suchmaschine")
    // in the rectangle of workspace pixels, as the release of an insert drag makes it. False
    // when a picture was left without a file and removed again: the release ends there.
    bool FuegeElementEin(const QString &Werkzeug, const Rechteck &Bereich);
    // A new text element at (left, top), as large as its text in the font Schrift: with Dialog
    // the text dialog asks for the text (an empty one removes the element again), else Text is
    // the element's text. The element is entered in front of the stacking list and recorded as
    // a step "Eingefügt".
    void TextEinfuegen(qint32 left, qint32 top, const QString &Text, bool Dialog, const SchriftFormat &Schrift) override;
    // The font of the main window's font controls: name, size, bold, italic and underline from
    // the main tool bar's buttons 14 to 16, and the colour. A size box without a size that can
    // be applied gives the size last applied.
    void HoleSchriftFormat(SchriftFormat &Format) override;
    // Starts the batch insert of the files Pfade from the workspace point (left, top): the
    // list and the point are set and the batch waits for its tick (a drop, the tool "Bilder",
    // the wizard's hand-over).
    void starteBilderstapel(const QStringList &Pfade, qint32 left, qint32 top);
    // The batch insert's tick, which runs a started batch once and returns with it done (the
    // timer is stopped first; a call while no batch waits does nothing, and a batch that waits
    // while another of this window runs follows it): every path of Einfuegeliste becomes a picture of the album's
    // insert box with the link "<vollbild>" and the page's default frame, completed by the
    // picture dialog without showing it and laid out in rows from the insertion point
    // (batch_layout.h), each entered in the stacking list and recorded as a step "Eingefügt";
    // with NameUnten its file name goes underneath as a text of the album's body font. Page and
    // album are marked changed, also for an empty list. A picture left without a file is
    // removed and ends the batch; one that would reach beyond the page's 16-bit positions ends
    // it with a message counting the pictures left out. After half a second a modal dialog
    // counts the pictures, and its "Abbrechen" stops the batch before the next picture; the
    // events run between the pictures, and the batch ends when the window has gone meanwhile.
    void tmrBilderEinfuegen_Timer();
    // Whether a batch waits for its tick.
    bool batchWartet() const;
    // Turns the edit flag of every loaded panorama viewer round.
    void PanoramenUmschalten();

    // ---- page -------------------------------------------------------------------------------
    // Rebuilds the window from the page record of its slot: unloads every element control,
    // deselects, shows every live text, search box, picture and panorama in the control of its
    // index (each kind in front of those before it), loads the navigation buttons, sets the
    // scroll ranges to reach every element (one growth step at least), takes the page's colour,
    // puts the program folder before a background given as a bare file name, applies the
    // stacking list, lays out again applying the background, sets every open page to play mode
    // as the main tool bar's stop button says, and shows the window. Each step is told in the
    // main window's status field with the progress value (maximum 11 + pictures + panoramas,
    // deleted records counted; 0 at the end). The window paints nothing until the controls are
    // laid out; its updates and the main tool bar's new-page button (1) come back however the
    // rebuild ends.
    void NeuZeichnen();
    // The page's background as the album applies it: the picture as loaded, or (a null
    // picture) the colour &HBBGGRR.
    void zeigeHintergrund(const QImage &Bild, qint32 Farbe);
    // The page's background picture Datei, a file that is there, could not be had (Grund why):
    // the main window's status line says so, with the file's name, once for the file, not again
    // while it keeps failing (a picture had in between tells the next failure again).
    void meldeHintergrundOhneBild(const QString &Datei, const refusal::Refusal &Grund);
    // The background picture is shown: what the status line says of one that could not be had
    // goes from it (where nothing has been put there since).
    void vergesseHintergrundOhneBild();
    // Sets the main window's undo and redo buttons from this window's undo steps.
    void ToolUndoRedo();

    // ---- undo -------------------------------------------------------------------------------
    // The state of an element before a change: a command keeps the element's record here
    // (UndoVorher.merke) before it changes it, changes the page record and then calls NeuUndo.
    UndoVorherTyp UndoVorher;
    // Records one step ("Eingefügt", "löschen", "ändern", "Größenänderung") for element cBI of
    // kind Typ ("Bild", "Text", "Panorama", "Suchmaschine") of this window's page, and sets the
    // undo and redo buttons.
    void NeuUndo(const QString &Aktion, const QString &Typ, qint32 cBI);
    // This window's steps.
    const UndoRing &Undoschritte() const { return *m_undo; }
    // Saves the page into its page file (asking first with Fragen, for a new file with unter).
    // 0 done or nothing to do, -1 cancelled, -2 the file could not be written.
    int SpeicherDieseForm(bool Fragen, bool unter);
    // The recent albums, entries 1..10: a non-empty entry shows its item with the shortened
    // path; an empty one leaves the item as it is.
    void zeigeRecentFiles(const std::array<QString, 11> &Dateien);

    // Whether the window may close: a template window gives its record back to the album;
    // a page asks about its unsaved changes unless told not to. False: the window stays, and
    // NurExplorer is as it was before.
    bool Form_QueryUnload();
    // Gives the slot back to the album model and clears NurExplorer. Runs once.
    void Form_Unload();
    // Closes the window without any question (the album already freed or is freeing the slot).
    void schliesseOhneFrage();

public Q_SLOTS:
    // ---- arranging the selected elements (the tool window calls these by name) -------------
    // The stacking-order commands: the selected elements move together to the very front, one
    // step forward, one step back or to the very back of the page, keeping their order among
    // themselves. No undo step; the selection stays.
    void mnuTextGanzVorne_Click() override;
    void mnuTextNachVorne_Click() override;
    void mnuTextNachHinten_Click() override;
    void mnuTextGanzHinten_Click() override;
    // Lines up the selected elements ("setleft", "settop", "setright", "setdown",
    // "setcenterver", "setcenterhor") or spreads them evenly across the selection frame
    // ("setaufthor", "setauftver"), in any letter case, snapped to the grid when it is used; one
    // "Größenänderung" step per element, page and album marked changed, the selection redrawn.
    // Any other word does nothing.
    void Ausrichten(const QString &Art);
    // Reverts the current step (the main tool bar's undo button); nothing when there is none.
    void MachUndo();
    // Re-applies the step undone last (the redo button); nothing when there is none.
    void MachRedo();
    // The main window's font (the font boxes, the bold, italic and underline buttons and the
    // colour) for every selected text, each text once, in selection order, with one step
    // "ändern" each; page and album are marked changed. The selection stays and is drawn again,
    // with no focus element. A size box without a size from 1 to 1638 leaves a text's size and
    // shows it in the box. Nothing happens while the selection is locked or while the page
    // shows no selection (after a click on the free workspace).
    void Font_Change();
    // The edit menu, also called by the main tool bar on the active window. Copy puts the
    // selected elements onto the clipboard; cut copies and deletes; delete takes the selected
    // elements off the page, one undo step each, and leaves nothing selected; paste puts every
    // element of the clipboard onto this page, in front, each selected alone and recorded as a
    // step; select all selects every element on the page. They work on the selection as it was
    // when they started, passing over repeated entries and elements no longer on the page.
    void mnuECopy_Click() override;
    void mnuECut_Click() override;
    void mnuEDelete_Click() override;
    void mnuEPaste_Click() override;
    void mnuESelectAll_Click() override;
    void mnuETime_Click() override;

    // Saves the page (asking), removes it from the album's page list and closes the window.
    // The page's file stays.
    void mnuSeiteEntfernen_Click() override;
    // The album commands of the menu "Datei".
    void mnuNeuAlbum_Click() override;
    void mnuOeffneAlbum_Click() override;
    void mnuSpeicherAlbum_Click() override;
    void mnuSpeichernUnterAlbum_Click() override;
    // A new page under a name of its own at the end of the album.
    void mnuFNew_Click() override;
    // Adds an existing page file to the album.
    void mnuFOpen_Click() override;
    // Closes the window, asking about unsaved changes.
    void mnuFClose_Click() override;
    // Saves the page into its file (a cancel is said); a template window gives its page to the
    // template instead.
    void mnuFSave_Click() override;
    // Saves the page under a name the user chooses; a template window writes a copy and stays
    // the template's window.
    void mnuFSaveAs_Click() override;
    // The page becomes the album's page or cover template (also in an open template window);
    // the album is marked changed.
    void mnuZurSeitenvorlage_Click() override;
    void mnuZurUmschlagvorlage_Click() override;
    // Rebuilds the page's controls (F4).
    void mnuNeuzeichnen_Click() override;
    // Applies the page's stacking order to its controls again.
    void mnuFontName_Click() override;
    // Arranging the main window's children.
    void mnuWCascade_Click() override;
    void mnuWTile_Click() override;
    void mnuWArrange_Click() override;

    // ---- navigation buttons -----------------------------------------------------------------
    // In play mode: the previous page, the contents page "Inhalt" (or the question whether to
    // generate one), the next page; the page list is gone round at its ends. Nothing in edit
    // mode.
    void PicZurueck_Click();
    void PicInhalt_Click();
    void PicVor_Click();
    // In edit mode: the navigation buttons dialog, when installed. Nothing in play mode.
    void PicZurueck_DblClick();
    void PicInhalt_DblClick();
    void PicVor_DblClick();
    // The insert tools: the cross pointer on every page window, the tool window's button of
    // the tool pressed, and the tool chosen.
    void mnuBild_Click() override;
    void mnuVieleBilder_Click() override;
    void mnuText_Click() override;
    void mnuPanorama_Click() override;
    void mnuEinfSuchmaschine_Click() override;
    // The page background and the navigation buttons dialogs, when installed. The background
    // dialog marks and redraws what it changes itself; no step is recorded.
    void mnuHintergrung_Click() override;
    void mnuEinfNavigation_Click() override;

    // ---- properties of the focus element (fokusTyp, fokusNr) --------------------------------
    // Each keeps the element's record for undo, opens its dialog modally, then marks page and
    // album changed, reads back what the dialog changed in the control, selects the element
    // alone again and records one step "ändern", also after "Abbrechen". A fokusNr that names
    // no live element of the kind (none, or one deleted while its handles still showed) opens
    // and records nothing.
    // The picture dialog for the focus picture.
    void MnuBildEigenschaften_Click() override;
    // The panorama dialog on the focus panorama's viewer (AktuellesPanorama), read back into
    // the record; the selection is left as it is.
    void MnuOrbikEigenschaften_Click() override;
    // The dialog of the focus element by fokusTyp in any letter case: text (formatted again
    // from its record afterwards), picture, panorama; nothing for a search box.
    void MnuTextEigenschaften_Click() override;
    // By fokusTyp as it is written ("Bild", "Text", "Panorama"); nothing while fokusNr is 0.
    void mnuEigenschaften_Click() override;
    // Double clicks on an element's control: its properties, except in play mode. The index is
    // not read: the element is the focus element the press before made.
    void Image1_DblClick(int Index);
    void Label1_DblClick(int Index);
    void Orbik1_DblClick(int Index);
    // Opens the album behind recent entry Index (1..10).
    void mnuRecentFile_Click(int Index) override;
    // A click on the rain or underwater effect laid over picture element Index in play mode:
    // the picture's link is followed as a click on the picture would (FolgeLink). Nothing for an
    // index outside the page's pictures or a deleted picture.
    void rainclick(qint32 Index) override;
    void underwaterclick(qint32 Index) override;
    // Sets the caption of every menu of the window from the table of the language in
    // Optionen.Sprache ("deutsch" or "englisch", compared exactly); any other value changes
    // nothing. "&Language/Sprache", the recent albums, the separators and the font list keep
    // theirs. Runs when the window loads.
    void Sprachumschaltung();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The form's inner area: its width and height are the window's inner width W and height H.
    QWidget *Formflaeche = nullptr;
    Arbeitsflaeche *PicWorkspace = nullptr;
    QScrollBar *HScroll1 = nullptr;
    QScrollBar *VScroll1 = nullptr;
    QPushButton *cmdHminus = nullptr;
    QPushButton *cmdHplus = nullptr;
    QPushButton *cmdVminus = nullptr;
    QPushButton *cmdVplus = nullptr;
    Navigationsbild *PicZurueck = nullptr;
    Navigationsbild *PicInhalt = nullptr;
    Navigationsbild *PicVor = nullptr;
    // The feedback frames.
    Rahmenebene *Rueckmeldung = nullptr;
    // The element controls by kind: item i shows element i of Bilder, Texte, Panoramen and
    // Suchmaschinen of the page record; item 0 is the hidden template.
    Steuerelementfeld<Bildelement> Image1;
    Steuerelementfeld<Textelement> Label1;
    Steuerelementfeld<Orbik> Orbik1;
    Steuerelementfeld<SuchMaschine> Suchmaschine;
    // What the window hands its parts (the selection, the insert tools, play mode); set as the
    // controls are made.
    std::optional<Seitenteile> m_teile;
    const Seitenteile &teile() const override { return *m_teile; }
    // The picture elements that show no picture of their file: read again when the window is
    // activated after it was left (a refusal of the moment) or when their file changes.
    Bildfehlerwache *m_bildfehler = nullptr;
    Bildfehlerwache &bildfehler() override { return *m_bildfehler; }
    // Reads the files of the picture elements again (ZeigeBildErneut) while the window stays.
    void zeigeBilderErneut(const QList<qint32> &Elemente);
    // What the parts ask of the window besides its public calls (Teilefenster, Einfuegefenster).
    bool istAktiv() const override;
    void NeuUndo(const QString &Aktion, const QString &Typ, qint32 Nr, const UndoVorherTyp &Vorher) override;
    void Bilddialog(int Element) override;
    QString BilddialogAnwenden(int Element, bool Proportional, bool Originalgroesse) override;
    void Panoramadialog(int Element) override;
    // Calls f with the control array of kind Art (Image1, Label1, Orbik1, Suchmaschine) of
    // the window w (const or not).
    template <class Fenster, class F>
    static decltype(auto) mitSteuerelementfeld(Fenster &w, Elementart Art, F &&f);

    // Copies the page into the album's template of that role.
    void kopiereInVorlage(Fensterrolle Vorlage);
    void baueSteuerelemente();
    // The workspace reaches the window's right and bottom edges: width W - left, height H - top.
    void passeArbeitsflaecheAn();
    // Gives the scroll bar the range Max ("+" and "-"), re-fitting the workspace when it changed.
    void aendereScrollbereich(QScrollBar *Leiste, int Max);
    // Enables or disables cut, copy and delete (menu and main tool bar).
    void setzeAuswahlbefehle(bool Enabled);
    // Scrolls the workspace so that the area (workspace pixels) is in sight, its start first
    // when it is larger than the window; the scroll range grows when it must.
    void zeigeBereich(const QRect &Bereich) override;
    // The right and bottom edges of the outermost element control shown (0 without one).
    QSize elementAusdehnung() const;
    // After an insert: each scroll range grows, never shrinks, until it reaches the outermost
    // element's edge, as a rebuild would set it.
    void deckeElementeAb() override;
    // Whether the window no longer shows page Seite (unloaded, or the slot given up).
    bool seiteVerlassen(int Seite) const override;
    // Whether element Nr of the kind is on the page: its record live and its control loaded.
    bool elementAufSeite(Elementart Art, int Nr) const;
    // The properties command of the focus element of kind Art; with Waehlen the element is
    // selected alone again afterwards.
    void eigenschaftenDesFokus(Elementart Art, bool Waehlen);
    // The selection list as the editing commands read it (entries 1 to the upper bound).
    QList<AuswahlElement> auswahlElemente() const;
    // Fills the tile cache from the page's background Datei (the page colour Farbe when the
    // picture is missing or cannot be had) and makes it ready for the screen.
    void fuelleBackPic(const QString &Datei, qint32 Farbe);
    // The page colour Farbe as the tile, for a picture that is missing or could not be had.
    void setzeFarbkachel(qint32 Farbe);
    void bereiteBackPicVor();
    // The background is read where the windows go on while a helper reads it: never in a paint,
    // nor in a resize or show (a paint may run in them). There it is ordered, and the order is
    // carried out on a call of its own; the page shows its colour meanwhile.
    enum class Hintergrundauftrag { Keiner, Fuellen, Anwenden };
    void bestelleHintergrund(Hintergrundauftrag Auftrag);
    void fuehreHintergrundauftragAus();
    // Applies the page's background as the album does, the windows served while it is read.
    void wendeHintergrundAn();
    // The background of Bereich (colour and tiles); false when no grid goes over it.
    bool maleHintergrund(QPainter &p, const QRect &Bereich);
    // The navigation button's picture from Pfad; an empty path hides the button.
    static void ladeNavigationsbild(Navigationsbild *Bild, const QString &Pfad);
    // NeuZeichnen's making of every element control anew, kind by kind, its progress counted in
    // zaehler and told through status: the extents the elements reach, at least the options'
    // scroll steps (width, height).
    std::pair<qint64, qint64> zeigeElementeNeu(int &zaehler, const std::function<void(const QString &)> &status);
    bool istMinimiert() const;
    // Whether element Index of kind Art is the focus element and the page is edited: then its
    // control's mouse drives the centre handle.
    bool ziehtAlsFokus(const QString &Art, int Index) const;
    // An element control reports its press, move, release and double click to these handlers.
    using Maushandler = void (frmNotePad::*)(int, int, int, qreal, qreal, QPointF);
    void verbindeElement(Elementsteuerelement *Element, Maushandler Druck, Maushandler Zug, Maushandler Loslassen,
                         void (frmNotePad::*Doppelklick)(int));
    // The end of a release on an element in edit mode: the element menu for the right button.
    void zeigeElementmenue(int Button, QPointF Bildschirmpunkt);
    // The background and navigation items of the insert menu follow whether their dialogs are
    // installed; as the menu opens.
    void aktualisiereEinfuegenMenue();
    // The insert menu at the screen point, its items brought up to date first.
    void zeigeEinfuegemenue(const QPoint &Bildschirmpunkt) override;
    void folgeUnterfenster();

    // Paste follows the clipboard: enabled while it holds elements (in the active window also
    // the main tool bar's button 8).
    void aktualisiereEinfuegen();

    // What the undo ring asks of the window (UndoFenster).
    void abwaehlen() override;
    bool istGeladen(Elementart Art, int Nr) override;
    void zeigeElement(Elementart Art, int Nr) override;
    void setzeRechteck(Elementart Art, int Nr) override;

    PageMenuBar *m_menues = nullptr; // the menus and their items
    int m_tag = 0;
    Fensterrolle m_rolle = Fensterrolle::Seite;
    bool m_entladen = false;
    bool m_ohneFrage = false;
    // While -1, closing the window asks nothing and saves nothing.
    int verhinderSpeichernBeimUnload = 0;
    int m_zeiger = 0;

    // The selection with its handles and the handle drag.
    SelectionController *m_auswahl = nullptr;

    // The undo steps of this window's page.
    std::unique_ptr<UndoRing> m_undo;

    // The insert tools and the batch insert; made with the controls, emptied as the window
    // loads.
    InsertTool *m_einfuegen = nullptr;
    void baueEinfuegewerkzeug();
    void leereEinfuegewerkzeug();

    // The page background has been applied since loading or the last rebuild.
    qint16 HintergrundGesetzt = 0;
    Hintergrundauftrag m_hintergrundauftrag = Hintergrundauftrag::Keiner;
    bool m_hintergrundauftragGestellt = false; // its call is posted
    bool m_kachelVersucht = false;             // the tile was built (or failed) since it was emptied
    bool m_imEreignis = false;                 // within a resize or show event
    QString m_hintergrundGemeldet;             // the background file last told as not had
    cDIBSection m_backPic;
    QPixmap m_backPixmap;          // m_backPic ready for the screen
    qint32 m_arbeitsflaechenfarbe; // the workspace's colour (&HBBGGRR)
    QImage m_malpuffer;            // the part being repainted, while grid points go over it
};

template <class T>
T *frmNotePad::steuerelement(int Nr) const
{
    if constexpr (std::is_same_v<T, Bildelement>)
        return Image1(Nr);
    else if constexpr (std::is_same_v<T, Textelement>)
        return Label1(Nr);
    else if constexpr (std::is_same_v<T, Orbik>)
        return Orbik1(Nr);
    else {
        static_assert(std::is_same_v<T, SuchMaschine>, "no element control of this class");
        return Suchmaschine(Nr);
    }
}

// The page window of slot Seite, or null.
frmNotePad *SeitenfensterVon(int Seite);
// Every page window that exists, in slot order.
QList<frmNotePad *> AlleSeitenfenster();

// Installs the page windows' way of raising an element's control (elements/core/
// stacking_controls.h), through which the stacking list orders the controls.
void installiereEbenenFenster();
