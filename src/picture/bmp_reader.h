#pragma once
// The program's own decoder for Windows bitmaps: BMP files and the pictures inside icon files.
//
// It takes the info headers of 12 to 124 bytes, 1, 4 and 8 bits a pixel with a colour table,
// 16 and 32 bits with or without bit-field masks, 24 bits, and 4- and 8-bit run-length data,
// bottom-up or top-down. Every size in a header is checked against the bytes that are really
// there before any picture memory is taken: a file that lies (a cut file, pixels or a table
// said to lie past its end, runs leaving the picture) gives no picture and a reason, never a
// read past the data or a picture with undefined pixels.

#include <QByteArray>
#include <QString>

#include <functional>

class cDIBSection;
namespace refusal {
struct Refusal;
}

// Decodes a whole BMP file into out (24 bits). False, out unchanged and the reason in fehler,
// when the file cannot give a whole picture.
bool decodeBmp(const QByteArray &file, cDIBSection &out, refusal::Refusal &fehler);
// The same, and a 16- or 32-bit picture's alpha (the fourth byte, or the alpha mask of a
// bit-field picture) into `alpha` as a grey picture of the same size; it is left empty when the
// picture has none, when every pixel's alpha is 0 (a fourth byte nobody set) or when every
// pixel is opaque.
bool decodeBmp(const QByteArray &file, cDIBSection &out, refusal::Refusal &fehler, cDIBSection &alpha);

// The first picture of an icon file: a bitmap (its colours; the transparency mask is not
// applied) or a PNG picture (through the codec library after its header was checked).
bool decodeIco(const QByteArray &file, cDIBSection &out, refusal::Refusal &fehler);
// The same, and the icon's transparency into `alpha` as a grey picture of the same size: a
// 32-bit picture's alpha, else its mask (see-through where the mask bit is set), a PNG
// picture's alpha; left empty where the icon is opaque everywhere.
bool decodeIco(const QByteArray &file, cDIBSection &out, refusal::Refusal &fehler, cDIBSection &alpha);

// The most pixels run-length data of n bytes can describe in rows of w pixels: each code of two
// bytes a run of at most 255 pixels or the rest of a row, a move of four bytes at most 255
// rows and 255 pixels (the end code describes nothing).
qint64 runLengthReach(qint64 n, qint64 w);

// Run-length data of a w x h bitmap (RLE8 with bits 8, RLE4 with bits 4) from `at` of data into
// rows of palette indices packed as the file packs them (8 bits, or 4 bits with the left pixel in
// the high half): rowOf(y) gives the memory of row y (0 = the bottom row), asked once a run; the
// pixels the data pass over are left as they are (the caller sets them to index 0). With rowOf
// empty the data are only checked, before any memory is taken. False, with the reason in
// fehler, when a run or a move leaves the picture, the data end without their end-of-bitmap
// code, or the picture is larger than the data can describe. `used` (when given) receives the
// bytes the data took.
bool decodeBmpRunLengths(const QByteArray &data, qint64 at, int bits, qint64 w, qint64 h,
                         const std::function<uchar *(qint64 y)> &rowOf, refusal::Refusal &fehler, qint64 *used = nullptr);
