/*
 * Measures texts, fits font sizes to boxes, breaks lines and scales pictures into frames, and
 * checks the results for each. Many expected sizes come from MissText itself, so the measuring
 * tests at the top tie it to fixed pixel numbers and the later ones build on that. The functions
 * return sizes and offsets through reference parameters, which the tests preset before each group
 * of calls. Liberation Sans must be installed, because a substitute font would change the widths.
 */
#include "base/text_fitting.h"

#include <QFontInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Takes a fractional size so that the float PasseSchriftAn reports can be measured again without
// rounding.
QFont liberation(qreal punkt)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(punkt);
    return f;
}

// The line break the functions write between lines, whichever kind the input used.
const QString crlf = QStringLiteral("\r\n");

TEST(TextMeasuring, UsesTheInstalledMetricCompatibleFont)
{
    // fonts-liberation2 from the install script: the same numbers on every machine.
    EXPECT_EQ(QFontInfo(liberation(10)).family(), QStringLiteral("Liberation Sans"));
    // Fixed pixels on purpose: comparing MissText with itself, as later tests do, would not show
    // an error in it.
    EXPECT_EQ(MissText(liberation(10), QStringLiteral("Hello World")), QSize(67, 15));
    // Albums name "Arial"; it measures exactly like its metric twin.
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(10);
    EXPECT_EQ(MissText(arial, QStringLiteral("Hello World")), MissText(liberation(10), QStringLiteral("Hello World")));
}

TEST(TextMeasuring, MeasuresEveryLineOneFontHeightAtNinetySixDotsPerInch)
{
    const QFont f = liberation(12); // 16 pixels
    const QSize eine = MissText(f, QStringLiteral("Zeile"));
    // The height is the number of lines times one line's height, with no extra space between them.
    EXPECT_EQ(MissText(f, QStringLiteral("Zeile") + crlf + QStringLiteral("Zeile")).height(), 2 * eine.height());
    // A lone carriage return and a lone line feed each count as one break, like the pair.
    EXPECT_EQ(MissText(f, QStringLiteral("Zeile\rZeile\nZeile")),
              MissText(f, QStringLiteral("Zeile") + crlf + QStringLiteral("Zeile") + crlf + QStringLiteral("Zeile")));
    // Empty text has no width but keeps the height of one line.
    EXPECT_EQ(MissText(f, QString()), QSize(0, eine.height()));
    // Measured on the program's own 96 dpi surface: 12 points are 16 pixels.
    EXPECT_EQ(MissText(liberation(12), QStringLiteral("Hello")), MissText(QFont([] {
                                                                             // A size in pixels does not depend on the
                                                                             // resolution, so equal results prove the conversion
                                                                             // 12 * 96 / 72 = 16.
                                                                             QFont p(QStringLiteral("Liberation Sans"));
                                                                             p.setPixelSize(16);
                                                                             return p;
                                                                         }()),
                                                                         QStringLiteral("Hello")));
}

TEST(PasseSchriftAn, BoxFourPixelsLargerChangesNothing)
{
    const QString text = QStringLiteral("Hallo Welt");
    const QSize s = MissText(liberation(10), text);
    qint32 w = 0, h = 0;
    float g = 0;
    // Four spare pixels lie within the five the rules tolerate, so the font neither grows nor
    // shrinks and keeps the 10 points passed in.
    PasseSchriftAn(s.width() + 4, s.height() + 4, text, w, h, g, liberation(10));
    EXPECT_EQ(g, 10.0f);
    EXPECT_EQ(w, s.width());
    EXPECT_EQ(h, s.height());
}

