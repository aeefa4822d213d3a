/*
 * Turns mouse events into signals that carry the control's index, so one receiver can tell many
 * controls apart. Positions go out both relative to the control and on the screen. The handlers do
 * not call the base class, so the events stay accepted and do not travel on to the parent.
 */
#include "elements/element_control.h"

#include "elements/input_codes.h"

#include <QMouseEvent>

Elementsteuerelement::Elementsteuerelement(QWidget *parent)
    : QWidget(parent)
{
    setCursor(zeigerform(m_zeiger));
}

void Elementsteuerelement::SetzeMousePointer(int Zeiger)
{
    m_zeiger = Zeiger;
    setCursor(zeigerform(Zeiger));
}

void Elementsteuerelement::mousePressEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    Q_EMIT MouseDown(m_index, mausTasten(event->button()), umschaltMaske(event->modifiers()), p.x(), p.y(),
                     event->globalPosition());
}

void Elementsteuerelement::mouseMoveEvent(QMouseEvent *event)
{
    // A move reports all buttons held, whereas press and release report the one that changed.
    const QPointF p = event->position();
    Q_EMIT MouseMove(m_index, mausTasten(event->buttons()), umschaltMaske(event->modifiers()), p.x(), p.y(),
                     event->globalPosition());
}

void Elementsteuerelement::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    Q_EMIT MouseUp(m_index, mausTasten(event->button()), umschaltMaske(event->modifiers()), p.x(), p.y(),
                   event->globalPosition());
}

// Qt delivers the second press here instead of to mousePressEvent, so a double click gives one
// MouseDown but two MouseUp.
void Elementsteuerelement::mouseDoubleClickEvent(QMouseEvent *)
{
    Q_EMIT DblClick(m_index);
}
