/*
 * Drives MidiRenderer without a sound device, pulling samples into a buffer. The order is oeffne
 * first, then rendere until it returns 0, after which fertig must be true. Files and sound fonts
 * that cannot be used have to end in that same finished state, so that a playing loop stops at
 * once.
 */
#include "platform/sound/midi_renderer.h"

#include "common/midi_fixtures.h"
#include "common/test_files.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using miditest::midiDatei;

// Piano, middle C held for a beat (half a second at the default tempo).
QByteArray einTon()
{
    return miditest::gehaltenerTon();
}

} // namespace

TEST(MidiRenderer, namesEndingInMidOrMidiInAnyCase)
{
    // The dot belongs to the ending: a bare "mid" does not count, nor does an empty name.
    const struct {
        const char *datei;
        bool midi;
    } faelle[] = {{"a.mid", true}, {"a.MIDI", true}, {"lied.Mid", true}, {"x.kar", false}, {"b.wav", false},
                  {"c.mp3", false}, {"mid", false}, {"", false}};
    for (const auto &f : faelle)
        EXPECT_EQ(istMidiDatei(QString::fromLatin1(f.datei)), f.midi) << f.datei;
}

TEST(MidiRenderer, rendersAToneOfflineIntoSamplesThatAreNotSilentAndEnds)
{
    const QString font = standardSoundfont();
    ASSERT_FALSE(font.isEmpty()) << "no General MIDI sound font installed";
    QTemporaryDir dir;
    const QString datei = testfiles::writeFile(dir.filePath(QStringLiteral("ton.mid")), midiDatei(einTon()));
    ASSERT_FALSE(datei.isEmpty());

    MidiRenderer r;
    ASSERT_TRUE(r.oeffne(datei, font, 44100));
    // Room for 4410 frames, a tenth of a second, with two samples per frame for left and right.
    std::vector<qint16> puffer(2 * 4410);
    int groesste = 0;
    qint64 frames = 0;
    // The tone lasts half a second; the piece must end well before ten seconds.
    while (frames < 10 * 44100) {
        // The result counts frames, not samples, hence the 2 * n below. The bound of the loop
        // keeps a renderer that does not end from hanging the test.
        const qint64 n = r.rendere(puffer.data(), 4410);
        if (n == 0)
            break;
        frames += n;
        for (qint64 i = 0; i < 2 * n; ++i)
            groesste = std::max(groesste, std::abs(int(puffer[std::size_t(i)])));
    }
    EXPECT_TRUE(r.fertig());
    // Half a second is 22050 frames. The fading of the tone may add to that, so this is only a
    // lower bound.
    EXPECT_GE(frames, 44100 / 2);
    EXPECT_LT(frames, 10 * 44100);
    EXPECT_GT(groesste, 1000);
}

TEST(MidiRenderer, refusesFilesThatAreNoMidiAndAMissingSoundFont)
{
    QTemporaryDir dir;
    const QString gut = testfiles::writeFile(dir.filePath(QStringLiteral("gut.mid")), midiDatei(einTon()));
    // Besides broken or missing MIDI files there is a folder in place of a file, and a MIDI file
    // offered as sound font.
    const struct {
        QString datei;
        QString font;
    } faelle[] = {
        {testfiles::writeFile(dir.filePath(QStringLiteral("text.mid")), "kein MIDI"), standardSoundfont()},
        {testfiles::writeFile(dir.filePath(QStringLiteral("leer.mid")), QByteArray()), standardSoundfont()},
        {dir.filePath(QStringLiteral("fehlt.mid")), standardSoundfont()},
        {dir.path(), standardSoundfont()},
        {gut, dir.filePath(QStringLiteral("fehlt.sf2"))},
        {gut, gut},
    };
    for (const auto &f : faelle) {
        MidiRenderer r;
        EXPECT_FALSE(r.oeffne(f.datei, f.font, 44100)) << qPrintable(f.datei) << " " << qPrintable(f.font);
        // After a failed opening the renderer must be usable as an empty one: no frames, and
        // finished.
        qint16 puffer[8] = {};
        EXPECT_EQ(r.rendere(puffer, 4), 0);
        EXPECT_TRUE(r.fertig());
    }
}

TEST(MidiRenderer, aTruncatedTrackEndsWithoutHarm)
{
    QTemporaryDir dir;
    const QString datei = testfiles::writeFile(dir.filePath(QStringLiteral("kurz.mid")), midiDatei(einTon(), true));
    MidiRenderer r;
    // Both outcomes are allowed for a cut track, being refused or being played up to an end.
    if (!r.oeffne(datei, standardSoundfont(), 44100))
        return; // refused as it is: nothing to play
    std::vector<qint16> puffer(2 * 4410);
    qint64 frames = 0;
    // Counts whole blocks even when fewer frames came, which suffices for a bound: at most 200
    // calls. A renderer stopped by the bound is not finished and fails the check below.
    while (frames < 20 * 44100 && r.rendere(puffer.data(), 4410) > 0)
        frames += 4410;
    EXPECT_TRUE(r.fertig());
}
