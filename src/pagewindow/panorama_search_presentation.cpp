#include "pagewindow/panorama_search_presentation.h"

#include "album/album_model.h"
#include "elements/panorama_viewer.h"
#include "elements/search_box.h"
#include "pagewindow/page_window.h"
#include "pagewindow/play_mode.h"

namespace {

// The page window of slot Seite and its record of element Element in Feld, when both exist.
template <class T>
T *elementrecord(int Seite, DynArray<T> SeiteTyp::*Feld, int Element, frmNotePad *&Fenster)
{
    Fenster = SeitenfensterVon(Seite);
    if (!Fenster || !istSlot(Seite))
        return nullptr;
    DynArray<T> &feld = Seitendaten[Seite].*Feld;
    return feld.contains(Element) ? &feld[Element] : nullptr;
}

} // namespace

void waehleAlleinAus(frmNotePad &Fenster, const QString &Art, int Element)
{
    // Stand-in until the page window's selection with its handles (SetzAnker with shift state
    // 0) is on this branch: the element becomes the focus element, nothing else.
    Fenster.FokusTyp = Art;
    Fenster.FokusNr = qint16(Element);
}

void ZeigePanorama(int Seite, int Element)
{
    frmNotePad *w = nullptr;
    const PanoramaTyp *p = elementrecord(Seite, &SeiteTyp::Panoramen, Element, w);
    Orbik *viewer = w ? w->Orbik1(Element) : nullptr;
    if (!p || !viewer)
        return;
    viewer->setAlternativerPfad(Album.Verzeichnis);
    zeigePanoramaIn(*viewer, *p, Spielmodus);
    waehleAlleinAus(*w, QStringLiteral("Panorama"), Element);
}

void LesePanorama(int Seite, int Element)
{
    frmNotePad *w = nullptr;
    PanoramaTyp *p = elementrecord(Seite, &SeiteTyp::Panoramen, Element, w);
    Orbik *viewer = w ? w->Orbik1(Element) : nullptr;
    if (!p || !viewer)
        return;
    lesePanoramaAus(*viewer, *p);
}

void ZeigeSuchmaschine(int Seite, int Element)
{
    frmNotePad *w = nullptr;
    const SuchmaschineTyp *s = elementrecord(Seite, &SeiteTyp::Suchmaschinen, Element, w);
    SuchMaschine *box = w ? w->Suchmaschine(Element) : nullptr;
    if (!s || !box)
        return;
    box->setVisible(true);
    box->setGeometry(s->Left, s->Top, std::max<int>(0, s->Width), std::max<int>(0, s->Height));
    waehleAlleinAus(*w, QStringLiteral("Suchmaschine"), Element);
    box->setAktiv(Spielmodus);
}
