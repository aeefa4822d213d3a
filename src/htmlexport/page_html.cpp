#include "htmlexport/page_html.h"

#include "album/album_files.h"
#include "album/album_model.h"
#include "htmlexport/html_links.h"
#include "htmlexport/html_music.h"
#include "htmlexport/html_picture_files.h"
#include "htmlexport/html_values.h"
#include "elements/core/panorama_binding.h"
#include "elements/core/stacking_list.h"
#include "picture/frame_effect_strings.h"
#include "platform/cp1252.h"
#include "platform/safe_file.h"
#include "platform/system_error.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"

#include <QChar>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QLatin1String CRLF("\r\n");
const QLatin1Char Q('"');

QString zahl(qint64 n)
{
    return QString::number(n);
}

// The div that places an element: "<div style="position:absolute; top:T...">" and CR LF.
QString positionsDiv(qint32 top, qint32 left, const QString &breite, qint32 hoehe)
{
    return QStringLiteral("<div style=") + Q + QStringLiteral("position:absolute; top:") + zahl(top)
        + QStringLiteral("px; left:") + zahl(left) + QStringLiteral("px; width:") + breite
        + QStringLiteral("px; height:") + zahl(hoehe) + QStringLiteral("px") + Q + QLatin1Char('>') + CRLF;
}

// The paragraph around a text or a plain picture: without the browser's default margin, so the
// element stands where it was placed, as effect pictures and panoramas do.
QString absatzAuf()
{
    return QStringLiteral("<p style=") + Q + QStringLiteral("margin:0") + Q + QLatin1Char('>');
}

// The target attribute of a link by the element's LinkZiel field.
QString zielAttribut(qint32 linkZiel)
{
    if (linkZiel == 1)
        return QStringLiteral(" Target=") + Q + QStringLiteral("_top") + Q;
    if (linkZiel == 2)
        return QStringLiteral(" Target=") + Q + QStringLiteral("_blank") + Q;
    return {};
}

// The working state of one page while its HTML is written.
struct Lauf {
    QString dateiname; // as the caller gave it, for the messages
    QString pfad;      // the HTML file, with '/'
    QString ordner;    // the page's folder, ending with '/'
    int seite = 0;
    // The files the page refers to go into the record of the run, or of this page alone.
    HtmlSchreibprotokoll *protokoll = nullptr;
    // The gathering of the run the page is written for (html_gathering.h); nullptr for a page
    // written on its own.
    HtmlSammlung *sammlung() const { return protokoll->sammlung; }

    QStringList bloecke; // the element blocks by stacking position; entry 0 is never printed
    QString tagestippScript;
    QString suchkopf;
    QString bodyTag;
    QString linkAuf;
    QString linkZu;
    bool hatApplet = false; // a block holds an applet: the page plays it with the effect script
    bool abgebrochen = false; // the run was cancelled within the page: it is not written

    bool fehlerOffen = false;
    QString fehler;

    SeiteTyp &page() { return Seitendaten[seite]; }

    // The error of a file reference: none when the run's gathering noted the file instead.
    void setzeDateiFehler(const QString &beschreibung)
    {
        if (!beschreibung.isEmpty())
            setzeFehler(beschreibung);
    }
    // Errors wait for the next checkpoint, which names each of them once.
    void setzeFehler(const QString &beschreibung)
    {
        fehlerOffen = true;
        if (!fehler.split(QChar(13)).contains(beschreibung))
            fehler += (fehler.isEmpty() ? QString() : QString(QChar(13))) + beschreibung;
    }
    // A file of the page that could not be copied (to ziel): a run names it at its end, unless a
    // later page makes that copy after all.
    void setzeKopierFehler(const QString &datei, const QString &beschreibung, const QString &ziel = {})
    {
        if (sammlung())
            sammlung()->notiereGescheiterteKopie(datei, beschreibung, ziel);
        else
            setzeFehler(beschreibung);
    }
    void kopieGelungen(const QString &datei, const QString &ziel)
    {
        if (sammlung())
            sammlung()->notiereKopie(datei, ziel);
    }
    // The page's own file could not be written: a run names it at its end, with the other files
    // it could not write, instead of a message for each page.
    void setzeSchreibfehler(const QString &grund)
    {
        if (sammlung())
            sammlung()->notiereSchreibfehler(pfad, grund);
        else
            setzeFehler(grund);
    }
    void loescheFehler()
    {
        fehlerOffen = false;
        fehler.clear();
    }
    // Reports the pending error, if any, and clears it.
    void pruefpunkt()
    {
        if (!fehlerOffen)
            return;
        const QChar cr(13);
        Meldung(QStringLiteral("Fehler beim generieren der HTML Datei: ") + cr + dateiname + cr + fehler, meldung::NurOk, QString());
        loescheFehler();
    }

    // Stores a finished block at stacking position ebene.
    bool speichere(qint32 ebene, const QString &block)
    {
        if (ebene < 0 || ebene >= bloecke.size()) {
            setzeFehler(QStringLiteral("Index außerhalb des gültigen Bereichs"));
            return false;
        }
        bloecke[ebene] = block;
        return true;
    }

    // A file of the program folder copied into the page's folder unless the folder holds one; a
    // symbolic link of that name is replaced by the copy.
    void kopiereProgrammdatei(const QString &name)
    {
        const QString ziel = ordner + name;
        const QFileInfo da(ziel);
        if (da.exists() && !da.isSymLink())
            return;
        QString f;
        if (!kopiereDateiSicher(AppPfad + name, ziel, f))
            setzeKopierFehler(AppPfad + name, f, ziel);
        else
            kopieGelungen(AppPfad + name, ziel);
    }

    // A file of the program folder copied into the page's folder unless the folder holds the
    // same bytes already: a page written by this program brings its own version of the file.
    void aktualisiereProgrammdatei(const QString &name)
    {
        const QString quelle = AppPfad + name;
        const QString ziel = ordner + name;
        // Within a run the file is compared once, by the first page that needs it.
        if (sammlung() && sammlung()->programmdateiAktuell(ziel))
            return;
        if (istEchteDatei(ziel) && gleicherInhalt(quelle, ziel)) {
            if (sammlung())
                sammlung()->merkeProgrammdateiAktuell(ziel);
            return;
        }
        QString f;
        if (!kopiereDateiSicher(quelle, ziel, f)) {
            setzeKopierFehler(quelle, f, ziel);
        } else {
            kopieGelungen(quelle, ziel);
            if (sammlung())
                sammlung()->merkeProgrammdateiAktuell(ziel);
        }
    }

