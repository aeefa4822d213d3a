#include "picture/tiff_memory.h"

#include "picture/decoding_seam.h"

#include "picture/jpeg_codec.h"
#include "picture/refusal_reasons.h"

#include <QLocale>
#include <QSysInfo>
#include <QLoggingCategory>
#include <QFile>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace tiffmemory {

namespace {

Q_LOGGING_CATEGORY(lcCodec, "mirvomirvo.codec", QtWarningMsg)

tmsize_t readProc(thandle_t h, void *buf, tmsize_t n)
{
    auto *f = static_cast<MemoryFile *>(h);
    if (n < 0 || f->pos < 0 || f->pos >= f->bytes.size())
        return 0;
    const qint64 k = std::min<qint64>(n, f->bytes.size() - f->pos);
    std::memcpy(buf, f->bytes.constData() + f->pos, std::size_t(k));
    f->pos += k;
    return tmsize_t(k);
}

tmsize_t writeProc(thandle_t h, void *buf, tmsize_t n)
{
    auto *f = static_cast<MemoryFile *>(h);
    if (!f->writable || n < 0 || f->pos < 0)
        return 0;
    try {
        if (f->pos > f->bytes.size())
            f->bytes.append(QByteArray(qsizetype(f->pos - f->bytes.size()), '\0'));
        if (f->pos + n > f->bytes.size())
            f->bytes.resize(qsizetype(f->pos + n));
    } catch (const std::bad_alloc &) {
        return 0;
    }
    std::memcpy(f->bytes.data() + f->pos, buf, std::size_t(n));
    f->pos += n;
    return n;
}

toff_t seekProc(thandle_t h, toff_t off, int whence)
{
    auto *f = static_cast<MemoryFile *>(h);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = f->pos;
    else if (whence == SEEK_END)
        base = f->bytes.size();
    if (off > toff_t(std::numeric_limits<qint64>::max() / 2))
        return toff_t(-1);
    const qint64 to = base + qint64(off);
    if (to < 0 || (!f->writable && to > f->bytes.size()))
        return toff_t(-1);
    f->pos = to;
    return toff_t(to);
}

int closeProc(thandle_t)
{
    return 0;
}

toff_t sizeProc(thandle_t h)
{
    return toff_t(static_cast<MemoryFile *>(h)->bytes.size());
}

// The bytes are handed out as a mapping only where the file asks for it, for reading: libtiff would
// be free to write into those of a file it writes.
int mapProc(thandle_t h, void **base, toff_t *size)
{
    auto *f = static_cast<MemoryFile *>(h);
    if (!f->mapped || f->writable || f->bytes.isEmpty())
        return 0;
    *base = const_cast<char *>(f->bytes.constData());
    *size = toff_t(f->bytes.size());
    return 1;
}

void unmapProc(thandle_t, void *, toff_t) {}

// libtiff's message as its text.
QString said(const char *fmt, va_list ap)
{
    char text[400];
    std::vsnprintf(text, sizeof text, fmt, ap);
    return QString::fromLatin1(text);
}

// The messages of the file being read on this thread (OneFile): how deep its scopes are nested,
// how many lines went to the log and how many were passed over.
struct FileBudget {
    int depth = 0;
    int logged = 0;
    qint64 passedOver = 0;
};
thread_local FileBudget t_file;

// libtiff's message into the log, within the budget of the file read.
void insProtokoll(const char *art, const char *module, const QString &text)
{
    if (isTagQuery(module))
        return;
    if (t_file.depth > 0 && t_file.logged >= kMostLoggedAFile) {
        ++t_file.passedOver;
        return;
    }
    ++t_file.logged;
    qCInfo(lcCodec).noquote() << "libtiff" << art << (module ? QString::fromLatin1(module) + QLatin1Char(':') : QString())
                              << text;
}

QString asReason(const char *module, const QString &text)
{
    return QStringLiteral("[TIFF] ") + (module ? QString::fromLatin1(module) + QStringLiteral(": ") : QString()) + text;
}

int onError(TIFF *, void *user, const char *module, const char *fmt, va_list ap)
{
    auto *m = static_cast<Messages *>(user);
    if (isTagQuery(module))
        return 1;
    const QString text = said(fmt, ap);
    insProtokoll("error", module, text);
    if (m->error.isEmpty())
        m->error = asReason(module, text);
    return 1;
}

bool startsWith(const char *module, const char *prefix)
{
    return module && std::strncmp(module, prefix, std::strlen(prefix)) == 0;
}

int onWarning(TIFF *, void *user, const char *module, const char *fmt, va_list ap)
{
    auto *m = static_cast<Messages *>(user);
    const QString text = said(fmt, ap);
    insProtokoll("warning", module, text);
    const bool harmless = !m->decodingPixels || harmlessPixelWarning(module, text);
    if (m->decodingPixels && harmless && (startsWith(module, "JPEGLib") || startsWith(module, "LibJpeg")))
        m->jpegQuieted = true;
    QString &kept = harmless ? m->warning : m->error;
    if (kept.isEmpty())
        kept = asReason(module, text);
    return 1;
}

// libtiff's process-wide handlers: its text into Qt's logging (and from there where the program's
// log handler sends it) instead of libtiff's own printing to the standard error output.
void insProtokoll(const char *art, const char *module, const char *fmt, va_list ap)
{
    if (lcCodec().isInfoEnabled() && !isTagQuery(module))
        insProtokoll(art, module, said(fmt, ap));
}

void warnungInsProtokoll(const char *module, const char *fmt, va_list ap)
{
    insProtokoll("warning", module, fmt, ap);
}

void fehlerInsProtokoll(const char *module, const char *fmt, va_list ap)
{
    insProtokoll("error", module, fmt, ap);
}

struct OptionsFreer {
    void operator()(TIFFOpenOptions *o) const noexcept { TIFFOpenOptionsFree(o); }
};
using Options = std::unique_ptr<TIFFOpenOptions, OptionsFreer>;

// The options every file is opened with: its messages into m, no single allocation above 1 GiB.
Options options(Messages &m)
{
    Options o(TIFFOpenOptionsAlloc());
    if (o) {
        TIFFOpenOptionsSetErrorHandlerExtR(o.get(), onError, &m);
        TIFFOpenOptionsSetWarningHandlerExtR(o.get(), onWarning, &m);
        TIFFOpenOptionsSetMaxSingleMemAlloc(o.get(), tmsize_t(1) << 30);
    }
    return o;
}

} // namespace

