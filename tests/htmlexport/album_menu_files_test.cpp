/*
 * Runs the album's menu step, schreibeMenueSchritt, into an empty folder and checks the files, the
 * messages shown and the list of paths it fills in. The fixture loads the defaults and seeds the
 * program folder, from which the script and pictures are copied; each test then sets the global
 * Album's name and pages before calling the step. The step number passed is the number of pages
 * plus one, so its own list entries follow those of the pages. Results are read back as raw bytes
 * or as decoded lines.
 */
#include "html_test_support.h"

#include "album/album_documents.h"
#include "base/message.h"
#include "common/test_env.h"
#include "htmlexport/album_menu_files.h"
#include "platform/app_paths.h"
#include "platform/cp1252.h"

#include <QFileInfo>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so callers that need
// real content check for it separately.
QByteArray lies(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of a written file, without their CR LF (which every line must have).
QStringList zeilen(const QString &path)
{
    const QByteArray b = lies(path);
    EXPECT_TRUE(b.endsWith("\r\n")) << qPrintable(path);
    // The final CR LF leaves an empty last element, which is dropped: "a", CR LF, "b", CR LF
    // splits into "a", "b" and "".
    QStringList z = cp1252::decode(b).split(QStringLiteral("\r\n"));
    z.removeLast();
    return z;
}

class AlbumMenu : public AlbumFixture {
protected:
    QString aus;
    // Entry 0 is a placeholder, so page and step numbers serve directly as indexes.
    QStringList liste{QString()};

    void SetUp() override
    {
        AlbumFixture::SetUp();
        LadeStandards();
        apppaths::seedProgramFolder();
        aus = testenv::root() + QStringLiteral("aus/");
        // Leftovers of an earlier test would upset the checks of which files exist.
        QDir(aus).removeRecursively();
        QDir().mkpath(aus);
    }

    // Pages count from 1. Three names give the bounds 0 to 3, with the names in 1 to 3 and slot 0
    // left unnamed.
    static void seiten(const QStringList &namen)
    {
        Album.Seiten.redim(0, qint32(namen.size()));
        Album.Seitenanzahl = qint16(namen.size());
        for (int i = 0; i < namen.size(); ++i)
            Album.Seiten[i + 1].Name = namen.at(i);
    }

    QByteArray golden(const char *name)
    {
        // The name is appended as it is, so the folder macro has to end with a separator. An empty
        // result is a failure, or a missing expected file could match a missing output.
        const QByteArray b = lies(QStringLiteral(MM_HTML_GOLDEN_DIR) + QLatin1String(name));
        EXPECT_FALSE(b.isEmpty()) << name;
        return b;
    }
};

TEST_F(AlbumMenu, ThreePagesWithTheDefaultsGiveTheExpectedFilesAndList)
{
    Album.Name = QStringLiteral("Ferien");
    seiten({QStringLiteral("Urlaub"), QStringLiteral("Berge"), QStringLiteral("Meer")});
    // With three pages the step has number 4, so its first path lands at index 4 and entries 1 to
    // 3 stay empty.
    schreibeMenueSchritt(aus, 4, liste);

    EXPECT_EQ(lies(aus + QStringLiteral("Ferien.html")), golden("album_frameset.html"));
    EXPECT_EQ(lies(aus + QStringLiteral("menu.html")), golden("album_menu.html"));
    EXPECT_EQ(lies(aus + QStringLiteral("code.html")), golden("album_code.html"));
    EXPECT_TRUE(meldungen.empty());

    // Entries 1 to 3 belong to the pages; the step's own follow from its number on.
    QStringList erwartet{QString(), QString(), QString(), QString(), aus + QStringLiteral("Ferien.html"),
                         aus + QStringLiteral("mtmcode.js")};
    for (const QString &bild : menuBildnamen())
        erwartet << aus + QStringLiteral("menu-images/") + bild;
    erwartet << aus + QStringLiteral("menu.html") << aus + QStringLiteral("menu_empty.html") << aus + QStringLiteral("code.html");
    EXPECT_EQ(liste, erwartet);
    // The list names menu_empty.html although the step does not write it.
    EXPECT_FALSE(QFileInfo::exists(aus + QStringLiteral("menu_empty.html")));

    // The script and the pictures are the program folder's, unchanged.
    const QString menu = AppPfad + QStringLiteral("Menü/");
    EXPECT_EQ(lies(aus + QStringLiteral("mtmcode.js")), lies(menu + QStringLiteral("mtmcode.js")));
    for (const QString &bild : menuBildnamen()) {
        const QByteArray kopie = lies(aus + QStringLiteral("menu-images/") + bild);
        // Checking for the start of a GIF first keeps two unreadable files, both read as empty,
        // from passing as equal.
        EXPECT_TRUE(kopie.startsWith("GIF8")) << qPrintable(bild);
        EXPECT_EQ(kopie, lies(menu + QStringLiteral("menu-images/") + bild)) << qPrintable(bild);
    }
}

TEST_F(AlbumMenu, LinkColoursAndTextStyleChangeOnlyTheirLines)
{
    Album.Name = QStringLiteral("Ferien");
    seiten({QStringLiteral("Urlaub")});
    SchriftFormat &t = Album.TextFormate.Text;
    // Colours hold red in the lowest byte: 0x0080FF is red FF, green 80, blue 00 and comes out as
    // #FF8000.
    t.Farbe = 0x0080FF;
    t.Name = QStringLiteral("Verdana");
    t.Groesse = 9;
    Album.TextFormate.Link.Farbe = 0x0000FF;
    Album.TextFormate.LinkBesucht.Farbe = 0x00FF00;
    Album.TextFormate.LinkAktiv.Farbe = 0xFF0000;
    struct Fall {
        // Flags are 0 for off and -1 for on. With linkformat 0 the three link colours set above
        // are ignored and the body line keeps the default ones; with -1 they appear.
        qint16 linkformat, fett, kursiv, unterstrichen;
        const char *body;
        const char *stil;
    } faelle[] = {
        {0, 0, 0, 0, "<body bgcolor=#0000A0 link=#FFFF00 vlink=#FFFF00 alink=#FFFFFF >", "<span style=\"Color:#FF8000;  font-size:9pt; font-family:Verdana;\">"},
        {-1, 0, 0, 0, "<body bgcolor=#0000A0 link=#FF0000 vlink=#00FF00 alink=#0000FF >",
         "<span style=\"Color:#FF8000;  font-size:9pt; font-family:Verdana;\">"},
        {0, -1, -1, -1, "<body bgcolor=#0000A0 link=#FFFF00 vlink=#FFFF00 alink=#FFFFFF >",
         "<span style=\"Color:#FF8000; font-weight:bold; font-style:italic; text-decoration:underline;  font-size:9pt; "
         "font-family:Verdana;\">"},
        {0, 0, -1, 0, "<body bgcolor=#0000A0 link=#FFFF00 vlink=#FFFF00 alink=#FFFFFF >",
         "<span style=\"Color:#FF8000; font-style:italic;  font-size:9pt; font-family:Verdana;\">"},
        {0, 0, 0, -1, "<body bgcolor=#0000A0 link=#FFFF00 vlink=#FFFF00 alink=#FFFFFF >",
         "<span style=\"Color:#FF8000; text-decoration:underline;  font-size:9pt; font-family:Verdana;\">"},
    };
    for (const Fall &f : faelle) {
        Album.TextFormate.LinkformatAktiv = f.linkformat;
        t.Fett = f.fett;
        t.Kursiv = f.kursiv;
        t.Unterstrichen = f.unterstrichen;
        // Each case writes into the same folder, so menu.html is replaced on every pass and has to
        // be read before the next.
        schreibeMenueSchritt(aus, 2, liste);
        const QStringList z = zeilen(aus + QStringLiteral("menu.html"));
        // Twelve fixed lines and one per page. The assertion stops the test before the indexes
        // below could run past the end.
        ASSERT_EQ(z.size(), 13);
        EXPECT_EQ(z.at(2), QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"));
        EXPECT_EQ(z.at(5), QLatin1String(f.body));
        EXPECT_EQ(z.at(6), QLatin1String(f.stil));
        EXPECT_EQ(z.at(8), QStringLiteral("<a href=\"Urlaub.htm\" target=\"text\" ><nobr>Urlaub</nobr></a><br>"));
    }
}

TEST_F(AlbumMenu, NamesAreEscapedWhereverTheyGo)
{
    // The same text serves as album name and page name, so it passes through a file name, HTML
    // text, an attribute and a script string, each with rules of its own.
    Album.Name = QStringLiteral("Tom & \"Jerry\" <b>");
    seiten({QStringLiteral("Bilder #1"), QStringLiteral("Übersicht"), QStringLiteral("Tom & \"Jerry\" <b>"),
            QStringLiteral("Ω 100%?")});
    schreibeMenueSchritt(aus, 5, liste);

    // The frameset's file name takes the album's name unescaped.
    const QStringList rahmen = zeilen(aus + Album.Name + QStringLiteral(".html"));
    EXPECT_EQ(rahmen.at(3), QStringLiteral("<title>Tom &amp; &quot;Jerry&quot; &lt;b&gt; wurde mit mirvomirvo erstellt</title>"));
    // The frame loads the first page. An unescaped # would start a fragment and cut the address
    // short, so it becomes %23.
    EXPECT_EQ(rahmen.at(11), QStringLiteral("<frame marginwidth=0 marginheight=0  src=\"Bilder %231.htm\" name=\"text\" >"));

    const QStringList menu = zeilen(aus + QStringLiteral("menu.html"));
    const QStringList links = menu.mid(8, 4);
    // Addresses are percent-encoded as UTF-8, so Ü becomes %C3%9C, while quotes become &quot;
    // because they would end the attribute. In the visible text Ü stays, being part of
    // windows-1252, but Ω is not and becomes &#937;, its code 0x3A9 in decimal.
    EXPECT_EQ(links, (QStringList{
                         QStringLiteral("<a href=\"Bilder %231.htm\" target=\"text\" ><nobr>Bilder #1</nobr></a><br>"),
                         QStringLiteral("<a href=\"%C3%9Cbersicht.htm\" target=\"text\" ><nobr>Übersicht</nobr></a><br>"),
                         QStringLiteral("<a href=\"Tom %26 &quot;Jerry&quot; <b>.htm\" target=\"text\" ><nobr>Tom &amp; "
                                        "&quot;Jerry&quot; &lt;b&gt;</nobr></a><br>"),
                         QStringLiteral("<a href=\"%CE%A9 100%25%3F.htm\" target=\"text\" ><nobr>&#937; 100%?</nobr></a><br>"),
                     }));

    const QStringList code = zeilen(aus + QStringLiteral("code.html"));
    // Inside a script string entities are not decoded, so & stays as it is and only the quotes get
    // a backslash.
    EXPECT_EQ(code.at(21), QStringLiteral("var MTMenuText = \"Tom & \\\"Jerry\\\" <b>\";"));
    EXPECT_EQ(code.mid(39, 4),
              (QStringList{
                  QStringLiteral("menu.MTMAddItem(new MTMenuItem(\"Bilder #1\",\"Bilder %231.htm\", \"text\"));"),
                  QStringLiteral("menu.MTMAddItem(new MTMenuItem(\"Übersicht\",\"%C3%9Cbersicht.htm\", \"text\"));"),
                  QStringLiteral("menu.MTMAddItem(new MTMenuItem(\"Tom & \\\"Jerry\\\" <b>\",\"Tom %26 \\\"Jerry\\\" <b>.htm\", "
                                 "\"text\"));"),
                  QStringLiteral("menu.MTMAddItem(new MTMenuItem(\"\\u03a9 100%?\",\"%CE%A9 100%25%3F.htm\", \"text\"));"),
              }));
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(AlbumMenu, AnAlbumWithoutPagesHasNoFirstPageAndSaysSo)
{
    Album.Name = QStringLiteral("Leer");
    seiten({});
    schreibeMenueSchritt(aus, 1, liste);

    const QStringList rahmen = zeilen(aus + QStringLiteral("Leer.html"));
    EXPECT_EQ(rahmen.size(), 17);
    // With no first page to load, the frame named "text" is left out, though the frameset file is
    // still written in full.
    EXPECT_FALSE(rahmen.join(QLatin1Char('\n')).contains(QStringLiteral("name=\"text\"")));
    ASSERT_EQ(meldungen.size(), 1u);
    // The message ends with the path; no line with a reason follows it.
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Fehler beim speichern der Datei:") + aus + QStringLiteral("Leer.html"));
    EXPECT_EQ(meldungen[0].style, meldung::Kritisch);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Fehler"));

    EXPECT_EQ(zeilen(aus + QStringLiteral("menu.html")).size(), 12);
    EXPECT_EQ(zeilen(aus + QStringLiteral("code.html")).size(), 44);
    // The placeholder, five pages and scripts of the step and eleven pictures: 1 + 5 + 11 = 17.
    EXPECT_EQ(liste.size(), 17);
}

TEST_F(AlbumMenu, AFileThatCannotBeWrittenIsReportedOnceAndTheStepGoesOn)
{
    Album.Name = QStringLiteral("Ferien");
    seiten({QStringLiteral("Urlaub")});
    // A folder standing under a file's name: that file cannot be written.
    QDir().mkpath(aus + QStringLiteral("menu.html"));
    // Takes away the source of a copy, so that one failure comes from reading and the other from
    // writing.
    QFile::remove(AppPfad + QStringLiteral("Menü/mtmcode.js"));
    schreibeMenueSchritt(aus, 2, liste);

    // The messages come in the order of the step's work: the script is copied before menu.html is
    // written.
    ASSERT_EQ(meldungen.size(), 2u);
    // Each with its reason.
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Fehler beim speichern der Datei:") + aus + QStringLiteral("mtmcode.js")
                                     + QChar(13) + QStringLiteral("Datei nicht gefunden: ") + AppPfad
                                     + QStringLiteral("Menü/mtmcode.js"));
    EXPECT_EQ(meldungen[1].text, QStringLiteral("Fehler beim speichern der Datei:") + aus + QStringLiteral("menu.html")
                                     + QChar(13) + QStringLiteral("Ist ein Verzeichnis"));
    // The folder in the way is left standing, and the files after it are still written.
    EXPECT_TRUE(QFileInfo(aus + QStringLiteral("menu.html")).isDir());
    EXPECT_TRUE(QFileInfo::exists(aus + QStringLiteral("code.html")));
    EXPECT_TRUE(QFileInfo::exists(aus + QStringLiteral("menu-images/menu_tee.gif")));
    // Files that failed keep their entries: 2 + 5 + 11 = 18, as many as without failures.
    EXPECT_EQ(liste.size(), 18);
    // No half-written file is left behind.
    QStringList dateien = QDir(aus).entryList(QDir::Files | QDir::Hidden);
    // Sorting by character code fixes the order whatever the folder listing gives; capitals come
    // before small letters.
    dateien.sort();
    EXPECT_EQ(dateien, (QStringList{QStringLiteral("Ferien.html"), QStringLiteral("code.html")}));
}

TEST_F(AlbumMenu, APlantedLinkForThePictureFolderIsNotWrittenThrough)
{
    Album.Name = QStringLiteral("Ferien");
    seiten({QStringLiteral("Urlaub")});
    // The link's target lies outside the output folder, so a picture written through the link
    // would show up there.
    const QString fremd = testenv::root() + QStringLiteral("fremd");
    QDir(fremd).removeRecursively();
    QDir().mkpath(fremd);
    ASSERT_TRUE(QFile::link(fremd, aus + QStringLiteral("menu-images")));
    schreibeMenueSchritt(aus, 2, liste);

    EXPECT_TRUE(QDir(fremd).isEmpty());
    // The link gives way to a real folder, which then receives the pictures.
    EXPECT_FALSE(QFileInfo(aus + QStringLiteral("menu-images")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(aus + QStringLiteral("menu-images/menu_bar.gif")));
}

} // namespace
