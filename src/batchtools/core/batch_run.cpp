#include "batchtools/core/batch_run.h"

#include "base/general_helpers.h"
#include "base/message.h"
#include "batchtools/core/effect_entries.h"
#include "batchtools/core/effect_list.h"
#include "batchtools/core/lossless_batch.h"
#include "picture/decoding_helper.h"
#include "picture/dib_section.h"
#include "picture/image_info.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_alpha.h"
#include "picture/picture_decoders.h"
#include "picture/picture_file_reader.h"
#include "picture/picture_limits.h"
#include "picture/picture_loading.h"
#include "picture/picture_metadata.h"
#include "picture/picture_parallel.h"
#include "picture/picture_probe.h"
#include "picture/picture_random.h"
#include "picture/picture_saving.h"
#include "picture/refusal_reasons.h"
#include "platform/file_ops.h"
#include "platform/hidden_file.h"
#include "platform/posix_io.h"
#include "platform/rounding.h"
#include "platform/safe_file.h"
#include "platform/system_error.h"
#include "platform/system_memory.h"
#include "platform/worker_threads.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sched.h>
#include <stdio.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

int StapelKontext::meldung(const QString &text, int stil, const QString &titel)
{
    return Meldung(text, stil, titel);
}

namespace stapel {

QString neuerName(const QString &name, const QString &anhang, const QString &ext)
{
    const int punkt = int(name.lastIndexOf(QLatin1Char('.')));
    const QString basis = punkt >= 0 ? name.left(punkt) : name;
    return basis + anhang + QLatin1Char('.') + ext;
}

QString zaehlerName(const QString &name, int n)
{
    const int punkt = int(name.lastIndexOf(QLatin1Char('.')));
    if (punkt < 0)
        return name + QString::number(n);
    return name.left(punkt) + QString::number(n) + name.mid(punkt);
}

QString typEndung(const QString &dateityp)
{
    const QString t = dateityp.left(5).toLower();
    if (t == QLatin1String("*.bmp"))
        return QStringLiteral("bmp");
    if (t == QLatin1String("*.png"))
        return QStringLiteral("png");
    if (t == QLatin1String("*.tif"))
        return QStringLiteral("tif");
    return QStringLiteral("jpg");
}

bool ergebnisIstJpeg(const StapelOptionen &o, const QString &name)
{
    if (!o.ueberschreiben)
        return typEndung(o.dateityp) == QLatin1String("jpg");
    // Over the originals a BMP, PNG or TIFF stays of its type; a JPEG and any other type are
    // written as JPEG (the latter beside the picture).
    const QString typ = name.right(4).toLower();
    return typ != QLatin1String(".bmp") && typ != QLatin1String(".png") && typ != QLatin1String(".tif")
           && typ != QLatin1String("tiff");
}

} // namespace stapel