OneFile::OneFile()
{
    ++t_file.depth;
}

OneFile::~OneFile()
{
    if (--t_file.depth > 0)
        return;
    if (t_file.passedOver > 0)
        qCInfo(lcCodec).noquote() << QStringLiteral("libtiff … und %1 weitere Meldungen")
                                         .arg(QLocale(QLocale::German).toString(t_file.passedOver));
    t_file = {};
}

bool isTagQuery(const char *module)
{
    return module && std::strcmp(module, "TIFFFieldWithTag") == 0;
}

bool harmlessPixelWarning(const char *module, const QString &text)
{
    if (!module)
        return false;
    // The JPEG codec's own words, passed on for new-style and old-style JPEG.
    if (std::strcmp(module, "JPEGLib") == 0 || std::strcmp(module, "LibJpeg") == 0)
        return jpegWarningIsHarmless(text);
    // Codes of old-style LZW, read exactly.
    if (startsWith(module, "LZW"))
        return text.startsWith(QLatin1String("Old-style LZW codes"));
    // Old-style JPEG, which the codec reads with a notice that it is old.
    if (startsWith(module, "OJPEG"))
        return text.startsWith(QLatin1String("Deprecated and troublesome old-style JPEG"));
    // A last JPEG strip coded at the full strip height: the codec gives the picture's rows of it.
    // A strip or tile of progressive JPEG (legal, if rare): the codec reads it whole, with a notice
    // that other readers may not (the header probe has held its scans to the bound of every JPEG).
    return std::strcmp(module, "JPEGPreDecode") == 0
           && (text.startsWith(QLatin1String("JPEG strip size exceeds expected dimensions"))
               || text.startsWith(QLatin1String("The JPEG strip/tile is encoded with progressive mode")));
}

void leiteMeldungenInsProtokoll()
{
    static std::once_flag geleitet;
    std::call_once(geleitet, [] {
        TIFFSetWarningHandler(warnungInsProtokoll);
        TIFFSetErrorHandler(fehlerInsProtokoll);
    });
}