    // The reference of a file of the frame (background, sound, button pictures).
    std::optional<QString> rahmenRef(const QString &quelle, const QString &element, HtmlDateiArt art)
    {
        QString f;
        const HtmlElementKontext kontext(sammlung(), element, art);
        std::optional<QString> r = HtmlDateiPfad({.quelle = quelle, .ziel = pfad}, *protokoll, &f);
        if (!r)
            setzeDateiFehler(f);
        return r;
    }

    // The href of a page link of the frame ("<vor>", "<zurück>", "<inhalt>"); these never fail.
    QString seitenLink(const QString &platzhalter)
    {
        return LinkZiel(platzhalter, pfad, seite, 0, 0, 0, 0, 0, *protokoll).value_or(QString());
    }

    // The href of the link of the element named element (for example "Bild 2"); std::nullopt
    // when its file cannot be copied or is left out (f says why, or the run noted it).
    std::optional<QString> linkRef(const QString &element, const QString &link, int index, qint32 b, qint32 h,
                                   qint32 ob, qint32 oh, QString &f)
    {
        const HtmlElementKontext kontext(sammlung(), QStringLiteral("Link von ") + element, HtmlDateiArt::Verweis);
        return LinkZiel(link, pfad, seite, index, b, h, ob, oh, *protokoll, &f);
    }

    // Sets the link opening and closing for an element's link. A link whose file cannot be
    // copied gives no link at all.
    void setzeLink(const QString &element, const QString &link, qint32 linkZiel, int index, qint32 b, qint32 h,
                   qint32 ob, qint32 oh)
    {
        linkAuf.clear();
        linkZu.clear();
        if (link.isEmpty())
            return;
        QString f;
        const std::optional<QString> ziel = linkRef(element, link, index, b, h, ob, oh, f);
        if (!ziel) {
            setzeDateiFehler(f);
            return;
        }
        linkAuf = QStringLiteral("<a href=") + Q + htmlAttributwert(*ziel) + Q + zielAttribut(linkZiel) + QLatin1Char('>');
        linkZu = QStringLiteral("</a>");
    }
};

// ---- texts -------------------------------------------------------------------------------------

void textBlock(Lauf &l, int i)
{
    TextTyp &t = l.page().Texte[i];
    const SchriftFormat &s = t.Schrift;

    QString span = QStringLiteral("<span style=") + Q + QStringLiteral("Color:#") + HtmlFarbe(s.Farbe)
        + QStringLiteral("; ");
    if (s.Fett)
        span += QStringLiteral("font-weight:bold; ");
    if (s.Kursiv)
        span += QStringLiteral("font-style:italic; ");
    if (s.Unterstrichen)
        span += QStringLiteral("text-decoration:underline; ");
    span += QStringLiteral(" font-size:") + zahl(s.Groesse) + QStringLiteral("pt; ") + QStringLiteral("font-family:")
        + htmlAttributwert(s.Name) + QLatin1Char(';') + Q + QLatin1Char('>');

    l.setzeLink(QStringLiteral("Text ") + zahl(i), t.Link, t.LinkZiel, 0, 0, 0, 0, 0);

    if (t.Tagestipp != 0) {
        QString liste = t.Tippliste();
        liste.remove(QLatin1Char('\n'));
        liste.remove(QLatin1Char('\r'));
        QStringList teile;
        qint32 anzahl = 0;
        if (!liste.isEmpty())
            SplitByChars(teile, anzahl, liste, QStringLiteral(";"));
        const QString n = zahl(i);
        l.tagestippScript += CRLF + QStringLiteral("var msg") + n + QStringLiteral(" = new Array();");
        for (qint32 j = 0; j <= 30 && j < anzahl; ++j) {
            l.tagestippScript += CRLF + QStringLiteral("msg") + n + QLatin1Char('[') + zahl(j + 1)
                + QStringLiteral("] = ") + Q + jsZeichenkette(teile.at(j)) + Q + QLatin1Char(';');
        }
        l.tagestippScript += CRLF + QStringLiteral("function Tip") + n + QStringLiteral("_des_Tages() {document.write(msg")
            + n + QStringLiteral("[today]);}");
    }

    if (t.Anzeigetext().isEmpty())
        t.Anzeigetext() = t.Text;

    QString innen;
    const QString aufruf = QStringLiteral("<script>Tip") + zahl(i) + QStringLiteral("_des_Tages();</script>");
    if (t.Tagestipp == 0)
        innen = QStringLiteral("<nobr>") + TextZuHtml(t.Anzeigetext()) + QStringLiteral("</nobr>");
    else if (t.Tagestipp == 1)
        innen = QStringLiteral("<nobr>") + aufruf + QStringLiteral("</nobr>");
    else
        innen = aufruf;

    const QString breite = QString::number(double(t.Width) * 1.2, 'g', 15);
    const QString block = span + positionsDiv(t.Top, t.Left, breite, t.Height) + absatzAuf() + l.linkAuf
        + innen + l.linkZu + QStringLiteral("</p>") + CRLF + QStringLiteral("</div>") + QStringLiteral("</span>") + CRLF;
    l.speichere(t.Ebene, block);
}

// ---- pictures ----------------------------------------------------------------------------------

QString param(const QString &name, const QString &wert, bool mitZeilenende = true)
{
    return QStringLiteral("<PARAM NAME=") + name + QStringLiteral(" VALUE=") + Q + htmlAttributwert(wert) + Q
        + QLatin1Char('>') + (mitZeilenende ? QString(CRLF) : QString());
}

