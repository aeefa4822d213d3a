// The one reader of TIFF structures over one table: a camera's file (first directory, EXIF,
// interoperability and GPS directories, a second directory) in either byte order, classic and
// BigTIFF, an EXIF block and a picture index (MPF) inside a JPEG, and damage of every kind:
// each read as far as it lies within the bytes, or refused, and never read beyond them.

#include "picture/tiff_structure.h"

#include "common/jpeg_markers.h"
#include "common/picture_index.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using tiffstructure::Directory;
using tiffstructure::Entry;
using tiffstructure::Structure;

// One entry to write: its values in the file's byte order, placed in the entry where they fit
// and after the directory where not; with `offset` the entry names that offset instead.
struct TiffField {
    quint16 tag = 0;
    quint16 type = 0;
    quint64 count = 0;
    QByteArray value;
    qint64 offset = -1;
};

// TIFF structures written by hand, byte by byte.
class TiffBuilder
{
public:
    TiffBuilder(bool big, bool bigTiff) : m_big(big), m_bigTiff(bigTiff)
    {
        m_b = big ? "MM" : "II";
        m_b += num(bigTiff ? 43 : 42, 2);
        m_b += bigTiff ? num(8, 2) + num(0, 2) + num(0, 8) : num(0, 4);
    }

    QByteArray num(quint64 v, int n) const
    {
        QByteArray r(n, '\0');
        for (int k = 0; k < n; ++k)
            r[m_big ? n - 1 - k : k] = char((v >> (8 * k)) & 0xFF);
        return r;
    }

    TiffField shortField(quint16 tag, quint64 v) const { return {tag, 3, 1, num(v, 2)}; }
    TiffField longField(quint16 tag, quint64 v) const { return {tag, 4, 1, num(v, 4)}; }
    TiffField text(quint16 tag, const QByteArray &t) const { return {tag, 2, quint64(t.size() + 1), t + '\0'}; }
    TiffField rationals(quint16 tag, std::initializer_list<std::pair<quint32, quint32>> fractions) const
    {
        TiffField f{tag, 5, fractions.size(), {}};
        for (const auto &[n, d] : fractions)
            f.value += num(n, 4) + num(d, 4);
        return f;
    }
    // A sub-directory's pointer: a LONG in a classic file, an IFD8 in a BigTIFF.
    TiffField pointer(quint16 tag, quint64 at) const
    {
        return m_bigTiff ? TiffField{tag, 18, 1, num(at, 8)} : TiffField{tag, 4, 1, num(at, 4)};
    }

    // Appends a directory, its values after it; its offset.
    quint64 directory(const std::vector<TiffField> &fields)
    {
        if (m_b.size() % 2)
            m_b += '\0';
        const quint64 at = quint64(m_b.size());
        const int fieldSize = m_bigTiff ? 8 : 4, entrySize = m_bigTiff ? 20 : 12;
        const quint64 dataAt = at + (m_bigTiff ? 8 : 2) + fields.size() * entrySize + fieldSize;
        QByteArray entries, data;
        for (const TiffField &f : fields) {
            entries += num(f.tag, 2) + num(f.type, 2) + num(f.count, m_bigTiff ? 8 : 4);
            if (f.offset >= 0) {
                entries += num(quint64(f.offset), fieldSize);
            } else if (f.value.size() <= fieldSize) {
                entries += f.value + QByteArray(fieldSize - f.value.size(), '\0');
            } else {
                entries += num(dataAt + quint64(data.size()), fieldSize);
                data += f.value;
            }
        }
        m_links[at] = at + (m_bigTiff ? 8 : 2) + fields.size() * entrySize;
        m_b += num(fields.size(), m_bigTiff ? 8 : 2) + entries + num(0, fieldSize) + data;
        return at;
    }

