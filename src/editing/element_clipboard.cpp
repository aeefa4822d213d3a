/*
 * Copies element records off a page into a self-contained record and pastes them from there, also
 * through the system clipboard. On the way out kopiere fills the record, alsMimeDaten encodes it
 * with kodiere and adds text and picture, and lege hands over the result. On the way back hole
 * fetches the bytes and dekodiere checks them, after which fuegeEin puts one entry at a time onto
 * a page. Typ and Nr run in parallel with a placeholder at 0, so entries count from 1 while the
 * indexes kopiere stores in Nr count from 0.
 */
#include "editing/element_clipboard.h"

#include "album/album_model.h"
#include "editing/element_type.h"
#include "picture/picture_loading.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>

#include <set>
#include <type_traits>

namespace {

// Calls f with the element arrays of kind Art of Ziel and Quelle (a page or the clipboard).
template <class A, class B, class F>
void mitFeldernDerArt(A &Ziel, const B &Quelle, Elementart Art, F &&f)
{
    // Both lookups are generic, so the compiler builds the inner call for each pairing of array
    // types. The if constexpr drops the unequal pairings, where assigning one kind of record to
    // another would not compile. At run time both lookups follow the same Art.
    mitElementfeld(Ziel, Art, [&](auto &ziel) {
        mitElementfeld(Quelle, Art, [&](const auto &quelle) {
            if constexpr (std::is_same_v<std::decay_t<decltype(ziel)>, std::decay_t<decltype(quelle)>>)
                f(ziel, quelle);
        });
    });
}

template <class T>
void haengeAn(DynArray<T> &feld, const T &satz, qint32 &index)
{
    // An array without bounds first gets the empty range 0 to -1, so count() is the index the next
    // record will take: 0 for the first, 2 for the third.
    if (!feld.allocated)
        feld.redim(0, -1);
    index = qint32(feld.count());
    feld.items.push_back(satz);
}

} // namespace

