// The mouse on the element controls of a page window: the focus element dragged by its body as
// the centre handle, selecting by a click, the element menu, links followed in play mode, and
// the double click on the selection. The keys on the handles are the selection controller's.

#include "pagewindow/page_window.h"

#include "pagewindow/page_menu_bar.h"
#include "pagewindow/page_play_services.h"
#include "pagewindow/popup_menu.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>


// Turns the mouse on the element controls into drags, selections, links and menus. verbindeElement
// ties one control's four signals to the handlers of its kind. While ziehtAlsFokus accepts the
// element, press, move and release go on to the Fokus_ handlers as handle 8, as if the centre
// handle were held; the release then also deals with the selection and opens the element menu for
// button 2. In play mode a release follows the link of a picture or text and goes no further.
void frmNotePad::verbindeElement(Elementsteuerelement *Element, Maushandler Druck, Maushandler Zug,
                                 Maushandler Loslassen, void (frmNotePad::*Doppelklick)(int))
{
    // Qt does not merge equal connections: wiring the same control twice would run each handler
    // twice per event. With the window as receiver, the connections end with it.
    connect(Element, &Elementsteuerelement::MouseDown, this, Druck);
    connect(Element, &Elementsteuerelement::MouseMove, this, Zug);
    connect(Element, &Elementsteuerelement::MouseUp, this, Loslassen);
    connect(Element, &Elementsteuerelement::DblClick, this, Doppelklick);
}

// ---- the element controls' mouse ---------------------------------------------------------------

void frmNotePad::Image1_MouseDown(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    // Only button 1 starts a drag. A press on an element that is not the focus does nothing yet;
    // it is selected at the release.
    if (Button == 1 && ziehtAlsFokus(QStringLiteral("Bild"), Index))
        Fokus_MouseDown(8, Button, Shift, X, Y, Bildschirmpunkt);
}

void frmNotePad::Label1_MouseDown(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    if (Button == 1 && ziehtAlsFokus(QStringLiteral("Text"), Index))
        Fokus_MouseDown(8, Button, Shift, X, Y, Bildschirmpunkt);
}

void frmNotePad::Orbik1_MouseDown(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    if (Button == 1 && ziehtAlsFokus(QStringLiteral("Panorama"), Index))
        Fokus_MouseDown(8, Button, Shift, X, Y, Bildschirmpunkt);
}

void frmNotePad::Image1_MouseMove(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    // There is no button test here, unlike at the press: moves arrive with whatever button state
    // they have, and Fokus_MouseMove is handed it.
    if (ziehtAlsFokus(QStringLiteral("Bild"), Index))
        Fokus_MouseMove(8, Button, Shift, X, Y, Bildschirmpunkt);
}

void frmNotePad::Label1_MouseMove(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    if (ziehtAlsFokus(QStringLiteral("Text"), Index))
        Fokus_MouseMove(8, Button, Shift, X, Y, Bildschirmpunkt);
}

void frmNotePad::Orbik1_MouseMove(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    if (ziehtAlsFokus(QStringLiteral("Panorama"), Index))
        Fokus_MouseMove(8, Button, Shift, X, Y, Bildschirmpunkt);
}

void frmNotePad::Image1_MouseUp(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    if (Spielmodus) {
        // The slot is tested before Seitendaten is indexed, and the picture before its record is
        // read; without either no link is followed.
        if (istSlot(m_tag) && Seitendaten[m_tag].Bilder.contains(Index))
            FolgeLink(Seitendaten[m_tag].Bilder[Index].Link, QStringLiteral("Bild"), m_tag, Index);
        // Play mode leaves here with or without a link, so it neither changes the selection nor
        // opens the element menu.
        return;
    }
    // The calls below run other code. If the window is destroyed in it, the QPointer turns null
    // and no member may be touched any more.
    const QPointer<frmNotePad> selbst(this);
    // A picture keeps the selection its move ended with.
    if (ziehtAlsFokus(QStringLiteral("Bild"), Index))
        Fokus_MouseUp(8, Button, Shift, X, Y, Bildschirmpunkt);
    else
        SetzAnker(QStringLiteral("Bild"), Index, Shift);
    if (!selbst)
        return;
    // A picture that was not the focus passes through SetzAnker twice, first with the real Shift
    // and then with -1; after a drag only this second call is made.
    SetzAnker(QStringLiteral("Bild"), Index, -1);
    zeigeElementmenue(Button, Bildschirmpunkt);
}

