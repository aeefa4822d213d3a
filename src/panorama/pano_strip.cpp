/*
 * Draws a scrolled row of thumbnails from the entries of a list widget and turns mouse actions
 * into selection and reordering of that list. The list holds order and selection, and the scroll
 * bar's value is the first index shown. After the cell size is set, BerechneVorschau must run
 * before painting, which uses the sizes and column count it leaves. A press sets start and target,
 * moves shift the target and the bar, and the release rebuilds the list and reports it.
 */
#include "panorama/pano_strip.h"

#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {

// The largest whole number not above a / b (b > 0).
int abgerundet(int a, int b)
{
    // Integer division would round towards zero: x = -5 in cells of 100 must give -1, the cell
    // left of the strip, not 0.
    return int(std::floor(double(a) / double(b)));
}

const QColor kGrund(0xC0, 0xC0, 0xC0);

} // namespace

PanoBildstreifen::PanoBildstreifen(QListWidget *ListBilder, QScrollBar *HScroll1, QWidget *parent)
    : QWidget(parent), m_liste(ListBilder), m_scroll(HScroll1)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // The thumb redraws the strip when it is let go, not while it is dragged.
    m_scroll->setTracking(false);
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { ZeigeBildstreifen(); });
}

int PanoBildstreifen::anzahl() const
{
    return m_liste->count();
}

int PanoBildstreifen::ersterGezeigt() const
{
    return m_scroll->value();
}

bool PanoBildstreifen::ausgewaehlt(int i) const
{
    return i >= 0 && i < anzahl() && m_liste->item(i)->isSelected();
}

void PanoBildstreifen::waehle(int i, bool an)
{
    if (i >= 0 && i < anzahl())
        m_liste->item(i)->setSelected(an);
}

int PanoBildstreifen::zelleBei(int x) const
{
    // Not limited to the list: the result can be negative or past the last picture, so waehle
    // checks its index. The cell width must not be 0.
    return abgerundet(x, m_zellBreite) + ersterGezeigt();
}

void PanoBildstreifen::BerechneVorschau()
{
    if (m_zellBreite == 0)
        return;
    const QSize t = thumbGroesse(m_zellBreite, m_zellHoehe);
    m_thumbBreite = t.width();
    m_thumbHoehe = t.height();
    m_thumbOben = 15;
    m_thumbLinks = 10;
    // One column more than fits whole, for a cell cut off at the right: 450 pixels with cells of
    // 100 give 5. The maximum below takes that one back, so 12 pictures scroll to 8 and the last
    // four stand in whole cells.
    m_spaltenAnzahl = m_zellBreite > 0 ? contentsRect().width() / m_zellBreite + 1 : 1;
    m_scroll->setValue(0);
    m_scroll->setMinimum(0);
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(1);
    m_scroll->setMaximum(std::max(0, anzahl() - m_spaltenAnzahl + 1));
}

void PanoBildstreifen::ZeigeBildstreifen()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (status)
        status(QStringLiteral("Zeigen Bilder"));
    if (fortschritt)
        fortschritt(50);
    m_balken = -1;
    // repaint draws before it returns; update would only queue the drawing, and the final status
    // would come too early.
    repaint();
    if (fortschritt)
        fortschritt(0);
    if (status)
        status(QStringLiteral("Fertig"));
    QApplication::restoreOverrideCursor();
}

QString PanoBildstreifen::beschriftung(int i) const
{
    if (i < 0 || i >= anzahl())
        return {};
    // The file name tells the pictures apart (their folder is mostly the same); a name too long
    // for its cell loses its middle.
    const QString name = QFileInfo(m_liste->item(i)->text()).fileName();
    return fontMetrics().elidedText(name, Qt::ElideMiddle, std::max(0, m_zellBreite - 20));
}

