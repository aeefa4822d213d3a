// Covers: src/picture/resized_copies.cpp
#include "html_test_support.h"
#include "base/message.h"
#include "common/cut_jpeg.h"
#include "common/picture_fixtures.h"
#include "common/test_files.h"
#include "htmlexport/html_picture_files.h"
#include "picture/dib_section.h"
#include "picture/picture_loading.h"
#include "picture/refusal_reasons.h"
#include "picture/resized_copies.h"
#include "../picture/damaged_pictures.h"

#include <QFileInfo>
#include <QImage>

namespace {

class HtmlFiles : public HtmlLinks {
protected:
    QString ref(const QString &quelle, bool verkleinern = false, qint32 b = 0, qint32 h = 0, qint32 ob = 0,
                qint32 oh = 0, bool nurName = false, const QString &rahmen = QString(), const QString &effekt = QString())
    {
        QString fehler;
        const std::optional<QString> r = HtmlDateiPfad({.quelle = quelle,
                                                        .ziel = aus + QStringLiteral("p.htm"),
                                                        .verkleinern = verkleinern,
                                                        .breite = b,
                                                        .hoehe = h,
                                                        .originalBreite = ob,
                                                        .originalHoehe = oh,
                                                        .nurName = nurName,
                                                        .rahmen = rahmen,
                                                        .effekt = effekt},
                                                       protokoll, &fehler);
        return r ? *r : QStringLiteral("<Fehler: ") + fehler + QLatin1Char('>');
    }
    QString bild(const QString &name, int w, int h, const char *format = nullptr)
    {
        return dibtest::savedPicture(prog + name, dibtest::uniformImage(w, h, qRgb(0, 0, 255)), format);
    }
};

TEST_F(HtmlFiles, AnEmptySourceGivesNothing)
{
    EXPECT_EQ(ref(QString(), true), QString());
    EXPECT_TRUE(protokoll.eintraege().empty());
}

TEST_F(HtmlFiles, ShrunkJpegsAndFramedOrEffectPicturesArePrepared)
{
    Album.HtmlJpegQualitaet = 0;
    const QString jpg = bild(QStringLiteral("bilder/Foto.JPG"), 80, 60, "JPG");
    EXPECT_EQ(ref(jpg, true, 20, 15, 80, 60), QStringLiteral("MMThumbfoto.jpg"));
    EXPECT_EQ(QImage(aus + QStringLiteral("MMThumbfoto.jpg")).size(), QSize(20, 15));
    EXPECT_EQ(Album.HtmlJpegQualitaet, 90);
    // Shown larger than its own size: not shrunk, copied under its own name.
    EXPECT_EQ(ref(jpg, true, 100, 75, 80, 60), QStringLiteral("foto.jpg"));
    // All sizes 0: prepared at its own size, a rendering of its own.
    EXPECT_EQ(ref(jpg, true), QStringLiteral("MMThumbfoto_2.jpg"));
    EXPECT_EQ(QImage(aus + QStringLiteral("MMThumbfoto_2.jpg")).size(), QSize(80, 60));
    EXPECT_EQ(QImage(aus + QStringLiteral("MMThumbfoto.jpg")).size(), QSize(20, 15));

    const QString png = bild(QStringLiteral("bilder/Grafik.png"), 40, 30);
    EXPECT_EQ(ref(png, true, 20, 15, 40, 30), QStringLiteral("grafik.png"));
    EXPECT_EQ(ref(png, false, 20, 15, 40, 30, false, QStringLiteral("2,50,50,0,None,1,")), QStringLiteral("MMThumbgrafik.png"));
    EXPECT_EQ(ref(png, false, 20, 15, 40, 30, false, QStringLiteral("2,50,50,0,None,0,")), QStringLiteral("grafik.png"));
    EXPECT_EQ(protokoll.dateien(), (QStringList{"MMThumbfoto.jpg", "foto.jpg", "MMThumbfoto_2.jpg", "grafik.png",
                                                "MMThumbgrafik.png", "grafik.png"}));
}

TEST_F(HtmlFiles, EveryRenderingInAFolderGetsItsOwnCopy)
{
    const QString a = bild(QStringLiteral("a/Bild.jpg"), 80, 60, "JPG");
    const QString b = bild(QStringLiteral("b/Bild.jpg"), 60, 80, "JPG");
    EXPECT_EQ(ref(a, true, 20, 15, 80, 60), QStringLiteral("MMThumbbild.jpg"));
    EXPECT_EQ(ref(a, true, 40, 30, 80, 60), QStringLiteral("MMThumbbild_2.jpg"));
    EXPECT_EQ(ref(b, true, 30, 40, 60, 80), QStringLiteral("MMThumbbild_3.jpg"));
    EXPECT_EQ(ref(a, true, 20, 15, 80, 60), QStringLiteral("MMThumbbild.jpg"));
    EXPECT_EQ(ref(a, false, 20, 15, 80, 60, false, QString(), QStringLiteral("Lake,40,50,")),
              QStringLiteral("MMThumbbild_4.jpg"));
    EXPECT_EQ(QImage(aus + QStringLiteral("MMThumbbild.jpg")).size(), QSize(20, 15));
    EXPECT_EQ(QImage(aus + QStringLiteral("MMThumbbild_2.jpg")).size(), QSize(40, 30));
    EXPECT_EQ(QImage(aus + QStringLiteral("MMThumbbild_3.jpg")).size(), QSize(30, 40));
}

TEST_F(HtmlFiles, NameOnlyOrNoSizeWritesNoCopy)
{
    const QString jpg = bild(QStringLiteral("Foto.jpg"), 80, 60, "JPG");
    EXPECT_EQ(ref(jpg, true, 20, 15, 80, 60, true), QStringLiteral("MMThumbfoto.jpg"));
    EXPECT_EQ(ref(jpg, true, -1, 0, 0, 0), QStringLiteral("MMThumbfoto.jpg"));
    EXPECT_FALSE(QFileInfo::exists(aus + QStringLiteral("MMThumbfoto.jpg")));
    EXPECT_EQ(protokoll.dateien(), (QStringList{"MMThumbfoto.jpg", "MMThumbfoto.jpg"}));
    // The copy written later for that size takes the name handed out.
    EXPECT_EQ(ref(jpg, true, 20, 15, 80, 60), QStringLiteral("MMThumbfoto.jpg"));
    EXPECT_TRUE(QFileInfo::exists(aus + QStringLiteral("MMThumbfoto.jpg")));
}

// A page written on its own (a record without a run) replaces no file under a copy's name that
// it did not make in that save: it takes the name that holds its bytes, or the first free one.
TEST_F(HtmlFiles, APageWrittenOnItsOwnReplacesNoFileItDidNotMake)
{
    const QString jpg = bild(QStringLiteral("Foto.jpg"), 80, 60, "JPG");
    Album.HtmlJpegQualitaet = 90;
    // The copy of Foto.jpg at 20 x 15, as the page writes it.
    QByteArray eigene;
    {
        qint32 q = Album.HtmlJpegQualitaet;
        QString grund;
        ASSERT_TRUE(erzeugeBilddaten(jpg, 15, 20, q, QString(), QString(), eigene, grund)) << qPrintable(grund);
    }
    const QByteArray fremd = "fremde Datei";
    struct Fall {
        const char *name;
        std::vector<std::pair<const char *, bool>> da; // files in the folder: name, holds the page's copy
        bool erstNurName;                              // a link hands out the copy's name first
        const char *erwartet;
    };
    const std::vector<Fall> faelle = {
        {"empty folder", {}, false, "MMThumbfoto.jpg"},
        {"its copy from an earlier save", {{"MMThumbfoto.jpg", true}}, false, "MMThumbfoto.jpg"},
        {"another page's copy", {{"MMThumbfoto.jpg", false}}, false, "MMThumbfoto_2.jpg"},
        {"another page's copy and its own", {{"MMThumbfoto.jpg", false}, {"MMThumbfoto_2.jpg", true}}, false,
         "MMThumbfoto_2.jpg"},
        {"two other copies", {{"MMThumbfoto.jpg", false}, {"MMThumbfoto_2.jpg", false}}, false, "MMThumbfoto_3.jpg"},
        {"a link names the copy first", {{"MMThumbfoto.jpg", false}}, true, "MMThumbfoto_2.jpg"},
        {"a link, its copy standing", {{"MMThumbfoto.jpg", true}}, true, "MMThumbfoto_2.jpg"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        for (const QString &n : QDir(aus).entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(aus + n));
        protokoll = HtmlSchreibprotokoll{};
        for (const auto &[name, seine] : f.da)
            schreibe(aus + QLatin1String(name), seine ? eigene : fremd);

        if (f.erstNurName) {
            EXPECT_EQ(ref(jpg, true, 20, 15, 80, 60, true), QLatin1String(f.erwartet));
        }
        EXPECT_EQ(ref(jpg, true, 20, 15, 80, 60), QLatin1String(f.erwartet));
        EXPECT_EQ(testfiles::readFile(aus + QLatin1String(f.erwartet)), eigene);
        for (const auto &[name, seine] : f.da) {
            EXPECT_EQ(testfiles::readFile(aus + QLatin1String(name)), seine ? eigene : fremd) << name;
        }
        EXPECT_TRUE(frageUi.fragen.isEmpty());
        EXPECT_TRUE(meldungen.empty());
    }
}

TEST_F(HtmlFiles, FilesInTheBaseFolderAreReferredToRelatively)
{
    Album.NurDateienOhneRelBezug = -1;
    Album.RelPfad = prog;
    schreibe(prog + QStringLiteral("Pics/A.gif"));
    schreibe(aus + QStringLiteral("bilder/B.gif"));
    EXPECT_EQ(ref(prog + QStringLiteral("Pics/A.gif")), QStringLiteral("../Pics/A.gif"));
    EXPECT_EQ(ref(aus + QStringLiteral("bilder/B.gif")), QStringLiteral("bilder/B.gif"));
    EXPECT_FALSE(QFileInfo::exists(aus + QStringLiteral("a.gif")));
    EXPECT_EQ(protokoll.dateien(), (QStringList{"../Pics/A.gif", "bilder/B.gif"}));

    // Outside the base folder, or without relative references, files are copied.
    Album.RelPfad = prog + QStringLiteral("html/");
    EXPECT_EQ(ref(prog + QStringLiteral("Pics/A.gif")), QStringLiteral("a.gif"));
    Album.NurDateienOhneRelBezug = 0;
    EXPECT_EQ(ref(aus + QStringLiteral("bilder/B.gif")), QStringLiteral("b.gif"));
}

TEST_F(HtmlFiles, BareNamesComeFromTheProgramFolderAndAnEmptyTargetMeansTheAlbumFolder)
{
    const QString papier = bild(QStringLiteral("Standard-Papier.jpg"), 8, 6, "JPG");
    Album.Verzeichnis = prog + QStringLiteral("album/");
    QDir().mkpath(Album.Verzeichnis);
    const std::optional<QString> r = HtmlDateiPfad({.quelle = QStringLiteral("Standard-Papier.jpg")}, protokoll);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, QStringLiteral("standard-papier.jpg"));
    EXPECT_EQ(testfiles::readFile(Album.Verzeichnis + QStringLiteral("standard-papier.jpg")), testfiles::readFile(papier));
}

TEST_F(HtmlFiles, ExistingCopiesOfAnotherLengthAreAskedFor)
{
    const QString q = prog + QStringLiteral("q/");
    for (const char *n : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt"}) {
        schreibe(q + QLatin1String(n), "neu-lang");
        schreibe(aus + QLatin1String(n), "alt");
    }
    schreibe(q + QStringLiteral("gleich.txt"), "111");
    schreibe(aus + QStringLiteral("gleich.txt"), "222");

    // Same length, other bytes: not asked, and the file there is left alone; the copy takes the
    // next name.
    EXPECT_EQ(ref(q + QStringLiteral("gleich.txt")), QStringLiteral("gleich_2.txt"));
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("gleich.txt")), QByteArray("222"));
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("gleich_2.txt")), QByteArray("111"));
    EXPECT_TRUE(frageUi.fragen.isEmpty());

    frageUi.antworten = {meldung::Nein, meldung::Ja, meldung::NeinAlle};
    EXPECT_EQ(ref(q + QStringLiteral("a.txt")), QStringLiteral("a.txt"));
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("a.txt")), QByteArray("alt"));
    ASSERT_EQ(frageUi.fragen.size(), 1);
    EXPECT_EQ(frageUi.fragen[0], QStringLiteral("Warnung|Datei:\r") + aus
                                     + QStringLiteral("a.txt\rbesteht bereits, aber in anderer Größe\rSoll sie überschrieben werden?"));
    ref(q + QStringLiteral("b.txt"));
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("b.txt")), QByteArray("neu-lang"));
    ref(q + QStringLiteral("c.txt")); // Nein Alle
    ref(q + QStringLiteral("d.txt"));
    EXPECT_EQ(frageUi.fragen.size(), 3);
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("c.txt")), QByteArray("alt"));
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("d.txt")), QByteArray("alt"));

    protokoll.kopierAntwort = HtmlKopierAntwort::Fragen; // a new export asks again
    frageUi.antworten = {meldung::JaAlle};
    ref(q + QStringLiteral("e.txt")); // Ja Alle
    ref(q + QStringLiteral("f.txt"));
    EXPECT_EQ(frageUi.fragen.size(), 4);
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("e.txt")), QByteArray("neu-lang"));
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("f.txt")), QByteArray("neu-lang"));
}

