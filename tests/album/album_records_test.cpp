/*
 * Checks that album records survive the trip into bytes and back, and that the bytes keep their
 * exact layout. Some tests fill records with running values, write them with RecordWriter, read
 * them with RecordReader and compare; others hold the output against sizes and byte strings worked
 * out by hand. The later tests follow file names with letters outside Windows-1252: the field
 * itself gets '?' for such a letter, while the whole name travels in a reserved text, from which
 * reading restores it.
 */
#include "album/album_records.h"
#include "common/record_compare.h"
#include "platform/cp1252.h"

#include <QByteArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

namespace {

// Blanks and bars only group the digits by field and are taken out before decoding, so "05 00 |
// 41" gives three bytes.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(QByteArray(h).replace(' ', "").replace('|', ""));
}

// A writer error is recorded with EXPECT because ASSERT cannot stand in a function that returns a
// value; the bytes written so far still go back to the caller.
template <class R>
QByteArray encode(const R &r)
{
    RecordWriter w;
    w.write(r);
    EXPECT_TRUE(w.ok()) << qPrintable(w.error());
    return w.bytes();
}

// Gives every field of a record a value of its own: numbers count up, strings carry the count
// and umlauts, every dynamic array gets two elements with a lower bound of 0.
class Filler {
public:
    int n = 0;
    // The first count gives 7 - 20000 = -19993, so the sign bit is exercised as well.
    void operator()(qint16 &v) { v = qint16(++n * 7 - 20000); }
    // The first count gives -49899997, which does not fit in 16 bits, so a field cut short on the
    // way would show. The product stays inside qint32 up to a count of 21474.
    void operator()(qint32 &v) { v = qint32(++n) * 100003 - 50000000; }
    // A quarter is exact in binary, so values such as 3.25 can be compared for equality after the
    // round trip.
    void operator()(float &v) { v = float(++n) + 0.25f; }
    // All these letters, the euro sign included, exist in Windows-1252, so the text loses nothing
    // when written.
    void operator()(QString &v) { v = QStringLiteral("Feld %1 äöüß ÄÖÜ €").arg(++n); }
    template <class T>
    void operator()(DynArray<T> &a)
    {
        a.redim(0, 1);
        for (auto &e : a.items)
            (*this)(e);
    }
    template <class T, std::size_t N>
    void operator()(std::array<T, N> &a)
    {
        for (auto &e : a)
            (*this)(e);
    }
    // The decltype return type takes this overload out of the choice for types without a fields()
    // that accepts the filler. A record hands its fields back to the filler, which is how nested
    // records and arrays are reached.
    template <class R>
    auto operator()(R &r) -> decltype(r.fields(*this), void()) { r.fields(*this); }
};

// Each call starts a new Filler at 0, so two calls for the same type give equal records.
template <class R>
R filled()
{
    R r{};
    Filler f;
    f(r);
    return r;
}

// Writes a filled record, reads it into an empty one and writes that again. Comparing both the
// records and the two byte strings catches a value lost in reading as well as one written
// differently the second time.
template <class R>
void expectRoundTrip()
{
    const R original = filled<R>();
    const QByteArray bytes = encode(original);
    RecordReader reader(bytes);
    R back{};
    ASSERT_TRUE(reader.read(back)) << qPrintable(reader.error());
    // Bytes left over would mean that the reader takes less than the writer puts out.
    EXPECT_TRUE(reader.atEnd());
    EXPECT_SAME_RECORD(back, original);
    EXPECT_EQ(encode(back), bytes);
    // Guards the test itself: if filling changed nothing, an empty record would pass the
    // comparisons above without proving anything.
    EXPECT_FALSE(R{} == original);
}

template <class R>
class RecordRoundTrip : public ::testing::Test {};

using AllRecords = ::testing::Types<TextFormate, Seiteneintrag, Dateikopf, ReserveBlock, NavigationTyp, BildTyp,
                                    TextTyp, SuchmaschineTyp, PanoramaBildTyp, PanoramaTyp, EbenenEintrag, SeiteTyp,
                                    SeiteAltTyp, AlbumTyp>;
// The test below runs once for each type in the list, so a new record type is covered only after
// it is added there.
TYPED_TEST_SUITE(RecordRoundTrip, AllRecords);

