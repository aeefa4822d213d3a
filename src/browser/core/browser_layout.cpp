/*
 * Computes window layouts, grid metrics and file-name texts from plain values, without touching a
 * widget. Both layouts work from the right edge inwards: the scroll bar, then a grid of whole
 * columns, and the left side gets what remains. They may ask for another window size, and the
 * template layout can stop there and expect to be called again with it. The path functions build
 * on each other, from the chosen names to full paths, then to files only or to one typed folder.
 */
#include "browser/core/browser_layout.h"

#include "platform/rounding.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace browserlayout {

void frameZeile(int frameBreite, int &knopfLinks, int &textBreite, int &listenBreite, int feldLinks)
{
    // Worked in twips from the right edge: button width and a margin of 100, then the box's start
    // and another 100. A frame of 400 pixels is 6000 twips, so the buttons start at 4415 (294
    // pixels) and the box is 3130 wide (209 pixels).
    const int links = frameBreite * TwipsProPixel - 1485 - 100;
    const int text = links - std::max(1185, feldLinks * TwipsProPixel) - 100;
    knopfLinks = rundeGerade(double(links) / TwipsProPixel);
    textBreite = std::max(0, rundeGerade(double(text) / TwipsProPixel));
    listenBreite = textBreite;
}

Ergebnis vorlagenLayout(const Eingabe &e)
{
    Ergebnis r;
    const int SW = e.innen.width();
    const int SH = e.innen.height();
    const int ZB = e.zellenBreite;
    int n = std::max(1, (SW - StreifenBreite - e.scrollBreite) / ZB);
    const int breite = n * ZB + 10 + StreifenBreite + 30;
    QSize neu = e.innen;
    // A maximised window keeps its width and is laid out as it is.
    if (breite != SW && !e.maximiert) {
        // Only the size is filled in; the rectangles stay empty until the next pass. With cells of
        // 200 and a scroll bar of 20, a width of 900 holds 3 columns and asks for 800, and at 800
        // the same sum gives 800 again, so the layout settles. This needs a scroll bar of at most
        // 40 pixels, the sum of the spare 10 and 30.
        r.neueGroesse = true;
        r.groesse = QSize(breite, SH);
        r.endet = true;
        return r;
    }
    // Unlike the width, a greater height does not end the layout: the result carries the new size
    // together with rectangles still computed from the old SH.
    if (e.zellenHoehe > SH) {
        r.neueGroesse = true;
        neu.setHeight(e.zellenHoehe);
    }
    r.groesse = neu;
    n = (SW - StreifenBreite - e.scrollBreite) / ZB;
    int p2Breite = n * ZB + 10;
    // A window that could not take a width of whole columns (the screen is narrower) is not
    // left unpainted beside the strip: the grid's area reaches it, its columns as they are.
    if (SW - StreifenBreite - e.scrollBreite - p2Breite > 30)
        p2Breite = SW - StreifenBreite - e.scrollBreite;
    const int p2Hoehe = SH - e.frameHoehe - 10 - e.statusHoehe;
    r.picture2 = QRect(SW - p2Breite - e.scrollBreite, 0, p2Breite, p2Hoehe);
    r.vscroll = QRect(SW - e.scrollBreite, 0, e.scrollBreite, p2Hoehe);
    r.picLinks = QRect(0, 0, StreifenBreite, SH);
    r.frame1 = QRect(r.picture2.left(), p2Hoehe, p2Breite + e.scrollBreite, e.frameHoehe);
    r.spalten = n;
    frameZeile(r.frame1.width(), r.knopfLinks, r.textBreite, r.listenBreite, e.feldLinks);
    return r;
}

Ergebnis browserLayout(const Eingabe &e)
{
    Ergebnis r;
    const int SW = e.innen.width();
    const int SH = e.innen.height();
    const int ZB = e.zellenBreite;
    QSize neu = e.innen;
    // The 30 spare pixels cover the 2 taken off when the columns are counted, so a window of this
    // least width has room for a column.
    if (ZB + StreifenBreite + e.scrollBreite + 30 > SW) {
        r.neueGroesse = true;
        neu.setWidth(ZB + StreifenBreite + e.scrollBreite + 30);
    }
    if (e.zellenHoehe > SH) {
        r.neueGroesse = true;
        neu.setHeight(e.zellenHoehe);
    }
    r.groesse = neu;
    const int T = e.toolbarHoehe;
    const int n = (SW - StreifenBreite - e.scrollBreite - 2) / ZB;
    const int p2Breite = n * ZB + 10;
    const int p2Hoehe = SH - e.frameHoehe - 10 - T - e.statusHoehe;
    r.picture2 = QRect(SW - p2Breite - e.scrollBreite, T, p2Breite, p2Hoehe);
    r.vscroll = QRect(SW - e.scrollBreite, T, e.scrollBreite, p2Hoehe);
    r.frame1 = QRect(r.picture2.left(), T + p2Hoehe, p2Breite + e.scrollBreite, e.frameHoehe);
    // The lists take what the whole columns leave over. At a width of 800 with cells of 200 and a
    // scroll bar of 20, the grid is 610 wide and starts at 170, so the lists get 160.
    const int listenBreite = r.picture2.left() - 10;
    r.drive1 = QRect(0, T, listenBreite, e.laufwerkHoehe);
    const int dirHoehe = SH - e.infoHoehe - e.laufwerkHoehe - T - e.statusHoehe;
    r.dir1 = QRect(0, T + e.laufwerkHoehe, listenBreite, dirHoehe);
    // Uses top plus height because QRect::bottom() lies one pixel higher.
    r.fileinfo = QRect(0, r.dir1.top() + dirHoehe, listenBreite, e.infoHoehe);
    r.spalten = n;
    frameZeile(r.frame1.width(), r.knopfLinks, r.textBreite, r.listenBreite, e.feldLinks);
    return r;
}