    void setFirst(quint64 at) { patch(m_bigTiff ? 8 : 4, at, m_bigTiff ? 8 : 4); }
    void setNext(quint64 dir, quint64 next) { patch(m_links.at(dir), next, m_bigTiff ? 8 : 4); }
    void patch(quint64 at, quint64 v, int n) { m_b.replace(qsizetype(at), n, num(v, n)); }
    // Where the value field of entry k of the directory lies, and its count.
    quint64 fieldOf(quint64 dir, int k) const
    {
        return dir + (m_bigTiff ? 8 : 2) + quint64(k) * (m_bigTiff ? 20 : 12) + (m_bigTiff ? 12 : 8);
    }
    quint64 countOf(quint64 dir, int k) const { return fieldOf(dir, k) - (m_bigTiff ? 8 : 4); }
    int offsetSize() const { return m_bigTiff ? 8 : 4; }

    const QByteArray &bytes() const { return m_b; }

private:
    bool m_big, m_bigTiff;
    QByteArray m_b;
    std::map<quint64, quint64> m_links;
};

// A camera's file: the first directory (sizes, make, the EXIF and GPS directories), the EXIF
// directory (pixel sizes, its interoperability directory), and a second directory (a preview).
struct CameraFile {
    TiffBuilder b;
    quint64 first = 0, second = 0, exif = 0, gps = 0;
    // The entries of the first directory, in this order.
    enum { kWidth, kLength, kMake, kExif, kGps };

    CameraFile(bool big, bool bigTiff) : b(big, bigTiff)
    {
        gps = b.directory({b.text(1, "N"), b.rationals(2, {{48, 1}, {7, 1}, {30, 1}})});
        const quint64 interop = b.directory({b.text(1, "R98")});
        exif = b.directory({b.shortField(0xA002, 40), b.longField(0xA003, 30), b.pointer(40965, interop)});
        first = b.directory({b.shortField(256, 40), b.longField(257, 30), b.text(271, "Kamera1"),
                             b.pointer(34665, exif), b.pointer(34853, gps)});
        second = b.directory({b.shortField(256, 8), b.shortField(257, 6)});
        b.setFirst(first);
        b.setNext(first, second);
    }
    CameraFile &patch(quint64 at, quint64 v, int n)
    {
        b.patch(at, v, n);
        return *this;
    }
    QByteArray bytes() const { return b.bytes(); }
};

// The camera's file as the reader sees it, with the number of directories its chain holds.
std::string cameraTree(int directories = 2)
{
    return "256=40 257=30 271=Kamera1 34665{40962=40 40963=30 40965{1=R98}} 34853{1=N 2=48/1,7/1,30/1} | "
           + std::to_string(directories) + " directories";
}

// A directory's entries as text: tag=values, a sub-directory in braces, "!outside" for values
// that lie outside the bytes, "!directory" for a sub-directory that cannot be read.
QString shownTree(const Structure &s, const std::vector<Directory> &dirs, int index)
{
    QStringList parts;
    for (const Entry &e : dirs[std::size_t(index)].entries) {
        QString v;
        if (e.child >= 0) {
            v = QLatin1Char('{') + shownTree(s, dirs, e.child) + QLatin1Char('}');
        } else if (e.child == tiffstructure::kBrokenChild) {
            v = QStringLiteral("!directory");
        } else if (!e.inside) {
            v = QStringLiteral("!outside");
        } else if (e.type == tiffstructure::kAscii) {
            const QByteArray t = s.values(e);
            v = QString::fromLatin1(t.left(t.indexOf('\0')));
        } else if (e.type == tiffstructure::kRational) {
            const QByteArray r = s.values(e);
            QStringList f;
            for (qsizetype i = 0; i + 8 <= r.size(); i += 8)
                f << QStringLiteral("%1/%2").arg(s.order().u32(r, i)).arg(s.order().u32(r, i + 4));
            v = f.join(QLatin1Char(','));
        } else if (e.type == tiffstructure::kUndefined) {
            v = QString::fromLatin1(s.values(e).toHex());
        } else {
            QStringList n;
            for (quint64 i = 0; i < e.count; ++i)
                n << QString::number(s.wholeNumber(e, i));
            v = n.join(QLatin1Char(','));
        }
        parts << QString::number(e.tag) + (e.child >= 0 ? QString() : QStringLiteral("=")) + v;
    }
    return parts.join(QLatin1Char(' '));
}

