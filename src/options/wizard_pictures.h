#pragma once
// The wizard window's own pictures, drawn here: the decorative strip at its left, the sample
// photograph of the frame preview and the start screen's lake picture. Each is the same at
// every call.

#include <QImage>

// The strip, 91 x 359.
QImage wizardStreifen();
// The sample photograph, 197 x 205: a meadow with a tree under a summer sky.
QImage wizardMusterfoto();
// The start screen's picture, 319 x 199: mountains over a lake at dusk; the lake control
// mirrors its upper half.
QImage wizardStartbild();
