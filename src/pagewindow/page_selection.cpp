// The page window's selection as the window's events and other code reach it: the element
// controls by kind, and the selection's events and state, which its selection controller keeps.

#include "pagewindow/page_window.h"

#include "pagewindow/selection_controller.h"

// Passes the selection's calls on to two helpers: m_teile finds the controls, m_auswahl keeps the
// list, the frame, the lock and a running drag. These methods store nothing themselves, so mouse
// handlers, timer and other code work on the same selection. Neither pointer is tested for null,
// so both helpers must exist before the first event arrives.
QWidget *frmNotePad::steuerelement(const QString &Typ, int Nr) const
{
    return m_teile->steuerelement(Typ, Nr);
}

QWidget *frmNotePad::steuerelement(Elementart Art, int Nr) const
{
    return m_teile->steuerelement(Art, Nr);
}

void frmNotePad::SetzAnker(const QString &Typ, qint32 bi, int Shift)
{
    m_auswahl->SetzAnker(Typ, bi, Shift);
}

void frmNotePad::BerechneAuswahlRahmen(qint32 &Left, qint32 &Top, qint32 &Width, qint32 &Height)
{
    // All four arguments are references: what the controller writes into them reaches the caller.
    m_auswahl->BerechneAuswahlRahmen(Left, Top, Width, Height);
}

void frmNotePad::SetzAnkerAlt(qint32 aLeft, qint32 aTop, qint32 aWidth, qint32 aHeight)
{
    m_auswahl->SetzAnkerAlt(aLeft, aTop, aWidth, aHeight);
}

const DynArray<AuswahlEintrag> &frmNotePad::auswahlListe() const
{
    // The caller gets a reference, not a copy, so a selection call made while walking the list may
    // change it underfoot. Font_Change collects its numbers first.
    return m_auswahl->liste();
}

const Rechteck &frmNotePad::auswahlrahmen() const
{
    return m_auswahl->rahmen();
}

bool frmNotePad::auswahlGesperrt() const
{
    return m_auswahl->gesperrt();
}

void frmNotePad::PicWorkspace_Click()
{
    m_auswahl->klick();
}

void frmNotePad::Fokus_MouseDown(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    // Index is the handle; 8 is the centre one, which the element controls also use when dragged
    // by their body.
    m_auswahl->Fokus_MouseDown(Index, Button, Shift, X, Y, Bildschirmpunkt);
}

void frmNotePad::Fokus_MouseMove(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    m_auswahl->Fokus_MouseMove(Index, Button, Shift, X, Y, Bildschirmpunkt);
}

void frmNotePad::Fokus_MouseUp(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    m_auswahl->Fokus_MouseUp(Index, Button, Shift, X, Y, Bildschirmpunkt);
}

void frmNotePad::Fokus_KeyDown(int Index, int KeyCode, int Shift)
{
    m_auswahl->Fokus_KeyDown(Index, KeyCode, Shift);
}

void frmNotePad::Timer2_Timer()
{
    m_auswahl->Timer2_Timer();
}

bool frmNotePad::ziehtGerade() const
{
    return m_auswahl->ziehtGerade();
}
