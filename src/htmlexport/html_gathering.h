#pragma once
// The gathering of an HTML album run: the run makes one when it begins, points its record to it
// (HtmlSchreibprotokoll::sammlung) and so hands it to every page it writes, and drops it when
// it ends; each run starts afresh. While a run gathers:
//  - a prepared copy equal to one already written in the run (same source path, size and time of
//    change, same shown size, frame, effect and quality) is reused, not made again nor looked at:
//    the source is looked at once per request, the copy not at all. So a source changed or a
//    copy deleted since the last run gets the copy made anew;
//  - a picture whose file is missing is noted with its page for one message at the end of the
//    run that names each file once with the number of its pages, instead of a message for each
//    page;
//  - with nurBekannteArten (the mail run), a file is copied only when it is of the kind its
//    place asks for (istDateiDerArt: a picture by its header, music and videos by their ending
//    and bytes alike); anything else (a private file a link names, a text that begins like a
//    picture) is left out and noted for one message before the mail is prepared;
//  - a picture that is there but cannot be read (the loaders refuse it: damaged, cut short) is
//    noted with its page and the loader's reason, for the same message, as a missing one is: it
//    goes into the album neither copied nor prepared, nor referred to;
//  - a file whose copy cannot be made (a full disk, a folder standing in the copy's place, a
//    source the user may not read) is noted once with the first reason, for the same message,
//    instead of a message for each page or element;
//  - a file of the album itself that cannot be written (notiereSchreibfehler) is noted the same
//    way;
//  - a file of the program folder found up to date beside the pages is not compared again.
// The page writer names the element it asks for a file (HtmlElementKontext); outside any
// element nothing is gathered but failed copies. Without a gathering (a page written on its
// own, a file asked for outside a run) nothing is gathered: the caller reports what fails. What
// the pages wrote goes into the run's record, not into the gathering.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// What a file stands for on its page, for the checks of an HTML album run.
enum class HtmlDateiArt {
    Beliebig, // any kind
    Bild,     // an element's picture, a background, a button, a panorama picture
    Musik,    // the page's background music
    Verweis,  // the file an element's link names: a picture, music or a video
};

class HtmlSammlung {
public:
    // NurBekannteArten: the mail run, which takes only files of known kinds.
    explicit HtmlSammlung(bool NurBekannteArten = false) : m_nurBekannteArten(NurBekannteArten) {}
    HtmlSammlung(const HtmlSammlung &) = delete;
    HtmlSammlung &operator=(const HtmlSammlung &) = delete;

    bool nurBekannteArten() const { return m_nurBekannteArten; }

    // The page whose HTML is written now (its name in the album).
    void setzeSeite(const QString &Seite) { m_seite = Seite; }
    const QString &seite() const { return m_seite; }
    // The element asking for files now (HtmlElementKontext), empty outside any element, and the
    // kind of file it asks for.
    const QString &element() const { return m_element; }
    HtmlDateiArt art() const { return m_art; }
    // True while an element asks: its missing files and files of the wrong kind are noted.
    bool sammelt() const { return !m_element.isEmpty(); }

    // Notes that the current page names the missing file Datei.
    void notiereFehlend(const QString &Datei);
    // Notes that the current element names the file Datei of the wrong kind.
    void notiereAusgelassen(const QString &Datei);
    // The missing files noted so far, one line each (fehlendeDateiZeile).
    QStringList fehlendeBilder() const;
    // The files of the wrong kind noted so far: "<file> (<page>: <element>, ...)".
    QStringList ausgelasseneDateien() const;

    // Notes that the current page names the picture Datei, which cannot be read for the reason
    // Grund (the first reason a file is noted with is kept).
    void notiereUnlesbar(const QString &Datei, const QString &Grund);
    // The pictures noted so far that cannot be read, one line each: fehlendeDateiZeile followed
    // by ": " and the reason.
    QStringList unlesbareBilder() const;

