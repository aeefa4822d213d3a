#include "playmode/effect_lake.h"

#include "picture/dib_section.h"

#include <algorithm>
#include <cstring>

namespace {

// One step of the wave in the progress' unit (Speed-milliseconds).
constexpr qint64 kPerStep = 200 * qint64(EffektSee::kTickMs);
constexpr int kSteps = 12;
constexpr qint64 kPeriod = kPerStep * kSteps;

// Where the water begins inside a frame band of height h: the upper part keeps the larger half.
int upperRows(int h)
{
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

int EffektSee::tickInterval() const
{
    if (m_speed <= 0)
        return kTickMs;
    // The time of one sixth of a step, rounded up so that every tick moves the water on.
    const qint64 perSub = (kPerStep + kSubSteps - 1) / kSubSteps;
    return int(std::max<qint64>(1, (perSub + m_speed - 1) / m_speed));
}

void EffektSee::sourceChanged()
{
    m_mirrored = QImage();
    const QRect inner = innerRect();
    if (source().isNull() || inner.isEmpty())
        return;
    const int up = upperRows(inner.height());
    const int down = inner.height() / 2;
    if (down <= 0)
        return;
    // The screen shows every pixel opaque.
    m_mirrored = source().copy(inner.left(), inner.top() + up - down, inner.width(), down);
    for (int y = 0; y < m_mirrored.height(); ++y) {
        QRgb *p = reinterpret_cast<QRgb *>(m_mirrored.scanLine(y));
        for (int x = 0; x < m_mirrored.width(); ++x)
            p[x] |= 0xff000000u;
    }
}

QRect EffektSee::changingArea() const
{
    const QRect inner = innerRect();
    if (inner.isEmpty())
        return {};
    const int top = inner.top() + upperRows(inner.height());
    return QRect(inner.left(), top, inner.width(), inner.bottom() + 1 - top);
}

void EffektSee::restart()
{
    m_progress = 0;
    m_subStep = 0;
}

bool EffektSee::advance()
{
    if (m_speed <= 0)
        return false;
    m_progress = (m_progress + qint64(m_speed) * tickInterval()) % kPeriod;
    const int sub = int(m_progress * kSubSteps / kPerStep);
    if (sub == m_subStep)
        return false;
    m_subStep = sub;
    return true;
}

void EffektSee::drawFrame(QImage &frame, bool keepsLast)
{
    const QImage &src = source();
    if (m_mirrored.isNull()) {
        std::memcpy(frame.bits(), src.constBits(), std::size_t(frame.sizeInBytes()));
        return;
    }
    const QRect inner = innerRect();
    const int top = inner.top() + upperRows(inner.height());
    const std::size_t rowBytes = std::size_t(inner.width()) * sizeof(QRgb);
    if (!keepsLast) {
        // The band and the upper half never change.
        copyBand(frame, src);
        for (int y = inner.top(); y < top; ++y)
            std::memcpy(reinterpret_cast<QRgb *>(frame.scanLine(y)) + inner.left(),
                        reinterpret_cast<const QRgb *>(src.constScanLine(y)) + inner.left(), rowBytes);
    }
    // effectWaves works on bottom-up rows: water row y (from the top) is its memory row
    // H - 1 - y, which takes the mirrored memory row T[H - 1 - y], the mirrored row (from the
    // top) H - 1 - T[H - 1 - y].
    const int H = m_mirrored.height();
    const std::vector<int> T = cDIBSection::waveRows(H, double(m_subStep) / double(kSubSteps));
    for (int y = 0; y < H; ++y)
        std::memcpy(reinterpret_cast<QRgb *>(frame.scanLine(top + y)) + inner.left(),
                    m_mirrored.constScanLine(H - 1 - T[std::size_t(H - 1 - y)]), rowBytes);
}
