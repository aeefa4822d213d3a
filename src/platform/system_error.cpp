/*
 * Turns failure reasons into words in one of two languages, from a table that pairs error numbers
 * with an English and a German wording. The number is the meeting point: a reason that arrives as
 * text is first traced back to its number and then worded again, so an error reads the same
 * whether it came as errno or as a string. Numbers outside the table fall back to the C library's
 * words, and text that leads to no number passes through unchanged. The language is one
 * process-wide flag, read whenever a text is made.
 */
#include "platform/system_error.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// Shared by all threads and therefore atomic: one thread may switch the language while another is
// wording an error. It starts as false, which means German.
std::atomic<bool> g_englisch{false};

// One error with both wordings. The English one does double duty: it is shown to the user and it
// is also the key by which systemFehlernummer recognises a text, so changing a word there stops
// the system's own message from being found in the table. The strings are literals, so nothing has
// to be freed.
struct Grund {
    int nummer;
    const char *englisch;
    const char *deutsch;
};

// The English words are those of the C library in the C locale; the German ones follow Qt's own
// German texts where Qt words the same error (a missing file). Every error a file, a folder, a
// process or a helper's socket can meet has its German words here.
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
    {ESRCH, "No such process", "Der Prozess existiert nicht"},
    {EINTR, "Interrupted system call", "Der Systemaufruf wurde unterbrochen"},
    {ENXIO, "No such device or address", "Das Gerät oder die Adresse existiert nicht"},
    {E2BIG, "Argument list too long", "Die Liste der Argumente ist zu lang"},
    {ENOEXEC, "Exec format error", "Die Datei ist kein ausführbares Programm"},
    {EBADF, "Bad file descriptor", "Ungültiger Dateideskriptor"},
    {ECHILD, "No child processes", "Es gibt keinen Kindprozess"},
    {EAGAIN, "Resource temporarily unavailable", "Die Ressource ist vorübergehend nicht verfügbar"},
    {ENOMEM, "Cannot allocate memory", "Der Speicher reicht nicht"},
    {EFAULT, "Bad address", "Ungültige Adresse"},
    {ENOTBLK, "Block device required", "Ein Blockgerät ist erforderlich"},
    {EXDEV, "Invalid cross-device link", "Die Verknüpfung über Dateisysteme hinweg ist ungültig"},
    {ENODEV, "No such device", "Das Gerät existiert nicht"},
    {EINVAL, "Invalid argument", "Ungültiges Argument"},
    {ENFILE, "Too many open files in system", "Im System sind zu viele Dateien geöffnet"},
    {EMFILE, "Too many open files", "Zu viele geöffnete Dateien"},
    {ENOTTY, "Inappropriate ioctl for device", "Die Steuerung passt nicht zu diesem Gerät"},
    {ETXTBSY, "Text file busy", "Die Programmdatei wird gerade benutzt"},
    {ESPIPE, "Illegal seek", "Unzulässige Positionierung in der Datei"},
    {EMLINK, "Too many links", "Zu viele Verknüpfungen"},
    {EPIPE, "Broken pipe", "Die Verbindung zum Gegenüber ist abgebrochen"},
    {EDOM, "Numerical argument out of domain", "Das Argument liegt außerhalb des Definitionsbereichs"},
    {ERANGE, "Numerical result out of range", "Das Ergebnis liegt außerhalb des Wertebereichs"},
    {EDEADLK, "Resource deadlock avoided", "Eine Verklemmung wurde vermieden"},
    {ENOLCK, "No locks available", "Keine Sperren verfügbar"},
    {ENOSYS, "Function not implemented", "Die Funktion ist nicht implementiert"},
    {ENOTEMPTY, "Directory not empty", "Das Verzeichnis ist nicht leer"},
    {ENODATA, "No data available", "Keine Daten verfügbar"},
    {ETIME, "Timer expired", "Die Zeit ist abgelaufen"},
    {ENOLINK, "Link has been severed", "Die Verbindung wurde getrennt"},
    {EPROTO, "Protocol error", "Protokollfehler"},
    {EBADMSG, "Bad message", "Ungültige Nachricht"},
    {EOVERFLOW, "Value too large for defined data type", "Der Wert ist zu groß für den Datentyp"},
    {EILSEQ, "Invalid or incomplete multibyte or wide character", "Ungültiges oder unvollständiges Zeichen"},
    {ENOTSOCK, "Socket operation on non-socket", "Die Operation ist nur für Sockets möglich"},
    {EMSGSIZE, "Message too long", "Die Nachricht ist zu lang"},
    {EOPNOTSUPP, "Operation not supported", "Die Operation wird nicht unterstützt"},
    {ENOBUFS, "No buffer space available", "Kein Pufferspeicher verfügbar"},
    {ECONNRESET, "Connection reset by peer", "Die Verbindung wurde vom Gegenüber zurückgesetzt"},
    {ECONNREFUSED, "Connection refused", "Die Verbindung wurde abgelehnt"},
    {ENOTCONN, "Transport endpoint is not connected", "Der Endpunkt ist nicht verbunden"},
    {ETIMEDOUT, "Connection timed out", "Die Zeit für die Verbindung ist abgelaufen"},
    {EHOSTUNREACH, "No route to host", "Der Rechner ist nicht erreichbar"},
    {ESTALE, "Stale file handle", "Der Verweis auf die Datei ist veraltet"},
    {EREMOTEIO, "Remote I/O error", "Ein-/Ausgabefehler auf dem entfernten Rechner"},
    {ENOMEDIUM, "No medium found", "Kein Datenträger gefunden"},
    {EMEDIUMTYPE, "Wrong medium type", "Falscher Datenträgertyp"},
    {ECANCELED, "Operation canceled", "Die Operation wurde abgebrochen"},
    {EOWNERDEAD, "Owner died", "Der Besitzer ist beendet"},
    {ENOTRECOVERABLE, "State not recoverable", "Der Zustand lässt sich nicht wiederherstellen"},
    {EHWPOISON, "Memory page has hardware error", "Die Speicherseite hat einen Hardwarefehler"},
    {ENOMSG, "No message of desired type", "Keine Nachricht der gewünschten Art"},
    {EIDRM, "Identifier removed", "Die Kennung wurde entfernt"},
    {ECHRNG, "Channel number out of range", "Die Kanalnummer liegt außerhalb des Bereichs"},
    {EL2NSYNC, "Level 2 not synchronized", "Stufe 2 ist nicht synchronisiert"},
    {EL3HLT, "Level 3 halted", "Stufe 3 ist angehalten"},
    {EL3RST, "Level 3 reset", "Stufe 3 wurde zurückgesetzt"},
    {ELNRNG, "Link number out of range", "Die Verbindungsnummer liegt außerhalb des Bereichs"},
    {EUNATCH, "Protocol driver not attached", "Der Protokolltreiber ist nicht angebunden"},
    {ENOCSI, "No CSI structure available", "Keine CSI-Struktur verfügbar"},
    {EL2HLT, "Level 2 halted", "Stufe 2 ist angehalten"},
    {EBADE, "Invalid exchange", "Ungültiger Austausch"},
    {EBADR, "Invalid request descriptor", "Ungültiger Deskriptor der Anforderung"},
    {EXFULL, "Exchange full", "Der Austausch ist voll"},
    {ENOANO, "No anode", "Keine Anode"},
    {EBADRQC, "Invalid request code", "Ungültiger Anforderungscode"},
    {EBADSLT, "Invalid slot", "Ungültiger Platz"},
    {EBFONT, "Bad font file format", "Ungültiges Format der Schriftdatei"},
    {ENOSTR, "Device not a stream", "Das Gerät ist kein Datenstrom"},
    {ENOSR, "Out of streams resources", "Keine Ressourcen für Datenströme mehr"},
    {ENONET, "Machine is not on the network", "Der Rechner ist nicht im Netz"},
    {ENOPKG, "Package not installed", "Das Paket ist nicht installiert"},
    {EREMOTE, "Object is remote", "Das Objekt liegt auf einem entfernten Rechner"},
    {EADV, "Advertise error", "Fehler beim Bekanntgeben"},
    {ESRMNT, "Srmount error", "Fehler beim Einhängen auf dem entfernten Rechner"},
    {ECOMM, "Communication error on send", "Übertragungsfehler beim Senden"},
    {EMULTIHOP, "Multihop attempted", "Eine Verbindung über mehrere Stationen wurde versucht"},
    {EDOTDOT, "RFS specific error", "Fehler des entfernten Dateisystems"},
    {ENOTUNIQ, "Name not unique on network", "Der Name ist im Netz nicht eindeutig"},
    {EBADFD, "File descriptor in bad state", "Der Dateideskriptor ist in einem ungültigen Zustand"},
    {EREMCHG, "Remote address changed", "Die entfernte Adresse hat sich geändert"},
    {ELIBACC, "Can not access a needed shared library", "Auf eine nötige Programmbibliothek kann nicht zugegriffen werden"},
    {ELIBBAD, "Accessing a corrupted shared library", "Eine Programmbibliothek ist beschädigt"},
    {ELIBSCN, ".lib section in a.out corrupted", "Der .lib-Abschnitt in a.out ist beschädigt"},
    {ELIBMAX, "Attempting to link in too many shared libraries", "Es sollen zu viele Programmbibliotheken eingebunden werden"},
    {ELIBEXEC, "Cannot exec a shared library directly", "Eine Programmbibliothek lässt sich nicht direkt ausführen"},
    {ERESTART, "Interrupted system call should be restarted", "Der unterbrochene Systemaufruf sollte neu gestartet werden"},
    {ESTRPIPE, "Streams pipe error", "Fehler in der Datenstrom-Verbindung"},
    {EUSERS, "Too many users", "Zu viele Benutzer"},
    {EDESTADDRREQ, "Destination address required", "Eine Zieladresse ist erforderlich"},
    {EPROTOTYPE, "Protocol wrong type for socket", "Das Protokoll passt nicht zum Socket"},
    {ENOPROTOOPT, "Protocol not available", "Das Protokoll ist nicht verfügbar"},
    {EPROTONOSUPPORT, "Protocol not supported", "Das Protokoll wird nicht unterstützt"},
    {ESOCKTNOSUPPORT, "Socket type not supported", "Die Art des Sockets wird nicht unterstützt"},
    {EPFNOSUPPORT, "Protocol family not supported", "Die Protokollfamilie wird nicht unterstützt"},
    {EAFNOSUPPORT, "Address family not supported by protocol", "Die Adressfamilie wird vom Protokoll nicht unterstützt"},
    {EADDRINUSE, "Address already in use", "Die Adresse wird bereits verwendet"},
    {EADDRNOTAVAIL, "Cannot assign requested address", "Die gewünschte Adresse lässt sich nicht zuweisen"},
    {ENETDOWN, "Network is down", "Das Netz ist nicht erreichbar"},
    {ENETUNREACH, "Network is unreachable", "Das Netz lässt sich nicht erreichen"},
    {ENETRESET, "Network dropped connection on reset", "Das Netz hat die Verbindung beim Zurücksetzen getrennt"},
    {ECONNABORTED, "Software caused connection abort", "Die Verbindung wurde durch die Software abgebrochen"},
    {EISCONN, "Transport endpoint is already connected", "Der Endpunkt ist bereits verbunden"},
    {ESHUTDOWN, "Cannot send after transport endpoint shutdown", "Nach dem Schließen des Endpunkts kann nicht gesendet werden"},
    {ETOOMANYREFS, "Too many references: cannot splice", "Zu viele Verweise: kein Verbinden möglich"},
    {EHOSTDOWN, "Host is down", "Der Rechner ist ausgeschaltet"},
    {EALREADY, "Operation already in progress", "Die Operation läuft bereits"},
    {EINPROGRESS, "Operation now in progress", "Die Operation ist im Gange"},
    {EUCLEAN, "Structure needs cleaning", "Das Dateisystem muss bereinigt werden"},
    {ENOTNAM, "Not a XENIX named type file", "Keine benannte XENIX-Datei"},
    {ENAVAIL, "No XENIX semaphores available", "Keine XENIX-Semaphoren verfügbar"},
    {EISNAM, "Is a named type file", "Ist eine benannte Datei"},
    {ENOKEY, "Required key not available", "Der nötige Schlüssel ist nicht verfügbar"},
    {EKEYEXPIRED, "Key has expired", "Der Schlüssel ist abgelaufen"},
    {EKEYREVOKED, "Key has been revoked", "Der Schlüssel wurde widerrufen"},
    {EKEYREJECTED, "Key was rejected by service", "Der Schlüssel wurde vom Dienst abgelehnt"},
    {ERFKILL, "Operation not possible due to RF-kill", "Die Operation ist wegen der Funksperre nicht möglich"},
    {kNameVergeben, "Another user changed the folder meanwhile", "Ein anderer Benutzer hat den Ordner inzwischen geändert"},
};

