#include "picture/turn_proof.h"

#include "picture/bmp_turn.h"
#include "picture/declared_bounds.h"
#include "picture/jpeg_segments.h"
#include "picture/mpf_index.h"
#include "picture/picture_probe.h"
#include "picture/png_turn.h"
#include "picture/tiff_structure.h"

#include <QSize>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace turnproof {

namespace {

using pixelturn::Transform;

// Collects why a proof failed; false, so that a check can end with it.
struct Finding {
    QString *why;
    bool operator()(const QString &what) const
    {
        if (why && why->isEmpty())
            *why = what;
        return false;
    }
};

QSize turnedSize(QSize s, Transform t)
{
    return pixelturn::swapsAxes(t) ? s.transposed() : s;
}

quint32 be32(const QByteArray &b, qsizetype i)
{
    return (quint32(uchar(b[i])) << 24) | (quint32(uchar(b[i + 1])) << 16) | (quint32(uchar(b[i + 2])) << 8)
           | quint32(uchar(b[i + 3]));
}

int be16(const QByteArray &b, qsizetype i)
{
    return (int(uchar(b[i])) << 8) | int(uchar(b[i + 1]));
}

// ---- JPEG ---------------------------------------------------------------------------------------

struct Frame {
    int precision = 0, width = 0, height = 0, count = 0;
    uchar id[4] = {}, h[4] = {}, v[4] = {};
    int hMax = 1, vMax = 1;
};

// Reads the frame header segment at `at` (its marker's 0xFF).
bool readFrame(const QByteArray &b, qsizetype at, Frame &f)
{
    const int length = be16(b, at + 2);
    if (length < 8 || at + 2 + length > b.size())
        return false;
    f.precision = uchar(b[at + 4]);
    f.height = be16(b, at + 5);
    f.width = be16(b, at + 7);
    f.count = uchar(b[at + 9]);
    if (f.count < 1 || f.count > 4 || length != 8 + 3 * f.count || f.width < 1 || f.height < 1)
        return false;
    for (int c = 0; c < f.count; ++c) {
        f.id[c] = uchar(b[at + 10 + 3 * c]);
        f.h[c] = uchar(b[at + 11 + 3 * c]) >> 4;
        f.v[c] = uchar(b[at + 11 + 3 * c]) & 15;
        if (f.h[c] < 1 || f.h[c] > 4 || f.v[c] < 1 || f.v[c] > 4)
            return false;
        f.hMax = std::max<int>(f.hMax, f.h[c]);
        f.vMax = std::max<int>(f.vMax, f.v[c]);
    }
    return true;
}

// The source's frame, found by walking its segments by their lengths up to the first frame
// header (any coding).
bool sourceFrame(const QByteArray &b, Frame &f)
{
    qsizetype at = 2;
    while (at + 4 <= b.size()) {
        // Stray bytes between segments are passed over, as the decoder passes them over.
        if (uchar(b[at]) != 0xFF || uchar(b[at + 1]) == 0xFF) {
            ++at;
            continue;
        }
        const uchar m = uchar(b[at + 1]);
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC)
            return readFrame(b, at, f);
        if (m == 0xDA || m == 0xD9 || (m >= 0xD0 && m <= 0xD8) || m == 0x01)
            return false;
        at += 2 + be16(b, at + 2);
    }
    return false;
}

// A Huffman table as the decoder reads it: codes of up to nine bits looked up at once, longer
// ones length by length.
struct Huffman {
    bool defined = false;
    int maxCode[18] = {};
    int valueOffset[18] = {};
    uchar values[256] = {};
    uchar lookLength[512] = {};
    uchar lookValue[512] = {};
};

bool buildHuffman(const uchar *counts, const uchar *values, int total, Huffman &h)
{
    h = Huffman();
    std::memcpy(h.values, values, size_t(total));
    int code = 0, k = 0;
    for (int length = 1; length <= 16; ++length) {
        const int n = counts[length - 1];
        h.valueOffset[length] = k - code;
        for (int i = 0; i < n; ++i, ++code, ++k) {
            // A code past the length's room: no table a coder writes.
            if (code >= (1 << length))
                return false;
            if (length <= 9)
                for (int fill = 0; fill < 1 << (9 - length); ++fill) {
                    h.lookLength[(code << (9 - length)) | fill] = uchar(length);
                    h.lookValue[(code << (9 - length)) | fill] = values[k];
                }
        }
        h.maxCode[length] = n ? code - 1 : -1;
        code <<= 1;
    }
    h.maxCode[17] = 0x7FFFFFFF;
    h.defined = true;
    return true;
}

// The coded data of one scan read bit by bit, stuffed bytes taken out; it stops at the first
// marker (or the end of the bytes) and reads zeros past it, which count as an overrun.
class Bits
{
public:
    Bits(const QByteArray &b, qsizetype at) : m_p(reinterpret_cast<const uchar *>(b.constData())), m_end(b.size()), m_at(at) {}

    void fill()
    {
        while (m_n <= 56) {
            int byte = 0;
            if (m_marker < 0) {
                if (m_at >= m_end) {
                    m_marker = m_end;
                } else if (m_p[m_at] == 0xFF) {
                    if (m_at + 1 < m_end && m_p[m_at + 1] == 0) {
                        byte = 0xFF;
                        m_at += 2;
                    } else {
                        m_marker = m_at;
                    }
                } else {
                    byte = m_p[m_at++];
                }
            }
            if (m_marker >= 0)
                m_fake += 8;
            m_acc |= quint64(byte) << (56 - m_n);
            m_n += 8;
        }
    }
    quint32 peek(int k) const { return quint32(m_acc >> (64 - k)); }
    // False where the bits taken reach past the scan's data.
    bool skip(int k)
    {
        m_acc <<= k;
        m_n -= k;
        return m_n >= m_fake;
    }
    int decode(const Huffman &h)
    {
        if (m_n < 32)
            fill();
        const quint32 look = peek(9);
        if (const int length = h.lookLength[look]) {
            if (!skip(length))
                return -1;
            return h.lookValue[look];
        }
        for (int length = 10; length <= 16; ++length) {
            const int code = int(peek(length));
            if (code <= h.maxCode[length]) {
                if (!skip(length))
                    return -1;
                return h.values[std::clamp(h.valueOffset[length] + code, 0, 255)];
            }
        }
        return -1;
    }
    bool bits(int k)
    {
        if (m_n < 32)
            fill();
        return skip(k);
    }
    // Where the data end: at a marker, no more than the padding of the last byte left, all ones.
    bool atEnd()
    {
        fill();
        const int left = m_n - m_fake;
        return m_marker >= 0 && left >= 0 && left < 8 && (left == 0 || peek(left) == (1u << left) - 1);
    }
    qsizetype marker() const { return m_marker; }

private:
    const uchar *m_p;
    qsizetype m_end, m_at;
    quint64 m_acc = 0;
    int m_n = 0, m_fake = 0;
    qsizetype m_marker = -1;
};

