#pragma once
// Thumbnails of the folder shown, built on worker threads.
//
// The window thread asks and paints; the builds run on threads of their own, each with buffers
// of its own. Every job carries the folder and size mode it was ordered for: a folder change, a
// size switch, F6 or verwerfeAuftraege() drops the jobs not yet started, and the result of a job
// that was running then is never handed on.
//
// Two kinds of orders:
//  - bestelle(Datei): a cell of the grid found no current thumbnail (LadeBild). Built ahead of
//    everything else, whatever the cache holds; thumbnailFertig() hands the picture over.
//  - the background walk (starteHintergrund): every file of the list is tested in the walk's
//    order (visible cells, the row below, then the rest in list order) and built when its
//    thumbnail is missing or stale. Built pictures are handed over as well. When the walk has
//    been through the list it rests (hintergrundFertig()) until the folder, the size or the
//    folder's contents change, or aktualisiere() (F5) starts it again.
//  - a file of the list written in place (its bytes changed under its name, which the folder's
//    names do not show): built anew once the writes have paused, as a cell's order; more files
//    than kSchreibSchranke written at once start the walk instead.
//
// A build refused for a reason of the moment (the decoder ended, took too long or could not be
// started, memory ran short, the file could not be opened: refusal::ofTheMoment) writes nothing
// to the cache. Its stand-in is kept here, with the reason, and counts as the file's current
// thumbnail while the folder stays shown and the file stays as it was: the next setzeOrdner (the
// folder opened again), aktualisiere(), loescheOrdnerCache() or a change of the file (written,
// replaced, its permissions changed, as the folder's watch reports it) builds it again.
//
// The window's use:
//  - on a folder change or the zoom button: setzeOrdner(folder, size mode), then
//    starteHintergrund(file list) once the list is read, and setzeSichtbar() whenever the grid
//    scrolls or is laid out anew;
//  - LadeBild(X, Y, Datei, Erzeugen): ladeAktuelles(Datei, dib) and paint dib at (X, Y); when it
//    gives false and Erzeugen is set, bestelle(Datei) and paint the cell when thumbnailFertig()
//    brings its picture (a result for a file no longer shown is simply not painted);
//  - ordnerGeaendert(): read the file list again and call starteHintergrund() with it;
//  - F5: aktualisiere(); F6: loescheOrdnerCache() and redraw when it deleted anything.

#include "browser/core/thumbnail_cache.h"
#include "platform/file_state.h"
#include "platform/folder_write_watch.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// The order of the background walk over a list of `anzahl` files: the visible cells
// [ersteSichtbare, ersteSichtbare + sichtbare), the row below them (`spalten` cells), then every
// other file in list order. Cells outside the list are left out.
std::vector<int> hintergrundReihenfolge(int anzahl, int ersteSichtbare, int sichtbare, int spalten);

class QEventLoop;

