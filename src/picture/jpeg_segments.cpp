/*
 * Steps through a JPEG's bytes by marker and segment length, recording offsets and counts without
 * decoding or copying anything. headerSegments covers the stretch before the first frame or scan;
 * walk takes over at the offset it reports and goes on through the scans to the end marker. A
 * Segment holds only positions, so it has meaning only beside the array it was found in.
 * ScanCounter makes a similar pass as a state machine over pieces, which must arrive in file order
 * because its position lives in its members.
 */
#include "picture/jpeg_segments.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace jpegsegments {

// The length test comes first, so memcmp stays inside the segment; n is explicit because a
// signature may contain a zero byte.
bool Segment::startsWith(const QByteArray &b, const char *sig, qsizetype n) const
{
    return end - dataStart() >= n && std::memcmp(b.constData() + dataStart(), sig, size_t(n)) == 0;
}

// On false, out may still hold the segments found before the failure and headerEnd is not written,
// so callers clear the list themselves.
bool headerSegments(const QByteArray &b, std::vector<Segment> &out, qsizetype &headerEnd)
{
    out.clear();
    if (b.size() < 4 || uchar(b[0]) != 0xFF || uchar(b[1]) != 0xD8)
        return false;
    qsizetype i = 2;
    for (;;) {
        while (i < b.size() && uchar(b[i]) != 0xFF)
            ++i;
        if (i + 1 >= b.size())
            return false;
        // Fill bytes before a marker.
        while (i + 1 < b.size() && uchar(b[i + 1]) == 0xFF)
            ++i;
        if (i + 1 >= b.size())
            return false;
        const uchar m = uchar(b[i + 1]);
        const bool appOrComment = (m >= 0xE0 && m <= 0xEF) || m == 0xFE;
        // Quantization, Huffman, restart interval and arithmetic tables are stepped over
        // unrecorded; any other marker ends the header, an end marker included.
        if (!appOrComment && m != 0xDB && m != 0xC4 && m != 0xDD && m != 0xCC) {
            headerEnd = i;
            return true;
        }
        if (i + 4 > b.size())
            return false;
        // The length counts its own two bytes but not the marker's: at i = 2 a length of 16 ends
        // the segment at 20. Below 2 it could not cover itself.
        const qsizetype len = qFromBigEndian<quint16>(b.constData() + i + 2);
        if (len < 2 || i + 2 + len > b.size())
            return false;
        if (appOrComment)
            out.push_back({m, i, i + 2 + len});
        i += 2 + len;
    }
}

std::vector<Segment> applicationSegments(const QByteArray &b)
{
    std::vector<Segment> r;
    qsizetype headerEnd = 0;
    if (!headerSegments(b, r, headerEnd))
        r.clear();
    return r;
}

Walk walk(const QByteArray &b)
{
    Walk w;
    qsizetype i = 0;
    // On success i rests on the 0xFF of the marker that ended the header, so the loop below reads
    // that marker first.
    if (!headerSegments(b, w.segments, i)) {
        w.segments.clear();
        return w;
    }
    const qsizetype n = b.size();
    const char *d = b.constData();
    while (i < n) {
        while (i < n && uchar(d[i]) != 0xFF)
            ++i;
        while (i < n && uchar(d[i]) == 0xFF)
            ++i;
        if (i >= n)
            break;
        // Only the last 0xFF of a run belongs to the segment; fill bytes stay outside, as in
        // headerSegments.
        const qsizetype start = i - 1;
        const uchar m = uchar(d[i++]);
        // i is already past the marker, so the end is exclusive. A second start marker also stops
        // the walk, leaving end at -1.
        if (m == 0xD9)
            w.end = i;
        if (m == 0xD9 || m == 0xD8)
            break;
        // Markers without a length: a stuffed zero out of place, TEM and the restarts.
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD7))
            continue;
        if (i + 2 > n)
            break;
        const qsizetype len = qFromBigEndian<quint16>(d + i);
        if (len < 2 || i + len > n)
            break;
        if ((m >= 0xE0 && m <= 0xEF) || m == 0xFE)
            w.segments.push_back({m, start, i + len});
        i += len;
        if (m != 0xDA)
            continue;
        ++w.scans;
        // The scan's coded data, up to a marker that is neither a restart nor a stuffed byte.
        while (i + 1 < n) {
            const void *ff = std::memchr(d + i, 0xFF, size_t(n - i));
            if (!ff) {
                i = n;
                break;
            }
            i = static_cast<const char *>(ff) - d;
            // A 0xFF as the very last byte counts as stuffed; i then passes n and both loops
            // finish. At a real marker i stays on its 0xFF for the outer loop.
            const uchar next = i + 1 < n ? uchar(d[i + 1]) : 0;
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                i += 2;
            else if (next == 0xFF)
                ++i;
            else
                break;
        }
    }
    return w;
}

