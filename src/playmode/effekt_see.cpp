/*
 * Replaces the lower half of the picture's inner area with a waving reflection of the upper half.
 * sourceChanged stores the rows to reflect in m_mirrored; drawFrame copies them to m_water, lets
 * effectWaves work on that copy and writes it into the frame, so the waves of one frame do not
 * build on those of the last. advance asks for a new frame only when the phase reaches another
 * whole step. Without both buffers the plain picture is drawn.
 */
#include "playmode/effekt_see.h"

#include <cstring>

namespace {

// Twelve steps of 200 make a period of 2400. Speed 40 needs five ticks for a step and 60 for a
// period.
constexpr qint64 kPerStep = 200;
constexpr int kSteps = 12;

// Where the water begins inside a frame band of height h: the upper part keeps the larger half.
int upperRows(int h)
{
    // A height of 101 gives 51 rows above and 50 of water.
    return h - h / 2;
}

} // namespace

EffektSee::EffektSee(QWidget *parent) : EffectControl(parent) {}

EffektSee::~EffektSee() = default;

void EffektSee::setSpeed(qint32 speed)
{
    m_speed = speed;
    valuesChanged();
}

void EffektSee::sourceChanged()
{
    m_mirrored.ClearUp();
    m_water.ClearUp();
    const QRect inner = innerRect();
    if (source().isNull() || inner.isEmpty())
        return;
    const int up = upperRows(inner.height());
    const int down = inner.height() / 2;
    // An inner height of 1 leaves no row for water. Both buffers are cleared together if either
    // fails.
    if (down <= 0 || !m_mirrored.Create(inner.width(), down) || !m_water.Create(inner.width(), down)) {
        m_mirrored.ClearUp();
        m_water.ClearUp();
        return;
    }
    // Takes the rows directly above the water: of 101 rows, rows 1 to 50, leaving out the top one.
    m_mirrored.LoadPictureBlt(source(), inner.left(), inner.top() + up - down, inner.width(), down);
}

QRect EffektSee::changingArea() const
{
    const QRect inner = innerRect();
    if (inner.isEmpty())
        return {};
    const int top = inner.top() + upperRows(inner.height());
    // QRect::bottom() is the last row inside, hence the 1: top 10 and height 101 give water from
    // row 61 to 110, 50 rows.
    return QRect(inner.left(), top, inner.width(), inner.bottom() + 1 - top);
}

void EffektSee::restart()
{
    m_progress = 0;
    m_phase = 0;
}

bool EffektSee::advance()
{
    if (m_speed <= 0)
        return false;
    m_progress = (m_progress + m_speed) % (kPerStep * kSteps);
    const int phase = int(m_progress / kPerStep);
    // At Speed 40 the first four ticks stay in phase 0 and the fifth, at 200, brings phase 1. The
    // ticks between save a redraw.
    if (phase == m_phase)
        return false;
    m_phase = phase;
    return true;
}

void EffektSee::drawFrame(QImage &frame, bool keepsLast)
{
    const QImage &src = source();
    if (!m_mirrored.isCreated() || !m_water.isCreated()) {
        std::memcpy(frame.bits(), src.constBits(), std::size_t(frame.sizeInBytes()));
        return;
    }
    const QRect inner = innerRect();
    const int top = inner.top() + upperRows(inner.height());
    // When the last frame is kept, only the rows of changingArea need drawing.
    if (!keepsLast) {
        // The band and the upper half never change.
        copyBand(frame, src);
        for (int y = inner.top(); y < top; ++y)
            std::memcpy(reinterpret_cast<QRgb *>(frame.scanLine(y)) + inner.left(),
                        reinterpret_cast<const QRgb *>(src.constScanLine(y)) + inner.left(),
                        std::size_t(inner.width()) * sizeof(QRgb));
    }
    // Both buffers were created with the same size, so the byte count of one fits the other.
    std::memcpy(m_water.DIBSectionBitsPtr(), m_mirrored.DIBSectionBitsPtr(), m_mirrored.byteCount());
    PictureProgress progress;
    m_water.effectWaves(m_phase, 0, progress);

    for (int y = 0; y < m_water.Height(); ++y) {
        const uchar *s = m_water.pixel(0, y);
        QRgb *d = reinterpret_cast<QRgb *>(frame.scanLine(top + y)) + inner.left();
        // The buffer holds three bytes a pixel, blue first, while the frame takes whole QRgb
        // values.
        for (int x = 0; x < m_water.Width(); ++x, s += 3)
            d[x] = qRgb(s[2], s[1], s[0]);
    }
}
