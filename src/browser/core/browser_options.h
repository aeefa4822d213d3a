#pragma once
// The picture browser's own small options file "option.mir" in the program folder: the folder
// shown when a browser window last closed, its grid's first row and the chosen file type.

#include "platform/record_io.h"

#include <QString>

#include <type_traits>

// A folder that Windows-1252 cannot hold is written in its field as the code page makes it and,
// behind the record where no reader of the record looks, whole (recordpfad), from which reading
// puts it back; a folder the code page holds leaves the file as the record alone. The file is
// read as far as it goes (RecordReader::Mode::UpToEnd).
struct ExplorerOptionenTyp {
    QString LetzterOrdner;
    qint32 ScrollWert = 0;
    qint32 MusterIndex = 0; // -1 when no file type was chosen

    template <class Ar>
    void fields(Ar &ar)
    {
        MM_PFAD(ar, LetzterOrdner);
        MM_FIELD(ar, ScrollWert);
        MM_FIELD(ar, MusterIndex);
        if constexpr (std::is_same_v<Ar, RecordWriter>) {
            if (QString ganz = recordpfad::ganzeForm(LetzterOrdner); !ganz.isEmpty())
                ar(ganz);
        } else if constexpr (std::is_same_v<Ar, RecordReader>) {
            QString ganz;
            ar(ganz);
            if (const QString ordner = recordpfad::ausGanzerForm(ganz, LetzterOrdner); !ordner.isEmpty())
                LetzterOrdner = ordner;
        }
    }
    bool operator==(const ExplorerOptionenTyp &) const = default;
};

// The one record that every browser window reads when it is made and writes when it closes.
extern ExplorerOptionenTyp ExplorerOptionen;

// The path of option.mir in the program folder.
QString explorerOptionenDatei();

// Reads the file into `o` as far as it goes: a field the file does not reach, or reaches only in
// part, is empty or 0. A missing file is created empty. When the file cannot be opened or read,
// `o` gets the defaults and the result is false, with the reason in *fehler.
bool leseExplorerOptionen(const QString &pfad, ExplorerOptionenTyp &o, QString *fehler = nullptr);

// Writes the record as the whole file, through a temporary file renamed over it; false when
// that failed (the old file then stays as it was, and the failure is reported with its reason).
bool schreibeExplorerOptionen(const QString &pfad, const ExplorerOptionenTyp &o);

// True when the folder can be stored in the file exactly: neither it nor its whole form is too
// long for a text of the record.
bool ordnerSpeicherbar(const QString &ordner);
