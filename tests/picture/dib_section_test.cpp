#include "common/picture_compare.h"
#include "common/picture_fixtures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>

using namespace dibtest;

TEST(DibSection, NeverCreatedReportsZero)
{
    cDIBSection d;
    EXPECT_EQ(d.Width(), 0);
    EXPECT_EQ(d.Height(), 0);
    EXPECT_EQ(d.BytesPerScanLine(), 0);
    EXPECT_EQ(d.DIBSectionBitsPtr(), nullptr);
    EXPECT_FALSE(d.isCreated());
    d.ClearUp();
    EXPECT_FALSE(d.isCreated());
    EXPECT_TRUE(d.pictureTo().isNull());
}

TEST(DibSection, RowPaddingForWidthsOneToFive)
{
    const int expected[] = {4, 8, 12, 12, 16};
    for (int w = 1; w <= 5; ++w) {
        cDIBSection d;
        ASSERT_TRUE(d.Create(w, 3));
        EXPECT_EQ(d.BytesPerScanLine(), expected[w - 1]) << "width " << w;
        EXPECT_EQ(d.byteCount(), std::size_t(expected[w - 1] * 3));
    }
}

TEST(DibSection, SizeReportedAfterFailureAndClearUp)
{
    cDIBSection d;
    EXPECT_FALSE(d.Create(0, 10));
    EXPECT_FALSE(d.isCreated());
    EXPECT_EQ(d.Width(), 0);
    EXPECT_EQ(d.Height(), 10);

    ASSERT_TRUE(d.Create(640, 480));
    d.ClearUp();
    EXPECT_FALSE(d.isCreated());
    EXPECT_EQ(d.Width(), 640);
    EXPECT_EQ(d.Height(), 480);
}

TEST(DibSection, CreateRefusesNegativeAndHugeSizes)
{
    cDIBSection d;
    EXPECT_FALSE(d.Create(-5, 10));
    EXPECT_FALSE(d.Create(10, -1));
    EXPECT_FALSE(d.Create(2000000000, 2000000000));
    EXPECT_FALSE(d.Create(INT_MAX, 1));
    EXPECT_FALSE(d.isCreated());
}

TEST(DibSection, CreateDiscardsOldPictureEvenWhenItFails)
{
    cDIBSection d = pattern(4, 4);
    ASSERT_TRUE(d.isCreated());
    EXPECT_FALSE(d.Create(0, 0));
    EXPECT_FALSE(d.isCreated());
}

TEST(DibSection, NewBufferIsBlack)
{
    cDIBSection d;
    ASSERT_TRUE(d.Create(1, 1));
    EXPECT_EQ(d.BytesPerScanLine(), 4);
    ASSERT_TRUE(d.Create(37, 11));
    const uchar *p = d.DIBSectionBitsPtr();
    for (std::size_t i = 0; i < d.byteCount(); ++i)
        ASSERT_EQ(p[i], 0) << "byte " << i;
}

