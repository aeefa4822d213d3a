#include "picture/mpf_index.h"

#include "picture/jpeg_segments.h"

#include <algorithm>
#include <cstring>

namespace mpf {

namespace {

constexpr quint16 kNumberOfImages = 0xB001;
constexpr quint16 kMpEntry = 0xB002;
constexpr quint16 kLong = 4;
constexpr quint16 kUndefined = 7;
constexpr qsizetype kEntryBytes = 16;

using Order = jpegsegments::ByteOrder;

} // namespace

Found readIndex(const QByteArray &jpeg, Index &out)
{
    out = Index();
    const std::vector<jpegsegments::Segment> segments = jpegsegments::applicationSegments(jpeg);
    const auto s = std::find_if(segments.begin(), segments.end(), [&](const jpegsegments::Segment &g) {
        return g.marker == 0xE2 && g.startsWith(jpeg, "MPF\0", 4);
    });
    if (s == segments.end())
        return Found::None;
    const qsizetype base = s->dataStart() + 4;
    const qsizetype room = s->end - base; // the bytes the index's offsets may point into
    if (room < 8)
        return Found::Damaged;
    const char *mark = jpeg.constData() + base;
    Order o;
    if (std::memcmp(mark, "II*\0", 4) == 0)
        o.big = false;
    else if (std::memcmp(mark, "MM\0*", 4) == 0)
        o.big = true;
    else
        return Found::Damaged;
    const quint32 ifd = o.u32(jpeg, base + 4);
    if (ifd < 8 || qint64(ifd) + 2 > room)
        return Found::Damaged;
    const quint32 count = o.u16(jpeg, base + ifd);
    if (qint64(ifd) + 2 + qint64(count) * 12 > room)
        return Found::Damaged;
    qint64 images = -1, entryBytes = -1, entryOffset = 0;
    for (quint32 k = 0; k < count; ++k) {
        const qsizetype e = base + ifd + 2 + qsizetype(k) * 12;
        const quint32 tag = o.u16(jpeg, e), type = o.u16(jpeg, e + 2), n = o.u32(jpeg, e + 4);
        if (tag == kNumberOfImages) {
            if (type != kLong || n != 1)
                return Found::Damaged;
            images = o.u32(jpeg, e + 8);
        } else if (tag == kMpEntry) {
            if (type != kUndefined)
                return Found::Damaged;
            entryBytes = n;
            entryOffset = o.u32(jpeg, e + 8);
        }
    }
    if (entryBytes < kEntryBytes || entryBytes % kEntryBytes != 0 || entryOffset < 8
        || entryOffset + entryBytes > room || (images >= 0 && images != entryBytes / kEntryBytes))
        return Found::Damaged;
    out.base = base;
    out.bigEndian = o.big;
    out.entriesAt = base + qsizetype(entryOffset);
    for (qint64 k = 0; k < entryBytes / kEntryBytes; ++k) {
        const qsizetype e = out.entriesAt + qsizetype(k) * kEntryBytes;
        out.entries.push_back({o.u32(jpeg, e), o.u32(jpeg, e + 4), o.u32(jpeg, e + 8)});
    }
    return Found::Index;
}

bool furtherPictures(const QByteArray &jpeg, const Index &index, qsizetype firstEnd, std::vector<Picture> &out)
{
    out.clear();
    if (index.entries.empty() || index.entries.front().offset != 0 || firstEnd < 0)
        return false;
    for (std::size_t k = 1; k < index.entries.size(); ++k) {
        const Entry &e = index.entries[k];
        const qint64 start = qint64(index.base) + e.offset;
        const bool jpegFormat = ((e.attributes >> 24) & 7) == 0;
        if (!jpegFormat || e.offset == 0 || e.size < 4 || start < firstEnd || start + e.size > jpeg.size()
            || uchar(jpeg[start]) != 0xFF || uchar(jpeg[start + 1]) != 0xD8 || uchar(jpeg[start + 2]) != 0xFF)
            return false;
        out.push_back({int(k), qsizetype(start), qsizetype(e.size)});
    }
    std::sort(out.begin(), out.end(), [](const Picture &a, const Picture &b) { return a.start < b.start; });
    for (std::size_t k = 1; k < out.size(); ++k)
        if (out[k].start < out[k - 1].start + out[k - 1].size)
            return false;
    return true;
}

bool writeEntries(QByteArray &jpeg, const std::vector<Entry> &entries)
{
    Index index;
    if (readIndex(jpeg, index) != Found::Index || index.entries.size() != entries.size())
        return false;
    Order o;
    o.big = index.bigEndian;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const qsizetype e = index.entriesAt + qsizetype(k) * kEntryBytes;
        o.setU32(jpeg, e + 4, entries[k].size);
        o.setU32(jpeg, e + 8, entries[k].offset);
    }
    return true;
}

} // namespace mpf
