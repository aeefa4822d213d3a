#include "pagewindow/element_dialogs.h"

#include "album/album_model.h"
#include "base/chosen_files.h"
#include "base/meldung.h"
#include "dialogs/navigation_dialog.h"
#include "dialogs/panorama_dialog.h"
#include "dialogs/text_dialog.h"
#include "pagewindow/element_presentation.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"
#include "picture/dib_section.h"
#include "picture/picture_cache.h"
#include "picture/picture_loading.h"

#include <QChar>

#include <algorithm>

namespace {

Elementdialoge standarddialoge()
{
    Elementdialoge d;
    d.Bild = standardBilddialog;
    d.Text = zeigeTextdialog;
    d.Panorama = zeigePanoramadialog;
    d.Navigation = zeigeNavigationsdialog;
    return d;
}

// Element Element of the array Feld of the page of slot Seite, or null. Looked up afresh after
// every dialog: the arrays may have grown meanwhile.
template <class T>
T *satz(int Seite, int Element, DynArray<T> SeiteTyp::*Feld)
{
    if (!istSlot(Seite) || Element < 1 || !(Seitendaten[Seite].*Feld).contains(Element))
        return nullptr;
    return &(Seitendaten[Seite].*Feld)[Element];
}

qint16 alsInteger(int v)
{
    return qint16(std::clamp(v, -32768, 32767));
}

} // namespace

Elementdialoge &elementdialoge()
{
    static Elementdialoge dialoge = standarddialoge();
    return dialoge;
}

void setzeElementdialogeZurueck()
{
    elementdialoge() = standarddialoge();
}

void standardBilddialog(frmNotePad &Fenster, int Element, bool Zeigen)
{
    const int seite = Fenster.Tag();
    BildTyp *b = satz(seite, Element, &SeiteTyp::Bilder);
    if (!b)
        return;
    QString datei = b->Datei;
    if (Zeigen) {
        // The chooser may hand back several names: the picture takes the first.
        datei = einfuegepfadeAusAuswahl(hauptfenster().WaehleMediendatei()).value(0);
        b = satz(seite, Element, &SeiteTyp::Bilder);
        if (!b)
            return;
    }
    // Only an accepted picture stays in the record.
    b->Datei.clear();
    if (!istRegulaereDatei(datei))
        return;
    const std::shared_ptr<const cDIBSection> bild = pictureCache().picture(datei);
    if (!bild || !bild->isCreated()) {
        Meldung(QStringLiteral("Fehler beim Aktivieren des Bildes aufgetreten.") + QChar(13) + QChar(13)
                    + letzterLadefehler(),
                meldung::Kritisch, QStringLiteral("Fehler"));
        return;
    }
    b = satz(seite, Element, &SeiteTyp::Bilder);
    if (!b)
        return;
    b->Datei = datei;
    b->OriginalBreite = alsInteger(bild->Width());
    b->OriginalHoehe = alsInteger(bild->Height());
    if (b->Width <= 0 || b->Height <= 0) {
        b->Width = b->OriginalBreite;
        b->Height = b->OriginalHoehe;
    }
    ZeigeBild(seite, Element, 0);
}

void zeigeTextdialog(frmNotePad &Fenster, int Element)
{
    FrmFrageText dialog(Fenster.Tag(), Element, Fenster.Label1(Element), &Fenster);
    zeigeModal(dialog);
}

void zeigeNavigationsdialog(frmNotePad &Fenster)
{
    const QPointer<frmNotePad> fenster(&Fenster);
    FrmFrageNavigat dialog(
        Fenster.Tag(), [] { return hauptfenster().WaehleMediendatei(); },
        [fenster] {
            if (fenster)
                fenster->NeuZeichnen();
        },
        &Fenster);
    zeigeModal(dialog);
}

void zeigePanoramadialog(frmNotePad &Fenster, int Element)
{
    Orbik *viewer = AktuellesPanorama ? AktuellesPanorama.data() : Fenster.Orbik1(Element);
    if (!viewer)
        return;
    FrmFrageOrbik dialog(viewer, [] { return hauptfenster().WaehleMediendatei(); }, &Fenster);
    zeigeModal(dialog);
}
