/*
 * Checks which hints reach the installed handler. Each test starts from fresh global options and
 * records every call as number and text in gezeigt; zeigeHinweis consults the flags in Optionen
 * before it calls the handler.
 */
#include "base/hint.h"
#include "base/program_options.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class HinweisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The options are global, so a flag set by one test would otherwise silence a hint in the
        // next.
        Optionen = ProgrammOptionen{};
        wendeStartwerteAn(Optionen);
        setzeHinweisHandler([this](int n, const QString &t) { gezeigt.emplace_back(n, t); });
    }
    // The handler holds this fixture's address and must be gone before the fixture is.
    void TearDown() override { setzeHinweisHandler({}); }

    std::vector<std::pair<int, QString>> gezeigt;
};


TEST_F(HinweisTest, ShownWhileSwitchedOnWithTheProgramsOwnText)
{
    zeigeHinweis(HinweisMetafile);
    ASSERT_EQ(gezeigt.size(), 1u);
    EXPECT_EQ(gezeigt[0].first, 2);
    EXPECT_EQ(gezeigt[0].second, QStringLiteral("Das Format wmf oder emf wird von Netscape nicht unterstützt \n\n"
                                                "Wir empfehlen die Verwendung von JPEG oder PNG Bildern."));
}

TEST_F(HinweisTest, SwitchedOffHintIsNotShown)
{
    // -1 in the flag of the same number switches the hint off.
    Optionen.HinweisAus[2] = -1;
    zeigeHinweis(2);
    EXPECT_TRUE(gezeigt.empty());
    // another hint is not affected
    zeigeHinweis(3, QStringLiteral("drei"));
    ASSERT_EQ(gezeigt.size(), 1u);
    EXPECT_EQ(gezeigt[0], std::make_pair(3, QStringLiteral("drei")));
}

TEST_F(HinweisTest, NumberOutsideTheFlagsIsShownAndNeverReadOutOfBounds)
{
    // With no flags left every number lies outside them, and outside means shown.
    Optionen.HinweisAus.clear();
    zeigeHinweis(2);
    zeigeHinweis(-1, QStringLiteral("x"));
    zeigeHinweis(1000, QStringLiteral("y"));
    EXPECT_EQ(gezeigt.size(), 3u);
    EXPECT_FALSE(hinweisAbgeschaltet(21));
}

TEST_F(HinweisTest, WithoutHandlerNothingHappens)
{
    setzeHinweisHandler({});
    zeigeHinweis(2);
    EXPECT_TRUE(gezeigt.empty());
}

} // namespace
