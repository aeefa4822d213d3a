/*
 * Keeps the one table that ties controls of the options dialog to fields of the album or program
 * record. A row holds the control's name, its kind, a pointer to the member, the range and a
 * default; lies and schreibe follow that pointer, so that the dialog needs no code of its own for
 * a plain setting. The table is built at the first call of Optionsbindungen and then only read,
 * and bindungFuer finds a single row by its control's name.
 */
#include "options/options_binding.h"

namespace {

using A = AlbumTyp;
using O = ProgrammOptionen;

std::vector<Optionsbindung> baueTabelle()
{
    // The helpers fill in the kind and leave the range at 0 to 0 where it has no meaning. A row
    // without a last argument has no default; for boxes and option buttons -1 means ticked or
    // selected.
    auto haken = [](const char *n, Optionsfeld f, std::optional<qint32> s = {}) {
        return Optionsbindung{QString::fromUtf8(n), Feldart::Haken, f, 0, 0, s};
    };
    auto option = [](const char *n, Optionsfeld f, std::optional<qint32> s = {}) {
        return Optionsbindung{QString::fromUtf8(n), Feldart::Option, f, 0, 0, s};
    };
    auto zahl = [](const char *n, Optionsfeld f, qint32 min, qint32 max, std::optional<qint32> s = {}) {
        return Optionsbindung{QString::fromUtf8(n), Feldart::Zahl, f, min, max, s};
    };
    auto text = [](const char *n, Optionsfeld f) { return Optionsbindung{QString::fromUtf8(n), Feldart::Text, f, 0, 0, {}}; };
    auto farbe = [](const char *n, Optionsfeld f, qint32 s) {
        return Optionsbindung{QString::fromUtf8(n), Feldart::Farbe, f, 0, 0, s};
    };
    // The order matters to the fill: the row of "PicFontColor5" also brings in the link colours,
    // "txtRelPfad" relies on "chkNurDateienOhneRelBezug" standing before it, and the language row
    // at the end fills the fonts.
    return {
        haken("chkLiveMove", &O::LiveMove),
        haken("chkLadenVerkleinert", &A::LadenVerkleinert, -1),
        haken("chkBildereinfuegenNameunten", &A::NameUnten),
        option("optBilderEinfuegenWieAnsicht", &A::optWieAnsicht, -1),
        zahl("txtBildereinfuegenAbstandX", &A::EinfAbstandX, 0, 4096, 9),
        zahl("txtBildereinfuegenAbstandY", &A::EinfAbstandY, 0, 4096, 9),
        zahl("txtBildereinfuegenBildBreite", &A::EinfBreite, 0, 4096, 500),
        zahl("txtBildereinfuegenBildHoehe", &A::EinfHoehe, 0, 4096, 300),
        zahl("txtBildereinfuegenReihen", &A::EinfSpalten, 0, 100, 3),
        haken("chkOriginalgroesse", &A::EinfOriginalgroesse),
        // Page pixels are 16-bit.
        zahl("txtBildereinfuegenMaxBreite", &A::EinfMaxBreite, 1, 32767, 800),
        option("optBilderEinfuegenInReihen", &A::optInReihen),
        option("optBilderEinfuegenMaxBreite", &A::optMaxBreite),
        haken("chkHTMLverkleinern", &A::HTMLverkleinern, -1),
        haken("chkLinkAufVerkleinertesBildHTML", &A::LinkAufVerkleinertes),
        zahl("txtHTMLjpegQualitaet", &A::HtmlJpegQualitaet, 1, 100, 90),
        zahl("txtHTMLmailJpegQualitaet", &A::MailJpegQualitaet, 1, 100, 65),
        zahl("txtBildindexJpegQualitaet", &A::IndexJpegQualitaet, 1, 100, 90),
        haken("chkStandardMailoeffnen", &A::StandardMailOeffnen),
        text("txtHTMLMailDateiIgnorEnd", &A::MailIgnorEndungen),
        zahl("txtHTMLMailDateiIgnorSize", &A::MailIgnorGroesse, 0, 10000000),
        haken("chkVollbildImNeuemFenster", &A::VollbildNeuesFenster),
        haken("chkSeitenverhaeltnis", &A::EinfSeitenverhaeltnis, -1),
        haken("chkMemoryBeimStart", &O::SpeicherBeimStart),
        haken("chkStartFensterNichtMehr", &O::StartfensterAus),
        haken("chkNurDateienOhneRelBezug", &A::NurDateienOhneRelBezug, -1),
        text("txtRelPfad", &A::RelPfad),
        zahl("txtBildindexBreite", &A::IndexBreite, 0, 4096, 100),
        zahl("txtBildindexHoehe", &A::IndexHoehe, 0, 4096, 100),
        zahl("txtBildIndexSpalten", &A::IndexSpalten, 0, 100, 5),
        farbe("PicFontColor5", &A::MenueHintergrund, 0xA00000),
        farbe("PicFontColor6", &A::MenueText, 0xFFFF),
        farbe("PicFontColor7", &A::MenueHover, 0xFFFFFF),
        haken("chkGridShow", &O::RasterZeigen),
        haken("chkGridUse", &O::RasterBenutzen),
        zahl("txtGridBreite", &O::RasterBreite, 0, 1024),
        zahl("txtGridHoehe", &O::RasterHoehe, 0, 1024),
        Optionsbindung{QStringLiteral("optLanguageEnglish"), Feldart::Sprache, &O::Sprache, 0, 0, {}},
    };
}

// Joins several lambdas into one object with an overload for each. std::visit picks the one whose
// parameter is exactly the member pointer held, so a new alternative in Optionsfeld does not
// compile until both visits below handle it.
template <class... F>
struct Besucher : F... {
    using F::operator()...;
};

} // namespace