QImage PanoBildstreifen::macheThumb(const QString &vorschau, QSize groesse)
{
    cDIBSection dib;
    if (groesse.isEmpty() || !LoadJpeg(dib, vorschau))
        return {};
    return dib.Picture().scaled(groesse, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage PanoBildstreifen::thumb(const QString &pfad)
{
    const QSize groesse(m_thumbBreite, m_thumbHoehe);
    const auto it = m_thumbs.constFind(pfad);
    // A null image counts as a hit, so a picture that could not be read is not tried again at each
    // paint.
    if (it != m_thumbs.constEnd() && (it->isNull() || it->size() == groesse))
        return *it;
    const QImage bild = vorschauDatei ? macheThumb(vorschauDatei(pfad), groesse) : QImage();
    m_thumbs.insert(pfad, bild);
    return bild;
}

void PanoBildstreifen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kGrund);
    if (m_zellBreite <= 0)
        return;
    const int n = anzahl();
    const int w = m_zellBreite, h = m_zellHoehe;
    for (int c = 0, a = ersterGezeigt(); a < n && c < m_spaltenAnzahl; ++a, ++c) {
        const int x = c * w, y = 0;
        const QString pfad = m_liste->item(a)->text();
        p.setPen(Qt::black);
        p.drawText(QPoint(x + 10, y + h - 20 + p.fontMetrics().ascent()), beschriftung(a));
        p.fillRect(QRect(QPoint(x + w - 10, y + h - 25), QPoint(x + w + 25, y + h - 5)), kGrund);
        auto linie = [&p](const QColor &farbe, int x1, int y1, int x2, int y2) {
            p.setPen(QPen(farbe, 1));
            p.drawLine(x1, y1, x2, y2);
        };
        {
            const int x1 = x + 5, y1 = y + 5, x2 = x + w - 5, y2 = y + h - 5;
            linie(Qt::white, x1, y1, x1, y2);
            linie(Qt::white, x1, y1, x2, y1);
            linie(Qt::black, x2, y2, x1, y2);
            linie(Qt::black, x2, y2, x2, y1);
        }
        {
            const int x1 = x + m_thumbLinks - 1, y1 = y + m_thumbOben - 1;
            const int x2 = x + m_thumbLinks + m_thumbBreite + 1, y2 = y + m_thumbOben + m_thumbHoehe + 1;
            linie(Qt::black, x1, y1, x1, y2);
            linie(Qt::black, x1, y1, x2, y1);
            linie(Qt::white, x2, y2, x1, y2);
            linie(Qt::white, x2, y2, x2, y1);
        }
        const QImage t = thumb(pfad);
        if (!t.isNull())
            p.drawImage(QPoint(x + m_thumbLinks, y + m_thumbOben), t);
    }
    // The selection frames, 3 pixels wide: blue round a selected picture, else the button face.
    const QColor knopf = QApplication::palette().color(QPalette::Button);
    for (int c = 0; c < m_spaltenAnzahl; ++c) {
        const int i = ersterGezeigt() + c;
        if (i > n - 1)
            break;
        p.setPen(QPen(ausgewaehlt(i) ? QColor(0, 0, 0xFF) : knopf, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(c * w + 2, 2), QPoint((c + 1) * w - 2, h - 2)));
    }
    // In front of the first shown picture the bar's x is -2, which the first test rejects; the
    // drag condition still draws its visible columns 0 to 2.
    if (m_balken >= 0 || (m_ziehen && m_zielIndex != m_startIndex))
        p.fillRect(QRect(QPoint(m_balken, 0), QPoint(m_balken + 4, contentsRect().height())), Qt::black);
}

