#include "platform/sound/midi_ogg.h"

#include "platform/safe_file.h"
#include "platform/sound/midi_length.h"
#include "platform/sound/midi_renderer.h"
#include "platform/system_error.h"

#include <QFile>
#include <QFileInfo>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr int kRate = 44100;
// Vorbis quality from -0.1 to 1; 0.3 is about 112 kbit/s for stereo, plenty for the synthesised
// instruments.
constexpr float kQualitaet = 0.3f;
constexpr qint64 kBlock = 4096; // frames rendered and encoded at a time

// The encoder's state, released whatever way the writing ends.
struct Vorbis {
    vorbis_info info;
    vorbis_comment kommentar;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state strom;
    bool dspBereit = false;
    bool stromBereit = false;

    Vorbis()
    {
        vorbis_info_init(&info);
        vorbis_comment_init(&kommentar);
    }
    ~Vorbis()
    {
        if (stromBereit)
            ogg_stream_clear(&strom);
        if (dspBereit) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&kommentar);
        vorbis_info_clear(&info);
    }
    Vorbis(const Vorbis &) = delete;
    Vorbis &operator=(const Vorbis &) = delete;
};

// The Ogg Vorbis file being written: the encoder, and the file under its temporary name until
// beende puts it in place. A file not ended is thrown away with the writer.
class OggSchreiber {
public:
    explicit OggSchreiber(const QString &Ziel)
        : m_ziel(Ziel), m_aus(Ziel)
    {
    }
    OggSchreiber(const OggSchreiber &) = delete;
    OggSchreiber &operator=(const OggSchreiber &) = delete;

    // Starts the encoder and the file and writes the stream's headers. False with the reason in
    // Fehler.
    bool beginne(QString &Fehler)
    {
        if (vorbis_encode_init_vbr(&m_v.info, 2, kRate, kQualitaet) != 0 || vorbis_analysis_init(&m_v.dsp, &m_v.info) != 0) {
            Fehler = QStringLiteral("Der Vorbis Kodierer kann nicht gestartet werden");
            return false;
        }
        vorbis_block_init(&m_v.dsp, &m_v.block);
        m_v.dspBereit = true;
        // A fixed stream number: the same piece gives the same file.
        ogg_stream_init(&m_v.strom, 0x4d4d4d49);
        m_v.stromBereit = true;
        vorbis_comment_add_tag(&m_v.kommentar, "ENCODER", "MirvoMirvo");
        if (!m_aus.open(QIODevice::WriteOnly))
            return schreibfehler(Fehler);

        ogg_packet kopf, kopfKommentar, kopfTabellen;
        vorbis_analysis_headerout(&m_v.dsp, &m_v.kommentar, &kopf, &kopfKommentar, &kopfTabellen);
        ogg_stream_packetin(&m_v.strom, &kopf);
        ogg_stream_packetin(&m_v.strom, &kopfKommentar);
        ogg_stream_packetin(&m_v.strom, &kopfTabellen);
        // The audio starts on a page of its own.
        return schreibeRest() || schreibfehler(Fehler);
    }

    // Encodes n frames of the stereo samples at quelle, or of silence when quelle is null. False
    // when the file could not be written.
    bool kodiere(const qint16 *quelle, qint64 n)
    {
        while (n > 0) {
            const int teil = int(std::min(n, kBlock));
            float **kanaele = vorbis_analysis_buffer(&m_v.dsp, teil);
            for (int i = 0; i < teil; ++i) {
                kanaele[0][i] = quelle ? float(quelle[2 * i]) / 32768.0f : 0.0f;
                kanaele[1][i] = quelle ? float(quelle[2 * i + 1]) / 32768.0f : 0.0f;
            }
            vorbis_analysis_wrote(&m_v.dsp, teil);
            if (!abfliessen())
                return false;
            if (quelle)
                quelle += 2 * teil;
            n -= teil;
        }
        return true;
    }

    // The end of the piece: the last pages written and the file put in place. False with the
    // reason in Fehler.
    bool beende(QString &Fehler)
    {
        vorbis_analysis_wrote(&m_v.dsp, 0);
        if (!abfliessen() || (!m_ende && !schreibeRest()) || !m_aus.commit())
            return schreibfehler(Fehler);
        return true;
    }

    // The file could not be written: the reason in Fehler, and the file thrown away.
    bool schreibfehler(QString &Fehler)
    {
        Fehler = QStringLiteral("Die Datei ") + m_ziel + QStringLiteral(" kann nicht geschrieben werden: ")
            + systemFehlertext(m_aus.errorString());
        m_aus.cancelWriting();
        return false;
    }

private:
    bool schreibeSeite(const ogg_page &seite)
    {
        return m_aus.write(reinterpret_cast<const char *>(seite.header), seite.header_len) == seite.header_len
            && m_aus.write(reinterpret_cast<const char *>(seite.body), seite.body_len) == seite.body_len;
    }

