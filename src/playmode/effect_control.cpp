/*
 * Drives the rebuild, step and paint cycle that the concrete animated controls plug into. Setters
 * mark state as dirty, and ensureSource() does the pending work later, from tick() or frame(): it
 * remakes the working copy, calls sourceChanged() and then, if one is pending, restart(), so both
 * precede advance() and drawFrame(). A timer step that changes something requests a throttled
 * repaint, and paintEvent() pulls the pixels through frame(), which redraws its single buffer when
 * it is dirty or has the wrong size.
 */
#include "playmode/effect_control.h"

#include "picture/picture_limits.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

EffectControl::EffectControl(QWidget *parent) : QWidget(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &EffectControl::tick);
    m_paintLater.setSingleShot(true);
    m_paintLater.setTimerType(Qt::PreciseTimer);
    connect(&m_paintLater, &QTimer::timeout, this, [this] {
        update(m_paintArea);
        // Emptied after use, so the next delayed repaint gathers its area from nothing.
        m_paintArea = QRect();
    });
}

EffectControl::~EffectControl() = default;

void EffectControl::setAnimationOn(bool on)
{
    if (on == m_animationOn)
        return;
    m_animationOn = on;
    // Switching off also drops a restart that has not run yet.
    m_restartPending = on;
    m_frameDirty = true;
    updateTimer();
    update();
}

void EffectControl::setFrameWidth(qint32 width)
{
    width = std::max<qint32>(width, 0);
    if (width == m_frameWidth)
        return;
    m_frameWidth = width;
    // The size check in ensureSource() can't notice a new band width, yet sourceChanged() may
    // derive data from innerRect(), so the copy is remade.
    m_sourceDirty = true;
    update();
}

void EffectControl::setPicture(const QImage &picture)
{
    m_picture = pictureSizeAllowed(picture.width(), picture.height()) ? picture : QImage();
    m_sourceDirty = true;
    // A picture covers the whole control: nothing behind it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_picture.isNull());
    updateTimer();
    update();
}

QRect EffectControl::innerRect() const
{
    // 64 bits keep 2 * f from overflowing for huge widths. In a control 100 pixels wide, a band of
    // 49 leaves 2 columns and a band of 50 leaves none.
    const qint64 f = m_frameWidth;
    if (2 * f >= width() || 2 * f >= height())
        return {};
    return rect().adjusted(int(f), int(f), -int(f), -int(f));
}

void EffectControl::copyBand(QImage &frame, const QImage &picture) const
{
    const QRect inner = innerRect();
    const int w = frame.width();
    const int copy = std::min(w, picture.width());
    auto part = [&](int y, int from, int to) {
        QRgb *d = reinterpret_cast<QRgb *>(frame.scanLine(y));
        const QRgb *s = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        const int end = std::min(to, copy);
        if (end > from)
            std::memcpy(d + from, s + from, std::size_t(end - from) * sizeof(QRgb));
        // Blackens what the picture does not reach. With a picture 6 wide and the range 8 to 10,
        // end is 6: nothing is copied and the fill starts at 8, not at 6, which would overwrite
        // the inner area.
        std::fill(d + std::max(from, end), d + to, qRgb(0, 0, 0));
    };
    for (int y = 0; y < frame.height(); ++y) {
        if (inner.isEmpty() || y < inner.top() || y > inner.bottom()) {
            part(y, 0, w);
        } else {
            part(y, 0, inner.left());
            // QRect::right() is the last column inside, so the right band starts one further on.
            part(y, inner.right() + 1, w);
        }
    }
}

QImage EffectControl::prepareSource(const QImage &picture, const QSize &size) const
{
    if (picture.isNull() || !pictureSizeAllowed(size.width(), size.height()))
        return {};
    if (picture.size() == size)
        return picture.convertToFormat(QImage::Format_RGB32);
    // As a picture control stretches its picture: nearest neighbour, no blending.
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
}

void EffectControl::drawStill(QImage &frame)
{
    // One block copy, which needs m_source to match the frame in size and format, as the default
    // prepareSource() makes it.
    std::memcpy(frame.bits(), m_source.constBits(), std::size_t(frame.sizeInBytes()));
}

