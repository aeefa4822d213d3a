/*
 * Keeps a bitmap as three byte blocks, the 14-byte file header, the info header with all that
 * precedes the pixels, and the pixels, which WriteToFile puts out in this order. CreateFromFile
 * fills them after checking the header's offset and sizes against the file's real length;
 * CreateFromPackedDIBPointer takes them from memory and makes up the file header. m_infoHeader is
 * a separate copy of the first 40 info bytes and is not what gets written.
 */
#include "picture/bmp_file.h"

#include "base/message.h"
#include "platform/safe_file.h"
#include "platform/system_error.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const QString &titel()
{
    static const QString t = QStringLiteral("MirvoMirvo");
    return t;
}

void put32(uchar *p, int i, quint32 v)
{
    p[i] = uchar(v);
    p[i + 1] = uchar(v >> 8);
    p[i + 2] = uchar(v >> 16);
    p[i + 3] = uchar(v >> 24);
}

bool nichtUnterstuetzt(const QString &FileName)
{
    Meldung(QStringLiteral("File is not a supported bitmap format:\n") + FileName, meldung::Information, titel());
    return false;
}

} // namespace

bool cDib::CreateFromFile(const QString &FileName)
{
    const QFileInfo info(FileName);
    if (!info.exists() || !info.isFile()) {
        Meldung(QStringLiteral("File does not exist:\n") + FileName, meldung::Kritisch, titel());
        return false;
    }
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (f.error() == QFileDevice::PermissionsError)
            Meldung(QStringLiteral("File is locked - cannot access:\n") + FileName, meldung::Kritisch, titel());
        else
            Meldung(systemFehlertext(f.errorString()), meldung::Information, titel());
        return false;
    }
    const qint64 fileSize = f.size();
    const QByteArray head = f.read(14);
    if (head.size() < 14)
        return nichtUnterstuetzt(FileName);
    const std::array<uchar, 14> oldFileHeader = m_fileHeader;
    std::memcpy(m_fileHeader.data(), head.constData(), 14);
    // 19778 is 0x4D42, the letters "BM" read low byte first.
    if (Filetype() != 19778)
        return nichtUnterstuetzt(FileName);

    // The info header and the places of the parts must fit the file. A file refused from
    // here on leaves the object as it was, its file header included.
    auto refuse = [&] {
        m_fileHeader = oldFileHeader;
        return nichtUnterstuetzt(FileName);
    };
    const QByteArray infoHead = f.read(40);
    if (infoHead.size() < 40)
        return refuse();
    std::array<uchar, 40> ih{};
    std::memcpy(ih.data(), infoHead.constData(), 40);
    // Read as unsigned, so an offset with the top bit set becomes a huge number that the range
    // check refuses, not a negative one.
    const qint64 offset = quint32(s32(m_fileHeader.data(), 10));
    const qint32 width = s32(ih.data(), 4);
    const qint32 height = s32(ih.data(), 8);
    const qint32 bitCount = u16(ih.data(), 14);
    const qint32 compression = s32(ih.data(), 16);
    qint64 imageSize = quint32(s32(ih.data(), 20));
    // 54 is both headers together, 14 + 40; a smaller offset would make the read length offset -
    // 54 below negative.
    if (offset < 54 || offset > fileSize)
        return refuse();
    if (imageSize == 0) {
        // Allowed for uncompressed bitmaps: the size follows from width, height and depth.
        const bool knownDepth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                                bitCount == 24 || bitCount == 32;
        if (compression != 0 || !knownDepth || width <= 0 || height == 0)
            return refuse();
        // Rows are padded to 4 bytes: width 5 at 24 bits is 120 bits, (120 + 31) / 32 * 4 = 16
        // bytes. Dividing the space left by this, never 0 here, tests the height without a product
        // that could overflow. A negative height marks rows stored from the top, hence the
        // absolute value.
        const qint64 rowBytes = (qint64(width) * bitCount + 31) / 32 * 4;
        if (std::abs(qint64(height)) > (fileSize - offset) / rowBytes)
            return refuse();
        imageSize = rowBytes * std::abs(qint64(height));
        put32(ih.data(), 20, quint32(std::min<qint64>(imageSize, 0x7fffffff)));
    }
    if (imageSize > fileSize - offset)
        return refuse();

    // Takes in what lies between header and pixels, such as a colour table: offset 1078 reads 1024
    // bytes more and gives a block of 1064.
    QByteArray infoBlock = infoHead + f.read(offset - 54);
    if (!f.seek(offset))
        return refuse();
    QByteArray bits = f.read(imageSize);
    if (infoBlock.size() != offset - 14 || bits.size() != imageSize)
        return refuse();
    // The new parts are taken over only now, after the last check that can refuse the file.
    m_infoHeader = ih;
    m_info = std::move(infoBlock);
    m_bits = std::move(bits);
    return true;
}

bool cDib::CreateFromPackedDIBPointer(const void *pDIB, std::size_t size)
{
    if (!pDIB || size < 40)
        return false;
    const auto *p = static_cast<const uchar *>(pDIB);
    std::memcpy(m_infoHeader.data(), p, 40);
    const qint64 imageSize = SizeImage();
    // The pixels are taken from right behind the 40 header bytes, which leaves no room for the
    // colour table of depths below 16. size is at least 40 here, so the subtraction cannot wrap.
    if (BitCount() < 16 || imageSize < 1 || quint64(imageSize) > size - 40)
        return false;
    m_bits = QByteArray(reinterpret_cast<const char *>(p + 40), imageSize);
    m_info = QByteArray(reinterpret_cast<const char *>(p), 40);
    m_fileHeader.fill(0);
    m_fileHeader[0] = 'B';
    m_fileHeader[1] = 'M';
    put32(m_fileHeader.data(), 2, quint32(imageSize + 54));
    put32(m_fileHeader.data(), 10, 54);
    return true;
}

bool cDib::WriteToFile(const QString &FileName) const
{
    SafeSaveFile out(FileName);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // A short write counts as failure, and commit is reached only when all three blocks went out
    // whole.
    const bool written = out.write(reinterpret_cast<const char *>(m_fileHeader.data()), 14) == 14 &&
                         out.write(m_info) == m_info.size() && out.write(m_bits) == m_bits.size();
    return written && out.commit();
}
