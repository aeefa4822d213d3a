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

bool schreibeSeite(SafeSaveFile &aus, const ogg_page &seite)
{
    return aus.write(reinterpret_cast<const char *>(seite.header), seite.header_len) == seite.header_len
        && aus.write(reinterpret_cast<const char *>(seite.body), seite.body_len) == seite.body_len;
}

} // namespace

bool schreibeMidiAlsOgg(const QString &Datei, const QString &Soundfont, const QString &Ziel, QString &Fehler,
                        int HoechstensSekunden, const std::function<bool()> &Abbrechen)
{
    if (Soundfont.isEmpty()) {
        Fehler = QStringLiteral("Keine General MIDI Soundfont installiert");
        return false;
    }
    const QString zuLang = HoechstensSekunden % 60 == 0
        ? QStringLiteral("Das Stück ist länger als %1 Minuten").arg(HoechstensSekunden / 60)
        : QStringLiteral("Das Stück ist länger als %1 Sekunden").arg(HoechstensSekunden);
    {
        // A piece whose events lie further apart than the limit is refused before it is played.
        QFile f(Datei);
        if (f.open(QIODevice::ReadOnly)) {
            const std::optional<double> dauer = midiSpieldauer(f.readAll());
            if (dauer && *dauer > HoechstensSekunden) {
                Fehler = zuLang;
                return false;
            }
        }
    }
    MidiRenderer renderer;
    if (!renderer.oeffne(Datei, Soundfont, kRate)) {
        Fehler = QFileInfo(Datei).isFile() ? QStringLiteral("Die Datei kann nicht als MIDI gelesen werden")
                                           : QStringLiteral("Datei nicht gefunden: ") + Datei;
        return false;
    }

    Vorbis v;
    if (vorbis_encode_init_vbr(&v.info, 2, kRate, kQualitaet) != 0 || vorbis_analysis_init(&v.dsp, &v.info) != 0) {
        Fehler = QStringLiteral("Der Vorbis Kodierer kann nicht gestartet werden");
        return false;
    }
    vorbis_block_init(&v.dsp, &v.block);
    v.dspBereit = true;
    // A fixed stream number: the same piece gives the same file.
    ogg_stream_init(&v.strom, 0x4d4d4d49);
    v.stromBereit = true;
    vorbis_comment_add_tag(&v.kommentar, "ENCODER", "MirvoMirvo");

    SafeSaveFile aus(Ziel);
    auto schreibfehler = [&] {
        Fehler = QStringLiteral("Die Datei ") + Ziel + QStringLiteral(" kann nicht geschrieben werden: ")
            + systemFehlertext(aus.errorString());
        aus.cancelWriting();
        return false;
    };
    if (!aus.open(QIODevice::WriteOnly))
        return schreibfehler();

    ogg_packet kopf, kopfKommentar, kopfTabellen;
    vorbis_analysis_headerout(&v.dsp, &v.kommentar, &kopf, &kopfKommentar, &kopfTabellen);
    ogg_stream_packetin(&v.strom, &kopf);
    ogg_stream_packetin(&v.strom, &kopfKommentar);
    ogg_stream_packetin(&v.strom, &kopfTabellen);
    ogg_page seite;
    // The audio starts on a page of its own.
    while (ogg_stream_flush(&v.strom, &seite) != 0) {
        if (!schreibeSeite(aus, seite))
            return schreibfehler();
    }

    // Hands the pages the encoder has finished to the file; true once the last one is written.
    bool ende = false;
    bool geschrieben = true;
    auto abfliessen = [&] {
        while (vorbis_analysis_blockout(&v.dsp, &v.block) == 1) {
            vorbis_analysis(&v.block, nullptr);
            vorbis_bitrate_addblock(&v.block);
            ogg_packet paket;
            while (vorbis_bitrate_flushpacket(&v.dsp, &paket) == 1) {
                ogg_stream_packetin(&v.strom, &paket);
                while (ogg_stream_pageout(&v.strom, &seite) != 0) {
                    geschrieben = geschrieben && schreibeSeite(aus, seite);
                    if (ogg_page_eos(&seite))
                        ende = true;
                }
            }
        }
        return geschrieben;
    };
    // Encodes n frames of the samples at quelle, or of silence when quelle is null.
    auto kodiere = [&](const qint16 *quelle, qint64 n) {
        while (n > 0) {
            const int teil = int(std::min(n, kBlock));
            float **kanaele = vorbis_analysis_buffer(&v.dsp, teil);
            for (int i = 0; i < teil; ++i) {
                kanaele[0][i] = quelle ? float(quelle[2 * i]) / 32768.0f : 0.0f;
                kanaele[1][i] = quelle ? float(quelle[2 * i + 1]) / 32768.0f : 0.0f;
            }
            vorbis_analysis_wrote(&v.dsp, teil);
            if (!abfliessen())
                return false;
            if (quelle)
                quelle += 2 * teil;
            n -= teil;
        }
        return true;
    };

    std::vector<qint16> puffer(std::size_t(2 * kBlock));
    const qint64 hoechstens = qint64(HoechstensSekunden) * kRate;
    qint64 gerendert = 0;
    // Silence is held back until sound follows it: the player goes on for seconds after the last
    // note, which would be a gap each time the page plays the piece again. Samples this quiet
    // are the synthesiser's dither, and silence within the piece is written as true silence.
    constexpr int kStill = 4;
    qint64 stille = 0;
    // FluidSynth takes a damaged file whose header looks right and plays nothing of it: a piece
    // without one sound is refused.
    bool hoerbar = false;
    while (true) {
        if (Abbrechen && Abbrechen()) {
            Fehler = QStringLiteral("Abgebrochen");
            aus.cancelWriting();
            return false;
        }
        const qint64 n = renderer.rendere(puffer.data(), kBlock);
        if (n == 0)
            break;
        gerendert += n;
        if (gerendert > hoechstens) {
            Fehler = zuLang;
            aus.cancelWriting();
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
        if (!kodiere(nullptr, stille) || !kodiere(puffer.data(), laut))
            return schreibfehler();
        stille = n - laut;
    }
    if (!hoerbar) {
        Fehler = QStringLiteral("Die Datei enthält keine hörbare Musik");
        aus.cancelWriting();
        return false;
    }
    vorbis_analysis_wrote(&v.dsp, 0); // the end of the piece
    if (!abfliessen())
        return schreibfehler();
    if (!ende) {
        while (ogg_stream_flush(&v.strom, &seite) != 0) {
            if (!schreibeSeite(aus, seite))
                return schreibfehler();
        }
    }
    if (!aus.commit())
        return schreibfehler();
    return true;
}
