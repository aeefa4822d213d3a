#pragma once
// The picture a page's picture element shows: the file itself, which the element's control
// stretches to its size, or a rendering made at exactly the element's size with the element's
// frame (a bevel over a colour or a tiled texture) and the still picture of its lake.
//
// Renderings stretch in colour-on-colour mode (nearest neighbour) and use buffers of their own
// for each call. Decoded files come from the picture store (picture_cache.h).

#include <QImage>
#include <QString>

#include <memory>

class cDIBSection;
struct FrameFields;

struct PictureElementImage {
    // What the control shows, stretched to its size: the rendering in picture, or the decoded
    // file itself in file (shared with the picture store, not copied); both null for no
    // picture.
    QImage picture;
    std::shared_ptr<const cDIBSection> file;
    // The picture as an image of its own (the file copied): what the control shows.
    QImage image() const;
    // True when the element was rendered at its size (its shown size then follows the
    // element's size), also when the rendering failed.
    bool rendered = false;
    // The description of the rendering step that failed; empty when none failed.
    QString failure;
    // True when a file was named that gives no picture (missing, or not readable as one); a
    // metafile, which has no decoder here, is not counted.
    bool unreadable = false;
};

// The picture of an element of Breite x Hoehe pixels showing the file Datei with the frame and
// effect strings (frame_effect_strings.h); Verkleinern is the album's "Bilder verkleinern".
//
//  - A name ending in "ico", "wmf" or "emf" (any case) gives the file at its own size, never
//    framed or reflected; metafiles have no decoder here and give no picture.
//  - Without a frame and without Verkleinern: the file at its own size.
//  - Otherwise the rendering: black, at the element's size; with the frame on, the frame's
//    colour (or its texture, when field 4 names an existing file) with the bevel, and the
//    picture stretched into the frame's inner rectangle, which is not clamped (a frame of half
//    the element's size or more leaves nothing or a mirrored picture); without the frame, the
//    picture stretched over the whole element. For the effect "Lake" the picture's upper part
//    is shown above its waved reflection (stillLake) before it is stretched. A file that
//    cannot be read leaves the black canvas (with its frame).
//  - An element without area is rendered as no picture. One beyond the picture library's
//    pixel limit is not rendered: the failure says so, and the file is given to be stretched.
PictureElementImage pictureForElement(const QString &Datei, int Breite, int Hoehe, const QString &Rahmenstring,
                                      const QString &Effektstring, bool Verkleinern);

// The still lake, made in place on the picture's own pixels: the picture's top rows, as many as
// the lake border (percent of the picture's height, Seegrenze) gives, squeezed or stretched
// into the upper half, and below it that half mirrored with a wave; rows past the picture's
// height are cut off. False when the working buffer cannot be made (the picture unchanged).
bool stillLake(cDIBSection &Bild, double Seegrenze);

// The frame's background drawn over the whole buffer, and the bevel on it: the texture tiled
// from the top left corner when Textur is not empty, else the frame's colour.
void drawFrameBackground(cDIBSection &Dib, const FrameFields &Rahmen, const QString &Textur);