TEST_F(HtmlFiles, TwoFilesOfOneNameKeepTheirOwnCopies)
{
    schreibe(prog + QStringLiteral("a/Bild.gif"), "AAAA");
    schreibe(prog + QStringLiteral("b/bild.gif"), "BBBB");
    schreibe(prog + QStringLiteral("c/bild.gif"), "AAAA");
    schreibe(prog + QStringLiteral("d/bild.gif"), "viel laenger");
    EXPECT_EQ(ref(prog + QStringLiteral("a/Bild.gif")), QStringLiteral("bild.gif"));
    EXPECT_EQ(ref(prog + QStringLiteral("b/bild.gif")), QStringLiteral("bild_2.gif"));
    // The same bytes share one copy; a file of another length does not replace another's copy.
    EXPECT_EQ(ref(prog + QStringLiteral("c/bild.gif")), QStringLiteral("bild.gif"));
    EXPECT_EQ(ref(prog + QStringLiteral("d/bild.gif")), QStringLiteral("bild_3.gif"));
    EXPECT_EQ(ref(prog + QStringLiteral("b/bild.gif")), QStringLiteral("bild_2.gif"));
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("bild.gif")), QByteArray("AAAA"));
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("bild_2.gif")), QByteArray("BBBB"));
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("bild_3.gif")), QByteArray("viel laenger"));
    EXPECT_TRUE(frageUi.fragen.isEmpty());

    // In a later run (a record of its own) the copies are found by their bytes; a numbered copy
    // of another file is never asked for.
    const QStringList ersterLauf = protokoll.dateien();
    protokoll = HtmlSchreibprotokoll{};
    schreibe(prog + QStringLiteral("e/bild.gif"), "CCCC");
    EXPECT_EQ(ref(prog + QStringLiteral("b/bild.gif")), QStringLiteral("bild_2.gif"));
    EXPECT_EQ(ref(prog + QStringLiteral("e/bild.gif")), QStringLiteral("bild_4.gif"));
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("bild_4.gif")), QByteArray("CCCC"));
    EXPECT_TRUE(frageUi.fragen.isEmpty());

    // A file whose own copy has changed since is asked for, even at the same length.
    schreibe(prog + QStringLiteral("e/bild.gif"), "DDDD");
    frageUi.antworten = {meldung::Ja};
    EXPECT_EQ(ref(prog + QStringLiteral("e/bild.gif")), QStringLiteral("bild_4.gif"));
    EXPECT_EQ(frageUi.fragen.size(), 1);
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("bild_4.gif")), QByteArray("DDDD"));
    EXPECT_EQ(ersterLauf + protokoll.dateien(), (QStringList{"bild.gif", "bild_2.gif", "bild.gif", "bild_3.gif",
                                                             "bild_2.gif", "bild_2.gif", "bild_4.gif", "bild_4.gif"}));
}

