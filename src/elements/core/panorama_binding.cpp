/*
 * Carries a panorama between its stored record and the viewer model, one picture at a time in
 * either direction. The model's per-picture members act on the picture URL_Index names, so both
 * functions move that index through the list and finally set it to the record's current picture.
 * The setters' refusals are not looked at here, so the list indexes are clamped before use.
 */
#include "elements/core/panorama_binding.h"

#include "elements/core/panorama_viewer_model.h"
#include "platform/rounding.h"

#include <algorithm>

namespace {

// The result bounds the loops over the record's blocks as well: 25 becomes 20, and -7 becomes -1,
// an empty list for which no loop pass runs.
int alsListenindex(int Wert)
{
    return std::clamp(Wert, -1, OrbikModell::LetzterIndex);
}

} // namespace

void panoramaInViewer(const PanoramaTyp &Panorama, OrbikModell &Viewer, bool Spielmodus)
{
    using namespace panoramafeld;
    const int letztes = alsListenindex(Panorama.BildAnzahl);
    // The list needs its length before the loop, because the model refuses per-picture writes
    // while URL_Index lies beyond the list.
    Viewer.setURL_Count(letztes);
    for (int i = 0; i <= letztes; ++i) {
        const PanoramaBildTyp &b = Panorama.Bilder[std::size_t(i)];
        Viewer.setURL_Index(i);
        Viewer.setX360(b.X360 != 0);
        Viewer.setPictureFromURL(b.Bilddatei);
        Viewer.setZoom_Startwert(b.Zoomstart);
        Viewer.setX_Startwert(double(X_Startwert(b)));
        Viewer.setY_Startwert(double(Y_Startwert(b)));
        Viewer.setNext_Time(double(Next_Time(b)));
        Viewer.setNext_URLName(std::clamp<qint32>(Next_URLName(b), -32768, 32767));
        for (int N = 1; N <= OrbikModell::Hotspots; ++N) {
            Viewer.setHotspot_URLName(N, QString::number(URLName(b, N)));
            Viewer.setHotspot_X1(N, double(X1(b, N)));
            Viewer.setHotspot_Y1(N, double(Y1(b, N)));
            Viewer.setHotspot_X2(N, double(X2(b, N)));
            Viewer.setHotspot_Y2(N, double(Y2(b, N)));
        }
    }
    Viewer.setEditModus(!Spielmodus);
    Viewer.setURL_Index(alsListenindex(Panorama.BildIndex));
}

void viewerInPanorama(OrbikModell &Viewer, PanoramaTyp &Panorama)
{
    using namespace panoramafeld;
    // Taken before the loop moves URL_Index, since the last line restores the index from here.
    Panorama.BildIndex = Viewer.URL_Index();
    const int letztes = alsListenindex(Viewer.URL_Count());
    for (int i = 0; i <= letztes; ++i) {
        PanoramaBildTyp &b = Panorama.Bilder[std::size_t(i)];
        Viewer.setURL_Index(i);
        b.Bilddatei = Viewer.PictureFromURL();
        b.AltBild.clear();
        b.Zoomstart = Viewer.Zoom_Startwert();
        // The model holds fractions but these fields take the rounded value: 2.5 is stored as 2
        // and 3.5 as 4.
        X_Startwert(b) = rundeGerade(Viewer.X_Startwert());
        Y_Startwert(b) = rundeGerade(Viewer.Y_Startwert());
        Next_Time(b) = rundeGerade(Viewer.Next_Time());
        Next_URLName(b) = Viewer.Next_URLName();
        b.X360 = Viewer.X360() ? -1 : 0;
        for (int N = 1; N <= OrbikModell::Hotspots; ++N) {
            X1(b, N) = orbik::alsInt16(Viewer.Hotspot_X1(N));
            Y1(b, N) = orbik::alsInt16(Viewer.Hotspot_Y1(N));
            X2(b, N) = orbik::alsInt16(Viewer.Hotspot_X2(N));
            Y2(b, N) = orbik::alsInt16(Viewer.Hotspot_Y2(N));
            URLName(b, N) = Viewer.Hotspot_URLName(N);
        }
    }
    Panorama.BildAnzahl = qint16(letztes);
    Viewer.setURL_Index(Panorama.BildIndex);
}
