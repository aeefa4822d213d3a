#pragma once
// Registering the album and page file types with the desktop: a freedesktop MIME type per
// extension and the program's desktop entry that opens them, in the user's data folder.

#include <QString>

// Registers one file type: Typbeschreibung names the program ("MirvoMirvo"), Programm is the
// executable's path, Typname describes the type ("MirvoMirvo Album"), Endung is the extension
// without the dot ("apr"). Files are written only when missing or different; failures are
// silent. Returns true when something was written.
bool RegistriereDateityp(const QString &Typbeschreibung, const QString &Programm,
                         const QString &Typname, const QString &Endung);

// The MIME type name used for an extension ("apr" -> "application/x-mirvomirvo-apr").
QString mimeTypFuerEndung(const QString &Endung);

// Quotes a path as one argument of a desktop entry's Exec key.
QString desktopExecArgument(const QString &path);
