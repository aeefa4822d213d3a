#pragma once
// `EffektSee`: the lake reflection. The upper half of the picture (inside its frame band) stays
// as given; the lower half is the water: the upper half's reflection with a wave
// (cDIBSection::effectWaves), whose phase moves on while the animation runs.
//
// Speed: the water's speed. Every 40 milliseconds the phase moves on by Speed / 200 of one
// step, a step being a twelfth of the wave's period: Speed 200 takes a step every 40 ms (two
// periods a second), the initial 40 of the picture dialog five steps a second, Speed 1 one step
// in 8 seconds. 0 or less keeps the water still. The water is drawn in sixths of a step (the
// frames at whole steps are effectWaves' own), so the initial speed shows 30 frames a second;
// the timer runs once for every sixth of a step.
//
// A frame costs one row copy for each row of water: the mirrored rows are kept ready in the
// screen's format, and the wave only chooses which of them goes where.

#include "playmode/effect_control.h"

#include <vector>

class EffektSee : public EffectControl
{
    Q_OBJECT
    Q_PROPERTY(qint32 Speed READ Speed WRITE setSpeed)

public:
    explicit EffektSee(QWidget *parent = nullptr);
    ~EffektSee() override;

    qint32 Speed() const { return m_speed; }
    void setSpeed(qint32 speed);

    int tickInterval() const override;

    // The speed's time base: Speed / 200 of a step every kTickMs milliseconds.
    static constexpr int kTickMs = 40;
    // Frames drawn for one step of the wave.
    static constexpr int kSubSteps = 6;

protected:
    void sourceChanged() override;
    QRect changingArea() const override;
    void restart() override;
    bool advance() override;
    void drawFrame(QImage &frame, bool keepsLast) override;

private:
    qint32 m_speed = 40;
    qint64 m_progress = 0; // in Speed-milliseconds, below one period
    int m_subStep = 0;     // 0 to 12 * kSubSteps - 1, sixths of a step
    // The rows the reflection mirrors (the bottom rows of the upper half, inside the band), in
    // the frame's format.
    QImage m_mirrored;
};
