/*
 * Keeps the grid in an off-screen image, so a repaint only copies the exposed part of it and
 * nothing is drawn anew. Mouse events go to whichever callbacks are set, and a left press is
 * followed until it becomes a drag.
 */
#include "browser/thumb_grid_widget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

GitterFlaeche::GitterFlaeche(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // One pixel keeps the image valid for fill and painting before the first resize; resizeEvent
    // holds the same minimum.
    m_bild = QImage(1, 1, QImage::Format_RGB32);
    m_bild.fill(hintergrund());
}

void GitterFlaeche::leere()
{
    m_bild.fill(hintergrund());
}

void GitterFlaeche::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.drawImage(event->rect(), m_bild, event->rect());
}

void GitterFlaeche::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize s = size().expandedTo(QSize(1, 1));
    if (s == m_bild.size())
        return;
    QImage neu(s, QImage::Format_RGB32);
    neu.fill(hintergrund());
    QPainter p(&neu);
    p.drawImage(0, 0, m_bild);
    // The painter has to let go of neu before the image is moved away.
    p.end();
    m_bild = std::move(neu);
}

void GitterFlaeche::mousePressEvent(QMouseEvent *event)
{
    m_druckOrt = event->position().toPoint();
    m_ziehbereit = event->button() == Qt::LeftButton;
    if (beiDruck)
        beiDruck(event);
}

void GitterFlaeche::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_ziehbereit = false;
    if (beiLoslassen)
        beiLoslassen(event);
}

void GitterFlaeche::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_ziehbereit = false;
    if (beiDoppelklick)
        beiDoppelklick(event);
}

void GitterFlaeche::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_ziehbereit || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - m_druckOrt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the callback, so one press starts at most one drag.
    m_ziehbereit = false;
    if (beiZiehen)
        beiZiehen();
}

void GitterFlaeche::wheelEvent(QWheelEvent *event)
{
    if (beiRad)
        beiRad(event);
    else
        QWidget::wheelEvent(event);
}
