// Covers: src/picture/picture_alpha.cpp, src/picture/picture_saving.cpp, src/picture/picture_turn.cpp,
//   src/picture/xmp_packet.cpp
// What a picture written from a file keeps of the blocks beside its pixels, for every pair of
// the types a batch result is written in. The sources carry what exiftool writes into them
// (EXIF with GPS, XMP, IPTC, an ICC profile, comments and TIFF tags), and exiftool reads the
// results: a reader of its own, not this program's.

#include "picture/picture_metadata.h"

#include "picture_bytes.h"

#include "common/exiftool.h"
#include "common/test_env.h"
#include "common/test_files.h"
#include "common/picture_fixtures.h"
#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_alpha.h"
#include "picture/picture_probe.h"
#include "picture/picture_saving.h"
#include "picture/picture_turn.h"

#include <QBuffer>
#include <QColorSpace>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The picture of a file as the batch run reads it (the program's general TIFF loader hands a
// file with an EXIF directory and a colour profile to the codec library unprepared).
cDIBSection bildVon(const QString &pfad)
{
    const QByteArray bytes = testfiles::readFile(pfad);
    const PictureProbe probe = probePictureData(bytes);
    cDIBSection bild, alpha;
    if (probe.kind == PictureKind::Jpeg)
        EXPECT_TRUE(decodeJpegBytes(bytes, bild));
    else
        EXPECT_TRUE(picturealpha::decodeWithAlpha(bytes, probe, bild, alpha)) << qPrintable(pfad);
    return bild;
}

// The source of a type: a 32 x 24 picture with the blocks a camera and an editor leave.
QString quelle(const QString &ordner, const QString &typ)
{
    const QString pfad = ordner + QStringLiteral("quelle.") + typ;
    const cDIBSection bild = dibtest::pattern(32, 24);
    if (typ == QLatin1String("jpg")) {
        EXPECT_TRUE(SaveJpeg(bild, pfad, 90));
    } else if (typ == QLatin1String("png")) {
        dibtest::savedPicture(pfad, bild.pictureTo());
    } else {
        EXPECT_TRUE(freeImageSpeichere(bild, pfad, 18));
    }
    const QString profil = testfiles::writeFile(ordner + QStringLiteral("srgb.icc"), QColorSpace(QColorSpace::SRgb).iccProfile());
    QStringList tags = {QStringLiteral("-Artist=Anna"), QStringLiteral("-ImageDescription=Am See"),
                        QStringLiteral("-Make=Kamera1"), QStringLiteral("-Orientation#=6"),
                        QStringLiteral("-ExifImageWidth=32"), QStringLiteral("-ExifImageHeight=24"),
                        QStringLiteral("-GPSLatitude=48.1"), QStringLiteral("-GPSLatitudeRef=N"),
                        QStringLiteral("-XMP-dc:Title=Titel"), QStringLiteral("-XMP-tiff:Orientation#=6"),
                        QStringLiteral("-XMP-exif:ExifImageWidth=32"), QStringLiteral("-XMP-exif:ExifImageHeight=24"),
                        QStringLiteral("-IPTC:Keywords=Urlaub"),
                        QStringLiteral("-ICC_Profile<=") + profil};
    if (typ == QLatin1String("tif"))
        tags << QStringLiteral("-WhitePoint=0.3127 0.329") << QStringLiteral("-PageNumber=0 1");
    else
        tags << QStringLiteral("-Comment=Grüße");
    exiftool::write(pfad, tags);
    return pfad;
}

