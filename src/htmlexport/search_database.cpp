/*
 * Turns the saved pages of the open album into the script "daten.js" and searches such a script
 * without a browser. Writing goes from suchdatenbank, which reads each page file and emits one
 * block of assignments per page, to schreibeSuchdatei, which stores the bytes; between
 * beginneSuchdateiLauf and beendeSuchdateiLauf both work through one shared state, so the text is
 * built once. Searching goes the other way: EintragsLeser cuts the bytes into entries and
 * Treffertest judges each one. The two halves are coupled by the exact line prefixes and field
 * names, so a change to the written lines needs the same change in the reader.
 */
#include "htmlexport/search_database.h"

#include "album/album_files.h"
#include "album/album_model.h"
#include "base/general_helpers.h"
#include "base/message.h"
#include "htmlexport/html_picture_files.h"
#include "htmlexport/html_values.h"
#include "platform/cp1252.h"
#include "platform/record_io.h"
#include "platform/safe_file.h"

#include <QFileInfo>
#include <QSet>

#include <array>
#include <optional>
#include <vector>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// A value for a single-quoted string of the database (the page files hold only what the code
// page holds).
QString wert(const QString &text)
{
    return jsZeichenkette(text);
}

QString dateiname(const QString &pfad)
{
    QString ordner, datei;
    TeilePfad(pfad, ordner, datei);
    return datei;
}

// State of one export run. While aktiv is false the other members are not used. An unset text
// means the database is still to be built, which an empty byte array could not express.
struct Lauf {
    bool aktiv = false;
    std::optional<QByteArray> text;
    // Belongs to text: it is filled by the same single build and is kept so that later folders can
    // still report it.
    QString fehler;
    std::function<void()> zwischendurch;
    std::function<void(const QString &, const QString &)> schreibfehler;
    // Holds the folder strings exactly as they were passed, so two spellings of one folder count
    // as two folders.
    QSet<QString> geschrieben;
};

// The single run state of the program. It has no lock, so everything that reaches it has to stay
// on one thread.
Lauf &lauf()
{
    static Lauf l;
    return l;
}

} // namespace

