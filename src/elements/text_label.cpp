#include "elements/text_label.h"

#include "album/album_records.h"
#include "base/font_names.h"
#include "base/text_fitting.h"

#include <QPainter>

#include <algorithm>

namespace {

// How far a box's right and bottom edges reach into the page at least.
constexpr int kErreichbar = 5;

} // namespace

void holeInReichweite(TextTyp &Satz, Textelement *Label)
{
    if (Satz.Left + Satz.Width < kErreichbar) {
        Satz.Left = qint16(std::clamp(kErreichbar - Satz.Width, -32768, 32767));
        if (Label)
            Label->move(Satz.Left, Label->y());
    }
    if (Satz.Top + Satz.Height < kErreichbar) {
        Satz.Top = qint16(std::clamp(kErreichbar - Satz.Height, -32768, 32767));
        if (Label)
            Label->move(Label->x(), Satz.Top);
    }
}

Textelement::Textelement(QWidget *parent)
    : Elementsteuerelement(parent)
{
    setObjectName(QStringLiteral("Label1"));
    // Transparent: the page shows between the letters.
    setAttribute(Qt::WA_NoSystemBackground);
    passeGroesseAn();
}

void Textelement::SetzeCaption(const QString &Caption)
{
    m_caption = Caption;
    passeGroesseAn();
    update();
}

void Textelement::SetzeFont(const QFont &Schrift)
{
    m_schrift = Schrift;
    passeGroesseAn();
    update();
}

void Textelement::SetzeForeColor(const QColor &Farbe)
{
    m_farbe = Farbe;
    update();
}

void Textelement::SetzeWordWrap(bool An)
{
    m_wordWrap = An;
    passeGroesseAn();
    update();
}

void Textelement::SetzeWidth(int Breite)
{
    if (!m_wordWrap)
        return;
    resize(std::max(Breite, 1), height());
    passeGroesseAn();
    update();
}

void Textelement::passeGroesseAn()
{
    if (!m_wordWrap) {
        m_zeilen = m_caption;
        resize(MissText(m_schrift, m_caption));
        return;
    }
    // The breaking fits lines into the width given plus 10 pixels.
    qint32 breite = 0;
    qint32 hoehe = 0;
    m_zeilen = BrecheTextUm(width() - 10, 0, m_caption, breite, hoehe, m_schrift, 1);
    resize(width(), hoehe);
}

void Textelement::paintEvent(QPaintEvent *)
{
    const QStringList liste = textzeilen(m_zeilen);
    if (m_caption.isEmpty() || height() < 1)
        return;
    QPainter p(this);
    // The text was measured at 96 dots per inch: the font is scaled to draw it at that size here.
    QFont f = m_schrift;
    const int dpi = logicalDpiY();
    if (dpi > 0 && dpi != 96 && f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 96.0 / dpi);
    p.setFont(f);
    p.setPen(m_farbe);
    const int zeilenhoehe = height() / int(liste.size());
    for (int i = 0; i < liste.size(); ++i) {
        p.drawText(QRect(0, i * zeilenhoehe, width(), zeilenhoehe),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs, liste.at(i));
    }
}
