#include "pagewindow/play_mode.h"

#include "pagewindow/main_window_services.h"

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
    // The page windows read the flag; live effects, texts of the day, timed advance and
    // background music follow it once pages show their elements.
    Spielmodus = An;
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
