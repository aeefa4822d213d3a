#pragma once
// What the program's own picture-file readers (PCX, TGA, BMP, PSD, IFF) share: reading the file
// whole within a size limit, the reason a file was refused, run-length (PackBits) rows, and for
// the reader objects (PCX, TGA) the picture's size in pixels or twips, drawing, and turning a
// lack of memory into "no picture".

#include "picture/raw_bitmap.h"
#include "picture/refusal_reasons.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The largest picture file read: the largest picture's data (1 GiB) and some room.
inline constexpr qint64 kMostPictureFileBytes = (qint64(1) << 30) + 1024 * 1024;

// Reads a picture file whole into data, refusing files beyond the largest picture's data (a
// little over 1 GiB). False with the reason in fehler (its detail prefixed "[name] ") otherwise.
bool readPictureBytes(const QString &FileName, const char *name, QByteArray &data, refusal::Refusal &fehler);
// The same with the refusal's text.
bool readPictureBytes(const QString &FileName, const char *name, QByteArray &data, QString &fehler);

// A decoder's reasons, each naming the reader: refuse(kind, text) keeps the refusal of that kind
// with the detail "[who] text" in fehler and returns false.
class ReaderRefusal
{
public:
    ReaderRefusal(const char *who, refusal::Refusal &fehler) : m_who(QLatin1String(who)), m_fehler(fehler) {}
    bool operator()(refusal::Kind kind, const QString &text) const
    {
        m_fehler = refusal::Refusal{kind, QLatin1Char('[') + m_who + QStringLiteral("] ") + text};
        return false;
    }

private:
    QString m_who;
    refusal::Refusal &m_fehler;
};

// PackBits (the run-length coding of PSD rows, ByteRun1 in IFF pictures): a count byte c of 0 to 127 copies the next
// c + 1 bytes, one of 129 to 255 repeats the next byte 257 - c times, 128 does nothing.
// unpackBits decodes from the n bytes at in until exactly outLength bytes are in out and
// returns the input bytes it took, or a negative value: kRunLeavesRow when a run would go past
// outLength, kRunDataEnd when the input ends first. Nothing is read past n or written past
// outLength.
inline constexpr qint64 kRunLeavesRow = -1;
inline constexpr qint64 kRunDataEnd = -2;
qint64 unpackBits(const uchar *in, qint64 n, uchar *out, qint64 outLength);
// The fewest coded bytes that can give a row of rowLength bytes (two for every 128).
inline qint64 leastPackedBytes(qint64 rowLength)
{
    return (rowLength + 127) / 128 * 2;
}

class PictureFileReader
{
public:
    // Why the last load made no picture (empty after a load that made one).
    QString Fehler() const { return m_refused ? m_refusal.text() : QString(); }
    // The same as a value; null after a load that made one.
    const refusal::Refusal *refused() const { return m_refused ? &m_refusal : nullptr; }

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
    // Keeps the reason a file was refused, of the kind of fault found; returns false.
    bool refuse(refusal::Kind kind, const char *text);
    // Sets the picture's size in pixels and in twips.
    void setzeGroesse(int Breite, int Hoehe);
    // The width and height in the unit of ScaleMode.
    int breiteInEinheit() const;
    int hoeheInEinheit() const;
    void zeichne(QImage &PicObj) const;

    // Keeps the refusal of the last load.
    void keep(const refusal::Refusal &r)
    {
        m_refusal = r;
        m_refused = true;
    }

    int m_width = 0;
    int m_height = 0;
    CBitmap m_bitmap;

private:
    QString m_ladename;
    refusal::Refusal m_refusal;
    bool m_refused = false;
    int m_twipsWidth = 0;
    int m_twipsHeight = 0;
    qint16 m_scaleMode = 1;
    bool m_autoscale = true;
};