TEST(PictureMetadata, JedesZielBehaeltWasEsFassenKann)
{
    MM_GTEST_NEEDS_PROGRAMS("exiftool");
    const QString ordner = testfiles::folder(QStringLiteral("bildmetadaten"));
    const QStringList typen = {"jpg", "png", "tif", "bmp"};
    // Each source's picture turned, written in every type with the source's blocks.
    QStringList quellen, ziele;
    for (const QString &von : typen.mid(0, 3)) {
        quellen << quelle(ordner, von);
        cDIBSection bild = bildVon(quellen.last()), gedreht;
        ASSERT_TRUE(bild.isCreated());
        PictureProgress fortschritt;
        bild.effectBildDrehen90power(0, gedreht, fortschritt);
        const picturemeta::Metadata meta = picturemeta::readMetadata(testfiles::readFile(quellen.last()));
        Beiwerk beiwerk;
        beiwerk.quelle = &meta;
        beiwerk.gedreht = true;
        beiwerk.achsenGetauscht = true;
        for (const QString &nach : typen) {
            ziele << ordner + von + QStringLiteral("-ziel.") + nach;
            QByteArray bytes;
            ASSERT_TRUE(kodiereBild(gedreht, ziele.last(), 90, beiwerk, bytes)) << qPrintable(ziele.last());
            testfiles::writeFile(ziele.last(), bytes);
        }
    }
    const QMap<QString, QJsonObject> gelesen = exiftool::read(quellen + ziele);
    for (int i = 0; i < ziele.size(); ++i) {
        const QString von = typen.at(i / 4), nach = typen.at(i % 4), fall = von + QStringLiteral(" > ") + nach;
        const QJsonObject vorher = gelesen.value(quellen.at(i / 4)), t = gelesen.value(ziele.at(i));
        ASSERT_EQ(vorher.value("GPS:GPSLatitude").toDouble(), 48.1) << qPrintable(von);
        for (const char *tag : {"ICC_Profile:ProfileDescription", "IFD0:Artist", "IFD0:ImageDescription", "IFD0:Make",
                                "GPS:GPSLatitudeRef", "XMP-dc:Title", "IPTC:Keywords"})
            ASSERT_TRUE(vorher.contains(tag)) << qPrintable(von) << " " << tag;
        const cDIBSection bild = bildVon(ziele.at(i));
        EXPECT_EQ(QSize(bild.Width(), bild.Height()), QSize(24, 32)) << qPrintable(fall);
        EXPECT_FALSE(t.contains("ExifTool:Warning")) << qPrintable(fall + t.value("ExifTool:Warning").toString());
        // Every type: the profile; every type but BMP: everything the EXIF block and XMP hold.
        EXPECT_EQ(t.value("ICC_Profile:ProfileDescription"), vorher.value("ICC_Profile:ProfileDescription"))
            << qPrintable(fall);
        EXPECT_EQ(t.value("ICC-header:ColorSpaceData").toString(), QStringLiteral("RGB ")) << qPrintable(fall);
        if (nach == QLatin1String("bmp"))
            continue;
        for (const char *tag : {"IFD0:Artist", "IFD0:ImageDescription", "IFD0:Make", "GPS:GPSLatitudeRef",
                                "GPS:GPSLatitude", "XMP-dc:Title", "IPTC:Keywords"})
            EXPECT_EQ(t.value(tag), vorher.value(tag)) << qPrintable(fall) << " " << tag;
        // Made true of the turned picture, in EXIF and XMP alike.
        EXPECT_EQ(vorher.value("XMP-tiff:Orientation").toInt(), 6) << qPrintable(von);
        EXPECT_EQ(t.value("IFD0:Orientation").toInt(), 1) << qPrintable(fall);
        EXPECT_EQ(t.value("XMP-tiff:Orientation").toInt(), 1) << qPrintable(fall);
        EXPECT_EQ(t.value("ExifIFD:ExifImageWidth").toInt(), 24) << qPrintable(fall);
        EXPECT_EQ(t.value("ExifIFD:ExifImageHeight").toInt(), 32) << qPrintable(fall);
        EXPECT_EQ(t.value("XMP-exif:ExifImageWidth").toInt(), 24) << qPrintable(fall);
        EXPECT_EQ(t.value("XMP-exif:ExifImageHeight").toInt(), 32) << qPrintable(fall);
        if (von == QLatin1String("tif") && nach == QLatin1String("tif")) {
            for (const char *tag : {"IFD0:WhitePoint", "IFD0:PageNumber", "IFD0:Compression"})
                EXPECT_EQ(t.value(tag), vorher.value(tag)) << tag;
        }
        if (von != QLatin1String("tif") && nach != QLatin1String("tif")) {
            const char *kommentar = nach == QLatin1String("jpg") ? "File:Comment" : "PNG:Comment";
            EXPECT_EQ(t.value(kommentar).toString(), QStringLiteral("Grüße")) << qPrintable(fall);
        }
    }
}

// The browser's turn, in place, of a JPEG, a PNG and a TIFF whose EXIF block and XMP packet
// both say that the picture is to be shown turned: afterwards both say it stands upright, and
// both state the turned sizes.
TEST(PictureMetadata, NachDemDrehenStimmtJedeAusrichtung)
{
    MM_GTEST_NEEDS_PROGRAMS("exiftool");
    const QString ordner = testfiles::folder(QStringLiteral("ausrichtung"));
    QStringList gedreht;
    for (const QString &typ : {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("tif")}) {
        const QString pfad = quelle(ordner, typ);
        QByteArray out;
        ASSERT_EQ(pictureturn::turnPictureFile(testfiles::readFile(pfad), pfad, true, out), pictureturn::Result::Turned)
            << qPrintable(typ);
        gedreht << testfiles::writeFile(ordner + QStringLiteral("gedreht.") + typ, out);
    }
    const QMap<QString, QJsonObject> gelesen = exiftool::read(gedreht);
    for (const QString &pfad : gedreht) {
        const QJsonObject t = gelesen.value(pfad);
        EXPECT_EQ(t.value("IFD0:Orientation").toInt(), 1) << qPrintable(pfad);
        EXPECT_EQ(t.value("XMP-tiff:Orientation").toInt(), 1) << qPrintable(pfad);
        EXPECT_EQ(t.value("XMP-exif:ExifImageWidth").toInt(), 24) << qPrintable(pfad);
        EXPECT_EQ(t.value("XMP-exif:ExifImageHeight").toInt(), 32) << qPrintable(pfad);
        EXPECT_EQ(t.value("XMP-dc:Title").toString(), QStringLiteral("Titel")) << qPrintable(pfad);
        EXPECT_FALSE(t.contains("ExifTool:Warning")) << qPrintable(pfad + t.value("ExifTool:Warning").toString());
    }
}