// The applet that plays the picture's live effect; empty when its effect has none.
QString appletKlasse(const BildTyp &b)
{
    const QString name = frameEffectFields(b.Effektstring()).at(0).toLower();
    if (name == QLatin1String("lake"))
        return QStringLiteral("mmlake.class");
    if (name == QLatin1String("rain") || name == QLatin1String("snow"))
        return QStringLiteral("mmrain.class");
    if (name == QLatin1String("pano"))
        return QStringLiteral("mmpano.class");
    return {};
}

// What the page written to pfad asks for the file of picture b: shown at its size with its
// frame, and with its effect where an applet plays it.
HtmlDateiAnfrage bildAnfrage(const BildTyp &b, const QString &pfad)
{
    return {.quelle = b.Datei,
            .ziel = pfad,
            .verkleinern = Album.HTMLverkleinern != 0,
            .breite = b.Width,
            .hoehe = b.Height,
            .originalBreite = b.OriginalBreite,
            .originalHoehe = b.OriginalHoehe,
            .rahmen = b.Rahmenstring(),
            .effekt = appletKlasse(b).isEmpty() ? QString() : b.Effektstring()};
}

// The pictures of a panorama that the page lists: those up to its count, within the record's.
qint32 letztesPanoramabild(const PanoramaTyp &p)
{
    return std::min<qint32>(p.BildAnzahl, PanoramaTyp::kBilder - 1);
}

HtmlDateiAnfrage panoramabildAnfrage(const PanoramaBildTyp &b, const QString &pfad)
{
    return {.quelle = b.Bilddatei, .ziel = pfad, .verkleinern = Album.HTMLverkleinern != 0};
}

// A picture with a live effect played by an applet; false when its effect has no applet.
bool effektBlock(Lauf &l, int i)
{
    BildTyp &b = l.page().Bilder[i];
    const QStringList effekt = frameEffectFields(b.Effektstring());
    const QStringList rahmen = frameFields(b.Rahmenstring());
    const QString name = effekt.at(0).toLower();

    const QString klasse = appletKlasse(b);
    if (klasse.isEmpty())
        return false;

    QString params = param(QStringLiteral("speed"), effekt.at(1));
    const bool regen = klasse == QLatin1String("mmrain.class");
    if (regen && name == QLatin1String("snow"))
        params += param(QStringLiteral("snowmodus"), QStringLiteral("1"));
    if (HatRahmen(b.Rahmenstring()))
        params += param(QStringLiteral("rahmenbreite"), rahmen.at(0));
    if (regen) {
        const std::optional<qint32> n =
            regenAnzahl(effekt.at(0) == QLatin1String("Snow"), zahlAmAnfang(effekt.at(2)), b.Width, b.Height);
        if (n)
            params += param(QStringLiteral("anzahl"), zahl(*n));
        else
            l.setzeFehler(QStringLiteral("Überlauf"));
    } else if (name == QLatin1String("pano")) {
        params += param(QStringLiteral("anzahl"), effekt.at(2));
    }
    if (!b.Link.isEmpty()) {
        QString f;
        const std::optional<QString> url = l.linkRef(QStringLiteral("Bild ") + zahl(i), b.Link, i, b.Width, b.Height,
                                                     b.OriginalBreite, b.OriginalHoehe, f);
        if (url)
            params += param(QStringLiteral("URL"), *url);
        else
            l.setzeDateiFehler(f);
        QString ziel = QStringLiteral("_self");
        if (b.LinkZiel == 1)
            ziel = QStringLiteral("_top");
        else if (b.LinkZiel == 2)
            ziel = QStringLiteral("_blank");
        params += param(QStringLiteral("target"), ziel);
    }
    QString f;
    std::optional<QString> bild;
    {
        const HtmlElementKontext kontext(l.sammlung(), QStringLiteral("Bild ") + zahl(i), HtmlDateiArt::Bild);
        bild = HtmlDateiPfad(bildAnfrage(b, l.pfad), *l.protokoll, &f);
    }
    if (bild)
        params += param(QStringLiteral("picture"), *bild, false);
    else
        l.setzeDateiFehler(f);

    const QString block = positionsDiv(b.Top, b.Left, zahl(b.Width), b.Height) + QStringLiteral("<applet CODE=") + Q
        + klasse + Q + QStringLiteral(" width=") + zahl(b.Width) + QLatin1Char(' ') + QStringLiteral("height=")
        + zahl(b.Height) + QLatin1Char('>') + CRLF + params + CRLF + QStringLiteral("</applet>")
        + QStringLiteral("</div>") + CRLF;
    if (l.speichere(b.Ebene, block))
        l.hatApplet = true;
    return true;
}

// A plain picture, with its link.
void bildBlock(Lauf &l, int i)
{
    BildTyp &b = l.page().Bilder[i];
    l.setzeLink(QStringLiteral("Bild ") + zahl(i), b.Link, b.LinkZiel, i, b.Width, b.Height, b.OriginalBreite,
                b.OriginalHoehe);

    QString f;
    std::optional<QString> ref;
    {
        const HtmlElementKontext kontext(l.sammlung(), QStringLiteral("Bild ") + zahl(i), HtmlDateiArt::Bild);
        ref = HtmlDateiPfad(bildAnfrage(b, l.pfad), *l.protokoll, &f);
    }
    if (!ref) {
        l.setzeDateiFehler(f);
        return;
    }
    const QString block = positionsDiv(b.Top, b.Left, zahl(b.Width), b.Height) + l.linkAuf
        + absatzAuf() + QStringLiteral("<img src=") + Q + htmlAttributwert(*ref) + Q + QStringLiteral(" width=") + Q
        + zahl(b.Width) + Q + QStringLiteral(" height=") + Q + zahl(b.Height) + Q + QStringLiteral(" border=0></p>")
        + l.linkZu + CRLF + QStringLiteral("</div>") + CRLF;
    l.speichere(b.Ebene, block);
}

// ---- search boxes ------------------------------------------------------------------------------

