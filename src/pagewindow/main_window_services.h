#pragma once
// What the page windows use of the main window: the main tool bar's buttons by number, the
// first field of the status bar, the font boxes and the font colour, the album explorer's
// node selection and double click, the page navigation, the active child window and the list
// of child windows, the main window's caption, the common dialogs (save dialog, picture and
// media chooser, music dialog; the colour dialog is the common one of colour_choice.h), and the
// main window's commands that the page windows' menus share. The page windows lie below the
// main window, so the main window installs its implementation at start-up; tests install a
// recorder.
//
// Until one is installed, a default stands in: the buttons are disabled and released, the
// status, font, explorer and navigation calls change nothing, the dialogs are cancelled, the
// shared commands are unavailable, and the active child is read from the window area the page
// windows live in; there is no tool window and no list of child windows.

#include "base/font_format.h"

#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QWidget;

// The main window's commands that the page windows' menus share with its own menus.
enum class Hauptbefehl {
    Beenden,            // closes the main window the ordinary way, asking about unsaved work
    Werkzeug,           // shows the tool window when it is not docked
    AlbumExplorer,      // shows the album explorer pane
    MirvoMirvoExplorer, // the picture browser
    Wizzard,            // the album wizard
    Spezialseiten,      // the generator of the generated pages
    HtmlAlbum,          // the HTML album generator, a plain run
    HtmlAlbumMail,      // the HTML album generator, a run for mail
    Vorlagen,           // the options window on its templates page
    Optionen,           // the options window
    Sprache,            // the options window on its language page
    Hilfe,              // help (the message that no help is installed)
    Info,               // the about box
    Inhaltsseite,       // generates the contents page "Inhalt" at once
};

class Hauptfensterdienste {
public:
    virtual ~Hauptfensterdienste();

    // ---- main tool bar, buttons by number (6 cut, 7 copy, 8 paste, 9 delete, 11 undo,
    // 12 redo, 14 bold, 15 italic, 16 underline, 22 stop play mode) --------------------------
    virtual bool toolbarEnabled(int Nummer);
    virtual void setzeToolbarEnabled(int Nummer, bool Enabled);
    // 1 pressed, 0 released.
    virtual int toolbarValue(int Nummer);
    virtual void setzeToolbarValue(int Nummer, int Value);

    // ---- status bar -----------------------------------------------------------------------
    // The first status field shows Text and is repainted at once.
    virtual void setzeStatustext(const QString &Text);
    // What the first status field shows.
    virtual QString statustext();
    // The first status field shows Text and the progress bar the value Wert, its maximum becoming
    // Max when Max is greater than 0; both are repainted at once.
    virtual void ZeigeStatus(const QString &Text, qint32 Wert, qint32 Max);

    // ---- font controls ----------------------------------------------------------------------
    virtual qint32 schriftfarbe(); // &HBBGGRR
    virtual void setzeSchriftfarbe(qint32 Farbe);
    virtual QString schriftgroesse();
    virtual void setzeSchriftgroesse(const QString &Text);
    virtual QString schriftname();
    // Chooses Name in the list of font names without running the font command; false, and the
    // box as it was, when the list does not hold the name.
    virtual bool setzeSchriftname(const QString &Name);
    // The font controls show Format whole, without running the font command: its name (kept
    // as the name to store even where the list lacks it), size, colour, bold, italic and
    // underline. The default sets the controls above one by one.
    virtual void zeigeSchriftformat(const SchriftFormat &Format);

    // ---- tool window -------------------------------------------------------------------------
    // The tool window's tool bar button with the key ("Zeiger", "Vordergrund", "SetTop" ...), or
    // null when the tool window has no such button.
    virtual QAction *werkzeugknopf(const QString &Key);

    // ---- album explorer -------------------------------------------------------------------
    // Node Knoten (1 the album, k + 1 page k) becomes the selected node.
    virtual void waehleExplorerKnoten(int Knoten);
    // Opens what the selected node stands for, as the user's double click does.
    virtual void AlbumExplorer_DblClick();
    // Opens the page called Name (any letter case), or with Versatz not 0 the page that many
    // places after it in the page list, around its ends.
    virtual void GeheZuSeite(const QString &Name, int Versatz);

    // ---- windows ----------------------------------------------------------------------------
    // The active child window of the main window (the one last active while the main window
    // itself is not), or null.
    virtual QWidget *aktivesKind();
    // The main window's caption.
    virtual QString Caption();
    // The child windows, in the order they were opened; Kind becomes the active one.
    virtual QList<QWidget *> kindfenster();
    virtual void aktiviereKind(QWidget *Kind);
    // Arranges the child windows: 0 cascading, 1 tiled, 3 the minimised ones lined up along the
    // bottom.
    virtual void Arrange(int Art);

    // ---- shared commands -----------------------------------------------------------------------
    // Whether the command can run: there is a main window and, for the special pages, the HTML
    // album and the options, it holds the function that opens their window.
    virtual bool verfuegbar(Hauptbefehl Befehl);
    // Runs the command as the main window's menu does; nothing when it is not available.
    virtual void ausfuehren(Hauptbefehl Befehl);

    // ---- common dialogs -----------------------------------------------------------------------
    // The save dialog starting at Pfad with the filter entry FilterIndex; the chosen path or "".
    virtual QString ZeigeSpeichernDialog(const QString &Pfad, int FilterIndex);
    // The picture and media chooser: the full path of every chosen file, none when cancelled.
    virtual QStringList WaehleMediendatei();
    // The open dialog for background music in Startordner with the filter entry FilterIndex;
    // the chosen path or "".
    virtual QString ZeigeMusikDialog(const QString &Startordner, int FilterIndex);
};

// The installed implementation (the default while none is installed).
Hauptfensterdienste &hauptfenster();
// Installs the main window's implementation; the caller keeps ownership. nullptr restores the
// default.
void setzeHauptfensterdienste(Hauptfensterdienste *Dienste);

// The tool window's button by its number on the tool bar (1 "Zeiger", 2 to 6 the insert tools
// "Bild", "Bilder", "Text", "Panorama", "Suchmaschine", 7 to 20 the order, grid and alignment
// buttons), or null when the tool window lacks it.
QAction *werkzeugknopfNr(int Nummer);
