#include "htmlexport/html_generator_run.h"

#include "album/album_documents.h"
#include "album/album_model.h"
#include "album/page_open.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"
#include "htmlexport/album_menu_files.h"
#include "htmlexport/html_music.h"
#include "htmlexport/html_picture_prefetch.h"
#include "htmlexport/html_picture_files.h"
#include "htmlexport/html_values.h"
#include "htmlexport/page_html.h"
#include "htmlexport/search_database.h"
#include "picture/picture_parallel.h"
#include "platform/hook.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Without one the run for mail ends with the pages.
Hook<void(HtmlGeneratorLauf &)> mailSchrittHook{"HtmlMailSchritt"};

QString mitSchraegstrich(const QString &ordner)
{
    return ordner.endsWith(QLatin1Char('/')) ? ordner : ordner + QLatin1Char('/');
}

// True when Ordner is the program folder or lies inside it (links resolved).
bool imProgrammordner(const QString &Ordner)
{
    const QString prog = QFileInfo(AppPfad).canonicalFilePath();
    if (prog.isEmpty())
        return false;
    // The answer may name a folder that does not exist yet: its nearest existing parent decides.
    QString p = QDir::cleanPath(QFileInfo(Ordner).absoluteFilePath());
    while (!QFileInfo::exists(p)) {
        const QString oben = QFileInfo(p).path();
        if (oben == p)
            return false;
        p = oben;
    }
    const QString echt = QFileInfo(p).canonicalFilePath();
    return echt == prog || echt.startsWith(mitSchraegstrich(prog));
}

// One part of the run's end message: its heading and one line per file, when there are any.
void abschnitt(QStringList &Teile, const QString &Kopf, const QStringList &Zeilen)
{
    if (!Zeilen.isEmpty())
        Teile << Kopf + QChar(13) + Zeilen.join(QChar(13));
}

// The files the pages' writer put into the folder Ordner so far (pictures, music, buttons),
// each once in the order written, relative to it; a file it named outside the folder, or did not
// write, is left out.
QStringList dateienImOrdner(const HtmlSchreibprotokoll &Protokoll, const QString &Ordner)
{
    QStringList da;
    for (const QString &datei : Protokoll.dateien()) {
        const QString pfad = QDir::cleanPath(Ordner + datei);
        if (!da.contains(datei) && pfad.startsWith(Ordner) && QFileInfo(pfad).isFile())
            da << datei;
    }
    return da;
}

} // namespace

void setzeHtmlMailSchritt(HtmlMailSchritt Schritt)
{
    mailSchrittHook.set(std::move(Schritt));
}

HtmlGeneratorLauf::HtmlGeneratorLauf(bool FuerMail)
    : m_mail(FuerMail)
{
}

HtmlGeneratorLauf::~HtmlGeneratorLauf()
{
    beende();
}

QString HtmlGeneratorLauf::ausgabevorschlag()
{
    QString &ziel = m_mail ? Album.MailZiel : Album.HtmlZiel;
    const bool letztesGilt = m_mail ? !ziel.isEmpty() && ExistFileOrFolder(ziel, false) : !ziel.isEmpty();
    if (letztesGilt)
        return ziel;
    if (!Album.Verzeichnis.isEmpty()) {
        ziel = Album.Verzeichnis;
        Album.Geaendert = -1;
        return ziel;
    }
    // An album never saved: not the program folder, whose files an export would replace.
    const QString dokumente = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(dokumente).isDir() ? dokumente : QDir::homePath();
}