// The search script of the program folder copied into the page's folder, the first "<body>" of
// each line replaced by the page's body tag, escaped for the JavaScript string that holds it.
// Lines end at CR (an LF after it is dropped); each is written with CR LF.
void kopiereSuchskript(Lauf &l)
{
    QFile ein(AppPfad + QStringLiteral("suchscr.js"));
    const QString ziel = l.ordner + QStringLiteral("suchscr.js");
    if (!ein.open(QIODevice::ReadOnly)) {
        l.setzeKopierFehler(ein.fileName(), QStringLiteral("Datei nicht gefunden: ") + ein.fileName(), ziel);
        return;
    }
    const QByteArray quelle = ein.readAll();
    const QByteArray body = cp1252::encodeHtml(jsZeichenkette(l.bodyTag));
    QByteArray aus;
    qsizetype pos = 0;
    while (pos < quelle.size()) {
        qsizetype ende = quelle.indexOf('\r', pos);
        if (ende < 0)
            ende = quelle.size();
        QByteArray zeile = quelle.mid(pos, ende - pos);
        const qsizetype b = zeile.indexOf("<body>");
        if (b >= 0)
            zeile.replace(b, 6, body);
        aus += zeile;
        aus += "\r\n";
        pos = ende + 1;
        if (ende < quelle.size() && pos < quelle.size() && quelle.at(pos) == '\n')
            ++pos;
    }
    QString fehler;
    if (!writeFileSafely(ziel, aus, &fehler))
        l.setzeKopierFehler(ein.fileName(),
                            QStringLiteral("Die Datei ") + ziel + QStringLiteral(" kann nicht geschrieben werden: ") + fehler,
                            ziel);
    else
        l.kopieGelungen(ein.fileName(), ziel);
}

void suchmaschinenBloecke(Lauf &l)
{
    const DynArray<SuchmaschineTyp> &boxen = l.page().Suchmaschinen;
    const qint32 n = boxen.allocated ? boxen.ubound() : 0;
    for (qint32 i = 1; i <= n; ++i) {
        // The search database is written from the page files; the page record is taken afresh
        // after it.
        if (!l.page().Suchmaschinen.contains(i) || l.page().Suchmaschinen[i].Frei)
            continue;
        const QString skript = QStringLiteral("<script language=") + Q + QStringLiteral("JavaScript1.1") + Q
            + QStringLiteral(" type=") + Q + QStringLiteral("text/javascript") + Q + QStringLiteral(" src=") + Q;
        l.suchkopf = skript + QStringLiteral("suchscr.js") + Q + QStringLiteral("></script>") + skript
            + QStringLiteral("daten.js") + Q + QStringLiteral("></script>");
        ErzeugeSuchdatei(l.ordner);
        kopiereSuchskript(l);
        // The form stands where the box was placed, as every other element does: its text field
        // at the box's top left corner (no spacer row or cell before it). What the search lists
        // below the form covers the page there and moves nothing (suchscr.js).
        const SuchmaschineTyp &s = l.page().Suchmaschinen[i];
        l.speichere(s.Ebene, positionsDiv(s.Top, s.Left, zahl(s.Width), s.Height) + Suchformular(0, 0, s.Width) + CRLF
                                 + QStringLiteral("</div>") + CRLF);
    }
    l.pruefpunkt();
}

// ---- panoramas ---------------------------------------------------------------------------------

// The list of a panorama's pictures as its page plays it, where some of them are left out (their
// file is missing, cannot be read or could not be copied): those present keep their order, and
// a jump to a picture left out goes where that picture would have gone on, so the show plays on
// past it.
class PanoramaListe {
public:
    // da[k]: picture k of the record is present.
    PanoramaListe(const PanoramaTyp &p, std::vector<bool> da) : m_p(p), m_da(std::move(da))
    {
        qint32 n = 0;
        for (const bool d : m_da)
            m_neu.push_back(d ? n++ : -1);
    }

    bool da(qint32 k) const { return m_da[std::size_t(k)]; }
    // Its index in the list written.
    qint32 neu(qint32 k) const { return m_neu[std::size_t(k)]; }

    // The index in the list written of the jump from picture von to picture ziel of the record.
    // A target outside the record's pictures stays as it was (it leads nowhere either way). One
    // left out leads on by its own timed jump, or else to the next picture present after it in
    // the list; -1 where that leads nowhere or back to von itself.
    qint32 ziel(qint32 von, qint32 ziel) const
    {
        const qint32 n = qint32(m_da.size());
        if (ziel < 0 || ziel >= n)
            return ziel;
        if (da(ziel))
            return neu(ziel);
        std::vector<bool> gesehen(m_da.size(), false);
        qint32 t = ziel;
        while (!da(t) && !gesehen[std::size_t(t)]) {
            gesehen[std::size_t(t)] = true;
            const PanoramaBildTyp &b = m_p.Bilder[std::size_t(t)];
            const qint32 weiter = panoramafeld::Next_URLName(b);
            if (panoramafeld::Next_Time(b) <= 0 || weiter < 0 || weiter >= n)
                break;
            t = weiter;
        }
        if (!da(t)) {
            const qint32 start = t;
            t = -1;
            for (qint32 k = start + 1; k < n && t < 0; ++k) {
                if (da(k))
                    t = k;
            }
        }
        return t < 0 || t == von ? -1 : neu(t);
    }

private:
    const PanoramaTyp &m_p;
    std::vector<bool> m_da;
    std::vector<qint32> m_neu;
};