TEST(PasseSchriftAn, LargeBoxGrowsThenShrinksUntilTheTextFits)
{
    const QString text = QStringLiteral("Urlaub 2002");
    struct Box {
        qint32 b, h;
    };
    // In the second box the width ends the growth, in the third the height.
    for (const Box box : {Box{400, 80}, Box{150, 300}, Box{900, 40}}) {
        qint32 w = 0, h = 0;
        float g = 0;
        PasseSchriftAn(box.b, box.h, text, w, h, g, liberation(8));
        EXPECT_GT(g, 8.0f);
        // The reported size is the text's at the chosen size, and it fits within 5 pixels.
        const QSize s = MissText(liberation(g), text);
        EXPECT_EQ(QSize(w, h), s);
        // The fitting accepts an overhang of up to five pixels.
        EXPECT_LE(w, box.b + 5);
        EXPECT_LE(h, box.h + 5);
        // One size step more would no longer fit or would come within 5 pixels: it is the
        // largest size the rules reach.
        const QSize groesser = MissText(liberation(g + 2), text);
        EXPECT_FALSE(box.b > groesser.width() + 5 && box.h > groesser.height() + 5);
    }
}

// Without a lower limit, boxes of zero or negative size would push the font down to sizes that
// QFont does not accept. Two of the boxes fail in one direction only.
TEST(PasseSchriftAn, TinyBoxesStopAtOnePoint)
{
    struct Box {
        qint32 b, h;
    };
    // A 1-pixel box, boxes too low or too narrow for any size.
    for (const Box box : {Box{1, 1}, Box{1000, -100}, Box{1, 1000}, Box{0, 0}, Box{-50, -50}}) {
        qint32 w = 0, h = 0;
        float g = 0;
        PasseSchriftAn(box.b, box.h, QStringLiteral("Ein Text"), w, h, g, liberation(24));
        EXPECT_EQ(g, 1.0f) << box.b << "x" << box.h;
        EXPECT_EQ(QSize(w, h), MissText(liberation(1), QStringLiteral("Ein Text")));
    }
}

TEST(PasseSchriftAn, HugeBoxEndsAtTheLargestSoundSize)
{
    qint32 w = 0, h = 0;
    float g = 0;
    // Starts close to the limit, so growth soon reaches 12000 points. The box sides stay just
    // below the qint32 maximum of 2147483647, which leaves room for small additions.
    PasseSchriftAn(2000000000, 2000000000, QStringLiteral("A"), w, h, g, liberation(11000));
    EXPECT_EQ(g, 12000.0f);
    // 12000 points are 16000 pixels at 96 dpi. Metrics that overflowed would not give a plausible
    // height here.
    EXPECT_GT(h, 15000); // the metrics are still sound there
}

TEST(PasseSchriftAn, MeasuresWithTheLabelsAttributes)
{
    const QString text = QStringLiteral("Breiter Text");
    for (const bool fett : {false, true}) {
        QFont f = liberation(10);
        f.setBold(fett);
        f.setItalic(true);
        f.setUnderline(true);
        const QSize s = MissText(f, text);
        qint32 w = 0, h = 0;
        float g = 0;
        // If the bold or italic setting were dropped while measuring, the reported size would
        // differ from s.
        PasseSchriftAn(s.width() + 4, s.height() + 4, text, w, h, g, f);
        EXPECT_EQ(g, 10.0f);
        EXPECT_EQ(QSize(w, h), s);
    }
    QFont fett = liberation(10);
    fett.setBold(true);
    // Makes sure the bold face really measures differently, as otherwise the bold round above
    // would prove nothing.
    EXPECT_NE(MissText(fett, text).width(), MissText(liberation(10), text).width());
}

TEST(BrecheTextUm, ShortTextStaysOneLine)
{
    qint32 w = 0, h = 0;
    // The last argument selects the breaking: 0 breaks at blanks only, 1 also inside words.
    const QString r = BrecheTextUm(300, 50, QStringLiteral("Hallo Welt"), w, h, liberation(10), 0);
    EXPECT_EQ(r, QStringLiteral("Hallo Welt"));
    EXPECT_EQ(QSize(w, h), MissText(liberation(10), QStringLiteral("Hallo Welt")));
}

