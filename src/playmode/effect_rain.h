#pragma once
// `EffektRegen`: rain or snow falling over the picture, which itself stays unchanged. Rain is
// drawn as short light strokes slanting to the right, snow as white flakes of one to three
// pixels that drift from side to side as they fall. A particle leaving the bottom comes back at
// the top at a new place. Particles stay inside the frame band.
//
// Units:
//  - Anzahl: the number of drops or flakes over the control, at most one for every four pixels
//    inside the frame band (more would only cover the picture).
//  - Speed: the falling speed. Rain falls Speed x 8 pixels a second, snow Speed x 2 pixels a
//    second; each particle falls between 0.6 and 1.4 times as fast (large flakes faster than
//    small ones). 0 or less keeps them where they are.
//  - Snow: true snow, false rain.
// The particles move every 33 milliseconds. Their places come from a fixed seed, so every
// start of the animation begins with the same picture.
//
// A left click on the control emits rainclick with ElementIndex; the page window holding the
// control connects it to its own rainclick, which follows the picture's link.

#include "playmode/effect_control.h"

#include <vector>

class EffektRegen : public EffectControl
{
    Q_OBJECT
    Q_PROPERTY(bool Snow READ Snow WRITE setSnow)
    Q_PROPERTY(qint32 Anzahl READ Anzahl WRITE setAnzahl)
    Q_PROPERTY(qint32 Speed READ Speed WRITE setSpeed)

public:
    explicit EffektRegen(QWidget *parent = nullptr);
    ~EffektRegen() override;

    bool Snow() const { return m_snow; }
    void setSnow(bool snow);
    qint32 Anzahl() const { return m_anzahl; }
    void setAnzahl(qint32 anzahl);
    qint32 Speed() const { return m_speed; }
    void setSpeed(qint32 speed);

    int tickInterval() const override { return kTickMs; }

    static constexpr int kTickMs = 33;

Q_SIGNALS:
    void rainclick(const QString &ElementIndex);

protected:
    void restart() override;
    bool advance() override;
    void drawFrame(QImage &frame, bool keepsLast) override;
    void clicked() override;

private:
    struct Particle {
        float x;      // inside the frame band, 0 to its width
        float y;      // of the lowest pixel, 0 at the band's top edge
        float speed;  // factor of the falling speed
        float sway;   // snow: pixels of sideways drift; rain: unused
        quint16 turn; // snow: where in its drift the flake starts
        quint8 size;  // rain: extra stroke length; snow: flake size 1 to 3
    };

    float fallPerTick() const;
    int strokeLength(const Particle &p) const;
    void placeAtTop(Particle &p, float width);
    void drawRain(QImage &frame, const QRect &inner) const;
    void drawSnow(QImage &frame, const QRect &inner) const;

    bool m_snow = false;
    qint32 m_anzahl = 0;
    qint32 m_speed = 50;
    std::vector<Particle> m_particles;
    // The particles' own random source (xorshift), small and fast: a start makes up to one
    // particle for every four pixels.
    float random();
    quint32 m_random = 0;
};
