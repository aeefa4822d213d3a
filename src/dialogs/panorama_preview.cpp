/*
 * Keeps a picture in m_bild the size of the inner area, lets others draw into it through Bild(),
 * and copies it to the screen when painted. Both drawing and painting go through passeBildAn, so
 * the picture fits the inner area before it is used. The zoom lines are painted over it and the
 * hotspot frame is a child widget above it, so neither leaves a trace in m_bild. Mouse events go
 * out as signals after the border has been taken off their point.
 */
#include "dialogs/panorama_preview.h"

#include "elements/input_codes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

Orbikvorschau::Orbikvorschau(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // Qt no longer erases the box before painting, so paintEvent must cover it all: the frame by
    // QFrame, the inside by the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is held, and nothing could react to
    // the bare pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    CmdHotspot = new QPushButton(QStringLiteral("Hot"), this);
    CmdHotspot->setObjectName(QStringLiteral("CmdHotspot"));
    // The frame follows the mouse that the box holds; it never takes the mouse itself.
    CmdHotspot->setAttribute(Qt::WA_TransparentForMouseEvents);
    CmdHotspot->setFocusPolicy(Qt::NoFocus);
    CmdHotspot->hide();
}

QRgb Orbikvorschau::hintergrund()
{
    return qRgb(0x80, 0x80, 0x80);
}

QImage &Orbikvorschau::Bild()
{
    // Whoever draws into the returned picture must call update() as well, as Cls does; drawing
    // alone repaints nothing.
    passeBildAn();
    return m_bild;
}

bool Orbikvorschau::passeBildAn()
{
    // At least one pixel each way, because a painter cannot open an empty image.
    const QSize s = innenGroesse().expandedTo(QSize(1, 1));
    if (m_bild.size() == s)
        return false;
    QImage neu(s, QImage::Format_RGB32);
    neu.fill(hintergrund());
    // The old picture is kept unscaled at the top left: a larger box gains background at the right
    // and bottom, a smaller one cuts the picture off.
    if (!m_bild.isNull()) {
        QPainter p(&neu);
        p.drawImage(0, 0, m_bild);
    }
    m_bild = neu;
    return true;
}

void Orbikvorschau::Cls()
{
    Bild().fill(hintergrund());
    update();
}

QRect Orbikvorschau::hotspotRahmen() const
{
    // The button's geometry counts from the box's outer corner. With the border of 2, a button at
    // (12, 22) is a frame at (10, 20).
    return CmdHotspot->geometry().translated(-contentsRect().topLeft());
}

void Orbikvorschau::setzeHotspotRahmen(const QRect &Rahmen)
{
    CmdHotspot->setGeometry(Rahmen.translated(contentsRect().topLeft()));
}

void Orbikvorschau::zeigeHotspotRahmen()
{
    CmdHotspot->show();
}

void Orbikvorschau::versteckeHotspotRahmen()
{
    CmdHotspot->hide();
}

void Orbikvorschau::zeigeLinien(const std::array<QLine, 4> &Seiten)
{
    Linien = Seiten;
    m_linienSichtbar = true;
    update();
}

void Orbikvorschau::versteckeLinien()
{
    m_linienSichtbar = false;
    update();
}

void Orbikvorschau::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect innen = contentsRect();
    // Lines dragged beyond the inner area must not be painted over the border.
    p.setClipRect(innen);
    p.drawImage(innen.topLeft(), Bild());
    if (m_linienSichtbar) {
        p.translate(innen.topLeft());
        // Black on white dashes show on every picture.
        p.setPen(QPen(Qt::white, 1));
        for (const QLine &l : Linien)
            p.drawLine(l);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        for (const QLine &l : Linien)
            p.drawLine(l);
    }
}

void Orbikvorschau::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Sent only once m_bild has its new size, so a receiver can draw into it at once.
    if (passeBildAn())
        Q_EMIT Resize();
}

QPointF Orbikvorschau::innen(QPointF Punkt) const
{
    return Punkt - QPointF(contentsRect().topLeft());
}

void Orbikvorschau::mousePressEvent(QMouseEvent *event)
{
    const QPointF p = innen(event->position());
    Q_EMIT MouseDown(mausTasten(event->button()), umschaltMaske(event->modifiers()), float(p.x()), float(p.y()));
}

void Orbikvorschau::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = innen(event->position());
    // A move has no button of its own, so the held ones are sent, while press and release name the
    // one that changed.
    Q_EMIT MouseMove(mausTasten(event->buttons()), umschaltMaske(event->modifiers()), float(p.x()), float(p.y()));
}

void Orbikvorschau::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF p = innen(event->position());
    Q_EMIT MouseUp(mausTasten(event->button()), umschaltMaske(event->modifiers()), float(p.x()), float(p.y()));
}

void Orbikvorschau::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a quick pair as a double click; without this that press
    // would be lost, though its release would still be sent.
    mousePressEvent(event);
}
