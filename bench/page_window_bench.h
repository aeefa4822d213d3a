#pragma once
// What the page window benchmarks put in place of the main window: the window under measurement
// as the active child (so that its layout runs), and the page background handed to it; and the
// set-up they share (Umgebung).

#include "album/album_ui.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "pagewindow/element_dialogs.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"

#include <QApplication>
#include <QLatin1Char>
#include <QTemporaryDir>

namespace benchfenster {

class Bench_Hauptfensterdienste : public Hauptfensterdienste {
public:
    QWidget *aktiv = nullptr;
    QWidget *aktivesKind() override { return aktiv; }
};

class Ui : public AlbumUi {
public:
    void zeigeSeitenHintergrund(int Seite, const QImage &Bild, qint32 Farbe) override
    {
        if (frmNotePad *w = SeitenfensterVon(Seite))
            w->zeigeHintergrund(Bild, Farbe);
    }
};

// The one instance the benchmark installs.
inline Bench_Hauptfensterdienste &dienste()
{
    static Bench_Hauptfensterdienste d;
    return d;
}

inline Ui &ui()
{
    static Ui u;
    return u;
}

// The application a page window benchmark runs in, made first thing in main: the offscreen
// platform (unless the environment names another), scale factor 1 (unless the environment
// gives one, or skalaEins is off), a temporary home for the program's files (AppPfad too), the
// window steps of 200 and 600, and the main window's services and the album's window side
// installed (the latter unless albumUi is off). Both are taken back when it goes, before the
// application does.
class Umgebung {
public:
    struct Wahl {
        bool skalaEins = true;
        bool albumUi = true;
    };

    Umgebung(int &argc, char **argv) : Umgebung(argc, argv, Wahl{}) {}
    Umgebung(int &argc, char **argv, Wahl wahl) : m_heim(wahl), m_app(argc, argv), m_albumUi(wahl.albumUi)
    {
        AppPfad = m_heim.dir.path() + QLatin1Char('/');
        Optionen.Schritte.SchrittH = 200;
        Optionen.Schritte.SchrittV = 600;
        setzeHauptfensterdienste(&dienste());
        // The program's own element dialogs, as its start-up installs them (the batch insert
        // applies the picture dialog to every picture).
        setzeElementdialoge(programmElementdialoge());
        if (m_albumUi)
            setzeAlbumUi(&ui());
    }
    ~Umgebung()
    {
        setzeElementdialoge({});
        setzeHauptfensterdienste(nullptr);
        if (m_albumUi)
            setzeAlbumUi(nullptr);
    }
    Umgebung(const Umgebung &) = delete;
    Umgebung &operator=(const Umgebung &) = delete;

    QApplication &app() { return m_app; }

private:
    // The environment the application reads when it is made, and the home named in it.
    struct Heim {
        QTemporaryDir dir;
        explicit Heim(const Wahl &wahl)
        {
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            if (wahl.skalaEins && !qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
                qputenv("QT_SCALE_FACTOR", "1");
            qputenv("MIRVOMIRVO_HOME", dir.path().toLocal8Bit());
        }
    };
    Heim m_heim;
    QApplication m_app;
    bool m_albumUi;
};

} // namespace benchfenster