namespace {

const QChar CR(13);

QString systemFehler(int e)
{
    return systemFehlertext(e);
}

QString ordnerVon(const QString &pfad)
{
    const int s = int(pfad.lastIndexOf(QLatin1Char('/')));
    return s < 0 ? QStringLiteral("./") : pfad.left(s + 1);
}

QString nameVon(const QString &pfad)
{
    return pfad.mid(pfad.lastIndexOf(QLatin1Char('/')) + 1);
}

// The extension a picture is written back in over itself ("bmp", "jpg", "png", "tif"); empty
// for a type that gets a JPEG beside it.
QString eigeneEndung(const QString &name)
{
    const QString typ = name.right(4).toLower();
    if (typ == QLatin1String(".bmp"))
        return QStringLiteral("bmp");
    if (typ == QLatin1String(".jpg") || typ == QLatin1String("jpeg"))
        return QStringLiteral("jpg");
    if (typ == QLatin1String(".png"))
        return QStringLiteral("png");
    if (typ == QLatin1String(".tif") || typ == QLatin1String("tiff"))
        return QStringLiteral("tif");
    return QString();
}

// Whether a decode's refusal is the file's for the whole run: its bytes refused, or a decode that
// reached its time limit, ended its helper or had it answer wrongly, which another reader of the
// same bytes would only repeat at the same cost. Memory that ran short (an alpha beside the picture takes more), a
// helper not started or a file that could not be opened are no verdict.
bool urteilSteht(const refusal::Refusal &r)
{
    return r.kind == refusal::Kind::TookTooLong || r.kind == refusal::Kind::DecoderEnded
           || r.kind == refusal::Kind::AnswerNotFitting || !refusal::ofTheMoment(r.kind);
}

// Reads a picture for the run: its pixels, its alpha (a PNG, TIFF or BMP under a name of a type
// that keeps one) and what the file holds beside them. The file is read once, its reader chosen
// by what it holds; what the program's readers take otherwise goes through the usual loader,
// without alpha. A file that reader refused for good (urteilSteht) is judged once: the loader,
// which would give it the same reader, is not asked. grund receives why a file gives no picture.
bool ladeQuelle(const QString &pfad, cDIBSection &P, cDIBSection &A, picturemeta::Metadata &meta, QString &grund,
                bool &alleinNochmal)
{
    alleinNochmal = false;
    A.ClearUp();
    meta = {};
    QByteArray bytes;
    QString fehler;
    // Only a regular file is read here: a pipe would hold the read up.
    if (QFileInfo(pfad).isFile() && readPictureBytes(pfad, "Stapel", bytes, fehler)) {
        meta = picturemeta::readMetadata(bytes);
        const QString typ = eigeneEndung(nameVon(pfad));
        const PictureProbe probe = probePictureData(bytes);
        const DecoderChoice wahl = chooseDecoder(probe, pfad);
        if (wahl.decoder == PictureDecoder::Jpeg) {
            refusal::Refusal jpegFehler;
            if (decodeJpegBytesScaled(bytes, P, {}, nullptr, &jpegFehler))
                return true;
            // Refused as the JPEG it is: the loader would give it the same decoder again.
            if (jpegRefusalIsFinal(jpegFehler)) {
                grund = jpegFehler.text();
                alleinNochmal = refusal::worthATryAlone(jpegFehler.kind);
                return false;
            }
        } else if (!typ.isEmpty() && typ != QLatin1String("jpg") && wahl.withAlpha) {
            // Its alpha where the result's type can keep it.
            refusal::Refusal alphaFehler;
            if (picturealpha::decodeWithAlpha(bytes, probe, P, A, &alphaFehler)) {
                // Colours multiplied by their alpha are divided again for the entries.
                if (meta.associatedAlpha)
                    picturealpha::divide(P, A);
                return true;
            }
            // Refused by the reader the loader would give it too: judged once.
            if (urteilSteht(alphaFehler)) {
                grund = alphaFehler.text();
                alleinNochmal = refusal::worthATryAlone(alphaFehler.kind);
                return false;
            }
        }
    }
    refusal::Refusal ladefehler;
    if (ladeBildFuerHintergrund(P, pfad, &ladefehler))
        return true;
    grund = ladefehler.text();
    alleinNochmal = refusal::worthATryAlone(ladefehler.kind);
    return false;
}

// An alpha without a pixel below full cover is none.
void ohneDeckendesAlpha(cDIBSection &A)
{
    for (int r = 0; r < A.Height() && A.isCreated(); ++r) {
        const uchar *a = A.scanLine(r);
        for (int x = 0; x < A.Width(); ++x)
            if (a[3 * x] != 0xFF)
                return;
    }
    A.ClearUp();
}

// Why "Überschreiben" must leave a picture as it is, ending "Diese Dateien blieben unverändert,
// ..."; empty when its result can keep what it holds.
QString warumUnveraendert(const picturemeta::Metadata &meta, const cDIBSection &A, const QStringList &eintraege)
{
    if (meta.severalPictures)
        return QStringLiteral("weil sie mehrere Bilder enthalten, von denen nur das erste geschrieben würde");
    // Samples of more than 8 bits would come back with 8: only the exact way of turns and
    // mirrors keeps them (it has refused or not read this file when the run comes here).
    if (meta.bitsPerSample > 8) {
        QString wort = effektliste::teile(eintraege.value(0)).value(0);
        for (const QString &eintrag : eintraege) {
            const QString w = effektliste::teile(eintrag).value(0);
            if (!w.isEmpty() && w != QLatin1String("Drehen") && w != QLatin1String("Spiegeln")) {
                wort = w;
                break;
            }
        }
        return QStringLiteral("weil der Eintrag „%1“ ihre Farbtiefe von %2 Bit nicht erhalten kann")
            .arg(wort)
            .arg(meta.bitsPerSample);
    }
    for (const QString &eintrag : eintraege) {
        const QString wort = effektliste::teile(eintrag).value(0);
        if (A.isCreated() && effektliste::alphaWirkung(wort) == effektliste::AlphaWirkung::Verloren)
            return QStringLiteral("weil der Eintrag „%1“ ihre Transparenz nicht erhalten kann").arg(wort);
        if (meta.pictureIndex && (wort == QLatin1String("Drehen") || wort == QLatin1String("Spiegeln")))
            return QStringLiteral("weil das zweite Bild hinter ihrem Foto (im Bildindex) nicht mitgedreht würde");
    }
    return QString();
}

// An entry that moves pixels, carried out on the picture and alike on its alpha. Shrinking
// averages neighbouring pixels: their colours then count by their alpha (multiplied before,
// divided after), so that the colour of a transparent pixel does not bleed into visible ones.
bool mitAlpha(cDIBSection &P, cDIBSection &S, cDIBSection &A, const QStringList &teile, PictureProgress &fortschritt,
              PictureRandom &zufall, const effektliste::Texturen &texturen)
{
    if (teile.value(0) != QStringLiteral("Größe")) {
        if (!effektliste::fuehreAus(P, S, teile, fortschritt, zufall, texturen))
            return false;
        effektliste::fuehreAus(A, S, teile, fortschritt, zufall, texturen);
        return true;
    }
    cDIBSection neu = A.copy();
    if (!effektliste::fuehreAus(neu, S, teile, fortschritt, zufall, texturen))
        return false;
    const bool mittelt = neu.Width() < A.Width() || neu.Height() < A.Height();
    if (mittelt)
        picturealpha::multiply(P, A);
    const bool getan = effektliste::fuehreAus(P, S, teile, fortschritt, zufall, texturen);
    if (mittelt)
        picturealpha::divide(P, getan ? neu : A);
    if (getan)
        A.swap(neu);
    return getan;
}

// Whether the bytes read back from the file written (`geschrieben`) are the picture it is to
// hold: a JPEG decoded at the picture's size (reduced by the codec while it decodes: every coded
// coefficient is still read, so damaged or missing data are found, at a fraction of a whole
// decode's time); a PNG, TIFF or BMP, whose coding loses nothing, with the very pixels and alpha
// written. Where the decode was refused for a reason of the moment (the decoder ended, took too
// long, memory ran short), that refusal is in `augenblick`: no verdict on the file.
bool liestSichZurueck(const QByteArray &geschrieben, const QString &ext, const cDIBSection &P, const cDIBSection &A,
                      bool multipliziert, QString &augenblick)
{
    refusal::Refusal grund;
    const auto abgelehnt = [&] {
        if (refusal::ofTheMoment(grund.kind))
            augenblick = grund.text();
        return false;
    };
    if (ext == QLatin1String("jpg")) {
        cDIBSection d;
        QSize groesse;
        if (!decodeJpegBytesScaled(geschrieben, d, [](QSize) { return QSize(1, 1); }, &groesse, &grund))
            return abgelehnt();
        return groesse == QSize(P.Width(), P.Height());
    }
    cDIBSection rgb, alpha;
    if (!picturealpha::decodeWithAlpha(geschrieben, probePictureData(geschrieben), rgb, alpha, &grund))
        return abgelehnt();
    if (!picturealpha::samePixels(alpha, A))
        return false;
    if (!multipliziert)
        return picturealpha::samePixels(rgb, P);
    cDIBSection m = P.copy();
    picturealpha::multiply(m, A);
    return picturealpha::samePixels(rgb, m);
}

// The whole file of the descriptor, read from its start; false with the error number in *fehler.
bool liesGanz(int fd, QByteArray &bytes, int *fehler)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        *fehler = errno;
        return false;
    }
    bytes.resize(qsizetype(st.st_size));
    qsizetype gelesen = 0;
    if (const int e = posixio::readAllAt(fd, bytes.data(), bytes.size(), 0, &gelesen)) {
        *fehler = e;
        return false;
    }
    bytes.truncate(gelesen);
    return true;
}

