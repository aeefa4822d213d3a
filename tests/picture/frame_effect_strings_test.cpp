/*
 * Checks the comma-separated texts that hold a picture's frame and effect settings, from parsing
 * to writing and back. The plain parsers hand over the stored numbers as they are, while the
 * dialog readers replace missing values and hold the rest to the range of their controls. The
 * writers produce the layouts that both kinds of reader must understand, so a change to a
 * separator, a field's position or the padding affects all three. The last tests cover the number
 * of particles for an area and repeated reading of many different strings.
 */
#include "picture/frame_effect_strings.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

TEST(FrameEffectStrings, FrameFields)
{
    // The fields stand in the order width, light, shadow, colour, texture, switch. The word None
    // in the texture field reads as an empty texture.
    const FrameFields f = parseFrameString(QStringLiteral("10,60,40,255,None,1,"));
    EXPECT_EQ(f.Breite, 10);
    EXPECT_EQ(f.Licht, 60);
    EXPECT_EQ(f.Schatten, 40);
    EXPECT_EQ(f.Farbe, 255);
    EXPECT_TRUE(f.Textur.isEmpty());
    EXPECT_TRUE(f.Rahmen);

    // Blanks around a field do not count, neither for numbers nor for the texture path or the
    // switch.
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

// Fields count from 0, so the switch is the sixth. It is compared as text with "1", so -1 and 11
// mean no frame although they are numbers other than zero. The closing comma is part of the
// format, since without it the padding sticks to the switch.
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
    // The optional must hold a value before it is dereferenced below.
    ASSERT_TRUE(lake.lakeProzent().has_value());
    EXPECT_DOUBLE_EQ(*lake.lakeProzent(), 60.0);

    // Every reader takes the lake's border as the editor draws it: the number at the field's start.
    struct Fall {
        const char *effekt;
        double prozent;  // the editor's, play mode's and the HTML copy's border
        qint32 regler;   // what the picture dialog shows (1 to 100)
    };
    // The border is read from the start of the field up to the first character that does not fit,
    // unlike fieldToInt: "1e2" is 1 here and "12.5x" is 12.5. A missing field is padded and gives
    // 0. The dialog then rounds and clamps, so 0 shows as 1, 12.5 as 12 and 300 as 100.
    const Fall faelle[] = {
        {"Lake,0,60", 60, 60}, {"Lake,0", 0, 1},      {"Lake,3,1e2", 1, 1},    {"Lake,3,None,", 0, 1},
        {"Lake,3,wave", 0, 1}, {"Lake,3,12.5x", 12.5, 12}, {"Lake,3,300", 300, 100}, {"Lake, 3, 40", 40, 40},
    };
    for (const Fall &f : faelle) {
        const QString e = QString::fromLatin1(f.effekt);
        const EffectFields felder = parseEffectString(e);
        ASSERT_TRUE(felder.lakeProzent().has_value()) << f.effekt;
        EXPECT_DOUBLE_EQ(*felder.lakeProzent(), f.prozent) << f.effekt;
        // The free function on field 2 and the member must agree, as both are ways to the same
        // border.
        EXPECT_DOUBLE_EQ(lakeBorder(felder.felder.at(2)), f.prozent) << f.effekt;
        EXPECT_EQ(leseEffektFuerDialog(e).LakeGrenze, f.regler) << f.effekt;
    }
    // The name is compared with its letter case.
    EXPECT_FALSE(parseEffectString(QStringLiteral("lake,3,60")).isLake());
    // For another effect the result is empty and not 0, because 0 is a border that a lake can
    // have.
    EXPECT_FALSE(parseEffectString(QStringLiteral("lake,3,60")).lakeProzent().has_value());
    EXPECT_FALSE(parseEffectString(QStringLiteral("Snow,3,60")).lakeProzent().has_value());

    const EffectFields pano = parseEffectString(QStringLiteral("Pano,50,2,"));
    EXPECT_TRUE(pano.isPano());
    EXPECT_EQ(pano.felder.at(2), QStringLiteral("2"));

    const EffectFields none = parseEffectString(QString());
    // The padding also supplies the name, so an empty string reads as the effect None.
    EXPECT_EQ(none.Name, QStringLiteral("None"));
    EXPECT_FALSE(HatEffekt(QString()));
    EXPECT_FALSE(HatEffekt(QStringLiteral("None,0,0,")));
    EXPECT_TRUE(HatEffekt(QStringLiteral("Rain,5,20,")));
}

