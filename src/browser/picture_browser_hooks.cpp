// The parts of the browser window that the thumbnail cache, the grid, the tool bar with its
// popup menu, the media preview and the command interpreter complete. Until they do, these
// keep the window working: the grid is an empty surface, commands are only noted.

#include "browser/picture_browser.h"

#include "browser/core/browser_layout.h"

#include <QScrollBar>
#include <QTimer>

void FrmBildviewer::SetzeThumbnailOrdner()
{
}

void FrmBildviewer::ZeigeBilder()
{
    Timer2->stop();
    ErsteZeile = VScroll1->value();
    Picture2->update();
    ZeigeAuswahlRahmen();
    showAuswahl();
    Timer2->start();
}

void FrmBildviewer::ZeigeAuswahlRahmen()
{
    Picture2->update();
}

void FrmBildviewer::checkPopup()
{
}

bool FrmBildviewer::popupEintragAktiv(const QString &Befehl) const
{
    if (Befehl == QStringLiteral("Einfügen"))
        return !DateiZwischenablage.isEmpty();
    return FensterModus.toLower() != QLatin1String("albumvorlagen") && File1.anzahlAusgewaehlt() > 0;
}

void FrmBildviewer::MenueGeklickt(const QString &Befehl)
{
    befehlsprotokoll.append(Befehl);
}

void FrmBildviewer::Timer2_Timer()
{
    // The grid follows its scroll bar.
    if (ErsteZeile != VScroll1->value())
        ZeigeBilder();
}

void FrmBildviewer::medienVorschau(const QString &)
{
}

bool FrmBildviewer::zoomGedrueckt() const
{
    return false;
}
