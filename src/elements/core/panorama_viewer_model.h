#pragma once
// The panorama viewer's values, without a window: a list of up to 21 pictures (0 to
// URL_Count), each with a start zoom, a start view, a 360-degree flag, nine rectangular
// hotspots leading to other pictures of the list and a timed jump. URL_Index chooses the
// picture whose members are read and written; it is also the picture shown, until a hotspot
// or a timed jump shows another in play mode (gezeigt()).
//
// Every value written reads back as it was written. A write the viewer cannot hold is refused
// (false, nothing changes): a list beyond 21 pictures, an index outside -1..20, a per-picture
// value while URL_Index names no picture of the list, a text that is no number for a numeric
// member. Texts written to numeric members are converted: blanks round them are dropped, a
// decimal comma counts as a point and the empty text is 0; whole-number members round a
// fraction (halves to even) and keep to 16 bits.
//
// The window (elements/panorama_viewer.h) learns of every change that it shows through
// geaendert(). The view maths (zoom, panning, 360-degree wrap, hotspot hits) are the free
// functions of namespace orbik below, so that they can be tested without a window.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class OrbikModell {
public:
    static constexpr int LetzterIndex = 20; // pictures 0..20
    static constexpr int Hotspots = 9;      // hotspots 1..9 of each picture

    struct Hotspot {
        double X1 = 0; // left
        double X2 = 0; // right
        double Y1 = 0; // top
        double Y2 = 0; // bottom
        qint16 URLName = -1; // the picture it leads to, -1 none
        bool operator==(const Hotspot &) const = default;
    };
    struct Bild {
        QString PictureFromURL;
        bool X360 = false;
        QString Zoom_Startwert = QStringLiteral("Full");
        double X_Startwert = 0;
        double Y_Startwert = 0;
        double Next_Time = 0;     // milliseconds; 0 no timed jump
        qint16 Next_URLName = -1; // -1 none
        std::array<Hotspot, Hotspots> hotspots{};
        bool operator==(const Bild &) const = default;
    };

    // What changed, for the window showing the viewer.
    enum class Aenderung {
        Liste,    // URL_Count: pictures added or dropped
        Gezeigt,  // another picture is shown
        Datei,    // the shown picture's file
        Ansicht,  // the shown picture's start zoom, start view or 360-degree flag
        Sprung,   // the shown picture's timed jump
        Modus,    // the edit flag
    };

    OrbikModell();
    virtual ~OrbikModell();
    OrbikModell(const OrbikModell &) = default;
    OrbikModell &operator=(const OrbikModell &) = default;

    // The last index of the picture list, -1 for none. Setting it sizes the list: pictures
    // added start with the defaults of Bild, pictures dropped are forgotten. Refused outside
    // -1..20.
    qint16 URL_Count() const { return m_count; }
    bool setURL_Count(int Anzahl);
    bool setURL_Count(const QString &Text);

    // The current picture: the one the per-picture members read and write, and the one shown.
    // -1..20, also beyond the list (then nothing is shown and the per-picture members read the
    // defaults and refuse writes).
    qint16 URL_Index() const { return m_index; }
    bool setURL_Index(int Index);
    bool setURL_Index(const QString &Text);

    // ---- the current picture's members ----------------------------------------------------
    QString PictureFromURL() const { return aktuell().PictureFromURL; }
    bool setPictureFromURL(const QString &Pfad);
    bool X360() const { return aktuell().X360; }
    bool setX360(bool An);
    // "Full" the whole picture in the box, "Min" the box filled, "Max" one screen pixel per
    // picture pixel (at least "Min"), "Hoehe" the picture's whole height in the box's (for a
    // 360-degree picture that runs round across), or a percentage; anything else shows as
    // "Full".
    QString Zoom_Startwert() const { return aktuell().Zoom_Startwert; }
    bool setZoom_Startwert(const QString &Zoom);
    // The start view: the picture pixel at the box's left and top edge.
    double X_Startwert() const { return aktuell().X_Startwert; }
    bool setX_Startwert(double X);
    bool setX_Startwert(const QString &Text);
    double Y_Startwert() const { return aktuell().Y_Startwert; }
    bool setY_Startwert(double Y);
    bool setY_Startwert(const QString &Text);
    // The timed jump: after Next_Time milliseconds of play the picture Next_URLName is shown.
    double Next_Time() const { return aktuell().Next_Time; }
    bool setNext_Time(double Millisekunden);
    bool setNext_Time(const QString &Text);
    qint16 Next_URLName() const { return aktuell().Next_URLName; }
    bool setNext_URLName(int Ziel);
    bool setNext_URLName(const QString &Text);
    // Hotspot N (1..9): HotspotN_X1, _X2, _Y1, _Y2 and _URLName. N outside 1..9 reads 0
    // (URLName -1) and refuses writes.
    double Hotspot_X1(int N) const { return hotspot(N).X1; }
    double Hotspot_X2(int N) const { return hotspot(N).X2; }
    double Hotspot_Y1(int N) const { return hotspot(N).Y1; }
    double Hotspot_Y2(int N) const { return hotspot(N).Y2; }
    qint16 Hotspot_URLName(int N) const { return hotspot(N).URLName; }
    bool setHotspot_X1(int N, double Wert);
    bool setHotspot_X2(int N, double Wert);
    bool setHotspot_Y1(int N, double Wert);
    bool setHotspot_Y2(int N, double Wert);
    bool setHotspot_X1(int N, const QString &Text);
    bool setHotspot_X2(int N, const QString &Text);
    bool setHotspot_Y1(int N, const QString &Text);
    bool setHotspot_Y2(int N, const QString &Text);
    bool setHotspot_URLName(int N, int Ziel);
    bool setHotspot_URLName(int N, const QString &Text);

    // ---- the viewer's own members ---------------------------------------------------------
    // True while the page is edited, false in play mode: in play mode the viewer pans, follows
    // hotspots and makes its timed jumps; while editing it hands its mouse to the page window.
    bool editModus() const { return m_editModus; }
    void setEditModus(bool An);
    // Set by the panorama dialog when it closes; kept, and changes nothing.
    bool NoEdit() const { return m_noEdit; }
    void setNoEdit(bool An) { m_noEdit = An; }
    // The folder whose "bilder" subfolder is tried for a picture whose path fails.
    QString AlternativerPfad() const { return m_alternativerPfad; }
    void setAlternativerPfad(const QString &Ordner) { m_alternativerPfad = Ordner; }

    // ---- play -----------------------------------------------------------------------------
    // The picture shown: URL_Index, or the target of the last hotspot or timed jump.
    int gezeigt() const { return m_gezeigt; }
    // Shows picture Bild of the list (a hotspot's or the timed jump's target); false, and
    // nothing changes, when the list has no such picture.
    bool zeigeBild(int Bild);
    // Picture i of the list; the defaults for an index outside it.
    const Bild &bild(int i) const;
    // The target of the first hotspot of picture i (1 to 9) whose rectangle holds the picture
    // point Punkt and whose target is a picture of the list; -1 when there is none. A
    // rectangle without width or height holds nothing.
    int hotspotZiel(int i, QPointF Punkt) const;
    // The timed jump of picture i: its delay in whole milliseconds (at least 1) and its
    // target; nothing when the picture has none or its target is no picture of the list.
    struct Zeitsprung {
        int millisekunden;
        int ziel;
    };
    std::optional<Zeitsprung> zeitsprung(int i) const;

