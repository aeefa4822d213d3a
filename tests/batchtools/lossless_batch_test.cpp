// Covers: src/batchtools/core/batch_run.cpp, src/picture/decoding_forward.cpp
// The batch run over JPEG files with a list of only turns and mirrors: the coded blocks moved
// as the browser's turn moves them (markers, the bytes after the end, the picture index kept),
// the same picture the decoding way makes, the run's quality where the blocks do not allow it.

#include "batchtools/core/batch_run.h"
#include "batchtools/core/effect_entries.h"
#include "batchtools/core/effect_list.h"
#include "batchtools/core/lossless_batch.h"

#include "common/base_fixture.h"
#include "common/jpeg_markers.h"
#include "common/picture_fixtures.h"
#include "common/picture_index.h"
#include "common/test_files.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_segments.h"
#include "picture/jpeg_turn.h"
#include "picture/mpf_index.h"
#include "picture/picture_random.h"
#include "picture/picture_turn.h"
#include "picture/freeimage_bridge.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

#include <FreeImage.h>

namespace {

using jpegturn::Transform;

// What the run reports to the browser; messages go to the fixture's recorder.
struct Kontext : StapelKontext {
    QStringList status;
    void zeigeStatus(const QString &t) override { status << t; }
    void setzeFortschritt(int) override {}
    bool abbruchAngefordert() const override { return false; }
    void loescheAbbruch() override {}
};

class VerlustfreiTest : public BaseFixture {
protected:
    QString ordner;
    void SetUp() override
    {
        BaseFixture::SetUp();
        ordner = prog + QStringLiteral("bilder/");
        QDir().mkpath(ordner);
    }
    StapelErgebnis lauf(const QStringList &namen, const QStringList &eintraege, bool ueberschreiben = true,
                        Kontext *k = nullptr)
    {
        StapelAuftrag a;
        for (const QString &n : namen)
            a.dateien << ordner + n;
        a.eintraege = eintraege;
        a.optionen.ueberschreiben = ueberschreiben;
        Kontext eigener;
        return stapelLauf(k ? *k : eigener, a);
    }
    static QByteArray transformiert(const QByteArray &jpeg, Transform t, int qualitaet = 95)
    {
        QByteArray out;
        EXPECT_NE(jpegturn::transformJpeg(jpeg, t, out, nullptr, qualitaet), jpegturn::Result::Unreadable);
        return out;
    }
};

// What a motion photo holds after its picture.
const QByteArray kVideo("\0\0\0\x18" "ftypmp42 video", 18);

// A photograph's JPEG in full colour (blocks of 8 x 8), with the markers of a camera that
// wants it shown turned.
QByteArray kameraJpeg(int w, int h)
{
    QByteArray j = jpegmarkers::sampledJpeg(w, h, {{1, 1}, {1, 1}, {1, 1}}, 92);
    const qsizetype exif = j.indexOf(jpegmarkers::segment(0xE1, jpegmarkers::exifPayload(1)));
    j.replace(exif, jpegmarkers::segment(0xE1, jpegmarkers::exifPayload(6)).size(),
              jpegmarkers::segment(0xE1, jpegmarkers::exifPayload(6)));
    return j;
}

cDIBSection decodiert(const QByteArray &jpeg)
{
    cDIBSection d;
    EXPECT_TRUE(decodeJpegBytes(jpeg, d));
    return d;
}

// The mean difference of two pictures of one size, per channel.
double abweichung(const cDIBSection &a, const cDIBSection &b)
{
    double summe = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int c = 0; c < 3; ++c)
                summe += std::abs(int(dibtest::px(a, x, y)[c]) - int(dibtest::px(b, x, y)[c]));
    return summe / (3.0 * a.Width() * a.Height());
}

