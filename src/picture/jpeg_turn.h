#pragma once
// Turning JPEG files by a quarter without losing what they hold. Where the picture's edges lie
// on whole blocks (MCUs), the coded blocks themselves are turned (libjpeg-turbo's lossless
// transform): no pixel changes, and every marker of the file (EXIF, ICC profile, comments,
// other application data) comes along. Where the edge in the way is not whole, the picture is
// decoded, turned and encoded again at quality 95 in the file's own colour space and with its
// own sampling (turned with the picture: 4:2:2 becomes 4:4:0), and the markers of the old file
// are carried over. Either way the bytes after the picture's end marker (the video of a motion
// photo, a second picture) follow the turned picture as they were, and an EXIF orientation
// other than 1 is set to 1, as the pixels now stand the way they are shown.

#include <QByteArray>
#include <QString>

class PictureProgress;

namespace jpegturn {

enum class Result {
    Lossless,  // the coded blocks were turned
    Reencoded, // the picture was encoded again at quality 95, its markers and sampling kept
    Unreadable // the bytes are no JPEG this program reads (damaged, truncated, too large)
};

// Turns the JPEG held in `jpeg` a quarter clockwise (clockwise true) or counter-clockwise
// into `out`. progress (may be null) follows a re-encode.
Result turnJpeg(const QByteArray &jpeg, bool clockwise, QByteArray &out, PictureProgress *progress = nullptr);

// The lossless transform alone: false when the picture's edges do not allow a perfect turn or
// the bytes cannot be read. A file the codec warns about is turned when the decoder takes it
// whole (stray bytes between segments, a damaged colour profile). Markers and the bytes after
// the end marker are copied, the EXIF orientation is left as it was.
bool turnLossless(const QByteArray &jpeg, bool clockwise, QByteArray &out);

// Sets the orientation tag of the file's EXIF block to 1 (top left) where it holds another
// value; true when something was changed. Any damage in the block leaves the bytes alone.
bool resetExifOrientation(QByteArray &jpeg);

// The orientation the file's EXIF block states, or 0 when it states none.
int exifOrientation(const QByteArray &jpeg);

// The application markers and comments of `from` (everything between SOI and the first frame
// marker but the JFIF and Adobe segments that the encoder writes itself) put into `encoded`
// in place of its own application markers.
QByteArray withMarkersOf(const QByteArray &from, const QByteArray &encoded);

} // namespace jpegturn