HtmlGeneratorLauf::Beginn HtmlGeneratorLauf::beginne(const QString &Antwort)
{
    if (Antwort.isEmpty() || Antwort == QLatin1String("cancel") || Antwort == QLatin1String("cancel/")
        || Antwort == QLatin1String("FREI"))
        return Beginn::Abgebrochen;
    if (imProgrammordner(Antwort)) {
        Meldung(QStringLiteral("Das HTML Album kann nicht in den Programmordner geschrieben werden:") + QChar(13) + Antwort
                    + QChar(13) + QStringLiteral("Bitte wählen Sie einen anderen Ordner."),
                meldung::Ausruf, QStringLiteral("MirvoMirvo Generator"));
        return Beginn::Abgelehnt;
    }

    m_ordner = mitSchraegstrich(Antwort);
    QDir().mkpath(m_ordner);
    // What a killed run of this program left in the folder (a half archive, a half page); a file
    // whose rewrite in place it cut short (another user's archive or page) is put back.
    SafetyCopyReport wiederhergestellt;
    removeStaleTemporaries(m_ordner, &wiederhergestellt);
    meldeWiederhergestellt(wiederhergestellt);
    Schritt = 0;
    m_abbruch = false;
    m_seiten.clear();
    m_menue = false;
    m_gemeldet = false;
    m_sammlung.emplace(m_mail);
    beginneSuchdateiLauf(
        [this] {
            if (Zwischendurch)
                Zwischendurch();
        },
        [this](const QString &Datei, const QString &Grund) { m_sammlung->notiereSchreibfehler(Datei, Grund); });
    Dateiliste = QStringList{QString()};
    Geschrieben = HtmlSchreibprotokoll(&*m_sammlung);
    const int arbeiter = m_arbeiterWunsch > 0 ? m_arbeiterWunsch : picpar::decodersAtOnce();
    m_vorarbeit.reset();
    m_vorausGemacht = 0;
    if (arbeiter > 1)
        m_vorarbeit = std::make_unique<HtmlBildvorarbeit>(arbeiter);
    Geschrieben.vorarbeit = m_vorarbeit.get();
    m_vorausGelesen = 0;
    // A piece is rendered off the window thread, which answers meanwhile; "Abbrechen" stops it.
    beginneMidiLauf(
        [this] {
            if (Zwischendurch)
                Zwischendurch();
        },
        [this] { return abbruchVerlangt(); });
    AltHtmlZiel = Album.HtmlZiel;
    if (m_mail) {
        AltHTMLverkleinern = Album.HTMLverkleinern;
        AltLinkAufVerkleinertes = Album.LinkAufVerkleinertes;
        AltHtmlJpegQualitaet = Album.HtmlJpegQualitaet;
        AltNurDateienOhneRelBezug = Album.NurDateienOhneRelBezug;
        Album.HTMLverkleinern = -1;
        Album.LinkAufVerkleinertes = -1;
        Album.HtmlJpegQualitaet = Album.MailJpegQualitaet;
        // Every file the pages use goes into the folder, so the archive holds the whole album.
        Album.NurDateienOhneRelBezug = 0;
        Album.MailZiel = m_ordner;
    } else {
        Album.HtmlZiel = m_ordner;
    }
    m_laeuft = true;
    return Beginn::Laeuft;
}

int HtmlGeneratorLauf::schrittanzahl() const
{
    return std::max<int>(Album.Seitenanzahl, 0) + 2;
}

QString HtmlGeneratorLauf::naechsterStatus() const
{
    const int s = Schritt + 1;
    const int n = Album.Seitenanzahl;
    if (s <= n && Album.Seiten.contains(s))
        return HtmlSeitendatei(Album.Seiten[s].Name);
    if (s == n + 1)
        return QStringLiteral("Menü.htm");
    if (m_mail)
        return Album.Name + QStringLiteral(".zip");
    return {};
}

void HtmlGeneratorLauf::naechsterSchritt()
{
    if (!m_laeuft || fertig())
        return;
    ++Schritt;
    const int n = Album.Seitenanzahl;
    if (Schritt <= n) {
        seitenschritt(Schritt);
        // What the page did not take is not kept for the pages after it.
        if (m_vorarbeit)
            m_vorarbeit->vergiss(Schritt);
    }
    else if (Schritt == n + 1) {
        schreibeMenueSchritt(m_ordner, Schritt, Dateiliste, Zwischendurch, &*m_sammlung);
        m_menue = true;
    } else {
        letzterSchritt();
    }
}

