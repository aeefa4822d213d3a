// The mouse on the element controls of a page window and the keys on its handles: the focus
// element dragged by its body as the centre handle, selecting by a click, the element menu,
// links followed in play mode, and the arrow keys and Enter on the selection.

#include "pagewindow/page_window.h"

#include "base/program_options.h"
#include "elements/selection_handle.h"
#include "pagewindow/page_play_services.h"
#include "pagewindow/popup_menu.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>

#include <algorithm>

namespace {

// The key codes of the keys the handles act on.
constexpr int tasteEnter = 13;
constexpr int tasteLinks = 37;
constexpr int tasteHoch = 38;
constexpr int tasteRechts = 39;
constexpr int tasteRunter = 40;

// The bits of the key mask.
constexpr int mitShift = 1;
constexpr int mitStrg = 2;

// The point from which a keyboard gesture pulls its handle.
constexpr qreal tastenstart = 100;

} // namespace

void frmNotePad::verbindeElement(Elementsteuerelement *Element, Maushandler Druck, Maushandler Zug,
                                 Maushandler Loslassen, void (frmNotePad::*Doppelklick)(int))
{
    connect(Element, &Elementsteuerelement::MouseDown, this, Druck);
    connect(Element, &Elementsteuerelement::MouseMove, this, Zug);
    connect(Element, &Elementsteuerelement::MouseUp, this, Loslassen);
    connect(Element, &Elementsteuerelement::DblClick, this, Doppelklick);
}

// ---- the element controls' mouse ---------------------------------------------------------------

void frmNotePad::Image1_MouseDown(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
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
        if (istSlot(m_tag) && Seitendaten[m_tag].Bilder.contains(Index))
            FolgeLink(Seitendaten[m_tag].Bilder[Index].Link, QStringLiteral("Bild"), m_tag, Index);
        return;
    }
    const QPointer<frmNotePad> selbst(this);
    // A picture keeps the selection its move ended with.
    if (ziehtAlsFokus(QStringLiteral("Bild"), Index))
        Fokus_MouseUp(8, Button, Shift, X, Y, Bildschirmpunkt);
    else
        SetzAnker(QStringLiteral("Bild"), Index, Shift);
    if (!selbst)
        return;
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
    SetzAnker(QStringLiteral("Text"), Index, Shift);
    zeigeElementmenue(Button, Bildschirmpunkt);
}

void frmNotePad::Orbik1_MouseUp(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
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

void frmNotePad::zeigeElementmenue(int Button, QPointF Bildschirmpunkt)
{
    if (Button == 2)
        zeigePopup(*mnuTextChapter, Bildschirmpunkt.toPoint());
}

// ---- the centre handle for other code -------------------------------------------------------

void frmNotePad::AnkerMitteMouseDown(int Button, int Shift, qreal X, qreal Y)
{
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

// ---- keys and double click on the handles ----------------------------------------------------

void frmNotePad::Fokus_KeyDown(int, int KeyCode, int Shift)
{
    // No selection shown, or the handles put away by a mouse gesture: the key does nothing.
    if (!Fokus[1]->Visible())
        return;
    // A key while the mouse moves the selection would pull it from the mouse's start point.
    if (ZiehenAktiv)
        return;
    if (KeyCode == tasteEnter) {
        Fokus_DblClick(1);
        return;
    }
    if (KeyCode < tasteLinks || KeyCode > tasteRunter || Shift < 0 || Shift > (mitShift | mitStrg))
        return;

    const bool waagrecht = KeyCode == tasteLinks || KeyCode == tasteRechts;
    const int richtung = KeyCode == tasteLinks || KeyCode == tasteHoch ? -1 : 1;
    const bool raster = Optionen.RasterBenutzen != 0;
    const qint64 schritt = !raster ? 1 : (waagrecht ? Optionen.RasterBreite : Optionen.RasterHoehe);
    const bool groesse = (Shift & mitShift) != 0;
    const bool text = FokusTyp == QLatin1String("Text");
    // Shift resizes by the right or the bottom edge; a text by ten or twenty steps.
    const bool fuenffach = (Shift & mitStrg) != 0;
    qint64 schritte = fuenffach ? 5 : 1;
    if (groesse && text)
        schritte = fuenffach ? 20 : 10;
    const int anfasser = !groesse ? 8 : (waagrecht ? 3 : 5);
    const qint64 weg = richtung * schritte * schritt;
    tastaturZug(anfasser, waagrecht ? weg : 0, waagrecht ? 0 : weg, groesse && text);
}

void frmNotePad::tastaturZug(int Anfasser, qint64 dx, qint64 dy, bool TextGroesse)
{
    // A grid of absurd size still gives a point the drag can hold.
    constexpr qint64 weit = qint64(1) << 24;
    const qreal zielX = tastenstart + qreal(std::clamp(dx, -weit, weit));
    const qreal zielY = tastenstart + qreal(std::clamp(dy, -weit, weit));

    const QPointer<frmNotePad> selbst(this);
    TastaturZiehen = -1;
    Fokus_MouseDown(Anfasser, 0, 0, tastenstart, tastenstart, QPointF());
    // The text's font follows its box while the keys resize it.
    if (TextGroesse && istSlot(m_tag) && Seitendaten[m_tag].Texte.contains(FokusNr))
        Seitendaten[m_tag].Texte[FokusNr].Groessenverhalten = 1;
    Fokus_MouseMove(Anfasser, 0, 0, zielX, zielY, QPointF());
    Fokus_MouseUp(Anfasser, 0, 0, tastenstart, tastenstart, QPointF());
    if (selbst)
        TastaturZiehen = 0;
}

void frmNotePad::Fokus_DblClick(int)
{
    if (FokusTyp == QLatin1String("Bild"))
        Image1_DblClick(FokusNr);
    else if (FokusTyp == QLatin1String("Text"))
        Label1_DblClick(FokusNr);
    else if (FokusTyp == QLatin1String("Panorama"))
        Orbik1_DblClick(FokusNr);
}
