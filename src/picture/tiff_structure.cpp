/*
 * Reads the directories of a TIFF or BigTIFF, from bytes held whole or from a held head with a
 * callback for the rest, and offers small helpers for writing numbers and headers. A constructor
 * calls readHeader, which settles byte order, offset width and first directory; directory()
 * refuses everything until that has succeeded. Fetches of file bytes pass through bytesAt, which
 * answers an impossible range with an empty array. On top of directory(), chain() follows the
 * links from one page to the next, while tree() descends through pointer tags into
 * sub-directories.
 */
#include "picture/tiff_structure.h"

#include <algorithm>
#include <limits>
#include <set>

namespace tiffstructure {

namespace {

// How deep sub-directories may nest below the directory a tree starts from (the first
// directory, its EXIF directory and that one's interoperability directory are two levels).
constexpr int kDeepest = 3;

bool isPointerType(quint16 type)
{
    return type == kLong || type == kIfd || type == kLong8 || type == kIfd8;
}

bool isWholeNumberType(quint16 type)
{
    return type == kByte || type == kShort || isPointerType(type);
}

// The bytes a tree's directories and values may still take: directories and values that lie
// over each other (a hostile file's) are not read beyond the structure's own size.
struct Budget {
    // Both are counted in bytes, not in entries; the first covers a directory's count field and
    // its entry table.
    quint64 entries = 0;
    quint64 values = 0;
};

// Appends the directory at `at` after its sub-directories and returns its index in `out`, so the
// top of a tree comes last. A sub-directory that fails leaves kBrokenChild in its entry and the
// parent is still kept.
int subTree(const Structure &s, quint64 at, int depth, std::vector<Directory> &out, std::set<quint64> &seen,
            Budget &rest)
{
    Directory d;
    // Depth is tested first, so an address refused as too deep is not marked as seen. An address
    // met a second time fails, which ends loops and keeps a directory from appearing twice.
    if (depth > kDeepest || !seen.insert(at).second || !s.directory(at, d))
        return kBrokenChild;
    // Compared before subtracting, as the unsigned remainder would otherwise wrap to a huge
    // allowance.
    if (d.linkAt - d.at > rest.entries)
        return kBrokenChild;
    rest.entries -= d.linkAt - d.at;
    for (Entry &e : d.entries) {
        if (!e.inside)
            continue;
        if (e.size > rest.values)
            return kBrokenChild;
        rest.values -= e.size;
        if (isPointerTag(e.tag) && e.count == 1 && isPointerType(e.type))
            e.child = subTree(s, s.pointer(e), depth + 1, out, seen, rest);
    }
    out.push_back(std::move(d));
    return int(out.size() - 1);
}

} // namespace

bool isPointerTag(quint16 tag)
{
    return tag == kExifIfd || tag == kGpsIfd || tag == kInteropIfd;
}

int typeSize(quint16 type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: case 16: case 17: case 18: return 8;
    default: return 0;
    }
}

quint64 ByteOrder::fetchNumber(const char *p, int n) const
{
    quint64 r = 0;
    // The most significant byte is taken first: for the little-endian bytes 2A 00, k = 0 takes
    // p[1] = 0 and k = 1 takes p[0] = 0x2A, giving 42.
    for (int k = 0; k < n; ++k)
        r = (r << 8) | uchar(p[big ? k : n - 1 - k]);
    return r;
}

void ByteOrder::putNumber(char *p, quint64 v, int n) const
{
    for (int k = 0; k < n; ++k)
        p[big ? n - 1 - k : k] = char((v >> (8 * k)) & 0xFF);
}

void ByteOrder::appendNumber(QByteArray &b, quint64 v, int n) const
{
    // Room for the widest number, so n must not exceed 8.
    char bytes[8];
    putNumber(bytes, v, n);
    b.append(bytes, n);
}

void turnOrder(QByteArray &value, quint16 type)
{
    // A fraction turns its two numbers each.
    const int n = type == kRational || type == kSRational ? 4 : typeSize(type);
    // Single bytes have no order to turn, and an unknown type gives n = 0, with which the loop
    // below would never advance.
    if (n < 2)
        return;
    // Leftover bytes too few for a whole number stay as they are.
    for (qsizetype i = 0; i + n <= value.size(); i += n)
        std::reverse(value.begin() + i, value.begin() + i + n);
}

