/*
 * Follows page elements through copying and pasting: kopiere collects selected records of a page
 * slot into a ZwischenablageTyp, kodiere and dekodiere turn that into bytes and back, lege and
 * hole pass it through the system clipboard, and fuegeEin puts one entry of it into a page. The
 * record keeps a list of entries, each with a kind word and an index into that kind's own array,
 * and much of the testing guards this link. The pages, their changed marks and the album are
 * global state which the fixture fills anew for each test.
 */
#include "editing_fixture.h"

#include "editing/element_clipboard.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <random>

namespace {

// Kinds are given as plain words so that a test can also name ones that do not exist, such as
// "bild" in lower case. The order is kept, because the copy follows it.
std::vector<Elementname> auswahl(std::initializer_list<std::pair<const char *, int>> eintraege)
{
    std::vector<Elementname> v;
    for (const auto &[typ, nr] : eintraege)
        v.emplace_back(QString::fromLatin1(typ), nr);
    return v;
}

// Returns the stored items including entry 0, which is an unused placeholder; expected lists
// therefore begin with an empty word, and those of nummern with a 0.
QStringList typen(const ZwischenablageTyp &a)
{
    return QStringList(a.Typ.items.begin(), a.Typ.items.end());
}

std::vector<qint32> nummern(const ZwischenablageTyp &a)
{
    return a.Nr.items;
}

} // namespace

// The system clipboard belongs to the application and outlives a single test, so it is emptied
// here; otherwise the content of one test would still be there in the next.
class ElementClipboardTest : public EditingFixture {
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        EditingFixture::TearDown();
    }
};

TEST_F(ElementClipboardTest, CopyListsEachEntryByKindAndIndexInItsArray)
{
    const ZwischenablageTyp a = elementclipboard::kopiere(1, auswahl({{"Bild", 3}, {"Text", 1}, {"Bild", 5}}));
    EXPECT_EQ(typen(a), QStringList({"", "Bild", "Text", "Bild"}));
    // Entries count from 1, but the indices count from 0 and separately for each kind. The third
    // entry is the second picture copied, so it holds 1 and leads to Bilder[1].
    EXPECT_EQ(nummern(a), (std::vector<qint32>{0, 0, 0, 1}));
    ASSERT_EQ(a.Bilder.count(), 2);
    EXPECT_EQ(a.Bilder[0], Seitendaten[1].Bilder[3]);
    EXPECT_EQ(a.Bilder[1], Seitendaten[1].Bilder[5]);
    ASSERT_EQ(a.Texte.count(), 1);
    EXPECT_EQ(a.Texte[0], Seitendaten[1].Texte[1]);
    // The array of a kind that was not selected is not even allocated, so check that before
    // reading from it.
    EXPECT_FALSE(a.Panoramen.allocated);
    EXPECT_FALSE(a.Suchmaschinen.allocated);
}

TEST_F(ElementClipboardTest, CopyPassesOverRepeatedDeletedAndUnknownEntries)
{
    // A Frei of -1 marks a deleted record whose slot still exists in the array.
    Seitendaten[1].Bilder[2].Frei = -1;
    const ZwischenablageTyp a = elementclipboard::kopiere(
        1, auswahl({{"Bild", 3}, {"Bild", 2}, {"Bild", 3}, {"bild", 4}, {"Panorama", 1}, {"Text", 9}, {"Bild", 0}}));
    // Only the first "Bild 3" and "Panorama 1" remain. Picture 2 is deleted, "bild" is not a kind,
    // text 9 lies beyond the last, and slot 0 exists in the array but is no element. Entries
    // passed over leave no gap in the list.
    EXPECT_EQ(typen(a), QStringList({"", "Bild", "Panorama"}));
    EXPECT_EQ(nummern(a), (std::vector<qint32>{0, 0, 0}));
    EXPECT_EQ(a.Bilder.count(), 1);
}

TEST_F(ElementClipboardTest, RecordSurvivesEncoding)
{
    // One element of each kind the page holds, in an order unlike that of the page, so that
    // neither an array nor the sequence can get lost unnoticed.
    const ZwischenablageTyp a = elementclipboard::kopiere(
        1, auswahl({{"Suchmaschine", 1}, {"Text", 2}, {"Panorama", 1}, {"Bild", 4}}));
    const std::optional<ZwischenablageTyp> b = elementclipboard::dekodiere(elementclipboard::kodiere(a));
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, a);
}

