/*
 * Scales the picture to the control's height, cuts the scrolling strip out of it and draws that
 * strip at an offset that moves with every step. prepareSource does the scaling, sourceChanged
 * builds m_strip from the result, advance moves m_offset, and draw copies the strip into the
 * frame, going back to column 0 at its end. An empty m_strip stands for nothing to scroll: advance
 * then reports no change and draw stops after the band.
 */
#include "playmode/effect_panorama_run.h"

#include "picture/picture_limits.h"
#include "platform/rounding.h"

#include <algorithm>
#include <cstring>

EffektPanoLauf::EffektPanoLauf(QWidget *parent) : EffectControl(parent) {}

EffektPanoLauf::~EffektPanoLauf() = default;

void EffektPanoLauf::setSpeedDelay(qint32 delay)
{
    m_speedDelay = delay;
    valuesChanged();
}

void EffektPanoLauf::setStartSpeed(qint32 speed)
{
    m_startSpeed = speed;
    valuesChanged();
}

int EffektPanoLauf::tickInterval() const
{
    return std::max<qint32>(m_speedDelay, 1);
}

QImage EffektPanoLauf::prepareSource(const QImage &picture, const QSize &size) const
{
    if (picture.isNull() || size.isEmpty())
        return {};
    if (picture.height() == size.height())
        return picture.convertToFormat(QImage::Format_RGB32);
    // A picture of 800 x 600 for a control 300 high becomes 400 wide. The lower bound of 1 keeps a
    // very narrow, tall picture from rounding to no width at all.
    const qint64 width = std::max<qint64>(1, rundeGerade(double(picture.width()) * size.height() / picture.height()));
    // Checked while the width is still 64 bits wide, before the cast to int and the allocation in
    // scaled().
    if (!pictureSizeAllowed(width, size.height()))
        return {};
    return picture.scaled(int(width), size.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

void EffektPanoLauf::sourceChanged()
{
    m_strip = QImage();
    const QImage &src = source();
    const QRect inner = innerRect();
    if (src.isNull() || inner.isEmpty())
        return;
    const int f = inner.left();
    const int shown = width();
    // With a band of 10, a control 100 wide and a picture 250 wide, aEnd is 90, a is 80 (columns
    // 10 to 89) and b is 150 (columns 100 to 249), a strip of 230. Without a band the two parts
    // join to the whole picture.
    const int aEnd = std::min(shown - f, src.width());
    const int a = std::max(0, aEnd - f);
    const int b = std::max(0, src.width() - shown);
    if (a + b <= 0)
        return;
    QImage strip(a + b, inner.height(), QImage::Format_RGB32);
    if (strip.isNull())
        return;
    for (int y = 0; y < strip.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(src.constScanLine(f + y));
        QRgb *d = reinterpret_cast<QRgb *>(strip.scanLine(y));
        std::memcpy(d, s + f, std::size_t(a) * sizeof(QRgb));
        std::memcpy(d + a, s + shown, std::size_t(b) * sizeof(QRgb));
    }
    m_strip = strip;
}

void EffektPanoLauf::restart()
{
    m_offset = 0;
}

bool EffektPanoLauf::advance()
{
    const qint64 sw = m_strip.width();
    if (sw <= 0)
        return false;
    const qint64 step = qint64(m_startSpeed) % sw;
    // The remainder keeps the sign of a negative step, hence the second sw: in a strip of 230,
    // offset 5 and step -10 give -5, then 225.
    m_offset = ((m_offset + step) % sw + sw) % sw;
    return step != 0;
}

void EffektPanoLauf::drawFrame(QImage &frame, bool keepsLast)
{
    draw(frame, m_offset, !keepsLast);
}

void EffektPanoLauf::drawStill(QImage &frame)
{
    draw(frame, 0, true);
}

void EffektPanoLauf::draw(QImage &frame, qint64 offset, bool withBand) const
{
    if (withBand)
        copyBand(frame, source());
    const QRect inner = innerRect();
    const int sw = m_strip.width();
    if (inner.isEmpty() || sw <= 0)
        return;
    // sourceChanged leaves m_offset as it is, so an offset from a wider strip is brought into
    // range here.
    const int start = int(offset % sw);
    uchar *const bits = frame.bits();
    const qsizetype line = frame.bytesPerLine();
    for (int y = 0; y < inner.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(m_strip.constScanLine(y));
        QRgb *d = reinterpret_cast<QRgb *>(bits + (inner.top() + y) * line) + inner.left();
        int x = 0;
        int col = start;
        while (x < inner.width()) {
            // Each run ends at the strip's end or the inner area's edge, so a narrow strip repeats
            // as often as needed.
            const int run = std::min(sw - col, inner.width() - x);
            std::memcpy(d + x, s + col, std::size_t(run) * sizeof(QRgb));
            x += run;
            col = 0;
        }
    }
}
