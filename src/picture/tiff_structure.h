#pragma once
// The one reader of TIFF structures: a TIFF file, the EXIF block of a JPEG or PNG, the picture
// index (MPF) of a JPEG. It knows the byte order ("II" little-endian, "MM" big-endian), the
// classic header (42; offsets of 32 bits, entries of 12 bytes) and BigTIFF's (43; offsets of 64
// bits, entries of 20 bytes), directories and their entries, the link to the next directory and
// the sub-directories that pointer tags name (EXIF, GPS, interoperability).
//
// Offsets count from the structure's start, which lies at `base` where the structure is
// embedded in other bytes (an EXIF block in its segment, the picture index in its APP2
// segment). Every offset is checked against the structure's bytes before anything is read
// there: a directory must lie after the header with its count and entries, an entry's values
// within the bytes (after the header where they do not stand in the entry itself). Damage
// gives no directory, or an entry marked as lying outside; nothing is ever read beyond the
// bytes. The bytes lie in memory, or are read at offsets where the caller cannot hold the whole
// file (the header probe).
//
// Writing stays with the writers (a TIFF written anew, a turned file's directories); they
// share the byte order and the header below.

#include <QByteArray>

#include <functional>
#include <vector>

namespace tiffstructure {

// The pointer tags of the sub-directories.
constexpr quint16 kExifIfd = 34665;
constexpr quint16 kGpsIfd = 34853;
constexpr quint16 kInteropIfd = 40965;

bool isPointerTag(quint16 tag);

// The field types the readers know.
enum Type : quint16 {
    kByte = 1,
    kAscii = 2,
    kShort = 3,
    kLong = 4,
    kRational = 5,
    kUndefined = 7,
    kSRational = 10,
    kIfd = 13,
    kLong8 = 16,
    kIfd8 = 18,
};

// The bytes of one value of the type (types 1 to 13, and BigTIFF's 16 to 18); 0 for a type
// not known.
int typeSize(quint16 type);

// Numbers of n bytes (1, 2, 4 or 8) in a byte order. The caller has checked that the bytes are
// there.
struct ByteOrder {
    bool big = false;

    quint64 fetchNumber(const char *p, int n) const;
    void putNumber(char *p, quint64 v, int n) const;
    quint32 u16(const QByteArray &b, qsizetype i) const { return quint32(fetchNumber(b.constData() + i, 2)); }
    quint32 u32(const QByteArray &b, qsizetype i) const { return quint32(fetchNumber(b.constData() + i, 4)); }
    void setU16(QByteArray &b, qsizetype i, quint32 v) const { putNumber(b.data() + i, v, 2); }
    void setU32(QByteArray &b, qsizetype i, quint32 v) const { putNumber(b.data() + i, v, 4); }
    void appendNumber(QByteArray &b, quint64 v, int n) const;
};

constexpr ByteOrder kBigEndian{true};
constexpr ByteOrder kLittleEndian{false};

// A value's bytes of the type in the other byte order: each of its numbers turned (the two
// numbers of a fraction each).
void turnOrder(QByteArray &value, quint16 type);

// The header of a structure in the byte order, classic or BigTIFF, naming its first directory.
QByteArray headerBytes(bool bigEndian, bool bigTiff, quint64 first);

constexpr int kNoChild = -1;
constexpr int kBrokenChild = -2;

// One entry of a directory.
struct Entry {
    quint16 tag = 0;
    quint16 type = 0;
    quint64 count = 0;
    quint64 at = 0;       // where the entry lies
    quint64 valueAt = 0;  // where its values lie: in the entry itself, or at the offset it holds
    quint64 size = 0;     // the bytes of its values; 0 for a type not known or too many values
    bool inEntry = false; // its values stand in the entry itself
    bool inside = false;  // a known type whose values lie wholly within the bytes
    char field[8] = {};   // the entry's value field as it lies (4 bytes, BigTIFF's 8)
    // The directory a pointer entry names, once a tree is read: its index among the tree's
    // directories, kNoChild, or kBrokenChild where that directory cannot be read (outside the
    // bytes, named twice in the tree, nested too deep, or holding more values than the bytes).
    int child = kNoChild;
};

struct Directory {
    quint64 at = 0;
    std::vector<Entry> entries;
    quint64 linkAt = 0;  // where the link to the next directory lies, after the entries
    bool linked = false; // the link lies within the bytes
    quint64 next = 0;    // the next directory's offset; 0 where there is none or no link