// What the reader makes of a structure: its first directory's tree and how many directories
// its chain of next links holds.
QString whatIsRead(const Structure &s)
{
    if (!s.valid())
        return QStringLiteral("no TIFF structure");
    std::vector<Directory> dirs;
    int top = 0;
    if (!s.tree(s.first(), dirs, top))
        return QStringLiteral("no first directory");
    return shownTree(s, dirs, top) + QStringLiteral(" | %1 directories").arg(s.chain(100).size());
}

struct StructureCase {
    const char *name;
    QByteArray bytes;
    qsizetype base = 0, end = -1;
    std::string expected;
};

// An EXIF block in a JPEG's APP1 segment, and where it lies there.
StructureCase exifInJpeg(const char *name, const QByteArray &block, const std::string &expected)
{
    const QByteArray jpeg = QByteArray("\xFF\xD8", 2) + jpegmarkers::segment(0xE1, "Exif" + QByteArray(2, '\0') + block)
                            + jpegmarkers::segment(0xFE, QByteArray(64, '\0')) + QByteArray("\xFF\xD9", 2);
    return {name, jpeg, 2 + 4 + 6, 2 + 4 + 6 + block.size(), expected};
}

// A JPEG whose picture index names itself and one further picture.
StructureCase indexInJpeg(const char *name, bool big, const std::string &expected, qsizetype cut = 0)
{
    const QByteArray payload = pictureindex::payload({{0x20030000, 4000, 0}, {0, 500, 3000}}, big);
    const QByteArray jpeg = QByteArray("\xFF\xD8", 2) + jpegmarkers::segment(0xE2, payload) + QByteArray(40, 'x');
    return {name, jpeg, 2 + 4 + 4, 2 + 4 + payload.size() - cut, expected};
}

// Four sub-directories nested in each other below the first: one too many.
StructureCase nestedTooDeep()
{
    TiffBuilder b(false, false);
    quint64 at = b.directory({b.shortField(1, 1)});
    for (int k = 0; k < 4; ++k)
        at = b.directory({b.pointer(k == 3 ? 34665 : 40965, at)});
    b.setFirst(at);
    return {"sub-directories nested too deep", b.bytes(), 0, -1,
            "34665{40965{40965{40965=!directory}}} | 1 directories"};
}

// Three entries whose values are the same bytes, more than the file holds together.
StructureCase valuesOverEachOther()
{
    TiffBuilder b(false, false);
    const qint64 at = 8 + 2 + 3 * 12 + 4;
    b.setFirst(b.directory({{700, 7, 400, QByteArray(400, 'v')}, {701, 7, 400, {}, at}, {702, 7, 400, {}, at}}));
    return {"values lying over each other", b.bytes(), 0, -1, "no first directory"};
}

// Ten sub-directories that begin a byte apart in one run of bytes 1: each would read 257
// entries (of a type not known) there, ten times the bytes of the file together. The first is
// read, the others not.
StructureCase directoriesOverEachOther()
{
    TiffBuilder b(false, false);
    std::vector<TiffField> pointers;
    const quint64 run = 8 + 2 + 10 * 12 + 4;
    for (quint64 k = 0; k < 10; ++k)
        pointers.push_back(b.pointer(34665, run + k));
    b.setFirst(b.directory(pointers));
    QStringList unknown, rest;
    for (int k = 0; k < 257; ++k)
        unknown << QStringLiteral("257=!outside");
    for (int k = 1; k < 10; ++k)
        rest << QStringLiteral("34665=!directory");
    return {"directories lying over each other", b.bytes() + QByteArray(3200, '\1'), 0, -1,
            ("34665{" + unknown.join(' ') + "} " + rest.join(' ') + " | 1 directories").toStdString()};
}

// The camera's file with a number of n bytes at `at` changed.
QByteArray changed(bool big, bool bigTiff, quint64 at, quint64 v, int n)
{
    CameraFile c(big, bigTiff);
    c.patch(at, v, n);
    return c.bytes();
}

