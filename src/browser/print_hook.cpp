/*
 * Holds the installed print sheet opener and the picture list it works from; the list is a global
 * that has to be filled before the opener runs.
 */
#include "browser/print_hook.h"

#include "browser/core/browser_layout.h"
#include "browser/picture_browser.h"
#include "platform/hook.h"

QStringList DruckDateiListe;

namespace {
Hook<void(const Druckaufruf &)> druckbogenHook{"DruckbogenOeffner"};
} // namespace

QStringList druckDateiListeVon(const QString &ordner, const QStringList &namen)
{
    return browserlayout::gewaehlteDateien(ordner, browserlayout::auswahlText(namen), namen);
}

void setzeDruckbogenOeffner(DruckbogenOeffner o)
{
    druckbogenHook.set(std::move(o));
}

bool druckbogenVorhanden()
{
    return druckbogenHook.isSet();
}

void zeigeDruckbogen(FrmBildviewer &browser)
{
    // Tested before the list is written, so that without an opener DruckDateiListe keeps what an
    // earlier caller put there.
    if (!druckbogenHook.isSet())
        return;
    DruckDateiListe = druckDateiListeVon(browser.Dir1Path(), browser.dateiliste().ausgewaehlteNamen());
    oeffneDruckbogen(browser);
}

void oeffneDruckbogen(FrmBildviewer &browser)
{
    // The hook runs a snapshot: the opener may replace itself while the sheet is open.
    druckbogenHook(Druckaufruf{&browser, &browser});
}
