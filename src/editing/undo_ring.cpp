#include "editing/undo_ring.h"

#include "album/album_model.h"
#include "base/message.h"
#include "editing/element_type.h"
#include "elements/core/stacking_list.h"
#include "platform/app_paths.h"
#include "platform/record_io.h"

#include <QDir>
#include <QFile>

#include <type_traits>

UndoFenster::~UndoFenster() = default;

namespace {

// Every ring of this process gets its own folder.
int naechsteKennung()
{
    static int n = 0;
    return ++n;
}

QString ordnerDerKennung(int Kennung)
{
    return apppaths::sessionTempFolder() + QStringLiteral("undo%1/").arg(Kennung);
}

// What a step does to the page in one direction.
enum class Wirkung {
    Keine,       // an action word other than the four
    Herstellen,  // the element comes back from the "after" record
    Entfernen,   // the element leaves the page
    Ersetzen,    // the record is put back and the element shown again
    Verschieben, // the record is put back and the control moved and sized
};

Wirkung wirkungDes(const QString &Aktion, bool Undo)
{
    const QString a = Aktion.toLower();
    if (a == QStringLiteral("löschen"))
        return Undo ? Wirkung::Herstellen : Wirkung::Entfernen;
    if (a == QStringLiteral("eingefügt"))
        return Undo ? Wirkung::Entfernen : Wirkung::Herstellen;
    if (a == QStringLiteral("ändern"))
        return Wirkung::Ersetzen;
    if (a == QStringLiteral("größenänderung"))
        return Wirkung::Verschieben;
    return Wirkung::Keine;
}

// The scratch record of the kind whose record type is R.
template <class R, class V>
auto &vorherDerArt(V &v)
{
    if constexpr (std::is_same_v<R, BildTyp>)
        return v.Bild;
    else if constexpr (std::is_same_v<R, TextTyp>)
        return v.Text;
    else if constexpr (std::is_same_v<R, PanoramaTyp>)
        return v.Panorama;
    else
        return v.Suchmaschine;
}

// Element i may come back: no live record and no control holds its index.
template <class T>
bool indexIstFrei(const DynArray<T> &feld, qint64 i)
{
    if (i < 1)
        return false;
    if (feld.allocated && i < feld.lbound())
        return false;
    return !feld.contains(i) || feld[i].Frei != 0;
}

// Makes room for element i; records that the array gains below it are deleted ones.
template <class T>
void schaffePlatz(DynArray<T> &feld, qint32 i)
{
    if (feld.contains(i))
        return;
    qint32 ab = 1;
    if (!feld.allocated || feld.items.empty()) {
        feld.redim(0, i);
    } else {
        ab = feld.ubound() + 1;
        feld.redimPreserve(i);
    }
    for (qint32 k = ab; k < i; ++k)
        feld[k].Frei = -1;
}

} // namespace

void UndoVorherTyp::merke(const SeiteTyp &Seite, Elementart Art, int Nr)
{
    mitElementfeld(Seite, Art, [&](const auto &feld) {
        using R = typename std::decay_t<decltype(feld.items)>::value_type;
        if (feld.contains(Nr))
            vorherDerArt<R>(*this) = feld[Nr];
    });
}

UndoRing::UndoRing(int Seite)
    : m_seite(Seite)
    , m_kennung(naechsteKennung())
{
}

UndoRing::~UndoRing()
{
    leere();
}

int UndoRing::rund(int Position)
{
    return ((Position - 1) % kSchritte + kSchritte) % kSchritte + 1;
}

int UndoRing::UndoAktuell() const
{
    return m_zurueck >= m_anzahl ? 0 : rund(m_neuester - m_zurueck);
}

int UndoRing::UndoAeltester() const
{
    return m_anzahl == 0 ? 0 : rund(m_neuester - m_anzahl + 1);
}

QString UndoRing::neuerDateiname()
{
    const QString ordner = ordnerDerKennung(m_kennung);
    QDir().mkpath(ordner);
    return ordner + QStringLiteral("schritt%1.tmp").arg(++m_laufnummer);
}

void UndoRing::loescheDatei(int Position)
{
    Schritt &s = m_schritte[std::size_t(Position)];
    if (!s.Datei.isEmpty())
        QFile::remove(s.Datei);
    s = Schritt{};
}

void UndoRing::leere()
{
    for (int p = 1; p <= kSchritte; ++p)
        loescheDatei(p);
    m_neuester = 0;
    m_anzahl = 0;
    m_zurueck = 0;
    // The folder goes once it is empty; a folder never made is no failure.
    QDir().rmdir(apppaths::sessionTempFolder() + QStringLiteral("undo%1").arg(m_kennung));
}

