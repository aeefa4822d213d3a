#pragma once
// The records of the album document: the album with its page list and text formats, the
// file header, the page with its navigation part, and the element records of a page.
// Each record lists its fields once (fields(ar)); the record encoding of platform/record_io.h
// writes them in that order with nothing between them, so the order here is the file layout.

#include "platform/record_io.h"
#include "base/font_format.h"

#include <QString>

#include <array>
#include <initializer_list>
#include <optional>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// The reserve block that ends most element records. Reserved fields are never read or set by
// the program; they are kept, copied and written so that the layout on disk never changes.
// Some records give the first strings a name and a use (see the accessors of each record).

// The reserve block without its closing font (it ends the search-box record).
struct ReserveTexteBlock {
    DynArray<qint32> ReserveZahlen1;
    DynArray<qint32> ReserveZahlen2;
    QString ReserveText1;
    QString ReserveText2;
    QString ReserveText3;
    QString ReserveText4;
    QString ReserveText5;
    QString ReserveText6;
    QString ReserveText7;
    DynArray<QString> ReserveTexte1;
    DynArray<QString> ReserveTexte2;

    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, ReserveZahlen1);
        MM_FIELD(ar, ReserveZahlen2);
        MM_FIELD(ar, ReserveText1);
        MM_FIELD(ar, ReserveText2);
        MM_FIELD(ar, ReserveText3);
        MM_FIELD(ar, ReserveText4);
        MM_FIELD(ar, ReserveText5);
        MM_FIELD(ar, ReserveText6);
        MM_FIELD(ar, ReserveText7);
        MM_FIELD(ar, ReserveTexte1);
        MM_FIELD(ar, ReserveTexte2);
    }
    bool operator==(const ReserveTexteBlock &) const = default;
};

// The whole reserve block.
struct ReserveBlock : ReserveTexteBlock {
    SchriftFormat ReserveSchrift;

    template <class Ar>
    void fields(Ar &ar)
    {
        ReserveTexteBlock::fields(ar);
        MM_FIELD(ar, ReserveSchrift);
    }
    bool operator==(const ReserveBlock &) const = default;
};

// ---------------------------------------------------------------------------------------------
// Paths kept whole. A record holds its texts in Windows-1252; a path the code page cannot hold
// (a picture named in Greek or Cyrillic letters) is written in its field as the code page makes
// it, so that older readers see what they always saw, and whole (recordpfad) in a reserved text
// of the record, from which reading puts it back. In memory the field holds the whole path and
// the reserved text stays as the file had it otherwise. The encoding check passes such a field
// over: nothing of it is lost.

// One path of a record and the reserved text that carries it whole.
struct GanzerPfad {
    QString *Pfad;
    QString ReserveTexteBlock::*Ablage;
};

// The reserved texts of a record with a reserve block, or of the block itself.
template <class T>
ReserveTexteBlock &reserveTexte(T &Teil)
{
    if constexpr (std::is_base_of_v<ReserveTexteBlock, T>)
        return Teil;
    else
        return Teil.Reserveblock;
}

// Hands the nested record Teil, named Name, to the archive; a writer is given a copy whose
// reserve block carries the whole forms of the paths Pfade that need one.
template <class Ar, class T>
void mitGanzenPfaden(Ar &ar, T &Teil, const char *Name, std::initializer_list<GanzerPfad> Pfade)
{
    if constexpr (std::is_same_v<Ar, RecordWriter>) {
        std::optional<T> mit;
        for (const GanzerPfad &p : Pfade) {
            if (QString ganz = recordpfad::ganzeForm(*p.Pfad); !ganz.isEmpty()) {
                if (!mit)
                    mit = Teil;
                reserveTexte(*mit).*p.Ablage = std::move(ganz);
            }
        }
        recordField(ar, mit ? *mit : Teil, Name);
    } else {
        recordField(ar, Teil, Name);
    }
}