void panoramaBloecke(Lauf &l)
{
    SeiteTyp &seite = l.page();
    if (!seite.Panoramen.allocated)
        return;
    for (qint32 i = 1; i <= seite.Panoramen.ubound(); ++i) {
        PanoramaTyp &p = seite.Panoramen[i];
        if (p.Frei)
            continue;
        const qint32 letztes = letztesPanoramabild(p);
        // Every picture's file first: one that does not come into the album is left out of the
        // list (its reason named as for any picture).
        std::vector<QString> refs;
        std::vector<bool> da;
        for (qint32 j = 0; j <= letztes; ++j) {
            PanoramaBildTyp &b = p.Bilder[std::size_t(j)];
            QString f;
            std::optional<QString> ref;
            {
                const HtmlElementKontext kontext(
                    l.sammlung(), QStringLiteral("Panorama ") + zahl(i) + QStringLiteral(", Bild ") + zahl(j + 1),
                    HtmlDateiArt::Bild);
                ref = HtmlDateiPfad(panoramabildAnfrage(b, l.pfad), *l.protokoll, &f);
            }
            if (!ref)
                l.setzeDateiFehler(f);
            if (b.Zoomstart != QLatin1String("Full") && b.Zoomstart != QLatin1String("Min"))
                b.Zoomstart = zahlMitVorzeichenstelle(zahlAmAnfang(b.Zoomstart));
            refs.push_back(ref.value_or(QString()));
            da.push_back(ref.has_value());
        }
        const PanoramaListe liste(p, std::move(da));
        QString params;
        for (qint32 j = 0; j <= letztes; ++j) {
            if (!liste.da(j))
                continue;
            PanoramaBildTyp &b = p.Bilder[std::size_t(j)];
            const QString alt = b.AltBild.isEmpty() ? QStringLiteral("alt.gif") : b.AltBild;
            params += CRLF + QStringLiteral("<PARAM NAME=URL") + zahl(liste.neu(j)) + QStringLiteral(" VALUE=") + Q
                + htmlAttributwert(refs[std::size_t(j)]) + QLatin1Char(',') + htmlAttributwert(alt) + QLatin1Char(',')
                + zahl(b.X360) + QLatin1Char(',') + zahl(-qint32(b.ReserveZahl)) + QLatin1Char(',');
            // The values in record order, as the album's panorama script reads them.
            using namespace panoramafeld;
            QStringList werte;
            werte << htmlAttributwert(b.Zoomstart) << zahl(X_Startwert(b)) << zahl(Y_Startwert(b))
                  << zahl(Next_Time(b)) << zahl(liste.ziel(j, Next_URLName(b))) << QStringLiteral("0");
            for (int N = 1; N <= 10; ++N) {
                // The tenth group belongs to no hotspot: written as it stands.
                const qint32 hotspotZiel = N <= 9 ? liste.ziel(j, URLName(b, N)) : URLName(b, N);
                werte << zahl(X1(b, N)) << zahl(X2(b, N)) << zahl(Y1(b, N)) << zahl(Y2(b, N)) << zahl(hotspotZiel);
            }
            for (int k = 0; k < 5; ++k)
                werte << QStringLiteral("0");
            params += werte.join(QLatin1Char(',')) + Q + QLatin1Char('>');
        }
        const QString block = positionsDiv(p.Top, p.Left, zahl(p.Width), p.Height) + QStringLiteral("<applet CODE=")
            + Q + QStringLiteral("orbivu.class") + Q + QStringLiteral(" width=") + zahl(p.Width) + QLatin1Char(' ')
            + QStringLiteral("height=") + zahl(p.Height) + QLatin1Char('>') + params + CRLF
            + QStringLiteral("</applet>") + QStringLiteral("</div>") + CRLF;
        if (l.speichere(p.Ebene, block))
            l.hatApplet = true;
    }
}

// ---- the document ------------------------------------------------------------------------------

// True when the page list holds a page named exactly "Inhalt". Whether that page is loaded in a
// slot now does not matter: the run loads pages one at a time and frees their slots again.
bool hatInhaltsseite()
{
    for (qint32 k = 1; k <= Album.Seitenanzahl && Album.Seiten.contains(k); ++k) {
        if (Album.Seiten[k].Name == QLatin1String("Inhalt"))
            return true;
    }
    return false;
}

QString knopfZeile(const QString &href, const QString &bildRef, const QString &alt)
{
    return QStringLiteral("<a href=") + Q + htmlAttributwert(href) + Q + QStringLiteral(" Target=") + Q
        + QStringLiteral("_self") + Q + QLatin1Char('>') + QStringLiteral("<img src=") + Q + htmlAttributwert(bildRef) + Q
        + QStringLiteral(" BORDER = 0 ALT=") + Q + alt + Q + QLatin1Char('>') + QStringLiteral("</a>");
}

// The document as it grows, line by line, each line ending in CR LF.
struct Dokument {
    QString text;
    void zeile(const QString &s) { text += s + CRLF; }
};

// The body tag: the background picture or colour, and the link colours when the album sets them.
void baueBodyTag(Lauf &l, const SeiteTyp &vorher)
{
    l.bodyTag = QStringLiteral("<body");
    if (!vorher.Hintergrund.isEmpty()) {
        if (const std::optional<QString> ref = l.rahmenRef(vorher.Hintergrund, QStringLiteral("Hintergrund"), HtmlDateiArt::Bild))
            l.bodyTag += QStringLiteral(" background=") + Q + htmlAttributwert(*ref) + Q;
    } else {
        l.bodyTag += QStringLiteral(" bgcolor=#") + HtmlFarbe(vorher.Hintergrundfarbe);
    }
    const ::TextFormate &tf = Album.TextFormate;
    if (tf.LinkformatAktiv) {
        l.bodyTag += QStringLiteral(" link=#") + HtmlFarbe(tf.Link.Farbe) + QStringLiteral(" vlink=#")
            + HtmlFarbe(tf.LinkBesucht.Farbe) + QStringLiteral(" alink=#") + HtmlFarbe(tf.LinkAktiv.Farbe);
    }
    l.bodyTag += QStringLiteral(" leftmargin=0 topmargin=3") + QStringLiteral("> ");
}

// The element blocks, kind by kind.
void elementBloecke(Lauf &l, SeiteTyp &vorher)
{
    if (vorher.Texte.allocated) {
        for (qint32 i = 1; i <= vorher.Texte.ubound(); ++i) {
            if (!vorher.Texte[i].Frei)
                textBlock(l, i);
        }
    }
    if (vorher.Bilder.allocated) {
        for (qint32 i = 1; i <= vorher.Bilder.ubound(); ++i) {
            if (!vorher.Bilder[i].Frei && !effektBlock(l, i))
                bildBlock(l, i);
        }
    }
    suchmaschinenBloecke(l);
    panoramaBloecke(l);
}

