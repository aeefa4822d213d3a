#include "picture/picture_metadata.h"

#include "picture/exif_block.h"
#include "picture/jpeg_segments.h"
#include "picture/jpeg_turn.h"
#include "picture/mpf_index.h"
#include "picture/tiff_structure.h"
#include "picture/xmp_packet.h"
#include "picture/zlib_stream.h"

#include <QDateTime>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace picturemeta {

namespace {

using zlibstream::deflated;
using zlibstream::inflated;

// ---- bytes ------------------------------------------------------------------------------------

// The numbers of the other formats (PNG, the Photoshop segment, BMP) in their byte order.
using tiffstructure::kBigEndian;
using tiffstructure::kLittleEndian;

QByteArray be32(quint32 v)
{
    QByteArray b;
    kBigEndian.appendNumber(b, v, 4);
    return b;
}

bool startsWith(const QByteArray &b, qsizetype at, qsizetype end, const char *sig, qsizetype n)
{
    return end - at >= n && std::memcmp(b.constData() + at, sig, size_t(n)) == 0;
}

// ---- colour profiles and texts ------------------------------------------------------------------

// A profile kept only when it describes RGB (its data colour space, bytes 16 to 19).
QByteArray rgbProfile(const QByteArray &icc)
{
    return icc.size() >= 128 && icc.mid(16, 4) == "RGB " ? icc : QByteArray();
}

// A comment's bytes as text: UTF-8 where they are valid UTF-8, else Latin-1.
QString textOf(const QByteArray &bytes)
{
    QString s = QString::fromUtf8(bytes);
    if (s.contains(QChar::ReplacementCharacter) && !bytes.contains("\xEF\xBF\xBD"))
        s = QString::fromLatin1(bytes);
    return s;
}

// ---- TIFF structures ----------------------------------------------------------------------------

using tiffstructure::isPointerTag;
using tiffstructure::turnOrder;

constexpr int kIcc = 34675, kXmp = 700, kIptc = 33723;

// Tags that describe the samples of a TIFF's picture, where they lie, or a preview picture:
// each written picture has its own.
bool isSampleTag(int tag)
{
    static const std::set<int> tags = {254, 255, 256, 257, 258, 259, 262, 263, 264, 265, 266, 273, 277, 278, 279,
                                       280, 281, 284, 288, 289, 290, 291, 292, 293, 317, 320, 322, 323, 324, 325,
                                       330, 332, 334, 336, 338, 339, 340, 341, 342, 347, 529, 530, 531, 532, 37724};
    return tags.count(tag) || (tag >= 512 && tag <= 521);
}

// One entry of a directory; its value's bytes in big-endian order, a directory it points to in
// `sub`.
struct Entry {
    int tag = 0;
    int type = 0;
    quint32 count = 0;
    QByteArray value;
    std::vector<Entry> sub;
    bool hasSub = false;
};
using Dir = std::vector<Entry>;

// The first directory of a classic TIFF structure with the directories it points to, as the
// writer takes them: entries of an unknown type, whose values lie outside, or that point to a
// directory that cannot be read are passed over.
class TiffIn
{
public:
    explicit TiffIn(const QByteArray &b) : m_s(b) {}
    bool ok() const { return m_s.valid() && !m_s.bigTiff(); }
    bool big() const { return m_s.order().big; }