QStringList HtmlGeneratorLauf::endabschnitte() const
{
    // What the run could not bring into the album, named once for the whole run in one message.
    QStringList teile;
    QStringList nichtGeschrieben;
    for (const auto &[datei, grund] : m_sammlung->nichtGeschriebeneDateien())
        nichtGeschrieben << (datei.startsWith(m_ordner) ? datei.mid(m_ordner.size()) : datei) + QStringLiteral(": ") + grund;
    abschnitt(teile,
              QStringLiteral("Diese Dateien konnten im Ordner ") + m_ordner
                  + QStringLiteral(" nicht geschrieben werden und fehlen im HTML Album:"),
              nichtGeschrieben);
    abschnitt(teile, QStringLiteral("Diese Bilder wurden nicht gefunden und fehlen im HTML Album:"),
              m_sammlung->fehlendeBilder());
    abschnitt(teile, QStringLiteral("Diese Bilder konnten nicht gelesen werden und fehlen im HTML Album:"),
              m_sammlung->unlesbareBilder());
    abschnitt(teile, QStringLiteral("Diese Dateien konnten nicht kopiert werden und fehlen im HTML Album:"),
              m_sammlung->gescheiterteKopien());
    // Their pages carry the MIDI file itself, which browsers do not play.
    abschnitt(teile,
              QStringLiteral("Diese MIDI Dateien konnten nicht für Browser umgewandelt werden und spielen im HTML "
                             "Album nicht:"),
              nichtGerenderteMidiDateien());
    // A mail album carries pictures, music and videos only: a file of another kind named in
    // their place or by a link is left out, and said so before the mail is prepared.
    if (m_mail)
        abschnitt(teile,
                  QStringLiteral("Diese Dateien sind keine Bilder, Musik oder Videos und wurden nicht ins HTML Album "
                                 "für Mail aufgenommen:"),
                  m_sammlung->ausgelasseneDateien());
    return teile;
}

void HtmlGeneratorLauf::letzterSchritt()
{
    QStringList teile = endabschnitte();
    // An album that is not whole goes into no archive: the mail would carry it broken.
    const bool ohneArchiv = m_mail && !m_sammlung->nichtGeschriebeneDateien().empty();
    if (ohneArchiv)
        teile << QStringLiteral("Das Zip Archiv für die Mail wurde nicht erstellt, weil nicht alle Dateien des HTML "
                                "Albums geschrieben werden konnten.");
    if (!teile.isEmpty())
        Meldung(teile.join(QString(2, QChar(13))), meldung::Ausruf, QStringLiteral("MirvoMirvo Generator"));
    m_gemeldet = true;
    if (m_mail && !ohneArchiv)
        mailSchrittHook(*this);
}

void HtmlGeneratorLauf::meldeAbbruch()
{
    const QChar cr(13);
    QString text = QStringLiteral("Das Erstellen des HTML Albums wurde abgebrochen.") + cr;
    const int n = std::max<int>(Album.Seitenanzahl, 0);
    if (m_menue) {
        text += QStringLiteral("Das HTML Album im Ordner ") + m_ordner + QStringLiteral(" ist vollständig")
            + (m_mail ? QStringLiteral("; das Zip Archiv für die Mail wurde nicht erstellt.") : QStringLiteral("."));
    } else if (m_seiten.isEmpty()) {
        text += QStringLiteral("Im Ordner ") + m_ordner + QStringLiteral(" wurde keine Seite geschrieben.");
        // What was copied for the pages is there all the same, and is named.
        const QStringList da = dateienImOrdner(Geschrieben, m_ordner);
        if (da.size() == 1)
            text += QStringLiteral(" Dort liegt jetzt nur eine Datei für die Seiten:") + cr + da.first();
        else if (!da.isEmpty())
            text += QStringLiteral(" Dort liegen jetzt nur %1 Dateien für die Seiten:").arg(da.size()) + cr + da.join(cr);
    } else {
        text += QStringLiteral("Im Ordner ") + m_ordner + QStringLiteral(" liegen jetzt %1 von %2 Seiten:").arg(m_seiten.size()).arg(n)
            + cr + m_seiten.join(cr) + cr;
        // The start file and the menu of an earlier run over the same folder are there still: only
        // what is not there is named missing.
        const QString start = QStringLiteral("Die Startdatei ") + Album.Name + QStringLiteral(".html");
        const bool startDa = QFileInfo(m_ordner + Album.Name + QStringLiteral(".html")).isFile();
        const bool menueDa = QFileInfo(m_ordner + QStringLiteral("menu.html")).isFile();
        const QString frueher = QStringLiteral("von einem früheren Erstellen des HTML Albums");
        if (startDa && menueDa)
            text += start + QStringLiteral(" und das Menü stammen ") + frueher
                + QStringLiteral(": ihre Links auf Seiten, die nicht geschrieben wurden, führen zu deren früherem Stand "
                                 "oder ins Leere.");
        else if (startDa)
            text += QStringLiteral("Das Menü fehlt; die Startdatei ") + Album.Name + QStringLiteral(".html stammt ") + frueher
                + QLatin1Char('.');
        else if (menueDa)
            text += start + QStringLiteral(" fehlt; das Menü stammt ") + frueher + QLatin1Char('.');
        else
            text += start
                + QStringLiteral(" und das Menü fehlen: die Seiten lassen sich nur einzeln öffnen, und ihre Links auf "
                                 "Seiten, die nicht geschrieben wurden, führen ins Leere.");
    }
    // What went wrong on the way, unless the end message said it already.
    const QStringList teile = m_gemeldet ? QStringList() : endabschnitte();
    if (!teile.isEmpty())
        text += QString(2, cr) + teile.join(QString(2, cr));
    m_gemeldet = true;
    Meldung(text, teile.isEmpty() ? meldung::Information : meldung::Ausruf, QStringLiteral("MirvoMirvo Generator"));
}

