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
    // Tells the browser which files of the folder were given new names (old name, new name).
    std::function<void(const QList<QPair<QString, QString>> &)> umbenannt;
};

using BrowserWerkzeug = std::function<void(const BrowserWerkzeugKontext &)>;

// The tool behind "Umbenennen", behind "MakeAVI" and behind "MakePano" (the panorama maker gets
// the selected pictures' full paths in list order).
void setzeUmbenennenWerkzeug(BrowserWerkzeug w);
void setzeAviWerkzeug(BrowserWerkzeug w);
void setzePanoramaWerkzeug(BrowserWerkzeug w);
// Whether the video maker and the panorama maker are installed (their items are enabled only
// then).
bool aviWerkzeugVorhanden();
bool panoramaWerkzeugVorhanden();

// The properties sheet of one file, shown with the browser window as owner.
using EigenschaftenAnzeige = std::function<void(const QString &Datei, QWidget *besitzer)>;
void setzeEigenschaftenAnzeige(EigenschaftenAnzeige anzeige);

// What the browser hands its tools now.
BrowserWerkzeugKontext werkzeugKontext(FrmBildviewer &f);

// Open the tool for the browser's selection; false when no tool is installed.
bool oeffneUmbenennen(FrmBildviewer &f);
bool oeffneAviMaker(FrmBildviewer &f);
// The panorama maker: a fresh one for the selection; the browser's next activation does not read
// the folder again.
bool oeffnePanorama(FrmBildviewer &f);
// The properties of the first selected file; false when nothing is selected or nothing installed.
bool zeigeEigenschaften(FrmBildviewer &f);
