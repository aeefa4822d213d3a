#pragma once
// Limits every picture reader checks before it allocates a buffer.

#include <QtGlobal>

// No picture of more pixels than this is read, whatever its format.
inline constexpr qint64 kMaxPicturePixels = 100'000'000;

// True when a picture of width x height may be read.
inline bool pictureSizeAllowed(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= kMaxPicturePixels / height;
}