// Bytes of our type that do not decode whole give nothing.
TEST_F(ElementClipboardTest, DamagedRecordGivesNothing)
{
    const ZwischenablageTyp gut = elementclipboard::kopiere(1, auswahl({{"Bild", 1}, {"Text", 2}}));
    const QByteArray bytes = elementclipboard::kodiere(gut);
    // Each shorter length is tried, down to no bytes at all.
    for (qsizetype n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(elementclipboard::dekodiere(bytes.left(n))) << "cut at " << n;
    // One byte too many is refused as well: the record has to use up the input exactly.
    EXPECT_FALSE(elementclipboard::dekodiere(bytes + '\0'));

    // Alters a good record before encoding it, so the bytes are well formed and only the check of
    // the contents can refuse them. The good record has entry 1 for Bilder[0] and entry 2 for
    // Texte[0].
    const auto geaendert = [&](auto aendern) {
        ZwischenablageTyp a = gut;
        aendern(a);
        return elementclipboard::dekodiere(elementclipboard::kodiere(a));
    };
    EXPECT_FALSE(geaendert([](ZwischenablageTyp &a) { a.Nr[2] = 1; }));             // beyond Texte
    EXPECT_FALSE(geaendert([](ZwischenablageTyp &a) { a.Nr[1] = -1; }));
    EXPECT_FALSE(geaendert([](ZwischenablageTyp &a) { a.Typ[1] = QStringLiteral("bild"); }));
    EXPECT_FALSE(geaendert([](ZwischenablageTyp &a) { a.Typ[0] = QStringLiteral("Bild"); }));
    // Both lists need the same bounds; here Nr ends at 1 while Typ still ends at 2.
    EXPECT_FALSE(geaendert([](ZwischenablageTyp &a) { a.Nr.redimPreserve(1); }));
    // Agreeing with each other is not enough, since both lists must also start at 0.
    EXPECT_FALSE(geaendert([](ZwischenablageTyp &a) { a.Typ.lower = 1; a.Nr.lower = 1; }));
    EXPECT_FALSE(geaendert([](ZwischenablageTyp &a) { a.Nr.clear(); }));
    // Entry 1 still points to Bilder[0], which is gone.
    EXPECT_FALSE(geaendert([](ZwischenablageTyp &a) { a.Bilder.clear(); }));
    // An empty entry points nowhere and is allowed.
    EXPECT_TRUE(geaendert([](ZwischenablageTyp &a) { a.Typ[2].clear(); a.Nr[2] = 77; }));
}

TEST_F(ElementClipboardTest, RandomlyChangedBytesNeverCrash)
{
    const QByteArray bytes =
        elementclipboard::kodiere(elementclipboard::kopiere(1, auswahl({{"Panorama", 1}, {"Bild", 1}, {"Text", 1}})));
    // The fixed seed makes the changes the same in each run, so a failure can be repeated.
    std::mt19937 zufall(26);
    for (int runde = 0; runde < 300; ++runde) {
        QByteArray b = bytes;
        for (int k = 0; k < 4; ++k)
            b[std::uniform_int_distribution<qsizetype>(0, b.size() - 1)(zufall)] = char(zufall());
        // Some damage falls on plain field values and still decodes, so success is allowed here
        // and only its consistency is checked.
        if (const auto a = elementclipboard::dekodiere(b)) {
            // Whatever decodes names only records it carries.
            for (qint32 i = 1; i <= a->anzahl(); ++i) {
                // An entry with an empty kind word yields no kind and is skipped, since its index
                // means nothing.
                if (const auto art = elementartAusTyp(a->Typ[i])) {
                    EXPECT_TRUE(mitElementfeld(*a, *art, [n = a->Nr[i]](const auto &f) { return f.contains(n); }));
                }
            }
        }
    }
}

TEST_F(ElementClipboardTest, SystemClipboardCarriesRecordTextsAndFirstPicture)
{
    Seitendaten[1].Texte[1].Text = QStringLiteral("Zeile eins\r\nZeile zwei");
    const QString datei = prog + QStringLiteral("foto.png");
    Seitendaten[1].Bilder[4].Datei = datei;
    QImage bild(7, 5, QImage::Format_RGB32);
    bild.fill(qRgb(200, 30, 40));
    ASSERT_TRUE(bild.save(datei));
    // Picture 4 stands before picture 1 in the selection, so "first" means the order of selection
    // and not the number on the page.
    const ZwischenablageTyp a =
        elementclipboard::kopiere(1, auswahl({{"Text", 1}, {"Bild", 4}, {"Text", 2}, {"Bild", 1}}));
    ASSERT_TRUE(elementclipboard::lege(a));

    EXPECT_TRUE(elementclipboard::hatElemente());
    const std::optional<ZwischenablageTyp> b = elementclipboard::hole();
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, a);
    // Texts are joined with a line feed in the order of selection, and the CR LF inside the first
    // one becomes a plain line feed.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Zeile eins\nZeile zwei\nText 2"));

    // The picture is read as it is copied, never when another program asks for it.
    ASSERT_TRUE(QFile::remove(datei));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());
    const QImage geholt = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(geholt.isNull());
    EXPECT_EQ(geholt.size(), QSize(7, 5));
    // PNG stores pixels without loss, so the colour can be compared exactly.
    EXPECT_EQ(geholt.pixel(3, 2), qRgb(200, 30, 40));
}

