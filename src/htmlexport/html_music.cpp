#include "htmlexport/html_music.h"

#include "htmlexport/html_picture_files.h"
#include "htmlexport/html_values.h"
#include "htmlexport/work_while_waiting.h"
#include "platform/sound/midi_ogg.h"
#include "platform/sound/midi_renderer.h"
#include "base/general_helpers.h"
#include "base/globals.h"

#include <QFileInfo>

#include <atomic>
#include <map>

namespace {

// One MIDI file's rendering in a folder.
struct MidiWiedergabe {
    QString quelle;      // the MIDI file, as an absolute path
    bool versucht = false; // rendered (or tried) in the current run
    bool gelungen = false;
};

struct MidiLauf {
    bool aktiv = false;
    std::function<void()> zwischendurch;
    std::function<bool()> abbrechen;
    // Per folder: the name of each rendering -> what it renders.
    std::map<QString, std::map<QString, MidiWiedergabe>> ordner;
    QStringList nichtGerendert;
    QStringList notiertFuer; // the sources of the lines above
};

MidiLauf &midiLauf()
{
    static MidiLauf l;
    return l;
}

// The name of the rendering of quelle in the folder: the one it has, else the first of
// "<name>.ogg", "<stem>_2<ending>.ogg" ... that no other MIDI file uses there.
QString nameIn(std::map<QString, MidiWiedergabe> &namen, const QString &quelle, const QString &dateiname)
{
    for (const auto &[name, w] : namen) {
        if (w.quelle == quelle)
            return name;
    }
    const QString basis = dateiname.toLower();
    const qsizetype punkt = basis.lastIndexOf(QLatin1Char('.'));
    const QString stamm = punkt > 0 ? basis.left(punkt) : basis;
    const QString endung = punkt > 0 ? basis.mid(punkt) : QString();
    QString name = basis + QStringLiteral(".ogg");
    for (int k = 2; namen.count(name) != 0; ++k)
        name = stamm + QLatin1Char('_') + QString::number(k) + endung + QStringLiteral(".ogg");
    namen[name].quelle = quelle;
    return name;
}

// A MIDI file the page cannot play, for the reason Grund: outside a run the page reports it, a
// run names it once at its end (later pages of the file find it noted).
void notiereNichtGerendert(MidiLauf &l, HtmlMidiMusik &m, const QString &Quelle, const QString &absolut,
                           const QString &Grund)
{
    if (!l.aktiv) {
        m.fehler = QStringLiteral("Die MIDI Datei ") + Quelle + QStringLiteral(" kann nicht umgewandelt werden: ") + Grund;
        return;
    }
    if (!l.notiertFuer.contains(absolut)) {
        l.notiertFuer << absolut;
        l.nichtGerendert << Quelle + QStringLiteral(" (") + Grund + QLatin1Char(')');
    }
    m.notiert = true;
}

} // namespace

HtmlMidiMusik htmlMidiMusik(const QString &Quelle, const QString &Ordner, HtmlSchreibprotokoll &Protokoll)
{
    HtmlMidiMusik m;
    if (Quelle.isEmpty())
        return m;
    const QString quelle = mitSchraegstrichen(Quelle);
    // A bare name is a file of the program folder.
    const QString lesen = quelle.contains(QLatin1Char('/')) ? quelle : AppPfad + quelle;
    const QFileInfo info(lesen);
    // A missing file goes the way of every file.
    if (!istMidiDatei(info.fileName()) || !info.isFile())
        return m;
    MidiLauf &l = midiLauf();
    if (!istDateiDerArt(lesen, HtmlDateiArt::Musik)) {
        // The mail run's check of every file names it with the files left out.
        if (Protokoll.sammlung && Protokoll.sammlung->nurBekannteArten())
            return m;
        m.art = HtmlMidiMusik::Art::KeineMidiDatei;
        const QString grund = info.size() == 0 ? QStringLiteral("die Datei ist leer") : QStringLiteral("keine MIDI Datei");
        notiereNichtGerendert(l, m, Quelle, info.absoluteFilePath(), grund);
        return m;
    }

    const QString absolut = info.absoluteFilePath();
    std::map<QString, MidiWiedergabe> &namen = l.ordner[Ordner];
    const QString name = nameIn(namen, absolut, info.fileName());
    MidiWiedergabe &w = namen[name];
    QString fehler;
    if (!l.aktiv || !w.versucht) {
        // The window's "Abbrechen" reaches the rendering through this flag.
        std::atomic<bool> abbruch{false};
        const QString font = standardSoundfont();
        const QString ziel = Ordner + name;
        std::function<void()> warten;
        if (l.aktiv && l.zwischendurch)
            warten = [&l, &abbruch] {
                l.zwischendurch();
                if (l.abbrechen && l.abbrechen())
                    abbruch = true;
            };
        w.gelungen = imHintergrund(
            [&] {
                return schreibeMidiAlsOgg(absolut, font, ziel, fehler, kMidiOggLaengsteSekunden,
                                          [&abbruch] { return abbruch.load(); });
            },
            warten);
        if (!w.gelungen && abbruch) {
            // Not tried: a later run renders it.
            m.art = HtmlMidiMusik::Art::Abgebrochen;
            return m;
        }
        w.versucht = true;
    }
    if (w.gelungen) {
        Protokoll.notiere(Protokoll.sammlung ? Protokoll.sammlung->seite() : QString(), QStringLiteral("Musik"), name);
        m.art = HtmlMidiMusik::Art::Gerendert;
        m.ref = urlReferenz(name);
        return m;
    }
    m.art = HtmlMidiMusik::Art::NichtGerendert;
    notiereNichtGerendert(l, m, Quelle, absolut, fehler);
    return m;
}

void beginneMidiLauf(std::function<void()> Zwischendurch, std::function<bool()> Abbrechen)
{
    midiLauf() = MidiLauf{};
    midiLauf().aktiv = true;
    midiLauf().zwischendurch = std::move(Zwischendurch);
    midiLauf().abbrechen = std::move(Abbrechen);
}

void beendeMidiLauf()
{
    MidiLauf &l = midiLauf();
    l.aktiv = false;
    l.zwischendurch = {};
    l.abbrechen = {};
    l.nichtGerendert.clear();
    l.notiertFuer.clear();
    for (auto &[ordner, namen] : l.ordner) {
        for (auto &[name, w] : namen)
            w.versucht = false;
    }
}

QStringList nichtGerenderteMidiDateien()
{
    return midiLauf().nichtGerendert;
}
