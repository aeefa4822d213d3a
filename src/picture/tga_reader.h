#pragma once
// The program's own reader for TGA files: 8-bit colour-mapped (or grey), 16-, 24- and 32-bit
// pictures, raw or run-length encoded.
//
// The image-ID field is skipped; a colour map is checked (0 to 256 entries of 15, 16, 24 or
// 32 bits) and read for 8-bit pictures, skipped for the others. Every length is checked
// against the file before it is used: a file that lies gives no picture.

#include "picture/picture_file_reader.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <vector>

class TgaReader : public PictureFileReader
{
public:
    TgaReader() : PictureFileReader("LoadTGA") {}

    // Reads and decodes the file. True when a picture was made; the properties describe the
    // header that was read. The caller tests IsTGA() before showing the picture.
    bool LoadTGA(const QString &FileName) { return ladeDatei(FileName); }
    bool loadFromData(const QByteArray &data) { return ladeDaten(data); }

    void DrawTGA(QImage &PicObj) const { zeichne(PicObj); }
    // In the unit of ScaleMode.
    int TGAWidth() const { return breiteInEinheit(); }
    int TGAHeight() const { return hoeheInEinheit(); }
    bool Compressed() const { return m_header[2] == 9 || m_header[2] == 10; }
    qint16 Bpp() const { return m_header[16]; }
    bool IsTGA() const;

    QImage picture() const;
    // The alpha values of a 32-bit picture whose header gives eight attribute bits a pixel, one
    // a pixel, top row first; empty for every other picture.
    const std::vector<uchar> &alpha() const { return m_alpha; }
    // False when run-length data ended before the picture was complete (the rest is black).
    bool complete() const { return m_complete; }

private:
    bool decode(const QByteArray &data) override;

    std::array<uchar, 18> m_header{};
    std::vector<uchar> m_alpha;
    bool m_complete = true;
};
