#pragma once
// A panorama element lives in two places: as its record (PanoramaTyp, what the page file
// stores) and as the values of its viewer on the page window (OrbikModell). This header fixes,
// once for the whole program, which record field belongs to which viewer member; the viewer
// binding below, the panorama dialog and the HTML album's panorama script all go by it.
//
// Per picture block (PanoramaBildTyp), hotspot N = 1..9 using element N - 1 of each array:
//
//   record field        viewer member
//   Bilddatei           PictureFromURL
//   AltBild             (none: the HTML album's alternative picture; the read-back empties it)
//   KoordinateA[N-1]    HotspotN_X1   left
//   KoordinateB[N-1]    HotspotN_X2   right
//   KoordinateC[N-1]    HotspotN_Y1   top
//   KoordinateD[N-1]    HotspotN_Y2   bottom
//   HotspotZiel[N-1]    HotspotN_URLName   the picture it leads to, -1 none
//   X360                X360
//   Zoomstart           Zoom_Startwert
//   Viewerwert1         X_Startwert   picture pixel at the left edge at the start
//   Viewerwert2         Y_Startwert   picture pixel at the top edge at the start
//   Viewerwert3         Next_Time     milliseconds until the timed jump, 0 none
//   Viewerwert4         Next_URLName  the picture the timed jump leads to, -1 none
//
// Elements 9 and 10 of the five hotspot arrays belong to no hotspot and are never touched.
// Record level: BildAnzahl is URL_Count (the last index of the picture list, -1 none), BildIndex
// is URL_Index. The record holds 21 blocks, so both stay within -1..20 on their way.
//
// The accessors name the record fields by the member they feed, for const and non-const
// blocks alike: panoramafeld::X1(block, N) is the record's left edge of hotspot N.

#include "album/album_records.h"

class OrbikModell;

namespace panoramafeld {

template <class Block>
auto &X1(Block &b, int N)
{
    return b.KoordinateA[std::size_t(N - 1)];
}
template <class Block>
auto &X2(Block &b, int N)
{
    return b.KoordinateB[std::size_t(N - 1)];
}
template <class Block>
auto &Y1(Block &b, int N)
{
    return b.KoordinateC[std::size_t(N - 1)];
}
template <class Block>
auto &Y2(Block &b, int N)
{
    return b.KoordinateD[std::size_t(N - 1)];
}
template <class Block>
auto &URLName(Block &b, int N)
{
    return b.HotspotZiel[std::size_t(N - 1)];
}
template <class Block>
auto &X_Startwert(Block &b)
{
    return b.Viewerwert1;
}
template <class Block>
auto &Y_Startwert(Block &b)
{
    return b.Viewerwert2;
}
template <class Block>
auto &Next_Time(Block &b)
{
    return b.Viewerwert3;
}
template <class Block>
auto &Next_URLName(Block &b)
{
    return b.Viewerwert4;
}

} // namespace panoramafeld

// Copies the record's pictures into the viewer: URL_Count from BildAnzahl (kept within
// -1..20), then block by block (URL_Index set to each) the file, the 360-degree flag, the start
// zoom, the start view, the timed jump and the nine hotspots, the hotspot targets as decimal
// text; then the edit flag (true while editing, false in play mode) and URL_Index from
// BildIndex (kept within -1..20), so that the viewer shows the record's current picture.
// Blocks above BildAnzahl are not sent. Position, size and visibility are the window's part.
void panoramaInViewer(const PanoramaTyp &Panorama, OrbikModell &Viewer, bool Spielmodus);

// Reads the viewer's pictures back into the record: BildIndex from URL_Index first, then every
// block 0..URL_Count (URL_Index set to each; AltBild emptied; whole numbers rounded, halves to
// even; hotspot coordinates kept to -32768..32767), then BildAnzahl from URL_Count; at the end
// URL_Index goes back to BildIndex, so the viewer shows what it showed before. Blocks above
// URL_Count keep their contents. Position and size are the window's part.
void viewerInPanorama(OrbikModell &Viewer, PanoramaTyp &Panorama);
