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

FrameFields parseFrameString(const QString &Rahmenstring);

// True when the frame string switches the frame on (field 5 is exactly "1").
bool HatRahmen(const QString &Rahmenstring);

struct EffectFields {
    QStringList felder;    // all fields, for the effects' own parameters
    QString Name;          // field 0 ("None" for an empty string)

    bool isLake() const { return Name == QLatin1String("Lake"); }
    bool isPano() const { return Name == QLatin1String("Pano"); }
    // The lake's border in percent of the height; none when the effect is not "Lake" or its
    // field 2 is "None" or empty.
    std::optional<double> lakeProzent() const;
};

EffectFields parseEffectString(const QString &Effektstring);

// True when the effect string names an effect (field 0 other than "None"; an empty string has
// none).
bool HatEffekt(const QString &Effektstring);

// ---- rain and snow -----------------------------------------------------------------------------

// The number of drops or flakes over an area of Breite x Hoehe pixels at the density Dichte:
// density x width x height / 1000, divided by 11 for rain, rounded half to even; none when it
// does not fit into 32 bits.
std::optional<qint32> regenAnzahl(bool Schnee, double Dichte, qint32 Breite, qint32 Hoehe);
