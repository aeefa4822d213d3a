// Covers: src/picture/refusal_reasons.cpp
#include "common/picture_fixtures.h"

#include "common/decode_faults.h"
#include "common/test_files.h"
#include "picture/area_resample.h"
#include "picture/jpeg_codec.h"
#include "picture/reduced_load.h"
#include "picture/refusal_reasons.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace dibtest;

namespace {

QString reducedLoadDir()
{
    return testfiles::folder(QStringLiteral("reduced_load"));
}

// A photograph-like picture: gradients under fine irregular detail, which sampling every n-th
// pixel would turn into a different picture than averaging does.
cDIBSection fotoMitDetail(int w, int h)
{
    return pictureOf(w, h, [](int x, int y) {
        const int n = (x * 37 + y * 91 + x * y * 13) % 29;
        return Bgr{uchar(x / 8 + n), uchar(y / 6 + n), uchar((x + y) / 14 + 2 * n)};
    });
}

struct Abweichung {
    int groesste = 0;
    double mittel = 0;
};

Abweichung abweichung(const cDIBSection &a, const cDIBSection &b)
{
    Abweichung r;
    long long summe = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const Bgr p = px(a, x, y), q = px(b, x, y);
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(int(p[c]) - int(q[c]));
                r.groesste = std::max(r.groesste, d);
                summe += d;
            }
        }
    r.mittel = double(summe) / (3.0 * a.Width() * a.Height());
    return r;
}

} // namespace

// A JPEG decoded reduced and then averaged matches the whole picture averaged to the same size.
TEST(ReducedLoad, JpegMatchesTheWholePictureShrunk)
{
    const QString pfad = reducedLoadDir() + QStringLiteral("foto.jpg");
    ASSERT_TRUE(SaveJpeg(fotoMitDetail(1600, 1200), pfad, 90));
    cDIBSection voll;
    ASSERT_TRUE(LoadJpeg(voll, pfad));
    // 150 x 110 lets the codec decode at 1/8 (200 x 150), 400 x 300 at 1/4, 1600 x 1200 whole.
    for (const QSize ziel : {QSize(150, 110), QSize(80, 60), QSize(400, 300), QSize(1600, 1200), QSize(999, 1)}) {
        SCOPED_TRACE(testing::Message() << ziel.width() << "x" << ziel.height());
        cDIBSection erwartet, klein;
        ASSERT_TRUE(flaechenResample(voll, erwartet, ziel.width(), ziel.height()));
        QSize gefragt, quelle;
        ASSERT_TRUE(ladeBildVerkleinert(pfad, klein, [&](QSize s) { gefragt = s; return ziel; }, &quelle));
        EXPECT_EQ(gefragt, QSize(1600, 1200));
        EXPECT_EQ(quelle, QSize(1600, 1200));
        ASSERT_EQ(QSize(klein.Width(), klein.Height()), ziel);
        const Abweichung a = abweichung(klein, erwartet);
        EXPECT_LE(a.groesste, 8);
        EXPECT_LE(a.mittel, 1.0);
    }
}

TEST(ReducedLoad, OtherFormatsAndSizesItCannotShrinkTo)
{
    const cDIBSection bild = fotoMitDetail(120, 90);
    const QString png = reducedLoadDir() + QStringLiteral("bild.png");
    ASSERT_TRUE(bild.pictureTo().save(png, "PNG"));
    cDIBSection d, erwartet;
    QSize quelle;
    ASSERT_TRUE(ladeBildVerkleinert(png, d, [](QSize) { return QSize(50, 40); }, &quelle));
    ASSERT_TRUE(flaechenResample(bild, erwartet, 50, 40));
    EXPECT_EQ(d.pictureTo(), erwartet.pictureTo());
    EXPECT_EQ(quelle, QSize(120, 90));
    // Larger than the picture in one direction, or no size at all: the whole picture.
    for (const QSize ziel : {QSize(121, 10), QSize(10, 91), QSize()}) {
        ASSERT_TRUE(ladeBildVerkleinert(png, d, [ziel](QSize) { return ziel; }));
        EXPECT_EQ(d.pictureTo(), bild.pictureTo());
    }
}

TEST(ReducedLoad, UnreadableFileLeavesThePictureAndSaysWhy)
{
    const QString kaputt =
        testfiles::writeFile(reducedLoadDir() + QStringLiteral("kaputt.jpg"), QByteArray("\xFF\xD8\xFF\xE0 nothing", 12));
    cDIBSection d = pattern(7, 5);
    refusal::Refusal fehler;
    QSize quelle(1, 1);
    EXPECT_FALSE(ladeBildVerkleinert(kaputt, d, [](QSize) { return QSize(2, 2); }, &quelle, &fehler));
    EXPECT_TRUE(fehler.detail.startsWith(QLatin1String("[LoadJpeg]"))) << qPrintable(fehler.text());
    EXPECT_EQ(d.pictureTo(), pattern(7, 5).pictureTo());
    EXPECT_FALSE(ladeBildVerkleinert(reducedLoadDir() + QStringLiteral("fehlt.png"), d, {}, nullptr, &fehler));
    EXPECT_EQ(fehler.kind, refusal::Kind::Missing) << qPrintable(fehler.text());
}

// A JPEG the decoder refuses as the JPEG it is (its data, or the decoding helper's time limit
// reached or the helper ended) is decoded once: the loader, which reads a file by what it holds,
// would give it the same decoder again. A file that holds no JPEG, or whose decode could not be
// begun as it was, is handed on to the loader.
TEST(ReducedLoad, AJpegRefusedIsNotDecodedAgain)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(encodeJpegTo(fotoMitDetail(32, 24), 90, b));
    const QString jpeg = testfiles::writeFile(reducedLoadDir() + QStringLiteral("einmal.jpg"), b.data());
    for (const dekodierfehler::Art &art : dekodierfehler::arten()) {
        SCOPED_TRACE(art.name);
        dekodierfehler::Ausfall ausfall(art.art);
        cDIBSection d;
        refusal::Refusal fehler;
        EXPECT_FALSE(ladeBildVerkleinert(jpeg, d, [](QSize) { return QSize(8, 6); }, nullptr, &fehler));
        EXPECT_EQ(fehler.kind, art.art) << qPrintable(fehler.text());
        // Judged by its bytes, or its decode ran out of time or ended the helper, or the system
        // let no helper start for it (the loader would start none either).
        const bool endgueltig = art.art == refusal::Kind::TookTooLong || art.art == refusal::Kind::DecoderEnded
                                || art.art == refusal::Kind::SystemRefusedProcess
                                || (!art.vomAugenblick && art.art != refusal::Kind::NotAPicture);
        EXPECT_EQ(jpegRefusalIsFinal(fehler), endgueltig);
        if (endgueltig) {
            EXPECT_EQ(ausfall.gelesen(jpeg), 1);
        }
    }
}
