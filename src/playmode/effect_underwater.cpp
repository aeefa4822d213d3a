/*
 * Draws the picture with each row moved sideways along a sine that travels as the frames go by.
 * advance counts m_frameNo round from 0 to SpeedFrames - 1, and drawFrame turns it into a phase
 * from 0 to below 1. Rows are always taken from the source and not from the last frame, so shifts
 * do not add up.
 */
#include "playmode/effect_underwater.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstring>

EffektUnterwasser::EffektUnterwasser(QWidget *parent) : EffectControl(parent) {}

EffektUnterwasser::~EffektUnterwasser() = default;

void EffektUnterwasser::setSpeedFrames(qint32 frames)
{
    m_speedFrames = frames;
    // Keeps the counter in range when the wave gets fewer frames: frame 8 of 10 becomes frame 3 of
    // 5.
    m_frameNo %= std::max<qint32>(frames, 1);
    valuesChanged();
}

void EffektUnterwasser::setSpeedDelay(qint32 delay)
{
    m_speedDelay = delay;
    valuesChanged();
}

void EffektUnterwasser::setWaveWidth(qint32 width)
{
    m_waveWidth = width;
    valuesChanged();
}

void EffektUnterwasser::setWavehigh(qint32 high)
{
    m_wavehigh = high;
    valuesChanged();
}

int EffektUnterwasser::tickInterval() const
{
    return std::max<qint32>(m_speedDelay, 1);
}

void EffektUnterwasser::restart()
{
    m_frameNo = 0;
}

bool EffektUnterwasser::advance()
{
    const qint64 frames = std::max<qint32>(m_speedFrames, 1);
    m_frameNo = (m_frameNo + 1) % frames;
    // With a single frame or no wave height the next picture would equal the last.
    return frames > 1 && m_wavehigh != 0;
}

void EffektUnterwasser::drawFrame(QImage &frame, bool keepsLast)
{
    const QImage &src = source();
    if (!keepsLast)
        copyBand(frame, src);
    const QRect inner = innerRect();
    if (inner.isEmpty())
        return;
    const int w = inner.width();
    const double length = double(std::max<qint32>(m_waveWidth, 1)) * kRowsPerWaveWidth;
    const double phase = double(m_frameNo) / double(std::max<qint32>(m_speedFrames, 1));
    // Leaves at least one source pixel in every row; a larger shift would make the copy lengths
    // below negative.
    const double high = std::clamp<double>(m_wavehigh, -(w - 1), w - 1);
    uchar *const bits = frame.bits();
    const qsizetype line = frame.bytesPerLine();
    const qsizetype srcLine = src.bytesPerLine();
    for (int y = 0; y < inner.height(); ++y) {
        // With WaveWidth 20 the length is 80 rows, so at phase 0 and Wavehigh 10 row 20 moves 10
        // pixels to the right; at phase 0.5 it moves 10 to the left.
        const int shift = int(std::lround(high * std::sin(2.0 * M_PI * (double(y) / length + phase))));
        const QRgb *s = reinterpret_cast<const QRgb *>(src.constBits() + (inner.top() + y) * srcLine) + inner.left();
        QRgb *d = reinterpret_cast<QRgb *>(bits + (inner.top() + y) * line) + inner.left();
        // d[x] = s[x - shift], the edge pixel where that lies outside.
        if (shift >= 0) {
            std::memcpy(d + shift, s, std::size_t(w - shift) * sizeof(QRgb));
            std::fill(d, d + shift, s[0]);
        } else {
            // The shift is negative here, so s - shift points forward: at -10 and a width of 100,
            // pixels 10 to 99 go to columns 0 to 89 and the last pixel fills 90 to 99.
            std::memcpy(d, s - shift, std::size_t(w + shift) * sizeof(QRgb));
            std::fill(d + w + shift, d + w, s[w - 1]);
        }
    }
}

void EffektUnterwasser::clicked()
{
    Q_EMIT underwaterclick(ElementIndex());
}