    // The first entry of the tag, or null.
    const Entry *withTag(quint16 tag) const;
};

class Structure
{
public:
    // Reads bytes at an offset of the file; fewer (or none) where the file ends or fails.
    using Reader = std::function<QByteArray(qint64 offset, qint64 length)>;

    // The structure in memory: bytes[base, end), the whole rest of the bytes with end -1. The
    // bytes are shared, not copied: a change to them detaches them from the structure.
    explicit Structure(const QByteArray &bytes, qsizetype base = 0, qsizetype end = -1);
    // The structure of a file of `size` bytes whose first bytes are at hand in `head`; the
    // others are read at their offsets.
    Structure(const QByteArray &head, qint64 size, Reader read);

    // Whether the bytes begin with a header (byte order, 42 or BigTIFF's 43 with its offset
    // size 8).
    bool valid() const { return m_valid; }
    bool bigTiff() const { return m_bigTiff; }
    const ByteOrder &order() const { return m_order; }
    quint64 first() const { return m_first; }
    quint64 byteSize() const { return m_size; }
    int headerSize() const { return m_bigTiff ? 16 : 8; }
    int countSize() const { return m_bigTiff ? 8 : 2; }
    int entrySize() const { return m_bigTiff ? 20 : 12; }
    int offsetSize() const { return m_bigTiff ? 8 : 4; }
    // Where an offset of the structure lies in the bytes it was made of.
    qsizetype placeInBytes(quint64 offset) const { return m_base + qsizetype(offset); }
    // Whether the n bytes at `at` lie within the structure.
    bool within(quint64 at, quint64 n) const { return at <= m_size && n <= m_size - at; }

    // The directory at `at`; false when it does not lie after the header with its count and
    // entries. The link to the next directory is read where it lies within the bytes.
    bool directory(quint64 at, Directory &out) const;

    // The values of an entry that lies inside, in the structure's byte order; empty otherwise.
    QByteArray values(const Entry &e) const;
    // Value i of an entry of unsigned whole numbers (BYTE, SHORT, LONG, IFD, LONG8, IFD8) that
    // lies inside; -1 for other entries.
    qint64 wholeNumber(const Entry &e, quint64 i = 0) const;
    // The offset of the directory a pointer entry names (one LONG, IFD, LONG8 or IFD8); 0 for
    // any other entry.
    quint64 pointer(const Entry &e) const;

    // The directory at `at` and, depth first, the sub-directories that its pointer tags (EXIF,
    // GPS, interoperability) name, down to three levels below it: into `out`, each directory
    // after those it points to, its entries' `child` naming them; `top` the index of the one
    // at `at`. False when that directory cannot be read or its tree holds more bytes of values
    // than the structure (values that lie over each other: a hostile file's). A sub-directory
    // that cannot be read leaves its entry a kBrokenChild.
    bool tree(quint64 at, std::vector<Directory> &out, int &top) const;

    // The offsets of the directories from the first along the next links, at most `most`; a
    // link to a directory that cannot be read, or that was read before, ends the chain.
    std::vector<quint64> chain(std::size_t most) const;

    // The n bytes at `at`: a view of bytes in memory (valid while the structure lives), or
    // read; empty where they do not lie within the structure.
    QByteArray bytesAt(quint64 at, quint64 n) const;

private:
    void readHeader();

    QByteArray m_bytes;           // the bytes in memory, or the file's head (shared, not copied)
    const char *m_data = nullptr; // where the structure begins in them
    quint64 m_held = 0;           // how many of its bytes they hold
    Reader m_read;
    qsizetype m_base = 0;
    quint64 m_size = 0;
    ByteOrder m_order;
    bool m_valid = false;
    bool m_bigTiff = false;
    quint64 m_first = 0;
};

} // namespace tiffstructure
