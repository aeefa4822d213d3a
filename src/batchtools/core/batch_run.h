#pragma once
// The batch run: the effect list applied to every picture selected in the picture browser, each
// result written over its picture or as a new file. The run works on a snapshot (full paths in
// list order, entries, options) taken when it starts, whatever the browser shows meanwhile.
//
// Loading, the entries and encoding run off the window thread, several files at once (bounded
// by the cores and the memory; each file then works on one thread). Results are written in list
// order, so counter names come out as in a one-at-a-time run, and messages and the question
// come in file order. Every file is written to a temporary file in its target folder and renamed
// onto its name once complete; a new name is taken by a rename that refuses an existing file,
// so nothing is ever written through a link or over a file the run did not mean to replace.
//
// A result keeps what its file held beside its pixels as far as its type can hold it
// (picture/picture_metadata.h): EXIF made true of the result, GPS, XMP, IPTC, the colour
// profile, comments; a JPEG written over a JPEG also keeps the bytes after its end marker (a
// motion photo's video) and its sampling. A picture's alpha (PNG, TIFF, BMP) goes through the
// entries that move pixels and is written by PNG, TIFF and BMP. "Überschreiben" leaves a file
// as it was, and says why when the run ends, where its result could not keep it: an entry that
// cannot keep its alpha, several pictures in one file, a second picture after a JPEG's end
// that a turn would leave unturned. A result that is to replace its picture is read back first
// (a JPEG decoded at its size, a lossless type to its very pixels and alpha); otherwise the
// picture stays and the message says why.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The options of the editing dialog that only the run reads, as the dialog's controls hold them.
struct StapelOptionen {
    bool groessenFilter = false;                         // "Bild größer"
    QString filterBreite = QStringLiteral("100");        // minimum width and height (leading numbers)
    QString filterHoehe = QStringLiteral("100");
    bool ueberschreiben = false;                         // "Überschreiben", else "neue Datei"
    QString verzeichnis;                                 // output folder; empty: the picture's folder
    QString namensAnhang;                                // text put in front of the name's last "."
    QString dateityp = QStringLiteral("*.jpg JPEG Format");
    QString jpgKompression = QStringLiteral("80");       // JPEG quality (leading number)
};

// What one run does.
struct StapelAuftrag {
    QStringList dateien;   // the selected files, full paths in list order
    QStringList eintraege; // the effect list, in order
    StapelOptionen optionen;
    // The seed of the random source; file i draws from one seeded with seed + i. Unset: the
    // time of day when the run starts.
    std::optional<quint32> zufallsSaat;
    // Files worked on at once; 0 chooses by the cores and the memory.
    int gleichzeitig = 0;
    // Called on the working thread after entry `eintrag` of file `datei`; true asks for the
    // question as Esc does, before the file goes on. For tests that must stop at a known place.
    std::function<bool(int datei, int eintrag)> nachEintrag;
    // Called on the working thread with the complete temporary file of file `datei` that is to
    // replace its picture, before it is read back. For tests that damage it.
    std::function<void(int datei, const QString &temp)> vorPruefung;
};

// What the run reads of the browser and reports to it. Every call comes on the thread that
// called stapelLauf (the window thread).
class StapelKontext
{
public:
    virtual ~StapelKontext() = default;
    // The status line ("Kontrast: urlaub.jpg", "Fertig").
    virtual void zeigeStatus(const QString &text) = 0;
    // The progress value 0..100 (files done of files to do); the browser's timer shows it.
    virtual void setzeFortschritt(int prozent) = 0;
    // The run begins: the progress timer starts at 200 ms, the pointer becomes the hourglass.
    virtual void laufBeginnt() {}
    // The one abort flag (Esc in the browser window), and clearing it.
    virtual bool abbruchAngefordert() const = 0;
    virtual void loescheAbbruch() = 0;
    // Lets the window handle its pending events (paint, timer, keys); called often while the
    // run waits for its files.
    virtual void pumpe() {}
    // After the last file: the browser's list read anew and its thumbnails redrawn.
    virtual void aktualisiere() {}
    // The common end of the browser's commands: progress 0 shown, timer stopped, arrow pointer.
    virtual void ende() {}
    // The program's message box; the question after Esc comes through it too.
    virtual int meldung(const QString &text, int stil, const QString &titel);
};

// How one run went, for callers that want to know (the browser needs nothing of it).
struct StapelErgebnis {
    QStringList geschrieben;     // the files written, in the order written
    QStringList unlesbar;        // the files no loader read
    QStringList unveraendert;    // the files "Überschreiben" left as they were, their result unable to keep them
    bool abgebrochen = false;    // ended by "Ja" to the question
};

// Runs the job to its end on the calling thread's behalf: the files are worked on by threads of
// the run, the calling thread shows status and progress, asks the question after Esc and shows
// the messages. An Esc left over from before the run is cleared at its start.
StapelErgebnis stapelLauf(StapelKontext &kontext, const StapelAuftrag &auftrag);

namespace stapel {

// The name of a new file: the suffix put before the name's last "." (at its end when it has
// none) and the extension replaced by ext (appended when there is none).
QString neuerName(const QString &name, const QString &anhang, const QString &ext);
// The n-th counter name of a name: its base, n, "." and its extension (a.jpg, a1.jpg, ...).
QString zaehlerName(const QString &name, int n);
// The extension of new files chosen by the type box's text: "bmp", "png", "tif" or "jpg".
QString typEndung(const QString &dateityp);
// Whether the run writes the result of the picture named `name` as a JPEG file.
bool ergebnisIstJpeg(const StapelOptionen &o, const QString &name);

} // namespace stapel
