/*
 * Tests how the filter lists of file dialogs are read and translated. parseDialogFilter splits a
 * text into pairs of description and pattern, toQtNameFilter turns a pair into a Qt name filter,
 * and filterIndexOfQtFilter leads from the filter chosen in the dialog back to the entry's number.
 * joinDialogFilterEntry packs an entry so that the parser can read it again, and saveDialogFilter
 * picks a list and an entry for a dialog number.
 */
#include "base/dialog_filter.h"

#include <gtest/gtest.h>

namespace {

// Builds the expected entries directly, without the parser under test.
QList<DialogFilterEntry> entries(std::initializer_list<std::pair<const char *, const char *>> list)
{
    QList<DialogFilterEntry> out;
    for (const auto &[d, p] : list)
        out.append({QString::fromUtf8(d), QString::fromUtf8(p)});
    return out;
}

TEST(DialogFilter, ParsesTheProgramsListsEntryByEntry)
{
    struct Case {
        QString filter;
        // Each character in here separates on its own: "|:" means a bar or a colon, not the two in
        // a row.
        QString separators;
        QList<DialogFilterEntry> expected;
    };
    // The pieces are paired off after the split. "Bild: JPEG|*.jpg" falls into Bild, " JPEG" and
    // *.jpg; the first two form an entry, with the blank kept, and the third is left without a
    // partner and dropped.
    const QList<Case> cases = {
        {dialogfilter::albumList(), QStringLiteral("|"),
         entries({{"Alle Dateien (*.*)", "*.*"},
                  {"HTML Datei (*.htm;*.html)", "*.htm;*.html"},
                  {"Text Dateien (*.txt)", "*.txt"},
                  {"Album Seite (*.apg)", "*.apg"},
                  {"Album Projekt (*.apr)", "*.apr"},
                  {"Album Projekt (*.apb)", "*.apb"}})},
        // A trailing separator ends the list.
        {dialogfilter::templateExportList(), QStringLiteral("|"), entries({{"Vorlagenexport (*.mmv)", "*.mmv"}})},
        // The tools' lists: colons separate exactly like bars.
        {QStringLiteral("BMP Files|*.bmp:DIB Files|*.dib"), QStringLiteral("|:"),
         entries({{"BMP Files", "*.bmp"}, {"DIB Files", "*.dib"}})},
        {QStringLiteral("BMP Files|*.bmp|DIB Files|*.dib"), QStringLiteral("|:"),
         entries({{"BMP Files", "*.bmp"}, {"DIB Files", "*.dib"}})},
        // A colon inside a description splits it as well.
        {QStringLiteral("Bild: JPEG|*.jpg"), QStringLiteral("|:"), entries({{"Bild", " JPEG"}})},
        // The form a dialog object keeps after a choice: description NUL pattern.
        {QStringLiteral("DIB Files") + QChar(0) + QStringLiteral("*.dib"), QStringLiteral("|:"),
         entries({{"DIB Files", "*.dib"}})},
        // A description without its pattern is dropped.
        {QStringLiteral("AVI Files|*.avi|Lonely"), QStringLiteral("|"), entries({{"AVI Files", "*.avi"}})},
        {QString(), QStringLiteral("|"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseDialogFilter(c.filter, c.separators), c.expected) << c.filter.toStdString();
}

TEST(DialogFilter, TranslatesToQtSyntaxWithTheDescriptionKept)
{
    struct Case {
        DialogFilterEntry entry;
        QString qt;
        QString shown; // what QFileDialog shows with HideNameFilterDetails
    };
    // The patterns follow the description in brackets of their own, with blanks in place of
    // semicolons. In " *.mid ; ;*.wav " the outer blanks are trimmed and the empty piece is
    // skipped, which gives (*.mid *.wav). An empty pattern becomes *, just as *.* does.
    const QList<Case> cases = {
        {{QStringLiteral("Alle Dateien (*.*)"), QStringLiteral("*.*")}, QStringLiteral("Alle Dateien (*.*) (*)"),
         QStringLiteral("Alle Dateien (*.*)")},
        {{QStringLiteral("HTML Datei (*.htm;*.html)"), QStringLiteral("*.htm;*.html")},
         QStringLiteral("HTML Datei (*.htm;*.html) (*.htm *.html)"), QStringLiteral("HTML Datei (*.htm;*.html)")},
        {{QStringLiteral("Medien Dateien (*.bmp;*.gif;*.jpg;*.jpeg)"), QStringLiteral("*.bmp;*.gif;*.jpg;*.jpeg")},
         QStringLiteral("Medien Dateien (*.bmp;*.gif;*.jpg;*.jpeg) (*.bmp *.gif *.jpg *.jpeg)"),
         QStringLiteral("Medien Dateien (*.bmp;*.gif;*.jpg;*.jpeg)")},
        {{QStringLiteral("AVI Files"), QStringLiteral("*.avi")}, QStringLiteral("AVI Files (*.avi)"),
         QStringLiteral("AVI Files")},
        {{QStringLiteral("Musik"), QStringLiteral(" *.mid ; ;*.wav ")}, QStringLiteral("Musik (*.mid *.wav)"),
         QStringLiteral("Musik")},
        {{QStringLiteral("Leer"), QString()}, QStringLiteral("Leer (*)"), QStringLiteral("Leer")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(toQtNameFilter(c.entry), c.qt);
        // Only the last pair of brackets is cut off, so brackets that belong to the description
        // survive.
        EXPECT_EQ(qtFilterWithoutDetails(c.qt), c.shown);
    }
}

TEST(DialogFilter, FindsTheChosenEntryByFullOrShownText)
{
    const auto list = parseDialogFilter(dialogfilter::albumList());
    const QStringList qt = toQtNameFilters(list);
    ASSERT_EQ(qt.size(), 6);
    for (int i = 0; i < qt.size(); ++i) {
        // Entries are counted from 1, which leaves 0 to mean no match. Entries 5 and 6 are both
        // called Album Projekt and differ only in the brackets of their descriptions, so the
        // comparison has to include those.
        EXPECT_EQ(filterIndexOfQtFilter(list, qt[i]), i + 1);
        EXPECT_EQ(filterIndexOfQtFilter(list, qtFilterWithoutDetails(qt[i])), i + 1);
    }
    EXPECT_EQ(filterIndexOfQtFilter(list, QStringLiteral("Bilder (*.png)")), 0);
}

TEST(DialogFilter, KeptEntryRoundTripsThroughTheNulForm)
{
    const DialogFilterEntry e{QStringLiteral("DIB Files"), QStringLiteral("*.dib")};
    const QString kept = joinDialogFilterEntry(e);
    EXPECT_EQ(kept, QStringLiteral("DIB Files") + QChar(0) + QStringLiteral("*.dib"));
    // NUL separates although it is not among the separators passed in. Without that, a kept entry
    // could not be read back.
    EXPECT_EQ(parseDialogFilter(kept, QStringLiteral("|:")), QList<DialogFilterEntry>{e});
}

TEST(DialogFilter, SaveDialogIndexTable)
{
    struct Case {
        int index;
        bool set;
        QString list;
        int entry;
    };
    // The tested numbers from -3 to 9 belong to the album list and pass through unchanged, even
    // where its six entries have no such number. From 11 to 13 the entry is the number less 10, so
    // 12 gives entry 2 of the picture list, and 14 is entry 1 of the export list. 10, 15 and 32000
    // select nothing.
    const QList<Case> cases = {
        {4, true, dialogfilter::albumList(), 4},     {5, true, dialogfilter::albumList(), 5},
        {6, true, dialogfilter::albumList(), 6},     {9, true, dialogfilter::albumList(), 9},
        {0, true, dialogfilter::albumList(), 0},     {-3, true, dialogfilter::albumList(), -3},
        {10, false, QString(), 0},                   {11, true, dialogfilter::pictureList(), 1},
        {12, true, dialogfilter::pictureList(), 2},  {13, true, dialogfilter::pictureList(), 3},
        {14, true, dialogfilter::templateExportList(), 1}, {15, false, QString(), 0},
        {32000, false, QString(), 0},
    };
    for (const Case &c : cases) {
        QString list;
        int entry = 0;
        EXPECT_EQ(saveDialogFilter(c.index, list, entry), c.set) << c.index;
        // The outputs are checked for refused numbers too: the list must then be empty and the
        // entry 0.
        EXPECT_EQ(list, c.list) << c.index;
        EXPECT_EQ(entry, c.entry) << c.index;
    }
}

TEST(DialogFilter, AllFilesPatternMatchesNamesWithoutDot)
{
    // Qt takes the dot in *.* literally, so a file called README would be hidden. The pattern is
    // therefore turned into *, also when it stands among others.
    EXPECT_EQ(qtPatterns(QStringLiteral("*.*")), QStringList{QStringLiteral("*")});
    EXPECT_EQ(qtPatterns(QStringLiteral("*.jpg;*.*")), (QStringList{QStringLiteral("*.jpg"), QStringLiteral("*")}));
}

} // namespace
