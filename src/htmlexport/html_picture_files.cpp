#include "htmlexport/html_picture_files.h"

#include "album/album_documents.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "htmlexport/html_picture_prefetch.h"
#include "htmlexport/html_values.h"
#include "picture/frame_effect_strings.h"
#include "picture/picture_probe.h"
#include "picture/refusal_reasons.h"
#include "picture/resized_copies.h"
#include "platform/safe_file.h"
#include "platform/system_error.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"

#include <QChar>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <vector>

// The copies written or named for one record, per folder.
struct HtmlKopientafel {
    // One rendering of a picture in a folder. A name handed out without writing the copy (a link
    // to the picture) reserves the name for the next rendering of that picture at that size, or at
    // any size when the size is not known.
    struct Wiedergabe {
        QString quelle;
        bool geschrieben = false;   // false: reserved by a link
        bool groesseBekannt = true; // false: a reservation for any size
        qint32 breite = 0;
        qint32 hoehe = 0;
        QString rahmen;
        QString effekt;
        // Set once the copy was made: what it was made from, for its reuse within a run.
        bool fertig = false;
        qint64 quellGroesse = -1;
        qint64 quellZeit = -1;
        qint32 qualitaet = 0;
    };

    struct KopienImOrdner {
        std::vector<std::pair<QString, Wiedergabe>> kopien; // in the order they were named
        QSet<QString> namen;
        QHash<QString, QString> einfacheKopien; // the name of a plain copy -> the file copied to it
    };

    std::map<QString, KopienImOrdner> ordner;

    // What the loaders said of a picture file as it was (its size and time of change): why it
    // cannot be read, empty when it gives a picture. A file is read once per record while it
    // stays as it was.
    struct Urteil {
        qint64 groesse = -1;
        qint64 zeit = -1;
        QString grund;
    };
    QHash<QString, Urteil> urteile;
};

HtmlSchreibprotokoll::HtmlSchreibprotokoll(HtmlSammlung *Sammlung)
    : sammlung(Sammlung)
{
}

HtmlSchreibprotokoll::~HtmlSchreibprotokoll() = default;
HtmlSchreibprotokoll::HtmlSchreibprotokoll(HtmlSchreibprotokoll &&) noexcept = default;
HtmlSchreibprotokoll &HtmlSchreibprotokoll::operator=(HtmlSchreibprotokoll &&) noexcept = default;

HtmlKopientafel &HtmlSchreibprotokoll::kopien()
{
    if (!m_kopien)
        m_kopien = std::make_unique<HtmlKopientafel>();
    return *m_kopien;
}

namespace {

using Wiedergabe = HtmlKopientafel::Wiedergabe;
using KopienImOrdner = HtmlKopientafel::KopienImOrdner;

// "stem_k.ext" for k >= 2, the name itself for k 1.
QString nummerierterName(const QString &basis, qint64 k)
{
    if (k < 2)
        return basis;
    const qsizetype punkt = basis.lastIndexOf(QLatin1Char('.'));
    const QString stamm = punkt > 0 ? basis.left(punkt) : basis;
    const QString endung = punkt > 0 ? basis.mid(punkt) : QString();
    return stamm + QLatin1Char('_') + QString::number(k) + endung;
}

// Whether anything stands under the name in the folder (a link is not followed).
bool stehtDa(const QString &Pfad)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Pfad).constData(), &st) == 0;
}

// The first name of "basis", "stem_2.ext", "stem_3.ext" ... that the record does not use yet in
// the folder, and, when ausgabe names the folder, under which nothing stands there either.
QString freierName(KopienImOrdner &o, const QString &basis, const QString &ausgabe)
{
    QString name = basis;
    for (qint64 k = 2; o.namen.contains(name) || (!ausgabe.isEmpty() && stehtDa(ausgabe + name)); ++k)
        name = nummerierterName(basis, k);
    return name;
}

QString vergebe(KopienImOrdner &o, const QString &basis, const Wiedergabe &w, const QString &ausgabe = {})
{
    const QString name = freierName(o, basis, ausgabe);
    o.kopien.emplace_back(name, w);
    o.namen.insert(name);
    return name;
}

// The name of the copy that is written now for rendering w into the folder o.
QString nameZumSchreiben(KopienImOrdner &o, const QString &basis, const Wiedergabe &w)
{
    for (const auto &[name, k] : o.kopien) {
        if (k.geschrieben && k.quelle == w.quelle && k.breite == w.breite && k.hoehe == w.hoehe
            && k.rahmen == w.rahmen && k.effekt == w.effekt)
            return name;
    }
    for (auto &[name, k] : o.kopien) {
        if (!k.geschrieben && k.quelle == w.quelle
            && (!k.groesseBekannt || (k.breite == w.breite && k.hoehe == w.hoehe))) {
            k = w;
            return name;
        }
    }
    return vergebe(o, basis, w);
}

