/*
 * Checks what a link's text turns into for the page it stands on: a page file, the contents page,
 * the name of a copied file, or the text as entered. Each test adds pages with NeueSeite, whose
 * order decides what next and back lead to, and passes the returned slot to link. A failed link
 * comes back as text starting with "<Fehler: ", while protokoll lists the files referred to and
 * frageUi the questions asked.
 */
#include "html_test_support.h"
#include "common/test_files.h"
#include "htmlexport/html_links.h"
#include "htmlexport/html_values.h"

#include <QFileInfo>

namespace {

TEST_F(HtmlLinks, PlaceholdersPageNamesAndOtherTexts)
{
    const int a = NeueSeite(QStringLiteral("Anfang"), false, true);
    const int b = NeueSeite(QStringLiteral("Mitte"), false, true);
    const int c = NeueSeite(QStringLiteral("Ende"), false, true);
    // From this slot <vor> gives the second named page, Mitte, not the first, and <zurück> gives
    // nothing.
    const int frei = NeueSeite(QString(), true, true); // a slot that no page entry names
    // Next and back wrap round: <vor> on Ende gives Anfang.htm, <zurück> on Anfang gives Ende.htm.
    // Case counts, so <Vor> and mitte come back unchanged. <vollbild> is asked for without a
    // picture element and gives an empty target.
    const struct {
        const char *text;
        int seite;
        const char *ziel;
    } faelle[] = {
        {"", a, ""},
        {"<inhalt>", b, "Inhalt.htm"},
        {"<vor>", a, "Mitte.htm"},
        {"<vor>", c, "Anfang.htm"},
        {"<vor>", frei, "Mitte.htm"},
        {"<zurück>", b, "Anfang.htm"},
        {"<zurück>", a, "Ende.htm"},
        {"<zurück>", frei, ""},
        {"<Vor>", a, "<Vor>"},
        {"<vollbild>", a, ""},
        {"Mitte", a, "Mitte.htm"},
        {"mitte", a, "mitte"},
        {"Inhalt", a, "Inhalt"},
        {"Mitte.htm", a, "Mitte.htm"},
        {"http://www.example.org/a b", a, "http://www.example.org/a b"},
        {"mailto:x@example.org", a, "mailto:x@example.org"},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(link(QString::fromUtf8(f.text), f.seite), QString::fromUtf8(f.ziel)) << f.text << " " << f.seite;
    EXPECT_TRUE(frageUi.fragen.isEmpty());
}

TEST_F(HtmlLinks, PageFilesAreReferredToPercentEncoded)
{
    const int a = NeueSeite(QStringLiteral("Über Ω"), false, true);
    const int b = NeueSeite(QStringLiteral("Zweite & letzte"), false, true);
    EXPECT_EQ(link(QStringLiteral("<vor>"), a), QStringLiteral("Zweite %26 letzte.htm"));
    // Each UTF-8 byte is escaped on its own: Ü is C3 9C and Ω is CE A9. The space stays as it is.
    EXPECT_EQ(link(QStringLiteral("<zurück>"), b), QStringLiteral("%C3%9Cber %CE%A9.htm"));
    EXPECT_EQ(link(QStringLiteral("Über Ω"), b), QStringLiteral("%C3%9Cber %CE%A9.htm"));
    // What names no page stays as entered.
    EXPECT_EQ(link(QStringLiteral("http://example.org/Ω?a=1&b=2"), a), QStringLiteral("http://example.org/Ω?a=1&b=2"));
}

TEST_F(HtmlLinks, WithOnePageNextAndBackLeadToItselfAndShortListsHaveNoSecondPage)
{
    // Asked before and after the only page is added: <vor> from here needs a second page, so both
    // answers are empty.
    const int frei = NeueSeite(QString(), true, true);
    EXPECT_EQ(link(QStringLiteral("<vor>"), frei), QString());
    const int s = NeueSeite(QStringLiteral("Allein"), false, true);
    EXPECT_EQ(link(QStringLiteral("<vor>"), s), QStringLiteral("Allein.htm"));
    EXPECT_EQ(link(QStringLiteral("<zurück>"), s), QStringLiteral("Allein.htm"));
    EXPECT_EQ(link(QStringLiteral("<vor>"), frei), QString());
}

TEST_F(HtmlLinks, LinkedFilesAreCopiedBesideThePage)
{
    const int s = NeueSeite(QStringLiteral("Seite1"), false, true);
    schreibe(prog + QStringLiteral("docs/Preise.PDF"), "pdf");
    EXPECT_EQ(link(prog + QStringLiteral("docs/Preise.PDF"), s), QStringLiteral("preise.pdf"));
    EXPECT_EQ(testfiles::readFile(aus + QStringLiteral("preise.pdf")), QByteArray("pdf"));
    // A path written on Windows is a path too; a missing file cannot be linked.
    EXPECT_TRUE(link(QStringLiteral("C:\\nirgends\\x.pdf"), s).startsWith(QStringLiteral("<Fehler: ")));
    // The failed link above leaves no entry.
    EXPECT_EQ(protokoll.dateien(), (QStringList{"preise.pdf"}));

    // The full picture of picture element 1: its name only, nothing written.
    SeiteTyp &p = Seitendaten[s];
    p.Bilder.redim(0, 1);
    // This test never creates Foto.jpg, so the name has to come from the path alone.
    p.Bilder[1].Datei = prog + QStringLiteral("Foto.jpg");
    Album.LinkAufVerkleinertes = -1;
    EXPECT_EQ(link(QStringLiteral("<vollbild>"), s, 1), QStringLiteral("MMThumbfoto.jpg"));
    EXPECT_FALSE(QFileInfo::exists(aus + QStringLiteral("MMThumbfoto.jpg")));
}

TEST_F(HtmlLinks, PageFilesComeFromOneFunction)
{
    EXPECT_EQ(HtmlSeitendatei(QStringLiteral("Seite 1")), QStringLiteral("Seite 1.htm"));
    // A page name with path separators, / or \, yields no file name at all instead of a shortened
    // one.
    EXPECT_EQ(HtmlSeitendatei(QStringLiteral("../../etc/x")), QString());
    EXPECT_EQ(HtmlSeitendatei(QStringLiteral("a\\b")), QString());
    EXPECT_EQ(HtmlSeitendatei(QString()), QString());
}

} // namespace