// Whether the file of the descriptor holds exactly `bytes`: read back from its start a piece at a
// time into one small buffer (a fresh buffer of the file's size would cost a page fault every
// 4 KiB, and the comparison touch every page twice over).
bool haeltGenau(int fd, const QByteArray &bytes)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size != bytes.size())
        return false;
    std::vector<char> stueck(std::size_t(std::min<qsizetype>(bytes.size(), qsizetype(256) << 10)));
    for (qsizetype an = 0; an < bytes.size();) {
        const qsizetype n = std::min(qsizetype(stueck.size()), bytes.size() - an);
        qsizetype gelesen = 0;
        if (posixio::readAllAt(fd, stueck.data(), n, off_t(an), &gelesen) != 0 || gelesen != n
            || std::memcmp(stueck.data(), bytes.constData() + an, std::size_t(n)) != 0)
            return false;
        an += n;
    }
    return true;
}

struct Nachricht {
    QString text;
    int stil = 0;
    QString titel;
};

// How one file's result is written.
enum class Ziel {
    Nichts,     // passed over: unreadable, size filter, run ended, or a failure already reported
    Ersetzen,   // renamed over the picture itself
    Neu,        // a free name taken with the counter
};

struct Ergebnis {
    Ziel ziel = Ziel::Nichts;
    bool unlesbar = false;
    QString unlesbarGrund; // why no loader read it
    bool alleinNochmal = false; // refused for what other files took (refusal::worthATryAlone)
    QString unveraendert;  // why "Überschreiben" left the picture as it was
    // The complete file, its maker's alone in a private folder beside its target (hidden_file.h),
    // ready to take its name; removed when it goes unless it took one.
    std::unique_ptr<HiddenFile> temp;
    QString zielPfad;      // Ersetzen: the picture; Neu: the first name tried
    bool jpegZeiten = false;
    QString fehlerText;    // the message for a failed write (Nachricht with stil and titel)
    int fehlerStil = 0;
    QString fehlerTitel;
    bool bmpMeldung = false; // the BMP message carries the system's reason
    std::vector<Nachricht> meldungen; // shown when the file's turn comes
};

// The message of a failed write with the system's reason: on a line of its own (the BMP
// message ends with its line break already); a BMP message without a reason names an
// input/output error.
QString mitGrund(const Ergebnis &e, const QString &grund)
{
    if (e.bmpMeldung)
        return e.fehlerText + (grund.isEmpty() ? systemFehler(EIO) : grund);
    return e.fehlerText + (grund.isEmpty() ? QString() : CR + grund);
}

// How the working threads wake the window thread: a lock of its own, held for no more than
// setting or reading one flag, so the window never waits for a lock a working thread holds
// while it works (on a busy machine a thread put aside while holding one keeps it for long).
class Wecker
{
public:
    void wecke()
    {
        {
            std::lock_guard lk(m_mutex);
            m_geweckt = true;
        }
        m_cv.notify_one();
    }
    // Waits until woken, at most ms milliseconds.
    void warte(int ms)
    {
        std::unique_lock lk(m_mutex);
        m_cv.wait_for(lk, std::chrono::milliseconds(ms), [&] { return m_geweckt; });
        m_geweckt = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_geweckt = false;
};

class Lauf
{
public:
    Lauf(const StapelAuftrag &a)
        : m_auftrag(a), m_anzahl(int(a.dateien.size())), m_umformung(stapel::nurUmformungen(a.eintraege))
    {
    }

    StapelErgebnis fuehreAus(StapelKontext &k);

private:
    // Before the workers start: a killed run's leftovers cleared, seed, quality and the frames'
    // textures taken.
    void bereiteVor();
    // "Abbrechen" asked for: the running files stop at their next entry, then the question
    // whether to end the run.
    void frageNachAbbruch(StapelKontext &k);
    // The end messages of a run that was not cancelled.
    void meldeEnde(StapelKontext &k);
    void arbeite();
    Ergebnis bearbeite(int i, cDIBSection &P, cDIBSection &S);
    // What was done to the picture besides its colours.
    struct Vorgang {
        bool gedreht = false; // turned or mirrored
        int viertel = 0;      // quarter turns
    };
    void speichereVor(int i, const cDIBSection &P, cDIBSection &A, const picturemeta::Metadata &meta, Vorgang v,
                      Ergebnis &e);
    // Where file i's result goes and in which type, with its quality; false (a message in e
    // where one is due) when nothing is to be written.
    bool waehleZiel(int i, Ergebnis &e, QString &ext, int &qualitaet, QString &zielOrdner);
    // Writes the result into a hidden file in the target folder (schreibe: its bytes, false with
    // the reason) and, where it is to replace its picture, reads it back first (pruefe: whether
    // the file of the descriptor, read back, holds the picture, and why it could not be read
    // where that was a reason of the moment); a failure leaves nothing behind and gives the
    // message of its type.
    using Schreiber = std::function<bool(QByteArray &bytes, QString &grund)>;
    using Pruefer = std::function<bool(int geschrieben, QString &augenblick)>;
    void legeAb(int i, Ergebnis &e, const QString &zielOrdner, const QString &ext, const Schreiber &schreibe,
                const Pruefer &pruefe);
    const cDIBSection *textur(const QString &pfad) const;
    bool bearbeiteBlockweise(int i, Ergebnis &e);
    bool bearbeiteGenau(int i, Ergebnis &e);
    // What a file taken without decoding goes through as any list does: the pause, the size
    // filter (its picture of breite x hoehe), each entry's status line and the question. False
    // when nothing more is to be done for it.
    bool durchDieEintraege(int i, int breite, int hoehe);
    // Writes a result made whole without decoding (bytes), read back as those very bytes.
    void legeFertigesAb(int i, Ergebnis &e, const QByteArray &bytes, bool alsEigenesBild);
    void zeigeEintrag(const QString &wort, const QString &name);
    bool nachEintrag(int i, int j);
    void schreibeInReihe(int i, Ergebnis e);
    void schreibe(int i, Ergebnis &e);
    // At an entry boundary: waits while the run is paused; false when it was ended.
    bool haltepunkt();
    void sende(Nachricht n);
    int waehleGleichzeitig() const;