TEST_F(HtmlFiles, NamesOutsideTheCodePageAreReferredToPercentEncoded)
{
    const QString foto = bild(QStringLiteral("q/照片.PNG"), 8, 6, "PNG");
    EXPECT_EQ(ref(prog + QStringLiteral("q/照片.PNG")), QStringLiteral("%E7%85%A7%E7%89%87.png"));
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("照片.png")), testfiles::readFile(foto));
    EXPECT_EQ(ref(prog + QStringLiteral("q/照片.PNG"), true, 10, 10, 0, 0, true, QStringLiteral("2,50,50,0,None,1,")),
              QStringLiteral("MMThumb%E7%85%A7%E7%89%87.png"));
    // The list of written files holds the files' paths.
    EXPECT_EQ(protokoll.dateien(), (QStringList{"照片.png", "MMThumb照片.png"}));
}

TEST_F(HtmlFiles, AMissingSourceIsReportedOrFails)
{
    schreibe(aus + QStringLiteral("weg.gif"), "alt");
    EXPECT_EQ(ref(prog + QStringLiteral("weg.gif")), QStringLiteral("weg.gif"));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Datei: ") + prog + QStringLiteral("weg.gif wurde nicht gefunden"));
    EXPECT_EQ(meldungen[0].style, meldung::Kritisch);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Fehler aufgetreten"));

    // Nothing to copy and nothing there: the reference fails and is not listed.
    EXPECT_TRUE(ref(prog + QStringLiteral("nie.gif")).startsWith(QStringLiteral("<Fehler: ")));
    EXPECT_EQ(protokoll.dateien(), (QStringList{"weg.gif"}));
}

