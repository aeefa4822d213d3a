#pragma once
// The services that the windows lend to the code below them, installed once at start-up: the
// program's log (platform/program_log.h) in the program folder, the message box, the hint window, the beep of the picture effects, the page HTML writer behind the
// album's save and the album's repair of moved picture paths; and Qt's own texts in German.

#include <QString>

void installiereProgrammdienste();

// The tools the picture browser opens (renaming, the video maker) and their file dialogs.
void installiereBrowserWerkzeuge();
// The print sheet behind the browser's print commands, with the program's file dialog.
void installiereDruckbogen();
// The browser's picture editing dialog with the common dialogs it uses.
void installiereBearbeitungsdialog();

// The main window's services to the page windows and to play mode, and the page windows'
// element dialogs (shell/page_window_services.cpp).
void installiereSeitenfensterdienste();
// The main window's services to the options dialog (shell/options_window_services.cpp).
void installiereOptionsdienste();
// The template catalogue behind the options dialog's template buttons, with its chooser (the
// picture browser), the name box and the status line (shell/options_window_services.cpp).
void installiereVorlagendialoge();
// The main window's own caption: while a page window is maximised, the title bar shows the
// page's caption beside it ("MirvoMirvo [Album] - [Seite1]"), which is left out here.
QString hauptfensterCaption();
