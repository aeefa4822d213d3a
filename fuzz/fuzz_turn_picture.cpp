// Any bytes as a picture file turned a quarter, as the browser turns a file: the turn gives a
// file or a refusal, never a crash, a read outside memory or a file that it cannot read itself.
// The first byte chooses the name's ending (its low bits) and the direction (its high bit);
// the rest is the file.
#include "fuzz_loader_files.h"

#include "picture/picture_turn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    fuzzfiles::folder(); // the application object for Qt's readers, silent handlers
    const auto [name, clockwise, file] = fuzzfiles::turnInput(data, size);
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
