#pragma once
// A MIDI file rendered into a sound file that browsers play: the piece as the program plays it
// (FluidSynth with the General MIDI sound font, midi_renderer.h), encoded as Ogg Vorbis, 44.1 kHz
// stereo. The piece is rendered as fast as the machine allows, not in real time.

#include <QString>

// The longest piece that is rendered, in seconds: a file whose events lie further apart (a
// damaged or hostile one can span days) is refused before it fills the disk.
inline constexpr int kMidiOggLaengsteSekunden = 30 * 60;

// Renders the MIDI file Datei with the sound font Soundfont and writes the Ogg Vorbis file Ziel
// through a temporary file renamed over it (platform/safe_file.h). A piece longer than
// HoechstensSekunden is refused. False with the reason in Fehler (German, for a message); Ziel is
// then as it was.
bool schreibeMidiAlsOgg(const QString &Datei, const QString &Soundfont, const QString &Ziel, QString &Fehler,
                        int HoechstensSekunden = kMidiOggLaengsteSekunden);