TEST(FrameEffectStrings, WritersGiveTheStoredLayouts)
{
    // Pins the initial values of the structure together with the layout. An empty texture is
    // written as None, and the closing comma keeps the switch readable.
    const RahmenWerte anfang;
    EXPECT_EQ(schreibeRahmenstring(anfang.Breite, anfang.Licht, anfang.Schatten, anfang.Farbe, anfang.Textur,
                                   anfang.Rahmen),
              QStringLiteral("15,50,50,0,None,0,"));
    EXPECT_EQ(schreibeRahmenstring(5, 0, 100, 16777215, QStringLiteral("/t/holz.png"), true),
              QStringLiteral("5,0,100,16777215,/t/holz.png,1,"));

    struct Case {
        Effektart art;
        const char *text;
    } cases[] = {
        {Effektart::Keine, ""},
        {Effektart::Lake, "Lake, 40, 50,0,0,0"},
        {Effektart::Rain, "Rain, 50, 50,0,0,0"},
        {Effektart::Snow, "Snow, 50, 50,0,0,0"},
        {Effektart::UnderWater, "UnderWater, 25, 10, 10, 20,0,0,0"},
        {Effektart::Pano, "Pano, 10, 10,"},
    };
    for (const Case &c : cases) {
        // Only the kind is set, so the numbers in the table are the initial values of each effect.
        // The blanks after the commas belong to the stored layout, and Pano alone ends with a
        // comma instead of three zeros.
        EffektWerte w;
        w.Art = c.art;
        EXPECT_EQ(schreibeEffektstring(w), QString::fromLatin1(c.text)) << c.text;
    }
}

TEST(FrameEffectStrings, WrittenStringsReadBackTheirValues)
{
    // The numbers lie within the dialog's ranges, so clamping cannot change them. The texture
    // contains brackets, which otherwise separate fields, and must still come back whole.
    const RahmenWerte r{7, 1, 100, 255, QStringLiteral("/bilder/Foto (1).jpg"), true};
    const QString rahmen = schreibeRahmenstring(r.Breite, r.Licht, r.Schatten, r.Farbe, r.Textur, r.Rahmen);
    const RahmenWerte zurueck = leseRahmenFuerDialog(rahmen);
    EXPECT_EQ(zurueck.Breite, 7);
    EXPECT_EQ(zurueck.Licht, 1);
    EXPECT_EQ(zurueck.Schatten, 100);
    EXPECT_EQ(zurueck.Farbe, 255);
    EXPECT_EQ(zurueck.Textur, r.Textur);
    EXPECT_TRUE(zurueck.Rahmen);
    // Every reader of frames sees the same texture and switch.
    EXPECT_EQ(parseFrameString(rahmen).Textur, r.Textur);
    EXPECT_TRUE(HatRahmen(rahmen));
    // Commas and brackets inside the path stay in field 4, so the switch is still found at index
    // 5.
    EXPECT_EQ(frameFields(QStringLiteral("3,50,50,0,/a/b,c(d).png,0,")).mid(0, 6),
              QStringList({"3", "50", "50", "0", "/a/b,c(d).png", "0"}));

    // Keine is left out because it is written as an empty string, for which HatEffekt gives false.
    for (Effektart art : {Effektart::Lake, Effektart::Rain, Effektart::Snow, Effektart::UnderWater, Effektart::Pano}) {
        EffektWerte w;
        w.Art = art;
        // The values set here differ from the initial ones, so a reader that ignored the string
        // would be noticed. They also stay within the limits: 200 is the highest lake speed and 1
        // the lowest border.
        w.LakeSpeed = 200;
        w.LakeGrenze = 1;
        w.RainSnowSpeed = 7;
        w.RainSnowAnzahl = 100;
        w.UnderwaterSpeedDelay = 3;
        w.UnderwaterSpeedFrames = 4;
        w.UnderwaterWavehigh = 5;
        w.UnderwaterWaveWidth = 6;
        w.PanoSpeedDelay = 99;
        w.PanoStartSpeed = 1;
        const EffektWerte z = leseEffektFuerDialog(schreibeEffektstring(w));
        EXPECT_EQ(z.Art, art);
        // Writing again compares just the parameters that belong to this effect. The others never
        // reach the string, so they come back with their initial values.
        EXPECT_EQ(schreibeEffektstring(z), schreibeEffektstring(w));
        EXPECT_TRUE(HatEffekt(schreibeEffektstring(w)));
    }
}

