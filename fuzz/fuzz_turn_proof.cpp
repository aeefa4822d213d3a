// Any bytes as a picture file turned a quarter, as the browser turns a file, and its turn then
// proven as the program proves a decoding helper's (the first byte chooses the name's ending and
// the direction, as for fuzz_turn_picture): the proof reads the source and the turned file, whole
// or cut or with a byte changed, and the size the file's header declares is read for every kind,
// never outside their bytes.
#include "fuzz_loader_files.h"

#include "picture/declared_bounds.h"
#include "picture/picture_turn.h"
#include "picture/turn_proof.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    fuzzfiles::folder(); // the application object for Qt's readers, silent handlers
    const auto [name, clockwise, file] = fuzzfiles::turnInput(data, size);
    const PictureProbe probe = probePictureData(file);
    for (int kind = int(PictureKind::Unknown); kind <= int(PictureKind::Iff); ++kind)
        declaredbounds::mostPictureSize(probe, PictureKind(kind), file, file.size(), [&bytes = file](qint64 at, qint64 length) {
            return at < 0 || at > bytes.size() ? QByteArray() : bytes.mid(qsizetype(at), qsizetype(length));
        });
    if (fuzzfiles::declaredPixels(file) > fuzzfiles::kMaxFuzzPixels)
        return 0;
    const pixelturn::Transform t = pixelturn::quarterTurn(clockwise);
    // The file against itself: a hostile helper's answer may be anything.
    turnproof::proven(file, file, t);
    QByteArray turned;
    if (pictureturn::transformPictureFile(file, name, t, turned) != pictureturn::Result::Turned)
        return 0;
    turnproof::proven(file, turned, t);
    QByteArray changed = turned;
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ data[0]);
    turnproof::proven(file, changed, t);
    turnproof::proven(file, turned.left(turned.size() - 1 - data[0] % 64), t);
    return 0;
}
