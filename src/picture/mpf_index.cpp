/*
 * Finds the picture index in a JPEG's segments, turns its entries into checked byte ranges of the
 * file, and writes changed sizes and offsets back in place. Entry offsets count from the index's
 * byte-order mark, so the base found while reading has to be added to get a place in the file.
 * Writing reads the index anew from the bytes it is given, so positions from an earlier state of
 * the file are not reused.
 */
#include "picture/mpf_index.h"

#include "picture/jpeg_segments.h"
#include "picture/tiff_structure.h"

#include <algorithm>

namespace mpf {

namespace {

constexpr quint16 kNumberOfImages = 0xB001;
constexpr quint16 kMpEntry = 0xB002;
constexpr qsizetype kEntryBytes = 16;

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
    // The index's offsets count from its byte-order mark and point into its segment.
    const tiffstructure::Structure index(jpeg, s->dataStart() + 4, s->end);
    tiffstructure::Directory d;
    if (!index.valid() || index.bigTiff() || !index.directory(index.first(), d))
        return Found::Damaged;
    // Stays -1 when the directory states no number of images; the comparison with the entry count
    // is then skipped.
    qint64 images = -1;
    const tiffstructure::Entry *mpEntries = nullptr;
    for (const tiffstructure::Entry &e : d.entries) {
        if (e.tag == kNumberOfImages) {
            if (e.type != tiffstructure::kLong || e.count != 1)
                return Found::Damaged;
            images = index.wholeNumber(e);
        } else if (e.tag == kMpEntry) {
            if (e.type != tiffstructure::kUndefined)
                return Found::Damaged;
            mpEntries = &e;
        }
    }
    // The value must be whole 16-byte entries and agree with the stated number: 48 bytes make
    // three entries, 40 are refused (8 left over), and 48 with a stated 2 are refused too.
    if (!mpEntries || !mpEntries->inside || mpEntries->count < quint64(kEntryBytes)
        || mpEntries->count % kEntryBytes != 0 || (images >= 0 && quint64(images) != mpEntries->count / kEntryBytes))
        return Found::Damaged;
    out.base = index.placeInBytes(0);
    out.bigEndian = index.order().big;
    out.entriesAt = index.placeInBytes(mpEntries->valueAt);
    const tiffstructure::ByteOrder &o = index.order();
    for (quint64 k = 0; k < mpEntries->count / kEntryBytes; ++k) {
        // Of an entry's 16 bytes only the first twelve are read: attributes, size and offset, four
        // bytes each.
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
        // The size and range tests stand before the byte tests: with at least 4 bytes inside the
        // file, reading the three bytes at start cannot run past the end.
        if (!jpegFormat || e.offset == 0 || e.size < 4 || start < firstEnd || start + e.size > jpeg.size()
            || uchar(jpeg[start]) != 0xFF || uchar(jpeg[start + 1]) != 0xD8 || uchar(jpeg[start + 2]) != 0xFF)
            return false;
        // The entry number is kept because the sort below can break the index's order.
        out.push_back({int(k), qsizetype(start), qsizetype(e.size)});
    }
    std::sort(out.begin(), out.end(), [](const Picture &a, const Picture &b) { return a.start < b.start; });
    // Once sorted by start, comparing neighbours finds every overlap: after a picture at 1000 of
    // 500 bytes, one at 1400 is refused and one at 1500 passes.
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
    const tiffstructure::ByteOrder o{index.bigEndian};
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const qsizetype e = index.entriesAt + qsizetype(k) * kEntryBytes;
        // Attributes stay as they are in the file; the ones in the passed entries are ignored.
        o.setU32(jpeg, e + 4, entries[k].size);
        o.setU32(jpeg, e + 8, entries[k].offset);
    }
    return true;
}

} // namespace mpf