// One block's coefficients, decoded only to be passed over; false where the data do not code one.
bool passBlock(Bits &bits, const Huffman &dc, const Huffman &ac, int widest)
{
    const int s = bits.decode(dc);
    if (s < 0 || s > widest + 1 || !bits.bits(s))
        return false;
    for (int k = 1; k < 64;) {
        const int rs = bits.decode(ac);
        if (rs < 0)
            return false;
        const int run = rs >> 4, size = rs & 15;
        if (size == 0) {
            if (run != 15)
                return true;
            k += 16;
            if (k > 64)
                return false;
            continue;
        }
        k += run;
        if (k > 63 || size > widest || !bits.bits(size))
            return false;
        ++k;
    }
    return true;
}

int ceilDiv(qint64 a, qint64 b)
{
    return int((a + b - 1) / b);
}

// What the walk over a turned JPEG found.
struct Parsed {
    Frame frame;
    std::vector<jpegsegments::Segment> segments;
    qsizetype end = -1;
};

// Walks a JPEG as a turn writes it, its scans' coded data decoded to their blocks.
bool parseTurnedJpeg(const QByteArray &b, Parsed &out, const Finding &no)
{
    if (b.size() < 4 || uchar(b[0]) != 0xFF || uchar(b[1]) != 0xD8)
        return no(QStringLiteral("no JPEG"));
    Huffman dc[4], ac[4];
    int restart = 0;
    bool framed = false;
    std::vector<bool> scanned;
    qsizetype at = 2;
    for (;;) {
        if (at + 2 > b.size() || uchar(b[at]) != 0xFF)
            return no(QStringLiteral("no marker at %1").arg(at));
        const uchar m = uchar(b[at + 1]);
        if (m == 0xFF) {
            ++at;
            continue;
        }
        if (m == 0xD9) {
            out.end = at + 2;
            break;
        }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8) || at + 4 > b.size())
            return no(QStringLiteral("marker %1 out of place").arg(m, 2, 16));
        const int length = be16(b, at + 2);
        const qsizetype next = at + 2 + length;
        if (length < 2 || next > b.size())
            return no(QStringLiteral("segment %1 past the end").arg(m, 2, 16));
        if ((m >= 0xE0 && m <= 0xEF) || m == 0xFE) {
            out.segments.push_back({m, at, next});
        } else if (m == 0xDB) {
        } else if (m == 0xDD) {
            if (length != 4)
                return no(QStringLiteral("restart interval"));
            restart = be16(b, at + 4);
        } else if (m == 0xC4) {
            for (qsizetype t = at + 4; t < next;) {
                if (t + 17 > next)
                    return no(QStringLiteral("Huffman table"));
                const int kind = uchar(b[t]) >> 4, slot = uchar(b[t]) & 15;
                int total = 0;
                for (int i = 1; i <= 16; ++i)
                    total += uchar(b[t + i]);
                if (kind > 1 || slot > 3 || total > 256 || t + 17 + total > next)
                    return no(QStringLiteral("Huffman table"));
                if (!buildHuffman(reinterpret_cast<const uchar *>(b.constData() + t + 1),
                                  reinterpret_cast<const uchar *>(b.constData() + t + 17), total,
                                  (kind ? ac : dc)[slot]))
                    return no(QStringLiteral("Huffman table"));
                t += 17 + total;
            }
        } else if (m == 0xC0 || m == 0xC1) {
            if (framed || !readFrame(b, at, out.frame) || (out.frame.precision != 8 && out.frame.precision != 12))
                return no(QStringLiteral("frame header"));
            framed = true;
            scanned.assign(size_t(out.frame.count), false);
        } else if (m == 0xDA) {
            const Frame &f = out.frame;
            const int n = length >= 3 ? uchar(b[at + 4]) : 0;
            if (!framed || n < 1 || n > f.count || length != 6 + 2 * n || uchar(b[next - 3]) != 0
                || uchar(b[next - 2]) != 63 || uchar(b[next - 1]) != 0)
                return no(QStringLiteral("scan header"));
            struct Part {
                int c, blocksAcross, blocksDown;
                const Huffman *dc, *ac;
            };
            std::vector<Part> parts;
            for (int i = 0; i < n; ++i) {
                const uchar id = uchar(b[at + 5 + 2 * i]), tables = uchar(b[at + 6 + 2 * i]);
                int c = 0;
                while (c < f.count && f.id[c] != id)
                    ++c;
                if (c == f.count || scanned[size_t(c)] || (tables >> 4) > 3 || (tables & 15) > 3
                    || !dc[tables >> 4].defined || !ac[tables & 15].defined)
                    return no(QStringLiteral("scan header"));
                scanned[size_t(c)] = true;
                parts.push_back({c, f.h[c], f.v[c], &dc[tables >> 4], &ac[tables & 15]});
            }
            qint64 mcus = 0;
            if (n == 1) {
                // One component alone: its blocks one by one.
                const int c = parts[0].c;
                parts[0].blocksAcross = parts[0].blocksDown = 1;
                mcus = qint64(ceilDiv(ceilDiv(qint64(f.width) * f.h[c], f.hMax), 8))
                       * ceilDiv(ceilDiv(qint64(f.height) * f.v[c], f.vMax), 8);
            } else {
                mcus = qint64(ceilDiv(f.width, 8 * f.hMax)) * ceilDiv(f.height, 8 * f.vMax);
            }
            const int widest = f.precision == 12 ? 14 : 10;
            Bits bits(b, next);
            for (qint64 mcu = 0; mcu < mcus; ++mcu) {
                if (restart > 0 && mcu > 0 && mcu % restart == 0) {
                    if (!bits.atEnd() || bits.marker() + 2 > b.size()
                        || uchar(b[bits.marker() + 1]) != 0xD0 + (mcu / restart - 1) % 8)
                        return no(QStringLiteral("restart marker missing before block unit %1").arg(mcu));
                    bits = Bits(b, bits.marker() + 2);
                }
                for (const Part &p : parts)
                    for (int k = 0; k < p.blocksAcross * p.blocksDown; ++k)
                        if (!passBlock(bits, *p.dc, *p.ac, widest))
                            return no(QStringLiteral("coded data damaged in block unit %1").arg(mcu));
            }
            if (!bits.atEnd())
                return no(QStringLiteral("coded data do not end with the scan"));
            at = bits.marker();
            continue;
        } else {
            return no(QStringLiteral("marker %1 not written by a turn").arg(m, 2, 16));
        }
        at = next;
    }
    if (!framed || std::find(scanned.begin(), scanned.end(), false) != scanned.end())
        return no(QStringLiteral("components without data"));
    return true;
}

