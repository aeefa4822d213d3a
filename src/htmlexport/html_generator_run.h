#pragma once
// The run that turns the open album into a folder of HTML files, one step at a time: steps 1 to
// N write the album's N pages through the page HTML writer (schreibeSeitenHtml, page_html.h,
// handed the run's record), loading a page that is not open into a slot of its own for the step
// only, while workers decode the pictures of the pages after it (html_picture_prefetch.h); step N + 1 writes the frameset, the menus and the tree-menu files (album_menu_files.h);
// step N + 2 packs the files for mail in the mail variant and does nothing otherwise. The
// progress window drives the steps and may stop between any two.
//
// The mail variant has the pages write their pictures shrunk to their shown size at the mail
// quality, and every file they use copied into the output folder; the album's own settings come
// back when the run ends.

#include "htmlexport/html_export_record.h"
#include "htmlexport/html_gathering.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class HtmlGeneratorLauf;
class HtmlBildvorarbeit;

// What the mail step does with the written files (the mail archive installs it): it may complete
// the run's Dateiliste and reads what the pages wrote from the run's Geschrieben; the output
// folder is the run's ordner(). Until one is installed the mail step writes nothing.
using HtmlMailSchritt = std::function<void(HtmlGeneratorLauf &Lauf)>;
void setzeHtmlMailSchritt(HtmlMailSchritt Schritt);

class HtmlGeneratorLauf {
public:
    enum class Beginn {
        Laeuft,     // the output folder is set; the steps may run
        Abgebrochen, // the chooser was cancelled: nothing is written
        Abgelehnt,   // the folder was refused (reported): nothing is written
    };

    explicit HtmlGeneratorLauf(bool FuerMail);
    ~HtmlGeneratorLauf(); // ends the run (beende) when it has not ended yet
    HtmlGeneratorLauf(const HtmlGeneratorLauf &) = delete;
    HtmlGeneratorLauf &operator=(const HtmlGeneratorLauf &) = delete;

    // The folder to propose to the folder chooser: the last output folder of this kind of run
    // (for mail only when it still exists), else the album's folder, which then becomes that last
    // output folder and marks the album changed, else, for an album never saved, the user's
    // documents folder.
    QString ausgabevorschlag();

    // Starts the run with the chooser's answer: "cancel" and "FREI" end it; the program folder
    // and every folder inside it are refused with a message. Otherwise the answer becomes the
    // output folder (with a trailing '/') and the last output folder of this kind of run, the
    // run's gathering and its record Geschrieben start empty (the record names its copies
    // afresh); a mail run takes its picture settings now.
    Beginn beginne(const QString &Antwort);

    // The threads that decode the pictures of the coming pages while a page is written
    // (html_picture_prefetch.h): 0, as the run starts unless told, as many as the thumbnails
    // have; 1 leaves every picture to the page being written. Taken when the run starts.
    void setzeArbeiter(int Anzahl) { m_arbeiterWunsch = Anzahl; }
    // The pictures whose work the workers did for the pages of this run (for measurements and
    // tests).
    int vorausGemacht() const;

    bool fuerMail() const { return m_mail; }
    // The output folder, ending with '/' (empty before the run started).
    const QString &ordner() const { return m_ordner; }
    // Steps of the run: the album's pages, the menus, the mail step.
    int schrittanzahl() const;
    // Steps carried out so far.
    int Schritt = 0;
    // True once the last step was carried out.
    bool fertig() const { return Schritt >= schrittanzahl(); }
    // What the progress window shows for the next step: the page's file, "Menü.htm", or the
    // album's archive name.
    QString naechsterStatus() const;
    // Carries out the next step. Does nothing once the run is finished or ended.
    void naechsterSchritt();
    // Ends the run: a run cancelled through brecheAb says so in one message, with what the output
    // folder now holds (the pages written so far, or the whole album without its archive) and
    // what went wrong on the way; a mail run gives the album its own settings back. Harmless when
    // repeated.
    void beende();

    // Called between the files of the menu step and while the mail step waits for its archive
    // (the progress window lets its events through).
    std::function<void()> Zwischendurch;
    // The share of the current step done, 0 to 1, where a step reports it (the mail archive).
    std::function<void(double Anteil)> Teilfortschritt;

    // Asks the step under way to stop (the progress window's "Abbrechen"): the mail archive and a
    // MIDI piece being rendered stop at once, a page whose music was being rendered is not
    // written; the run ends after the step.
    void brecheAb() { m_abbruch = true; }
    bool abbruchVerlangt() const { return m_abbruch || !m_laeuft; }

    // The file list (see setzeDateilisteneintrag): entry i for page i, then the menu step's.
    QStringList Dateiliste;
    // What the pages wrote beside them in this run, element by element, with the answers to the
    // overwrite question that hold for the rest of the run. The run hands it to the page writer
    // with each page, leading to the run's gathering while the run lasts.
    HtmlSchreibprotokoll Geschrieben;

private:
    void seitenschritt(int i);
    // Orders the picture work of page i and of the pages after it, a few jobs a worker ahead.
    void bestelleVoraus(int i);
    // Step N + 2: one message naming what the run could not bring into the album (files of the
    // album it could not write, pictures not found or that cannot be read, copies that failed,
    // MIDI files not rendered, for mail the files left out), then, for mail, the mail step; an
    // album that could not be written whole is not packed.
    void letzterSchritt();
    // The parts of that message, each a heading and one line per file.
    QStringList endabschnitte() const;
    // The message of a cancelled run (beende).
    void meldeAbbruch();

    bool m_mail = false;
    int m_arbeiterWunsch = 0;
    // The run's workers while it runs with more than one; the pages up to m_vorausGelesen have
    // their work ordered.
    std::unique_ptr<HtmlBildvorarbeit> m_vorarbeit;
    int m_vorausGelesen = 0;
    int m_vorausGemacht = 0; // of workers ended before
    bool m_laeuft = false;
    // What the run gathers for its end message (html_gathering.h), from its start to its end.
    std::optional<HtmlSammlung> m_sammlung;
    bool m_abbruch = false;
    QString m_ordner;
    QStringList m_seiten; // the pages' files written, relative to the output folder
    bool m_menue = false;    // the menu step was carried out
    bool m_gemeldet = false; // the end message was shown
    // The album's settings that a mail run changes, kept for its end.
    qint16 AltHTMLverkleinern = 0;
    qint16 AltLinkAufVerkleinertes = 0;
    qint32 AltHtmlJpegQualitaet = 0;
    qint16 AltNurDateienOhneRelBezug = 0;
    QString AltHtmlZiel;
};
