/*
 * Feeds typed texts to schriftgroesseAusText and compares the whole size or the empty optional it
 * returns. The result depends on the default QLocale, so each test first holds a Gebietsschema
 * object.
 */
#include "base/font_size.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Sets the user's locale for one test and puts the previous one back.
class Gebietsschema {
public:
    // The old locale is stored in the initializer list, before the body replaces it.
    explicit Gebietsschema(QLocale::Language Sprache, QLocale::Territory Land)
        : m_vorher(QLocale())
    {
        QLocale::setDefault(QLocale(Sprache, Land));
    }
    ~Gebietsschema() { QLocale::setDefault(m_vorher); }

private:
    QLocale m_vorher;
};

struct Fall {
    const char *text;
    std::optional<qint32> groesse;
};

// Halves go to the even neighbour: 10,5 gives 10 and 11,5 gives 12. The range 1 to 1638 applies
// after rounding, so 1638,5 passes as 1638 while 1638,6 becomes 1639 and is refused.
TEST(Schriftgroesse, GermanTextsAsTheSizeBoxTakesThem)
{
    // Must be a named object: a temporary would restore the old locale at once.
    const Gebietsschema de(QLocale::German, QLocale::Germany);
    const Fall faelle[] = {
        {"12", 12},          {" 14 ", 14},      {"10,5", 10},      {"11,5", 12},    {"10,6", 11},
        {"0,6", 1},          {"1", 1},          {"1638", 1638},    {"1638,4", 1638}, {"1638,5", 1638}, {"1638,6", std::nullopt},
        {"0", std::nullopt}, {"0,5", std::nullopt}, {"-3", std::nullopt}, {"1639", std::nullopt},
        {"1.000", 1000}, {"2.000", std::nullopt}, {"10.5", std::nullopt}, {"abc", std::nullopt}, {"12pt", std::nullopt},
        {"", std::nullopt},  {"nan", std::nullopt}, {"inf", std::nullopt},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(schriftgroesseAusText(QString::fromUtf8(f.text)), f.groesse) << f.text;
}

TEST(Schriftgroesse, EnglishTextsTakeTheirOwnDecimalPoint)
{
    const Gebietsschema en(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(schriftgroesseAusText(QStringLiteral("10.5")), 10);
    EXPECT_EQ(schriftgroesseAusText(QStringLiteral("12.5")), 12);
    EXPECT_EQ(schriftgroesseAusText(QStringLiteral("10,5")), std::nullopt);
}

} // namespace