// After a reader has read the paths Pfade and the nested record Teil: each path back from its
// whole form (when the form belongs to the path the field holds); a whole form, used or not,
// leaves its reserved text empty.
template <class Ar, class T>
void holeGanzePfade(Ar &, T &Teil, std::initializer_list<GanzerPfad> Pfade)
{
    if constexpr (std::is_same_v<Ar, RecordReader>) {
        for (const GanzerPfad &p : Pfade) {
            QString &ablage = reserveTexte(Teil).*p.Ablage;
            if (!recordpfad::istGanzeForm(ablage))
                continue;
            if (const QString ganz = recordpfad::ausGanzerForm(ablage, *p.Pfad); !ganz.isEmpty())
                *p.Pfad = ganz;
            ablage.clear();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Album

// The album's fonts and link colours.
struct TextFormate {
    QString ReserveText1;
    QString ReserveText2;
    SchriftFormat Ueberschrift; // headings of the generated pages
    SchriftFormat Text;         // normal text, names under inserted pictures
    qint16 ReserveZahl = 0;
    qint16 LinkformatAktiv = 0; // flag: the link colours go into the pages' HTML
    SchriftFormat Link;         // only Farbe is used
    SchriftFormat LinkBesucht;  // only Farbe is used
    SchriftFormat LinkAktiv;    // only Farbe is used

    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, ReserveText1);
        MM_FIELD(ar, ReserveText2);
        MM_FIELD(ar, Ueberschrift);
        MM_FIELD(ar, Text);
        MM_FIELD(ar, ReserveZahl);
        MM_FIELD(ar, LinkformatAktiv);
        MM_FIELD(ar, Link);
        MM_FIELD(ar, LinkBesucht);
        MM_FIELD(ar, LinkAktiv);
    }
    bool operator==(const TextFormate &) const = default;
};

// One entry of the album's page list.
struct Seiteneintrag {
    QString Name;        // window caption, explorer node, base name of the page's HTML file
    QString Datei;       // page file name with ".apg"; empty until first saved
    QString Verzeichnis; // folder of the page file, ending with '/'; empty until first saved
    qint16 Fensterindex = 0; // page slot while the page is open, else 0

    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, Name);
        MM_FIELD(ar, Datei);
        MM_FIELD(ar, Verzeichnis);
        MM_FIELD(ar, Fensterindex);
    }
    bool operator==(const Seiteneintrag &) const = default;
};

// The header record before the data record of album, page and template files.
struct Dateikopf {
    QString Kennung; // kind and version line; the only field readers test
    QString Kontakt; // the maker's contact line; written, never read

    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, Kennung);
        MM_FIELD(ar, Kontakt);
    }
    bool operator==(const Dateikopf &) const = default;
};

// ---------------------------------------------------------------------------------------------
// Page and elements (positions and sizes in page pixels)

// The navigation part of a page.
struct NavigationTyp {
    QString ButtonZurueck; // picture of the button to the previous page
    QString ButtonInhalt;  // picture of the button to the contents page
    QString ButtonVor;     // picture of the button to the next page
    qint32 Weiterschaltzeit = 0; // seconds until the page moves on; 0 never, negative backwards
    qint32 Reserve1 = 0;
    qint32 Reserve2 = 0;
    qint32 Reserve3 = 0;
    qint32 Reserve4 = 0;
    qint32 Reserve5 = 0;
    qint32 Reserve6 = 0;
    ReserveBlock Reserveblock;

    // The frame string given to pictures inserted on this page in one go.
    QString &Rahmenvorgabe() { return Reserveblock.ReserveText1; }
    const QString &Rahmenvorgabe() const { return Reserveblock.ReserveText1; }

    // The button pictures kept whole in ReserveText2 to ReserveText4 (the page's background and
    // music in ReserveText5 and ReserveText6, see SeiteTyp).
    template <class Ar>
    void fields(Ar &ar)
    {
        MM_PFAD(ar, ButtonZurueck);
        MM_PFAD(ar, ButtonInhalt);
        MM_PFAD(ar, ButtonVor);
        MM_FIELD(ar, Weiterschaltzeit);
        MM_FIELD(ar, Reserve1);
        MM_FIELD(ar, Reserve2);
        MM_FIELD(ar, Reserve3);
        MM_FIELD(ar, Reserve4);
        MM_FIELD(ar, Reserve5);
        MM_FIELD(ar, Reserve6);
        const auto pfade = {GanzerPfad{&ButtonZurueck, &ReserveTexteBlock::ReserveText2},
                            GanzerPfad{&ButtonInhalt, &ReserveTexteBlock::ReserveText3},
                            GanzerPfad{&ButtonVor, &ReserveTexteBlock::ReserveText4}};
        mitGanzenPfaden(ar, Reserveblock, "Reserveblock", pfade);
        holeGanzePfade(ar, Reserveblock, pfade);
    }
    bool operator==(const NavigationTyp &) const = default;
};

