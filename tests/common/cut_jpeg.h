#pragma once
// A picture file that is there but gives no picture: a JPEG cut off right after its header, its
// coded data ending a few bytes after the start of scan.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>

// The bytes of a JPEG of groesse pixels in noise up to and including the start-of-scan header
// and 16 bytes of its coded data; empty when no JPEG could be made.
inline QByteArray abgeschnittenesJpeg(QSize groesse = QSize(64, 48))
{
    QImage bild(groesse, QImage::Format_RGB32);
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            bild.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xff, (x * 5 + y * 71) & 0xff, (x * y) & 0xff));
    QByteArray ganz;
    QBuffer puffer(&ganz);
    puffer.open(QIODevice::WriteOnly);
    if (!bild.save(&puffer, "JPG", 90))
        return {};
    const qsizetype sos = ganz.indexOf(QByteArray("\xFF\xDA", 2));
    if (sos < 0 || sos + 4 > ganz.size())
        return {};
    const int laenge = (uchar(ganz[sos + 2]) << 8) | uchar(ganz[sos + 3]);
    return ganz.left(sos + 2 + laenge + 16);
}

// Writes those bytes to pfad; false when that failed.
inline bool schreibeAbgeschnittenesJpeg(const QString &pfad, QSize groesse = QSize(64, 48))
{
    const QByteArray daten = abgeschnittenesJpeg(groesse);
    QFile f(pfad);
    return !daten.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(daten) == daten.size();
}
