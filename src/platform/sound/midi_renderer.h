#pragma once
// MIDI files rendered into sound through FluidSynth with a General MIDI sound font: the samples
// are made as they are asked for (16-bit, stereo, interleaved), timed by the samples made, so a
// piece renders the same whether it is played or written offline.

#include <QString>

#include <memory>

// The General MIDI sound font of the system (Debian's TimGM6mb, else the default GM font);
// "" when none is installed.
QString standardSoundfont();

// True when the file's name ends in ".mid" or "midi", in any letter case.
bool istMidiDatei(const QString &Datei);

class MidiRenderer {
public:
    MidiRenderer();
    ~MidiRenderer();
    MidiRenderer(const MidiRenderer &) = delete;
    MidiRenderer &operator=(const MidiRenderer &) = delete;

    // Loads the sound font and the MIDI file and starts the piece at SampleRate. False, and
    // nothing to render, when the sound font or the file cannot be read as such.
    bool oeffne(const QString &Datei, const QString &Soundfont, int SampleRate);
    // Renders up to Frames frames into Puffer (2 * Frames values, left and right in turn).
    // Returns the frames written: Frames while the piece plays, 0 once it has ended.
    qint64 rendere(qint16 *Puffer, qint64 Frames);
    // The piece has ended (or none is open).
    bool fertig() const;
    int sampleRate() const { return m_rate; }

private:
    struct Fluid;
    std::unique_ptr<Fluid> m_fluid;
    int m_rate = 0;
};
