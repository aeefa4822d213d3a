#include "htmlexport/picture_index.h"

#include "album/album_documents.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "base/general_helpers.h"
#include "base/message.h"
#include "htmlexport/generated_pages.h"
#include "picture/decoding_helper.h"
#include "picture/frame_effect_strings.h"
#include "picture/picture_parallel.h"
#include "picture/resized_copies.h"
#include "platform/worker_threads.h"

#include <QChar>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

const QString kBildIndex = QStringLiteral("BildIndex");
const QString kOrdner = QStringLiteral("BildIndexThumps");
const QString kPraefix = QStringLiteral("MMIndex");
constexpr qint64 kGroessteKoordinate = std::numeric_limits<qint16>::max();
// Entries a message names before it only counts the rest.
constexpr int kGenannt = 12;

// A picture found on a page, and the small copy that shows it.
struct Fund {
    QString quelle;
    QString rahmen;
    QString seite;
    int kopie = 0;
};

// A small copy to make: one per source file, however often the picture is placed.
struct Kopie {
    QString quelle;
    QString ziel;
    bool geschrieben = false;
    QString fehler;
    bool alleinNochmal = false; // refused for what the other threads took (refusal::worthATryAlone)
};

// The status and cancel of a run; the hourglass for as long as the run lasts.
class Lauf {
public:
    explicit Lauf(const Bildindexbegleitung &Begleitung)
        : m_b(Begleitung)
    {
        albumUi().setzeWartecursor(true);
    }
    ~Lauf() { albumUi().setzeWartecursor(false); }
    Lauf(const Lauf &) = delete;
    Lauf &operator=(const Lauf &) = delete;

    void status(const QString &Text, qint32 Wert, qint32 Max) const
    {
        if (m_b.status)
            m_b.status(Text, Wert, Max);
    }
    bool abgebrochen() const { return m_b.abgebrochen && m_b.abgebrochen(); }

private:
    const Bildindexbegleitung &m_b;
};

// The pictures of page i (a page that is not loaded is read and given up again).
void sammleSeite(int i, std::vector<Fund> &Funde, QStringList &Unlesbar)
{
    const QString name = Album.Seiten[i].Name;
    int s = Album.Seiten[i].Fensterindex;
    bool geladen = false;
    if (s == 0) {
        s = sonderseite::oeffne(i, true);
        geladen = s != 0;
    } else if (!istSlot(s) || SeitenStatusListe[s].Frei != 0) {
        s = 0;
    }
    if (s == 0) {
        Unlesbar << name;
    } else {
        const DynArray<BildTyp> &bilder = Seitendaten[s].Bilder;
        for (qint32 j = 1; bilder.allocated && j <= bilder.ubound(); ++j) {
            const BildTyp &b = bilder[j];
            if (b.Frei == 0 && !b.Datei.contains(QLatin1String("Mamor")) && ExistFileOrFolder(b.Datei, false))
                Funde.push_back({b.Datei, b.Rahmenstring(), name, 0});
        }
        if (geladen)
            gibLeseslotFrei(s);
    }
}

// The pictures of every page but the index pages, page by page in the order of the page list.
// A page that is not loaded is read without a window and given up right after; one that cannot
// be read goes into Unlesbar. False when cancelled.
bool sammle(const Lauf &lauf, std::vector<Fund> &Funde, QStringList &Unlesbar)
{
    const int n = Album.Seitenanzahl;
    for (int i = 1; i <= n && Album.Seiten.contains(i); ++i) {
        const QString name = Album.Seiten[i].Name;
        lauf.status(QStringLiteral("Bildindex generieren: ") + name, i, -1);
        if (name != kBildIndex)
            sammleSeite(i, Funde, Unlesbar);
        if (lauf.abgebrochen())
            return false;
    }
    return true;
}

// "MMIndex" and the file name; a name given already (in any letter case) gets "_2", "_3" ...
// before its extension.
QString neuerName(const QString &Datei, QSet<QString> &Vergeben)
{
    const QString name = bildindex::dateiname(Datei);
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    const QString stamm = kPraefix + (punkt > 0 ? name.left(punkt) : name);
    const QString endung = punkt > 0 ? name.mid(punkt) : QString();
    QString kandidat = stamm + endung;
    for (int n = 2; Vergeben.contains(kandidat.toLower()); ++n)
        kandidat = stamm + QLatin1Char('_') + QString::number(n) + endung;
    Vergeben.insert(kandidat.toLower());
    return kandidat;
}

