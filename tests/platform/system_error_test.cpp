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
    // Other texts pass unchanged; an uncommon number keeps the system's words.
    EXPECT_EQ(systemFehlertext(QStringLiteral("Die Seite ist nicht geladen.")), QStringLiteral("Die Seite ist nicht geladen."));
    EXPECT_EQ(systemFehlertext(EXDEV), qt_error_string(EXDEV));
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
