// Covers: src/picture/picture_loading.cpp, src/picture/reduced_load.cpp, src/picture/picture_alpha.cpp,
//   src/picture/picture_turn.cpp
#include "damaged_pictures.h"
#include "damaged_strips.h"
#include "large_from_small.h"
#include "loader_checks.h"
#include "picture_bytes.h"

#include "common/decode_faults.h"
#include "common/picture_fixtures.h"
#include "common/read_only_folder.h"
#include "common/test_files.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_turn.h"
#include "picture/picture_alpha.h"
#include "picture/picture_loading.h"
#include "picture/picture_probe.h"
#include "picture/picture_turn.h"
#include "picture/reduced_load.h"
#include "picture/refusal_reasons.h"
#include "platform/cp1252.h"
#include "refusal_words.h"

#include <QDataStream>
#include <QImage>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <initializer_list>
#include <set>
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
                              refusal::missing, refusal::notAFile, refusal::cannotOpen, refusal::notAPicture,
                              refusal::answerNotFitting}) {
        const QString sentence = kind(QString());
        SCOPED_TRACE(sentence.toStdString());
        EXPECT_TRUE(sentence.endsWith(QLatin1Char('.')));
        EXPECT_TRUE(cp1252::canEncode(sentence));
        const QString given = kind(QStringLiteral("[TIFF] ZIPDecode: Decoding error at scanline 0"));
        EXPECT_EQ(given, sentence + QStringLiteral(" (Details: [TIFF] ZIPDecode: Decoding error at scanline 0)"));
    }
    EXPECT_EQ(refusal::damaged(QStringLiteral("x")), QStringLiteral("Die Bilddaten sind beschädigt. (Details: x)"));
    EXPECT_EQ(refusal::cutShort(QStringLiteral("x")), QStringLiteral("Die Datei ist abgeschnitten. (Details: x)"));
}

// A refusal is its kind and its detail: its text is what the wording functions give, and it
// travels between processes as it is. No kind is told from the words of a detail: a codec's text
// that names a fault keeps the kind it was given.
TEST(RefusalReasons, ARefusalIsItsKindAndItsDetail)
{
    const struct {
        refusal::Kind kind;
        KindOf words;
    } kinds[] = {
        {refusal::Kind::Damaged, refusal::damaged},
        {refusal::Kind::CutShort, refusal::cutShort},
        {refusal::Kind::TooLargeForItsBytes, refusal::tooLargeForItsBytes},
        {refusal::Kind::CompressionNotRead, refusal::compressionNotRead},
        {refusal::Kind::TooManyScans, refusal::tooManyScans},
        {refusal::Kind::TooLarge, refusal::tooLarge},
        {refusal::Kind::NotEnoughMemory, refusal::notEnoughMemory},
        {refusal::Kind::Missing, refusal::missing},
        {refusal::Kind::NotAFile, refusal::notAFile},
        {refusal::Kind::CannotOpen, refusal::cannotOpen},
        {refusal::Kind::NotAPicture, refusal::notAPicture},
        {refusal::Kind::DecoderEnded, refusal::decoderEnded},
        {refusal::Kind::TookTooLong, refusal::tookTooLong},
        {refusal::Kind::DecoderNotStarted, refusal::decoderNotStarted},
        {refusal::Kind::BrokenOff, refusal::brokenOff},
        {refusal::Kind::KindNotRead, refusal::kindNotRead},
        {refusal::Kind::DecoderOverstepped, refusal::decoderOverstepped},
        {refusal::Kind::SystemRefusedProcess, refusal::systemRefusedProcess},
        {refusal::Kind::AnswerNotFitting, refusal::answerNotFitting},
    };
    // Words that name another kind than the one chosen where the fault was found.
    const QString misleading = QStringLiteral("[TIFF] Read error: unexpected end of file, not enough memory");
    for (const auto &k : kinds) {
        const refusal::Refusal r{k.kind, misleading};
        SCOPED_TRACE(r.text().toStdString());
        EXPECT_EQ(r.text(), k.words(misleading));
        EXPECT_EQ((refusal::Refusal{k.kind, {}}.text()), refusal::sentence(k.kind));

        QByteArray sent;
        QDataStream out(&sent, QIODevice::WriteOnly);
        out << r;
        QDataStream in(sent);
        refusal::Refusal received;
        in >> received;
        EXPECT_EQ(received, r);
    }
    // Where the system refused, its reason in the user's words follows the sentence, and its own
    // words stay in the detail; the number goes along.
    const refusal::Refusal gesperrt{refusal::Kind::CannotOpen, QStringLiteral("Cannot open the file: Permission denied"), EACCES};
    EXPECT_EQ(gesperrt.text(), refusal::sentence(refusal::Kind::CannotOpen)
                                   + QStringLiteral(" Keine Berechtigung. (Details: Cannot open the file: Permission denied)"));
    {
        QByteArray sent;
        QDataStream out(&sent, QIODevice::WriteOnly);
        out << gesperrt;
        QDataStream in(sent);
        refusal::Refusal received;
        in >> received;
        EXPECT_EQ(received, gesperrt);
    }
    // A file not found says so once.
    EXPECT_EQ((refusal::Refusal{refusal::Kind::Missing, {}, ENOENT}.text()), refusal::sentence(refusal::Kind::Missing));
    // A kind past the last one is no refusal of any kind: the message that carries it is unreadable.
    QByteArray sent;
    QDataStream out(&sent, QIODevice::WriteOnly);
    out << quint8(quint8(refusal::kLastKind) + 1) << misleading;
    QDataStream in(sent);
    refusal::Refusal received{refusal::Kind::Damaged, QStringLiteral("x")};
    in >> received;
    EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
}

