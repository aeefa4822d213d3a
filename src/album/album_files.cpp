/*
 * Turns albums, pages and templates into files and back. A write takes its branch from the name's
 * ending, asks about characters that would be lost, encodes header and record in memory and then
 * writes the bytes; the changed flags are reset after the write has succeeded. A read goes the
 * other way: the header line decides the record layout, the data are decoded into a local record,
 * checked and put in order, and then moved to the caller. The two writer hooks and the running
 * save log are shared by the whole program; the log is stacked by its constructor and destructor.
 */
#include "album/album_files.h"

#include "album/album_model.h"
#include "album/album_ui.h"
#include "base/general_helpers.h"
#include "base/lost_characters.h"
#include "base/message.h"
#include "base/program_options.h"
#include "platform/hook.h"
#include "platform/posix_io.h"
#include "platform/safety_copy.h"

#include <QChar>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <utility>

namespace {

// Without a writer no HTML page is saved.
Hook<bool(const QString &, int)> seitenHtmlHook{"SeitenHtmlSchreiber"};

// Encodes the header and the record as a file's bytes; the error description on failure.
template <class R>
bool kodiereDokument(const QString &kennung, const R &record, QByteArray &bytes, QString &beschreibung)
{
    Dateikopf kopf;
    kopf.Kennung = kennung;
    kopf.Kontakt = kontaktZeile();
    RecordWriter w;
    w.write(kopf);
    w.write(record);
    // Asked once for both writes. bytes is assigned after this check, so a failed encoding leaves
    // the caller's array as it was.
    if (!w.ok()) {
        beschreibung = w.error();
        return false;
    }
    bytes = w.bytes();
    return true;
}

// Encodes the header and the record and writes them as the file; the error description on failure.
template <class R>
bool schreibeDokument(const QString &pfad, const QString &kennung, const R &record, QString &beschreibung)
{
    QByteArray bytes;
    if (!kodiereDokument(kennung, record, bytes, beschreibung))
        return false;
    QString fehler;
    posixio::FileId geschrieben;
    if (!recordfile::writeAll(pfad, bytes, &fehler, &geschrieben)) {
        // Cuts the path and the one character after it from the front of the reason, because
        // meldeDateiSchreibfehler names the file itself. With "/a/b.apg", 8 characters long, the
        // text from position 9 on remains.
        beschreibung = fehler.mid(pfad.size() + 1);
        return false;
    }
    // Noted once the write has succeeded, with the identity writeAll gave back; without a running
    // log this does nothing.
    Speicherprotokoll::notiere(pfad, geschrieben);
    return true;
}

// Asks before texts of the record lose characters in the file; Beschreibe turns a field's path
// into the words the user is told. False: declined.
template <class R, class Beschreibe>
bool zeichenBleiben(const QString &pfad, const R &record, Beschreibe beschreibe)
{
    auto verluste = RecordEncodingCheck::of(record);
    // The paths are replaced before the question is put, so that the dialog shows the user's words
    // and not field names of the record.
    for (auto &v : verluste)
        v.field = beschreibe(v.field);
    return schreibenTrotzZeichenverlust(pfad, verluste);
}

// The name of the page in slot Seite as the user knows it.
QString seitenBezeichnung(int Seite)
{
    if (istVorlagenfenster(Seite))
        return Seitenfenster[Seite].Rolle == Fensterrolle::Seitenvorlage ? QStringLiteral("Seitenvorlage")
                                                                         : QStringLiteral("Umschlagvorlage");
    // The empty name makes this a search by slot alone. A slot without an entry in the page list
    // gives 0 and is named by its window caption.
    const int k = FindeAlbumSeite(Seite, QString());
    return QStringLiteral("Seite [") + (k > 0 ? Album.Seiten[k].Name : Seitenfenster[Seite].Caption) + QLatin1Char(']');
}

// A field of the album record: the page list names its page, the templates are pages of their own.
QString albumfeldText(const AlbumTyp &album, const QString &feld)
{
    // The dot belongs to the prefix, so the rest can go to seitenfeldText as a plain page field:
    // "Seitenvorlage.Texte(3).Reserveblock.ReserveText2" becomes "Seitenvorlage, Text 3,
    // Tippliste".
    for (const char *vorlage : {"Seitenvorlage", "Umschlagvorlage"}) {
        const QString anfang = QLatin1String(vorlage) + QLatin1Char('.');
        if (feld.startsWith(anfang))
            return QLatin1String(vorlage) + QStringLiteral(", ") + seitenfeldText(feld.mid(anfang.size()));
    }
    // With an entry 2 named "Strand", "Seiten(2).Datei" becomes "Seitenliste, Seite [Strand],
    // Datei". An index outside the list gives empty brackets instead of an access out of range.
    static const QRegularExpression eintrag(QStringLiteral("^Seiten\\((\\d+)\\)\\.(.*)$"));
    const auto m = eintrag.match(feld);
    if (m.hasMatch()) {
        const int i = m.captured(1).toInt();
        const QString name = album.Seiten.contains(i) ? album.Seiten[i].Name : QString();
        return QStringLiteral("Seitenliste, Seite [") + name + QStringLiteral("], ") + m.captured(2);
    }
    return QStringLiteral("Album, ") + feld;
}

// Saves the page of one slot. An invalid slot skips the question about characters and ends in the
// same error message as a failed write, just without a reason.
bool speicherSeite(const QString &Dateiname, int Seite)
{
    if (istSlot(Seite)) {
        const QString seite = seitenBezeichnung(Seite);
        if (!zeichenBleiben(Dateiname, Seitendaten[Seite],
                            [&](const QString &f) { return seite + QStringLiteral(", ") + seitenfeldText(f); }))
            return false;
    }
    QString beschreibung;
    // The slot test has to stand first: || then stops before Seitendaten is indexed with an
    // invalid number.
    if (!istSlot(Seite) || !schreibeDokument(Dateiname, kennungSeite(), Seitendaten[Seite], beschreibung)) {
        meldeDateiSchreibfehler(Dateiname, beschreibung);
        return false;
    }
    // A slot that no entry of the page list holds has no path to update; just its changed flag is
    // reset below.
    const int k = FindeAlbumSeite(Seite, QString());
    if (k > 0 && Album.Seiten[k].Fensterindex == Seite)
        teileDateipfad(Dateiname, Album.Seiten[k].Verzeichnis, Album.Seiten[k].Datei);
    SeitenStatusListe[Seite].Geaendert = 0;
    return true;
}

bool speicherAlbum(const QString &Dateiname)
{
    Optionen.LetztesAlbum = Dateiname;
    if (Album.Geaendert != -1)
        return true;
    // The file must already hold the new state (unchanged, new folder, file and name), but the
    // open album may take it over only if the write works. So a copy is changed and encoded, and
    // the four fields are carried over at the end. Declining or failing leaves the album marked
    // changed, and the next save tries again.
    AlbumTyp neu = Album;
    neu.Geaendert = 0;
    // Split from the text: a link to a folder standing at the name is replaced by the file.
    teileDateipfad(Dateiname, neu.Verzeichnis, neu.Datei);
    // Drops the four characters of the ending: "Urlaub.apr" has 10, so the first 6 remain. The
    // lower limit 0 matters for names shorter than four characters, since left() returns the whole
    // string for a negative count.
    neu.Name = neu.Datei.left(std::max<qsizetype>(0, neu.Datei.size() - 4));
    if (!zeichenBleiben(Dateiname, neu, [&](const QString &f) { return albumfeldText(neu, f); }))
        return false;
    QString beschreibung;
    if (!schreibeDokument(Dateiname, kennungProjekt(), neu, beschreibung)) {
        meldeDateiSchreibfehler(Dateiname, beschreibung);
        return false;
    }
    Album.Geaendert = 0;
    Album.Verzeichnis = neu.Verzeichnis;
    Album.Datei = neu.Datei;
    Album.Name = neu.Name;
    // Comes after the name has been taken over, so that the explorer can show the new one.
    albumUi().AktualisiereAlbumExplorer();
    return true;
}

// Element 0 of an element array (and of the page list) is the placeholder that nothing shows.
// An array stored with no element at all holds just the placeholder, so that the next element
// takes index 1; otherwise the array must start at 0, since the program indexes it. Reserved
// arrays are never indexed: they keep the bounds they were stored with.
template <class T>
bool ordneFeld(DynArray<T> &a)
{
    // An array that was not allocated passes here; albumOk asks for the page list's allocation
    // separately.
    if (!a.allocated)
        return true;
    if (a.items.empty()) {
        a.redim(0, 0);
        return true;
    }
    return a.lower == 0;
}

// The chain stops at the first array that does not start at 0, and arrays after it stay unordered.
// The callers drop the whole record in that case.
bool ordneSeite(SeiteTyp &s)
{
    return ordneFeld(s.Panoramen) && ordneFeld(s.Bilder) && ordneFeld(s.Texte) && ordneFeld(s.Ebenen)
           && ordneFeld(s.Suchmaschinen);
}

// Covers the three arrays that konvertiereAlteSeite copies. It has to run before the conversion,
// which takes index 0 for the placeholder and copies from 1 on.
bool ordneSeite(SeiteAltTyp &s)
{
    return ordneFeld(s.Panoramen) && ordneFeld(s.Bilder) && ordneFeld(s.Texte);
}

// Puts a freshly read album in order and checks it, so it changes its argument even when it
// returns false; call it on a record that can be thrown away.
bool albumOk(AlbumTyp &a)
{
    if (!ordneFeld(a.Seiten) || !ordneSeite(a.Seitenvorlage) || !ordneSeite(a.Umschlagvorlage))
        return false;
    // Because of the placeholder the upper bound equals the page count: three pages occupy 0 to 3.
    // An album without pages has the bounds 0 to 0, which ordneFeld above has already set up if
    // the list was stored without an element.
    if (a.Seitenanzahl < 0 || !a.Seiten.allocated || a.Seiten.ubound() != a.Seitenanzahl)
        return false;
    // Starts at 1, since the placeholder's empty name would be refused.
    for (qint32 i = 1; i <= a.Seitenanzahl; ++i) {
        if (!istGueltigerSeitenname(a.Seiten[i].Name))
            return false;
    }
    return true;
}

// Reads the file, its header and checks the header line; the data follow at the reader's position.
LeseErgebnis leseKopf(const QString &Datei, QByteArray &bytes, Dateikopf &kopf, qsizetype &position)
{
    LeseErgebnis e;
    QString fehler;
    if (!recordfile::readAll(Datei, bytes, &fehler)) {
        e.fehler = LeseFehler::Oeffnen;
        e.beschreibung = fehler.mid(Datei.size() + 1);
        return e;
    }
    // Read as far as the bytes go, so that any file that is not ours (a text, a truncated header)
    // ends up with a header line that is not accepted.
    RecordReader r(bytes, RecordReader::Mode::UpToEnd);
    if (!r.read(kopf)) {
        e.fehler = LeseFehler::Kopf;
        e.beschreibung = r.error();
        return e;
    }
    // Set on success alone; the callers check the result before they use it.
    position = r.position();
    return e;
}

template <class R>
LeseErgebnis leseDaten(const QByteArray &bytes, qsizetype position, R &record)
{
    LeseErgebnis e;
    // The data get a reader of their own, starting where the header ended and without the header's
    // UpToEnd mode.
    RecordReader r(bytes.mid(position));
    if (!r.read(record)) {
        e.fehler = LeseFehler::Datensatz;
        e.beschreibung = r.error();
    }
    return e;
}

// A file that cannot be read may be one whose rewrite in place another user's run cut short: its
// reason then says whose save it was, and, where that user's next open puts it back, that it will.
LeseErgebnis mitAbgebrochenemSpeichern(const QString &Datei, LeseErgebnis e)
{
    // A good result passes unchanged, so the search for a cut save costs nothing on a normal read.
    if (e.ok())
        return e;
    const CutSave cut = cutSaveOfOtherUser(Datei);
    if (!cut.user.isEmpty()) {
        e.abgebrochen = QStringLiteral("Das Speichern dieser Datei durch den Benutzer %1 wurde abgebrochen.").arg(cut.user);
        if (cut.putBack)
            e.abgebrochen += QStringLiteral(" Beim nächsten Öffnen des Albums durch %1 wird sie wiederhergestellt.").arg(cut.user);
        // The sentence is kept twice: alone in abgebrochen, and at the end of the description, on
        // a new line if a reason stands there already.
        e.beschreibung += (e.beschreibung.isEmpty() ? QString() : QString(QChar(13))) + e.abgebrochen;
    }
    return e;
}

// The result for a record that could be decoded but breaks the rules of ordneSeite or albumOk. It
// carries the same error value as a failed decoding; only the description tells the two apart.
LeseErgebnis beschaedigt()
{
    LeseErgebnis e;
    e.fehler = LeseFehler::Datensatz;
    e.beschreibung = QStringLiteral("Die Datei ist beschädigt.");
    return e;
}

} // namespace