// From the document's first line to the body tag: title, scripts, the page's onward timer.
void dokumentKopf(Lauf &l, const SeiteTyp &seite, Dokument &doc)
{
    doc.zeile(QStringLiteral("<!Generiert von MirvoMirvo Ver.1.0 Beta>"));
    doc.zeile(QStringLiteral("<html>") + CRLF + QStringLiteral("<head>"));
    doc.zeile(htmlZeichensatzZeile());
    // The title is the user's plain text: a received page's "</title><script>" stays text. Quotes
    // mean nothing there and stay as typed.
    QString titel = seite.Titel;
    titel.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    doc.zeile(QStringLiteral("<title>") + titel + QStringLiteral("</title>"));
    if (!l.tagestippScript.isEmpty()) {
        doc.zeile(QStringLiteral("<SCRIPT LANGUAGE=") + Q + QStringLiteral("JavaScript") + Q + QLatin1Char('>'));
        doc.zeile(QStringLiteral("<!-- Anfang"));
        doc.zeile(QStringLiteral("Stamp = new Date();"));
        doc.zeile(QStringLiteral("today = Stamp.getDate();"));
        doc.zeile(l.tagestippScript);
        doc.zeile(QStringLiteral("// Ende -->"));
        doc.zeile(QStringLiteral("</script>"));
    }
    if (Album.VollbildNeuesFenster) {
        doc.zeile(QStringLiteral("<script language=") + Q + QStringLiteral("JavaScript1.1") + Q + QStringLiteral(" type=")
                  + Q + QStringLiteral("text/javascript") + Q + QStringLiteral(" src=") + Q
                  + QStringLiteral("orbikbilder.js") + Q + QLatin1Char('>'));
        doc.zeile(QStringLiteral("</script>"));
        l.kopiereProgrammdatei(QStringLiteral("orbikbilder.js"));
    }
    doc.zeile(l.suchkopf);
    l.pruefpunkt();

    const qint32 weiter = seite.Navigation.Weiterschaltzeit;
    if (weiter != 0) {
        const QString ziel = l.seitenLink(weiter > 0 ? QStringLiteral("<vor>") : QStringLiteral("<zurück>"));
        doc.zeile(QStringLiteral("<meta http-equiv=") + Q + QStringLiteral("refresh") + Q + QStringLiteral(" content=")
                  + Q + zahl(std::abs(qint64(weiter))) + QStringLiteral("; URL=") + htmlAttributwert(ziel) + Q
                  + QLatin1Char('>'));
    }
    doc.zeile(QStringLiteral("</head>"));
    doc.zeile(l.bodyTag + CRLF);
    l.pruefpunkt();
}

// The centred paragraph of the back, contents and forward buttons.
void knopfAbsatz(Lauf &l, const NavigationTyp &nav, Dokument &doc)
{
    doc.zeile(QStringLiteral("<P ALIGN=CENTER>"));
    if (!nav.ButtonZurueck.isEmpty()) {
        if (const std::optional<QString> ref = l.rahmenRef(nav.ButtonZurueck, QStringLiteral("Button Zurück"), HtmlDateiArt::Bild))
            doc.zeile(knopfZeile(l.seitenLink(QStringLiteral("<zurück>")), *ref, QStringLiteral("Zurück")));
    }
    if (!nav.ButtonInhalt.isEmpty() && hatInhaltsseite()) {
        if (const std::optional<QString> ref = l.rahmenRef(nav.ButtonInhalt, QStringLiteral("Button Inhalt"), HtmlDateiArt::Bild))
            doc.zeile(knopfZeile(l.seitenLink(QStringLiteral("<inhalt>")), *ref, QStringLiteral("Inhalt")));
    }
    if (!nav.ButtonVor.isEmpty()) {
        if (const std::optional<QString> ref = l.rahmenRef(nav.ButtonVor, QStringLiteral("Button Vor"), HtmlDateiArt::Bild))
            doc.zeile(knopfZeile(l.seitenLink(QStringLiteral("<vor>")), *ref, QStringLiteral("Vor")));
    }
    doc.zeile(QStringLiteral("</P>") + CRLF);
    l.pruefpunkt();
}

// The background music: an audio element without controls, so nothing shows; browsers that
// hold back autoplay start it at the first click or key in the page. A MIDI file plays rendered
// (html_music.h); one that cannot be rendered is copied as it is, like other music. Empty when
// the file is not there.
QString musikZeile(Lauf &l, const QString &musik)
{
    std::optional<QString> ref;
    const HtmlMidiMusik midi = htmlMidiMusik(musik, l.ordner, *l.protokoll);
    if (midi.art == HtmlMidiMusik::Art::Gerendert) {
        ref = midi.ref;
    } else if (midi.art == HtmlMidiMusik::Art::Abgebrochen) {
        l.abgebrochen = true;
    } else if (midi.art == HtmlMidiMusik::Art::KeineMidiDatei) {
        // No browser plays it: the page has no music.
        if (!midi.notiert)
            l.setzeFehler(midi.fehler);
    } else {
        if (midi.art == HtmlMidiMusik::Art::NichtGerendert && !midi.notiert)
            l.setzeFehler(midi.fehler);
        ref = l.rahmenRef(musik, QStringLiteral("Musik"), HtmlDateiArt::Musik);
    }
    QString z;
    if (ref)
        z = QStringLiteral("<audio id=") + Q + QStringLiteral("mmmusik") + Q + QStringLiteral(" src=") + Q
            + htmlAttributwert(*ref) + Q + QStringLiteral(" autoplay loop></audio>")
            + QStringLiteral("<script type=") + Q + QStringLiteral("text/javascript") + Q
            + QStringLiteral(">(function () { var a = document.getElementById('mmmusik');"
                             " function spiele() { var p = a.play(); if (p && p.catch) p.catch(function () {}); }"
                             " document.addEventListener('click', spiele, { once: true });"
                             " document.addEventListener('keydown', spiele, { once: true }); })();</script>")
            + CRLF;
    return z;
}

