#include "browser/browser_tools.h"

#include "browser/core/browser_layout.h"
#include "browser/picture_browser.h"

namespace {

BrowserWerkzeug &umbenennenWerkzeug()
{
    static BrowserWerkzeug w;
    return w;
}

BrowserWerkzeug &aviWerkzeug()
{
    static BrowserWerkzeug w;
    return w;
}

BrowserWerkzeug &panoramaWerkzeug()
{
    static BrowserWerkzeug w;
    return w;
}

bool oeffne(const BrowserWerkzeug &w, FrmBildviewer &f)
{
    if (!w)
        return false;
    FrmBildviewer::Befehlsmarke marke(f);
    w(werkzeugKontext(f));
    return true;
}

} // namespace

void setzeUmbenennenWerkzeug(BrowserWerkzeug w)
{
    umbenennenWerkzeug() = std::move(w);
}

void setzeAviWerkzeug(BrowserWerkzeug w)
{
    aviWerkzeug() = std::move(w);
}

void setzePanoramaWerkzeug(BrowserWerkzeug w)
{
    panoramaWerkzeug() = std::move(w);
}

BrowserWerkzeugKontext werkzeugKontext(FrmBildviewer &f)
{
    BrowserWerkzeugKontext k;
    k.fenster = &f;
    k.ordner = f.File1.Path();
    k.ausgewaehlt = f.File1.ausgewaehlteNamen();
    const QString trenner = browserlayout::pfadTrenner(k.ordner);
    for (const QString &n : k.ausgewaehlt)
        k.dateien << k.ordner + trenner + n;
    k.icon = f.windowIcon();
    QPointer<FrmBildviewer> browser(&f);
    k.aktualisieren = [browser] {
        if (!browser)
            return;
        browser->File1.Refresh();
        browser->ZeigeBilder();
    };
    return k;
}

bool oeffneUmbenennen(FrmBildviewer &f)
{
    return oeffne(umbenennenWerkzeug(), f);
}

bool oeffneAviMaker(FrmBildviewer &f)
{
    return oeffne(aviWerkzeug(), f);
}

bool oeffnePanorama(FrmBildviewer &f)
{
    return oeffne(panoramaWerkzeug(), f);
}
