#pragma once
// One Windows bitmap file (BMP) held in memory as it lies in the file: the 14-byte file
// header, the info block (40-byte info header and colour table) and the pixel bytes, which
// callers hand on without decoding them.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>

class cDib
{
public:
    // Reads a BMP file. False after a message (missing, locked, not a bitmap this class
    // takes: a pixel offset or image size that does not fit the file is refused).
    bool CreateFromFile(const QString &FileName);
    // Takes a packed bitmap in memory (40-byte info header, then the pixels, no colour table)
    // of `size` bytes. False, without a message, below 16 bits a pixel, for an image size
    // below 1, or when the image size does not fit into `size`.
    bool CreateFromPackedDIBPointer(const void *pDIB, std::size_t size);
    // Writes the bitmap as a BMP file; the old file stays until the new one is complete, and a
    // link at the name is replaced, never written through.
    // False when it could not be written.
    bool WriteToFile(const QString &FileName) const;

    qint32 BitCount() const { return u16(m_infoHeader.data(), 14); }
    qint32 Height() const { return s32(m_infoHeader.data(), 8); }
    qint32 Width() const { return s32(m_infoHeader.data(), 4); }
    qint32 Compression() const { return s32(m_infoHeader.data(), 16); }
    qint32 SizeInfoHeader() const { return s32(m_infoHeader.data(), 0); }
    qint32 SizeImage() const { return s32(m_infoHeader.data(), 20); }
    qint32 Planes() const { return u16(m_infoHeader.data(), 12); }
    qint32 ClrImportant() const { return s32(m_infoHeader.data(), 36); }
    qint32 ClrUsed() const { return s32(m_infoHeader.data(), 32); }
    qint32 XPPM() const { return s32(m_infoHeader.data(), 24); }
    qint32 YPPM() const { return s32(m_infoHeader.data(), 28); }
    qint32 Filetype() const { return u16(m_fileHeader.data(), 0); }
    qint32 SizeFileHeader() const { return s32(m_fileHeader.data(), 2); }
    qint32 BitOffset() const { return s32(m_fileHeader.data(), 10); }

    // The pixel bytes and the info block; null before the first successful create.
    const uchar *PointerToBits() const { return m_bits.isEmpty() ? nullptr : reinterpret_cast<const uchar *>(m_bits.constData()); }
    const uchar *PointerToBitmapInfo() const { return m_info.isEmpty() ? nullptr : reinterpret_cast<const uchar *>(m_info.constData()); }
    qint32 SizeBitmapInfo() const { return qint32(m_info.size()); }

private:
    static qint32 u16(const uchar *p, int i) { return qint32(p[i]) | (qint32(p[i + 1]) << 8); }
    static qint32 s32(const uchar *p, int i)
    {
        return qint32(quint32(p[i]) | (quint32(p[i + 1]) << 8) | (quint32(p[i + 2]) << 16) | (quint32(p[i + 3]) << 24));
    }

    std::array<uchar, 14> m_fileHeader{};
    std::array<uchar, 40> m_infoHeader{};
    QByteArray m_info;
    QByteArray m_bits;
};
