/*
 * Loads and saves the browser's options record. Reading fills the caller's record either from the
 * file or with defaults, so it never keeps its earlier values; saving reports its own failure to
 * the user, while reading only returns the reason.
 */
#include "browser/core/browser_options.h"

#include "base/message.h"
#include "platform/app_paths.h"
#include "platform/cp1252.h"

#include <QFile>

ExplorerOptionenTyp ExplorerOptionen;

QString explorerOptionenDatei()
{
    return apppaths::programFolder() + QStringLiteral("option.mir");
}

bool leseExplorerOptionen(const QString &pfad, ExplorerOptionenTyp &o, QString *fehler)
{
    QString grund;
    QByteArray bytes;
    // A missing file is created empty.
    if (recordfile::readOrCreate(pfad, bytes, &grund, recordfile::kMaxOptionsFileSize)) {
        // Read into a record of its own, so a failed read leaves no half-filled fields in `o`.
        ExplorerOptionenTyp gelesen;
        RecordReader r(bytes, RecordReader::Mode::UpToEnd);
        if (r.read(gelesen)) {
            o = gelesen;
            return true;
        }
        grund = r.error();
    } else {
        // Cuts the path and one character after it, which relies on the message beginning with the
        // path.
        grund = grund.mid(pfad.size() + 1);
    }
    o = ExplorerOptionenTyp{};
    if (fehler)
        *fehler = grund;
    return false;
}

bool schreibeExplorerOptionen(const QString &pfad, const ExplorerOptionenTyp &o)
{
    QString fehler;
    if (recordfile::save(pfad, &fehler, o))
        return true;
    Meldung(QStringLiteral("Fehler beim speichern der Datei: ") + fehler, meldung::Kritisch, QStringLiteral("Fehler"));
    return false;
}

bool ordnerSpeicherbar(const QString &ordner)
{
    return cp1252::encode(ordner).size() <= RecordWriter::kMaxString
        && recordpfad::ganzeForm(ordner).size() <= RecordWriter::kMaxString;
}
