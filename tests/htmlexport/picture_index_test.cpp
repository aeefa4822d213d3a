// The picture index page on the album model, with real picture files and a recorder in place of
// the windows.

#include "generated_pages_fixture.h"

#include "album/album_files.h"
#include "common/cut_jpeg.h"
#include "common/record_compare.h"
#include "common/refusal_text.h"
#include "common/start_refusals.h"
#include "common/test_files.h"
#include "htmlexport/picture_index.h"
#include "picture/dib_section.h"
#include "picture/decoding_helper.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_parallel.h"
#include "picture/refusal_reasons.h"

#include <QBuffer>
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

// The quantisation tables of a JPEG file: they follow from the quality alone.
QByteArray quantisierung(const QByteArray &jpeg)
{
    QByteArray tabellen;
    // Skips the two bytes of the start marker. From here each segment is 0xFF, a marker byte and a
    // two-byte length, high byte first. The length counts its own two bytes, so the payload is
    // laenge - 2 bytes from i + 4, and the next segment begins at i + 2 + laenge.
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const uchar marke = uchar(jpeg[i + 1]);
        const int laenge = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        // After the start-of-scan marker come compressed data without segment lengths, so the walk
        // cannot go on past it.
        if (marke == 0xDA)
            break;
        // An encoder may write its tables in one segment or in several; the payloads are strung
        // together in file order, with the precision and number bytes kept in.
        if (marke == 0xDB)
            tabellen += jpeg.mid(i + 4, laenge - 2);
        i += 2 + laenge;
    }
    return tabellen;
}

// The tables to expect at quality q, taken from a blank 16 x 16 picture sent through encodeJpegTo.
// The picture's content has no influence on them, so a thumbnail's quality can be checked without
// writing table values into the tests.
QByteArray tabellenBeiQualitaet(int q)
{
    cDIBSection d;
    d.Create(16, 16);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(encodeJpegTo(d, q, b));
    return quantisierung(b.data());
}

// Tests follow one pattern: foto writes picture files, seiteMit puts records for them on a page,
// lauf runs the generator, and index with bilder, unterschriften and links reads the result back
// from the page records.
class PictureIndexTest : public GeneratedPagesTest {
protected:
    QString fotos;
    QString thumbs;
    // The status calls in the order they came: the text and its two numbers. Each lauf appends,
    // and SetUp does not empty the list.
    std::vector<std::tuple<QString, qint32, qint32>> status;

    void SetUp() override
    {
        GeneratedPagesTest::SetUp();
        Album.IndexBreite = 100;
        Album.IndexHoehe = 100;
        Album.IndexSpalten = 5;
        Album.IndexJpegQualitaet = 90;
        fotos = testfiles::folder(QStringLiteral("fotos"));
        // Emptied first, so that a picture left by an earlier test cannot stand in for one that a
        // test expects to be missing, such as fehlt.jpg.
        QDir(fotos).removeRecursively();
        QDir().mkpath(fotos);
        thumbs = prog + QStringLiteral("BildIndexThumps/");
        // Drops what setting up recorded, so that the calls found later come from the test itself.
        ui.calls.clear();
    }
    void TearDown() override
    {
        // The thread count outlives the test object; without this a count of 1 or 4 set in one
        // test would carry over into the next.
        picpar::setThreadCount(0);
        GeneratedPagesTest::TearDown();
    }