TYPED_TEST(RecordRoundTrip, EveryFieldComesBackAndEncodesTheSameBytes)
{
    expectRoundTrip<TypeParam>();
}

TEST(RecordSizes, EmptyRecordsHaveTheSizesOfTheLayout)
{
    // Sums of the field sizes of the layout tables: a String or an undimensioned array is 2 bytes,
    // Integer 2, Long 4, SchriftFormat 14 + 2.
    const qint64 schrift = 4 + 2 + 4 + 2 + 2 + 2;
    // Four bytes, seven empty strings of 2 bytes, four more bytes and a font of 16: 4 + 14 + 4 +
    // 16 = 38.
    const qint64 reserve = 2 + 2 + 7 * 2 + 2 + 2 + schrift;
    EXPECT_EQ(reserve, 38);
    EXPECT_EQ(encode(ReserveBlock{}).size(), reserve);
    EXPECT_EQ(encode(ReserveTexteBlock{}).size(), reserve - schrift);
    // Compares the bytes and not just the length, so the defaults must be zero too.
    EXPECT_EQ(encode(Seiteneintrag{}), QByteArray(8, '\0'));
    EXPECT_EQ(encode(EbenenEintrag{}).size(), 4 + 2);
    EXPECT_EQ(encode(NavigationTyp{}).size(), 3 * 2 + 4 + 6 * 4 + reserve);
    EXPECT_EQ(encode(BildTyp{}).size(),
              4 * 2 + 2 + 2 + 3 * 2 + 2 + 2 + 2 * 2 + 4 + 4 + 2 * 4 + 4 + 2 * 4 + reserve);
    // The sum is 64. A text adds the full reserve and comes to 102 bytes; a search box has the
    // reserve without its font and comes to 86.
    const qint64 text = 4 * 2 + 2 + 2 + 3 * 2 + schrift + 2 + 4 + 4 + 4 + 4 + 4 + 2 * 4;
    EXPECT_EQ(encode(TextTyp{}).size(), text + reserve);
    EXPECT_EQ(encode(SuchmaschineTyp{}).size(), text + reserve - schrift);
    const qint64 panoBild = 2 + 2 + 5 * 22 + 2 + 2 + 2 + 4 * 4 + 7 * 4 + reserve;
    EXPECT_EQ(panoBild, 202);
    EXPECT_EQ(encode(PanoramaBildTyp{}).size(), panoBild);
    // The 21 pictures are a fixed array and are written even when empty: 21 * 202 = 4242 of the
    // 4330 bytes.
    EXPECT_EQ(encode(PanoramaTyp{}).size(), 4 * 2 + 2 + 3 * 2 + 2 + 2 + 21 * panoBild + 2 + 4 + 6 * 4 + reserve);
    // Empty strings and undimensioned arrays are the shortest form of their fields, so the
    // smallest size of a record is the size of its empty encoding.
    EXPECT_EQ(RecordMinSize::of<PanoramaTyp>(), encode(PanoramaTyp{}).size());
}

TEST(RecordLayout, FontAndStackingListAsDocumented)
{
    SchriftFormat f;
    f.Farbe = 0x800000;
    f.Name = QStringLiteral("Arial");
    f.Groesse = 14;
    f.Fett = -1;
    // Numbers stand with the low byte first, so 0x800000 becomes 00 00 80 00. A string is a
    // two-byte length and its letters without a terminator, and a flag of -1 is FF FF.
    EXPECT_EQ(encode(f), hex("00 00 80 00 | 05 00 41 72 69 61 6C | 0E 00 00 00 | FF FF | 00 00 | 00 00"));

    DynArray<EbenenEintrag> ebenen;
    ebenen.redim(0, 1);
    // Element 0 keeps its defaults and shows up below as six zero bytes: a four-byte number and an
    // empty string.
    ebenen[1] = {1, QStringLiteral("bild")};
    RecordWriter w;
    w(ebenen);
    // A dimensioned array starts with a two-byte 1, then the element count 2 and the lower bound 0
    // in four bytes each, then the elements without gaps.
    EXPECT_EQ(w.bytes(), hex("01 00 | 02 00 00 00 | 00 00 00 00 | 00 00 00 00 00 00 | 01 00 00 00 04 00 62 69 6C 64"));
}

