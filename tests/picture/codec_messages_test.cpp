// Covers: src/picture/tiff_memory.cpp, src/picture/freeimage_bridge.cpp
// What the codec library's libtiff says about the TIFF files written and read through it goes to
// the log category "mirvomirvo.codec", never to the standard error output; a warning on tags or a
// notice on pixels the program names as harmless refuses nothing, any other warning on pixels
// refuses the file.

#include "damaged_strips.h"
#include "libtiff_pictures.h"

#include "picture/dib_section.h"
#include "picture/picture_alpha.h"
#include "picture/picture_loading.h"
#include "picture/picture_probe.h"
#include "picture/picture_saving.h"
#include "picture/picture_turn.h"
#include "picture/tiff_memory.h"

#include "common/picture_fixtures.h"
#include "common/test_files.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

using namespace dibtest;

namespace {

QMutex g_mutex;
QStringList g_codec; // messages of the category "mirvomirvo.codec"
QStringList g_andere; // warnings and worse of any other category

void aufzeichnen(QtMsgType typ, const QMessageLogContext &ctx, const QString &text)
{
    QMutexLocker lock(&g_mutex);
    if (ctx.category && QByteArray(ctx.category) == "mirvomirvo.codec")
        g_codec << text;
    else if (typ != QtDebugMsg && typ != QtInfoMsg)
        g_andere << text;
}

// The standard error output of the process into a file while this lives.
class StderrInDatei {
public:
    explicit StderrInDatei(const QString &datei)
    {
        std::fflush(stderr);
        m_alt = ::dup(2);
        const int fd = ::open(QFile::encodeName(datei).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrInDatei()
    {
        std::fflush(stderr);
        ::dup2(m_alt, 2);
        ::close(m_alt);
    }

private:
    int m_alt = -1;
};

} // namespace

TEST(CodecMessages, LibtiffSpeaksToTheLogNotToStandardError)
{
    const QString ordner = testfiles::folder(QStringLiteral("codec"));
    const QString tif = ordner + QStringLiteral("bild.tif");
    const QString fehlerausgabe = ordner + QStringLiteral("stderr.txt");
    const cDIBSection bild = pattern(64, 48);
    QLoggingCategory::setFilterRules(QStringLiteral("mirvomirvo.codec.info=true"));
    const QtMessageHandler vorher = qInstallMessageHandler(aufzeichnen);
    cDIBSection gelesen;
    bool geschrieben = false, zurueck = false;
    {
        StderrInDatei umgeleitet(fehlerausgabe);
        // Written through the codec library as a batch run writes it, then read back.
        geschrieben = SpeicherDib(bild, tif, 90);
        zurueck = ladeBildInDib(gelesen, tif);
    }
    qInstallMessageHandler(vorher);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_TRUE(geschrieben);
    ASSERT_TRUE(zurueck) << letzterLadefehler().toStdString();
    EXPECT_EQ(gelesen.Picture(), bild.Picture());
    EXPECT_EQ(testfiles::readFile(fehlerausgabe), QByteArray());
    QMutexLocker lock(&g_mutex);
    EXPECT_TRUE(g_andere.isEmpty()) << g_andere.join(QLatin1Char('\n')).toStdString();
    // What libtiff had to say is in the log, marked as its own; not the codec library's questions
    // after every tag it knows (a line each), a few lines for the file written and the file read.
    for (const QString &m : g_codec)
        EXPECT_TRUE(m.startsWith(QStringLiteral("libtiff "))) << m.toStdString();
    EXPECT_TRUE(g_codec.filter(QLatin1String("TIFFFieldWithTag")).isEmpty()) << g_codec.join('\n').toStdString();
    EXPECT_LE(g_codec.size(), 2 * (tiffmemory::kMostLoggedAFile + 1)) << g_codec.join('\n').toStdString();
}

// A legal TIFF of 1,100 private tags, of which libtiff warns one by one whenever it reads the
// directory, costs the log a few lines at each read, on every path: the rest are counted in one
// line, the number in German. (libtiff takes memory anew for each tag it does not know: with
// thousands more, the sanitized build outgrows the decoding helper's budget.)
TEST(CodecMessages, AFileOfThousandsOfTagsLogsAFewLines)
{
    using namespace libtiffpictures;
    Layout lzw;
    lzw.compression = COMPRESSION_LZW;
    const QByteArray plain = written(lzw, 37, 23, samplesOf(37, 23, 3, 8));
    std::vector<Entry> tags;
    constexpr int kTags = 1100;
    for (quint16 k = 0; k < kTags; ++k)
        tags.push_back({quint16(40000 + k), 3, 1, k});
    const QByteArray bytes = withEntries(plain, tags);
    ASSERT_FALSE(bytes.isEmpty());
    const QString tif = testfiles::writeFile(testfiles::folder(QStringLiteral("codec")) + QStringLiteral("tags.tif"), bytes);
    cDIBSection expected;
    ASSERT_TRUE(ladeBildInDib(expected, testfiles::writeFile(testfiles::folder(QStringLiteral("codec")) +
                                                                QStringLiteral("plain.tif"), plain)));
    const std::function<bool()> reads[] = {
        [&] {
            cDIBSection d;
            return ladeBildInDib(d, tif) && d.Picture() == expected.Picture();
        },
        [&] {
            cDIBSection rgb, alpha;
            return picturealpha::decodeWithAlpha(bytes, probePictureData(bytes), rgb, alpha) &&
                   rgb.Picture() == expected.Picture();
        },
        [&] {
            QByteArray turned;
            return pictureturn::turnPictureFile(bytes, tif, true, turned) == pictureturn::Result::Turned;
        },
    };
    const QRegularExpression counted(QStringLiteral("^libtiff … und (\\d{1,3}(\\.\\d{3})*) weitere Meldungen$"));
    for (std::size_t i = 0; i < std::size(reads); ++i) {
        SCOPED_TRACE(i);
        QLoggingCategory::setFilterRules(QStringLiteral("mirvomirvo.codec.info=true"));
        {
            QMutexLocker lock(&g_mutex);
            g_codec.clear();
        }
        const QtMessageHandler vorher = qInstallMessageHandler(aufzeichnen);
        const bool read = reads[i]();
        qInstallMessageHandler(vorher);
        QLoggingCategory::setFilterRules(QString());
        EXPECT_TRUE(read) << letzterLadefehler().toStdString();
        QMutexLocker lock(&g_mutex);
        ASSERT_FALSE(g_codec.isEmpty());
        EXPECT_LE(g_codec.size(), tiffmemory::kMostLoggedAFile + 1) << g_codec.join('\n').toStdString();
        const QRegularExpressionMatch m = counted.match(g_codec.back());
        ASSERT_TRUE(m.hasMatch()) << g_codec.join('\n').toStdString();
        // At least the warnings of one reading of the directory, one a tag, less those logged.
        EXPECT_GE(m.captured(1).remove(QLatin1Char('.')).toInt(), kTags - tiffmemory::kMostLoggedAFile);
    }
}

// libtiff's warnings go to the log. A notice on pixels the program names as harmless (codes of
// old-style LZW) and warnings on tags (one no reader knows, an ASCII value without its end) refuse
// nothing; any other warning on pixels is damage (PackBits data that run past their rows, which the
// codec cuts off and goes on), and the file is refused with it as its reason.
TEST(CodecMessages, AWarningOnPixelsRefusesUnlessTheProgramNamesItHarmless)
{
    const std::vector<damagedstrips::Legal> legal = damagedstrips::legalWarned();
    const auto named = [&legal](const char *name) {
        const auto l = std::find_if(legal.begin(), legal.end(), [name](const auto &x) { return x.name == name; });
        return l == legal.end() ? QByteArray() : l->bytes;
    };
    const damagedstrips::Coding packBits{"PackBits", COMPRESSION_PACKBITS, false};
    const struct {
        const char *file;
        QByteArray bytes;
        const char *said;
        bool read;
    } cases[] = {
        {"alt.tif", named("OldStyleLzw"), "LZWPreDecode: Old-style LZW codes", true},
        {"tags.tif", named("TagsWarnedAbout"), "does not end in null byte", true},
        {"tags2.tif", named("TagsWarnedAbout"), "Unknown field with tag 65000", true},
        {"packbits.tif", damagedstrips::tiff(packBits, damagedstrips::Damage::LongJunk),
         "PackBitsDecode: Discarding", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_FALSE(c.bytes.isEmpty());
        const QString tif = testfiles::writeFile(testfiles::folder(QStringLiteral("codec")) + QLatin1String(c.file), c.bytes);
        QLoggingCategory::setFilterRules(QStringLiteral("mirvomirvo.codec.info=true"));
        {
            QMutexLocker lock(&g_mutex);
            g_codec.clear();
        }
        const QtMessageHandler vorher = qInstallMessageHandler(aufzeichnen);
        cDIBSection gelesen;
        const bool gelesenOk = ladeBildInDib(gelesen, tif);
        qInstallMessageHandler(vorher);
        QLoggingCategory::setFilterRules(QString());
        EXPECT_EQ(gelesenOk, c.read) << letzterLadefehler().toStdString();
        if (!c.read) {
            EXPECT_TRUE(letzterLadefehler().contains(QLatin1String(c.said))) << letzterLadefehler().toStdString();
        }
        QMutexLocker lock(&g_mutex);
        EXPECT_FALSE(g_codec.filter(QLatin1String(c.said)).isEmpty()) << g_codec.join('\n').toStdString();
    }
}