    // A picture file of one colour; Format "JPG" writes JPEG data whatever the name.
    QString foto(const QString &name, QColor farbe = Qt::red, QSize groesse = {64, 48}, const char *format = nullptr)
    {
        QImage bild(groesse, QImage::Format_RGB32);
        bild.fill(farbe);
        const QString pfad = fotos + name;
        // The name may hold a subfolder, as in "eins/a.jpg", and QImage::save creates no folders.
        QDir().mkpath(QFileInfo(pfad).path());
        // With a null format QImage::save chooses by the suffix: a1.jpg becomes JPEG and b5.png
        // PNG.
        EXPECT_TRUE(bild.save(pfad, format)) << qPrintable(pfad);
        return pfad;
    }
    static BildTyp bildAuf(const QString &datei, const QString &rahmen = QString())
    {
        BildTyp b;
        b.Datei = datei;
        b.Rahmenstring() = rahmen;
        // The 40 x 30 differs from the 100 x 100 of the index settings, so a thumbnail that took
        // over its source element's size would be noticed.
        b.Width = 40;
        b.Height = 30;
        return b;
    }
    // A page with the pictures, open without a window; with Schliessen saved and given up.
    int seiteMit(const QString &name, const std::vector<BildTyp> &bilder, bool Schliessen = false)
    {
        const int s = NeueSeite(name, false, true);
        EXPECT_GT(s, 0);
        SeiteTyp &p = Seitendaten[s];
        // Pictures count from 1; element 0 exists but stays unused. An empty list gives an upper
        // bound of 0, which bilder reads as no pictures.
        p.Bilder.redim(0, qint32(bilder.size()));
        for (std::size_t j = 0; j < bilder.size(); ++j)
            p.Bilder[qint32(j + 1)] = bilder[j];
        // The elements were written straight into the arrays, so the list has to be built anew
        // from them before the page is saved or used.
        BaueEbenenListe(s);
        if (Schliessen) {
            // NeueSeite has put the page at the end of the album, so its entry is the last one.
            Seiteneintrag &e = Album.Seiten[Album.Seitenanzahl];
            e.Datei = name + QStringLiteral(".apg");
            e.Verzeichnis = prog;
            // Saving must come before the slot is given up: from then on the file is the only
            // place the run can read these pictures from. The returned number then no longer
            // stands for this page.
            EXPECT_TRUE(SpeicherDatei(prog + e.Datei, s));
            gibLeseslotFrei(s);
        }
        Album.Geaendert = 0;
        return s;
    }
    Bildindexergebnis lauf(bool anDenAnfang = true, std::function<bool()> abbruch = {})
    {
        Bildindexbegleitung b;
        // The callback writes into the fixture, which outlives the call. An empty abbruch is
        // handed on as it is, for the runs that nobody cancels.
        b.status = [this](const QString &t, qint32 w, qint32 m) { status.emplace_back(t, w, m); };
        b.abgebrochen = std::move(abbruch);
        return ErzeugeBildindex(anDenAnfang, b);
    }
    // Looks the page up by name at each call, so it is meant for after a run.
    static const SeiteTyp &index() { return seite(QStringLiteral("BildIndex")); }
    static std::vector<const BildTyp *> bilder(const SeiteTyp &s)
    {
        // Pointers into the page's own array, in order of placement; a later run may resize that
        // array, so they are fetched anew after each run. Records with Frei set are not filtered
        // out.
        std::vector<const BildTyp *> b;
        // The array is asked for its bound only once it is known to be allocated, since a page
        // without pictures may have none.
        for (qint32 i = 1; s.Bilder.allocated && i <= s.Bilder.ubound(); ++i)
            b.push_back(&s.Bilder[i]);
        return b;
    }
    static std::vector<const TextTyp *> unterschriften(const SeiteTyp &s)
    {
        std::vector<const TextTyp *> u;
        for (const TextTyp *t : texte(s)) {
            // Captions are told by their wording, which keeps the heading and the template's own
            // text out of the list.
            if (t->Text == QLatin1String("zur Seite"))
                u.push_back(t);
        }
        return u;
    }
    static QStringList links(const SeiteTyp &s)
    {
        QStringList l;
        for (const BildTyp *b : bilder(s))
            l << b->Link;
        return l;
    }
    QStringList thumbnailDateien() const
    {
        // Sorted by name, so lists can be compared directly, and with hidden and system entries,
        // so a stray file would show up. A missing folder gives an empty list.
        return QDir(thumbs).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    }
};

