#pragma once
// What every window test starts from: the program's globals as they are before a start (the
// message recorder is common/message_recorder.h).

#include <QString>

class Meldungsrekorder;

namespace fenstertest {

// Default options, no album and no page slots, the font size of new texts 10, play mode, the browser-alone switch and test mode
// off, links followed by play mode itself, the system's clock for the texts of the day, the missing sound output not yet reported, no recent albums (neither stored nor listed), no AppPfad yet and an empty program folder.
// Returns that folder, ending with '/'; a test of windows that run without the start-up makes it
// AppPfad.
QString setzeProgrammZurueck();

// The start of a window test that works on files of its own: the program as above with that
// folder as AppPfad, the messages going to Meldungen, and the folder Ordner below the test root
// emptied. Returns Ordner's path (without a trailing '/'), "" when it cannot be made.
QString beginneMitOrdner(Meldungsrekorder &Meldungen, const QString &Ordner);

} // namespace fenstertest