// The highest error number the system's words are looked up for.
constexpr int kHoechsteNummer = 200;

// Picks the wording by the language set at this moment; a text returned earlier keeps the language
// it was made in.
QString inSprache(const Grund &g)
{
    // The two columns need different decoding: the English words are plain ASCII, while the German
    // ones hold umlauts as UTF-8, which fromLatin1 would turn into two wrong characters each.
    return g_englisch ? QString::fromLatin1(g.englisch) : QString::fromUtf8(g.deutsch);
}

} // namespace

// Looks the number up in the table and otherwise builds a text from strerror, so the result is
// worded for unknown numbers too. This is the overload in which the other two end once they have a
// number.
QString systemFehlertext(int nummer)
{
    // The first entry with the number wins, so a second entry for the same number would never be
    // reached. kNameVergeben (65537) has its words only here, since the C library knows nothing of
    // it; without its entry it would come out as an unknown system error.
    for (const Grund &g : kGruende) {
        if (g.nummer == nummer)
            return inSprache(g);
    }
    // A number without words of its own: said as a system error, with the system's words.
    const QString system = QString::fromLocal8Bit(std::strerror(nummer));
    // In English the system's words stand alone, without the number. They follow the locale of the
    // process, so they need not be English.
    if (g_englisch)
        return system;
    // The system's words are put in last, so a percent sign followed by a digit in them is not
    // taken for a place to fill.
    return QStringLiteral("Systemfehler %1 (%2)").arg(nummer).arg(system);
}

