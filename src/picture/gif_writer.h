#pragma once
// Writes a picture as a GIF file of one 8-bit image: a global colour table of 256 entries,
// LZW codes of a fixed 9 bits (the dictionary starts again every row and whenever it holds
// 253 strings), and on request one transparent colour (then GIF89a with a graphic control
// extension, else GIF87a).

#include <QString>

#include <functional>

class QImage;

class GIF
{
public:
    // An 8-bit picture (QImage::Format_Indexed8) keeps its own colour table and indices;
    // any other is mapped to a fixed table of 125 colours (the levels 0, 64, 128, 192 and 255
    // of red, green and blue, entry 25 * blue + 5 * green + red level; the rest black).
    // TransColor is red + 256 * green + 65536 * blue; the first entry of that colour (else
    // entry 0) is the transparent one. The old file stays until the new one is complete;
    // a link at the name is replaced, never written through.
    // False when a save already runs on this object, for an empty picture, one wider or
    // taller than 65,535 pixels or above the pixel limit (picture_limits.h), and when the
    // file could not be written.
    bool SaveGIF(const QImage &Pic, const QString &sFileName, bool UseTrans = false, qint32 TransColor = 0);

    // Called after every tenth row with the percentage of rows written.
    std::function<void(int prozent)> Progress;

private:
    bool save(const QImage &Pic, const QString &sFileName, bool UseTrans, qint32 TransColor);

    bool m_busy = false;
};
