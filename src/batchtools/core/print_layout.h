#pragma once
// The print sheet without its window: the pictures handed over by the browser, their previews,
// the page frame and the preview's scale, the automatic arrangement, the layout file
// ("Druckvorlage", ".mmp") and the editing of the selected picture (nine handles, six boxes,
// step buttons, delayed apply).
//
// Stored values are page centimetres (float, as the layout file holds them), measured from the
// top left corner of the printer's printable area; computations run in double. A picture's
// pixel size is its size in centimetres at 100 %.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace druckbogen {

// The progress bar while picture i of n loads: 20 + (70 / n rounded) x i, at most 100.
int ladefortschritt(int i, int n);

// Values rounded to two decimals on their decimal digits (15 significant digits), an exact half
// going to the even neighbour: 1.125 gives 1.12, 2.675 gives 2.68. Not finite gives 0.
double R2(double x);

// A number as the boxes and the layout file show it: the user's decimal separator ("," or ".",
// never a group separator): at most 15 significant digits for a computed double, and for a stored
// float the fewest digits that read back as the same float.
QString zahlText(double v);
QString zahlTextSingle(float v);

// Reads a number typed or stored with "," or "." as its decimal point (blanks around it, a sign,
// an exponent allowed); nothing for text that is no finite number.
std::optional<double> liesZahl(const QString &text);

// The largest place or size in centimetres the sheet takes from a box or a layout file.
inline constexpr double kGroessterWertCm = 1e7;

struct Vorschaubild {
    QImage bild;        // the reduced preview; null when the file gave no picture
    int OrigBreite = 0; // the full picture's pixel size
    int OrigHoehe = 0;
    QString grund;      // why the file gave no picture (the loader's reason), else empty
};
// The preview width and height a picture of w x h pixels is reduced to: 800 wide and twice the
// height a 400 wide box gives it (1 x 1 for an empty picture counts as square).
QSize vorschauZiel(int w, int h);
// Loads a picture for the sheet: as JPEG first, else through the general loader; the preview is
// reduced by nearest-neighbour sampling to vorschauZiel when the picture is at least that large.
Vorschaubild ladeVorschaubild(const QString &Datei);
// The full picture of a file for printing into a box of zielPunkte printer points, reduced when
// it is far larger than the printer can show there (keeps print jobs small); a null picture when
// the file gave none (letzterLadefehler says why).
QImage druckbild(const QString &Datei, QSizeF zielPunkte);

// The preview's scale: the larger side of the printable area times 1.05 spans the preview's
// shorter side, the page centred in it. s is preview pixels per centimetre; rahmen the
// printable area in preview centimetres (from the preview's top left corner).
struct Vorschaumass {
    double s = 1;
    QRectF rahmen;
};
Vorschaumass berechneVorschaumass(QSize vorschauPx, QSizeF seiteCm);

struct Druckbild {
    QString Datei;
    float OrigBreite = 0, OrigHoehe = 0;
    float Links = 0, Oben = 0, BreiteAbs = 0, HoeheAbs = 0;
    // Where the preview shows the picture, in centimetres from the frame's top left corner. It
    // follows the stored values, except while a handle is dragged and until a typed change is
    // applied.
    QRectF vorschau;
    bool sichtbar = false;
};

// The automatic arrangement in the frame of FW x FH centimetres: one scale for all pictures,
// rows from the top left with 0.5 cm gaps, 0.5 cm margin left, top and right, none at the
// bottom; the scale shrinks by (k + 3) / (k + 4) until all fit or 11241 tries have been made.
// Stores the places and sizes rounded by R2 and sets the previews; pictures never placed stay
// as they were. Returns whether the last try fitted.
bool ordneAn(QVector<Druckbild> &bilder, double FW, double FH, int *versuche = nullptr);

