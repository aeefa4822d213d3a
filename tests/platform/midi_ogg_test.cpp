/*
 * Turns small MIDI pieces into Ogg Vorbis with schreibeMidiAlsOgg and judges the outcome from
 * outside. For a piece that succeeds, ffprobe and ffmpeg are run through starte and their printed
 * text is searched for format, length and loudness. For pieces that are refused or cancelled, the
 * target holds known bytes beforehand and is compared afterwards, and the folder is searched for
 * leftover temporary files. The tests share no state, since each works in a temporary folder of
 * its own.
 */
#include "platform/sound/midi_ogg.h"
#include "platform/sound/midi_renderer.h"

#include "common/midi_fixtures.h"
#include "common/test_env.h"
#include "common/test_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using testfiles::readFile;

// Runs a program of the system; its exit code, standard output and error output.
struct Lauf {
    // Stays -1 when the program did not start or did not end in time, so a caller that asks for 0
    // fails instead of trusting empty output.
    int rc = -1;
    QString aus;
    QString fehler;
};
Lauf starte(const QString &programm, const QStringList &argumente)
{
    QProcess p;
    p.start(testenv::program(programm), argumente);
    Lauf l;
    // False after sixty seconds, but also at once when the program could not be started. A process
    // still running then is killed as p is destroyed.
    if (!p.waitForFinished(60000))
        return l;
    l.rc = p.exitCode();
    l.aus = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    l.fehler = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return l;
}

} // namespace

// Two seconds of piano become an Ogg Vorbis file that ffmpeg reads as two seconds of stereo
// sound at 44.1 kHz, loud enough to hear, without a word of complaint.
TEST(MidiOgg, aPieceBecomesOggVorbisOfItsLength)
{
    MM_GTEST_NEEDS_PROGRAMS(QStringLiteral("ffprobe"), QStringLiteral("ffmpeg"));
    ASSERT_FALSE(standardSoundfont().isEmpty()) << "no General MIDI sound font installed";
    QTemporaryDir dir;
    // Four beats of half a second each make the two seconds that the length check below relies on.
    const QString midi = testfiles::writeFile(dir.filePath(QStringLiteral("ton.mid")), miditest::midiDatei(miditest::gehaltenerTon(4)));
    const QString ogg = dir.filePath(QStringLiteral("ton.mid.ogg"));
    QString fehler;
    ASSERT_TRUE(schreibeMidiAlsOgg(midi, standardSoundfont(), ogg, fehler)) << qPrintable(fehler);
    // An Ogg page begins with these four letters, so the container is recognised before any
    // outside program is asked.
    EXPECT_TRUE(readFile(ogg).startsWith("OggS"));

    // The last option makes ffprobe print plain key=value lines, which the searches below depend
    // on.
    const Lauf probe = starte(QStringLiteral("ffprobe"),
                              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                               QStringLiteral("stream=codec_name,sample_rate,channels:format=duration"),
                               QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), ogg});
    ASSERT_EQ(probe.rc, 0) << qPrintable(probe.fehler);
    EXPECT_TRUE(probe.aus.contains(QStringLiteral("codec_name=vorbis"))) << qPrintable(probe.aus);
    EXPECT_TRUE(probe.aus.contains(QStringLiteral("sample_rate=44100"))) << qPrintable(probe.aus);
    EXPECT_TRUE(probe.aus.contains(QStringLiteral("channels=2"))) << qPrintable(probe.aus);
    // Only the container's duration is requested, so there is one such line to find. A duration
    // printed as N/A has no digits and fails the match.
    const QRegularExpressionMatch dauer = QRegularExpression(QStringLiteral("duration=([0-9.]+)")).match(probe.aus);
    ASSERT_TRUE(dauer.hasMatch()) << qPrintable(probe.aus);
    // The sound may run up to a second past the notes, because a released tone still fades.
    EXPECT_GE(dauer.captured(1).toDouble(), 1.9);
    EXPECT_LT(dauer.captured(1).toDouble(), 3.0);

    // volumedetect reports at level info on the error output, so a quieter -v would leave nothing
    // to search. The null format throws the decoded sound away.
    const Lauf pegel = starte(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("info"), QStringLiteral("-i"),
                                                         ogg, QStringLiteral("-af"), QStringLiteral("volumedetect"),
                                                         QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    ASSERT_EQ(pegel.rc, 0) << qPrintable(pegel.fehler);
    // Full scale is 0 dB and quieter peaks are negative: "max_volume: -12.5 dB" yields -12.5,
    // which passes, while near silence lies below -30.
    const QRegularExpressionMatch spitze = QRegularExpression(QStringLiteral("max_volume: (-?[0-9.]+) dB")).match(pegel.fehler);
    ASSERT_TRUE(spitze.hasMatch()) << qPrintable(pegel.fehler);
    EXPECT_GT(spitze.captured(1).toDouble(), -30.0);

    // The same piece gives the same bytes.
    const QString zweite = dir.filePath(QStringLiteral("nochmal.ogg"));
    // Ogg pages carry a stream serial number, so equal bytes also require that this number does
    // not change from run to run.
    ASSERT_TRUE(schreibeMidiAlsOgg(midi, standardSoundfont(), zweite, fehler)) << qPrintable(fehler);
    EXPECT_EQ(readFile(zweite), readFile(ogg));
}

