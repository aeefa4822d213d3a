#pragma once
// The program's own settings, kept in the record file "optionen" in the program folder.

#include "platform/record_io.h"
#include "base/font_format.h"

#include <QString>

struct SchrittWerte {
    qint32 ReserveB = 0;
    qint32 ReserveC = 0;
    qint32 SchrittH = 0; // page window "+"/"-" step of the horizontal scroll range
    qint32 SchrittV = 0; // the same for the vertical range

    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, ReserveB);
        MM_FIELD(ar, ReserveC);
        MM_FIELD(ar, SchrittH);
        MM_FIELD(ar, SchrittV);
    }
    bool operator==(const SchrittWerte &) const = default;
};

// Its paths (folders, button pictures, the wizard's design, the last album) keep names that
// Windows-1252 cannot hold: the field as the code page makes it, the whole path in ReserveTexte1
// (platform/record_io.h, reservelisteMitGanzenPfaden); in memory the fields hold the whole paths.
struct ProgrammOptionen {
    qint16 ReserveA = 0;
    qint16 StandardDialog = 0;
    SchrittWerte Schritte;
    QString LetzterDateiOrdner;
    QString BildOrdner;
    qint16 LiveMove = 0;
    qint16 ToolsSichtbar = 0;
    qint16 ToolsFrei = 0;
    qint16 HintergrundKopieren = 0;
    qint16 ButtonsKopieren = 0;
    qint16 SpeicherBeimStart = 0;
    qint16 StartfensterAus = 0;
    qint16 ReserveD = 0;
    DynArray<qint16> HinweisAus; // per hint number 1..20: do not show again
    DynArray<qint16> ReserveListe;
    qint32 ToolsLinks = 0; // twips
    qint32 ToolsOben = 0;
    qint32 ToolsDockSeite = 0; // 0 floating, 1 top, 2 bottom, 3 left, 4 right
    qint32 ExplorerAufruf = 0;
    qint32 RasterBreite = 0;
    qint32 RasterHoehe = 0;
    qint32 ReserveE = 0;
    DynArray<qint32> ReserveZahlen1;
    DynArray<qint32> ReserveZahlen2;
    QString ButtonMerker1;
    QString ButtonMerker2;
    QString ButtonMerker3;
    QString ExplorerModus;
    QString WizardDesign;
    QString LetztesAlbum;
    QString Sprache;
    DynArray<QString> ReserveTexte1;
    DynArray<QString> ReserveTexte2;
    SchriftFormat ReserveSchrift;
    qint16 RasterBenutzen = 0;
    qint16 RasterZeigen = 0;

    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, ReserveA);
        MM_FIELD(ar, StandardDialog);
        MM_FIELD(ar, Schritte);
        MM_PFAD(ar, LetzterDateiOrdner);
        MM_PFAD(ar, BildOrdner);
        MM_FIELD(ar, LiveMove);
        MM_FIELD(ar, ToolsSichtbar);
        MM_FIELD(ar, ToolsFrei);
        MM_FIELD(ar, HintergrundKopieren);
        MM_FIELD(ar, ButtonsKopieren);
        MM_FIELD(ar, SpeicherBeimStart);
        MM_FIELD(ar, StartfensterAus);
        MM_FIELD(ar, ReserveD);
        MM_FIELD(ar, HinweisAus);
        MM_FIELD(ar, ReserveListe);
        MM_FIELD(ar, ToolsLinks);
        MM_FIELD(ar, ToolsOben);
        MM_FIELD(ar, ToolsDockSeite);
        MM_FIELD(ar, ExplorerAufruf);
        MM_FIELD(ar, RasterBreite);
        MM_FIELD(ar, RasterHoehe);
        MM_FIELD(ar, ReserveE);
        MM_FIELD(ar, ReserveZahlen1);
        MM_FIELD(ar, ReserveZahlen2);
        MM_PFAD(ar, ButtonMerker1);
        MM_PFAD(ar, ButtonMerker2);
        MM_PFAD(ar, ButtonMerker3);
        MM_FIELD(ar, ExplorerModus);
        MM_PFAD(ar, WizardDesign);
        MM_PFAD(ar, LetztesAlbum);
        MM_FIELD(ar, Sprache);
        // The paths' whole forms, for a path that Windows-1252 cannot hold.
        reservelisteMitGanzenPfaden(ar, ReserveTexte1, "ReserveTexte1",
                                    {{&LetzterDateiOrdner, 0}, {&BildOrdner, 1}, {&ButtonMerker1, 2}, {&ButtonMerker2, 3},
                                     {&ButtonMerker3, 4}, {&WizardDesign, 5}, {&LetztesAlbum, 6}});
        MM_FIELD(ar, ReserveTexte2);
        MM_FIELD(ar, ReserveSchrift);
        MM_FIELD(ar, RasterBenutzen);
        MM_FIELD(ar, RasterZeigen);
    }
    bool operator==(const ProgrammOptionen &) const = default;
};

// The one options record of the run.
extern ProgrammOptionen Optionen;

// The path of the options file in the program folder.
QString optionenDatei();

// Reads the options file into `o` at start: the file is created empty when missing and read
// as far as it goes; a field it does not reach is zero, empty or not dimensioned. When the
// file cannot be opened or read, or holds an impossible array header, the fields read so
// far stay and the tool window gets its defaults (docked right, visible, not floating).
// In every case the start defaults follow (see ApplyStartDefaults). Never shows a message.
// Returns false when a read error occurred; a file that cannot be read at all (not a regular
// file, larger than any options file, no permission) gives its reason in *fehler.
bool leseOptionen(const QString &path, ProgrammOptionen &o, QString *fehler = nullptr);

// The picture browser's folder remembered from the last run is no start parameter: when it is no
// folder any more (deleted since, or written as '?' by an older version), it is forgotten, and
// the browser starts in its own last folder without a word, as with none.
void vergesseVerschwundenenBildordner(ProgrammOptionen &o);

// Steps, hint flags: SchrittV 600 and SchrittH 200 when 0; HinweisAus dimensioned 0..20
// (all false) unless it was dimensioned, in which case its element 0 is cleared.
void wendeStartwerteAn(ProgrammOptionen &o);

// Writes the whole record to the file; a failed write leaves the old file whole, is reported
// with the system's reason and returns false. A text other than a path that Windows-1252 cannot
// hold is asked about first; when the user declines, the file is left as it was and the result
// is false. Paths are kept whole and asked about never.
bool schreibeOptionen(const QString &path, const ProgrammOptionen &o);
