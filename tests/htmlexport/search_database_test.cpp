/*
 * Checks the writing of an album's saved pages into daten.js, and the reading and searching of
 * such a file. The SearchDatabase fixture builds an album page by page and lets ErzeugeSuchdatei
 * write the database; the bytes are then compared with a reference file, with the values node gets
 * from the script and with what leseSuchdatenbank returns. Messages raised on the way collect in
 * meldungen. Between beginneSuchdateiLauf and beendeSuchdateiLauf one build is kept and reused.
 * The Search tests need no album: they pass entries or raw database bytes straight to the search
 * and check what it finds.
 */
#include "html_test_support.h"

#include "album/album_files.h"
#include "common/test_env.h"
#include "htmlexport/search_database.h"
#include "platform/cp1252.h"
#include "platform/record_io.h"
#include "common/write_faults.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Gives a marker for a file that cannot be opened, so a missing file and an empty one differ in a
// comparison and in its failure text.
QByteArray lies(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

class SearchDatabase : public AlbumFixture {
protected:
    QString ordner; // the album's folder

    void SetUp() override
    {
        AlbumFixture::SetUp();
        installiereSuchdateiErzeuger();
        ordner = prog + QStringLiteral("album/");
        QDir().mkpath(ordner);
        Album.Name = QStringLiteral("Reise");
        Album.Verzeichnis = ordner;
    }
    void TearDown() override
    {
        // Ends a run that a test left open because an ASSERT returned early. Otherwise the
        // database kept for that run could reach the next test.
        beendeSuchdateiLauf();
        setzeSuchdateiErzeuger({});
        AlbumFixture::TearDown();
    }

    // Appends a page to the page list; with a record, saved as its page file first.
    template <class R>
    void seite(const QString &name, const R *record, const QString &kennung = kennungSeite())
    {
        // Pages count from 1, so the new count is also the new page's index and the upper bound of
        // the list. The entries before it are kept.
        const qint32 i = Album.Seitenanzahl + 1;
        Album.Seitenanzahl = i;
        Album.Seiten.redimPreserve(i);
        Album.Seiten[i] = Seiteneintrag{};
        Album.Seiten[i].Name = name;
        if (!record)
            return;
        Album.Seiten[i].Datei = name + QStringLiteral(".apg");
        Album.Seiten[i].Verzeichnis = ordner;
        ASSERT_TRUE(recordfile::save(ordner + name + QStringLiteral(".apg"), nullptr, Dateikopf{kennung, QString()}, *record));
    }

    // Flags in the records are -1 for set and 0 for clear. Frei marks an element as deleted: it
    // keeps its slot in the array, and the database has to leave it out.
    static TextTyp text(const QString &t, bool frei = false)
    {
        TextTyp x;
        x.Text = t;
        x.Frei = frei ? -1 : 0;
        return x;
    }
    static BildTyp bild(const QString &datei, bool frei = false)
    {
        BildTyp b;
        b.Datei = datei;
        b.Frei = frei ? -1 : 0;
        return b;
    }
};

// Three saved pages (the former layout, a blank title, no elements at all), a page never saved
// and a file of another kind.
TEST_F(SearchDatabase, TheDatabaseOfSavedPages)
{
    SeiteAltTyp alt;
    alt.Texte.redim(0, 2);
    alt.Texte[1] = text(QStringLiteral("früher"));
    alt.Texte[2] = text(QStringLiteral("zweiter"));
    alt.Bilder.redim(0, 1);
    alt.Bilder[1] = bild(QStringLiteral("/fotos/alt.jpg"));
    seite(QStringLiteral("Alt"), &alt, kennungSeiteAlt());

    SeiteTyp leer;
    leer.Titel = QStringLiteral("   ");
    leer.Beschreibung = QStringLiteral("Am See");
    leer.Texte.redim(0, 3);
    leer.Texte[1] = text(QStringLiteral("Hallo Welt"));
    leer.Texte[2] = text(QStringLiteral("gelöscht"), true);
    leer.Texte[3] = text(QStringLiteral("It's\r\nhere"));
    leer.Bilder.redim(0, 3);
    leer.Bilder[1] = bild(QStringLiteral("/fotos/a.jpg"));
    leer.Bilder[2] = bild(QStringLiteral("/fotos/weg.jpg"), true);
    leer.Bilder[3] = bild(QStringLiteral("b.png"));
    leer.Panoramen.redim(0, 2);
    // BildAnzahl 2 means the pictures at the indexes 1 and 2. Index 0 holds a name as well, yet
    // p0.jpg must not appear in the expected list below.
    leer.Panoramen[1].BildAnzahl = 2;
    leer.Panoramen[1].Bilder[0].Bilddatei = QStringLiteral("/pano/p0.jpg");
    leer.Panoramen[1].Bilder[1].Bilddatei = QStringLiteral("/pano/p1.jpg");
    leer.Panoramen[1].Bilder[2].Bilddatei = QStringLiteral("p2.jpg");
    leer.Panoramen[2].BildAnzahl = 1;
    leer.Panoramen[2].Frei = -1;
    leer.Panoramen[2].Bilder[1].Bilddatei = QStringLiteral("weg.jpg");
    seite(QStringLiteral("Leerer Titel"), &leer);

    seite(QStringLiteral("Nie gespeichert"), static_cast<const SeiteTyp *>(nullptr));
    SeiteTyp fremd;
    seite(QStringLiteral("Fremd"), &fremd, QStringLiteral("Etwas anderes"));

    SeiteTyp nichts;
    nichts.Titel = QStringLiteral("Ohne alles");
    seite(QStringLiteral("Nichts"), &nichts);

    ErzeugeSuchdatei(ordner);
    const QByteArray erwartet = lies(QStringLiteral(MM_HTML_GOLDEN_DIR) + QStringLiteral("daten.js"));
    EXPECT_EQ(lies(ordner + QStringLiteral("daten.js")), erwartet);
    EXPECT_TRUE(meldungen.empty());

    // What the search reads back.
    const QList<SuchEintrag> e = leseSuchdatenbank(erwartet);
    // Five pages give three entries. The unsaved page and the file of another kind are passed over
    // without a message and leave no gap, so e[2] is the fifth page.
    ASSERT_EQ(e.size(), 3);
    // Each text is followed by a space, and the apostrophe, the CR and the LF each become a space
    // of their own. That is why two spaces stand before "here". The deleted text is absent.
    EXPECT_EQ(e[1].kw, QStringLiteral("MirvoMirvo,Hallo Welt It s  here "));
    EXPECT_EQ(e[1].bilder, QStringLiteral("a.jpg b.png p1.jpg p2.jpg "));
    EXPECT_EQ(e[1].desc, QStringLiteral("Am See"));
    EXPECT_EQ(e[2].url, QStringLiteral("Nichts.htm"));
}

// Values with quotes, backslashes, line breaks and "</script>" give a script that node runs with every value intact.
TEST_F(SearchDatabase, EveryValueSurvivesAsScript)
{
    SeiteTyp s;
    s.Titel = QStringLiteral("Tom's \"Haus\" \\ </script>");
    s.Beschreibung = QStringLiteral("Zeile 1\r\nZeile 2 \\u0041 é");
    s.Texte.redim(0, 1);
    s.Texte[1] = text(QStringLiteral("C:\\users\\u00e9 \"zitiert\" </script>\nweiter"));
    s.Bilder.redim(0, 1);
    s.Bilder[1] = bild(QStringLiteral("/fotos/o'ne \"two\".jpg"));
    seite(QStringLiteral("Tom's"), &s);
    ErzeugeSuchdatei(ordner);
    const QByteArray daten = lies(ordner + QStringLiteral("daten.js"));
    // An HTML parser ends a script element at this sequence even inside a string literal. The
    // bytes must not contain it, although the values read back below do.
    EXPECT_FALSE(daten.contains("</script>"));

    MM_GTEST_NEEDS_PROGRAMS(QStringLiteral("node"));
    const QString node = testenv::program(QStringLiteral("node"));
    // With -e, process.argv[1] is the first argument after the script, here the path of daten.js.
    // The context offers only out and a splitter that returns its argument, so the file has to
    // define everything else it uses. latin1 turns each byte into one character, which brings a
    // single-byte é back as é.
    const QString skript = QStringLiteral(
        "const fs = require('fs'); const vm = require('vm');"
        "const c = { splitter: (s) => s, out: null };"
        "vm.runInNewContext(fs.readFileSync(process.argv[1], 'latin1') + '; out = JSON.stringify(p);', c);"
        "process.stdout.write(c.out);");
    QProcess n;
    n.start(node, {QStringLiteral("-e"), skript, ordner + QStringLiteral("daten.js")});
    ASSERT_TRUE(n.waitForFinished(30000));
    ASSERT_EQ(n.exitCode(), 0) << n.readAllStandardError().toStdString();
    const QJsonArray p = QJsonDocument::fromJson(n.readAllStandardOutput()).array();
    ASSERT_EQ(p.size(), 1);
    const QJsonObject e = p[0].toObject();
    EXPECT_EQ(e[QStringLiteral("title")].toString(), s.Titel);
    EXPECT_EQ(e[QStringLiteral("desc")].toString(), s.Beschreibung);
    EXPECT_EQ(e[QStringLiteral("url")].toString(), QStringLiteral("Tom's.htm"));
    EXPECT_EQ(e[QStringLiteral("Bilder")].toString(), QStringLiteral("o'ne \"two\".jpg "));
    // The keywords lose their apostrophes and line breaks, nothing else.
    EXPECT_EQ(e[QStringLiteral("kw")].toString(), QStringLiteral("MirvoMirvo,C:\\users\\u00e9 \"zitiert\" </script> weiter "));
    // The search reads the same values.
    const QList<SuchEintrag> g = leseSuchdatenbank(daten);
    ASSERT_EQ(g.size(), 1);
    EXPECT_EQ(g[0].title, s.Titel);
    EXPECT_EQ(g[0].desc, s.Beschreibung);
    EXPECT_EQ(g[0].kw, e[QStringLiteral("kw")].toString());
}

// Two failures in turn: the target cannot be written, then one page cannot be read. Both pages
// have the same title, so the url, which follows the page name, tells their entries apart.
TEST_F(SearchDatabase, AFailedWriteKeepsTheOldFileAndIsReportedOnce)
{
    SeiteTyp s;
    s.Titel = QStringLiteral("Eins");
    seite(QStringLiteral("Eins"), &s);
    seite(QStringLiteral("Zwei"), &s);
    // A folder in place of the file cannot be replaced.
    QDir().mkpath(ordner + QStringLiteral("daten.js"));
    ErzeugeSuchdatei(ordner);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].text.startsWith(QStringLiteral("Fehler beim generieren der Suchdatei: ") + ordner
                                            + QStringLiteral("daten.js\r")));
    EXPECT_EQ(meldungen[0].style, meldung::Kritisch);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Fehler"));
    EXPECT_TRUE(QFileInfo(ordner + QStringLiteral("daten.js")).isDir());

    // A damaged page file: the other pages are written, the failure is reported.
    QDir(ordner + QStringLiteral("daten.js")).removeRecursively();
    meldungen.clear();
    QFile kaputt(ordner + QStringLiteral("Zwei.apg"));
    // ReadWrite keeps the content on opening. WriteOnly alone would empty the file first, and
    // there would be no half record left to test.
    ASSERT_TRUE(kaputt.open(QIODevice::ReadWrite));
    kaputt.resize(kaputt.size() / 2);
    kaputt.close();
    ErzeugeSuchdatei(ordner);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].text.contains(QStringLiteral("Zwei.apg")));
    const QList<SuchEintrag> e = leseSuchdatenbank(lies(ordner + QStringLiteral("daten.js")));
    ASSERT_EQ(e.size(), 1);
    EXPECT_EQ(e[0].url, QStringLiteral("Eins.htm"));
}

