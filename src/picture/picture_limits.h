#pragma once
// Limits every picture reader checks before it allocates a buffer.

#include <QtGlobal>

// The most pixels of a picture the program makes in its own process: a rendered element, a
// resized copy, an effect's result.
inline constexpr qint64 kMaxPicturePixels = 100'000'000;

// True when the program may make a picture of width x height.
inline bool pictureSizeAllowed(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= kMaxPicturePixels / height;
}

// The most pixels of a picture read from a file: what a window picture of four bytes a pixel
// holds in the 4 GiB a picture buffer may take (kMaxDibBytes of dib_section.h). No smaller bound
// is fixed: a file's picture is read when it fits the memory its decoding helper may take
// (decoding_helper.h), and refused with that reason when it does not.
inline constexpr qint64 kMaxReadPixels = (qint64(4) << 30) / 4;

// True when a picture of width x height may be read from a file (and turned).
inline bool pictureSizeReadable(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= kMaxReadPixels / height;
}
