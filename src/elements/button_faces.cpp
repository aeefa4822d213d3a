#include "elements/button_faces.h"

#include "elements/dialog_look.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

namespace {

constexpr int kKappe = 20; // width of each end cap of a template
const QColor kSchriftFarbe(0x20, 0x18, 0x08);

// Without the template files the faces still have something to stand on.
QImage ersatzVorlage(bool inaktiv)
{
    QImage img(86, 31, QImage::Format_ARGB32_Premultiplied);
    img.fill(inaktiv ? QColor(0xd8, 0xd8, 0xd8) : QColor(0xe2, 0xcf, 0xa6));
    QPainter p(&img);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}

QImage vorlage(bool inaktiv)
{
    const QImage img = DialogBild(QLatin1String(inaktiv ? dialogbild::ButtonVorlageInaktiv : dialogbild::ButtonVorlage));
    return img.isNull() ? ersatzVorlage(inaktiv) : img;
}

QImage leereFlaeche(QSize s)
{
    QImage img(s.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QFont fett(QFont f)
{
    f.setBold(true);
    return f;
}

// Prints `text` with its top left corner at (x, y), as a picture box prints at its
// current position.
void drucke(QPainter &p, const QFont &f, double x, double y, const QString &text, const QColor &farbe)
{
    const QFontMetrics fm(f);
    p.setFont(f);
    p.setPen(farbe);
    p.drawText(QPoint(rundePixel(x), rundePixel(y) + fm.ascent()), text);
}

} // namespace

GrafikButton::GrafikButton(const QString &caption, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(caption);
    setFocusPolicy(Qt::StrongFocus);
}

void GrafikButton::setStandardknopf(bool an)
{
    if (an == m_standard)
        return;
    m_standard = an;
    QObject::disconnect(m_fokusWechsel);
    // Where the focus goes decides whether the frame shows.
    if (an)
        m_fokusWechsel = connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
    update();
}

bool GrafikButton::zeigtFokus() const
{
    if (hasFocus())
        return true;
    if (!m_standard || !isEnabled() || !isActiveWindow())
        return false;
    const QWidget *fokus = QApplication::focusWidget();
    return fokus && fokus->window() == window() && !qobject_cast<const QAbstractButton *>(fokus);
}

void GrafikButton::setPicture(const QPixmap &p)
{
    m_picture = p;
    update();
}

void GrafikButton::setDisabledPicture(const QPixmap &p)
{
    m_disabled = p;
    update();
}

void GrafikButton::setDownPicture(const QPixmap &p)
{
    m_down = p;
    update();
}

QSize GrafikButton::sizeHint() const
{
    if (!m_picture.isNull())
        return m_picture.deviceIndependentSize().toSize();
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(text()) + 16, fm.height() + 12);
}

void GrafikButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QPixmap bild = m_picture;
    if (!isEnabled() && !m_disabled.isNull())
        bild = m_disabled;
    else if (isEnabled() && isChecked() && !m_down.isNull())
        bild = m_down;

    if (bild.isNull()) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.text = text();
        opt.icon = icon();
        opt.iconSize = iconSize();
        if (isDown() || isChecked())
            opt.state |= QStyle::State_Sunken;
        else
            opt.state |= QStyle::State_Raised;
        if (m_standard && zeigtFokus())
            opt.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
        return;
    }

    const QSize bs = bild.deviceIndependentSize().toSize();
    QPoint pos((width() - bs.width()) / 2, (height() - bs.height()) / 2);
    if (isDown())
        pos += QPoint(1, 1);
    if (!text().isEmpty()) {
        // A picture with a caption: the picture above, the caption at the bottom.
        const QFontMetrics fm(font());
        pos.setY(qMax(0, (height() - fm.height() - bs.height()) / 2));
        p.drawPixmap(pos, bild);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(rect().adjusted(2, 0, -2, -2), Qt::AlignHCenter | Qt::AlignBottom, text());
    } else {
        p.drawPixmap(pos, bild);
    }
    if (zeigtFokus()) {
        QStyleOptionFocusRect fr;
        fr.initFrom(this);
        fr.rect = rect().adjusted(5, 5, -5, -5);
        // A default button shows its frame also when the focus came by a click or by the program.
        if (m_standard)
            fr.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
    }
}

QCursor buttonZeiger()
{
    return QCursor(Qt::PointingHandCursor);
}

