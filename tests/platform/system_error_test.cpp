#include "platform/system_error.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

struct Case {
    int number;
    const char *german;
    const char *english;
};

const Case kCases[] = {
    {EACCES, "Keine Berechtigung", "Permission denied"},
    {EPERM, "Die Operation ist nicht erlaubt", "Operation not permitted"},
    {ENOSPC, "Kein Speicherplatz mehr auf dem Gerät", "No space left on device"},
    {EROFS, "Das Dateisystem ist schreibgeschützt", "Read-only file system"},
    {ENOENT, "Die Datei oder das Verzeichnis konnte nicht gefunden werden", "No such file or directory"},
    {ENAMETOOLONG, "Der Dateiname ist zu lang", "File name too long"},
    {EEXIST, "Die Datei existiert bereits", "File exists"},
};

TEST(SystemError, CommonReasonsReadInTheMenuLanguage)
{
    for (const Case &c : kCases) {
        // From the number and from the words the system or Qt gave.
        for (const QString &system : {qt_error_string(c.number), QString::fromLocal8Bit(std::strerror(c.number)),
                                      QString::fromLatin1(c.english)}) {
            setzeSystemtextEnglisch(false);
            EXPECT_EQ(systemFehlertext(c.number), QString::fromUtf8(c.german));
            EXPECT_EQ(systemFehlertext(system), QString::fromUtf8(c.german)) << qPrintable(system);
            setzeSystemtextEnglisch(true);
            EXPECT_EQ(systemFehlertext(c.number), QLatin1String(c.english));
            EXPECT_EQ(systemFehlertext(system), QLatin1String(c.english)) << qPrintable(system);
        }
    }
    setzeSystemtextEnglisch(false);
    // Other texts pass unchanged.
    EXPECT_EQ(systemFehlertext(QStringLiteral("Die Seite ist nicht geladen.")), QStringLiteral("Die Seite ist nicht geladen."));
    EXPECT_EQ(systemFehlernummer(QStringLiteral("Die Seite ist nicht geladen.")), 0);
}

// No reason of the system's reaches the user in its English words: every error number, from
// the number and from the words the system or Qt gave for it, reads in German; one without words
// of its own is a system error with its number.
TEST(SystemError, EveryErrorNumberReadsInGerman)
{
    setzeSystemtextEnglisch(false);
    for (int nummer = 1; nummer <= 133; ++nummer) {
        const QString english = QString::fromLatin1(::strerrordesc_np(nummer) ? ::strerrordesc_np(nummer) : "");
        const QString german = systemFehlertext(nummer);
        EXPECT_FALSE(german.isEmpty()) << nummer;
        if (!english.isEmpty())
            EXPECT_FALSE(german.contains(english)) << nummer << " " << qPrintable(german);
        else
            EXPECT_TRUE(german.startsWith(QStringLiteral("Systemfehler %1 (").arg(nummer))) << qPrintable(german);
        for (const QString &system : {qt_error_string(nummer), QString::fromLocal8Bit(std::strerror(nummer))}) {
            EXPECT_EQ(systemFehlertext(system), german) << qPrintable(system);
            EXPECT_NE(systemFehlernummer(system), 0) << qPrintable(system);
        }
    }
}

} // namespace

TEST(SystemError, ADeviceWithoutAReasonGivesTheErrorNumbers)
{
    setzeSystemtextEnglisch(false);
    EXPECT_EQ(systemFehlertext(QStringLiteral("Unknown error"), ENOSPC), QStringLiteral("Kein Speicherplatz mehr auf dem Gerät"));
    EXPECT_EQ(systemFehlertext(QString(), EROFS), QStringLiteral("Das Dateisystem ist schreibgeschützt"));
    // A reason the device gave stands.
    EXPECT_EQ(systemFehlertext(QStringLiteral("Permission denied"), ENOSPC), QStringLiteral("Keine Berechtigung"));
}