// The numbers set here differ from field to field, so two exchanged fields would change the bytes.
// Fields left alone must appear as zeros in their places.
TEST(RecordLayout, PictureFieldsStandInTheirOrder)
{
    BildTyp b;
    b.Top = 1;
    b.Left = 2;
    b.Width = 3;
    b.Height = 4;
    b.Datei = QStringLiteral("ä");
    b.Frei = -1;
    b.Link = QStringLiteral("<vor>");
    b.Proportional = -1;
    b.OriginalBreite = 5;
    b.OriginalHoehe = 6;
    b.Originalgroesse = -1;
    b.Ebene = 7;
    b.DarstellBreite = 8;
    b.DarstellHoehe = 9;
    b.LinkZiel = 2;
    // Rahmenstring() and Effektstring() give references into the reserve block: "R" and "E" come
    // out as the first two of its seven strings.
    b.Rahmenstring() = QStringLiteral("R");
    b.Effektstring() = QStringLiteral("E");
    // Puts 0A000000 into the last 16 bytes and so pins the font to the end of the reserve.
    b.Reserveblock.ReserveSchrift.Groesse = 10;
    EXPECT_EQ(encode(b), hex("0100 0200 0300 0400 | 0100 E4 | FFFF | 0000 0000 0000 | 0500 3C766F723E | FFFF | 0500 0600"
                             "| FFFFFFFF | 07000000 | 08000000 | 09000000 | 02000000 | 00000000 00000000"
                             "| 0000 0000 | 0100 52 | 0100 45 | 0000 0000 0000 0000 0000 | 0000 0000"
                             "| 00000000 0000 0A000000 0000 0000 0000"));
}

TEST(RecordLayout, TextAndSearchBoxShareTheirHead)
{
    TextTyp t = filled<TextTyp>();
    SuchmaschineTyp s;
    s.Top = t.Top;
    s.Left = t.Left;
    s.Width = t.Width;
    s.Height = t.Height;
    s.Text = t.Text;
    s.Frei = t.Frei;
    s.Reserve1 = t.Reserve1;
    s.Reserve2 = t.Reserve2;
    s.Reserve3 = t.Reserve3;
    s.Schrift = t.Schrift;
    s.Link = t.Link;
    s.Ebene = t.Ebene;
    s.Groessenverhalten = t.Groessenverhalten;
    s.UmbruchImWort = t.UmbruchImWort;
    s.LinkZiel = t.LinkZiel;
    s.Tagestipp = t.Tagestipp;
    s.Reserve4 = t.Reserve4;
    s.Reserve5 = t.Reserve5;
    // The casts copy only the part that both reserve blocks have in common. The font in the text's
    // block has no counterpart in the search box and stays behind.
    static_cast<ReserveTexteBlock &>(s.Reserveblock) = static_cast<const ReserveTexteBlock &>(t.Reserveblock);
    const QByteArray textBytes = encode(t);
    const QByteArray boxBytes = encode(s);
    // The box must equal the start of the text byte for byte; what the text has beyond it is the
    // font of its reserve.
    EXPECT_EQ(textBytes.left(boxBytes.size()), boxBytes);
    EXPECT_EQ(t.Anzeigetext(), t.Reserveblock.ReserveText1);
    EXPECT_EQ(t.Tippliste(), t.Reserveblock.ReserveText2);
}

TEST(RecordLayout, FormerPageLayoutIsTheHeadOfAPage)
{
    SeiteTyp seite = filled<SeiteTyp>();
    SeiteAltTyp alt;
    alt.Hintergrund = seite.Hintergrund;
    alt.Hintergrundfarbe = seite.Hintergrundfarbe;
    alt.Navigation = seite.Navigation;
    alt.Panoramen = seite.Panoramen;
    alt.Bilder = seite.Bilder;
    alt.Texte = seite.Texte;
    alt.Musik = seite.Musik;
    const QByteArray altBytes = encode(alt);
    // The fields of the former page come first in the present one, so its encoding must be a
    // prefix of the longer one.
    EXPECT_EQ(encode(seite).left(altBytes.size()), altBytes);

    RecordReader r(altBytes);
    SeiteAltTyp back;
    ASSERT_TRUE(r.read(back));
    EXPECT_SAME_RECORD(back, alt);
}