TEST_F(HtmlFiles, AFailedPreparedCopyGivesNoReference)
{
    const QString jpg = bild(QStringLiteral("Foto.jpg"), 80, 60, "JPG");
    // The copy cannot be written (a folder stands in its place): nothing may refer to it.
    ASSERT_TRUE(QDir().mkpath(aus + QStringLiteral("MMThumbfoto.jpg")));
    // The page writer reports the description with the system's reason; nothing else is shown.
    EXPECT_EQ(ref(jpg, true, 20, 15, 80, 60), QStringLiteral("<Fehler: Die Datei ") + aus
                                                  + QStringLiteral("MMThumbfoto.jpg kann nicht geschrieben werden: ")
                                                  + QStringLiteral("Ist ein Verzeichnis>"));
    EXPECT_TRUE(protokoll.eintraege().empty());
    EXPECT_TRUE(meldungen.empty());

    // Once the way is clear, the same rendering is made under the same name.
    ASSERT_TRUE(QDir(aus + QStringLiteral("MMThumbfoto.jpg")).removeRecursively());
    EXPECT_EQ(ref(jpg, true, 20, 15, 80, 60), QStringLiteral("MMThumbfoto.jpg"));
    EXPECT_EQ(QImage(aus + QStringLiteral("MMThumbfoto.jpg")).size(), QSize(20, 15));

    // A source that is gone is reported as such.
    EXPECT_EQ(ref(prog + QStringLiteral("weg.jpg"), true, 20, 15, 80, 60),
              QStringLiteral("<Fehler: Datei nicht gefunden: ") + prog + QStringLiteral("weg.jpg>"));
    EXPECT_EQ(protokoll.dateien(), (QStringList{"MMThumbfoto.jpg"}));
}

