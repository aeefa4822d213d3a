#pragma once
// The pictures of the main window and the tool window: tool-bar buttons, explorer tree, drag
// pointers, from the folder "Hauptfensterbilder" of the program's data folder.

#include <QImage>
#include <QString>

// The picture Name (without ".png"), loaded once; a null image when it is missing.
QImage Fensterbild(const QString &Name);
