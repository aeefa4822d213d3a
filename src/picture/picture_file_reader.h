#pragma once
// What the program's own picture-file readers (PCX, TGA) share: reading the file whole within a
// size limit, the reason a file was refused, the picture's size in pixels or twips, drawing, and
// turning a lack of memory into "no picture".

#include "picture/raw_bitmap.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// Reads a picture file whole into data, refusing files beyond the largest picture's data (a
// little over 1 GiB). False with the reason in fehler (prefixed "[name] ") otherwise.
bool readPictureBytes(const QString &FileName, const char *name, QByteArray &data, QString &fehler);

class PictureFileReader
{
public:
    // Why the last load made no picture (empty after a load that made one).
    const QString &Fehler() const { return m_fehler; }

    // Unit of the reader's width and height: 0 pixels, 1 twips (the start value). Writing a
    // value above 0 stores 1; 0 or a negative value is stored as it is (and the sizes then read 0
    // for anything but 0 and 1).
    qint16 ScaleMode() const { return m_scaleMode; }
    void setScaleMode(qint16 vNewValue) { m_scaleMode = vNewValue > 0 ? 1 : vNewValue; }
    bool Autoscale() const { return m_autoscale; }
    void setAutoscale(bool vNewValue) { m_autoscale = vNewValue; }

    bool hasPicture() const { return m_bitmap.hasBitmap(); }
    const cDIBSection &bitmap() const { return m_bitmap.currentBitmap(); }
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }

protected:
    // Ladename names the reader in its messages ("LoadPCX").
    explicit PictureFileReader(const char *Ladename) : m_ladename(QLatin1String(Ladename)) {}
    virtual ~PictureFileReader() = default;
    PictureFileReader(const PictureFileReader &) = delete; // the picture buffer is not copied
    PictureFileReader &operator=(const PictureFileReader &) = delete;

    // Reads the file whole (files beyond the largest picture's data are refused) and decodes it.
    bool ladeDatei(const QString &FileName);
    // Decodes data; a lack of memory gives no picture and says so.
    bool ladeDaten(const QByteArray &data);
    // The format's own decoding; starts with beginne().
    virtual bool decode(const QByteArray &data) = 0;

    // Forgets the earlier picture, its sizes and the earlier reason.
    void beginne();
    // Keeps the reason a file was refused; returns false.
    bool refuse(const char *text);
    // Sets the picture's size in pixels and in twips.
    void setzeGroesse(int Breite, int Hoehe);
    // The width and height in the unit of ScaleMode.
    int breiteInEinheit() const;
    int hoeheInEinheit() const;
    void zeichne(QImage &PicObj) const;

    QString m_fehler;
    int m_width = 0;
    int m_height = 0;
    CBitmap m_bitmap;

private:
    QString m_ladename;
    int m_twipsWidth = 0;
    int m_twipsHeight = 0;
    qint16 m_scaleMode = 1;
    bool m_autoscale = true;
};
