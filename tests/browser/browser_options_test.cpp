// option.mir: its bytes, reading as far as the file goes, and writing it whole.

#include "browser/core/browser_options.h"
#include "common/test_env.h"
#include "common/write_faults.h"
#include "platform/record_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The folder comes from a call made each time, so a test takes the path once and keeps it; the
// tests with several cases take a new one for each case.
QString pfad()
{
    return testenv::freshProgramFolder() + QStringLiteral("option.mir");
}

// A failed open ends only this helper: the failure is recorded and the calling test runs on. The
// bytes are on disk at return, since the file closes as f goes out of scope.
void schreibe(const QString &datei, const QByteArray &bytes)
{
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, which no comparison here expects.
QByteArray lies(const QString &datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(BrowserOptions, RecordBytes)
{
    const QString datei = pfad();
    ExplorerOptionenTyp o{QStringLiteral("/x/Bilder"), 3, 7};
    ASSERT_TRUE(schreibeExplorerOptionen(datei, o));
    // Two bytes of length, the folder's 9, then two values of four bytes, low byte first: 2 + 9 +
    // 4 + 4 = 19. The size is given because the literal holds zero bytes.
    EXPECT_EQ(lies(datei), QByteArray("\x09\x00/x/Bilder\x03\x00\x00\x00\x07\x00\x00\x00", 19));
    ExplorerOptionenTyp zurueck;
    ASSERT_TRUE(leseExplorerOptionen(datei, zurueck));
    EXPECT_EQ(zurueck, o);
}

TEST(BrowserOptions, MissingFileIsCreatedEmptyAndGivesTheDefaults)
{
    const QString datei = pfad();
    // Values other than the defaults, so that a reader leaving them untouched is noticed.
    ExplorerOptionenTyp o{QStringLiteral("/alt"), 5, 9};
    ASSERT_TRUE(leseExplorerOptionen(datei, o));
    EXPECT_EQ(o, ExplorerOptionenTyp{});
    EXPECT_TRUE(QFileInfo(datei).isFile());
    EXPECT_EQ(QFileInfo(datei).size(), 0);
}

// A value counts only when all its bytes are there: cut inside the index, the scroll value 3 stays
// and the index is 0. A short file is still a successful read, and nothing of the earlier values
// survives.
TEST(BrowserOptions, ShortFilesReadAsFarAsTheyGo)
{
    struct Fall {
        const char *name;
        QByteArray bytes;
        ExplorerOptionenTyp erwartet;
    };
    const Fall faelle[] = {
        {"cut after the folder", QByteArray("\x09\x00/x/Bilder", 11), {QStringLiteral("/x/Bilder"), 0, 0}},
        {"cut inside the scroll value", QByteArray("\x02\x00/a\x03\x00", 6), {QStringLiteral("/a"), 0, 0}},
        {"cut inside the index", QByteArray("\x02\x00/a\x03\x00\x00\x00\x07", 9), {QStringLiteral("/a"), 3, 0}},
        {"length past the end", QByteArray("\xff\x7f/x/Bilder\x03\x00\x00\x00", 15), {QString(), 0, 0}},
        {"one byte", QByteArray("\x05", 1), {QString(), 0, 0}},
    };
    for (const Fall &f : faelle) {
        const QString datei = pfad();
        schreibe(datei, f.bytes);
        ExplorerOptionenTyp o{QStringLiteral("/alt"), 5, 9};
        EXPECT_TRUE(leseExplorerOptionen(datei, o)) << f.name;
        EXPECT_EQ(o, f.erwartet) << f.name;
    }
}

TEST(BrowserOptions, LongerOldFileIsReplacedWhole)
{
    const QString datei = pfad();
    ASSERT_TRUE(schreibeExplorerOptionen(datei, {QStringLiteral("/ein/sehr/langer/Ordner/mit/Bildern"), 12, 3}));
    const ExplorerOptionenTyp kurz{QStringLiteral("/k"), 1, 2};
    ASSERT_TRUE(schreibeExplorerOptionen(datei, kurz));
    // 2 + 2 + 4 + 4 bytes; a tail left from the longer record would show here.
    EXPECT_EQ(QFileInfo(datei).size(), 12);
    ExplorerOptionenTyp o;
    ASSERT_TRUE(leseExplorerOptionen(datei, o));
    EXPECT_EQ(o, kurz);
    // No temporary file stays beside it.
    EXPECT_EQ(QDir(QFileInfo(datei).path()).entryList(QDir::Files), QStringList{QStringLiteral("option.mir")});
}

TEST(BrowserOptions, UnreadableFileGivesTheDefaultsAndAReason)
{
    const QString datei = pfad();
    // Unlike missing permissions, this stops reading and writing for every user, root included.
    ASSERT_TRUE(QDir().mkpath(datei)); // a folder where the file belongs
    ExplorerOptionenTyp o{QStringLiteral("/alt"), 5, 9};
    QString fehler;
    EXPECT_FALSE(leseExplorerOptionen(datei, o, &fehler));
    EXPECT_EQ(o, ExplorerOptionenTyp{});
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_FALSE(schreibeExplorerOptionen(datei, o));
}

// The reader has to give up by itself; one that reads to the end would hang the test.
TEST(BrowserOptions, AFileThatNeverEndsGivesTheDefaultsAndAReason)
{
    for (const QString &datei : schreibfehler::endloseDateien(testenv::freshProgramFolder(), QStringLiteral("option.mir"))) {
        ExplorerOptionenTyp o{QStringLiteral("/alt"), 5, 9};
        QString fehler;
        EXPECT_FALSE(leseExplorerOptionen(datei, o, &fehler)) << qPrintable(datei);
        EXPECT_EQ(o, ExplorerOptionenTyp{});
        EXPECT_FALSE(fehler.isEmpty());
    }
}

TEST(BrowserOptions, AFolderTheCodePageCannotHoldIsKeptWholeBehindTheRecord)
{
    const QString datei = pfad();
    const ExplorerOptionenTyp o{QStringLiteral("/x/Москва"), 3, 7};
    ASSERT_TRUE(schreibeExplorerOptionen(datei, o));
    // The record as older readers read it, the folder as the code page makes it; then its whole
    // form.
    const QByteArray bytes = lies(datei);
    // Each of the six letters becomes one question mark, so the length stays 3 + 6 = 9.
    const QByteArray satz("\x09\x00/x/??????\x03\x00\x00\x00\x07\x00\x00\x00", 19);
    ASSERT_TRUE(bytes.startsWith(satz));
    const QByteArray ganz = recordpfad::ganzeForm(o.LetzterOrdner).toLatin1();
    // The length's high byte is fixed at zero, so this holds only for whole forms shorter than 256
    // characters.
    EXPECT_EQ(bytes.mid(satz.size()), QByteArray(1, char(ganz.size())) + QByteArray(1, '\0') + ganz);
    ExplorerOptionenTyp zurueck;
    ASSERT_TRUE(leseExplorerOptionen(datei, zurueck));
    EXPECT_EQ(zurueck, o);
    // A folder the code page holds writes the record alone.
    ASSERT_TRUE(schreibeExplorerOptionen(datei, {QStringLiteral("/x/Köln"), 0, 0}));
    // 2 + 7 + 4 + 4: the ö takes one byte, and nothing of the previous, longer file remains.
    EXPECT_EQ(QFileInfo(datei).size(), 17);
}

// The record holds five question marks, which fit Париж but not the six letters of Лондон. The old
// tail's first two bytes, "ld", would be a length of 25708 with 14 bytes left. In all these cases
// reading succeeds and the record's own folder stands in.
TEST(BrowserOptions, WhatFollowsTheRecordCountsOnlyWhenItBelongsToTheFolder)
{
    const QByteArray satz("\x08\x00/x/?????\x00\x00\x00\x00\x00\x00\x00\x00", 18);
    const auto form = [](const QString &ordner) {
        const QByteArray ganz = recordpfad::ganzeForm(ordner).toLatin1();
        return QByteArray(1, char(ganz.size())) + QByteArray(1, '\0') + ganz;
    };
    struct Fall {
        const char *name;
        QByteArray hinten;
        QString erwartet;
    };
    const Fall faelle[] = {
        {"its whole form", form(QStringLiteral("/x/Париж")), QStringLiteral("/x/Париж")},
        {"another folder's form", form(QStringLiteral("/x/Лондон")), QStringLiteral("/x/?????")},
        {"an old longer folder's tail", QByteArray("lder/mit/Bildern"), QStringLiteral("/x/?????")},
        {"a form cut short", form(QStringLiteral("/x/Париж")).left(12), QStringLiteral("/x/?????")},
    };
    for (const Fall &f : faelle) {
        const QString datei = pfad();
        schreibe(datei, satz + f.hinten);
        ExplorerOptionenTyp o;
        EXPECT_TRUE(leseExplorerOptionen(datei, o)) << f.name;
        EXPECT_EQ(o.LetzterOrdner, f.erwartet) << f.name;
    }
}

// The limit is the two-byte length, at most 65535. The last folder would fit as 12001 question
// marks, but its whole form needs over 72000 characters.
TEST(BrowserOptions, OnlyFoldersTooLongForTheRecordAreNotStorable)
{
    EXPECT_TRUE(ordnerSpeicherbar(QStringLiteral("/x/Bilder/Südtirol")));
    EXPECT_TRUE(ordnerSpeicherbar(QStringLiteral("/x/Ωmega")));
    EXPECT_FALSE(ordnerSpeicherbar(QString(70000, QLatin1Char('a'))));
    // Its whole form takes six characters for each of these letters.
    EXPECT_FALSE(ordnerSpeicherbar(QStringLiteral("/") + QString(12000, QChar(0x0416))));
}