// Gives 8 bytes for a classic file (2 + 2 + 4) and 16 for BigTIFF (2 + 2 + 2 + 2 + 8), the lengths
// readHeader asks for.
QByteArray headerBytes(bool bigEndian, bool bigTiff, quint64 first)
{
    const ByteOrder o{bigEndian};
    QByteArray h(bigEndian ? "MM" : "II");
    o.appendNumber(h, bigTiff ? 43 : 42, 2);
    if (bigTiff) {
        o.appendNumber(h, 8, 2); // the size of an offset
        o.appendNumber(h, 0, 2);
    }
    o.appendNumber(h, first, bigTiff ? 8 : 4);
    return h;
}

// With duplicate tags the first entry wins. The pointer leads into `entries` and is lost when that
// vector changes.
const Entry *Directory::withTag(quint16 tag) const
{
    const auto e = std::find_if(entries.begin(), entries.end(), [tag](const Entry &x) { return x.tag == tag; });
    return e == entries.end() ? nullptr : &*e;
}

// Offsets in the structure count from `base`, not from the start of `bytes`. A negative or too
// large `end` means the end of the bytes; a `base` outside them leaves the header unread.
Structure::Structure(const QByteArray &bytes, qsizetype base, qsizetype end) : m_bytes(bytes)
{
    if (end < 0 || end > bytes.size())
        end = bytes.size();
    if (base < 0 || base > end)
        return;
    m_data = m_bytes.constData() + base;
    m_held = m_size = quint64(end - base);
    m_base = base;
    readHeader();
}

Structure::Structure(const QByteArray &head, qint64 size, Reader read) : m_bytes(head), m_read(std::move(read))
{
    m_size = quint64(std::max<qint64>(size, 0));
    m_data = m_bytes.constData();
    m_held = std::min(quint64(head.size()), m_size);
    readHeader();
}

// A range wholly in the held bytes comes back as a view without a copy, usable only while those
// bytes live. Any other range, even one that begins in them, is asked of the reader whole, and a
// short answer counts as none.
QByteArray Structure::bytesAt(quint64 at, quint64 n) const
{
    if (!within(at, n) || n > quint64(std::numeric_limits<qsizetype>::max() / 2))
        return {};
    if (at + n <= m_held)
        return QByteArray::fromRawData(m_data + at, qsizetype(n));
    if (!m_read || at > quint64(std::numeric_limits<qint64>::max() / 2))
        return {};
    QByteArray r = m_read(qint64(at), qint64(n));
    return quint64(r.size()) == n ? r : QByteArray();
}

void Structure::readHeader()
{
    const QByteArray h = bytesAt(0, 8);
    if (h.size() < 8 || h[0] != h[1] || (h[0] != 'I' && h[0] != 'M'))
        return;
    m_order.big = h[0] == 'M';
    const quint32 version = m_order.u16(h, 2);
    if (version == 42) {
        m_first = m_order.u32(h, 4);
        m_valid = true;
        return;
    }
    const QByteArray big = bytesAt(0, 16);
    if (version != 43 || big.size() < 16 || m_order.u16(big, 4) != 8 || m_order.u16(big, 6) != 0)
        return;
    m_bigTiff = true;
    m_first = m_order.fetchNumber(big.constData() + 8, 8);
    m_valid = true;
}

