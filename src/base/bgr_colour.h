#pragma once
// Colours as the records hold them: 24-bit numbers &HBBGGRR (red in the low byte).

#include <QColor>

inline QColor bgrFarbe(qint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