// The errors an open can end with, each told as what it means for the file.
TEST(RefusalReasons, AnOpensErrorGivesItsKind)
{
    EXPECT_EQ(refusal::kindOfOpenError(ENOENT), refusal::Kind::Missing);
    EXPECT_EQ(refusal::kindOfOpenError(ENOTDIR), refusal::Kind::Missing);
    EXPECT_EQ(refusal::kindOfOpenError(EACCES), refusal::Kind::CannotOpen);
    EXPECT_EQ(refusal::kindOfOpenError(EPERM), refusal::Kind::CannotOpen);
    EXPECT_EQ(refusal::kindOfOpenError(EISDIR), refusal::Kind::NotAFile);
    EXPECT_EQ(refusal::kindOfOpenError(ENXIO), refusal::Kind::NotAFile);
    EXPECT_EQ(refusal::kindOfOpenError(EIO), refusal::Kind::CannotOpen);
}

// A refusal of the moment (the decoder, the memory, the file's access or its place now) is no
// verdict on the file; one of its bytes is. The table of the tests holds every kind a decode of a
// file that is there can give; the two kinds of a path that holds no file are of the moment too,
// and so is a turned picture its coder refused.
TEST(RefusalReasons, ARefusalOfTheMomentIsNoVerdictOnTheFile)
{
    std::set<refusal::Kind> gesehen;
    auto pruefe = [&](refusal::Kind kind, bool vomAugenblick) {
        const refusal::Refusal r{kind, QStringLiteral("[Test] x")};
        SCOPED_TRACE(r.text().toStdString());
        EXPECT_EQ(refusal::ofTheMoment(kind), vomAugenblick);
        gesehen.insert(kind);
    };
    for (const dekodierfehler::Art &a : dekodierfehler::arten())
        pruefe(a.art, a.vomAugenblick);
    pruefe(refusal::Kind::Missing, true);
    pruefe(refusal::Kind::NotAFile, true);
    pruefe(refusal::Kind::NotCoded, true);
    pruefe(refusal::Kind::BrokenOff, true);
    pruefe(refusal::Kind::KindNotRead, false);
    pruefe(refusal::Kind::DecoderOverstepped, true);
    pruefe(refusal::Kind::SystemRefusedProcess, true);
    pruefe(refusal::Kind::AnswerNotFitting, true);
    EXPECT_EQ(gesehen.size(), std::size_t(refusal::kLastKind) + 1) << "a kind no table tells";
}

// ---- one small hostile file of each kind, on every path --------------------------------------

// How the paths that read bytes in memory take a file: the reader of pictures with alpha and the
// turn give the loaders' reason; or they give one of the same kind in their own words (the turn
// reads a JPEG with the turn's own decoder); or the file is not theirs to read (no kind with
// alpha, none the turn writes).
enum class BytePaths { SameReason, SameKindWhenTurned, NotTheirs };

