// The tool bar's decisions without a window: the action of a description, the parent folder,
// the names of new folders and the send-to entries.

#include "browser/core/toolbar_rules.h"
#include "common/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace werkzeugleiste;

namespace {

// Builds a fresh folder below the test root, holding the given subfolders and empty files, and
// returns its path without a closing slash. The name is appended to the root as it stands, and
// each caller passes a different one, so no test sees another's files.
QString ordnerMit(const QString &name, const QStringList &ordner, const QStringList &dateien = {})
{
    const QString pfad = testenv::root() + name;
    // Leftovers of an earlier run would change the results: an old "Neuer Ordner3", for instance,
    // would push the suggested number on.
    QDir(pfad).removeRecursively();
    QDir().mkpath(pfad);
    for (const QString &o : ordner)
        QDir().mkpath(pfad + QLatin1Char('/') + o);
    for (const QString &d : dateien) {
        QFile f(pfad + QLatin1Char('/') + d);
        // Opening for writing is enough to create the file, and it stays empty because only names
        // matter to these tests.
        f.open(QIODevice::WriteOnly);
    }
    return pfad;
}

} // namespace

TEST(ToolbarRules, DescriptionsActInTheirOrderWithoutRegardToCase)
{
    struct Fall {
        const char16_t *beschreibung;
        Aktion aktion;
        // Empty for every action but Aktion::Befehl. The word is compared with its case, since the
        // browser's interpreter tells "Löschen" from "löschen" and ignores the latter.
        const char16_t *befehl;
    } const faelle[] = {
        {u"Zurück", Aktion::Zurueck, u""},
        {u"WEITER", Aktion::Weiter, u""},
        {u"drehr", Aktion::Befehl, u"drehen90links"},
        {u"drehl", Aktion::Befehl, u"drehen90rechts"},
        {u"Zeichnen", Aktion::Befehl, u"zeichnen"},
        {u"Einfügen", Aktion::Befehl, u"Einfügen"},
        {u"Ausschneiden", Aktion::Befehl, u"Ausschneiden"},
        {u"Löschen", Aktion::Befehl, u"Löschen"},
        {u"Kopieren", Aktion::Befehl, u"Kopieren"},
        {u"Eigenschaften", Aktion::Befehl, u"Eigenschaften"},
        {u"Panorama", Aktion::Befehl, u"MakePano"},
        {u"Hilfe", Aktion::Hilfe, u""},
        {u"NeuVerz", Aktion::NeuVerz, u""},
        {u"PfadRunter", Aktion::PfadRunter, u""},
        {u"Vollbild", Aktion::Vollbild, u""},
        {u"Twain", Aktion::Twain, u""},
        {u"tWAIN", Aktion::Twain, u""},
        {u"Zoom", Aktion::Zoom, u""},
        {u"Print", Aktion::Print, u""},
        // The key is no description: the Pano button is described "Panorama".
        {u"Pano", Aktion::Keine, u""},
        {u"Scanner / Kamera", Aktion::Keine, u""},
        {u"", Aktion::Keine, u""},
        {u"zurück ", Aktion::Keine, u""},
    };
    for (const Fall &f : faelle) {
        const Klick k = klickFuer(QString::fromUtf16(f.beschreibung));
        // The description is added to the failure text because all rows share this line.
        EXPECT_EQ(k.aktion, f.aktion) << QString::fromUtf16(f.beschreibung).toStdString();
        EXPECT_EQ(k.befehl, QString::fromUtf16(f.befehl)) << QString::fromUtf16(f.beschreibung).toStdString();
    }
}

TEST(ToolbarRules, ParentFolderStopsAtTheRoot)
{
    EXPECT_EQ(elternOrdner(QStringLiteral("/x/Bilder/Urlaub")), QStringLiteral("/x/Bilder"));
    // A closing slash does not count as a level of its own.
    EXPECT_EQ(elternOrdner(QStringLiteral("/x/Bilder/Urlaub/")), QStringLiteral("/x/Bilder"));
    EXPECT_EQ(elternOrdner(QStringLiteral("/x")), QStringLiteral("/"));
    // The root is its own parent, so going up repeatedly ends there instead of yielding an empty
    // path.
    EXPECT_EQ(elternOrdner(QStringLiteral("/")), QStringLiteral("/"));
}

TEST(ToolbarRules, NewFolderSuggestionTakesTheFirstFreeNumber)
{
    // With 1, 2 and 4 taken the gap at 3 is expected, not 5 after the highest number.
    const QString o = ordnerMit(QStringLiteral("vorschlag"), {QStringLiteral("Neuer Ordner1"), QStringLiteral("Neuer Ordner2"),
                                                              QStringLiteral("Neuer Ordner4")});
    EXPECT_EQ(neuerOrdnerVorschlag(o), QStringLiteral("Neuer Ordner3"));
    // A file blocks its name as a folder does.
    const QString d = ordnerMit(QStringLiteral("vorschlag2"), {}, {QStringLiteral("Neuer Ordner1")});
    EXPECT_EQ(neuerOrdnerVorschlag(d), QStringLiteral("Neuer Ordner2"));
}