Tiff openTiff(MemoryFile &f, const char *mode, Messages &m)
{
    if (mode[0] == 'r')
        decodinghelper::codecRunsHere("libtiff");
    const Options o = options(m);
    if (!o)
        return nullptr;
    return Tiff(TIFFClientOpenExt("picture", mode, &f, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc,
                                  unmapProc, o.get()));
}

Tiff openTiffFile(const QString &path, Messages &m)
{
    decodinghelper::codecRunsHere("libtiff");
    const Options o = options(m);
    if (!o)
        return nullptr;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // Named as a file in memory is, so that libtiff's messages read the same for both.
    Tiff t(TIFFFdOpenExt(fd, "picture", "rm", o.get()));
    if (!t)
        ::close(fd);
    return t;
}

bool ReadTiff::open(const QByteArray &bytes, refusal::Refusal &why)
{
    file.bytes = bytes;
    tiff = openTiff(file, "r", messages);
    if (!tiff)
        why = {refusal::Kind::Damaged, messages.failed() ? messages.error : QStringLiteral("[TIFF] The file cannot be opened")};
    return bool(tiff);
}

namespace {

// Whether libtiff, coding floating-point samples of a file of the other byte order with the
// floating-point predictor, swaps them twice: two numbers coded and read back come out otherwise.
bool predictedFloatsSwappedTwice()
{
    static const bool twice = [] {
        MemoryFile f;
        f.writable = true;
        Messages m;
        const float given[2] = {1.5f, -2.25f};
        {
            const Tiff t = openTiff(f, QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "wb" : "wl", m);
            if (!t)
                return false;
            TIFFSetField(t.get(), TIFFTAG_IMAGEWIDTH, quint32(2));
            TIFFSetField(t.get(), TIFFTAG_IMAGELENGTH, quint32(1));
            TIFFSetField(t.get(), TIFFTAG_BITSPERSAMPLE, quint16(32));
            TIFFSetField(t.get(), TIFFTAG_SAMPLESPERPIXEL, quint16(1));
            TIFFSetField(t.get(), TIFFTAG_SAMPLEFORMAT, quint16(SAMPLEFORMAT_IEEEFP));
            TIFFSetField(t.get(), TIFFTAG_PHOTOMETRIC, quint16(PHOTOMETRIC_MINISBLACK));
            TIFFSetField(t.get(), TIFFTAG_COMPRESSION, quint16(COMPRESSION_LZW));
            TIFFSetField(t.get(), TIFFTAG_PREDICTOR, quint16(PREDICTOR_FLOATINGPOINT));
            TIFFSetField(t.get(), TIFFTAG_ROWSPERSTRIP, quint32(1));
            float copy[2] = {given[0], given[1]};
            if (TIFFWriteEncodedStrip(t.get(), 0, copy, sizeof copy) != tmsize_t(sizeof copy))
                return false;
        }
        f.pos = 0;
        f.writable = false;
        const Tiff t = openTiff(f, "r", m);
        float back[2] = {};
        return t && TIFFReadEncodedStrip(t.get(), 0, back, sizeof back) == tmsize_t(sizeof back)
               && (back[0] != given[0] || back[1] != given[1]);
    }();
    return twice;
}

} // namespace

void beforeCoding(TIFF *tif, void *samples, qint64 bytes)
{
    quint16 predictor = PREDICTOR_NONE, bits = 0;
    if (!TIFFIsByteSwapped(tif) || !TIFFGetField(tif, TIFFTAG_PREDICTOR, &predictor)
        || predictor != PREDICTOR_FLOATINGPOINT || !TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits)
        || !predictedFloatsSwappedTwice())
        return;
    switch (bits) {
    case 16: TIFFSwabArrayOfShort(static_cast<uint16_t *>(samples), tmsize_t(bytes / 2)); break;
    case 24: TIFFSwabArrayOfTriples(static_cast<uint8_t *>(samples), tmsize_t(bytes / 3)); break;
    case 32: TIFFSwabArrayOfLong(static_cast<uint32_t *>(samples), tmsize_t(bytes / 4)); break;
    case 64: TIFFSwabArrayOfLong8(static_cast<uint64_t *>(samples), tmsize_t(bytes / 8)); break;
    default: break;
    }
}

} // namespace tiffmemory