TEST(DibSection, BottomUpOffsets)
{
    cDIBSection d;
    ASSERT_TRUE(d.Create(5, 4));
    const uchar *base = d.DIBSectionBitsPtr();
    // Top-left at (H - 1) * BytesPerScanLine, bottom-left at 0.
    EXPECT_EQ(d.pixel(0, 0) - base, 3 * d.BytesPerScanLine());
    EXPECT_EQ(d.pixel(0, 3) - base, 0);
    EXPECT_EQ(d.pixel(2, 1) - base, 2 * d.BytesPerScanLine() + 6);
    // Through the window picture: the first bytes in memory are the bottom-left pixel.
    uchar *b = d.DIBSectionBitsPtr();
    b[0] = 10; // blue
    b[1] = 20; // green
    b[2] = 30; // red
    const QImage img = d.pictureTo();
    EXPECT_EQ(img.pixel(0, 3), qRgb(30, 20, 10));
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(DibSection, WindowPictureRoundTrip)
{
    cDIBSection d = pattern(7, 5);
    const QImage img = d.Picture();
    EXPECT_SAME_PICTURE(img, pattern(7, 5));
    cDIBSection back;
    back.CreateFromPicture(img);
    EXPECT_SAME_PICTURE(back, pattern(7, 5));
    EXPECT_TRUE(padIs(back, 0));

    // Other formats are converted; two copies are independent.
    cDIBSection fromRgb888;
    fromRgb888.setPicture(img.convertToFormat(QImage::Format_RGB888));
    EXPECT_EQ(px(fromRgb888, 3, 2), code(3, 2));
    QImage a = d.pictureTo();
    const QImage b = d.pictureTo();
    a.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_NE(a.pixel(0, 0), b.pixel(0, 0));

    // A null picture leaves the buffer empty.
    back.setPicture(QImage());
    EXPECT_FALSE(back.isCreated());
}

TEST(DibSection, LargeWindowPicturesAreExactAndTheirOwn)
{
    // Large window pictures live in pixel memory; a buffer taken into one is used up on the way.
    // Widths with and without row padding, both above the size from which that memory is used.
    for (int w : {1501, 1500}) {
        SCOPED_TRACE(w);
        const cDIBSection expected = pattern(w, 1000);
        QImage copied = expected.pictureTo();
        ASSERT_FALSE(copied.isNull());
        EXPECT_EQ(copied.format(), QImage::Format_RGB32);
        EXPECT_SAME_PICTURE(copied, expected);

        cDIBSection used = pattern(w, 1000);
        QImage taken = used.takePicture();
        EXPECT_FALSE(used.isCreated());
        ASSERT_FALSE(taken.isNull());
        EXPECT_EQ(taken.format(), QImage::Format_RGB32);
        EXPECT_EQ(taken.bytesPerLine(), qsizetype(4) * w);
        EXPECT_SAME_PICTURE(taken, expected);

        // Copies are independent, and each outlives the other.
        const QImage shared = taken;
        taken.setPixel(w - 1, 999, qRgb(1, 2, 3));
        EXPECT_EQ(shared.pixel(w - 1, 999), copied.pixel(w - 1, 999));
        taken = QImage();
        copied = QImage();
        EXPECT_SAME_PICTURE(shared, expected);
    }
    // Their memory goes back for the next buffer, which is black again.
    cDIBSection again;
    ASSERT_TRUE(again.Create(1501, 1000));
    const uchar *p = again.DIBSectionBitsPtr();
    for (std::size_t i = 0; i < again.byteCount(); ++i)
        ASSERT_EQ(p[i], 0) << "byte " << i;
    // An empty buffer gives a null picture.
    cDIBSection empty;
    EXPECT_TRUE(empty.takePicture().isNull());
}

TEST(DibSection, ScreenCopyIsTheWindowPictureInThreeBytes)
{
    // Widths with and without row padding, odd and even heights (the middle row of a buffer
    // taken over stays where it is), small ones and ones above the size from which pixel
    // memory is used.
    const QSize sizes[] = {{7, 5}, {8, 4}, {1501, 1001}, {1500, 1000}};
    for (const QSize s : sizes) {
        SCOPED_TRACE(s.width());
        const cDIBSection expected = pattern(s.width(), s.height());
        QImage kopie = expected.bildschirmkopie();
        EXPECT_EQ(kopie.format(), QImage::Format_BGR888);
        EXPECT_SAME_PICTURE(kopie, expected);

        cDIBSection used = pattern(s.width(), s.height());
        QImage taken = used.takeBildschirmkopie();
        EXPECT_FALSE(used.isCreated());
        ASSERT_FALSE(taken.isNull());
        EXPECT_EQ(taken.format(), QImage::Format_BGR888);
        EXPECT_SAME_PICTURE(taken, expected);
        // Each outlives the other.
        const QImage shared = taken;
        taken = QImage();
        kopie = QImage();
        EXPECT_SAME_PICTURE(shared, expected);
    }
    EXPECT_TRUE(cDIBSection().bildschirmkopie().isNull());
    cDIBSection empty;
    EXPECT_TRUE(empty.takeBildschirmkopie().isNull());
}

TEST(DibSection, CopyAndMove)
{
    cDIBSection d = pattern(6, 3);
    cDIBSection c = d.copy();
    ASSERT_TRUE(c.isCreated());
    EXPECT_NE(c.DIBSectionBitsPtr(), d.DIBSectionBitsPtr());
    EXPECT_EQ(px(c, 5, 2), code(5, 2));
    cDIBSection m = std::move(c);
    EXPECT_FALSE(c.isCreated());
    EXPECT_EQ(px(m, 5, 2), code(5, 2));
}

TEST(DibSection, SchneideRechtsKeepsTheLeftColumnsAndZeroPadding)
{
    // Old and new row lengths with and without fill bytes; widths out of range change nothing.
    const struct {
        int w, neu, erwartet;
    } faelle[] = {{7, 5, 5}, {8, 4, 4}, {9, 1, 1}, {6, 6, 6}, {6, 9, 6}, {6, 0, 6}, {6, -2, 6}};
    for (const auto &f : faelle) {
        cDIBSection d = pattern(f.w, 5);
        markPad(d);
        d.schneideRechts(f.neu);
        ASSERT_EQ(d.Width(), f.erwartet) << f.w << " -> " << f.neu;
        EXPECT_EQ(d.Height(), 5);
        EXPECT_EQ(d.BytesPerScanLine(), cDIBSection::bytesPerScanLine(f.erwartet));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < f.erwartet; ++x)
                ASSERT_EQ(px(d, x, y), code(x, y)) << f.w << " -> " << f.neu << " at " << x << ", " << y;
        if (f.erwartet != f.w) {
            EXPECT_TRUE(padIs(d, 0)) << f.w << " -> " << f.neu;
        }
    }
    cDIBSection leer;
    leer.schneideRechts(3);
    EXPECT_FALSE(leer.isCreated());
}

