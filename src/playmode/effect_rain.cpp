/*
 * Lets a set of particles fall over the picture and draws them as rain strokes or snowflakes.
 * restart seeds the random source and fills m_particles, advance moves them and brings those that
 * left the bottom in again, and drawFrame lays them over a new copy of the source. Particle
 * positions count from the inner area's corner; the drawing methods add its left and top. Stroke
 * length and flake height are used both for drawing and for deciding when a particle is out, so
 * the two must stay in step.
 */
#include "playmode/effect_rain.h"

#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Must not be 0: the xorshift in random() would then give 0 for ever.
constexpr quint32 kSeed = 20'240'611;
// Pixels a second for each unit of Speed.
constexpr float kRainPerSecond = 8.0f;
constexpr float kSnowPerSecond = 2.0f;
// Rain slants one pixel right for every four it falls.
constexpr float kSlant = 0.25f;
constexpr QRgb kRainColour = qRgb(0xe0, 0xe8, 0xf4);
constexpr QRgb kWhite = qRgb(0xff, 0xff, 0xff);

// One period of the flakes' sideways drift, as a table of sines.
constexpr int kSwaySteps = 1024;
// Filled at the first call and only read afterwards. An index has to stay below kSwaySteps, which
// drawSnow ensures with a mask; that works because 1024 is a power of two.
const std::array<float, kSwaySteps> &swayTable()
{
    static const std::array<float, kSwaySteps> table = [] {
        std::array<float, kSwaySteps> t{};
        for (int i = 0; i < kSwaySteps; ++i)
            t[std::size_t(i)] = float(std::sin(2.0 * M_PI * i / kSwaySteps));
        return t;
    }();
    return table;
}

// Half the pixel, half the rain's colour.
inline QRgb halfLight(QRgb p)
{
    // Clearing the lowest bit of each channel keeps it from sliding into the channel below in the
    // shift. Each half is at most 127, so the sum cannot carry over either: red 0x40 under the
    // rain's 0xe0 gives 0x20 + 0x70 = 0x90.
    return 0xff000000u | (((p & 0xfefefeu) >> 1) + ((kRainColour & 0xfefefeu) >> 1));
}

} // namespace

EffektRegen::EffektRegen(QWidget *parent) : EffectControl(parent) {}

EffektRegen::~EffektRegen() = default;

float EffektRegen::random()
{
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    // The upper 24 bits fit a float exactly, so the result runs from 0 to just below 1 and never
    // reaches 1.
    return float(m_random >> 8) * (1.0f / 16777216.0f);
}

void EffektRegen::setSnow(bool snow)
{
    if (snow == m_snow)
        return;
    m_snow = snow;
    valuesChanged(true);
}

void EffektRegen::setAnzahl(qint32 anzahl)
{
    if (anzahl == m_anzahl)
        return;
    m_anzahl = anzahl;
    valuesChanged(true);
}

void EffektRegen::setSpeed(qint32 speed)
{
    m_speed = speed;
    valuesChanged();
}

float EffektRegen::fallPerTick() const
{
    const float perSecond = m_snow ? kSnowPerSecond : kRainPerSecond;
    // Speed 50 gives 50 x 8 x 33 / 1000 = 13.2 pixels a step for rain and 3.3 for snow. A negative
    // Speed counts as 0, on which advance stands still.
    return float(std::max<qint32>(m_speed, 0)) * perSecond * float(kTickMs) / 1000.0f;
}

int EffektRegen::strokeLength(const Particle &p) const
{
    // A longer stroke the farther a drop falls in one step, so fast rain stays a stroke.
    const int fall = int(std::lround(fallPerTick() * p.speed));
    // At 13.2 pixels a step, a drop of factor 1 and size 2 gets 13 + 2 = 15 rows. With sizes 0 to
    // 3 a stroke has 3 to 27 rows.
    return std::clamp(fall, 3, 24) + p.size;
}

void EffektRegen::placeAtTop(Particle &p, float width)
{
    // Sets only the column; advance has already worked out the row.
    p.x = random() * width;
}

void EffektRegen::restart()
{
    // Has to come before the first random(), as m_random starts out as 0. The order of the calls
    // below is part of the picture too: one call more or less changes every particle after it.
    m_random = kSeed;
    m_particles.clear();
    const QRect inner = innerRect();
    if (inner.isEmpty())
        return;
    // Multiplied in 64 bits so a large area cannot overflow. An inner area of 200 x 100 allows
    // 5000 particles, one of fewer than four pixels none.
    const qint64 most = qint64(inner.width()) * inner.height() / 4;
    const qint64 count = std::clamp<qint64>(m_anzahl, 0, most);
    m_particles.resize(std::size_t(count));
    const float w = float(inner.width());
    const float h = float(inner.height());
    for (Particle &p : m_particles) {
        p.x = random() * w;
        p.y = random() * h;
        if (m_snow) {
            const float r = random();
            // Half of the flakes get size 1, 35 percent size 2 and 15 percent size 3.
            p.size = quint8(r < 0.5f ? 1 : r < 0.85f ? 2 : 3);
            // Gives factors from 0.6 to 1.0 for size 1, 0.8 to 1.2 for size 2 and 1.0 to 1.4 for
            // size 3.
            p.speed = 0.6f + 0.2f * float(p.size - 1) + 0.4f * random();
            p.sway = 0.5f + 2.5f * random();
            p.turn = quint16(random() * kSwaySteps);
        } else {
            p.size = quint8(random() * 4);
            p.speed = 0.6f + 0.8f * random();
            p.sway = 0;
            p.turn = 0;
        }
    }
}