TEST_F(PictureIndexTest, SevenPicturesFillTheGridWithLinkedThumbnailsAndCaptions)
{
    // Only the first picture gets a frame, of width 15; the other six show what becomes of an
    // empty frame string.
    const QString rahmen = QStringLiteral("15,40,60,255,None,1,");
    std::vector<BildTyp> eins, zwei;
    for (int i = 1; i <= 4; ++i)
        eins.push_back(bildAuf(foto(QStringLiteral("a%1.jpg").arg(i), QColor(40 * i, 0, 0)), i == 1 ? rahmen : QString()));
    for (int i = 5; i <= 7; ++i)
        zwei.push_back(bildAuf(foto(QStringLiteral("b%1.png").arg(i), QColor(0, 30 * i, 0))));
    // One page stays open and the other is only on disk, so the run has to collect pictures both
    // from memory and from a file.
    const int offen = seiteMit(QStringLiteral("p1"), eins);
    seiteMit(QStringLiteral("p2"), zwei, true);
    const int offeneSlots = slotAnzahl();

    ASSERT_EQ(lauf(true), Bildindexergebnis::Fertig);
    EXPECT_EQ(namen(), (Namen{"BildIndex", "p1", "p2"}));
    // The page read for the run was given up again; the open page stays.
    EXPECT_EQ(Album.Seiten[3].Fensterindex, 0);
    EXPECT_EQ(Album.Seiten[2].Fensterindex, offen);
    // Two more slots leave room for the new index page and one to read p2 in; more would mean that
    // slots pile up with the pages read.
    EXPECT_LE(slotAnzahl(), offeneSlots + 2);

    const SeiteTyp &s = index();
    const std::vector<const BildTyp *> b = bilder(s);
    const std::vector<const TextTyp *> u = unterschriften(s);
    ASSERT_EQ(b.size(), 7u);
    ASSERT_EQ(u.size(), 7u);
    // Columns start at 50 and rows at 100, each 150 apart: thumbnail size 100 plus a gap of 50.
    // Five fill the first row up to 50 + 4 * 150 = 650, and the sixth wraps round to (50, 250).
    const QPoint orte[] = {{50, 100}, {200, 100}, {350, 100}, {500, 100}, {650, 100}, {50, 250}, {200, 250}};
    for (int k = 0; k < 7; ++k) {
        const BildTyp &t = *b[k];
        EXPECT_EQ(QPoint(t.Left, t.Top), orte[k]) << k;
        EXPECT_EQ(QSize(t.Width, t.Height), QSize(100, 100));
        EXPECT_EQ(QSize(t.OriginalBreite, t.OriginalHoehe), QSize(100, 100));
        EXPECT_EQ(t.Frei, 0);
        // The caption starts right at the thumbnail's lower edge, Top plus its height of 100.
        EXPECT_EQ(QPoint(u[k]->Left, u[k]->Top), QPoint(t.Left, t.Top + 100)) << k;
        // The two links differ: the caption leads to the page the picture stands on, the thumbnail
        // to the source picture file.
        EXPECT_EQ(u[k]->Link, k < 4 ? QStringLiteral("p1") : QStringLiteral("p2"));
        EXPECT_EQ(u[k]->Schrift, Album.TextFormate.Text);
        EXPECT_EQ(QSize(u[k]->Width, u[k]->Height), gemessen(Album.TextFormate.Text, QStringLiteral("zur Seite")));
        const QString quelle = (k < 4 ? eins[k] : zwei[k - 4]).Datei;
        EXPECT_EQ(t.Link, quelle);
        EXPECT_EQ(t.Datei, thumbs + QStringLiteral("MMIndex") + bildindex::dateiname(quelle));
        // Each file is JPEG data of exactly the thumbnail's size at the album's quality.
        const QByteArray daten = testfiles::readFile(t.Datei);
        EXPECT_TRUE(daten.startsWith("\xFF\xD8")) << qPrintable(t.Datei);
        EXPECT_EQ(quantisierung(daten), tabellenBeiQualitaet(90));
        cDIBSection d;
        ASSERT_TRUE(decodeJpegFile(t.Datei, d));
        EXPECT_EQ(QSize(d.Width(), d.Height()), QSize(100, 100));
    }
    // The frame: width 6, the rest of the source's.
    EXPECT_EQ(b[0]->Rahmenstring(), QStringLiteral("6,40,60,255,None,1,"));
    // A source without a frame gets the same width 6, with None in the other five places.
    EXPECT_EQ(b[1]->Rahmenstring(), QStringLiteral("6,None,None,None,None,None,"));

    const std::vector<const TextTyp *> t = texte(s);
    const TextTyp *kopf = text(s, QStringLiteral("BildIndex"));
    ASSERT_TRUE(kopf);
    EXPECT_EQ(QPoint(kopf->Left, kopf->Top), QPoint(30, 30));
    EXPECT_EQ(kopf->Schrift, Album.TextFormate.Ueberschrift);
    EXPECT_EQ(QSize(kopf->Width, kopf->Height), gemessen(Album.TextFormate.Ueberschrift, QStringLiteral("BildIndex")));
    // A new page keeps the template's own text beside its texts.
    EXPECT_TRUE(text(s, QStringLiteral("Vorlagentext")));
    EXPECT_EQ(s.Titel, QStringLiteral("MirvoMirvo Seite vom Album Urlaub"));
    pruefeEbenen(s);
    const int slot = Album.Seiten[1].Fensterindex;
    EXPECT_EQ(SeitenStatusListe[slot].Geaendert, -1);
    EXPECT_EQ(ui.titel[slot], QStringLiteral("BildIndex"));
    EXPECT_EQ(ui.entfernen[slot], QStringLiteral("BildIndex entfernen"));
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("NeuZeichnen %1").arg(slot)));
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(std::get<0>(status.front()), QStringLiteral("Start Bildindex generieren ... "));
    EXPECT_EQ(std::get<0>(status.back()), QStringLiteral("Bildindex fertig"));
    // There was no earlier index page and each picture could be read, so the run had nothing to
    // ask or report.
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(PictureIndexTest, GridCellsFollowTheColumnCount)
{
    // k counts from 1. The column is (k - 1) modulo spalten and the row (k - 1) divided by
    // spalten; Left is column * (breite + 50) + 50 and Top is row * (hoehe + 50) + 100.
    struct Fall {
        qint64 k;
        qint32 spalten, breite, hoehe;
        qint64 left, top;
    };
    // The cases sit on the edges: the last cell of a row and the first of the next, column counts
    // of 0 and -3, which behave like 1, and a width of 0. For k = 7 with 3 columns and height 20,
    // the row is 2 and Top is 2 * 70 + 100 = 240.
    const Fall faelle[] = {
        {6, 5, 100, 100, 50, 250},   {5, 5, 100, 100, 650, 100},  {3, 1, 100, 100, 50, 400},
        {100, 100, 100, 100, 50 + 99 * 150, 100}, {101, 100, 100, 100, 50, 250},
        {2, 0, 100, 100, 50, 250},   {2, -3, 100, 100, 50, 250},  {7, 3, 0, 20, 50, 240},
    };
    for (const Fall &f : faelle) {
        const bildindex::Gitterplatz p = bildindex::gitterplatz(f.k, f.spalten, f.breite, f.hoehe);
        EXPECT_EQ(p.Left, f.left) << f.k << " " << f.spalten;
        EXPECT_EQ(p.Top, f.top) << f.k << " " << f.spalten;
    }
}