bool UndoRing::NeuUndo(const QString &Aktion, const QString &Typ, qint32 cBI, const UndoVorherTyp &Vorher)
{
    const QString datei = neuerDateiname();
    QString fehler;
    QByteArray bytes;
    // A kind word other than the four gives a step without records.
    if (const std::optional<Elementart> art = elementartAusTyp(Typ)) {
        if (!istSlot(m_seite)) {
            fehler = QStringLiteral("Die Seite ist nicht geöffnet.");
        } else {
            mitElementfeld(Seitendaten[m_seite], *art, [&](auto &feld) {
                using R = typename std::decay_t<decltype(feld.items)>::value_type;
                if (cBI < 1 || cBI > 0x7FFF || !feld.contains(cBI)) {
                    fehler = QStringLiteral("Die Seite hat kein Element %1 (%2).").arg(cBI).arg(Typ);
                    return;
                }
                RecordWriter w;
                w.write(feld[cBI]).write(vorherDerArt<R>(Vorher));
                if (w.ok())
                    bytes = w.bytes();
                else
                    fehler = w.error();
            });
        }
    }
    if (fehler.isEmpty() && !recordfile::writeAll(datei, bytes, &fehler))
        fehler = fehler.mid(datei.size() + 1);
    if (!fehler.isEmpty()) {
        QFile::remove(datei);
        Meldung(QStringLiteral("Fehler beim speichern der Datei: ") + datei + QChar(13) + fehler, meldung::Kritisch,
                QStringLiteral("Fehler"));
        return false;
    }

    // The steps undone can no longer be redone.
    for (int k = 0; k < m_zurueck; ++k)
        loescheDatei(rund(m_neuester - k));
    m_anzahl -= m_zurueck;
    const int p = rund(m_neuester - m_zurueck + 1);
    m_zurueck = 0;
    // A full ring gives its oldest step's place to the new one.
    if (m_anzahl == kSchritte)
        loescheDatei(p);
    else
        ++m_anzahl;
    m_neuester = p;
    m_schritte[std::size_t(p)] = Schritt{Typ, Aktion, datei, qint16(cBI)};
    return true;
}

UndoRing::Ergebnis UndoRing::MachUndo(UndoFenster &Fenster)
{
    if (!kannUndo())
        return Ergebnis::Nichts;
    const int p = UndoAktuell();
    ++m_zurueck;
    return wende(true, p, Fenster);
}

UndoRing::Ergebnis UndoRing::MachRedo(UndoFenster &Fenster)
{
    if (!kannRedo())
        return Ergebnis::Nichts;
    const int p = rund(m_neuester - m_zurueck + 1);
    --m_zurueck;
    return wende(false, p, Fenster);
}

UndoRing::Ergebnis UndoRing::wende(bool Undo, int Position, UndoFenster &Fenster)
{
    const Schritt &s = m_schritte[std::size_t(Position)];
    const auto fehlschlag = [Undo](const QString &Grund) {
        Meldung(QStringLiteral("Fehler beim bearbeiten vom ") + (Undo ? QStringLiteral("UNDO") : QStringLiteral("REDO"))
                    + QStringLiteral(": ") + QChar(13) + Grund,
                meldung::Kritisch, QStringLiteral("Fehler"));
        return Ergebnis::Fehlschlag;
    };

    const std::optional<Elementart> art = elementartAusTyp(s.Typ);
    const Wirkung wirkung = wirkungDes(s.Aktion, Undo);
    if (!art || wirkung == Wirkung::Keine) {
        Fenster.abwaehlen();
        return Ergebnis::Erledigt;
    }
    if (!istSlot(m_seite))
        return fehlschlag(QStringLiteral("Die Seite ist nicht geöffnet."));

    QByteArray bytes;
    QString lesefehler;
    if (!recordfile::readAll(s.Datei, bytes, &lesefehler))
        return fehlschlag(lesefehler.mid(s.Datei.size() + 1));

    const int i = s.Bi;
    SeiteTyp &seite = Seitendaten[m_seite];
    return mitElementfeld(seite, *art, [&](auto &feld) -> Ergebnis {
        using R = typename std::decay_t<decltype(feld.items)>::value_type;
        // Both records are read before anything changes.
        R nachher;
        R vorher;
        RecordReader leser(bytes);
        if (!leser.read(nachher) || !leser.read(vorher))
            return fehlschlag(leser.error());
        if (!leser.atEnd())
            return fehlschlag(QStringLiteral("Die Datei hat mehr Daten als ein Schritt."));

        if (wirkung == Wirkung::Herstellen) {
            if (!indexIstFrei(feld, i) || Fenster.istGeladen(*art, i))
                return fehlschlag(QStringLiteral("Der Platz von Element %1 (%2) ist auf der Seite belegt.").arg(i).arg(s.Typ));
        } else if (!elementLebt(seite, *art, i)) {
            return fehlschlag(QStringLiteral("Element %1 (%2) ist nicht mehr auf der Seite.").arg(i).arg(s.Typ));
        }

        Fenster.abwaehlen();
        switch (wirkung) {
        case Wirkung::Herstellen:
            // Back at its own index and at the stacking place its record keeps.
            schaffePlatz(feld, i);
            feld[i] = nachher;
            feld[i].Frei = 0;
            Fenster.ladeSteuerelement(*art, i);
            SetzeEbene(m_seite, i, artwort(*art), QStringLiteral("einfügen"));
            Fenster.zeigeElement(*art, i);
            break;
        case Wirkung::Entfernen:
            SetzeEbene(m_seite, i, artwort(*art), QStringLiteral("löschen"));
            feld[i].Frei = -1;
            Fenster.entladeSteuerelement(*art, i);
            break;
        case Wirkung::Ersetzen:
        case Wirkung::Verschieben: {
            // The element keeps its place in the stacking list, which no step records.
            const qint32 ebene = feld[i].Ebene;
            feld[i] = Undo ? vorher : nachher;
            feld[i].Frei = 0;
            feld[i].Ebene = ebene;
            if (wirkung == Wirkung::Ersetzen)
                Fenster.zeigeElement(*art, i);
            else
                Fenster.setzeRechteck(*art, i);
            break;
        }
        case Wirkung::Keine:
            break;
        }
        SeitenStatusListe[m_seite].Geaendert = -1;
        Album.Geaendert = -1;
        return Ergebnis::Erledigt;
    });
}
