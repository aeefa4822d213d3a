#pragma once
// Turns the album wizard's plan (options/wizard_plan.h) into an album on disk: the chosen design
// becomes the album's templates, each planned page is made, filled with its pictures in rows and
// saved, the generated pages are added and saved, every page window closes and the album file is
// written into Album.Verzeichnis. The wait cursor is shown throughout.
//
// Before anything is written, files in the album folder that the build would replace and that
// are not the album's own are named in one question; "Nein" ends the build with nothing written.
// A page that cannot be made or written stops the build there (the reason was shown): pages
// saved before stay, the failing page's window stays open and marked changed, and the album
// file is not written.

class QWidget;

// The build; the window of the generated pages stands over `Hauptfenster`.
void baueWizardalbum(QWidget *Hauptfenster);