TEST_F(PictureIndexTest, WhichPicturesAreIndexedAndHowTheirFilesAreNamed)
{
    const QString gleich = foto(QStringLiteral("gleich.jpg"));
    const QString a1 = foto(QStringLiteral("eins/a.jpg"), Qt::blue);
    const QString a2 = foto(QStringLiteral("zwei/a.jpg"), Qt::green);
    BildTyp geloescht = bildAuf(foto(QStringLiteral("weg.jpg")));
    // -1 marks the picture as deleted on its page although its record and file are still there;
    // the index must pass over it.
    geloescht.Frei = -1;
    // Of these six only three count: the one under "Mamor" is left out while "mamor" is taken, so
    // upper and lower case matter, and the deleted and the missing picture drop out without a
    // message.
    seiteMit(QStringLiteral("s1"), {bildAuf(foto(QStringLiteral("Mamor/x.jpg"))), bildAuf(foto(QStringLiteral("mamor/y.jpg"))),
                                    geloescht, bildAuf(fotos + QStringLiteral("fehlt.jpg")), bildAuf(gleich), bildAuf(a1)});
    // Pictures on an index page are not indexed themselves, so nie.jpg must not turn up. The page
    // "bildindex" below differs in case and counts as an ordinary page.
    seiteMit(QStringLiteral("BildIndex"), {bildAuf(foto(QStringLiteral("nie.jpg")))});
    seiteMit(QStringLiteral("bildindex"), {bildAuf(gleich), bildAuf(a2)}, true);
    meldungsAntworten = {meldung::Ja};

    ASSERT_EQ(lauf(false), Bildindexergebnis::Fertig);
    ASSERT_EQ(meldungen.size(), 1u); // the question alone
    const SeiteTyp &s = index();
    EXPECT_EQ(links(s), (QStringList{fotos + "mamor/y.jpg", gleich, a1, gleich, a2}));
    QStringList seitenlinks;
    for (const TextTyp *u : unterschriften(s))
        seitenlinks << u->Link;
    EXPECT_EQ(seitenlinks, (QStringList{"s1", "s1", "s1", "bildindex", "bildindex"}));
    // One file for the picture placed twice, one each for the two a.jpg.
    EXPECT_EQ(thumbnailDateien(), (QStringList{"MMIndexa.jpg", "MMIndexa_2.jpg", "MMIndexgleich.jpg", "MMIndexy.jpg"}));
    // gleich.jpg stands on two pages and so has two thumbnails, both showing the same file.
    EXPECT_EQ(bilder(s)[1]->Datei, bilder(s)[3]->Datei);
    // The first a.jpg met keeps the plain name; the second, from another folder, gets _2.
    EXPECT_EQ(bilder(s)[2]->Datei, thumbs + "MMIndexa.jpg");
    EXPECT_EQ(bilder(s)[4]->Datei, thumbs + "MMIndexa_2.jpg");
    cDIBSection blau, gruen;
    ASSERT_TRUE(decodeJpegFile(thumbs + "MMIndexa.jpg", blau));
    ASSERT_TRUE(decodeJpegFile(thumbs + "MMIndexa_2.jpg", gruen));
    // Pixel bytes run blue, green, red, so [0] is blue and [1] green. JPEG is lossy, hence a
    // threshold in place of exactly 255.
    EXPECT_GT(blau.pixel(50, 50)[0], 200);
    EXPECT_GT(gruen.pixel(50, 50)[1], 200);
    // The page "BildIndex" already there was taken again and moved to the end.
    EXPECT_EQ(namen(), (Namen{"s1", "bildindex", "BildIndex"}));
}

TEST_F(PictureIndexTest, QualitySizeAndFormatOfTheThumbnailFiles)
{
    const QString png = foto(QStringLiteral("bunt.png"), Qt::yellow, {30, 20});
    const QString jpg = foto(QStringLiteral("foto.jpg"), Qt::cyan, {70, 50});
    seiteMit(QStringLiteral("s"), {bildAuf(png), bildAuf(jpg)});

    Album.IndexJpegQualitaet = 0;
    ASSERT_EQ(lauf(), Bildindexergebnis::Fertig);
    // A quality of 0 is replaced by 90, and the album keeps the new value, not only the files.
    EXPECT_EQ(Album.IndexJpegQualitaet, 90);
    const QByteArray pngDaten = testfiles::readFile(thumbs + "MMIndexbunt.png");
    // The thumbnail keeps the source's .png name but holds JPEG data.
    EXPECT_TRUE(pngDaten.startsWith("\xFF\xD8"));
    EXPECT_EQ(quantisierung(pngDaten), tabellenBeiQualitaet(90));

    // Width 0: the files at the source's own size, the elements 0 wide.
    meldungsAntworten = {meldung::Ja};
    Album.IndexBreite = 0;
    Album.IndexJpegQualitaet = 35;
    ASSERT_EQ(lauf(), Bildindexergebnis::Fertig);
    cDIBSection d;
    ASSERT_TRUE(decodeJpegFile(thumbs + "MMIndexfoto.jpg", d));
    EXPECT_EQ(QSize(d.Width(), d.Height()), QSize(70, 50));
    EXPECT_EQ(quantisierung(testfiles::readFile(thumbs + "MMIndexfoto.jpg")), tabellenBeiQualitaet(35));
    for (const BildTyp *b : bilder(index()))
        EXPECT_EQ(QSize(b->Width, b->Height), QSize(0, 100));
    // A usable quality is left as set.
    EXPECT_EQ(Album.IndexJpegQualitaet, 35);
}

