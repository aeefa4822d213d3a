/*
 * Turns a play position and a length in milliseconds into status text and bar percentage, and a
 * click on the bar back into a position; two further checks sort file names by their ending.
 */
#include "browser/core/media_preview.h"

#include "browser/core/browser_file_types.h"
#include "platform/rounding.h"

#include <algorithm>
#include <cmath>

namespace medienvorschau {

QString ZeitText(qint64 Millisekunden)
{
    // Rounded to whole seconds before being split, so 59600 ms gives "01:00" and not "00:60"; 2500
    // ms gives "00:02".
    const qint64 s = qint64(std::nearbyint(double(Millisekunden) / 1000.0));
    const qint64 h = s / 3600;
    const qint64 m = (s % 3600) / 60;
    const QString mmss = QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
    return h > 0 ? QString::number(h) + QLatin1Char(':') + mmss : mmss;
}

QString statusText(qint64 position, qint64 laenge)
{
    return QLatin1Char(' ') + ZeitText(position) + QStringLiteral(" von ") + ZeitText(laenge);
}

int prozent(qint64 position, qint64 laenge)
{
    if (laenge <= 0)
        return -1;
    return std::clamp(rundeGerade(double(position) * 100.0 / double(laenge)), 0, 100);
}

qint64 sprungPosition(qint64 laenge, int x, int breite)
{
    if (breite <= 0 || laenge <= 0)
        return 0;
    // A click outside the bar counts as its nearer end; x = 50 on a bar of 200 pixels gives a
    // quarter of the length.
    const double anteil = std::clamp(double(x) / double(breite), 0.0, 1.0);
    return qint64(std::nearbyint(double(laenge) * anteil));
}

bool spielbar(const QString &name)
{
    return dateitypen::istMediendatei(name) && name.right(4).toLower() != QLatin1String(".cda");
}

bool istVideo(const QString &name)
{
    const QString ende = name.right(4).toLower();
    return ende == QLatin1String(".avi") || ende == QLatin1String(".mpg") || ende == QLatin1String("mpeg");
}

} // namespace medienvorschau
