#include "elements/core/stacking_list.h"

#include "album/album_model.h"
#include "elements/core/stacking_controls.h"

#include <algorithm>
#include <optional>

namespace {

using Liste = DynArray<EbenenEintrag>;

// The two fields of an element record that the stacking list reads and writes.
struct ElementRef {
    Elementart art;
    qint32 index;
    qint16 *frei;
    qint32 *ebene;

    bool lebt() const { return *frei == 0; }
};

// Calls f(kind, array) for the four element arrays of a page, in list order.
template <class F>
void fuerJedeArt(SeiteTyp &seite, F &&f)
{
    f(Elementart::Text, seite.Texte);
    f(Elementart::Bild, seite.Bilder);
    f(Elementart::Panorama, seite.Panoramen);
    f(Elementart::Suchmaschine, seite.Suchmaschinen);
}

template <class T>
std::optional<ElementRef> elementIn(DynArray<T> &feld, Elementart art, qint64 index)
{
    // Element 0 is the placeholder that no control shows; it is never listed.
    if (index < 1 || !feld.contains(index))
        return std::nullopt;
    T &r = feld[index];
    return ElementRef{art, qint32(index), &r.Frei, &r.Ebene};
}

// Element index of kind art of the page, when the page has it.
std::optional<ElementRef> elementDerSeite(SeiteTyp &seite, Elementart art, qint64 index)
{
    switch (art) {
    case Elementart::Text:
        return elementIn(seite.Texte, art, index);
    case Elementart::Bild:
        return elementIn(seite.Bilder, art, index);
    case Elementart::Panorama:
        return elementIn(seite.Panoramen, art, index);
    case Elementart::Suchmaschine:
        return elementIn(seite.Suchmaschinen, art, index);
    }
    return std::nullopt;
}

// The element an entry names: nothing for a kind word other than the four, or for an index
// that names no element of the page (fehlt is then set).
std::optional<ElementRef> elementDesEintrags(SeiteTyp &seite, const EbenenEintrag &e, bool *fehlt = nullptr)
{
    const std::optional<Elementart> art = artAusWort(e.Art);
    if (!art)
        return std::nullopt;
    std::optional<ElementRef> el = elementDerSeite(seite, *art, e.Index);
    if (!el && fehlt)
        *fehlt = true;
    return el;
}

bool nenntElement(const EbenenEintrag &e, Elementart art, qint32 index)
{
    return e.Index == index && artAusWort(e.Art) == art;
}

// A list that SetzeEbene can work on: dimensioned, starting at position 0.
bool istLesbar(const Liste &liste)
{
    return liste.allocated && liste.lbound() == 0 && liste.ubound() >= 0;
}

// The first position 1..n of the list that names the element, or 0.
qint32 sucheEintrag(const Liste &liste, Elementart art, qint32 index)
{
    for (qint32 p = 1; p <= liste.ubound(); ++p) {
        if (nenntElement(liste[p], art, index))
            return p;
    }
    return 0;
}

// The element's position: its Ebene when the entry there names it, else where the list names
// it; 0 when the list does not hold it.
qint32 positionDesElements(const Liste &liste, const ElementRef &el)
{
    const qint32 s = *el.ebene;
    if (s >= 1 && s <= liste.ubound() && nenntElement(liste[s], el.art, el.index))
        return s;
    return sucheEintrag(liste, el.art, el.index);
}

// Writes position p into the Ebene of the element that entry p names, whatever its state.
void setzePosition(SeiteTyp &seite, qint32 p)
{
    if (std::optional<ElementRef> el = elementDesEintrags(seite, seite.Ebenen[p]))
        *el->ebene = p;
}

// The window whose controls follow the list, when slot Seite shows one.
EbenenFenster *fensterDerSeite(int Seite)
{
    return Seitenfenster[Seite].Fenster ? ebenenFenster() : nullptr;
}

// After a move: raises the controls of positions ab..n in ascending order, so that the
// front-most ends on top, and writes every named element's position into its Ebene.
void ordneAbPosition(int Seite, qint32 ab)
{
    SeiteTyp &seite = Seitendaten[Seite];
    EbenenFenster *fenster = fensterDerSeite(Seite);
    const qint32 n = seite.Ebenen.ubound();
    for (qint32 i = ab; i <= n; ++i) {
        const std::optional<ElementRef> el = elementDesEintrags(seite, seite.Ebenen[i]);
        if (!el)
            continue;
        // A deleted element has no control to raise.
        if (fenster && el->lebt())
            fenster->bringeNachVorn(Seite, el->art, el->index);
        *el->ebene = i;
    }
}

// The number of live elements; false when an element array has no bounds.
bool zaehleLebende(SeiteTyp &seite, qint64 &anzahl)
{
    bool ok = true;
    anzahl = 0;
    fuerJedeArt(seite, [&](Elementart, auto &feld) {
        if (!feld.allocated) {
            ok = false;
            return;
        }
        for (qint64 i = std::max<qint64>(1, feld.lbound()); i <= feld.ubound(); ++i) {
            if (feld[i].Frei == 0)
                ++anzahl;
        }
    });
    return ok;
}

// The test of BaueEbenenListe. Lowers every named element's Ebene to its position on the way.
// False when the list must be rebuilt: an element array or the list is missing (or the list
// does not start at position 0), the list is shorter than the number of live elements, an
// entry names an element the page does not have, an element is named at a position above the
// one its Ebene holds (it is named twice, or its Ebene lags behind), or a live element is not
// named at all.
bool listeIstBrauchbar(SeiteTyp &seite)
{
    qint64 lebende = 0;
    if (!zaehleLebende(seite, lebende))
        return false;
    const Liste &liste = seite.Ebenen;
    if (!istLesbar(liste) || liste.ubound() < lebende)
        return false;
    qint64 genannteLebende = 0;
    for (qint32 p = 1; p <= liste.ubound(); ++p) {
        bool fehlt = false;
        const std::optional<ElementRef> el = elementDesEintrags(seite, liste[p], &fehlt);
        if (fehlt)
            return false;
        if (!el)
            continue; // a kind word other than the four is passed over
        if (*el->ebene < p)
            return false;
        *el->ebene = p;
        if (el->lebt())
            ++genannteLebende;
    }
    // A live element named twice fails above, so equal counts mean every live one is named.
    return genannteLebende == lebende;
}

// Lists every live element anew: texts, pictures, panoramas, search boxes, each by index.
void baueNeu(SeiteTyp &seite)
{
    Liste &liste = seite.Ebenen;
    liste.redim(0, 0);
    fuerJedeArt(seite, [&](Elementart art, auto &feld) {
        if (!feld.allocated)
            feld.redim(0, 0);
        const QString wort = artwort(art);
        for (qint64 i = std::max<qint64>(1, feld.lbound()); i <= feld.ubound(); ++i) {
            if (feld[i].Frei != 0)
                continue;
            feld[i].Ebene = qint32(liste.count());
            liste.items.push_back(EbenenEintrag{qint32(i), wort});
        }
    });
}

} // namespace

