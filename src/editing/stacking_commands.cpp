/*
 * Carries out a stacking command on a selection. ordneAuswahl has lebendeAuswahl drop dead and
 * repeated entries, ebenenReihenfolge sort the rest by stacking position through a table of pairs,
 * and SetzeEbene then move them one by one in that order.
 */
#include "editing/stacking_commands.h"

#include "album/album_model.h"
#include "editing/element_type.h"
#include "elements/core/stacking_controls.h"
#include "elements/core/stacking_list.h"

#include <optional>
#include <utility>

namespace {

// The stacking position of a live element of the page, or nothing.
std::optional<qint32> ebeneVon(int seite, const AuswahlElement &e)
{
    // The slot is checked before Seitendaten is indexed with it.
    if (!istSlot(seite))
        return std::nullopt;
    const std::optional<Elementart> art = artAusWort(e.Art);
    const SeiteTyp &s = Seitendaten[seite];
    if (!art || !elementLebt(s, *art, e.Nr))
        return std::nullopt;
    return mitElementfeld(s, *art, [&e](const auto &feld) { return feld[e.Nr].Ebene; });
}

} // namespace

void QuickSortPaare(Paartabelle &Paare, qint32 Von, qint32 Bis)
{
    // Rows outside the table are never read: such a range sorts nothing.
    const qint64 zeilen = qint64(Paare.size());
    if (Von < 0 || Bis < 0 || Von >= zeilen || Bis >= zeilen)
        return;
    const auto wert = [&Paare](qint32 zeile) { return Paare[std::size_t(zeile)][0]; };
    qint32 i = Von;
    qint32 j = Bis;
    // The sum is formed in 64 bits so that two large row numbers cannot overflow.
    const qint32 pivot = wert(qint32((qint64(Von) + Bis) / 2));
    while (i <= j) {
        // The scans stop at values equal to the pivot, so rows with equal positions may change
        // places. With 3, 1, 2 the pivot is 1: the first pass swaps to 1, 3, 2, and the call for
        // the last two rows gives 1, 2, 3.
        while (wert(i) < pivot && i < Bis)
            ++i;
        while (wert(j) > pivot && j > Von)
            --j;
        if (i > j)
            break;
        std::swap(Paare[std::size_t(i)], Paare[std::size_t(j)]);
        ++i;
        --j;
    }
    if (Von < j)
        QuickSortPaare(Paare, Von, j);
    if (i < Bis)
        QuickSortPaare(Paare, i, Bis);
}

QList<AuswahlElement> lebendeAuswahl(int Seite, const QList<AuswahlElement> &Auswahl)
{
    QList<AuswahlElement> liste;
    QList<std::pair<Elementart, qint32>> gesehen;
    for (const AuswahlElement &e : Auswahl) {
        if (!ebeneVon(Seite, e))
            continue;
        // ebeneVon has already found a kind for this word, so the optional holds a value here. The
        // first of several equal entries is the one kept.
        const std::pair<Elementart, qint32> kennung{*artAusWort(e.Art), e.Nr};
        if (gesehen.contains(kennung))
            continue;
        gesehen.append(kennung);
        liste.append(e);
    }
    return liste;
}

QList<AuswahlElement> ebenenReihenfolge(int Seite, const QList<AuswahlElement> &Eintraege, const QString &Aktion)
{
    // The command is compared in lower case; an unknown word gives an empty list, and ordneAuswahl
    // then moves nothing.
    const QString a = Aktion.toLower();
    bool vonVorn = false; // the highest stacking position first
    if (a == QLatin1String(ebenenbefehl::NachVorn) || a == QLatin1String(ebenenbefehl::GanzHinten))
        vonVorn = true;
    else if (a != QLatin1String(ebenenbefehl::GanzVorn) && a != QLatin1String(ebenenbefehl::NachHinten))
        return {};

    // Row i (from 1) holds entry i's stacking position and its number i; row 0 is not used.
    const qint32 n = qint32(Eintraege.size());
    Paartabelle paare(std::size_t(n) + 1, {0, 0});
    for (qint32 i = 1; i <= n; ++i) {
        paare[std::size_t(i)][0] = ebeneVon(Seite, Eintraege[i - 1]).value_or(0);
        paare[std::size_t(i)][1] = i;
    }
    // Without entries the table has only row 0, so the range 1 to 0 lies outside it and nothing is
    // sorted.
    QuickSortPaare(paare, 1, n);

    QList<AuswahlElement> reihe;
    for (qint32 k = 1; k <= n; ++k) {
        // Reads the ascending table backwards when the highest comes first: with n = 3, k = 1
        // takes row 3.
        const qint32 zeile = vonVorn ? n + 1 - k : k;
        reihe.append(Eintraege[paare[std::size_t(zeile)][1] - 1]);
    }
    return reihe;
}

void ordneAuswahl(int Seite, const QList<AuswahlElement> &Auswahl, const QString &Aktion)
{
    // The order is fixed before the first move changes the positions.
    const QList<AuswahlElement> reihe = ebenenReihenfolge(Seite, lebendeAuswahl(Seite, Auswahl), Aktion);
    for (const AuswahlElement &e : reihe)
        SetzeEbene(Seite, e.Nr, e.Art, Aktion);
}
