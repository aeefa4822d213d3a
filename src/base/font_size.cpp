/*
 * Reads a typed font size into whole points, or into nothing when the text cannot serve as one.
 */
#include "base/font_size.h"

#include "platform/rounding.h"

#include <QLocale>

#include <cmath>

std::optional<qint32> schriftgroesseAusText(const QString &Text)
{
    bool ok = false;
    const double wert = QLocale().toDouble(Text.trimmed(), &ok);
    if (!ok || !std::isfinite(wert))
        return std::nullopt;
    // The range is tested after rounding: 0.6 becomes 1 and passes, 0.5 becomes 0 and is refused.
    const qint32 groesse = rundeGerade(wert);
    if (groesse < kKleinsteSchriftgroesse || groesse > kGroessteSchriftgroesse)
        return std::nullopt;
    return groesse;
}
