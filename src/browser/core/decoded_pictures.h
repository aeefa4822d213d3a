#pragma once
// The full-screen view's decoded pictures: files decoded on a thread of their own, so that the
// window thread never waits for a decoder. The browser asks for a file as soon as a press may
// begin a double click on it, and for the next file of the list while the view shows one; the
// view then takes the picture that is ready, or gets it the moment it is.
//
// A JPEG is decoded reduced by the codec's DCT scaling when the box the view fills (the screen)
// is far smaller than the picture: to the least size that still covers the box at the zoom
// that fills it, so every screen pixel keeps at least one picture pixel.
//
// At most two files are kept, decoded or being decoded; asking for a third drops the one used
// least recently (a decode still running for it finishes unseen). A kept file is decoded anew
// when its size or modification time changed meanwhile, or when it was refused for a reason of
// the moment (the decoder ended, took too long or could not be started, memory ran short, the
// file could not be opened: refusal::ofTheMoment); a file refused for what its bytes are keeps
// its refusal until it changes.
//
// A picture larger than the keeper's bound (a sparse bitmap of 9000 x 9000 takes 324 MB) is kept
// only while it is wanted: until the time its asker gave has passed (a press: as long as a double
// click may follow it), or until gibGrosseFrei() says that no view shows it any longer. Then it is
// given back (freigegeben()), and with it the memory that held it. Smaller pictures (a photo
// decoded reduced to the screen) stay for the next opening.

#include "picture/refusal_reasons.h"
#include "platform/worker_threads.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <atomic>
#include <deque>
#include <optional>

// The size a picture of size Bild takes when scaled to fill Box (its own size when it fills the
// box already or either is empty); the least size a reduced decode must give.
QSize fuellendeGroesse(QSize Bild, QSize Box);

class Bildvorrat : public QObject {
    Q_OBJECT
public:
    static constexpr int kPlaetze = 2;
    // Pictures of more bytes than this are kept only while they are wanted.
    static constexpr qint64 kGrenzeBytes = qint64(64) << 20;

    struct Ergebnis {
        QImage bild;     // null when the file gave no picture
        refusal::Refusal fehler; // the loader's refusal when it gave none
    };

    explicit Bildvorrat(QObject *parent = nullptr);
    // Drops what is waiting and waits for the decodes running.
    ~Bildvorrat() override;

    // Starts decoding the file off the window thread unless it is kept already for the same
    // box; marks it the file used last. An empty box decodes every picture at its full size.
    // The file is wanted until Frist (the one given last counts); after that a picture larger
    // than the bound is given back.
    void bereite(const QString &Pfad, QSize Box = QSize(),
                 QDeadlineTimer Frist = QDeadlineTimer(QDeadlineTimer::Forever));
    // No kept file is wanted any longer (the view that showed them has closed): every picture
    // larger than the bound is given back at once, one still being decoded once it is ready.
    void gibGrosseFrei();
    // The bound (kGrenzeBytes unless set).
    void setzeGrenze(qint64 Bytes) { m_grenze = Bytes; }
    qint64 grenze() const { return m_grenze; }
    // The decoded picture of a kept file, once it is ready (marks it used last).
    std::optional<Ergebnis> ergebnis(const QString &Pfad);
    // Whether the file is kept (ready or being decoded).
    bool haelt(const QString &Pfad) const;
    // Files kept, and of those the decoded pictures.
    int gehalten() const { return int(m_plaetze.size()); }
    int gehalteneBilder() const;
    // Decodes started since the keeper was made.
    int gestarteteDekodierungen() const { return m_gestartet; }

    // For measurements and tests: handles events until the file is ready, at most msTimeout
    // milliseconds; false on timeout or when the file is not kept.
    bool warteAuf(const QString &Pfad, int msTimeout);

signals:
    // The picture of a kept file is ready (also when it gave none).
    void fertig(const QString &Pfad);
    // A picture larger than the bound was given back (its file is no longer kept).
    void freigegeben(const QString &Pfad);

private:
    struct Platz {
        QString pfad;
        qint64 groesse = -1;
        QDateTime geaendert;
        QSize box;
        quint64 nummer = 0;
        bool fertig = false;
        Ergebnis ergebnis;
        QDeadlineTimer frist;
    };

    std::deque<Platz>::iterator finde(const QString &Pfad);
    void nimm(quint64 Nummer, Ergebnis e);
    bool gross(const Platz &p) const;
    // Gives back the large pictures no longer wanted and sets the clock for the next one.
    void raeumeAuf();

    std::deque<Platz> m_plaetze; // least recently used first
    workerthreads::Workers m_pool{kPlaetze};
    // Set as the keeper goes: its decodes wait no longer for a helper.
    std::atomic<bool> m_ende{false};
    quint64 m_naechste = 1;
    int m_gestartet = 0;
    qint64 m_grenze = kGrenzeBytes;
    QTimer m_fristTakt;
};
