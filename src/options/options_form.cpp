/*
 * Holds the state and behaviour of the options dialog without any widget: controls are entries
 * found by name, and each reported change goes out through beiAenderung. fuelle brings the stored
 * settings into the entries; the setters then change them and run the rules that enable other
 * controls, update the font preview and switch on the apply button. Text formats are edited in the
 * working copy ArbeitsFormate, while the other settings stay in their entries. uebernehmen writes
 * both back and passes on what open windows have to show. ImLaden marks the fill, during which
 * some rules must hold still.
 */
#include "options/options_form.h"

#include "album/album_model.h"
#include "base/colour_choice.h"
#include "base/font_names.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "options/options_services.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// The name under which a change of the apply button is reported. Its state lives in m_uebernehmen,
// not among the entries.
const QString kUebernehmen = QStringLiteral("cmdOK");

// The option buttons for arranging inserted pictures, of which one is selected at a time.
// setzeOption treats an option button that is not in sprachen() as a member of this group.
const QStringList &arrangement()
{
    static const QStringList n = {QStringLiteral("optBilderEinfuegenWieAnsicht"), QStringLiteral("optBilderEinfuegenInReihen"),
                                  QStringLiteral("optBilderEinfuegenMaxBreite")};
    return n;
}

const QStringList &sprachen()
{
    // The names are keys and must be spelled as they stand here, "optLaguageGerman" included.
    static const QStringList n = {QStringLiteral("optLaguageGerman"), QStringLiteral("optLanguageEnglish")};
    return n;
}

QString nr(const char *Name, int i)
{
    return QLatin1String(Name) + QString::number(i);
}

// The frame index of a font control ("ChkFett1" -> 1), or -1.
int schriftrahmen(const QString &Name)
{
    static const QStringList stamm = {QStringLiteral("ChkFett"), QStringLiteral("ChkKursiv"), QStringLiteral("chkUnterstrichen")};
    // The length test admits exactly one character after the stem: "ChkFett1" gives 1, while
    // "ChkFett10" and "ChkFett2" give -1.
    for (const QString &s : stamm)
        if (Name.size() == s.size() + 1 && Name.startsWith(s) && (Name.back() == QLatin1Char('0') || Name.back() == QLatin1Char('1')))
            return Name.back().digitValue();
    return -1;
}

} // namespace

// Ascending order is required: fuelleSchriften looks for the place of an additional size by
// walking up the list.
const QList<int> &Schriftgroessen()
{
    static const QList<int> g = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return g;
}