void HtmlGeneratorLauf::seitenschritt(int i)
{
    if (!Album.Seiten.contains(i))
        return;
    const QString name = Album.Seiten[i].Name;
    const QString ziel = m_ordner + HtmlSeitendatei(name);
    m_sammlung->setzeSeite(name);
    bestelleVoraus(i);
    if (Album.Seiten[i].Fensterindex != 0) {
        if (schreibeSeitenHtml(ziel, Album.Seiten[i].Fensterindex, Geschrieben))
            m_seiten << HtmlSeitendatei(name);
        setzeDateilisteneintrag(Dateiliste, i, ziel);
        return;
    }
    QString pfad;
    SeiteOeffnen(i, pfad, true);
    const int slot = Album.Seiten.contains(i) ? Album.Seiten[i].Fensterindex : 0;
    // A page that could not be read at all was reported by SeiteOeffnen.
    if (slot != 0 && schreibeSeitenHtml(ziel, slot, Geschrieben))
        m_seiten << HtmlSeitendatei(name);
    setzeDateilisteneintrag(Dateiliste, i, ziel);
    if (slot != 0) {
        // The slot is released at once: the run never holds more than one page it opened.
        gibLeseslotFrei(slot);
    }
}

int HtmlGeneratorLauf::vorausGemacht() const
{
    return m_vorarbeit ? m_vorausGemacht + m_vorarbeit->ausgegeben() : m_vorausGemacht;
}

void HtmlGeneratorLauf::bestelleVoraus(int i)
{
    if (!m_vorarbeit)
        return;
    m_vorausGelesen = std::max(m_vorausGelesen, i - 1);
    // A few jobs a worker: enough for the workers to go on while the run waits for the page's
    // own, and few results held.
    const int grenze = 3 * m_vorarbeit->arbeiter();
    while (m_vorausGelesen < Album.Seitenanzahl && m_vorarbeit->offen() < grenze) {
        const int j = ++m_vorausGelesen;
        SeiteTyp gelesen;
        const SeiteTyp *seite = seitenrecordOhneFrage(j, gelesen);
        if (!seite)
            continue;
        for (const HtmlDateiAnfrage &a : bildanfragenDerSeite(*seite, m_ordner + HtmlSeitendatei(Album.Seiten[j].Name))) {
            if (const std::optional<HtmlBildauftrag> auftrag = bildauftragDerAnfrage(a))
                m_vorarbeit->bestelle(*auftrag, j);
        }
    }
}

void HtmlGeneratorLauf::beende()
{
    if (!m_laeuft)
        return;
    // The message reads the run's gathering: before the gathering ends.
    if (m_abbruch)
        meldeAbbruch();
    m_laeuft = false;
    beendeSuchdateiLauf();
    // Nothing the run gathered outlives it; its record leads to no gathering now.
    Geschrieben.sammlung = nullptr;
    Geschrieben.vorarbeit = nullptr;
    m_vorausGemacht = vorausGemacht();
    m_vorarbeit.reset();
    m_sammlung.reset();
    beendeMidiLauf();
    // The page writer sets HtmlZiel for every page; a mail run leaves the plain run's folder.
    if (m_mail) {
        Album.HtmlZiel = AltHtmlZiel;
        Album.HTMLverkleinern = AltHTMLverkleinern;
        Album.LinkAufVerkleinertes = AltLinkAufVerkleinertes;
        Album.HtmlJpegQualitaet = AltHtmlJpegQualitaet;
        Album.NurDateienOhneRelBezug = AltNurDateienOhneRelBezug;
    }
}