TEST_F(PictureIndexTest, ManyCoresWriteTheSameFilesAsOne)
{
    std::vector<BildTyp> b;
    // Twelve colours and widths from 200 to 607 make each file's content its own, so swapped
    // results between threads would be seen, and the pictures take differing time.
    for (int i = 0; i < 12; ++i)
        b.push_back(bildAuf(foto(QStringLiteral("f%1.jpg").arg(i), QColor::fromHsv(i * 30, 200, 200), {200 + 37 * i, 150})));
    seiteMit(QStringLiteral("s"), b);
    // The run on one thread supplies the files that the later runs are compared with.
    picpar::setThreadCount(1);
    ASSERT_EQ(lauf(), Bildindexergebnis::Fertig);
    std::vector<QByteArray> einzeln;
    for (const QString &f : thumbnailDateien())
        einzeln.push_back(testfiles::readFile(thumbs + f));
    ASSERT_EQ(einzeln.size(), 12u);
    // On four threads; so where each picture's first read is refused for the time the others took
    // (it is read again alone), and where the system gives the run no thread.
    enum class Hindernis { Keins, ErstesLesenAbgelehnt, KeinFaden };
    for (const Hindernis h : {Hindernis::Keins, Hindernis::ErstesLesenAbgelehnt, Hindernis::KeinFaden}) {
        SCOPED_TRACE(int(h));
        // Without this the comparison could pass on files left by the run before.
        QDir(thumbs).removeRecursively();
        picpar::setThreadCount(4);
        // The seam is called from several threads at once, so the set of paths read is guarded.
        QMutex sperre;
        QSet<QString> gelesen;
        // Returning true makes the read fail with the reason in r; false lets it go ahead. Each
        // path is refused once, so the second attempt succeeds and the run must still deliver all
        // twelve files.
        if (h == Hindernis::ErstesLesenAbgelehnt)
            decodinghelper::setDecodeFaultSeam([&](const QString &pfad, refusal::Refusal &r) {
                QMutexLocker lock(&sperre);
                if (gelesen.contains(pfad))
                    return false;
                gelesen.insert(pfad);
                r = {refusal::Kind::TookTooLong, QStringLiteral("[Test] neben den anderen")};
                return true;
            });
        // Held in an optional so that it is in force only in the third case and, once made, until
        // the end of the loop pass, which covers the run.
        std::optional<StartRefusal> keinFaden;
        if (h == Hindernis::KeinFaden)
            keinFaden.emplace(std::initializer_list<workerthreads::Started>{workerthreads::Started::Thread});
        // The index page of the run before is still in the album, so each further run asks whether
        // to overwrite it.
        meldungsAntworten = {meldung::Ja};
        const Bildindexergebnis ergebnis = lauf();
        // Taken out before the assertion: a failing ASSERT leaves the test at once, and the seam
        // would be left holding references to the destroyed sperre and gelesen.
        decodinghelper::setDecodeFaultSeam({});
        ASSERT_EQ(ergebnis, Bildindexergebnis::Fertig);
        const QStringList dateien = thumbnailDateien();
        // Guards the indexing below. Both lists are sorted by name, so equal positions mean the
        // same picture.
        ASSERT_EQ(dateien.size(), 12);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(testfiles::readFile(thumbs + dateien[i]), einzeln[std::size_t(i)]) << qPrintable(dateien[i]);
    }
}

TEST_F(PictureIndexTest, PlaceInThePageList)
{
    struct Fall {
        Namen vorher;
        bool anDenAnfang;
        Namen nachher;
    };
    // The covers hold the outer places: at the start the index goes behind "Umschlag Vorne", at
    // the end before "Umschlag Hinten". So {"a", "Umschlag Hinten", "BildIndex"} with false
    // becomes a, BildIndex, Umschlag Hinten.
    const std::vector<Fall> faelle = {
        {{"a", "b"}, true, {"BildIndex", "a", "b"}},
        {{"Umschlag Vorne", "a"}, true, {"Umschlag Vorne", "BildIndex", "a"}},
        {{"a", "b"}, false, {"a", "b", "BildIndex"}},
        {{"a", "Umschlag Hinten"}, false, {"a", "BildIndex", "Umschlag Hinten"}},
        // An earlier index page moves from wherever it stands, and is not copied.
        {{"BildIndex", "a", "Umschlag Hinten"}, false, {"a", "BildIndex", "Umschlag Hinten"}},
        {{"a", "Umschlag Hinten", "BildIndex"}, false, {"a", "BildIndex", "Umschlag Hinten"}},
        {{"Umschlag Vorne", "a", "BildIndex"}, true, {"Umschlag Vorne", "BildIndex", "a"}},
        {{"BildIndex", "Umschlag Vorne"}, true, {"Umschlag Vorne", "BildIndex"}},
    };
    for (const Fall &f : faelle) {
        // Called by hand, so that each case begins with a fresh album; the framework's own calls
        // come on top, before the first case and after the last.
        SetUp();
        seiten(f.vorher);
        // Given in each case, but asked for only where an index page is already in the list.
        meldungsAntworten = {meldung::Ja};
        // EXPECT and not ASSERT, so that TearDown is still reached when a case fails.
        EXPECT_EQ(lauf(f.anDenAnfang), Bildindexergebnis::Fertig);
        EXPECT_EQ(namen(), f.nachher) << qPrintable(f.vorher.front()) << f.anDenAnfang;
        TearDown();
    }
}

