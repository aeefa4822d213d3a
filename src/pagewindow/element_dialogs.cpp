#include "pagewindow/element_dialogs.h"

#include "album/album_model.h"
#include "base/chosen_files.h"
#include "base/meldung.h"
#include "base/text_fitting.h"
#include "dialogs/background_dialog.h"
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
#include <QSize>

#include <algorithm>
#include <optional>

namespace {

Elementdialoge standarddialoge()
{
    Elementdialoge d;
    d.Bild = standardBilddialog;
    d.BildAnwenden = standardBildAnwenden;
    d.Text = zeigeTextdialog;
    d.Panorama = zeigePanoramadialog;
    d.Navigation = zeigeNavigationsdialog;
    d.Hintergrund = zeigeHintergrunddialog;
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

// The picture file as the picture dialog takes it: its own size, read once into the picture
// store, where showing the element finds it. Nothing for a path that names no regular file, or
// a file that is no readable picture (said in a message).
std::optional<QSize> angenommenesBild(const QString &Datei)
{
    if (!istRegulaereDatei(Datei))
        return std::nullopt;
    const std::shared_ptr<const cDIBSection> bild = pictureCache().picture(Datei);
    if (!bild || !bild->isCreated()) {
        Meldung(QStringLiteral("Fehler beim Aktivieren des Bildes aufgetreten.") + QChar(13) + QChar(13)
                    + letzterLadefehler(),
                meldung::Kritisch, QStringLiteral("Fehler"));
        return std::nullopt;
    }
    return QSize(bild->Width(), bild->Height());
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

void standardBilddialog(frmNotePad &Fenster, int Element)
{
    const int seite = Fenster.Tag();
    if (!satz(seite, Element, &SeiteTyp::Bilder))
        return;
    // The chooser may hand back several names: the picture takes the first.
    const QString datei = einfuegepfadeAusAuswahl(hauptfenster().WaehleMediendatei()).value(0);
    const std::optional<QSize> groesse = angenommenesBild(datei);
    BildTyp *b = satz(seite, Element, &SeiteTyp::Bilder);
    if (!groesse || !b)
        return;
    b->Datei = datei;
    b->OriginalBreite = alsInteger(groesse->width());
    b->OriginalHoehe = alsInteger(groesse->height());
    if (b->Width <= 0 || b->Height <= 0) {
        b->Width = b->OriginalBreite;
        b->Height = b->OriginalHoehe;
    }
    ZeigeBild(seite, Element, 0);
}

void standardBildAnwenden(frmNotePad &Fenster, int Element, bool Proportional, bool Originalgroesse)
{
    const int seite = Fenster.Tag();
    BildTyp *b = satz(seite, Element, &SeiteTyp::Bilder);
    if (!b)
        return;
    QString datei = b->Datei;
    if (datei.isEmpty()) {
        // A picture without a file: the dialog asks for one at once.
        if (b->Link.isEmpty())
            b->Link = QStringLiteral("<vollbild>");
        datei = einfuegepfadeAusAuswahl(hauptfenster().WaehleMediendatei()).value(0);
    }
    const std::optional<QSize> groesse = angenommenesBild(datei);
    b = satz(seite, Element, &SeiteTyp::Bilder);
    if (!b)
        return;
    if (!groesse) {
        b->Datei.clear();
        return;
    }
    Proportional = Proportional || Originalgroesse;
    b->Datei = datei;
    b->Proportional = Proportional ? -1 : 0;
    b->Originalgroesse = Originalgroesse ? -1 : 0;
    b->OriginalBreite = alsInteger(groesse->width());
    b->OriginalHoehe = alsInteger(groesse->height());
    if (Originalgroesse) {
        b->Width = b->OriginalBreite;
        b->Height = b->OriginalHoehe;
    } else if (Proportional) {
        qint32 breite = b->Width, hoehe = b->Height, abstandX = 0, abstandY = 0;
        BerechneProportional(b->Width, b->Height, groesse->width(), groesse->height(), breite, hoehe, 0, 0, abstandX,
                             abstandY);
        b->Width = alsInteger(breite);
        b->Height = alsInteger(hoehe);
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

void zeigeHintergrunddialog(frmNotePad &Fenster)
{
    Hintergrunddienste dienste;
    dienste.WaehleMediendatei = [] { return hauptfenster().WaehleMediendatei(); };
    dienste.ZeigeFarbDialog = [](qint32 &Farbe) { return hauptfenster().ZeigeFarbDialog(Farbe); };
    dienste.ZeigeMusikDialog = [](const QString &Startordner, int FilterIndex) {
        return hauptfenster().ZeigeMusikDialog(Startordner, FilterIndex);
    };
    FrmFrageHintergrund dialog(Fenster.Tag(), std::move(dienste), &Fenster);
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
