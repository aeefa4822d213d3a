// Any bytes as a BMP file and as an icon file: the bitmap decoder makes a picture (with its
// alpha, where asked) or refuses with a reason, never reads or writes outside its memory.
#include "picture/bmp_reader.h"
#include "picture/dib_section.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Run-length bitmaps may rightly stand for up to 100 million pixels in a few bytes; larger
    // than 2^20 pixels are skipped as only slow.
    auto s32 = [&](std::size_t i) {
        return i + 4 <= size ? qint64(qint32(quint32(data[i]) | (quint32(data[i + 1]) << 8) |
                                             (quint32(data[i + 2]) << 16) | (quint32(data[i + 3]) << 24)))
                             : 0;
    };
    const qint64 w = s32(18), h = s32(22);
    if ((w < 0 ? -w : w) * (h < 0 ? -h : h) > (qint64(1) << 20))
        return 0;
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (bool icon : {false, true}) {
        cDIBSection out;
        QString fehler;
        const bool made = icon ? decodeIco(file, out, fehler) : decodeBmp(file, out, fehler);
        if (made != out.isCreated() || made != fehler.isEmpty())
            __builtin_trap();
    }
    // With its alpha: the same picture, and an alpha of its size or none.
    cDIBSection out, alpha;
    QString fehler;
    const bool made = decodeBmp(file, out, fehler, alpha);
    if (made != out.isCreated() || (alpha.isCreated() && (alpha.Width() != out.Width() || alpha.Height() != out.Height())))
        __builtin_trap();
    return 0;
}