// A picture element.
struct BildTyp {
    qint16 Top = 0;
    qint16 Left = 0;
    qint16 Width = 0;
    qint16 Height = 0;
    QString Datei;
    qint16 Frei = 0; // flag: deleted, record free for the next picture of this page
    qint16 Reserve1 = 0;
    qint16 Reserve2 = 0;
    qint16 Reserve3 = 0;
    QString Link; // "<inhalt>", "<vor>", "<zurück>", "<vollbild>", a page name, a file or a URL
    qint16 Proportional = 0; // flag: resizing keeps the aspect ratio
    qint16 OriginalBreite = 0;
    qint16 OriginalHoehe = 0;
    qint32 Originalgroesse = 0; // flag (-1/0) in a Long: shown at its natural size
    qint32 Ebene = 0;           // stacking position: index into the page's Ebenen
    qint32 DarstellBreite = 0;
    qint32 DarstellHoehe = 0;
    qint32 LinkZiel = 0; // 0 same frame, 1 whole browser window, 2 new window
    qint32 Reserve4 = 0;
    qint32 Reserve5 = 0;
    ReserveBlock Reserveblock;

    QString &Rahmenstring() { return Reserveblock.ReserveText1; }
    const QString &Rahmenstring() const { return Reserveblock.ReserveText1; }
    QString &Effektstring() { return Reserveblock.ReserveText2; }
    const QString &Effektstring() const { return Reserveblock.ReserveText2; }

    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, Top);
        MM_FIELD(ar, Left);
        MM_FIELD(ar, Width);
        MM_FIELD(ar, Height);
        MM_PFAD(ar, Datei);
        MM_FIELD(ar, Frei);
        MM_FIELD(ar, Reserve1);
        MM_FIELD(ar, Reserve2);
        MM_FIELD(ar, Reserve3);
        MM_PFAD(ar, Link);
        MM_FIELD(ar, Proportional);
        MM_FIELD(ar, OriginalBreite);
        MM_FIELD(ar, OriginalHoehe);
        MM_FIELD(ar, Originalgroesse);
        MM_FIELD(ar, Ebene);
        MM_FIELD(ar, DarstellBreite);
        MM_FIELD(ar, DarstellHoehe);
        MM_FIELD(ar, LinkZiel);
        MM_FIELD(ar, Reserve4);
        MM_FIELD(ar, Reserve5);
        // The file kept whole in ReserveText3, the link (a file, perhaps) in ReserveText4.
        const auto pfade = {GanzerPfad{&Datei, &ReserveTexteBlock::ReserveText3},
                            GanzerPfad{&Link, &ReserveTexteBlock::ReserveText4}};
        mitGanzenPfaden(ar, Reserveblock, "Reserveblock", pfade);
        holeGanzePfade(ar, Reserveblock, pfade);
    }
    bool operator==(const BildTyp &) const = default;
};

// The fields that a text and a search box share, up to the reserve block.
#define MM_TEXT_FIELDS_VOR_RESERVE(ar, LINKFELD) \
    MM_FIELD(ar, Top);                   \
    MM_FIELD(ar, Left);                  \
    MM_FIELD(ar, Width);                 \
    MM_FIELD(ar, Height);                \
    MM_FIELD(ar, Text);                  \
    MM_FIELD(ar, Frei);                  \
    MM_FIELD(ar, Reserve1);              \
    MM_FIELD(ar, Reserve2);              \
    MM_FIELD(ar, Reserve3);              \
    MM_FIELD(ar, Schrift);               \
    LINKFELD(ar, Link);                  \
    MM_FIELD(ar, Ebene);                 \
    MM_FIELD(ar, Groessenverhalten);     \
    MM_FIELD(ar, UmbruchImWort);         \
    MM_FIELD(ar, LinkZiel);              \
    MM_FIELD(ar, Tagestipp);             \
    MM_FIELD(ar, Reserve4);              \
    MM_FIELD(ar, Reserve5)