// Works backwards from words to number by comparing whole texts, with case and punctuation
// counting. A reason with anything around it, such as a file name before "Permission denied", is
// therefore not recognised and gives 0.
int systemFehlernummer(const QString &beschreibung)
{
    // Text taken from strerror output or a process may end in a line break: "File exists\n" still
    // leads to EEXIST. Empty text stops here with 0, the value that stands for no known error.
    const QString text = beschreibung.trimmed();
    if (text.isEmpty())
        return 0;
    // The table's English words come first, so they are recognised whatever the locale of the
    // process is. The German column is not compared here.
    for (const Grund &g : kGruende) {
        if (text == QLatin1String(g.englisch))
            return g.nummer;
    }
    // The C library's own words (which follow the system's locale) and Qt's.
    for (int nummer = 1; nummer <= kHoechsteNummer; ++nummer) {
        // Both sources are asked because Qt words some errors itself, through its translations,
        // while the C library follows the locale. Counting up means that the lowest number wins
        // where two share the same words. Text that matches nothing runs through all 200 numbers,
        // up to 400 comparisons, so this is meant for messages and not for a tight loop.
        if (text == qt_error_string(nummer) || text == QString::fromLocal8Bit(std::strerror(nummer)))
            return nummer;
    }
    return 0;
}