std::vector<Kopie> verteileKopien(std::vector<Fund> &Funde, const QString &Ordner)
{
    std::vector<Kopie> kopien;
    QHash<QString, int> nachQuelle;
    QSet<QString> vergeben;
    for (Fund &f : Funde) {
        const auto da = nachQuelle.constFind(f.quelle);
        if (da != nachQuelle.constEnd()) {
            f.kopie = *da;
            continue;
        }
        f.kopie = int(kopien.size());
        nachQuelle.insert(f.quelle, f.kopie);
        kopien.push_back({f.quelle, Ordner + neuerName(f.quelle, vergeben), false, QString(), false});
    }
    return kopien;
}

QString kopienStatus(int Fertig, int Anzahl)
{
    return QStringLiteral("Bildindex generieren: Bild %1 von %2").arg(Fertig).arg(Anzahl);
}

// Makes the small copies, several at a time on the machine's cores. False when cancelled: the
// copies under way are finished, no other is begun.
bool macheKopien(const Lauf &lauf, std::vector<Kopie> &Kopien, qint32 Breite, qint32 Hoehe, int Qualitaet)
{
    const int n = int(Kopien.size());
    if (n == 0)
        return !lauf.abgebrochen();
    lauf.status(kopienStatus(0, n), 0, n);

    std::atomic<int> naechste{0};
    std::atomic<bool> stopp{false};
    std::mutex mutex;
    std::condition_variable gemeldet;
    int fertig = 0;
    const auto arbeite = [&] {
        while (!stopp.load()) {
            const int i = naechste.fetch_add(1);
            if (i >= n)
                return;
            Kopie &k = Kopien[std::size_t(i)];
            k.geschrieben = schreibeGestreckteKopie(k.quelle, k.ziel, Breite, Hoehe, Qualitaet, &k.fehler, &k.alleinNochmal);
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++fertig;
            }
            gemeldet.notify_one();
        }
    };

    std::vector<std::thread> arbeiter;
    const int anzahl = std::min({picpar::threadCount(), picpar::decodersAtOnce(), n});
    for (int t = 0; anzahl > 1 && t < anzahl; ++t) {
        std::thread faden;
        if (!workerthreads::start(faden, arbeite))
            break; // the threads already started do the work
        arbeiter.push_back(std::move(faden));
    }
    if (arbeiter.empty()) {
        for (int i = 0; i < n; ++i) {
            if (lauf.abgebrochen())
                return false;
            Kopie &k = Kopien[std::size_t(i)];
            k.geschrieben = schreibeGestreckteKopie(k.quelle, k.ziel, Breite, Hoehe, Qualitaet, &k.fehler);
            lauf.status(kopienStatus(i + 1, n), i + 1, -1);
        }
        return !lauf.abgebrochen();
    }

    bool abgebrochen = false;
    for (;;) {
        int stand = 0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            gemeldet.wait_for(lock, std::chrono::milliseconds(40), [&] { return fertig == n; });
            stand = fertig;
        }
        lauf.status(kopienStatus(stand, n), stand, -1);
        if (stand == n)
            break;
        if (lauf.abgebrochen()) {
            abgebrochen = true;
            stopp.store(true);
            break;
        }
    }
    for (std::thread &t : arbeiter)
        t.join();
    if (abgebrochen || lauf.abgebrochen())
        return false;
    // A copy refused for the memory or time the other threads took is made again alone, as one
    // thread would make it.
    for (Kopie &k : Kopien) {
        if (k.geschrieben || !k.alleinNochmal)
            continue;
        if (lauf.abgebrochen())
            return false;
        decodinghelper::makeRoomToReadAlone();
        k.geschrieben = schreibeGestreckteKopie(k.quelle, k.ziel, Breite, Hoehe, Qualitaet, &k.fehler);
    }
    return !lauf.abgebrochen();
}