// During an export the database is built once: a page file changed meanwhile changes nothing,
// and each folder gets the same bytes once.
TEST_F(SearchDatabase, AnExportBuildsTheDatabaseOnce)
{
    SeiteTyp s;
    s.Titel = QStringLiteral("Vorher");
    seite(QStringLiteral("Eins"), &s);
    const QString aus = prog + QStringLiteral("aus/");
    QDir().mkpath(aus);
    // From here the first call builds the database and later calls reuse it. The page file changes
    // from Vorher to Nachher in between, yet the album folder still has to receive the bytes of
    // the first build.
    beginneSuchdateiLauf();
    ErzeugeSuchdatei(aus);
    const QByteArray erst = lies(aus + QStringLiteral("daten.js"));
    s.Titel = QStringLiteral("Nachher");
    ASSERT_TRUE(recordfile::save(ordner + QStringLiteral("Eins.apg"), nullptr, Dateikopf{kennungSeite(), QString()}, s));
    // A second write would bring the same bytes and go unnoticed. With the file removed, its
    // absence after the next call proves that this folder was not written again.
    QFile::remove(aus + QStringLiteral("daten.js"));
    ErzeugeSuchdatei(aus);
    EXPECT_FALSE(QFileInfo::exists(aus + QStringLiteral("daten.js"))); // written once
    ErzeugeSuchdatei(ordner);
    EXPECT_EQ(lies(ordner + QStringLiteral("daten.js")), erst);
    beendeSuchdateiLauf();
    ErzeugeSuchdatei(ordner);
    EXPECT_TRUE(lies(ordner + QStringLiteral("daten.js")).contains("'Nachher'"));
}