class ThumbnailErzeuger : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailErzeuger(QObject *parent = nullptr);
    // Drops the waiting jobs and waits for the running ones.
    ~ThumbnailErzeuger() override;

    // The folder shown and the size mode (1 or 2), which names the cache files, and the
    // thumbnail size (the mode's own when not given; the template chooser draws large
    // thumbnails under the names of mode 1): creates the cache folders when missing
    // (SetzeThumbnailOrdner), drops every job of the old folder or size and stops the walk.
    void setzeOrdner(const QString &Ordner, int GroessenModus, QSize Groesse = {});
    const QString &Ordner() const { return m_ordner; }
    int GroessenModus() const { return m_modus; }
    const QString &ThumbOrdner() const { return m_thumbOrdner; }
    QSize groesse() const { return m_groesse; }

    // The source path and the cache file of a file name of the folder shown.
    QString quellPfad(const QString &Datei) const;
    QString cacheDatei(const QString &Datei) const;

    // Whether the file's thumbnail is current: its cache file, or the stand-in of a refusal of
    // the moment kept for it.
    bool istAktuell(const QString &Datei) const;
    // The current thumbnail of the file (LadeBild's first step); false when it is to be made.
    bool ladeAktuelles(const QString &Datei, cDIBSection &Dib) const;
    // The refusal of the moment the file's last build was refused with, while its stand-in is
    // kept as current; nothing otherwise.
    std::optional<refusal::Refusal> grundDesAugenblicks(const QString &Datei) const;

    // Orders the thumbnail of the file, ahead of the walk. An order for a file already waiting
    // or being built is not repeated: the build running hands on its picture, or, when it built
    // nothing or the file changed while it was read, the file is built once more after it.
    void bestelle(const QString &Datei);

    // Files written in place within one pause of the writes that are built one by one; more
    // start the walk over the whole list.
    static constexpr int kSchreibSchranke = 64;

    // Starts the background walk over the folder's file list and watches the folder: its names
    // and the writes into its files.
    void starteHintergrund(const QStringList &Dateien);
    // The cells the grid shows: the walk takes them first, then the row below.
    void setzeSichtbar(int ersteSichtbare, int sichtbare, int spalten);
    // F5: the walk goes through the list again.
    void aktualisiere();
    // True while the walk has nothing left to do.
    bool hintergrundRuht() const { return m_walkOffen == 0; }

    // F6: deletes the thumbnails of the folder shown (both sizes) after dropping its jobs;
    // returns how many files were deleted (0: nothing to redraw).
    int loescheOrdnerCache();

    // Drops every job not yet started; results of running ones are not handed on.
    void verwerfeAuftraege();

    // Worker threads (0: as many as the process may use).
    void setzeThreadAnzahl(int anzahl);
    int threadAnzahl() const;

    // For measurements and tests: waits (handling events) until no job waits or runs and every
    // result has been handed on, at most msTimeout milliseconds; false on timeout. A job ordered
    // by an event handled in the same pass as the last result (the folder's walk starting) is
    // waited for too.
    bool warteBisFertig(int msTimeout);
    // Jobs that started building since the service was made.
    int gestarteteBauten() const;
    // For tests: told on the worker thread how far a job of the file Datei has come (a test
    // holds the worker there); an empty function removes it.
    enum class Bauschritt {
        Geschrieben, // the build has written the thumbnail; the job still counts as running
        Gemeldet,    // the result is on its way to the window thread
    };
    static void beobachteBauten(std::function<void(const QString &Datei, Bauschritt)> Zeuge);

signals:
    // A thumbnail of the folder shown and the current size, made for the file Datei.
    void thumbnailFertig(const QString &Datei, const QImage &bild);
    // The walk has been through the list.
    void hintergrundFertig();
    // The folder's contents changed (files added, removed, renamed or touched); the walk starts
    // again over its list, and the window may read the list anew.
    void ordnerGeaendert();

private:
    struct Gemeinsam;
    struct Auftrag;
    struct Ergebnis;

    Auftrag neuerAuftrag(const QString &Datei, int generation) const;
    void neueGeneration();
    void starteArbeiter();
    void arbeite();
    void nimmErgebnis(const Ergebnis &e);
    void ordneWalk();
    void walkBeginnen();
    void dateiGeschrieben(const QString &Datei);
    void geschriebeneBauen();

    std::shared_ptr<Gemeinsam> d;
    QString m_ordner;
    QString m_thumbOrdner;
    QString m_wurzel;
    int m_modus = 1;
    QSize m_groesse = thumbGroesse(1);
    QStringList m_dateien;
    int m_ersteSichtbare = 0;
    int m_sichtbare = 0;
    int m_spalten = 1;
    int m_walkOffen = 0;  // jobs of the current walk not yet done
    int m_walk = 0;       // number of the current walk
    int m_ausstehend = 0; // jobs waiting or running whose result has not come back
    QSet<QString> m_nachbestellt; // ordered while a build of the current generation ran
    // The files of the folder shown whose last build was refused for a reason of the moment.
    struct Augenblick {
        Dateistand stand{}; // the file as it was read
        bool medien = false; // its stand-in is the media symbol, not the error picture
        refusal::Refusal grund;
    };
    QHash<QString, Augenblick> m_augenblick;
    // The kept refusal of the file when the file is still as it was read; null otherwise.
    const Augenblick *augenblick(const QString &Datei) const;
    QEventLoop *m_warteLoop = nullptr;
    QFileSystemWatcher m_watcher;
    QTimer m_aenderung;
    Schreibwache m_schreibwache;
    QTimer m_schreibpause;         // the writes into files have paused
    QSet<QString> m_geschrieben;   // names written into since the last pause
    bool m_vieleGeschrieben = false; // more than kSchreibSchranke of them
};
