#pragma once
// The zip writer: packs a list of files into one archive at the highest compression level, with
// names relative to a root folder. Missing names are left out without a word; large files with
// listed endings are left out on request. The archive is written beside its name under the
// program's own hidden temporary name (SafeSaveFile, safe_file.h) and renamed over an older
// archive only when complete, so it never keeps entries of an earlier run, a failed or cancelled
// run leaves no half-written file, and a killed one leaves only a hidden file that the clean-up
// of leftovers knows as its own.
//
// It talks to nobody: the caller reports the result (it may run on a worker thread).

#include <QString>
#include <QStringList>

#include <functional>

struct ZipErgebnis {
    enum class Art {
        Geschrieben,    // the archive was written
        ZuVieleDateien, // more than 1024 distinct files to pack: nothing was written
        Fehler,         // the archive could not be written (fehler says why); an older one stays
        Abgebrochen,    // cancelled through the callback: no archive was written
    };
    Art art = Art::Geschrieben;
    QString fehler;
    // Entries written, in archive order, as named in the archive.
    QStringList namen;
    // Existing files left out because they lie outside the root folder (or would leave it) or
    // are the archive itself; each named once, as listed.
    QStringList ausserhalb;
    // The result code: 0 for a written archive, else non-zero (0 also for a list too long).
    qint32 code() const { return art == Art::Geschrieben || art == Art::ZuVieleDateien ? 0 : 1; }
};

struct ZipRueckrufe {
    // The share of the archive written so far, 0 to 1 (from the writing thread).
    std::function<void(double Anteil)> fortschritt;
    // Asked while the archive is written: true cancels it.
    std::function<bool()> abbrechen;
};

// The most entries one archive takes: a list naming more distinct existing files or folders is
// refused (a name listed several times counts once).
constexpr qsizetype kZipHoechsteNamen = 1024;

// Files: full paths of the candidates, in archive order (empty entries and names that are neither
// file nor folder are skipped). RootDir: the folder the names are relative to ("" for none: the
// paths without their leading '/'). ExcludeList: endings separated by ';' or ',' (trimmed, empty
// ones ignored), compared with case at the end of the path; a file with such an ending is left
// out when its size in KB (1024 bytes) is above IgnorGroesseKB. A folder becomes a folder entry
// (no recursion). A name listed twice is archived once.
ZipErgebnis ZipFiles(const QStringList &Files, const QString &ZipName, const QString &RootDir,
                     const QString &ExcludeList, qint32 IgnorGroesseKB, const ZipRueckrufe &Rueckrufe = {});

// A zip library error in the user's words: what failed (libzip's error code) and, where the
// system gave one (its error number, 0 for none), the system's reason, both in the menu language
// ("Schreibfehler: Kein Speicherplatz mehr auf dem Gerät").
QString zipFehlertext(int ZipCode, int SystemCode);
