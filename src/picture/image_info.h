#pragma once
// Width, height, colour depth and kind of a PNG, GIF, BMP or JPEG file, read from the bytes at
// its start without decoding the picture.

#include <QByteArray>
#include <QString>

namespace refusal {
struct Refusal;
}

class CImageInfo
{
public:
    enum Art { Unbekannt = 0, Gif = 1, Jpeg = 2, Png = 3, Bmp = 4 };

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    quint8 Depth() const { return m_depth; }
    int ImageType() const { return m_type; }

    // Reads the file's first 64 KiB and sets the four values (all 0 when the file is of no
    // known kind, missing or unreadable). False when the file cannot be opened, with the reason
    // in `unopened` where given.
    bool ReadImageInfo(const QString &sFileName, refusal::Refusal *unopened = nullptr);
    // The same for bytes already in memory (the start of a file).
    void readFromBytes(const QByteArray &head);

private:
    int m_width = 0;
    int m_height = 0;
    quint8 m_depth = 0;
    int m_type = Unbekannt;
};
