/*
 * Plays one file at a time through one of two paths, chosen by file name when it is opened. For
 * MIDI a MidiStrom renders samples whenever the QAudioSink pulls them; other files go to a
 * QMediaPlayer with an optional audio output and video sink. Commands arrive as text in
 * setCommand: open builds one of the paths, play and stop act on whichever exists, and close tears
 * it down. The file name has to be set before open, which reads it.
 */
#include "platform/sound/media_control.h"

#include "platform/sound/midi_renderer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoSink>

#include <algorithm>

Mediensteuerung::~Mediensteuerung() = default;

namespace {

// The rendered MIDI piece as a stream the audio sink pulls from.
class MidiStrom : public QIODevice {
public:
    explicit MidiStrom(std::unique_ptr<MidiRenderer> Renderer)
        : m_renderer(std::move(Renderer))
    {
    }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_renderer->fertig(); }
    qint64 bytesAvailable() const override
    {
        // The length is not known ahead, so a full block of 4096 * 4 = 16384 bytes is announced
        // until the renderer has finished. The sink thus keeps asking.
        return (m_renderer->fertig() ? 0 : kBlock) + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxlen) override
    {
        // Only whole frames are rendered, at most one block per call. A request for 10 bytes gives
        // 2 frames, so 8 bytes; one for 100000 gives 4096 frames.
        const qint64 frames = std::min<qint64>(maxlen / kFrameBytes, kBlock / kFrameBytes);
        if (frames <= 0)
            return 0;
        return m_renderer->rendere(reinterpret_cast<qint16 *>(data), frames) * kFrameBytes;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    static constexpr qint64 kFrameBytes = 4; // two 16-bit samples
    static constexpr qint64 kBlock = 4096 * kFrameBytes;
    std::unique_ptr<MidiRenderer> m_renderer;
};

class MMControl : public Mediensteuerung {
public:
    ~MMControl() override { schliesse(); }

    void setCommand(const QString &Command) override
    {
        const QString c = Command.toLower();
        if (c == QLatin1String("close"))
            schliesse();
        else if (c == QLatin1String("open"))
            oeffne();
        else if (c == QLatin1String("play"))
            spiele();
        else if (c == QLatin1String("stop"))
            halte();
    }
    // There is no player for a MIDI file, so position and length stay 0 for it.
    qint64 Position() const override { return m_player ? m_player->position() : 0; }
    qint64 Length() const override { return m_player ? m_player->duration() : 0; }
    // Clamped to 0 because -1 in m_von means that no position was set.
    void setFrom(qint64 Millisekunden) override { m_von = std::max<qint64>(0, Millisekunden); }
    void setVideoAusgabe(QVideoSink *Ausgabe) override
    {
        // Kept for the next open and also handed to a player that is already open.
        m_video = Ausgabe;
        if (m_player)
            m_player->setVideoSink(Ausgabe);
    }
    void setNotify(bool) override {}
    void setWait(bool) override {}
    void setShareable(bool) override {}
    QString DeviceType() const override { return m_deviceType; }
    // Only stored and given back; the file name alone decides how a file is played.
    void setDeviceType(const QString &DeviceType) override { m_deviceType = DeviceType; }
    void setFileName(const QString &FileName) override { m_fileName = FileName; }
    bool hatTonausgabe() const override { return !QMediaDevices::audioOutputs().isEmpty(); }
    Fehler Abspielfehler() const override
    {
        // The player reads its file after open has returned, so its errors turn up later and are
        // asked for at each call. m_fehler holds only what oeffne found out itself.
        if (m_player && (m_player->error() != QMediaPlayer::NoError
                         || m_player->mediaStatus() == QMediaPlayer::InvalidMedia))
            return Fehler::NichtAbspielbar;
        return m_fehler;
    }

private:
    // Users go before what they use: the sink pulls from m_midi, and the player holds a plain
    // pointer to m_ausgabe. May be called with nothing open, as oeffne and the destructor do.
    void schliesse()
    {
        if (m_sink)
            m_sink->stop();
        m_sink.reset();
        m_midi.reset();
        if (m_player)
            m_player->stop();
        m_player.reset();
        m_ausgabe.reset();
        m_fehler = Fehler::Keiner;
    }

    void oeffne()
    {
        // Comes first so that a failed open leaves nothing of the previous file playing, and no
        // old error.
        schliesse();
        // A video still shows its pictures on a system without sound.
        if (!QFileInfo(m_fileName).isFile()) {
            m_fehler = Fehler::NichtAbspielbar;
            return;
        }
        // Without sound output a file goes on only if a video sink is set and it is not MIDI: with
        // a sink "a.mp4" passes, "a.mid" does not.
        if (!hatTonausgabe() && (!m_video || istMidiDatei(m_fileName))) {
            m_fehler = Fehler::KeineTonausgabe;
            return;
        }
        const QAudioDevice geraet = QMediaDevices::defaultAudioOutput();
        if (istMidiDatei(m_fileName)) {
            m_fehler = Fehler::NichtAbspielbar; // until the renderer has the file
            QAudioFormat format;
            format.setSampleRate(44100);
            format.setChannelCount(2);
            format.setSampleFormat(QAudioFormat::Int16);
            // The renderer must get the same rate as the format, or the piece would play at the
            // wrong speed and pitch.
            auto renderer = std::make_unique<MidiRenderer>();
            if (!geraet.isFormatSupported(format) || !renderer->oeffne(m_fileName, standardSoundfont(), 44100))
                return;
            m_midi = std::make_unique<MidiStrom>(std::move(renderer));
            m_midi->open(QIODevice::ReadOnly);
            // Created but not started: rendering begins when spiele starts the sink.
            m_sink = std::make_unique<QAudioSink>(geraet, format);
            m_fehler = Fehler::Keiner;
            return;
        }
        m_player = std::make_unique<QMediaPlayer>();
        if (hatTonausgabe()) {
            m_ausgabe = std::make_unique<QAudioOutput>(geraet);
            m_player->setAudioOutput(m_ausgabe.get());
        }
        if (m_video)
            m_player->setVideoSink(m_video);
        m_player->setLoops(1);
        // Made absolute because a relative path would give a relative URL.
        m_player->setSource(QUrl::fromLocalFile(QFileInfo(m_fileName).absoluteFilePath()));
    }

    void spiele()
    {
        if (m_sink && m_midi) {
            m_sink->start(m_midi.get());
        } else if (m_player) {
            if (m_von >= 0)
                m_player->setPosition(m_von);
            m_player->play();
        }
        // A position set by setFrom counts for one play only.
        m_von = -1;
    }

    void halte()
    {
        if (m_sink)
            m_sink->suspend();
        if (m_player)
            m_player->pause();
    }

    QString m_deviceType;
    QString m_fileName;
    qint64 m_von = -1;
    // Members are destroyed in reverse order, so the sink must stay declared after the stream and
    // the player after its audio output.
    std::unique_ptr<MidiStrom> m_midi;
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<QAudioOutput> m_ausgabe;
    std::unique_ptr<QMediaPlayer> m_player;
    // The caller owns the sink; the QPointer turns null when it is deleted, so a later open does
    // not use a dangling pointer.
    QPointer<QVideoSink> m_video;
    Fehler m_fehler = Fehler::Keiner;
};

} // namespace

std::unique_ptr<Mediensteuerung> erzeugeMediensteuerung()
{
    return std::make_unique<MMControl>();
}