namespace elementclipboard {

QString mimeTyp()
{
    return QStringLiteral("application/x-mirvomirvo-elemente");
}

ZwischenablageTyp kopiere(int Seite, const std::vector<Elementname> &Elemente)
{
    ZwischenablageTyp ablage;
    // Creates the empty entry 0 before the slot is checked, so even a result without elements has
    // the bounds dekodiere asks for.
    ablage.Typ.redim(0, 0);
    ablage.Nr.redim(0, 0);
    if (!istSlot(Seite))
        return ablage;
    const SeiteTyp &seite = Seitendaten[Seite];
    std::set<std::pair<Elementart, qint32>> schonKopiert;
    for (const auto &[typ, nr] : Elemente) {
        const std::optional<Elementart> art = elementartAusTyp(typ);
        // The insert stands last so that only live elements are remembered; it reports false for a
        // repeat. Bild 3, Text 2, Bild 3 gives the words "", "Bild", "Text" with the indexes 0, 0,
        // 0, since each kind counts for itself.
        if (!art || !elementLebt(seite, *art, nr) || !schonKopiert.insert({*art, nr}).second)
            continue;
        qint32 index = 0;
        // A copy under a plain name: not every compiler lets a lambda capture a structured binding.
        const qint32 nummer = nr;
        mitFeldernDerArt(ablage, seite, *art,
                         [&](auto &ziel, const auto &quelle) { haengeAn(ziel, quelle[nummer], index); });
        ablage.Typ.items.push_back(typwort(*art));
        ablage.Nr.items.push_back(index);
    }
    return ablage;
}

int fuegeEin(int Seite, const ZwischenablageTyp &Ablage, int Eintrag)
{
    // Nr is checked on its own because anzahl() looks at Typ alone.
    if (!istSlot(Seite) || Eintrag < 1 || Eintrag > Ablage.anzahl() || !Ablage.Nr.contains(Eintrag))
        return 0;
    const std::optional<Elementart> art = elementartAusTyp(Ablage.Typ[Eintrag]);
    if (!art)
        return 0;
    const qint32 nr = Ablage.Nr[Eintrag];
    // The record must be found before freierIndex is asked, so that a bad entry leaves the page
    // untouched.
    const bool vorhanden = mitElementfeld(Ablage, *art, [nr](const auto &feld) { return feld.contains(nr); });
    if (!vorhanden)
        return 0;
    const int x = freierIndex(Seite, *art);
    mitFeldernDerArt(Seitendaten[Seite], Ablage, *art, [&](auto &ziel, const auto &quelle) {
        ziel[x] = quelle[nr];
        // The copy brings its own Frei along; elementLebt takes an element as present only while
        // this is 0.
        ziel[x].Frei = 0;
    });
    SeitenStatusListe[Seite].Geaendert = -1;
    Album.Geaendert = -1;
    return x;
}

QByteArray kodiere(const ZwischenablageTyp &Ablage)
{
    RecordWriter w;
    w.write(Ablage);
    return w.ok() ? w.bytes() : QByteArray();
}

std::optional<ZwischenablageTyp> dekodiere(const QByteArray &Bytes)
{
    ZwischenablageTyp ablage;
    RecordReader leser(Bytes);
    // Bytes left over after a complete record also make the input invalid.
    if (!leser.read(ablage) || !leser.atEnd())
        return std::nullopt;
    const DynArray<QString> &typ = ablage.Typ;
    const DynArray<qint32> &nr = ablage.Nr;
    // Equal bounds from 0 let the loop below read nr[i] for every index of typ. An upper bound of
    // 0 passes: that is a record without entries.
    if (!typ.allocated || !nr.allocated || typ.lbound() != 0 || nr.lbound() != 0 || typ.ubound() != nr.ubound()
        || typ.ubound() < 0)
        return std::nullopt;
    if (!typ[0].isEmpty() || nr[0] != 0)
        return std::nullopt;
    for (qint32 i = 1; i <= typ.ubound(); ++i) {
        // An entry without a kind word is allowed and its index is not looked at; fuegeEin returns
        // 0 for it.
        if (typ[i].isEmpty())
            continue;
        const std::optional<Elementart> art = elementartAusTyp(typ[i]);
        if (!art)
            return std::nullopt;
        const bool vorhanden = mitElementfeld(ablage, *art, [n = nr[i]](const auto &feld) { return feld.contains(n); });
        if (!vorhanden)
            return std::nullopt;
    }
    return ablage;
}

QMimeData *alsMimeDaten(const ZwischenablageTyp &Ablage, std::optional<Bildfehler> *OhneBild)
{
    // Cleared before anything can return, so a reason left from an earlier call is not taken for
    // this one.
    if (OhneBild)
        OhneBild->reset();
    const QByteArray bytes = kodiere(Ablage);
    if (bytes.isEmpty())
        return nullptr;
    QStringList texte;
    QString bilddatei;
    // The arrays are indexed without a check here, so each Text or Bild entry must name a record
    // that is present, as kopiere and dekodiere ensure.
    for (qint32 i = 1; i <= Ablage.anzahl(); ++i) {
        const qint32 n = Ablage.Nr[i];
        if (Ablage.Typ[i] == QLatin1String("Text"))
            texte << QString(Ablage.Texte[n].Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        else if (Ablage.Typ[i] == QLatin1String("Bild") && bilddatei.isEmpty())
            bilddatei = Ablage.Bilder[n].Datei;
    }
    auto *daten = new QMimeData;
    daten->setData(mimeTyp(), bytes);
    // Read now, never in the clipboard's answer to another program: there the window thread
    // could not go on while a helper reads it.
    if (!bilddatei.isEmpty()) {
        // A missing file is passed over without a report. Any other failure fills OhneBild, with a
        // default Refusal when no reason was recorded; the texts and our own type still go out.
        const QImage bild = LadePicture(bilddatei);
        if (!bild.isNull())
            daten->setImageData(bild);
        else if (OhneBild && !letzteBilddateiFehlte())
            *OhneBild = Bildfehler{bilddatei, letzteVerweigerung().value_or(refusal::Refusal{})};
    }
    if (!texte.isEmpty())
        daten->setText(texte.join(QLatin1Char('\n')));
    return daten;
}

bool lege(const ZwischenablageTyp &Ablage, std::optional<Bildfehler> *OhneBild)
{
    QMimeData *daten = alsMimeDaten(Ablage, OhneBild);
    if (!daten)
        return false;
    // The clipboard takes ownership of the object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(daten);
    return true;
}

// Looks at the format only, so hole can still return nothing after a true result.
bool hatElemente()
{
    const QMimeData *daten = QGuiApplication::clipboard()->mimeData();
    return daten && daten->hasFormat(mimeTyp());
}

std::optional<ZwischenablageTyp> hole()
{
    const QMimeData *daten = QGuiApplication::clipboard()->mimeData();
    if (!daten || !daten->hasFormat(mimeTyp()))
        return std::nullopt;
    return dekodiere(daten->data(mimeTyp()));
}

} // namespace elementclipboard
