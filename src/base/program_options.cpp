#include "base/program_options.h"

#include "base/lost_characters.h"
#include "platform/app_paths.h"

#include <QFile>

ProgrammOptionen Optionen;

QString optionenDatei()
{
    return apppaths::programFolder() + QStringLiteral("optionen");
}

bool leseOptionen(const QString &path, ProgrammOptionen &o)
{
    bool ok = true;
    QFile f(path);
    // Opening for reading and writing creates the file empty when it is missing.
    if (!f.open(QIODevice::ReadWrite)) {
        ok = false;
    } else {
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            ok = false;
        } else {
            RecordReader r(bytes, RecordReader::Mode::UpToEnd);
            ok = r.read(o);
        }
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

bool schreibeOptionen(const QString &path, const ProgrammOptionen &o)
{
    auto verluste = RecordEncodingCheck::of(o);
    for (auto &v : verluste)
        v.field = QStringLiteral("Optionen, ") + v.field;
    if (!schreibenTrotzZeichenverlust(path, verluste))
        return false;
    return recordfile::save(path, nullptr, o);
}