// The document after the body tag: buttons, music, the element blocks and the effect script.
void dokumentRumpf(Lauf &l, const SeiteTyp &seite, Dokument &doc)
{
    knopfAbsatz(l, seite.Navigation, doc);
    if (!seite.Musik.isEmpty())
        doc.zeile(musikZeile(l, seite.Musik));
    l.pruefpunkt();

    for (qsizetype k = 1; k < l.bloecke.size(); ++k)
        doc.zeile(l.bloecke.at(k));
    // No browser runs the applets any more: our script plays them on canvases.
    if (l.hatApplet) {
        l.aktualisiereProgrammdatei(QStringLiteral("mmeffekte.js"));
        doc.zeile(QStringLiteral("<script type=") + Q + QStringLiteral("text/javascript") + Q + QStringLiteral(" src=") + Q
                  + QStringLiteral("mmeffekte.js") + Q + QStringLiteral("></script>"));
    }
    doc.zeile(QStringLiteral("</body>"));
    doc.zeile(QStringLiteral("</html>"));
}

} // namespace

bool schreibeSeitenHtml(const QString &Dateiname, int Seite)
{
    // The page's answers to the overwrite question hold for this page only.
    HtmlSchreibprotokoll eigenes;
    return schreibeSeitenHtml(Dateiname, Seite, eigenes);
}

bool schreibeSeitenHtml(const QString &Dateiname, int Seite, HtmlSchreibprotokoll &Protokoll)
{
    Lauf l;
    l.protokoll = &Protokoll;
    l.dateiname = Dateiname;
    l.pfad = mitSchraegstrichen(Dateiname);
    l.seite = Seite;
    QString datei;
    teileSeitenpfad(l.pfad, l.ordner, datei);

    if (!istSlot(Seite)) {
        l.setzeFehler(QStringLiteral("Die Seite ist nicht geladen."));
        l.pruefpunkt();
        return false;
    }

    BaueEbenenListe(Seite);
    SeiteTyp &vorher = l.page();
    if (!vorher.Ebenen.allocated) {
        ZeigeEbenen(Seite, 1);
    }
    if (vorher.Ebenen.allocated)
        l.bloecke = QStringList(qsizetype(std::max(0, vorher.Ebenen.ubound() + 1)), QString());

    Album.HtmlZiel = l.ordner;

    // The file is written whole at the end; opening it now tells at once when it cannot be.
    SafeSaveFile aus(l.pfad);
    if (datei.isEmpty()) {
        l.setzeFehler(QStringLiteral("Kein Dateiname"));
        l.pruefpunkt();
        return false;
    }
    if (!aus.open(QIODevice::WriteOnly)) {
        l.setzeSchreibfehler(systemFehlertext(aus.errorString()));
        l.pruefpunkt();
        return false;
    }

    baueBodyTag(l, vorher);
    elementBloecke(l, vorher);
    const SeiteTyp &seite = l.page();
    Dokument doc;
    dokumentKopf(l, seite, doc);
    dokumentRumpf(l, seite, doc);

    if (l.abgebrochen) {
        // Cancelled within the page: a page without its music is not left behind; an older file
        // of the page stays as it was.
        aus.cancelWriting();
        l.loescheFehler();
        return false;
    }
    // Characters the code page cannot hold become numeric character references.
    const QByteArray bytes = cp1252::encodeHtml(doc.text);
    bool ok = aus.write(bytes) == bytes.size() && aus.commit();
    if (!ok) {
        l.setzeSchreibfehler(systemFehlertext(aus.errorString()));
        aus.cancelWriting();
    }
    l.pruefpunkt();
    return ok;
}

std::vector<HtmlDateiAnfrage> bildanfragenDerSeite(const SeiteTyp &Seite, const QString &Dateiname)
{
    const QString pfad = mitSchraegstrichen(Dateiname);
    std::vector<HtmlDateiAnfrage> anfragen;
    if (!Seite.Hintergrund.isEmpty())
        anfragen.push_back({.quelle = Seite.Hintergrund, .ziel = pfad});
    if (Seite.Bilder.allocated) {
        for (qint32 i = 1; i <= Seite.Bilder.ubound(); ++i) {
            if (!Seite.Bilder[i].Frei)
                anfragen.push_back(bildAnfrage(Seite.Bilder[i], pfad));
        }
    }
    if (Seite.Panoramen.allocated) {
        for (qint32 i = 1; i <= Seite.Panoramen.ubound(); ++i) {
            const PanoramaTyp &p = Seite.Panoramen[i];
            if (p.Frei)
                continue;
            for (qint32 j = 0; j <= letztesPanoramabild(p); ++j)
                anfragen.push_back(panoramabildAnfrage(p.Bilder[std::size_t(j)], pfad));
        }
    }
    return anfragen;
}

void installiereSeitenHtmlSchreiber()
{
    setzeSeitenHtmlSchreiber([](const QString &Dateiname, int Seite) { return schreibeSeitenHtml(Dateiname, Seite); });
}