TEST(RecordLayout, AlbumStartsWithNameAndPageList)
{
    AlbumTyp a;
    a.Name = QStringLiteral("Reise");
    // Page numbers start at 1. Element 0 exists but is no page, which is why two elements go with
    // a Seitenanzahl of 1.
    a.Seiten.redim(0, 1);
    a.Seiten[1].Name = QStringLiteral("S");
    a.Seiten[1].Fensterindex = 3;
    a.Seitenanzahl = 1;
    a.Geaendert = -1;
    a.MenueHover = 0xFFFFFF;
    const QByteArray bytes = encode(a);
    // Only the two ends are compared. The eight zero bytes after the array head are the unused
    // element 0, and the entry of page 1 follows with its name and Fensterindex 3.
    EXPECT_TRUE(bytes.startsWith(hex("0500 5265697365 | 0100 02000000 00000000 | 0000 0000 0000 0000"
                                     "| 0100 53 0000 0000 0300 | 0100 | FFFF")));
    EXPECT_TRUE(bytes.endsWith(hex("00000000 00000000 FFFFFF00")));
}

} // namespace

TEST(RecordCompare, NamesTheFirstDifferingFieldByItsPath)
{
    // Changes deep inside the album record, through a dynamic array, the text fields shared with
    // the search box and a fixed array; the comparison names the first in file order.
    const AlbumTyp original = filled<AlbumTyp>();
    // The path text breaks off before or inside the expected value, since that value depends on
    // how far the Filler had counted.
    struct Case {
        std::function<void(AlbumTyp &)> change;
        const char *path;
    } cases[] = {
        {[](AlbumTyp &a) { a.Seitenvorlage.Bilder[1].Reserveblock.ReserveText1 = QStringLiteral("Rahmen"); },
         "Seitenvorlage.Bilder[1].Reserveblock.ReserveText1: actual \"Rahmen\", expected \"Feld "},
        {[](AlbumTyp &a) { a.Umschlagvorlage.Suchmaschinen[0].UmbruchImWort = 7; },
         "Umschlagvorlage.Suchmaschinen[0].UmbruchImWort: actual 7, expected "},
        {[](AlbumTyp &a) { a.Seitenvorlage.Panoramen[1].Bilder[20].HotspotZiel[10] = 3; },
         "Seitenvorlage.Panoramen[1].Bilder[20].HotspotZiel[10]: actual 3, expected "},
        {[](AlbumTyp &a) { a.Seitenvorlage.Texte.redimPreserve(2); },
         "Seitenvorlage.Texte: actual dimensioned 0 to 2, expected dimensioned 0 to 1"},
        {[](AlbumTyp &a) { a.MenueHover = 0; }, "MenueHover: actual 0, expected "},
    };
    for (const Case &c : cases) {
        // A fresh copy for every case, so that each comparison meets one change only.
        AlbumTyp changed = original;
        c.change(changed);
        // Called directly and not through EXPECT_SAME_RECORD, because here the comparison has to
        // fail and its message is what is tested.
        const ::testing::AssertionResult r = recordtest::sameRecord("changed", "original", changed, original);
        EXPECT_FALSE(r) << c.path;
        EXPECT_NE(std::string(r.message()).find(std::string("first differing field ") + c.path), std::string::npos)
            << r.message();
    }
    EXPECT_SAME_RECORD(AlbumTyp(original), original);
}

// A picture named in letters Windows-1252 does not have keeps its whole name through every
// record file (page, template, undo step, clipboard): the file field as older readers wrote it,
// the whole path in a reserved text.
TEST(PictureFileNames, ANameOutsideTheCodePageComesBackWhole)
{
    // The third path holds a percent sign and letters the code page does have. The whole form uses
    // percent escapes, so a plain '%' must come back as itself.
    for (const QString &pfad : {QStringLiteral("/home/anna/Bilder/Ωmega_Sturm.jpg"), QStringLiteral("/home/anna/Лес.jpg"),
                                QStringLiteral("/home/anna/Bilder 100%/Grüße €/Ωmega.jpg")}) {
        BildTyp b;
        b.Datei = pfad;
        // Occupies a reserved text, which must come back untouched beside the whole name.
        b.Rahmenstring() = QStringLiteral("2,50,50,0,None,1,");
        EXPECT_TRUE(RecordEncodingCheck::of(b).empty()) << qPrintable(pfad);
        const QByteArray bytes = encode(b);
        RecordReader r(bytes);
        BildTyp zurueck;
        ASSERT_TRUE(r.read(zurueck));
        // The reserved texts are as before too: the whole form appears in the bytes, not in the
        // record that was read.
        EXPECT_EQ(zurueck, b) << qPrintable(pfad);
        // The same file again when written anew.
        EXPECT_EQ(encode(zurueck), bytes);
        // What an older reader sees: the name with '?' where the code page has no letter.
        RecordReader kopf(bytes);
        qint16 zahl = 0;
        // Top, Left, Width and Height come before the file name; four two-byte reads bring the
        // reader to it.
        for (int i = 0; i < 4; ++i)
            kopf(zahl);
        QString datei;
        kopf(datei);
        // The pattern lists just the foreign letters of the three paths. Umlauts and the euro sign
        // must stay as they are.
        EXPECT_EQ(datei, QString(pfad).replace(QRegularExpression(QStringLiteral("[ΩЛес]")), QStringLiteral("?")));
    }
}

