// The page window's inserts: the mouse on its free workspace and the files dropped on it, which
// its insert tool (insert_tool.h) runs, and the batch insert.

#include "pagewindow/page_window.h"

#include "pagewindow/insert_tool.h"

void frmNotePad::baueEinfuegewerkzeug()
{
    m_einfuegen = new InsertTool(teile(), *m_auswahl, *this);
}

void frmNotePad::leereEinfuegewerkzeug()
{
    m_einfuegen->leere();
}

void frmNotePad::PicWorkspace_MouseDown(int Button, int Shift, qreal X, qreal Y)
{
    m_einfuegen->MouseDown(Button, Shift, X, Y);
}

void frmNotePad::PicWorkspace_MouseMove(int Button, int Shift, qreal X, qreal Y)
{
    m_einfuegen->MouseMove(Button, Shift, X, Y);
}

void frmNotePad::PicWorkspace_MouseUp(int Button, int Shift, qreal X, qreal Y)
{
    m_einfuegen->MouseUp(Button, Shift, X, Y);
}

void frmNotePad::PicWorkspace_OLEDragDrop(const QMimeData *Data, qreal X, qreal Y)
{
    m_einfuegen->OLEDragDrop(Data, X, Y);
}

bool frmNotePad::FuegeElementEin(const QString &Werkzeug, const Rechteck &Bereich)
{
    return m_einfuegen->FuegeElementEin(Werkzeug, Bereich);
}

void frmNotePad::starteBilderstapel(const QStringList &Pfade, qint32 left, qint32 top)
{
    m_einfuegen->starteBilderstapel(Pfade, left, top);
}

void frmNotePad::tmrBilderEinfuegen_Timer()
{
    m_einfuegen->tmrBilderEinfuegen_Timer();
}

bool frmNotePad::batchWartet() const
{
    return m_einfuegen->batchWartet();
}
