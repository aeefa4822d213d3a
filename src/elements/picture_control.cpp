#include "elements/picture_control.h"

#include "picture/dib_section.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Above this many pixels no screen copy is kept (64 MB); such a control stretches the part it
// repaints each time.
constexpr qint64 kGroessteBildschirmkopie = qint64(16) << 20;

// For each of the n pixels of a side stretched from m pixels without smoothing: the pixel it
// takes, as QImage::scaled picks it (asked of scaled() itself on a strip of numbered pixels).
std::vector<int> stichproben(int m, int n, bool zeilen)
{
    QImage nummern(zeilen ? 1 : m, zeilen ? m : 1, QImage::Format_BGR888);
    for (int k = 0; k < m; ++k) {
        uchar *p = zeilen ? nummern.scanLine(k) : nummern.scanLine(0) + 3 * k;
        p[0] = uchar(k);
        p[1] = uchar(k >> 8);
        p[2] = uchar(k >> 16);
    }
    const QImage s = nummern.scaled(zeilen ? 1 : n, zeilen ? n : 1, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    std::vector<int> r(std::size_t(std::max(0, n)), 0);
    for (int k = 0; k < n && !s.isNull(); ++k) {
        const uchar *p = zeilen ? s.constScanLine(k) : s.constScanLine(0) + 3 * k;
        r[std::size_t(k)] = std::clamp(int(p[0]) | int(p[1]) << 8 | int(p[2]) << 16, 0, m - 1);
    }
    return r;
}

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
    m_datei.reset();
    m_bereit = QPixmap();
    update();
}

void Bildelement::SetzePicture(std::shared_ptr<const cDIBSection> Bild)
{
    m_bild = QImage();
    m_datei = Bild && Bild->isCreated() ? std::move(Bild) : nullptr;
    m_bereit = QPixmap();
    update();
}

const QImage &Bildelement::Picture() const
{
    if (m_datei && m_bild.isNull())
        m_bild = m_datei->bildschirmkopie();
    return m_bild;
}

bool Bildelement::hatBild() const
{
    return m_datei || !m_bild.isNull();
}

QImage Bildelement::gestreckt() const
{
    if (!m_datei)
        return m_bild.size() == size() ? m_bild : m_bild.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Straight from the decoded buffer (its rows bottom-up).
    const cDIBSection &d = *m_datei;
    const int w = width(), h = height();
    QImage ziel(w, h, QImage::Format_BGR888);
    if (ziel.isNull())
        return ziel;
    const std::vector<int> spalten = stichproben(d.Width(), w, false);
    const std::vector<int> zeilen = stichproben(d.Height(), h, true);
    for (int y = 0; y < h; ++y) {
        const uchar *q = d.pixel(0, zeilen[std::size_t(y)]);
        uchar *z = ziel.scanLine(y);
        for (int x = 0; x < w; ++x, z += 3) {
            const uchar *p = q + 3 * std::ptrdiff_t(spalten[std::size_t(x)]);
            z[0] = p[0];
            z[1] = p[1];
            z[2] = p[2];
        }
    }
    return ziel;
}

void Bildelement::SetzeFehlendeDatei(const QString &Name)
{
    if (m_fehlt == Name && m_unlesbar.isEmpty())
        return;
    m_fehlt = Name;
    m_unlesbar.clear();
    m_grund.clear();
    setToolTip(ohneBildText());
    update();
}

void Bildelement::SetzeUnlesbareDatei(const QString &Name, const QString &Grund)
{
    if (m_unlesbar == Name && m_grund == Grund && m_fehlt.isEmpty())
        return;
    m_fehlt.clear();
    m_unlesbar = Name;
    m_grund = Name.isEmpty() ? QString() : Grund;
    setToolTip(ohneBildText());
    update();
}

QString Bildelement::ohneBildText() const
{
    if (!m_fehlt.isEmpty())
        return fehlttext(m_fehlt);
    if (!m_unlesbar.isEmpty())
        return unlesbartext(m_unlesbar, m_grund);
    return {};
}

QString Bildelement::fehlttext(const QString &Name)
{
    return QStringLiteral("Bild fehlt:") + QLatin1Char('\n') + Name;
}