QImage zeichneButtonFlaeche(const QImage &vorlage, QSize groesse, QFont schrift, const QString &caption,
                            const QColor &farbe)
{
    QImage face = leereFlaeche(groesse);
    QPainter p(&face);
    const int w = face.width();
    const int h = face.height();
    const int tw = vorlage.width();
    const int th = vorlage.height();
    if (tw > 0 && th > 0 && w < 2 * kKappe) {
        // A button narrower than its two caps (the editing dialog's "<") gets the whole
        // template squeezed to its width: the caps side by side would overlap and cut each
        // other off.
        p.drawImage(QRect(0, 0, w, h), vorlage, QRect(0, 0, tw, th));
    } else if (tw > 0 && th > 0) {
        // The caps keep their width; only the middle is stretched sideways. Plain
        // sampling, so the caps' pixels come over unchanged.
        p.drawImage(QRect(0, 0, kKappe, h), vorlage, QRect(0, 0, kKappe, th));
        if (w - 2 * kKappe > 0 && tw - 2 * kKappe > 0)
            p.drawImage(QRect(kKappe, 0, w - 2 * kKappe, h), vorlage, QRect(kKappe, 0, tw - 2 * kKappe, th));
        p.drawImage(QRect(w - kKappe, 0, kKappe, h), vorlage, QRect(tw - kKappe, 0, kKappe, th));
    }
    schrift = fett(schrift);
    const QFontMetrics fm(schrift);
    drucke(p, schrift, (w - fm.horizontalAdvance(caption)) / 2.0, (h - fm.height()) / 2.0, caption, farbe);
    return face;
}

QImage zeichneInaktivFlaeche(const QImage &vorlageInaktiv, QFont schrift, const QString &caption)
{
    QImage face = leereFlaeche(vorlageInaktiv.size());
    QPainter p(&face);
    p.drawImage(0, 0, vorlageInaktiv);
    schrift = fett(schrift);
    const QFontMetrics fm(schrift);
    const int cx = rundePixel((face.width() - fm.horizontalAdvance(caption)) / 2.0);
    const int cy = rundePixel((face.height() - fm.height()) / 2.0);
    drucke(p, schrift, cx + 1, cy + 1, caption, QColor(0xff, 0xff, 0xff));
    drucke(p, schrift, cx, cy, caption, QColor(0x40, 0x40, 0x40));
    return face;
}

QImage zeichneFlacheFlaeche(const QImage &vorlageInaktiv, QSize buttonGroesse, QFont schrift, const QString &caption)
{
    QImage face = leereFlaeche(vorlageInaktiv.size());
    QPainter p(&face);
    p.drawImage(0, 0, vorlageInaktiv);
    schrift = fett(schrift);
    const QFontMetrics fm(schrift);
    drucke(p, schrift, (buttonGroesse.width() - fm.horizontalAdvance(caption)) / 2.0,
           (buttonGroesse.height() - fm.height()) / 2.0, caption, QColor(0, 0, 0));
    return face;
}

// The face of a chosen (checked) button: the normal face a shade darker, pressed in by a
// sunken edge, so that a chosen option or a pressed-down switch is seen as chosen and is never
// taken for a disabled one.
QImage zeichneGedruecktFlaeche(const QImage &flaeche)
{
    QImage face = flaeche.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&face);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(face.rect(), QColor(0, 0, 0, 60));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const int w = face.width(), h = face.height();
    if (w >= 4 && h >= 4) {
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawLine(0, 0, w - 1, 0);
        p.drawLine(0, 0, 0, h - 1);
        p.drawLine(1, 1, w - 2, 1);
        p.drawLine(1, 1, 1, h - 2);
        p.setPen(QColor(0xff, 0xff, 0xff));
        p.drawLine(0, h - 1, w - 1, h - 1);
        p.drawLine(w - 1, 0, w - 1, h - 1);
    }
    return face;
}

void ZeichneButtons(QWidget *Formular)
{
    if (!Formular)
        return;
    // The faces' font: the button's face name at the dialogs' usual size.
    const qreal punkt = dialogSchrift(8.25, true).pointSizeF();
    const QImage aktiv = vorlage(false);
    const QImage inaktiv = vorlage(true);
    const auto buttons = Formular->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons) {
        if (qobject_cast<QToolButton *>(b))
            continue;
        b->setCursor(buttonZeiger());
        auto *g = qobject_cast<GrafikButton *>(b);
        if (!g || g->Tag == QLatin1String("ichnicht"))
            continue;
        const QString caption = g->text();
        QFont schrift = g->font();
        schrift.setPointSizeF(punkt);
        const QImage flaeche = zeichneButtonFlaeche(aktiv, g->size(), schrift, caption, kSchriftFarbe);
        // A caption wider than the disabled template is drawn on the template stretched to the
        // button's width, so that it is read whole on a disabled button too.
        QImage inaktivVorlage = inaktiv;
        if (QFontMetrics(fett(schrift)).horizontalAdvance(caption) + 8 > inaktiv.width() && g->width() > inaktiv.width())
            inaktivVorlage = inaktiv.scaled(g->width(), inaktiv.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage grau = zeichneInaktivFlaeche(inaktivVorlage, schrift, caption);
        g->setText(QString());
        g->setAccessibleName(caption);
        g->setPicture(QPixmap::fromImage(flaeche));
        g->setDisabledPicture(QPixmap::fromImage(grau));
        if (g->Tag == QLatin1String("flach"))
            g->setPicture(QPixmap::fromImage(zeichneFlacheFlaeche(inaktiv, g->size(), schrift, caption)));
        // Option buttons and switches show when they are chosen.
        if (g->isCheckable())
            g->setDownPicture(QPixmap::fromImage(zeichneGedruecktFlaeche(g->Picture().toImage())));
        g->update();
    }
}
