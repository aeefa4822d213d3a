// Covers: src/picture/picture_loading.cpp, src/picture/reduced_load.cpp, src/picture/picture_alpha.cpp,
//   src/picture/picture_turn.cpp
#include "damaged_strips.h"
#include "large_from_small.h"
#include "loader_checks.h"
#include "picture_bytes.h"

#include "common/picture_fixtures.h"
#include "common/test_files.h"
#include "picture/dib_section.h"
#include "picture/picture_alpha.h"
#include "picture/picture_loading.h"
#include "picture/picture_probe.h"
#include "picture/picture_turn.h"
#include "picture/reduced_load.h"
#include "picture/refusal_reasons.h"
#include "platform/cp1252.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace {

using KindOf = QString (*)(const QString &);

// ---- the words themselves ----------------------------------------------------------------

// Each kind is one German sentence, then what was found as its detail; with nothing found, the
// sentence alone. The sentences go into messages stored and shown as Windows-1252.
TEST(RefusalReasons, AGermanSentenceThenTheFoundWordsAsDetail)
{
    for (const KindOf kind : std::initializer_list<KindOf>{refusal::damaged, refusal::cutShort, refusal::tooLargeForItsBytes,
                              refusal::compressionNotRead, refusal::tooLarge, refusal::notEnoughMemory,
                              refusal::missing, refusal::notAFile, refusal::cannotOpen, refusal::notAPicture}) {
        const QString sentence = kind(QString());
        SCOPED_TRACE(sentence.toStdString());
        EXPECT_TRUE(sentence.endsWith(QLatin1Char('.')));
        EXPECT_TRUE(cp1252::canEncode(sentence));
        EXPECT_TRUE(refusal::isWorded(sentence));
        const QString given = kind(QStringLiteral("[TIFF] ZIPDecode: Decoding error at scanline 0"));
        EXPECT_EQ(given, sentence + QStringLiteral(" (Details: [TIFF] ZIPDecode: Decoding error at scanline 0)"));
        EXPECT_EQ(refusal::detailOf(given), QStringLiteral("[TIFF] ZIPDecode: Decoding error at scanline 0"));
    }
    EXPECT_EQ(refusal::damaged(QStringLiteral("x")), QStringLiteral("Die Bilddaten sind beschädigt. (Details: x)"));
    EXPECT_EQ(refusal::cutShort(QStringLiteral("x")), QStringLiteral("Die Datei ist abgeschnitten. (Details: x)"));
    EXPECT_FALSE(refusal::isWorded(QStringLiteral("[PNG] The chunk bKGD declares 1073741823 bytes")));
    EXPECT_TRUE(refusal::detailOf(QStringLiteral("[PNG] The chunk bKGD declares 1073741823 bytes")).isEmpty());
}

// A reason passed up through a loader keeps the kind its reader found: no kind words it again.
TEST(RefusalReasons, AWordedReasonKeepsItsKind)
{
    const QString cut = refusal::cutShort(QStringLiteral("[BMP] The pixel data end before the last row"));
    for (const KindOf kind : std::initializer_list<KindOf>{refusal::damaged, refusal::tooLarge, refusal::notEnoughMemory, refusal::ofCodec})
        EXPECT_EQ(kind(cut), cut);
    EXPECT_TRUE(refusal::ofCodec(QString()).isEmpty());
}

// The libraries' and readers' own words, each told as the kind of fault it names.
TEST(RefusalReasons, TheCodecsWordsAreToldByTheirKind)
{
    struct Said {
        const char *words;
        KindOf kind;
    };
    const Said table[] = {
        {"[TIFF] ZIPDecode: Decoding error at scanline 0", refusal::damaged},
        {"[TIFF] JBIG: Error (32) decoding: Unexpected end of input data", refusal::cutShort},
        {"[TIFF] TIFFFillStrip: Read error on strip 0; got 10 bytes, expected 100", refusal::cutShort},
        {"[TIFF] Compression scheme 60000 strip decoding is not implemented", refusal::compressionNotRead},
        {"[TIFF] JBIG compression support is not configured", refusal::compressionNotRead},
        {"[BMP] The pixel data end before the last row", refusal::cutShort},
        {"[LoadPSD] Width and height of 30000 x 30000 pixels outside the allowed sizes", refusal::tooLarge},
        {"[LoadTGA] Not enough memory for the picture", refusal::notEnoughMemory},
        {"[Stapel] Cannot open the file: Keine Berechtigung", refusal::cannotOpen},
        {"[GIF] Unable to read image data", refusal::damaged},
    };
    for (const Said &s : table) {
        const QString words = QString::fromLatin1(s.words);
        EXPECT_EQ(refusal::ofCodec(words), s.kind(words)) << s.words;
    }
}

// ---- one small hostile file of each kind, on every path --------------------------------------

struct Hostile {
    std::string name;
    const char *ending;
    std::function<QByteArray()> make;
    KindOf kind;
    const char *detail; // what the detail holds: the codec's or the check's own words
};

