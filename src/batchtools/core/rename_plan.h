#pragma once
// Renaming files of one folder: the new name of a series by search and replace, the plan that
// orders the renames and finds collisions before any file is touched, and carrying it out.
// No rename ever replaces a file (platform/file_rename.h).

#include <QString>
#include <QStringList>

#include <vector>

namespace umbenennen {

// The series' new name for a listed name: lower-cased first when `klein`, then every
// occurrence of `suchen`, scanned left to right, replaced once by `ersetzen` as typed (the scan
// resumes after the inserted text). Case counts in the search only with `grossKlein`.
QString neuerName(const QString &name, const QString &suchen, const QString &ersetzen, bool klein,
                  bool grossKlein);

// Whether `name` can be a file's name in a folder: not empty, not "." or "..", no '/' (which
// would move the file into another folder) and no NUL.
bool istDateiname(const QString &name);

struct Umbenennung {
    QString alt;
    QString neu;
};

struct Plan {
    // The renames in the order that frees every target before it is taken.
    std::vector<Umbenennung> schritte;
    // Renames whose new name another file keeps, another selected file gets too, or a cycle
    // of renames holds; with any of them nothing is renamed.
    std::vector<Umbenennung> kollisionen;
    // Renames to a name that cannot be a file's name; they are left out and reported.
    std::vector<Umbenennung> ungueltig;
};

// The plan for giving each of `wuensche` (listed name → new name, in list order) its new name
// in a folder whose entries are `ordnerInhalt` (every name in it, the listed ones included).
// Entries whose new name equals the listed one are left out.
Plan plane(const std::vector<Umbenennung> &wuensche, const QStringList &ordnerInhalt);

// The names of the entries of `ordner` (files, folders, links, hidden ones too).
QStringList ordnerInhalt(const QString &ordner);

// The full path of `name` in `ordner` ('/' between them unless the folder ends with one).
QString pfadIn(const QString &ordner, const QString &name);

// The message of a failed rename: "Umbenennen des Bildes <old path>mißlungen!", two CRs,
// "Error: " and the reason.
QString fehlermeldung(const QString &alterPfad, const QString &grund);

// The message naming the collisions of a plan.
QString kollisionsmeldung(const std::vector<Umbenennung> &kollisionen);

// Renames one file of `ordner`; false with the reason in *grund. Names that cannot be file
// names are refused before the disk is asked.
bool benenneUm(const QString &ordner, const Umbenennung &u, QString *grund);

// Carries out the plan's steps in order. A failing step leaves that file under its old name
// and the rest go on; the return value holds one failure message (fehlermeldung) per failed
// step and per name that cannot be a file name, empty when everything was renamed.
QStringList fuehreAus(const QString &ordner, const Plan &plan);

// The rename function fuehreAus uses; tests plant a failure through it. An empty function
// restores benenneUm.
using Umbenenner = bool (*)(const QString &ordner, const Umbenennung &u, QString *grund);
void setzeUmbenenner(Umbenenner f);

} // namespace umbenennen
