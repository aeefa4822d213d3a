#include "platform/zip/zip_files.h"

#include "platform/safe_file.h"
#include "platform/system_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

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

ZipErgebnis ZipFiles(const QStringList &Files, const QString &ZipName, const QString &RootDir,
                     const QString &ExcludeList, qint32 IgnorGroesseKB, const ZipRueckrufe &Rueckrufe)
{
    ZipErgebnis erg;
    const QStringList ende = endungen(ExcludeList);
    QString wurzel = QDir::fromNativeSeparators(RootDir);
    if (!wurzel.isEmpty() && !wurzel.endsWith(QLatin1Char('/')))
        wurzel += QLatin1Char('/');
    const QString archiv = QDir::cleanPath(QFileInfo(ZipName).absoluteFilePath());

    struct Eintrag {
        QString pfad;
        QString name;
        bool ordner;
    };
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
                erg.ausserhalb << datei;
            }
            continue;
        }
        const QString schluessel = info.isDir() ? name + QLatin1Char('/') : name;
        if (gesehen.contains(schluessel))
            continue;
        gesehen.insert(schluessel);
        eintraege.push_back({datei, name, info.isDir()});
    }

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
    int fehlercode = 0;
    zip_t *za = zip_open(QFile::encodeName(ZipName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &fehlercode);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, fehlercode);
        erg.art = ZipErgebnis::Art::Fehler;
        erg.fehler = zipFehler(&e);
        zip_error_fini(&e);
        return erg;
    }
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
            erg.art = ZipErgebnis::Art::Fehler;
            erg.fehler = e.pfad + QStringLiteral(": ") + zipFehler(za);
            zip_discard(za);
            return erg;
        }
        erg.namen << e.name;
    }
    Zustand zustand{&Rueckrufe};
    zip_register_progress_callback_with_state(za, 0.01, &fortschrittRueckruf, nullptr, &zustand);
    zip_register_cancel_callback_with_state(za, &abbruchRueckruf, nullptr, &zustand);
    if (zip_close(za) != 0) {
        const bool abgebrochen = zip_error_code_zip(zip_get_error(za)) == ZIP_ER_CANCELLED;
        erg.art = abgebrochen ? ZipErgebnis::Art::Abgebrochen : ZipErgebnis::Art::Fehler;
        erg.fehler = zipFehler(za);
        zip_discard(za);
        erg.namen.clear();
        return erg;
    }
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
