#pragma once
// Looking for picture files again when an album, a page or a template has travelled: stored
// paths are absolute and break when the album moves to another machine, folder or program
// folder. Both functions write the found path back into Pfad and change nothing else; the
// caller decides whether its record counts as changed. A stored Windows path is taken apart at
// its backslashes first; a bare file name names the file in the program folder.

#include <QString>
#include <QStringList>

// The folder the program was developed in (36 characters, compared without regard to case).
// Stored paths that begin with it lie in the program folder.
QString entwicklungsordner();

// The folders of the picture collection below the program folder, in the order they are tried.
const QStringList &sammlungsOrdner();

// Mends the path of a page element's picture. True when a file Pfad exists afterwards.
// Tried in order: the path itself; the same path below the program folder when it began with the
// development folder; the file in today's program folder when the path pointed into a former
// program folder (of another user, machine or installation, under any name): that folder is
// recognised by what it holds, the part of the path after one of its folders, beginning with a
// folder, naming a file our program folder holds (compared without regard to case; never the
// program's working folders "Temp", "PanoTemp", "AVITemp", "Thumbnails"); the same file name in
// the album's folder and then in SeitenOrdner (the folder of the page file, when known); last
// the bare file name in the program folder. When a candidate is found it becomes Pfad;
// otherwise Pfad is left as it was.
bool PruefeDateiPfad(QString &Pfad, const QString &SeitenOrdner = QString());

// Mends the path of a template's picture. True when a file was found, and then Pfad holds it;
// false leaves Pfad unchanged. Tried in order, with O the folder and F the file name of Pfad:
// O & F; the path below the program folder when it began with the development folder; the file
// in today's program folder when the path pointed into a former program folder (as for
// PruefeDateiPfad, by a part that begins with a folder); F in each collection folder; O & F with
// its first "ü" written "ue"; then, once, the same series with F's ending ".jpeg" exchanged for
// ".jpg" or ".jpg" for ".jpeg"; last F in the program folder (a ".jpg"/".jpeg" name only in its
// exchanged form).
bool korrigierePfad(QString &Pfad);

// Makes PruefeDateiPfad the repair of picture loading (setzeBildpfadReparatur).
void installiereBildpfadReparatur();