void BaueEbenenListe(int Seite)
{
    if (!istSlot(Seite))
        return;
    SeiteTyp &seite = Seitendaten[Seite];
    if (!seite.Suchmaschinen.allocated)
        seite.Suchmaschinen.redim(0, 0);
    if (!listeIstBrauchbar(seite))
        baueNeu(seite);
}

void ZeigeEbenen(int Seite, int AbPosition)
{
    if (!istSlot(Seite))
        return;
    SeiteTyp &seite = Seitendaten[Seite];
    // Nothing is applied in a call that finds no list to apply; the rebuilt list is shown by
    // the next one.
    if (!istLesbar(seite.Ebenen) || seite.Ebenen.ubound() == 0) {
        BaueEbenenListe(Seite);
        return;
    }
    EbenenFenster *fenster = fensterDerSeite(Seite);
    const qint32 n = seite.Ebenen.ubound();
    bool fehler = false;
    for (qint32 i = std::max(AbPosition, 1); i <= n; ++i) {
        // A list that named something the page lacks is rebuilt before it is applied further.
        if (fehler) {
            BaueEbenenListe(Seite);
            return;
        }
        const std::optional<ElementRef> el = elementDesEintrags(seite, seite.Ebenen[i], &fehler);
        if (!el || !el->lebt())
            continue;
        if (fenster && !fenster->bringeNachVorn(Seite, el->art, el->index))
            fehler = true;
        *el->ebene = i;
    }
}

