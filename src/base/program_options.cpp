/*
 * Loads the settings record, fills in start values it lacks and writes it back. Reading ends in
 * wendeStartwerteAn whether or not it worked, so the scroll steps and hint flags are usable either
 * way. Writing asks about lost characters first and touches the file only after that.
 */
#include "base/program_options.h"

#include "base/general_helpers.h"
#include "base/lost_characters.h"
#include "base/message.h"
#include "platform/app_paths.h"

#include <QFile>

ProgrammOptionen Optionen;

QString optionenDatei()
{
    return apppaths::programFolder() + QStringLiteral("optionen");
}

bool leseOptionen(const QString &path, ProgrammOptionen &o, QString *fehler)
{
    QByteArray bytes;
    QString grund;
    // A missing file is created empty.
    bool ok = recordfile::readOrCreate(path, bytes, &grund, recordfile::kMaxOptionsFileSize);
    // A record that fails while being parsed leaves *fehler as it was; only a failure to get the
    // bytes fills it.
    if (ok) {
        RecordReader r(bytes, RecordReader::Mode::UpToEnd);
        ok = r.read(o);
    } else if (fehler) {
        *fehler = grund;
    }
    if (!ok) {
        o.ToolsDockSeite = 4;
        o.ToolsSichtbar = -1;
        o.ToolsFrei = 0;
    }
    wendeStartwerteAn(o);
    return ok;
}

void wendeStartwerteAn(ProgrammOptionen &o)
{
    // Element 0 is the probe of whether the array is usable; an array without it
    // (not dimensioned, or stored with other bounds) is dimensioned anew, all false.
    if (o.HinweisAus.contains(0))
        o.HinweisAus[0] = 0;
    else
        o.HinweisAus.redim(0, 20);
    if (o.Schritte.SchrittV == 0)
        o.Schritte.SchrittV = 600;
    if (o.Schritte.SchrittH == 0)
        o.Schritte.SchrittH = 200;
}

void vergesseVerschwundenenBildordner(ProgrammOptionen &o)
{
    if (!o.BildOrdner.trimmed().isEmpty() && !ExistFolder(o.BildOrdner))
        o.BildOrdner.clear();
}

bool schreibeOptionen(const QString &path, const ProgrammOptionen &o)
{
    auto verluste = RecordEncodingCheck::of(o);
    // The question lists bare field names, so the prefix says which record they belong to.
    for (auto &v : verluste)
        v.field = QStringLiteral("Optionen, ") + v.field;
    // Declining returns false without a message; a false after the error box below means the save
    // itself failed.
    if (!schreibenTrotzZeichenverlust(path, verluste))
        return false;
    QString fehler;
    if (recordfile::save(path, &fehler, o))
        return true;
    Meldung(QStringLiteral("Fehler beim speichern der Datei: ") + fehler, meldung::Kritisch, QStringLiteral("Fehler"));
    return false;
}