// What cannot be rendered leaves the target as it was and says why.
TEST(MidiOgg, refusalsLeaveTheTargetAlone)
{
    QTemporaryDir dir;
    const QString font = standardSoundfont();
    // Six beats are three seconds: well within a limit of 60, too long for a limit of 2.
    const QString gut = testfiles::writeFile(dir.filePath(QStringLiteral("gut.mid")), miditest::midiDatei(miditest::gehaltenerTon(6)));
    // The last field is a part of the expected message. The case kopf.md is cut off inside its
    // header data, two of the six announced bytes being there; its length is passed as 10 because
    // the literal contains zero bytes. It must be refused as having no audible music, just like a
    // track without events.
    const struct {
        QString datei;
        QString font;
        QString ziel;
        int sekunden;
        const char *grund;
    } faelle[] = {
        {testfiles::writeFile(dir.filePath(QStringLiteral("text.mid")), "kein MIDI"), font, dir.filePath(QStringLiteral("a.ogg")), 60,
         "kann nicht als MIDI gelesen werden"},
        {dir.filePath(QStringLiteral("fehlt.mid")), font, dir.filePath(QStringLiteral("b.ogg")), 60, "nicht gefunden"},
        {testfiles::writeFile(dir.filePath(QStringLiteral("kopf.mid")), QByteArray("MThd\0\0\0\6\0\0", 10)), font,
         dir.filePath(QStringLiteral("f.ogg")), 60, "keine hörbare Musik"},
        {testfiles::writeFile(dir.filePath(QStringLiteral("still.mid")), miditest::midiDatei(QByteArray())), font,
         dir.filePath(QStringLiteral("g.ogg")), 60, "keine hörbare Musik"},
        {gut, QString(), dir.filePath(QStringLiteral("c.ogg")), 60, "Soundfont"},
        // Three seconds of the piece are over the limit of two.
        {gut, font, dir.filePath(QStringLiteral("d.ogg")), 2, "länger als 2 Sekunden"},
        {gut, font, dir.filePath(QStringLiteral("fehlt/e.ogg")), 60, "kann nicht geschrieben werden"},
    };
    for (const auto &f : faelle) {
        // Only the file name of the target is used, so the old content lands directly in the
        // temporary folder. For fehlt/e.ogg this leaves the subfolder missing, which is what that
        // case needs; its target does not exist before or after, and both reads must agree.
        testfiles::writeFile(dir.filePath(QFileInfo(f.ziel).fileName()), "vorher");
        const QByteArray vorher = readFile(f.ziel);
        QString fehler;
        EXPECT_FALSE(schreibeMidiAlsOgg(f.datei, f.font, f.ziel, fehler, f.sekunden)) << qPrintable(f.ziel);
        EXPECT_TRUE(fehler.contains(QString::fromUtf8(f.grund))) << qPrintable(fehler);
        EXPECT_EQ(readFile(f.ziel), vorher) << qPrintable(f.ziel);
    }
    // The temporary names begin with a dot, and entryList leaves such files out unless
    // QDir::Hidden is given.
    const QStringList rest = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(rest.filter(QStringLiteral(".mirvomirvo-")), QStringList()) << "no temporary file is left behind";
}

