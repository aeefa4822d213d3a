#pragma once
// `EffektUnterwasser`: the picture as seen through moving water. Each row of the area inside
// the frame band is shifted sideways by a sine of the row's height; the sine moves on by one
// frame every SpeedDelay milliseconds and has come round after SpeedFrames frames. A row's
// pixels shifted in from beyond the edge repeat the edge pixel.
//
// Units:
//  - SpeedDelay: milliseconds from one frame to the next (at least 1);
//  - SpeedFrames: frames of one wave (at least 1; 1 keeps the wave in place);
//  - Wavehigh: the largest shift in pixels (the sine's height);
//  - WaveWidth: the wave's length, 4 rows for each unit (20 gives a wave of 80 rows).
//
// A left click on the control emits underwaterclick with ElementIndex; the page window holding
// the control connects it to its own underwaterclick, which follows the picture's link.

#include "playmode/effect_control.h"

#include <vector>

class EffektUnterwasser : public EffectControl
{
    Q_OBJECT
    Q_PROPERTY(qint32 SpeedFrames READ SpeedFrames WRITE setSpeedFrames)
    Q_PROPERTY(qint32 SpeedDelay READ SpeedDelay WRITE setSpeedDelay)
    Q_PROPERTY(qint32 WaveWidth READ WaveWidth WRITE setWaveWidth)
    Q_PROPERTY(qint32 Wavehigh READ Wavehigh WRITE setWavehigh)

public:
    explicit EffektUnterwasser(QWidget *parent = nullptr);
    ~EffektUnterwasser() override;

    qint32 SpeedFrames() const { return m_speedFrames; }
    void setSpeedFrames(qint32 frames);
    qint32 SpeedDelay() const { return m_speedDelay; }
    void setSpeedDelay(qint32 delay);
    qint32 WaveWidth() const { return m_waveWidth; }
    void setWaveWidth(qint32 width);
    qint32 Wavehigh() const { return m_wavehigh; }
    void setWavehigh(qint32 high);

    int tickInterval() const override;

    static constexpr int kRowsPerWaveWidth = 4;

Q_SIGNALS:
    void underwaterclick(const QString &ElementIndex);

protected:
    void restart() override;
    bool advance() override;
    void drawFrame(QImage &frame, bool keepsLast) override;
    void clicked() override;

private:
    qint32 m_speedFrames = 10;
    qint32 m_speedDelay = 25;
    qint32 m_waveWidth = 20;
    qint32 m_wavehigh = 10;
    qint64 m_frameNo = 0; // 0 to SpeedFrames - 1
};