    // False when the first directory cannot be read.
    bool readFirst(Dir &out) const
    {
        out.clear();
        std::vector<tiffstructure::Directory> dirs;
        int top = 0;
        if (!ok() || !m_s.tree(m_s.first(), dirs, top))
            return false;
        out = taken(dirs, top);
        return true;
    }
    // Whether a second directory follows the first.
    bool severalPictures() const { return ok() && m_s.chain(2).size() > 1; }

private:
    Dir taken(const std::vector<tiffstructure::Directory> &dirs, int index) const
    {
        Dir out;
        for (const tiffstructure::Entry &e : dirs[std::size_t(index)].entries) {
            // BigTIFF's types have no place in the classic structure written from these.
            if (!e.inside || e.type > tiffstructure::kIfd || (isPointerTag(e.tag) && e.child < 0))
                continue;
            Entry x;
            x.tag = e.tag;
            x.type = e.type;
            x.count = quint32(e.count);
            x.value = m_s.values(e);
            // IPTC records are stored as bytes, whatever type the writer named.
            if (x.tag == kIptc) {
                x.type = 7;
                x.count = quint32(x.value.size());
            } else if (!big()) {
                turnOrder(x.value, e.type);
            }
            if (e.child >= 0) {
                x.sub = taken(dirs, e.child);
                x.hasSub = true;
            }
            out.push_back(std::move(x));
        }
        return out;
    }

    tiffstructure::Structure m_s;
};

// Appends directories to bytes that hold a TIFF structure from `base` on.
class TiffOut
{
public:
    TiffOut(QByteArray &out, qsizetype base, bool big) : m_out(out), m_base(base), m_order{big} {}

    // Writes the directory (its entries in the order of their tags, the directories they point
    // to before it) and returns its offset.
    quint32 write(Dir d)
    {
        std::sort(d.begin(), d.end(), [](const Entry &a, const Entry &b) { return a.tag < b.tag; });
        for (Entry &e : d)
            if (e.hasSub) {
                e.type = 4;
                e.count = 1;
                e.value = be32(write(e.sub));
            }
        align();
        const quint32 at = here();
        QByteArray entries, data;
        const quint32 dataAt = at + 2 + quint32(d.size()) * 12 + 4;
        for (const Entry &e : d) {
            QByteArray v = e.value;
            if (!m_order.big)
                turnOrder(v, quint16(e.type));
            m_order.appendNumber(entries, quint32(e.tag), 2);
            m_order.appendNumber(entries, quint32(e.type), 2);
            m_order.appendNumber(entries, e.count, 4);
            if (v.size() <= 4) {
                entries += v + QByteArray(4 - v.size(), '\0');
            } else {
                if (data.size() & 1)
                    data.append('\0');
                m_order.appendNumber(entries, dataAt + quint32(data.size()), 4);
                data += v;
            }
        }
        QByteArray head;
        m_order.appendNumber(head, d.size(), 2);
        m_out += head + entries + QByteArray(4, '\0') + data;
        return at;
    }

private:
    quint32 here() const { return quint32(m_out.size() - m_base); }
    void align()
    {
        if (here() & 1)
            m_out.append('\0');
    }

