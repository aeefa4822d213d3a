#pragma once
// The largest picture a reader can make of a file, as the file's own header declares it and as
// the program reads it before any decoder sees the file: a picture a decoding helper hands back
// is never wider or taller than this (a smaller one is a reduced load or a drawing of it).

#include "picture/picture_probe.h"

#include <QByteArray>
#include <QSize>

#include <functional>

namespace declaredbounds {

// Reads `length` bytes at `offset` of the file; fewer (or none) where the file ends or fails.
using ByteReader = std::function<QByteArray(qint64 offset, qint64 length)>;

// The widest and tallest picture the reader of `kind` makes of the file of `fileSize` bytes whose
// first bytes are `head` (the others read through `read`) and whose probe is `probe`: each side
// as large as the header of any picture of the file that reader may show declares it (the size
// the probe read, where `kind` is the probe's). An invalid size where the program reads no size
// the reader holds to; 0 x 0 where the header declares no picture at all.
QSize mostPictureSize(const PictureProbe &probe, PictureKind kind, const QByteArray &head, qint64 fileSize,
                      const ByteReader &read);

// The same for a file held whole in memory, read by the reader of the kind its probe names.
QSize mostPictureSize(const PictureProbe &probe, const QByteArray &file);

} // namespace declaredbounds
