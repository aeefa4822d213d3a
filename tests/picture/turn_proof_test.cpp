// Covers: src/picture/decoding_forward.cpp, src/picture/picture_turn.cpp
#include "answer_files.h"
#include "picture/picture_turn.h"
#include "picture/turn_proof.h"

#include <gtest/gtest.h>

#include <functional>

using pixelturn::Transform;

namespace {

using answerfiles::garble;
using answerfiles::TurnedFile;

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
    for (const TurnedFile &f : answerfiles::turnedFiles()) {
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