void frmNotePad::Label1_MouseUp(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    if (Spielmodus) {
        if (istSlot(m_tag) && Seitendaten[m_tag].Texte.contains(Index))
            FolgeLink(Seitendaten[m_tag].Texte[Index].Link, QStringLiteral("Text"), m_tag, Index);
        return;
    }
    const QPointer<frmNotePad> selbst(this);
    if (ziehtAlsFokus(QStringLiteral("Text"), Index))
        Fokus_MouseUp(8, Button, Shift, X, Y, Bildschirmpunkt);
    if (!selbst)
        return;
    // Unlike a picture, a text goes to SetzAnker with the real Shift in both cases, also after a
    // drag has ended.
    SetzAnker(QStringLiteral("Text"), Index, Shift);
    zeigeElementmenue(Button, Bildschirmpunkt);
}

void frmNotePad::Orbik1_MouseUp(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    // A panorama follows no link from here; in play mode its release is ignored.
    if (Spielmodus)
        return;
    const QPointer<frmNotePad> selbst(this);
    if (ziehtAlsFokus(QStringLiteral("Panorama"), Index))
        Fokus_MouseUp(8, Button, Shift, X, Y, Bildschirmpunkt);
    if (!selbst)
        return;
    SetzAnker(QStringLiteral("Panorama"), Index, Shift);
    zeigeElementmenue(Button, Bildschirmpunkt);
}

void frmNotePad::Image1_Click(int) {}

void frmNotePad::zeigeEinfuegemenue(const QPoint &Bildschirmpunkt)
{
    // The entries have to be brought up to date before the menu is shown.
    aktualisiereEinfuegenMenue();
    zeigePopup(m_menues->einfuegemenue(), Bildschirmpunkt);
}

void frmNotePad::zeigeElementmenue(int Button, QPointF Bildschirmpunkt)
{
    // Only button 2 brings the menu up. The point is in screen coordinates and is rounded to whole
    // pixels.
    if (Button == 2)
        zeigePopup(m_menues->elementmenue(), Bildschirmpunkt.toPoint());
}

// ---- the centre handle for other code -------------------------------------------------------

void frmNotePad::AnkerMitteMouseDown(int Button, int Shift, qreal X, qreal Y)
{
    // The caller gives no screen point, so the cursor's present position is taken. X and Y are the
    // caller's own and may belong to an earlier moment.
    Fokus_MouseDown(8, Button, Shift, X, Y, QCursor::pos());
}

void frmNotePad::AnkerMitteMouseMove(int Button, int Shift, qreal X, qreal Y)
{
    Fokus_MouseMove(8, Button, Shift, X, Y, QCursor::pos());
}

void frmNotePad::AnkerMitteMouseUp(int Button, int Shift, qreal X, qreal Y)
{
    Fokus_MouseUp(8, Button, Shift, X, Y, QCursor::pos());
}

// ---- double click on the handles ----------------------------------------------------

void frmNotePad::Fokus_DblClick(int)
{
    // Which handle was hit does not matter: the kind of the focus element chooses the dialog. Any
    // other kind, such as a search box, does nothing, and the handlers called here do nothing in
    // play mode.
    if (fokusTyp() == QLatin1String("Bild"))
        Image1_DblClick(fokusNr());
    else if (fokusTyp() == QLatin1String("Text"))
        Label1_DblClick(fokusNr());
    else if (fokusTyp() == QLatin1String("Panorama"))
        Orbik1_DblClick(fokusNr());
}