    QByteArray &m_out;
    qsizetype m_base;
    tiffstructure::ByteOrder m_order;
};

// A TIFF structure holding the directory.
QByteArray tiffBlock(const Dir &d, bool big)
{
    QByteArray b = tiffstructure::headerBytes(big, false, 0);
    TiffOut out(b, 0, big);
    b.replace(0, 8, tiffstructure::headerBytes(big, false, out.write(d)));
    return b;
}

Entry bytesEntry(int tag, int type, const QByteArray &bytes)
{
    Entry e;
    e.tag = tag;
    e.type = type;
    e.count = quint32(bytes.size());
    e.value = bytes;
    return e;
}

// The value of a one-number entry (BYTE, SHORT or LONG), -1 when it is none.
qint64 numberOf(const Entry &e)
{
    if (e.count < 1)
        return -1;
    switch (e.type) {
    case 1: return uchar(e.value[0]);
    case 3: return kBigEndian.u16(e.value, 0);
    case 4: return kBigEndian.u32(e.value, 0);
    default: return -1;
    }
}

// ---- JPEG ---------------------------------------------------------------------------------------

using jpegsegments::Segment;
using jpegsegments::applicationSegments;

constexpr char kExifSig[] = "Exif\0\0";
constexpr char kXmpSig[] = "http://ns.adobe.com/xap/1.0/";  // and its terminating zero
constexpr char kIccSig[] = "ICC_PROFILE";                    // and its terminating zero
constexpr char kPhotoshopSig[] = "Photoshop 3.0";            // and its terminating zero

bool isExif(const QByteArray &b, const Segment &s)
{
    return s.marker == 0xE1 && s.startsWith(b, kExifSig, 6);
}

bool isXmp(const QByteArray &b, const Segment &s)
{
    return s.marker == 0xE1 && s.startsWith(b, kXmpSig, sizeof kXmpSig);
}

bool isIcc(const QByteArray &b, const Segment &s)
{
    return s.marker == 0xE2 && s.startsWith(b, kIccSig, sizeof kIccSig) && s.end - s.dataStart() >= 14;
}

bool isMpf(const QByteArray &b, const Segment &s)
{
    return s.marker == 0xE2 && s.startsWith(b, "MPF\0", 4);
}

// The IPTC records in a Photoshop segment's resources (resource 0x0404).
QByteArray iptcOfPhotoshop(const QByteArray &b, qsizetype at, qsizetype end)
{
    while (at + 12 <= end && startsWith(b, at, end, "8BIM", 4)) {
        const quint32 id = kBigEndian.u16(b, at + 4);
        qsizetype p = at + 6;
        const int nameLength = uchar(b[p]);
        p += (1 + nameLength + 1) & ~1;
        if (p + 4 > end)
            break;
        const qint64 size = kBigEndian.u32(b, p);
        p += 4;
        if (size > end - p)
            break;
        if (id == 0x0404)
            return b.mid(p, qsizetype(size));
        at = p + qsizetype((size + 1) & ~qint64(1));
    }
    return {};
}

QByteArray segment(int marker, const QByteArray &payload)
{
    QByteArray s(4, '\0');
    s[0] = char(0xFF);
    s[1] = char(marker);
    s[2] = char(((payload.size() + 2) >> 8) & 0xFF);
    s[3] = char((payload.size() + 2) & 0xFF);
    return s + payload;
}

constexpr qsizetype kSegmentPayload = 65533;

void readJpeg(const QByteArray &f, Metadata &m)
{
    m.kind = Kind::Jpeg;
    m.jpeg = f;
    std::map<int, QByteArray> iccParts;
    int iccCount = 0;
    bool hasIndex = false;
    for (const Segment &s : applicationSegments(f)) {
        if (isExif(f, s) && m.exif.isEmpty()) {
            m.exif = f.mid(s.dataStart() + 6, s.end - s.dataStart() - 6);
        } else if (isXmp(f, s) && m.xmp.isEmpty()) {
            m.xmp = f.mid(s.dataStart() + qsizetype(sizeof kXmpSig), s.end - s.dataStart() - qsizetype(sizeof kXmpSig));
        } else if (isIcc(f, s)) {
            iccParts[uchar(f[s.dataStart() + 12])] = f.mid(s.dataStart() + 14, s.end - s.dataStart() - 14);
            iccCount = uchar(f[s.dataStart() + 13]);
        } else if (isMpf(f, s)) {
            hasIndex = true;
        } else if (s.marker == 0xED && s.startsWith(f, kPhotoshopSig, sizeof kPhotoshopSig)) {
            if (m.iptc.isEmpty())
                m.iptc = iptcOfPhotoshop(f, s.dataStart() + qsizetype(sizeof kPhotoshopSig), s.end);
        } else if (s.marker == 0xFE) {
            m.texts << textOf(f.mid(s.dataStart(), s.end - s.dataStart()));
        }
    }
    // A profile whose parts are all there, numbered 1 to their count.
    if (iccCount > 0 && int(iccParts.size()) == iccCount && iccParts.begin()->first == 1 &&
        iccParts.rbegin()->first == iccCount) {
        QByteArray icc;
        for (const auto &p : iccParts)
            icc += p.second;
        m.icc = rgbProfile(icc);
    }
    m.pictureIndex = hasIndex && !jpegturn::trailingBytes(f).isEmpty();
}

// The picture index (MPF) of a JPEG written anew whose first picture now ends at `newEnd`
// (where it ended at `oldEnd` in `old`): the first picture's length and the offsets of the
// pictures after it, counted from the index's own header, made true again.
void moveIndex(QByteArray &out, qsizetype newEnd, const QByteArray &old, qsizetype oldEnd)
{
    mpf::Index index, oldIndex;
    if (mpf::readIndex(out, index) != mpf::Found::Index || mpf::readIndex(old, oldIndex) != mpf::Found::Index)
        return;
    std::vector<mpf::Entry> entries = index.entries;
    entries[0].size = quint32(newEnd);
    for (std::size_t k = 1; k < entries.size(); ++k) {
        const qint64 offset = entries[k].offset;
        if (offset != 0 && oldIndex.base + offset >= oldEnd)
            entries[k].offset = quint32(oldIndex.base + offset - oldEnd + newEnd - index.base);
    }
    mpf::writeEntries(out, entries);
}

// ---- PNG ----------------------------------------------------------------------------------------

constexpr char kPngSig[] = "\x89PNG\r\n\x1a\n";

struct Chunk {
    QByteArray type;
    qsizetype start = 0; // of its length field
    qsizetype data = 0;
    qsizetype end = 0;   // after its CRC
};

std::vector<Chunk> chunksOf(const QByteArray &b)
{
    std::vector<Chunk> r;
    if (!b.startsWith(QByteArray(kPngSig, 8)))
        return r;
    qsizetype i = 8;
    while (i + 12 <= b.size()) {
        const qint64 n = kBigEndian.u32(b, i);
        if (n > b.size() - i - 12)
            break;
        Chunk c;
        c.type = b.mid(i + 4, 4);
        c.start = i;
        c.data = i + 8;
        c.end = i + 12 + qsizetype(n);
        r.push_back(c);
        i = c.end;
        if (c.type == "IEND")
            break;
    }
    return r;
}

QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray body = type + data;
    const quint32 crc = quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(body.constData()),
                                      uInt(body.size())));
    return be32(quint32(data.size())) + body + be32(crc);
}

