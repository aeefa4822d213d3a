#pragma once
// The page windows in play mode: play mode (playmode/play_mode.h) works on the open page
// windows and the main window through the services installed here.

#include "playmode/play_mode.h"
#include "playmode/play_services.h"

// Play mode's services from the page windows: the open page windows, and through the main
// window's services (main_window_services.h) the tool bar's buttons, the active child and the
// page navigation. The counter and the timer's state are kept as the default keeps them; the
// media control is the one given. The main window installs a version that adds its own counter,
// timer and media control.
class Seitenspieldienste : public Spieldienste {
public:
    bool ToolbarEnabled(int Nummer) override;
    void SetzeToolbarEnabled(int Nummer, bool Enabled) override;
    std::vector<std::unique_ptr<Spielfenster>> Seitenfenster() override;
    int AktiveSeite() override;
    QString AktiveCaption() override;
    void GeheZuSeite(const QString &Name, int Versatz) override;
    Mediensteuerung *MMControl1() override { return Medien; }
    // In the main window's status line.
    void ZeigeHinweis(const QString &Text) override;

    Mediensteuerung *Medien = nullptr;
};
