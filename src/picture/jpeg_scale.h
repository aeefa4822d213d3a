#pragma once

#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

// Given the picture's size as its header declares it, the least size a reduced decode must
// still cover; an empty size asks for the full picture.
using JpegScaleChooser = std::function<QSize(QSize headerSize)>;

// The one drawing a caller makes of a decoded picture: its rectangle `from` stretched
// nearest-neighbour to the size `to`, as cDIBSection::StretchPicture draws it.
struct NearestDraw {
    QRect from;
    QSize to;
};

// Whether the drawing can stand in for the picture of size `whole`: `from` lies within it and
// the drawing has fewer pixels than the rectangle it is drawn from.
inline bool drawingShrinks(const NearestDraw &draw, QSize whole)
{
    return !draw.from.isEmpty() && QRect(QPoint(0, 0), whole).contains(draw.from) && draw.to.width() > 0
        && draw.to.height() > 0 && qint64(draw.to.width()) * draw.to.height() < qint64(draw.from.width()) * draw.from.height();
}

// Given the picture's size as its header declares it, the drawing the caller makes of it (none:
// it wants the whole picture).
using NearestDrawChooser = std::function<std::optional<NearestDraw>(QSize headerSize)>;