TEST(DibSection, PaintPictureCopiesAndClips)
{
    cDIBSection src = pattern(6, 4);
    cDIBSection dst = filled(6, 4, {0, 0, 0}); // pads 0xAB

    // Whole picture, negative sizes standing for the buffer's.
    src.PaintPicture(dst, 0, 0, -1, -1, 0, 0);
    EXPECT_SAME_PICTURE(dst, src);

    // Width 0 copies nothing.
    cDIBSection empty;
    ASSERT_TRUE(empty.Create(6, 4));
    src.PaintPicture(empty, 0, 0, 0, 4, 0, 0);
    EXPECT_EQ(px(empty, 0, 0), (Bgr{0, 0, 0}));

    // Rectangles hanging over every edge are clipped, never written outside.
    src.PaintPicture(empty, -3, -2, 100, 100, 0, 0);
    EXPECT_EQ(px(empty, 0, 0), code(3, 2));
    src.PaintPicture(empty, 4, 3, 100, 100, -10, -10);
    src.PaintPicture(empty, 0, 0, 5, 5, 1000000, 5);
    src.PaintPicture(empty, INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    EXPECT_TRUE(padIs(dst, 0xAB));

    // Overlapping copy within one picture.
    cDIBSection self = pattern(6, 4);
    self.PaintPicture(self, 1, 1, 5, 3, 0, 0);
    EXPECT_EQ(px(self, 1, 1), code(0, 0));
    EXPECT_EQ(px(self, 5, 3), code(4, 2));
    self = pattern(6, 4);
    self.PaintPicture(self, 0, 0, 5, 3, 1, 1);
    EXPECT_EQ(px(self, 0, 0), code(1, 1));
    EXPECT_EQ(px(self, 4, 2), code(5, 3));
}

TEST(DibSection, LoadPictureBltTakesARectangle)
{
    cDIBSection src = pattern(8, 8);
    cDIBSection d;
    ASSERT_TRUE(d.Create(3, 2));
    d.LoadPictureBlt(src, 2, 5, -1, -1);
    EXPECT_EQ(px(d, 0, 0), code(2, 5));
    EXPECT_EQ(px(d, 2, 1), code(4, 6));

    const QImage img = src.pictureTo();
    cDIBSection q;
    ASSERT_TRUE(q.Create(3, 2));
    q.LoadPictureBlt(img, 6, 7, -1, -1); // hangs over the image's edges
    EXPECT_EQ(px(q, 0, 0), code(6, 7));
    EXPECT_EQ(px(q, 1, 0), code(7, 7));
    EXPECT_EQ(px(q, 2, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(px(q, 0, 1), (Bgr{0, 0, 0}));
}

TEST(DibSection, StretchWithNegativeSizesMirrors)
{
    const int W = 5, H = 3;
    cDIBSection src = pattern(W, H);
    cDIBSection d;
    ASSERT_TRUE(d.Create(W, H));
    fillPattern(d);

    src.StretchPicture(d, 0, 0, W, H, W - 1, 0, -W, H);
    EXPECT_SAME_PICTURE(d, pictureOf(W, H, [](int x, int y) { return code(W - 1 - x, y); }));

    src.StretchPicture(d, 0, 0, W, H, 0, H - 1, W, -H);
    EXPECT_SAME_PICTURE(d, pictureOf(W, H, [](int x, int y) { return code(x, H - 1 - y); }));

    // A negative target size mirrors too; both negative give the picture as it is.
    src.StretchPicture(d, W - 1, H - 1, -W, -H, W - 1, H - 1, -W, -H);
    EXPECT_SAME_PICTURE(d, src);
    EXPECT_TRUE(padIs(d, 0xAB));

    // Mirroring a picture onto itself.
    cDIBSection self = pattern(W, H);
    self.StretchPicture(self, 0, 0, W, H, W - 1, 0, -W, H);
    EXPECT_EQ(px(self, 0, 0), code(W - 1, 0));
    EXPECT_EQ(px(self, W - 1, 2), code(0, 2));
}

TEST(DibSection, StretchSamplesNearestNeighbour)
{
    cDIBSection src = pattern(4, 2);
    cDIBSection big;
    ASSERT_TRUE(big.Create(8, 4));
    src.StretchPicture(big, 0, 0, 8, 4, 0, 0, 4, 2);
    EXPECT_SAME_PICTURE(big, pictureOf(8, 4, [](int x, int y) { return code(x / 2, y / 2); }));
    cDIBSection small;
    ASSERT_TRUE(small.Create(2, 1));
    src.StretchPicture(small, 0, 0, 2, 1, 0, 0, 4, 2);
    EXPECT_EQ(px(small, 0, 0), code(0, 0));
    EXPECT_EQ(px(small, 1, 0), code(2, 0));
    // A source rectangle outside the picture leaves those target pixels alone.
    cDIBSection out;
    ASSERT_TRUE(out.Create(4, 2));
    src.StretchPicture(out, 0, 0, 4, 2, 2, 0, 4, 2);
    EXPECT_EQ(px(out, 0, 0), code(2, 0));
    EXPECT_EQ(px(out, 2, 0), (Bgr{0, 0, 0}));
}

TEST(DibSection, StretchFarBeyondTheTargetWorksOnlyOnWhatIsInside)
{
    // Target rectangles of two billion pixels each way, the target holding only 10 x 10 of them.
    cDIBSection src = pattern(2, 2);
    cDIBSection d;
    ASSERT_TRUE(d.Create(10, 10));
    src.StretchPicture(d, -1'000'000'000 + 5, -1'000'000'000 + 5, 2'000'000'000, 2'000'000'000, 0, 0, 2, 2);
    EXPECT_SAME_PICTURE(d, pictureOf(10, 10, [](int x, int y) { return code(x < 5 ? 0 : 1, y < 5 ? 0 : 1); }));
    // Mirrored: target column 1,000,000,000 - k shows source column k / 1,000,000,000.
    src.StretchPicture(d, 1'000'000'000, 0, -2'000'000'000, 10, 0, 0, 2, 2);
    EXPECT_EQ(px(d, 0, 0), code(1, 0));
    for (int x = 1; x < 10; ++x)
        ASSERT_EQ(px(d, x, 0), code(0, 0)) << x;
}

TEST(DibSection, PaintsOntoAPainter)
{
    cDIBSection src = pattern(4, 3);
    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        src.PaintPicture(p, 2, 3, -1, -1, 0, 0);
    }
    EXPECT_EQ(target.pixel(2, 3), src.pictureTo().pixel(0, 0));
    EXPECT_EQ(target.pixel(5, 5), src.pictureTo().pixel(3, 2));
    EXPECT_EQ(target.pixel(6, 5), qRgb(255, 255, 255));

    target.fill(Qt::white);
    {
        QPainter p(&target);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        src.StretchPicture(p, 0, 0, 8, 6, 3, 0, -4, 3); // mirrored, twice the size
        EXPECT_FALSE(p.testRenderHint(QPainter::SmoothPixmapTransform));
    }
    const QImage pic = src.pictureTo();
    EXPECT_EQ(target.pixel(0, 0), pic.pixel(3, 0));
    EXPECT_EQ(target.pixel(7, 5), pic.pixel(0, 2));
    EXPECT_EQ(target.pixel(8, 0), qRgb(255, 255, 255));
}

TEST(DibSection, CopyToClipboardPutsACopyThere)
{
    cDIBSection d = pattern(9, 4);
    for (bool asDib : {false, true}) {
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(d.CopyToClipboard(asDib));
        const QImage got = QGuiApplication::clipboard()->image();
        ASSERT_EQ(got.size(), QSize(9, 4));
        EXPECT_EQ(got.pixel(8, 3), d.pictureTo().pixel(8, 3));
    }
    cDIBSection empty;
    EXPECT_FALSE(empty.CopyToClipboard(false));
}

TEST(DibSection, ReusedMemoryIsClearedAgain)
{
    // Large blocks are kept for the next picture: a new picture must still be black, and a
    // picture made for overwriting must still have clean fill bytes.
    for (int round = 0; round < 2; ++round) {
        {
            cDIBSection big = pattern(1501, 1000);
            ASSERT_TRUE(big.isCreated());
        }
        cDIBSection again;
        if (round == 0) {
            ASSERT_TRUE(again.Create(1501, 1000));
            const uchar *p = again.DIBSectionBitsPtr();
            for (std::size_t i = 0; i < again.byteCount(); ++i)
                ASSERT_EQ(p[i], 0) << "byte " << i;
        } else {
            ASSERT_TRUE(again.createForOverwrite(1501, 1000));
            EXPECT_TRUE(padIs(again, 0));
        }
    }
}

TEST(DibSection, LargePicturesHeldTogetherStayApart)
{
    // Large pictures get memory of their own from the system: new memory is black, and each
    // picture's block reaches its last byte without touching another's.
    const cDIBSection first = pattern(1501, 1000);
    const cDIBSection expected = pattern(1501, 1000);
    cDIBSection second;
    ASSERT_TRUE(second.Create(2003, 1201));
    uchar *p = second.DIBSectionBitsPtr();
    for (std::size_t i = 0; i < second.byteCount(); ++i)
        ASSERT_EQ(p[i], 0) << "byte " << i;
    std::memset(p, 0xFF, second.byteCount());
    EXPECT_EQ(std::memcmp(first.DIBSectionBitsPtr(), expected.DIBSectionBitsPtr(), first.byteCount()), 0);
}