bool segmentIs(const QByteArray &b, const jpegsegments::Segment &s, uchar marker, const char *sig, int n)
{
    return s.marker == marker && s.startsWith(b, sig, n);
}

// Segments a turn makes true of the new picture (their content changes, not their kind).
bool madeTrue(const QByteArray &b, const jpegsegments::Segment &s)
{
    return s.marker == 0xE1 || segmentIs(b, s, 0xE2, "MPF\0", 4);
}

// The signature a segment's data begin with: up to its first zero byte, at most 40 bytes.
QByteArray signature(const QByteArray &b, const jpegsegments::Segment &s)
{
    const QByteArray data = b.mid(s.dataStart(), std::min<qsizetype>(40, s.end - s.dataStart()));
    const qsizetype zero = data.indexOf('\0');
    return zero < 0 ? data : data.left(zero);
}

bool provenJpeg(const QByteArray &source, const QByteArray &turned, Transform t, const Finding &no, int depth = 0)
{
    Frame from;
    if (!sourceFrame(source, from))
        return no(QStringLiteral("the source's frame cannot be read"));
    Parsed made;
    if (!parseTurnedJpeg(turned, made, no))
        return false;
    const Frame &to = made.frame;
    if (QSize(to.width, to.height) != turnedSize(QSize(from.width, from.height), t))
        return no(QStringLiteral("%1 x %2 pixels").arg(to.width).arg(to.height));
    if (to.precision != from.precision || to.count != from.count)
        return no(QStringLiteral("other components"));
    const bool swapped = pixelturn::swapsAxes(t);
    for (int c = 0; c < to.count; ++c)
        if (to.h[c] != (swapped ? from.v[c] : from.h[c]) || to.v[c] != (swapped ? from.h[c] : from.v[c]))
            return no(QStringLiteral("other sampling"));
    // The source's segments in their order; the coder's own JFIF (where the source has none) and
    // Adobe segments beside them.
    const jpegsegments::Walk walked = jpegsegments::walk(source);
    std::vector<jpegsegments::Segment> kept, written;
    bool sourceJfif = false;
    for (const auto &s : walked.segments) {
        sourceJfif = sourceJfif || segmentIs(source, s, 0xE0, "JFIF\0", 5);
        if (!segmentIs(source, s, 0xEE, "Adobe", 5))
            kept.push_back(s);
    }
    for (const auto &s : made.segments)
        if (!segmentIs(turned, s, 0xEE, "Adobe", 5) && (sourceJfif || !segmentIs(turned, s, 0xE0, "JFIF\0", 5)))
            written.push_back(s);
    if (kept.size() != written.size())
        return no(QStringLiteral("%1 segments, the source has %2").arg(written.size()).arg(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto &a = kept[i], &b = written[i];
        const bool same = a.end - a.start == b.end - b.start
                          && std::memcmp(source.constData() + a.start, turned.constData() + b.start, size_t(a.end - a.start)) == 0;
        if (a.marker != b.marker || (!same && (!madeTrue(source, a) || signature(source, a) != signature(turned, b))))
            return no(QStringLiteral("segment %1 differs").arg(i));
    }
    // After the end: what followed the source's, its further pictures proven alike.
    const qsizetype sourceEnd = walked.end < 0 ? source.size() : walked.end;
    mpf::Index index, madeIndex;
    std::vector<mpf::Picture> further, madeFurther;
    if (depth == 0 && mpf::readIndex(source, index) == mpf::Found::Index && mpf::furtherPictures(source, index, sourceEnd, further)
        && !further.empty()) {
        if (mpf::readIndex(turned, madeIndex) != mpf::Found::Index
            || !mpf::furtherPictures(turned, madeIndex, made.end, madeFurther) || madeFurther.size() != further.size())
            return no(QStringLiteral("the picture index"));
        qsizetype a = sourceEnd, b = made.end;
        for (std::size_t k = 0; k < further.size(); ++k) {
            if (source.mid(a, further[k].start - a) != turned.mid(b, madeFurther[k].start - b)
                || !provenJpeg(source.mid(further[k].start, further[k].size),
                               turned.mid(madeFurther[k].start, madeFurther[k].size), t, no, depth + 1))
                return no(QStringLiteral("further picture %1").arg(k + 1));
            a = further[k].start + further[k].size;
            b = madeFurther[k].start + madeFurther[k].size;
        }
        return source.mid(a) == turned.mid(b) || no(QStringLiteral("the bytes after the pictures"));
    }
    return source.mid(sourceEnd) == turned.mid(made.end) || no(QStringLiteral("the bytes after the end"));
}

// ---- PNG ----------------------------------------------------------------------------------------

struct PngChunk {
    QByteArray type;
    qsizetype start = 0, length = 0;
    qsizetype end() const { return start + 12 + length; }
};

// The chunks up to and with IEND, each whole with its check sum right; `tail` where IEND ends.
bool pngChunks(const QByteArray &b, std::vector<PngChunk> &out, qsizetype &tail)
{
    if (!b.startsWith("\x89PNG\r\n\x1a\n"))
        return false;
    for (qsizetype at = 8; at + 12 <= b.size();) {
        const qint64 length = be32(b, at);
        if (length > b.size() - at - 12)
            return false;
        PngChunk c{b.mid(at + 4, 4), at, qsizetype(length)};
        const uLong crc = crc32_z(0, reinterpret_cast<const Bytef *>(b.constData() + at + 4), z_size_t(4 + length));
        if (crc != be32(b, at + 8 + length))
            return false;
        out.push_back(c);
        at = c.end();
        if (c.type == "IEND") {
            tail = at;
            return true;
        }
    }
    return false;
}

// The bytes a PNG picture's data inflate to: each row of each pass with its filter byte.
qint64 filteredBytes(qint64 w, qint64 h, int depth, int colourType, bool interlaced)
{
    const int samples = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const auto rows = [&](qint64 pw, qint64 ph) { return pw > 0 && ph > 0 ? ph * (1 + (pw * samples * depth + 7) / 8) : 0; };
    if (!interlaced)
        return rows(w, h);
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
    static const int y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    qint64 total = 0;
    for (int p = 0; p < 7; ++p)
        total += rows((w - x0[p] + dx[p] - 1) / dx[p], (h - y0[p] + dy[p] - 1) / dy[p]);
    return total;
}

// Whether the zlib stream of the picture data inflates whole to exactly `expected` bytes.
bool inflatesTo(const QByteArray &data, qint64 expected)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    std::vector<Bytef> piece(256 * 1024);
    qint64 total = 0;
    int rc = Z_OK;
    while (rc == Z_OK && total <= expected) {
        z.next_out = piece.data();
        z.avail_out = uInt(piece.size());
        rc = inflate(&z, Z_NO_FLUSH);
        total += qint64(piece.size() - z.avail_out);
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0)
            break;
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END && total == expected && z.avail_in == 0;
}

