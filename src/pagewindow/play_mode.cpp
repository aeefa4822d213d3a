#include "pagewindow/play_mode.h"

#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"

bool Spielmodus = false;

namespace {
Musikspieler &musikspieler()
{
    static Musikspieler spieler;
    return spieler;
}
} // namespace

void SchalteSpielmodus(bool An)
{
    // Live effects, texts of the day, timed advance and background music follow the flag
    // once play mode shows them; here every open page window leaves editing or goes back to it.
    Spielmodus = An;
    for (frmNotePad *w : AlleSeitenfenster()) {
        if (Spielmodus)
            w->PicWorkspace_Click();
        for (int i = 1; i <= w->Orbik1.UBound(); ++i) {
            if (Orbik *o = w->Orbik1(i))
                o->setEditModus(!Spielmodus);
        }
        for (int i = 1; i <= w->Suchmaschine.UBound(); ++i) {
            if (SuchMaschine *s = w->Suchmaschine(i))
                s->setAktiv(Spielmodus);
        }
    }
}

void beendeSpielmodusFuerDialog()
{
    Hauptfensterdienste &h = hauptfenster();
    if (!h.ToolbarEnabled(22))
        return;
    h.SetzeToolbarEnabled(21, true);
    h.SetzeToolbarEnabled(22, false);
    SchalteSpielmodus(false);
}

void SpieleHintergrundmusik(const QString &Datei)
{
    if (musikspieler())
        musikspieler()(Datei);
}

void setzeMusikspieler(Musikspieler Spieler)
{
    musikspieler() = std::move(Spieler);
}
