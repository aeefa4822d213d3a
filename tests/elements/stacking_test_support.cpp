/*
 * Builds a page in slot 1 from short element codes, reads its stacking list back as codes and
 * checks that list and records agree. lies decodes a code and the two code functions write one.
 * The fixture works on the global Seitendaten[1], which is why the slots are reset before and
 * after a test. seite has to run before liste: it creates the records whose Ebene liste then
 * fills, and ebene and frei return references into them.
 */
#include "stacking_test_support.h"

#include <algorithm>
#include <map>

namespace {

struct Kennung {
    Elementart art;
    QString wort; // the kind word as stored in a list entry
    int index;
};

// Needs a non-empty code. The letter's case changes only the word, so "b3" and "B3" both name
// picture 3; an index that is not a number becomes 0, which existiert rejects.
Kennung lies(const QString &code)
{
    const QChar c = code.at(0);
    const int index = code.mid(1).toInt();
    switch (c.toLower().unicode()) {
    case 't':
        return {Elementart::Text, c.isUpper() ? QStringLiteral("Text") : QStringLiteral("text"), index};
    case 'b':
        return {Elementart::Bild, c.isUpper() ? QStringLiteral("Bild") : QStringLiteral("bild"), index};
    case 'p':
        return {Elementart::Panorama, c.isUpper() ? QStringLiteral("Panorama") : QStringLiteral("panorama"), index};
    case 's':
        return {Elementart::Suchmaschine, c.isUpper() ? QStringLiteral("Suchmaschine") : QStringLiteral("suchmaschine"),
                index};
    default:
        // Text only fills the field for an unknown letter. The word marks such a code, so
        // existiert tests it before using the kind.
        return {Elementart::Text, QStringLiteral("rahmen"), index};
    }
}

// A word outside the table stays readable: ("foo", 2) becomes "?foo:2".
QString code(const EbenenEintrag &e)
{
    static const std::map<QString, QString> buchstabe = {
        {QStringLiteral("text"), QStringLiteral("t")},         {QStringLiteral("Text"), QStringLiteral("T")},
        {QStringLiteral("bild"), QStringLiteral("b")},         {QStringLiteral("Bild"), QStringLiteral("B")},
        {QStringLiteral("panorama"), QStringLiteral("p")},     {QStringLiteral("Panorama"), QStringLiteral("P")},
        {QStringLiteral("suchmaschine"), QStringLiteral("s")}, {QStringLiteral("Suchmaschine"), QStringLiteral("S")},
        {QStringLiteral("rahmen"), QStringLiteral("x")},
    };
    const auto it = buchstabe.find(e.Art);
    return (it == buchstabe.end() ? QStringLiteral("?") + e.Art + QLatin1Char(':') : it->second)
           + QString::number(e.Index);
}

QString code(Elementart art, int index)
{
    return artwort(art).left(1) + QString::number(index);
}

// Grows the array until index is valid and marks just the added records as deleted. From bounds
// 0..0, index 3 adds records 1 to 3 with Frei -1; a later index 2 changes nothing.
template <class T>
void mitIndex(DynArray<T> &feld, int index)
{
    if (!feld.allocated)
        feld.redim(0, 0);
    if (feld.ubound() < index) {
        const qint32 alt = feld.ubound();
        feld.redimPreserve(index);
        for (qint32 i = alt + 1; i <= index; ++i)
            feld[i].Frei = -1;
    }
}

bool existiert(const QString &element)
{
    const Kennung k = lies(element);
    const SeiteTyp &s = Seitendaten[1];
    if (k.index < 1 || k.wort == QLatin1String("rahmen"))
        return false;
    switch (k.art) {
    case Elementart::Text:
        return s.Texte.contains(k.index);
    case Elementart::Bild:
        return s.Bilder.contains(k.index);
    case Elementart::Panorama:
        return s.Panoramen.contains(k.index);
    case Elementart::Suchmaschine:
        break;
    }
    return s.Suchmaschinen.contains(k.index);
}

// decltype(auto) passes on the reference f returns, so callers write to the page's own record. f
// must return the same type for all four record types.
template <class F>
decltype(auto) mitRecord(const QString &element, F &&f)
{
    const Kennung k = lies(element);
    SeiteTyp &s = Seitendaten[1];
    switch (k.art) {
    case Elementart::Text:
        return f(s.Texte[k.index]);
    case Elementart::Bild:
        return f(s.Bilder[k.index]);
    case Elementart::Panorama:
        return f(s.Panoramen[k.index]);
    case Elementart::Suchmaschine:
        break;
    }
    return f(s.Suchmaschinen[k.index]);
}

} // namespace

bool KontrollenRecorder::bringeNachVorn(int Seite, Elementart Art, int Index)
{
    const QString c = code(Art, Index);
    // The raise is recorded even if it then fails. A control in nichtGeladen leaves the canvas
    // alone; any other moves to the end, so raising t1 in t1 b1 p1 gives b1 p1 t1.
    seiten << Seite;
    angehoben << c;
    if (nichtGeladen.contains(c))
        return false;
    canvas.removeAll(c);
    canvas << c;
    return true;
}

void StackingFixture::SetUp()
{
    setzeSeitenslotsZurueck();
    // The helpers address slot 1 directly, so it has to be the first free one.
    EXPECT_EQ(FindeFreienIndex(), 1);
    Seitenfenster[1].Fenster = true;
    setzeEbenenFenster(&fenster);
}