bool Optionsbindung::imAlbum() const
{
    // The first three alternatives of Optionsfeld belong to AlbumTyp: index 2 is its QString,
    // index 3 already the qint16 of ProgrammOptionen. Changing the order or number of the
    // alternatives means changing this limit.
    return Feld.index() < 3;
}

QVariant Optionsbindung::lies(const AlbumTyp &A, const ProgrammOptionen &O) const
{
    // The parameters A and O hide the type aliases of the same letters here, hence the full type
    // names in the lambdas. 16-bit fields are widened, so a number reaches the caller as a 32-bit
    // one in both cases.
    return std::visit(Besucher{
                          [&](qint16 AlbumTyp::*f) { return QVariant(qint32(A.*f)); },
                          [&](qint32 AlbumTyp::*f) { return QVariant(A.*f); },
                          [&](QString AlbumTyp::*f) { return QVariant(A.*f); },
                          [&](qint16 ProgrammOptionen::*f) { return QVariant(qint32(O.*f)); },
                          [&](qint32 ProgrammOptionen::*f) { return QVariant(O.*f); },
                          [&](QString ProgrammOptionen::*f) { return QVariant(O.*f); },
                      },
                      Feld);
}

// Stores without looking at Min and Max; the caller has to bring a number into range first. A
// 16-bit field takes the value cut to 16 bits, so a Max above 32767 would not fit such a field.
// Text that is no number is stored as 0 in a number field.
void Optionsbindung::schreibe(AlbumTyp &A, ProgrammOptionen &O, const QVariant &Wert) const
{
    std::visit(Besucher{
                   [&](qint16 AlbumTyp::*f) { A.*f = qint16(Wert.toInt()); },
                   [&](qint32 AlbumTyp::*f) { A.*f = Wert.toInt(); },
                   [&](QString AlbumTyp::*f) { A.*f = Wert.toString(); },
                   [&](qint16 ProgrammOptionen::*f) { O.*f = qint16(Wert.toInt()); },
                   [&](qint32 ProgrammOptionen::*f) { O.*f = Wert.toInt(); },
                   [&](QString ProgrammOptionen::*f) { O.*f = Wert.toString(); },
               },
               Feld);
}

const std::vector<Optionsbindung> &Optionsbindungen()
{
    // Built once and never changed afterwards, so references to the table and the pointers from
    // bindungFuer stay valid while the program runs.
    static const std::vector<Optionsbindung> tabelle = baueTabelle();
    return tabelle;
}

const Optionsbindung *bindungFuer(const QString &Steuerelement)
{
    // Compares whole names with their letter case and takes the first match, so a control's name
    // should occur in one row only.
    for (const Optionsbindung &b : Optionsbindungen())
        if (b.Steuerelement == Steuerelement)
            return &b;
    return nullptr;
}

bool istRasterOderSprache(const QString &Steuerelement)
{
    // The two prefixes cover the four grid rows. The German language button has no row of its own
    // and is not recognised here.
    return Steuerelement.startsWith(QLatin1String("chkGrid")) || Steuerelement.startsWith(QLatin1String("txtGrid"))
        || Steuerelement == QLatin1String("optLanguageEnglish");
}