// Slots without a page, pages without a file and unreadable files are passed over, so the result
// can hold fewer entries than the album has pages. *Fehler must be empty on entry, because only an
// empty string is filled.
QByteArray suchdatenbank(QString *Fehler, const std::function<void()> &Zwischendurch)
{
    QString text = QStringLiteral("var p = new Array(); // Sammlung aller Seiten") + CRLF + CRLF;
    for (qint32 i = 1; i <= Album.Seitenanzahl; ++i) {
        if (!Album.Seiten.contains(i))
            continue;
        const Seiteneintrag e = Album.Seiten[i]; // a copy: events may pass while the file is read
        // No separator is added here, so Verzeichnis has to end with one.
        const QString datei = e.Verzeichnis + e.Datei;
        if (e.Datei.isEmpty() || !ExistFileOrFolder(datei, false))
            continue;
        SeiteTyp seite;
        bool alt = false;
        const LeseErgebnis gelesen = leseSeitenDatei(datei, seite, alt);
        // Called before the result is checked, so a page that could not be read also gives the
        // caller its turn.
        if (Zwischendurch)
            Zwischendurch();
        if (!gelesen.ok()) {
            // A file of another kind is no page: no entry. A damaged page is reported.
            if (gelesen.fehler != LeseFehler::Format && Fehler && Fehler->isEmpty())
                *Fehler = datei + QStringLiteral(": ") + gelesen.beschreibung;
            continue;
        }
        // The names are joined by blanks, which the search treats as separators: "Alter Hafen.jpg"
        // is later searched as the two words "Alter" and "Hafen.jpg".
        QString B;
        if (seite.Bilder.allocated)
            for (qint32 k = 1; k <= seite.Bilder.ubound(); ++k)
                if (!seite.Bilder[k].Frei)
                    B += dateiname(seite.Bilder[k].Datei) + QLatin1Char(' ');
        if (seite.Panoramen.allocated)
            for (qint32 k = 1; k <= seite.Panoramen.ubound(); ++k) {
                const PanoramaTyp &p = seite.Panoramen[k];
                if (p.Frei)
                    continue;
                // Pictures are counted from 1, so the highest index used is kBilder - 1. The cap
                // keeps a larger BildAnzahl from the page file from running past that index.
                const qint32 n = std::min<qint32>(p.BildAnzahl, PanoramaTyp::kBilder - 1);
                for (qint32 j = 1; j <= n; ++j)
                    B += dateiname(p.Bilder[std::size_t(j)].Bilddatei) + QLatin1Char(' ');
            }
        QString K;
        if (seite.Texte.allocated)
            for (qint32 k = 1; k <= seite.Texte.ubound(); ++k)
                if (!seite.Texte[k].Frei)
                    K += seite.Texte[k].Text + QLatin1Char(' ');
        // Line breaks and apostrophes are separators for the search anyway (see istTrenner), so
        // replacing them by blanks leaves the words unchanged: "Rom's" gives "Rom" and "s" either
        // way.
        for (QChar &c : K)
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\''))
                c = QLatin1Char(' ');

        text += QStringLiteral("p[p.length]          = new Eintrag();") + CRLF;
        // The fixed prefix ends in a comma, a separator, so it stays a word of its own and does
        // not grow together with the first keyword.
        text += QStringLiteral("p[p.length-1].kw     = 'MirvoMirvo,") + wert(K) + QStringLiteral("';") + CRLF;
        text += QStringLiteral("p[p.length-1].url    = '") + wert(e.Name) + QStringLiteral(".htm';") + CRLF;
        text += QStringLiteral("p[p.length-1].Bilder = '") + wert(B) + QLatin1Char('\'') + CRLF;
        // Trimming serves only the test; the title is written with its outer blanks. A page with a
        // blank title gets no line, and the reader then leaves that field empty.
        if (!seite.Titel.trimmed().isEmpty())
            text += QStringLiteral("p[p.length-1].title  = '") + wert(seite.Titel) + QStringLiteral("';") + CRLF;
        if (!seite.Beschreibung.trimmed().isEmpty())
            text += QStringLiteral("p[p.length-1].desc = '") + wert(seite.Beschreibung) + QLatin1Char('\'') + CRLF;
        text += CRLF;
    }
    // Eintrag may stand after its first use because JavaScript hoists function declarations. The
    // function splitter is not defined in this text, so the page that loads the script has to
    // provide it. EintragsLeser ignores these lines, since none begins with one of its two
    // prefixes.
    const char *schluss[] = {
        "for (var i=0; i < p.length; i++)",
        "  p[i].kw = splitter(p[i].kw);",
        "function Eintrag(kw, url, title, Bilder, desc)",
        "{",
        "  this.kw     = kw;",
        "  this.url    = url;",
        "  this.title  = title;",
        "  this.Bilder  = Bilder;",
        "  this.desc   = desc;",
        "}",
        "",
        "",
    };
    for (const char *z : schluss)
        text += QLatin1String(z) + CRLF;
    return cp1252::encode(text);
}

// Ordner must end with its separator, because the file name is appended directly. Outside a run
// every call builds the database afresh; inside one the stored text is used and a folder already
// handled returns at once.
void schreibeSuchdatei(const QString &Ordner)
{
    Lauf &l = lauf();
    if (l.aktiv && l.geschrieben.contains(Ordner))
        return;
    QString fehler;
    QByteArray bytes;
    if (l.aktiv) {
        if (!l.text) {
            l.text = suchdatenbank(&l.fehler, l.zwischendurch);
        }
        bytes = *l.text;
        fehler = l.fehler;
        // Noted before the write, so a folder whose write fails is not tried again during the same
        // run.
        l.geschrieben.insert(Ordner);
    } else {
        bytes = suchdatenbank(&fehler);
    }
    const QString ziel = Ordner + QStringLiteral("daten.js");
    QString schreibfehler;
    // A run names the file at its end, with the others it could not write.
    if (!writeFileSafely(ziel, bytes, &schreibfehler)) {
        // In a run with a callback the write failure goes there, and fehler keeps a read error for
        // the message below. Otherwise the write failure replaces the read error, so a single
        // message appears.
        if (l.aktiv && l.schreibfehler)
            l.schreibfehler(ziel, schreibfehler);
        else
            fehler = schreibfehler;
    }
    if (!fehler.isEmpty())
        Meldung(QStringLiteral("Fehler beim generieren der Suchdatei: ") + ziel + QChar(13) + fehler, meldung::Kritisch,
                QStringLiteral("Fehler"));
}