    // Writes every page the stream holds, finished or not.
    bool schreibeRest()
    {
        ogg_page seite;
        while (ogg_stream_flush(&m_v.strom, &seite) != 0) {
            if (!schreibeSeite(seite))
                return false;
        }
        return true;
    }

    // Hands the pages the encoder has finished to the file; m_ende once the last one is written.
    bool abfliessen()
    {
        while (vorbis_analysis_blockout(&m_v.dsp, &m_v.block) == 1) {
            vorbis_analysis(&m_v.block, nullptr);
            vorbis_bitrate_addblock(&m_v.block);
            ogg_packet paket;
            while (vorbis_bitrate_flushpacket(&m_v.dsp, &paket) == 1) {
                ogg_stream_packetin(&m_v.strom, &paket);
                ogg_page seite;
                while (ogg_stream_pageout(&m_v.strom, &seite) != 0) {
                    m_geschrieben = m_geschrieben && schreibeSeite(seite);
                    if (ogg_page_eos(&seite))
                        m_ende = true;
                }
            }
        }
        return m_geschrieben;
    }

    QString m_ziel;
    Vorbis m_v;
    SafeSaveFile m_aus;
    bool m_ende = false;
    bool m_geschrieben = true;
};

// The message of a piece longer than the limit.
QString zuLangText(int HoechstensSekunden)
{
    return HoechstensSekunden % 60 == 0 ? QStringLiteral("Das Stück ist länger als %1 Minuten").arg(HoechstensSekunden / 60)
                                        : QStringLiteral("Das Stück ist länger als %1 Sekunden").arg(HoechstensSekunden);
}

// What refuses a piece before it is played: no sound font, or events that lie further apart
// than the limit. Empty when it may be played.
QString vorabFehler(const QString &Datei, const QString &Soundfont, int HoechstensSekunden)
{
    if (Soundfont.isEmpty())
        return QStringLiteral("Keine General MIDI Soundfont installiert");
    QFile f(Datei);
    if (f.open(QIODevice::ReadOnly)) {
        const std::optional<double> dauer = midiSpieldauer(f.readAll());
        if (dauer && *dauer > HoechstensSekunden)
            return zuLangText(HoechstensSekunden);
    }
    return {};
}

// Renders the piece block by block into the file. Silence is held back until sound follows it:
// the player goes on for seconds after the last note, which would be a gap each time the page
// plays the piece again. Samples this quiet are the synthesiser's dither, and silence within the
// piece is written as true silence. False with the reason in Fehler (the file then thrown away).
bool rendereInDatei(MidiRenderer &renderer, OggSchreiber &ogg, int HoechstensSekunden,
                    const std::function<bool()> &Abbrechen, QString &Fehler)
{
    std::vector<qint16> puffer(std::size_t(2 * kBlock));
    const qint64 hoechstens = qint64(HoechstensSekunden) * kRate;
    qint64 gerendert = 0;
    constexpr int kStill = 4;
    qint64 stille = 0;
    // FluidSynth takes a damaged file whose header looks right and plays nothing of it: a piece
    // without one sound is refused.
    bool hoerbar = false;
    while (true) {
        if (Abbrechen && Abbrechen()) {
            Fehler = QStringLiteral("Abgebrochen");
            return false;
        }
        const qint64 n = renderer.rendere(puffer.data(), kBlock);
        if (n == 0)
            break;
        gerendert += n;
        if (gerendert > hoechstens) {
            Fehler = zuLangText(HoechstensSekunden);
            return false;
        }
        qint64 laut = n; // one past the last frame with sound
        while (laut > 0 && std::abs(int(puffer[std::size_t(2 * laut - 2)])) <= kStill
               && std::abs(int(puffer[std::size_t(2 * laut - 1)])) <= kStill)
            --laut;
        if (laut == 0) {
            stille += n;
            continue;
        }
        hoerbar = true;
        if (!ogg.kodiere(nullptr, stille) || !ogg.kodiere(puffer.data(), laut))
            return ogg.schreibfehler(Fehler);
        stille = n - laut;
    }
    if (!hoerbar) {
        Fehler = QStringLiteral("Die Datei enthält keine hörbare Musik");
        return false;
    }
    return true;
}

} // namespace

bool schreibeMidiAlsOgg(const QString &Datei, const QString &Soundfont, const QString &Ziel, QString &Fehler,
                        int HoechstensSekunden, const std::function<bool()> &Abbrechen)
{
    if (const QString vorab = vorabFehler(Datei, Soundfont, HoechstensSekunden); !vorab.isEmpty()) {
        Fehler = vorab;
        return false;
    }
    MidiRenderer renderer;
    if (!renderer.oeffne(Datei, Soundfont, kRate)) {
        Fehler = QFileInfo(Datei).isFile() ? QStringLiteral("Die Datei kann nicht als MIDI gelesen werden")
                                           : QStringLiteral("Datei nicht gefunden: ") + Datei;
        return false;
    }
    OggSchreiber ogg(Ziel);
    return ogg.beginne(Fehler) && rendereInDatei(renderer, ogg, HoechstensSekunden, Abbrechen, Fehler)
        && ogg.beende(Fehler);
}