// A list for a message: the first entries, each on a line of its own, and how many more.
QString aufzaehlung(const QStringList &Eintraege)
{
    const QChar cr(13);
    QString text;
    for (qsizetype j = 0; j < Eintraege.size() && j < kGenannt; ++j)
        text += cr + Eintraege[j];
    if (Eintraege.size() > kGenannt)
        text += cr + QStringLiteral("... und %1 weitere").arg(Eintraege.size() - kGenannt);
    return text;
}

// The one message at the end about everything the page lacks.
void meldeAuslassungen(const QStringList &Unlesbar, const QStringList &Fehlend, int Ausserhalb)
{
    QStringList teile;
    if (!Unlesbar.isEmpty())
        teile << QStringLiteral("Diese Seiten konnten nicht gelesen werden, ihre Bilder fehlen im Bildindex:")
                     + aufzaehlung(Unlesbar);
    if (!Fehlend.isEmpty())
        teile << QStringLiteral("Diese Bilder fehlen im Bildindex, weil ihr Vorschaubild nicht erstellt werden konnte:")
                     + aufzaehlung(Fehlend);
    if (Ausserhalb > 0)
        teile << QStringLiteral("%1 Bilder passen nicht mehr auf die Seite und fehlen im Bildindex.").arg(Ausserhalb);
    if (!teile.isEmpty())
        Meldung(teile.join(QString(2, QChar(13))), meldung::Ausruf, kBildIndex);
}

qint16 alsGroesse(qint32 v)
{
    return qint16(std::clamp<qint32>(v, 0, qint32(kGroessteKoordinate)));
}

} // namespace

namespace bildindex {

Gitterplatz gitterplatz(qint64 k, qint32 Spalten, qint32 Breite, qint32 Hoehe)
{
    const qint64 s = std::max<qint32>(Spalten, 1);
    const qint64 zeile = (k + s - 1) / s;
    const qint64 spalte = k - (zeile - 1) * s - 1;
    return {spalte * (qint64(Breite) + 50) + 50, (zeile - 1) * (qint64(Hoehe) + 50) + 100};
}

QString indexRahmen(const QString &Rahmenstring)
{
    const QStringList felder = frameFields(Rahmenstring);
    QString r = QStringLiteral("6,");
    for (int i = 1; i <= 5; ++i)
        r += felder.value(i, QStringLiteral("None")) + QLatin1Char(',');
    return r;
}

QString dateiname(const QString &Datei)
{
    const qsizetype trenner = std::max(Datei.lastIndexOf(QLatin1Char('/')), Datei.lastIndexOf(QLatin1Char('\\')));
    return Datei.mid(trenner + 1);
}

} // namespace bildindex

