/*
 * Checks midiSpieldauer, which turns the bytes of a MIDI file into a playing time in seconds, or
 * into nothing when they hold no usable header. The files are assembled in memory by kopf and spur
 * or by the shared fixtures, so each expected time can be worked out from ticks and tempo.
 */
#include "platform/sound/midi_length.h"

#include "common/midi_fixtures.h"

#include <gtest/gtest.h>

namespace {

// A track chunk of the events, ended by the end-of-track event.
QByteArray spur(const QByteArray &Ereignisse)
{
    // The length counts the four end-of-track bytes too and is written high byte first: no events
    // at all give 00 00 00 04.
    const QByteArray s = Ereignisse + QByteArray::fromHex("00ff2f00");
    const quint32 n = quint32(s.size());
    return QByteArray::fromHex("4d54726b") + char(n >> 24) + char(n >> 16) + char(n >> 8) + char(n) + s;
}

// A file header: format, number of tracks, division.
QByteArray kopf(int Format, int Spuren, quint16 Teilung)
{
    return QByteArray::fromHex("4d546864" "00000006") + char(0) + char(Format) + char(0) + char(Spuren)
        + char(Teilung >> 8) + char(Teilung & 0xFF);
}

// Delta time 0, then a tempo of 0x0f4240 = 1,000,000 microseconds a beat, twice the 500,000 that
// applies without a tempo event.
const QByteArray einSekundeJeSchlag = QByteArray::fromHex("00ff51030f4240");

} // namespace

// The time to the last event, with the tempo changes of every track, at 96 ticks a beat unless
// the file says otherwise.
TEST(MidiLength, aPieceLastsUntilItsLastEvent)
{
    using miditest::deltaZeit;
    const QByteArray ton = miditest::midiDatei(miditest::gehaltenerTon(4));
    const QByteArray rmid = QByteArray("RIFF") + QByteArray(4, '\0') + "RMIDdata" + QByteArray(4, '\0') + ton;
    // Tempo change: 96 ticks at 0.5 s a beat and 192 at 1 s give 0.5 + 2 = 2.5. Division 0xE728 is
    // -25 and 40, thus 1000 ticks a second, so 2500 ticks last 2.5 s. The pause is the largest
    // delta time four bytes can hold, about 16 days.
    const struct {
        const char *was;
        QByteArray datei;
        double sekunden;
    } faelle[] = {
        {"four beats at 120 a minute", ton, 2.0},
        {"the same inside RMID", rmid, 2.0},
        {"one second a beat", miditest::midiDatei(einSekundeJeSchlag + miditest::gehaltenerTon(3)), 3.0},
        {"the tempo changes after a beat",
         miditest::midiDatei(QByteArray::fromHex("00903c64") + deltaZeit(96) + QByteArray::fromHex("ff51030f4240")
                             + deltaZeit(192) + QByteArray::fromHex("803c00")),
         2.5},
        {"running status, a system exclusive message and a text",
         miditest::midiDatei(QByteArray::fromHex("00903c64") + deltaZeit(48) + QByteArray::fromHex("3e64") + deltaZeit(48)
                             + QByteArray::fromHex("3c00" "00f0037e7ff7" "00ff0103616263")),
         0.5},
        {"the tempo in the first track of two",
         kopf(1, 2, 96) + spur(einSekundeJeSchlag) + spur(miditest::gehaltenerTon(2)), 2.0},
        {"25 frames a second of 40 ticks", kopf(0, 1, 0xE728) + spur(QByteArray::fromHex("00903c64") + deltaZeit(2500)
                                                                   + QByteArray::fromHex("803c00")),
         2.5},
        {"a track cut off counts to its last whole event", miditest::midiDatei(miditest::gehaltenerTon(4), true), 0.0},
        {"a pause of days", miditest::midiDatei(deltaZeit(0x0FFFFFFF) + QByteArray::fromHex("903c64")),
         double(0x0FFFFFFF) / 96 * 0.5},
    };
    for (const auto &f : faelle) {
        const std::optional<double> d = midiSpieldauer(f.datei);
        ASSERT_TRUE(d) << f.was;
        EXPECT_NEAR(*d, f.sekunden, 1e-6) << f.was;
    }
}

TEST(MidiLength, whatHoldsNoMidiHeaderHasNoLength)
{
    // The third needs its explicit length because of the zero bytes, and ends before track count
    // and division; the last is complete, but a division of 0 gives a tick no duration.
    for (const QByteArray &d : {QByteArray(), QByteArray("Einkaufsliste: Milch"), QByteArray("MThd\0\0\0\6\0\0", 10),
                                kopf(0, 1, 0) + spur(miditest::gehaltenerTon())})
        EXPECT_FALSE(midiSpieldauer(d)) << d.toHex().toStdString();
}