int statusLabelBreite(int statusBreite)
{
    return statusBreite > 170 ? 160 : statusBreite - 20;
}

Gitter berechneGitter(QSize innen, int zellenBreite, int zellenHoehe, int dateien, int scrollWert,
                      bool bisZumLetzten)
{
    Gitter g;
    if (zellenBreite <= 0 || zellenHoehe <= 0)
        return g;
    g.spalten = std::max(1, innen.width() / zellenBreite);
    // The extra row is the one cut off at the lower edge: a height of 500 with cells of 150 gives
    // 4.
    g.zeilen = std::max(0, innen.height()) / zellenHoehe + 1;
    if (bisZumLetzten) {
        // Rounded up, so a last row that is only partly filled counts. With 32 files in 4 columns
        // and 3 whole rows shown, there are 8 rows and the maximum is 5; the other branch gives 6
        // for the same grid.
        const int zeilenGesamt = (std::max(0, dateien) + g.spalten - 1) / g.spalten;
        const int ganzeZeilen = std::max(1, std::max(0, innen.height()) / zellenHoehe);
        g.maximum = std::max(0, zeilenGesamt - ganzeZeilen);
        // Negative when the grid is lower than one cell; the last row's lower edge then still
        // meets the grid's.
        if (g.maximum > 0)
            g.versatzAmEnde = std::max(0, innen.height()) - ganzeZeilen * zellenHoehe;
    } else {
        g.maximum = std::max(0, rundeGerade(double(dateien) / g.spalten - g.zeilen + 2));
    }
    // A saved row beyond the range goes back to the top, not to the maximum.
    g.wert = scrollWert >= 0 && g.maximum >= scrollWert ? scrollWert : 0;
    return g;
}

int buchstabenZeile(const QStringList &namen, QChar buchstabe, int spalten, int maximum)
{
    const QChar klein = buchstabe.toLower();
    for (qsizetype i = 0; i < namen.size(); ++i) {
        if (!namen[i].isEmpty() && namen[i].at(0).toLower() == klein)
            return std::min(int(i) / std::max(1, spalten), std::max(0, maximum));
    }
    return -1;
}

QString pfadTrenner(const QString &ordner)
{
    return ordner.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
}

QString auswahlText(const QStringList &namen)
{
    return namen.join(QLatin1Char(';'));
}

QStringList gewaehlteDateien(const QString &ordner, const QString &feld, const QStringList &auswahl)
{
    const QString basis = ordner + pfadTrenner(ordner);
    QStringList namen;
    if (feld == auswahlText(auswahl)) {
        // The box shows the selection: the names as they are, ";" in a name included.
        namen = auswahl;
    } else if (feld.startsWith(QLatin1Char('/'))
               && (!feld.contains(QLatin1Char(';')) || QFileInfo::exists(feld))) {
        // A whole path typed into the box names its file wherever the chooser stands.
        return {feld};
    } else if (!feld.contains(QLatin1Char(';')) || QFileInfo::exists(basis + feld)) {
        namen << feld;
    } else {
        for (const QString &teil : feld.split(QLatin1Char(';'))) {
            const QString name = teil.trimmed();
            if (!name.isEmpty())
                namen << name;
        }
    }
    // Reached with an empty box and no selection, or with a text of only separators and blanks. A
    // box emptied while files are selected took the single-name branch and gives the same folder
    // path through an empty name.
    if (namen.isEmpty())
        return {basis};
    QStringList pfade;
    pfade.reserve(namen.size());
    for (const QString &name : std::as_const(namen))
        pfade << basis + name;
    return pfade;
}

QStringList auswahlErgebnis(const QString &ordner, const QString &feld, const QStringList &auswahl)
{
    QStringList dateien = gewaehlteDateien(ordner, feld, auswahl);
    // A name that does not exist is no folder and stays in the result.
    dateien.removeIf([](const QString &pfad) { return pfad.endsWith(QLatin1Char('/')) || QFileInfo(pfad).isDir(); });
    return dateien;
}

QString getippterOrdner(const QString &ordner, const QString &feld, const QStringList &auswahl)
{
    if (feld.trimmed().isEmpty() || feld == auswahlText(auswahl))
        return {};
    const QStringList pfade = gewaehlteDateien(ordner, feld, auswahl);
    // Several names never count as a folder, even if one of them is a folder.
    if (pfade.size() != 1 || !QFileInfo(pfade.first()).isDir())
        return {};
    return QDir::cleanPath(pfade.first());
}

} // namespace browserlayout
