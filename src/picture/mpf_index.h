#pragma once
// The picture index of a JPEG file (the APP2 segment "MPF" of the Multi-Picture Format): the
// pictures a phone or camera stores one after the other in one file (the photograph, a gain map
// for bright screens, a depth map, a second view). Each entry gives a picture's kind, its size
// and where it begins, counted from the index's byte-order mark ("II*\0" or "MM\0*"); the first
// entry is the file's own picture, at offset 0, with the size of the whole first picture (its
// SOI to its EOI). The further pictures follow the first one's end marker.

#include <QByteArray>

#include <vector>

namespace mpf {

struct Entry {
    quint32 attributes = 0; // flags, data format (bits 24 to 26; 0 is JPEG) and type
    quint32 size = 0;
    quint32 offset = 0;
};

struct Index {
    qsizetype base = 0;      // where the byte-order mark lies in the file
    bool bigEndian = false;
    qsizetype entriesAt = 0; // where the first entry lies in the file
    std::vector<Entry> entries;
};

enum class Found {
    None,   // the first picture has no index (or no segments that can be walked)
    Index,  // the index was read
    Damaged // an index whose parts do not fit together or into its segment
};

// Reads the index among the first picture's segments (the first "MPF" segment).
Found readIndex(const QByteArray &jpeg, Index &out);

// Where one further picture lies in the file, and which entry names it.
struct Picture {
    int entry = 0;
    qsizetype start = 0;
    qsizetype size = 0;
};

// The further pictures (entries 2 and on) in file order. False when the first entry is not the
// file's own picture, or a further one is no JPEG, lies before `firstEnd` (where the first
// picture ends) or past the file's end, overlaps another or does not begin as a JPEG.
bool furtherPictures(const QByteArray &jpeg, const Index &index, qsizetype firstEnd, std::vector<Picture> &out);

// Writes the sizes and offsets of `entries` over those of the file's index, in its byte order;
// false (nothing written) when the file has no sound index of as many entries.
bool writeEntries(QByteArray &jpeg, const std::vector<Entry> &entries);

} // namespace mpf
