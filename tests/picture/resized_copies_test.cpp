#include "common/test_env.h"
#include "damaged_pictures.h"
#include "picture/decoding_seam.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_loading.h"
#include "picture/resized_copies.h"
#include "platform/safe_file.h"

#include <cerrno>

#include "base/message.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

const QRgb red = qRgb(255, 0, 0);
const QRgb green = qRgb(0, 200, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb black = qRgb(0, 0, 0);

struct Message {
    QString text;
    int style;
    QString title;
};

class ResizedCopies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = testenv::root() + QStringLiteral("copies/");
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        setzeMeldungsHandler([this](const QString &text, int style, const QString &title) {
            messages.push_back({text, style, title});
            return 1;
        });
    }
    void TearDown() override { setzeMeldungsHandler({}); }

    // A picture of w x h whose colour is colourAt(x, y), saved as PNG or JPEG (quality 100).
    QString source(const QString &name, int w, int h, const std::function<QRgb(int, int)> &colourAt)
    {
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, colourAt(x, y));
        const QString path = dir + name;
        if (name.endsWith(QLatin1String(".jpg"))) {
            cDIBSection d;
            d.CreateFromPicture(img);
            EXPECT_TRUE(SaveJpeg(d, path, 100));
        } else {
            EXPECT_TRUE(img.save(path, "PNG"));
        }
        return path;
    }

    // Makes a copy at quality 100 and reads it back.
    QImage copy(const QString &src, int hoehe, int breite, const QString &rahmen, const QString &effekt,
                bool expectWritten = true)
    {
        const QString ziel = dir + QStringLiteral("out%1.jpg").arg(++count);
        qint32 q = 100;
        EXPECT_EQ(ErzeugeBilddatei(src, ziel, hoehe, breite, q, 0, rahmen, effekt), expectWritten);
        cDIBSection d;
        if (!LoadJpeg(d, ziel))
            return QImage();
        return d.pictureTo();
    }

    QString dir;
    std::vector<Message> messages;
    int count = 0;
};