void StackingFixture::TearDown()
{
    // fenster dies with the fixture, so it is withdrawn first.
    setzeEbenenFenster(nullptr);
    setzeSeitenslotsZurueck();
}

void StackingFixture::seite(const QStringList &lebend, const QStringList &geloescht)
{
    SeiteTyp &s = Seitendaten[1];
    s = SeiteTyp{};
    s.Texte.redim(0, 0);
    s.Bilder.redim(0, 0);
    s.Panoramen.redim(0, 0);
    s.Suchmaschinen.redim(0, 0);
    s.Ebenen.redim(0, 0);
    // All arrays grow before any Frei is set, because frei needs the record to exist. "t3" alone
    // gives records 1 to 3, of which 1 and 2 stay deleted.
    for (const QString &e : lebend + geloescht) {
        const Kennung k = lies(e);
        switch (k.art) {
        case Elementart::Text:
            mitIndex(s.Texte, k.index);
            break;
        case Elementart::Bild:
            mitIndex(s.Bilder, k.index);
            break;
        case Elementart::Panorama:
            mitIndex(s.Panoramen, k.index);
            break;
        case Elementart::Suchmaschine:
            mitIndex(s.Suchmaschinen, k.index);
            break;
        }
    }
    for (const QString &e : lebend)
        frei(e) = 0;
    for (const QString &e : geloescht)
        frei(e) = -1;
    fenster.canvas = lebend;
    fenster.angehoben.clear();
    SeitenStatusListe[1].Geaendert = 0;
}

void StackingFixture::liste(const QStringList &eintraege, bool ebenenSetzen)
{
    DynArray<EbenenEintrag> &l = Seitendaten[1].Ebenen;
    l.redim(0, qint32(eintraege.size()));
    for (int p = 1; p <= eintraege.size(); ++p) {
        const Kennung k = lies(eintraege[p - 1]);
        l[p] = EbenenEintrag{k.index, k.wort};
        // An entry without a record, such as "x1", is listed but sets no Ebene. For t1 b1 t1 the
        // later position wins and text 1 gets 3.
        if (ebenenSetzen && existiert(eintraege[p - 1]))
            ebene(eintraege[p - 1]) = p;
    }
}

QStringList StackingFixture::liste() const
{
    const DynArray<EbenenEintrag> &l = Seitendaten[1].Ebenen;
    QStringList r;
    if (!l.allocated)
        return {QStringLiteral("<nicht dimensioniert>")};
    // A marker in front of the codes makes a comparison with a plain list fail.
    if (l.lbound() != 0 || l[0] != EbenenEintrag{})
        r << QStringLiteral("<Position 0 nicht leer>");
    for (qint32 p = 1; p <= l.ubound(); ++p)
        r << (l.contains(p) ? code(l[p]) : QStringLiteral("<fehlt>"));
    return r;
}

qint32 &StackingFixture::ebene(const QString &element)
{
    return mitRecord(element, [](auto &r) -> qint32 & { return r.Ebene; });
}

qint16 &StackingFixture::frei(const QString &element)
{
    return mitRecord(element, [](auto &r) -> qint16 & { return r.Frei; });
}

void StackingFixture::setze(const QString &element, const QString &aktion)
{
    const Kennung k = lies(element);
    SetzeEbene(1, k.index, k.wort, aktion);
}

::testing::AssertionResult StackingFixture::invariantenGelten()
{
    const SeiteTyp &s = Seitendaten[1];
    const DynArray<EbenenEintrag> &l = s.Ebenen;
    if (!l.allocated || l.lbound() != 0)
        return ::testing::AssertionFailure() << "the list is not dimensioned from 0";
    QSet<QString> gelistet;
    for (qint32 p = 1; p <= l.ubound(); ++p) {
        const QString c = code(l[p]);
        if (gelistet.contains(c))
            return ::testing::AssertionFailure() << qPrintable(c) << " is listed twice";
        gelistet.insert(c);
        if (frei(c) != 0)
            return ::testing::AssertionFailure() << qPrintable(c) << " is listed but deleted";
        // Also catches "b1" and "B1" listed together: the codes differ, but they share one record,
        // whose Ebene can match only one position.
        if (ebene(c) != p)
            return ::testing::AssertionFailure()
                   << qPrintable(c) << " stands at " << p << " but its Ebene is " << ebene(c);
    }
    // The reverse check, from records to list, starting at 1 because index 0 names no element. The
    // letter is lower case, so live picture 1 listed as "B1" counts as not listed.
    auto zaehle = [&](const auto &feld, const char *buchstabe) -> ::testing::AssertionResult {
        for (qint32 i = std::max(1, feld.lbound()); i <= feld.ubound(); ++i) {
            const QString c = QLatin1String(buchstabe) + QString::number(i);
            if (feld[i].Frei == 0 && !gelistet.contains(c))
                return ::testing::AssertionFailure() << "live " << qPrintable(c) << " is not listed";
        }
        return ::testing::AssertionSuccess();
    };
    for (auto r : {zaehle(s.Texte, "t"), zaehle(s.Bilder, "b"), zaehle(s.Panoramen, "p"),
                   zaehle(s.Suchmaschinen, "s")}) {
        if (!r)
            return r;
    }
    return ::testing::AssertionSuccess();
}