// The bytes of a profile that others write as a PNG text ("Raw profile type exif" and the like):
// a line with its name, one with its length, then the bytes in hex.
QByteArray rawProfileBytes(const QByteArray &text)
{
    const QList<QByteArray> lines = text.trimmed().split('\n');
    if (lines.size() < 3)
        return {};
    bool ok = false;
    const qsizetype length = lines.at(1).trimmed().toLongLong(&ok);
    QByteArray hex;
    for (qsizetype i = 2; i < lines.size(); ++i)
        hex += lines.at(i).trimmed();
    const QByteArray bytes = QByteArray::fromHex(hex);
    return ok && length == bytes.size() ? bytes : QByteArray();
}

// A text of a PNG: a comment, or a profile in the form others write it.
void pngText(const QByteArray &keyword, const QByteArray &text, bool utf8, Metadata &m)
{
    if (keyword == "Comment") {
        m.texts << (utf8 ? QString::fromUtf8(text) : QString::fromLatin1(text));
        return;
    }
    if (!keyword.startsWith("Raw profile type "))
        return;
    const QByteArray type = keyword.mid(17);
    QByteArray bytes = rawProfileBytes(text);
    if ((type == "exif" || type == "APP1") && m.exif.isEmpty())
        m.exif = bytes.startsWith(QByteArray(kExifSig, 6)) ? bytes.mid(6) : bytes;
    else if (type == "iptc" && m.iptc.isEmpty())
        m.iptc = bytes.startsWith("8BIM") ? iptcOfPhotoshop(bytes, 0, bytes.size()) : bytes;
    else if (type == "xmp" && m.xmp.isEmpty())
        m.xmp = bytes;
    else if ((type == "icc" || type == "icm") && m.icc.isEmpty())
        m.icc = rgbProfile(bytes);
}

