#pragma once
// Page windows without the main window: a recorder in place of the main window's services,
// an album interface that hands the page background to the window and counts it, a recorder
// of the background music, and page slots made straight in the album model.

#include "album/album_model.h"
#include "album/album_ui.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "common/message_recorder.h"
#include "common/window_test_state.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"
#include "pagewindow/play_mode.h"

#include <QApplication>
#include <QMenuBar>
#include <QStringList>
#include <QTest>

#include <map>

// A picture file of one colour in the program folder; its full path.
inline QString bilddatei(const QString &name, QSize groesse, QColor farbe)
{
    QImage img(groesse, QImage::Format_RGB32);
    img.fill(farbe);
    const QString pfad = AppPfad + name;
    img.save(pfad);
    return pfad;
}

class DiensteRecorder : public Hauptfensterdienste {
public:
    std::map<int, bool> enabled;  // tool bar buttons by number, as last set
    QList<int> knoten;            // explorer nodes selected, in order
    QWidget *aktiv = nullptr;     // the active child

    bool ToolbarEnabled(int Nummer) override { return enabled.count(Nummer) && enabled[Nummer]; }
    void SetzeToolbarEnabled(int Nummer, bool Enabled) override { enabled[Nummer] = Enabled; }
    void waehleExplorerKnoten(int Knoten) override { knoten << Knoten; }
    QWidget *AktivesKind() override { return aktiv; }
};

// Hands the background to the page window as the main window does, and counts it per slot.
class HintergrundUi : public AlbumUi {
public:
    std::map<int, int> hintergruende;
    void zeigeSeitenHintergrund(int Seite, const QImage &Bild, qint32 Farbe) override
    {
        ++hintergruende[Seite];
        if (frmNotePad *w = SeitenfensterVon(Seite))
            w->zeigeHintergrund(Bild, Farbe);
    }
};

// Everything a page window test needs, set up in init() and torn down in cleanup().
struct Seitenumgebung {
    DiensteRecorder dienste;
    HintergrundUi ui;
    QStringList musik; // the files handed to the music player, "" for stop
    Meldungsrekorder meldungen;

    void init()
    {
        dienste = DiensteRecorder{};
        ui.hintergruende.clear();
        musik.clear();
        AppPfad = fenstertest::setzeProgrammZurueck();
        // The steps as the start-up leaves them.
        Optionen.Schritte.SchrittH = 200;
        Optionen.Schritte.SchrittV = 600;
        Album.Seiten.redim(0, 0);
        setzeHauptfensterdienste(&dienste);
        setzeAlbumUi(&ui);
        setzeMusikspieler([this](const QString &Datei) { musik << Datei; });
        meldungen.installiere();
    }

    void cleanup()
    {
        for (frmNotePad *w : AlleSeitenfenster()) {
            w->verhinderSpeichernBeimUnload = -1;
            delete w;
        }
        setzeHauptfensterdienste(nullptr);
        setzeAlbumUi(nullptr);
        setzeMusikspieler({});
        Meldungsrekorder::entferne();
        fenstertest::setzeProgrammZurueck();
    }

    // A slot holding Seite, marked as shown by a window.
    static int neuerSlot(const SeiteTyp &Seite = SeiteTyp{})
    {
        const int s = FindeFreienIndex();
        Seitendaten[s] = Seite;
        Seitenfenster[s].Fenster = true;
        return s;
    }

    // A page window of slot s, shown, with an inner area of Breite x Hoehe pixels; the active
    // child unless told otherwise.
    frmNotePad *fenster(int s, int Breite = 800, int Hoehe = 600, bool aktivieren = true)
    {
        auto *w = new frmNotePad(s, Fensterrolle::Seite);
        if (aktivieren)
            dienste.aktiv = w;
        w->show();
        setzeInnengroesse(w, Breite, Hoehe);
        return w;
    }

    static void setzeInnengroesse(frmNotePad *w, int Breite, int Hoehe)
    {
        w->resize(Breite, Hoehe + w->Menueleiste->sizeHint().height());
        QApplication::processEvents();
        const QSize innen = w->Formflaeche->size();
        if (innen != QSize(Breite, Hoehe))
            w->resize(w->width() + Breite - innen.width(), w->height() + Hoehe - innen.height());
        QApplication::processEvents();
    }
};
