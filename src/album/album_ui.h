#pragma once
// What the album model needs of the windows: the page windows (one per page slot, the slot
// being the window's tag), the main window's album explorer and recent-album menus, the start-up
// window, the file dialogs and the unsaved-changes question. The window layer installs its
// implementation at start-up; until then a default that shows nothing stands in (every window
// "opens", every dialog is cancelled). Tests install a recorder.

#include "picture/refusal_reasons.h"

#include <QImage>
#include <QString>

#include <array>

class AlbumUi {
public:
    virtual ~AlbumUi();

    // ---- page windows -------------------------------------------------------------------
    // Creates and shows the page window of slot Seite (its tag becomes Seite). On failure
    // returns false and describes the error in Fehler.
    virtual bool erzeugeSeitenfenster(int Seite, QString &Fehler);
    // The window of slot Seite shows Caption as its title (the page's name).
    virtual void setzeSeitentitel(int Seite, const QString &Caption);
    // The caption of the window's command that removes the page ("<name> entfernen").
    virtual void setzeEntfernenTitel(int Seite, const QString &Text);
    // The window rebuilds its workspace from the page record of its slot.
    virtual void NeuZeichnen(int Seite);
    // Gives the window the focus; false when it cannot take it (a hidden window).
    virtual bool fokussiereSeitenfenster(int Seite);
    virtual void zeigeSeitenfenster(int Seite);
    // The slot of the page window the user sees (the main window's active child), 0 for none.
    virtual int aktiveSeite();
    // Destroys the window without any question; the model frees the slot itself.
    virtual void schliesseSeitenfenster(int Seite);
    // The page's background: the picture to tile, or (a null picture) the colour &HBBGGRR.
    virtual void zeigeSeitenHintergrund(int Seite, const QImage &Bild, qint32 Farbe);
    // The background picture Datei of the page, a file that is there, could not be had (Grund
    // why: refused, out of time, or broken off by the user); the page shows its colour. The
    // window tells the user.
    virtual void meldeSeitenHintergrund(int Seite, const QString &Datei, const refusal::Refusal &Grund);

    // ---- main window ----------------------------------------------------------------------
    virtual QString hauptfenstertitel();
    // Rebuilds the album explorer tree from the album's page list.
    virtual void AktualisiereAlbumExplorer();
    // Selects node Knoten of the explorer (1 the album, k + 1 page k).
    virtual void waehleExplorerKnoten(int Knoten);
    // The recent albums, entries 1..10 (entry 0 stays empty; an empty entry hides its item),
    // for the menus of the main window and of every page window.
    virtual void zeigeRecentFiles(const std::array<QString, 11> &RecentFiles);
    // Closes the start-up window when it is still showing, so a message is not hidden behind it.
    virtual void schliesseStartfenster();
    // Hides the start-up window (test mode, new album).
    virtual void versteckeStartfenster();
    // The hourglass pointer while a file is read.
    virtual void setzeWartecursor(bool An);

    // ---- dialogs ----------------------------------------------------------------------------
    // The open dialog with the album filter list ("Alle Dateien", "HTML Datei", "Text Dateien",
    // "Album Seite (*.apg)" = 4, "Album Projekt (*.apr)" = 5, ...). The chosen path or "".
    virtual QString ZeigeOeffnenDialog(const QString &Startordner, int FilterIndex, const QString &Datei);
    // The save dialog proposing Pfad (folder and name) with the filter entry FilterIndex.
    // The chosen path as typed, or "". After a choice FilterIndex is the entry the user left
    // chosen (the type the file is to be written as).
    virtual QString ZeigeSpeichernDialog(const QString &Pfad, int &FilterIndex);
    // The unsaved-changes question: 6 save, 7 discard, 2 cancel; Vorgabe when closed without
    // an answer.
    virtual int FrmUngespFiles(int Vorgabe);

    // ---- questions of the HTML writer ------------------------------------------------------
    // Asks whether an existing copy of another size beside an HTML page is to be overwritten:
    // the message box with Text, the buttons Ja, Nein, Ja Alle, Nein Alle (style 6) and Titel.
    // Returns 6 Ja, 7 Nein, 8 Ja Alle, 9 Nein Alle, 0 when closed. The default asks through the
    // program's message box (Meldung).
    virtual int frageKopieUeberschreiben(const QString &Text, const QString &Titel);
};

// The installed implementation (the default when none or nullptr was installed).
AlbumUi &albumUi();
// Installs the windows' implementation; the caller keeps ownership. nullptr restores the default.
void setzeAlbumUi(AlbumUi *ui);