struct Hostile {
    std::string name;
    const char *ending;
    std::function<QByteArray()> make;
    KindOf kind;
    const char *detail; // what the detail holds: the codec's or the check's own words
    BytePaths bytePaths = BytePaths::SameReason;
    // Whether the header alone tells it (the probe's checks), before any decoder sees the file.
    bool byHeader = false;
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

// A JPEG of noise cut after half of its bytes.
QByteArray cutJpeg()
{
    const QByteArray whole = damagedpictures::encoded(dibtest::noisyImage(64, 48), "JPEG");
    return whole.left(whole.size() / 2);
}

// A PCX of two bits a pixel in one plane: a coding the format has and the reader does not read.
QByteArray twoBitPcx()
{
    return picbytes::pcxHeader(5, 1, 2, 0, 0, 3, 3, 1, 2) + QByteArray(64, '\x01');
}

// A TGA of 12 bits a pixel.
QByteArray twelveBitTga()
{
    QByteArray b(12, '\0');
    b[2] = 2;
    picbytes::le16(b, 2);
    picbytes::le16(b, 2);
    b.append(char(12)).append('\0');
    return b + QByteArray(100, '\x01');
}

// A 7 x 5 run-length BMP whose rows are whole but whose end-of-bitmap code is cut off.
QByteArray runLengthBmpCut()
{
    QByteArray table;
    for (int i = 0; i < 256; ++i)
        table += QByteArray(4, char(i));
    return picbytes::runLengthBmp(7, 5, 8, table, QByteArray("\x07\x01\x00\x00", 4).repeated(5));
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
    EXPECT_TRUE(reason.mid(h.kind(QString()).size()).contains(QLatin1String(h.detail))) << reason.toStdString();
    EXPECT_EQ(dib.Width(), 3);

    EXPECT_TRUE(LadePicture(path).isNull());
    EXPECT_EQ(letzterLadefehler(), reason);
    QImage box;
    EXPECT_FALSE(LadeBilddatei(box, path, 9, 7, 0));
    EXPECT_EQ(letzterLadefehler(), reason);

    refusal::Refusal background;
    cDIBSection backgroundPicture;
    EXPECT_FALSE(ladeBildFuerHintergrund(backgroundPicture, path, &background));
    EXPECT_EQ(background.text(), reason);

    // The album's check of its pages, which decodes nothing.
    EXPECT_EQ(wordsOf(ladegrundNachKopf(path)), h.byHeader ? reason : QString());

    // The browser's thumbnail and the picture dialog's preview.
    refusal::Refusal reducedWhy;
    cDIBSection reduced;
    EXPECT_FALSE(ladeBildVerkleinert(path, reduced, [](QSize) { return QSize(16, 10); }, nullptr, &reducedWhy));
    EXPECT_EQ(reducedWhy, background);

    if (h.bytePaths == BytePaths::NotTheirs)
        return;
    // The batch run's reader of pictures with alpha.
    refusal::Refusal alphaWhy;
    cDIBSection rgb, alpha;
    EXPECT_FALSE(picturealpha::decodeWithAlpha(bytes, probePictureData(bytes), rgb, alpha, &alphaWhy));
    if (h.bytePaths == BytePaths::SameReason) {
        EXPECT_EQ(alphaWhy, background);
    }

    // The browser's turn.
    refusal::Refusal turnWhy;
    QByteArray turned;
    EXPECT_EQ(pictureturn::turnPictureFile(bytes, path, true, turned, nullptr, &turnWhy), pictureturn::Result::Unreadable);
    const QString why = turnWhy.text();
    if (h.bytePaths == BytePaths::SameReason) {
        EXPECT_EQ(why, reason);
    } else {
        EXPECT_TRUE(why.startsWith(h.kind(QString()) + QStringLiteral(" (Details: "))) << why.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusedFile,
    testing::Values(Hostile{"DamagedStrip", ".tif", deflateJunkTiff, refusal::damaged, "[TIFF] ZIPDecode"},
                    Hostile{"CutPng", ".png", cutPng, refusal::cutShort,
                            "[PNG] The chunk tEXt declares 1000 bytes, but the file holds 7 after it",
                            BytePaths::SameReason, true},
                    Hostile{"UnknownCompression", ".tif", unknownCompressionTiff, refusal::compressionNotRead, "60000"},
                    Hostile{"TooLargeForItsBytes", ".png", largefromsmall::pngPictureDataTooShort,
                            refusal::tooLargeForItsBytes, "[PNG] The coded data cannot hold 9000 x 9000 pixels",
                            BytePaths::SameReason, true},
                    Hostile{"CutJpeg", ".jpg", cutJpeg, refusal::cutShort, "[LoadJpeg] Premature end of JPEG file",
                            BytePaths::SameKindWhenTurned},
                    Hostile{"JpegOfJunk", ".jpg", [] { return damagedpictures::jpegWithRandomData(); }, refusal::damaged,
                            "[LoadJpeg] ", BytePaths::SameKindWhenTurned},
                    Hostile{"RunLengthBmpCut", ".bmp", runLengthBmpCut, refusal::cutShort,
                            "[BMP] The run-length data end without their end-of-bitmap code"},
                    Hostile{"TwoBitPcx", ".pcx", twoBitPcx, refusal::compressionNotRead,
                            "[LoadPCX] Unsupported bits per pixel and planes", BytePaths::NotTheirs},
                    Hostile{"TwelveBitTga", ".tga", twelveBitTga, refusal::compressionNotRead,
                            "[LoadTGA] Unsupported pixel depth", BytePaths::NotTheirs},
                    Hostile{"Words", ".png", [] { return QByteArray("just some words"); }, refusal::notAPicture,
                            "No picture format this program reads", BytePaths::NotTheirs, true}),
    [](const testing::TestParamInfo<Hostile> &info) { return info.param.name; });

// A file that cannot be read at all is told by why on every path that reads it by its name: one
// its user may not read (mode 000, with permissions binding whoever runs the tests), one that is
// gone, a folder.
TEST(RefusedPath, WhyAFileCannotBeReadIsToldOnEveryPath)
{
    const QString folder = testfiles::folder(QStringLiteral("unreadable"));
    const QString locked = testfiles::writeFile(folder + QStringLiteral("gesperrt.jpg"),
                                                damagedpictures::encoded(dibtest::noisyImage(40, 30), "JPEG"));
    // A GIF's header of 2 x 2 pixels: the loaders show a GIF as a placeholder of its size.
    const QString lockedGif = testfiles::writeFile(folder + QStringLiteral("gesperrt.gif"),
                                                   QByteArray("GIF89a\x02\x00\x02\x00\x00\x00\x00;", 14));
    for (const QString &f : {locked, lockedGif})
        ASSERT_TRUE(QFile::setPermissions(f, QFileDevice::Permissions()));
    const struct {
        const char *what;
        QString path;
        refusal::Kind kind;
    } cases[] = {
        {"mode 000", locked, refusal::Kind::CannotOpen},
        {"GIF of mode 000", lockedGif, refusal::Kind::CannotOpen},
        {"gone", folder + QStringLiteral("weg.jpg"), refusal::Kind::Missing},
        {"folder", folder, refusal::Kind::NotAFile},
    };
    const nurlesen::RechteBinden binden;
    ASSERT_TRUE(nurlesen::unlesbar(locked));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString sentence = refusal::sentence(c.kind);
        auto expectKind = [&](const QString &reason) {
            EXPECT_TRUE(reason.startsWith(sentence)) << reason.toStdString();
        };
        cDIBSection dib;
        EXPECT_FALSE(ladeBildInDib(dib, c.path));
        expectKind(letzterLadefehler());
        EXPECT_TRUE(LadePicture(c.path).isNull());
        expectKind(letzterLadefehler());
        QImage box;
        EXPECT_FALSE(LadeBilddatei(box, c.path, 0, 0, 0));
        expectKind(letzterLadefehler());
        EXPECT_FALSE(LadeBilddatei(box, c.path, 9, 7, 0));
        expectKind(letzterLadefehler());
        for (const auto &load : {std::function<bool(refusal::Refusal *)>([&](refusal::Refusal *why) {
                                     return ladeBildFuerHintergrund(dib, c.path, why);
                                 }),
                                 std::function<bool(refusal::Refusal *)>([&](refusal::Refusal *why) {
                                     return ladeBildVerkleinert(c.path, dib, [](QSize) { return QSize(16, 10); }, nullptr, why);
                                 }),
                                 std::function<bool(refusal::Refusal *)>([&](refusal::Refusal *why) {
                                     return decodeJpegFile(c.path, dib, why);
                                 })}) {
            refusal::Refusal why{refusal::Kind::Damaged, {}};
            EXPECT_FALSE(load(&why));
            EXPECT_EQ(why.kind, c.kind) << why.text().toStdString();
        }
        expectKind(wordsOf(probePictureFile(c.path).refusal));
        // The judgement from the header alone leaves a path that names no file to its caller.
        if (c.kind == refusal::Kind::CannotOpen) {
            const std::optional<refusal::Refusal> byHeader = ladegrundNachKopf(c.path);
            ASSERT_TRUE(byHeader);
            EXPECT_EQ(byHeader->kind, c.kind) << byHeader->text().toStdString();
        } else {
            EXPECT_EQ(ladegrundNachKopf(c.path), std::nullopt);
        }
    }
    for (const QString &f : {locked, lockedGif})
        QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A JPEG the turn cannot read is refused with the reason why, whatever it breaks.
TEST(RefusedPath, AJpegTheTurnCannotReadHasItsReason)
{
    const struct {
        const char *what;
        QByteArray bytes;
        KindOf kind;
    } cases[] = {
        {"cut", cutJpeg(), refusal::cutShort},
        {"only its start marker", QByteArray("\xFF\xD8\xFF", 3), refusal::cutShort},
        {"no JPEG", QByteArray("no picture"), refusal::notAPicture},
    };
    for (const auto &c : cases) {
        QByteArray out;
        refusal::Refusal why;
        EXPECT_EQ(jpegturn::transformJpeg(c.bytes, pixelturn::Transform::Rotate90, out, nullptr, 95, &why),
                  jpegturn::Result::Unreadable)
            << c.what;
        EXPECT_TRUE(why.text().startsWith(c.kind(QString()))) << c.what << ": " << why.text().toStdString();
    }
}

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
