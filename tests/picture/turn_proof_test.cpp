// Covers: src/picture/decoding_forward.cpp, src/picture/picture_turn.cpp
#include "../common/tiff_kinds.h"
#include "answer_files.h"
#include "picture/picture_turn.h"
#include "picture/turn_proof.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using pixelturn::Transform;

namespace {

using answerfiles::garble;
using answerfiles::TurnedFile;

// The turned files, and a TIFF of planes apart in LZW strips (whose proof compares the turned
// strips plane by plane).
std::vector<TurnedFile> turnedFiles()
{
    std::vector<TurnedFile> files = answerfiles::turnedFiles();
    files.push_back({"planes apart.tif", tiffkinds::written({}, {.apart = true, .compression = COMPRESSION_LZW}, 203, 150)});
    return files;
}

// The process's peak of resident memory in KiB (VmHWM), -1 where it cannot be read.
qint64 peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A change of a turned file.
struct Fault {
    const char *name;
    std::function<void(QByteArray &)> change;
    bool bitFlipped = false;
};

} // namespace

// Every turn the helpers make is proven, in each of the eight ways; the same file with a fault in
// it is not, whatever the fault.
TEST(TurnProof, ATurnIsProvenAndAFaultInItIsNot)
{
    const Transform every[] = {Transform::None,           Transform::Rotate90,        Transform::Rotate180,
                               Transform::Rotate270,      Transform::MirrorLeftRight, Transform::MirrorTopBottom,
                               Transform::Transpose,      Transform::Transverse};
    const Fault faults[] = {
        {"garbled", garble},
        {"a byte more at its end", [](QByteArray &b) { b.append('x'); }},
        {"its last byte gone", [](QByteArray &b) { b.chop(1); }},
        {"a bit flipped in its middle", [](QByteArray &b) { b[b.size() / 2] = char(b[b.size() / 2] ^ 0x10); }, true},
    };
    for (const TurnedFile &f : turnedFiles()) {
        SCOPED_TRACE(f.name);
        for (const Transform t : every) {
            SCOPED_TRACE(int(t));
            QByteArray out;
            ASSERT_EQ(pictureturn::transformPictureFile(f.bytes, QString::fromLatin1(f.name), t, out),
                      pictureturn::Result::Turned);
            QString why;
            EXPECT_TRUE(turnproof::proven(f.bytes, out, t, &why)) << qPrintable(why);
            for (const Fault &fault : faults) {
                // (A bit flipped in a JPEG's coded data may still code its blocks: only their
                // structure is the program's to prove.)
                if (fault.bitFlipped && f.bytes.startsWith("\xFF\xD8"))
                    continue;
                QByteArray wrong = out;
                fault.change(wrong);
                EXPECT_FALSE(turnproof::proven(f.bytes, wrong, t)) << fault.name;
            }
        }
    }
}

// The proof of a turned TIFF holds the source's pixels once: the turned file's rows are compared
// a strip at a time, never decoded whole beside the source and its transform (three pictures of
// memory in the program for every turn of a large TIFF).
TEST(TurnProof, ATurnedTiffIsProvenHoldingItsPictureOnce)
{
    constexpr int kWidth = 3000, kHeight = 2000;
    const QByteArray source = tiffkinds::written({}, {.compression = COMPRESSION_LZW}, kWidth, kHeight);
    ASSERT_FALSE(source.isEmpty());
    QByteArray turned;
    ASSERT_EQ(pictureturn::transformPictureFile(source, QStringLiteral("x.tif"), Transform::Rotate90, turned),
              pictureturn::Result::Turned);
    // The peak is set back to the memory held now (clear_refs 5), and read again after the proof.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1 || !clear.flush())
        GTEST_SKIP() << "the system does not let the peak of resident memory be set back";
    clear.close();
    const qint64 before = peakKiB();
    ASSERT_TRUE(turnproof::proven(source, turned, Transform::Rotate90));
    const qint64 grown = peakKiB() - before;
    const qint64 pictureKiB = qint64(kWidth) * kHeight * 3 / 1024;
    EXPECT_LT(grown, pictureKiB * 3 / 2) << "KiB for a picture of " << pictureKiB;
}
