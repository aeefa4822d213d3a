#pragma once

#include <QSize>

#include <functional>

// Given the picture's size as its header declares it, the least size a reduced decode must
// still cover; an empty size asks for the full picture.
using JpegScaleChooser = std::function<QSize(QSize headerSize)>;
