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

// Where the coded picture ends: just after its end marker (EOI), found as the decoder finds it:
// segments by their lengths, the coded data of a scan up to the next marker that is neither a
// restart nor a stuffed byte, stray bytes between segments passed over. -1 when there is no
// end marker.
qsizetype codedEnd(const QByteArray &b);

} // namespace jpegsegments