// Colours compared with JPEG's small errors allowed.
::testing::AssertionResult near(QRgb actual, QRgb expected, int tolerance = 12)
{
    if (std::abs(qRed(actual) - qRed(expected)) <= tolerance && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
        std::abs(qBlue(actual) - qBlue(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << qRed(actual) << ", " << qGreen(actual) << ", "
                                         << qBlue(actual) << ") instead of (" << qRed(expected) << ", "
                                         << qGreen(expected) << ", " << qBlue(expected) << ")";
}

void schreibe(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray lies(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QRgb leftRedRightBlue(int x, int w)
{
    return x < w / 2 ? red : blue;
}

} // namespace

TEST_F(ResizedCopies, Sizes)
{
    const QString photo = source(QStringLiteral("photo.jpg"), 400, 300, [](int x, int y) { return qRgb(x / 2, y / 2, 90); });
    const QString pano = source(QStringLiteral("pano.jpg"), 1000, 200, [](int x, int) { return leftRedRightBlue(x, 1000); });
    const QString square = source(QStringLiteral("square.png"), 100, 100, [](int, int) { return green; });
    const QString frame = QStringLiteral("10,50,50,255,None,1,");
    struct Case {
        QString src;
        int hoehe, breite;
        QString rahmen, effekt;
        int w, h;
    } cases[] = {
        {photo, 100, 120, QString(), QString(), 120, 100},
        {photo, 150, 0, QString(), QString(), 400, 300}, // either 0: the picture's own size
        {photo, 0, 120, QString(), QString(), 400, 300},
        {photo, 100, 120, frame, QString(), 120, 100},
        {photo, 100, 120, QString(), QStringLiteral("Lake,3,60,"), 120, 100},
        {pano, 100, 120, QString(), QStringLiteral("Pano,50,2,"), 500, 100}, // the whole panorama
        {pano, 100, 120, frame, QStringLiteral("Pano,50,2,"), 420, 100},
        {square, 100, 300, frame, QStringLiteral("Pano,50,2,"), 340, 100}, // four copies of 80 x 80
        {photo, 100, 120, QStringLiteral("10,50,50,255,None,0,"), QStringLiteral("Pano,50,2,"), 500 * 300 / 750, 100},
    };
    cases[8].w = 133; // 400 x 300 at height 100
    for (const Case &c : cases) {
        const QImage out = copy(c.src, c.hoehe, c.breite, c.rahmen, c.effekt);
        EXPECT_EQ(out.size(), QSize(c.w, c.h)) << c.src.toStdString() << " " << c.rahmen.toStdString() << " "
                                               << c.effekt.toStdString();
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ResizedCopies, WholePictureSqueezed)
{
    const QString src = source(QStringLiteral("halves.png"), 400, 300, [](int x, int) { return leftRedRightBlue(x, 400); });
    const QImage out = copy(src, 100, 120, QString(), QString());
    EXPECT_TRUE(near(out.pixel(20, 50), red));
    EXPECT_TRUE(near(out.pixel(100, 50), blue));
}

TEST_F(ResizedCopies, FrameOverFillColour)
{
    const QString src = source(QStringLiteral("halves.png"), 400, 300, [](int x, int) { return leftRedRightBlue(x, 400); });
    const QImage out = copy(src, 120, 160, QStringLiteral("20,50,50,65280,None,1,"), QString());
    ASSERT_EQ(out.size(), QSize(160, 120));
    // The picture fills the inner 120 x 80 at (20, 20): red up to column 79, blue from 80.
    EXPECT_TRUE(near(out.pixel(40, 60), red));
    EXPECT_TRUE(near(out.pixel(130, 60), blue));
    // The frame over green 255 (the other channels raised to 75 first). Left border 4 pixels
    // in: profile B at k = 16, factor 1.6; top border 3 pixels in: k = 17, factor 1.4.
    EXPECT_TRUE(near(out.pixel(4, 60), qRgb(120, 255, 120), 16));
    EXPECT_TRUE(near(out.pixel(80, 3), qRgb(105, 255, 105), 16));
}

TEST_F(ResizedCopies, LakeShowsTheTopRows)
{
    const QString src = source(QStringLiteral("lake.png"), 400, 300, [](int, int y) { return y < 182 ? green : blue; });
    // The top 182 rows fill the top 52 rows of the copy; the rest stays black.
    QImage out = copy(src, 100, 120, QString(), QStringLiteral("Lake,3,60,"));
    EXPECT_TRUE(near(out.pixel(60, 10), green));
    EXPECT_TRUE(near(out.pixel(60, 44), green));
    EXPECT_TRUE(near(out.pixel(60, 62), black));
    EXPECT_TRUE(near(out.pixel(60, 95), black));
    // "None" as the border reads as 0, as the editor reads it: a lake of the topmost rows.
    out = copy(src, 100, 120, QString(), QStringLiteral("Lake,3,None,"));
    EXPECT_TRUE(near(out.pixel(60, 10), green));
    EXPECT_TRUE(near(out.pixel(60, 95), black));
    // The name counts with its letter case.
    out = copy(src, 100, 120, QString(), QStringLiteral("lake,3,60,"));
    EXPECT_TRUE(near(out.pixel(60, 90), blue));
    // Far more rows than the picture has: all of them, nothing read beyond.
    out = copy(src, 100, 120, QString(), QStringLiteral("Lake,3,5000,"));
    EXPECT_TRUE(near(out.pixel(60, 10), green));
    EXPECT_TRUE(near(out.pixel(60, 45), blue));
    // No rows at all: the picture is black.
    out = copy(src, 100, 120, QString(), QStringLiteral("Lake,3,-500,"));
    EXPECT_TRUE(near(out.pixel(60, 10), black));
}

TEST_F(ResizedCopies, FramedPanoramaRunsOnToTheRight)
{
    const QString src = source(QStringLiteral("pano.png"), 1000, 200, [](int x, int) { return leftRedRightBlue(x, 1000); });
    const QImage out = copy(src, 100, 120, QStringLiteral("10,50,50,0,None,1,"), QStringLiteral("Pano,50,2,"));
    ASSERT_EQ(out.size(), QSize(420, 100));
    // Scaled to 400 x 80: columns 0 to 199 red, 200 to 399 blue. The framed window shows
    // columns 0 to 99, copy columns 120 to 419 show columns 100 to 399.
    EXPECT_TRUE(near(out.pixel(60, 50), red));
    EXPECT_TRUE(near(out.pixel(170, 50), red));
    EXPECT_TRUE(near(out.pixel(300, 50), blue));
    EXPECT_TRUE(near(out.pixel(300, 3), black));
    EXPECT_TRUE(near(out.pixel(300, 96), black));
}

TEST_F(ResizedCopies, TextureBackground)
{
    const QString src = source(QStringLiteral("lake.png"), 400, 300, [](int, int) { return red; });
    const QString texture = source(QStringLiteral("texture.png"), 16, 16, [](int, int) { return qRgb(200, 180, 40); });
    // A framed lake: the inner area below the lake keeps the tiled texture.
    const QImage out = copy(src, 100, 120, QStringLiteral("10,50,50,255,") + texture + QStringLiteral(",1,"),
                            QStringLiteral("Lake,3,60,"));
    EXPECT_TRUE(near(out.pixel(60, 20), red));
    EXPECT_TRUE(near(out.pixel(60, 75), qRgb(200, 180, 40)));
    // A texture that cannot be read leaves the background black.
    const QImage none = copy(src, 100, 120, QStringLiteral("10,50,50,255,") + dir + QStringLiteral("missing.png,1,"),
                             QStringLiteral("Lake,3,60,"));
    EXPECT_TRUE(near(none.pixel(60, 75), black));
}

TEST_F(ResizedCopies, QualityZeroMeansNinety)
{
    const QString src = source(QStringLiteral("photo.jpg"), 200, 150, [](int x, int y) { return qRgb(x, y, (x * y) & 255); });
    qint32 q0 = 0, q90 = 90, q30 = 30;
    ASSERT_TRUE(ErzeugeBilddatei(src, dir + QStringLiteral("q0.jpg"), 100, 120, q0, 0, QString(), QString()));
    ASSERT_TRUE(ErzeugeBilddatei(src, dir + QStringLiteral("q90.jpg"), 100, 120, q90, 0, QString(), QString()));
    ASSERT_TRUE(ErzeugeBilddatei(src, dir + QStringLiteral("q30.jpg"), 100, 120, q30, 0, QString(), QString()));
    EXPECT_EQ(q0, 90);
    auto bytes = [this](const char *name) {
        QFile f(dir + QLatin1String(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    EXPECT_EQ(bytes("q0.jpg"), bytes("q90.jpg"));
    EXPECT_NE(bytes("q0.jpg"), bytes("q30.jpg"));
}

TEST_F(ResizedCopies, FailuresAreReportedNotIgnored)
{
    const QString src = source(QStringLiteral("photo.jpg"), 60, 40, [](int, int) { return green; });
    // A target in a folder that does not exist: the message, and failure.
    const QString ziel = dir + QStringLiteral("no/such/folder/x.jpg");
    qint32 q = 80;
    EXPECT_FALSE(ErzeugeBilddatei(src, ziel, 30, 40, q, 0, QString(), QString()));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Speichern des Bildes ") + ziel + QStringLiteral(" mißlungen!") + QChar(13)
                                    + QStringLiteral("Die Datei oder das Verzeichnis konnte nicht gefunden werden"));
    EXPECT_EQ(messages[0].style, meldung::Kritisch);
    EXPECT_EQ(messages[0].title, QStringLiteral("Fehler"));
    EXPECT_FALSE(QFile::exists(ziel));

    // A caller that reports itself gets the system's reason and no message: a full disk.
    messages.clear();
    QString grund;
    failWriteStep(2, ENOSPC);
    EXPECT_FALSE(ErzeugeBilddatei(src, dir + QStringLiteral("voll.jpg"), 30, 40, q, 0, QString(), QString(), &grund));
    failWriteStep(0, 0);
    EXPECT_EQ(grund, QStringLiteral("Kein Speicherplatz mehr auf dem Gerät"));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("voll.jpg")));

    // A missing source: nothing written, nothing said.
    messages.clear();
    EXPECT_FALSE(ErzeugeBilddatei(dir + QStringLiteral("gone.jpg"), dir + QStringLiteral("y.jpg"), 30, 40, q, 0,
                                  QString(), QString()));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("y.jpg")));
    EXPECT_TRUE(messages.empty());
}

// A picture that is there but cannot be read gives no copy, whatever its frame, effect or size:
// drawn, the copy would be the frame around black as if that were the picture. The copy already
// at the target stays as it was, and the loader's reason is said, or handed to the caller. Drawn
// into memory for a comparison, it gives no bytes and the same reason.
TEST_F(ResizedCopies, APictureThatCannotBeReadGivesNoCopy)
{
    std::vector<damagedpictures::Picture> pictures = damagedpictures::all();
    pictures.push_back({"header-only.jpg", QByteArray("\xff\xd8\xff\xe0 this is no picture")});
    const QString frame = QStringLiteral("10,50,50,16711680,None,1,");
    const struct {
        QString rahmen, effekt;
        int hoehe, breite;
    } uses[] = {
        {frame, QString(), 100, 120},
        {frame, QStringLiteral("Lake,3,60,"), 100, 120},
        {QString(), QStringLiteral("Pano,50,2,"), 100, 120},
        {QString(), QString(), 0, 0},
    };
    for (const damagedpictures::Picture &p : pictures) {
        SCOPED_TRACE(p.name);
        ASSERT_FALSE(p.bytes.isEmpty());
        const QString src = dir + QString::fromStdString(p.name);
        schreibe(src, p.bytes);
        cDIBSection probe;
        ASSERT_FALSE(ladeBildInDib(probe, src));
        const QString reason = letzterLadefehler();
        ASSERT_FALSE(reason.isEmpty());

        const QString ziel = dir + QStringLiteral("copy.jpg");
        for (const auto &u : uses) {
            SCOPED_TRACE(u.rahmen.toStdString() + " " + u.effekt.toStdString());
            schreibe(ziel, "the copy of an earlier run");
            qint32 q = 80;
            QString grund;
            bool unlesbar = false;
            EXPECT_FALSE(ErzeugeBilddatei(src, ziel, u.hoehe, u.breite, q, 0, u.rahmen, u.effekt, &grund, &unlesbar));
            EXPECT_TRUE(unlesbar);
            EXPECT_EQ(grund, reason);
            EXPECT_EQ(lies(ziel), QByteArray("the copy of an earlier run"));
            // Drawn into memory, it gives no bytes and the same reason.
            QByteArray daten("left over");
            unlesbar = false;
            EXPECT_FALSE(erzeugeBilddaten(src, u.hoehe, u.breite, q, u.rahmen, u.effekt, daten, grund, &unlesbar));
            EXPECT_TRUE(unlesbar);
            EXPECT_EQ(grund, reason);
            EXPECT_TRUE(daten.isEmpty());
            EXPECT_TRUE(messages.empty());
        }
        // Unasked, it is said.
        QDir(dir).remove(QStringLiteral("copy.jpg"));
        qint32 q = 80;
        EXPECT_FALSE(ErzeugeBilddatei(src, ziel, 100, 120, q, 0, frame, QString()));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QStringLiteral("Das Bild ") + src + QStringLiteral(" kann nicht gelesen werden.")
                                        + QChar(13) + reason);
        EXPECT_EQ(messages[0].style, meldung::Kritisch);
        EXPECT_EQ(messages[0].title, QStringLiteral("Fehler"));
        EXPECT_FALSE(QFile::exists(ziel));
        messages.clear();
    }
}

TEST_F(ResizedCopies, HostileFrameAndSizes)
{
    const QString src = source(QStringLiteral("photo.jpg"), 80, 60, [](int, int) { return green; });
    // Fields that are not numbers read as 0 (a frame one pixel wide).
    QImage out = copy(src, 100, 120, QStringLiteral("wide,bright,dark,red,None,1,"), QString());
    ASSERT_EQ(out.size(), QSize(120, 100));
    EXPECT_TRUE(near(out.pixel(60, 50), green));
    // A frame wider than the copy: frame and fill only, no picture inside.
    out = copy(src, 100, 120, QStringLiteral("500,50,50,255,None,1,"), QStringLiteral("Pano,50,2,"));
    ASSERT_EQ(out.size(), QSize(120, 100));
    out = copy(src, 100, 120, QStringLiteral("60,50,50,255,None,1,"), QString());
    ASSERT_EQ(out.size(), QSize(120, 100));
    out = copy(src, 100, 120, QStringLiteral("-30,50,50,255,None,1,"), QString());
    ASSERT_EQ(out.size(), QSize(120, 100));
    EXPECT_TRUE(messages.empty());
    // A negative size gives no copy, and says so.
    copy(src, -5, 120, QString(), QString(), false);
    copy(src, 100, -1, QString(), QStringLiteral("Pano,50,2,"), false);
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(ResizedCopies, CopiesBeyondThePixelLimitAreRefused)
{
    const QString photo = source(QStringLiteral("photo.jpg"), 80, 60, [](int, int) { return green; });
    const QString pano = source(QStringLiteral("pano.jpg"), 300, 10, [](int, int) { return green; });
    const QString tooBig = QChar(13) + QStringLiteral("Das Bild ist zu groß.");
    struct Case {
        QString src;
        int hoehe, breite;
        QString rahmen, effekt;
    } cases[] = {
        {photo, 12000, 12000, QString(), QString()}, // 144 million pixels asked for
        {photo, 12000, 12000, QStringLiteral("10,50,50,255,None,1,"), QString()},
        {photo, 1, 200'000'000, QString(), QString()},
        {pano, 2000, 10, QString(), QStringLiteral("Pano,50,2,")}, // the panorama at 60,000 x 2,000
        {pano, 2020, 30, QStringLiteral("10,50,50,255,None,1,"), QStringLiteral("Pano,50,2,")},
    };
    for (const Case &c : cases) {
        messages.clear();
        const QString ziel = dir + QStringLiteral("big.jpg");
        qint32 q = 80;
        EXPECT_FALSE(ErzeugeBilddatei(c.src, ziel, c.hoehe, c.breite, q, 0, c.rahmen, c.effekt))
            << c.hoehe << " x " << c.breite << " " << c.effekt.toStdString();
        EXPECT_FALSE(QFile::exists(ziel));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QStringLiteral("Speichern des Bildes ") + ziel + QStringLiteral(" mißlungen!") + tooBig);
        EXPECT_EQ(messages[0].style, meldung::Kritisch);
    }
    // A panorama within the limit is still written whole.
    messages.clear();
    EXPECT_EQ(copy(pano, 100, 10, QString(), QStringLiteral("Pano,50,2,")).size(), QSize(3000, 100));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ResizedCopies, FarNegativeFrameWidthStaysSmall)
{
    // A frame width far below 0 puts the picture's rectangle far outside the copy; only the part
    // inside the copy is worked on (the middle of the picture, stretched).
    const QString src = source(QStringLiteral("photo.png"), 80, 60, [](int, int) { return green; });
    for (const char *rahmen : {"-1000000000,50,50,255,None,1,", "-2147483648,50,50,255,None,1,"}) {
        const QImage out = copy(src, 100, 120, QLatin1String(rahmen), QString());
        ASSERT_EQ(out.size(), QSize(120, 100)) << rahmen;
        EXPECT_TRUE(near(out.pixel(60, 50), green)) << rahmen;
    }
    EXPECT_TRUE(messages.empty());
}

namespace {

// Every pixel of the picture tells where it lies, so a row or column taken from the wrong place
// shows in the copy's bytes.
QRgb ortsfarbe(int x, int y)
{
    return qRgb(x & 255, y & 255, (x * 7 + y * 13) & 255);
}

} // namespace

TEST_F(ResizedCopies, ACopyDrawnByTheHelperIsTheCopyDrawnHere)
{
    // The decoding helper draws a copy's one stretch of the picture itself and hands back that
    // drawing alone; the copy's bytes are those of the whole picture decoded and drawn here.
    const QString src = source(QStringLiteral("orte.jpg"), 401, 301, ortsfarbe);
    const QString frame = QStringLiteral("10,50,50,255,None,1,");
    struct Case {
        int hoehe, breite;
        QString rahmen, effekt;
    } cases[] = {
        {100, 120, {}, {}},
        {53, 37, {}, {}},
        {900, 20, {}, {}},  // taller than the picture, yet fewer pixels
        {700, 500, {}, {}}, // more pixels than the picture: drawn from the whole one
        {100, 120, frame, {}},
        {100, 120, QStringLiteral("-5,50,50,255,None,1,"), {}},
        {100, 120, QStringLiteral("60,50,50,255,None,1,"), {}}, // nothing inside the frame
        {100, 120, QStringLiteral("-1000000000,50,50,255,None,1,"), {}},
        {100, 120, {}, QStringLiteral("Lake,3,60,")},
        {100, 120, frame, QStringLiteral("Lake,3,60,")},
        {100, 120, {}, QStringLiteral("Lake,3,5000,")},
        {100, 120, {}, QStringLiteral("Lake,3,-500,")},
        {100, 120, frame, QStringLiteral("Pano,50,2,")},
    };
    for (const Case &c : cases) {
        QByteArray mitHelfer, hier;
        QString fehler;
        qint32 q = 90;
        ASSERT_TRUE(erzeugeBilddaten(src, c.hoehe, c.breite, q, c.rahmen, c.effekt, mitHelfer, fehler))
            << fehler.toStdString();
        {
            decodinghelper::DecodingHereForTests inThisProcess;
            ASSERT_TRUE(erzeugeBilddaten(src, c.hoehe, c.breite, q, c.rahmen, c.effekt, hier, fehler))
                << fehler.toStdString();
        }
        EXPECT_EQ(mitHelfer, hier) << c.hoehe << " x " << c.breite << " " << c.rahmen.toStdString() << " "
                                   << c.effekt.toStdString();
    }
}

TEST_F(ResizedCopies, TheHelperHandsBackOnlyADrawingSmallerThanThePicture)
{
    const QString src = source(QStringLiteral("orte.jpg"), 401, 301, ortsfarbe);
    cDIBSection ganz;
    ASSERT_TRUE(LoadJpeg(ganz, src));
    struct Case {
        QRect from;
        QSize to;
        bool drawn;
    } cases[] = {
        {QRect(0, 0, 401, 301), QSize(40, 30), true},
        {QRect(3, 170, 200, 131), QSize(17, 250), true},
        {QRect(0, 0, 401, 301), QSize(401, 301), false}, // no fewer pixels
        {QRect(0, 0, 402, 301), QSize(40, 30), false},   // beyond the picture
        {QRect(-1, 0, 100, 100), QSize(40, 30), false},
    };
    for (const Case &c : cases) {
        QSize gefragt;
        bool gezeichnet = true;
        cDIBSection bild;
        ASSERT_TRUE(LoadJpegDrawn(bild, src, [&](QSize whole) {
            gefragt = whole;
            return std::optional<NearestDraw>(NearestDraw{c.from, c.to});
        }, gezeichnet));
        EXPECT_EQ(gefragt, QSize(401, 301));
        EXPECT_EQ(gezeichnet, c.drawn) << c.from.width() << " " << c.to.width();
        cDIBSection erwartet;
        if (c.drawn) {
            ASSERT_TRUE(erwartet.Create(c.to.width(), c.to.height()));
            ganz.StretchPicture(erwartet, 0, 0, c.to.width(), c.to.height(), c.from.x(), c.from.y(), c.from.width(),
                                c.from.height());
        } else {
            erwartet = ganz.copy();
        }
        ASSERT_EQ(QSize(bild.Width(), bild.Height()), QSize(erwartet.Width(), erwartet.Height()));
        EXPECT_EQ(bild.pictureTo(), erwartet.pictureTo());
    }
    // No drawing asked: the whole picture.
    bool gezeichnet = true;
    cDIBSection bild;
    ASSERT_TRUE(LoadJpegDrawn(bild, src, [](QSize) { return std::optional<NearestDraw>(); }, gezeichnet));
    EXPECT_FALSE(gezeichnet);
    EXPECT_EQ(bild.pictureTo(), ganz.pictureTo());
}
