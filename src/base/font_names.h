#pragma once
// Font names from records ("Arial", "Times New Roman") and the families that draw them here.
//
// Albums name the fonts of the systems they were made on. Where no family of that name is
// installed, fontconfig puts its substitute in its place (Liberation Sans for Arial, Liberation
// Serif for Times New Roman, Liberation Mono for Courier New). Drawing, measuring and the font
// boxes use the family in use; the name in the record stays as it is.

#include <QFont>
#include <QString>

// The installed family that draws `name`: the family of that name, or the one put in its place.
// An empty name gives an empty family.
QString fontFamilyInUse(const QString &name);

// A font of the family in use for `name` (the default font for an empty name).
QFont fontForName(const QString &name);

// Whether a family chosen from a list (`family`) is another font than the one a record names:
// picking the family that already stands in for the name is no change of font.
bool isOtherFont(const QString &name, const QString &family);

// The font of a text element's label: the family that draws the record's font name here, the
// size in points (kept within 1 to 12000), bold, italic and underline.
QFont textelementSchrift(const QString &Name, qint32 Groesse, bool Fett, bool Kursiv, bool Unterstrichen);