void SetzeEbene(int Seite, int Element, const QString &Art, const QString &Aktion)
{
    if (!istSlot(Seite))
        return;
    SeiteTyp &seite = Seitendaten[Seite];
    SeitenStatusListe[Seite].Geaendert = -1;
    Liste &liste = seite.Ebenen;
    if (!istLesbar(liste))
        liste.redim(0, 0);

    const std::optional<Elementart> art = artAusWort(Art);
    if (!art)
        return;
    const std::optional<ElementRef> el = elementDerSeite(seite, *art, Element);
    if (!el)
        return;
    const qint32 n = liste.ubound();
    const QString aktion = Aktion.toLower();

    if (aktion == QLatin1String("neu")) {
        if (sucheEintrag(liste, el->art, el->index) != 0)
            return;
        liste.redimPreserve(n + 1);
        liste[n + 1] = EbenenEintrag{el->index, artwort(el->art)};
        *el->ebene = n + 1;
        return;
    }

    if (aktion == QStringLiteral("einfügen")) {
        if (sucheEintrag(liste, el->art, el->index) == 0) {
            const qint32 s = qint32(std::clamp<qint64>(*el->ebene, 1, qint64(n) + 1));
            *el->ebene = s;
            liste.redimPreserve(n + 1);
            for (qint32 i = n + 1; i > s; --i) {
                liste[i] = liste[i - 1];
                setzePosition(seite, i);
            }
            liste[s] = EbenenEintrag{el->index, artwort(el->art)};
        }
        // An element the list already holds stays where it is; the page is restacked either way.
        ZeigeEbenen(Seite, 1);
        return;
    }

    const bool loeschen = aktion == QStringLiteral("löschen");
    const bool nachVorn = aktion == QLatin1String("nachvorn");
    const bool nachHinten = aktion == QLatin1String("nachhinten");
    const bool ganzVorn = aktion == QLatin1String("ganzvorn");
    const bool ganzHinten = aktion == QLatin1String("ganzhinten");
    if (!(loeschen || nachVorn || nachHinten || ganzVorn || ganzHinten))
        return;

    const qint32 s = positionDesElements(liste, *el);
    if (s == 0)
        return;
    *el->ebene = s;

    if (loeschen) {
        for (qint32 i = s; i < n; ++i) {
            liste[i] = liste[i + 1];
            setzePosition(seite, i);
        }
        liste.redimPreserve(n - 1);
        return;
    }
    if (nachVorn) {
        if (s == n)
            return;
        std::swap(liste[s], liste[s + 1]);
        ordneAbPosition(Seite, s);
        return;
    }
    if (nachHinten) {
        if (s == 1)
            return;
        std::swap(liste[s - 1], liste[s]);
        ordneAbPosition(Seite, s - 1);
        return;
    }
    if (ganzVorn) {
        if (s == n)
            return;
        std::rotate(&liste[s], &liste[s + 1], &liste[n] + 1);
        ordneAbPosition(Seite, s);
        return;
    }
    // ganzhinten
    if (s == 1)
        return;
    std::rotate(&liste[1], &liste[s], &liste[s] + 1);
    ZeigeEbenen(Seite, 1);
}