// The line break is added together with the reason, so a message without one, such as for an
// invalid slot, does not end in an empty line.
void meldeDateiSchreibfehler(const QString &Dateiname, const QString &beschreibung)
{
    Meldung(QStringLiteral("Fehler beim schreiben der Datei: ") + Dateiname
                + (beschreibung.isEmpty() ? QString() : QChar(13) + beschreibung), meldung::Kritisch, QStringLiteral("Fehler"));
}

// The check runs on the reduced copy, so the user is not asked about page names or paths that the
// template does not contain.
bool kodiereVorlage(const QString &Name, QByteArray &bytes)
{
    const AlbumTyp vorlage = vorlagenkopie(Album);
    if (!zeichenBleiben(Name, vorlage, [&](const QString &f) { return albumfeldText(vorlage, f); }))
        return false;
    QString beschreibung;
    if (!kodiereDokument(kennungProjekt(), vorlage, bytes, beschreibung)) {
        meldeDateiSchreibfehler(Name, beschreibung);
        return false;
    }
    return true;
}

namespace {

// Writes without a note in the save log, unlike schreibeDokument; vertauscht() therefore does not
// report templates.
bool speicherVorlage(const QString &Dateiname)
{
    QByteArray bytes;
    if (!kodiereVorlage(Dateiname, bytes))
        return false;
    QString fehler;
    if (!recordfile::writeAll(Dateiname, bytes, &fehler)) {
        meldeDateiSchreibfehler(Dateiname, fehler.mid(Dateiname.size() + 1));
        return false;
    }
    return true;
}

} // namespace