// The layout file: four lines a picture (Links, Oben, BreiteAbs, HoeheAbs), CR LF each.
QByteArray vorlageText(const QVector<Druckbild> &bilder);
struct Platz {
    float Links = 0, Oben = 0, BreiteAbs = 0, HoeheAbs = 0;
};
// Reads the first 4 x n numbers of a layout file's bytes; later lines are ignored. Nothing
// unless every one of them is a finite number within kGroessterWertCm and every size is above 0.
std::optional<QVector<Platz>> liesVorlage(const QByteArray &inhalt, int n);
// The same from a file; a file larger than a few megabytes is read only so far.
std::optional<QVector<Platz>> liesVorlagendatei(const QString &Datei, int n, bool *lesbar = nullptr);

// New rectangle of a picture (preview pixels) dragged by handle k (0..8, see the window) from
// `start` (its place at the press) by the cursor's way dx, dy; `aktuell` is its place before
// this move. Unless verzerrung, handles 0 to 7 keep the shape OrigBreite : OrigHoehe.
QRect zieheAnfasser(int k, const QRect &start, const QRect &aktuell, int dx, int dy, bool verzerrung,
                    int OrigBreite, int OrigHoehe);

// The six boxes of the selected picture.
enum Feld { txtOben, txtLinks, txtBreiteAbs, txtHoeheAbs, txtBreiteZoom, txtHoeheZoom, AnzahlFelder };
// The four step buttons beside each box: "<" and ">" by 0.01, "<<" and ">>" to the next half
// centimetre or whole percentage.
enum Stufe { KleinMinus, Minus, Plus, KleinPlus };

// The sheet's pictures and the editing of the selected one.
class Modell {
public:
    Modell();

    QVector<Druckbild> bilder;       // picture i is bilder[i - 1]
    int AktuellesBild = 0;           // 1..n once one was selected
    bool chkAllBilerMitNehmen = false;
    bool chkVerzerrungZulassen = false;
    bool chkAlleBilderGleicheGroesse = false;
    bool AktualisierungLaeuft = false;
    bool AnkerZiehen = false;

    int anzahl() const { return int(bilder.size()); }
    Druckbild &bild(int i) { return bilder[i - 1]; }
    const Druckbild &bild(int i) const { return bilder[i - 1]; }

    // What the window does for the model: mirror a box's new text, start the delayed apply
    // 300 ms from now (restart) or stop it, place the handles round the selected picture.
    std::function<void(Feld)> textGeschrieben;
    std::function<void()> timerNeustart;
    std::function<void()> timerAus;
    std::function<void()> anfasserPlatzieren;
    std::function<void(bool)> anfasserZeigen;

    const QString &text(Feld f) const { return m_text[f]; }
    // A box's text changed (typed or written): runs the box's logic when the text differs.
    void setzeText(Feld f, const QString &t);

    // Whether a delayed apply is waiting.
    bool uebernahmeAnstehend() const { return m_anstehend; }
    // Carries out a waiting delayed apply now.
    void erledigeAnstehendes();

    // Selects picture Index: the handles round it, the boxes from its stored values.
    void WaehleBild(int Index);
    void AktualisiereDatenVonInfo();
    void AktualisiereDaten();
    void UebernehmeEingaben();
    // Places every preview from its stored values.
    void platziereAlle();
    // A step button of a box; returns whether the preview changed at once (all but the
    // height-percent buttons, which leave it to the delayed apply).
    bool stufe(Feld f, Stufe s);

    // Handle drag, with the cursor in screen pixels and the preview's scale.
    void anfasserGedrueckt(QPoint maus, const Vorschaumass &m);
    void anfasserBewegt(int k, QPoint maus, const Vorschaumass &m);
    void anfasserLosgelassen();
    // The selected picture's preview place in whole preview pixels.
    QRect vorschauPixel(int i, const Vorschaumass &m) const;

private:
    void aenderung(Feld f);
    void schreibe(Feld f, const QString &t) { setzeText(f, t); }
    void neustart();
    void aus();
    std::optional<double> wert(Feld f) const { return liesZahl(m_text[f]); }
    QString prozentText(double cm, float orig) const;
    template <class F> void fuelle(F &&f);

    QString m_text[AnzahlFelder];
    bool m_anstehend = false;
    int m_tiefe = 0;
    int StartLinks = 0, StartOben = 0, StartBreite = 0, StartHoehe = 0;
    int StartMausX = 0, StartMausY = 0;
};

} // namespace druckbogen