bool EffektRegen::advance()
{
    const float fall = fallPerTick();
    if (m_particles.empty() || fall <= 0)
        return false;
    const QRect inner = innerRect();
    const float w = float(inner.width());
    const float h = float(inner.height());
    for (Particle &p : m_particles) {
        const float step = fall * p.speed;
        p.y += step;
        if (!m_snow) {
            // Only rain moves its x here. A flake keeps its x, and its drift is added when it is
            // drawn.
            p.x = std::fmod(p.x + step * kSlant, w);
        }
        // Rows below the lowest pixel that the particle reaches up.
        const float above = float((m_snow ? p.size : strokeLength(p)) - 1);
        if (p.y - above >= h) {
            // Wholly out at the bottom: in again at the top edge, at a new place.
            p.y = std::fmod(p.y - above - h, h);
            placeAtTop(p, w);
        }
    }
    return true;
}

void EffektRegen::drawFrame(QImage &frame, bool /*keepsLast*/)
{
    // Wipes out the last frame's particles, so keepsLast is of no use here. Without it halfLight
    // would brighten the same pixels again and again. Frame and source must have the same size and
    // row layout.
    std::memcpy(frame.bits(), source().constBits(), std::size_t(frame.sizeInBytes()));
    const QRect inner = innerRect();
    if (inner.isEmpty())
        return;
    if (m_snow)
        drawSnow(frame, inner);
    else
        drawRain(frame, inner);
}

void EffektRegen::drawRain(QImage &frame, const QRect &inner) const
{
    const int w = inner.width();
    const int h = inner.height();
    uchar *const bits = frame.bits();
    const qsizetype line = frame.bytesPerLine();
    for (const Particle &p : m_particles) {
        const int length = strokeLength(p);
        const int head = int(std::floor(p.y));
        for (int k = 0; k < length; ++k) {
            const int y = head - k;
            // The stroke is followed upwards from its head, so once a row is above the area the
            // rest are too. A row below the area is merely skipped, as later ones may still be
            // visible.
            if (y < 0)
                break;
            if (y >= h)
                continue;
            int x = int(std::floor(p.x - float(k) * kSlant));
            // One width is enough except in an area narrower than the stroke's slant of up to 6.5
            // pixels; what still lies outside is dropped by the next test.
            if (x < 0)
                x += w;
            if (x < 0 || x >= w)
                continue;
            QRgb *px = reinterpret_cast<QRgb *>(bits + (inner.top() + y) * line) + inner.left() + x;
            *px = halfLight(*px);
        }
    }
}

void EffektRegen::drawSnow(QImage &frame, const QRect &inner) const
{
    const auto &sway = swayTable();
    const int w = inner.width();
    const int h = inner.height();
    uchar *const bits = frame.bits();
    const qsizetype line = frame.bytesPerLine();
    // Flakes drifting over a side edge come in at the other.
    auto put = [&](int x, int y) {
        if (y < 0 || y >= h)
            return;
        x %= w;
        if (x < 0)
            x += w;
        reinterpret_cast<QRgb *>(bits + (inner.top() + y) * line)[inner.left() + x] = kWhite;
    };
    for (const Particle &p : m_particles) {
        // One sway from side to side for every 128 pixels of fall.
        const int turn = (int(p.turn) + int(p.y * 8.0f)) & (kSwaySteps - 1);
        // The drift follows from y alone, so a flake that stands still does not sway. With turn 0
        // and y 32 the index is 256, the sine 1 and the flake its full sway to the right.
        const int x = int(std::floor(p.x + p.sway * sway[std::size_t(turn)]));
        const int y = int(std::floor(p.y));
        // Size 1 is a dot, size 2 a block of 2 x 2 and size 3 a plus sign. Each is as many rows
        // high as its size, which advance counts on.
        switch (p.size) {
        case 1:
            put(x, y);
            break;
        case 2:
            put(x, y);
            put(x + 1, y);
            put(x, y - 1);
            put(x + 1, y - 1);
            break;
        default:
            put(x, y);
            put(x - 1, y - 1);
            put(x, y - 1);
            put(x + 1, y - 1);
            put(x, y - 2);
            break;
        }
    }
}

void EffektRegen::clicked()
{
    Q_EMIT rainclick(ElementIndex());
}