TEST(PictureFileNames, ANameTheCodePageHoldsLeavesTheReserveAsItWas)
{
    BildTyp b;
    b.Datei = QStringLiteral("/Bilder/Grüße.jpg");
    // Text of other origin in the place the next test uses for a whole name: without the mark of a
    // whole form it must survive.
    b.Reserveblock.ReserveText3 = QStringLiteral("von anderswo");
    BildTyp zurueck;
    RecordReader r(encode(b));
    ASSERT_TRUE(r.read(zurueck));
    EXPECT_EQ(zurueck, b);
}

TEST(PictureFileNames, AWholeNameThatNoLongerBelongsToTheFileIsPassedOver)
{
    // An older program chose another picture and kept the reserved text as it found it.
    BildTyp b;
    b.Datei = QStringLiteral("/Bilder/neu.jpg");
    // The form stands for a name that the code page turns into "/Bilder/?mega.jpg", which is not
    // what the file field holds.
    b.Reserveblock.ReserveText3 = recordpfad::ganzeForm(QStringLiteral("/Bilder/Ωmega.jpg"));
    // If the form were empty from the start, the check for an emptied text below would pass
    // without meaning.
    ASSERT_FALSE(b.Reserveblock.ReserveText3.isEmpty());
    BildTyp zurueck;
    RecordReader r(encode(b));
    ASSERT_TRUE(r.read(zurueck));
    EXPECT_EQ(zurueck.Datei, QStringLiteral("/Bilder/neu.jpg"));
    EXPECT_TRUE(zurueck.Reserveblock.ReserveText3.isEmpty());
    // A damaged form is passed over as well.
    EXPECT_TRUE(recordpfad::ausGanzerForm(QStringLiteral("utf-8:%FF%FE"), QStringLiteral("??")).isEmpty());
}

// Every path a page stores keeps its whole name the same way: panorama pictures, the links of
// pictures and texts, the background, the music and the navigation buttons.
namespace {

struct Seitenpfad {
    const char *feld;
    // Returns a reference, so the same entry serves to set the path before writing and to look at
    // it after reading.
    QString &(*von)(SeiteTyp &);
};

// Gives a page with an element 1 in each array that the path table reaches into. The frame and
// display texts fill reserved texts, so a whole name that overwrote one of them would be noticed.
SeiteTyp seiteMitElementen()
{
    SeiteTyp s;
    s.Panoramen.redim(0, 1);
    s.Bilder.redim(0, 1);
    s.Texte.redim(0, 1);
    s.Navigation.Rahmenvorgabe() = QStringLiteral("2,50,50,0,None,1,");
    s.Bilder[1].Rahmenstring() = QStringLiteral("2,50,50,0,None,1,");
    s.Texte[1].Anzeigetext() = QStringLiteral("zur Seite");
    return s;
}

// The panorama entries take pictures 0 and 20, the first and last of the fixed array of 21. The
// tests below loop over this table, so a path added here is covered by them.
const Seitenpfad kSeitenpfade[] = {
    {"Hintergrund", [](SeiteTyp &s) -> QString & { return s.Hintergrund; }},
    {"Musik", [](SeiteTyp &s) -> QString & { return s.Musik; }},
    {"ButtonZurueck", [](SeiteTyp &s) -> QString & { return s.Navigation.ButtonZurueck; }},
    {"ButtonInhalt", [](SeiteTyp &s) -> QString & { return s.Navigation.ButtonInhalt; }},
    {"ButtonVor", [](SeiteTyp &s) -> QString & { return s.Navigation.ButtonVor; }},
    {"Panorama Bilddatei 0", [](SeiteTyp &s) -> QString & { return s.Panoramen[1].Bilder[0].Bilddatei; }},
    {"Panorama Bilddatei 20", [](SeiteTyp &s) -> QString & { return s.Panoramen[1].Bilder[20].Bilddatei; }},
    {"Bild Datei", [](SeiteTyp &s) -> QString & { return s.Bilder[1].Datei; }},
    {"Bild Link", [](SeiteTyp &s) -> QString & { return s.Bilder[1].Link; }},
    {"Text Link", [](SeiteTyp &s) -> QString & { return s.Texte[1].Link; }},
};

const QString kFremdeNamen[] = {
    QStringLiteral("/home/anna/Bilder/Ωmega_Sturm.jpg"),
    QStringLiteral("/home/anna/Лес.jpg"),
    QStringLiteral("/home/anna/Musik 100%/Песня €.mid"),
};

// What the code page makes of a name: '?' for every letter it lacks.
QString codepageform(const QString &Pfad)
{
    return cp1252::decode(cp1252::encode(Pfad));
}

} // namespace