namespace {

// The margin between the box's frame and its words.
constexpr int kKastenRand = 4;

// The words of the box laid out at the width Breite: one layout per line of Text (its lines end
// in LF, CR or both, as the program's messages do), each broken between words, and inside a word
// only where the word alone is wider than a line.
std::vector<std::unique_ptr<QTextLayout>> kastenLayout(const QString &Text, const QFont &Schrift, int Breite)
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QString zeilen = Text;
    zeilen.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::vector<std::unique_ptr<QTextLayout>> absaetze;
    for (const QString &absatz : zeilen.split(QLatin1Char('\n'))) {
        auto layout = std::make_unique<QTextLayout>(absatz, Schrift);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine zeile = layout->createLine(); zeile.isValid(); zeile = layout->createLine())
            zeile.setLineWidth(std::max(1, Breite));
        layout->endLayout();
        absaetze.push_back(std::move(layout));
    }
    return absaetze;
}

// The grey box with a dashed frame that stands where a picture cannot be shown, and its words:
// centred, or from the top where they are higher than the box (the file's name stays in sight).
void zeichneKasten(QPainter &Maler, const QRect &Flaeche, const QString &Text)
{
    Maler.fillRect(Flaeche, QColor(0xe0, 0xe0, 0xe0));
    QPen rand(QColor(0x80, 0x80, 0x80));
    rand.setStyle(Qt::DashLine);
    Maler.setPen(rand);
    Maler.drawRect(Flaeche.adjusted(0, 0, -1, -1));
    Maler.setPen(QColor(0x40, 0x40, 0x40));
    const QRect innen = Flaeche.adjusted(kKastenRand, kKastenRand, -kKastenRand, -kKastenRand);
    const auto absaetze = kastenLayout(Text, Maler.font(), innen.width());
    const int zeilenhoehe = QFontMetrics(Maler.font()).lineSpacing();
    int hoehe = 0;
    for (const auto &layout : absaetze)
        hoehe += layout->lineCount() * zeilenhoehe;
    int y = innen.top() + std::max(0, (innen.height() - hoehe) / 2);
    Maler.save();
    Maler.setClipRect(innen, Qt::IntersectClip);
    for (const auto &layout : absaetze) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine zeile = layout->lineAt(i);
            zeile.setPosition(QPointF(0, i * zeilenhoehe));
        }
        layout->draw(&Maler, QPointF(innen.left(), y));
        y += layout->lineCount() * zeilenhoehe;
    }
    Maler.restore();
}

} // namespace

QStringList Bildelement::kastenZeilen(const QString &Text, const QFont &Schrift, int Breite)
{
    QStringList zeilen;
    for (const auto &layout : kastenLayout(Text, Schrift, Breite - 2 * kKastenRand)) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine z = layout->lineAt(i);
            zeilen << layout->text().mid(z.textStart(), z.textLength());
        }
    }
    return zeilen;
}

void Bildelement::zeichneFehlend(QPainter &Maler, const QRect &Flaeche, const QString &Name)
{
    zeichneKasten(Maler, Flaeche, fehlttext(Name));
}

QString Bildelement::unlesbartext(const QString &Name, const QString &Grund)
{
    return QStringLiteral("Datei kann nicht gelesen werden:") + QLatin1Char('\n') + Name + QLatin1Char('\n') + Grund;
}

void Bildelement::zeichneUnlesbar(QPainter &Maler, const QRect &Flaeche, const QString &Name, const QString &Grund)
{
    zeichneKasten(Maler, Flaeche, unlesbartext(Name, Grund));
}

void Bildelement::paintEvent(QPaintEvent *event)
{
    if ((!m_fehlt.isEmpty() || !m_unlesbar.isEmpty()) && width() > 0 && height() > 0) {
        QPainter p(this);
        if (!m_fehlt.isEmpty())
            zeichneFehlend(p, rect(), m_fehlt);
        else
            zeichneUnlesbar(p, rect(), m_unlesbar, m_grund);
        return;
    }
    if (!hatBild() || width() < 1 || height() < 1)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (qint64(width()) * height() > kGroessteBildschirmkopie) {
        m_bereit = QPixmap();
        p.setClipRect(event->rect());
        p.drawImage(rect(), Picture());
        return;
    }
    if (m_bereit.size() != size())
        m_bereit = QPixmap::fromImage(gestreckt());
    p.drawPixmap(event->rect(), m_bereit, event->rect());
}