// A text element.
struct TextTyp {
    qint16 Top = 0;
    qint16 Left = 0;
    qint16 Width = 0;
    qint16 Height = 0;
    QString Text;
    qint16 Frei = 0; // flag: deleted, record free for the next text of this page
    qint16 Reserve1 = 0;
    qint16 Reserve2 = 0;
    qint16 Reserve3 = 0;
    SchriftFormat Schrift;
    QString Link;
    qint32 Ebene = 0;
    qint32 Groessenverhalten = 0; // 0 font kept, 1 font size follows the box, 2 wrapped to the box
    qint32 UmbruchImWort = 0;     // 1: wrapping may break inside a word
    qint32 LinkZiel = 0;
    qint32 Tagestipp = 0; // text of the day: 0 off, 1 one line, 2 wrapped
    qint32 Reserve4 = 0;
    qint32 Reserve5 = 0;
    ReserveBlock Reserveblock;

    // The text as shown, with the line breaks of the wrapping.
    QString &Anzeigetext() { return Reserveblock.ReserveText1; }
    const QString &Anzeigetext() const { return Reserveblock.ReserveText1; }
    // The texts of the day separated by ";", one per day of the month from the 1st on.
    QString &Tippliste() { return Reserveblock.ReserveText2; }
    const QString &Tippliste() const { return Reserveblock.ReserveText2; }

    // The link (a file, perhaps) kept whole in ReserveText3.
    template <class Ar>
    void fields(Ar &ar)
    {
        MM_TEXT_FIELDS_VOR_RESERVE(ar, MM_PFAD);
        const auto pfade = {GanzerPfad{&Link, &ReserveTexteBlock::ReserveText3}};
        mitGanzenPfaden(ar, Reserveblock, "Reserveblock", pfade);
        holeGanzePfade(ar, Reserveblock, pfade);
    }
    bool operator==(const TextTyp &) const = default;
};

// A search-box element: the fields of a text with the reserve block cut before its font.
// A search box uses only Top, Left, Width, Height, Frei and Ebene; the rest is kept.
struct SuchmaschineTyp {
    qint16 Top = 0;
    qint16 Left = 0;
    qint16 Width = 0;
    qint16 Height = 0;
    QString Text;
    qint16 Frei = 0;
    qint16 Reserve1 = 0;
    qint16 Reserve2 = 0;
    qint16 Reserve3 = 0;
    SchriftFormat Schrift;
    QString Link;
    qint32 Ebene = 0;
    qint32 Groessenverhalten = 0;
    qint32 UmbruchImWort = 0;
    qint32 LinkZiel = 0;
    qint32 Tagestipp = 0;
    qint32 Reserve4 = 0;
    qint32 Reserve5 = 0;
    ReserveTexteBlock Reserveblock;

    template <class Ar>
    void fields(Ar &ar)
    {
        MM_TEXT_FIELDS_VOR_RESERVE(ar, MM_FIELD);
        MM_FIELD(ar, Reserveblock);
    }
    bool operator==(const SuchmaschineTyp &) const = default;
};

#undef MM_TEXT_FIELDS_VOR_RESERVE