TEST(PageFileNames, EachPathOutsideTheCodePageComesBackWholeAndOlderReadersSeeWhatTheyAlwaysSaw)
{
    for (const Seitenpfad &f : kSeitenpfade) {
        for (const QString &pfad : kFremdeNamen) {
            // All combinations fail on the same lines, so the trace names the field and path at
            // work.
            SCOPED_TRACE(std::string(f.feld) + " " + pfad.toStdString());
            SeiteTyp s = seiteMitElementen();
            f.von(s) = pfad;
            // Nothing is lost, so a save has nothing to ask.
            EXPECT_TRUE(RecordEncodingCheck::of(s).empty());
            const QByteArray bytes = encode(s);
            SeiteTyp zurueck;
            RecordReader r(bytes);
            ASSERT_TRUE(r.read(zurueck));
            EXPECT_TRUE(r.atEnd());
            EXPECT_SAME_RECORD(zurueck, s);
            EXPECT_EQ(f.von(zurueck), pfad);
            // The same file again when written anew.
            EXPECT_EQ(encode(zurueck), bytes);
            // The field itself holds the name as the code page makes it, and the page holds no
            // more than one whole form.
            const QByteArray feld = cp1252::encode(pfad);
            // Looks for the length and the letters together. "/home/anna/Лес.jpg" has 18 letters
            // and is preceded by 12 00. The fixed zero as high byte holds for names of up to 255
            // bytes.
            EXPECT_TRUE(bytes.contains(QByteArray(1, char(feld.size())) + QByteArray(1, '\0') + feld));
            // Exactly one form: the paths left empty must not produce any.
            EXPECT_EQ(bytes.count("utf-8:"), 1);
        }
    }
}

TEST(PageFileNames, AllPathsOfOnePageTravelSideBySide)
{
    SeiteTyp s = seiteMitElementen();
    int n = 0;
    // The running number makes the paths differ even in their '?' form, so a whole name given back
    // to the wrong field would be seen.
    for (const Seitenpfad &f : kSeitenpfade)
        f.von(s) = QStringLiteral("/Bilder/Лес %1 Ω.jpg").arg(++n);
    const QByteArray bytes = encode(s);
    EXPECT_EQ(bytes.count("utf-8:"), n);
    SeiteTyp zurueck;
    RecordReader r(bytes);
    ASSERT_TRUE(r.read(zurueck));
    EXPECT_SAME_RECORD(zurueck, s);
    // The templates of an album are pages as well.
    AlbumTyp a;
    // An album without pages still has the unused element 0.
    a.Seiten.redim(0, 0);
    a.Seitenvorlage = s;
    a.Umschlagvorlage = s;
    AlbumTyp albumZurueck;
    RecordReader ra(encode(a));
    ASSERT_TRUE(ra.read(albumZurueck));
    EXPECT_SAME_RECORD(albumZurueck, a);
}

