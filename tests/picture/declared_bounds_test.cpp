// Covers: src/picture/picture_probe.cpp
#include "answer_files.h"
#include "picture/declared_bounds.h"
#include "picture/picture_probe.h"

#include <gtest/gtest.h>

using answerfiles::DeclaredFile;

// The size each reader's file declares is read from its header as it stands.
TEST(DeclaredBounds, EveryKindsHeaderGivesItsSize)
{
    for (const DeclaredFile &f : answerfiles::filesOfEveryKind()) {
        SCOPED_TRACE(f.name);
        const PictureProbe probe = probePictureData(f.bytes);
        ASSERT_TRUE(probe.usable());
        EXPECT_EQ(declaredbounds::mostPictureSize(probe, f.bytes), f.size);
    }
    // A file cut inside its header declares no size; an MNG's header bounds none of its pictures.
    const QByteArray png = answerfiles::filesOfEveryKind().at(1).bytes.left(20), mng("\x8AMNG\r\n\x1a\n", 8);
    ASSERT_EQ(probePictureData(png).kind, PictureKind::Png);
    EXPECT_FALSE(declaredbounds::mostPictureSize(probePictureData(png), png).isValid());
    ASSERT_EQ(probePictureData(mng).kind, PictureKind::Mng);
    EXPECT_FALSE(declaredbounds::mostPictureSize(probePictureData(mng), mng).isValid());
}
