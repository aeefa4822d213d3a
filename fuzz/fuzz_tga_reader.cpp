// Any bytes as a TGA file: the reader makes a picture or refuses, never reads or writes
// outside its memory.
#include "picture/tga_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A few bytes of run-length data may rightly stand for a picture of up to 100 million
    // black pixels. Allowed sizes above 65,536 pixels are skipped: they run the same code as
    // smaller ones, only far slower (sizes beyond the limits are still fed to the reader).
    if (size >= 16) {
        const int w = data[12] | (data[13] << 8), h = data[14] | (data[15] << 8);
        const qint64 pixels = qint64(w) * h;
        if (w <= 32767 && h <= 32767 && pixels > (qint64(1) << 16))
            return 0;
    }
    TgaReader reader;
    const bool made = reader.loadFromData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (made != reader.hasPicture())
        __builtin_trap();
    if (made) {
        QImage box(17, 9, QImage::Format_RGB32);
        reader.setAutoscale(false);
        reader.DrawTGA(box);
    }
    (void)reader.IsTGA();
    return 0;
}