// The readers compare these header lines character by character. Changing one makes the files
// already written with it unreadable, unless the old line is accepted as well, as the two older
// ones are.
QString kennungSeite()
{
    return QStringLiteral("Album Seite: MirvoMirvo Pro, Version 1.0");
}
QString kennungSeiteAlt()
{
    return QStringLiteral("Album Seite: HTML-Zendrabuk Pro, Version 1.0");
}
QString kennungProjekt()
{
    return QStringLiteral("Album Projekt: MirvoMirvo Pro, Version 1.0");
}
QString kennungProjektAlt()
{
    return QStringLiteral("Album Projekt: HTML-Zendrabuk Pro, Version 1.0");
}
// Goes into the header but is not compared on reading, so a different text here does not affect
// existing files.
QString kontaktZeile()
{
    return QStringLiteral("MirvoMirvo - Fotoalben gestalten - www.mirvomirvo.example");
}

struct Speicherprotokoll::Eintrag {
    QString datei;
    posixio::FileId id;
};

namespace {
Speicherprotokoll *g_protokoll = nullptr; // the save that runs now (the window thread's)
} // namespace

// Remembers the log that was running and takes its place. Files written while an inner log lives
// are noted in that one alone; once it is destroyed, the outer log continues. The logs must
// therefore end in the reverse order of their creation, as local objects do.
Speicherprotokoll::Speicherprotokoll() : m_aussen(std::exchange(g_protokoll, this)) {}

