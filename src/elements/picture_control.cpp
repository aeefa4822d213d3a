#include "elements/picture_control.h"

#include <QPaintEvent>
#include <QPen>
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

void Bildelement::SetzeFehlendeDatei(const QString &Name)
{
    if (m_fehlt == Name)
        return;
    m_fehlt = Name;
    setToolTip(Name.isEmpty() ? QString() : fehlttext(Name));
    update();
}

QString Bildelement::fehlttext(const QString &Name)
{
    return QStringLiteral("Bild fehlt:") + QLatin1Char('\n') + Name;
}

void Bildelement::paintEvent(QPaintEvent *event)
{
    if (!m_fehlt.isEmpty() && width() > 0 && height() > 0) {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xe0, 0xe0, 0xe0));
        QPen rand(QColor(0x80, 0x80, 0x80));
        rand.setStyle(Qt::DashLine);
        p.setPen(rand);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWrapAnywhere, fehlttext(m_fehlt));
        return;
    }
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