// Costs a full walk; a caller needing the end or scan count too should keep one Walk, as
// transformHere does.
std::vector<Segment> everyMarkerSegment(const QByteArray &b)
{
    return walk(b).segments;
}

qsizetype codedEnd(const QByteArray &b)
{
    return walk(b).end;
}

void ScanCounter::marker(uchar m)
{
    if (m == 0xFF) {
        m_state = State::Marker; // a fill byte
    } else if (m == 0xD9) {
        // Final: feed ignores all later bytes.
        m_state = State::Ended;
    } else if (m == 0x00 || m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {
        // Markers without a length: a stuffed zero out of place, TEM, the start and the restarts.
        m_state = State::Between;
    } else {
        m_marker = m;
        m_state = State::Length1;
    }
}

// A piece may end anywhere, even between a 0xFF and its marker or inside a length; the next call
// resumes from the stored state.
void ScanCounter::feed(const uchar *p, qsizetype n)
{
    const uchar *const end = p + n;
    while (p < end && m_state != State::Ended) {
        switch (m_state) {
        case State::Between: {
            const void *ff = std::memchr(p, 0xFF, size_t(end - p));
            if (!ff)
                return;
            p = static_cast<const uchar *>(ff) + 1;
            m_state = State::Marker;
            break;
        }
        case State::Marker: marker(*p++); break;
        case State::Length1:
            // The length arrives bytewise: 0x00 then 0x0C gives 12, leaving 10 to skip.
            m_left = qsizetype(*p++) << 8;
            m_state = State::Length2;
            break;
        case State::Length2:
            m_left |= *p++;
            if (m_left < 2) {
                m_state = State::Ended;
                break;
            }
            m_left -= 2;
            if (m_marker == 0xDA)
                ++m_scans;
            m_state = State::Skip;
            break;
        case State::Skip: {
            // With 10 left and 4 bytes in the piece, 6 remain for the next call. A length of 2
            // leaves nothing, so the step is 0 and only the state changes.
            const qsizetype step = std::min<qsizetype>(m_left, end - p);
            p += step;
            m_left -= step;
            if (m_left == 0)
                m_state = m_marker == 0xDA ? State::Data : State::Between;
            break;
        }
        case State::Data: {
            const void *ff = std::memchr(p, 0xFF, size_t(end - p));
            if (!ff)
                return;
            p = static_cast<const uchar *>(ff) + 1;
            m_state = State::DataMarker;
            break;
        }
        case State::DataMarker: {
            // After a fill byte the state stays here, awaiting the marker.
            const uchar m = *p++;
            if (m == 0x00 || (m >= 0xD0 && m <= 0xD7))
                m_state = State::Data;
            else if (m != 0xFF)
                marker(m);
            break;
        }
        case State::Ended: break;
        }
    }
}

int scanCount(const QByteArray &b)
{
    ScanCounter c;
    c.feed(reinterpret_cast<const uchar *>(b.constData()), b.size());
    return c.scans();
}

} // namespace jpegsegments
