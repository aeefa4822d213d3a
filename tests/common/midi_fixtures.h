#pragma once
// Small standard MIDI files for the tests of the music: format 0, one track, 96 ticks a beat at
// the default tempo (a beat is half a second).

#include <QByteArray>

namespace miditest {

// A delta time as MIDI writes it: seven bits a byte, the highest first, each but the last with
// its top bit set.
inline QByteArray deltaZeit(quint32 Ticks)
{
    QByteArray d(1, char(Ticks & 0x7F));
    for (Ticks >>= 7; Ticks != 0; Ticks >>= 7)
        d.prepend(char(0x80 | (Ticks & 0x7F)));
    return d;
}

// The file of one track holding the events as given, then the end of the track; Abschneiden
// cuts off its last six bytes.
inline QByteArray midiDatei(const QByteArray &Ereignisse, bool Abschneiden = false)
{
    const QByteArray spur = Ereignisse + QByteArray::fromHex("00ff2f00");
    QByteArray d = QByteArray::fromHex("4d546864" "00000006" "0000" "0001" "0060");
    d += QByteArray::fromHex("4d54726b");
    const quint32 n = quint32(spur.size());
    d += char(n >> 24);
    d += char(n >> 16);
    d += char(n >> 8);
    d += char(n);
    d += spur;
    return Abschneiden ? d.left(d.size() - 6) : d;
}

// Piano, middle C held for Schlaege beats.
inline QByteArray gehaltenerTon(quint32 Schlaege = 1)
{
    return QByteArray::fromHex("00c000" "00903c64") + deltaZeit(96 * Schlaege) + QByteArray::fromHex("803c00");
}

} // namespace miditest
