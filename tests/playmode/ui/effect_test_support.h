#pragma once
// What the effect control tests share: the test picture, the four controls with the picture
// dialog's initial values, and reading what a control paints.

#include "playmode/effect_panorama_run.h"
#include "playmode/effect_rain.h"
#include "playmode/effect_lake.h"
#include "playmode/effect_underwater.h"

#include <QImage>

#include <memory>

namespace effecttest {

constexpr int kW = 150;
constexpr int kH = 100;

enum class Kind { Lake, Rain, Snow, Underwater, Pano };

inline const char *name(Kind k)
{
    switch (k) {
    case Kind::Lake: return "lake";
    case Kind::Rain: return "rain";
    case Kind::Snow: return "snow";
    case Kind::Underwater: return "underwater";
    case Kind::Pano: return "pano";
    }
    return "";
}

// A dark 150 x 100 picture whose columns (red) and rows (green) all differ, so a moved pixel
// tells where it came from and rain or snow only ever lightens it.
inline QImage muster(int w = kW, int h = kH)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x % 200, y % 200, 60));
    return img;
}

// The control of kind k over a 150 x 100 rectangle showing picture, with the picture dialog's
// initial values (rain and snow with the count of density 50 over that rectangle); off.
inline std::unique_ptr<EffectControl> make(Kind k, const QImage &picture = muster())
{
    std::unique_ptr<EffectControl> c;
    switch (k) {
    case Kind::Lake: {
        auto *see = new EffektSee;
        see->setSpeed(40);
        c.reset(see);
        break;
    }
    case Kind::Rain:
    case Kind::Snow: {
        auto *regen = new EffektRegen;
        const bool snow = k == Kind::Snow;
        regen->setSnow(snow);
        regen->setSpeed(50);
        regen->setAnzahl(snow ? 750 : 68);
        c.reset(regen);
        break;
    }
    case Kind::Underwater: {
        auto *uw = new EffektUnterwasser;
        uw->setSpeedDelay(25);
        uw->setSpeedFrames(10);
        uw->setWavehigh(10);
        uw->setWaveWidth(20);
        c.reset(uw);
        break;
    }
    case Kind::Pano: {
        auto *pano = new EffektPanoLauf;
        pano->setSpeedDelay(10);
        pano->setStartSpeed(10);
        c.reset(pano);
        break;
    }
    }
    c->setPicture(picture);
    c->resize(kW, kH);
    return c;
}

// What the control paints, as a 32-bit picture.
inline QImage shot(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// True when the rectangle r of a and b holds the same pixels.
inline bool sameIn(const QImage &a, const QImage &b, const QRect &r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

} // namespace effecttest
