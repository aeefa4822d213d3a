#include "html_test_support.h"
#include "htmlexport/html_values.h"

namespace {

TEST(HtmlValues, HtmlFarbeWritesRedGreenBlue)
{
    const struct {
        qint32 farbe;
        const char *text;
    } faelle[] = {
        {0xFF, "FF0000"},         {0xFF00, "00FF00"},   {0xFF0000, "0000FF"},
        {0x800000, "000080"},     {0x030201, "010203"}, {0, "000000"},
        {qint32(0xFF000000), "000000"}, {0x7F0A0B0C, "0C0B0A"}, {-1, "FFFFFF"},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(HtmlFarbe(f.farbe), QLatin1String(f.text)) << f.farbe;
}

TEST(HtmlValues, TextZuHtmlKeepsLineBreaksAndBlanksOnly)
{
    const struct {
        const char *ein;
        const char *aus;
    } faelle[] = {
        {"", ""},
        {"a  b", "a&nbsp;&nbsp;b"},
        {"zwei\r\nZeilen\r\n", "zwei<br>Zeilen<br>"},
        {"nur\rCR und\nLF", "nur\rCR&nbsp;und\nLF"},
        {"<b>&\"'</b>", "<b>&\"'</b>"},
        {"\r\r\n\n", "\r<br>\n"},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(TextZuHtml(QString::fromLatin1(f.ein)), QString::fromLatin1(f.aus)) << f.ein;
}

TEST(HtmlValues, EscapesForAttributesAndScriptStrings)
{
    EXPECT_EQ(htmlAttributwert(QStringLiteral("a \"b\" <c> & 'd'")), QStringLiteral("a &quot;b&quot; <c> & 'd'"));
    EXPECT_EQ(jsZeichenkette(QStringLiteral("gewöhnlicher Text <b>")), QStringLiteral("gewöhnlicher Text <b>"));
    EXPECT_EQ(jsZeichenkette(QStringLiteral("\\ \" ' \r \n </script> <")),
              QStringLiteral("\\\\ \\\" \\' \\r \\n <\\/script> <"));
}

TEST(HtmlValues, FileReferencesArePercentEncodedAsUtf8)
{
    const struct {
        const char *pfad;
        const char *ref;
    } faelle[] = {
        {"bild.jpg", "bild.jpg"},
        {"../Pics/A b.jpg", "../Pics/A b.jpg"},
        {"照片.png", "%E7%85%A7%E7%89%87.png"},
        {"möwe.jpg", "m%C3%B6we.jpg"},
        {"50% #1?&x\\y.gif", "50%25 %231%3F%26x%5Cy.gif"},
        {"a\"b'c(d)~.gif", "a\"b'c(d)~.gif"},
        {"tab\tlf\n\x7f.gif", "tab%09lf%0A%7F.gif"},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(urlReferenz(QString::fromUtf8(f.pfad)), QString::fromLatin1(f.ref)) << f.pfad;
}

TEST(HtmlValues, NumbersAreReadAndWrittenLikeTheAlbumsNumberFields)
{
    const struct {
        const char *text;
        double wert;
        const char *zurueck;
    } faelle[] = {
        {"100", 100, " 100"}, {" 100", 100, " 100"}, {"-20", -20, "-20"}, {"Max", 0, " 0"},
        {"full", 0, " 0"},    {"1.5x", 1.5, " 1.5"}, {"", 0, " 0"},       {"2e3", 2000, " 2000"},
        {"+7", 7, " 7"},      {".5", 0.5, " 0.5"},   {"1e", 1, " 1"},
    };
    for (const auto &f : faelle) {
        EXPECT_DOUBLE_EQ(zahlAmAnfang(QString::fromLatin1(f.text)), f.wert) << f.text;
        EXPECT_EQ(zahlMitVorzeichenstelle(zahlAmAnfang(QString::fromLatin1(f.text))), QString::fromLatin1(f.zurueck))
            << f.text;
    }
}

} // namespace
