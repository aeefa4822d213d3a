#include "pagewindow/play_mode.h"

#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"

#include <QWidget>

bool Spielmodus = false;

namespace {
Musikspieler &musikspieler()
{
    static Musikspieler spieler;
    return spieler;
}

Linkfolger &linkfolger()
{
    static Linkfolger folger;
    return folger;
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

void FolgeLink(const QString &Link, const QString &Typ, int Seite, int Element)
{
    if (linkfolger())
        linkfolger()(Link, Typ, Seite, Element);
    else
        folgeSeitenlink(Link, Typ, Seite, Element);
}

void setzeLinkfolger(Linkfolger Folger)
{
    linkfolger() = std::move(Folger);
}

void folgeSeitenlink(const QString &Link, const QString &, int, int)
{
    Hauptfensterdienste &h = hauptfenster();
    if (Link.isEmpty())
        return;
    if (Link == QLatin1String("<inhalt>")) {
        h.GeheZuSeite(QStringLiteral("Inhalt"), 0);
        return;
    }
    if (Link == QLatin1String("<vor>") || Link == QStringLiteral("<zurück>")) {
        // The neighbours of the page the active window shows, found by its caption.
        if (const QWidget *aktiv = h.AktivesKind())
            h.GeheZuSeite(aktiv->windowTitle(), Link == QLatin1String("<vor>") ? 1 : -1);
        return;
    }
    // The full-screen picture and files are shown by play mode.
    if (Link == QLatin1String("<vollbild>") || Link.contains(QLatin1Char(':')))
        return;
    h.GeheZuSeite(Link, 0);
}