// One picture of a panorama element with its hotspots (hotspot n = 1..9 uses element n - 1).
struct PanoramaBildTyp {
    QString Bilddatei;
    QString AltBild;
    std::array<qint16, 11> KoordinateA{};
    std::array<qint16, 11> KoordinateB{};
    std::array<qint16, 11> KoordinateC{};
    std::array<qint16, 11> KoordinateD{};
    std::array<qint16, 11> HotspotZiel{}; // number of the picture a hotspot leads to
    qint16 X360 = 0;                      // flag: wraps around through 360 degrees
    qint16 ReserveZahl = 0;
    QString Zoomstart; // "Full", "Min" or a number
    qint32 Viewerwert1 = 0;
    qint32 Viewerwert2 = 0;
    qint32 Viewerwert3 = 0;
    qint32 Viewerwert4 = 0;
    qint32 Reserve1 = 0;
    qint32 Reserve2 = 0;
    qint32 Reserve3 = 0;
    qint32 Reserve4 = 0;
    qint32 Reserve5 = 0;
    qint32 Reserve6 = 0;
    qint32 Reserve7 = 0;
    ReserveBlock Reserveblock;

    // The picture file kept whole in ReserveText1.
    template <class Ar>
    void fields(Ar &ar)
    {
        MM_PFAD(ar, Bilddatei);
        MM_FIELD(ar, AltBild);
        MM_FIELD(ar, KoordinateA);
        MM_FIELD(ar, KoordinateB);
        MM_FIELD(ar, KoordinateC);
        MM_FIELD(ar, KoordinateD);
        MM_FIELD(ar, HotspotZiel);
        MM_FIELD(ar, X360);
        MM_FIELD(ar, ReserveZahl);
        MM_FIELD(ar, Zoomstart);
        MM_FIELD(ar, Viewerwert1);
        MM_FIELD(ar, Viewerwert2);
        MM_FIELD(ar, Viewerwert3);
        MM_FIELD(ar, Viewerwert4);
        MM_FIELD(ar, Reserve1);
        MM_FIELD(ar, Reserve2);
        MM_FIELD(ar, Reserve3);
        MM_FIELD(ar, Reserve4);
        MM_FIELD(ar, Reserve5);
        MM_FIELD(ar, Reserve6);
        MM_FIELD(ar, Reserve7);
        const auto pfade = {GanzerPfad{&Bilddatei, &ReserveTexteBlock::ReserveText1}};
        mitGanzenPfaden(ar, Reserveblock, "Reserveblock", pfade);
        holeGanzePfade(ar, Reserveblock, pfade);
    }
    bool operator==(const PanoramaBildTyp &) const = default;
};

// A panorama element: always 21 pictures on disk, used or not.
struct PanoramaTyp {
    static constexpr int kBilder = 21;

    qint16 Top = 0;
    qint16 Left = 0;
    qint16 Width = 0;
    qint16 Height = 0;
    qint16 Frei = 0; // flag: deleted, record free for the next panorama of this page
    qint16 Reserve1 = 0;
    qint16 Reserve2 = 0;
    qint16 Reserve3 = 0;
    qint16 BildAnzahl = 0;
    qint16 BildIndex = 0;
    std::array<PanoramaBildTyp, kBilder> Bilder{};
    qint16 Reserve4 = 0;
    qint32 Ebene = 0;
    qint32 Reserve5 = 0;
    qint32 Reserve6 = 0;
    qint32 Reserve7 = 0;
    qint32 Reserve8 = 0;
    qint32 Reserve9 = 0;
    qint32 Reserve10 = 0;
    ReserveBlock Reserveblock;

    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, Top);
        MM_FIELD(ar, Left);
        MM_FIELD(ar, Width);
        MM_FIELD(ar, Height);
        MM_FIELD(ar, Frei);
        MM_FIELD(ar, Reserve1);
        MM_FIELD(ar, Reserve2);
        MM_FIELD(ar, Reserve3);
        MM_FIELD(ar, BildAnzahl);
        MM_FIELD(ar, BildIndex);
        MM_FIELD(ar, Bilder);
        MM_FIELD(ar, Reserve4);
        MM_FIELD(ar, Ebene);
        MM_FIELD(ar, Reserve5);
        MM_FIELD(ar, Reserve6);
        MM_FIELD(ar, Reserve7);
        MM_FIELD(ar, Reserve8);
        MM_FIELD(ar, Reserve9);
        MM_FIELD(ar, Reserve10);
        MM_FIELD(ar, Reserveblock);
    }
    bool operator==(const PanoramaTyp &) const = default;
};

