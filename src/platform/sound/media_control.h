#pragma once
// The hidden media control that plays background music. It is driven only through its
// properties, as a media control of the window system was: the settings Notify, Wait,
// Shareable, DeviceType and FileName, and the commands "Open" (opens FileName), "Play" (plays
// the open file once from its start, or from the position set by setFrom), "Stop" and "Close"
// (stops and closes whatever is open). Other commands do nothing.

#include <QString>

#include <memory>

class QVideoSink;

class Mediensteuerung {
public:
    virtual ~Mediensteuerung();

    virtual void setCommand(const QString &Command) = 0;
    virtual void setNotify(bool Notify) = 0;
    virtual void setWait(bool Wait) = 0;
    virtual void setShareable(bool Shareable) = 0;
    virtual QString DeviceType() const = 0;
    virtual void setDeviceType(const QString &DeviceType) = 0;
    virtual void setFileName(const QString &FileName) = 0;
    // False when the system has no sound output: the control then plays silently.
    virtual bool hatTonausgabe() const = 0;

    // The open file's play position and length in milliseconds (0 when unknown), and the
    // position the next "Play" starts from. The command "Stop" stops playing and keeps the file
    // open.
    virtual qint64 Position() const { return 0; }
    virtual qint64 Length() const { return 0; }
    virtual void setFrom(qint64 Millisekunden) { (void)Millisekunden; }
    // Where the pictures of a video go; set before "Open", null to show none. The sink belongs
    // to the caller and must outlive the open file (or be taken back with null first).
    virtual void setVideoAusgabe(QVideoSink *Ausgabe) { (void)Ausgabe; }

    // Why the file given to "Open" does not play: there is no sound output for a file that
    // has only sound, or no decoder reads it (a damaged file, a format without its codec).
    // Keiner while it plays, is closed, or is still being read.
    enum class Fehler { Keiner, KeineTonausgabe, NichtAbspielbar };
    virtual Fehler Abspielfehler() const { return Fehler::Keiner; }
};

// The platform's control: a file whose name ends in ".mid" or "midi" (any letter case) plays
// through FluidSynth with the system's General MIDI sound font, every other file through Qt
// Multimedia. A file that cannot be opened leaves the control closed. Lives on the window
// thread.
std::unique_ptr<Mediensteuerung> erzeugeMediensteuerung();
