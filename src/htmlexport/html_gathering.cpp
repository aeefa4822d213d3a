/*
 * Builds the lists behind an album run's end message and remembers the folder of the page being
 * written. Each note goes into a vector searched from the front, which keeps the order of first
 * mention and one entry per file; reasons and copy targets sit in hashes beside it under the same
 * file name. HtmlElementKontext sets the element and kind that the notes read, so it has to be
 * alive while an element's files are asked for.
 */
#include "htmlexport/html_gathering.h"

#include "album/page_open.h"
#include "base/general_helpers.h"

#include <QFileInfo>

namespace {

// Notes Datei with its first reason.
void notiereMitGrund(std::vector<std::pair<QString, QString>> &Liste, const QString &Datei, const QString &Grund)
{
    for (const auto &[d, g] : Liste) {
        if (d == Datei)
            return;
    }
    Liste.emplace_back(Datei, Grund);
}

} // namespace

void HtmlSammlung::notiereStelle(Stellen &Liste, const QString &Datei, bool nurSeite)
{
    // For page "Urlaub" and element "Bild 2" this gives "Urlaub: Bild 2", or just "Urlaub" with
    // nurSeite.
    const QString stelle = m_seite.isEmpty() ? m_element
        : nurSeite                           ? m_seite
                                             : m_seite + QStringLiteral(": ") + m_element;
    for (auto &[d, stellen] : Liste) {
        if (d == Datei) {
            // A page that names the same file three times counts once.
            if (!stellen.contains(stelle))
                stellen << stelle;
            return;
        }
    }
    Liste.emplace_back(Datei, QStringList{stelle});
}

void HtmlSammlung::notiereFehlend(const QString &Datei)
{
    notiereStelle(m_fehlend, Datei, true);
}

void HtmlSammlung::notiereAusgelassen(const QString &Datei)
{
    notiereStelle(m_ausgelassen, Datei, false);
}

QStringList HtmlSammlung::fehlendeBilder() const
{
    QStringList z;
    for (const auto &[datei, seiten] : m_fehlend)
        z << fehlendeDateiZeile(datei, seiten);
    return z;
}

QStringList HtmlSammlung::ausgelasseneDateien() const
{
    QStringList z;
    for (const auto &[datei, stellen] : m_ausgelassen)
        z << datei + QStringLiteral(" (") + stellen.join(QStringLiteral(", ")) + QLatin1Char(')');
    return z;
}

void HtmlSammlung::notiereUnlesbar(const QString &Datei, const QString &Grund)
{
    notiereStelle(m_unlesbar, Datei, true);
    // The lookup returns the reason already stored and falls back to Grund, so a second note
    // writes the first reason back.
    m_unlesbarGrund.insert(Datei, m_unlesbarGrund.value(Datei, Grund));
}

QStringList HtmlSammlung::unlesbareBilder() const
{
    QStringList z;
    for (const auto &[datei, seiten] : m_unlesbar)
        z << fehlendeDateiZeile(datei, seiten) + QStringLiteral(": ") + m_unlesbarGrund.value(datei);
    return z;
}

void HtmlSammlung::notiereGescheiterteKopie(const QString &Datei, const QString &Grund, const QString &Ziel)
{
    // Only a grown list means a new entry; the target stored then belongs to the same failure as
    // the reason.
    const auto vorher = m_gescheitert.size();
    notiereMitGrund(m_gescheitert, Datei, Grund);
    if (m_gescheitert.size() != vorher)
        m_gescheitertZiel.insert(Datei, Ziel);
}

void HtmlSammlung::notiereKopie(const QString &Datei, const QString &Ziel)
{
    const auto ziel = m_gescheitertZiel.constFind(Datei);
    // A failure noted without a target, or for a copy in another place, stays listed.
    if (ziel == m_gescheitertZiel.constEnd() || ziel->isEmpty() || *ziel != Ziel)
        return;
    // Both records go together, so a later failure of this file is noted afresh with its own
    // reason and target.
    m_gescheitertZiel.erase(ziel);
    std::erase_if(m_gescheitert, [&Datei](const auto &e) { return e.first == Datei; });
}

QStringList HtmlSammlung::gescheiterteKopien() const
{
    QStringList z;
    for (const auto &[datei, grund] : m_gescheitert)
        z << datei + QStringLiteral(": ") + grund;
    return z;
}

void HtmlSammlung::notiereSchreibfehler(const QString &Datei, const QString &Grund)
{
    notiereMitGrund(m_nichtGeschrieben, Datei, Grund);
}

QString HtmlSammlung::seitenordner(const QString &Pfad)
{
    // A null QString equals an empty one: without the isNull test an empty Pfad would match before
    // any folder was worked out.
    if (!m_seitenpfad.isNull() && m_seitenpfad == Pfad)
        return m_seitenordner;
    QString ordner, datei;
    teileSeitenpfad(Pfad, ordner, datei);
    m_seitenpfad = Pfad;
    m_seitenordner = ordner;
    return ordner;
}

HtmlElementKontext::HtmlElementKontext(HtmlSammlung *Sammlung, const QString &Element, HtmlDateiArt Art)
    : m_sammlung(Sammlung)
{
    if (!m_sammlung)
        return;
    // The previous values are kept so that contexts can nest; they must end in reverse order, and
    // before the gathering does.
    m_vorherElement = std::exchange(m_sammlung->m_element, Element);
    m_vorherArt = std::exchange(m_sammlung->m_art, Art);
}

HtmlElementKontext::~HtmlElementKontext()
{
    if (!m_sammlung)
        return;
    m_sammlung->m_element = m_vorherElement;
    m_sammlung->m_art = m_vorherArt;
}

void teileSeitenpfad(const QString &Pfad, QString &Ordner, QString &Datei)
{
    const QString p = mitSchraegstrichen(Pfad);
    // isSymLink looks at the path itself, so a link whose target is gone counts too.
    if (!QFileInfo(p).isSymLink()) {
        TeilePfad(p, Ordner, Datei);
        return;
    }
    teileDateipfad(p, Ordner, Datei);
}
