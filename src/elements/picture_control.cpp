#include "elements/picture_control.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// Above this many pixels no screen copy is kept (64 MB); such a control stretches the part it
// repaints each time.
constexpr qint64 kGroessteBildschirmkopie = qint64(16) << 20;

} // namespace

Bildelement::Bildelement(QWidget *parent)
    : Elementsteuerelement(parent)
{
    setObjectName(QStringLiteral("Image1"));
    // Where there is no picture the page shows through.
    setAttribute(Qt::WA_NoSystemBackground);
}

void Bildelement::SetzePicture(const QImage &Bild)
{
    m_bild = Bild;
    m_bereit = QPixmap();
    update();
}

void Bildelement::paintEvent(QPaintEvent *event)
{
    if (m_bild.isNull() || width() < 1 || height() < 1)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (qint64(width()) * height() > kGroessteBildschirmkopie) {
        m_bereit = QPixmap();
        p.setClipRect(event->rect());
        p.drawImage(rect(), m_bild);
        return;
    }
    if (m_bereit.size() != size()) {
        m_bereit = QPixmap::fromImage(m_bild.size() == size()
                                          ? m_bild
                                          : m_bild.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    p.drawPixmap(event->rect(), m_bereit, event->rect());
}