TEST_F(PictureIndexTest, RegeneratingRebuildsThePageInPlace)
{
    const QString x = foto(QStringLiteral("x.jpg")), y = foto(QStringLiteral("y.jpg")), z = foto(QStringLiteral("z.jpg"));
    const int quelle = seiteMit(QStringLiteral("s"), {bildAuf(x), bildAuf(y), bildAuf(z)});
    ASSERT_EQ(lauf(), Bildindexergebnis::Fertig);
    const int slot = Album.Seiten[1].Fensterindex;
    // The user changes the earlier thumbnails; the page gets a search box.
    Seitendaten[slot].Bilder[1].Effektstring() = QStringLiteral("Lake, 40, 50,0,0,0");
    Seitendaten[slot].Bilder[1].LinkZiel = 2;
    // The search box stands for an element the run does not make itself; it has to survive
    // regeneration, unlike the texts.
    Seitendaten[slot].Suchmaschinen.redim(0, 1);
    BaueEbenenListe(slot);

    // Nein changes nothing.
    const AlbumTyp album = Album;
    // Copies of the whole album and page records, so that a change to any compared field after
    // Nein is noticed, not just one to the index page.
    const auto daten = Seitendaten;
    meldungsAntworten = {meldung::Nein};
    EXPECT_EQ(lauf(), Bildindexergebnis::Abgelehnt);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Index ist bereits erstellt.\rSoll er überschrieben werden?"));
    EXPECT_EQ(meldungen[0].style, meldung::JaNein | meldung::Ausruf);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Warnung"));
    EXPECT_SAME_RECORD(Album, album);
    EXPECT_SAME_RECORD(Seitendaten, daten);

    // Ja after a picture went: fresh records, the array ends at the new count.
    Seitendaten[quelle].Bilder[2].Frei = -1;
    meldungsAntworten = {meldung::Ja};
    ASSERT_EQ(lauf(), Bildindexergebnis::Fertig);
    // The page is rebuilt in the slot it already has, so an open index page stays open under the
    // same number.
    EXPECT_EQ(Album.Seiten[1].Fensterindex, slot);
    // The deleted y lay in the middle: z moves from third place to second, and no old third record
    // is left behind.
    EXPECT_EQ(links(Seitendaten[slot]), (QStringList{x, z}));
    EXPECT_TRUE(Seitendaten[slot].Bilder[1].Effektstring().isEmpty());
    EXPECT_EQ(Seitendaten[slot].Bilder[1].LinkZiel, 0);
    EXPECT_EQ(unterschriften(Seitendaten[slot]).size(), 2u);
    // The heading and two captions.
    EXPECT_EQ(texte(Seitendaten[slot]).size(), 3u); // the template's text went with the others
    EXPECT_EQ(boxen(Seitendaten[slot]).size(), 1u);
    pruefeEbenen(Seitendaten[slot]);

    // When no picture qualifies any more, the earlier thumbnails stay and the texts are rebuilt.
    Seitendaten[quelle].Bilder[1].Frei = -1;
    Seitendaten[quelle].Bilder[3].Frei = -1;
    meldungsAntworten = {meldung::Ja};
    ASSERT_EQ(lauf(), Bildindexergebnis::Fertig);
    EXPECT_EQ(links(Seitendaten[slot]), (QStringList{x, z}));
    // Only the heading is left: the captions went with the other texts, although the two
    // thumbnails are still there.
    ASSERT_EQ(texte(Seitendaten[slot]).size(), 1u);
    EXPECT_EQ(texte(Seitendaten[slot])[0]->Text, QStringLiteral("BildIndex"));
    // The files of earlier runs stay.
    EXPECT_EQ(thumbnailDateien().size(), 3);
}

TEST_F(PictureIndexTest, EmptyHeadingFormatGivesBlackNinePointArialTheCaptionsKeepTheirs)
{
    // The size of 0 marks the format as empty. The whole format is then replaced, so the green
    // colour and the font name given here must not show through.
    Album.TextFormate.Ueberschrift = SchriftFormat{0x00FF00, QStringLiteral("Liberation Serif"), 0, -1, -1, -1};
    // Also of size 0, but the captions take it unchanged; the replacement is for the heading
    // alone.
    Album.TextFormate.Text = SchriftFormat{0x0000FF, QString(), 0, 0, 0, 0};
    seiteMit(QStringLiteral("s"), {bildAuf(foto(QStringLiteral("x.jpg")))});
    ASSERT_EQ(lauf(), Bildindexergebnis::Fertig);
    const TextTyp *kopf = text(index(), QStringLiteral("BildIndex"));
    ASSERT_TRUE(kopf);
    EXPECT_EQ(kopf->Schrift, (SchriftFormat{0, QStringLiteral("Arial"), 9, 0, 0, -1}));
    ASSERT_EQ(unterschriften(index()).size(), 1u);
    EXPECT_EQ(unterschriften(index())[0]->Schrift, Album.TextFormate.Text);
}

