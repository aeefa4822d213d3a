/*
 * Checks the media preview's helpers against fixed values: time texts, percentages, jump positions
 * and the sorting of files by name, where the names are bare strings with no files made for them.
 */
#include "browser/core/media_preview.h"

#include <gtest/gtest.h>

TEST(MediaPreview, TimeTextRoundsHalvesToEvenAndShowsHoursOnlyWhenThereAreAny)
{
    // Rounding to whole seconds must come before the split into hours and minutes: 3599600 ms is
    // 3599.6 s, becomes 3600 and shows as 1:00:00, not 59:60.
    const struct {
        qint64 ms;
        const char *text;
    } faelle[] = {{0, "00:00"},           {9400, "00:09"},      {65000, "01:05"},   {1500, "00:02"},
                  {2500, "00:02"},        {3500, "00:04"},      {600000, "10:00"},  {3723000, "1:02:03"},
                  {36000000, "10:00:00"}, {3599600, "1:00:00"}};
    for (const auto &f : faelle)
        EXPECT_EQ(medienvorschau::ZeitText(f.ms), QString::fromLatin1(f.text)) << f.ms;
    EXPECT_EQ(medienvorschau::statusText(500, 1000), QStringLiteral(" 00:00 von 00:01"));
}

TEST(MediaPreview, PercentAndJump)
{
    EXPECT_EQ(medienvorschau::prozent(500, 1000), 50);
    EXPECT_EQ(medienvorschau::prozent(5, 1000), 0);   // 0.5 goes to the even 0
    EXPECT_EQ(medienvorschau::prozent(15, 1000), 2);  // 1.5 goes to 2
    EXPECT_EQ(medienvorschau::prozent(10, 0), -1);    // no length: the bar stays
    // The result is the length times the second argument over the third, 1000 * 50 / 100 = 500;
    // 150 of 100 stops at the length, and a zero third argument gives 0.
    EXPECT_EQ(medienvorschau::sprungPosition(1000, 50, 100), 500);
    EXPECT_EQ(medienvorschau::sprungPosition(1000, 0, 100), 0);
    EXPECT_EQ(medienvorschau::sprungPosition(1000, 150, 100), 1000);
    EXPECT_EQ(medienvorschau::sprungPosition(1000, 10, 0), 0);
}

TEST(MediaPreview, PlayableTypes)
{
    for (const char *n : {"a.mid", "b.WAV", "c.mpeg", "d.mp3", "e.avi", "f.mpg"})
        EXPECT_TRUE(medienvorschau::spielbar(QString::fromLatin1(n))) << n;
    for (const char *n : {"a.jpeg", "b.cda", "c.jpg"})
        EXPECT_FALSE(medienvorschau::spielbar(QString::fromLatin1(n))) << n;
}

TEST(MediaPreview, VideosByTheirLastFourLetters)
{
    for (const char *n : {"a.avi", "b.MPG", "c.mpeg", "d.x.Mpeg"})
        EXPECT_TRUE(medienvorschau::istVideo(QString::fromLatin1(n))) << n;
    // A bare "avi" without its dot does not count, nor does an ending further inside the name.
    for (const char *n : {"a.wav", "b.mp3", "c.mid", "d.jpeg", "e.mp2", "avi", "f.avi.jpg"})
        EXPECT_FALSE(medienvorschau::istVideo(QString::fromLatin1(n))) << n;
}
