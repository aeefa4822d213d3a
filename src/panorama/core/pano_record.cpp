/*
 * Lays the records end to end as bytes and writes them over the file's beginning, reporting
 * success when write took the full length.
 */
#include "panorama/core/pano_record.h"

#include <QFile>

QByteArray panoRecordBytes(const PanoRecords &records)
{
    RecordWriter w;
    for (const PanoRecord &r : records)
        w.write(r);
    return w.bytes();
}

bool schreibePanodatei(const QString &Panodatei, const PanoRecords &records)
{
    const QByteArray bytes = panoRecordBytes(records);
    QFile f(Panodatei);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    return f.write(bytes) == bytes.size();
}