Speicherprotokoll::~Speicherprotokoll()
{
    g_protokoll = m_aussen;
}

// A null identity is not noted, as there would be nothing to compare later. A name written twice
// keeps its place in the order but takes the newer identity; otherwise the first write would look
// like an exchanged file.
void Speicherprotokoll::notiere(const QString &Dateiname, const posixio::FileId &id)
{
    if (!g_protokoll || id.isNull())
        return;
    for (Eintrag &e : g_protokoll->m_dateien) {
        if (e.datei == Dateiname) {
            e.id = id;
            return;
        }
    }
    g_protokoll->m_dateien.push_back({Dateiname, id});
}

QStringList Speicherprotokoll::vertauscht() const
{
    QStringList namen;
    for (const Eintrag &e : m_dateien) {
        // AT_FDCWD lets a relative name count from the current directory; encodeName gives the
        // name in the bytes the file system uses.
        if (!posixio::nameHolds(AT_FDCWD, QFile::encodeName(e.datei), e.id))
            namen << e.datei;
    }
    return namen;
}

void setzeSeitenHtmlSchreiber(SeitenHtmlSchreiber schreiber)
{
    seitenHtmlHook.set(std::move(schreiber));
}

namespace {
Hook<void(const QString &)> suchdateiHook{"SuchdateiErzeuger"};
} // namespace

