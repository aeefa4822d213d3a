#pragma once
// What the options dialog uses of the windows above it: the common font and folder choosers
// (the colour dialog is the common one of colour_choice.h), the main window's font list and its memory release, the open page windows (their
// text labels, their redraw, their menu language), the main window's menu language and the
// tool window's two grid buttons. Those windows lie above the options, so the program installs
// the implementation at start-up; tests install their own.
//
// Until one is installed, a default stands in: the installed font families, choosers that are
// cancelled at once, and no window to act on.

#include "base/font_format.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Optionsdienste {
public:
    virtual ~Optionsdienste();

    // The main window's font list, in its order.
    virtual QStringList schriftnamen();
    // The common font dialog for Format (name, size, bold, italic); a cancel leaves it.
    virtual void zeigeSchriftdialog(SchriftFormat &Format);
    // The folder chooser started at Start: the chosen folder, "cancel" or "FREI" ("kein Pfad").
    virtual QString pfadSuchen(const QString &Start);
    // Makes the system release MB megabytes.
    virtual void speicherFreigeben(qint32 MB);

    // The page window of slot Seite: the fore colour of its text label Text.
    virtual void setzeTextfarbe(int Seite, int Text, qint32 Farbe);
    // The page window of slot Seite: its cached background emptied and the page redrawn.
    virtual void zeichneSeiteNeu(int Seite);
    // The page window of slot Seite switches its menus to Optionen.Sprache.
    virtual void seitenSprachumschaltung(int Seite);
    // The main window switches its menus to Optionen.Sprache.
    virtual void hauptSprachumschaltung();
    // The tool window's buttons 11 (show grid) and 12 (use grid).
    virtual void setzeRasterknoepfe(bool Zeigen, bool Benutzen);

    // What the album wizard uses of them.
    // The picture chooser: the full path of every chosen file, none when cancelled.
    virtual QStringList waehleMediendatei();
    // The hand-over's tidying: the unchanged page "Seite1" of a never-saved album, when its
    // window is the active one, is removed from the album (mnuSeiteEntfernen_Click).
    virtual void entferneLeereErsteSeite();
    // Starts the main window's one-shot timer tmrWizzard, whose tick builds the album.
    virtual void starteWizzardTimer();
};

// The installed implementation (the default while none is installed).
Optionsdienste &optionsdienste();
// Installs the implementation; the caller keeps ownership. nullptr restores the default.
void setzeOptionsdienste(Optionsdienste *Dienste);

// The album-template operations behind the dialog's template buttons, installed by the
// template catalogue; a button whose operation is missing is disabled.
struct Vorlagenoperationen {
    // Makes the current album the standard template.
    std::function<void()> SpeichereAlsStandard;
    // Saves the album into the template catalogue.
    std::function<void()> SpeichereVorlage;
    // Lets the user choose a template (Datei empty) and takes it into the album.
    std::function<void(const QString &Datei)> LadeAlbumvorlage;
};
// The operations installed now.
Vorlagenoperationen vorlagenoperationen();
// Installs them all; an empty function takes its operation away.
void setzeVorlagenoperationen(Vorlagenoperationen Operationen);