// One entry of a page's stacking list: entry k is the element at stacking position k.
struct EbenenEintrag {
    qint32 Index = 0; // index of the element in the array of its kind
    QString Art;      // "bild", "text", "panorama" or "suchmaschine"

    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, Index);
        MM_FIELD(ar, Art);
    }
    bool operator==(const EbenenEintrag &) const = default;
};

// One page. Element 0 of every element array is a placeholder that no control shows.
struct SeiteTyp {
    QString Hintergrund;          // tiled background picture; a bare name lies in the program folder
    qint32 Hintergrundfarbe = 0;  // &HBBGGRR, shown when the picture file is missing
    NavigationTyp Navigation;
    DynArray<PanoramaTyp> Panoramen;
    DynArray<BildTyp> Bilder;
    DynArray<TextTyp> Texte;
    QString Musik; // ".mid" or ".wav"; empty for none
    DynArray<EbenenEintrag> Ebenen;
    DynArray<SuchmaschineTyp> Suchmaschinen;
    QString Titel;
    QString Beschreibung;

    // The background and the music kept whole in the navigation's reserve block.
    template <class Ar>
    void fields(Ar &ar)
    {
        const auto pfade = {GanzerPfad{&Hintergrund, &ReserveTexteBlock::ReserveText5},
                            GanzerPfad{&Musik, &ReserveTexteBlock::ReserveText6}};
        MM_PFAD(ar, Hintergrund);
        MM_FIELD(ar, Hintergrundfarbe);
        mitGanzenPfaden(ar, Navigation, "Navigation", pfade);
        MM_FIELD(ar, Panoramen);
        MM_FIELD(ar, Bilder);
        MM_FIELD(ar, Texte);
        MM_PFAD(ar, Musik);
        holeGanzePfade(ar, Navigation, pfade);
        MM_FIELD(ar, Ebenen);
        MM_FIELD(ar, Suchmaschinen);
        MM_FIELD(ar, Titel);
        MM_FIELD(ar, Beschreibung);
    }
    bool operator==(const SeiteTyp &) const = default;
};

// The former page layout: the first seven fields of SeiteTyp.
struct SeiteAltTyp {
    QString Hintergrund;
    qint32 Hintergrundfarbe = 0;
    NavigationTyp Navigation;
    DynArray<PanoramaTyp> Panoramen;
    DynArray<BildTyp> Bilder;
    DynArray<TextTyp> Texte;
    QString Musik;

    template <class Ar>
    void fields(Ar &ar)
    {
        const auto pfade = {GanzerPfad{&Hintergrund, &ReserveTexteBlock::ReserveText5},
                            GanzerPfad{&Musik, &ReserveTexteBlock::ReserveText6}};
        MM_PFAD(ar, Hintergrund);
        MM_FIELD(ar, Hintergrundfarbe);
        mitGanzenPfaden(ar, Navigation, "Navigation", pfade);
        MM_FIELD(ar, Panoramen);
        MM_FIELD(ar, Bilder);
        MM_FIELD(ar, Texte);
        MM_PFAD(ar, Musik);
        holeGanzePfade(ar, Navigation, pfade);
    }
    bool operator==(const SeiteAltTyp &) const = default;
};

// The state of one page slot; kept only in memory.
struct SeitenStatus {
    qint16 Frei = 0;      // flag: -1 the slot is free, 0 it holds an open page
    qint16 Geaendert = 0; // flag: the page changed since its page file was written
    qint32 Reserve = 0;
    bool operator==(const SeitenStatus &) const = default;
};

// ---------------------------------------------------------------------------------------------
// The album record. Flags hold -1 or 0, colours are &HBBGGRR.

