/*
 * Passes the browser's selection to separately installed tool windows. Each setter stores a
 * callable in one of four file-wide hooks, so one installed tool serves the browser windows alike.
 * Opening a tool checks its hook, takes a snapshot of the window's folder and selection and calls
 * the hook with it. Results travel back through the two callbacks in that snapshot.
 */
#include "browser/browser_tools.h"

#include "browser/core/browser_layout.h"
#include "browser/picture_browser.h"
#include "platform/hook.h"

namespace {

using WerkzeugHook = Hook<void(const BrowserWerkzeugKontext &)>;
WerkzeugHook umbenennenHook{"UmbenennenWerkzeug"};
WerkzeugHook aviHook{"AviWerkzeug"};
WerkzeugHook panoramaHook{"PanoramaWerkzeug"};
Hook<void(const QString &, QWidget *)> eigenschaftenHook{"EigenschaftenAnzeige"};

bool oeffne(const WerkzeugHook &w, FrmBildviewer &f)
{
    if (!w.isSet())
        return false;
    Befehlsmarke marke(f);
    w(werkzeugKontext(f));
    return true;
}

} // namespace

void setzeUmbenennenWerkzeug(BrowserWerkzeug w)
{
    umbenennenHook.set(std::move(w));
}

void setzeAviWerkzeug(BrowserWerkzeug w)
{
    aviHook.set(std::move(w));
}

void setzePanoramaWerkzeug(BrowserWerkzeug w)
{
    panoramaHook.set(std::move(w));
}

bool aviWerkzeugVorhanden()
{
    return aviHook.isSet();
}

bool panoramaWerkzeugVorhanden()
{
    return panoramaHook.isSet();
}

void setzeEigenschaftenAnzeige(EigenschaftenAnzeige anzeige)
{
    eigenschaftenHook.set(std::move(anzeige));
}

BrowserWerkzeugKontext werkzeugKontext(FrmBildviewer &f)
{
    BrowserWerkzeugKontext k;
    k.fenster = &f;
    k.ordner = f.ordner();
    k.ausgewaehlt = f.dateiliste().ausgewaehlteNamen();
    k.dateien = f.ausgewaehltePfade();
    k.icon = f.windowIcon();
    // The callbacks hold a guarded pointer because a tool can call them after the browser window
    // is gone; they then do nothing.
    QPointer<FrmBildviewer> browser(&f);
    k.aktualisieren = [browser] {
        if (browser)
            browser->leseOrdnerNeu();
    };
    k.umbenannt = [browser](const QList<QPair<QString, QString>> &namen) {
        if (browser)
            browser->dateienUmbenannt(namen);
    };
    return k;
}

bool oeffneUmbenennen(FrmBildviewer &f)
{
    return oeffne(umbenennenHook, f);
}

bool oeffneAviMaker(FrmBildviewer &f)
{
    return oeffne(aviHook, f);
}

bool oeffnePanorama(FrmBildviewer &f)
{
    // Tested before the skip is requested: with no tool installed, the browser would otherwise
    // skip an activation that no tool window caused.
    if (!panoramaHook.isSet())
        return false;
    f.ueberspringeNaechsteAktivierung();
    return oeffne(panoramaHook, f);
}

bool zeigeEigenschaften(FrmBildviewer &f)
{
    const DateiListe &liste = f.dateiliste();
    const QStringList namen = liste.ausgewaehlteNamen();
    if (!eigenschaftenHook.isSet() || namen.isEmpty())
        return false;
    // "/bilder" and "a.jpg" give "/bilder/a.jpg"; the root "/" gets no second slash.
    eigenschaftenHook(liste.Path() + browserlayout::pfadTrenner(liste.Path()) + namen.first(), &f);
    return true;
}
