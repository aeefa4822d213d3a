/*
 * Checks font name resolution against the fonts really installed: fontFamilyInUse gives the
 * family's name, fontForName a font that draws with it, and isOtherFont compares two names by what
 * they resolve to.
 */
#include "base/font_names.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

// fonts-liberation2 from the install script stands in for the fonts that albums name.
TEST(FontNames, RecordNamesResolveToTheFamilyThatDrawsThem)
{
    const std::pair<const char *, const char *> faelle[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Liberation Sans", "Liberation Sans"},
        {"liberation serif", "Liberation Serif"},
        {"", ""},
    };
    for (const auto &[name, familie] : faelle) {
        // The lower-case row must come back in the family's own spelling, and an empty name stays
        // empty.
        EXPECT_EQ(fontFamilyInUse(QString::fromUtf8(name)), QString::fromUtf8(familie)) << name;
        if (*familie) {
            EXPECT_EQ(QFontInfo(fontForName(QString::fromUtf8(name))).family(), QString::fromUtf8(familie)) << name;
        }
    }
}

TEST(FontNames, AnyOtherNameStillGetsAnInstalledFamily)
{
    const QString familie = fontFamilyInUse(QStringLiteral("Keine Schrift dieses Namens"));
    EXPECT_FALSE(familie.isEmpty());
    // Asking for the returned family must give that same family, which shows it is no further
    // substitute.
    EXPECT_EQ(QFontInfo(QFont(familie)).family(), familie);
}

TEST(FontNames, OnlyAnotherFamilyIsAnotherFont)
{
    EXPECT_FALSE(isOtherFont(QStringLiteral("Arial"), QStringLiteral("Liberation Sans")));
    EXPECT_FALSE(isOtherFont(QStringLiteral("Arial"), QStringLiteral("arial")));
    // An empty second name never counts as a change here, while an empty first name against a real
    // family does.
    EXPECT_FALSE(isOtherFont(QStringLiteral("Arial"), QString()));
    EXPECT_TRUE(isOtherFont(QStringLiteral("Arial"), QStringLiteral("Liberation Serif")));
    EXPECT_TRUE(isOtherFont(QString(), QStringLiteral("Liberation Serif")));
}

} // namespace