// None in a number field gives the initial value, while other text counts as 0 and is then
// clamped: light "abc" becomes 1 but light "None" becomes 50. Width is held to 0 to 100, light and
// shadow to 1 to 100. Among negative colours -1 turns white, whereas -5 becomes 0, and a colour
// above 16777215 is cut to that value.
TEST(FrameEffectStrings, DialogReadsFrames)
{
    struct Case {
        const char *text;
        qint32 breite, licht, schatten, farbe;
        const char *textur;
        bool an;
    } cases[] = {
        {"", 15, 50, 50, 0, "", false},
        {"12,80,20,255,None,1,", 12, 80, 20, 255, "", true},
        {"12,80,20,255,None,1", 12, 80, 20, 255, "", false}, // "1None"
        {"400,250,0,-5,None,0,", 100, 100, 1, 0, "", false},
        {"-3,abc,12.5,16777216,None,None,", 0, 1, 12, 16777215, "", false},
        {"15,50,50,-1,None,1,", 15, 50, 50, 16777215, "", true}, // no colour: white
        {"None,None,60,None,/t.png,1,", 15, 50, 60, 0, "/t.png", true},
    };
    for (const Case &c : cases) {
        const RahmenWerte r = leseRahmenFuerDialog(QString::fromLatin1(c.text));
        EXPECT_EQ(r.Breite, c.breite) << c.text;
        EXPECT_EQ(r.Licht, c.licht) << c.text;
        EXPECT_EQ(r.Schatten, c.schatten) << c.text;
        EXPECT_EQ(r.Farbe, c.farbe) << c.text;
        EXPECT_EQ(r.Textur, QString::fromLatin1(c.textur)) << c.text;
        EXPECT_EQ(r.Rahmen, c.an) << c.text;
    }
}