// Goes from text to number and back to text. With German set, "Permission denied" leads to EACCES
// and comes back as "Keine Berechtigung".
QString systemFehlertext(const QString &beschreibung)
{
    const int nummer = systemFehlernummer(beschreibung);
    // Unrecognised text is returned as it came, with its outer spaces, and not in the trimmed form
    // used for the comparison.
    return nummer != 0 ? systemFehlertext(nummer) : beschreibung;
}

// Decides which of the two sources to believe. Words that say something win over the number, since
// they may describe more than an errno can; the number steps in only when the words are empty or
// Qt's general phrase. For "Unknown error" with ENOSPC the German result is "Kein Speicherplatz
// mehr auf dem Gerät".
QString systemFehlertext(const QString &beschreibung, int nummer)
{
    const QString text = beschreibung.trimmed();
    // The phrase is checked in English and as the installed Qt translation gives it, as a device
    // may report either. The context "QIODevice" has to match the one Qt's translation files use,
    // or the translated form would not be found.
    const bool keiner = text.isEmpty() || text == QLatin1String("Unknown error")
                        || text == QCoreApplication::translate("QIODevice", "Unknown error");
    if (keiner && nummer != 0)
        return systemFehlertext(nummer);
    // Also reached when there are no words and the number is 0: the text then comes back
    // unchanged, so an empty reason stays empty.
    return systemFehlertext(beschreibung);
}

// Takes effect for texts made from now on, on all threads; strings already handed out or shown are
// not reworded.
void setzeSystemtextEnglisch(bool englisch)
{
    g_englisch = englisch;
}

bool systemtextEnglisch()
{
    return g_englisch;
}
