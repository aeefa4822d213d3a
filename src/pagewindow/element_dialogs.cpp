#include "pagewindow/element_dialogs.h"

#include "album/album_model.h"
#include "dialogs/background_dialog.h"
#include "dialogs/navigation_dialog.h"
#include "dialogs/panorama_dialog.h"
#include "dialogs/picture_dialog.h"
#include "dialogs/text_dialog.h"
#include "pagewindow/element_presentation.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"
#include "platform/hook.h"

#include <QCheckBox>
#include <QPointer>

namespace {

// Element Element of the array Feld of the page of slot Seite, or null. Looked up afresh after
// every dialog: the arrays may have grown meanwhile.
template <class T>
T *satz(int Seite, int Element, DynArray<T> SeiteTyp::*Feld)
{
    if (!istSlot(Seite) || Element < 1 || !(Seitendaten[Seite].*Feld).contains(Element))
        return nullptr;
    return &(Seitendaten[Seite].*Feld)[Element];
}

// After the picture dialog's OK: the element's pointer follows its link, and the element is
// shown anew from its record.
void zeigeBildNachOk(frmNotePad &Fenster, int Element)
{
    const int seite = Fenster.Tag();
    const BildTyp *b = satz(seite, Element, &SeiteTyp::Bilder);
    Bildelement *c = b ? Fenster.steuerelement<Bildelement>(Element) : nullptr;
    if (!c)
        return;
    c->SetzeMousePointer(b->Link.isEmpty() ? 1 : 99);
    c->SetzeTag(QString());
    ZeigeBild(seite, Element, 0);
}

FrmFrageBild::Mediendateiwahl bildauswahl()
{
    return [] { return hauptfenster().WaehleMediendatei(); };
}

} // namespace

namespace {
// The dialogs of Elementdialoge.
Hook<void(frmNotePad &, int)> bildHook{"Elementdialoge.Bild"};
Hook<QString(frmNotePad &, int, bool, bool)> bildAnwendenHook{"Elementdialoge.BildAnwenden"};
Hook<void(frmNotePad &, int)> textHook{"Elementdialoge.Text"};
Hook<void(frmNotePad &, int)> panoramaHook{"Elementdialoge.Panorama"};
Hook<void(frmNotePad &)> hintergrundHook{"Elementdialoge.Hintergrund"};
Hook<void(frmNotePad &)> navigationHook{"Elementdialoge.Navigation"};
} // namespace

Elementdialoge elementdialoge()
{
    return {bildHook.installed(),     bildAnwendenHook.installed(), textHook.installed(),
            panoramaHook.installed(), hintergrundHook.installed(),  navigationHook.installed()};
}

void setzeElementdialoge(Elementdialoge Dialoge)
{
    bildHook.set(std::move(Dialoge.Bild));
    bildAnwendenHook.set(std::move(Dialoge.BildAnwenden));
    textHook.set(std::move(Dialoge.Text));
    panoramaHook.set(std::move(Dialoge.Panorama));
    hintergrundHook.set(std::move(Dialoge.Hintergrund));
    navigationHook.set(std::move(Dialoge.Navigation));
}

Elementdialoge programmElementdialoge()
{
    return {zeigeBilddialog,     wendeBilddialogAn,      zeigeTextdialog,
            zeigePanoramadialog, zeigeHintergrunddialog, zeigeNavigationsdialog};
}

void oeffneBilddialog(frmNotePad &Fenster, int Element)
{
    bildHook(Fenster, Element);
}

QString wendeBilddialogAnOhneZeigen(frmNotePad &Fenster, int Element, bool Proportional, bool Originalgroesse)
{
    return bildAnwendenHook(Fenster, Element, Proportional, Originalgroesse);
}

void oeffneTextdialog(frmNotePad &Fenster, int Element)
{
    textHook(Fenster, Element);
}

void oeffnePanoramadialog(frmNotePad &Fenster, int Element)
{
    panoramaHook(Fenster, Element);
}

void oeffneHintergrunddialog(frmNotePad &Fenster)
{
    hintergrundHook(Fenster);
}

void oeffneNavigationsdialog(frmNotePad &Fenster)
{
    navigationHook(Fenster);
}

bool hintergrunddialogInstalliert()
{
    return hintergrundHook.isSet();
}

bool navigationsdialogInstalliert()
{
    return navigationHook.isSet();
}

void zeigeBilddialog(frmNotePad &Fenster, int Element)
{
    const int seite = Fenster.Tag();
    if (!satz(seite, Element, &SeiteTyp::Bilder))
        return;
    const QPointer<frmNotePad> fenster(&Fenster);
    FrmFrageBild dialog(seite, Element, bildauswahl(), &Fenster);
    if (zeigeModal(dialog) == QDialog::Accepted && fenster)
        zeigeBildNachOk(*fenster, Element);
}

QString wendeBilddialogAn(frmNotePad &Fenster, int Element, bool Proportional, bool Originalgroesse)
{
    const int seite = Fenster.Tag();
    if (!satz(seite, Element, &SeiteTyp::Bilder))
        return {};
    const QPointer<frmNotePad> fenster(&Fenster);
    QString grund;
    switch (FrmFrageBild::wendeAn(seite, Element, Proportional, Originalgroesse, bildauswahl(), &Fenster, &grund)) {
    case FrmFrageBild::Anwendung::KeinBild:
        // A file that gives no picture is not inserted; the caller names it with the reason.
        if (BildTyp *b = satz(seite, Element, &SeiteTyp::Bilder))
            b->Datei.clear();
        return grund;
    case FrmFrageBild::Anwendung::Uebernommen:
        if (fenster)
            zeigeBildNachOk(*fenster, Element);
        break;
    case FrmFrageBild::Anwendung::Abgelehnt:
        break;
    }
    return {};
}

void zeigeTextdialog(frmNotePad &Fenster, int Element)
{
    FrmFrageText dialog(Fenster.Tag(), Element, Fenster.steuerelement<Textelement>(Element), &Fenster);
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

void zeigeHintergrunddialog(frmNotePad &Fenster)
{
    Hintergrunddialoge dialoge;
    dialoge.WaehleMediendatei = [] { return hauptfenster().WaehleMediendatei(); };
    dialoge.ZeigeMusikDialog = [](const QString &Startordner, int FilterIndex) {
        return hauptfenster().ZeigeMusikDialog(Startordner, FilterIndex);
    };
    FrmFrageHintergrund dialog(Fenster.Tag(), std::move(dialoge), &Fenster);
    zeigeModal(dialog);
}

void zeigePanoramadialog(frmNotePad &Fenster, int Element)
{
    Orbik *viewer = AktuellesPanorama ? AktuellesPanorama.data() : Fenster.steuerelement<Orbik>(Element);
    if (!viewer)
        return;
    FrmFrageOrbik dialog(viewer, [] { return hauptfenster().WaehleMediendatei(); }, &Fenster);
    zeigeModal(dialog);
}
