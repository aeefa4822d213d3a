#pragma once
// The program's own reader for PCX files: monochrome, 16 colours in four bit planes or packed,
// 256 colours and true colour in three planes, raw or run-length encoded.
//
// Every value of the header is checked against the file before it is used: a file that lies
// gives no picture, never a read past its end.

#include "picture/raw_bitmap.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>

class PcxReader
{
public:
    // Reads and decodes the file. True when a picture was made; the properties describe the
    // header that was read (a file shorter than its header leaves them 0). The caller tests
    // IsPCX() before showing the picture.
    bool LoadPCX(const QString &FileName);
    bool loadFromData(const QByteArray &data);
    // Why the last load made no picture (empty after a load that made one).
    const QString &Fehler() const { return m_fehler; }

    // Unit of PCXWidth and PCXHeight: 0 pixels, 1 twips (the start value). Writing a value
    // above 0 stores 1; 0 or a negative value is stored as it is (and the sizes then read 0
    // for anything but 0 and 1).
    qint16 ScaleMode() const { return m_scaleMode; }
    void setScaleMode(qint16 vNewValue) { m_scaleMode = vNewValue > 0 ? 1 : vNewValue; }
    int PCXWidth() const;
    int PCXHeight() const;
    bool Compressed() const { return m_header[2] == 1; }
    qint16 Bpp() const { return m_header[3]; }
    bool IsPCX() const;
    bool Autoscale() const { return m_autoscale; }
    void setAutoscale(bool vNewValue) { m_autoscale = vNewValue; }

    // Draws the picture over PicObj (see CBitmap::DrawBitmap); only the header's width is
    // drawn, also from the wider bitmap of a four-plane file.
    void DrawPCX(QImage &PicObj) const;

    bool hasPicture() const { return m_bitmap.hasBitmap(); }
    // The decoded picture (a four-plane file's is up to 3 pixels wider than the header says).
    const cDIBSection &bitmap() const { return m_bitmap.currentBitmap(); }
    // The picture at the header's size, as a window picture (null without a picture).
    QImage picture() const;
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }

private:
    bool decode(const QByteArray &data);

    std::array<uchar, 128> m_header{};
    QString m_fehler;
    int m_width = 0;
    int m_height = 0;
    int m_twipsWidth = 0;
    int m_twipsHeight = 0;
    qint16 m_scaleMode = 1;
    bool m_autoscale = true;
    CBitmap m_bitmap;
};