// A PNG file proven whole: its header of `size` (and of the source's header fields where
// `sourceHeader` is given), its data inflating to its rows; its chunks and tail in `chunks`, `tail`.
bool wholePng(const QByteArray &b, QSize size, const QByteArray *sourceHeader, std::vector<PngChunk> &chunks,
              qsizetype &tail, const Finding &no)
{
    if (!pngChunks(b, chunks, tail))
        return no(QStringLiteral("PNG chunks damaged"));
    if (chunks.front().type != "IHDR" || chunks.front().length != 13)
        return no(QStringLiteral("PNG header"));
    const QByteArray header = b.mid(chunks.front().start + 8, 13);
    if (QSize(int(be32(header, 0)), int(be32(header, 4))) != size
        || (sourceHeader && header.mid(8) != sourceHeader->mid(8)))
        return no(QStringLiteral("PNG header"));
    QByteArray data;
    bool ended = false;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (chunks[i].type != "IDAT")
            continue;
        if (ended || (i > 0 && !data.isEmpty() && chunks[i - 1].type != "IDAT"))
            return no(QStringLiteral("PNG picture data apart"));
        data += b.mid(chunks[i].start + 8, chunks[i].length);
        ended = i + 1 < chunks.size() && chunks[i + 1].type != "IDAT";
    }
    if (!inflatesTo(data, filteredBytes(size.width(), size.height(), uchar(header[8]), uchar(header[9]), header[12] != 0)))
        return no(QStringLiteral("PNG picture data do not hold the rows"));
    return true;
}

bool provenPng(const QByteArray &source, const QByteArray &turned, Transform t, const Finding &no)
{
    std::vector<PngChunk> from, made;
    qsizetype fromTail = 0, madeTail = 0;
    if (!pngChunks(source, from, fromTail) || from.front().type != "IHDR" || from.front().length != 13)
        return no(QStringLiteral("the source's chunks cannot be read"));
    const QByteArray header = source.mid(from.front().start + 8, 13);
    if (!wholePng(turned, turnedSize(QSize(int(be32(header, 0)), int(be32(header, 4))), t), &header, made, madeTail, no))
        return false;
    // The source's chunks in their order: the picture's own in their places, the others byte for
    // byte, made true, or left out where the turn leaves them out.
    std::size_t j = 0;
    for (std::size_t i = 0; i < from.size(); ++i) {
        const PngChunk &c = from[i];
        if (c.type == "IDAT") {
            if (i > 0 && from[i - 1].type == "IDAT")
                continue;
            if (j >= made.size() || made[j].type != "IDAT")
                return no(QStringLiteral("PNG picture data out of place"));
            while (j < made.size() && made[j].type == "IDAT")
                ++j;
            continue;
        }
        const bool there = j < made.size() && made[j].type == c.type;
        const bool same = there && made[j].length == c.length
                          && std::memcmp(source.constData() + c.start, turned.constData() + made[j].start, size_t(c.end() - c.start)) == 0;
        const bool changes = c.type == "IHDR" || c.type == "pHYs" || c.type == "sCAL" || c.type == "eXIf" || c.type == "iTXt";
        if (same || (there && changes)) {
            ++j;
            continue;
        }
        if (there || pngturn::keptAsItIs(c.type))
            return no(QStringLiteral("PNG chunk %1 differs").arg(QLatin1String(c.type)));
    }
    if (j != made.size())
        return no(QStringLiteral("PNG chunks the source does not have"));
    return source.mid(fromTail) == turned.mid(madeTail) || no(QStringLiteral("the bytes after the PNG's end"));
}

