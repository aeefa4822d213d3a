/*
 * Turns what a SANE device delivers into one RGB888 image and lists the devices SANE reports. Both
 * public calls hold one process-wide mutex and keep a Sitzung open while they work, so a listing
 * waits until a running acquisition ends. holeBild opens the device and lets liesRahmen read frame
 * after frame into a Rahmensatz until SANE marks the last one; alsBild then converts the raw lines
 * sample by sample through probe. The waiting side talks to a running acquisition only through
 * Lauf: abbruch is read between steps, fortschritt is written as the data arrives.
 */
#include "platform/scan/scanner.h"

#include <sane/sane.h>

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>

#include <cstring>

namespace scanner {

namespace {

// sane_init and sane_exit act on the whole process, so an exit in one thread would pull the
// library away under another. The mutex must be taken before a Sitzung is made and released after
// it is gone.
QMutex &saneSperre()
{
    static QMutex m;
    return m;
}

// SANE open for the life of the object.
class Sitzung {
public:
    Sitzung() { m_status = sane_init(nullptr, nullptr); }
    ~Sitzung()
    {
        // Only a successful sane_init is paired with sane_exit.
        if (m_status == SANE_STATUS_GOOD)
            sane_exit();
    }
    Sitzung(const Sitzung &) = delete;
    Sitzung &operator=(const Sitzung &) = delete;
    bool ok() const { return m_status == SANE_STATUS_GOOD; }
    QString fehler() const { return QString::fromLocal8Bit(sane_strstatus(m_status)); }

private:
    SANE_Status m_status;
};

QString text(SANE_Status s)
{
    return QString::fromLocal8Bit(sane_strstatus(s));
}

// An image larger than this is refused (a device that reports nonsense).
constexpr qint64 MaxBytes = qint64(512) * 1024 * 1024;
constexpr int MaxSeite = 65535;

// One frame as SANE delivered it.
struct Rahmen {
    SANE_Parameters p{};
    QByteArray daten;
};

int zeilen(const Rahmen &r)
{
    // Counts whole lines only, so a line cut short at the end is dropped: 2500 bytes at 1000 bytes
    // per line give 2. A line length of 0 or less gives 0 instead of a division by zero.
    return r.p.bytes_per_line > 0 ? int(r.daten.size() / r.p.bytes_per_line) : 0;
}

// The sample value of pixel x at one channel of a line, scaled to 8 bits. A grey frame of one
// bit is line art, where a set bit is black; in a colour frame a set bit is the full colour.
inline int probe(const uchar *zeile, int x, int kanal, int kanaele, int tiefe, bool strichbild)
{
    if (tiefe == 16) {
        quint16 v;
        // Copied rather than read through a quint16 pointer, because the sample need not lie at an
        // aligned address.
        std::memcpy(&v, zeile + (x * kanaele + kanal) * 2, 2); // host byte order
        return v >> 8;
    }
    if (tiefe == 8)
        return zeile[x * kanaele + kanal];
    // Bits are counted from the highest bit of each byte. With one channel, x = 10 is bit 10: byte
    // 1, mask 0x80 >> 2 = 0x20.
    const int bit = x * kanaele + kanal;
    const bool gesetzt = zeile[bit / 8] & (0x80 >> (bit % 8));
    // With strichbild a set bit gives 0 and a clear one 255; without it the two are swapped.
    return gesetzt != strichbild ? 255 : 0;
}

bool tiefeBekannt(int tiefe)
{
    return tiefe == 1 || tiefe == 8 || tiefe == 16;
}

const QString kFormatUnlesbar = QStringLiteral("Das Gerät liefert ein Bildformat, das nicht gelesen werden kann.");
const QString kKeinBild = QStringLiteral("Das Gerät hat kein Bild geliefert.");

// Reads one frame from sane_start to its end into r. Ok, Abgebrochen, or Fehler with the
// reason in fehler.
Ergebnis liesRahmen(SANE_Handle h, Lauf &Lauf, Rahmen &r, QString &fehler)
{
    auto fehlt = [&](const QString &t) {
        fehler = t;
        return Ergebnis::Fehler;
    };
    SANE_Status st = sane_start(h);
    if (st == SANE_STATUS_CANCELLED)
        return Ergebnis::Abgebrochen;
    if (st != SANE_STATUS_GOOD)
        return fehlt(text(st));
    // Asked after sane_start, since SANE guarantees exact parameters only once the scan has
    // started; before that they are an estimate.
    st = sane_get_parameters(h, &r.p);
    if (st != SANE_STATUS_GOOD)
        return fehlt(text(st));
    const int kanaele = r.p.format == SANE_FRAME_RGB ? 3 : 1;
    // The last condition makes sure that a line holds the samples its width promises, because
    // probe indexes the line without checking. 1000 RGB pixels of 16 bits need 48000 bits, so
    // bytes_per_line must be at least 6000; bytes beyond that are padding and allowed. The 64-bit
    // products keep the comparison from overflowing.
    if (!tiefeBekannt(r.p.depth) || r.p.pixels_per_line <= 0 || r.p.pixels_per_line > MaxSeite
        || r.p.bytes_per_line <= 0 || r.p.lines > MaxSeite
        || qint64(r.p.bytes_per_line) * 8 < qint64(r.p.pixels_per_line) * kanaele * r.p.depth)
        return fehlt(kFormatUnlesbar);
    // SANE reports -1 lines when the height is not known in advance. The size is then -1 here too,
    // and MaxBytes alone bounds the reading.
    const qint64 erwartet = r.p.lines > 0 ? qint64(r.p.bytes_per_line) * r.p.lines : -1;
    // Checked before the reserve, so that an absurd announced size never becomes an allocation.
    if (erwartet > MaxBytes)
        return fehlt(QStringLiteral("Das Bild des Geräts ist zu groß."));
    if (erwartet > 0)
        r.daten.reserve(erwartet);
    QByteArray puffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        // Looked at once per read, so a request to stop takes effect after the sane_read in
        // progress has returned.
        if (Lauf.abbruch) {
            sane_cancel(h);
            return Ergebnis::Abgebrochen;
        }
        SANE_Int gelesen = 0;
        st = sane_read(h, reinterpret_cast<SANE_Byte *>(puffer.data()), SANE_Int(puffer.size()), &gelesen);
        // The normal end of a frame. Whether enough lines came is not decided here; alsBild works
        // with the whole lines it finds.
        if (st == SANE_STATUS_EOF)
            return Ergebnis::Ok;
        if (st == SANE_STATUS_CANCELLED)
            return Ergebnis::Abgebrochen;
        if (st != SANE_STATUS_GOOD)
            return fehlt(text(st));
        // The count comes from the driver and sets how much of puffer is copied, so it has to lie
        // within the buffer.
        if (gelesen < 0 || gelesen > puffer.size())
            return fehlt(QStringLiteral("Das Gerät liefert ungültige Daten."));
        if (r.daten.size() + gelesen > (erwartet > 0 ? erwartet : MaxBytes)) {
            if (erwartet > 0) {
                // More than announced: the rest is not part of the picture.
                r.daten.append(puffer.constData(), erwartet - r.daten.size());
                // Reading goes on to the end of the frame although nothing more is kept: at 900 of
                // 1000 bytes a block of 300 adds 100, later blocks add 0. SANE wants a frame read
                // to its end before the next sane_start.
                continue;
            }
            return fehlt(QStringLiteral("Das Bild des Geräts ist zu groß."));
        }
        r.daten.append(puffer.constData(), gelesen);
        if (erwartet > 0)
            Lauf.fortschritt = int(r.daten.size() * 100 / erwartet);
    }
}

// The frames of one acquisition by kind: one grey or colour frame, or red, green and blue.
struct Rahmensatz {
    // The flags tell which frames have arrived. A second frame of the same kind replaces the
    // first.
    Rahmen rot, gruen, blau, grau, farbe;
    bool hatR = false, hatG = false, hatB = false, hatGrau = false, hatFarbe = false;