std::vector<StructureCase> structureCases()
{
    const CameraFile le(false, false), bigLe(false, true), bigBe(true, true);
    const QByteArray file = le.bytes();
    const quint64 size = quint64(file.size());
    const quint64 make = le.b.fieldOf(le.first, CameraFile::kMake), link = le.first + 2 + 5 * 12;
    const std::string withoutMake = "256=40 257=30 271=!outside 34665{40962=40 40963=30 40965{1=R98}} "
                                    "34853{1=N 2=48/1,7/1,30/1} | 2 directories";
    return {
        {"little-endian", file, 0, -1, cameraTree()},
        {"big-endian", CameraFile(true, false).bytes(), 0, -1, cameraTree()},
        {"BigTIFF, little-endian", bigLe.bytes(), 0, -1, cameraTree()},
        {"BigTIFF, big-endian", bigBe.bytes(), 0, -1, cameraTree()},
        exifInJpeg("EXIF block in a JPEG", CameraFile(true, false).bytes(), cameraTree()),
        // Its EXIF directory lies in the JPEG's bytes after the block (in the comment after it,
        // where it would read as an empty directory): not the block's.
        exifInJpeg("EXIF block whose EXIF directory lies after it",
                   changed(true, false, le.b.fieldOf(le.first, CameraFile::kExif), size + 8, 4),
                   "256=40 257=30 271=Kamera1 34665=!directory 34853{1=N 2=48/1,7/1,30/1} | 2 directories"),
        indexInJpeg("picture index, little-endian", false,
                    "45056=30313030 45057=2 45058=00000320a00f0000000000000000000000000000f4010000b80b000000000000 "
                    "| 1 directories"),
        indexInJpeg("picture index, big-endian", true,
                    "45056=30313030 45057=2 45058=2003000000000fa0000000000000000000000000000001f400000bb800000000 "
                    "| 1 directories"),
        indexInJpeg("picture index whose entries run past its segment", false,
                    "45056=30313030 45057=2 45058=!outside | 1 directories", 1),
        {"empty", QByteArray(), 0, -1, "no TIFF structure"},
        {"no byte order", QByteArray("IM*\0\x08\0\0\0", 8), 0, -1, "no TIFF structure"},
        {"neither 42 nor 43", changed(false, false, 2, 44, 2), 0, -1, "no TIFF structure"},
        {"BigTIFF with offsets of 4 bytes", changed(false, true, 4, 4, 2), 0, -1, "no TIFF structure"},
        {"cut in the header", file.left(7), 0, -1, "no TIFF structure"},
        {"first directory past the end", changed(false, false, 4, size + 8, 4), 0, -1, "no first directory"},
        {"first directory in the header", changed(false, false, 4, 2, 4), 0, -1, "no first directory"},
        {"count larger than the bytes", changed(true, false, le.first, 0x7FFF, 2), 0, -1, "no first directory"},
        {"cut in the first directory", file.left(qsizetype(le.first + 2 + 12 * 3 + 5)), 0, -1, "no first directory"},
        {"BigTIFF count larger than the bytes", changed(false, true, bigLe.first, quint64(1) << 60, 8), 0, -1,
         "no first directory"},
        {"value past the end", changed(false, false, make, size + 100, 4), 0, -1, withoutMake},
        {"value in the header", changed(false, false, make, 2, 4), 0, -1, withoutMake},
        {"more values than the bytes", changed(false, false, le.b.countOf(le.first, CameraFile::kMake), 0xFFFFFFF0, 4),
         0, -1, withoutMake},
        {"BigTIFF value beyond 32 bits", changed(true, true, bigBe.gps + 8 + 20 + 12, (quint64(1) << 32) + 16, 8), 0,
         -1, "256=40 257=30 271=Kamera1 34665{40962=40 40963=30 40965{1=R98}} 34853{1=N 2=!outside} | 2 directories"},
        {"EXIF directory past the end", changed(false, false, le.b.fieldOf(le.first, CameraFile::kExif), size + 2, 4),
         0, -1, "256=40 257=30 271=Kamera1 34665=!directory 34853{1=N 2=48/1,7/1,30/1} | 2 directories"},
        {"GPS directory is the first", changed(true, false, le.b.fieldOf(le.first, CameraFile::kGps), le.first, 4), 0,
         -1, "256=40 257=30 271=Kamera1 34665{40962=40 40963=30 40965{1=R98}} 34853=!directory | 2 directories"},
        nestedTooDeep(),
        valuesOverEachOther(),
        directoriesOverEachOther(),
        {"next links in a loop", changed(false, false, le.second + 2 + 2 * 12, le.first, 4), 0, -1, cameraTree()},
        {"next link to itself", changed(false, false, link, le.first, 4), 0, -1, cameraTree(1)},
        {"next link past the end", changed(false, false, link, size, 4), 0, -1, cameraTree(1)},
        {"cut in the last next link", file.left(file.size() - 2), 0, -1, cameraTree()},
    };
}

} // namespace