// Takes the kB number of the MemTotal line and turns it into MB: 2048 kB give 2, and 2560 kB are
// 2.5 and also give 2, the even neighbour. Without such a line the result is 0.
qint32 gesamtspeicherMB(const QByteArray &Meminfo)
{
    // With the multiline option "^" matches at the start of each line, so the entry is found
    // wherever it stands.
    static const QRegularExpression re(QStringLiteral("^MemTotal:\\s*(\\d+)\\s*kB"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(Meminfo));
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double kb = m.captured(1).toDouble(&ok);
    if (!ok)
        return 0;
    const double mb = std::nearbyint(kb / 1024.0); // the default rounding: halves to even
    // Capped before the cast, because converting a double beyond the range of the integer is
    // undefined.
    return mb > 2147483647.0 ? 2147483647 : qint32(mb);
}

// Creates the entries first and then sets their starting texts directly, so no rules run and
// nothing is reported. An entry must exist before st() is used on it here; otherwise it would get
// the default kind instead of its own.
Optionsformular::Optionsformular()
{
    for (const Optionsbindung &b : Optionsbindungen()) {
        // The single language row stands for two buttons, which are created after the loop as
        // ordinary option buttons.
        if (b.Art == Feldart::Sprache)
            continue;
        neu(b.Steuerelement, b.Art);
        Optionssteuerung &s = st(b.Steuerelement);
        s.Min = b.Min;
        s.Max = b.Max;
    }
    for (const QString &n : sprachen())
        neu(n, Feldart::Option);
    for (const char *n : {"txtBildereinfuegenAbstandX", "txtBildereinfuegenAbstandY", "txtBildereinfuegenReihen", "txtBildIndexSpalten"})
        st(QLatin1String(n)).Text = QStringLiteral("5");
    for (const char *n : {"txtBildereinfuegenBildBreite", "txtBildereinfuegenBildHoehe", "txtBildindexBreite", "txtBildindexHoehe",
                          "txtGridBreite", "txtGridHoehe"})
        st(QLatin1String(n)).Text = QStringLiteral("100");
    st(QStringLiteral("txtBildereinfuegenMaxBreite")).Text = QStringLiteral("800");
    for (const char *n : {"txtHTMLjpegQualitaet", "txtHTMLmailJpegQualitaet", "txtBildindexJpegQualitaet"})
        st(QLatin1String(n)).Text = QStringLiteral("90");
    st(QStringLiteral("txtHTMLMailDateiIgnorSize")).Text = QStringLiteral("0");
    st(QStringLiteral("txtHTMLMailDateiIgnorEnd")).Text = QStringLiteral("wav; ");
    st(QStringLiteral("optBilderEinfuegenWieAnsicht")).An = true;

    // A label and a button, entered as text controls because only their enabled state is used.
    neu(QStringLiteral("Label3"), Feldart::Text);
    neu(QStringLiteral("cmdPfadsuchen"), Feldart::Text);
    neu(QStringLiteral("ChkLinkformatAktiv"), Feldart::Haken);
    for (int i = 0; i < 2; ++i) {
        neu(nr("CmbFonts", i), Feldart::Text);
        neu(nr("CmbFontSize", i), Feldart::Text);
        neu(nr("ChkFett", i), Feldart::Haken);
        neu(nr("ChkKursiv", i), Feldart::Haken);
        neu(nr("chkUnterstrichen", i), Feldart::Haken);
    }
    // Boxes 0 to 4 belong to the text formats and have no table row; 5 to 7 came from the table
    // above.
    for (int k = 0; k < 5; ++k)
        neu(nr("PicFontColor", k), Feldart::Farbe);
}

void Optionsformular::neu(const QString &Name, Feldart Art, const QString &Text, bool An)
{
    Optionssteuerung s;
    s.Art = Art;
    s.Text = Text;
    s.An = An;
    // Replaces an entry of the same name completely, its range and list included.
    m_steuer[Name] = s;
}

// An unknown name yields a shared empty entry and adds nothing, so a query cannot enlarge the set
// of controls.
const Optionssteuerung &Optionsformular::steuerung(const QString &Name) const
{
    static const Optionssteuerung leer;
    const auto it = m_steuer.find(Name);
    return it == m_steuer.end() ? leer : it->second;
}

Optionssteuerung &Optionsformular::st(const QString &Name)
{
    // Creates an entry when the name is unknown. Callers that take names from outside test with
    // hat() first.
    return m_steuer[Name];
}

QStringList Optionsformular::namen() const
{
    QStringList n;
    for (const auto &[name, s] : m_steuer)
        n << name;
    return n;
}

void Optionsformular::melde(const QString &Name)
{
    if (beiAenderung)
        beiAenderung(Name);
}

void Optionsformular::setzeEnabled(const QString &Name, bool Enabled)
{
    Optionssteuerung &s = st(Name);
    // Reports real changes only, so rules that set the same state again cause no further calls.
    if (s.Enabled == Enabled)
        return;
    s.Enabled = Enabled;
    melde(Name);
}

void Optionsformular::setzeUebernehmen(bool Enabled)
{
    if (m_uebernehmen == Enabled)
        return;
    m_uebernehmen = Enabled;
    melde(kUebernehmen);
}

// Unknown names and an unchanged text are ignored. A number text is cleaned before the change is
// reported, so the listener and the rules see the cleaned text.
void Optionsformular::setzeText(const QString &Name, const QString &Text)
{
    if (!hat(Name))
        return;
    Optionssteuerung &s = st(Name);
    if (s.Text == Text)
        return;
    s.Text = Text;
    if (s.Art == Feldart::Zahl) {
        // Writing the cleaned text back is a change of its own, cleaned once more.
        for (;;) {
            // Ends when the cleaner returns its input unchanged; PruefeZahlEingabe must therefore
            // reach such a text for every input.
            const QString sauber = PruefeZahlEingabe(s.Text, s.Min, s.Max, true);
            if (sauber == s.Text)
                break;
            s.Text = sauber;
        }
    }
    melde(Name);
    aenderungsregeln(Name);
}

// Switches and reports without running rules. The result says whether the state changed, by which
// the callers decide about the rules.
bool Optionsformular::schalte(const QString &Name, bool An)
{
    if (!hat(Name))
        return false;
    Optionssteuerung &s = st(Name);
    if (s.An == An)
        return false;
    s.An = An;
    melde(Name);
    return true;
}

void Optionsformular::setzeHaken(const QString &Name, bool An)
{
    if (schalte(Name, An))
        aenderungsregeln(Name);
}

void Optionsformular::setzeOption(const QString &Name, bool An)
{
    // Only a selection runs the rules; the others of the group are deselected quietly.
    if (!schalte(Name, An) || !An)
        return;
    // The two groups are independent: selecting a language leaves the picture arrangement as it
    // is. Deselecting a button does not select another in its place.
    const QStringList &gruppe = sprachen().contains(Name) ? sprachen() : arrangement();
    for (const QString &andere : gruppe) {
        if (andere != Name && st(andere).An) {
            st(andere).An = false;
            melde(andere);
        }
    }
    aenderungsregeln(Name);
}

// The one place where a change acts on other controls. Font boxes and the link switch go straight
// into ArbeitsFormate and return early; the remaining controls switch on the apply button, apart
// from two, and then adjust what depends on them.
void Optionsformular::aenderungsregeln(const QString &Name)
{
    if (const int i = schriftrahmen(Name); i >= 0) {
        schriftregel(i, Name);
        return;
    }
    if (Name == QLatin1String("ChkLinkformatAktiv")) {
        ArbeitsFormate.LinkformatAktiv = steuerung(Name).An ? -1 : 0;
        setzeUebernehmen(true);
        return;
    }
    if (Name != QLatin1String("chkLinkAufVerkleinertesBildHTML") && Name != QLatin1String("txtRelPfad"))
        setzeUebernehmen(true);

    const bool an = steuerung(Name).An;
    if (Name == QLatin1String("chkHTMLverkleinern")) {
        setzeEnabled(QStringLiteral("chkLinkAufVerkleinertesBildHTML"), an);
        setzeEnabled(QStringLiteral("txtHTMLjpegQualitaet"), an);
    } else if (Name == QLatin1String("chkNurDateienOhneRelBezug")) {
        // These four can be used only while the box is ticked. Outside the fill, ticking as well
        // as unticking it also clears "chkVollbildImNeuemFenster"; during the fill that would wipe
        // the stored value, whose row comes earlier in the table.
        for (const char *n : {"txtRelPfad", "Label3", "cmdPfadsuchen", "chkVollbildImNeuemFenster"})
            setzeEnabled(QLatin1String(n), an);
        // The fill only enables and disables: a stored setting is not changed by opening.
        if (!ImLaden)
            setzeHaken(QStringLiteral("chkVollbildImNeuemFenster"), false);
    } else if (Name == QLatin1String("chkOriginalgroesse")) {
        setzeEnabled(QStringLiteral("txtBildereinfuegenBildBreite"), !an);
        setzeEnabled(QStringLiteral("txtBildereinfuegenBildHoehe"), !an);
    } else if (arrangement().contains(Name) && an) {
        // Runs for the newly selected button only. Selecting "optBilderEinfuegenInReihen" enables
        // the box for the rows and disables the one for the greatest width;
        // "optBilderEinfuegenWieAnsicht" disables both.
        setzeEnabled(QStringLiteral("txtBildereinfuegenReihen"), Name == QLatin1String("optBilderEinfuegenInReihen"));
        setzeEnabled(QStringLiteral("txtBildereinfuegenMaxBreite"), Name == QLatin1String("optBilderEinfuegenMaxBreite"));
    }
}

SchriftFormat &Optionsformular::format(int i)
{
    // Index 0 is the heading and any other value the running text. The reference leads into the
    // working copy, so the album stays unchanged until uebernehmen.
    return i == 0 ? ArbeitsFormate.Ueberschrift : ArbeitsFormate.Text;
}

// Carries one font control's value into both the preview and the working format of frame i, which
// must be 0 or 1 because it indexes Vorschau. Flags are stored as -1 or 0.
void Optionsformular::schriftregel(int i, const QString &Steuerelement)
{
    Schriftvorschau &v = Vorschau[std::size_t(i)];
    SchriftFormat &f = format(i);
    const bool an = steuerung(Steuerelement).An;
    if (Steuerelement.startsWith(QLatin1String("ChkFett"))) {
        v.Fett = an;
        f.Fett = v.Fett ? -1 : 0;
    } else if (Steuerelement.startsWith(QLatin1String("ChkKursiv"))) {
        v.Kursiv = an;
        f.Kursiv = v.Kursiv ? -1 : 0;
    } else if (Steuerelement.startsWith(QLatin1String("chkUnterstrichen"))) {
        v.Unterstrichen = an;
        f.Unterstrichen = v.Unterstrichen ? -1 : 0;
    } else if (Steuerelement.startsWith(QLatin1String("CmbFontSize"))) {
        v.Groesse = steuerung(Steuerelement).Text.toDouble();
        f.Groesse = qint32(std::lround(v.Groesse));
    } else if (Steuerelement.startsWith(QLatin1String("CmbFonts"))) {
        // The tests keep the letter case: "CmbFontSize0" does not begin with "CmbFonts", since its
        // "S" is a capital.
        v.Name = steuerung(Steuerelement).Text;
        f.Name = v.Name;
    }
    melde(nr("lblUeberschriftTest", i));
    if (!ImLaden)
        setzeUebernehmen(true);
}

void Optionsformular::waehleSchrift(int i, const QString &Name)
{
    const QString n = nr("CmbFonts", i);
    Optionssteuerung &s = st(n);
    // Only a name from the list can be chosen, and choosing the one already shown runs no rule.
    if (!s.Liste.contains(Name) || s.Text == Name)
        return;
    s.Text = Name;
    melde(n);
    schriftregel(i, n);
}

void Optionsformular::waehleGroesse(int i, const QString &Groesse)
{
    const QString n = nr("CmbFontSize", i);
    Optionssteuerung &s = st(n);
    if (!s.Liste.contains(Groesse) || s.Text == Groesse)
        return;
    s.Text = Groesse;
    melde(n);
    schriftregel(i, n);
}

// Shows a substitute family in the box while the format keeps its own name. It sets the text
// without schriftregel, which would write the substitute into the format and lose the stored font
// at the next apply.
void Optionsformular::zeigeErsatzschrift(int i, const QString &Name)
{
    // The family that draws the name here; the name stays the one of the format.
    const QString n = nr("CmbFonts", i);
    Optionssteuerung &s = st(n);
    const QString familie = fontFamilyInUse(Name);
    // A font unknown here gets the desktop's default face, which stands in for nothing.
    static const QString irgendeine = fontFamilyInUse(QStringLiteral("MirvoMirvo keine Schrift"));
    // Without a real substitute, or with one the list does not offer, the box and the preview stay
    // as they were.
    if (familie.isEmpty() || familie == irgendeine || !s.Liste.contains(familie))
        return;
    s.Text = familie;
    melde(n);
    Vorschau[std::size_t(i)].Name = Name;
    melde(nr("lblUeberschriftTest", i));
}

void Optionsformular::zeigeGespeicherteSchrift(int i)
{
    const QString name = format(i).Name;
    if (steuerung(nr("CmbFonts", i)).Liste.contains(name))
        waehleSchrift(i, name);
    else
        zeigeErsatzschrift(i, name);
}

void Optionsformular::cmdUeberschriftFont_Click(int i)
{
    // The preview and the frame's controls keep showing the former font.
    optionsdienste().zeigeSchriftdialog(format(i == 0 ? 0 : 1));
}

// Sets and reports the box alone. The caller has to bring the format and the preview into line and
// switch on the apply button.
void Optionsformular::setzeFarbe(int k, qint32 Farbe)
{
    const QString n = nr("PicFontColor", k);
    st(n).Farbe = Farbe;
    melde(n);
}

// Indexes 0 and 1 are heading and text, 2 to 4 the link, the visited and the active link, 5 to 7
// the menu colours; others are ignored. When waehleFarbe returns no colour, the former one is set
// again. Menu colours remain in their boxes until uebernehmen stores them through the table.
void Optionsformular::PicFontColor_Click(int k)
{
    if (k < 0 || k > 7)
        return;
    Album.Geaendert = -1;
    if (k <= 1) {
        SchriftFormat &f = format(k);
        f.Farbe = waehleFarbe(f.Farbe).value_or(f.Farbe);
        setzeFarbe(k, f.Farbe);
        Vorschau[std::size_t(k)].Farbe = f.Farbe;
        melde(nr("lblUeberschriftTest", k));
    } else if (k <= 4) {
        SchriftFormat &f = k == 2 ? ArbeitsFormate.Link : k == 3 ? ArbeitsFormate.LinkBesucht : ArbeitsFormate.LinkAktiv;
        setzeFarbe(k, waehleFarbe(f.Farbe).value_or(f.Farbe));
        f.Farbe = steuerung(nr("PicFontColor", k)).Farbe;
    } else {
        const qint32 farbe = steuerung(nr("PicFontColor", k)).Farbe;
        setzeFarbe(k, waehleFarbe(farbe).value_or(farbe));
    }
    setzeUebernehmen(true);
}

// Fills the font lists and shows the stored formats in both frames. It first sets Arial at 10
// points as a starting state and then loads the album's values over it. Because it resets
// ArbeitsFormate to the album's formats, unsaved edits would be lost outside a fill.
void Optionsformular::fuelleSchriften()
{
    QStringList namen = optionsdienste().schriftnamen();
    namen.sort(Qt::CaseInsensitive);
    QStringList groessen;
    for (int g : Schriftgroessen())
        groessen << QString::number(g);
    for (int i = 0; i < 2; ++i) {
        st(nr("CmbFonts", i)).Liste = namen;
        melde(nr("CmbFonts", i));
        const QString arial = QStringLiteral("Arial");
        if (st(nr("CmbFonts", i)).Liste.contains(arial))
            waehleSchrift(i, arial);
        else
            zeigeErsatzschrift(i, arial);
        st(nr("CmbFontSize", i)).Liste = groessen;
        melde(nr("CmbFontSize", i));
        waehleGroesse(i, QStringLiteral("10"));
    }
    // What the handlers stored for Arial at 10 points is undone.
    ArbeitsFormate = Album.TextFormate;
    for (const char *stamm : {"ChkFett", "ChkKursiv", "chkUnterstrichen"}) {
        for (int i = 0; i < 2; ++i) {
            const SchriftFormat &f = format(i);
            const qint16 wert = QLatin1String(stamm) == QLatin1String("ChkFett") ? f.Fett
                : QLatin1String(stamm) == QLatin1String("ChkKursiv")            ? f.Kursiv
                                                                                 : f.Unterstrichen;
            // The rule behind this writes the flag back into the working format it came from,
            // which is why the reset above has to come first.
            setzeHaken(nr(stamm, i), wert != 0);
        }
    }
    zeigeGespeicherteSchrift(0);
    zeigeGespeicherteSchrift(1);
    for (int i = 0; i < 2; ++i) {
        const QString n = nr("CmbFontSize", i);
        Optionssteuerung &s = st(n);
        const qint32 g = format(i).Groesse;
        // A stored size the list does not offer joins it in its place, so that it is kept.
        if (g > 0 && !s.Liste.contains(QString::number(g))) {
            qsizetype pos = 0;
            // Finds the first larger size: for 13 the walk passes 8, 9, 10, 11 and 12 and stops at
            // index 5, so 13 goes in before 14.
            while (pos < s.Liste.size() && s.Liste.at(pos).toInt() < g)
                ++pos;
            s.Liste.insert(pos, QString::number(g));
        }
        if (s.Liste.contains(QString::number(g)))
            s.Text = QString::number(g);
        melde(n);
        // Called directly, so that preview and format follow even if the text did not change. A
        // stored size of 0 or less is not in the list; the box then keeps "10", which goes into
        // the working format.
        schriftregel(i, n);
    }
    for (int i : {1, 0}) {
        setzeFarbe(i, format(i).Farbe);
        Vorschau[std::size_t(i)].Farbe = format(i).Farbe;
        melde(nr("lblUeberschriftTest", i));
    }
}

// Walks the table in its order and sends each value through the same setters a user's change
// takes, so the dependent controls follow. Rows with a special position trigger the parts that
// have no row of their own.
void Optionsformular::fuelle()
{
    ImLaden = true;
    ArbeitsFormate = Album.TextFormate;
    for (const Optionsbindung &b : Optionsbindungen()) {
        const QVariant wert = b.lies(Album, Optionen);
        if (b.Steuerelement == QLatin1String("PicFontColor5")) {
            // The link switch and the link colours come before the menu colours.
            setzeHaken(QStringLiteral("ChkLinkformatAktiv"), ArbeitsFormate.LinkformatAktiv != 0);
            setzeFarbe(2, ArbeitsFormate.Link.Farbe);
            setzeFarbe(3, ArbeitsFormate.LinkBesucht.Farbe);
            setzeFarbe(4, ArbeitsFormate.LinkAktiv.Farbe);
        }
        switch (b.Art) {
        case Feldart::Haken:
            setzeHaken(b.Steuerelement, wert.toInt() != 0);
            break;
        case Feldart::Option:
            setzeOption(b.Steuerelement, wert.toInt() != 0);
            break;
        case Feldart::Zahl:
            setzeText(b.Steuerelement, QString::number(wert.toInt()));
            break;
        case Feldart::Text:
            setzeText(b.Steuerelement, wert.toString());
            break;
        case Feldart::Farbe:
            // The last digit of the name is the box number: "PicFontColor6" gives 6. This works
            // for one-digit numbers only.
            setzeFarbe(b.Steuerelement.right(1).toInt(), wert.toInt());
            break;
        case Feldart::Sprache:
            // The fonts are filled here, as part of the last row. A stored language other than the
            // two known ones leaves both buttons as they stand.
            fuelleSchriften();
            if (wert.toString() == QLatin1String("englisch"))
                setzeOption(QStringLiteral("optLanguageEnglish"), true);
            else if (wert.toString() == QLatin1String("deutsch"))
                setzeOption(QStringLiteral("optLaguageGerman"), true);
            break;
        }
        if (b.Steuerelement == QLatin1String("txtRelPfad")) {
            // The rules run only when a box changes. If the stored state equals the one the box
            // already had, nothing has set these three yet, so they are matched to it here.
            const bool an = steuerung(QStringLiteral("chkNurDateienOhneRelBezug")).An;
            for (const char *n : {"txtRelPfad", "Label3", "cmdPfadsuchen"})
                setzeEnabled(QLatin1String(n), an);
        }
    }
    ImLaden = false;
    // Needed at the end, because the rules switch the apply button on during the fill too.
    setzeUebernehmen(false);
}

// Writes the dialog's state back in a fixed order: text formats, link colours in open pages, the
// plain table rows, then grid and language. The last two come separately because they compare the
// new state with the stored one.
void Optionsformular::uebernehmen()
{
    setzeUebernehmen(false);
    Album.TextFormate = ArbeitsFormate;
    Album.Geaendert = -1;
    Optionsdienste &d = optionsdienste();

    // With the link format switched off, links get 0xFF0000, which is blue, as the colours keep
    // blue in the highest byte.
    const qint32 linkfarbe = ArbeitsFormate.LinkformatAktiv ? ArbeitsFormate.Link.Farbe : 0xFF0000;
    for (int i = 1; i <= slotAnzahl(); ++i) {
        // Slots count from 1 and may be missing or free, so contains() is asked before the slot is
        // read. Only slots with a window need the new colour at once.
        if (!SeitenStatusListe.contains(i) || SeitenStatusListe[i].Frei != 0 || !Seitenfenster[i].Fenster)
            continue;
        const auto &texte = Seitendaten[i].Texte;
        if (!texte.allocated)
            continue;
        for (qint32 j = 1; j <= texte.ubound(); ++j)
            if (texte.contains(j) && texte[j].Frei == 0 && !texte[j].Link.isEmpty())
                d.setzeTextfarbe(i, j, linkfarbe);
    }

    for (const Optionsbindung &b : Optionsbindungen()) {
        // Storing these rows here would overwrite the old values that the steps below compare
        // with, and no change would be noticed any more.
        if (istRasterOderSprache(b.Steuerelement))
            continue;
        const Optionssteuerung &s = steuerung(b.Steuerelement);
        QVariant wert;
        switch (b.Art) {
        case Feldart::Haken:
        case Feldart::Option:
            wert = s.An ? -1 : 0;
            break;
        case Feldart::Zahl: {
            // A box holding only "-" (or nothing) counts as its minimum.
            bool ok = false;
            const qint64 z = s.Text.toLongLong(&ok);
            // Limited in 64 bits before it is narrowed: with a range of 0 to 4096, "99999999999"
            // becomes 4096 instead of a cut-off number.
            wert = ok ? qint32(std::clamp<qint64>(z, b.Min, b.Max)) : b.Min;
            break;
        }
        case Feldart::Text:
            wert = s.Text;
            break;
        case Feldart::Farbe:
            wert = s.Farbe;
            break;
        case Feldart::Sprache:
            // Not reached, since the language row is skipped above; the case completes the switch.
            continue;
        }
        b.schreibe(Album, Optionen, wert);
    }

    // Collects the window indexes of the album pages that have a window; 0 means a page has none.
    // The list is complete before the first service call is made with it.
    auto offeneSeiten = [] {
        QList<int> s;
        for (int p = 1; p <= Album.Seitenanzahl; ++p)
            if (Album.Seiten.contains(p) && Album.Seiten[p].Fensterindex != 0)
                s << Album.Seiten[p].Fensterindex;
        return s;
    };
    const bool zeigen = steuerung(QStringLiteral("chkGridShow")).An;
    const bool benutzen = steuerung(QStringLiteral("chkGridUse")).An;
    if (zeigen != (Optionen.RasterZeigen != 0)) {
        Optionen.RasterZeigen = zeigen ? -1 : 0;
        // Redrawn before the new grid size is stored: the pages show the former size.
        for (int s : offeneSeiten())
            d.zeichneSeiteNeu(s);
    }
    Optionen.RasterBenutzen = benutzen ? -1 : 0;
    d.setzeRasterknoepfe(zeigen, benutzen);
    auto zahl = [this](const char *n) {
        const Optionssteuerung &s = steuerung(QLatin1String(n));
        bool ok = false;
        const qint32 z = s.Text.toInt(&ok);
        // Outside the 32-bit range toInt fails, so such a text gives the minimum here, while 2000
        // with a maximum of 1024 gives 1024.
        return ok ? qBound(s.Min, z, s.Max) : s.Min;
    };
    Optionen.RasterBreite = zahl("txtGridBreite");
    Optionen.RasterHoehe = zahl("txtGridHoehe");

    QString sprache;
    if (steuerung(QStringLiteral("optLanguageEnglish")).An && Optionen.Sprache != QLatin1String("englisch"))
        sprache = QStringLiteral("englisch");
    else if (steuerung(QStringLiteral("optLaguageGerman")).An && Optionen.Sprache != QLatin1String("deutsch"))
        sprache = QStringLiteral("deutsch");
    // Empty when the selected language is the stored one or none is selected, so the windows are
    // switched only on a real change. The new language is stored before the pages and then the
    // main window are told.
    if (!sprache.isEmpty()) {
        Optionen.Sprache = sprache;
        for (int s : offeneSeiten())
            d.seitenSprachumschaltung(s);
        d.hauptSprachumschaltung();
    }
}

void Optionsformular::cmdPfadsuchen_Click()
{
    const QString start = Album.Verzeichnis.isEmpty() ? AppPfad : Album.Verzeichnis;
    QString antwort = optionsdienste().pfadSuchen(start);
    // "kein Pfad" leaves the box as a cancel does.
    if (antwort == QLatin1String("cancel") || antwort == QLatin1String("FREI") || antwort.isEmpty())
        return;
    // The stored path ends with a slash: "/bilder/urlaub" becomes "/bilder/urlaub/", and a path
    // that already ends with one stays as it is.
    if (!antwort.endsWith(QLatin1Char('/')))
        antwort += QLatin1Char('/');
    setzeText(QStringLiteral("txtRelPfad"), antwort);
}

void Optionsformular::cmdSpeicherOptimieren_Click()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    // Reads at most 65536 bytes. If the file cannot be opened the content is empty, and
    // speicherFreigeben receives 0.
    const QByteArray inhalt = f.open(QIODevice::ReadOnly) ? f.read(1 << 16) : QByteArray();
    optionsdienste().speicherFreigeben(gesamtspeicherMB(inhalt));
}