Bildindexergebnis ErzeugeBildindex(bool AnDenAnfang, const Bildindexbegleitung &Begleitung)
{
    Lauf lauf(Begleitung);
    lauf.status(QStringLiteral("Start Bildindex generieren ... "), 1, Album.Seitenanzahl);

    // An earlier index page is taken again, once the user agrees.
    int platz = sonderseite::finde(kBildIndex);
    int slot = 0;
    bool fruehereGeladen = false;
    if (platz > 0) {
        if (!sonderseite::frageUeberschreiben(QStringLiteral("Index ist bereits erstellt."),
                                              QStringLiteral("Soll er überschrieben werden?")))
            return Bildindexergebnis::Abgelehnt;
        fruehereGeladen = Album.Seiten[platz].Fensterindex == 0;
        slot = sonderseite::oeffne(platz);
        if (slot == 0)
            return Bildindexergebnis::Fehler;
    }
    // A cancel gives up what the run loaded.
    const auto abbruch = [&] {
        if (fruehereGeladen)
            schliesseSeite(slot);
        lauf.status(QStringLiteral("Bildindex abgebrochen"), 0, -1);
        return Bildindexergebnis::Abgebrochen;
    };

    std::vector<Fund> funde;
    QStringList unlesbar;
    if (!sammle(lauf, funde, unlesbar))
        return abbruch();

    // The folder is made when missing; one that is not a real folder of the album (a link planted
    // under its name) takes no copy.
    const QString ordner = Album.Verzeichnis + kOrdner;
    QDir().mkdir(ordner);
    const QFileInfo ordnerInfo(ordner);
    const bool ordnerBrauchbar = ordnerInfo.isDir() && !ordnerInfo.isSymLink();
    std::vector<Kopie> kopien = verteileKopien(funde, ordner + QLatin1Char('/'));
    const qint32 breite = alsGroesse(Album.IndexBreite);
    const qint32 hoehe = alsGroesse(Album.IndexHoehe);
    const qint32 qualitaet = Album.IndexJpegQualitaet == 0 ? 90 : Album.IndexJpegQualitaet;
    if (!ordnerBrauchbar) {
        for (Kopie &k : kopien)
            k.fehler = QStringLiteral("Der Ordner ") + ordner + QStringLiteral(" kann nicht benutzt werden.");
    } else if (!macheKopien(lauf, kopien, breite, hoehe, qualitaet)) {
        return abbruch();
    }
    if (lauf.abgebrochen())
        return abbruch();
    if (!kopien.empty())
        Album.IndexJpegQualitaet = qualitaet;

    // The page: the earlier one without its texts, or a new one at the end.
    if (slot == 0) {
        slot = NeueSeite(QStringLiteral("Index"), false);
        if (slot == 0)
            return Bildindexergebnis::Fehler;
        platz = Album.Seitenanzahl;
    } else {
        sonderseite::leereTexte(slot);
    }
    const int ziel = sonderseite::zielposition(platz, AnDenAnfang);
    VerschiebeSeite(platz, ziel);
    platz = ziel;
    sonderseite::benenne(platz, slot, kBildIndex, false);

    SchriftFormat kopf = Album.TextFormate.Ueberschrift;
    if (kopf.Groesse == 0) {
        kopf.Farbe = 0;
        kopf.Fett = 0;
        kopf.Groesse = 9;
        kopf.Kursiv = 0;
        kopf.Name = QStringLiteral("Arial");
    }
    sonderseite::neuerText(slot, kopf, kBildIndex, 30, 30, false);

    // One new picture record and caption per thumbnail written, cell by cell; cells beyond the
    // page's coordinates are left out.
    std::vector<BildTyp> bilder;
    int zelle = 0;
    int ausserhalb = 0;
    for (const Fund &f : funde) {
        if (!kopien[std::size_t(f.kopie)].geschrieben)
            continue;
        const bildindex::Gitterplatz p = bildindex::gitterplatz(++zelle, Album.IndexSpalten, breite, hoehe);
        if (p.Left > kGroessteKoordinate || p.Top + hoehe > kGroessteKoordinate) {
            ++ausserhalb;
            continue;
        }
        BildTyp b;
        b.Width = b.OriginalBreite = qint16(breite);
        b.Height = b.OriginalHoehe = qint16(hoehe);
        b.Left = qint16(p.Left);
        b.Top = qint16(p.Top);
        b.Datei = kopien[std::size_t(f.kopie)].ziel;
        b.Link = f.quelle;
        b.Rahmenstring() = bildindex::indexRahmen(f.rahmen);
        bilder.push_back(b);
        const int t = sonderseite::neuerText(slot, Album.TextFormate.Text, QStringLiteral("zur Seite"), b.Left,
                                             b.Top + b.Height, false);
        if (t > 0)
            Seitendaten[slot].Texte[t].Link = f.seite;
    }
    // Without any thumbnail the earlier pictures stay.
    if (!bilder.empty()) {
        DynArray<BildTyp> &feld = Seitendaten[slot].Bilder;
        feld.redimPreserve(qint32(bilder.size()));
        for (std::size_t r = 0; r < bilder.size(); ++r)
            feld[qint32(r + 1)] = std::move(bilder[r]);
    }

    lauf.status(QStringLiteral("Bildindex neu zeichnen: "), Album.Seitenanzahl, -1);
    sonderseite::schliesseAb(slot);
    albumUi().zeigeSeitenfenster(slot);
    albumUi().setzeWartecursor(false);
    lauf.status(QStringLiteral("Bildindex fertig"), 0, -1);

    QStringList fehlend;
    for (const Kopie &k : kopien) {
        if (!k.geschrieben)
            fehlend << k.quelle + QStringLiteral(" (") + k.fehler + QLatin1Char(')');
    }
    meldeAuslassungen(unlesbar, fehlend, ausserhalb);
    return Bildindexergebnis::Fertig;
}