TEST(NurUmformungen, DieListeWirdEineUmformung)
{
    const struct {
        QStringList liste;
        std::optional<Transform> erwartet;
    } faelle[] = {
        {{"Drehen(+90)"}, Transform::Rotate90},
        {{"Drehen(90)"}, Transform::Rotate90},
        {{"Drehen(-90)"}, Transform::Rotate270},
        {{"Spiegeln(1)"}, Transform::MirrorLeftRight},
        {{"Spiegeln(0)"}, Transform::MirrorTopBottom},
        {{"", "Drehen(+90)", "Drehen(+90)", ""}, Transform::Rotate180},
        {{"Drehen(+90)", "Spiegeln(1)"}, Transform::Transpose},
        {{"Spiegeln(1)", "Drehen(+90)"}, Transform::Transverse},
        {{"Drehen(-90)", "Drehen(+90)"}, Transform::None},
        // Values the entries do not take change nothing, as in the decoding run.
        {{"Drehen(45)", "Spiegeln(2)"}, Transform::None},
        {{"Drehen(+90)", "Kontrast(5)"}, std::nullopt},
        {{"drehen(90)"}, std::nullopt},
        {{""}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(stapel::nurUmformungen(f.liste), f.erwartet) << qPrintable(f.liste.join('|'));
}

TEST_F(VerlustfreiTest, BloeckeBewegtWieDieDekodierteListeDasBild)
{
    const QByteArray quelle = kameraJpeg(64, 48) + kVideo;
    const QList<std::pair<QStringList, Transform>> listen = {
        {{"Drehen(+90)"}, Transform::Rotate90},         {{"Drehen(-90)"}, Transform::Rotate270},
        {{"Spiegeln(1)"}, Transform::MirrorLeftRight},  {{"Spiegeln(0)"}, Transform::MirrorTopBottom},
        {{"Drehen(+90)", "Spiegeln(1)"}, Transform::Transpose},
        {{"", "Spiegeln(0)", "Drehen(-90)", "Drehen(-90)"}, Transform::MirrorLeftRight},
    };
    for (const auto &[liste, t] : listen) {
        const QString name = QStringLiteral("foto.jpg");
        testfiles::writeFile(ordner + name, quelle);
        Kontext k;
        const StapelErgebnis e = lauf({name}, liste, true, &k);
        ASSERT_EQ(e.geschrieben, QStringList{ordner + name}) << qPrintable(liste.join('|'));
        // The browser's way: markers and the video kept, the orientation 1, the blocks moved.
        const QByteArray neu = testfiles::readFile(ordner + name);
        EXPECT_EQ(neu, transformiert(quelle, t)) << qPrintable(liste.join('|'));
        EXPECT_EQ(jpegturn::exifOrientation(neu), 1);
        EXPECT_TRUE(neu.endsWith(quelle.mid(jpegsegments::codedEnd(quelle))));
        // The picture the decoding run makes of the same list.
        cDIBSection P = decodiert(quelle), S;
        PictureProgress fortschritt;
        PictureRandom zufall(1);
        for (const QString &eintrag : liste)
            effektliste::fuehreAus(P, S, effektliste::teile(eintrag), fortschritt, zufall);
        const cDIBSection d = decodiert(neu);
        ASSERT_EQ(QSize(d.Width(), d.Height()), QSize(P.Width(), P.Height())) << qPrintable(liste.join('|'));
        EXPECT_LT(abweichung(d, P), 1.0) << qPrintable(liste.join('|'));
        EXPECT_TRUE(meldungen.empty());
        EXPECT_EQ(k.status.last(), QStringLiteral("Fertig"));
        EXPECT_TRUE(k.status.contains(liste.last().section('(', 0, 0) + QStringLiteral(": foto.jpg")));
    }
}

TEST_F(VerlustfreiTest, NeueDateiGroessenfilterUndTeilbloeckeMitDerQualitaetDesLaufs)
{
    // 61 x 45 in 4:2:2: no whole block rows for a quarter turn, encoded again at the run's
    // quality with its markers and its sampling turned along.
    const QByteArray teil = jpegmarkers::sampledJpeg(61, 45, {{2, 1}, {1, 1}, {1, 1}}, 95) + QByteArray("danach");
    testfiles::writeFile(ordner + QStringLiteral("teil.jpg"), teil);
    testfiles::writeFile(ordner + QStringLiteral("klein.jpg"), kameraJpeg(40, 32));
    // A PNG under a JPEG's name takes the decoding way.
    QImage png(60, 40, QImage::Format_RGB32);
    png.fill(Qt::darkGreen);
    ASSERT_TRUE(png.save(ordner + QStringLiteral("png.jpg"), "PNG"));
    StapelAuftrag a;
    for (const QString n : {"teil.jpg", "klein.jpg", "png.jpg"})
        a.dateien << ordner + n;
    a.eintraege = {QStringLiteral("Drehen(+90)")};
    a.optionen.namensAnhang = QStringLiteral("_neu");
    a.optionen.jpgKompression = QStringLiteral("70");
    a.optionen.groessenFilter = true;
    a.optionen.filterBreite = QStringLiteral("50");
    a.optionen.filterHoehe = QStringLiteral("50");
    Kontext k;
    const StapelErgebnis e = stapelLauf(k, a);
    EXPECT_EQ(e.geschrieben, (QStringList{ordner + "teil_neu.jpg", ordner + "png_neu.jpg"}));
    EXPECT_TRUE(meldungen.empty());
    const QByteArray neu = testfiles::readFile(ordner + QStringLiteral("teil_neu.jpg"));
    // A new file is a picture of its own: what came after the source's end stays out.
    EXPECT_EQ(neu + QByteArray("danach"), transformiert(teil, Transform::Rotate90, 70));
    EXPECT_EQ(jpegmarkers::markers(neu), jpegmarkers::markers(teil));
    EXPECT_EQ(jpegmarkers::samplingFactors(neu), (QList<QPair<int, int>>{{1, 2}, {1, 1}, {1, 1}}));
    EXPECT_FALSE(neu.endsWith("danach"));
    const cDIBSection d = decodiert(neu);
    EXPECT_EQ(QSize(d.Width(), d.Height()), QSize(45, 61));
    const cDIBSection p = decodiert(testfiles::readFile(ordner + QStringLiteral("png_neu.jpg")));
    EXPECT_EQ(QSize(p.Width(), p.Height()), QSize(40, 60));
    for (const QString &s : k.status)
        EXPECT_FALSE(s.contains(QStringLiteral("klein"))) << qPrintable(s);
}

TEST_F(VerlustfreiTest, BildverzeichnisBleibtWahrOderDieDateiBleibtWieSieIst)
{
    MM_GTEST_NEEDS_PROGRAMS(QStringLiteral("exiftool"));
    const QByteArray erstes = kameraJpeg(64, 48);
    const QByteArray karte = jpegmarkers::sampledJpeg(32, 16, {{1, 1}}, 90);
    const QByteArray datei = pictureindex::withIndex(erstes, {karte}, true, {}, kVideo);
    testfiles::writeFile(ordner + QStringLiteral("hdr.jpg"), datei);
    // 30 x 14: the gain map has no whole block rows for a quarter turn.
    const QByteArray geht = pictureindex::withIndex(erstes, {jpegmarkers::sampledJpeg(30, 14, {{1, 1}}, 90)}, false);
    testfiles::writeFile(ordner + QStringLiteral("teil.jpg"), geht);
    const StapelErgebnis e = lauf({QStringLiteral("hdr.jpg"), QStringLiteral("teil.jpg")}, {QStringLiteral("Drehen(+90)")});
    EXPECT_EQ(e.geschrieben, QStringList{ordner + QStringLiteral("hdr.jpg")});
    const QByteArray neu = testfiles::readFile(ordner + QStringLiteral("hdr.jpg"));
    EXPECT_EQ(neu, transformiert(datei, Transform::Rotate90));
    EXPECT_TRUE(neu.endsWith(kVideo));
    mpf::Index index;
    ASSERT_EQ(mpf::readIndex(neu, index), mpf::Found::Index);
    const QByteArray zweites = pictureindex::exiftoolPictures({ordner + QStringLiteral("hdr.jpg")}, 2).value(0);
    EXPECT_EQ(zweites, neu.mid(index.base + index.entries[1].offset, index.entries[1].size));
    const cDIBSection d = decodiert(zweites);
    EXPECT_EQ(QSize(d.Width(), d.Height()), QSize(16, 32));
    // The file whose gain map cannot be turned block by block stays as it was, with the reason.
    EXPECT_EQ(testfiles::readFile(ordner + QStringLiteral("teil.jpg")), geht);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Die Datei ") + ordner
                                     + QStringLiteral("teil.jpg wurde nicht gedreht: sie enthält weitere Bilder, die "
                                                      "nicht verlustfrei mitgedreht werden können."));
    EXPECT_EQ(meldungen[0].style, meldung::NurOk | meldung::Ausruf);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Fehler"));
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A batch "Drehen(+90)" over the files themselves whose turns a hostile helper garbles (4096 bytes
// in the middle of each turned file): every file stays byte for byte as it was, and the user is
// told why, the JPEG (its blocks moved) as the browser tells it, the others as files left as
// they were.
TEST_F(VerlustfreiTest, VonEinemHelferVerdorbeneDrehungenBleibenUngeschrieben)
{
    const QImage bild = dibtest::noisyImage(208, 144);
    const QStringList namen{QStringLiteral("g.bmp"), QStringLiteral("g.jpg"), QStringLiteral("g.png"), QStringLiteral("g.tif")};
    std::map<QString, QByteArray> vorher;
    for (const QString &n : namen) {
        if (n.endsWith(QLatin1String(".tif"))) {
            StarteFreeImage();
            FiBitmap dib(FreeImage_ConvertFromRawBits(const_cast<BYTE *>(bild.constBits()), bild.width(), bild.height(),
                                                      int(bild.bytesPerLine()), 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                                      FI_RGBA_BLUE_MASK, TRUE));
            FiBitmap drei(FreeImage_ConvertTo24Bits(dib.get()));
            ASSERT_TRUE(FreeImage_Save(FIF_TIFF, drei.get(), QFile::encodeName(ordner + n).constData(), TIFF_LZW));
        } else {
            ASSERT_TRUE(bild.save(ordner + n, nullptr, 95));
        }
        vorher[n] = testfiles::readFile(ordner + n);
        ASSERT_GT(vorher[n].size(), 8192);
    }
    pictureturn::setHelperAnswerSeam([](QByteArray &gedreht) {
        for (qsizetype i = 0; i < 4096 && gedreht.size() / 2 + i < gedreht.size(); ++i)
            gedreht[gedreht.size() / 2 + i] = "GARBLED!"[i % 8];
    });
    const StapelErgebnis e = lauf(namen, {QStringLiteral("Drehen(+90)")});
    pictureturn::setHelperAnswerSeam({});
    EXPECT_TRUE(e.geschrieben.isEmpty()) << qPrintable(e.geschrieben.join(QLatin1Char(' ')));
    for (const QString &n : namen)
        EXPECT_EQ(testfiles::readFile(ordner + n), vorher[n]) << qPrintable(n);
    EXPECT_EQ(e.unveraendert, (QStringList{ordner + QStringLiteral("g.bmp"), ordner + QStringLiteral("g.png"),
                                           ordner + QStringLiteral("g.tif")}));
    QStringList texte;
    for (const auto &m : meldungen)
        texte << m.text;
    EXPECT_EQ(texte, (QStringList{QStringLiteral("Die Datei ") + ordner
                                      + QStringLiteral("g.jpg wurde nicht gedreht: ihr gedrehtes Bild ließ sich nicht "
                                                       "bestätigen. Sie bleibt, wie sie ist."),
                                  QStringLiteral("Diese Dateien blieben unverändert, weil sich ihr gedrehtes Bild nicht "
                                                 "bestätigen ließ:\rg.bmp\rg.png\rg.tif")}));
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden).size(), namen.size());
}

} // namespace
