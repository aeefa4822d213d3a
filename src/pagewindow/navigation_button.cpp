#include "pagewindow/navigation_button.h"

#include "elements/input_codes.h"

#include <QPainter>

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
