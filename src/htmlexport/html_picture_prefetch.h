#pragma once
// The picture work of an HTML album run done ahead on worker threads: while the run writes one
// page, the workers decode the pictures of the pages after it and make their prepared copies
// (the JPEG bytes, erzeugeBilddaten) or judge whether they give a picture. The run's page writer
// takes each result in its own order when it comes to the picture, and writes, names and reports
// everything itself, exactly as without workers: the files are the same byte for byte, and the
// order of what is written and said does not change.
//
// As many workers as the thumbnails have (picture_parallel.h), at the run's own priority, not the
// thumbnails' lower one: the user waits for the export, and its window thread only waits for them
// while the progress window stands. A result is handed out only for the file as it still is
// (platform/file_state.h): a file changed after a worker read it gives none, and the writer then
// does the work itself. The run orders a few jobs a worker ahead and drops what the pages it has
// passed did not take, so at most one decoded picture a worker and a few finished copies are
// held at any time.

#include "platform/file_state.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

#include <memory>
#include <optional>

// One piece of work: the prepared copy of the picture file `lesen` at Breite x Hoehe with its
// frame and effect at the quality (erzeugeBilddaten's arguments), or (kopie false) the judgement
// whether the file gives a picture at all.
// (Every field has an initializer, so an order names only the fields it sets.)
struct HtmlBildauftrag {
    QString lesen = {};
    bool kopie = false;
    qint32 hoehe = 0;
    qint32 breite = 0;
    qint32 qualitaet = 0; // 0 stands for 90, as erzeugeBilddaten reads it
    QString rahmen = {};
    QString effekt = {};

    bool operator==(const HtmlBildauftrag &) const = default;
};
size_t qHash(const HtmlBildauftrag &Auftrag, size_t seed = 0) noexcept;

// What the work gave.
struct HtmlBildergebnis {
    bool ok = false;      // the copy was made, or the file gives a picture
    QByteArray daten;     // the copy's bytes
    QString grund;        // why not (erzeugeBilddaten's Fehler, the loaders' reason)
    bool unlesbar = false; // the loaders refuse the file (a copy's QuelleUnlesbar)
    // Refused for a cause that reading it alone may not meet (refusal::worthATryAlone): memory
    // or processor time the other workers took, a decoder or process that could not start.
    bool alleinNochmal = false;
};

// Does the work as the page writer would without workers.
HtmlBildergebnis arbeiteBildauftrag(const HtmlBildauftrag &Auftrag);

class HtmlBildvorarbeit {
public:
    // Starts Arbeiter worker threads (at least 1), as many of them as the system lets the program
    // start (with none, nothing is ordered: the page writer does each picture itself).
    explicit HtmlBildvorarbeit(int Arbeiter);
    // Drops the jobs not started and waits for the running ones.
    ~HtmlBildvorarbeit();
    HtmlBildvorarbeit(const HtmlBildvorarbeit &) = delete;
    HtmlBildvorarbeit &operator=(const HtmlBildvorarbeit &) = delete;

    int arbeiter() const;

    // Orders the work for the page Seite. Work ordered before in the run is not ordered again:
    // a result not yet taken then belongs to the later page.
    void bestelle(const HtmlBildauftrag &Auftrag, int Seite);
    // The jobs ordered and not yet taken or dropped.
    int offen() const;

    // The result of the work when a worker did it, waiting while one does it; std::nullopt when
    // it was not ordered, is already taken, has not started (it is dropped: the caller does it
    // at once) or the file changed since it was read. Each result is handed out once.
    //
    // A picture a worker had refused for a cause that reading it alone may not meet (the memory
    // or time the others took) gives std::nullopt too, once every worker at work is done: the
    // caller reads it again alone, as one thread would, and no worker begins another job until
    // the caller's next order or question. From then on one worker fewer works at once (at least
    // one), so that the pictures after it find the memory and time one more took.
    std::optional<HtmlBildergebnis> nimm(const HtmlBildauftrag &Auftrag);
    // The caller's own work on a picture (one nimm did not hand out) that was refused for a
    // cause that reading it alone may not meet (Ergebnis.alleinNochmal): where workers may have
    // been at work meanwhile, it is done again alone once they are done, as one thread would do
    // it, and no worker begins another job until the caller's next order or question; one
    // worker fewer works at once from then on. The result to keep: Ergebnis where the caller read
    // alone already (after nimm's wait) or there are no workers.
    HtmlBildergebnis nochmalAllein(const HtmlBildauftrag &Auftrag, HtmlBildergebnis Ergebnis);
    // How many workers work at once now.
    int zugleich() const;

    // Drops the work ordered for pages up to Seite that was not taken: waiting jobs go, the
    // results of running ones are not kept.
    void vergiss(int Seite);

    // Waits until no job waits or runs (a test's wait for the workers).
    void warteBisFertig();
    // The results handed out by nimm so far (for measurements and tests).
    int ausgegeben() const;

private:
    // The workers go on after the caller's reading alone (under the lock).
    void weiter();

    struct Gemeinsam;
    std::shared_ptr<Gemeinsam> d;
};
