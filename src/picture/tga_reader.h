#pragma once
// The program's own reader for TGA files: 8-bit colour-mapped (or grey), 16-, 24- and 32-bit
// pictures, raw or run-length encoded.
//
// The image-ID field is skipped; a colour map is checked (0 to 256 entries of 15, 16, 24 or
// 32 bits) and read for 8-bit pictures, skipped for the others. Every length is checked
// against the file before it is used: a file that lies gives no picture.

#include "picture/raw_bitmap.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>

class TgaReader
{
public:
    // Reads and decodes the file. True when a picture was made; the properties describe the
    // header that was read. The caller tests IsTGA() before showing the picture.
    bool LoadTGA(const QString &FileName);
    bool loadFromData(const QByteArray &data);
    // Why the last load made no picture (empty after a load that made one).
    const QString &Fehler() const { return m_fehler; }

    void DrawTGA(QImage &PicObj) const;
    // Unit of TGAWidth and TGAHeight: 0 pixels, 1 twips (the start value); as for PCX.
    qint16 ScaleMode() const { return m_scaleMode; }
    void setScaleMode(qint16 vNewValue) { m_scaleMode = vNewValue > 0 ? 1 : vNewValue; }
    int TGAWidth() const;
    int TGAHeight() const;
    bool Compressed() const { return m_header[2] == 9 || m_header[2] == 10; }
    qint16 Bpp() const { return m_header[16]; }
    bool IsTGA() const;
    bool Autoscale() const { return m_autoscale; }
    void setAutoscale(bool vNewValue) { m_autoscale = vNewValue; }

    bool hasPicture() const { return m_bitmap.hasBitmap(); }
    const cDIBSection &bitmap() const { return m_bitmap.currentBitmap(); }
    QImage picture() const;
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }

private:
    bool decode(const QByteArray &data);

    std::array<uchar, 18> m_header{};
    QString m_fehler;
    int m_width = 0;
    int m_height = 0;
    int m_twipsWidth = 0;
    int m_twipsHeight = 0;
    qint16 m_scaleMode = 1;
    bool m_autoscale = true;
    CBitmap m_bitmap;
};
