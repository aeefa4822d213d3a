#pragma once
// Turning a picture file a quarter in place, keeping what the file holds: the alpha channel,
// the palette and its transparency, the depth of the samples, the colour profile. The file's
// content decides how: a JPEG through jpeg_turn.h (its coded blocks, its markers, the bytes
// after its end); an uncompressed BMP (1 to 32 bits, plain or with bit masks, rows upward or
// downward) keeps its header byte for byte but for its size fields (width and height, the
// resolutions, the pixel and file sizes, the place of a profile after the pixels) and only its
// pixels move; PNG, TIFF and the other formats the picture library reads are
// turned at their own depth and written in their own format (PNG, TIFF, BMP), or else in the
// format the file's name gives.

#include <QByteArray>
#include <QString>

class PictureProgress;

namespace pictureturn {

enum class Result {
    Turned,           // `out` holds the turned file
    Unreadable,       // a kind this turn knows, but damaged, truncated or too large
    UnknownKind,      // no kind this turn reads
    AlphaNotWritable, // the picture has transparency that the format it is written in cannot hold
    SeveralPictures,  // the file holds more than one picture; only the first would be written
    NotWritten,       // the writer of the format refused the turned picture
    // A JPEG whose picture index names further pictures that cannot all be turned block by
    // block, or an index that does not fit the file (jpeg_turn.h)
    FurtherPicturesRefused
};

// Turns the picture file held in `bytes`, named `name` (its ending gives the format a content
// other than PNG, TIFF, BMP or JPEG is written in: ".png", ".tif"/"tiff", ".bmp",
// ".jpg"/"jpeg"), a quarter clockwise or counter-clockwise into `out`. progress (may be
// null) follows a turn that moves pixels one by one.
Result turnPictureFile(const QByteArray &bytes, const QString &name, bool clockwise, QByteArray &out,
                       PictureProgress *progress = nullptr);

} // namespace pictureturn
