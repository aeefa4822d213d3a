#pragma once
// The two text formats of a picture element: the frame string (Rahmenstring) and the effect
// string (Effektstring). Both are read by one rule: the text followed by
// "None,None,None,None,None,None" is split at ",", "(" and ")" into trimmed fields numbered
// from 0, so every field read exists.
//
// Frame fields: 0 width in pixels, 1 light strength, 2 shadow strength, 3 fill colour as a
// decimal colour number (red in the low byte), 4 texture file ("None" or empty for none),
// 5 "1" when the frame is on.
// Effect fields: 0 the effect's name ("Lake", "Rain", "Snow", "Pano", "UnderWater"; anything
// else, "None" included, is no effect); 1 and 2 its parameters (for "Lake" field 2 is the lake's
// border as a percentage of the picture's height).
//
// Writers: a frame string is its six fields, each followed by a comma ("15,50,50,0,None,0,");
// an effect string is the effect's name and its parameters, each after a comma and a blank
// ("Lake, 40, 50,0,0,0"; the panorama ends with the comma behind its second parameter,
// "Pano, 10, 10,"), and the empty text for none. A texture path may hold ",", "(" or ")": the
// frame readers take, for a frame string ending with "," that splits into more than six fields,
// fields 0 to 3 from the front, field 5 from the last field and the texture as the text between.

#include <QString>
#include <QStringList>

#include <optional>

// The fields of a frame or effect string (at least six).
QStringList frameEffectFields(const QString &text);

// A field as a 32-bit number, as the program always read them: a decimal number, rounded to the
// nearest integer (halves to the even one). Anything else, "None" and empty included, and a
// number outside the 32-bit range read as 0.
qint32 fieldToInt(const QString &field);
// A field as a real number; not a number reads as 0.
double fieldToReal(const QString &field);

struct FrameFields {
    qint32 Breite = 0;     // field 0
    qint32 Licht = 0;      // field 1
    qint32 Schatten = 0;   // field 2
    qint32 Farbe = 0;      // field 3
    QString Textur;        // field 4, empty when there is none
    bool Rahmen = false;   // field 5 is exactly "1"
};

// The fields of a frame string (at least six), the texture whole even when its path holds a
// separator.
QStringList frameFields(const QString &Rahmenstring);

FrameFields parseFrameString(const QString &Rahmenstring);

// True when the frame string switches the frame on (field 5 is exactly "1").
bool HatRahmen(const QString &Rahmenstring);

struct EffectFields {
    QStringList felder;    // all fields, for the effects' own parameters
    QString Name;          // field 0 ("None" for an empty string)

    bool isLake() const { return Name == QLatin1String("Lake"); }
    bool isPano() const { return Name == QLatin1String("Pano"); }
    // The lake's border in percent of the height (lakeBorder of field 2); none when the effect
    // is not "Lake". The editor, play mode, the picture dialog and the HTML copies all read it so.
    std::optional<double> lakeProzent() const;
};

// The lake border of an effect field: the longest decimal number at the field's start ("."
// as the decimal point, no exponent), 0 when the field does not begin with one ("None" and an
// empty field give 0: a lake at its smallest border).
double lakeBorder(const QString &field);

EffectFields parseEffectString(const QString &Effektstring);

// True when the effect string names an effect (field 0 other than "None"; an empty string has
// none).
bool HatEffekt(const QString &Effektstring);

// ---- writing ---------------------------------------------------------------------------------

// The frame string of these values; an empty texture is written "None".
QString schreibeRahmenstring(qint32 Breite, qint32 Licht, qint32 Schatten, qint32 Farbe, const QString &Textur,
                             bool Rahmen);

enum class Effektart { Keine, Lake, Rain, Snow, UnderWater, Pano };

// The settings of the picture dialog's effect tab: the chosen effect and the sliders of every
// effect, at their initial values.
struct EffektWerte {
    Effektart Art = Effektart::Keine;
    qint32 LakeSpeed = 40;          // 1 to 200
    qint32 LakeGrenze = 50;         // 1 to 100, the lake's border in percent
    qint32 RainSnowSpeed = 50;      // 1 to 100
    qint32 RainSnowAnzahl = 50;     // 1 to 100, the density
    qint32 UnderwaterSpeedDelay = 25;
    qint32 UnderwaterSpeedFrames = 10;
    qint32 UnderwaterWavehigh = 10;
    qint32 UnderwaterWaveWidth = 20;
    qint32 PanoSpeedDelay = 10;
    qint32 PanoStartSpeed = 10;
};

// The effect string of the chosen effect with its own parameters; "" for none.
QString schreibeEffektstring(const EffektWerte &Werte);

// ---- the picture dialog's reading ----------------------------------------------------------------

// The frame controls of the picture dialog as they open: width 15, light 50, shadow 50, black,
// no texture, off.
struct RahmenWerte {
    qint32 Breite = 15;   // 0 to 100
    qint32 Licht = 50;    // 1 to 100 when read
    qint32 Schatten = 50; // 1 to 100 when read
    qint32 Farbe = 0;     // 0 to 16777215
    QString Textur;       // "" for none
    bool Rahmen = false;
};

// A frame string as the picture dialog opens it. A field "None" keeps the initial value; the
// width is taken by its leading number into 0 to 100, light and shadow cleaned as a number box
// is into 1 to 100, the colour into 0 to 16777215, except -1 (no colour chosen), which is
// white as the pages show it; field 5 "1" switches the frame on.
RahmenWerte leseRahmenFuerDialog(const QString &Rahmenstring);

// An effect string as the picture dialog opens it: the name compared exactly; a first
// parameter not above 0 becomes 60 for "Lake", else 30; every parameter is taken by its leading
// number, rounded, and kept within its slider's range. The other effects keep their initial
// values; anything but the five names is no effect.
EffektWerte leseEffektFuerDialog(const QString &Effektstring);

// ---- rain and snow -----------------------------------------------------------------------------

// The number of drops or flakes over an area of Breite x Hoehe pixels at the density Dichte:
// density x width x height / 1000, divided by 11 for rain, rounded half to even; none when it
// does not fit into 32 bits.
std::optional<qint32> regenAnzahl(bool Schnee, double Dichte, qint32 Breite, qint32 Hoehe);
