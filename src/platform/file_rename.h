#pragma once
// Renaming a file without ever replacing another: a plain rename(2) silently replaces a file
// that already holds the new name, so every rename of the program's tools goes through here.

#include <QString>

// Renames the file `von` to `nach` (full paths). Refuses, and changes nothing, when anything
// exists at `nach` (a file, a folder or a link; a change of letter case onto another existing
// file included). False with the platform's description of the failure in *fehler.
bool renameNoReplace(const QString &von, const QString &nach, QString *fehler = nullptr);
