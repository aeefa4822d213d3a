#pragma once
// The program's own PNG reader, over libpng: the picture as the codec library gives it (its
// transformations: palettes and grey levels looked up, samples of 16 bits at their nearest 8-bit
// level, the file's gamma brought to the screen's 2.2, a transparency chunk as alpha), decoded
// row by row into the picture. Reading stops at the last row: what the coded data hold after it
// is not inflated (a few kilobytes can stand for gigabytes of zeros), and the chunks after the
// picture data are not read; the chunks are checked instead, before the rows are decoded: they
// must lead whole to the end chunk, and the check sums of the picture data must hold, as the
// turn checks them.

#include "picture/refusal_reasons.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class cDIBSection;

namespace pngreader {

// One chunk of a file: where its length field starts, its type and the length of its data.
struct Chunk {
    qsizetype start = 0;
    quint32 length = 0;
    QByteArray type;
    qsizetype dataStart() const { return start + 8; }
    qsizetype end() const { return start + 12 + qsizetype(length); }
    bool is(const char *t) const { return type == t; }
};

// The chunks from the signature to IEND; `tail` receives where IEND ends. False when a chunk
// runs past the file, when IHDR is not first or when there is no IEND.
bool chunksOf(const QByteArray &file, std::vector<Chunk> &out, qsizetype &tail);

// Why the file's chunks cannot hold its picture: they do not lead whole to the end chunk (cut
// short), or the check sum of a chunk of picture data is wrong (damaged). None where they can;
// `codedBytes` then receives the bytes of picture data.
std::optional<refusal::Refusal> chunksRefusal(const QByteArray &file, qint64 &codedBytes);

// The picture of a PNG file into `out` (24 bits) and, where `alpha` is given and the picture has
// transparency that is not opaque everywhere, its alpha as a grey picture (left empty otherwise).
// False, `out` and `alpha` unchanged, with the reason.
bool decodePng(const QByteArray &file, cDIBSection &out, cDIBSection *alpha, refusal::Refusal &why);

} // namespace pngreader