bool Structure::directory(quint64 at, Directory &out) const
{
    out = Directory();
    const int countBytes = countSize(), entryBytes = entrySize(), offsetBytes = offsetSize();
    if (!m_valid || at < quint64(headerSize()))
        return false;
    const QByteArray c = bytesAt(at, quint64(countBytes));
    if (c.isEmpty())
        return false;
    const quint64 n = m_order.fetchNumber(c.constData(), countBytes);
    const quint64 from = at + quint64(countBytes);
    // Dividing the room left avoids overflow in n * entryBytes: with 100 bytes left and entries of
    // 12, 100 / 12 = 8, so a count of 9 is refused.
    if (n > (m_size - from) / quint64(entryBytes))
        return false;
    const QByteArray raw = bytesAt(from, n * quint64(entryBytes));
    if (quint64(raw.size()) != n * quint64(entryBytes))
        return false;
    out.at = at;
    out.entries.resize(std::size_t(n));
    for (quint64 k = 0; k < n; ++k) {
        const char *p = raw.constData() + k * quint64(entryBytes);
        Entry &x = out.entries[std::size_t(k)];
        x.tag = quint16(m_order.fetchNumber(p, 2));
        x.type = quint16(m_order.fetchNumber(p + 2, 2));
        x.count = m_order.fetchNumber(p + 4, m_bigTiff ? 8 : 4);
        x.at = from + k * quint64(entryBytes);
        // The value field follows the tag (2 bytes), the type (2) and the count (4, or 8 in
        // BigTIFF).
        const int field = m_bigTiff ? 12 : 8;
        std::copy(p + field, p + field + offsetBytes, x.field);
        const quint64 size = quint64(typeSize(x.type));
        // Bounding the count by division keeps count * size from overflowing; an unknown type has
        // size 0 and never fits.
        const bool fits = size > 0 && x.count <= m_size / size;
        x.size = fits ? x.count * size : 0;
        // A value no wider than an offset sits in the entry itself: in a classic file two 2-byte
        // numbers (4 bytes) do, three (6 bytes) lie elsewhere and the field holds their offset.
        if (fits && x.size <= quint64(offsetBytes)) {
            x.valueAt = x.at + quint64(field);
            x.inEntry = x.inside = true;
        } else {
            x.valueAt = m_order.fetchNumber(p + field, offsetBytes);
            x.inside = fits && x.valueAt >= quint64(headerSize()) && within(x.valueAt, x.size);
        }
    }
    out.linkAt = from + n * quint64(entryBytes);
    // A file cut off before the link still yields its directory, with `linked` false and `next` 0,
    // which ends a chain.
    const QByteArray link = bytesAt(out.linkAt, quint64(offsetBytes));
    out.linked = !link.isEmpty();
    out.next = out.linked ? m_order.fetchNumber(link.constData(), offsetBytes) : 0;
    return true;
}

QByteArray Structure::values(const Entry &e) const
{
    if (!e.inside)
        return {};
    if (e.inEntry)
        return QByteArray(e.field, qsizetype(e.size));
    const QByteArray v = bytesAt(e.valueAt, e.size);
    // Copies the bytes, since bytesAt may have returned a view that must not outlive the
    // structure.
    return QByteArray(v.constData(), v.size());
}

// Returns -1 for an index past the count, a type that is not an unsigned whole number, unreadable
// bytes, or a value too large for qint64.
qint64 Structure::wholeNumber(const Entry &e, quint64 i) const
{
    if (!e.inside || i >= e.count || !isWholeNumberType(e.type))
        return -1;
    const int n = typeSize(e.type);
    const quint64 at = i * quint64(n);
    quint64 v = 0;
    if (e.inEntry) {
        v = m_order.fetchNumber(e.field + at, n);
    } else {
        const QByteArray b = bytesAt(e.valueAt + at, quint64(n));
        if (b.size() != n)
            return -1;
        v = m_order.fetchNumber(b.constData(), n);
    }
    return v > quint64(std::numeric_limits<qint64>::max()) ? -1 : qint64(v);
}

// Returns 0 when there is no usable pointer; directory() refuses that address because it lies
// within the header.
quint64 Structure::pointer(const Entry &e) const
{
    if (e.count != 1 || !isPointerType(e.type))
        return 0;
    return quint64(std::max<qint64>(wholeNumber(e), 0));
}

bool Structure::tree(quint64 at, std::vector<Directory> &out, int &top) const
{
    out.clear();
    std::set<quint64> seen;
    // Entry tables and values may each take up to the file's size over the whole tree.
    Budget rest{byteSize(), byteSize()};
    top = subTree(*this, at, 0, out, seen, rest);
    return top >= 0;
}

// Gives the directories' addresses in link order, at most `most`. It stops quietly at the first
// one that is repeated, unreadable or beyond the byte allowance, keeping those found before it.
std::vector<quint64> Structure::chain(std::size_t most) const
{
    std::vector<quint64> r;
    std::set<quint64> seen;
    quint64 entries = m_size;
    Directory d;
    for (quint64 at = m_first; r.size() < most && at != 0 && seen.insert(at).second && directory(at, d);
         at = d.next) {
        if (d.linkAt - d.at > entries)
            break;
        entries -= d.linkAt - d.at;
        r.push_back(at);
    }
    return r;
}

} // namespace tiffstructure