    // Keeps r by its kind; false for a kind that is not read.
    bool nimm(const Rahmen &r)
    {
        switch (r.p.format) {
        case SANE_FRAME_GRAY:
            grau = r;
            hatGrau = true;
            return true;
        case SANE_FRAME_RGB:
            farbe = r;
            hatFarbe = true;
            return true;
        case SANE_FRAME_RED:
            rot = r;
            hatR = true;
            return true;
        case SANE_FRAME_GREEN:
            gruen = r;
            hatG = true;
            return true;
        case SANE_FRAME_BLUE:
            blau = r;
            hatB = true;
            return true;
        default:
            return false;
        }
    }
};

// The frames as a 24-bit picture; false with the reason in fehler when they do not make one.
bool alsBild(const Rahmensatz &s, QImage &Bild, QString &fehler)
{
    // A single frame is enough here. Colour wins over grey, and both win over separate red, green
    // and blue frames.
    if (s.hatFarbe || s.hatGrau) {
        const Rahmen &r = s.hatFarbe ? s.farbe : s.grau;
        const int kanaele = s.hatFarbe ? 3 : 1;
        const int h2 = zeilen(r);
        if (h2 <= 0) {
            fehler = kKeinBild;
            return false;
        }
        const int w = r.p.pixels_per_line;
        QImage b(w, h2, QImage::Format_RGB888);
        for (int y = 0; y < h2; ++y) {
            // Steps by bytes_per_line and not by the width, since a line may end in padding.
            const uchar *z = reinterpret_cast<const uchar *>(r.daten.constData()) + qint64(y) * r.p.bytes_per_line;
            // QImage pads its rows to four bytes: 5 pixels take 15 bytes, the row 16. Each row
            // therefore starts at its own scanLine.
            uchar *ziel = b.scanLine(y);
            for (int x = 0; x < w; ++x) {
                // A grey frame has only channel 0, which is written to all three colours. Only
                // there can one-bit samples be line art, hence the last argument.
                for (int k = 0; k < 3; ++k)
                    ziel[x * 3 + k] = uchar(probe(z, x, kanaele == 3 ? k : 0, kanaele, r.p.depth, !s.hatFarbe));
            }
        }
        Bild = b;
        return true;
    }
    if (!(s.hatR && s.hatG && s.hatB)) {
        fehler = QStringLiteral("Das Gerät hat kein vollständiges Bild geliefert.");
        return false;
    }
    const Rahmen *teile[3] = {&s.rot, &s.gruen, &s.blau};
    const int w = s.rot.p.pixels_per_line;
    int h2 = zeilen(s.rot);
    // The three frames must agree in width and depth. Their heights may differ, and the shortest
    // one counts: 100, 98 and 100 lines make a picture of 98, so no frame is read past its data.
    for (const Rahmen *t : teile) {
        if (t->p.pixels_per_line != w || t->p.depth != s.rot.p.depth) {
            fehler = kFormatUnlesbar;
            return false;
        }
        h2 = std::min(h2, zeilen(*t));
    }
    if (h2 <= 0) {
        fehler = kKeinBild;
        return false;
    }
    QImage b(w, h2, QImage::Format_RGB888);
    for (int y = 0; y < h2; ++y) {
        uchar *ziel = b.scanLine(y);
        for (int k = 0; k < 3; ++k) {
            const uchar *z =
                reinterpret_cast<const uchar *>(teile[k]->daten.constData()) + qint64(y) * teile[k]->p.bytes_per_line;
            // Each frame holds one channel, so the sample index is x itself, while the target
            // advances by 3 and k picks the colour.
            for (int x = 0; x < w; ++x)
                ziel[x * 3 + k] = uchar(probe(z, x, 0, 1, teile[k]->p.depth, false));
        }
    }
    Bild = b;
    return true;
}

} // namespace