void PanoBildstreifen::mousePressEvent(QMouseEvent *event)
{
    if (m_zellBreite <= 0)
        return; // nothing imported yet
    const int k = zelleBei(int(event->position().x()));
    // Other modifiers, such as the keypad's, are dropped so that the exact comparisons hold. Ctrl
    // with Shift matches no branch and leaves the selection alone.
    const Qt::KeyboardModifiers mod =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int n = anzahl();
    if (mod == Qt::NoModifier) {
        for (int i = 0; i < n; ++i)
            waehle(i, i == k);
    } else if (mod == Qt::ShiftModifier && k < n) {
        // The range starts at the first selected picture before k; without one it runs from k to
        // the last selected one after it. With 1 and 6 selected, Shift on 4 leaves 1 to 4; with 5
        // and 7, Shift on 3 gives 3 to 7.
        int a = -1;
        for (int i = 0; i < k && a < 0; ++i)
            if (ausgewaehlt(i))
                a = i;
        int b = -1;
        for (int i = n - 1; i > k && b < 0; --i)
            if (ausgewaehlt(i))
                b = i;
        if (a >= 0) {
            for (int i = a + 1; i < n; ++i)
                waehle(i, i <= k);
        } else if (b >= 0) {
            for (int i = k; i <= b; ++i)
                waehle(i, true);
        }
    } else if (mod == Qt::ControlModifier) {
        waehle(k, true);
    }
    m_zielIndex = k;
    m_startIndex = k;
    m_ziehen = !ziehenErlaubt || ziehenErlaubt();
    m_balken = -1;
    update();
}

void PanoBildstreifen::mouseMoveEvent(QMouseEvent *event)
{
    const int X = int(event->position().x());
    if (!m_ziehen) {
        if (m_zellBreite > 0)
            m_zielIndex = zelleBei(X);
        return;
    }
    m_balken = -1;
    window()->setCursor(Qt::WhatsThisCursor);
    const int d = zelleBei(X);
    // The target is a gap, numbered by the picture behind it: from start 2, pointing at 4 gives
    // gap 5, after it, and pointing at 1 gives gap 1, before it.
    m_zielIndex = d > m_startIndex ? d + 1 : d;
    const int g = m_zellBreite * (m_zielIndex - ersterGezeigt()) - 2;
    const int zehntel = int(std::lround(m_zellBreite / 10.0));
    if ((X > width() - 20 || g > width()) && m_scroll->value() < m_scroll->maximum()) {
        m_scroll->setValue(m_scroll->value() + 1);
        --m_startIndex;
        QCursor::setPos(QCursor::pos() - QPoint(zehntel, 0));
    } else if ((X < 0 || g < 0) && m_scroll->value() >= 1) {
        m_scroll->setValue(m_scroll->value() - 1);
        ++m_startIndex;
        QCursor::setPos(QCursor::pos() + QPoint(zehntel, 0));
    }
    m_zielIndex = std::clamp(m_zielIndex, 0, anzahl());
    if (m_zielIndex != m_startIndex) {
        // Cell width 100, first shown 3 and gap 5 put the bar at 198, so its 5 columns straddle
        // the cell border at 200.
        m_balken = m_zellBreite * (m_zielIndex - ersterGezeigt()) - 2;
        if (status)
            status(QString::number(m_balken) + QStringLiteral(" ** ") + QString::number(width()));
    }
    update();
}

void PanoBildstreifen::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_ziehen)
        return;
    // Cleared before any redraw, since paintEvent draws the bar while a drag runs with a changed
    // target.
    m_ziehen = false;
    window()->unsetCursor();
    m_balken = -1;
    if (m_zielIndex == m_startIndex) {
        update();
        return;
    }
    const int n = anzahl();
    // Unselected pictures before the gap, selected ones and the rest, each in its old order: A B C
    // D E with B and D selected and gap 3 becomes A C B D E.
    QStringList vorn, bewegt, hinten;
    for (int i = 0; i < n; ++i) {
        const QString t = m_liste->item(i)->text();
        if (ausgewaehlt(i))
            bewegt << t;
        else if (i < m_zielIndex)
            vorn << t;
        else
            hinten << t;
    }
    // clear drops the items with their selection; only the texts were saved, so the moved block,
    // which starts at vorn.size(), is selected anew.
    m_liste->clear();
    m_liste->addItems(vorn + bewegt + hinten);
    for (int i = 0; i < bewegt.size(); ++i)
        waehle(int(vorn.size()) + i, true);
    ZeigeBildstreifen();
    emit umgeordnet();
}