// ---- BMP ----------------------------------------------------------------------------------------

// The source's pixels turned, as the program's BMP turn reads both files.
bool samePixelsTurned(const pixelturn::PixelRows &from, const pixelturn::PixelRows &made, Transform t, const Finding &no)
{
    pixelturn::PixelRows expected;
    if (!from.transformInto(expected, t))
        return no(QStringLiteral("no memory to compare the pixels"));
    return expected.samePixels(made) || no(QStringLiteral("the pixels are not the source's turned"));
}

bool provenBmp(const QByteArray &source, const QByteArray &turned, Transform t, const Finding &no)
{
    if (turned.size() < 54 || !turned.startsWith("BM") || source.size() < 54)
        return no(QStringLiteral("no BMP"));
    const auto le32 = [](const QByteArray &b, qsizetype i) {
        return quint32(uchar(b[i])) | (quint32(uchar(b[i + 1])) << 8) | (quint32(uchar(b[i + 2])) << 16)
               | (quint32(uchar(b[i + 3])) << 24);
    };
    const quint32 info = le32(source, 14);
    const qint64 pixelsAt = le32(source, 10), madePixelsAt = le32(turned, 10);
    if (le32(turned, 14) != info || info < 12 || pixelsAt != madePixelsAt || pixelsAt < 14 + info || pixelsAt > source.size()
        || madePixelsAt > turned.size())
        return no(QStringLiteral("BMP header"));
    // The info header but for its sizes (the core header's are the sides alone), and the colours.
    QByteArray a = source.mid(14, pixelsAt - 14), b = turned.mid(14, pixelsAt - 14);
    const auto blank = [&](qsizetype at, qsizetype n) {
        if (at + n <= a.size()) {
            a.replace(at, n, QByteArray(n, '\0'));
            b.replace(at, n, QByteArray(n, '\0'));
        }
    };
    if (info == 12) {
        blank(4, 4);
    } else {
        blank(4, 8);
        blank(20, 12);
        if (info >= 124)
            blank(112, 4); // where a profile after the pixels lies
    }
    if (a != b)
        return no(QStringLiteral("BMP header"));
    // Nothing after its end where the source states its own end truly.
    if (le32(source, 2) == quint32(source.size()) && le32(turned, 2) != quint32(turned.size()))
        return no(QStringLiteral("the BMP's size is not its own"));
    pixelturn::PixelRows from, made;
    refusal::Refusal ignored;
    if (!bmpturn::bmpPixels(source, from, ignored))
        return no(QStringLiteral("the source's pixels cannot be read"));
    if (!bmpturn::bmpPixels(turned, made, ignored))
        return no(QStringLiteral("BMP pixels damaged"));
    return samePixelsTurned(from, made, t, no);
}

// ---- TIFF ---------------------------------------------------------------------------------------

enum : quint16 {
    kWidth = 256, kLength = 257, kBits = 258, kCompression = 259, kStripOffsets = 273, kOrientation = 274,
    kSamples = 277, kRowsPerStrip = 278, kStripByteCounts = 279, kXResolution = 282, kYResolution = 283,
    kPlanar = 284, kFreeOffsets = 288, kFreeByteCounts = 289, kTileWidth = 322, kTileLength = 323,
    kTileOffsets = 324, kTileByteCounts = 325, kXmp = 700, kFillOrder = 266, kPredictor = 317,
    kJpegTables = 347, kSubsampling = 530,
};

// Tags whose values a turn writes anew; the others keep theirs.
bool changedByTurn(quint16 tag)
{
    switch (tag) {
    case kWidth: case kLength: case kStripOffsets: case kRowsPerStrip: case kStripByteCounts: case kXResolution:
    case kYResolution: case kTileWidth: case kTileLength: case kTileOffsets: case kTileByteCounts: case kOrientation:
    case kXmp: case tiffstructure::kExifIfd: case tiffstructure::kGpsIfd: case tiffstructure::kInteropIfd:
    case kJpegTables: case kSubsampling:
        return true;
    default:
        return false;
    }
}

// Tags a turn may write where the source had none, or leave out (the tables JPEG strips coded
// anew share among them).
bool layoutTag(quint16 tag)
{
    return tag == kJpegTables || tag == kStripOffsets || tag == kRowsPerStrip || tag == kStripByteCounts || tag == kTileWidth || tag == kTileLength
           || tag == kTileOffsets || tag == kTileByteCounts;
}

// The samples of one strip decoded as the TIFF rules code them: uncompressed, PackBits, LZW
// (codes of 9 to 12 bits, the first bit the highest, each wider one a code early) or Deflate;
// exactly `expected` bytes of them (a coder may leave a little more), or false.
bool packBits(const uchar *p, qsizetype n, QByteArray &out, qsizetype expected)
{
    for (qsizetype i = 0; i < n && out.size() < expected;) {
        const int c = qint8(p[i++]);
        if (c >= 0) {
            if (i + c + 1 > n)
                return false;
            out.append(reinterpret_cast<const char *>(p + i), c + 1);
            i += c + 1;
        } else if (c != -128) {
            if (i >= n)
                return false;
            out.append(QByteArray(1 - c, char(p[i++])));
        }
    }
    return out.size() >= expected;
}

