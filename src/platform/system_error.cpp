#include "platform/system_error.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<bool> g_englisch{false};

struct Grund {
    int nummer;
    const char *englisch;
    const char *deutsch;
};

// The English words are those of the C library in the C locale; the German ones follow Qt's own
// German texts where Qt words the same error (a missing file).
const Grund kGruende[] = {
    {EACCES, "Permission denied", "Keine Berechtigung"},
    {EPERM, "Operation not permitted", "Die Operation ist nicht erlaubt"},
    {ENOSPC, "No space left on device", "Kein Speicherplatz mehr auf dem Gerät"},
    {EDQUOT, "Disk quota exceeded", "Das Speicherkontingent ist erschöpft"},
    {EFBIG, "File too large", "Die Datei ist zu groß"},
    {EROFS, "Read-only file system", "Das Dateisystem ist schreibgeschützt"},
    {ENOENT, "No such file or directory", "Die Datei oder das Verzeichnis konnte nicht gefunden werden"},
    {ENOTDIR, "Not a directory", "Kein Verzeichnis"},
    {EISDIR, "Is a directory", "Ist ein Verzeichnis"},
    {ENAMETOOLONG, "File name too long", "Der Dateiname ist zu lang"},
    {EEXIST, "File exists", "Die Datei existiert bereits"},
    {EIO, "Input/output error", "Ein-/Ausgabefehler"},
    {EBUSY, "Device or resource busy", "Das Gerät oder die Ressource ist belegt"},
    {ELOOP, "Too many levels of symbolic links", "Zu viele Ebenen symbolischer Verknüpfungen"},
    {kNameVergeben, "Another user changed the folder meanwhile", "Ein anderer Benutzer hat den Ordner inzwischen geändert"},
};

QString inSprache(const Grund &g)
{
    return g_englisch ? QString::fromLatin1(g.englisch) : QString::fromUtf8(g.deutsch);
}

} // namespace

QString systemFehlertext(int nummer)
{
    for (const Grund &g : kGruende) {
        if (g.nummer == nummer)
            return inSprache(g);
    }
    return qt_error_string(nummer);
}

QString systemFehlertext(const QString &beschreibung)
{
    const QString text = beschreibung.trimmed();
    for (const Grund &g : kGruende) {
        // The C library's own words (which follow the system's locale) and Qt's.
        if (text == QLatin1String(g.englisch) || text == qt_error_string(g.nummer)
            || text == QString::fromLocal8Bit(std::strerror(g.nummer)))
            return inSprache(g);
    }
    return beschreibung;
}

QString systemFehlertext(const QString &beschreibung, int nummer)
{
    const QString text = beschreibung.trimmed();
    const bool keiner = text.isEmpty() || text == QLatin1String("Unknown error")
                        || text == QCoreApplication::translate("QIODevice", "Unknown error");
    if (keiner && nummer != 0)
        return systemFehlertext(nummer);
    return systemFehlertext(beschreibung);
}

void setzeSystemtextEnglisch(bool englisch)
{
    g_englisch = englisch;
}

bool systemtextEnglisch()
{
    return g_englisch;
}
