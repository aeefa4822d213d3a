#pragma once
// What the four live effect controls (lake, rain and snow, underwater, panorama scroll) share.
//
// A control shows its `Picture` over its own rectangle. While `AnimationOn` is false it shows
// the picture still, as given; switching `AnimationOn` from false to true starts the animation
// afresh from its first state with the values set before. The control works on a copy of the
// picture made when the picture (or the control's size or frame width) changes; a frame only
// moves pixels of that copy around, nothing is read or decoded per frame.
//
// `FrameWidth` pixels along each edge are the picture's frame: that band is always shown as the
// picture has it, only the area inside it moves.
//
// Each control steps its animation with a timer of its own, which runs only while the control
// is visible, `AnimationOn` is true and there is a picture. tick() is that step; tests and the
// benchmark call it directly. A frame is drawn when the control is painted, and the control
// asks for a paint at most every kMinPaintMs milliseconds (about as often as a screen shows a
// new picture), so faster steps move the animation on without costing a frame each.
//
// A picture beyond the picture library's size limit is refused as if none was given. Without a
// picture the control paints nothing: whatever lies behind it shows through.

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

class EffectControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool AnimationOn READ AnimationOn WRITE setAnimationOn)
    Q_PROPERTY(qint32 FrameWidth READ FrameWidth WRITE setFrameWidth)
    Q_PROPERTY(QImage Picture READ Picture WRITE setPicture)
    Q_PROPERTY(QString ElementIndex READ ElementIndex WRITE setElementIndex)

public:
    explicit EffectControl(QWidget *parent = nullptr);
    ~EffectControl() override;

    bool AnimationOn() const { return m_animationOn; }
    void setAnimationOn(bool on);
    // Width of the frame band in pixels; a negative width is taken as 0 and reported so.
    qint32 FrameWidth() const { return m_frameWidth; }
    void setFrameWidth(qint32 width);
    QImage Picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    // The index of the picture element the control lies over, kept as text.
    QString ElementIndex() const { return m_elementIndex; }
    void setElementIndex(const QString &index) { m_elementIndex = index; }

    // One animation step, what the timer does every tickInterval() milliseconds. Does nothing
    // while AnimationOn is false or there is no picture.
    void tick();
    // Milliseconds between two steps with the values set now (at least 1).
    virtual int tickInterval() const = 0;
    // True while the control's timer runs.
    bool isTimerRunning() const { return m_timer.isActive(); }

    static constexpr int kMinPaintMs = 15;
    // The picture the control paints at present, at the control's size; null when it paints
    // nothing (no picture, or an empty rectangle).
    QImage frame();

protected:
    // The working copy of the picture (Format_RGB32); null when there is nothing to show.
    // Lake, rain and underwater stretch the picture to the control's size; the panorama keeps
    // its strip (prepareSource).
    const QImage &source() const { return m_source; }
    // The area inside the frame band, in control pixels (empty when the band covers all).
    QRect innerRect() const;

    // Writes the pixels of frame outside innerRect() (all of them when it is empty) from
    // picture, which has the frame's height; black where picture is narrower than the frame.
    void copyBand(QImage &frame, const QImage &picture) const;

    // Makes the working copy of picture for a control of size; null when it cannot be made.
    virtual QImage prepareSource(const QImage &picture, const QSize &size) const;
    // Called after the working copy changed (it may be null), to derive what the frames need.
    virtual void sourceChanged() {}
    // Back to the first state of the animation; called with a working copy in place.
    virtual void restart() = 0;
    // One step; true when the picture changes with it.
    virtual bool advance() = 0;
    // Draws the current state into frame, which has the control's size and Format_RGB32. When
    // keepsLast is true it holds the frame this function drew last from the same working copy,
    // so what never moves (the frame band, the lake's upper half) is already in place;
    // otherwise its pixels are undefined and every one must be written.
    virtual void drawFrame(QImage &frame, bool keepsLast) = 0;
    // The part of the control a step can change; all of it unless a control knows better.
    virtual QRect changingArea() const { return rect(); }
    // Draws the still picture shown while AnimationOn is false into frame (sized as for
    // drawFrame); the working copy by default.
    virtual void drawStill(QImage &frame);
    // A click with the left button inside the control.
    virtual void clicked() {}

    // For the controls' own values: the frame must be drawn anew (optionally starting the
    // animation afresh because its state depends on the value), and the timer's interval may
    // have changed.
    void valuesChanged(bool restartAnimation = false);

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void ensureSource();
    void updateTimer();
    void requestPaint(const QRect &area);

    bool m_animationOn = false;
    qint32 m_frameWidth = 0;
    QImage m_picture;
    QString m_elementIndex;

    QImage m_source;
    QSize m_sourceFor; // the control's size m_source was made for
    QImage m_frame;
    bool m_sourceDirty = true;
    bool m_restartPending = false;
    bool m_frameDirty = true;
    bool m_frameAnimated = false; // m_frame was drawn by drawFrame from m_source
    bool m_pressed = false;
    QTimer m_timer;
    QTimer m_paintLater;
    QRect m_paintArea; // what m_paintLater is to repaint
    QElapsedTimer m_sincePaint;
};