TEST_F(SearchDatabase, AHostileDatabaseIsRefusedOrReadWithinItsBounds)
{
    // Larger than any album's database, files that never end, a folder: refused unread.
    const QString gross = ordner + QStringLiteral("gross.js");
    {
        QFile f(gross);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(60 * 1024 * 1024));
    }
    QStringList feindlich = schreibfehler::endloseDateien(ordner, QStringLiteral("daten.js"));
    feindlich << gross << ordner;
    for (const QString &p : feindlich) {
        QList<SuchEintrag> e{SuchEintrag{}};
        QString fehler;
        EXPECT_FALSE(leseSuchdatenbankDatei(p, e, &fehler)) << qPrintable(p);
        EXPECT_TRUE(fehler.startsWith(p + QChar(13))) << qPrintable(fehler);
    }
    // Within the bound: a database of nothing but line breaks, and one of nothing but entries,
    // give no entry and no more than the most entries a database holds.
    EXPECT_TRUE(leseSuchdatenbank(QByteArray(kGroessteSuchdatenbank, '\n')).isEmpty());
    const QByteArray eintrag("p[p.length] = new Eintrag('','','','','');\r\n");
    // One entry has 44 bytes, so the division gives the number of whole entries that fit under the
    // size bound. The check below needs that number to be at least kGroessteSuchEintraege, which
    // matters when either constant changes.
    const QByteArray viele = eintrag.repeated(kGroessteSuchdatenbank / eintrag.size());
    EXPECT_EQ(leseSuchdatenbank(viele).size(), kGroessteSuchEintraege);
    const QByteArray zeile = "p[p.length] = new Eintrag('','','','','');\np[p.length-1].kw = '" + QByteArray(1000000, 'x') + "';";
    const QList<SuchEintrag> lang = leseSuchdatenbank(zeile);
    ASSERT_EQ(lang.size(), 1);
    EXPECT_EQ(lang[0].kw.size(), 1000000);
}