TEST(BrecheTextUm, BreaksAfterBlanksAndMeasuresTheLines)
{
    const QFont f = liberation(10);
    const QString text = QStringLiteral("Hallo schöne Welt");
    // The text box (10 pixels wider than the box) holds "Hallo schöne " but not the whole text.
    const qint32 breite = MissText(f, QStringLiteral("Hallo schöne Wel")).width() - 10;
    qint32 w = 0, h = 0;
    // With the ten extra pixels the room is exactly the width of "Hallo schöne Wel", one letter
    // short of the whole text.
    const QString r = BrecheTextUm(breite, 10, text, w, h, f, 0);
    // The blank stays at the end of the first line, so taking out the breaks gives the original
    // text back.
    EXPECT_EQ(r, QStringLiteral("Hallo schöne ") + crlf + QStringLiteral("Welt"));
    EXPECT_EQ(QSize(w, h), MissText(f, r));
}

TEST(BrecheTextUm, LongWordStaysWholeUnlessBreakingInWordsIsAllowed)
{
    const QFont f = liberation(10);
    const QString wort = QStringLiteral("Donaudampfschifffahrtsgesellschaft");
    const qint32 breite = 40;
    qint32 w = 0, h = 0;
    // The room is 40 + 10 = 50 pixels, far less than the word. It overhangs, and w reports its
    // full width.
    EXPECT_EQ(BrecheTextUm(breite, 10, wort, w, h, f, 0), wort);
    EXPECT_EQ(QSize(w, h), MissText(f, wort));

    const QString gebrochen = BrecheTextUm(breite, 10, wort, w, h, f, 1);
    const QStringList zeilen = gebrochen.split(crlf);
    EXPECT_GT(zeilen.size(), 3);
    // Joining the pieces gives the word again: no hyphen is added and no letter lost.
    EXPECT_EQ(zeilen.join(QString()), wort);
    for (const QString &z : zeilen)
        EXPECT_LE(MissText(f, z).width(), breite + 10) << z.toStdString();
}

TEST(BrecheTextUm, KeepsTheTextsOwnLineBreaks)
{
    const QFont f = liberation(10);
    qint32 w = 0, h = 0;
    for (const qint32 mode : {0, 1}) {
        EXPECT_EQ(BrecheTextUm(200, 50, QStringLiteral("a") + crlf + QStringLiteral("b"), w, h, f, mode),
                  QStringLiteral("a") + crlf + QStringLiteral("b"));
        // Single line feeds and carriage returns come back as pairs.
        EXPECT_EQ(BrecheTextUm(200, 50, QStringLiteral("a\nb\rc"), w, h, f, mode),
                  QStringLiteral("a") + crlf + QStringLiteral("b") + crlf + QStringLiteral("c"));
        // Two breaks in a row keep the empty line between them.
        EXPECT_EQ(BrecheTextUm(200, 50, QStringLiteral("a") + crlf + crlf + QStringLiteral("b"), w, h, f, mode),
                  QStringLiteral("a") + crlf + crlf + QStringLiteral("b"));
    }
    // An own break next to a word broken by the box: only the box's break is undone.
    const QString wort = QStringLiteral("Donaudampfschifffahrt");
    // The function has to tell its own breaks from the text's: those inside the words are taken
    // back, the one between them stays.
    EXPECT_EQ(BrecheTextUm(40, 10, wort + crlf + wort, w, h, f, 0), wort + crlf + wort);
}

TEST(BrecheTextUm, CutsNoLineAt256Characters)
{
    const QFont f = liberation(10);
    const QString ohneBlank(300, QLatin1Char('x'));
    QString mitBlanks;
    while (mitBlanks.size() < 300)
        mitBlanks += QStringLiteral("Wort ");
    // Sixty times "Wort " is 300 characters. Without the last blank 299 remain, still beyond 256.
    mitBlanks.chop(1);
    qint32 w = 0, h = 0;
    // A box wide enough for the whole line.
    EXPECT_EQ(BrecheTextUm(100000, 20, ohneBlank, w, h, f, 0), ohneBlank);
    EXPECT_EQ(w, MissText(f, ohneBlank).width());
    EXPECT_EQ(BrecheTextUm(100000, 20, mitBlanks, w, h, f, 0), mitBlanks);
    // A narrow box: the word is broken by the box and joined again, whole.
    EXPECT_EQ(BrecheTextUm(50, 20, ohneBlank, w, h, f, 0), ohneBlank);
    // Broken at the blanks into many lines, nothing lost.
    QString r = BrecheTextUm(50, 20, mitBlanks, w, h, f, 0);
    EXPECT_GT(r.count(crlf), 20);
    // remove changes r itself, so the breaks have to be counted first.
    EXPECT_EQ(r.remove(crlf), mitBlanks);
}