TEST(TiffStructure, ReadsWhatLiesWithinTheBytesAndRefusesTheRest)
{
    for (const StructureCase &c : structureCases()) {
        // In memory.
        const Structure inMemory(c.bytes, c.base, c.end);
        EXPECT_EQ(whatIsRead(inMemory).toStdString(), c.expected) << c.name;
        // Read at offsets, all but the header: every read lies within the structure's bytes.
        const QByteArray own = c.bytes.mid(c.base, (c.end < 0 ? c.bytes.size() : c.end) - c.base);
        const Structure atOffsets(own.left(16), own.size(), [&](qint64 offset, qint64 length) {
            EXPECT_TRUE(offset >= 0 && length >= 0 && offset + length <= own.size())
                << c.name << ": " << offset << " + " << length;
            return own.mid(offset, length);
        });
        EXPECT_EQ(whatIsRead(atOffsets).toStdString(), whatIsRead(inMemory).toStdString()) << c.name;
    }
}

// Where a directory whose link to the next lies outside the bytes ends, and where its entries
// and values lie: what the writers in place (the EXIF block, the codec library's copy) rely on.
TEST(TiffStructure, PlacesOfEntriesAndValues)
{
    for (const bool bigTiff : {false, true}) {
        const CameraFile c(true, bigTiff);
        const QByteArray cut = c.bytes().left(c.bytes().size() - 1);
        const Structure s(cut);
        Directory d;
        ASSERT_TRUE(s.directory(c.second, d)) << bigTiff;
        EXPECT_FALSE(d.linked);
        EXPECT_EQ(d.next, 0u);
        EXPECT_EQ(d.linkAt, c.second + (bigTiff ? 8 + 2 * 20 : 2 + 2 * 12));
        ASSERT_TRUE(s.directory(c.first, d));
        EXPECT_TRUE(d.linked);
        EXPECT_EQ(d.next, c.second);
        const Entry *length = d.withTag(257);
        ASSERT_TRUE(length);
        EXPECT_TRUE(length->inEntry);
        EXPECT_EQ(length->valueAt, c.b.fieldOf(c.first, CameraFile::kLength));
        EXPECT_EQ(s.order().u32(cut, qsizetype(length->valueAt)), 30u);
        const Entry *exif = d.withTag(34665);
        ASSERT_TRUE(exif);
        EXPECT_EQ(s.pointer(*exif), c.exif);
        EXPECT_EQ(s.pointer(*d.withTag(256)), 0u) << "a SHORT points nowhere";
    }
    // Offsets count from the base of an embedded structure, positions from the bytes' start.
    const CameraFile c(false, false);
    const QByteArray embedded = QByteArray(100, 'j') + c.bytes();
    const Structure s(embedded, 100);
    Directory d;
    ASSERT_TRUE(s.directory(s.first(), d));
    EXPECT_EQ(d.at, c.first);
    EXPECT_EQ(s.placeInBytes(d.withTag(257)->valueAt), qsizetype(100 + c.b.fieldOf(c.first, CameraFile::kLength)));
}
