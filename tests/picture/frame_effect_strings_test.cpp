#include "picture/frame_effect_strings.h"

#include <gtest/gtest.h>

#include <climits>

TEST(FrameEffectStrings, FrameFields)
{
    const FrameFields f = parseFrameString(QStringLiteral("10,60,40,255,None,1,"));
    EXPECT_EQ(f.Breite, 10);
    EXPECT_EQ(f.Licht, 60);
    EXPECT_EQ(f.Schatten, 40);
    EXPECT_EQ(f.Farbe, 255);
    EXPECT_TRUE(f.Textur.isEmpty());
    EXPECT_TRUE(f.Rahmen);

    const FrameFields t = parseFrameString(QStringLiteral(" 8 , 50 , 50 , 16777215 , /pics/holz.png , 0 ,"));
    EXPECT_EQ(t.Breite, 8);
    EXPECT_EQ(t.Farbe, 16777215);
    EXPECT_EQ(t.Textur, QStringLiteral("/pics/holz.png"));
    EXPECT_FALSE(t.Rahmen);

    // Too few fields: the padding supplies "None", which reads as 0 and as no texture.
    const FrameFields s = parseFrameString(QStringLiteral("12,"));
    EXPECT_EQ(s.Breite, 12);
    EXPECT_EQ(s.Licht, 0);
    EXPECT_TRUE(s.Textur.isEmpty());
    EXPECT_FALSE(s.Rahmen);
    EXPECT_FALSE(parseFrameString(QString()).Rahmen);
}

TEST(FrameEffectStrings, HatRahmenTestsFieldFiveExactly)
{
    struct Case {
        const char *text;
        bool frame;
    } cases[] = {
        {"10,50,50,255,None,1,", true},
        {"10,50,50,255,None,1", false}, // the padding follows at once: "1None"
        {"10(50)50,255,None,1,", true}, // "(" and ")" separate too
        {"10,50,50,255,None,0,", false},
        {"10,50,50,255,None,-1,", false},
        {"10,50,50,255,None,11,", false},
        {"", false},
        {"None", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HatRahmen(QString::fromLatin1(c.text)), c.frame) << c.text;
}

TEST(FrameEffectStrings, NumbersAsTheProgramReadThem)
{
    struct Case {
        const char *field;
        qint32 value;
    } cases[] = {
        {"12", 12}, {"-7", -7}, {"2.5", 2}, {"3.5", 4}, {"1e2", 100}, {"2147483647", INT_MAX},
        {"2147483648", 0}, // outside 32 bits
        {"abc", 0}, {"None", 0}, {"", 0}, {"12px", 0}, {"inf", 0}, {"nan", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fieldToInt(QString::fromLatin1(c.field)), c.value) << c.field;
    EXPECT_DOUBLE_EQ(fieldToReal(QStringLiteral("62.5")), 62.5);
    EXPECT_DOUBLE_EQ(fieldToReal(QStringLiteral("x")), 0.0);
}

TEST(FrameEffectStrings, EffectFields)
{
    const EffectFields lake = parseEffectString(QStringLiteral("Lake,3,60,"));
    EXPECT_TRUE(lake.isLake());
    EXPECT_FALSE(lake.isPano());
    ASSERT_TRUE(lake.lakeProzent().has_value());
    EXPECT_DOUBLE_EQ(*lake.lakeProzent(), 60.0);

    EXPECT_FALSE(parseEffectString(QStringLiteral("Lake,3,None,")).lakeProzent().has_value());
    EXPECT_FALSE(parseEffectString(QStringLiteral("Lake,3")).lakeProzent().has_value());
    EXPECT_DOUBLE_EQ(*parseEffectString(QStringLiteral("Lake,3,wave")).lakeProzent(), 0.0);
    // The name is compared with its letter case.
    EXPECT_FALSE(parseEffectString(QStringLiteral("lake,3,60")).isLake());
    EXPECT_FALSE(parseEffectString(QStringLiteral("lake,3,60")).lakeProzent().has_value());
    EXPECT_FALSE(parseEffectString(QStringLiteral("Snow,3,60")).lakeProzent().has_value());

    const EffectFields pano = parseEffectString(QStringLiteral("Pano,50,2,"));
    EXPECT_TRUE(pano.isPano());
    EXPECT_EQ(pano.felder.at(2), QStringLiteral("2"));

    const EffectFields none = parseEffectString(QString());
    EXPECT_EQ(none.Name, QStringLiteral("None"));
    EXPECT_FALSE(HatEffekt(QString()));
    EXPECT_FALSE(HatEffekt(QStringLiteral("None,0,0,")));
    EXPECT_TRUE(HatEffekt(QStringLiteral("Rain,5,20,")));
}