bool lzw(const uchar *p, qsizetype n, QByteArray &out, qsizetype expected)
{
    // A code's string lies in the samples already decoded: where the code before the one that
    // made it was put, one byte longer (that byte the first of the string put after it).
    struct Code {
        qsizetype at;
        quint16 length;
    };
    // (Every entry is written before it is read: those of one strip only are read.)
    thread_local std::vector<Code> table(4096);
    out.resize(expected);
    uchar *to = reinterpret_cast<uchar *>(out.data());
    qsizetype made = 0, bit = 0, prevAt = 0;
    int width = 9, next = 258, prev = -1;
    const qsizetype bits = n * 8;
    while (bit + width <= bits) {
        // The code's bits from the (up to) three bytes it lies in, the first bit the highest.
        const qsizetype byte = bit >> 3;
        quint32 window = quint32(p[byte]) << 16;
        if (byte + 1 < n)
            window |= quint32(p[byte + 1]) << 8;
        if (byte + 2 < n)
            window |= quint32(p[byte + 2]);
        const int code = int((window >> (24 - int(bit & 7) - width)) & ((1u << width) - 1));
        bit += width;
        if (code == 257)
            break;
        if (code == 256) {
            width = 9;
            next = 258;
            prev = -1;
            continue;
        }
        if (prev < 0) {
            if (code > 255 || made >= expected)
                return false;
            prevAt = made;
            to[made++] = uchar(code);
            prev = code;
            continue;
        }
        if (code > next || (code == next && next >= 4096))
            return false;
        const int prevLength = prev < 256 ? 1 : table[size_t(prev)].length;
        if (next < 4096) {
            if (prevLength >= 4095)
                return false;
            table[size_t(next)] = {prevAt, quint16(prevLength + 1)};
            ++next;
        }
        prevAt = made;
        if (code < 256) {
            if (made >= expected)
                return false;
            to[made++] = uchar(code);
        } else {
            const Code c = table[size_t(code)];
            if (made + c.length > expected)
                return false;
            // All but the last byte lie before `made`; the last is the string's own first where
            // the code is the one just made (its string ends where it is put).
            std::memcpy(to + made, to + c.at, size_t(c.length - 1));
            to[made + c.length - 1] = to[c.at + c.length - 1 == made ? c.at : c.at + c.length - 1];
            made += c.length;
        }
        if (next + 1 >= (1 << width) && width < 12)
            ++width;
        prev = code;
    }
    return made == expected;
}

bool inflateStrip(const uchar *p, qsizetype n, QByteArray &out, qsizetype expected)
{
    out.resize(expected);
    uLongf length = uLongf(expected);
    const int rc = uncompress(reinterpret_cast<Bytef *>(out.data()), &length, p, uLong(n));
    return (rc == Z_OK && qsizetype(length) == expected) || (rc == Z_BUF_ERROR && qsizetype(length) == expected);
}

// How an uncompressed or losslessly compressed picture in strips lies in its file (chunky, or
// planar of whole bytes a sample): what stripShape reads of its directory.
struct StripShape {
    qint64 width = 0, height = 0, samples = 1, bits = 1, compression = 1, predictor = 1;
    bool planar = false;
    qint64 rowsPerStrip = 1, strips = 0, planes = 1;
    qint64 stripRowBytes = 0; // a row of a strip: the pixels, or one plane's samples
    int pixelBits() const { return int(samples * bits); }
};

// The shape of the picture in strips `d` names; false where its samples cannot be read so
// (tiles, other compressions, other predictors or bit orders: those are proven by structure alone).
bool stripShape(const tiffstructure::Structure &s, const tiffstructure::Directory &d, StripShape &shape)
{
    const auto number = [&](quint16 tag, qint64 fallback) {
        const tiffstructure::Entry *e = d.withTag(tag);
        return e ? s.wholeNumber(*e) : fallback;
    };
    StripShape &p = shape;
    p.width = number(kWidth, -1);
    p.height = number(kLength, -1);
    p.samples = number(kSamples, 1);
    p.bits = number(kBits, 1);
    p.compression = number(kCompression, 1);
    p.predictor = number(kPredictor, 1);
    p.planar = number(kPlanar, 1) == 2;
    const tiffstructure::Entry *offsets = d.withTag(kStripOffsets);
    if ((p.compression != 1 && p.compression != 5 && p.compression != 8 && p.compression != 32946
         && p.compression != 32773)
        || number(kFillOrder, 1) != 1 || d.withTag(kTileOffsets) || !offsets || !d.withTag(kStripByteCounts)
        || p.width < 1 || p.height < 1 || p.width > 0x7FFFFFFF || p.height > 0x7FFFFFFF || p.samples < 1
        || p.bits < 1 || p.samples * p.bits > 64 || (p.planar && p.bits % 8)
        || (p.predictor != 1 && (p.predictor != 2 || (p.bits != 8 && p.bits != 16))))
        return false;
    p.rowsPerStrip = std::clamp<qint64>(number(kRowsPerStrip, p.height), 1, p.height);
    p.strips = (p.height + p.rowsPerStrip - 1) / p.rowsPerStrip;
    p.planes = p.planar ? p.samples : 1;
    p.stripRowBytes = p.planar ? (p.width * p.bits + 7) / 8 : (p.width * p.pixelBits() + 7) / 8;
    return qint64(offsets->count) >= p.strips * p.planes;
}

