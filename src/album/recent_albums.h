#pragma once
// The last ten albums opened or saved, newest first, kept in the settings store (organisation
// and application "MirvoMirvo", section "Recent Files", keys "RecentFile1" to "RecentFile10",
// read by their names) and shown at the end of the file menu of the main window and of every
// page window.

#include <QString>

#include <array>

// The paths behind the menu entries 1 to 10; entry 0 stays empty.
extern std::array<QString, 11> RecentFiles;

// Records an album file and refreshes the menus.
void NeueRecentFile(const QString &Datei);

// Updates the stored list: a path containing "album.vor" (any case) is never recorded; entries
// whose file or folder vanished drop out; the path goes to the top, replacing an entry equal to
// it but for case and surrounding blanks; the eleventh entry drops out.
void MerkeRecentFile(const QString &Datei);

// Reads the stored list into RecentFiles and hands it to the menus; nothing happens while
// "RecentFile1" is empty.
void AktualisiereRecentMenue();

// The menu caption of a path: at most 40 characters, longer paths as their first 3 characters,
// "..." and their last 34 characters.
QString KuerzePfad(const QString &Pfad);