void PrintTo(const Hostile &h, std::ostream *os)
{
    *os << h.name;
}

// A 4 x 4 PNG whose text chunk declares 1,000 bytes, of which the file holds 10.
QByteArray cutPng()
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8), header;
    picbytes::be32(header, 4);
    picbytes::be32(header, 4);
    header += QByteArray("\x08\x02\x00\x00\x00", 5);
    picbytes::pngChunk(png, "IHDR", header);
    QByteArray text;
    picbytes::be32(text, 1000);
    return png + text + QByteArray("tEXtComment", 11);
}

// A TIFF of one strip coded in a compression no codec here knows.
QByteArray unknownCompressionTiff()
{
    return damagedstrips::withRawStrips({"Unknown", 60000, false}, 37, 23, 23, {damagedstrips::junk(100)});
}

// A TIFF of one Deflate strip of junk.
QByteArray deflateJunkTiff()
{
    return damagedstrips::tiff({"Deflate", COMPRESSION_ADOBE_DEFLATE, false}, damagedstrips::Damage::Junk);
}

class RefusedFile : public testing::TestWithParam<Hostile>
{
};

// Every path that reads a picture refuses the file with the same reason: the sentence of its
// kind, then the codec's or the check's words as the detail.
TEST_P(RefusedFile, IsRefusedWithItsKindsSentenceOnEveryPath)
{
    const Hostile &h = GetParam();
    const QByteArray bytes = h.make();
    ASSERT_FALSE(bytes.isEmpty());
    const QString path = loadercheck::writeFile(QString::fromStdString(h.name) + QLatin1String(h.ending), bytes);

    cDIBSection dib = dibtest::pattern(3, 2);
    ASSERT_FALSE(ladeBildInDib(dib, path));
    const QString reason = letzterLadefehler();
    EXPECT_TRUE(reason.startsWith(h.kind(QString()) + QStringLiteral(" (Details: "))) << reason.toStdString();
    EXPECT_TRUE(refusal::detailOf(reason).contains(QLatin1String(h.detail))) << reason.toStdString();
    EXPECT_EQ(dib.Width(), 3);

    EXPECT_TRUE(LadePicture(path).isNull());
    EXPECT_EQ(letzterLadefehler(), reason);
    QImage box;
    EXPECT_FALSE(LadeBilddatei(box, path, 9, 7, 0));
    EXPECT_EQ(letzterLadefehler(), reason);

    QString why;
    cDIBSection background;
    EXPECT_FALSE(ladeBildFuerHintergrund(background, path, &why));
    EXPECT_EQ(why, reason);

    // The browser's thumbnail and the picture dialog's preview.
    why.clear();
    cDIBSection reduced;
    EXPECT_FALSE(ladeBildVerkleinert(path, reduced, [](QSize) { return QSize(16, 10); }, nullptr, &why));
    EXPECT_EQ(why, reason);

    // The batch run's reader of pictures with alpha.
    why.clear();
    cDIBSection rgb, alpha;
    EXPECT_FALSE(picturealpha::decodeWithAlpha(bytes, probePictureData(bytes), rgb, alpha, &why));
    EXPECT_EQ(why, reason);

    // The browser's turn.
    why.clear();
    QByteArray turned;
    EXPECT_EQ(pictureturn::turnPictureFile(bytes, path, true, turned, nullptr, &why), pictureturn::Result::Unreadable);
    EXPECT_EQ(why, reason);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusedFile,
    testing::Values(Hostile{"DamagedStrip", ".tif", deflateJunkTiff, refusal::damaged, "[TIFF] ZIPDecode"},
                    Hostile{"CutPng", ".png", cutPng, refusal::cutShort,
                            "[PNG] The chunk tEXt declares 1000 bytes, but the file holds 7 after it"},
                    Hostile{"UnknownCompression", ".tif", unknownCompressionTiff, refusal::compressionNotRead, "60000"},
                    Hostile{"TooLargeForItsBytes", ".png", largefromsmall::pngPictureDataTooShort,
                            refusal::tooLargeForItsBytes, "[PNG] The coded data cannot hold 9000 x 9000 pixels"}),
    [](const testing::TestParamInfo<Hostile> &info) { return info.param.name; });

// A path that names no file, or a folder, is told as such, not as a damaged picture.
TEST(RefusedPath, NoFileIsNotTakenForDamage)
{
    const QString folder = testfiles::folder(QStringLiteral("hostile"));
    cDIBSection dib;
    EXPECT_FALSE(ladeBildFuerHintergrund(dib, folder + QStringLiteral("nirgends.png")));
    EXPECT_TRUE(letzterLadefehler().startsWith(refusal::missing(QString()))) << letzterLadefehler().toStdString();
    EXPECT_FALSE(ladeBildFuerHintergrund(dib, folder));
    EXPECT_TRUE(letzterLadefehler().startsWith(refusal::notAFile(QString()))) << letzterLadefehler().toStdString();
}

} // namespace