void installiereSuchdateiErzeuger()
{
    setzeSuchdateiErzeuger(&schreibeSuchdatei);
}

void beginneSuchdateiLauf(std::function<void()> Zwischendurch,
                          std::function<void(const QString &Datei, const QString &Grund)> Schreibfehler)
{
    // Starting from a fresh state drops the text and folder list of an earlier run, which would
    // otherwise be taken for current.
    lauf() = Lauf{};
    lauf().aktiv = true;
    lauf().zwischendurch = std::move(Zwischendurch);
    lauf().schreibfehler = std::move(Schreibfehler);
}

void beendeSuchdateiLauf()
{
    // Releases the database bytes and also the two callbacks, so nothing they captured is held
    // beyond the run.
    lauf() = Lauf{};
}

// ---- searching ------------------------------------------------------------------------------

namespace {

// The character each Windows-1252 byte stands for.
const std::array<QChar, 256> &zeichentafel()
{
    // Built once on first use; C++ makes the initialization of a local static thread-safe, so
    // searches on several threads can share the table. It relies on the decoder giving one
    // character for each of the 256 bytes.
    static const std::array<QChar, 256> tafel = [] {
        std::array<QChar, 256> t{};
        char bytes[256];
        for (int b = 0; b < 256; ++b)
            bytes[b] = char(b);
        const QString text = cp1252::decode(bytes, 256);
        for (int b = 0; b < 256; ++b)
            t[std::size_t(b)] = text.at(b);
        return t;
    }();
    return tafel;
}

// What separates the words of a search text and of an entry: white space, commas, semicolons
// and apostrophes.
bool istTrenner(QChar c)
{
    switch (c.unicode()) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case ',':
    case ';':
    case '\'':
        return true;
    default:
        return false;
    }
}

// Calls f(word, position) for each word of the text (the runs between separators), in order,
// until f returns false.
template <typename F>
void fuerJedesWort(QStringView text, F &&f)
{
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && istTrenner(text[i]))
            ++i;
        const qsizetype anfang = i;
        while (i < text.size() && !istTrenner(text[i]))
            ++i;
        if (i > anfang && !f(text.sliced(anfang, i - anfang), anfang))
            return;
    }
}