    // Notes that the copy of Datei (to Ziel, where given) could not be made and why (once per
    // file, the first reason).
    void notiereGescheiterteKopie(const QString &Datei, const QString &Grund, const QString &Ziel = {});
    // Notes that the copy of Datei to Ziel was made after all (a later page wrote it): a failure
    // noted for that copy is no longer named.
    void notiereKopie(const QString &Datei, const QString &Ziel);
    // The failed copies noted so far: "<file>: <reason>".
    QStringList gescheiterteKopien() const;
    // Notes that the file Datei of the album (a page, a menu file, the search data) could not be
    // written and why (once per file, the first reason).
    void notiereSchreibfehler(const QString &Datei, const QString &Grund);
    // The files noted by notiereSchreibfehler, in the order first met, each with its reason.
    const std::vector<std::pair<QString, QString>> &nichtGeschriebeneDateien() const { return m_nichtGeschrieben; }

    // A file of the program folder the run has copied or found up to date at Ziel is not
    // compared again by later pages.
    bool programmdateiAktuell(const QString &Ziel) const { return m_aktuelleProgrammdateien.contains(Ziel); }
    void merkeProgrammdateiAktuell(const QString &Ziel) { m_aktuelleProgrammdateien.insert(Ziel); }

    // The folder of the page written to Pfad (teileSeitenpfad), worked out once per page: every
    // file of a page asks again.
    QString seitenordner(const QString &Pfad);

private:
    friend class HtmlElementKontext;
    using Stellen = std::vector<std::pair<QString, QStringList>>;
    // Notes the place ("<page>: <element>", or with nurSeite only the page) that names Datei;
    // outside a page the place is the element.
    void notiereStelle(Stellen &Liste, const QString &Datei, bool nurSeite);

    bool m_nurBekannteArten = false;
    QString m_seite;
    QString m_element;
    HtmlDateiArt m_art = HtmlDateiArt::Beliebig;
    // Per file, in the order first met: the pages that name a missing file, and the places that
    // name a file left out.
    Stellen m_fehlend;
    Stellen m_ausgelassen;
    // The pages that name a picture that cannot be read, and its first reason.
    Stellen m_unlesbar;
    QHash<QString, QString> m_unlesbarGrund;
    // Per file, in the order first met: why its copy could not be made (the first reason), and
    // where that copy was to go.
    std::vector<std::pair<QString, QString>> m_gescheitert;
    QHash<QString, QString> m_gescheitertZiel;
    // Per file of the album itself, in the order first met: why it could not be written.
    std::vector<std::pair<QString, QString>> m_nichtGeschrieben;
    // Files of the program folder this run has brought up to date in the pages' folders.
    QSet<QString> m_aktuelleProgrammdateien;
    // The page last asked for (its path as given) and its folder.
    QString m_seitenpfad;
    QString m_seitenordner;
};

// While it lives, the files HtmlDateiPfad is asked for within the gathering belong to the
// element named Element (for example "Bild 2") and must be of the kind Art; then the element
// asking before it asks again. Without a gathering (nullptr) it does nothing.
class HtmlElementKontext {
public:
    HtmlElementKontext(HtmlSammlung *Sammlung, const QString &Element, HtmlDateiArt Art);
    ~HtmlElementKontext();
    HtmlElementKontext(const HtmlElementKontext &) = delete;
    HtmlElementKontext &operator=(const HtmlElementKontext &) = delete;

private:
    HtmlSammlung *m_sammlung;
    QString m_vorherElement;
    HtmlDateiArt m_vorherArt = HtmlDateiArt::Beliebig;
};

// The folder (ending with '/') and the file name of a page about to be written, as TeilePfad
// gives them, except that a symbolic link under the page's name (even one to a folder) counts as
// the file that the page replaces.
void teileSeitenpfad(const QString &Pfad, QString &Ordner, QString &Datei);
