#pragma once
// The font size typed or chosen in the main window's size box, as the font commands apply it.

#include <QString>

#include <optional>

// The sizes a text's font may take, in points.
inline constexpr qint32 kKleinsteSchriftgroesse = 1;
inline constexpr qint32 kGroessteSchriftgroesse = 1638;

// The size a text names: a number in the user's locale (its decimal separator and digit groups
// as the locale writes them, blanks around it allowed), rounded to a whole point, an exact half
// to the even one. Nothing for any other text, the empty one included, and for a size outside
// kKleinsteSchriftgroesse to kGroessteSchriftgroesse after rounding.
std::optional<qint32> schriftgroesseAusText(const QString &Text);