void ErzeugeSuchdatei(const QString &Ordner)
{
    suchdateiHook(Ordner);
}

void setzeSuchdateiErzeuger(SuchdateiErzeuger erzeuger)
{
    suchdateiHook.set(std::move(erzeuger));
}

bool istHtmlName(const QString &Dateiname)
{
    return Dateiname.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)
        || Dateiname.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

bool SpeicherDatei(const QString &Dateiname, int Seite)
{
    // Has to come before the comparison of four characters below: of "x.html" the last four are
    // "html", without the dot, and would match no branch.
    if (istHtmlName(Dateiname))
        return seitenHtmlHook(Dateiname, Seite);
    const QString endung = Dateiname.right(4).toLower();
    if (endung == QLatin1String(".apg"))
        return speicherSeite(Dateiname, Seite);
    if (endung == QLatin1String(".apr"))
        return speicherAlbum(Dateiname);
    if (endung == QLatin1String(".vor"))
        return speicherVorlage(Dateiname);
    return false;
}

// Works in two passes: the whole path is looked up for reserved strings with a meaning, then each
// part is translated by itself.
QString seitenfeldText(const QString &Feld)
{
    // The element arrays by the name of one element.
    static const std::pair<const char *, const char *> arten[] = {
        {"Panoramen", "Panorama"}, {"Bilder", "Bild"}, {"Texte", "Text"}, {"Ebenen", "Ebene"}, {"Suchmaschinen", "Suchbox"},
    };
    // Reserved strings that a record gives a use, by the path of their record.
    static const std::pair<const char *, const char *> namen[] = {
        {"Navigation.Reserveblock.ReserveText1", "Rahmenvorgabe"},
        {"Bilder.Reserveblock.ReserveText1", "Rahmenstring"},
        {"Bilder.Reserveblock.ReserveText2", "Effektstring"},
        {"Texte.Reserveblock.ReserveText1", "Anzeigetext"},
        {"Texte.Reserveblock.ReserveText2", "Tippliste"},
    };
    static const QRegularExpression index(QStringLiteral("\\(-?\\d+\\)"));
    // The indexes are removed for the lookup alone; teile keeps them, because the user needs the
    // number.
    QString ohneIndex = Feld;
    ohneIndex.remove(index);
    QStringList teile = Feld.split(QLatin1Char('.'));
    for (const auto &[pfad, name] : namen) {
        if (ohneIndex == QLatin1String(pfad)) {
            // "Bilder(2).Reserveblock.ReserveText1" is found as "Bilder.Reserveblock.ReserveText1"
            // and leaves "Bilder(2)" and "Rahmenstring", which the loop below turns into "Bild 2,
            // Rahmenstring".
            teile = {teile.front(), QLatin1String(name)};
            break;
        }
    }
    static const QRegularExpression element(QStringLiteral("^(\\w+)\\((-?\\d+)\\)$"));
    QStringList text;
    for (const QString &teil : std::as_const(teile)) {
        if (teil == QLatin1String("Reserveblock"))
            continue;
        // A part without an index, or with an array name that is not in arten, keeps its spelling
        // from the record.
        QString wort = teil;
        const auto m = element.match(teil);
        if (m.hasMatch()) {
            for (const auto &[feld, einzahl] : arten) {
                if (m.captured(1) == QLatin1String(feld)) {
                    wort = QLatin1String(einzahl) + QLatin1Char(' ') + m.captured(2);
                    break;
                }
            }
        }
        text << wort;
    }
    return text.join(QStringLiteral(", "));
}

AlbumTyp vorlagenkopie(const AlbumTyp &album)
{
    AlbumTyp v = album;
    v.Name.clear();
    v.Datei.clear();
    v.Verzeichnis.clear();
    v.AlbumBildOrdner.clear();
    v.ReserveText.clear();
    v.MailZiel.clear();
    v.HtmlZiel.clear();
    // Marked changed so that speicherAlbum does not skip an album that starts from this copy.
    v.Geaendert = -1;
    v.Seitenanzahl = 0;
    // Count 0 and bounds 0 to 0 belong together: albumOk refuses a file in which they differ.
    v.Seiten.redim(0, 0);
    return v;
}