// The name of a copy of quelle in the folder o that a link refers to without writing it. A page
// written on its own (frei: its folder) takes a name under which the folder holds nothing: the
// copy written under it later replaces no file it did not make.
QString nameOhneSchreiben(KopienImOrdner &o, const QString &basis, const QString &quelle, bool groesseBekannt,
                          qint32 breite, qint32 hoehe, const QString &frei)
{
    for (const auto &[name, k] : o.kopien) {
        if (k.quelle != quelle)
            continue;
        if (!groesseBekannt || !k.groesseBekannt || (k.breite == breite && k.hoehe == hoehe))
            return name;
    }
    Wiedergabe r;
    r.quelle = quelle;
    r.geschrieben = false;
    r.groesseBekannt = groesseBekannt;
    r.breite = breite;
    r.hoehe = hoehe;
    return vergebe(o, basis, r, frei);
}

QStringList ordnerTeile(const QString &ordner)
{
    return ordner.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// quelle relative to the folder ausgabe (both with '/'; ausgabe ends with '/').
QString relativerPfad(const QString &quelle, const QString &ausgabe)
{
    if (quelle.startsWith(ausgabe))
        return quelle.mid(ausgabe.size());
    const qsizetype schnitt = quelle.lastIndexOf(QLatin1Char('/'));
    const QStringList von = ordnerTeile(ausgabe);
    const QStringList nach = ordnerTeile(quelle.left(schnitt + 1));
    qsizetype c = 0;
    while (c < von.size() && c < nach.size() && von.at(c) == nach.at(c))
        ++c;
    QString ref = QStringLiteral("../").repeated(von.size() - c);
    for (qsizetype i = c; i < nach.size(); ++i)
        ref += nach.at(i) + QLatin1Char('/');
    return ref + quelle.mid(schnitt + 1);
}

// What one look at a source file tells, a symbolic link followed as reading it does: whether it is
// there, a regular file or a folder, its size and its modification time in milliseconds since the
// epoch (straight from the file system, no conversion to local time). Every page of a run asks
// for its pictures, so this is the only check of a source per request.
struct Quellstand {
    bool vorhanden = false;
    bool datei = false;
    bool ordner = false;
    qint64 groesse = 0;
    qint64 zeit = -1;
    int fehler = 0; // why the look failed: ENOENT for a missing file, EACCES for a closed folder ...
};

Quellstand quellstand(const QString &Pfad)
{
    struct stat st {};
    if (::stat(QFile::encodeName(Pfad).constData(), &st) != 0) {
        Quellstand q;
        q.fehler = errno;
        return q;
    }
    Quellstand q;
    q.vorhanden = true;
    q.datei = S_ISREG(st.st_mode);
    q.ordner = S_ISDIR(st.st_mode);
    q.groesse = qint64(st.st_size);
    q.zeit = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
    return q;
}

bool gleichLang(const QString &a, const QString &b)
{
    return QFileInfo(a).size() == QFileInfo(b).size();
}

// The refusal of the file at `Pfad` that could not be opened or looked at for the system's error
// `fehler` ("Die Datei lässt sich nicht öffnen. Keine Berechtigung." with the system's words as
// its detail), as the loaders word it.
QString nichtZuOeffnen(const QString &Pfad, int fehler)
{
    return refusal::ofOpenError(Pfad, fehler).text();
}

// Why the file cannot be read (nichtZuOeffnen); empty when it can.
QString lesegrund(const QString &Pfad)
{
    const int fd = ::open(QFile::encodeName(Pfad).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    return nichtZuOeffnen(Pfad, errno);
}

QString lesefehler(const QString &Pfad, const QString &Grund)
{
    return QStringLiteral("Die Datei ") + Pfad + QStringLiteral(" kann nicht gelesen werden: ") + Grund;
}

// A stat that failed for another reason than a missing file (a folder the user may not open).
bool unzugaenglich(const Quellstand &stand)
{
    return !stand.vorhanden && stand.fehler != 0 && stand.fehler != ENOENT && stand.fehler != ENOTDIR;
}

// Whether the file's header parses as a picture's, whatever its name: "BMW Angebot.txt" is a
// text, a JPEG named "foto" a picture.
bool kopfIstBild(const QString &Pfad)
{
    return probePictureFile(Pfad).kind != PictureKind::Unknown;
}

// What HtmlDateiPfad does with the file a request names.
struct Vorhaben {
    QString quelle;             // the request's file with '/'
    QString lesen;              // the file read: a bare name is a file of the program folder
    bool vorbereitet = false;   // a prepared copy stands in for it: shrunk (a JPEG), framed, with its effect
    bool schreibtKopie = false; // and the request makes that copy (not its name alone)
};

Vorhaben vorhabenDer(const HtmlDateiAnfrage &Anfrage)
{
    Vorhaben v;
    v.quelle = mitSchraegstrichen(Anfrage.quelle);
    v.lesen = v.quelle.contains(QLatin1Char('/')) ? v.quelle : AppPfad + v.quelle;
    const bool verkleinern = Anfrage.verkleinern
        && ((Anfrage.breite == 0 && Anfrage.hoehe == 0 && Anfrage.originalBreite == 0 && Anfrage.originalHoehe == 0)
            || (Anfrage.breite <= Anfrage.originalBreite && Anfrage.hoehe <= Anfrage.originalHoehe));
    const QString klein = Anfrage.quelle.toLower();
    const bool jpeg = klein.endsWith(QLatin1String("jpg")) || klein.endsWith(QLatin1String("jpeg"));
    v.vorbereitet = (verkleinern && jpeg) || HatRahmen(Anfrage.rahmen) || HatEffekt(Anfrage.effekt);
    v.schreibtKopie = v.vorbereitet && !Anfrage.nurName && Anfrage.breite != -1 && Anfrage.hoehe != -1;
    return v;
}

// The prepared copy of the request's picture lesen at the album's quality.
HtmlBildauftrag kopieauftrag(const HtmlDateiAnfrage &Anfrage, const QString &lesen)
{
    return {.lesen = lesen,
            .kopie = true,
            .hoehe = Anfrage.hoehe,
            .breite = Anfrage.breite,
            .qualitaet = Album.HtmlJpegQualitaet == 0 ? 90 : Album.HtmlJpegQualitaet,
            .rahmen = Anfrage.rahmen,
            .effekt = Anfrage.effekt};
}

// The judgement on the picture file lesen as stand saw it, when one was made in this record.
const HtmlKopientafel::Urteil *frueheresUrteil(HtmlKopientafel &Tafel, const QString &lesen, const Quellstand &stand)
{
    const auto it = Tafel.urteile.constFind(lesen);
    if (it == Tafel.urteile.constEnd() || it->groesse != stand.groesse || it->zeit != stand.zeit)
        return nullptr;
    return &*it;
}

void merkeUrteil(HtmlKopientafel &Tafel, const QString &lesen, const Quellstand &stand, const QString &Grund)
{
    Tafel.urteile.insert(lesen, {stand.groesse, stand.zeit, Grund});
}

// Whether the file lesen (a regular file, as stand saw it) is no picture: the user may open it
// and its header does not parse as a picture's, whatever its name or its place on the page (a
// text placed where a picture stands). Such a file is copied or linked as any other file: nothing
// is prepared of it, and it is never read as a picture nor named as one that cannot be read. A
// file whose header parses and whose pixels fail is a damaged picture and left out with its
// reason; one the user may not open is named with that reason when its copy fails. A file judged
// as a picture earlier in the record, as it still is, is not looked at again.
bool keinBild(HtmlSchreibprotokoll &Protokoll, const QString &lesen, const Quellstand &stand)
{
    if (!stand.datei || frueheresUrteil(Protokoll.kopien(), lesen, stand))
        return false;
    return lesegrund(lesen).isEmpty() && !kopfIstBild(lesen);
}

// The picture work: done ahead by the run's workers where they did it, else now.
HtmlBildergebnis bildarbeit(HtmlSchreibprotokoll &Protokoll, const HtmlBildauftrag &Auftrag)
{
    if (Protokoll.vorarbeit) {
        if (std::optional<HtmlBildergebnis> e = Protokoll.vorarbeit->nimm(Auftrag))
            return std::move(*e);
        return Protokoll.vorarbeit->nochmalAllein(Auftrag, arbeiteBildauftrag(Auftrag));
    }
    return arbeiteBildauftrag(Auftrag);
}

// Why the picture file lesen (a regular file, as stand saw it) gives no picture: the loaders'
// reason (arbeiteBildauftrag), empty when it gives one (or the user may not open it).
QString bildLesefehler(HtmlSchreibprotokoll &Protokoll, const QString &lesen, const Quellstand &stand)
{
    HtmlKopientafel &Tafel = Protokoll.kopien();
    if (const HtmlKopientafel::Urteil *u = frueheresUrteil(Tafel, lesen, stand))
        return u->grund;
    // A file the user may not open is not judged: its copy says why it cannot be made.
    if (!lesegrund(lesen).isEmpty())
        return {};
    const HtmlBildergebnis e = bildarbeit(Protokoll, HtmlBildauftrag{.lesen = lesen});
    const QString grund = e.ok ? QString() : e.grund;
    merkeUrteil(Tafel, lesen, stand, grund);
    return grund;
}

} // namespace

bool gleicherInhalt(const QString &a, const QString &b)
{
    if (!gleichLang(a, b))
        return false;
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (true) {
        const QByteArray ba = fa.read(1 << 16);
        const QByteArray bb = fb.read(1 << 16);
        if (ba != bb)
            return false;
        if (ba.isEmpty())
            return fa.error() == QFileDevice::NoError && fb.error() == QFileDevice::NoError;
    }
}

namespace {

QString ueberschreibFrage(const QString &ziel)
{
    const QChar cr(13);
    return QStringLiteral("Datei:") + cr + ziel + cr + QStringLiteral("besteht bereits, aber in anderer Größe") + cr
        + QStringLiteral("Soll sie überschrieben werden?");
}

// The name of the plain copy of the file lesen (Quelle as the caller gave it) in the folder
// ausgabe, whose plain copies for the record so far are kopien. Tried in turn are the source's
// name, then "_2", "_3" ... before the extension:
//  - a name another file was copied to in this folder for the record is shared when it holds
//    the same bytes and passed over otherwise; so is one taken by a folder;
//  - nothing under the name, or a symbolic link (which the copy replaces): the copy is made;
//  - a file with the same bytes: it is the copy;
//  - an earlier copy of this same file that has changed since, or a file of another length
//    under the source's own name: the overwrite question decides whether it is replaced or kept
//    (its answers "Ja Alle" and "Nein Alle" are kept in antworten);
//  - any other file with other bytes (of the same length, or under a numbered name): passed over.
// A missing source is reported when a file of its name lies in the folder, which is then named
// (unless gesammelt: the run's gathering noted it); otherwise the copy fails. std::nullopt with
// the description in fehler when a copy fails.
std::optional<QString> einfacheKopie(const QString &lesen, const QString &Quelle, const QString &ausgabe,
                                     const QString &name, QHash<QString, QString> &kopien,
                                     HtmlKopierAntwort &antworten, bool gesammelt, QString &fehler)
{
    if (!QFileInfo(lesen).isFile()) {
        if (istEchteDatei(ausgabe + name)) {
            // A run names it once at its end (noted by HtmlDateiPfad).
            if (!gesammelt)
                Meldung(QStringLiteral("Datei: ") + Quelle + QStringLiteral(" wurde nicht gefunden"), meldung::Kritisch,
                    QStringLiteral("Fehler aufgetreten"));
            return name;
        }
        fehler = QStringLiteral("Datei nicht gefunden: ") + lesen;
        return std::nullopt;
    }
    for (qint64 k = 1;; ++k) {
        const QString kandidat = nummerierterName(name, k);
        const QString ziel = ausgabe + kandidat;
        const auto vorher = kopien.constFind(kandidat);
        const bool eigene = vorher != kopien.constEnd() && *vorher == lesen;
        if (vorher != kopien.constEnd() && !eigene) {
            // Another file's copy: shared only while it holds the same bytes.
            if (istEchteDatei(ziel) && gleicherInhalt(lesen, ziel))
                return kandidat;
            continue;
        }
        const QFileInfo da(ziel);
        bool kopieren = false;
        if (da.isSymLink() || !da.exists()) {
            kopieren = true;
        } else if (!da.isFile()) {
            continue;
        } else if (gleicherInhalt(lesen, ziel)) {
            // The copy is there already.
        } else if (!eigene && (k > 1 || gleichLang(lesen, ziel))) {
            continue;
        } else if (antworten == HtmlKopierAntwort::NeinAlle) {
            // The copy is kept.
        } else if (antworten == HtmlKopierAntwort::JaAlle) {
            kopieren = true;
        } else {
            const int antwort = albumUi().frageKopieUeberschreiben(ueberschreibFrage(ziel), QStringLiteral("Warnung"));
            if (antwort == meldung::JaAlle)
                antworten = HtmlKopierAntwort::JaAlle;
            else if (antwort == meldung::NeinAlle)
                antworten = HtmlKopierAntwort::NeinAlle;
            kopieren = antwort == meldung::Ja || antwort == meldung::JaAlle;
        }
        if (kopieren && !kopiereDateiSicher(lesen, ziel, fehler))
            return std::nullopt;
        kopien.insert(kandidat, lesen);
        return kandidat;
    }
}

} // namespace

bool kopiereDateiSicher(const QString &Quelle, const QString &Ziel, QString &Fehler)
{
    QFile ein(Quelle);
    if (!QFileInfo(Quelle).isFile()) {
        Fehler = QStringLiteral("Datei nicht gefunden: ") + Quelle;
        return false;
    }
    if (!ein.open(QIODevice::ReadOnly)) {
        Fehler = lesefehler(Quelle,
                            refusal::ofUnopened(Quelle, QStringLiteral("Cannot open the file: ") + ein.errorString(),
                                                systemFehlernummer(ein.errorString()))
                                .text());
        return false;
    }
    SafeSaveFile aus(Ziel);
    auto schreibfehler = [&] {
        Fehler = QStringLiteral("Die Datei ") + Ziel + QStringLiteral(" kann nicht geschrieben werden: ") + systemFehlertext(aus.errorString());
        aus.cancelWriting();
        return false;
    };
    if (!aus.open(QIODevice::WriteOnly))
        return schreibfehler();
    while (!ein.atEnd()) {
        const QByteArray block = ein.read(1 << 20);
        if (block.isEmpty()) {
            Fehler = lesefehler(Quelle, systemFehlertext(ein.errorString()));
            aus.cancelWriting();
            return false;
        }
        if (aus.write(block) != block.size())
            return schreibfehler();
    }
    if (!aus.commit())
        return schreibfehler();
    return true;
}

bool istEchteDatei(const QString &Pfad)
{
    const QFileInfo fi(Pfad);
    return fi.isFile() && !fi.isSymLink();
}

namespace {

// The folder of the page written to Pfad (teileSeitenpfad); a run works it out once per page.
QString seitenordner(HtmlSammlung *sammlung, const QString &Pfad)
{
    if (sammlung)
        return sammlung->seitenordner(Pfad);
    QString ordner, datei;
    teileSeitenpfad(Pfad, ordner, datei);
    return ordner;
}

// A copy of Quelle that could not be made: a run names it at its end (the caller gets no
// description, so its page shows no message of its own), otherwise the caller gets Beschreibung.
std::nullopt_t kopieGescheitert(HtmlSammlung *sammlung, const QString &Quelle, const QString &Beschreibung,
                                QString *Fehler)
{
    if (sammlung)
        sammlung->notiereGescheiterteKopie(Quelle, Beschreibung);
    if (Fehler)
        *Fehler = sammlung ? QString() : Beschreibung;
    return std::nullopt;
}

// A picture Quelle (read from lesen) that gives no picture for the reason Grund: an element of a
// run notes it with its page for the run's end message, as a missing picture; elsewhere it is a
// copy that could not be made (kopieGescheitert).
std::nullopt_t bildUnlesbar(HtmlSammlung *sammlung, const QString &Quelle, const QString &lesen, const QString &Grund,
                            QString *Fehler)
{
    if (!sammlung || !sammlung->sammelt())
        return kopieGescheitert(sammlung, Quelle, lesefehler(lesen, Grund), Fehler);
    sammlung->notiereUnlesbar(Quelle, Grund);
    if (Fehler)
        Fehler->clear();
    return std::nullopt;
}

// True when the file holds exactly the bytes Daten.
bool hatInhalt(const QString &Pfad, const QByteArray &Daten)
{
    QFile f(Pfad);
    if (QFileInfo(Pfad).size() != Daten.size() || !f.open(QIODevice::ReadOnly))
        return false;
    return f.readAll() == Daten && f.error() == QFileDevice::NoError;
}

// The prepared copy (its bytes daten) of a page written on its own where a file it did not make
// stands under the copy's name ref (an album's export, another page's save, the user's own file):
// that file stays. The copy takes the first of ref, "stem_2.ext", "stem_3.ext" ... (none the
// record uses for another rendering) under which either the same bytes stand, and are then taken
// as the copy, or no file, where it is written; ref and the record's entry follow the name taken.
// So saving the page again finds its copy, and a copy that another page of the folder shows is
// never replaced. False with the reason in grund.
bool kopieNebenFremden(const QByteArray &daten, const QString &ausgabe, const QString &kopie, KopienImOrdner &o,
                       QString &ref, QString &grund)
{
    QString name = ref;
    qint64 k = 1;
    bool gleich = false;
    while (istEchteDatei(ausgabe + name)) {
        if (hatInhalt(ausgabe + name, daten)) {
            gleich = true;
            break;
        }
        do
            name = nummerierterName(kopie, ++k);
        while (o.namen.contains(name));
    }
    if (name != ref) {
        for (auto &[n, w] : o.kopien) {
            if (n == ref)
                n = name;
        }
        o.namen.remove(ref);
        o.namen.insert(name);
        ref = name;
    }
    return gleich || schreibeBilddaten(daten, ausgabe + ref, grund);
}

// The prepared copy (at its shown size, framed, with its effect) of the requested picture in the
// page's folder ausgabe, named after kopie: the same copy made earlier in this run is taken as it
// is, otherwise it is made now. Nothing where it could not be made, its reason noted as
// kopieGescheitert notes it.
std::optional<QString> vorbereiteteKopie(const HtmlDateiAnfrage &Anfrage, const QString &lesen, const Quellstand &stand,
                                         const QString &ausgabe, const QString &kopie, HtmlSchreibprotokoll &Protokoll,
                                         QString *Fehler)
{
    KopienImOrdner &o = Protokoll.kopien().ordner[ausgabe];
    Wiedergabe w;
    w.quelle = lesen;
    w.geschrieben = true;
    w.breite = Anfrage.breite;
    w.hoehe = Anfrage.hoehe;
    w.rahmen = Anfrage.rahmen;
    w.effekt = Anfrage.effekt;
    w.quellGroesse = stand.groesse;
    w.quellZeit = stand.zeit;
    w.qualitaet = Album.HtmlJpegQualitaet;
    // The same copy made earlier in this run is taken as it is, without looking at it again
    // (each run has a record of its own: a copy deleted between two runs is made again).
    if (Protokoll.sammlung) {
        for (const auto &[n, k] : o.kopien) {
            if (k.fertig && k.quelle == w.quelle && k.breite == w.breite && k.hoehe == w.hoehe
                && k.rahmen == w.rahmen && k.effekt == w.effekt && k.quellGroesse == w.quellGroesse
                && k.quellZeit == w.quellZeit && k.qualitaet == w.qualitaet) {
                return n;
            }
        }
    }
    QString ref = nameZumSchreiben(o, kopie, w);
    // A run writes its copies again whatever stands under their names; a page written on its own
    // replaces only a copy it made itself in this save.
    bool eigene = Protokoll.sammlung != nullptr;
    for (auto &[n, k] : o.kopien) {
        if (n == ref) {
            eigene = eigene || k.fertig;
            k.fertig = false;
        }
    }
    // A source the user may not read would give a copy without its picture (the frame
    // alone): it is named for that instead. So is one the loaders refused earlier in the record.
    const QString nichtLesbar = unzugaenglich(stand) ? nichtZuOeffnen(lesen, stand.fehler)
        : stand.datei                                ? lesegrund(lesen)
                                                     : QString();
    const HtmlKopientafel::Urteil *urteil = stand.datei ? frueheresUrteil(Protokoll.kopien(), lesen, stand) : nullptr;
    QString grund = urteil ? urteil->grund : QString();
    bool unlesbar = !grund.isEmpty();
    bool gemacht = false;
    if (nichtLesbar.isEmpty() && !unlesbar) {
        // The album's quality 0 stands for 90 and becomes it, as the copy is made.
        if (Album.HtmlJpegQualitaet == 0)
            Album.HtmlJpegQualitaet = 90;
        const HtmlBildergebnis e = bildarbeit(Protokoll, kopieauftrag(Anfrage, lesen));
        grund = e.grund;
        unlesbar = e.unlesbar;
        if (e.ok) {
            gemacht = !eigene && istEchteDatei(ausgabe + ref) ? kopieNebenFremden(e.daten, ausgabe, kopie, o, ref, grund)
                                                              : schreibeBilddaten(e.daten, ausgabe + ref, grund);
        }
    }
    if (!gemacht) {
        // The copy was not made: nothing may refer to it, and a later page asking for the
        // same rendering tries again.
        for (auto &[n, k] : o.kopien) {
            if (n == ref)
                k.geschrieben = false;
        }
        if (!nichtLesbar.isEmpty())
            return kopieGescheitert(Protokoll.sammlung, Anfrage.quelle, lesefehler(lesen, nichtLesbar), Fehler);
        if (unlesbar && stand.datei) {
            merkeUrteil(Protokoll.kopien(), lesen, stand, grund);
            return bildUnlesbar(Protokoll.sammlung, Anfrage.quelle, lesen, grund, Fehler);
        }
        if (!QFileInfo(lesen).isFile())
            return kopieGescheitert(Protokoll.sammlung, Anfrage.quelle, QStringLiteral("Datei nicht gefunden: ") + lesen,
                                    Fehler);
        return kopieGescheitert(Protokoll.sammlung, Anfrage.quelle,
                                QStringLiteral("Die Datei ") + ausgabe + ref
                                    + QStringLiteral(" kann nicht geschrieben werden: ") + grund,
                                Fehler);
    }
    if (stand.datei)
        merkeUrteil(Protokoll.kopien(), lesen, stand, QString());
    for (auto &[n, k] : o.kopien) {
        if (n == ref) {
            k.fertig = true;
            k.quellGroesse = w.quellGroesse;
            k.quellZeit = w.quellZeit;
            k.qualitaet = w.qualitaet;
        }
    }
    return ref;
}

} // namespace

std::optional<QString> HtmlDateiPfad(const HtmlDateiAnfrage &Anfrage, HtmlSchreibprotokoll &Protokoll, QString *Fehler)
{
    if (Anfrage.quelle.isEmpty())
        return QString();
    HtmlSammlung *const sammlung = Protokoll.sammlung;
    // Every reference handed out, with the page and the element it is for.
    auto notiereReferenz = [&Protokoll, sammlung](const QString &ref) {
        Protokoll.notiere(sammlung ? sammlung->seite() : QString(), sammlung ? sammlung->element() : QString(), ref);
        return urlReferenz(ref);
    };

    Vorhaben v = vorhabenDer(Anfrage);
    const QString &quelle = v.quelle;
    const QString &lesen = v.lesen;
    const Quellstand stand = quellstand(lesen);
    const bool bild = !keinBild(Protokoll, lesen, stand);
    if (!bild) {
        v.vorbereitet = false;
        v.schreibtKopie = false;
    }
    QString quellOrdner, name;
    if (lesen == quelle && stand.vorhanden) {
        // What TeilePfad finds, from the look already taken: a folder has no file name.
        if (!stand.ordner)
            teileDateipfad(quelle, quellOrdner, name);
    } else {
        TeilePfad(quelle, quellOrdner, name);
    }
    name = name.toLower();

    const QString ausgabe = seitenordner(sammlung, Anfrage.ziel.isEmpty() ? Album.Verzeichnis : Anfrage.ziel);
    const QString basisOrdner = Album.RelPfad.isEmpty() ? ausgabe : mitSchraegstrichen(Album.RelPfad);
    const QString basis = basisOrdner.isEmpty() || basisOrdner.endsWith(QLatin1Char('/')) ? basisOrdner
                                                                                       : basisOrdner + QLatin1Char('/');

    const bool vorbereitet = v.vorbereitet;
    const bool einfach = !vorbereitet && (basis.isEmpty() || !quelle.startsWith(basis) || Album.NurDateienOhneRelBezug == 0);
    if (sammlung && sammlung->sammelt() && !Anfrage.nurName) {
        // In a run, a missing picture or a file of the wrong kind is named once at the run's end.
        // A plain copy of a missing file left in the folder by an earlier run still serves.
        if (unzugaenglich(stand))
            return kopieGescheitert(sammlung, Anfrage.quelle, lesefehler(lesen, nichtZuOeffnen(lesen, stand.fehler)), Fehler);
        if (!stand.datei) {
            sammlung->notiereFehlend(Anfrage.quelle);
            if (!einfach || !istEchteDatei(ausgabe + name)) {
                if (Fehler)
                    Fehler->clear();
                return std::nullopt;
            }
        } else if (sammlung->nurBekannteArten() && !istDateiDerArt(lesen, sammlung->art())) {
            // A file the user may not read is no file of the wrong kind: its reason is named.
            const QString grund = lesegrund(lesen);
            if (!grund.isEmpty())
                return kopieGescheitert(sammlung, Anfrage.quelle, lesefehler(lesen, grund), Fehler);
            sammlung->notiereAusgelassen(Anfrage.quelle);
            if (Fehler)
                Fehler->clear();
            return std::nullopt;
        }
    }

    // A picture the loaders refuse goes into the album in no form, nor does a link lead to it: a
    // prepared copy finds that out as it reads the picture, every other use reads it here.
    if (stand.datei && !v.schreibtKopie && bild) {
        const QString grund = bildLesefehler(Protokoll, lesen, stand);
        if (!grund.isEmpty())
            return bildUnlesbar(sammlung, Anfrage.quelle, lesen, grund, Fehler);
    }

    QString ref;
    if (vorbereitet) {
        const QString kopie = QStringLiteral("MMThumb") + name;
        if (v.schreibtKopie) {
            const std::optional<QString> gemacht =
                vorbereiteteKopie(Anfrage, lesen, stand, ausgabe, kopie, Protokoll, Fehler);
            if (!gemacht)
                return std::nullopt;
            ref = *gemacht;
        } else {
            const bool bekannt = Anfrage.breite != -1 && Anfrage.hoehe != -1;
            ref = nameOhneSchreiben(Protokoll.kopien().ordner[ausgabe], kopie, lesen, bekannt, Anfrage.breite,
                                    Anfrage.hoehe, sammlung ? QString() : ausgabe);
        }
    } else if (einfach) {
        QString fehler;
        const std::optional<QString> kopie =
            einfacheKopie(lesen, Anfrage.quelle, ausgabe, name, Protokoll.kopien().ordner[ausgabe].einfacheKopien,
                          Protokoll.kopierAntwort, sammlung && sammlung->sammelt(), fehler);
        if (!kopie)
            return kopieGescheitert(sammlung, Anfrage.quelle, fehler, Fehler);
        ref = *kopie;
    } else {
        ref = relativerPfad(quelle, ausgabe);
    }

    return notiereReferenz(ref);
}

namespace {

// The first bytes of the file and its ending in lower case; false when it cannot be read.
bool dateikopf(const QString &Pfad, QByteArray &Kopf, QString &Endung)
{
    QFile f(Pfad);
    if (!QFileInfo(Pfad).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    Kopf = f.read(12);
    Endung = QFileInfo(Pfad).suffix().toLower();
    return true;
}

// A page this program wrote: ".htm" or ".html", beginning with the page writer's first line.
bool istAlbumseite(const QString &Pfad)
{
    const QString endung = QFileInfo(Pfad).suffix().toLower();
    if (endung != QLatin1String("htm") && endung != QLatin1String("html"))
        return false;
    QFile f(Pfad);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray kopf = QByteArrayLiteral("<!Generiert von MirvoMirvo");
    return f.read(kopf.size()) == kopf;
}

bool istVideodatei(const QString &Pfad)
{
    QByteArray k;
    QString endung;
    if (!dateikopf(Pfad, k, endung) || k.size() < 12)
        return false;
    if (endung == QLatin1String("avi"))
        return k.startsWith("RIFF") && k.mid(8, 4) == "AVI ";
    if (endung == QLatin1String("mpg") || endung == QLatin1String("mpeg"))
        return k.startsWith(QByteArray("\0\0\1\xBA", 4)) || k.startsWith(QByteArray("\0\0\1\xB3", 4));
    if (endung == QLatin1String("mp4") || endung == QLatin1String("m4v") || endung == QLatin1String("mov"))
        return k.mid(4, 4) == "ftyp";
    if (endung == QLatin1String("webm") || endung == QLatin1String("mkv"))
        return k.startsWith("\x1A\x45\xDF\xA3");
    if (endung == QLatin1String("ogv"))
        return k.startsWith("OggS");
    return false;
}

} // namespace

std::optional<HtmlBildauftrag> bildauftragDerAnfrage(const HtmlDateiAnfrage &Anfrage)
{
    if (Anfrage.quelle.isEmpty())
        return std::nullopt;
    const Vorhaben v = vorhabenDer(Anfrage);
    if (!quellstand(v.lesen).datei)
        return std::nullopt;
    if (v.schreibtKopie)
        return kopieauftrag(Anfrage, v.lesen);
    return HtmlBildauftrag{.lesen = v.lesen};
}

bool istDateiDerArt(const QString &Pfad, HtmlDateiArt Art)
{
    switch (Art) {
    case HtmlDateiArt::Beliebig:
        return true;
    case HtmlDateiArt::Bild:
        // By its header, under any name: a text that begins like a picture ("BMW", "P1 ",
        // "GIF89a ist") is none, a JPEG named "foto" is one.
        return kopfIstBild(Pfad);
    case HtmlDateiArt::Verweis:
        return istDateiDerArt(Pfad, HtmlDateiArt::Bild) || istDateiDerArt(Pfad, HtmlDateiArt::Musik)
            || istVideodatei(Pfad) || istAlbumseite(Pfad);
    case HtmlDateiArt::Musik:
        break;
    }
    QByteArray k;
    QString endung;
    if (!dateikopf(Pfad, k, endung))
        return false;
    const bool riff = k.size() == 12 && k.startsWith("RIFF");
    if (endung == QLatin1String("wav"))
        return riff && k.mid(8, 4) == "WAVE";
    if (endung == QLatin1String("mid") || endung == QLatin1String("midi") || endung == QLatin1String("rmi"))
        return k.startsWith("MThd") || (riff && k.mid(8, 4) == "RMID");
    if (endung == QLatin1String("mp3"))
        return k.startsWith("ID3") || (k.size() >= 2 && uchar(k.at(0)) == 0xFF && (uchar(k.at(1)) & 0xE0) == 0xE0);
    return false;
}
