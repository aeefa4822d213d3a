#pragma once
// The program's own reader for PCX files: monochrome, 16 colours in four bit planes or packed,
// 256 colours and true colour in three planes, raw or run-length encoded.
//
// Every value of the header is checked against the file before it is used: a file that lies
// gives no picture, never a read past its end.

#include "picture/picture_file_reader.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>

class PcxReader : public PictureFileReader
{
public:
    PcxReader() : PictureFileReader("LoadPCX") {}

    // Reads and decodes the file. True when a picture was made; the properties describe the
    // header that was read (a file shorter than its header leaves them 0). The caller tests
    // IsPCX() before showing the picture.
    bool LoadPCX(const QString &FileName) { return ladeDatei(FileName); }
    bool loadFromData(const QByteArray &data) { return ladeDaten(data); }

    // In the unit of ScaleMode.
    int PCXWidth() const { return breiteInEinheit(); }
    int PCXHeight() const { return hoeheInEinheit(); }
    bool Compressed() const { return m_header[2] == 1; }
    qint16 Bpp() const { return m_header[3]; }
    bool IsPCX() const;

    // Draws the picture over PicObj (see CBitmap::DrawBitmap); only the header's width is
    // drawn, also from the wider bitmap of a four-plane file.
    void DrawPCX(QImage &PicObj) const { zeichne(PicObj); }

    // The decoded picture is bitmap() (a four-plane file's is up to 3 pixels wider than the
    // header says). The picture at the header's size, as a window picture (null without a picture).
    QImage picture() const;

private:
    bool decode(const QByteArray &data) override;

    std::array<uchar, 128> m_header{};
};
