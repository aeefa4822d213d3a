#pragma once
// The random numbers of the picture effects. Every effect that draws numbers takes its source
// from the caller, so a test can fix the sequence; the program itself passes the shared source
// below, which plays the part of the run time's one generator.

#include <QtGlobal>

#include <random>

class PictureRandom
{
public:
    explicit PictureRandom(quint32 seed = 5489u) : m_engine(seed) {}

    // Seeds the source from the time of day (seconds since midnight).
    void seedFromTimeOfDay();
    void seed(quint32 value) { m_engine.seed(value); }

    // A uniform number in [0, 1) with 24 significant bits, exact in single precision.
    float next() { return float(m_engine() >> 8) * (1.0f / 16777216.0f); }

private:
    std::mt19937 m_engine;
};

// The program-wide source: never seeded by the filters, seeded from the time of day by the
// noise fill of the picture buffer. Window thread only.
PictureRandom &programRandom();
