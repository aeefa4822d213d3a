#pragma once
// What the page window benchmarks put in place of the main window: the window under measurement
// as the active child (so that its layout runs), and the page background handed to it.

#include "album/album_ui.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"

namespace benchfenster {

class Dienste : public Hauptfensterdienste {
public:
    QWidget *aktiv = nullptr;
    QWidget *AktivesKind() override { return aktiv; }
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
inline Dienste &dienste()
{
    static Dienste d;
    return d;
}

} // namespace benchfenster
