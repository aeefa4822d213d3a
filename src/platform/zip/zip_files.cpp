#include "platform/zip/zip_files.h"

#include "platform/safe_file.h"
#include "platform/system_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>

#include <zip.h>

namespace {

QStringList endungen(const QString &liste)
{
    QStringList e;
    QString teil;
    for (const QChar c : liste) {
        if (c == QLatin1Char(';') || c == QLatin1Char(',')) {
            e << teil.trimmed();
            teil.clear();
        } else {
            teil += c;
        }
    }
    e << teil.trimmed();
    e.removeAll(QString());
    return e;
}

bool ausgeschlossen(const QString &datei, const QFileInfo &info, const QStringList &endungen, qint32 grenzeKB)
{
    if (endungen.isEmpty() || !info.isFile())
        return false;
    if (double(info.size()) / 1024.0 <= double(grenzeKB))
        return false;
    for (const QString &e : endungen)
        if (datei.endsWith(e, Qt::CaseSensitive))
            return true;
    return false;
}

// The name inside the archive, or an empty text when the entry would lie outside the root.
QString archivname(const QString &datei, const QString &wurzel)
{
    QString name;
    if (wurzel.isEmpty()) {
        name = QDir::cleanPath(QDir::fromNativeSeparators(datei));
        while (name.startsWith(QLatin1Char('/')))
            name.remove(0, 1);
    } else {
        if (!datei.startsWith(wurzel, Qt::CaseSensitive))
            return {};
        name = datei.mid(wurzel.size());
    }
    const QStringList teile = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &t : teile)
        if (t == QLatin1String(".."))
            return {};
    QStringList sauber;
    for (const QString &t : teile)
        if (t != QLatin1String("."))
            sauber << t;
    return sauber.join(QLatin1Char('/'));
}

QString zipFehler(zip_error_t *e)
{
    const int system = zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
    return zipFehlertext(zip_error_code_zip(e), system);
}

QString zipFehler(zip_t *za)
{
    return zipFehler(zip_get_error(za));
}

struct Zustand {
    const ZipRueckrufe *r;
};

// Where libzip writes the archive: a file of this program's own (SafeSaveFile, a hidden
// temporary name beside the archive) renamed over the archive's name once complete. libzip's own
// file target would write beside the archive under a visible name of its making, which a killed
// run leaves behind. The archive is always made anew: nothing of an older one is read.
struct Archivziel {
    SafeSaveFile datei;
    zip_error_t fehler;
    // The system's reason for the last failure, in the user's words.
    QString grund;

    explicit Archivziel(const QString &name)
        : datei(name)
    {
        zip_error_init(&fehler);
    }
    ~Archivziel() { zip_error_fini(&fehler); }
    Archivziel(const Archivziel &) = delete;
    Archivziel &operator=(const Archivziel &) = delete;

    zip_int64_t scheitert(int code)
    {
        grund = datei.failureReason();
        zip_error_set(&fehler, code, 0);
        return -1;
    }
};

