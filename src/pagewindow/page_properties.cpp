// The properties commands of a page window: the dialog of the focus element opened from the
// element menu, a double click, Enter on the handles or the hidden options menu, recorded as one
// undo step.

#include "pagewindow/page_window.h"

#include "editing/element_type.h"
#include "pagewindow/element_dialogs.h"
#include "pagewindow/element_presentation.h"
#include "pagewindow/page_play_services.h"

#include <QPointer>

// Opens the property dialogs of the page's elements. Double clicks and menu commands end in
// eigenschaftenDesFokus, which checks the element, keeps its old record, runs the dialog, checks
// again, marks page and album as changed and records the undo step. The three calls that take an
// element number go straight to the dialog functions and record no step here.
void frmNotePad::Bilddialog(int Element)
{
    oeffneBilddialog(*this, Element);
}

QString frmNotePad::BilddialogAnwenden(int Element, bool Proportional, bool Originalgroesse)
{
    return wendeBilddialogAnOhneZeigen(*this, Element, Proportional, Originalgroesse);
}

void frmNotePad::Panoramadialog(int Element)
{
    oeffnePanoramadialog(*this, Element);
}

bool frmNotePad::elementAufSeite(Elementart Art, int Nr) const
{
    // The order matters: istSlot guards the index into Seitendaten. A living record is not enough,
    // its control must be loaded too; number 0 always fails.
    return Nr >= 1 && istSlot(m_tag) && elementLebt(Seitendaten[m_tag], Art, Nr) && steuerelement(Art, Nr);
}

void frmNotePad::eigenschaftenDesFokus(Elementart Art, bool Waehlen)
{
    // Page and number are copied because tag and focus may change while the dialog is open; the
    // steps after it must still mean the element it was opened for.
    const int seite = m_tag;
    const qint16 nr = fokusNr();
    if (!elementAufSeite(Art, nr))
        return;
    // This has to happen before the dialog changes the element, or the undo step would lose the
    // earlier state.
    UndoVorher.merke(Seitendaten[seite], Art, nr);
    const QPointer<frmNotePad> selbst(this);
    switch (Art) {
    case Elementart::Bild:
        oeffneBilddialog(*this, nr);
        break;
    case Elementart::Text:
        oeffneTextdialog(*this, nr);
        break;
    case Elementart::Panorama:
        // The dialog edits the viewer itself.
        AktuellesPanorama = Orbik1(nr);
        oeffnePanoramadialog(*this, nr);
        break;
    case Elementart::Suchmaschine:
        // A search box has no dialog here, so nothing is marked as changed and no step is
        // recorded.
        return;
    }
    // By now the window may be destroyed, the page left or the element deleted. selbst is tested
    // first because the other two checks use members.
    if (!selbst || seiteVerlassen(seite) || !elementAufSeite(Art, nr))
        return;

    // Also after "Abbrechen": the step may then hold the same record twice.
    SeitenStatusListe[seite].Geaendert = -1;
    Album.Geaendert = -1;
    if (Art == Elementart::Text)
        FormatiereText(seite, nr);
    else if (Art == Elementart::Panorama)
        LesePanorama(seite, nr);
    if (Waehlen)
        SetzAnker(typwort(Art), nr, 0);
    NeuUndo(QStringLiteral("ändern"), typwort(Art), nr);
}

void frmNotePad::MnuBildEigenschaften_Click()
{
    eigenschaftenDesFokus(Elementart::Bild, true);
}

void frmNotePad::MnuOrbikEigenschaften_Click()
{
    // A panorama opened this way is not selected again afterwards; MnuTextEigenschaften_Click
    // passes true for the same kind.
    eigenschaftenDesFokus(Elementart::Panorama, false);
}

void frmNotePad::MnuTextEigenschaften_Click()
{
    // Despite its name this serves three kinds. The word is lowered first, so "Text" and "text"
    // both match, while mnuEigenschaften_Click compares exactly.
    const QString art = fokusTyp().toLower();
    if (art == QLatin1String("text"))
        eigenschaftenDesFokus(Elementart::Text, true);
    else if (art == QLatin1String("bild"))
        eigenschaftenDesFokus(Elementart::Bild, true);
    else if (art == QLatin1String("panorama"))
        eigenschaftenDesFokus(Elementart::Panorama, true);
}

void frmNotePad::mnuEigenschaften_Click()
{
    if (fokusNr() == 0)
        return;
    if (fokusTyp() == QLatin1String("Panorama"))
        MnuOrbikEigenschaften_Click();
    else if (fokusTyp() == QLatin1String("Text"))
        MnuTextEigenschaften_Click();
    else if (fokusTyp() == QLatin1String("Bild"))
        MnuBildEigenschaften_Click();
}

void frmNotePad::Image1_DblClick(int)
{
    // The clicked control's number is not used; the command goes by the focus number.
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
