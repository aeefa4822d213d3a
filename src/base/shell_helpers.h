#pragma once
// Handing files to other programs, and the desktop's special folders.
//
// The send-to folder is the folder "SendTo" in the program folder. Its entries are desktop
// entries ("Editor.desktop") or programs; an entry whose type (the part of its name after the
// first ".") is "mapimail" hands the file to the desktop's mail program. Every program is
// started with the file as one argument, never through a shell.

#include <QString>
#include <QStringList>

#include <functional>

// Special-folder identifiers that the program asks for.
namespace spezialordner {
inline constexpr qint32 Dokumente = 5; // the user's documents folder
inline constexpr qint32 SendenAn = 9;  // the send-to folder
inline constexpr qint32 Bilder = 39;   // the user's pictures folder (XDG_PICTURES_DIR), else home
} // namespace spezialordner

// The path of a special folder, without a trailing '/'; "" for an identifier the program
// does not know.
QString HoleSpezialOrdner(qint32 Ordnerkennung);

// Results of StarteSendenAn: above 32 when the program was started.
namespace sendenan {
inline constexpr qint32 Gestartet = 42;
inline constexpr qint32 DateiFehlt = 2;     // no such entry, or its program cannot be started
inline constexpr qint32 UngueltigerEintrag = 11; // a desktop entry without a usable command
inline constexpr qint32 KeineZuordnung = 31;     // the entry is neither a desktop entry nor a program
} // namespace sendenan

// Hands `Datei` to the send-to entry `Ziel` (its file name) in the folder `Verzeichnis`
// (ending with '/'), which is also the started program's working folder.
qint32 StarteSendenAn(const QString &Ziel, const QString &Verzeichnis, const QString &Datei);

// The program's help at the page Thema ("text einfügen.htm"; empty for the first page): the
// help file "MirvoMirvo.chm" of the program folder, handed to the desktop. No help file ships
// with the program: without one, the message "Zu MirvoMirvo ist keine Hilfe installiert." says
// so, as it does when the desktop cannot open the file.
void zeigeHilfe(const QString &Thema = QString());

// A path's short form. There are no short names here: the path itself when it exists,
// "" when it does not.
QString KurzerPfad(const QString &Pfad);

// The command line of a desktop entry's Exec key with the file filled in. The key's value is
// unescaped (backslash with s, n, t, r or a backslash), then split at blanks outside double
// quotes, inside which a backslash takes the next quote, backquote, dollar or backslash
// literally. Field codes: %f %F %u %U become the file as one argument, %c `name`,
// %k `entryPath`, %i "--icon" and `icon` (dropped without an icon), %% a "%"; the deprecated
// codes vanish. Without a file code the file is appended as the last argument. Empty when the
// value holds no program or an unclosed quote.
QStringList desktopExecArguments(const QString &exec, const QString &file, const QString &name = QString(),
                                 const QString &icon = QString(), const QString &entryPath = QString());

// The keys of the group [Desktop Entry] of a desktop entry file (unlocalised keys only, values
// as written); empty when the file cannot be read or has no such group.
struct DesktopEntry {
    QString type;
    QString name;
    QString icon;
    QString exec;
    bool valid = false;
};
DesktopEntry readDesktopEntry(const QString &path);

// Starts a program detached with its arguments in a working folder; true when it started.
// Tests install a recorder in its place; an empty starter restores the real one.
using ProgrammStarter = std::function<bool(const QString &program, const QStringList &arguments,
                                           const QString &workingDirectory)>;
void setzeProgrammStarter(ProgrammStarter starter);