void readPng(const QByteArray &f, Metadata &m)
{
    m.kind = Kind::Png;
    // The signature, then IHDR's length and type, width and height, and its bit depth.
    if (f.size() >= 8 + 8 + 9)
        m.bitsPerSample = uchar(f[8 + 8 + 8]);
    // What the compressed chunks of one file may give in all: far more than any profile or text
    // needs, far less than the bombs a hostile file packs into them.
    qsizetype rest = qsizetype(64) << 20;
    auto inflate = [&rest](const QByteArray &data, qsizetype from, QByteArray &out) {
        if (from > data.size() || !inflated(data.constData() + from, data.size() - from, out, rest))
            return false;
        rest -= out.size();
        return true;
    };
    for (const Chunk &c : chunksOf(f)) {
        const char first = c.type[0], last = c.type[3];
        if (first >= 'A' && first <= 'Z')
            continue; // critical: written anew
        const QByteArray data = f.mid(c.data, c.end - 4 - c.data);
        const QByteArray whole = f.mid(c.start, c.end - c.start);
        if (c.type == "acTL") {
            m.severalPictures = true;
        } else if (c.type == "iCCP") {
            const qsizetype z = data.indexOf('\0');
            QByteArray icc;
            if (z > 0 && inflate(data, z + 2, icc)) {
                m.icc = rgbProfile(icc);
                if (!m.icc.isEmpty())
                    m.pngChunks.push_back(whole);
            }
        } else if (c.type == "eXIf") {
            m.exif = data;
            m.pngChunks.push_back(whole);
        } else if (c.type == "tEXt" || c.type == "zTXt" || c.type == "iTXt") {
            m.pngChunks.push_back(whole);
            const qsizetype z = data.indexOf('\0');
            if (z <= 0)
                continue;
            const QByteArray keyword = data.left(z);
            QByteArray text;
            if (c.type == "tEXt") {
                pngText(keyword, data.mid(z + 1), false, m);
                continue;
            }
            if (c.type == "zTXt") {
                if (inflate(data, z + 2, text))
                    pngText(keyword, text, false, m);
                continue;
            }
            bool compressed = false;
            const qsizetype t = zlibstream::iTxtTextStart(data, compressed);
            if (t < 0)
                continue;
            if (!compressed)
                text = data.mid(t);
            else if (!inflate(data, t, text))
                continue;
            if (keyword == "XML:com.adobe.xmp")
                m.xmp = text;
            else
                pngText(keyword, text, true, m);
        } else if (c.type == "tRNS" || c.type == "bKGD" || c.type == "sBIT" || c.type == "hIST" || c.type == "sPLT") {
            // They describe the old samples or palette.
        } else if (c.type == "sRGB" || c.type == "gAMA" || c.type == "cHRM" || c.type == "pHYs" || c.type == "tIME" ||
                   (last >= 'a' && last <= 'z')) {
            m.pngChunks.push_back(whole);
        }
    }
}

// The texts as PNG chunks: tEXt where Latin-1 holds the text, iTXt where it does not.
QByteArray textChunk(const QString &text)
{
    QByteArray keyword = "Comment";
    QString t = text;
    bool latin1 = true;
    for (const QChar ch : t)
        latin1 = latin1 && ch.unicode() <= 0xFF && ch.unicode() != 0;
    if (latin1)
        return chunk("tEXt", keyword + '\0' + t.toLatin1());
    return chunk("iTXt", keyword + QByteArray("\0\0\0\0\0", 5) + t.toUtf8());
}

// IPTC records as the text others write for PNG: the name, the length, the bytes in hex.
QByteArray rawProfile(const char *name, const QByteArray &bytes)
{
    QByteArray t = QByteArray("\n") + name + "\n" + QByteArray::number(bytes.size()).rightJustified(8, ' ') + "\n";
    const QByteArray hex = bytes.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 72)
        t += hex.mid(i, 72) + "\n";
    return t;
}

// ---- TIFF ---------------------------------------------------------------------------------------

