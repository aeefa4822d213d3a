/*
 * Opens a MIDI file on a FluidSynth synthesizer and hands out its sound block by block. oeffne has
 * to succeed first; after that rendere pulls samples, which is also what moves the piece on, until
 * fertig reports the end. A failed or repeated oeffne drops the earlier piece.
 */
#include "platform/sound/midi_renderer.h"

#include <QFileInfo>

#include <fluidsynth.h>

#include <algorithm>

QString standardSoundfont()
{
    // The order is the preference: the first path that is a file wins, and an empty string tells
    // the caller that none was found, which oeffne refuses.
    for (const char *p : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                          "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        const QString pfad = QString::fromLatin1(p);
        if (QFileInfo(pfad).isFile())
            return pfad;
    }
    return {};
}

bool istMidiDatei(const QString &Datei)
{
    // Four characters cover both endings: "Lied.MID" gives ".mid" and "lied.midi" gives "midi".
    const QString ende = Datei.right(4).toLower();
    return ende == QLatin1String(".mid") || ende == QLatin1String("midi");
}

namespace {

// FluidSynth reports through its log; the program reports failures itself.
void stilleLogs()
{
    // FluidSynth's log functions are global to the process, so a static initializer replaces them
    // just once, even with several threads opening pieces.
    static const bool einmal = [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)einmal;
}

} // namespace

struct MidiRenderer::Fluid {
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;
    fluid_player_t *player = nullptr;

    // Taken down in reverse order of creation, as the player uses the synth and the synth the
    // settings. The null checks cover an oeffne that stopped halfway.
    ~Fluid()
    {
        if (player) {
            fluid_player_stop(player);
            delete_fluid_player(player);
        }
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }
};

MidiRenderer::MidiRenderer() = default;
MidiRenderer::~MidiRenderer() = default;

bool MidiRenderer::oeffne(const QString &Datei, const QString &Soundfont, int SampleRate)
{
    m_fluid.reset();
    m_rate = 0;
    stilleLogs();
    const QByteArray datei = QFileInfo(Datei).absoluteFilePath().toLocal8Bit();
    const QByteArray font = Soundfont.toLocal8Bit();
    if (!QFileInfo(Datei).isFile() || Soundfont.isEmpty() || SampleRate < 8000 || !fluid_is_midifile(datei.constData())
        || !fluid_is_soundfont(font.constData()))
        return false;
    auto f = std::make_unique<Fluid>();
    f->settings = new_fluid_settings();
    if (!f->settings)
        return false;
    // Timed by the samples made, not by the clock: the player moves on as the sound is asked for.
    fluid_settings_setstr(f->settings, "player.timing-source", "sample");
    fluid_settings_setint(f->settings, "synth.lock-memory", 0);
    fluid_settings_setnum(f->settings, "synth.sample-rate", SampleRate);
    // The General MIDI font is quiet at FluidSynth's own gain of 0.2.
    fluid_settings_setnum(f->settings, "synth.gain", 0.5);
    f->synth = new_fluid_synth(f->settings);
    if (!f->synth || fluid_synth_sfload(f->synth, font.constData(), 1) == FLUID_FAILED)
        return false;
    f->player = new_fluid_player(f->synth);
    if (!f->player || fluid_player_add(f->player, datei.constData()) != FLUID_OK
        || fluid_player_play(f->player) != FLUID_OK)
        return false;
    // Handed over only when all steps worked, so a set m_fluid always has a player and a synth.
    m_fluid = std::move(f);
    m_rate = SampleRate;
    return true;
}

bool MidiRenderer::fertig() const
{
    return !m_fluid || fluid_player_get_status(m_fluid->player) != FLUID_PLAYER_PLAYING;
}

qint64 MidiRenderer::rendere(qint16 *Puffer, qint64 Frames)
{
    if (fertig() || Frames <= 0)
        return 0;
    qint64 geschrieben = 0;
    // FluidSynth takes an int count; large requests go in blocks.
    while (geschrieben < Frames) {
        const int n = int(std::min<qint64>(Frames - geschrieben, 4096));
        // Two values per frame: 10000 frames go as 4096, 4096 and 1808, the last starting at value
        // 16384.
        qint16 *p = Puffer + 2 * geschrieben;
        if (fluid_synth_write_s16(m_fluid->synth, n, p, 0, 2, p, 1, 2) != FLUID_OK)
            break;
        geschrieben += n;
    }
    return geschrieben;
}