struct AlbumTyp {
    QString Name;                  // main window caption, root of the album explorer
    DynArray<Seiteneintrag> Seiten; // page i is element i; element 0 is a placeholder
    qint16 Seitenanzahl = 0;
    qint16 Geaendert = 0;          // the record or its page list changed since the file was written
    QString Verzeichnis;           // folder of the album file, ending with '/'
    QString Datei;                 // album file name with ".apr"; empty while never saved
    ::TextFormate TextFormate;
    SeiteTyp Seitenvorlage;   // every new page starts as a copy of it
    SeiteTyp Umschlagvorlage; // cover template for the generated covers
    qint16 NurDateienOhneRelBezug = 0;
    QString RelPfad;
    qint32 IndexBreite = 0;
    qint32 IndexHoehe = 0;
    qint32 IndexSpalten = 0;
    QString HtmlZiel;
    qint32 EinfHoehe = 0;
    qint32 EinfBreite = 0;
    qint32 EinfOriginalgroesse = 0; // flag in a Long
    qint32 EinfAbstandX = 0;
    qint32 EinfAbstandY = 0;
    qint32 EinfSpalten = 0;
    qint16 optWieAnsicht = 0;
    qint16 NameUnten = 0;
    qint16 optInReihen = 0;
    qint16 optMaxBreite = 0;
    qint32 EinfMaxBreite = 0;
    qint16 LadenVerkleinert = 0;
    qint16 HTMLverkleinern = 0;
    qint16 VollbildNeuesFenster = 0;
    qint16 EinfSeitenverhaeltnis = 0;
    qint16 LinkAufVerkleinertes = 0;
    qint32 HtmlJpegQualitaet = 0;
    qint32 MailJpegQualitaet = 0;
    qint16 StandardMailOeffnen = 0;
    qint32 IndexJpegQualitaet = 0;
    QString MailIgnorEndungen; // endings separated by ";"
    qint32 MailIgnorGroesse = 0; // KB
    QString AlbumBildOrdner;
    QString ReserveText;
    QString MailZiel;
    qint32 MenueHintergrund = 0;
    qint32 MenueText = 0;
    qint32 MenueHover = 0;

    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, Name);
        MM_FIELD(ar, Seiten);
        MM_FIELD(ar, Seitenanzahl);
        MM_FIELD(ar, Geaendert);
        MM_FIELD(ar, Verzeichnis);
        MM_FIELD(ar, Datei);
        MM_FIELD(ar, TextFormate);
        MM_FIELD(ar, Seitenvorlage);
        MM_FIELD(ar, Umschlagvorlage);
        MM_FIELD(ar, NurDateienOhneRelBezug);
        MM_FIELD(ar, RelPfad);
        MM_FIELD(ar, IndexBreite);
        MM_FIELD(ar, IndexHoehe);
        MM_FIELD(ar, IndexSpalten);
        MM_FIELD(ar, HtmlZiel);
        MM_FIELD(ar, EinfHoehe);
        MM_FIELD(ar, EinfBreite);
        MM_FIELD(ar, EinfOriginalgroesse);
        MM_FIELD(ar, EinfAbstandX);
        MM_FIELD(ar, EinfAbstandY);
        MM_FIELD(ar, EinfSpalten);
        MM_FIELD(ar, optWieAnsicht);
        MM_FIELD(ar, NameUnten);
        MM_FIELD(ar, optInReihen);
        MM_FIELD(ar, optMaxBreite);
        MM_FIELD(ar, EinfMaxBreite);
        MM_FIELD(ar, LadenVerkleinert);
        MM_FIELD(ar, HTMLverkleinern);
        MM_FIELD(ar, VollbildNeuesFenster);
        MM_FIELD(ar, EinfSeitenverhaeltnis);
        MM_FIELD(ar, LinkAufVerkleinertes);
        MM_FIELD(ar, HtmlJpegQualitaet);
        MM_FIELD(ar, MailJpegQualitaet);
        MM_FIELD(ar, StandardMailOeffnen);
        MM_FIELD(ar, IndexJpegQualitaet);
        MM_FIELD(ar, MailIgnorEndungen);
        MM_FIELD(ar, MailIgnorGroesse);
        MM_FIELD(ar, AlbumBildOrdner);
        MM_FIELD(ar, ReserveText);
        MM_FIELD(ar, MailZiel);
        MM_FIELD(ar, MenueHintergrund);
        MM_FIELD(ar, MenueText);
        MM_FIELD(ar, MenueHover);
    }
    bool operator==(const AlbumTyp &) const = default;
};
