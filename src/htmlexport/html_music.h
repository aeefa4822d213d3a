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
//
// A run that lets its window answer (beginneMidiLauf with Zwischendurch) renders on a thread of
// its own while the calling thread calls Zwischendurch every few milliseconds, and stops the
// rendering, leaving nothing behind, as soon as Abbrechen says so.
//
// A file named as MIDI (".mid", ".midi") that holds none (an empty file, a text) is no music a
// browser plays: the page plays nothing, and the plain run names it with the MIDI files not
// rendered. The mail run leaves it to the check every file of a mail album passes
// (istDateiDerArt), which names it with the other files left out.

#include "htmlexport/html_export_record.h"

#include <functional>

#include <QString>
#include <QStringList>

struct HtmlMidiMusik {
    enum class Art {
        KeinMidi,       // not an existing MIDI file: the page copies the music as any file
        Gerendert,      // ref names the rendered file
        NichtGerendert, // a MIDI file that could not be rendered: fehler says why
        KeineMidiDatei, // named as MIDI but holding none: the page plays no music; fehler says why
        Abgebrochen,    // the run was cancelled while the piece was rendered: nothing was written
    };
    Art art = Art::KeinMidi;
    QString ref;           // Gerendert: the reference the page writes (urlReferenz)
    QString fehler;        // NichtGerendert, KeineMidiDatei: the reason
    bool notiert = false;  // NichtGerendert, KeineMidiDatei: the run noted it for its end message
};

// The music Quelle (a path, or the bare name of a file in the program folder) of a page written
// into the folder Ordner (ending with '/'). A rendered file goes into Protokoll as the page's
// "Musik", so the mail archive packs it.
HtmlMidiMusik htmlMidiMusik(const QString &Quelle, const QString &Ordner, HtmlSchreibprotokoll &Protokoll);

// The run's bounds: its start forgets the files rendered and the names given before.
// Zwischendurch and Abbrechen, when given, are called on the calling thread while a piece is
// rendered (see above).
void beginneMidiLauf(std::function<void()> Zwischendurch = {}, std::function<bool()> Abbrechen = {});
void beendeMidiLauf();
// The MIDI files the run could not render, once each: "<file> (<reason>)".
QStringList nichtGerenderteMidiDateien();