bool geraete(QList<Geraet> &Liste, QString *Fehler)
{
    Liste.clear();
    QMutexLocker lock(&saneSperre());
    Sitzung s;
    if (!s.ok()) {
        if (Fehler)
            *Fehler = s.fehler();
        return false;
    }
    const SANE_Device **liste = nullptr;
    // SANE_FALSE asks for network devices as well as local ones.
    const SANE_Status st = sane_get_devices(&liste, SANE_FALSE);
    if (st != SANE_STATUS_GOOD) {
        if (Fehler)
            *Fehler = text(st);
        return false;
    }
    // The array ends with a null pointer and belongs to SANE, so the texts are copied into
    // QStrings while the Sitzung still exists.
    for (int i = 0; liste && liste[i]; ++i) {
        const SANE_Device *d = liste[i];
        Geraet g;
        g.name = QString::fromLocal8Bit(d->name ? d->name : "");
        QStringList teile;
        for (const char *t : {d->vendor, d->model, d->type}) {
            if (t && *t)
                teile << QString::fromLocal8Bit(t);
        }
        g.beschreibung = teile.join(QLatin1Char(' '));
        if (!g.name.isEmpty())
            Liste << g;
    }
    return true;
}

Ergebnis holeBild(const QString &Geraet, QImage &Bild, Lauf &Lauf, QString *Fehler)
{
    // Emptied first, so an acquisition that fails or is stopped leaves a null image and not the
    // caller's previous one.
    Bild = QImage();
    auto fehler = [&](const QString &t) {
        if (Fehler)
            *Fehler = t;
        return Ergebnis::Fehler;
    };
    QMutexLocker lock(&saneSperre());
    Sitzung s;
    if (!s.ok())
        return fehler(s.fehler());
    SANE_Handle h = nullptr;
    // The same local 8-bit encoding in which geraete read the name, so SANE gets back what it
    // reported.
    const SANE_Status st = sane_open(Geraet.toLocal8Bit().constData(), &h);
    if (st != SANE_STATUS_GOOD)
        return fehler(text(st));
    // Cancels and closes on every way out. Declared after the Sitzung and the lock, it is
    // destroyed before them, which gives the order SANE needs: close the device, leave the
    // library, release the mutex.
    struct Schliessen {
        SANE_Handle h;
        ~Schliessen()
        {
            sane_cancel(h);
            sane_close(h);
        }
    } schliessen{h};

    Rahmensatz rahmen;
    QString grund;
    for (;;) {
        if (Lauf.abbruch)
            return Ergebnis::Abgebrochen;
        Rahmen r;
        const Ergebnis e = liesRahmen(h, Lauf, r, grund);
        if (e == Ergebnis::Fehler)
            return fehler(grund);
        if (e != Ergebnis::Ok)
            return e;
        if (!rahmen.nimm(r))
            return fehler(kFormatUnlesbar);
        // In a three-pass scan this is unset until the final colour frame; a grey or single-pass
        // colour image has it set on its only frame.
        if (r.p.last_frame)
            break;
    }

    // Into a 24-bit picture.
    if (!alsBild(rahmen, Bild, grund))
        return fehler(grund);
    // Needed for a device that does not announce its height, because liesRahmen then reports no
    // progress.
    Lauf.fortschritt = 100;
    return Ergebnis::Ok;
}

} // namespace scanner