TEST_F(PictureIndexTest, CancelLeavesTheAlbumAsItWasAndTheFilesWritten)
{
    std::vector<BildTyp> b;
    for (int i = 0; i < 6; ++i)
        b.push_back(bildAuf(foto(QStringLiteral("f%1.jpg").arg(i))));
    seiteMit(QStringLiteral("a"), b, true);
    // The earlier index page is there so that a cancelled run has something it could have moved or
    // changed.
    seiteMit(QStringLiteral("BildIndex"), {}, true);
    seiteMit(QStringLiteral("c"), {bildAuf(foto(QStringLiteral("c.jpg")))}, true);
    const AlbumTyp album = Album;
    // With one thread the copies and questions come in a fixed order, so the count of files at
    // each stopping point is certain.
    picpar::setThreadCount(1);

    // Cancelled while the pages are read (one question after each of the three), and after the
    // first and the third copy (one question before each).
    for (int nach : {1, 5, 7}) {
        QDir(thumbs).removeRecursively();
        int gefragt = 0;
        meldungsAntworten = {meldung::Ja};
        // Says yes from question number nach onwards. Questions 1 to 3 fall to the pages and
        // number 4 to the first copy, so stopping at 5 leaves one file and stopping at 7 leaves
        // three: nach - 4, or none while the pages are read.
        EXPECT_EQ(lauf(true, [&] { return ++gefragt >= nach; }), Bildindexergebnis::Abgebrochen) << nach;
        EXPECT_SAME_RECORD(Album, album) << nach;
        // All pages were closed before the run, so the slots used for reading must have been given
        // up on this way out too.
        EXPECT_FALSE(SindSeitenOffen()) << nach;
        EXPECT_EQ(thumbnailDateien().size(), std::max(0, nach - 4)) << nach;
        EXPECT_EQ(status.back(), std::make_tuple(QStringLiteral("Bildindex abgebrochen"), 0, -1));
    }
}

// A picture is told by its header, never by its name: good JPEGs named "echt.dat" and "foto" are
// indexed; damaged ones under those names, and a text that begins like a picture, are left out and
// named with the loader's reason.
TEST_F(PictureIndexTest, BrokenPicturesAndUnreadablePagesAreLeftOutAndNamedOnce)
{
    const QString gut = foto(QStringLiteral("gut.jpg"));
    QByteArray jpeg = testfiles::readFile(foto(QStringLiteral("ganz.jpg"), Qt::blue, {300, 200}));
    const QString kurz = testfiles::writeFile(fotos + "kurz.jpg", jpeg.left(jpeg.size() / 3));
    const QString unsinn = testfiles::writeFile(fotos + "unsinn.png", QByteArray(500, 'x'));
    const QString echt = testfiles::writeFile(fotos + "echt.dat", jpeg);
    const QString ohneEndung = testfiles::writeFile(fotos + "foto", jpeg);
    const QString kaputtDat = testfiles::writeFile(fotos + "kaputt.dat", abgeschnittenesJpeg());
    const QString kaputt = testfiles::writeFile(fotos + "kaputt", abgeschnittenesJpeg());
    const QString text = testfiles::writeFile(fotos + "BMW Angebot.txt", "BMW Angebot: 3er Touring, 41.900 Euro\n");
    // A header that declares a picture far beyond what the file holds.
    QByteArray riesig = jpeg;
    // Finds the baseline frame header. Counted from its marker, the height begins at byte 5 and
    // the width at byte 7, high byte first. With 0x7F there, the 300 x 200 picture declares 32556
    // x 32712.
    const qsizetype sof = riesig.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    riesig[sof + 5] = char(0x7F);
    riesig[sof + 7] = char(0x7F);
    const QString gross = testfiles::writeFile(fotos + "gross.jpg", riesig);
    // A folder whose name looks like a picture.
    QDir().mkpath(fotos + "ordner.jpg");
    seiteMit(QStringLiteral("s"), {bildAuf(kurz), bildAuf(gut), bildAuf(unsinn), bildAuf(gross), bildAuf(fotos + "ordner.jpg"),
                                   bildAuf(echt), bildAuf(kaputtDat), bildAuf(ohneEndung), bildAuf(kaputt), bildAuf(text)});
    // A page whose file is damaged, not loaded.
    seiteMit(QStringLiteral("kaputt"), {}, true);
    // Has to follow seiteMit, which writes a good page file under this name.
    testfiles::writeFile(prog + "kaputt.apg", "kaputt");

    ASSERT_EQ(lauf(), Bildindexergebnis::Fertig);
    EXPECT_EQ(links(index()), (QStringList{gut, echt, ohneEndung}));
    EXPECT_EQ(unterschriften(index()).size(), 3u);
    ASSERT_GE(meldungen.size(), 2u); // why the page cannot be read, then the summary
    const AufgezeichneteMeldung &m = meldungen.back();
    EXPECT_EQ(m.title, QStringLiteral("BildIndex"));
    EXPECT_EQ(m.style, meldung::Ausruf);
    EXPECT_TRUE(m.text.contains(QStringLiteral("\rkaputt\r"))) << qPrintable(m.text); // the page
    // Each picture left out on a line of its own, with the loader's reason.
    const QStringList zeilen = m.text.split(QChar(13));
    // Cuts the reason out of a line of the form "path (reason)". The " (" belongs to the match, so
    // that "kaputt" does not hit the line for "kaputt.dat". A path without a line gives an empty
    // text, which then fails the checks below.
    const auto grund = [&zeilen](const QString &datei) {
        for (const QString &z : zeilen) {
            if (z.startsWith(datei + QStringLiteral(" (")) && z.endsWith(QLatin1Char(')')))
                return z.mid(datei.size() + 2).chopped(1);
        }
        return QString();
    };
    for (const auto &[datei, art] : {std::pair{kaputtDat, refusal::Kind::CutShort}, {kaputt, refusal::Kind::CutShort},
                                     {unsinn, refusal::Kind::NotAPicture}, {text, refusal::Kind::NotAPicture}}) {
        refusal::Refusal r;
        EXPECT_TRUE(refusaltext::read(grund(datei), r)) << qPrintable(datei) << ": " << qPrintable(grund(datei));
        EXPECT_EQ(r.kind, art) << qPrintable(datei);
    }
    // For these three it is enough that a proper reason is given; its kind is left open.
    for (const QString &datei : {kurz, gross, fotos + "ordner.jpg"})
        EXPECT_TRUE(refusaltext::isWorded(grund(datei))) << qPrintable(datei) << ": " << qPrintable(grund(datei));
    EXPECT_FALSE(m.text.contains(gut + QStringLiteral(" (")));
    // A thumbnail takes over the source's name with whatever suffix it has or lacks, and none of
    // the pictures left out leaves a file behind.
    EXPECT_EQ(thumbnailDateien(), (QStringList{"MMIndexecht.dat", "MMIndexfoto", "MMIndexgut.jpg"}));
}

