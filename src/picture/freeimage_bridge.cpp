#include "picture/freeimage_bridge.h"

#include "picture/decoding_seam.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_segments.h"
#include "picture/picture_file_reader.h"
#include "picture/picture_limits.h"
#include "picture/picture_math.h"
#include "picture/picture_probe.h"
#include "picture/png_reader.h"
#include "picture/tiff_memory.h"
#include "picture/tiff_reader.h"
#include "picture/tiff_structure.h"
#include "picture/tiff_turn.h"
#include "platform/safe_file.h"

#include <QFile>
#include <QFileInfo>

#include <FreeImage.h>

#include <algorithm>
#include <cstring>
#include <mutex>

thread_local QString FreeImageFehler;

namespace {

// The refusal a bridge operation found on this thread, whose words FreeImageFehler holds; none
// where it holds the library's own words, or nothing.
thread_local std::optional<refusal::Refusal> t_grund;

// The operation is refused for what was found.
void verweigert(const refusal::Refusal &found)
{
    t_grund = found;
    FreeImageFehler = found.text();
}

// The words the library said, of no kind it names.
void gesagt(const QString &words)
{
    t_grund.reset();
    FreeImageFehler = words;
}

// A new operation begins: nothing refused yet.
void vergessen()
{
    t_grund.reset();
    FreeImageFehler.clear();
}

} // namespace

refusal::Refusal freeImageRefusal(const QString &otherwise)
{
    if (t_grund)
        return *t_grund;
    return {refusal::Kind::Damaged, FreeImageFehler.isEmpty() ? otherwise : FreeImageFehler};
}

void FiBitmapDeleter::operator()(FIBITMAP *dib) const noexcept
{
    if (dib)
        FreeImage_Unload(dib);
}

void FiMultiBitmapDeleter::operator()(FIMULTIBITMAP *multi) const noexcept
{
    if (multi)
        FreeImage_CloseMultiBitmap(multi, 0);
}

void SetzeFreeImageFehler(const QString &Text, bool nurWennLeer)
{
    if (!nurWennLeer || FreeImageFehler.isEmpty())
        gesagt(Text);
}