// Each row of the picture of `shape` decoded as the TIFF rules code it (uncompressed, PackBits,
// LZW: codes of 9 to 12 bits, the first bit the highest, each wider one a code early; or Deflate),
// differences undone, handed to `row` with its plane and its number (top first): plane by plane
// where the samples lie apart, one strip held at a time. False where a strip cannot be read so or
// `row` says so.
bool eachStripRow(const tiffstructure::Structure &s, const tiffstructure::Directory &d, const QByteArray &file,
                  const StripShape &p, const std::function<bool(qint64 plane, qint64 y, const uchar *row)> &row)
{
    const auto number = [&](quint16 tag, quint64 i) {
        const tiffstructure::Entry *e = d.withTag(tag);
        return e ? s.wholeNumber(*e, i) : qint64(-1);
    };
    const qint64 step = p.planar ? 1 : p.samples; // samples from one to the one it differs from
    QByteArray strip;
    for (qint64 plane = 0; plane < p.planes; ++plane)
        for (qint64 k = 0; k < p.strips; ++k) {
            const qint64 at = number(kStripOffsets, quint64(plane * p.strips + k));
            const qint64 count = number(kStripByteCounts, quint64(plane * p.strips + k));
            const qint64 rows = std::min(p.rowsPerStrip, p.height - k * p.rowsPerStrip);
            const qint64 expected = rows * p.stripRowBytes;
            if (at < 0 || count < 0 || at > file.size() || count > file.size() - at)
                return false;
            const auto *coded = reinterpret_cast<const uchar *>(file.constData() + at);
            strip.resize(0); // (its memory kept for the next strip)
            bool read = false;
            if (p.compression == 1) {
                strip = file.mid(qsizetype(at), qsizetype(count));
                read = count >= expected;
            } else if (p.compression == 5) {
                read = lzw(coded, count, strip, expected);
            } else if (p.compression == 32773) {
                read = packBits(coded, count, strip, expected);
            } else {
                read = inflateStrip(coded, count, strip, expected);
            }
            if (!read)
                return false;
            for (qint64 r = 0; r < rows; ++r) {
                uchar *line = reinterpret_cast<uchar *>(strip.data()) + r * p.stripRowBytes;
                if (p.predictor == 2 && p.bits == 8)
                    for (qint64 i = step; i < p.stripRowBytes; ++i)
                        line[i] = uchar(line[i] + line[i - step]);
                if (p.predictor == 2 && p.bits == 16)
                    for (qint64 i = step; i < p.stripRowBytes / 2; ++i) {
                        const quint64 sum = s.order().fetchNumber(reinterpret_cast<const char *>(line + 2 * i), 2)
                                            + s.order().fetchNumber(reinterpret_cast<const char *>(line + 2 * (i - step)), 2);
                        s.order().putNumber(reinterpret_cast<char *>(line + 2 * i), sum & 0xFFFF, 2);
                    }
                if (!row(plane, k * p.rowsPerStrip + r, line))
                    return false;
            }
        }
    return true;
}

// The picture of `shape` whole, in pixel rows.
bool stripRows(const tiffstructure::Structure &s, const tiffstructure::Directory &d, const QByteArray &file,
               const StripShape &p, pixelturn::PixelRows &out)
{
    if (!out.allocate(int(p.width), int(p.height), p.pixelBits(), true))
        return false;
    const qint64 sampleBytes = p.bits / 8;
    return eachStripRow(s, d, file, p, [&](qint64 plane, qint64 y, const uchar *row) {
        uchar *to = out.row(int(y));
        if (!p.planar) {
            std::memcpy(to, row, size_t(p.stripRowBytes));
            return true;
        }
        // One plane's samples set into their places in the pixel.
        for (qint64 x = 0; x < p.width; ++x)
            std::memcpy(to + (x * p.samples + plane) * sampleBytes, row + x * sampleBytes, size_t(sampleBytes));
        return true;
    });
}

// Whether the turned file's rows, as they are decoded a strip at a time, are the source's pixels
// transformed: the source is held once and its transform made a band at a time beside it (the
// turned picture is never held whole).
bool turnedRowsMatch(const tiffstructure::Structure &made, const tiffstructure::Directory &b, const QByteArray &turned,
                     const StripShape &p, const pixelturn::PixelRows &from, Transform t)
{
    pixelturn::TransformedRows expected(from, t);
    if (expected.width() != p.width || expected.height() != p.height || from.bitsPerPixel() != p.pixelBits())
        return false;
    const qint64 sampleBytes = p.bits / 8;
    // The bits of a row's last byte after its last pixel do not count.
    const qint64 rowBits = p.width * p.pixelBits();
    const qint64 wholeBytes = rowBits / 8;
    const uchar lastMask = uchar(0xFF00 >> (rowBits % 8));
    return eachStripRow(made, b, turned, p, [&](qint64 plane, qint64 y, const uchar *row) {
        const uchar *want = expected.row(int(y));
        if (!want)
            return false;
        if (!p.planar)
            return std::memcmp(want, row, size_t(wholeBytes)) == 0
                   && (rowBits % 8 == 0 || ((want[wholeBytes] ^ row[wholeBytes]) & lastMask) == 0);
        for (qint64 x = 0; x < p.width; ++x)
            if (std::memcmp(want + (x * p.samples + plane) * sampleBytes, row + x * sampleBytes, size_t(sampleBytes)))
                return false;
        return true;
    });
}

// Where the last thing the TIFF's first directory names ends: its directories (that one and those
// its pointer tags name), the values outside their entries, its strips or tiles; 0 where they
// cannot be read whole.
quint64 tiffExtent(const tiffstructure::Structure &s, quint64 first)
{
    std::vector<tiffstructure::Directory> dirs;
    int top = 0;
    if (!s.tree(first, dirs, top))
        return 0;
    quint64 end = quint64(s.headerSize());
    for (const tiffstructure::Directory &d : dirs) {
        end = std::max(end, d.at + quint64(s.countSize()) + quint64(d.entries.size()) * quint64(s.entrySize())
                                + quint64(s.offsetSize()));
        for (const tiffstructure::Entry &e : d.entries) {
            if (!e.inside)
                return 0;
            if (!e.inEntry)
                end = std::max(end, e.valueAt + e.size);
        }
    }
    const tiffstructure::Directory &d = dirs[size_t(top)];
    for (const auto &[offsets, counts] : {std::pair{kStripOffsets, kStripByteCounts}, {kTileOffsets, kTileByteCounts}}) {
        const tiffstructure::Entry *o = d.withTag(offsets), *c = d.withTag(counts);
        if (!o || !c)
            continue;
        if (o->count != c->count)
            return 0;
        for (quint64 i = 0; i < o->count; ++i) {
            const qint64 at = s.wholeNumber(*o, i), n = s.wholeNumber(*c, i);
            if (at < 0 || n < 0)
                return 0;
            end = std::max(end, quint64(at) + quint64(n));
        }
    }
    return end;
}