QString Suchformular(qint32 Oben, qint32 Links, qint32 Breite)
{
    const qint32 h = std::max<qint32>(Oben - 30, 0);
    const QString H = zahl(h);
    QStringList z;
    auto e = [](int blanks, const QString &s) { return QString(blanks, QLatin1Char(' ')) + s; };
    const QString td0 = e(4, QStringLiteral("<td width=0 height=0>"));
    const QString tdZu = e(4, QStringLiteral("</td>"));

    z << e(0, QStringLiteral("<form name=") + Q + QStringLiteral("mf") + Q + QLatin1Char('>'))
      << e(0, QStringLiteral("<table border=0 cellspacing=0 cellpadding=0 bordercolor=") + Q + QStringLiteral("#000000") + Q
                  + QLatin1Char('>'))
      << e(2, QStringLiteral("<tr>")) << e(4, QStringLiteral("<td width=") + zahl(Links) + QStringLiteral(" height=") + H + QLatin1Char('>'))
      << tdZu << e(4, QStringLiteral("<td width=70 height=") + H + QLatin1Char('>')) << tdZu
      << e(4, QStringLiteral("<td width=100 height=") + H + QLatin1Char('>')) << tdZu
      << e(4, QStringLiteral("<td width=60 height=") + H + QLatin1Char('>')) << tdZu
      << e(4, QStringLiteral("<td width=100 height=") + H + QLatin1Char('>')) << tdZu << e(2, QStringLiteral("</tr>"));

    // Second row: the search field. Sixty characters wide it would reach past a box narrower than
    // about 505 pixels: then it ends at the box's right edge.
    QString masz;
    if (Breite > 0) {
        const qint32 hoechstens = std::max<qint32>(Breite - std::max<qint32>(Links, 0), 0);
        masz = QStringLiteral(" style=") + Q + QStringLiteral("max-width:") + zahl(hoechstens)
            + QStringLiteral("px; box-sizing:border-box") + Q;
    }
    z << e(2, QStringLiteral("<tr>")) << td0 << tdZu << e(4, QStringLiteral("<td colspan=4 >"))
      << e(8, QStringLiteral("<input type=") + Q + QStringLiteral("text") + Q + QStringLiteral(" name=") + Q
                  + QStringLiteral("eingabe") + Q + QStringLiteral(" size=") + Q + QStringLiteral("60") + Q + masz
                  + QStringLiteral(" >"))
      << tdZu << e(4, QStringLiteral("<td width=70 height=20>")) << tdZu << e(4, QStringLiteral("<td width=100 height=20>"))
      << tdZu << e(4, QStringLiteral("<td width=100 height=10>")) << tdZu << e(2, QStringLiteral("</tr>"));

    QStringList abstand;
    abstand << e(2, QStringLiteral("<tr>")) << td0 << tdZu << e(4, QStringLiteral("<td width=70 height=10>")) << tdZu
            << e(4, QStringLiteral("<td width=100 height=10>")) << tdZu << e(4, QStringLiteral("<td width=60 height=10>"))
            << tdZu << e(4, QStringLiteral("<td width=100 height=10>")) << tdZu << e(2, QStringLiteral("</tr>"));
    z << abstand;

    // Fourth row: the buttons.
    z << e(2, QStringLiteral("<tr>")) << td0 << tdZu << e(4, QStringLiteral("<td colspan=2>"))
      << e(7, QStringLiteral("<input type=") + Q + QStringLiteral("button") + Q + QStringLiteral(" value=") + Q
                  + QStringLiteral("      Suche starten      ") + Q + QStringLiteral(" onClick=") + Q
                  + QStringLiteral("suche(this.form.eingabe.value, this.form)") + Q + QLatin1Char('>'))
      << tdZu << e(4, QStringLiteral("<td colspan=2>"))
      << e(5, QStringLiteral("<input type=") + Q + QStringLiteral("button") + Q + QStringLiteral(" value=") + Q
                  + QStringLiteral("    Eingabe löschen    ") + Q + QString(20, QLatin1Char(' ')) + QStringLiteral("onClick=")
                  + Q + QStringLiteral("this.form.eingabe.value='';this.form.eingabe.focus()") + Q + QLatin1Char('>'))
      << tdZu << e(0, QStringLiteral("<td width=100 height=20>")) << tdZu << e(4, QStringLiteral("<td width=100 height=20>"))
      << tdZu << e(4, QStringLiteral("<td width=100 height=10>")) << tdZu << e(2, QStringLiteral("</tr>"));
    z << abstand;

    // Sixth to eighth rows: the search options.
    auto checkbox = [](const QString &name, const QString &wert, const QString &rest) {
        return QStringLiteral("<input type=") + QString(Q) + QStringLiteral("checkbox") + Q + QStringLiteral(" name=") + Q
            + name + Q + QStringLiteral(" value=") + Q + wert + Q + rest;
    };
    auto radio = [](const QString &vorName, const QString &wert, const QString &rest) {
        return QStringLiteral("<input type=radio ") + vorName + QStringLiteral("name=") + Q + QStringLiteral("r") + Q
            + QStringLiteral(" value=") + Q + wert + Q + rest;
    };
    struct Reihe {
        int oeffnenBlanks;
        QString zelle1, zelle2, zelle3;
        int schlussBlanks;
    };
    const Reihe reihen[] = {
        {2, checkbox(QStringLiteral("Bilder"), QStringLiteral("Bilder"), QStringLiteral(" checked > Bilder")),
         checkbox(QStringLiteral("lc"), QStringLiteral("gross/klein"), QStringLiteral("> Gro&szlig;-/Kleinschreibung")),
         radio(QStringLiteral("checked "), QStringLiteral("und"), QStringLiteral("> UND (alle Begriffe)")), 0},
        {0, checkbox(QStringLiteral("kw"), QStringLiteral("Text"), QStringLiteral(" checked> Text")),
         checkbox(QStringLiteral("wa"), QStringLiteral("wortanfaenge"), QStringLiteral(" checked> Nur Wortanf&auml;nge suchen")),
         radio(QString(), QStringLiteral("oder"), QStringLiteral("> ODER (ein Begriff)")), 4},
        {2, checkbox(QStringLiteral("url"), QStringLiteral("Name"), QStringLiteral(" checked> Name")),
         checkbox(QStringLiteral("we"), QStringLiteral("wortende"), QStringLiteral("> Nur Wortende suchen")),
         radio(QString(), QStringLiteral("nicht"), QStringLiteral("> NICHT (kein Begriff)")), 4},
    };
    const QString fontAuf = e(6, QStringLiteral("<font face=") + Q + QStringLiteral("Arial,Helvetica,Sans-Serif") + Q
                                     + QStringLiteral(" size=") + Q + QStringLiteral("-1") + Q + QStringLiteral("><b>"));
    const QString fontZu = e(6, QStringLiteral("</b></font>"));
    for (const Reihe &r : reihen) {
        z << e(r.oeffnenBlanks, QStringLiteral("<tr>")) << td0 << tdZu;
        z << e(4, QStringLiteral("<td width=70 height=10>")) << fontAuf << e(8, r.zelle1) << fontZu << tdZu;
        z << e(4, QStringLiteral("<td colspan=2>")) << fontAuf << e(8, r.zelle2) << fontZu << tdZu;
        z << e(4, QStringLiteral("<td colspan=2>")) << fontAuf << e(8, r.zelle3) << fontZu << tdZu;
        z << e(4, QStringLiteral("<td width=100 height=10>")) << e(r.schlussBlanks, QStringLiteral("</td>"))
          << e(2, QStringLiteral("</tr>"));
    }
    z << QStringLiteral("</table></form>");
    return z.join(CRLF);
}
