#pragma once
// The background music of a generated page. Browsers play no MIDI: a page whose music is a MIDI
// file plays it rendered as Ogg Vorbis by the program's own synthesiser (platform/sound/
// midi_ogg.h), written beside the page under the MIDI file's name in lower case followed by
// ".ogg" ("lied.mid.ogg"); a different MIDI file of the same name in the same folder gets "_2",
// "_3" ... before its ending ("lied_2.mid.ogg"). Other music is not handled here: the page copies
// it as any file (html_picture_files.h).
//
// During an HTML album run (beginneMidiLauf to beendeMidiLauf) each MIDI file is rendered once
// per output folder, however many pages play it, and a MIDI file that cannot be rendered is
// noted once for the run's end message. Outside a run every page renders its music afresh.

#include <QString>
#include <QStringList>

struct HtmlMidiMusik {
    enum class Art {
        KeinMidi,      // not an existing MIDI file: the page copies the music as any file
        Gerendert,     // ref names the rendered file
        NichtGerendert // a MIDI file that could not be rendered: fehler says why
    };
    Art art = Art::KeinMidi;
    QString ref;           // Gerendert: the reference the page writes (urlReferenz)
    QString fehler;        // NichtGerendert: the reason
    bool notiert = false;  // NichtGerendert: the run noted it for its end message
};

// The music Quelle (a path, or the bare name of a file in the program folder) of a page written
// into the folder Ordner (ending with '/'). A rendered file is listed in GeschriebeneDateien, so
// the mail archive packs it.
HtmlMidiMusik htmlMidiMusik(const QString &Quelle, const QString &Ordner);

// The run's bounds: its start forgets the files rendered and the names given before.
void beginneMidiLauf();
void beendeMidiLauf();
// The MIDI files the run could not render, once each: "<file> (<reason>)".
QStringList nichtGerenderteMidiDateien();
