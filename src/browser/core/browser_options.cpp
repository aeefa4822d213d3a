#include "browser/core/browser_options.h"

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
    QFile f(pfad);
    QString grund;
    // Opening for reading and writing creates the file empty when it is missing.
    if (!f.open(QIODevice::ReadWrite)) {
        grund = f.errorString();
    } else {
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            grund = f.errorString();
        } else {
            ExplorerOptionenTyp gelesen;
            RecordReader r(bytes, RecordReader::Mode::UpToEnd);
            if (r.read(gelesen)) {
                o = gelesen;
                return true;
            }
            grund = r.error();
        }
    }
    o = ExplorerOptionenTyp{};
    if (fehler)
        *fehler = grund;
    return false;
}

bool schreibeExplorerOptionen(const QString &pfad, const ExplorerOptionenTyp &o)
{
    return recordfile::save(pfad, nullptr, o);
}

bool ordnerSpeicherbar(const QString &ordner)
{
    return cp1252::canEncode(ordner) && cp1252::encode(ordner).size() <= RecordWriter::kMaxString;
}