    const StapelAuftrag &m_auftrag;
    const int m_anzahl;
    // A list of only turns and mirrors: the one transform they make.
    const std::optional<jpegturn::Transform> m_umformung;
    quint32 m_saat = 0;
    int m_qualitaet = 80;

    std::mutex m_mutex;
    std::condition_variable m_arbeiter;  // pause released, a file written
    Wecker m_fenster;                    // something for the window thread
    int m_naechsteDatei = 0;             // the next file a worker takes
    int m_naechsterSchreib = 0;          // the next file to be written
    bool m_schreiberAktiv = false;
    int m_inBearbeitung = 0;             // workers reading and working on a file
    bool m_allein = false;               // a file is read again alone: no worker begins one
    std::map<int, Ergebnis> m_fertig;
    int m_laufend = 0;                   // workers not waiting
    int m_beendet = 0;
    int m_gleichzeitig = 1;
    bool m_pause = false;
    bool m_ende = false;
    QString m_status;
    bool m_statusNeu = false;
    int m_erledigt = 0;
    std::deque<Nachricht> m_nachrichten;
    StapelErgebnis m_ergebnis;
    std::vector<std::pair<QString, QString>> m_unveraendert; // why, which file; in file order
    QStringList m_unlesbarGruende; // why each file of m_ergebnis.unlesbar was refused
    // The frame textures, loaded on the calling thread before the files start.
    std::map<QString, cDIBSection> m_texturen;
};

int Lauf::waehleGleichzeitig() const
{
    if (m_auftrag.gleichzeitig > 0)
        return std::clamp(m_auftrag.gleichzeitig, 1, std::max(1, m_anzahl));
    // A file needs its picture, a second buffer and the coder's working copy: about four times
    // its pixel memory. The largest of the first pictures stands for all.
    qint64 proDatei = 0;
    for (int i = 0; i < std::min(m_anzahl, 8); ++i) {
        CImageInfo info;
        info.ReadImageInfo(m_auftrag.dateien.at(i));
        // A header beyond what can be read belongs to a file no loader reads.
        if (pictureSizeReadable(info.Width(), info.Height()))
            proDatei = std::max(proDatei, qint64(info.Width()) * info.Height() * 3 * 4);
    }
    if (proDatei <= 0)
        proDatei = qint64(256) << 20;
    // The cores this process may run on and its group's quota give, as far as the memory left
    // holds twice that a file (the machine's and its group's).
    return std::max(1, std::min({picpar::decodersAtOnce(2 * proDatei), 64, m_anzahl}));
}

bool Lauf::haltepunkt()
{
    std::unique_lock lk(m_mutex);
    if (m_pause) {
        --m_laufend;
        m_fenster.wecke();
        m_arbeiter.wait(lk, [&] { return !m_pause; });
        ++m_laufend;
    }
    return !m_ende;
}

void Lauf::sende(Nachricht n)
{
    std::lock_guard lk(m_mutex);
    m_nachrichten.push_back(std::move(n));
    m_fenster.wecke();
}

void Lauf::arbeite()
{
    // Several files at once already keep the cores busy: each file's effects (and turns) stay on
    // its thread. A file alone has them all.
    std::optional<picpar::OneThreadHere> einThread;
    if (m_gleichzeitig > 1)
        einThread.emplace();
    cDIBSection P, S;
    while (true) {
        int i = -1;
        {
            std::unique_lock lk(m_mutex);
            // Few results wait for their turn to be written: a worker waits while it runs ahead,
            // and while a file is read again alone.
            auto frei = [&] {
                return m_ende || m_naechsteDatei >= m_anzahl
                       || (m_naechsteDatei < m_naechsterSchreib + 2 * m_gleichzeitig && !m_allein);
            };
            if (!frei()) {
                --m_laufend;
                m_fenster.wecke();
                m_arbeiter.wait(lk, frei);
                ++m_laufend;
            }
            if (m_ende || m_naechsteDatei >= m_anzahl)
                break;
            i = m_naechsteDatei++;
            ++m_inBearbeitung;
        }
        Ergebnis e = bearbeite(i, P, S);
        {
            std::lock_guard lk(m_mutex);
            --m_inBearbeitung;
            m_arbeiter.notify_all();
        }
        schreibeInReihe(i, std::move(e));
    }
    std::lock_guard lk(m_mutex);
    --m_laufend;
    ++m_beendet;
    m_fenster.wecke();
}

const cDIBSection *Lauf::textur(const QString &pfad) const
{
    const auto it = m_texturen.find(pfad);
    return it == m_texturen.end() ? nullptr : &it->second;
}

Ergebnis Lauf::bearbeite(int i, cDIBSection &P, cDIBSection &S)
{
    Ergebnis e;
    const QString pfad = m_auftrag.dateien.at(i);
    const QString name = nameVon(pfad);
    if (!haltepunkt())
        return e;
    if (m_umformung && (bearbeiteBlockweise(i, e) || bearbeiteGenau(i, e)))
        return e;
    cDIBSection A; // the picture's alpha, when it has one
    picturemeta::Metadata meta;
    if (!ladeQuelle(pfad, P, A, meta, e.unlesbarGrund, e.alleinNochmal)) {
        e.unlesbar = true;
        return e;
    }
    if (!haltepunkt())
        return e;
    const StapelOptionen &o = m_auftrag.optionen;
    if (o.groessenFilter && P.Width() < effektliste::fuehrendeZahl(o.filterBreite) &&
        P.Height() < effektliste::fuehrendeZahl(o.filterHoehe))
        return e;
    if (o.ueberschreiben && !eigeneEndung(name).isEmpty()) {
        e.unveraendert = warumUnveraendert(meta, A, m_auftrag.eintraege);
        if (!e.unveraendert.isEmpty())
            return e;
    }
    PictureProgress fortschritt;
    PictureRandom zufall(m_saat + quint32(i));
    const effektliste::Texturen texturen = [this](const QString &t) { return textur(t); };
    Vorgang v;
    for (int j = 0; j < m_auftrag.eintraege.size(); ++j) {
        const QStringList teile = effektliste::teile(m_auftrag.eintraege.at(j));
        const QString wort = teile.value(0);
        zeigeEintrag(wort, name);
        const effektliste::AlphaWirkung wirkung =
            A.isCreated() ? effektliste::alphaWirkung(wort) : effektliste::AlphaWirkung::Bleibt;
        // A new file is then written without it ("Überschreiben" has refused such a list).
        if (wirkung == effektliste::AlphaWirkung::Verloren)
            A.ClearUp();
        const bool getan = wirkung == effektliste::AlphaWirkung::Mitbewegt
                               ? mitAlpha(P, S, A, teile, fortschritt, zufall, texturen)
                               : effektliste::fuehreAus(P, S, teile, fortschritt, zufall, texturen);
        if (getan && (wort == QLatin1String("Drehen") || wort == QLatin1String("Spiegeln"))) {
            v.gedreht = true;
            v.viertel += wort == QLatin1String("Drehen") ? 1 : 0;
        }
        if (!nachEintrag(i, j))
            return e;
    }
    speichereVor(i, P, A, meta, v, e);
    return e;
}

// The status line of an entry: its word and the file's name.
void Lauf::zeigeEintrag(const QString &wort, const QString &name)
{
    std::lock_guard lk(m_mutex);
    m_status = wort + QStringLiteral(": ") + name;
    m_statusNeu = true;
}

// After an entry: the question when asked for; false when the run was ended.
bool Lauf::nachEintrag(int i, int j)
{
    if (m_auftrag.nachEintrag && m_auftrag.nachEintrag(i, j)) {
        std::lock_guard lk(m_mutex);
        m_pause = true;
        m_fenster.wecke();
    }
    return haltepunkt();
}

// A list of only turns and mirrors over a JPEG written as a JPEG: its coded blocks are moved,
// nothing is decoded; the status lines, the size filter and the question go as for any list.
// False when the file is none this way takes: the run then decodes it.
bool Lauf::bearbeiteBlockweise(int i, Ergebnis &e)
{
    const QString pfad = m_auftrag.dateien.at(i);
    const QString name = nameVon(pfad);
    const StapelOptionen &o = m_auftrag.optionen;
    if (!stapel::ergebnisIstJpeg(o, name))
        return false;
    stapel::Blockweise b = stapel::bearbeiteBlockweise(pfad, *m_umformung, m_qualitaet);
    if (b.stand == stapel::Blockweise::Stand::Anders)
        return false;
    if (b.stand == stapel::Blockweise::Stand::Unlesbar) {
        e.unlesbar = true;
        e.unlesbarGrund = b.meldung;
        return true;
    }
    if (!durchDieEintraege(i, b.breite, b.hoehe))
        return true;
    if (b.stand == stapel::Blockweise::Stand::Abgelehnt) {
        e.meldungen.push_back({b.meldung, meldung::NurOk | meldung::Ausruf, QStringLiteral("Fehler")});
        return true;
    }
    legeFertigesAb(i, e, b.datei, true);
    return true;
}

// A list of only turns and mirrors over a picture of another type written back over itself:
// the exact way of the browser's turn, which keeps its depth and everything it holds. False
// when the file is none this way reads: the run then decodes it.
bool Lauf::bearbeiteGenau(int i, Ergebnis &e)
{
    const QString pfad = m_auftrag.dateien.at(i);
    const QString name = nameVon(pfad);
    const StapelOptionen &o = m_auftrag.optionen;
    if (!o.ueberschreiben || eigeneEndung(name).isEmpty())
        return false;
    const stapel::Blockweise b = stapel::bearbeiteGenau(pfad, *m_umformung);
    if (b.stand == stapel::Blockweise::Stand::Anders)
        return false;
    if (b.stand == stapel::Blockweise::Stand::Unlesbar) {
        e.unlesbar = true;
        e.unlesbarGrund = b.meldung;
        return true;
    }
    if (!durchDieEintraege(i, b.breite, b.hoehe))
        return true;
    if (b.stand == stapel::Blockweise::Stand::Unveraendert) {
        e.unveraendert = b.meldung;
        return true;
    }
    legeFertigesAb(i, e, b.datei, false);
    return true;
}

bool Lauf::durchDieEintraege(int i, int breite, int hoehe)
{
    const StapelOptionen &o = m_auftrag.optionen;
    if (!haltepunkt())
        return false;
    if (o.groessenFilter && breite < effektliste::fuehrendeZahl(o.filterBreite) &&
        hoehe < effektliste::fuehrendeZahl(o.filterHoehe))
        return false;
    const QString name = nameVon(m_auftrag.dateien.at(i));
    for (int j = 0; j < m_auftrag.eintraege.size(); ++j) {
        zeigeEintrag(effektliste::teile(m_auftrag.eintraege.at(j)).value(0), name);
        if (!nachEintrag(i, j))
            return false;
    }
    return true;
}

void Lauf::legeFertigesAb(int i, Ergebnis &e, const QByteArray &bytes, bool eigenesBild)
{
    QString ext, zielOrdner;
    int qualitaet = 90;
    if (!waehleZiel(i, e, ext, qualitaet, zielOrdner))
        return;
    QByteArray datei = bytes;
    if (eigenesBild && e.ziel != Ziel::Ersetzen)
        stapel::alsEigenesBild(datei);
    // The finished file is written as it is; read back, it must be those bytes.
    legeAb(
        i, e, zielOrdner, ext,
        [&](QByteArray &b, QString &) {
            b = datei;
            return true;
        },
        [&](int geschrieben, QString &) { return haeltGenau(geschrieben, datei); });
}

bool Lauf::waehleZiel(int i, Ergebnis &e, QString &ext, int &qualitaet, QString &zielOrdner)
{
    const StapelOptionen &o = m_auftrag.optionen;
    const QString pfad = m_auftrag.dateien.at(i);
    const QString ordner = ordnerVon(pfad);
    const QString name = nameVon(pfad);
    if (o.ueberschreiben) {
        ext = eigeneEndung(name);
        // A picture of another type stays; only its folder takes the JPEG beside it. A file
        // the user may not write is left as it is.
        const int sperre = !ext.isEmpty() ? dateiop::schreibsperre(pfad) : 0;
        const int ordnerSperre = sperre ? 0 : dateiop::schreibsperre(ordner);
        if (sperre || ordnerSperre) {
            e.meldungen.push_back({QStringLiteral("Fehler beim überschreiben der Datei: ") + name + CR + CR +
                                       systemFehler(sperre ? sperre : ordnerSperre) + QStringLiteral(" in MirvoMirvo"),
                                   meldung::NurOk, QString()});
            return false;
        }
        zielOrdner = ordner;
        e.fehlerText = QStringLiteral("Fehler beim Schreiben der Datei ") + pfad;
        e.fehlerStil = meldung::Kritisch;
        e.fehlerTitel = QStringLiteral("Fehler");
        if (ext == QLatin1String("bmp")) {
            e.fehlerText = QStringLiteral("Speichern des Bildes:") + pfad + QStringLiteral(" Gescheitert") + CR;
            e.fehlerStil = meldung::NurOk;
            e.fehlerTitel.clear();
            e.bmpMeldung = true;
        } else if (ext == QLatin1String("jpg")) {
            qualitaet = m_qualitaet;
            e.jpegZeiten = true;
        }
        if (!ext.isEmpty()) {
            e.ziel = Ziel::Ersetzen;
            e.zielPfad = pfad;
        } else {
            // Any other type: an edited JPEG beside the picture.
            ext = QStringLiteral("jpg");
            qualitaet = m_qualitaet;
            e.ziel = Ziel::Neu;
            e.zielPfad = stapel::neuerName(name, QString(), ext);
        }
    } else {
        zielOrdner = o.verzeichnis.isEmpty() ? ordner
                                             : (o.verzeichnis.endsWith(QLatin1Char('/')) ? o.verzeichnis
                                                                                         : o.verzeichnis + QLatin1Char('/'));
        ext = stapel::typEndung(o.dateityp);
        if (ext == QLatin1String("jpg"))
            qualitaet = m_qualitaet;
        e.ziel = Ziel::Neu;
        e.zielPfad = stapel::neuerName(name, o.namensAnhang, ext);
        e.fehlerText = QStringLiteral("Fehler beim Schreiben der Datei ") + zielOrdner + e.zielPfad;
        e.fehlerStil = meldung::Kritisch;
        e.fehlerTitel = QStringLiteral("Fehler");
        // The name stays inside the output folder.
        if (e.zielPfad.contains(QLatin1Char('/'))) {
            e.meldungen.push_back({e.fehlerText, e.fehlerStil, e.fehlerTitel});
            e.ziel = Ziel::Nichts;
            return false;
        }
    }
    if (e.ziel == Ziel::Neu)
        e.zielPfad = zielOrdner + e.zielPfad;
    if (!haltepunkt()) {
        e.ziel = Ziel::Nichts;
        return false;
    }
    return true;
}

void Lauf::legeAb(int i, Ergebnis &e, const QString &zielOrdner, const QString &ext, const Schreiber &schreibe,
                  const Pruefer &pruefe)
{
    QString grund;
    QByteArray bytes;
    bool ok = schreibe(bytes, grund);
    if (ok) {
        // Its maker's alone (createHiddenFile) until it takes the place, and the access, of its
        // picture; used through its descriptor alone from its first byte to its name.
        e.temp = std::make_unique<HiddenFile>();
        int fehler = e.temp->create(zielOrdner, ext);
        if (fehler == 0)
            fehler = takeWriteStep();
        if (fehler == 0)
            fehler = posixio::writeAllAt(e.temp->fd(), bytes.constData(), bytes.size(), 0);
        if (fehler == 0)
            fehler = takeWriteStep();
        // On the disk before it takes a name.
        if (fehler == 0 && ::fsync(e.temp->fd()) != 0)
            fehler = errno;
        ok = fehler == 0;
        if (!ok)
            grund = systemFehler(fehler);
    }
    bytes = QByteArray();
    if (ok && e.ziel == Ziel::Ersetzen) {
        // Read back before it replaces the picture.
        if (m_auftrag.vorPruefung)
            m_auftrag.vorPruefung(i, e.temp->path());
        QString augenblick;
        ok = pruefe(e.temp->fd(), augenblick);
        // A read-back refused for a reason of the moment says nothing about the new file.
        if (!ok && !augenblick.isEmpty())
            grund = QStringLiteral("Die neue Datei ließ sich gerade nicht zur Prüfung wieder lesen; das Bild bleibt, "
                                   "wie es war.") + CR + augenblick;
        else if (!ok)
            grund = QStringLiteral("Die neue Datei ließ sich nicht fehlerfrei wieder lesen; das Bild bleibt, wie es war.");
    }
    if (ok)
        return;
    e.temp.reset();
    e.meldungen.push_back({mitGrund(e, grund), e.fehlerStil, e.fehlerTitel});
    e.ziel = Ziel::Nichts;
}

// Encodes the picture into a temporary file in its target folder; the rename waits for the
// file's turn.
void Lauf::speichereVor(int i, const cDIBSection &P, cDIBSection &A, const picturemeta::Metadata &meta, Vorgang v,
                        Ergebnis &e)
{
    QString ext, zielOrdner;
    int qualitaet = 90;
    if (!waehleZiel(i, e, ext, qualitaet, zielOrdner))
        return;
    ohneDeckendesAlpha(A);
    const bool mitAlpha = A.isCreated() && ext != QLatin1String("jpg");
    Beiwerk beiwerk;
    beiwerk.alpha = mitAlpha ? &A : nullptr;
    beiwerk.quelle = &meta;
    beiwerk.gedreht = v.gedreht;
    beiwerk.achsenGetauscht = v.viertel % 2 != 0;
    beiwerk.mitAnhang = e.ziel == Ziel::Ersetzen;
    const auto schreibe = [&](QByteArray &bytes, QString &grund) {
        if (mitAlpha && (A.Width() != P.Width() || A.Height() != P.Height())) {
            grund = QStringLiteral("Nicht genügend Speicher für die Transparenz des Bildes");
            return false;
        }
        // (The encoder takes the type from the name's ending.)
        if (kodiereBild(P, QStringLiteral("bild.") + ext, qualitaet, beiwerk, bytes))
            return true;
        // A picture grown too large for its format is named with its size.
        if (ext == QLatin1String("jpg"))
            grund = jpegGroessenFehler(P.Width(), P.Height());
        return false;
    };
    legeAb(i, e, zielOrdner, ext, schreibe, [&](int fd, QString &augenblick) {
        QByteArray geschrieben;
        int fehler = 0;
        return liesGanz(fd, geschrieben, &fehler)
               && liestSichZurueck(geschrieben, ext, P, A, mitAlpha && meta.associatedAlpha, augenblick);
    });
}

void Lauf::schreibeInReihe(int i, Ergebnis e)
{
    std::unique_lock lk(m_mutex);
    m_fertig.emplace(i, std::move(e));
    if (m_schreiberAktiv)
        return;
    m_schreiberAktiv = true;
    while (true) {
        auto it = m_fertig.find(m_naechsterSchreib);
        if (it == m_fertig.end())
            break;
        Ergebnis r = std::move(it->second);
        m_fertig.erase(it);
        const int nr = m_naechsterSchreib;
        if (r.unlesbar && r.alleinNochmal && m_gleichzeitig > 1) {
            // Refused for the memory or time the other files took: read again alone, once the
            // workers at a file are done, as one thread would read it in its turn.
            m_allein = true;
            // It waits as a paused worker waits: a pause asked for meanwhile holds the others
            // inside their files, and the question must not wait for this one.
            --m_laufend;
            m_fenster.wecke();
            m_arbeiter.wait(lk, [&] { return m_inBearbeitung == 0; });
            ++m_laufend;
            lk.unlock();
            decodinghelper::makeRoomToReadAlone();
            cDIBSection P, S;
            r = bearbeite(nr, P, S);
            lk.lock();
            m_allein = false;
            m_arbeiter.notify_all();
        }
        lk.unlock();
        const bool weiter = haltepunkt();
        if (weiter)
            schreibe(nr, r);
        else
            r.temp.reset();
        lk.lock();
        ++m_naechsterSchreib;
        if (weiter)
            ++m_erledigt;
        m_fenster.wecke();
        m_arbeiter.notify_all();
    }
    m_schreiberAktiv = false;
}

void Lauf::schreibe(int i, Ergebnis &e)
{
    for (Nachricht &n : e.meldungen)
        sende(std::move(n));
    if (e.unlesbar) {
        std::lock_guard lk(m_mutex);
        m_ergebnis.unlesbar.append(m_auftrag.dateien.at(i));
        m_unlesbarGruende.append(e.unlesbarGrund);
        return;
    }
    if (!e.unveraendert.isEmpty()) {
        std::lock_guard lk(m_mutex);
        m_ergebnis.unveraendert.append(m_auftrag.dateien.at(i));
        m_unveraendert.emplace_back(e.unveraendert, m_auftrag.dateien.at(i));
        return;
    }
    if (e.ziel == Ziel::Nichts || !e.temp)
        return;
    int fehler = 0;
    QString geschrieben, grund;
    if (e.ziel == Ziel::Ersetzen) {
        const QByteArray ziel = QFile::encodeName(e.zielPfad);
        struct stat alt {};
        if (e.jpegZeiten && ::stat(ziel.constData(), &alt) == 0) {
            const struct timespec zeiten[2] = {alt.st_atim, alt.st_mtim};
            ::futimens(e.temp->fd(), zeiten);
        }
        // The picture keeps its owner, group, permissions and access list (or is rewritten in
        // place behind a safety copy where the new file cannot take them, and the new bytes stay
        // the user's alone meanwhile), so that others may still use it.
        Replacement r;
        if (replaceKeepingOwnership(*e.temp, e.zielPfad, &r))
            geschrieben = e.zielPfad;
        grund = r.reason;
    } else {
        const QString ordner = ordnerVon(e.zielPfad);
        const QString name = nameVon(e.zielPfad);
        // A new picture: complete now, it takes what a new file of its folder is given.
        fehler = e.temp->giveNewFileAccess();
        if (fehler == 0)
            fehler = takeWriteStep();
        // The counter makes the name free; a name another program takes meanwhile is refused
        // by the rename and the next one is tried.
        for (int n = 0; n < 1000000 && geschrieben.isEmpty() && fehler == 0; ++n) {
            const QString kandidat = ordner + (n == 0 ? name : stapel::zaehlerName(name, n));
            struct stat st {};
            if (::lstat(QFile::encodeName(kandidat).constData(), &st) == 0)
                continue;
            fehler = e.temp->takeName(nameVon(kandidat), false);
            if (fehler == 0)
                geschrieben = kandidat;
            else if (fehler == EEXIST)
                fehler = 0;
        }
    }
    e.temp.reset();
    if (geschrieben.isEmpty()) {
        if (grund.isEmpty() && fehler)
            grund = systemFehler(fehler);
        sende({mitGrund(e, grund), e.fehlerStil, e.fehlerTitel});
        return;
    }
    std::lock_guard lk(m_mutex);
    m_ergebnis.geschrieben.append(geschrieben);
}

void Lauf::bereiteVor()
{
    // What a killed run left behind in the folders this run writes into goes first.
    QSet<QString> ordner;
    for (const QString &d : m_auftrag.dateien)
        ordner.insert(ordnerVon(d));
    if (!m_auftrag.optionen.verzeichnis.isEmpty())
        ordner.insert(m_auftrag.optionen.verzeichnis);
    SafetyCopyReport wiederhergestellt;
    for (const QString &o : std::as_const(ordner))
        removeStaleTemporaries(o, &wiederhergestellt);
    meldeWiederhergestellt(wiederhergestellt, [this](const QString &text, int stil, const QString &titel) {
        sende({text, stil, titel});
        return 0;
    });
    m_saat = m_auftrag.zufallsSaat ? *m_auftrag.zufallsSaat : quint32(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    m_qualitaet = std::clamp(rundeGerade(effektliste::fuehrendeZahl(m_auftrag.optionen.jpgKompression)), 1, 100);
    for (const QString &e : m_auftrag.eintraege) {
        const QString t = effektliste::rahmenTextur(effektliste::teile(e));
        if (!t.isEmpty() && !m_texturen.count(t)) {
            // Loaded as the frame always loads it; one that cannot be read leaves the picture
            // unfilled.
            cDIBSection d;
            ladeBildInDib(d, t);
            m_texturen.emplace(t, std::move(d));
        }
    }
}

void Lauf::frageNachAbbruch(StapelKontext &k)
{
    // The running files stop at their next entry; what they reported before comes first.
    while (true) {
        std::deque<Nachricht> vorher;
        bool still = false;
        m_fenster.warte(15);
        {
            std::unique_lock lk(m_mutex, std::try_to_lock);
            if (lk.owns_lock()) {
                vorher.swap(m_nachrichten);
                still = m_laufend == 0;
            }
        }
        for (const Nachricht &n : vorher)
            k.meldung(n.text, n.stil, n.titel);
        if (still)
            break;
        k.pumpe();
    }
    k.loescheAbbruch();
    const int antwort = k.meldung(QStringLiteral("Ausführung wurde unterbrochen!") + CR + CR +
                                      QStringLiteral("Wollen Sie die Ausführung beenden?"),
                                  meldung::JaNein | meldung::Ausruf, QStringLiteral("Fehler"));
    std::lock_guard lk(m_mutex);
    if (antwort == meldung::Ja) {
        m_ende = true;
        m_ergebnis.abgebrochen = true;
    }
    m_pause = false;
    m_arbeiter.notify_all();
}

void Lauf::meldeEnde(StapelKontext &k)
{
    if (!m_ergebnis.unlesbar.isEmpty()) {
        // Each file with the reason it was refused.
        QStringList namen;
        for (qsizetype i = 0; i < m_ergebnis.unlesbar.size(); ++i) {
            const QString grund = m_unlesbarGruende.value(i);
            namen << nameVon(m_ergebnis.unlesbar.at(i)) + (grund.isEmpty() ? QString() : QStringLiteral(": ") + grund);
        }
        k.meldung(QStringLiteral("Diese Dateien konnten nicht gelesen werden:") + CR + namen.join(CR),
                  meldung::Ausruf, QStringLiteral("Warnung"));
    }
    // One message a reason, its files in list order.
    QStringList gruende;
    for (const auto &u : m_unveraendert)
        if (!gruende.contains(u.first))
            gruende << u.first;
    for (const QString &grund : gruende) {
        QStringList namen;
        for (const auto &u : m_unveraendert)
            if (u.first == grund)
                namen << nameVon(u.second);
        k.meldung(QStringLiteral("Diese Dateien blieben unverändert, ") + grund + QLatin1Char(':') + CR +
                      namen.join(CR),
                  meldung::Ausruf, QStringLiteral("Warnung"));
    }
    k.setzeFortschritt(100);
    // After the refresh, whose redraw of the grid shows the selection's own status.
    k.aktualisiere();
    k.zeigeStatus(QStringLiteral("Fertig"));
}

StapelErgebnis Lauf::fuehreAus(StapelKontext &k)
{
    k.loescheAbbruch();
    k.laufBeginnt();
    bereiteVor();
    m_gleichzeitig = waehleGleichzeitig();
    m_laufend = m_gleichzeitig;
    std::vector<std::thread> arbeiter;
    for (int t = 0; t < m_gleichzeitig && m_anzahl > 0; ++t) {
        std::thread faden;
        if (!workerthreads::start(faden, [this] { arbeite(); })) {
            // The system lets the program start no further thread: those started do the work.
            std::lock_guard lk(m_mutex);
            m_laufend -= m_gleichzeitig - t;
            break;
        }
        arbeiter.push_back(std::move(faden));
    }
    int alle = int(arbeiter.size());
    if (alle == 0 && m_anzahl > 0) {
        // Not one: this thread does the files one after another, as one worker would, and shows
        // what they reported afterwards.
        {
            std::lock_guard lk(m_mutex);
            m_laufend = 1;
        }
        arbeite();
        alle = 1;
    }
    QString letzterStatus;
    bool gelesen = true;
    while (true) {
        // The window looks at the run when woken and at least every 15 ms; it never waits for
        // the lock: a working thread put aside while holding it would hold the window up too.
        // When the lock was taken it looks again in a millisecond.
        m_fenster.warte(gelesen ? 15 : 1);
        std::deque<Nachricht> nachrichten;
        QString status;
        bool statusNeu = false, fertig = false, fragen = false;
        int erledigt = 0;
        {
            std::unique_lock lk(m_mutex, std::try_to_lock);
            gelesen = lk.owns_lock();
            if (gelesen) {
                nachrichten.swap(m_nachrichten);
                statusNeu = std::exchange(m_statusNeu, false);
                status = m_status;
                erledigt = m_erledigt;
                fertig = m_beendet == alle;
                fragen = m_pause && !m_ende;
            }
        }
        if (!gelesen) {
            k.pumpe();
            continue;
        }
        if (statusNeu && status != letzterStatus) {
            k.zeigeStatus(status);
            letzterStatus = status;
        }
        if (m_anzahl > 0)
            k.setzeFortschritt(int(qint64(erledigt) * 100 / m_anzahl));
        for (const Nachricht &n : nachrichten)
            k.meldung(n.text, n.stil, n.titel);
        k.pumpe();
        if (!fertig && !fragen && k.abbruchAngefordert()) {
            k.loescheAbbruch();
            std::lock_guard lk(m_mutex);
            m_pause = true;
            fragen = true;
        }
        if (fragen) {
            frageNachAbbruch(k);
            continue;
        }
        if (fertig && nachrichten.empty()) {
            std::lock_guard lk(m_mutex);
            if (m_nachrichten.empty())
                break;
        }
    }
    for (std::thread &t : arbeiter)
        t.join();
    if (!m_ergebnis.abgebrochen)
        meldeEnde(k);
    k.ende();
    return m_ergebnis;
}

} // namespace

StapelErgebnis stapelLauf(StapelKontext &kontext, const StapelAuftrag &auftrag)
{
    Lauf lauf(auftrag);
    return lauf.fuehreAus(kontext);
}
