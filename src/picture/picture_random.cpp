/*
 * Seeds an engine with the whole seconds since midnight, 0 to 86399, and holds the one shared
 * source, made on first use.
 */
#include "picture/picture_random.h"

#include <QTime>

void PictureRandom::seedFromTimeOfDay()
{
    m_engine.seed(quint32(QTime::currentTime().msecsSinceStartOfDay() / 1000));
}

PictureRandom &programRandom()
{
    static PictureRandom source;
    return source;
}
