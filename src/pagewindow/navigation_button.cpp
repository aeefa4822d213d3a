/*
 * Draws a picture as a clickable widget and turns mouse events into signals: a left double click
 * arrives as press, release, double click, release, giving Click, then DblClick, while a shared
 * flag swallows the last release.
 */
#include "pagewindow/navigation_button.h"

#include "elements/input_codes.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

Navigationsbild::Navigationsbild(const QString &Name, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(Name);
    setCursor(zeigerform(99));
    hide();
}

void Navigationsbild::SetzeBild(const QImage &Bild)
{
    m_bild = Bild.isNull() ? QPixmap() : QPixmap::fromImage(Bild);
    if (!m_bild.isNull())
        resize(m_bild.size());
    update();
}

void Navigationsbild::paintEvent(QPaintEvent *)
{
    if (m_bild.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_bild);
}

void Navigationsbild::mousePressEvent(QMouseEvent *event)
{
    // Not passed on to the workspace below, where it would start a rubber band.
    event->accept();
}

void Navigationsbild::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (std::exchange(m_doppelklick, false))
        return;
    if (rect().contains(event->position().toPoint()))
        Q_EMIT Click();
}

void Navigationsbild::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // Set before the signal, so that a slot running its own event loop cannot let the release
    // through as a click.
    m_doppelklick = true;
    Q_EMIT DblClick();
}