void EffectControl::ensureSource()
{
    // Hidden controls get their resize events late or more than once: the size itself counts.
    if (m_sourceDirty || m_sourceFor != size()) {
        m_sourceDirty = false;
        m_sourceFor = size();
        m_source = prepareSource(m_picture, m_sourceFor);
        // The buffer still holds pixels from the old copy, so the next drawFrame() must not build
        // on them.
        m_frameAnimated = false;
        const bool opaque = !m_source.isNull();
        if (opaque != testAttribute(Qt::WA_OpaquePaintEvent)) {
            setAttribute(Qt::WA_OpaquePaintEvent, opaque);
            // A picture that cannot be shown at this size: let what lies behind show again.
            if (!opaque)
                update();
        }
        sourceChanged();
        m_restartPending = m_animationOn;
        m_frameDirty = true;
    }
    // A restart stays pending while there is no working copy, so switching on before a picture is
    // set still begins at the first state.
    if (m_restartPending && !m_source.isNull()) {
        m_restartPending = false;
        restart();
        m_frameDirty = true;
    }
}

void EffectControl::tick()
{
    if (!m_animationOn)
        return;
    ensureSource();
    if (m_source.isNull())
        return;
    if (advance()) {
        m_frameDirty = true;
        requestPaint(changingArea());
    }
}

void EffectControl::requestPaint(const QRect &area)
{
    // Before the first paint the full gap counts as elapsed, so that request goes straight
    // through.
    const qint64 since = m_sincePaint.isValid() ? m_sincePaint.elapsed() : kMinPaintMs;
    if (since >= kMinPaintMs && !m_paintLater.isActive()) {
        update(area);
    } else {
        // Requests inside the gap are merged into one repaint: 6 ms after a paint the timer is
        // started for 9 ms, and later steps only widen the area.
        m_paintArea |= area;
        if (!m_paintLater.isActive())
            m_paintLater.start(int(std::max<qint64>(kMinPaintMs - since, 0)));
    }
}

QImage EffectControl::frame()
{
    ensureSource();
    if (m_source.isNull()) {
        m_frame = QImage();
        return m_frame;
    }
    if (m_frameDirty || m_frame.size() != size()) {
        // One buffer for the still and the moving frames, so starting the animation takes no
        // new memory.
        if (m_frame.size() != size() || m_frame.format() != QImage::Format_RGB32) {
            m_frame = QImage(size(), QImage::Format_RGB32);
            m_frameAnimated = false;
        }
        if (m_frame.isNull())
            return m_frame;
        if (m_animationOn) {
            // The flag is false after a still frame or a new buffer, which makes drawFrame() write
            // every pixel.
            drawFrame(m_frame, m_frameAnimated);
            m_frameAnimated = true;
        } else {
            drawStill(m_frame);
            m_frameAnimated = false;
        }
        m_frameDirty = false;
    }
    return m_frame;
}

void EffectControl::valuesChanged(bool restartAnimation)
{
    if (restartAnimation && m_animationOn)
        m_restartPending = true;
    // With the animation off nothing is redrawn; the values take effect when it is switched on.
    if (m_animationOn) {
        m_frameDirty = true;
        update();
    }
    updateTimer();
}

void EffectControl::updateTimer()
{
    if (m_animationOn && isVisible() && !m_picture.isNull()) {
        const int interval = std::max(1, tickInterval());
        // Setting the interval of a running QTimer starts its countdown again, so an unchanged
        // interval is left alone.
        if (m_timer.interval() != interval)
            m_timer.setInterval(interval);
        if (!m_timer.isActive())
            m_timer.start();
    } else {
        m_timer.stop();
    }
}

void EffectControl::paintEvent(QPaintEvent *event)
{
    // Started before drawing, so the time spent on the frame counts towards the gap between
    // paints.
    m_sincePaint.start();
    const QImage f = frame();
    if (f.isNull())
        return;
    // Only what needs painting: a lake repaints its water alone.
    const QRect area = event->rect() & f.rect();
    QPainter p(this);
    p.drawImage(area.topLeft(), f, area);
}

void EffectControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void EffectControl::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void EffectControl::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void EffectControl::mouseReleaseEvent(QMouseEvent *event)
{
    // The widget that got the press also gets the release when the pointer has left it, hence the
    // position check.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        clicked();
}