// A picture that is there but cannot be read gives no reference, however it is asked for:
// copied, prepared with a frame, named for a link, referred to where it lies. Nothing is written
// or listed, and the page writer gets the loader's reason to report. The loaders' word on a file
// holds while the file stays as it was: one that is damaged since is refused.
TEST_F(HtmlFiles, APictureThatCannotBeReadGivesNoReference)
{
    const damagedpictures::Picture junk = damagedpictures::all().front();
    const QString datei = prog + QStringLiteral("bilder/") + QString::fromStdString(junk.name);
    schreibe(datei, junk.bytes);
    cDIBSection nichts;
    ASSERT_FALSE(ladeBildInDib(nichts, datei));
    const QString fehler = QStringLiteral("<Fehler: Die Datei ") + datei + QStringLiteral(" kann nicht gelesen werden: ")
        + letzterLadefehler() + QLatin1Char('>');
    const QString rahmen = QStringLiteral("2,50,50,0,None,1,");
    EXPECT_EQ(ref(datei), fehler);
    EXPECT_EQ(ref(datei, false, 20, 15, 37, 23, false, rahmen), fehler);
    EXPECT_EQ(ref(datei, false, 20, 15, 37, 23, true, rahmen), fehler);
    Album.NurDateienOhneRelBezug = -1;
    Album.RelPfad = prog;
    EXPECT_EQ(ref(datei), fehler);
    // The same bytes under an ending that names no picture: a picture all the same.
    const QString getarnt = prog + QStringLiteral("bilder/junk.dat");
    schreibe(getarnt, junk.bytes);
    ASSERT_FALSE(ladeBildInDib(nichts, getarnt));
    EXPECT_EQ(ref(getarnt), QStringLiteral("<Fehler: Die Datei ") + getarnt + QStringLiteral(" kann nicht gelesen werden: ")
                                + letzterLadefehler() + QLatin1Char('>'));
    EXPECT_TRUE(QDir(aus).isEmpty());
    EXPECT_TRUE(protokoll.eintraege().empty());
    EXPECT_TRUE(meldungen.empty());

    Album.NurDateienOhneRelBezug = 0;
    const QString gut = bild(QStringLiteral("bilder/gut.png"), 40, 30, "PNG");
    EXPECT_EQ(ref(gut), QStringLiteral("gut.png"));
    EXPECT_EQ(ref(gut, false, 20, 15, 40, 30, false, rahmen), QStringLiteral("MMThumbgut.png"));
    schreibe(gut, damagedpictures::cutPng());
    ASSERT_FALSE(ladeBildInDib(nichts, gut));
    const QString grund = letzterLadefehler();
    EXPECT_EQ(ref(gut), QStringLiteral("<Fehler: Die Datei ") + gut + QStringLiteral(" kann nicht gelesen werden: ") + grund
                            + QLatin1Char('>'));
    EXPECT_EQ(ref(gut, false, 20, 15, 40, 30, false, rahmen),
              QStringLiteral("<Fehler: Die Datei ") + gut + QStringLiteral(" kann nicht gelesen werden: ") + grund
                  + QLatin1Char('>'));
    EXPECT_EQ(protokoll.dateien(), (QStringList{"gut.png", "MMThumbgut.png"}));
}

