#include "htmlexport/search_database.h"

#include "album/album_files.h"
#include "album/album_model.h"
#include "base/general_helpers.h"
#include "base/meldung.h"
#include "htmlexport/html_values.h"
#include "platform/cp1252.h"
#include "platform/record_io.h"
#include "platform/safe_file.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <optional>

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

struct Lauf {
    bool aktiv = false;
    std::optional<QByteArray> text;
    QString fehler;
    std::function<void()> zwischendurch;
    QSet<QString> geschrieben;
};

Lauf &lauf()
{
    static Lauf l;
    return l;
}

} // namespace

QByteArray suchdatenbank(QString *Fehler, const std::function<void()> &Zwischendurch)
{
    QString text = QStringLiteral("var p = new Array(); // Sammlung aller Seiten") + CRLF + CRLF;
    for (qint32 i = 1; i <= Album.Seitenanzahl; ++i) {
        if (!Album.Seiten.contains(i))
            continue;
        const Seiteneintrag e = Album.Seiten[i]; // a copy: events may pass while the file is read
        const QString datei = e.Verzeichnis + e.Datei;
        if (e.Datei.isEmpty() || !ExistFileOrFolder(datei, false))
            continue;
        SeiteTyp seite;
        bool alt = false;
        const LeseErgebnis gelesen = leseSeitenDatei(datei, seite, alt);
        if (Zwischendurch)
            Zwischendurch();
        if (!gelesen.ok()) {
            // A file of another kind is no page: no entry. A damaged page is reported.
            if (gelesen.fehler != LeseFehler::Format && Fehler && Fehler->isEmpty())
                *Fehler = datei + QStringLiteral(": ") + gelesen.beschreibung;
            continue;
        }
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
                const qint32 n = std::min<qint32>(p.BildAnzahl, PanoramaTyp::kBilder - 1);
                for (qint32 j = 1; j <= n; ++j)
                    B += dateiname(p.Bilder[std::size_t(j)].Bilddatei) + QLatin1Char(' ');
            }
        QString K;
        if (seite.Texte.allocated)
            for (qint32 k = 1; k <= seite.Texte.ubound(); ++k)
                if (!seite.Texte[k].Frei)
                    K += seite.Texte[k].Text + QLatin1Char(' ');
        for (QChar &c : K)
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\''))
                c = QLatin1Char(' ');

        text += QStringLiteral("p[p.length]          = new Eintrag();") + CRLF;
        text += QStringLiteral("p[p.length-1].kw     = 'MirvoMirvo,") + wert(K) + QStringLiteral("';") + CRLF;
        text += QStringLiteral("p[p.length-1].url    = '") + wert(e.Name) + QStringLiteral(".htm';") + CRLF;
        text += QStringLiteral("p[p.length-1].Bilder = '") + wert(B) + QLatin1Char('\'') + CRLF;
        if (!seite.Titel.trimmed().isEmpty())
            text += QStringLiteral("p[p.length-1].title  = '") + wert(seite.Titel) + QStringLiteral("';") + CRLF;
        if (!seite.Beschreibung.trimmed().isEmpty())
            text += QStringLiteral("p[p.length-1].desc = '") + wert(seite.Beschreibung) + QLatin1Char('\'') + CRLF;
        text += CRLF;
    }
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
        l.geschrieben.insert(Ordner);
    } else {
        bytes = suchdatenbank(&fehler);
    }
    const QString ziel = Ordner + QStringLiteral("daten.js");
    QString schreibfehler;
    if (!writeFileSafely(ziel, bytes, &schreibfehler))
        fehler = schreibfehler;
    if (!fehler.isEmpty())
        Meldung(QStringLiteral("Fehler beim generieren der Suchdatei: ") + ziel + QChar(13) + fehler, meldung::Kritisch,
                QStringLiteral("Fehler"));
}

void installiereSuchdateiErzeuger()
{
    setzeSuchdateiErzeuger(&schreibeSuchdatei);
}

void beginneSuchdateiLauf(std::function<void()> Zwischendurch)
{
    lauf() = Lauf{};
    lauf().aktiv = true;
    lauf().zwischendurch = std::move(Zwischendurch);
}

void beendeSuchdateiLauf()
{
    lauf() = Lauf{};
}

// ---- searching ------------------------------------------------------------------------------

