#pragma once
// An EXIF block: the TIFF structure behind "Exif\0\0" in a JPEG's APP1 segment, or a PNG's
// eXIf chunk. A picture that is turned, mirrored or resized keeps its block, made true of what
// was written: the pixel sizes it states and, where the picture was turned upright, its
// orientation. Values change in their places; the block keeps its length.

#include <QByteArray>

namespace exifblock {

constexpr int kOrientation = 0x0112;
constexpr int kPixelXDimension = 0xA002;
constexpr int kPixelYDimension = 0xA003;

// Makes the block true of a picture of w x h: ImageWidth/ImageLength of its first directory and
// PixelXDimension/PixelYDimension of its EXIF directory where it has them, and with
// resetOrientation an orientation of 1. Damage leaves the block alone.
void makeTrue(QByteArray &block, int w, int h, bool resetOrientation);

// The value of a one-number tag (SHORT or LONG) of the block's first directory, or with inExif
// of its EXIF directory; -1 when it has none.
qint64 value(const QByteArray &block, int tag, bool inExif = false);

// Where the block of a JPEG's first EXIF segment lies (from `start`, `size` bytes); false when
// the file has none or its segments cannot be walked.
bool findInJpeg(const QByteArray &jpeg, qsizetype &start, qsizetype &size);

// The JPEG's first EXIF block made true of a picture of w x h, its orientation 1.
void makeJpegTrue(QByteArray &jpeg, int w, int h);

} // namespace exifblock