TEST_F(PictureIndexTest, PlantedLinksAreNeverWrittenThrough)
{
    const QString x = foto(QStringLiteral("x.jpg"));
    seiteMit(QStringLiteral("s"), {bildAuf(x)});
    const QString fremd = testfiles::writeFile(testfiles::folder("fremd") + "ziel.txt", "bleibt");
    QDir().mkpath(thumbs);
    // The link sits exactly where the thumbnail for x.jpg will be written.
    ASSERT_TRUE(QFile::link(fremd, thumbs + "MMIndexx.jpg"));
    ASSERT_EQ(lauf(), Bildindexergebnis::Fertig);
    EXPECT_EQ(testfiles::readFile(fremd), QByteArray("bleibt"));
    // The link has been replaced by a file of its own, not merely passed over.
    EXPECT_FALSE(QFileInfo(thumbs + "MMIndexx.jpg").isSymLink());
    EXPECT_TRUE(testfiles::readFile(thumbs + "MMIndexx.jpg").startsWith("\xFF\xD8"));

    // The folder itself a link to another folder: nothing is written there.
    QDir(thumbs).removeRecursively();
    const QString anderswo = testfiles::folder("anderswo");
    QDir(anderswo).removeRecursively();
    QDir().mkpath(anderswo);
    // The folder paths end in a slash, which the name of a link must not have.
    ASSERT_TRUE(QFile::link(anderswo.chopped(1), thumbs.chopped(1)));
    meldungsAntworten = {meldung::Ja};
    ASSERT_EQ(lauf(), Bildindexergebnis::Fertig);
    EXPECT_TRUE(QDir(anderswo).isEmpty());
    // The run still finishes, but x appears in the closing message as left out.
    EXPECT_TRUE(meldungen.back().text.contains(x));
    // Removes the link itself, not the folder it points to, so that no later test finds its
    // thumbnail folder redirected.
    EXPECT_TRUE(QFile::remove(thumbs.chopped(1)));
}

TEST_F(PictureIndexTest, ThumbnailsBeyondThePageAreLeftOutWithACount)
{
    Album.IndexBreite = 1;
    Album.IndexHoehe = 4096;
    Album.IndexSpalten = 1;
    const QString x = foto(QStringLiteral("x.jpg"));
    // The same picture nine times: with one column that makes nine rows.
    seiteMit(QStringLiteral("s"), std::vector<BildTyp>(9, bildAuf(x)));
    ASSERT_EQ(lauf(), Bildindexergebnis::Fertig);
    const std::vector<const BildTyp *> b = bilder(index());
    // Row r starts at (r - 1) * 4146 + 100; its caption 4096 below must still be a coordinate.
    ASSERT_EQ(b.size(), 7u);
    // Row 7 starts at 24976 and its caption at 29072. Row 8 would start at 29122, with its caption
    // at 33218, beyond the 32767 a signed 16-bit value can hold, so rows 8 and 9 drop out.
    EXPECT_EQ(b.back()->Top, 6 * 4146 + 100);
    // A top that had overflowed would come out negative.
    for (const TextTyp *u : unterschriften(index()))
        EXPECT_GT(u->Top, 0);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].text.startsWith(QStringLiteral("2 Bilder passen nicht mehr auf die Seite")));
}

TEST_F(PictureIndexTest, EveryGeneratorInTheDialogsOrder)
{
    seiten({QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3")});
    // The index goes to the front of the list first; the generators run after it then have to
    // place the contents page and the front cover ahead of it.
    EXPECT_EQ(lauf(true), Bildindexergebnis::Fertig);
    alleGeneratoren(true);
    EXPECT_EQ(namen(), (Namen{"Umschlag Vorne", "Inhalt", "BildIndex", "p1", "p2", "p3", "Suchen", "Umschlag Hinten"}));
    // Without any picture, the page holds its heading alone beside the template's text.
    EXPECT_TRUE(bilder(index()).empty());
    EXPECT_EQ(texte(index()).size(), 2u);
}

} // namespace
