#pragma once
// An XMP packet: the XML a picture file carries in a JPEG's APP1 segment, a PNG's iTXt chunk of
// the keyword "XML:com.adobe.xmp" or a TIFF's tag 700. A picture that is turned, mirrored or
// resized keeps its packet, made true of what was written, as its EXIF block is: the
// orientation it states (tiff:Orientation) and the sizes (tiff:ImageWidth, tiff:ImageLength,
// exif:PixelXDimension, exif:PixelYDimension). A picture written without the video that a
// motion photo carries after its end loses the properties that announce that video.
//
// Properties are found by their namespaces, whatever prefix a packet binds them to, written as
// attributes (tiff:Orientation="6") or as elements (<tiff:Orientation>6</tiff:Orientation>).
// Where the packet has padding (the white space before its closing processing instruction), a
// change of length is taken from or given to it, so that a packet inside a file rewritten in
// place keeps its size; without padding the packet grows or shrinks.

#include <QByteArray>

#include <functional>

namespace xmppacket {

// A change of a packet; true when it changed it.
using Edit = std::function<bool(QByteArray &packet)>;

// The keyword of a PNG's text chunk that holds the packet.
inline constexpr char kPngKeyword[] = "XML:com.adobe.xmp";

// Makes the packet true of a picture of w x h (sizes left as they are when w or h is not
// positive) and, with resetOrientation, of pixels that stand as they are shown (orientation 1).
// True when the packet changed.
bool makeTrue(QByteArray &packet, int w, int h, bool resetOrientation);

// Takes out what announces a video after the picture's end: the camera's MicroVideo and
// MotionPhoto properties and the container directory that lists the file's parts. True when
// the packet changed.
bool withoutVideo(QByteArray &packet);

// The orientation the packet states (1 to 8), or -1 when it states none.
int orientation(const QByteArray &packet);

// Whether the packet announces a video after the picture's end.
bool announcesVideo(const QByteArray &packet);

// The signature before the packet in a JPEG's APP1 segment, with its terminating zero.
inline constexpr char kJpegSignature[] = "http://ns.adobe.com/xap/1.0/";

// The packet of the JPEG's XMP segment changed by `edit`, the segment's length made that of
// the result (a packet that would no longer fit into a segment stays as it was). True when the
// file changed.
bool editJpeg(QByteArray &jpeg, const Edit &edit);

// The packet in the data of a PNG text chunk changed by `edit` (only an iTXt chunk of the
// keyword above holds one; compressed again where it was compressed). True when the data
// changed.
bool editPngText(QByteArray &chunkData, const Edit &edit);

} // namespace xmppacket
