#pragma once
// `EffektPanoLauf`: a panorama strip scrolling sideways through the control, wrapping round
// without a seam.
//
// The picture has the control's height (a picture of another height is scaled to it, keeping
// its proportions) and may be wider than the control. Its first Width columns are what the
// element shows, frame band included; with a frame band of F pixels the strip that scrolls is
// made of the inner columns F to Width - F - 1 followed by the picture's columns from Width on,
// rows F to Height - F - 1 (the layout play mode builds for a framed panorama). Without a frame
// the whole picture is the strip; one narrower than the control repeats across it.
//
// Units:
//  - StartSpeed: pixels the strip moves to the left at each step (negative: to the right);
//  - SpeedDelay: milliseconds from one step to the next (at least 1).
// While AnimationOn is false the strip stands at its start, the picture's first columns.
// FrameWidth reads back the width it was given (a negative width as 0).

#include "playmode/effect_control.h"

class EffektPanoLauf : public EffectControl
{
    Q_OBJECT
    Q_PROPERTY(qint32 SpeedDelay READ SpeedDelay WRITE setSpeedDelay)
    Q_PROPERTY(qint32 StartSpeed READ StartSpeed WRITE setStartSpeed)

public:
    explicit EffektPanoLauf(QWidget *parent = nullptr);
    ~EffektPanoLauf() override;

    qint32 SpeedDelay() const { return m_speedDelay; }
    void setSpeedDelay(qint32 delay);
    qint32 StartSpeed() const { return m_startSpeed; }
    void setStartSpeed(qint32 speed);

    int tickInterval() const override;

protected:
    QImage prepareSource(const QImage &picture, const QSize &size) const override;
    void sourceChanged() override;
    void restart() override;
    bool advance() override;
    void drawFrame(QImage &frame, bool keepsLast) override;
    void drawStill(QImage &frame) override;

private:
    void draw(QImage &frame, qint64 offset, bool withBand) const;

    qint32 m_speedDelay = 10;
    qint32 m_startSpeed = 10;
    QImage m_strip;
    qint64 m_offset = 0; // strip column at the inner area's left edge
};
