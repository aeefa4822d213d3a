#pragma once
// The picture codec library FreeImage, joined to the picture buffer.
//
// The library is started once per process (StarteFreeImage). Its bitmaps and multipage
// handles are owned by the RAII types below, so no path leaks one. On little-endian Linux a
// 24-bit FreeImage bitmap has the picture buffer's layout (blue-green-red, bottom-up, rows
// padded to four bytes): conversion is a copy of rows.

#include "picture/refusal_reasons.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

struct FIBITMAP;
struct FIMULTIBITMAP;
class cDIBSection;
class QImage;

struct FiBitmapDeleter {
    void operator()(FIBITMAP *dib) const noexcept;
};
// An owned FreeImage bitmap (FreeImage_Unload when it goes).
using FiBitmap = std::unique_ptr<FIBITMAP, FiBitmapDeleter>;

struct FiMultiBitmapDeleter {
    void operator()(FIMULTIBITMAP *multi) const noexcept;
};
// An owned multipage file, opened read-only (closed when it goes).
using FiMultiBitmap = std::unique_ptr<FIMULTIBITMAP, FiMultiBitmapDeleter>;

// The last error text of the library (its own message) or of a bridge operation (a bracketed
// text); kept per thread for diagnosis, nothing in the program depends on it.
extern thread_local QString FreeImageFehler;
// Stores Text as the error text; with nurWennLeer only while no text is stored.
void SetzeFreeImageFehler(const QString &Text, bool nurWennLeer = true);
// Why the last operation here on this thread failed: the refusal it found where it found one (a
// TIFF or PNG reader's, a file that could not be read, too many scans), else the library's words
// as coded data it could not decode, else `otherwise` so.
refusal::Refusal freeImageRefusal(const QString &otherwise);

// Starts the library and routes its messages into FreeImageFehler, and those of the libtiff
// it uses into the log (tiff_memory.h); only the first call of the process does anything. A
// picture the library hands back after it has said something while decoding it is damage (the
// library reads past what it cannot decode) and is not taken, what it said the error text; but for
// the notices the program names as harmless (the extra alpha channels of a TIFF it leaves out).
// libtiff's messages decide nothing here: the TIFF page the library is handed has been decoded
// and judged strip by strip before (tiffreader::shownPage).
void StarteFreeImage();

// The library's format number of the file (-1 when it does not know the file), from its
// content first and its name second.
int freeImageDateiTyp(const QString &Datei);

// Loads the file as one picture in the format the library finds (the size is read first and
// must be allowed, see picture_limits.h). Null when the library cannot read it. A TIFF, here and
// in every function below, never goes to the library: the page every decoder shows, the first
// whose every strip or tile the codec decodes (tiffreader::shownPage), is read as every path reads
// a TIFF (tiffreader::decodePicture); where there is none, or it cannot be read, nothing: null
// (false), the reason the error text.
FiBitmap freeImageLade(const QString &Datei);

// The same for a file whose format the caller has established (a format number of the
// library): the library's own format detection is not asked.
FiBitmap freeImageLade(const QString &Datei, int format);

// Decodes bytes in memory of the given format into out (24 bits). False, out unchanged, when
// the library cannot read them or the picture's size is not allowed.
bool freeImageDecode(const QByteArray &data, int format, cDIBSection &out);

// As freeImageDecode, and where the picture has transparency (an alpha channel, a palette's or
// grey picture's transparent entries) its alpha into `alpha` as a grey picture of the same
// size, each pixel's three bytes its alpha; `alpha` is left empty for an opaque picture. The
// colours are as the file stores them.
bool freeImageDecodeWithAlpha(const QByteArray &data, int format, cDIBSection &out, cDIBSection &alpha);

// Draws the FreeImage bitmap into the picture buffer at (x, y), at its own size when width or
// height is 0 or less; every bitmap type is converted to 24 bits (alpha is dropped). True
// when drawn.
bool FreeImage_RenderDIB(FIBITMAP *dib, cDIBSection &hdc, int x, int y, int width = -1, int height = -1);

// A new buffer holding the FreeImage bitmap at its size, 24 bits. False (target empty) when
// there is none or it cannot be converted.
bool FreeImage_BMP_From_DIB(FIBITMAP *dib, cDIBSection &target);

// A new 32-bit FreeImage bitmap holding the buffer's picture (fourth byte 0xFF). False (target
// released) for an empty buffer.
bool FreeImage_DIB_From_BMP(const cDIBSection &bitmap, FiBitmap &target);

// A buffer's size in pixels; 0 (with the error text) for an empty buffer.
int FreeImage_GetBitmapWidth(const cDIBSection &bitmap);
int FreeImage_GetBitmapHeight(const cDIBSection &bitmap);

// Copies the buffer `bitmap` into `hdc` at (x, y), at its own size when width or height is 0
// or less; with invert the colours are inverted. True when drawn.
bool FreeImage_RenderBitmap(const cDIBSection &bitmap, cDIBSection &hdc, int x, int y, int width = -1,
                            int height = -1, bool invert = false);

// Reads the first page of a multipage file (TIFF and the other formats the library opens as
// multipage) that can be read into `pages` (one element then); `count` is the number of
// elements. True when a page was read. Only the first readable page is decoded: it is the
// only one any caller shows (of a TIFF the one every decoder shows, as above).
bool FreeImage_MultiPage_Load(const QString &FileName, std::vector<cDIBSection> &pages, int &count);
// The same for a file whose format the caller has established.
bool FreeImage_MultiPage_Load(const QString &FileName, int format, std::vector<cDIBSection> &pages, int &count);

// Writes the buffer through the library: format 13 (PNG) or 18 (TIFF), 24 bits a pixel. An
// existing file (or a link at the name, which is not followed) is replaced only once the new
// one is complete. True when written; fehler (when given) receives the system's reason for a
// failed write, empty when there is none.
bool freeImageSpeichere(const cDIBSection &Dib, const QString &Datei, int format, QString *fehler = nullptr);

// Encodes the buffer through the library into bytes: format 13 (PNG) or 18 (TIFF), 24 bits a
// pixel, or 32 with `alpha` (a grey picture of the same size whose pixels give the alpha);
// flags are the library's saving flags (a TIFF's compression). False when it cannot.
bool freeImageKodiere(const cDIBSection &Dib, const cDIBSection *alpha, int format, int flags, QByteArray &out);