protected:
    // Called after each change that the window shows.
    virtual void geaendert(Aenderung) {}

private:
    const Bild &aktuell() const { return bild(m_index); }
    // The current picture for a write; null when URL_Index names no picture of the list.
    Bild *schreibbar();
    const Hotspot &hotspot(int N) const;
    Hotspot *schreibbarerHotspot(int N);
    // Writes one value of the current picture and reports a change of the shown picture.
    template <class T>
    bool schreibe(T Bild::*Feld, const T &Wert, std::optional<Aenderung> Meldung);
    template <class T>
    bool schreibeHotspot(int N, T Hotspot::*Feld, const T &Wert);

    std::vector<Bild> m_bilder; // pictures 0..URL_Count
    qint16 m_count = -1;
    qint16 m_index = 0;
    int m_gezeigt = 0;
    bool m_editModus = true;
    bool m_noEdit = false;
    QString m_alternativerPfad;
};

namespace orbik {

// A number written as text: blanks round it dropped, a decimal comma taken as a point, the
// empty text 0; nothing when the text is no number.
std::optional<double> zahlAusText(const QString &Text);
// A whole number: rounded (halves to even) and kept to 16 bits.
qint16 alsInt16(double Wert);

// How a picture lies in the viewer's box: the scale (box pixels per picture pixel) and the
// picture point at the box's left and top edge.
struct Ansicht {
    double massstab = 1.0;
    double x = 0.0;
    double y = 0.0;
};

// The scale of a zoom text for a picture of size Bild in a box of size Box.
double zoomMassstab(const QString &Zoom, QSizeF Bild, QSizeF Box);
// The start view of a picture: its zoom, the start point, kept in bounds.
Ansicht startAnsicht(const QString &Zoom, double X, double Y, bool X360, QSizeF Bild, QSizeF Box);
// The view kept in bounds: along an axis where the picture is smaller than the box it is
// centred; otherwise the box stays on the picture, except across when the picture closes into a
// circle (X360): then X wraps round to 0..width.
Ansicht begrenzt(Ansicht A, bool X360, QSizeF Bild, QSizeF Box);
// The view after dragging the picture by Verschiebung box pixels.
Ansicht verschoben(const Ansicht &A, QPointF Verschiebung, bool X360, QSizeF Bild, QSizeF Box);
// The picture point under the box point Punkt (wrapped round across for X360); nothing when
// the point lies beside the picture.
std::optional<QPointF> bildpunkt(const Ansicht &A, QPointF Punkt, bool X360, QSizeF Bild, QSizeF Box);
// Where the whole picture is drawn, in box pixels: one rectangle, or for a 360-degree picture
// that is wider than the box, as many side by side as cover the box.
std::vector<QRectF> bildflaechen(const Ansicht &A, bool X360, QSizeF Bild, QSizeF Box);

} // namespace orbik
