/*
 * Checks that menu captions follow the language word in the global options. Each test goes through
 * beschriftet, which sets Optionen.Sprache, runs beschrifteMenues over two fresh actions and
 * returns their texts; the options are reset before and after each test, so no language carries
 * over.
 */
#include "pagewindow/menu_captions.h"

#include "base/program_options.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

class MenuCaptions : public ::testing::Test {
protected:
    void SetUp() override { Optionen = ProgrammOptionen{}; }
    void TearDown() override { Optionen = ProgrammOptionen{}; }

    // Both items captioned for the language Sprache, starting from "vorher".
    QStringList beschriftet(const QString &Sprache)
    {
        Optionen.Sprache = Sprache;
        QAction datei(QStringLiteral("vorher"));
        QAction oeffnen(QStringLiteral("vorher"));
        beschrifteMenues({{&datei, "&Datei", "&File"}, {&oeffnen, "Albu&m öffnen", "Open Albu&m"}});
        return {datei.text(), oeffnen.text()};
    }
};

TEST_F(MenuCaptions, EachItemTakesTheCaptionOfTheChosenLanguage)
{
    EXPECT_EQ(beschriftet(QStringLiteral("deutsch")), (QStringList{QStringLiteral("&Datei"), QStringLiteral("Albu&m öffnen")}));
    EXPECT_EQ(beschriftet(QStringLiteral("englisch")), (QStringList{QStringLiteral("&File"), QStringLiteral("Open Albu&m")}));
}

TEST_F(MenuCaptions, AnyOtherLanguageWordChangesNothing)
{
    // An empty word, a capital letter and a trailing blank all leave "vorher" standing: the word
    // must match exactly, with no default language.
    for (const QString &sprache : {QString(), QStringLiteral("Deutsch"), QStringLiteral("englisch "), QStringLiteral("french")})
        EXPECT_EQ(beschriftet(sprache), (QStringList{QStringLiteral("vorher"), QStringLiteral("vorher")})) << qPrintable(sprache);
}

} // namespace
