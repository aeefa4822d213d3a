#pragma once
// The program's own proof of a turned or mirrored file that a decoding helper made, before it
// may replace the file it was made of: the helper runs code of a file's choosing, so its bytes
// are believed only where the program's own reading of them shows what the turn keeps and makes.
// No codec library reads them here; the program's own parsers do, each bounded by the bytes.
//
// - A JPEG: a JPEG again, coded sequentially with Huffman tables (as every turn codes it), of
//   the turned size, with as many components of the same sampling (traded between the axes
//   where they trade places) and the same precision; the application and comment segments of
//   the source in their order, byte for byte but for those the turn makes true (EXIF, XMP, the
//   picture index), with the coder's own JFIF and Adobe segments where it writes them; every
//   scan's coded data decoding to exactly its blocks, up to the end marker; after it the bytes
//   the source had after its own, its further pictures proven alike.
// - A PNG: its chunks whole (each check sum right), the header of the turned size with the
//   source's depth, colour type, compression, filter and interlacing, the source's other chunks
//   in their order, byte for byte but for those the turn makes true (pHYs, sCAL, eXIf, XMP) or
//   leaves out (unsafe to copy), its picture data inflating to exactly its rows, and after its
//   end what followed the source's.
// - A BMP: its header the source's but for the sizes, its colours the source's, and its pixels
//   the source's turned, as the program's BMP turn reads them.
// - A TIFF: one picture of the turned size in the source's byte order, with the source's tags in
//   their order, each of the same value but for those the turn changes (sizes, strips or tiles,
//   resolutions, orientation, XMP, the EXIF and GPS directories' places), its strips or tiles
//   able to hold its picture; uncompressed, its samples the source's turned.
// - Other kinds: the turn writes them as PNG, TIFF or BMP; the result is proven as a file of the
//   kind it is, of the turned size (its pixels are read back in the helper only).

#include "picture/pixel_turn.h"

#include <QByteArray>
#include <QString>

namespace turnproof {

// Whether `turned` is proven to be `source` transformed by `transform`; where it is not, what
// was found in *why (for the log, English).
bool proven(const QByteArray &source, const QByteArray &turned, pixelturn::Transform transform, QString *why = nullptr);

// Why a turn was refused whose result was not proven, as a message goes on after "wurde nicht
// gedreht: ".
QString refusalReason();

} // namespace turnproof