namespace {

LeseErgebnis leseAlbumDateiAllein(const QString &Datei, AlbumTyp &album)
{
    QByteArray bytes;
    Dateikopf kopf;
    qsizetype position = 0;
    LeseErgebnis e = leseKopf(Datei, bytes, kopf, position);
    if (!e.ok())
        return e;
    // Tested before the data are decoded, so a page file is reported as the wrong kind of file and
    // not as a damaged one.
    if (kopf.Kennung != kennungProjekt() && kopf.Kennung != kennungProjektAlt()) {
        e.fehler = LeseFehler::Format;
        e.beschreibung = QStringLiteral("Die Datei ist kein Album und keine Vorlage von MirvoMirvo.");
        return e;
    }
    AlbumTyp neu;
    e = leseDaten(bytes, position, neu);
    if (!e.ok())
        return e;
    if (!albumOk(neu))
        return beschaedigt();
    album = std::move(neu);
    return e;
}

} // namespace

// Adds the hint about another user's cut save to whatever the plain read reports.
LeseErgebnis leseAlbumDatei(const QString &Datei, AlbumTyp &album)
{
    return mitAbgebrochenemSpeichern(Datei, leseAlbumDateiAllein(Datei, album));
}

// Stacking list and search boxes stay as a new SeiteTyp has them, since the former layout offers
// nothing to fill them from.
SeiteTyp konvertiereAlteSeite(const SeiteAltTyp &alt)
{
    SeiteTyp s;
    s.Hintergrund = alt.Hintergrund;
    s.Hintergrundfarbe = alt.Hintergrundfarbe;
    s.Navigation = alt.Navigation;
    auto kopiere = [](auto &neu, const auto &vorher) {
        // An array that is not allocated, or has a negative upper bound, counts as 0 and yields
        // just the placeholder. With the former bounds 0 to 3 the new array gets 0 to 3, and
        // elements 1 to 3 are copied.
        const qint32 hoch = std::max<qint32>(vorher.allocated ? vorher.ubound() : 0, 0);
        neu.redim(0, hoch);
        for (qint32 i = 1; i <= hoch; ++i)
            neu[i] = vorher[i];
    };
    kopiere(s.Panoramen, alt.Panoramen);
    kopiere(s.Bilder, alt.Bilder);
    kopiere(s.Texte, alt.Texte);
    s.Musik = alt.Musik;
    return s;
}

namespace {

// Two layouts lead to one SeiteTyp. Unlike seite, alt is set as soon as the header line is
// recognised, so it may change although the data then fail; with an unreadable or foreign header
// it keeps the caller's value.
LeseErgebnis leseSeitenDateiAllein(const QString &Datei, SeiteTyp &seite, bool &alt)
{
    QByteArray bytes;
    Dateikopf kopf;
    qsizetype position = 0;
    LeseErgebnis e = leseKopf(Datei, bytes, kopf, position);
    if (!e.ok())
        return e;
    SeiteTyp neu;
    if (kopf.Kennung == kennungSeite()) {
        alt = false;
        e = leseDaten(bytes, position, neu);
    } else if (kopf.Kennung == kennungSeiteAlt()) {
        alt = true;
        SeiteAltTyp vorher;
        e = leseDaten(bytes, position, vorher);
        if (e.ok()) {
            if (!ordneSeite(vorher))
                return beschaedigt();
            neu = konvertiereAlteSeite(vorher);
        }
    } else {
        e.fehler = LeseFehler::Format;
        e.beschreibung = QStringLiteral("Die Datei ist keine Seite von MirvoMirvo.");
    }
    if (!e.ok())
        return e;
    // A converted page passes through here too; its copied arrays already start at 0, so the
    // second check does not alter them.
    if (!ordneSeite(neu))
        return beschaedigt();
    seite = std::move(neu);
    return e;
}

} // namespace

LeseErgebnis leseSeitenDatei(const QString &Datei, SeiteTyp &seite, bool &alt)
{
    return mitAbgebrochenemSpeichern(Datei, leseSeitenDateiAllein(Datei, seite, alt));
}
