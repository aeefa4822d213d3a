#pragma once
// How long a standard MIDI file plays, read from its events without playing it: a file whose
// events lie days apart (a damaged or hostile one) is known as such before anything is rendered.

#include <QByteArray>

#include <optional>

// The time in seconds from the start of the piece to its last event, over every track, with the
// tempo changes of any track (a MIDI file in itself, "MThd", or inside a RIFF "RMID" file).
// A track is read up to its end or to the first byte that cannot belong to it (the time reached
// there counts). std::nullopt when the bytes hold no MIDI header or a division of 0.
std::optional<double> midiSpieldauer(const QByteArray &Daten);