zip_int64_t archivzielRueckruf(void *ud, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto *z = static_cast<Archivziel *>(ud);
    switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_STAT:
        // No archive yet: libzip starts a new one.
        zip_error_set(&z->fehler, ZIP_ER_READ, ENOENT);
        return -1;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&z->fehler, data, len);
    case ZIP_SOURCE_BEGIN_WRITE:
        return z->datei.open(QIODevice::WriteOnly) ? 0 : z->scheitert(ZIP_ER_TMPOPEN);
    case ZIP_SOURCE_WRITE: {
        const qint64 n = z->datei.write(static_cast<const char *>(data), qint64(len));
        return n == qint64(len) ? zip_int64_t(n) : z->scheitert(ZIP_ER_WRITE);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t ort = zip_source_seek_compute_offset(zip_uint64_t(z->datei.pos()), zip_uint64_t(z->datei.size()),
                                                               data, len, &z->fehler);
        if (ort < 0)
            return -1;
        return z->datei.seek(ort) ? 0 : z->scheitert(ZIP_ER_SEEK);
    }
    case ZIP_SOURCE_TELL_WRITE:
        return zip_int64_t(z->datei.pos());
    case ZIP_SOURCE_COMMIT_WRITE:
        return z->datei.commit() ? 0 : z->scheitert(ZIP_ER_WRITE);
    case ZIP_SOURCE_ROLLBACK_WRITE:
        z->datei.cancelWriting();
        return 0;
    case ZIP_SOURCE_REMOVE:
        // Only an archive without entries would be removed; such a list never reaches libzip.
        return 0;
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
        zip_error_set(&z->fehler, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    default:
        zip_error_set(&z->fehler, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

void fortschrittRueckruf(zip_t *, double anteil, void *ud)
{
    const auto *z = static_cast<Zustand *>(ud);
    if (z->r->fortschritt)
        z->r->fortschritt(anteil);
}

int abbruchRueckruf(zip_t *, void *ud)
{
    const auto *z = static_cast<Zustand *>(ud);
    return z->r->abbrechen && z->r->abbrechen() ? 1 : 0;
}

} // namespace

namespace {

// One entry of the archive: the file or folder and its name inside the archive.
struct Eintrag {
    QString pfad;
    QString name;
    bool ordner;
};

// The entries Files gives the archive ZipName, in their order (see ZipFiles); the existing
// files left out because they lie outside the root folder or are the archive itself go to
// Ausserhalb, each once.
QList<Eintrag> archiveintraege(const QStringList &Files, const QString &ZipName, const QString &RootDir,
                               const QString &ExcludeList, qint32 IgnorGroesseKB, QStringList &Ausserhalb)
{
    const QStringList ende = endungen(ExcludeList);
    QString wurzel = QDir::fromNativeSeparators(RootDir);
    if (!wurzel.isEmpty() && !wurzel.endsWith(QLatin1Char('/')))
        wurzel += QLatin1Char('/');
    const QString archiv = QDir::cleanPath(QFileInfo(ZipName).absoluteFilePath());

    QList<Eintrag> eintraege;
    QSet<QString> gesehen;
    QSet<QString> genannt;
    for (const QString &datei : Files) {
        if (datei.isEmpty())
            continue;
        const QFileInfo info(datei);
        if (!info.exists())
            continue;
        if (ausgeschlossen(datei, info, ende, IgnorGroesseKB))
            continue;
        const QString name = archivname(datei, wurzel);
        const bool selbst = QDir::cleanPath(info.absoluteFilePath()) == archiv;
        if (name.isEmpty() || selbst) {
            if (!genannt.contains(datei)) {
                genannt.insert(datei);
                Ausserhalb << datei;
            }
            continue;
        }
        const QString schluessel = info.isDir() ? name + QLatin1Char('/') : name;
        if (gesehen.contains(schluessel))
            continue;
        gesehen.insert(schluessel);
        eintraege.push_back({datei, name, info.isDir()});
    }
    return eintraege;
}

// Adds every entry to the archive being made, each file at the highest compression level, and
// notes its name in Erg; false with Erg's error when one cannot be added.
bool fuegeEintraegeHinzu(zip_t *za, const QList<Eintrag> &eintraege, ZipErgebnis &Erg)
{
    for (const Eintrag &e : eintraege) {
        const QByteArray name = e.name.toUtf8();
        zip_int64_t index = -1;
        if (e.ordner) {
            index = zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t *quelle = zip_source_file(za, QFile::encodeName(e.pfad).constData(), 0, -1);
            if (quelle) {
                index = zip_file_add(za, name.constData(), quelle, ZIP_FL_ENC_UTF_8);
                if (index < 0)
                    zip_source_free(quelle);
                else
                    zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
            }
        }
        if (index < 0) {
            Erg.art = ZipErgebnis::Art::Fehler;
            Erg.fehler = e.pfad + QStringLiteral(": ") + zipFehler(za);
            return false;
        }
        Erg.namen << e.name;
    }
    return true;
}

// Writes the entries as the new archive ZipName (Archivziel) and sets Erg's outcome.
void schreibeArchiv(const QList<Eintrag> &eintraege, const QString &ZipName, const ZipRueckrufe &Rueckrufe,
                    ZipErgebnis &Erg)
{
    Archivziel ziel(ZipName);
    zip_error_t oeffnen;
    zip_error_init(&oeffnen);
    zip_source_t *quelle = zip_source_function_create(&archivzielRueckruf, &ziel, &oeffnen);
    zip_t *za = quelle ? zip_open_from_source(quelle, ZIP_CREATE | ZIP_TRUNCATE, &oeffnen) : nullptr;
    if (!za) {
        if (quelle)
            zip_source_free(quelle);
        Erg.art = ZipErgebnis::Art::Fehler;
        Erg.fehler = zipFehler(&oeffnen);
        zip_error_fini(&oeffnen);
        return;
    }
    zip_error_fini(&oeffnen);
    if (!fuegeEintraegeHinzu(za, eintraege, Erg)) {
        zip_discard(za);
        return;
    }
    Zustand zustand{&Rueckrufe};
    zip_register_progress_callback_with_state(za, 0.01, &fortschrittRueckruf, nullptr, &zustand);
    zip_register_cancel_callback_with_state(za, &abbruchRueckruf, nullptr, &zustand);
    if (zip_close(za) != 0) {
        const int code = zip_error_code_zip(zip_get_error(za));
        Erg.art = code == ZIP_ER_CANCELLED ? ZipErgebnis::Art::Abgebrochen : ZipErgebnis::Art::Fehler;
        // What failed, and why where the archive's own file failed.
        Erg.fehler = ziel.grund.isEmpty() ? zipFehler(za) : zipFehlertext(code, 0) + QStringLiteral(": ") + ziel.grund;
        zip_discard(za);
        Erg.namen.clear();
    }
}

} // namespace

ZipErgebnis ZipFiles(const QStringList &Files, const QString &ZipName, const QString &RootDir,
                     const QString &ExcludeList, qint32 IgnorGroesseKB, const ZipRueckrufe &Rueckrufe)
{
    ZipErgebnis erg;
    const QList<Eintrag> eintraege = archiveintraege(Files, ZipName, RootDir, ExcludeList, IgnorGroesseKB, erg.ausserhalb);
    // The limit counts what the archive would hold: a file listed by several pages counts once.
    if (eintraege.size() > kZipHoechsteNamen) {
        erg = ZipErgebnis{};
        erg.art = ZipErgebnis::Art::ZuVieleDateien;
        return erg;
    }
    if (eintraege.isEmpty()) {
        // libzip writes no archive without entries: the empty archive is its end record alone.
        QString f;
        if (!writeFileSafely(ZipName, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), &f)) {
            erg.art = ZipErgebnis::Art::Fehler;
            erg.fehler = f;
        }
        return erg;
    }
    schreibeArchiv(eintraege, ZipName, Rueckrufe, erg);
    return erg;
}

