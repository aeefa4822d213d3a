/*
 * Checks how stored picture paths are led back to files that exist today. PruefeDateiPfad and
 * korrigierePfad take the path by reference, answer whether a file was found and put the repaired
 * path into the same string; LadePicture is checked for loading through such a repair. Each test
 * lays out real files below prog, the fixture's program folder, and sets Album.Verzeichnis where
 * the album folder should take part in the search. The expected path is compared after failures
 * too, because a failed repair must leave the text as it was.
 */
#include "album_test_support.h"

#include "album/path_repair.h"
#include "common/picture_fixtures.h"
#include "picture/picture_loading.h"

namespace {

class PathRepair : public AlbumFixture {};

TEST_F(PathRepair, DevelopmentFolderIs36Characters)
{
    // Stored paths are matched against this folder, and the tables below append a slash and the
    // rest to it, so a change of its text changes which old paths are recognised.
    EXPECT_EQ(entwicklungsordner().size(), 36);
    EXPECT_EQ(sammlungsOrdner().size(), 12);
}

TEST_F(PathRepair, PruefeDateiPfadTable)
{
    // Each of these files lies in one folder only, so the path afterwards tells which search place
    // was hit.
    schreibe(prog + QStringLiteral("Bilder/dev.jpg"));
    schreibe(prog + QStringLiteral("Album/imAlbum.jpg"));
    schreibe(prog + QStringLiteral("Seite/inSeite.jpg"));
    schreibe(prog + QStringLiteral("da.jpg"));
    // The album folder and the page folder, given as second argument, are both searched by bare
    // file name.
    Album.Verzeichnis = prog + QStringLiteral("Album/");
    const QString seitenOrdner = prog + QStringLiteral("Seite/");
    // D:\Fotos\imAlbum.jpg is cut at the backslash to imAlbum.jpg, which the album folder has. The
    // development folder is matched in upper case too, and its rest, Bilder/dev.jpg, is then
    // looked up below prog. A path that names only a folder, is shorter than the development
    // folder or is empty gives false.
    struct Fall {
        QString pfad;
        bool erwartet;
        QString danach;
    } faelle[] = {
        {prog + QStringLiteral("da.jpg"), true, prog + QStringLiteral("da.jpg")},
        {QStringLiteral("da.jpg"), true, prog + QStringLiteral("da.jpg")},
        {entwicklungsordner().toUpper() + QStringLiteral("/Bilder/dev.jpg"), true, prog + QStringLiteral("Bilder/dev.jpg")},
        {QStringLiteral("D:\\Fotos\\imAlbum.jpg"), true, prog + QStringLiteral("Album/imAlbum.jpg")},
        {QStringLiteral("/weg/inSeite.jpg"), true, prog + QStringLiteral("Seite/inSeite.jpg")},
        {QStringLiteral("/weg/nirgends.jpg"), false, QStringLiteral("/weg/nirgends.jpg")},
        // The program folder of another user or machine: the same file in today's.
        {QStringLiteral("/home/anderer/.local/share/mirvomirvo/Bilder/dev.jpg"), true, prog + QStringLiteral("Bilder/dev.jpg")},
        {QStringLiteral("C:\\Users\\x\\mirvomirvo\\da.jpg"), true, prog + QStringLiteral("da.jpg")},
        {QStringLiteral("/home/anderer/.local/share/mirvomirvo/"), false, QStringLiteral("/home/anderer/.local/share/mirvomirvo/")},
        {entwicklungsordner(), false, entwicklungsordner()},
        {QStringLiteral("/kurz"), false, QStringLiteral("/kurz")},
        {QString(), false, QString()},
    };
    for (const auto &f : faelle) {
        // The function rewrites its argument, so it gets a copy and the table's text stays
        // available for the failure message.
        QString p = f.pfad;
        EXPECT_EQ(PruefeDateiPfad(p, seitenOrdner), f.erwartet) << qPrintable(f.pfad);
        EXPECT_EQ(p, f.danach) << qPrintable(f.pfad);
    }
}

// A former program folder is recognised by what it holds, not by its name: the part of the
// stored path after one of its folders names a file of today's program folder (in any case, as
// Windows wrote it). A path whose part names nothing the program folder holds, or only the
// program's working files, stays as it was.
TEST_F(PathRepair, FormerProgramFolderOfAnyNameIsRecognisedByWhatItHolds)
{
    schreibe(prog + QStringLiteral("Vorlagen/Papier.jpg"));
    schreibe(prog + QStringLiteral("buttons/Rund.jpg"));
    schreibe(prog + QStringLiteral("Menü/pfeil.gif"));
    schreibe(prog + QStringLiteral("ButtonVor.jpg"));
    // The files in Temp and Thumbnails really exist, so the refusals below come from leaving out
    // these working folders and not from a missing file.
    schreibe(prog + QStringLiteral("Temp/schritt.jpg"));
    schreibe(prog + QStringLiteral("Thumbnails/Urlaub/strand.jpg"));
    schreibe(prog + QStringLiteral("Album/eigen.jpg"));
    // ButtonVor.jpg and Papier.jpg lie both in the album folder and among the program's files, so
    // the cases can show which place wins.
    schreibe(prog + QStringLiteral("Album/ButtonVor.jpg"));
    schreibe(prog + QStringLiteral("Album/Papier.jpg"));
    // This file exists just outside the program folder. The case that climbs up to it must
    // therefore fail by rule, not for want of a file.
    schreibe(prog + QStringLiteral("../geheim.jpg"));
    Album.Verzeichnis = prog + QStringLiteral("Album/");
    // In /opt/xyz/vorlagen/Papier.jpg the part from vorlagen on matches Vorlagen/Papier.jpg, and
    // the result takes the spelling found on disk. MENÜ\Pfeil.GIF becomes Menü/pfeil.gif in the
    // same way, so ignoring case has to cover umlauts as well.
    struct Fall {
        QString pfad;
        QString danach; // empty: unchanged and not found
    } faelle[] = {
        {QStringLiteral("/opt/xyz/vorlagen/Papier.jpg"), prog + QStringLiteral("Vorlagen/Papier.jpg")},
        {QStringLiteral("/home/u/Fotoalbum-Programm/buttons/Rund.jpg"), prog + QStringLiteral("buttons/Rund.jpg")},
        {QStringLiteral("C:\\Programme\\Fotoalbum\\MENÜ\\Pfeil.GIF"), prog + QStringLiteral("Menü/pfeil.gif")},
        // A part that begins with a folder is taken before the album folder's file of that name.
        {QStringLiteral("/srv/alt/Vorlagen/Papier.jpg"), prog + QStringLiteral("Vorlagen/Papier.jpg")},
        // A bare file name is weaker: the album folder's file comes first, then the program's.
        {QStringLiteral("/home/u/Fotoalbum-Programm/ButtonVor.jpg"), prog + QStringLiteral("Album/ButtonVor.jpg")},
        {QStringLiteral("/home/u/mirvomirvo-fotos/Urlaub/eigen.jpg"), prog + QStringLiteral("Album/eigen.jpg")},
        // Similar names, but nothing the program folder holds.
        {QStringLiteral("/home/u/mirvomirvo/Urlaub/strand.jpg"), {}},
        {QStringLiteral("/home/u/Bilder/Vorlagen/fehlt.jpg"), {}},
        {QStringLiteral("/home/u/Fotoalbum-Programm/Temp/schritt.jpg"), {}},
        {QStringLiteral("/home/u/alt/Thumbnails/Urlaub/strand.jpg"), {}},
        {QStringLiteral("/opt/xyz/Vorlagen"), {}},
        {QStringLiteral("/opt/xyz/vorlagen/"), {}},
        // A relative part never leads out of the program folder.
        {QStringLiteral("/x/y/../../geheim.jpg"), {}},
    };
    for (const auto &f : faelle) {
        QString p = f.pfad;
        EXPECT_EQ(PruefeDateiPfad(p), !f.danach.isEmpty()) << qPrintable(f.pfad);
        EXPECT_EQ(p, f.danach.isEmpty() ? f.pfad : f.danach) << qPrintable(f.pfad);
    }
    // Without an album folder the bare name finds the program folder's own file.
    Album.Verzeichnis.clear();
    QString p = QStringLiteral("/home/u/Fotoalbum-Programm/ButtonVor.jpg");
    EXPECT_TRUE(PruefeDateiPfad(p));
    EXPECT_EQ(p, prog + QStringLiteral("ButtonVor.jpg"));
    // A template's picture from a former program folder is found as well.
    QString t = QStringLiteral("/opt/xyz/VORLAGEN/Papier.jpeg");
    // Two repairs are combined here: the folder is matched in another case, and .jpeg is exchanged
    // for .jpg because only Papier.jpg exists.
    EXPECT_TRUE(korrigierePfad(t));
    EXPECT_EQ(t, prog + QStringLiteral("Vorlagen/Papier.jpg"));
}

TEST_F(PathRepair, PruefeDateiPfadNeverTakesAFolder)
{
    // A folder with a picture's name lies just where the search by bare name looks, so a mere test
    // for existence would accept it.
    QDir().mkpath(prog + QStringLiteral("Album/Ordner.jpg"));
    Album.Verzeichnis = prog + QStringLiteral("Album/");
    QString p = QStringLiteral("/weg/Ordner.jpg");
    EXPECT_FALSE(PruefeDateiPfad(p));
    EXPECT_EQ(p, QStringLiteral("/weg/Ordner.jpg"));
}

TEST_F(PathRepair, KorrigierePfadFindsACollectionFolderAfterTheEarlierOnes)
{
    // Both folders hold a file of this name, so the search order alone decides. Trying Button
    // before Umschläge would give an old album a different picture.
    schreibe(prog + QStringLiteral("CD Beigabe neu/Umschläge/Umschlag1.jpg"));
    schreibe(prog + QStringLiteral("CD Beigabe neu/Button/Umschlag1.jpg")); // later in the order
    QString p = QStringLiteral("C:\\Programme\\Alt\\Umschlag1.jpg");
    EXPECT_TRUE(korrigierePfad(p));
    EXPECT_EQ(p, prog + QStringLiteral("CD Beigabe neu/Umschläge/Umschlag1.jpg"));
}

TEST_F(PathRepair, KorrigierePfadTable)
{
    schreibe(prog + QStringLiteral("Vorlagen/Gruen.jpg"));
    schreibe(prog + QStringLiteral("Vorlagen/Papier.jpg"));
    schreibe(prog + QStringLiteral("CDBeigabe/Sonst/Stein.jpg"));
    schreibe(prog + QStringLiteral("CDBeigabe/Hintergründe/Holz.jpeg"));
    // Nur, Nur2 and Nur3 probe the program folder itself, each with another mix of extension and
    // place. Nur3.png also lies in Texte, and the table expects the copy in the program folder.
    schreibe(prog + QStringLiteral("Nur.jpeg"));
    schreibe(prog + QStringLiteral("Nur2.jpg"));
    schreibe(prog + QStringLiteral("Texte/Nur3.png"));
    schreibe(prog + QStringLiteral("Nur3.png"));
    schreibe(prog + QStringLiteral("Bilder/dev.jpg"));
    const QString v = prog + QStringLiteral("Vorlagen/");
    // Grün.jpg is found as Gruen.jpg, so umlauts are also tried spelled out. The extensions are
    // exchanged both ways: Stein.jpeg leads to Stein.jpg and Holz.jpg to Holz.jpeg. Nur2.jpg is
    // found as a bare name, which is resolved against the program folder as it stands, but not as
    // /alt/Nur2.jpg.
    struct Fall {
        QString pfad;
        bool erwartet;
        QString danach;
    } faelle[] = {
        {v + QStringLiteral("Papier.jpg"), true, v + QStringLiteral("Papier.jpg")},
        {v + QStringLiteral("Grün.jpg"), true, v + QStringLiteral("Gruen.jpg")},
        {v + QStringLiteral("Papier.JPEG"), true, v + QStringLiteral("Papier.jpg")},
        {QStringLiteral("/alt/Stein.jpeg"), true, prog + QStringLiteral("CDBeigabe/Sonst/Stein.jpg")},
        {QStringLiteral("/alt/Holz.jpg"), true, prog + QStringLiteral("CDBeigabe/Hintergründe/Holz.jpeg")},
        {QStringLiteral("/alt/Nur.jpg"), true, prog + QStringLiteral("Nur.jpeg")},
        // A ".jpg" name is tried in the program folder only as ".jpeg".
        {QStringLiteral("/alt/Nur2.jpg"), false, QStringLiteral("/alt/Nur2.jpg")},
        {QStringLiteral("/alt/Nur3.png"), true, prog + QStringLiteral("Nur3.png")},
        {QStringLiteral("Nur2.jpg"), true, prog + QStringLiteral("Nur2.jpg")},
        {entwicklungsordner() + QStringLiteral("/Bilder/dev.jpg"), true, prog + QStringLiteral("Bilder/dev.jpg")},
        {QStringLiteral("/alt/fehlt.gif"), false, QStringLiteral("/alt/fehlt.gif")},
        {QString(), false, QString()},
    };
    for (const auto &f : faelle) {
        QString p = f.pfad;
        EXPECT_EQ(korrigierePfad(p), f.erwartet) << qPrintable(f.pfad);
        // The path is checked on failure too, so a tried candidate left behind in the string would
        // show.
        EXPECT_EQ(p, f.danach) << qPrintable(f.pfad);
    }
}

TEST_F(PathRepair, KorrigierePfadLogsInTestMode)
{
    DebugLog = true;
    // Only the .jpeg form exists, which forces the search through the exchange step and its own
    // log line.
    schreibe(prog + QStringLiteral("CDBeigabe/Papier.jpeg"));
    QString p = QStringLiteral("/alt/Papier.jpg");
    EXPECT_TRUE(korrigierePfad(p));
    QString q = QStringLiteral("/alt/fehlt.png");
    EXPECT_FALSE(korrigierePfad(q));
    QFile log(prog + QStringLiteral("Mirvot.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log is read as Latin-1 with CRLF line ends. The lines are then looked up singly, so
    // others may stand between them.
    const QStringList zeilen = QString::fromLatin1(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The wording is matched letter for letter, so a changed log text has to be changed here as
    // well.
    EXPECT_TRUE(zeilen.contains(QStringLiteral("Module 2 - korrigierePfad - Start:/alt/Papier.jpg")));
    EXPECT_TRUE(zeilen.contains(QStringLiteral("Module 2 - korrigierePfad - Tausche jpeg gegen jpg:/alt/Papier.jpeg")));
    EXPECT_TRUE(zeilen.contains(QStringLiteral("Module 2 - korrigierePfad - Ende Datei korrigiert):") + prog
                                + QStringLiteral("CDBeigabe/Papier.jpeg")));
    EXPECT_TRUE(zeilen.contains(QStringLiteral("Module 2 - korrigierePfad - Ende (Datei fehlt):/alt/fehlt.png")));
}

TEST_F(PathRepair, LadePictureRepairsAndGivesNullForMissingFiles)
{
    dibtest::savedPicture(prog + QStringLiteral("Album/b.png"), dibtest::uniformImage(4, 5, qRgb(0, 0, 255)));
    Album.Verzeichnis = prog + QStringLiteral("Album/");
    // The Windows path is cut to b.png and found in the album folder. The size of 4 by 5 proves
    // that this file was loaded.
    EXPECT_EQ(LadePicture(QStringLiteral("C:\\Alt\\b.png")).size(), QSize(4, 5));
    EXPECT_TRUE(LadePicture(QStringLiteral("/weg/c.png")).isNull());
    EXPECT_TRUE(LadePicture(QString()).isNull());
    // A missing or unnamed picture is reported by the null image alone, without a message box.
    EXPECT_TRUE(meldungen.empty());
}

} // namespace
