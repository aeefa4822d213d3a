/*
 * Creates the controls that dialogs share and gives them a common look. The control makers
 * construct a child of the given parent, which then owns it, and pass it through one helper that
 * names and places it before values are set. Colour changes copy a widget's palette, alter it and
 * set it back. Text measurements use the font a label has at that moment, so fonts and captions
 * must be final before widths are fitted or slider rows are laid out.
 */
#include "elements/dialog_look.h"

#include "elements/button_faces.h"
#include "platform/rounding.h"

#include <QBrush>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QSlider>
#include <QWidget>

#include <algorithm>
#include <cmath>

QFont dialogSchrift(qreal punkt, bool fett, bool unterstrichen)
{
    QFont f(QStringLiteral("Sans Serif"));
    // The hint lets Qt choose another sans-serif face when no installed family matches the name.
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
    // Pairs go first: replacing single CRs first would turn CR LF into two line feeds and show an
    // extra blank line.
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
    // The outer maximum keeps the label from shrinking when the limit lies left of its present
    // edge. A label at x 10, 50 wide, needing 80 with the limit at 70, becomes min(80, 60) = 60
    // wide.
    label->resize(qMax(label->width(), qMin(noetig, rechterRand - label->x())), label->height());
}

void faerbe(QWidget *w, QPalette::ColorRole rolle, const QColor &farbe)
{
    QPalette pal = w->palette();
    pal.setColor(rolle, farbe);
    w->setPalette(pal);
}

Titelleiste baueTitelleiste(QWidget *parent, const QString &Text, const QString &Titelname, const QString &Bildname)
{
    auto *titel = new QLabel(Text, parent);
    titel->setObjectName(Titelname);
    // A plain label does not paint its background, so the dark blue would not show without this.
    titel->setAutoFillBackground(true);
    QPalette tp = titel->palette();
    tp.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    tp.setColor(QPalette::WindowText, Qt::white);
    titel->setPalette(tp);

    auto *bild = new QLabel(parent);
    bild->setObjectName(Bildname);
    bild->setPixmap(QPixmap::fromImage(Fensterbild(QStringLiteral("XButton"))));
    bild->setFixedSize(12, 12);
    return {titel, bild};
}

void kachleDialogtextur(QWidget *Dialog)
{
    const QImage textur = DialogBild(QLatin1String(dialogbild::Hintergrund));
    // Without a texture the dialog keeps its palette and fill setting as they were.
    if (textur.isNull())
        return;
    QPalette pal = Dialog->palette();
    pal.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(textur)));
    Dialog->setPalette(pal);
    Dialog->setAutoFillBackground(true);
}

// ---- building a dialog's controls ---------------------------------------------------------------

namespace {

template <class W>
W *benennePlatziere(W *w, const QString &name, const QRect &ort)
{
    if (!name.isEmpty())
        w->setObjectName(name);
    // A rectangle counts as null when its width and height are both 0, whatever its position, so
    // QRect(5, 5, 0, 0) moves nothing.
    if (!ort.isNull())
        w->setGeometry(ort);
    return w;
}

} // namespace

GrafikButton *dialogKnopf(QWidget *parent, const QString &name, const QString &caption, const QRect &ort)
{
    return benennePlatziere(new GrafikButton(caption, parent), name, ort);
}

GrafikButton *dialogKnopf(QWidget *parent, const QString &name, const QString &caption, QSize feste)
{
    GrafikButton *b = dialogKnopf(parent, name, caption);
    b->setFixedSize(feste);
    return b;
}

// Hands back the same button, so the call can wrap the one that creates it.
GrafikButton *mitEigenemBild(GrafikButton *knopf, const QPixmap &bild)
{
    knopf->Tag = QStringLiteral("ichnicht");
    knopf->setPicture(bild);
    return knopf;
}

QLabel *dialogLabel(QWidget *parent, const QString &text, const QRect &ort, const QString &name)
{
    return benennePlatziere(new QLabel(text, parent), name, ort);
}

QLineEdit *dialogFeld(QWidget *parent, const QString &name, const QString &text, const QRect &ort)
{
    return benennePlatziere(new QLineEdit(text, parent), name, ort);
}

QCheckBox *dialogKasten(QWidget *parent, const QString &name, const QString &text, bool an, const QRect &ort)
{
    auto *c = benennePlatziere(new QCheckBox(text, parent), name, ort);
    // Set before the caller holds the pointer, so slots it connects later do not see this first
    // change.
    c->setChecked(an);
    return c;
}

QRadioButton *dialogOption(QWidget *parent, const QString &name, const QString &text, bool an, const QRect &ort)
{
    auto *o = benennePlatziere(new QRadioButton(text, parent), name, ort);
    // Option buttons with the same parent exclude one another by default, so when several are made
    // with `an` true, the last one stays on.
    o->setChecked(an);
    return o;
}

QRadioButton *dialogOption(QWidget *parent, const QString &name, const QString &text, QButtonGroup *gruppe, int id,
                           const QRect &ort)
{
    auto *o = benennePlatziere(new QRadioButton(text, parent), name, ort);
    // The group makes its buttons exclusive whatever their parents are. An id of -1 makes Qt
    // assign a negative id of its own. The button starts unchecked, so the caller picks the
    // initial choice.
    gruppe->addButton(o, id);
    return o;
}

QGroupBox *dialogGruppe(QWidget *parent, const QString &name, const QString &titel, const QRect &ort)
{
    return benennePlatziere(new QGroupBox(titel, parent), name, ort);
}

QSlider *dialogRegler(QWidget *parent, const QString &name, Qt::Orientation richtung, const Reglerbereich &bereich,
                      const QRect &ort)
{
    auto *s = benennePlatziere(new QSlider(richtung, parent), name, ort);
    // The range must come before the value, which Qt clamps to the current range: with the default
    // upper limit of 99, a start of 150 in 0..200 would be cut to 99.
    s->setRange(bereich.min, bereich.max);
    s->setValue(bereich.wert);
    s->setSingleStep(1);
    s->setPageStep(bereich.seite);
    if (bereich.teilung > 0) {
        s->setTickInterval(bereich.teilung);
        s->setTickPosition(richtung == Qt::Vertical ? QSlider::TicksRight : QSlider::TicksBelow);
    }
    return s;
}

void ordneReglerzeilenAn(const QList<Reglerzeile> &zeilen, const Zeilenmass &mass)
{
    // One width serves the name column of every row, so the sliders start at the same x.
    int namen = mass.namen;
    for (const Reglerzeile &z : zeilen)
        namen = std::max(namen, z.name->fontMetrics().horizontalAdvance(z.name->text()) + 2);
    const int wertLinks = mass.rechts - mass.wertbreite;
    for (int i = 0; i < zeilen.size(); ++i) {
        const Reglerzeile &z = zeilen.at(i);
        const int y = mass.oben + i * mass.abstand;
        z.name->setGeometry(mass.links, y, namen, 20);
        // The slider takes what the name, the gap and the value leave. With links 10, rechts 300,
        // namen 90, wertbreite 40 and luecke 6, the value starts at 260 and the slider runs from
        // 100 for 154 pixels, ending 6 before it.
        z.regler->setGeometry(mass.links + namen, y + mass.reglerOben, wertLinks - mass.luecke - mass.links - namen,
                              mass.reglerhoehe);
        z.wert->setGeometry(wertLinks, y, mass.wertbreite, 20);
    }
}