// The chunks of a PNG file, whole, in their order.
QList<QByteArray> chunks(const QByteArray &png)
{
    QList<QByteArray> r;
    for (qsizetype i = 8; i + 12 <= png.size();) {
        const qsizetype n = (qsizetype(uchar(png[i])) << 24) | (uchar(png[i + 1]) << 16) | (uchar(png[i + 2]) << 8) |
                            uchar(png[i + 3]);
        r << png.mid(i, n + 12);
        i += n + 12;
    }
    return r;
}

TEST(PictureMetadata, PngBehaeltSeineTexteByteFuerByte)
{
    // Latin-1 in tEXt, compressed in zTXt, a language in iTXt, a profile, a chunk of its own
    // that an editor may copy; the transparency of the old samples does not come along.
    const QByteArray latin1 = QByteArray("Autor\0Gr", 8) + char(0xFC) + QByteArray("\xDF" "e", 2);
    QByteArray png;
    {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(dibtest::pattern(6, 4).pictureTo().save(&b, "png"));
        png = b.data();
    }
    auto chunk = [](const char *type, const QByteArray &data) {
        QByteArray c;
        picbytes::pngChunk(c, type, data);
        return c;
    };
    const QList<QByteArray> eigene = {
        chunk("tEXt", latin1),
        chunk("zTXt", QByteArray("Beschreibung\0\0", 14) + qCompress(QByteArray("Am See")).mid(4)),
        chunk("iTXt", QByteArray("Title\0\0\0de\0Titel\0", 18) + QString::fromUtf8("Grüße").toUtf8()),
        chunk("iCCP", QByteArray("sRGB\0\0", 6) + qCompress(QColorSpace(QColorSpace::SRgb).iccProfile()).mid(4)),
        chunk("prVt", "eigene Daten"),
    };
    const QList<QByteArray> alt = chunks(png);
    QByteArray quelle = png.left(8) + alt.first();
    for (const QByteArray &c : eigene)
        quelle += c;
    quelle += chunk("tRNS", QByteArray(6, '\0'));
    for (const QByteArray &c : alt.mid(1))
        quelle += c;
    cDIBSection bild;
    ASSERT_TRUE(freeImageDecode(quelle, 13, bild));
    const picturemeta::Metadata meta = picturemeta::readMetadata(quelle);
    Beiwerk beiwerk;
    beiwerk.quelle = &meta;
    QByteArray ziel;
    ASSERT_TRUE(kodiereBild(bild, QStringLiteral("x.png"), 90, beiwerk, ziel));
    const QList<QByteArray> neu = chunks(ziel);
    for (const QByteArray &c : eigene)
        EXPECT_TRUE(neu.contains(c)) << c.mid(4, 4).constData();
    for (const QByteArray &c : neu)
        EXPECT_NE(c.mid(4, 4), QByteArray("tRNS"));
    cDIBSection gelesen;
    ASSERT_TRUE(freeImageDecode(ziel, 13, gelesen));
    EXPECT_EQ(gelesen.Width(), 6);
}

} // namespace

// A JPEG source whose frame gives sampling factors the coder cannot write (a factor outside 1
// to 4, more blocks than a unit of an interleaved scan holds) still lets its picture be written:
// with the coder's own factors.
TEST(PictureMetadata, JpegMitUnschreibbarerAbtastungWirdMitEigenerGeschrieben)
{
    QBuffer quelleBytes;
    quelleBytes.open(QIODevice::WriteOnly);
    ASSERT_TRUE(encodeJpegTo(dibtest::pattern(16, 16), 90, quelleBytes, JpegSampling{}));
    const QByteArray gut = quelleBytes.data();
    const qsizetype sof = gut.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    for (const QByteArray &faktoren : {QByteArray("\x1A\x12\x12", 3), QByteArray("\x44\x44\x44", 3)}) {
        QByteArray bytes = gut;
        for (int c = 0; c < 3; ++c)
            bytes[sof + 11 + 3 * c] = faktoren[c];
        const picturemeta::Metadata meta = picturemeta::readMetadata(bytes);
        Beiwerk beiwerk;
        beiwerk.quelle = &meta;
        QByteArray out;
        ASSERT_TRUE(kodiereBild(dibtest::pattern(5, 3), QStringLiteral("r.jpg"), 90, beiwerk, out)) << faktoren.toHex().constData();
        cDIBSection zurueck;
        EXPECT_TRUE(decodeJpegBytes(out, zurueck));
        EXPECT_EQ(zurueck.Width(), 5);
    }
}
