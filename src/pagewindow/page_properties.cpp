// The properties commands of a page window: the dialog of the focus element, opened from the
// element menu, a double click or Enter on the handles.

#include "pagewindow/page_window.h"

#include "editing/element_typ.h"
#include "pagewindow/element_dialogs.h"
#include "pagewindow/element_presentation.h"
#include "pagewindow/play_mode.h"

#include <QPointer>

namespace {

// The dialog of the focus element of kind Art (none for a search box): its record kept for the
// undo step, the dialog, page and album marked changed, what the dialog changed in the control
// read back, the element selected alone again (with Waehlen) and one step "ändern".
void eigenschaftenDesFokus(frmNotePad &Fenster, Elementart Art, bool Waehlen)
{
    const int seite = Fenster.Tag();
    const int nr = Fenster.FokusNr;
    const auto aufSeite = [&] {
        return istSlot(seite) && elementLebt(Seitendaten[seite], Art, nr) && Fenster.steuerelement(Art, nr);
    };
    if (Art == Elementart::Suchmaschine || !aufSeite())
        return;
    Fenster.UndoVorher.merke(Seitendaten[seite], Art, nr);
    const QPointer<frmNotePad> selbst(&Fenster);
    switch (Art) {
    case Elementart::Bild:
        elementdialoge().Bild(Fenster, nr, true);
        break;
    case Elementart::Text:
        elementdialoge().Text(Fenster, nr);
        break;
    case Elementart::Panorama:
        AktuellesPanorama = Fenster.Orbik1(nr);
        elementdialoge().Panorama(Fenster, nr);
        break;
    case Elementart::Suchmaschine:
        return;
    }
    if (!selbst || !aufSeite())
        return;
    SeitenStatusListe[seite].Geaendert = -1;
    Album.Geaendert = -1;
    if (Art == Elementart::Text)
        FormatiereText(seite, nr);
    else if (Art == Elementart::Panorama)
        LesePanorama(seite, nr);
    if (Waehlen)
        Fenster.SetzAnker(typwort(Art), nr, 0);
    Fenster.NeuUndo(QStringLiteral("ändern"), typwort(Art), nr);
}

} // namespace

void frmNotePad::MnuBildEigenschaften_Click()
{
    eigenschaftenDesFokus(*this, Elementart::Bild, true);
}

void frmNotePad::MnuOrbikEigenschaften_Click()
{
    eigenschaftenDesFokus(*this, Elementart::Panorama, false);
}

void frmNotePad::MnuTextEigenschaften_Click()
{
    const QString art = FokusTyp.toLower();
    if (art == QLatin1String("text"))
        eigenschaftenDesFokus(*this, Elementart::Text, true);
    else if (art == QLatin1String("bild"))
        eigenschaftenDesFokus(*this, Elementart::Bild, true);
    else if (art == QLatin1String("panorama"))
        eigenschaftenDesFokus(*this, Elementart::Panorama, true);
}

void frmNotePad::mnuEigenschaften_Click()
{
    if (FokusNr == 0)
        return;
    if (FokusTyp == QLatin1String("Panorama"))
        MnuOrbikEigenschaften_Click();
    else if (FokusTyp == QLatin1String("Text"))
        MnuTextEigenschaften_Click();
    else if (FokusTyp == QLatin1String("Bild"))
        MnuBildEigenschaften_Click();
}

void frmNotePad::Image1_DblClick(int)
{
    if (!Spielmodus)
        MnuBildEigenschaften_Click();
}

void frmNotePad::Label1_DblClick(int)
{
    if (!Spielmodus)
        MnuTextEigenschaften_Click();
}

void frmNotePad::Orbik1_DblClick(int)
{
    if (!Spielmodus)
        MnuOrbikEigenschaften_Click();
}