void readTiff(const QByteArray &f, Metadata &m)
{
    m.kind = Kind::Tiff;
    const TiffIn in(f);
    Dir d;
    if (!in.readFirst(d))
        return;
    m.severalPictures = in.severalPictures();
    Dir kept;
    for (Entry &e : d) {
        if (e.tag == 259)
            m.tiffCompression = int(numberOf(e));
        else if (e.tag == 258)
            m.bitsPerSample = int(numberOf(e));
        else if (e.tag == 338)
            m.associatedAlpha = numberOf(e) == 1;
        else if (e.tag == kIcc)
            m.icc = rgbProfile(e.value);
        else if (e.tag == kXmp)
            m.xmp = e.type == 1 || e.type == 7 ? e.value : QByteArray();
        else if (e.tag == kIptc)
            m.iptc = e.value;
        if (!isSampleTag(e.tag) && e.tag != kIcc && e.tag != kXmp && e.tag != kIptc)
            kept.push_back(std::move(e));
    }
    if (!kept.empty())
        m.exif = tiffBlock(kept, in.big());
}

// ---- BMP ----------------------------------------------------------------------------------------

void readBmp(const QByteArray &f, Metadata &m)
{
    m.kind = Kind::Bmp;
    if (f.size() < 14 + 124 || kLittleEndian.u32(f, 14) < 124 || kLittleEndian.u32(f, 14 + 56) != 0x4D424544)
        return;
    const qint64 at = 14 + qint64(kLittleEndian.u32(f, 14 + 112)), size = kLittleEndian.u32(f, 14 + 116);
    if (at >= 14 + 124 && size > 0 && size <= f.size() - at)
        m.icc = rgbProfile(f.mid(qsizetype(at), qsizetype(size)));
}

// The source's XMP packet made true of the written picture: its sizes, its orientation where
// it was turned or mirrored, and no word of a video where the video is not written with it.
QByteArray madeTrue(QByteArray packet, const Metadata &m, const Result &r)
{
    xmppacket::makeTrue(packet, r.width, r.height, r.reoriented);
    if (!(m.kind == Kind::Jpeg && r.trailing))
        xmppacket::withoutVideo(packet);
    return packet;
}

} // namespace

Metadata readMetadata(const QByteArray &file)
{
    Metadata m;
    if (file.size() >= 3 && uchar(file[0]) == 0xFF && uchar(file[1]) == 0xD8 && uchar(file[2]) == 0xFF)
        readJpeg(file, m);
    else if (file.startsWith(QByteArray(kPngSig, 8)))
        readPng(file, m);
    else if (file.startsWith(QByteArray("II*\0", 4)) || file.startsWith(QByteArray("MM\0*", 4))
             || file.startsWith(QByteArray("II+\0", 4)) || file.startsWith(QByteArray("MM\0+", 4)))
        readTiff(file, m);
    else if (file.startsWith("BM"))
        readBmp(file, m);
    return m;
}

