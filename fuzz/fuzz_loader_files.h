#pragma once
// What the loader fuzz targets share: the endings that choose a loader's branch, a private
// folder for the file under test, and the number of pixels an input declares, so that inputs
// that are merely slow (a few bytes may rightly stand for a large picture) can be skipped.

#include "picture/bmp_reader.h"
#include "picture/image_info.h"
#include "picture/picture_probe.h"

#include "base/hint.h"
#include "base/message.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzfiles {

// Every ending of the loaders' tables, and one outside them.
inline const char *const kEndings[] = {".gif", ".tif", "tiff", ".mng", ".jpg", "jpeg", ".png", "wbmp", ".pbm",
                                       ".pgm", ".ppm", "mraw", ".psd", "jbig", ".jbg", ".ras", ".iff", ".lbm",
                                       ".cut", ".bmp", ".ico", ".wmf", ".emf", ".tga", ".pcx", ".xyz"};
inline constexpr int kEndingCount = int(sizeof kEndings / sizeof kEndings[0]);

// Above this many declared pixels an input is skipped: it runs the same code as a smaller
// one, only far slower.
inline constexpr qint64 kMaxFuzzPixels = qint64(1) << 20;

// A quarter turn of fuzz bytes, as the browser turns a file: the first byte chooses the name's
// ending among those the browser writes turned pictures under and one it does not (its low
// bits) and the direction (its high bit); the rest is the file (not copied: it lives as long as
// the bytes given).
struct TurnInput {
    QString name;
    bool clockwise = false;
    QByteArray file;
};
inline TurnInput turnInput(const std::uint8_t *data, std::size_t size)
{
    static const char *const endings[] = {".png", ".tif", "tiff", ".bmp", ".jpg", "jpeg", ".gif", ".tga"};
    constexpr int count = int(sizeof endings / sizeof endings[0]);
    return {QStringLiteral("input") + QLatin1String(endings[data[0] % count]), (data[0] & 0x80) != 0,
            QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1))};
}

// Once per process: an application object for Qt's readers, silent message and hint
// handlers, and a private folder (in memory where the system has one), removed at exit.
inline QString folder()
{
    static const QString dir = [] {
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        setzeMeldungsHandler([](const QString &, int, const QString &) { return 1; });
        setzeHinweisHandler([](int, const QString &) {});
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString d = base + QStringLiteral("/mm-fuzz-") + QString::number(QCoreApplication::applicationPid()) +
                          QLatin1Char('/');
        QDir().mkpath(d);
        static std::string removeAtExit = QFile::encodeName(d).toStdString(); // outlives the handler
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return d;
    }();
    return dir;
}

// Writes the bytes to the private folder under a name with the given ending; the path.
inline QString writeInput(const std::uint8_t *data, std::size_t size, const char *ending)
{
    const QString path = folder() + QStringLiteral("input") + QLatin1String(ending);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

inline qint64 u16(const QByteArray &b, qint64 i)
{
    return i + 1 < b.size() ? qint64(uchar(b[i])) | (qint64(uchar(b[i + 1])) << 8) : 0;
}

inline qint64 s32(const QByteArray &b, qint64 i)
{
    return i + 3 < b.size() ? qint64(qint32(quint32(u16(b, i)) | (quint32(u16(b, i + 2)) << 16))) : 0;
}

// The pixels a device-independent bitmap whose info header lies at `header` of b and whose
// pixels at `pixels` declares, as far as its decoder takes them: none for run-length data that
// cannot describe them (refused before any work). An icon's bitmap holds twice its height.
inline qint64 dibPixels(const QByteArray &b, qint64 header, qint64 pixels, bool icon = false)
{
    auto abs = [](qint64 v) { return v < 0 ? -v : v; };
    if (u16(b, header) == 12)
        return u16(b, header + 4) * (u16(b, header + 6) / (icon ? 2 : 1));
    const qint64 w = abs(s32(b, header + 4)), h = abs(s32(b, header + 8)) / (icon ? 2 : 1);
    const qint64 compression = s32(b, header + 16);
    if ((compression == 1 || compression == 2) && pixels >= 0 && pixels <= b.size() &&
        w * h > runLengthReach(b.size() - pixels, w))
        return 0;
    return w * h;
}

// The pixels a bitmap file at `at` of b declares (dibPixels).
inline qint64 bmpPixels(const QByteArray &b, qint64 at)
{
    return dibPixels(b, at + 14, s32(b, at + 10));
}

// The pixels the bitmap of an icon file's first picture declares (dibPixels; its pixels taken to
// start with the bitmap, which only makes the run-length bound larger).
inline qint64 icoPixels(const QByteArray &b)
{
    const qint64 at = s32(b, 18);
    const bool icon = u16(b, 0) == 0 && u16(b, 2) == 1;
    return icon && at >= 0 && at < b.size() ? dibPixels(b, at, at, true) : 0;
}

// The most pixels a frame header of an arithmetic-coded JPEG anywhere in b declares: such data
// are read at the cost of their pixels, however few their bytes (Huffman-coded ones are held to
// a number of pixels a byte).
inline qint64 arithmeticJpegPixels(const QByteArray &b)
{
    qint64 most = 0;
    for (qint64 i = 0; i + 8 < b.size(); ++i) {
        const uchar m = uchar(b[i + 1]);
        if (uchar(b[i]) != 0xFF || m < 0xC9 || m > 0xCF || m == 0xCC)
            continue;
        const qint64 h = (qint64(uchar(b[i + 5])) << 8) | uchar(b[i + 6]);
        const qint64 w = (qint64(uchar(b[i + 7])) << 8) | uchar(b[i + 8]);
        most = std::max(most, w * h);
    }
    return most;
}

// The pixels the input declares, as far as the decoder it reaches would take them (0 when it
// says nothing or a bound of its own keeps it small, as Huffman-coded JPEG's pixels a byte); a GIF's
// placeholder takes the size the header probe CImageInfo reads, and so does any file written
// under the ending ".gif", whatever it holds.
inline qint64 declaredPixels(const QByteArray &b, const char *ending = nullptr)
{
    CImageInfo info;
    info.readFromBytes(b);
    if (info.ImageType() == CImageInfo::Gif || (ending && std::strcmp(ending, ".gif") == 0))
        return qint64(info.Width()) * info.Height();
    const PictureProbe p = probePictureData(b);
    auto abs = [](qint64 v) { return v < 0 ? -v : v; };
    switch (p.kind) {
    case PictureKind::Bmp: return bmpPixels(b, 0);
    case PictureKind::Ico: {
        const qint64 at = s32(b, 18);
        if (at < 0 || at >= b.size())
            return 0;
        const QByteArray image = b.mid(at);
        return image.startsWith("\x89PNG") ? declaredPixels(image) : abs(s32(image, 4)) * abs(s32(image, 8) / 2);
    }
    case PictureKind::Pcx:
        return abs(qint64(qint16(u16(b, 8))) - qint16(u16(b, 4)) + 1) *
               abs(qint64(qint16(u16(b, 10))) - qint16(u16(b, 6)) + 1);
    case PictureKind::Jpeg: return arithmeticJpegPixels(b);
    case PictureKind::Tga:
    case PictureKind::Unknown: return u16(b, 12) * u16(b, 14);
    default: return p.usable() ? p.width * p.height : 0; // a refused size never reaches a decoder
    }
}

} // namespace fuzzfiles
