#include "browser/print_hook.h"

#include "browser/core/browser_layout.h"
#include "browser/picture_browser.h"

QString DruckDateiListe;

namespace {
DruckbogenOeffner &oeffner()
{
    static DruckbogenOeffner o;
    return o;
}
} // namespace

QString druckDateiListeVon(const QString &ordner, const QStringList &namen)
{
    if (namen.isEmpty())
        return ordner;
    return ordner + browserlayout::pfadTrenner(ordner) + namen.join(QLatin1Char(';'));
}

void setzeDruckbogenOeffner(DruckbogenOeffner o)
{
    oeffner() = std::move(o);
}

bool druckbogenVorhanden()
{
    return bool(oeffner());
}

void zeigeDruckbogen(FrmBildviewer &browser)
{
    if (!oeffner())
        return;
    DruckDateiListe = druckDateiListeVon(browser.Dir1Path(), browser.File1.ausgewaehlteNamen());
    oeffneDruckbogen(browser);
}

void oeffneDruckbogen(FrmBildviewer &browser)
{
    if (!oeffner())
        return;
    // A copy: the opener may replace itself while the sheet is open.
    const DruckbogenOeffner o = oeffner();
    o(Druckaufruf{&browser, browser.lblStatus, browser.ProgressBar1});
}
