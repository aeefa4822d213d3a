#pragma once
// Turning and mirroring JPEG files without losing what they hold. Where the picture's edges lie
// on whole blocks (MCUs) as the transform needs them, the coded blocks themselves are moved
// (libjpeg-turbo's lossless transform): no pixel changes, and every marker of the file (EXIF,
// ICC profile, comments, other application data) comes along. Where an edge in the way is not
// whole, the picture is decoded, transformed and encoded again in the file's own colour space
// and with its own sampling (turned with the picture: 4:2:2 becomes 4:4:0), and the markers of
// the old file are carried over. Either way the bytes after the picture's end marker (the video
// of a motion photo) follow the transformed picture as they were, and the EXIF block is made true
// of the result: an orientation other than 1 is set to 1, as the pixels now stand the way they
// are shown, and the pixel sizes it states are those of the transformed picture.
//
// A file whose picture index (the "MPF" segment, mpf_index.h) names further pictures after the
// first (a gain map, a depth map, a second view) has each of them transformed alike, block by
// block (their EXIF blocks made true the same way), and the index's sizes and offsets written
// anew; where one of them cannot be moved block by block, or the index does not fit the file,
// the file is refused as it is.

#include "picture/pixel_turn.h"
#include "picture/refusal_reasons.h"

#include <QByteArray>
#include <QString>

#include <vector>

class PictureProgress;

namespace jpegturn {

// The eight ways a picture can be turned and mirrored onto a rectangle, and how two make one.
using pixelturn::Transform;
using pixelturn::followedBy;

enum class Result {
    Lossless,  // the coded blocks were moved
    Reencoded, // the picture was encoded again, its markers and sampling kept
    Unreadable, // the bytes are no JPEG this program reads (damaged, truncated, too large)
    // The picture index names further pictures that cannot all be moved block by block, or it
    // does not fit the file: nothing was made.
    FurtherPicturesRefused,
    // The file a decoding helper made did not prove to be the transformed one (turn_proof.h):
    // nothing is handed out (the program's own verdict, never a helper's answer)
    NotProven
};

// Transforms the JPEG held in `jpeg` into `out`. A re-encode is written at `quality`; progress
// (may be null) follows it. For Unreadable, why (may be null) gets the reason (left as it is for
// any other result).
Result transformJpeg(const QByteArray &jpeg, Transform transform, QByteArray &out, PictureProgress *progress = nullptr,
                     int quality = 95, refusal::Refusal *why = nullptr);

// The same in the process where it is called (a decoding helper's side of transformJpeg, which
// runs where decodes run).
Result transformJpegHere(const QByteArray &jpeg, Transform transform, QByteArray &out, PictureProgress *progress,
                         int quality, refusal::Refusal *why);

// A quarter turn clockwise (clockwise true) or counter-clockwise, re-encoded at quality 95
// where needed.
Result turnJpeg(const QByteArray &jpeg, bool clockwise, QByteArray &out, PictureProgress *progress = nullptr);

// Why a file was not turned, as a message goes on after "wurde nicht gedreht: " (only for
// FurtherPicturesRefused).
QString refusalReason();

// The orientation the file's EXIF block states, or 0 when it states none.
int exifOrientation(const QByteArray &jpeg);

// The application markers and comments of `from` (every one up to its end marker, those between
// its scans too, but the Adobe segment, which the encoder writes itself) put into `encoded` in
// place of its own application markers, in one pass; the encoder's JFIF segment stays where
// `from` has none.
QByteArray withMarkersOf(const QByteArray &from, const QByteArray &encoded);

// The bytes after the coded picture's end marker (the video of a motion photo, a second
// picture), as every turn keeps them; empty when there are none.
QByteArray trailingBytes(const QByteArray &jpeg);

} // namespace jpegturn
