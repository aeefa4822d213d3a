#include "pagewindow/page_workspace.h"

#include "elements/input_codes.h"
#include "elements/served_wait.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

Arbeitsflaeche::Arbeitsflaeche(Arbeitsflaechenfenster &Fenster, QWidget *parent)
    : QWidget(parent)
    , m_fenster(Fenster)
{
    setObjectName(QStringLiteral("PicWorkspace"));
    // The window paints every pixel of the part to be repainted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
}

void Arbeitsflaeche::paintEvent(QPaintEvent *event)
{
    // No serving of the windows under this painter (the background is read on a call of its own).
    const ServingPaused keinDienst;
    QPainter p(this);
    m_fenster.PicWorkspace_Paint(p, event->rect());
}

void Arbeitsflaeche::mousePressEvent(QMouseEvent *event)
{
    m_gedrueckt |= event->button();
    const QPointF p = event->position();
    m_fenster.PicWorkspace_MouseDown(mausTasten(event->button()), umschaltMaske(event->modifiers()), p.x(), p.y());
}

void Arbeitsflaeche::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    m_fenster.PicWorkspace_MouseMove(mausTasten(event->buttons()), umschaltMaske(event->modifiers()), p.x(), p.y());
}

void Arbeitsflaeche::mouseReleaseEvent(QMouseEvent *event)
{
    const bool warGedrueckt = m_gedrueckt.testFlag(event->button());
    m_gedrueckt &= ~event->button();
    const QPointF p = event->position();
    m_fenster.PicWorkspace_MouseUp(mausTasten(event->button()), umschaltMaske(event->modifiers()), p.x(), p.y());
    // The click follows the release that ends a press on the workspace.
    if (warGedrueckt && rect().contains(p.toPoint()))
        m_fenster.PicWorkspace_Click();
}

void Arbeitsflaeche::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void Arbeitsflaeche::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void Arbeitsflaeche::dropEvent(QDropEvent *event)
{
    const QPointF p = event->position();
    m_fenster.PicWorkspace_OLEDragDrop(event->mimeData(), p.x(), p.y());
    event->acceptProposedAction();
}

Rahmenebene::Rahmenebene(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Rueckmeldung"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

QRect Rahmenebene::flaeche(const Rechteck &r)
{
    // A 2-pixel pen centred on the outline reaches one pixel outside it.
    return QRect(r.Left, r.Top, r.Width, r.Height).normalized().adjusted(-2, -2, 2, 2);
}

void Rahmenebene::ZeigeRahmen(const Rechteck &Rahmen)
{
    if (m_rahmen)
        update(flaeche(*m_rahmen));
    m_rahmen = Rahmen;
    update(flaeche(Rahmen));
}

void Rahmenebene::loescheRahmen()
{
    if (!m_rahmen)
        return;
    update(flaeche(*m_rahmen));
    m_rahmen.reset();
}

void Rahmenebene::paintEvent(QPaintEvent *)
{
    if (!m_rahmen)
        return;
    QPainter p(this);
    // White in difference mode inverts every pixel under the outline.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    const Rechteck &r = *m_rahmen;
    p.drawRect(QRectF(r.Left, r.Top, r.Width, r.Height));
}
