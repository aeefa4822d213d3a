#pragma once
// A MIDI file rendered into a sound file that browsers play: the piece as the program plays it
// (FluidSynth with the General MIDI sound font, midi_renderer.h), encoded as Ogg Vorbis, 44.1 kHz
// stereo. The piece is rendered as fast as the machine allows, not in real time.

#include <QString>

#include <functional>

// The longest piece that is rendered, in seconds: a file whose events lie further apart (a
// damaged or hostile one can span days) is refused before it fills the disk.
inline constexpr int kMidiOggLaengsteSekunden = 30 * 60;

// Renders the MIDI file Datei with the sound font Soundfont and writes the Ogg Vorbis file Ziel
// through a temporary file renamed over it (platform/safe_file.h). A piece longer than
// HoechstensSekunden is refused: at once when its events say so (midi_length.h), else once the
// rendering passes the limit. Abbrechen, when given, is asked before each block of the rendering
// (about a tenth of a second of the piece); true stops it. False with the reason in Fehler
// (German, for a message); Ziel is then as it was and no temporary file is left. Safe to call
// on any thread: it uses nothing but its arguments.
bool schreibeMidiAlsOgg(const QString &Datei, const QString &Soundfont, const QString &Ziel, QString &Fehler,
                        int HoechstensSekunden = kMidiOggLaengsteSekunden,
                        const std::function<bool()> &Abbrechen = {});