bool istWortzeichen(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool istLeerraum(char c)
{
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text of a single-quoted string that starts at pos of a line of the database (just after
// the quote), decoded from Windows-1252 with its escapes undone; nothing when it does not end.
std::optional<QString> zeichenkette(QByteArrayView zeile, qsizetype pos)
{
    const char *b = zeile.data();
    const qsizetype n = zeile.size();
    // The closing quote: the first one that no backslash escapes (a \u escape that counts has
    // four hexadecimal digits, never a quote).
    qsizetype ende = pos;
    // A backslash takes the following byte with it, so in a\'b' the quote after the backslash is
    // skipped and the last one closes the string. The test against n keeps a backslash at the very
    // end of the line from stepping past it.
    while (ende < n && b[ende] != '\'')
        ende += (b[ende] == '\\' && ende + 1 < n) ? 2 : 1;
    if (ende >= n)
        return std::nullopt;
    const std::array<QChar, 256> &tafel = zeichentafel();
    // The cast to uchar matters: where char is signed, a byte above 127 would give a negative
    // value and index outside the table.
    const auto zeichen = [&](qsizetype i) { return tafel[uchar(b[i])]; };
    // An escape gives one character for two or more bytes, so the result never needs more room
    // than the raw text. The unused rest is cut off at the end: the four bytes a\'b leave three
    // characters.
    QString t(ende - pos, Qt::Uninitialized);
    QChar *aus = t.data();
    qsizetype k = 0;
    for (qsizetype i = pos; i < ende; ++i) {
        if (b[i] != '\\') {
            aus[k++] = zeichen(i);
            continue;
        }
        // Stepping ahead stays before ende, because the scan above never lets the closing quote
        // directly follow a backslash that begins an escape.
        const QChar z = zeichen(++i);
        switch (z.unicode()) {
        case 'r':
            aus[k++] = QLatin1Char('\r');
            break;
        case 'n':
            aus[k++] = QLatin1Char('\n');
            break;
        case 'u':
            if (i + 4 < n) {
                const QChar ziffern[4] = {zeichen(i + 1), zeichen(i + 2), zeichen(i + 3), zeichen(i + 4)};
                bool ok = false;
                const ushort u = QString(ziffern, 4).toUShort(&ok, 16);
                if (ok) {
                    aus[k++] = QChar(u);
                    i += 4;
                    break;
                }
            }
            // Reached when four hexadecimal digits do not follow: the u is kept as a plain letter
            // and the characters after it are read normally.
            aus[k++] = z;
            break;
        default:
            aus[k++] = z;
        }
    }
    t.truncate(k);
    return t;
}

bool sollAufhoeren(const std::atomic<bool> *Abbruch)
{
    // No flag means the work cannot be cancelled. Relaxed order is enough, since the flag only
    // says "stop" and no other data is read on the strength of it.
    return Abbruch && Abbruch->load(std::memory_order_relaxed);
}

// Goes through the entries of a database one at a time: only the lines of an entry are decoded,
// any other line is passed over unread, and no more than kGroessteSuchEintraege entries are read.
class EintragsLeser {
public:
    // Only a view of the bytes and a pointer to the flag are kept, so both must outlive the
    // reader.
    EintragsLeser(QByteArrayView daten, const std::atomic<bool> *abbruch)
        : m_daten(daten)
        , m_abbruch(abbruch)
    {
    }

    // The next entry in e; false at the end of the database (or when stopped).
    bool naechster(SuchEintrag &e)
    {
        // The callers move e into their lists and pass it in again, so it has to be made fresh
        // before fields are filled; a field without a line would otherwise hold leftovers.
        e = SuchEintrag{};
        // An entry ends only where the next one begins, so that line is already consumed when e is
        // returned. m_offen carries this over: the next call starts inside an entry without having
        // seen its first line.
        bool hat = m_offen;
        m_offen = false;
        while (m_anfang < m_daten.size()) {
            if (sollAufhoeren(m_abbruch))
                return false;
            qsizetype ende = m_daten.indexOf('\n', m_anfang);
            if (ende < 0)
                ende = m_daten.size();
            QByteArrayView zeile = m_daten.sliced(m_anfang, ende - m_anfang);
            m_anfang = ende + 1;
            if (zeile.endsWith('\r'))
                zeile.chop(1);
            // The closing bracket right after "length" tells an entry's first line from its field
            // lines, which go on with "-1]".
            if (zeile.startsWith("p[p.length]")) {
                if (zeile.contains(QByteArrayView("new Eintrag"))) {
                    if (m_gelesen >= kGroessteSuchEintraege) {
                        // Moving to the end makes later calls return false, while the entry being
                        // collected is still handed out below.
                        m_anfang = m_daten.size();
                        break;
                    }
                    ++m_gelesen;
                    if (hat) {
                        m_offen = true; // this line begins the entry after e
                        return true;
                    }
                    hat = true;
                }
                continue;
            }
            if (hat)
                feld(zeile, e);
        }
        // The last entry has no following line to end it and is delivered here. After a cancel it
        // is withheld.
        return hat && !sollAufhoeren(m_abbruch);
    }

private:
    // A line "p[p.length-1].<name> = '<value>'": the value goes to the field of that name.
    static void feld(QByteArrayView zeile, SuchEintrag &e)
    {
        // For example, p[p.length-1].kw     = 'MirvoMirvo,Rom'; gives the name "kw", skips the
        // blanks around the equals sign and stores MirvoMirvo,Rom. What follows the closing quote
        // is not looked at, so lines with and without a semicolon both work.
        static constexpr QByteArrayView kopf("p[p.length-1].");
        if (!zeile.startsWith(kopf))
            return;
        qsizetype i = kopf.size();
        const qsizetype nameAnfang = i;
        while (i < zeile.size() && istWortzeichen(zeile[i]))
            ++i;
        const QByteArrayView name = zeile.sliced(nameAnfang, i - nameAnfang);
        if (name.isEmpty())
            return;
        while (i < zeile.size() && istLeerraum(zeile[i]))
            ++i;
        if (i >= zeile.size() || zeile[i] != '=')
            return;
        ++i;
        while (i < zeile.size() && istLeerraum(zeile[i]))
            ++i;
        if (i >= zeile.size() || zeile[i] != '\'')
            return;
        QString *ziel = nullptr;
        if (name == "kw")
            ziel = &e.kw;
        else if (name == "url")
            ziel = &e.url;
        else if (name == "Bilder")
            ziel = &e.bilder;
        else if (name == "title")
            ziel = &e.title;
        else if (name == "desc")
            ziel = &e.desc;
        if (!ziel)
            return;
        // A string without a closing quote leaves the field as it was. If a field occurs twice in
        // an entry, the later value wins.
        if (std::optional<QString> w = zeichenkette(zeile, i + 1))
            *ziel = std::move(*w);
    }

    QByteArrayView m_daten;
    const std::atomic<bool> *m_abbruch;
    qsizetype m_anfang = 0;
    qsizetype m_gelesen = 0;
    bool m_offen = false;
};

// Whether an entry is found for the terms. The words of its fields are looked at where they
// stand, one after the other, and the look ends as soon as the answer is known.
class Treffertest {
public:
    // The terms are split by the same rule as the fields, so a term never contains a separator
    // that no word could match.
    Treffertest(const QString &text, const SuchOptionen &optionen)
        : m_begriffe(suchbegriffe(text))
        , m_optionen(optionen)
        , m_fall(optionen.grossKlein ? Qt::CaseSensitive : Qt::CaseInsensitive)
    {
    }

    // Callers check this first. Without terms, passt would accept every entry for Und and for
    // Nicht, because zero hits equal zero terms.
    bool leer() const { return m_begriffe.isEmpty(); }

    // Hits are counted across the searched fields together: for Und, one term may be found in the
    // keywords and another in the file name. After a cancel the answer means nothing, and the
    // caller has to check the flag itself.
    bool passt(const SuchEintrag &e, const std::atomic<bool> *abbruch)
    {
        // The object is reused for many entries, so marks and count start again for each one.
        m_gefunden.assign(std::size_t(m_begriffe.size()), false);
        m_treffer = 0;
        // Gives false when the answer is settled or the search was stopped, which ends the chain
        // of text fields below early.
        const auto durchsuche = [&](const QString &f) { return !fertig() && woerter(f, abbruch); };
        if (m_optionen.inText && durchsuche(e.kw) && durchsuche(e.title))
            durchsuche(e.desc);
        if (m_optionen.inBildern)
            durchsuche(e.bilder);
        if (m_optionen.inName)
            durchsuche(e.url);
        switch (m_optionen.art) {
        case SuchOptionen::Art::Und:
            return m_treffer == m_begriffe.size();
        case SuchOptionen::Art::Oder:
            return m_treffer > 0;
        case SuchOptionen::Art::Nicht:
            return m_treffer == 0;
        }
        return false;
    }

private:
    // The answer cannot change any more: every term was found, or one was where one is enough.
    bool fertig() const
    {
        // For Oder one hit already decides for the entry, for Nicht against it; only Und has to go
        // on until all terms are found.
        return m_treffer == m_begriffe.size() || (m_treffer > 0 && m_optionen.art != SuchOptionen::Art::Und);
    }

    // With the term "see" and letter case ignored, wortanfang alone accepts "Seeufer" but not
    // "Bodensee", wortende alone the reverse, both together only "See", and neither accepts all
    // three.
    bool trifft(QStringView wort, const QString &begriff) const
    {
        if (m_optionen.wortanfang && m_optionen.wortende)
            return wort.compare(begriff, m_fall) == 0;
        if (m_optionen.wortanfang)
            return wort.startsWith(begriff, m_fall);
        if (m_optionen.wortende)
            return wort.endsWith(begriff, m_fall);
        return wort.contains(begriff, m_fall);
    }

    // Marks the terms that a word of the field matches; false when stopped.
    bool woerter(const QString &feld, const std::atomic<bool> *abbruch)
    {
        bool gestoppt = false;
        // The flag is read at the first word and then again once at least 65536 characters have
        // gone by, so long fields stay cancellable without an atomic read for each word.
        qsizetype naechsterBlick = 0;
        fuerJedesWort(feld, [&](QStringView wort, qsizetype anfang) {
            if (anfang >= naechsterBlick) {
                if (sollAufhoeren(abbruch)) {
                    gestoppt = true;
                    return false;
                }
                naechsterBlick = anfang + 65536;
            }
            // One word may satisfy several terms, and a term typed twice is marked twice, so the
            // count can still reach the number of terms. Terms already found are skipped and not
            // counted again.
            for (qsizetype b = 0; b < m_begriffe.size(); ++b)
                if (!m_gefunden[std::size_t(b)] && trifft(wort, m_begriffe.at(b))) {
                    m_gefunden[std::size_t(b)] = true;
                    ++m_treffer;
                }
            return !fertig();
        });
        return !gestoppt;
    }

    QStringList m_begriffe;
    SuchOptionen m_optionen;
    Qt::CaseSensitivity m_fall;
    std::vector<bool> m_gefunden;
    qsizetype m_treffer = 0;
};

} // namespace

QList<SuchEintrag> leseSuchdatenbank(const QByteArray &Daten)
{
    QList<SuchEintrag> liste;
    EintragsLeser leser(Daten, nullptr);
    SuchEintrag e;
    while (leser.naechster(e))
        liste.push_back(std::move(e));
    return liste;
}

bool leseSuchdatenbankDatei(const QString &Datei, QList<SuchEintrag> &Eintraege, QString *Fehler)
{
    QByteArray daten;
    if (!recordfile::readAll(Datei, daten, Fehler, kGroessteSuchdatenbank))
        return false;
    // Reached only after a successful read, so on failure the caller's list stays unchanged.
    Eintraege = leseSuchdatenbank(daten);
    return true;
}

QStringList suchbegriffe(const QString &Text)
{
    QStringList begriffe;
    fuerJedesWort(Text, [&](QStringView wort, qsizetype) {
        begriffe << wort.toString();
        return true;
    });
    return begriffe;
}

// An empty result can mean that Text held no terms as well as that nothing matched.
QList<qsizetype> suche(const QList<SuchEintrag> &Eintraege, const QString &Text, const SuchOptionen &Optionen)
{
    QList<qsizetype> gefunden;
    Treffertest test(Text, Optionen);
    if (test.leer())
        return gefunden;
    for (qsizetype i = 0; i < Eintraege.size(); ++i)
        if (test.passt(Eintraege.at(i), nullptr))
            gefunden << i;
    return gefunden;
}

QList<SuchEintrag> sucheInSuchdatenbank(const QByteArray &Daten, const QString &Text, const SuchOptionen &Optionen,
                                        const std::atomic<bool> *Abbruch)
{
    QList<SuchEintrag> gefunden;
    Treffertest test(Text, Optionen);
    if (test.leer())
        return gefunden;
    EintragsLeser leser(Daten, Abbruch);
    SuchEintrag e;
    while (leser.naechster(e)) {
        if (!test.passt(e, Abbruch))
            continue;
        // A test cut short may have counted no hits, which for Nicht looks like a match. Checking
        // the flag before storing keeps such an entry out of the list.
        if (sollAufhoeren(Abbruch))
            break;
        // The test is over, so the two fields are dropped before the move and the list does not
        // hold the keywords of every hit in memory.
        e.kw.clear();
        e.bilder.clear();
        gefunden.push_back(std::move(e));
    }
    return gefunden;
}