namespace {

// The first message of the library, since the decode of a picture began (Zuhoeren), that is not
// one of the notices the program names as harmless.
thread_local QString g_schaden;

// Whether a message of the library, in its words, is one of the notices the program reads past:
// the extra alpha channels of a TIFF it leaves out of the picture.
bool harmloserHinweis(const QString &text)
{
    return text.contains(QLatin1String("additional alpha channel(s) ignored"));
}

void DLL_CALLCONV FreeImageMessage(FREE_IMAGE_FORMAT, const char *message)
{
    gesagt(message ? QString::fromLocal8Bit(message) : QString());
    if (g_schaden.isEmpty() && !harmloserHinweis(FreeImageFehler))
        g_schaden = FreeImageFehler.isEmpty() ? QStringLiteral("[FreeImage] The library reported a fault") : FreeImageFehler;
}

// From here on the library's messages are heard as said of the picture it decodes next.
void zuhoeren()
{
    g_schaden.clear();
}

// Whether the picture the library handed back since zuhoeren() may be taken: the library reads past
// what it cannot decode and hands back what it has, saying so; anything it said but a notice the
// program names as harmless is damage, and then the reason (the error text).
bool ungetadelt()
{
    if (g_schaden.isEmpty())
        return true;
    gesagt(g_schaden);
    return false;
}

bool fail(const char *text)
{
    SetzeFreeImageFehler(QString::fromLatin1(text));
    return false;
}

// A TIFF picture whose strips or tiles the codec cannot decode whole is not handed to the
// library, which would show what fails as black: false, with the codec's reason as the error
// text.
bool decodesWhole(const std::optional<refusal::Refusal> &why)
{
    if (!why)
        return true;
    verweigert(*why);
    return false;
}

// The page of the TIFF file whose directory lies at `directory`, read as every path reads it
// (tiffreader::decodePicture); where it cannot be, its reason is the error text. A kind no reader
// shows, in a file the turn rewrites exactly, is said to be one that can still be turned.
bool tiffGelesen(const QByteArray &file, quint64 directory, cDIBSection &out, cDIBSection *alpha)
{
    refusal::Refusal why;
    if (!tiffreader::decodePicture(tiffWithPageFirst(file, directory), out, alpha, why)) {
        if (why.kind == refusal::Kind::KindNotRead && tiffturn::turnsExactly(file))
            why.detail += QStringLiteral(". Das Bild lässt sich nicht anzeigen, aber verlustfrei drehen.");
        verweigert(why);
        return false;
    }
    vergessen();
    return true;
}

// A 24-bit bitmap of the library holding the buffer's picture; null when memory runs out.
FiBitmap bitmapOf(const cDIBSection &picture)
{
    FiBitmap dib(FreeImage_Allocate(picture.Width(), picture.Height(), 24));
    if (!dib)
        return nullptr;
    // Both keep their rows bottom first, padded to four bytes.
    const std::size_t bytes = std::size_t(picture.Width()) * 3;
    for (int r = 0; r < picture.Height(); ++r)
        std::memcpy(FreeImage_GetScanLine(dib.get(), r), picture.scanLine(r), bytes);
    return dib;
}

// A PNG, read by the program's own reader as the library would read it, up to its last row.
bool pngGelesen(const QByteArray &bytes, cDIBSection &out, cDIBSection *alpha)
{
    refusal::Refusal why;
    if (!pngreader::decodePng(bytes, out, alpha, why)) {
        verweigert(why);
        return false;
    }
    return true;
}

// Why the JPEG pictures an MNG holds (the JDAT chunks of its JNG pictures, and their JDAA alpha)
// are not read: more scans than the decoder reads, counted in a pass over their bytes before the
// library decodes any (jpegScanRefusalOf), each picture's to its end. None where there are none
// too many.
std::optional<refusal::Refusal> mngJpegScans(const QByteArray &mng)
{
    jpegsegments::ScanCounter colour, alpha;
    const auto refused = [&]() -> std::optional<refusal::Refusal> {
        if (const int scans = std::max(colour.scans(), alpha.scans()); scans > kJpegMostScans)
            return jpegScanRefusalOf(scans, QStringLiteral("[MNG] "));
        return {};
    };
    const auto be32 = [&mng](qsizetype i) {
        return quint32(uchar(mng[i])) << 24 | quint32(uchar(mng[i + 1])) << 16 | quint32(uchar(mng[i + 2])) << 8
               | quint32(uchar(mng[i + 3]));
    };
    for (qsizetype at = 8; mng.size() - at >= 12;) {
        const quint32 length = be32(at);
        if (length > quint32(mng.size() - at - 12))
            break;
        const QByteArray type = mng.mid(at + 4, 4);
        const auto *data = reinterpret_cast<const uchar *>(mng.constData() + at + 8);
        if (type == "JHDR") {
            if (auto why = refused())
                return why;
            colour = {};
            alpha = {};
        } else if (type == "JDAT") {
            colour.feed(data, qsizetype(length));
        } else if (type == "JDAA") {
            alpha.feed(data, qsizetype(length));
        }
        at += 12 + qsizetype(length);
    }
    return refused();
}

struct MemoryDeleter {
    void operator()(FIMEMORY *m) const noexcept { FreeImage_CloseMemory(m); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryDeleter>;

// The bytes, which must outlive it, as the library's memory.
Memory memoryOf(const QByteArray &bytes)
{
    return Memory(FreeImage_OpenMemory(reinterpret_cast<BYTE *>(const_cast<char *>(bytes.constData())),
                                       DWORD(bytes.size())));
}

// The page of the TIFF file at `path` that every decoder shows (tiffreader::fileShownPage), read
// as every path reads it. Null, with the reason, where no page can be shown.
FiBitmap shownTiffPage(const QString &path)
{
    const tiffreader::ShownPage shown = tiffreader::fileShownPage(path);
    if (!decodesWhole(shown.refusal))
        return nullptr;
    QByteArray bytes;
    refusal::Refusal why;
    if (!readPictureBytes(path, "TIFF", bytes, why)) {
        verweigert(why);
        return nullptr;
    }
    cDIBSection picture;
    if (!tiffGelesen(bytes, shown.directory, picture, nullptr))
        return nullptr;
    return bitmapOf(picture);
}

// A page of a multipage file, locked while this lives and unlocked unchanged after.
struct LockedPage {
    LockedPage(FIMULTIBITMAP *multi, int index) : multi(multi), page(FreeImage_LockPage(multi, index)) {}
    ~LockedPage()
    {
        if (page)
            FreeImage_UnlockPage(multi, page, FALSE);
    }
    LockedPage(const LockedPage &) = delete;
    LockedPage &operator=(const LockedPage &) = delete;

    FIMULTIBITMAP *multi;
    FIBITMAP *page;
};

using picmath::eightBitLevel;

// The samples a pixel has in a bitmap of 16 bits a sample (grey, RGB, RGBA); 0 for other types.
int deepChannels(FIBITMAP *dib)
{
    switch (FreeImage_GetImageType(dib)) {
    case FIT_UINT16: return 1;
    case FIT_RGB16: return 3;
    case FIT_RGBA16: return 4;
    default: return 0;
    }
}

// A bitmap of 16 bits a sample as a 24-bit one, each sample taken to 8 bits; null when memory
// runs out.
FIBITMAP *deepTo24Bits(FIBITMAP *dib, int channels)
{
    const unsigned w = FreeImage_GetWidth(dib), h = FreeImage_GetHeight(dib);
    FIBITMAP *out = FreeImage_Allocate(int(w), int(h), 24);
    if (!out)
        return nullptr;
    for (unsigned y = 0; y < h; ++y) {
        const auto *s = reinterpret_cast<const WORD *>(FreeImage_GetScanLine(dib, int(y)));
        BYTE *d = FreeImage_GetScanLine(out, int(y));
        for (unsigned x = 0; x < w; ++x, s += channels, d += 3) {
            // FIRGB16 and FIRGBA16 hold red, green, blue (and alpha) in this order.
            d[FI_RGBA_RED] = eightBitLevel(s[0]);
            d[FI_RGBA_GREEN] = eightBitLevel(s[channels == 1 ? 0 : 1]);
            d[FI_RGBA_BLUE] = eightBitLevel(s[channels == 1 ? 0 : 2]);
        }
    }
    return out;
}

// The bitmap as a standard 24-bit bitmap: the same one when it is one already, else a
// converted copy held by `holder`. Null when the library cannot convert it.
FIBITMAP *as24Bits(FIBITMAP *dib, FiBitmap &holder)
{
    if (const int channels = deepChannels(dib)) {
        holder.reset(deepTo24Bits(dib, channels));
        return holder.get();
    }
    FiBitmap standard;
    FIBITMAP *src = dib;
    if (FreeImage_GetImageType(dib) != FIT_BITMAP) {
        standard.reset(FreeImage_ConvertToStandardType(dib, TRUE));
        src = standard.get();
        if (!src)
            return nullptr;
    }
    if (FreeImage_GetBPP(src) == 24) {
        if (standard)
            holder = std::move(standard);
        return src;
    }
    holder.reset(FreeImage_ConvertTo24Bits(src));
    return holder.get();
}

// The alpha of a transparent bitmap, one value a pixel (rows bottom first), into `coverage`;
// `opaque` tells whether every pixel is fully covered. False when memory runs out.
bool alphaOf(FIBITMAP *dib, cDIBSection &coverage, bool &opaque)
{
    const int w = int(FreeImage_GetWidth(dib)), h = int(FreeImage_GetHeight(dib));
    opaque = true;
    if (deepChannels(dib) == 4) {
        if (!coverage.createForOverwrite(w, h))
            return false;
        for (int r = 0; r < h; ++r) {
            const auto *s = reinterpret_cast<const WORD *>(FreeImage_GetScanLine(dib, r));
            uchar *d = coverage.scanLine(r);
            for (int x = 0; x < w; ++x, s += 4, d += 3) {
                d[0] = d[1] = d[2] = eightBitLevel(s[3]);
                opaque = opaque && d[0] == 0xFF;
            }
        }
        return true;
    }
    FiBitmap dib32(FreeImage_ConvertTo32Bits(dib));
    if (!dib32 || int(FreeImage_GetWidth(dib32.get())) != w || int(FreeImage_GetHeight(dib32.get())) != h ||
        !coverage.createForOverwrite(w, h))
        return false;
    for (int r = 0; r < h; ++r) {
        const BYTE *s = FreeImage_GetScanLine(dib32.get(), r);
        uchar *d = coverage.scanLine(r);
        for (int x = 0; x < w; ++x, s += 4, d += 3) {
            d[0] = d[1] = d[2] = s[FI_RGBA_ALPHA];
            opaque = opaque && s[FI_RGBA_ALPHA] == 0xFF;
        }
    }
    return true;
}

// Copies `height` rows of `width` pixels, given as bottom-up 24-bit rows of `pitch` bytes,
// to (x, y) of the buffer, clipped to it.
void copyRows24(const uchar *bits, int pitch, int srcWidth, int srcHeight, cDIBSection &dest, int x, int y,
                int width, int height)
{
    width = std::min(width, srcWidth);
    height = std::min(height, srcHeight);
    const int x0 = std::max(0, -x);
    const int x1 = int(std::min<qint64>(width, qint64(dest.Width()) - x));
    if (x1 <= x0)
        return;
    for (int py = 0; py < height; ++py) {
        const qint64 ty = qint64(y) + py;
        if (ty < 0 || ty >= dest.Height())
            continue;
        const uchar *s = bits + std::ptrdiff_t(srcHeight - 1 - py) * pitch + 3 * std::ptrdiff_t(x0);
        std::memcpy(dest.pixel(int(x + x0), int(ty)), s, std::size_t(x1 - x0) * 3);
    }
}

} // namespace

void StarteFreeImage()
{
    static std::once_flag started;
    std::call_once(started, [] {
        FreeImage_Initialise(FALSE);
        FreeImage_SetOutputMessage(FreeImageMessage);
        // The library reads and writes TIFF files through libtiff, which would print its
        // messages (dozens for each file written) to the standard error output.
        tiffmemory::leiteMeldungenInsProtokoll();
    });
}

int freeImageDateiTyp(const QString &Datei)
{
    StarteFreeImage();
    if (!QFileInfo(Datei).isFile())
        return FIF_UNKNOWN;
    return FreeImage_GetFileType(QFile::encodeName(Datei).constData(), 16);
}

FiBitmap freeImageLade(const QString &Datei)
{
    vergessen();
    const int fif = freeImageDateiTyp(Datei);
    if (fif == FIF_UNKNOWN)
        return nullptr;
    return freeImageLade(Datei, fif);
}

FiBitmap freeImageLade(const QString &Datei, int format)
{
    const tiffmemory::OneFile oneFile;
    decodinghelper::codecRunsHere("FreeImage");
    StarteFreeImage();
    const QByteArray name = QFile::encodeName(Datei);
    const auto fif = FREE_IMAGE_FORMAT(format);
    if (fif == FIF_TIFF)
        return shownTiffPage(Datei);
    if (FreeImage_FIFSupportsNoPixels(fif)) {
        FiBitmap header(FreeImage_Load(fif, name.constData(), FIF_LOAD_NOPIXELS));
        if (!header || !pictureSizeReadable(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get())))
            return nullptr;
    }
    zuhoeren();
    FiBitmap dib(FreeImage_Load(fif, name.constData(), 0));
    if (!dib || !ungetadelt() || !FreeImage_HasPixels(dib.get()) ||
        !pictureSizeReadable(FreeImage_GetWidth(dib.get()), FreeImage_GetHeight(dib.get())))
        return nullptr;
    return dib;
}

namespace {

// The page of a TIFF file every decoder shows (tiffreader::shownPage), read as every path reads it.
bool shownTiffPageRead(const QByteArray &tiff, cDIBSection &out, cDIBSection *alpha)
{
    const tiffreader::ShownPage shown = tiffreader::shownPage(tiff);
    return decodesWhole(shown.refusal) && tiffGelesen(tiff, shown.directory, out, alpha);
}

} // namespace

bool freeImageDecode(const QByteArray &bytes, int format, cDIBSection &out)
{
    const tiffmemory::OneFile oneFile;
    decodinghelper::codecRunsHere("FreeImage");
    StarteFreeImage();
    vergessen();
    const auto fif = FREE_IMAGE_FORMAT(format);
    if (fif == FIF_PNG)
        return pngGelesen(bytes, out, nullptr);
    if (fif == FIF_MNG && !decodesWhole(mngJpegScans(bytes)))
        return false;
    if (fif == FIF_TIFF)
        return shownTiffPageRead(bytes, out, nullptr);
    const QByteArray &data = bytes;
    if (FreeImage_FIFSupportsNoPixels(fif)) {
        // The size is read first and must be allowed.
        const Memory header = memoryOf(data);
        FiBitmap sized(header ? FreeImage_LoadFromMemory(fif, header.get(), FIF_LOAD_NOPIXELS) : nullptr);
        if (!sized || !pictureSizeReadable(FreeImage_GetWidth(sized.get()), FreeImage_GetHeight(sized.get())))
            return false;
    }
    const Memory memory = memoryOf(data);
    if (!memory)
        return false;
    zuhoeren();
    FiBitmap dib(FreeImage_LoadFromMemory(fif, memory.get(), 0));
    cDIBSection picture;
    if (!dib || !ungetadelt() || !FreeImage_HasPixels(dib.get()) || !FreeImage_BMP_From_DIB(dib.get(), picture))
        return false;
    out.swap(picture);
    return true;
}

bool freeImageDecodeWithAlpha(const QByteArray &bytes, int format, cDIBSection &out, cDIBSection &alpha)
{
    const tiffmemory::OneFile oneFile;
    decodinghelper::codecRunsHere("FreeImage");
    StarteFreeImage();
    vergessen();
    const auto fif = FREE_IMAGE_FORMAT(format);
    if (fif == FIF_PNG)
        return pngGelesen(bytes, out, &alpha);
    if (fif == FIF_MNG && !decodesWhole(mngJpegScans(bytes)))
        return false;
    if (fif == FIF_TIFF)
        return shownTiffPageRead(bytes, out, &alpha);
    const QByteArray &data = bytes;
    if (FreeImage_FIFSupportsNoPixels(fif)) {
        const Memory memory = memoryOf(data);
        FiBitmap header(memory ? FreeImage_LoadFromMemory(fif, memory.get(), FIF_LOAD_NOPIXELS) : nullptr);
        if (!header || !pictureSizeReadable(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get())))
            return false;
    }
    const Memory memory = memoryOf(data);
    zuhoeren();
    FiBitmap dib(memory ? FreeImage_LoadFromMemory(fif, memory.get(), 0) : nullptr);
    cDIBSection picture, coverage;
    if (!dib || !ungetadelt() || !FreeImage_BMP_From_DIB(dib.get(), picture))
        return false;
    if (FreeImage_IsTransparent(dib.get())) {
        bool opaque = true;
        if (!alphaOf(dib.get(), coverage, opaque)) {
            // No memory for the alpha beside the picture: the picture alone may still fit.
            verweigert({refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture's alpha")});
            return false;
        }
        if (coverage.Width() != picture.Width() || coverage.Height() != picture.Height())
            return false;
        if (opaque)
            coverage.ClearUp();
    }
    out.swap(picture);
    alpha.swap(coverage);
    return true;
}

bool FreeImage_RenderDIB(FIBITMAP *dib, cDIBSection &hdc, int x, int y, int width, int height)
{
    vergessen();
    if (!dib)
        return fail("[FreeImage_RenderDIB] No DIB specified to render");
    if (!hdc.isCreated())
        return fail("[FreeImage_RenderDIB] DC specified was invalid");
    if (!FreeImage_HasPixels(dib))
        return fail("[FreeImage_RenderDIB] Could not get the DIB's bits");
    if (width <= 0)
        width = int(FreeImage_GetWidth(dib));
    if (width < 1)
        return fail("[FreeImage_RenderDIB] Could not get the bitmap's width");
    if (height <= 0)
        height = int(FreeImage_GetHeight(dib));
    if (height < 1)
        return fail("[FreeImage_RenderDIB] Could not get the bitmap's height");
    FiBitmap holder;
    FIBITMAP *src = as24Bits(dib, holder);
    if (!src || !FreeImage_GetBits(src))
        return fail("[FreeImage_RenderDIB] Could not get the DIB's bits");
    copyRows24(FreeImage_GetBits(src), int(FreeImage_GetPitch(src)), int(FreeImage_GetWidth(src)),
               int(FreeImage_GetHeight(src)), hdc, x, y, width, height);
    return true;
}

bool FreeImage_BMP_From_DIB(FIBITMAP *dib, cDIBSection &target)
{
    target.ClearUp();
    vergessen();
    if (!dib)
        return fail("[FreeImage_BMP_From_DIB] No DIB specified to convert");
    const unsigned w = FreeImage_GetWidth(dib), h = FreeImage_GetHeight(dib);
    if (!FreeImage_HasPixels(dib))
        return fail("[FreeImage_BMP_From_DIB] FreeImage_GetBits failed to get the DIB's bits");
    if (!pictureSizeReadable(w, h) || !target.createForOverwrite(int(w), int(h)))
        return fail("[FreeImage_BMP_From_DIB] CreateDIBitmap failed to create the BITMAP from the DIB");
    if (!FreeImage_RenderDIB(dib, target, 0, 0, -1, -1)) {
        target.ClearUp();
        return false;
    }
    return true;
}

bool FreeImage_DIB_From_BMP(const cDIBSection &bitmap, FiBitmap &target)
{
    target.reset();
    vergessen();
    if (!bitmap.isCreated())
        return fail("[FreeImage_DIB_From_BMP] No bitmap specified to convert");
    StarteFreeImage();
    const int w = bitmap.Width(), h = bitmap.Height();
    FiBitmap dib(FreeImage_Allocate(w, h, 32, 0, 0, 0));
    if (!dib)
        return fail("[FreeImage_DIB_From_BMP] FreeImage_Allocate failed to create a DIB to work with");
    for (int r = 0; r < h; ++r) {
        const uchar *s = bitmap.scanLine(r);
        BYTE *d = FreeImage_GetScanLine(dib.get(), r);
        for (int x = 0; x < w; ++x, s += 3, d += 4) {
            d[FI_RGBA_BLUE] = s[0];
            d[FI_RGBA_GREEN] = s[1];
            d[FI_RGBA_RED] = s[2];
            d[FI_RGBA_ALPHA] = 0xff;
        }
    }
    target = std::move(dib);
    return true;
}

int FreeImage_GetBitmapWidth(const cDIBSection &bitmap)
{
    vergessen();
    if (!bitmap.isCreated()) {
        fail("[FreeImage_GetBitmapWidth] No bitmap specified to get the info for");
        return 0;
    }
    return bitmap.Width();
}

int FreeImage_GetBitmapHeight(const cDIBSection &bitmap)
{
    vergessen();
    if (!bitmap.isCreated()) {
        fail("[FreeImage_GetBitmapHeight] No bitmap specified to get the info for");
        return 0;
    }
    return bitmap.Height();
}

bool FreeImage_RenderBitmap(const cDIBSection &bitmap, cDIBSection &hdc, int x, int y, int width, int height,
                            bool invert)
{
    vergessen();
    if (!bitmap.isCreated())
        return fail("[FreeImage_RenderBitmap] No bitmap specified to render");
    if (!hdc.isCreated())
        return fail("[FreeImage_RenderBitmap] DC specified is not valid");
    if (width <= 0)
        width = FreeImage_GetBitmapWidth(bitmap);
    if (height <= 0)
        height = FreeImage_GetBitmapHeight(bitmap);
    if (&bitmap == &hdc) {
        const cDIBSection copy = bitmap.copy();
        return FreeImage_RenderBitmap(copy, hdc, x, y, width, height, invert);
    }
    bitmap.PaintPicture(hdc, x, y, width, height, 0, 0);
    if (invert) {
        const int x0 = std::max(0, x), y0 = std::max(0, y);
        const int x1 = int(std::min<qint64>({qint64(x) + width, qint64(x) + bitmap.Width(), hdc.Width()}));
        const int y1 = int(std::min<qint64>({qint64(y) + height, qint64(y) + bitmap.Height(), hdc.Height()}));
        for (int py = y0; py < y1; ++py) {
            uchar *d = hdc.pixel(x0, py);
            for (int b = 0; b < 3 * (x1 - x0); ++b)
                d[b] = uchar(~d[b]);
        }
    }
    return true;
}

bool FreeImage_MultiPage_Load(const QString &FileName, std::vector<cDIBSection> &pages, int &count)
{
    pages.clear();
    count = 0;
    vergessen();
    const QString name = FileName.trimmed();
    if (name.isEmpty())
        return fail("[FreeImage_MultiPage_Load] No file specified to load");
    if (!QFileInfo(name).isFile())
        return fail("[FreeImage_MultiPage_Load] File not found");
    const int fif = freeImageDateiTyp(name);
    if (fif == FIF_UNKNOWN)
        return fail("[FreeImage_MultiPage_Load] Unable to determine the file type of the specified multipage bitmap");
    return FreeImage_MultiPage_Load(name, fif, pages, count);
}

bool FreeImage_MultiPage_Load(const QString &name, int fif, std::vector<cDIBSection> &pages, int &count)
{
    const tiffmemory::OneFile oneFile;
    decodinghelper::codecRunsHere("FreeImage");
    pages.clear();
    count = 0;
    vergessen();
    StarteFreeImage();
    const auto format = FREE_IMAGE_FORMAT(fif);
    // A TIFF shows the page every decoder of it shows, found in one pass over its first pages.
    if (format == FIF_TIFF) {
        const FiBitmap shown = shownTiffPage(name);
        cDIBSection converted;
        if (!shown || !FreeImage_BMP_From_DIB(shown.get(), converted))
            return false;
        pages.push_back(std::move(converted));
        count = 1;
        return true;
    }
    const QByteArray file = QFile::encodeName(name);
    FiMultiBitmap multi(FreeImage_OpenMultiBitmap(format, file.constData(), FALSE, TRUE, FALSE, 0));
    if (!multi)
        return fail("[FreeImage_MultiPage_Load] FreeImage_OpenMultiBitmap failed to open the file");
    const int pageCount = FreeImage_GetPageCount(multi.get());
    if (pageCount < 1)
        return fail("[FreeImage_MultiPage_Load] FreeImage_GetPageCount failed to get the number of images in the file");

    // The pages' sizes are read without their pixels first, where the format allows it.
    FiMultiBitmap headers;
    if (FreeImage_FIFSupportsNoPixels(format))
        headers.reset(FreeImage_OpenMultiBitmap(format, file.constData(), FALSE, TRUE, FALSE, FIF_LOAD_NOPIXELS));

    for (int p = 0; p < pageCount && count == 0; ++p) {
        if (headers) {
            const LockedPage h(headers.get(), p);
            if (!h.page || !pictureSizeReadable(FreeImage_GetWidth(h.page), FreeImage_GetHeight(h.page)))
                continue;
        }
        cDIBSection converted;
        {
            zuhoeren();
            const LockedPage page(multi.get(), p);
            if (!page.page || !ungetadelt() || !FreeImage_BMP_From_DIB(page.page, converted))
                continue;
        }
        pages.push_back(std::move(converted));
        count = 1;
    }
    return count > 0;
}

bool freeImageKodiere(const cDIBSection &Dib, const cDIBSection *alpha, int format, int flags, QByteArray &out)
{
    const tiffmemory::OneFile oneFile;
    vergessen();
    FiBitmap dib32;
    if (!FreeImage_DIB_From_BMP(Dib, dib32))
        return false;
    FiBitmap dib24;
    FIBITMAP *written = dib32.get();
    if (alpha && alpha->isCreated()) {
        if (alpha->Width() != Dib.Width() || alpha->Height() != Dib.Height())
            return false;
        for (int r = 0; r < Dib.Height(); ++r) {
            const uchar *a = alpha->scanLine(r);
            BYTE *d = FreeImage_GetScanLine(written, r);
            for (int x = 0; x < Dib.Width(); ++x, a += 3, d += 4)
                d[FI_RGBA_ALPHA] = a[0];
        }
    } else {
        dib24.reset(FreeImage_ConvertTo24Bits(dib32.get()));
        written = dib24.get();
        if (!written)
            return false;
    }
    std::unique_ptr<FIMEMORY, MemoryDeleter> memory(FreeImage_OpenMemory());
    if (!memory || !FreeImage_SaveToMemory(FREE_IMAGE_FORMAT(format), written, memory.get(), flags))
        return false;
    BYTE *data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size) || !data)
        return false;
    out = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    return true;
}

bool freeImageSpeichere(const cDIBSection &Dib, const QString &Datei, int format, QString *fehler)
{
    if (fehler)
        fehler->clear();
    QByteArray bytes;
    if (!freeImageKodiere(Dib, nullptr, format, 0, bytes))
        return false;
    SafeSaveFile out(Datei);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    if (fehler)
        *fehler = out.failureReason();
    return false;
}