// A JPEG cut after its header is refused with the loader's words for a cut file, whether it is
// copied as it is or made smaller.
TEST_F(HtmlFiles, ACutJpegIsRefusedWithTheLoadersReason)
{
    ASSERT_TRUE(QDir().mkpath(prog + QStringLiteral("bilder")));
    const QString datei = prog + QStringLiteral("bilder/kaputt.jpg");
    ASSERT_TRUE(schreibeAbgeschnittenesJpeg(datei));
    const QString kopf = QStringLiteral("<Fehler: Die Datei ") + datei + QStringLiteral(" kann nicht gelesen werden: ");
    for (const bool verkleinern : {false, true}) {
        const QString r = ref(datei, verkleinern, 20, 15, 64, 48);
        ASSERT_TRUE(r.startsWith(kopf) && r.endsWith(QLatin1Char('>'))) << qPrintable(r);
        EXPECT_TRUE(r.mid(kopf.size()).startsWith(refusal::cutShort(QString()))) << qPrintable(r);
    }
}

// A page written on its own whose picture cannot be read, where a file it did not make stands
// under its copy's name: that file stays as it is, no copy is written under another name, and the
// page writer gets the loader's reason.
TEST_F(HtmlFiles, APageWrittenOnItsOwnLeavesAFileBesideItsUnreadablePictureAlone)
{
    const QString datei = prog + QStringLiteral("bilder/see.png");
    schreibe(datei, damagedpictures::cutPng());
    cDIBSection nichts;
    ASSERT_FALSE(ladeBildInDib(nichts, datei));
    const QString grund = letzterLadefehler();
    const QByteArray fremd = testfiles::readFile(bild(QStringLiteral("andere.png"), 40, 30, "PNG"));
    const QString kopie = aus + QStringLiteral("MMThumbsee.png");
    schreibe(kopie, fremd);
    const QStringList vorher = QDir(aus).entryList(QDir::Files);

    EXPECT_EQ(ref(datei, false, 20, 15, 40, 30, false, QString(), QStringLiteral("Lake,40,50,")),
              QStringLiteral("<Fehler: Die Datei ") + datei + QStringLiteral(" kann nicht gelesen werden: ") + grund
                  + QLatin1Char('>'));
    EXPECT_EQ(testfiles::readFile(kopie), fremd);
    EXPECT_EQ(QDir(aus).entryList(QDir::Files), vorher);
    EXPECT_TRUE(protokoll.dateien().isEmpty());
    EXPECT_TRUE(frageUi.fragen.isEmpty());
}

TEST_F(HtmlFiles, WithoutAWindowLayerTheQuestionGoesToTheMessageBox)
{
    setzeAlbumUi(nullptr);
    schreibe(prog + QStringLiteral("q/a.txt"), "neu-lang");
    schreibe(aus + QStringLiteral("a.txt"), "alt");
    meldungsAntworten = {meldung::JaAlle};
    EXPECT_EQ(ref(prog + QStringLiteral("q/a.txt")), QStringLiteral("a.txt"));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].style, meldung::JaNeinAlle);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Warnung"));
    EXPECT_EQ(protokoll.kopierAntwort, HtmlKopierAntwort::JaAlle);
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("a.txt")), QByteArray("neu-lang"));
}

} // namespace