namespace {

// The text of a single-quoted string that starts at pos (just after the quote); escapes undone.
std::optional<QString> zeichenkette(const QString &zeile, qsizetype pos)
{
    QString t;
    for (qsizetype i = pos; i < zeile.size(); ++i) {
        const QChar c = zeile.at(i);
        if (c == QLatin1Char('\''))
            return t;
        if (c != QLatin1Char('\\') || i + 1 >= zeile.size()) {
            t += c;
            continue;
        }
        const QChar n = zeile.at(++i);
        switch (n.unicode()) {
        case 'r':
            t += QLatin1Char('\r');
            break;
        case 'n':
            t += QLatin1Char('\n');
            break;
        case 'u':
            if (i + 4 < zeile.size()) {
                bool ok = false;
                const ushort u = zeile.mid(i + 1, 4).toUShort(&ok, 16);
                if (ok) {
                    t += QChar(u);
                    i += 4;
                    break;
                }
            }
            t += n;
            break;
        default:
            t += n;
        }
    }
    return std::nullopt;
}

} // namespace

QList<SuchEintrag> leseSuchdatenbank(const QByteArray &Daten)
{
    static const QRegularExpression feld(QStringLiteral("^p\\[p\\.length-1\\]\\.(\\w+)\\s*=\\s*'"));
    QList<SuchEintrag> liste;
    const QByteArrayView daten(Daten);
    qsizetype anfang = 0;
    while (anfang < daten.size()) {
        qsizetype ende = daten.indexOf('\n', anfang);
        if (ende < 0)
            ende = daten.size();
        QByteArrayView zeile = daten.sliced(anfang, ende - anfang);
        anfang = ende + 1;
        if (zeile.endsWith('\r'))
            zeile.chop(1);
        // Only the lines of an entry are decoded; any other line is passed over unread.
        if (zeile.startsWith("p[p.length]")) {
            if (zeile.contains(QByteArrayView("new Eintrag"))) {
                if (liste.size() >= kGroessteSuchEintraege)
                    break;
                liste.push_back({});
            }
            continue;
        }
        if (liste.isEmpty() || !zeile.startsWith("p[p.length-1]."))
            continue;
        const QString text = cp1252::decode(zeile.data(), zeile.size());
        const QRegularExpressionMatch m = feld.match(text);
        if (!m.hasMatch())
            continue;
        const std::optional<QString> w = zeichenkette(text, m.capturedEnd());
        if (!w)
            continue;
        SuchEintrag &e = liste.last();
        const QString name = m.captured(1);
        if (name == QLatin1String("kw"))
            e.kw = *w;
        else if (name == QLatin1String("url"))
            e.url = *w;
        else if (name == QLatin1String("Bilder"))
            e.bilder = *w;
        else if (name == QLatin1String("title"))
            e.title = *w;
        else if (name == QLatin1String("desc"))
            e.desc = *w;
    }
    return liste;
}

bool leseSuchdatenbankDatei(const QString &Datei, QList<SuchEintrag> &Eintraege, QString *Fehler)
{
    QByteArray daten;
    if (!recordfile::readAll(Datei, daten, Fehler, kGroessteSuchdatenbank))
        return false;
    Eintraege = leseSuchdatenbank(daten);
    return true;
}

QStringList suchbegriffe(const QString &Text)
{
    static const QRegularExpression trenner(QStringLiteral("[\\s,;']+"));
    return Text.split(trenner, Qt::SkipEmptyParts);
}

QList<qsizetype> suche(const QList<SuchEintrag> &Eintraege, const QString &Text, const SuchOptionen &Optionen)
{
    const Qt::CaseSensitivity fall = Optionen.grossKlein ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QStringList begriffe = suchbegriffe(Text);
    QList<qsizetype> gefunden;
    if (begriffe.isEmpty())
        return gefunden;
    auto passt = [&](const QString &wort, const QString &begriff) {
        if (Optionen.wortanfang && Optionen.wortende)
            return wort.compare(begriff, fall) == 0;
        if (Optionen.wortanfang)
            return wort.startsWith(begriff, fall);
        if (Optionen.wortende)
            return wort.endsWith(begriff, fall);
        return wort.contains(begriff, fall);
    };
    for (qsizetype i = 0; i < Eintraege.size(); ++i) {
        const SuchEintrag &e = Eintraege.at(i);
        QStringList woerter;
        if (Optionen.inText)
            woerter << suchbegriffe(e.kw) << suchbegriffe(e.title) << suchbegriffe(e.desc);
        if (Optionen.inBildern)
            woerter << suchbegriffe(e.bilder);
        if (Optionen.inName)
            woerter << suchbegriffe(e.url);
        int treffer = 0;
        for (const QString &b : begriffe)
            for (const QString &w : woerter)
                if (passt(w, b)) {
                    ++treffer;
                    break;
                }
        bool nimm = false;
        switch (Optionen.art) {
        case SuchOptionen::Art::Und:
            nimm = treffer == begriffe.size();
            break;
        case SuchOptionen::Art::Oder:
            nimm = treffer > 0;
            break;
        case SuchOptionen::Art::Nicht:
            nimm = treffer == 0;
            break;
        }
        if (nimm)
            gefunden << i;
    }
    return gefunden;
}