TEST(ToolbarRules, TakenNamesGetEachNumberAppendedToTheLastResult)
{
    const QString o = ordnerMit(QStringLiteral("frei"), {QStringLiteral("Urlaub"), QStringLiteral("Urlaub1"),
                                                         QStringLiteral("Neuer Ordner1")});
    // Starts as true so that the check after "Sommer" proves the flag is also written when the
    // name was free.
    bool angehaengt = true;
    EXPECT_EQ(freierOrdnerName(o, QStringLiteral("Sommer"), &angehaengt), QStringLiteral("Sommer"));
    EXPECT_FALSE(angehaengt);
    // "Urlaub" is taken, and so is "Urlaub1"; the next number goes onto that last result, which
    // gives "Urlaub12" and not "Urlaub2".
    EXPECT_EQ(freierOrdnerName(o, QStringLiteral("Urlaub"), &angehaengt), QStringLiteral("Urlaub12"));
    EXPECT_TRUE(angehaengt);
    // Counting starts at 1 again for each call, and a digit already ending the name is not counted
    // up.
    EXPECT_EQ(freierOrdnerName(o, QStringLiteral("Neuer Ordner1"), &angehaengt), QStringLiteral("Neuer Ordner11"));
    EXPECT_TRUE(angehaengt);
}

TEST(ToolbarRules, NamesThatCannotNameAFolderAreRefused)
{
    // An empty text means the name is usable. Three dots are an ordinary name, unlike one or two.
    for (const QString &gut : {QStringLiteral("Urlaub"), QStringLiteral("a b"), QStringLiteral(".versteckt"),
                               QStringLiteral("Ä$(x)\"'"), QStringLiteral("...")})
        EXPECT_TRUE(ordnerNameFehler(gut).isEmpty()) << gut.toStdString();
    // Blanks around ".." do not rescue it, and control characters are refused beyond the ASCII
    // range too, as 0x85 shows.
    for (const QString &schlecht : {QStringLiteral("a/b"), QStringLiteral("/"), QStringLiteral("."), QStringLiteral(".."),
                                    QStringLiteral("  "), QStringLiteral(" .. "), QStringLiteral("a\nb"),
                                    QStringLiteral("a\tb"), QString(QStringLiteral("a")) + QChar(0x7F),
                                    QString(QStringLiteral("a")) + QChar(0x85)})
        EXPECT_FALSE(ordnerNameFehler(schlecht).isEmpty()) << schlecht.toStdString();
}

TEST(ToolbarRules, SendToOffersTheFirstFourteenFilesWithShortCaptions)
{
    QStringList dateien;
    // Two digits with a leading zero make the order by name match the order by number; without it
    // "Ziel10" would sort before "Ziel2".
    for (int i = 0; i < 20; ++i)
        dateien << QStringLiteral("Ziel%1.desktop").arg(i, 2, 10, QLatin1Char('0'));
    // "Unterordner" sorts before every "Ziel" name, so it would come first if folders were
    // offered.
    const QString o = ordnerMit(QStringLiteral("sendto20"), {QStringLiteral("Unterordner")}, dateien);
    const QStringList e = sendenAnEintraege(o);
    // Stops the test here on a wrong size, because first() and last() must not be called on an
    // empty list.
    ASSERT_EQ(e.size(), MaxSendenAn);
    EXPECT_EQ(e.first(), QStringLiteral("Ziel00.desktop"));
    EXPECT_EQ(e.last(), QStringLiteral("Ziel13.desktop"));

    EXPECT_TRUE(sendenAnEintraege(ordnerMit(QStringLiteral("sendto0"), {QStringLiteral("nurOrdner")})).isEmpty());
    EXPECT_TRUE(sendenAnEintraege(testenv::root() + QStringLiteral("gibtsnicht")).isEmpty());
    // QDir reads an empty path as the current folder, whose files must not turn up as entries.
    EXPECT_TRUE(sendenAnEintraege(QString()).isEmpty());

    EXPECT_EQ(sendenAnBeschriftung(QStringLiteral("Mail Recipient.MAPIMail")), QStringLiteral("Mail Recipient"));
    // The caption ends at the first dot, not at the last one, which would leave "a.b".
    EXPECT_EQ(sendenAnBeschriftung(QStringLiteral("a.b.desktop")), QStringLiteral("a"));
    EXPECT_EQ(sendenAnBeschriftung(QStringLiteral("Editor")), QStringLiteral("Editor"));
}
