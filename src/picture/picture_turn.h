#pragma once
// Turning or mirroring a picture file in place, keeping what the file holds. The file's
// content, as the header probe names it, decides how: a JPEG through jpeg_turn.h (its coded
// blocks, its markers, the bytes after its end); a PNG through png_turn.h (every chunk but the
// picture's own kept, colour type and depth kept); a TIFF through tiff_turn.h (every tag, the
// compression, the samples as stored); a BMP through bmp_turn.h (its header kept, plain or
// run-length pixels). The other kinds the program reads (TGA, PCX, PSD, IFF, icons, GIF,
// Netpbm, Sun raster) have no writer here: their picture, as the program shows it (with its
// alpha, and at 16 bits a sample where the file has them), is written in the format the file's
// name gives (".png", ".tif"/"tiff", ".bmp") when that format holds it exactly, and refused
// otherwise (never as a JPEG, whose coding loses detail). Only what the probe has named and
// checked reaches a decoder.
//
// Every result but a JPEG's is read back before it is handed out: decoded once more, its
// pixels (alpha included) must be the transformed ones (the JPEG strips of a TIFF, coded again
// with loss: its size must be the new size). Otherwise nothing is handed out and the original
// stays.

#include "picture/pixel_turn.h"
#include "picture/refusal_reasons.h"

#include <QByteArray>
#include <QString>

#include <functional>

class PictureProgress;

namespace pictureturn {

enum class Result {
    Turned,           // `out` holds the turned file
    Unreadable,       // a kind this turn knows, but damaged, truncated or too large
    UnknownKind,      // no kind this turn reads
    AlphaNotWritable, // the picture has transparency that the format it is written in cannot hold
    DepthNotWritable, // the picture's samples have more bits than the format it is written in holds
    NotTurnable,      // a coding this turn cannot write back whole (a compression that loses detail...)
    LossyInNamedType, // the picture would have to be written in the type its name gives (JPEG) with loss
    SeveralPictures,  // the file holds more than one picture; only the first would be written
    NotWritten,       // the writer of the format refused the turned picture
    // A JPEG whose picture index names further pictures that cannot all be turned block by
    // block, or an index that does not fit the file (jpeg_turn.h)
    FurtherPicturesRefused,
    ReadBackFailed,   // the written file, read back, did not hold the turned picture
    // A file of pages none of which the program's readers show: refused, as they refuse it,
    // with their reason (a verdict no reader need be asked for again)
    NoPageShown,
    // The file a decoding helper made did not prove to be the turned one (turn_proof.h): nothing
    // is handed out (the program's own verdict, never a helper's answer)
    NotProven
};

// Turns or mirrors the picture file held in `bytes`, named `name`, into `out` (left unchanged
// unless the result is Turned). progress (may be null) follows a transform that moves pixels
// one by one. why (when given) receives the reason of any other result: for Unreadable the file's
// refusal, for the others what was found, for diagnosis (a detail left empty where nothing was).
Result transformPictureFile(const QByteArray &bytes, const QString &name, pixelturn::Transform transform,
                            QByteArray &out, PictureProgress *progress = nullptr, refusal::Refusal *why = nullptr);

// The same in the process where it is called (a decoding helper's side of transformPictureFile,
// which runs where decodes run).
Result transformPictureFileHere(const QByteArray &bytes, const QString &name, pixelturn::Transform transform,
                                QByteArray &out, PictureProgress *progress, refusal::Refusal *why);

// The same for a quarter turn clockwise or counter-clockwise.
Result turnPictureFile(const QByteArray &bytes, const QString &name, bool clockwise, QByteArray &out,
                       PictureProgress *progress = nullptr, refusal::Refusal *why = nullptr);

// For tests: a function that gets every written result before it is read back (to put a fault
// into it); an empty function takes it away.
void setWrittenResultSeam(std::function<void(QByteArray &written)> seam);

// For tests: a function that gets the bytes of every turned file a decoding helper hands back (of
// this call and jpegturn::transformJpeg's) before the program proves them (to play a helper that
// garbles them); an empty function takes it away.
void setHelperAnswerSeam(std::function<void(QByteArray &turned)> seam);

} // namespace pictureturn