TEST(Search, TermsOptionsAndKinds)
{
    auto eintrag = [](const char *kw, const char *url, const char *bilder, const char *title = "") {
        return SuchEintrag{QString::fromUtf8(kw), QString::fromUtf8(url), QString::fromUtf8(bilder),
                           QString::fromUtf8(title), QString()};
    };
    const QList<SuchEintrag> p{
        eintrag("MirvoMirvo,Strand Sonne Meer ", "Urlaub.htm", "strand1.jpg "),
        eintrag("MirvoMirvo,Berge Schnee ", "Winter.htm", "gipfel.jpg ", "Im Schnee"),
        eintrag("MirvoMirvo,Sonnenuntergang ", "Abend.htm", ""),
    };
    using A = SuchOptionen::Art;
    struct Fall {
        const char *text;
        SuchOptionen o;
        QList<qsizetype> gefunden;
    };
    // The defaults, as the cases below show them: case is ignored, a term matches the beginning of
    // a word, all terms are required, and text, pictures and page name are searched. Each variant
    // is a copy with one or two settings changed.
    SuchOptionen standard;
    SuchOptionen gross = standard;
    gross.grossKlein = true;
    SuchOptionen ende = standard;
    ende.wortanfang = false;
    ende.wortende = true;
    SuchOptionen ganz = standard;
    ganz.wortende = true;
    SuchOptionen ueberall = standard;
    ueberall.wortanfang = false;
    SuchOptionen oder = standard;
    oder.art = A::Oder;
    SuchOptionen nicht = standard;
    nicht.art = A::Nicht;
    SuchOptionen ohneBilder = standard;
    ohneBilder.inBildern = false;
    SuchOptionen nurName = standard;
    nurName.inText = false;
    nurName.inBildern = false;
    // For example, "sonne" begins Sonne in entry 0 and Sonnenuntergang in entry 2, hence {0, 2}.
    // As a whole word it leaves {0}, negated {1}. "strand1" is found through the picture name
    // alone, so it vanishes without pictures. Blank text has no terms and finds nothing.
    const Fall faelle[] = {
        {"sonne", standard, {0, 2}},
        {"Sonne", gross, {0, 2}},
        {"sonne", gross, {}},
        {"sonne", ganz, {0}},
        {"gang", ende, {2}},
        {"untergang", ueberall, {2}},
        {"untergang", standard, {}},
        {"sonne meer", standard, {0}},
        {"schnee meer", standard, {}},
        {"schnee, meer", oder, {0, 1}},
        {"sonne", nicht, {1}},
        {"strand1", standard, {0}},
        {"strand1", ohneBilder, {}},
        {"winter", nurName, {1}},
        {"im", standard, {1}}, // the title counts as text
        {"mirvomirvo", standard, {0, 1, 2}},
        {"  ", standard, {}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(suche(p, QString::fromUtf8(f.text), f.o), f.gefunden);
    }
}

// A database at the reader's bound made of one entry of one-letter words, then a small entry:
// the search goes through every word of the large entry, its last one included.
TEST(Search, ADatabaseOfOneLetterWordsGivesTheRightAnswer)
{
    const QByteArray kopf = "var p = new Array(); // Sammlung aller Seiten\r\n\r\n"
                            "p[p.length]          = new Eintrag();\r\n"
                            "p[p.length-1].kw     = 'MirvoMirvo,";
    // Ende stands behind all the filler, so finding it shows that the large entry was read to its
    // last word. The second entry has no title line and must not take over Gross from the first.
    const QByteArray rest = "Ende';\r\n"
                            "p[p.length-1].url    = 'Riesig.htm';\r\n"
                            "p[p.length-1].Bilder = ''\r\n"
                            "p[p.length-1].title  = 'Gross';\r\n\r\n"
                            "p[p.length]          = new Eintrag();\r\n"
                            "p[p.length-1].kw     = 'MirvoMirvo,Zebra ';\r\n"
                            "p[p.length-1].url    = 'Klein.htm';\r\n"
                            "p[p.length-1].Bilder = 'zoo.jpg '\r\n\r\n";
    const QByteArray abisy = "a b c d e f g h i j k l m n o p q r s t u v w x y "; // never z
    const qsizetype platz = kGroessteSuchdatenbank - kopf.size() - rest.size();
    // Whole rounds of 50 bytes, then part of one. The remainder is rounded down to an even number:
    // 37 gives 36, that is 18 letters, each with its space. The filler so ends in a space and Ende
    // stays a word of its own, at most one byte below the bound.
    const QByteArray woerter = abisy.repeated(platz / abisy.size()) + abisy.left(platz % abisy.size() / 2 * 2);
    const QByteArray daten = kopf + woerter + rest;
    ASSERT_LE(daten.size(), kGroessteSuchdatenbank);
    ASSERT_GT(daten.size(), kGroessteSuchdatenbank - 4);

    SuchOptionen oder;
    oder.art = SuchOptionen::Art::Oder;
    // "gross c" needs both terms, but gross stands in the title and c among the keywords: the
    // terms may be met in different fields of one entry.
    const struct {
        const char *text;
        SuchOptionen o;
        QStringList urls;
    } faelle[] = {
        {"ende", {}, {"Riesig.htm"}},
        {"gross c", {}, {"Riesig.htm"}},
        {"ende zebra", oder, {"Riesig.htm", "Klein.htm"}},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.text);
        QStringList urls;
        for (const SuchEintrag &e : sucheInSuchdatenbank(daten, QString::fromUtf8(f.text), f.o)) {
            urls << e.url;
            EXPECT_EQ(e.title, e.url == QLatin1String("Riesig.htm") ? QStringLiteral("Gross") : QString());
        }
        EXPECT_EQ(urls, f.urls);
    }
}