QByteArray intoJpeg(const QByteArray &encoded, const Metadata &m, const Result &r)
{
    if (m.kind == Kind::Jpeg) {
        const QByteArray carried = jpegturn::withMarkersOf(m.jpeg, encoded);
        // The segments as they came, but a profile that would misdescribe the picture, an index
        // of pictures not written with it, and the EXIF block made true.
        QByteArray out;
        qsizetype at = 0;
        for (const Segment &s : applicationSegments(carried)) {
            out += carried.mid(at, s.start - at);
            at = s.end;
            if ((isIcc(carried, s) && m.icc.isEmpty()) || (isMpf(carried, s) && !r.trailing))
                continue;
            QByteArray whole = carried.mid(s.start, s.end - s.start);
            if (isExif(carried, s)) {
                QByteArray block = whole.mid(10);
                exifblock::makeTrue(block, r.width, r.height, r.reoriented);
                whole = whole.left(10) + block;
            } else if (isXmp(carried, s)) {
                constexpr qsizetype head = 4 + qsizetype(sizeof kXmpSig);
                const QByteArray packet = madeTrue(whole.mid(head), m, r);
                if (packet.size() + head - 2 <= 0xFFFF)
                    whole = segment(0xE1, QByteArray(kXmpSig, sizeof kXmpSig) + packet);
            }
            out += whole;
        }
        out += carried.mid(at);
        if (!r.trailing)
            return out;
        const QByteArray rest = jpegturn::trailingBytes(m.jpeg);
        if (rest.isEmpty())
            return out;
        const qsizetype end = out.size();
        out += rest;
        if (m.pictureIndex)
            moveIndex(out, end, m.jpeg, m.jpeg.size() - rest.size());
        return out;
    }
    QByteArray extra;
    if (!m.exif.isEmpty() && m.exif.size() + 6 <= kSegmentPayload) {
        QByteArray exif = m.exif;
        exifblock::makeTrue(exif, r.width, r.height, r.reoriented);
        extra += segment(0xE1, QByteArray(kExifSig, 6) + exif);
    }
    if (const QByteArray xmp = madeTrue(m.xmp, m, r);
        !xmp.isEmpty() && xmp.size() + qsizetype(sizeof kXmpSig) <= kSegmentPayload)
        extra += segment(0xE1, QByteArray(kXmpSig, sizeof kXmpSig) + xmp);
    constexpr qsizetype iccPart = kSegmentPayload - 14;
    const qsizetype parts = (m.icc.size() + iccPart - 1) / iccPart;
    for (qsizetype p = 0; p < parts && parts <= 255; ++p)
        extra += segment(0xE2, QByteArray(kIccSig, sizeof kIccSig) + char(p + 1) + char(parts) +
                                   m.icc.mid(p * iccPart, iccPart));
    if (!m.iptc.isEmpty()) {
        QByteArray ps = QByteArray(kPhotoshopSig, sizeof kPhotoshopSig) + "8BIM" + QByteArray("\x04\x04\0\0", 4) +
                        be32(quint32(m.iptc.size())) + m.iptc;
        if (m.iptc.size() & 1)
            ps += '\0';
        if (ps.size() <= kSegmentPayload)
            extra += segment(0xED, ps);
    }
    for (const QString &t : m.texts)
        extra += segment(0xFE, t.toUtf8().left(kSegmentPayload));
    if (extra.isEmpty())
        return encoded;
    qsizetype after = 2;
    const std::vector<Segment> own = applicationSegments(encoded);
    if (!own.empty() && own.front().marker == 0xE0)
        after = own.front().end;
    return encoded.left(after) + extra + encoded.mid(after);
}