TEST(BerechneProportional, ModesTable)
{
    struct Case {
        qint32 a, b, c, d;
        qint16 modus, nurVerkleinern;
        qint32 w, h, x, y;
    };
    // First row: 800 x 600 in a 400 x 400 box gives 400 x 300, moved down by (400 - 300) / 2 = 50.
    // In the second the height fills the box, the width becomes 400 * 800 / 600 = 533 and the
    // negative offset centres the overhang. Halves go to the even neighbour: 87.5 to 88, but 2.5
    // to 2.
    const Case cases[] = {
        {400, 400, 800, 600, 0, 0, 400, 300, 0, 50},
        {400, 400, 800, 600, 3, 0, 533, 400, -66, 0}, // -66.5 to the even neighbour
        {400, 400, 800, 600, -1, 0, 400, 400, 0, 0},
        {400, 400, 800, 600, 1, 0, 400, 300, 0, 50},
        {400, 400, 800, 600, 2, 0, 533, 400, -66, 0},
        {400, 300, 600, 800, 0, 0, 225, 300, 88, 0}, // 225.1, offset 87.5 to 88
        {400, 300, 600, 800, 3, 0, 400, 533, 0, -116},
        {400, 400, 0, 600, 0, 0, 400, 400, 0, 0}, // a size of 0: square
        {400, 200, 800, 0, 2, 0, 200, 200, 100, 0},
        {400, 400, 100, 50, 0, -1, 100, 50, 150, 175}, // never larger than the picture
        {400, 400, 100, 50, 0, 0, 400, 200, 0, 100},
        {400, 400, 300, 800, 1, 1, 300, 800, 50, -200},
        {9, 3, 3, 2, 2, 0, 4, 3, 2, 0}, // 4.5 to 4, offset 2.5 to 2
        // Boxes whose products leave 32 bits.
        {50000, 50000, 3000, 2000, 0, 0, 50000, 33333, 0, 8334},
        {60000, 60000, 40000, 30000, 0, 1, 40000, 30000, 10000, 15000},
        // An empty box.
        {0, 0, 800, 600, 0, 0, 0, 0, 0, 0},
        {0, 0, 800, 600, 3, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // No row expects -7, so a result that is never written shows up.
        qint32 w = -7, h = -7, x = -7, y = -7;
        EXPECT_EQ(BerechneProportional(c.a, c.b, c.c, c.d, w, h, c.modus, c.nurVerkleinern, x, y),
                  QStringLiteral("OK"));
        EXPECT_EQ(w, c.w) << c.a << "x" << c.b << " " << c.c << "x" << c.d << " mode " << c.modus;
        EXPECT_EQ(h, c.h) << c.a << "x" << c.b << " " << c.c << "x" << c.d << " mode " << c.modus;
        EXPECT_EQ(x, c.x) << c.a << "x" << c.b << " " << c.c << "x" << c.d << " mode " << c.modus;
        EXPECT_EQ(y, c.y) << c.a << "x" << c.b << " " << c.c << "x" << c.d << " mode " << c.modus;
    }
}

TEST(BerechneProportional, UnknownModeKeepsTheSizePassedIn)
{
    qint32 w = 10, h = 20, x = 0, y = 0;
    BerechneProportional(400, 400, 800, 600, w, h, 7, 0, x, y);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 20);
    // The offsets still follow from the kept size: (400 - 10) / 2 = 195, and (400 - 20) / 2 = 190
    // below.
    EXPECT_EQ(x, 195);
    EXPECT_EQ(y, 190);
}

} // namespace