bool provenTiff(const QByteArray &source, const QByteArray &turned, Transform t, const Finding &no)
{
    const tiffstructure::Structure from(source), made(turned);
    if (!made.valid() || !from.valid() || made.order().big != from.order().big || made.bigTiff() != from.bigTiff())
        return no(QStringLiteral("TIFF header"));
    const std::vector<quint64> fromPages = from.chain(2), madePages = made.chain(2);
    tiffstructure::Directory a, b;
    if (fromPages.empty() || madePages.size() != 1 || !from.directory(fromPages.front(), a)
        || !made.directory(madePages.front(), b))
        return no(QStringLiteral("TIFF directories"));
    // The source's tags in their order, of the same type and values but for those the turn writes anew.
    std::size_t j = 0;
    for (const tiffstructure::Entry &e : a.entries) {
        if (e.tag == kFreeOffsets || e.tag == kFreeByteCounts)
            continue;
        while (j < b.entries.size() && b.entries[j].tag != e.tag && layoutTag(b.entries[j].tag))
            ++j;
        if (j >= b.entries.size() || b.entries[j].tag != e.tag) {
            if (layoutTag(e.tag))
                continue;
            return no(QStringLiteral("TIFF tag %1 missing").arg(e.tag));
        }
        const tiffstructure::Entry &f = b.entries[j++];
        if (!changedByTurn(e.tag) && (f.type != e.type || f.count != e.count || from.values(e) != made.values(f)))
            return no(QStringLiteral("TIFF tag %1 differs").arg(e.tag));
    }
    for (; j < b.entries.size(); ++j)
        if (!layoutTag(b.entries[j].tag))
            return no(QStringLiteral("TIFF tag %1 the source does not have").arg(b.entries[j].tag));
    // Subsampled colours turn their sampling along.
    const tiffstructure::Entry *sampling = a.withTag(kSubsampling), *madeSampling = b.withTag(kSubsampling);
    if (sampling) {
        const bool swapped = pixelturn::swapsAxes(t);
        if (!madeSampling || made.wholeNumber(*madeSampling, 0) != from.wholeNumber(*sampling, swapped ? 1 : 0)
            || made.wholeNumber(*madeSampling, 1) != from.wholeNumber(*sampling, swapped ? 0 : 1))
            return no(QStringLiteral("TIFF sampling"));
    }
    const auto side = [](const tiffstructure::Structure &s, const tiffstructure::Directory &d, quint16 tag) {
        const tiffstructure::Entry *e = d.withTag(tag);
        return e ? int(std::clamp<qint64>(s.wholeNumber(*e), -1, 0x7FFFFFFF)) : -1;
    };
    if (QSize(side(made, b, kWidth), side(made, b, kLength)) != turnedSize(QSize(side(from, a, kWidth), side(from, a, kLength)), t))
        return no(QStringLiteral("TIFF size"));
    if (const auto refused = tiffCodedDataRefusal(made, madePages.front()))
        return no(QStringLiteral("TIFF data: ") + refused->detail);
    // Nothing after what it names.
    const quint64 extent = tiffExtent(made, madePages.front());
    if (extent == 0 || quint64(turned.size()) != extent)
        return no(QStringLiteral("the TIFF's bytes are not those its directory names"));
    // The samples where the program reads them itself: the source's held once, the turned file's
    // compared with them a strip at a time.
    StripShape fromShape, madeShape;
    pixelturn::PixelRows fromRows;
    if (stripShape(from, a, fromShape) && stripRows(from, a, source, fromShape, fromRows)) {
        if (!stripShape(made, b, madeShape))
            return no(QStringLiteral("TIFF strips"));
        return turnedRowsMatch(made, b, turned, madeShape, fromRows, t)
               || no(QStringLiteral("the pixels are not the source's turned"));
    }
    return true;
}

// A file written in another kind than the source's (the turn writes those without a writer of
// their own as PNG, TIFF or BMP): proven whole, of the turned size.
bool provenOtherKind(const QByteArray &source, const QByteArray &turned, Transform t, const Finding &no)
{
    const PictureProbe from = probePictureData(source), made = probePictureData(turned);
    const QSize size = turnedSize(declaredbounds::mostPictureSize(from, source), t);
    if (!size.isValid() || !made.usable() || declaredbounds::mostPictureSize(made, turned) != size)
        return no(QStringLiteral("the turned file's kind or size"));
    switch (made.kind) {
    case PictureKind::Png: {
        std::vector<PngChunk> chunks;
        qsizetype tail = 0;
        return wholePng(turned, size, nullptr, chunks, tail, no) && (tail == turned.size() || no(QStringLiteral("bytes after the PNG's end")));
    }
    case PictureKind::Bmp: {
        pixelturn::PixelRows rows;
        refusal::Refusal ignored;
        return bmpturn::bmpPixels(turned, rows, ignored) || no(QStringLiteral("BMP pixels damaged"));
    }
    case PictureKind::Tiff: {
        const tiffstructure::Structure s(turned);
        const std::vector<quint64> pages = s.chain(2);
        if (pages.size() != 1)
            return no(QStringLiteral("TIFF directories"));
        const auto refused = tiffCodedDataRefusal(s, pages.front());
        return !refused || no(QStringLiteral("TIFF data: ") + refused->detail);
    }
    default:
        return no(QStringLiteral("a kind no turn writes"));
    }
}

} // namespace

bool proven(const QByteArray &source, const QByteArray &turned, pixelturn::Transform transform, QString *why)
{
    if (why)
        why->clear();
    const Finding no{why};
    const PictureKind kind = probePictureData(source).kind;
    // What the source is decides what its turn must be: of the same kind where the turn writes it.
    switch (kind) {
    case PictureKind::Jpeg: return provenJpeg(source, turned, transform, no);
    case PictureKind::Png: return provenPng(source, turned, transform, no);
    case PictureKind::Bmp: return provenBmp(source, turned, transform, no);
    case PictureKind::Tiff: return provenTiff(source, turned, transform, no);
    default: return provenOtherKind(source, turned, transform, no);
    }
}

QString refusalReason()
{
    return QStringLiteral("ihr gedrehtes Bild ließ sich nicht bestätigen. Sie bleibt, wie sie ist.");
}

} // namespace turnproof