QString zipFehlertext(int ZipCode, int SystemCode)
{
    struct Text {
        int code;
        const char *deutsch;
    };
    // What failed; the system's reason follows where there is one.
    static const Text kTexte[] = {
        {ZIP_ER_WRITE, "Schreibfehler"},
        {ZIP_ER_READ, "Lesefehler"},
        {ZIP_ER_SEEK, "Fehler beim Positionieren in der Datei"},
        {ZIP_ER_OPEN, "Die Datei kann nicht geöffnet werden"},
        {ZIP_ER_TMPOPEN, "Die temporäre Datei kann nicht angelegt werden"},
        {ZIP_ER_RENAME, "Die temporäre Datei kann nicht umbenannt werden"},
        {ZIP_ER_CLOSE, "Die Datei kann nicht geschlossen werden"},
        {ZIP_ER_REMOVE, "Die Datei kann nicht gelöscht werden"},
        {ZIP_ER_MEMORY, "Zu wenig Speicher"},
        {ZIP_ER_CANCELLED, "Abgebrochen"},
        {ZIP_ER_NOENT, "Die Datei oder das Verzeichnis konnte nicht gefunden werden"},
        {ZIP_ER_EXISTS, "Die Datei existiert bereits"},
        {ZIP_ER_ZLIB, "Fehler beim Komprimieren"},
        {ZIP_ER_INTERNAL, "Interner Fehler der Zip Bibliothek"},
    };
    const QString grund = SystemCode != 0 ? systemFehlertext(SystemCode) : QString();
    if (!systemtextEnglisch()) {
        for (const Text &t : kTexte) {
            if (t.code == ZipCode)
                return QString::fromUtf8(t.deutsch) + (grund.isEmpty() ? QString() : QStringLiteral(": ") + grund);
        }
    }
    // Any other error, and every error in English, as the library words it.
    zip_error_t e;
    zip_error_init(&e);
    zip_error_set(&e, ZipCode, SystemCode);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}
