// Any bytes as a picture file under any ending of the loaders' table, shown at its own size
// or at a requested one: LadeBilddatei puts a picture within the limits into the box or
// reports false with a reason, never crashes or reads outside memory. The first byte chooses
// the ending, the second the requested size, the rest is the file.
#include "fuzz_loader_files.h"

#include "picture/picture_limits.h"
#include "picture/picture_loading.h"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const char *ending = fuzzfiles::kEndings[data[0] % fuzzfiles::kEndingCount];
    static const int sizes[4][2] = {{0, 0}, {7, 5}, {300, 2}, {1, 400}};
    const int *requested = sizes[data[1] % 4];
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    if (fuzzfiles::declaredPixels(file, ending) > fuzzfiles::kMaxFuzzPixels)
        return 0;
    const QString path = fuzzfiles::writeInput(data + 2, size - 2, ending);

    QImage box;
    const bool shown = LadeBilddatei(box, path, requested[0], requested[1], 0);
    if (shown != letzterLadefehler().isEmpty())
        __builtin_trap(); // true comes without a reason, false with one
    if (shown && !box.isNull() && !pictureSizeAllowed(box.width(), box.height()))
        __builtin_trap();
    return 0;
}
