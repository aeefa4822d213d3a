// What an XMP packet states of its picture made true after a turn or a new size, and a motion
// photo's video announcement taken out, in the forms writers use; the packet stays well-formed
// XML and keeps its size where it has padding.

#include "picture/xmp_packet.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Leaves x:xmpmeta and rdf:RDF open for kTail to close in reverse order. The rdf prefix is bound
// here, so a description has to bind only its own prefixes.
constexpr char kHead[] = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                         "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                         "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n";
constexpr char kTail[] = "</rdf:RDF></x:xmpmeta>\n";

// The padding stands between the closing x:xmpmeta and the closing xpacket instruction, outside
// the XML elements, so an edit can use it up or add to it without touching a property.
QByteArray packet(const QByteArray &description, int padding)
{
    return QByteArray(kHead) + description + kTail + QByteArray(padding, ' ') + "\n<?xpacket end='w'?>";
}

// The reader also reports its end once it meets an error, so the loop stops on broken XML and
// hasError() tells the two ends apart. It resolves namespaces, so a prefix that is used but not
// bound counts as an error as well.
bool wellFormed(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

// The value the packet gives the property (by its text in the packet).
QByteArray valueOf(const QByteArray &p, const QByteArray &name)
{
    // The first occurrence is taken, so the name has to appear first in an attribute or an opening
    // tag, with its prefix as this packet writes it.
    const qsizetype at = p.indexOf(name);
    if (at < 0)
        return "<none>";
    // Steps over the name and the one character after it, '=' or '>'. For t:Orientation>8< this is
    // the 8 itself; for tiff:Orientation='6' it is the opening quote, and that same quote
    // character is then searched for as the end, so both quote styles work.
    const qsizetype from = at + name.size() + 1;
    if (p[from - 1] == '>')
        return p.mid(from, p.indexOf('<', from) - from);
    return p.mid(from + 1, p.indexOf(p[from], from + 1) - from - 1);
}

TEST(XmpPacket, OrientationAndSizesBecomeThoseOfThePictureWritten)
{
    // The three packets cover attributes in both quote styles, elements under a prefix other than
    // "tiff", and a packet without spare room. They start from orientations 6, 8 and 3, so a value
    // of 1 afterwards must have been written.
    const struct {
        const char *name;
        QByteArray description;
        QByteArray orientation, width, height; // as named in this packet
        // Chooses 40 spaces of padding or none, and whether the packet's length must stay the
        // same.
        bool keepsSize;
    } cases[] = {
        {"attributes",
         "<rdf:Description rdf:about='' xmlns:tiff='http://ns.adobe.com/tiff/1.0/' "
         "xmlns:exif='http://ns.adobe.com/exif/1.0/' tiff:Orientation='6' tiff:ImageWidth='4000' "
         "tiff:ImageLength='3000' exif:PixelXDimension=\"4000\" exif:PixelYDimension=\"3000\"/>\n",
         "tiff:Orientation", "exif:PixelXDimension", "exif:PixelYDimension", true},
        {"elements under another prefix",
         "<rdf:Description rdf:about='' xmlns:t='http://ns.adobe.com/tiff/1.0/'>\n"
         "  <t:Orientation>8</t:Orientation>\n  <t:ImageWidth>4000</t:ImageWidth>\n"
         "  <t:ImageLength>3000</t:ImageLength>\n</rdf:Description>\n",
         "t:Orientation", "t:ImageWidth", "t:ImageLength", true},
        {"no padding to give or take",
         "<rdf:Description rdf:about='' xmlns:exif='http://ns.adobe.com/exif/1.0/' "
         "xmlns:tiff='http://ns.adobe.com/tiff/1.0/' tiff:Orientation='3' exif:PixelXDimension='4000' "
         "exif:PixelYDimension='3000'/>\n",
         "tiff:Orientation", "exif:PixelXDimension", "exif:PixelYDimension", false},
    };
    for (const auto &c : cases) {
        QByteArray p = packet(c.description, c.keepsSize ? 40 : 0);
        const qsizetype before = p.size();
        // The new width is a digit shorter than the old 4000 and the new height a digit longer
        // than the old 3000, so values are replaced by both shorter and longer ones.
        ASSERT_TRUE(xmppacket::makeTrue(p, 300, 40000, true)) << c.name;
        EXPECT_EQ(valueOf(p, c.orientation), "1") << c.name;
        EXPECT_EQ(valueOf(p, c.width), "300") << c.name;
        EXPECT_EQ(valueOf(p, c.height), "40000") << c.name;
        EXPECT_EQ(xmppacket::orientation(p), 1) << c.name;
        EXPECT_TRUE(wellFormed(p)) << c.name << "\n" << p.constData();
        if (c.keepsSize) {
            EXPECT_EQ(p.size(), before) << c.name;
        }
        // True already: nothing changes.
        const QByteArray made = p;
        // The result says whether the packet was changed, so false here is no failure.
        EXPECT_FALSE(xmppacket::makeTrue(p, 300, 40000, true)) << c.name;
        EXPECT_EQ(p, made) << c.name;
    }
}

TEST(XmpPacket, OnlyTheNamespacesOwnPropertiesChange)
{
    // "tiff" bound to another namespace; the orientation of a resize is kept.
    QByteArray other = packet("<rdf:Description rdf:about='' xmlns:tiff='http://example.com/not-tiff/' "
                              "tiff:Orientation='6' tiff:ImageWidth='10'/>\n",
                              8);
    const QByteArray before = other;
    // Both the orientation and the width differ from what is asked for, so only the namespace
    // bound to the prefix can keep them as they are.
    EXPECT_FALSE(xmppacket::makeTrue(other, 20, 30, true));
    EXPECT_EQ(other, before);
    QByteArray resized = packet("<rdf:Description rdf:about='' xmlns:tiff='http://ns.adobe.com/tiff/1.0/' "
                                "tiff:Orientation='6' tiff:ImageWidth='10' tiff:ImageLength='10'/>\n",
                                8);
    // With false as the last argument the sizes are still rewritten, and the result is true
    // because of them, but the orientation stays 6.
    EXPECT_TRUE(xmppacket::makeTrue(resized, 20, 30, false));
    EXPECT_EQ(xmppacket::orientation(resized), 6);
    EXPECT_EQ(valueOf(resized, "tiff:ImageLength"), "30");
}

TEST(XmpPacket, AMotionPhotosVideoAnnouncementIsTakenOut)
{
    // The announcement comes in three forms at once: attributes of the description, a container
    // directory listing the video beside the primary image, and an element of its own.
    // SpecialTypeID shares the GCamera prefix but has nothing to do with the video, so removing
    // everything under that prefix would be wrong.
    const QByteArray description =
        "<rdf:Description rdf:about='' xmlns:GCamera='http://ns.google.com/photos/1.0/camera/' "
        "xmlns:Container='http://ns.google.com/photos/1.0/container/' "
        "xmlns:Item='http://ns.google.com/photos/1.0/container/item/' xmlns:tiff='http://ns.adobe.com/tiff/1.0/' "
        "GCamera:MicroVideo='1' GCamera:MicroVideoVersion='1' GCamera:MicroVideoOffset='7352' "
        "GCamera:MicroVideoPresentationTimestampUs='966000' GCamera:MotionPhoto='1' GCamera:MotionPhotoVersion='1' "
        "GCamera:SpecialTypeID='p' tiff:Make='Phone'>\n"
        "  <Container:Directory>\n   <rdf:Seq>\n"
        "    <rdf:li rdf:parseType='Resource'><Container:Item Item:Mime='image/jpeg' Item:Semantic='Primary'/></rdf:li>\n"
        "    <rdf:li rdf:parseType='Resource'><Container:Item Item:Mime='video/mp4' Item:Semantic='MotionPhoto' "
        "Item:Length='7352' GCamera:MicroVideoOffset='7352'/></rdf:li>\n"
        "   </rdf:Seq>\n  </Container:Directory>\n"
        "  <GCamera:MotionPhotoPresentationTimestampUs>966000</GCamera:MotionPhotoPresentationTimestampUs>\n"
        "</rdf:Description>\n";
    QByteArray p = packet(description, 100);
    const qsizetype before = p.size();
    ASSERT_TRUE(xmppacket::announcesVideo(p));
    ASSERT_TRUE(xmppacket::withoutVideo(p));
    EXPECT_FALSE(xmppacket::announcesVideo(p));
    // These are searched for in the raw text, so a leftover in any form is found, including the
    // video's length of 7352. The namespace declarations contain none of them and may stay.
    for (const char *gone : {"MicroVideo", "MotionPhoto", "Container:Directory", "Item:Mime", "7352"})
        EXPECT_FALSE(p.contains(gone)) << gone << "\n" << p.constData();
    EXPECT_EQ(valueOf(p, "GCamera:SpecialTypeID"), "p");
    EXPECT_EQ(valueOf(p, "tiff:Make"), "Phone");
    EXPECT_TRUE(wellFormed(p)) << p.constData();
    EXPECT_EQ(p.size(), before);

    // Written as an element and with the prefix the packet forgot to bind: taken out too (white
    // space at the end keeps the packet's size).
    QByteArray careless = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><GCamera:MicroVideo>1</GCamera:MicroVideo></x:xmpmeta>";
    const qsizetype carelessSize = careless.size();
    EXPECT_TRUE(xmppacket::withoutVideo(careless));
    // Trimming drops the white space that fills up the size, so that the markup alone is compared;
    // the next check covers the length.
    EXPECT_EQ(careless.trimmed(), "<x:xmpmeta xmlns:x='adobe:ns:meta/'></x:xmpmeta>");
    EXPECT_EQ(careless.size(), carelessSize);

    // Nothing to take out: nothing changes.
    QByteArray still = packet("<rdf:Description rdf:about='' xmlns:tiff='http://ns.adobe.com/tiff/1.0/' "
                              "tiff:Make='Phone'/>\n",
                              10);
    const QByteArray unchanged = still;
    EXPECT_FALSE(xmppacket::withoutVideo(still));
    EXPECT_EQ(still, unchanged);
}

TEST(XmpPacket, JpegSegmentAndPngTextCarryTheChangedPacket)
{
    const QByteArray p = packet("<rdf:Description rdf:about='' xmlns:tiff='http://ns.adobe.com/tiff/1.0/' "
                                "tiff:Orientation='6'/>\n",
                                0);
    // This packet states no sizes, so the orientation alone decides whether anything changes. The
    // callback passes on whether it changed the packet.
    auto setOne = [](QByteArray &packet) { return xmppacket::makeTrue(packet, 0, 0, true); };
    // A JPEG's APP1 segment: its length follows the packet.
    const QByteArray payload = QByteArray(xmppacket::kJpegSignature, sizeof xmppacket::kJpegSignature) + p;
    // The segment length is big-endian and counts its own two bytes but not the marker, hence size
    // + 2. The literals need explicit lengths because they may hold zero bytes, at which a plain
    // conversion would stop. The bytes after the segment show that what follows is carried over
    // unchanged.
    QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE1", 4) + char((payload.size() + 2) >> 8) +
                      char((payload.size() + 2) & 0xFF) + payload + QByteArray("\xFF\xDA\0\x02\xFF\xD9", 6);
    ASSERT_TRUE(xmppacket::editJpeg(jpeg, setOne));
    // The length sits at bytes 4 and 5, after two markers of two bytes. Without uchar, a byte from
    // 0x80 up could be sign-extended and spoil the sum.
    const int length = (uchar(jpeg[4]) << 8) | uchar(jpeg[5]);
    constexpr qsizetype signature = sizeof xmppacket::kJpegSignature;
    // The packet starts after 6 bytes of markers and length plus the signature. The length read
    // back includes its own 2 bytes and the signature, so both are subtracted.
    EXPECT_EQ(jpeg.mid(6 + signature, length - 2 - signature), QByteArray(p).replace("'6'", "'1'"));
    EXPECT_TRUE(jpeg.endsWith(QByteArray("\xFF\xDA\0\x02\xFF\xD9", 6)));
    // A PNG's iTXt chunk, plain and compressed.
    for (const bool compressed : {false, true}) {
        // qCompress puts four bytes of uncompressed size before the zlib stream; a PNG chunk holds
        // the bare stream, so they are cut off.
        const QByteArray text = compressed ? qCompress(p).mid(4) : p;
        QByteArray data = QByteArray(xmppacket::kPngKeyword, sizeof xmppacket::kPngKeyword) + char(compressed ? 1 : 0) +
                          '\0' + "de" + '\0' + '\0' + text;
        ASSERT_TRUE(xmppacket::editPngText(data, setOne)) << compressed;
        QByteArray back;
        // Skips the keyword, 2 bytes of compression flag and method, 3 for "de" with its
        // terminator, and 1 that ends the empty translated keyword.
        const QByteArray rest = data.mid(qsizetype(sizeof xmppacket::kPngKeyword) + 2 + 3 + 1);
        // qUncompress expects the size prefix again; 0x1000 announces 4096 bytes, more than this
        // packet needs.
        back = compressed ? qUncompress(QByteArray("\0\0\x10\0", 4) + rest) : rest;
        EXPECT_EQ(xmppacket::orientation(back), 1) << compressed;
    }
    // Another text chunk is none of its business.
    QByteArray comment = QByteArray("Comment\0\0\0\0\0tiff:Orientation='6'", 32);
    // The text looks like a property, but the chunk's keyword is not the XMP one, so the
    // callback's edit must not be applied.
    EXPECT_FALSE(xmppacket::editPngText(comment, setOne));
}

} // namespace
