#include "pagewindow/batch_layout.h"

#include "album/album_records.h"

namespace {

constexpr qint64 kGroesste = 32767;
constexpr qint64 kKleinste = -32768;

} // namespace

SchriftFormat textformatNeuerTexte(const AlbumTyp &Album)
{
    SchriftFormat s = Album.TextFormate.Text;
    if (s.Name.isEmpty())
        s.Name = QStringLiteral("Arial");
    if (s.Groesse == 0)
        s.Groesse = 12;
    return s;
}

void ergaenzeEinfuegeeinstellungen(AlbumTyp &Album)
{
    Album.TextFormate.Text = textformatNeuerTexte(Album);
    if (Album.EinfSpalten == 0)
        Album.EinfSpalten = 1;
}

Einfuegevorgaben einfuegevorgabenAus(const AlbumTyp &Album, qint32 x, qint32 y, qint32 Flaechenbreite,
                                     qint32 Zeilenhoehe)
{
    Einfuegevorgaben v;
    v.PunktX = x;
    v.PunktY = y;
    v.AbstandX = Album.EinfAbstandX;
    v.AbstandY = Album.EinfAbstandY;
    v.WieAnsicht = Album.optWieAnsicht != 0;
    v.MaxBreite = Album.optMaxBreite != 0;
    v.InReihen = Album.optInReihen != 0;
    v.Flaechenbreite = Flaechenbreite;
    v.MaxBreiteWert = Album.EinfMaxBreite;
    v.Spalten = Album.EinfSpalten;
    v.NameUnten = Album.NameUnten != 0;
    v.Zeilenhoehe = Zeilenhoehe;
    return v;
}

Reihenlayout::Reihenlayout(const Einfuegevorgaben &Vorgaben)
    : m_v(Vorgaben)
{
}

QPoint Reihenlayout::vorlaeufig() const
{
    return QPoint(int(m_v.PunktX + m_spalte), int(m_v.PunktY + m_reihe));
}

void Reihenlayout::neueReihe()
{
    m_reihe += m_reihenhoehe + m_v.AbstandY;
    if (m_v.NameUnten)
        m_reihe += m_v.Zeilenhoehe;
    m_spalte = 0;
    m_reihenhoehe = 0;
}

std::optional<QPoint> Reihenlayout::platziere(qint32 Breite, qint32 Hoehe)
{
    const Reihenlayout vorher = *this;
    const qint64 w = Breite, h = Hoehe;
    const qint64 x = m_v.PunktX, y = m_v.PunktY;

    if (m_reihenhoehe == 0)
        m_reihenhoehe = h;
    ++m_anzahl;
    if (m_anzahl > 1)
        m_spalte += m_v.AbstandX + m_vorigeBreite;
    m_vorigeBreite = w;

    if (m_v.WieAnsicht) {
        if (x + m_spalte + w > m_v.Flaechenbreite)
            neueReihe();
    } else if (m_v.MaxBreite) {
        if (x + m_spalte + w > m_v.MaxBreiteWert)
            neueReihe();
    } else if (m_v.InReihen) {
        if (m_anzahl > m_v.Spalten) {
            neueReihe();
            m_anzahl = 1;
        }
    }
    // The right edge stays on the page: a picture that would pass it begins a row of its own.
    if (m_spalte > 0 && x + m_spalte + w > kGroesste) {
        neueReihe();
        if (m_v.InReihen)
            m_anzahl = 1;
    }
    if (h > m_reihenhoehe)
        m_reihenhoehe = h;

    const qint64 left = x + m_spalte, top = y + m_reihe;
    if (left < kKleinste || top < kKleinste || left + w > kGroesste || top + h > kGroesste) {
        *this = vorher;
        return std::nullopt;
    }
    return QPoint(int(left), int(top));
}

QList<std::optional<QPoint>> reihenlayout(const QList<QSize> &Groessen, const Einfuegevorgaben &Vorgaben)
{
    QList<std::optional<QPoint>> plaetze;
    Reihenlayout layout(Vorgaben);
    bool voll = false;
    for (const QSize &g : Groessen) {
        const std::optional<QPoint> p = voll ? std::nullopt : layout.platziere(g.width(), g.height());
        voll = !p;
        plaetze.append(p);
    }
    return plaetze;
}
