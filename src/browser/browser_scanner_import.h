#pragma once
// The picture browser's import from a scanner or camera: the dialogs it shows and the save
// dialog the main window lends it.

#include <QString>

#include <functional>

class QWidget;

// The save dialog of the import: the name chosen, "" when it was cancelled.
struct ScanSpeicherAnfrage {
    QWidget *besitzer = nullptr;
    QString titel;
    QString filter;      // description and pattern alternately, joined by "|"
    int filterIndex = 0; // from 1
    QString startOrdner;
    QString vorschlag; // the proposed path
};
using ScanSpeicherDialog = std::function<QString(const ScanSpeicherAnfrage &Anfrage)>;
// Installs the save dialog (the program's file dialog; tests a recorder). Until one is
// installed every save is cancelled.
void setzeScanSpeicherDialog(ScanSpeicherDialog Dialog);

// The name of the file the acquisition writes in the program folder.
inline constexpr char ScanDateiname[] = "MirvoMirvotest.bmp";
