#pragma once
// A file's properties: through the desktop's file manager where it answers over D-Bus,
// otherwise in a small window of the program's own.

#include <QDialog>
#include <QString>

// Shows the properties of the file or folder `Datei` (a full path); nothing for a path that
// does not exist. Reports nothing.
void ShowFileProperties(const QString &Datei, QWidget *hWnd);

// The program's own properties window: name, folder, size and dates; not modal, it deletes
// itself when closed. Null for a path that does not exist.
QDialog *zeigeEigenschaftenFenster(const QString &Datei, QWidget *parent);
