#pragma once
// The marker segments of a JPEG file as its decoder walks them: the application and comment
// segments before the picture data, and where the coded picture ends (what follows its end
// marker belongs to other programs: the video of a motion photo, further pictures).

#include <QByteArray>

#include <vector>

namespace jpegsegments {

// One application or comment segment before the picture data: its marker byte and where its
// bytes lie in the file (from the 0xFF to the segment's end).
struct Segment {
    uchar marker = 0;
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype dataStart() const { return start + 4; }
    // Whether the segment's data begin with the n bytes of sig.
    bool startsWith(const QByteArray &b, const char *sig, qsizetype n) const;
};

// The application and comment segments from SOI up to the first frame or scan marker;
// `headerEnd` receives where that marker begins. Stray bytes between two segments are passed
// over, as the decoder passes them over. False for bytes that do not start as a JPEG or whose
// segments overrun.
bool headerSegments(const QByteArray &b, std::vector<Segment> &out, qsizetype &headerEnd);

// The application and comment segments of a JPEG whose header walks whole, in file order; none
// for bytes that do not start as a JPEG or whose segments overrun.
std::vector<Segment> applicationSegments(const QByteArray &b);

// What one walk over a JPEG in memory finds, as the decoder walks it: segments by their
// lengths, the coded data of a scan up to the next marker that is neither a restart nor a
// stuffed byte, stray bytes between segments passed over. Linear in the bytes (the coded data
// are passed over with memchr).
struct Walk {
    // The application and comment segments of the whole coded picture in file order: those
    // before the picture data (as headerSegments finds them) and those between its frame and
    // scans, which the decoder reads as it comes to them, up to the end marker (or as far as the
    // segments walk whole); none for bytes that do not start as a JPEG.
    std::vector<Segment> segments;
    // Where the coded picture ends: just after its end marker (EOI); -1 when there is none.
    qsizetype end = -1;
    // The scans (whole start-of-scan segments) up to there.
    int scans = 0;
};
Walk walk(const QByteArray &b);

// The segments of walk(b).
std::vector<Segment> everyMarkerSegment(const QByteArray &b);

// The end of walk(b).
qsizetype codedEnd(const QByteArray &b);

// Counts the scans (start-of-scan markers) of a JPEG given in pieces, from its first byte on,
// walked as codedEnd walks it: segments by their lengths, a scan's coded data up to the next
// marker that is neither a restart nor a stuffed byte. Linear in the bytes: the coded data are
// passed over with memchr. The walk ends at the end marker or at a segment whose length cannot
// be one.
class ScanCounter {
public:
    void feed(const uchar *p, qsizetype n);
    int scans() const { return m_scans; }
    // Whether the walk has ended; what follows is not looked at.
    bool ended() const { return m_state == State::Ended; }

private:
    enum class State { Between, Marker, Length1, Length2, Skip, Data, DataMarker, Ended };
    void marker(uchar m);
    State m_state = State::Between;
    uchar m_marker = 0;
    qsizetype m_left = 0; // bytes of the segment still to pass over
    int m_scans = 0;
};

// The scans of the JPEG in memory, as ScanCounter counts them.
int scanCount(const QByteArray &b);

} // namespace jpegsegments