// A piece whose events lie further apart than the limit is refused before anything of it is
// rendered (the rendering never asks whether to stop), whatever makes it long: a pause of days,
// the slowest tempo, a division in frames. A piece cancelled on its way is left behind the same
// way: the target as it was, no temporary file.
TEST(MidiOgg, aPieceTooLongIsRefusedBeforeItIsRenderedAndACancelStopsOne)
{
    ASSERT_FALSE(standardSoundfont().isEmpty()) << "no General MIDI sound font installed";
    QTemporaryDir dir;
    // A note switched on, held for 96 ticks and switched off. It starts without the delta time
    // that a track needs before an event, so whoever uses it has to put one in front.
    const QByteArray ton = QByteArray::fromHex("903c64") + miditest::deltaZeit(96) + QByteArray::fromHex("803c00");
    // Sets the tempo to 16,777,215 microseconds a beat, the most its three bytes can hold. At
    // about 16.8 seconds a beat, some 107 beats already exceed thirty minutes.
    QByteArray langsam = QByteArray::fromHex("00ff5103ffffff");
    for (int i = 0; i < 200; ++i)
        langsam += QByteArray::fromHex("00") + ton;
    QByteArray bilder = miditest::midiDatei(miditest::deltaZeit(0x0FFFFFFF) + ton);
    // Bytes 12 and 13 of a MIDI file are its time division. A negative first byte, here -24,
    // counts ticks by frames instead of by beats. With 24 ticks a second, the pause of 0x0FFFFFFF
    // ticks lasts about 129 days.
    bilder[12] = char(0xE8); // 24 frames a second
    bilder[13] = char(1);    // of one tick
    // The piece to be cancelled has 60 beats, half a minute, so it is far inside the limit and
    // only the cancel can end it.
    const struct {
        const char *was;
        QByteArray datei;
        int fragenBisAbbruch; // 0: nobody cancels
        const char *grund;
    } faelle[] = {
        {"a pause of days", miditest::midiDatei(miditest::deltaZeit(0x0FFFFFFF) + ton), 0, "länger als 30 Minuten"},
        {"the slowest tempo", miditest::midiDatei(langsam), 0, "länger als 30 Minuten"},
        {"frames", bilder, 0, "länger als 30 Minuten"},
        {"cancelled", miditest::midiDatei(miditest::gehaltenerTon(60)), 3, "Abgebrochen"},
    };
    for (const auto &f : faelle) {
        const QString midi = testfiles::writeFile(dir.filePath(QStringLiteral("stueck.mid")), f.datei);
        const QString ziel = testfiles::writeFile(dir.filePath(QStringLiteral("stueck.ogg")), "vorher");
        int fragen = 0;
        QString fehler;
        EXPECT_FALSE(schreibeMidiAlsOgg(midi, standardSoundfont(), ziel, fehler, kMidiOggLaengsteSekunden, [&] {
            // The count is raised before it is compared, so it is at least 1 and a 0 in the table
            // never cancels.
            return ++fragen == f.fragenBisAbbruch;
        })) << f.was;
        EXPECT_TRUE(fehler.contains(QString::fromUtf8(f.grund))) << f.was << ": " << qPrintable(fehler);
        // For the pieces that are too long this demands that the callback was not asked at all,
        // which shows the refusal came before rendering. For the cancelled one it demands that
        // nothing is asked again after the third question said yes.
        EXPECT_EQ(fragen, f.fragenBisAbbruch) << f.was;
        EXPECT_EQ(readFile(ziel), QByteArray("vorher")) << f.was;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".mirvomirvo-")), QStringList());
}