TEST(PageFileNames, AFormerPageKeepsItsBackgroundMusicAndButtonsWhole)
{
    SeiteAltTyp s;
    s.Hintergrund = QStringLiteral("/Bilder/Лес.jpg");
    s.Musik = QStringLiteral("/Musik/Ωmega.wav");
    s.Navigation.ButtonVor = QStringLiteral("/Knöpfe/вперёд.gif");
    EXPECT_TRUE(RecordEncodingCheck::of(s).empty());
    SeiteAltTyp zurueck;
    RecordReader r(encode(s));
    ASSERT_TRUE(r.read(zurueck));
    EXPECT_SAME_RECORD(zurueck, s);
}

TEST(PageFileNames, AFileOfAnOlderVersionReadsAsBefore)
{
    // Written before names were kept whole: '?' in the fields, the reserved texts empty or
    // holding something of their own.
    SeiteTyp alt = seiteMitElementen();
    // Only the '?' form goes into the fields and no whole form anywhere, so there is nothing from
    // which the letters could be restored.
    for (const Seitenpfad &f : kSeitenpfade)
        f.von(alt) = codepageform(QStringLiteral("/Bilder/Лес.jpg"));
    alt.Navigation.Reserveblock.ReserveText5 = QStringLiteral("von anderswo");
    // Begins like the mark "utf-8:" but lacks the colon, so it is ordinary text and has to stay.
    alt.Bilder[1].Reserveblock.ReserveText4 = QStringLiteral("utf-8 ohne Doppelpunkt");
    SeiteTyp zurueck;
    RecordReader r(encode(alt));
    ASSERT_TRUE(r.read(zurueck));
    EXPECT_SAME_RECORD(zurueck, alt);
    EXPECT_EQ(zurueck.Hintergrund, QStringLiteral("/Bilder/???.jpg"));

    // A whole form that no longer belongs to its field (an older program chose another file
    // and left the reserved text as it found it) is passed over and dropped.
    SeiteTyp s = seiteMitElementen();
    s.Musik = QStringLiteral("/Musik/Ωmega.mid");
    s.Panoramen[1].Bilder[3].Bilddatei = QStringLiteral("/Bilder/Лес.jpg");
    SeiteTyp geaendert = s;
    geaendert.Musik = QStringLiteral("/Musik/neu.mid");
    // The left-over form is put in by hand, because the page in memory holds only the names.
    geaendert.Navigation.Reserveblock.ReserveText6 = recordpfad::ganzeForm(s.Musik);
    geaendert.Panoramen[1].Bilder[3].Bilddatei = QStringLiteral("/Bilder/neu.jpg");
    geaendert.Panoramen[1].Bilder[3].Reserveblock.ReserveText1 = recordpfad::ganzeForm(QStringLiteral("/Bilder/Лес.jpg"));
    ASSERT_TRUE(recordpfad::istGanzeForm(geaendert.Navigation.Reserveblock.ReserveText6));
    r = RecordReader(encode(geaendert));
    ASSERT_TRUE(r.read(zurueck));
    EXPECT_EQ(zurueck.Musik, QStringLiteral("/Musik/neu.mid"));
    EXPECT_TRUE(zurueck.Navigation.Reserveblock.ReserveText6.isEmpty());
    EXPECT_EQ(zurueck.Panoramen[1].Bilder[3].Bilddatei, QStringLiteral("/Bilder/neu.jpg"));
    EXPECT_TRUE(zurueck.Panoramen[1].Bilder[3].Reserveblock.ReserveText1.isEmpty());
}

// Ordinary texts get no whole form, so the check has to report each one that loses letters. The
// losses come in file order: Titel is set first here and reported last.
TEST(PageFileNames, TextsThatAreNoPathsStillCountTheirLosses)
{
    SeiteTyp s = seiteMitElementen();
    s.Titel = QStringLiteral("Лес");
    s.Texte[1].Text = QStringLiteral("Ωmega");
    s.Panoramen[1].Bilder[0].AltBild = QStringLiteral("Ω");
    s.Suchmaschinen.redim(0, 1);
    // Unlike the links of pictures and texts, the link of a search box counts as a loss.
    s.Suchmaschinen[1].Link = QStringLiteral("Ω");
    std::vector<std::string> felder;
    for (const RecordEncodingCheck::Loss &l : RecordEncodingCheck::of(s))
        felder.push_back(l.field.toStdString());
    EXPECT_EQ(felder, (std::vector<std::string>{"Panoramen(1).Bilder(0).AltBild", "Texte(1).Text",
                                                "Suchmaschinen(1).Link", "Titel"}));
}
