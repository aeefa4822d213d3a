#pragma once
// `EffektSee`: the lake reflection. The upper half of the picture (inside its frame band) stays
// as given; the lower half is the water: the upper half's reflection with a wave
// (cDIBSection::effectWaves), whose phase steps on while the animation runs.
//
// Speed: the water's speed. Every 40 milliseconds the phase moves on by Speed / 200 of one
// step, a step being a twelfth of the wave's period: Speed 200 takes a step every 40 ms (two
// periods a second), the initial 40 of the picture dialog five steps a second, Speed 1 one step
// in 8 seconds. 0 or less keeps the water still.

#include "picture/dib_section.h"
#include "playmode/effect_control.h"

class EffektSee : public EffectControl
{
    Q_OBJECT
    Q_PROPERTY(qint32 Speed READ Speed WRITE setSpeed)

public:
    explicit EffektSee(QWidget *parent = nullptr);
    ~EffektSee() override;

    qint32 Speed() const { return m_speed; }
    void setSpeed(qint32 speed);

    int tickInterval() const override { return kTickMs; }

    static constexpr int kTickMs = 40;

protected:
    void sourceChanged() override;
    QRect changingArea() const override;
    void restart() override;
    bool advance() override;
    void drawFrame(QImage &frame, bool keepsLast) override;

private:
    qint32 m_speed = 40;
    qint64 m_progress = 0; // in 1/200 of a phase step, below one period
    int m_phase = 0;       // 0 to 11, twelfths of the wave's period
    // The rows the reflection mirrors (the bottom rows of the upper half) and a buffer to draw
    // one frame's reflection in.
    cDIBSection m_mirrored;
    cDIBSection m_water;
};
