#pragma once
// The tools the browser opens for its selected files (renaming, the video maker): what they get
// of the browser, and the hooks through which the program installs their windows. The browser's
// command words call the hooks; until a hook is installed its command does nothing.

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class FrmBildviewer;

struct BrowserWerkzeugKontext {
    QPointer<QWidget> fenster;   // the browser window, owner of the tool's window
    QString ordner;              // the folder shown
    QStringList ausgewaehlt;     // the selected entries' names, in list order
    QStringList dateien;         // the same as full paths
    QIcon icon;                  // the browser's window icon
    // Reads the folder into the file list again and redraws the thumbnails (File1.Refresh,
    // ZeigeBilder).
    std::function<void()> aktualisieren;
};

using BrowserWerkzeug = std::function<void(const BrowserWerkzeugKontext &)>;

// The tool behind "Umbenennen", behind "MakeAVI" and behind "MakePano".
void setzeUmbenennenWerkzeug(BrowserWerkzeug w);
void setzeAviWerkzeug(BrowserWerkzeug w);
void setzePanoramaWerkzeug(BrowserWerkzeug w);

// What the browser hands its tools now.
BrowserWerkzeugKontext werkzeugKontext(FrmBildviewer &f);

// Open the tool for the browser's selection; false when no tool is installed.
bool oeffneUmbenennen(FrmBildviewer &f);
bool oeffneAviMaker(FrmBildviewer &f);
bool oeffnePanorama(FrmBildviewer &f);
