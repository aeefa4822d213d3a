// Any bytes as a picture file turned a quarter, as the browser turns a file: the turn gives a
// file or a refusal, never a crash, a read outside memory or a file that it cannot read itself.
// The first byte chooses the name's ending (its low bits) and the direction (its high bit);
// the rest is the file.
#include "fuzz_loader_files.h"

#include "picture/picture_turn.h"

namespace {

// The endings the browser writes turned pictures under, and one it does not.
const char *const kTurnEndings[] = {".png", ".tif", "tiff", ".bmp", ".jpg", "jpeg", ".gif", ".tga"};
constexpr int kTurnEndingCount = int(sizeof kTurnEndings / sizeof kTurnEndings[0]);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    fuzzfiles::folder(); // the application object for Qt's readers, silent handlers
    const QString name = QStringLiteral("input") + QLatin1String(kTurnEndings[data[0] % kTurnEndingCount]);
    const bool clockwise = (data[0] & 0x80) != 0;
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (fuzzfiles::declaredPixels(file) > fuzzfiles::kMaxFuzzPixels)
        return 0;

    QByteArray turned;
    refusal::Refusal why;
    const pictureturn::Result r = pictureturn::turnPictureFile(file, name, clockwise, turned, nullptr, &why);
    if (r != pictureturn::Result::Turned) {
        if (!turned.isEmpty())
            __builtin_trap(); // a refusal hands nothing out
        return 0;
    }
    if (turned.isEmpty())
        __builtin_trap();
    // What the turn wrote, it reads and turns back. A JPEG is left out here: the JPEG turn
    // takes files its decoder only warns about, and judges them by rules of its own.
    if (file.startsWith("\xFF\xD8\xFF"))
        return 0;
    QByteArray back;
    if (pictureturn::turnPictureFile(turned, name, !clockwise, back) != pictureturn::Result::Turned)
        __builtin_trap();
    return 0;
}
