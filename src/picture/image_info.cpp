#include "picture/image_info.h"

#include "picture/refusal_reasons.h"
#include "platform/system_error.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kHeadSize = 65536;
constexpr int kSearchEnd = 65525; // the JPEG search stops here: a frame header still fits

int toInt(qint64 v)
{
    return int(std::clamp<qint64>(v, 0, INT_MAX));
}

} // namespace

bool CImageInfo::ReadImageInfo(const QString &sFileName, refusal::Refusal *unopened)
{
    m_width = m_height = 0;
    m_depth = 0;
    m_type = Unbekannt;
    QFile f(sFileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (unopened)
            *unopened = refusal::ofUnopened(sFileName, QStringLiteral("Cannot open the file: ") + f.errorString(),
                                            systemFehlernummer(f.errorString()));
        return false;
    }
    readFromBytes(f.read(kHeadSize));
    return true;
}

void CImageInfo::readFromBytes(const QByteArray &head)
{
    m_width = m_height = 0;
    m_depth = 0;
    m_type = Unbekannt;

    // The first 64 KiB, the rest of a shorter file reading as zero bytes.
    auto buf = std::make_unique<std::array<quint8, kHeadSize>>();
    buf->fill(0);
    std::memcpy(buf->data(), head.constData(), std::size_t(std::min<qsizetype>(head.size(), kHeadSize)));
    const auto &b = *buf;
    auto be16 = [&](int i) { return int(b[i]) * 256 + b[i + 1]; };
    auto le16 = [&](int i) { return int(b[i + 1]) * 256 + b[i]; };
    auto be32 = [&](int i) { return (quint32(b[i]) << 24) | (quint32(b[i + 1]) << 16) | (quint32(b[i + 2]) << 8) | b[i + 3]; };
    auto le32 = [&](int i) { return (quint32(b[i + 3]) << 24) | (quint32(b[i + 2]) << 16) | (quint32(b[i + 1]) << 8) | b[i]; };

    if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N') {
        m_type = Png;
        const int bitDepth = b[24];
        switch (b[25]) {
        case 0: m_depth = quint8(bitDepth); break;
        case 2: m_depth = quint8(bitDepth * 3); break;
        case 3: m_depth = 8; break;
        case 4: m_depth = quint8(bitDepth * 2); break;
        case 6: m_depth = quint8(bitDepth * 4); break;
        default: m_type = Unbekannt; m_depth = 0; break;
        }
        if (m_type == Png) {
            // The whole 32-bit big-endian fields.
            m_width = toInt(be32(16));
            m_height = toInt(be32(20));
        }
    }
    if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F') {
        m_type = Gif;
        m_width = le16(6);
        m_height = le16(8);
        m_depth = quint8((b[10] & 7) + 1);
    }
    if (b[0] == 'B' && b[1] == 'M') {
        m_type = Bmp;
        // The whole 32-bit fields of the info header; a top-down bitmap gives its height
        // as a negative number: its absolute value is the height.
        m_width = toInt(qint32(le32(18)));
        m_height = toInt(std::abs(qint64(qint32(le32(22)))));
        m_depth = b[28];
    }
    if (m_type != Unbekannt)
        return;

    // JPEG: the start marker FF D8 FF within the search, then the markers walked by their lengths
    // up to the first frame header. The walk is lenient as a probe's must be (the strict segment
    // reader is for rewriting): fill bytes and stray bytes are stepped over, 0xC4, 0xC8 and 0xCC
    // are no frames, and a length below 2 moves on byte by byte.
    int start = -1;
    for (int p = 0; p < kSearchEnd && start < 0; ++p) {
        if (b[p] == 0xFF && b[p + 1] == 0xD8 && b[p + 2] == 0xFF)
            start = p;
    }
    if (start < 0)
        return;
    for (int i = start + 2; i < kSearchEnd;) {
        if (b[i] != 0xFF || b[i + 1] == 0xFF) {
            ++i;
            continue;
        }
        const int code = b[i + 1];
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
            m_type = Jpeg;
            m_height = be16(i + 5);
            m_width = be16(i + 7);
            m_depth = quint8(b[i + 9] * 8);
            return;
        }
        i += 1 + be16(i + 2);
    }
}