// A speed of zero or less, or one that is no number, is replaced by a fallback that differs from
// the initial value: 60 for Lake against 40, 30 for Rain and Snow against 50. The second value is
// clamped instead, so 0 becomes 1 and 150 becomes 100. Unknown names, or names in the wrong letter
// case, give Keine.
TEST(FrameEffectStrings, DialogReadsEffects)
{
    struct Case {
        const char *text;
        Effektart art;
        std::array<qint32, 4> werte; // the chosen effect's parameters in stored order
    } cases[] = {
        {"Lake, 40, 50,0,0,0", Effektart::Lake, {40, 50}},
        {"Lake, 0, 50,0,0,0", Effektart::Lake, {60, 50}},
        {"Lake,abc,20", Effektart::Lake, {60, 20}},
        {"Lake,500,0", Effektart::Lake, {200, 1}},
        {"Snow, 0, 70,0,0,0", Effektart::Snow, {30, 70}},
        {"Rain,-4,150,", Effektart::Rain, {30, 100}},
        {"UnderWater, 25, 12, 10, 20,0,0,0", Effektart::UnderWater, {25, 12, 10, 20}},
        {"Pano, 25, 10,", Effektart::Pano, {25, 10}},
        {"Pano,", Effektart::Pano, {30, 1}},
        {"lake, 40, 50,0,0,0", Effektart::Keine, {}},
        {"Fog, 40, 50", Effektart::Keine, {}},
        {"", Effektart::Keine, {}},
    };
    for (const Case &c : cases) {
        const EffektWerte w = leseEffektFuerDialog(QString::fromLatin1(c.text));
        EXPECT_EQ(w.Art, c.art) << c.text;
        // Starts with zeros, as do the unused places in the table, so effects with two parameters
        // compare equal in all four places.
        std::array<qint32, 4> gelesen{};
        switch (w.Art) {
        case Effektart::Keine:
            break;
        case Effektart::Lake:
            gelesen = {w.LakeSpeed, w.LakeGrenze};
            break;
        case Effektart::Rain:
        case Effektart::Snow:
            // Rain and Snow share one pair of members, and only the kind tells them apart.
            gelesen = {w.RainSnowSpeed, w.RainSnowAnzahl};
            break;
        case Effektart::UnderWater:
            gelesen = {w.UnderwaterSpeedDelay, w.UnderwaterSpeedFrames, w.UnderwaterWavehigh, w.UnderwaterWaveWidth};
            break;
        case Effektart::Pano:
            gelesen = {w.PanoSpeedDelay, w.PanoStartSpeed};
            break;
        }
        EXPECT_EQ(gelesen, c.werte) << c.text;
        // The other effects keep their initial values.
        if (w.Art != Effektart::Lake) {
            EXPECT_EQ(w.LakeSpeed, 40) << c.text;
        }
        if (w.Art != Effektart::UnderWater) {
            EXPECT_EQ(w.UnderwaterSpeedDelay, 25) << c.text;
        }
    }
}

TEST(FrameEffectStrings, ParticleCount)
{
    // The count is width * height * percent divided by 11000 here and by 1000 when the first
    // argument is true: 22500 * 50 / 1000 = 1125.
    EXPECT_EQ(regenAnzahl(false, 50, 150, 150), 102); // 102.27
    EXPECT_EQ(regenAnzahl(true, 50, 150, 150), 1125);
    EXPECT_EQ(regenAnzahl(true, 1, 5, 100), 0);        // 0.5 to the even neighbour
    EXPECT_EQ(regenAnzahl(true, 3, 5, 100), 2);        // 1.5
    // The result would be around 10^15, far beyond 32 bits, so no count is given at all.
    EXPECT_EQ(regenAnzahl(true, 1e9, 32767, 32767), std::nullopt);
}

TEST(FrameEffectStrings, FieldsOfManyStringsInTurnStayTheirOwn)
{
    // Strings read in turn, more of them than are kept between reads, each twice: every read
    // gives the fields of its own string.
    QStringList texte;
    for (int i = 0; i < 20; ++i)
        texte << QStringLiteral("%1,%2,50,255,None,%3,").arg(i).arg(i * 3).arg(i % 2);
    for (int runde = 0; runde < 2; ++runde) {
        // The second round visits each third string, so the order of reading differs from the
        // first.
        for (int i = 0; i < texte.size(); i += (runde == 0 ? 1 : 3)) {
            const FrameFields f = parseFrameString(texte[i]);
            EXPECT_EQ(f.Breite, i) << texte[i].toStdString();
            EXPECT_EQ(f.Licht, i * 3) << texte[i].toStdString();
            EXPECT_EQ(f.Rahmen, i % 2 == 1) << texte[i].toStdString();
        }
    }
    // The same text again after others: still its own.
    for (int i = 0; i < 3; ++i) {
        // Two strings by turns, so a result left over from the previous read would give the wrong
        // width.
        EXPECT_EQ(parseFrameString(texte[1]).Breite, 1);
        EXPECT_EQ(parseFrameString(texte[2]).Breite, 2);
    }
}