// The separators of the terms and of an entry's words are white space, commas, semicolons and
// apostrophes; a no-break space and other characters stay inside a word.
TEST(Search, WordsAreSplitWhereTheScriptSplitsThem)
{
    EXPECT_EQ(suchbegriffe(QStringLiteral(" a\tb\nc\vd\fe\rf,g;h'i  ")),
              (QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
    EXPECT_EQ(suchbegriffe(QStringLiteral("a\u00a0b c\u2026d x-y")), (QStringList{"a\u00a0b", "c\u2026d", "x-y"}));
    const QList<SuchEintrag> p{
        SuchEintrag{QStringLiteral("MirvoMirvo,a\u00a0b x-y;see\vufer"), QStringLiteral("S.htm"), {}, {}, {}}};
    // Whole-word matching makes the check exact. With the default options "a" would already match
    // the beginning of the word that holds the no-break space.
    SuchOptionen ganz;
    ganz.wortende = true;
    for (const char *wort : {"mirvomirvo", "a\u00a0b", "x-y", "see", "ufer", "s.htm"})
        EXPECT_EQ(suche(p, QString::fromUtf8(wort), ganz), QList<qsizetype>{0}) << wort;
    for (const char *wort : {"a", "b", "x"})
        EXPECT_TRUE(suche(p, QString::fromUtf8(wort), ganz).isEmpty()) << wort;
}

// A search told to stop reads and finds nothing more.
TEST(Search, ACancelledSearchStops)
{
    const QByteArray daten = "p[p.length] = new Eintrag();\r\np[p.length-1].kw = 'MirvoMirvo,Meer ';\r\n"
                             "p[p.length-1].url = 'Eins.htm';\r\n";
    std::atomic<bool> abbruch{false};
    // The same call finds the entry while the flag is false, so the empty result further down is
    // due to the flag.
    ASSERT_EQ(sucheInSuchdatenbank(daten, QStringLiteral("meer"), SuchOptionen{}, &abbruch).size(), 1);
    abbruch = true;
    EXPECT_TRUE(sucheInSuchdatenbank(daten, QStringLiteral("meer"), SuchOptionen{}, &abbruch).isEmpty());
}

} // namespace
