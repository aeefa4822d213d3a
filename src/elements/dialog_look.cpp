#include "elements/dialog_look.h"

#include "platform/rounding.h"

#include <QBrush>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <cmath>

QFont dialogSchrift(qreal punkt, bool fett, bool unterstrichen)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(punkt);
    f.setBold(fett);
    f.setUnderline(unterstrichen);
    return f;
}

int rundePixel(double v)
{
    return rundeGerade(v);
}

QString anzeigeZeilen(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void passeBreiteAn(QLabel *label, int rechterRand)
{
    const QFontMetrics fm(label->font());
    const int noetig = fm.horizontalAdvance(label->text()) + 2 * label->frameWidth() + 2;
    if (noetig <= label->width())
        return;
    label->resize(qMax(label->width(), qMin(noetig, rechterRand - label->x())), label->height());
}

void faerbe(QWidget *w, QPalette::ColorRole rolle, const QColor &farbe)
{
    QPalette pal = w->palette();
    pal.setColor(rolle, farbe);
    w->setPalette(pal);
}

void kachleDialogtextur(QWidget *Dialog)
{
    const QImage textur = DialogBild(QLatin1String(dialogbild::Hintergrund));
    if (textur.isNull())
        return;
    QPalette pal = Dialog->palette();
    pal.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(textur)));
    Dialog->setPalette(pal);
    Dialog->setAutoFillBackground(true);
}