QByteArray intoPng(const QByteArray &encoded, const Metadata &m, const Result &r)
{
    const std::vector<Chunk> own = chunksOf(encoded);
    if (own.empty() || own.front().type != "IHDR")
        return encoded;
    QByteArray extra;
    if (m.kind == Kind::Png) {
        for (const QByteArray &c : m.pngChunks) {
            const QByteArray type = c.mid(4, 4);
            QByteArray data = c.mid(8, c.size() - 12);
            if (type == "eXIf") {
                exifblock::makeTrue(data, r.width, r.height, r.reoriented);
            } else if (type == "iTXt" && xmppacket::editPngText(data, [&](QByteArray &packet) {
                           const QByteArray made = madeTrue(packet, m, r);
                           const bool changed = made != packet;
                           packet = made;
                           return changed;
                       })) {
                // The packet states the new picture.
            } else if (type == "pHYs" && data.size() == 9 && r.axesSwapped) {
                data = data.mid(4, 4) + data.left(4) + data.mid(8);
            } else if (type == "tIME" && data.size() == 7) {
                const QDateTime now = QDateTime::currentDateTimeUtc();
                data = QByteArray(7, '\0');
                kBigEndian.setU16(data, 0, quint32(now.date().year()));
                data[2] = char(now.date().month());
                data[3] = char(now.date().day());
                data[4] = char(now.time().hour());
                data[5] = char(now.time().minute());
                data[6] = char(now.time().second());
            } else {
                extra += c;
                continue;
            }
            extra += chunk(type, data);
        }
    } else {
        if (!m.icc.isEmpty())
            extra += chunk("iCCP", QByteArray("ICC Profile\0\0", 13) + deflated(m.icc));
        if (!m.exif.isEmpty()) {
            QByteArray exif = m.exif;
            exifblock::makeTrue(exif, r.width, r.height, r.reoriented);
            extra += chunk("eXIf", exif);
        }
        if (!m.xmp.isEmpty())
            extra += chunk("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + madeTrue(m.xmp, m, r));
        if (!m.iptc.isEmpty())
            extra += chunk("zTXt", QByteArray("Raw profile type iptc\0\0", 23) + deflated(rawProfile("iptc", m.iptc)));
        for (const QString &t : m.texts)
            extra += textChunk(t);
    }
    if (extra.isEmpty())
        return encoded;
    QByteArray out = encoded.left(own.front().end) + extra;
    for (std::size_t i = 1; i < own.size(); ++i) {
        // The resolution is the source's (or none) where the source is a PNG.
        if (m.kind == Kind::Png && own[i].type == "pHYs")
            continue;
        out += encoded.mid(own[i].start, own[i].end - own[i].start);
    }
    return out;
}

QByteArray intoTiff(const QByteArray &encoded, const Metadata &m, const Result &r)
{
    const bool nothing = m.exif.isEmpty() && m.icc.isEmpty() && m.xmp.isEmpty() && m.iptc.isEmpty() &&
                         m.texts.isEmpty() && m.kind != Kind::Tiff && !(r.alpha && r.associatedAlpha);
    const TiffIn in(encoded);
    Dir written;
    if (nothing || !in.readFirst(written))
        return encoded;
    // In the writer's byte order, which the readers know best; the EXIF block's values turn
    // with it (a maker's note, being bytes, cannot).
    const bool big = in.big();
    // The written picture's own description; its other tags (resolution) where the source has
    // none of its own, unless the source is a TIFF: then exactly the source's.
    std::map<int, Entry> tags;
    for (Entry &e : written)
        if (isSampleTag(e.tag) || m.kind != Kind::Tiff)
            tags[e.tag] = std::move(e);
    if (!m.exif.isEmpty()) {
        QByteArray exif = m.exif;
        exifblock::makeTrue(exif, r.width, r.height, r.reoriented);
        const TiffIn block(exif);
        Dir d;
        if (block.readFirst(d)) {
            for (Entry &e : d)
                if (!isSampleTag(e.tag))
                    tags[e.tag] = std::move(e);
        }
    }
    if (!m.icc.isEmpty())
        tags[kIcc] = bytesEntry(kIcc, 7, m.icc);
    if (!m.xmp.isEmpty())
        tags[kXmp] = bytesEntry(kXmp, 1, madeTrue(m.xmp, m, r));
    // IPTC records as the readers expect them: whole 32-bit numbers (its bytes as they are).
    if (!m.iptc.isEmpty()) {
        QByteArray iptc = m.iptc;
        iptc.append(QByteArray((4 - iptc.size() % 4) % 4, '\0'));
        Entry e = bytesEntry(kIptc, 4, iptc);
        e.count = quint32(iptc.size() / 4);
        if (!big)
            turnOrder(e.value, 4); // written turned back: its bytes stay in their order
        tags[kIptc] = e;
    }
    if (!tags.count(270) && !m.texts.isEmpty())
        tags[270] = bytesEntry(270, 2, m.texts.join(QLatin1Char('\n')).toUtf8() + '\0');
    if (r.alpha && r.associatedAlpha && tags.count(338)) {
        Entry &e = tags[338];
        if (e.type == 3 && e.value.size() >= 2)
            kBigEndian.setU16(e.value, 0, 1);
    }
    Dir d;
    for (auto &t : tags)
        d.push_back(std::move(t.second));
    QByteArray out = encoded;
    if (out.size() & 1)
        out.append('\0');
    TiffOut writer(out, 0, big);
    const quint32 first = writer.write(std::move(d));
    out.replace(0, 8, tiffstructure::headerBytes(big, false, first));
    return out;
}

} // namespace picturemeta