// The first picture that is there and gives no picture is named with why; one that is had, and
// one that is missing, are not.
TEST_F(ElementClipboardTest, APictureThatCouldNotBeHadIsNamedWithWhy)
{
    const QString gut = prog + QStringLiteral("gut.png");
    QImage bild(4, 3, QImage::Format_RGB32);
    bild.fill(Qt::green);
    ASSERT_TRUE(bild.save(gut));
    const QString kaputt = prog + QStringLiteral("kaputt.png");
    QFile f(kaputt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is text, so the file exists and can be opened, yet
    // decoding it fails.
    f.write("kein Bild, nur Text");
    f.close();
    struct Fall {
        QString datei;
        bool genannt;
    };
    for (const Fall &fall : {Fall{gut, false}, Fall{prog + QStringLiteral("fehlt.png"), false}, Fall{kaputt, true}}) {
        SCOPED_TRACE(fall.datei.toStdString());
        Seitendaten[1].Bilder[4].Datei = fall.datei;
        // Starts out filled, so that an empty value afterwards proves lege has reset it and not
        // merely left it alone.
        std::optional<elementclipboard::Bildfehler> ohneBild = elementclipboard::Bildfehler{};
        // lege succeeds in all three cases: a picture that cannot be had does not stop the
        // elements themselves from being copied.
        ASSERT_TRUE(elementclipboard::lege(elementclipboard::kopiere(1, auswahl({{"Bild", 4}})), &ohneBild));
        EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->hasImage(), fall.datei == gut);
        ASSERT_EQ(ohneBild.has_value(), fall.genannt);
        if (fall.genannt) {
            EXPECT_EQ(ohneBild->Datei, kaputt);
            EXPECT_EQ(ohneBild->Grund.kind, refusal::Kind::NotAPicture);
        }
    }
}

TEST_F(ElementClipboardTest, ForeignOrDamagedClipboardContentGivesNothing)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("Hallo"));
    EXPECT_FALSE(elementclipboard::hatElemente());
    EXPECT_FALSE(elementclipboard::hole());

    // The clipboard takes ownership of the object in setMimeData, so it must not be deleted here.
    auto *daten = new QMimeData;
    daten->setData(elementclipboard::mimeTyp(), QByteArray("\x01\x00\xff\xff\xff\x7f\x00\x00\x00\x00", 10));
    QGuiApplication::clipboard()->setMimeData(daten);
    // hatElemente answers by the presence of our type alone and does not decode. A true answer is
    // no promise that hole returns something, so callers have to check both.
    EXPECT_TRUE(elementclipboard::hatElemente());
    EXPECT_FALSE(elementclipboard::hole());
}

TEST_F(ElementClipboardTest, CopiesWithoutTextsOrPicturesOfferNeither)
{
    ASSERT_TRUE(elementclipboard::lege(elementclipboard::kopiere(1, auswahl({{"Panorama", 1}}))));
    const QMimeData *daten = QGuiApplication::clipboard()->mimeData();
    EXPECT_FALSE(daten->hasText());
    EXPECT_FALSE(daten->hasImage());
}

TEST_F(ElementClipboardTest, EntryGoesIntoTheSlotInsertingTakesAndMarksPageAndAlbum)
{
    Seitendaten[1].Bilder[5].Frei = -1;
    // Entry 1 is the text and entry 2 the picture; these are the numbers fuegeEin takes as its
    // last argument.
    ZwischenablageTyp a = elementclipboard::kopiere(1, auswahl({{"Text", 2}, {"Bild", 4}}));
    a.Bilder[0].Frei = -1; // whatever the copy says, the new element is live

    // Another page: its first records.
    EXPECT_EQ(elementclipboard::fuegeEin(2, a, 1), 1);
    // The return value is the new element's number within its own kind, so the picture gets 1 as
    // well although a text was inserted before it.
    EXPECT_EQ(elementclipboard::fuegeEin(2, a, 2), 1);
    EXPECT_EQ(Seitendaten[2].Texte[1], Seitendaten[1].Texte[2]);
    EXPECT_EQ(Seitendaten[2].Bilder[1].Left, 40);
    EXPECT_EQ(Seitendaten[2].Bilder[1].Frei, 0);
    // Only the page that receives the element is marked as changed; the page it was copied from
    // stays unmarked.
    EXPECT_EQ(SeitenStatusListe[2].Geaendert, -1);
    EXPECT_EQ(SeitenStatusListe[1].Geaendert, 0);
    EXPECT_EQ(Album.Geaendert, -1);

    // The same page: the deleted picture's slot is taken again.
    EXPECT_EQ(elementclipboard::fuegeEin(1, a, 2), 5);
    EXPECT_EQ(Seitendaten[1].Bilder[5].Left, 40);
    EXPECT_EQ(Seitendaten[1].Bilder[5].Frei, 0);

    // Element numbers start at 1, which leaves 0 free to mean that nothing was inserted. The copy
    // has entries 1 and 2 only, and there is no page slot 7.
    EXPECT_EQ(elementclipboard::fuegeEin(1, a, 0), 0);
    EXPECT_EQ(elementclipboard::fuegeEin(1, a, 3), 0);
    EXPECT_EQ(elementclipboard::fuegeEin(7, a, 1), 0);
}
