/*
 * Writes album pages as HTML with SpeicherDatei and checks the result: the bytes of the page, the
 * files copied beside it, the messages raised and, for some pages, what node or headless Chromium
 * makes of them. A test fills records in the global Seitendaten and Album, names the blocks'
 * stacking order with stapel, and calls seiteSchreiben, which writes into the folder aus and reads
 * the page back. Source pictures lie in quellen, and program scripts are seeded in prog, so that a
 * copy can be told from its origin. Errors of a write are collected in meldungen and questions in
 * frageUi; both keep growing within a test unless it clears them. Longer expected passages come
 * from golden files, and shorter ones stand in the tests.
 */
#include "html_test_support.h"
#include "base/message.h"

#include "album/album_files.h"
#include "common/chromium.h"
#include "common/midi_fixtures.h"
#include "common/test_env.h"
#include "common/picture_fixtures.h"
#include "../picture/damaged_pictures.h"
#include "htmlexport/html_picture_files.h"
#include "htmlexport/page_html.h"
#include "platform/app_paths.h"
#include "platform/cp1252.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <functional>

namespace {

// A file that is missing or cannot be opened gives an empty array, the same as an empty file.
// Tests that need the difference ask QFileInfo::exists or compare with known, non-empty content.
QByteArray lies(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray golden(const char *name)
{
    const QByteArray b = lies(QStringLiteral(MM_HTML_GOLDEN_DIR) + QLatin1String(name));
    // An empty array is found in any page by contains(), so a golden file that is missing would
    // let such a test pass. This check makes it fail instead. It does not stop the test, so later
    // failures are shown too.
    EXPECT_FALSE(b.isEmpty()) << name;
    return b;
}

// Shows the bytes with CR and LF visible, for failure messages.
std::string zeige(const QByteArray &b)
{
    QByteArray s = b;
    // The real line feed after the visible \n breaks the message where the page breaks its lines:
    // "a\r\nb" shows as a\r\n, then b on the next line. CR is replaced first; its replacement
    // holds no LF, so the second step leaves it alone.
    s.replace("\r", "\\r").replace("\n", "\\n\n");
    return s.toStdString();
}

// Gives each test an album with an empty output folder, an installed HTML writer and the effect
// script in the program folder, together with small builders for pages, texts, pictures and
// stacking order.
class PageHtml : public AlbumFixture {
protected:
    // Stands in for the user: a test puts the replies into antworten before a write and reads in
    // fragen which questions were asked.
    FrageUi frageUi;
    QString quellen; // pictures and files the pages refer to
    QString aus;     // the output folder of the HTML pages
    // The folders for which the search data was asked for, in order. The generator set in SetUp
    // notes the folder here and writes nothing, so no daten.js appears beside the pages of these
    // tests.
    QStringList suchdateien;
    // The bytes of the program's mmeffekte.js, kept for comparison with the copy that a page with
    // an applet brings along.
    QByteArray effektskript;

    // The base set-up runs before prog is used, since both folders are built from it. The writer
    // and the search generator are installed for the whole program and must be taken out again in
    // TearDown.
    void SetUp() override
    {
        AlbumFixture::SetUp();
        setzeAlbumUi(&frageUi);
        installiereSeitenHtmlSchreiber();
        quellen = prog + QStringLiteral("quellen/");
        aus = prog + QStringLiteral("html/");
        QDir().mkpath(quellen);
        QDir().mkpath(aus);
        setzeSuchdateiErzeuger([this](const QString &ordner) { suchdateien << ordner; });
        // The effect script, as the program folder is seeded with it.
        effektskript = lies(apppaths::dataFolder() + QStringLiteral("mmeffekte.js"));
        // lies gives an empty array for a missing script, and an empty script would make the later
        // comparisons meaningless. The fatal check in SetUp keeps the test body from running.
        ASSERT_FALSE(effektskript.isEmpty());
        schreibe(prog + QStringLiteral("mmeffekte.js"), effektskript);
    }
    void TearDown() override
    {
        // The generator captures this fixture. If it stayed installed, a later write could call it
        // after the fixture is destroyed, so it is cleared before the base is torn down.
        setzeSuchdateiErzeuger({});
        setzeSeitenHtmlSchreiber({});
        AlbumFixture::TearDown();
    }

    // A page without a window at the end of the page list.
    int seite(const QString &name)
    {
        const int s = NeueSeite(name, false, true);
        EXPECT_GT(s, 0);
        SeiteTyp &p = Seitendaten[s];
        // The record is replaced by a default one, so that nothing NeueSeite filled in can reach
        // the expected bytes. The title must therefore be set again, and the background, which
        // appears as bgcolor=#FFFFFF.
        p = SeiteTyp{};
        p.Titel = name;
        p.Hintergrundfarbe = 0xFFFFFF;
        return s;
    }

    // Writes an evenly green picture of the given size and returns the path to store in a record.
    // The even colour is enough where a test looks at names and sizes alone.
    static QString bild(const QString &pfad, int w, int h, const char *format = nullptr)
    {
        return dibtest::savedPicture(pfad, dibtest::uniformImage(w, h, qRgb(0, 128, 0)), format);
    }

    // Records count from 1: the first call on a page makes text 1, the next text 2, and these are
    // the numbers stapel is given. Finish with the returned reference before adding another text,
    // because the next call resizes the array it points into.
    static TextTyp &neuerText(int s, qint32 ebene)
    {
        SeiteTyp &p = Seitendaten[s];
        const int i = p.Texte.allocated ? p.Texte.ubound() + 1 : 1;
        p.Texte.redimPreserve(i);
        TextTyp &t = p.Texte[i];
        t.Ebene = ebene;
        t.Schrift.Name = QStringLiteral("Arial");
        t.Schrift.Groesse = 12;
        return t;
    }
    // Pictures have a numbering of their own, so picture 1 and text 1 can stand on the same page.
    // As with texts, set all fields through the reference before the next call resizes the array.
    static BildTyp &neuesBild(int s, qint32 ebene)
    {
        SeiteTyp &p = Seitendaten[s];
        const int i = p.Bilder.allocated ? p.Bilder.ubound() + 1 : 1;
        p.Bilder.redimPreserve(i);
        BildTyp &b = p.Bilder[i];
        b.Ebene = ebene;
        return b;
    }
    // Lists the blocks from the lowest to the topmost as pairs of kind and record number. The
    // first pair goes to element 1, and element 0 stays at its default. The layers in the records
    // are not touched: the caller keeps Ebene in step, so that the block named at position 2 has
    // Ebene 2.
    static void stapel(int s, const QList<QPair<QString, int>> &eintraege)
    {
        SeiteTyp &p = Seitendaten[s];
        p.Ebenen.redim(0, qint32(eintraege.size()));
        for (qsizetype k = 0; k < eintraege.size(); ++k) {
            p.Ebenen[k + 1].Art = eintraege[k].first;
            p.Ebenen[k + 1].Index = eintraege[k].second;
        }
    }

    // A failed write is noted without stopping, and the bytes returned are then whatever lies
    // under that name, perhaps an earlier page or nothing. A test that expects the write to fail
    // calls SpeicherDatei itself.
    QByteArray seiteSchreiben(int s, const QString &name = QStringLiteral("seite.htm"))
    {
        EXPECT_TRUE(SpeicherDatei(aus + name, s));
        return lies(aus + name);
    }

    // The document headless Chromium makes of the page Html, opened from a file in the output
    // folder, with the script Probe put before the end of its body, once the page has loaded and
    // the script expression Bereit holds.
    std::optional<QByteArray> imBrowser(QByteArray Html, const QByteArray &Probe, const QString &Bereit = {})
    {
        Html.insert(Html.lastIndexOf("</body>"), Probe);
        // The page with the probe gets a file name of its own, so the page under test stays as it
        // was written. It lies in the same folder because the references to pictures and scripts
        // are relative to it.
        const QString pruefseite = aus + QStringLiteral("pruefung.htm");
        schreibe(pruefseite, Html);
        QString fehler;
        std::optional<QByteArray> dom = testenv::chromiumDom(pruefseite, &fehler, Bereit);
        EXPECT_TRUE(dom) << qPrintable(fehler);
        return dom;
    }
};

// A title is plain text: markup in it shows as written and opens no element.
TEST_F(PageHtml, TheTitleIsWrittenAsText)
{
    const int s = seite(QStringLiteral("Seite1"));
    Seitendaten[s].Titel = QStringLiteral("Tom & \"Jerry\" </title><script>x()</script>");
    const QByteArray html = seiteSchreiben(s);
    // Quotes stay as they are, since they mean nothing between tags. The characters &, < and >
    // must become entities, or the title's own </title> would end the element and the script
    // behind it would run.
    EXPECT_TRUE(html.contains("<title>Tom &amp; \"Jerry\" &lt;/title&gt;&lt;script&gt;x()&lt;/script&gt;</title>"))
        << zeige(html);
    EXPECT_FALSE(html.contains("<script>x()"));
}

// The frame around the blocks of a page with one block.
TEST_F(PageHtml, TheExamplePageIsWrittenByteForByte)
{
    const int s = seite(QStringLiteral("Seite1"));
    // Gives the back button a page other than its own to lead to.
    seite(QStringLiteral("Seite2"));
    SeiteTyp &p = Seitendaten[s];
    p.Titel = QStringLiteral("Beispiel");
    p.Navigation.ButtonZurueck = quellen + QStringLiteral("Zurueck.GIF");
    schreibe(p.Navigation.ButtonZurueck, "GIF89a");
    TextTyp &t = neuerText(s, 1);
    t.Top = 10;
    t.Left = 20;
    t.Width = 100;
    t.Height = 30;
    t.Text = QStringLiteral("Hallo Welt");
    stapel(s, {{QStringLiteral("text"), 1}});

    const QByteArray html = seiteSchreiben(s, QStringLiteral("Seite1.htm"));
    EXPECT_EQ(html, golden("beispielseite.htm")) << zeige(html);
    // The text record keeps the shown text it was given; the button picture lies beside the page.
    EXPECT_EQ(Seitendaten[s].Texte[1].Anzeigetext(), QStringLiteral("Hallo Welt"));
    // The name is lower-cased on the way, from Zurueck.GIF to zurueck.gif. The six bytes are a
    // bare signature and no picture that could be decoded, so finding them again shows a plain
    // copy.
    EXPECT_EQ(lies(aus + QStringLiteral("zurueck.gif")), QByteArray("GIF89a"));
    // The write itself leaves its target folder here; the test has not set it.
    EXPECT_EQ(Album.HtmlZiel, aus);
    EXPECT_TRUE(meldungen.empty());

    // Written again, the page gives the same bytes.
    EXPECT_EQ(seiteSchreiben(s, QStringLiteral("Seite1.htm")), html);
    // The button picture already lay there with the same content at the second write, and that
    // must raise no overwrite question.
    EXPECT_TRUE(frageUi.fragen.isEmpty());
}

TEST_F(PageHtml, FrameAttributesFollowThePageAndTheAlbum)
{
    const int a = seite(QStringLiteral("Erste"));
    const int b = seite(QStringLiteral("Mitte"));
    seite(QStringLiteral("Letzte"));
    Album.TextFormate.LinkformatAktiv = -1;
    // Colours hold red in the lowest byte and blue in the highest, the reverse of the order in
    // HTML: 0x800000 is written as #000080, 0x0000FF as #FF0000 and the background 0x030201 as
    // #010203.
    Album.TextFormate.Link.Farbe = 0x800000;
    Album.TextFormate.LinkBesucht.Farbe = 0x0000FF;
    Album.TextFormate.LinkAktiv.Farbe = 0x0A0B0C;
    Seitendaten[a].Hintergrundfarbe = 0x030201;
    // The sign gives the direction and the amount the seconds: -5 means after five seconds to the
    // page before, which from the first page is the last. The positive 7 further down leads from
    // the middle page to the next one.
    Seitendaten[a].Navigation.Weiterschaltzeit = -5;
    QByteArray html = seiteSchreiben(a);
    EXPECT_TRUE(html.contains("<body bgcolor=#010203 link=#000080 vlink=#FF0000 alink=#0C0B0A leftmargin=0 topmargin=3> \r\n\r\n"))
        << zeige(html);
    // Back from the first page wraps around to the last.
    EXPECT_TRUE(html.contains("\r\n<meta http-equiv=\"refresh\" content=\"5; URL=Letzte.htm\">\r\n</head>\r\n")) << zeige(html);
    EXPECT_TRUE(html.contains("<P ALIGN=CENTER>\r\n</P>\r\n\r\n"));

    // A background picture takes the place of the colour: bgcolor goes although Hintergrundfarbe
    // is still set. Its name is lower-cased like that of a button.
    Seitendaten[b].Hintergrund = quellen + QStringLiteral("Papier.png");
    bild(Seitendaten[b].Hintergrund, 4, 4);
    Seitendaten[b].Navigation.Weiterschaltzeit = 7;
    Seitendaten[b].Musik = quellen + QStringLiteral("Lied.MID");
    schreibe(Seitendaten[b].Musik, miditest::midiDatei(miditest::gehaltenerTon()));
    // With this flag at 0 the three link colours vanish from the body tag, though their values are
    // still in the album.
    Album.TextFormate.LinkformatAktiv = 0;
    html = seiteSchreiben(b);
    EXPECT_TRUE(html.contains("<body background=\"papier.png\" leftmargin=0 topmargin=3> \r\n")) << zeige(html);
    EXPECT_FALSE(html.contains("bgcolor"));
    // The music plays through an audio element (browsers ignore bgsound and show embed as a frame),
    // the MIDI file rendered for it beside the page.
    EXPECT_TRUE(html.contains("<meta http-equiv=\"refresh\" content=\"7; URL=Letzte.htm\">\r\n</head>")) << zeige(html);
    EXPECT_FALSE(html.contains("bgsound"));
    EXPECT_FALSE(html.contains("<embed"));
    EXPECT_TRUE(html.contains("</P>\r\n\r\n<audio id=\"mmmusik\" src=\"lied.mid.ogg\" autoplay loop></audio><script"))
        << zeige(html);
    // Ogg data begins with these four letters, so this tells a rendered file from a MIDI file that
    // was merely renamed. The MIDI file itself is not copied when the rendering succeeds.
    EXPECT_TRUE(lies(aus + QStringLiteral("lied.mid.ogg")).startsWith("OggS"));
    EXPECT_FALSE(QFileInfo::exists(aus + QStringLiteral("lied.mid")));
    EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);
}

// Music the synthesiser cannot render stays on the page as it is, and the page says why once;
// other music than MIDI is copied as it is.
TEST_F(PageHtml, MusicThatIsNotRenderedIsCopiedAsItIs)
{
    const struct {
        const char *datei;
        QByteArray inhalt;
        const char *src;
        bool meldung;
    } faelle[] = {
        {"Kaputt.mid", QByteArray("MThd\0\0\0\6\0\0", 10), "kaputt.mid", true},
        {"Lied.wav", QByteArray("RIFF\4\0\0\0WAVEfmt ", 16), "lied.wav", false},
    };
    for (const auto &f : faelle) {
        meldungen.clear();
        const int s = seite(QStringLiteral("Seite1"));
        Seitendaten[s].Musik = quellen + QLatin1String(f.datei);
        schreibe(Seitendaten[s].Musik, f.inhalt);
        const QByteArray html = seiteSchreiben(s);
        EXPECT_TRUE(html.contains(QByteArray("<audio id=\"mmmusik\" src=\"") + f.src + "\" autoplay loop>")) << zeige(html);
        EXPECT_EQ(lies(aus + QLatin1String(f.src)), f.inhalt);
        EXPECT_FALSE(QFileInfo::exists(aus + QLatin1String(f.src) + QStringLiteral(".ogg")));
        // The count must be right before the first message is read below. The broken MIDI file
        // gives one message, while the WAV file, which is copied without any attempt to render it,
        // gives none.
        ASSERT_EQ(meldungen.size(), f.meldung ? 1u : 0u) << f.datei;
        if (f.meldung) {
            EXPECT_TRUE(meldungen[0].text.contains(QStringLiteral("Kaputt.mid"))) << qPrintable(meldungen[0].text);
        }
    }
}

TEST_F(PageHtml, TheContentsButtonNeedsAPageNamedExactlyInhalt)
{
    const int s = seite(QStringLiteral("Seite1"));
    Seitendaten[s].Navigation.ButtonInhalt = quellen + QStringLiteral("inhalt.gif");
    Seitendaten[s].Navigation.ButtonVor = quellen + QStringLiteral("vor.gif");
    schreibe(Seitendaten[s].Navigation.ButtonInhalt);
    schreibe(Seitendaten[s].Navigation.ButtonVor);
    // Differs from the wanted name in its first letter's case, which is enough to keep the
    // contents button out. The next button is set as well, so its line shows that the row of
    // buttons was written all the same.
    seite(QStringLiteral("inhalt"));
    QByteArray html = seiteSchreiben(s);
    EXPECT_FALSE(html.contains("ALT=\"Inhalt\""));
    // A single other page: next leads there.
    EXPECT_TRUE(html.contains("<a href=\"inhalt.htm\" Target=\"_self\"><img src=\"vor.gif\" BORDER = 0 ALT=\"Vor\"></a>\r\n"));

    // The page list is now Seite1, inhalt, Inhalt. The contents button finds the third page by its
    // exact name, while the next button still leads to the second; the two links differ in case
    // alone.
    seite(QStringLiteral("Inhalt"));
    html = seiteSchreiben(s);
    EXPECT_TRUE(html.contains("<P ALIGN=CENTER>\r\n<a href=\"Inhalt.htm\" Target=\"_self\"><img src=\"inhalt.gif\" "
                              "BORDER = 0 ALT=\"Inhalt\"></a>\r\n<a href=\"inhalt.htm\""))
        << zeige(html);
}

TEST_F(PageHtml, BlocksArePrintedInStackingOrderWhateverTheirKind)
{
    const int s = seite(QStringLiteral("Seite1"));
    // The records are made in the reverse of their stacking order, text first and panorama last. A
    // writer that went through one kind after another, or by order of creation, would fail here.
    TextTyp &t = neuerText(s, 3);
    t.Text = QStringLiteral("oben");
    TextTyp &weg = neuerText(s, 0);
    weg.Text = QStringLiteral("geloescht");
    // Marks the record as deleted. It keeps its number 2 in the array but is named in no stack
    // entry and must not show up in the page.
    weg.Frei = -1;
    BildTyp &b = neuesBild(s, 2);
    b.Datei = quellen + QStringLiteral("mitte.gif");
    schreibe(b.Datei, "GIF89a");
    SeiteTyp &p = Seitendaten[s];
    p.Panoramen.redim(0, 1);
    p.Panoramen[1].Ebene = 1;
    p.Panoramen[1].Width = 10;
    stapel(s, {{QStringLiteral("panorama"), 1}, {QStringLiteral("bild"), 1}, {QStringLiteral("text"), 1}});

    const QByteArray html = seiteSchreiben(s);
    const qsizetype pano = html.indexOf("orbivu.class\" width=10");
    const qsizetype bild = html.indexOf("<img src=\"mitte.gif\"");
    const qsizetype text = html.indexOf("<nobr>oben</nobr>");
    // One check for presence is enough: indexOf gives -1 for what is not found, and the two
    // comparisons below demand positions greater than this one.
    ASSERT_GE(pano, 0);
    EXPECT_LT(pano, bild);
    EXPECT_LT(bild, text);
    EXPECT_FALSE(html.contains("geloescht"));
    // The last block; the panorama's applet brings the effect script after it.
    EXPECT_TRUE(html.endsWith("</span>\r\n\r\n<script type=\"text/javascript\" src=\"mmeffekte.js\"></script>\r\n</body>\r\n</html>\r\n"))
        << zeige(html);
}

TEST_F(PageHtml, TextsCarryTheirFontLinkAndShownText)
{
    const int s = seite(QStringLiteral("Seite1"));
    seite(QStringLiteral("Seite2"));
    TextTyp &t = neuerText(s, 1);
    t.Top = 5;
    t.Left = -7;
    // The width in the page is a fifth larger than that in the record: 33 becomes 39.6px. Top,
    // left and height are taken as they are, the negative left included.
    t.Width = 33;
    t.Height = 9;
    t.Schrift = SchriftFormat{0xFF, QStringLiteral("Times \"New\""), 10, -1, -1, -1};
    // A marker in angle brackets is resolved when the page is written: from the first page it
    // becomes Seite2.htm. The second text has an ordinary address, which is kept apart from its
    // quotes, written as &quot;.
    t.Link = QStringLiteral("<vor>");
    // Chooses the window the link opens in: 2 gives Target="_blank", and the 1 of the second text
    // gives "_top".
    t.LinkZiel = 2;
    t.Text = QStringLiteral("nicht gezeigt");
    // The shown text goes before Text, and its markup is kept: <b> stays a tag and & stays bare,
    // unlike in the title. Each space becomes &nbsp;, so the two spaces in a row survive, and the
    // line break becomes <br>.
    t.Anzeigetext() = QStringLiteral("<b>A & B</b>\r\nzwei  Zeilen");
    TextTyp &u = neuerText(s, 2);
    u.Link = QStringLiteral("http://x.example/?a=\"1\"");
    u.LinkZiel = 1;
    u.Text = QStringLiteral("x");
    stapel(s, {{QStringLiteral("text"), 1}, {QStringLiteral("text"), 2}});

    const QByteArray html = seiteSchreiben(s);
    EXPECT_TRUE(html.contains(
        "<span style=\"Color:#FF0000; font-weight:bold; font-style:italic; text-decoration:underline;  font-size:10pt; "
        "font-family:Times &quot;New&quot;;\"><div style=\"position:absolute; top:5px; left:-7px; width:39.6px; "
        "height:9px\">\r\n<p style=\"margin:0\"><a href=\"Seite2.htm\" Target=\"_blank\"><nobr><b>A&nbsp;&&nbsp;B</b><br>zwei&nbsp;&nbsp;"
        "Zeilen</nobr></a></p>\r\n</div></span>\r\n"))
        << zeige(html);
    EXPECT_TRUE(html.contains("<p style=\"margin:0\"><a href=\"http://x.example/?a=&quot;1&quot;\" Target=\"_top\"><nobr>x</nobr></a></p>"))
        << zeige(html);
}

TEST_F(PageHtml, TextsOfTheDayAreValidJavaScript)
{
    const int s = seite(QStringLiteral("Seite1"));
    TextTyp &t = neuerText(s, 1);
    t.Tagestipp = 1;
    // Tips are separated by semicolons and trimmed. Each of them would break a script that took it
    // unescaped: the first holds double quotes, the second ends in a backslash that would swallow
    // the closing quote, and the third holds a </script> that would end the element.
    t.Tippliste() = QStringLiteral(" Er sagte \"Hallo\" ;\r\n C:\\Bilder\\ ;Ende</script> und 'so'");
    TextTyp &u = neuerText(s, 2);
    // The 2 makes the text a tip of the day as the 1 does, but its call is written without <nobr>,
    // so its lines may wrap.
    u.Tagestipp = 2;
    QStringList viele;
    // More tips than a month has days. The script picks by today, so the list is cut after element
    // 31 and Tag 32 must not appear.
    for (int k = 1; k <= 40; ++k)
        viele << QStringLiteral("Tag %1").arg(k);
    u.Tippliste() = viele.join(QLatin1Char(';'));
    TextTyp &v = neuerText(s, 3);
    // A tip text without a list still gets its array and its function, so the call written in its
    // place finds something to run.
    v.Tagestipp = 1;
    stapel(s, {{QStringLiteral("text"), 1}, {QStringLiteral("text"), 2}, {QStringLiteral("text"), 3}});

    const QByteArray html = seiteSchreiben(s);
    QByteArray erwartet = golden("tagestipp.txt");
    // The golden file holds text 1 alone; texts 2 and 3 follow it in the same script.
    erwartet.chop(int(strlen("// Ende -->\r\n</script>\r\n")));
    ASSERT_TRUE(html.contains(erwartet)) << zeige(html);
    EXPECT_TRUE(html.contains("msg2[31] = \"Tag 31\";\r\nfunction Tip2_des_Tages()"));
    EXPECT_FALSE(html.contains("Tag 32"));
    EXPECT_TRUE(html.contains("function Tip2_des_Tages() {document.write(msg2[today]);}\r\nvar msg3 = new Array();\r\n"
                              "function Tip3_des_Tages() {document.write(msg3[today]);}\r\n// Ende -->\r\n</script>\r\n"));
    EXPECT_TRUE(html.contains("<p style=\"margin:0\"><nobr><script>Tip1_des_Tages();</script></nobr></p>"));
    EXPECT_TRUE(html.contains("<p style=\"margin:0\"><script>Tip2_des_Tages();</script></p>"));

    // The checks on the bytes stand above this line and have therefore run before node is asked
    // for.
    MM_GTEST_NEEDS_PROGRAMS(QStringLiteral("node"));
    const QString node = testenv::program(QStringLiteral("node"));
    // 13 is the length of the search text with its CR and LF, so the cut starts on the line after
    // the HTML comment opens. It ends before the closing remark, which leaves the bare script.
    const qsizetype von = html.indexOf("<!-- Anfang\r\n") + 13;
    const qsizetype bis = html.indexOf("// Ende -->");
    QByteArray skript = "var document = {write: function (s) { console.log(s); }};\n";
    skript += "var Stamp, today;\n" + html.mid(von, bis - von) + "\n";
    // today is set by hand after the written script, so the result does not depend on the day the
    // test runs. Days 1 to 3 print the three tips of the first text and day 31 the last one kept
    // of the second.
    skript += "for (var d = 1; d <= 3; ++d) { today = d; Tip1_des_Tages(); }\ntoday = 31; Tip2_des_Tages();\n";
    const QString datei = prog + QStringLiteral("tipp.js");
    schreibe(datei, skript);
    QProcess p;
    p.start(node, {datei});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput(), QByteArray("Er sagte \"Hallo\"\nC:\\Bilder\\\nEnde</script> und 'so'\nTag 31\n"));
}

TEST_F(PageHtml, RainSnowAndPanoPicturesBecomeApplets)
{
    const int s = seite(QStringLiteral("Seite1"));
    // A class file that is already there must neither be removed nor overwritten. It also makes
    // the listing below meaningful, since this is the one name that may appear in it.
    schreibe(aus + QStringLiteral("mmpano.class"), "schon da");
    // A JPEG quality of 0 counts as not set: the write puts 90 into the album, as checked below.
    Album.HtmlJpegQualitaet = 0;

    BildTyp &r = neuesBild(s, 1);
    r.Top = 20;
    r.Left = -95;
    r.Width = 300;
    r.Height = 200;
    // The source is 60 by 40 and is shown at 300 by 200. The applet is given a prepared copy in
    // the shown size, named MMThumb and the lower-cased file name.
    r.Datei = bild(quellen + QStringLiteral("Regen.JPG"), 60, 40, "JPG");
    r.Effektstring() = QStringLiteral("Rain,30,50,0,0,0");
    BildTyp &w = neuesBild(s, 2);
    w.Width = 300;
    w.Height = 200;
    w.Datei = bild(quellen + QStringLiteral("Schnee.png"), 30, 20);
    w.Effektstring() = QStringLiteral("Snow,30,50,0,0,0");
    BildTyp &p = neuesBild(s, 3);
    p.Top = 5;
    p.Left = 6;
    p.Width = 400;
    p.Height = 100;
    p.Datei = bild(quellen + QStringLiteral("weit.jpg"), 80, 20, "JPG");
    p.Effektstring() = QStringLiteral("Pano,25,10,");
    p.Rahmenstring() = QStringLiteral("8,50,50,0,None,1,");
    p.Link = QStringLiteral("http://www.example.org/");
    p.LinkZiel = 2;
    stapel(s, {{QStringLiteral("bild"), 1}, {QStringLiteral("bild"), 2}, {QStringLiteral("bild"), 3}});

    const QByteArray html = seiteSchreiben(s);
    for (const char *g : {"regen.txt", "schnee.txt", "pano.txt"}) {
        // The line break added here is the one that separates a block from what follows it; the
        // golden files hold the block alone.
        const QByteArray block = golden(g);
        EXPECT_TRUE(html.contains(block + "\r\n")) << g << "\n" << zeige(html);
    }
    // The prepared copies have the shown size; no class file is copied, and none is touched.
    EXPECT_EQ(QImage(aus + QStringLiteral("MMThumbregen.jpg")).size(), QSize(300, 200));
    EXPECT_EQ(QImage(aus + QStringLiteral("MMThumbschnee.png")).size(), QSize(300, 200));
    EXPECT_EQ(Album.HtmlJpegQualitaet, 90);
    EXPECT_EQ(QDir(aus).entryList({QStringLiteral("*.class")}), QStringList{QStringLiteral("mmpano.class")});
    EXPECT_EQ(lies(aus + QStringLiteral("mmpano.class")), QByteArray("schon da"));
    // Three applets stand on the page, yet the script that runs them is brought in once.
    EXPECT_EQ(html.count("<script type=\"text/javascript\" src=\"mmeffekte.js\"></script>"), 1);
    EXPECT_TRUE(meldungen.empty());
}

// A page with a live effect: its applet as it always was, the effect script line at the end of
// the body, no class files and no message.
TEST_F(PageHtml, APageWithARainPictureEndsWithTheEffectScript)
{
    const int s = seite(QStringLiteral("Seite1"));
    Seitendaten[s].Titel = QStringLiteral("Regen");
    BildTyp &r = neuesBild(s, 2);
    r.Top = 20;
    r.Left = 30;
    r.Width = 300;
    r.Height = 200;
    r.Datei = bild(quellen + QStringLiteral("Regen.JPG"), 60, 40, "JPG");
    r.Effektstring() = QStringLiteral("Rain,30,50,0,0,0");
    // The text is created after the picture but lies below it on layer 1, so the page must start
    // with the text.
    neuerText(s, 1).Text = QStringLiteral("Wetter");
    stapel(s, {{QStringLiteral("text"), 1}, {QStringLiteral("bild"), 1}});

    const QByteArray html = seiteSchreiben(s, QStringLiteral("Regen.htm"));
    EXPECT_EQ(html, golden("regenseite.htm")) << zeige(html);
    EXPECT_TRUE(meldungen.empty());
    const QStringList klassen = QDir(aus).entryList({QStringLiteral("*.class")});
    EXPECT_TRUE(klassen.isEmpty()) << qPrintable(klassen.join(QLatin1Char(' ')));
    EXPECT_EQ(lies(aus + QStringLiteral("mmeffekte.js")), effektskript);
}

// The effect script beside the pages is the program's: a copy of another version is replaced, a
// planted link is replaced by the file and its target kept, and a program folder without the
// script is reported while the page is still written.
TEST_F(PageHtml, TheEffectScriptBesideThePageIsTheProgramsOwn)
{
    const int s = seite(QStringLiteral("Seite1"));
    BildTyp &b = neuesBild(s, 1);
    b.Width = 40;
    b.Height = 30;
    b.Datei = bild(quellen + QStringLiteral("see.png"), 20, 10);
    b.Effektstring() = QStringLiteral("Lake,40,50,0,0,0");
    stapel(s, {{QStringLiteral("bild"), 1}});
    const QString kopie = aus + QStringLiteral("mmeffekte.js");
    const QString fremd = prog + QStringLiteral("fremd.js");

    // The cases run one after the other on the same folder, and each one finds the copy the last
    // one left unless it changes it. "none yet" must therefore stay first.
    struct Fall {
        const char *name;
        std::function<void()> vorher;
    } faelle[] = {
        {"none yet", [] {}},
        {"the same", [&] { schreibe(kopie, effektskript); }},
        {"older, same size", [&] { schreibe(kopie, QByteArray(effektskript.size(), 'x')); }},
        {"longer", [&] { schreibe(kopie, effektskript + "// alt"); }},
        {"planted link", [&] {
             schreibe(fremd, "fremd");
             // The regular copy of the case before has to go first, because QFile::link does not
             // replace a file that exists.
             QFile::remove(kopie);
             QFile::link(fremd, kopie);
         }},
    };
    for (const Fall &f : faelle) {
        f.vorher();
        const QByteArray html = seiteSchreiben(s);
        EXPECT_TRUE(html.endsWith("\r\n<script type=\"text/javascript\" src=\"mmeffekte.js\"></script>\r\n</body>\r\n</html>\r\n"))
            << f.name;
        EXPECT_EQ(lies(kopie), effektskript) << f.name;
        EXPECT_FALSE(QFileInfo(kopie).isSymLink()) << f.name;
        EXPECT_TRUE(meldungen.empty()) << f.name;
    }
    // Had the script been written through the link, its bytes would now stand in the foreign file.
    EXPECT_EQ(lies(fremd), QByteArray("fremd"));

    // Both the source and the copy are taken away, so that no copy of an earlier case can stand in
    // for the missing script.
    QFile::remove(prog + QStringLiteral("mmeffekte.js"));
    QFile::remove(kopie);
    const QByteArray html = seiteSchreiben(s);
    EXPECT_TRUE(html.contains("src=\"mmeffekte.js\"></script>\r\n</body>"));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].text.contains(QStringLiteral("mmeffekte.js"))) << qPrintable(meldungen[0].text);
}

// The name before the first comma decides, trimmed and without regard to case, and it must match
// as a whole: " lake " is Lake, while Lake2 and UnderWater give a plain picture. A value that is
// no number counts as 0, as "viel" does for Rain.
TEST_F(PageHtml, EffectNamesChooseTheAppletAfterTrimmingAndLowerCasing)
{
    struct Fall {
        const char *effekt;
        // The sixth value switches the frame on: "8,1,1,0,None,1," passes the first value on as
        // rahmenbreite 8, while the same string with a 0 there leaves the parameter out.
        const char *rahmen;
        const char *enthalten; // "" for a plain picture
        const char *fehlt;
    } faelle[] = {
        {" lake ,40,50,0,0,0", "8,1,1,0,None,1,",
         "<applet CODE=\"mmlake.class\" width=50 height=40>\r\n<PARAM NAME=speed VALUE=\"40\">\r\n"
         "<PARAM NAME=rahmenbreite VALUE=\"8\">\r\n<PARAM NAME=URL VALUE=",
         "anzahl"},
        {"LAKE,40", "8,1,1,0,None,0", "<applet CODE=\"mmlake.class\"", "rahmenbreite"},
        {"snow,30,50", "", "<PARAM NAME=snowmodus VALUE=\"1\">\r\n<PARAM NAME=anzahl VALUE=\"9\">", "URL"},
        {"Rain,30,viel", "", "<PARAM NAME=anzahl VALUE=\"0\">", "snowmodus"},
        {"UnderWater,3,3", "", "", "applet"},
        {"Lake2,3,3", "", "", "applet"},
        {"None", "", "", "applet"},
        {"", "", "", "applet"},
    };
    for (const Fall &f : faelle) {
        // Each case gets a fresh album. The framework has already called SetUp once and calls
        // TearDown once more at the end, so both must bear two calls in a row. The checks in the
        // loop are not fatal, so no case leaves before its TearDown.
        SetUp();
        const int s = seite(QStringLiteral("Seite1"));
        BildTyp &b = neuesBild(s, 1);
        b.Width = 50;
        b.Height = 40;
        b.Datei = quellen + QStringLiteral("a.png");
        dibtest::savedPicture(b.Datei, dibtest::noisyImage(8, 6), "PNG");
        b.Effektstring() = QString::fromLatin1(f.effekt);
        b.Rahmenstring() = QString::fromLatin1(f.rahmen);
        b.Link = QStringLiteral("x.htm");
        b.LinkZiel = 5;
        // With a link the applet would carry a URL parameter, so the case that demands its absence
        // must have none.
        if (QByteArray(f.fehlt) == "URL")
            b.Link.clear();
        stapel(s, {{QStringLiteral("bild"), 1}});
        const QByteArray html = seiteSchreiben(s);
        if (*f.enthalten)
            EXPECT_TRUE(html.contains(f.enthalten)) << f.effekt << "\n" << zeige(html);
        else
            EXPECT_TRUE(html.contains("<a href=\"x.htm\"><p style=\"margin:0\"><img src=\"a.png\" width=\"50\" height=\"40\" border=0></p></a>"))
                << f.effekt << "\n" << zeige(html);
        EXPECT_FALSE(html.contains(f.fehlt)) << f.effekt;
        // The effect script comes with the applet, and only with it.
        EXPECT_EQ(html.contains("<applet"), html.contains("src=\"mmeffekte.js\"")) << f.effekt;
        // Target 5 appears as _self in an applet, whereas the link around a plain picture carries
        // no target for it.
        if (*f.enthalten && b.Link.size()) {
            EXPECT_TRUE(html.contains("<PARAM NAME=URL VALUE=\"x.htm\">\r\n<PARAM NAME=target VALUE=\"_self\">\r\n"));
        }
        TearDown();
    }
}

TEST_F(PageHtml, PlainPicturesCarryTheirLinkAndPreparedCopy)
{
    const int s = seite(QStringLiteral("Seite1"));
    BildTyp &b = neuesBild(s, 1);
    b.Top = 20;
    b.Left = 40;
    b.Width = 20;
    b.Height = 15;
    b.Datei = bild(quellen + QStringLiteral("Rahmen.PNG"), 40, 30);
    // The sixth value 1 switches the frame on, and the page then shows a prepared copy in the
    // shown size of 20 by 15. The link <vollbild> leads to rahmen.png, the copy of the full
    // picture.
    b.Rahmenstring() = QStringLiteral("2,50,50,0,None,1,");
    b.Link = QStringLiteral("<vollbild>");
    b.LinkZiel = 2;
    BildTyp &c = neuesBild(s, 2);
    c.Datei = quellen + QStringLiteral("ohne.gif");
    schreibe(c.Datei, "GIF89a");
    // A target without a link has nothing to act on, so _top must not appear anywhere in the page.
    c.LinkZiel = 1;
    stapel(s, {{QStringLiteral("bild"), 1}, {QStringLiteral("bild"), 2}});

    const QByteArray html = seiteSchreiben(s);
    EXPECT_TRUE(html.contains("<div style=\"position:absolute; top:20px; left:40px; width:20px; height:15px\">\r\n"
                              "<a href=\"rahmen.png\" Target=\"_blank\"><p style=\"margin:0\"><img src=\"MMThumbrahmen.png\" "
                              "width=\"20\" height=\"15\" border=0></p></a>\r\n</div>\r\n"))
        << zeige(html);
    EXPECT_TRUE(html.contains("<p style=\"margin:0\"><img src=\"ohne.gif\" width=\"0\" height=\"0\" border=0></p>\r\n</div>\r\n"));
    EXPECT_FALSE(html.contains("_top"));
    EXPECT_EQ(QImage(aus + QStringLiteral("MMThumbrahmen.png")).size(), QSize(20, 15));
}

TEST_F(PageHtml, TheSearchBoxWritesItsFormScriptsAndDatabase)
{
    // The golden file holds Windows-1252 bytes, while the form is a QString until the page is
    // encoded, so both sides are brought to UTF-8 for the comparison.
    EXPECT_EQ(Suchformular(181, 40).toUtf8(), cp1252::decode(golden("suchformular.txt")).toUtf8());
    EXPECT_TRUE(Suchformular(10, -3).startsWith(QStringLiteral("<form name=\"mf\">\r\n<table border=0 cellspacing=0 "
                                                               "cellpadding=0 bordercolor=\"#000000\">\r\n  <tr>\r\n"
                                                               "    <td width=-3 height=0>\r\n")));

    // In each line the first lower-case <body> takes the page's own tag: the second one in line
    // one stays, and so does <BODY>. A lone CR ends a line and comes out as CR LF, while a lone LF
    // does not, so "y\nz" counts as one line. The last line gains a line end.
    schreibe(prog + QStringLiteral("suchscr.js"), "a<body>b<body>\r\n<BODY><body>\r\nx\ry\nz<body>");
    const int s = seite(QStringLiteral("Seite1"));
    SeiteTyp &p = Seitendaten[s];
    p.Navigation.ButtonInhalt = bild(quellen + QStringLiteral("inhalt.png"), 10, 30);
    p.Suchmaschinen.redim(0, 2);
    p.Suchmaschinen[1].Top = 200;
    p.Suchmaschinen[1].Left = 40;
    p.Suchmaschinen[1].Ebene = 1;
    p.Suchmaschinen[2].Frei = -1;
    stapel(s, {{QStringLiteral("suchmaschine"), 1}});

    // The width goes into the surrounding div and also into the form, as the third argument of
    // Suchformular below.
    p.Suchmaschinen[1].Width = 420;
    p.Suchmaschinen[1].Height = 120;

    const QByteArray html = seiteSchreiben(s);
    // The form stands in a div at the box's place, without a spacer before its text field; the
    // contents button above does not move it.
    EXPECT_TRUE(html.contains("\r\n<div style=\"position:absolute; top:200px; left:40px; width:420px; height:120px\">\r\n"
                              + cp1252::encode(Suchformular(0, 0, 420)) + "\r\n</div>\r\n\r\n</body>"))
        << zeige(html);
    EXPECT_TRUE(html.contains("<title>Seite1</title>\r\n<script language=\"JavaScript1.1\" type=\"text/javascript\" "
                              "src=\"suchscr.js\"></script><script language=\"JavaScript1.1\" type=\"text/javascript\" "
                              "src=\"daten.js\"></script>\r\n</head>"));
    EXPECT_EQ(lies(aus + QStringLiteral("suchscr.js")),
              QByteArray("a<body bgcolor=#FFFFFF leftmargin=0 topmargin=3> b<body>\r\n<BODY><body bgcolor=#FFFFFF "
                         "leftmargin=0 topmargin=3> \r\nx\r\ny\nz<body bgcolor=#FFFFFF leftmargin=0 topmargin=3> \r\n"));
    // One call for the page with the page's folder. The deleted second box asks for nothing more.
    EXPECT_EQ(suchdateien, QStringList{aus});
    EXPECT_TRUE(meldungen.empty());
}

// Two search boxes below the navigation buttons, read by a real browser: each box's text field
// stands where the box was placed, and the list of a search in the first box lies over the text
// below it and moves neither box.
TEST_F(PageHtml, SearchBoxesStandAtTheirPlacesInABrowser)
{
    schreibe(prog + QStringLiteral("suchscr.js"), lies(apppaths::dataFolder() + QStringLiteral("suchscr.js")));
    const int s = seite(QStringLiteral("Seite1"));
    seite(QStringLiteral("Inhalt"));
    SeiteTyp &p = Seitendaten[s];
    p.Navigation.ButtonInhalt = bild(quellen + QStringLiteral("inhalt.png"), 40, 30);
    p.Navigation.ButtonVor = bild(quellen + QStringLiteral("vor.png"), 40, 30);
    // Left and top of each box, the same numbers the browser must report as "40,80 520,440" before
    // and after the search.
    const QPoint orte[] = {{40, 80}, {520, 440}};
    p.Suchmaschinen.redim(0, 2);
    for (int i = 1; i <= 2; ++i) {
        SuchmaschineTyp &b = p.Suchmaschinen[i];
        b.Left = qint16(orte[i - 1].x());
        b.Top = qint16(orte[i - 1].y());
        b.Width = 420;
        b.Height = 120;
        b.Ebene = i;
    }
    // The text starts at 300, 100 below the end of the first box at 80 + 120, where the list of
    // eight results reaches it.
    TextTyp &t = neuerText(s, 3);
    t.Text = QStringLiteral("darunter");
    t.Top = 300;
    t.Left = 60;
    t.Width = 100;
    t.Height = 20;
    stapel(s, {{QStringLiteral("suchmaschine"), 1}, {QStringLiteral("suchmaschine"), 2}, {QStringLiteral("text"), 1}});
    QByteArray html = seiteSchreiben(s);
    EXPECT_TRUE(meldungen.empty());

    MM_GTEST_NEEDS_PROGRAMS(QStringLiteral("chromium"));
    // The probe notes where the text fields stand, searches in the first box (eight pages found)
    // and notes them again, and what the browser shows at the text below the first box.
    const QByteArray probe =
        "<script>addEventListener('load', function () {"
        " function lage() { var z = []; for (var i = 0; i < document.forms.length; ++i) {"
        "  var r = document.forms[i].eingabe.getBoundingClientRect();"
        "  z.push(Math.round(r.left + scrollX) + ',' + Math.round(r.top + scrollY)); } return z.join(' '); }"
        " var b = document.body; b.setAttribute('data-vorher', lage());"
        " window.p = []; for (var i = 0; i < 8; ++i)"
        "  p.push({kw: ['treffer'], url: 'seite' + i + '.htm', title: 'Seite ' + i, Bilder: '', desc: 'Text ' + i});"
        " suche('treffer', document.forms[0]);"
        " b.setAttribute('data-nachher', lage());"
        " var liste = document.getElementById('mm-suchergebnis');"
        " b.setAttribute('data-treffer', liste ? liste.getElementsByTagName('a').length : -1);"
        " var text = document.getElementsByTagName('nobr')[0].getBoundingClientRect();"
        " var oben = document.elementFromPoint(text.left + 2, text.top + 2);"
        " b.setAttribute('data-oben', liste && liste.contains(oben) ? 'liste' : oben ? oben.textContent : 'nichts');"
        " });</script>\r\n";
    // The probe fills window.p with the pages to search, because the generator of this fixture
    // writes no daten.js.
    const std::optional<QByteArray> dom = imBrowser(html, probe);
    ASSERT_TRUE(dom);
    EXPECT_TRUE(dom->contains("data-vorher=\"40,80 520,440\"")) << dom->toStdString();
    EXPECT_TRUE(dom->contains("data-nachher=\"40,80 520,440\"")) << dom->toStdString();
    EXPECT_TRUE(dom->contains("data-treffer=\"8\"")) << dom->toStdString();
    EXPECT_TRUE(dom->contains("data-oben=\"liste\"")) << dom->toStdString();
}

// The text field of a search box ends within its box, whatever the box's width: the boxes of a
// page and of the generated search page (420) among them; in a box wider than the field the
// field keeps its sixty characters.
TEST_F(PageHtml, TheSearchFieldFitsItsBoxInABrowser)
{
    schreibe(prog + QStringLiteral("suchscr.js"), lies(apppaths::dataFolder() + QStringLiteral("suchscr.js")));
    const int s = seite(QStringLiteral("Seite1"));
    SeiteTyp &p = Seitendaten[s];
    // Three boxes narrower than sixty characters and one wider. The limit of 480 in the loop below
    // tells the two kinds apart and must fit these numbers if they change.
    const int breiten[] = {460, 420, 200, 700};
    p.Suchmaschinen.redim(0, 4);
    QList<std::pair<QString, int>> stapelung;
    for (int i = 1; i <= 4; ++i) {
        SuchmaschineTyp &b = p.Suchmaschinen[i];
        b.Left = 30;
        // The tops are 40, 190, 340 and 490. With a height of 120 the boxes keep 30 between them
        // and cannot overlap.
        b.Top = qint16(40 + 150 * (i - 1));
        b.Width = qint16(breiten[i - 1]);
        b.Height = 120;
        b.Ebene = i;
        stapelung << std::pair{QStringLiteral("suchmaschine"), i};
    }
    stapel(s, stapelung);
    QByteArray html = seiteSchreiben(s);
    EXPECT_TRUE(meldungen.empty());
    // Without a width the field has its sixty characters and no style; with one the style caps it
    // at that many pixels, border included.
    EXPECT_TRUE(Suchformular(0, 0).contains(QStringLiteral(" size=\"60\" >")));
    EXPECT_TRUE(Suchformular(0, 0, 460).contains(QStringLiteral(" size=\"60\" style=\"max-width:460px; box-sizing:border-box\" >")));

    MM_GTEST_NEEDS_PROGRAMS(QStringLiteral("chromium"));
    // For each box: the field's width, and how far its left and right edges stand inside the box.
    const QByteArray probe =
        "<script>addEventListener('load', function () { var z = [];"
        " for (var i = 0; i < document.forms.length; ++i) {"
        "  var f = document.forms[i].eingabe.getBoundingClientRect();"
        "  var d = document.forms[i].parentNode.getBoundingClientRect();"
        "  z.push(Math.round(f.width) + ':' + Math.round(f.left - d.left) + ':' + Math.round(d.right - f.right)); }"
        " document.body.setAttribute('data-felder', z.join(' ')); });</script>\r\n";
    const std::optional<QByteArray> dom = imBrowser(html, probe);
    ASSERT_TRUE(dom);
    // The probe's own source names the attribute too, but followed by a single quote. Searching
    // with =" finds the attribute that was set, and 13 is the length of this search text.
    const qsizetype a = dom->indexOf("data-felder=\"");
    ASSERT_GE(a, 0) << dom->toStdString();
    const QByteArray felder = dom->mid(a + 13, dom->indexOf('"', a + 13) - a - 13);
    const QList<QByteArray> teile = felder.split(' ');
    ASSERT_EQ(teile.size(), 4) << felder.toStdString();
    int sechzig = 0;
    for (int i = 0; i < 4; ++i) {
        const QList<QByteArray> w = teile[i].split(':');
        ASSERT_EQ(w.size(), 3) << felder.toStdString();
        // Starts at the box's left edge and ends within it.
        EXPECT_EQ(w[1].toInt(), 0) << felder.toStdString();
        EXPECT_GE(w[2].toInt(), 0) << felder.toStdString();
        // A box too narrow for sixty characters is filled by its field from edge to edge, so the
        // width is known exactly. In the wide box it depends on the font, and it is kept for the
        // comparison after the loop.
        if (breiten[i] < 480)
            EXPECT_EQ(w[0].toInt(), breiten[i]) << felder.toStdString();
        else
            sechzig = w[0].toInt();
    }
    // The widest box keeps the field as wide as sixty characters make it, wider than the others.
    EXPECT_GT(sechzig, 460) << felder.toStdString();
}

TEST_F(PageHtml, APageWithoutSearchBoxesWritesNoSearchFiles)
{
    schreibe(prog + QStringLiteral("suchscr.js"), "<body>");
    const int s = seite(QStringLiteral("Seite1"));
    Seitendaten[s].Suchmaschinen.redim(0, 1);
    // The box is deleted, and a page with no other counts as one without search boxes. The line
    // for the scripts in the head stays empty, and neither suchscr.js nor the search data is made.
    Seitendaten[s].Suchmaschinen[1].Frei = -1;
    const QByteArray html = seiteSchreiben(s);
    EXPECT_TRUE(html.contains("<title>Seite1</title>\r\n\r\n</head>"));
    EXPECT_FALSE(QFileInfo::exists(aus + QStringLiteral("suchscr.js")));
    EXPECT_TRUE(suchdateien.isEmpty());
}

TEST_F(PageHtml, PanoramasListSixtyFiveValuesPerPicture)
{
    Album.NurDateienOhneRelBezug = -1;
    const int s = seite(QStringLiteral("Seite1"));
    SeiteTyp &seite = Seitendaten[s];
    seite.Panoramen.redim(0, 2);
    PanoramaTyp &p = seite.Panoramen[1];
    p.Top = 30;
    p.Left = 40;
    p.Width = 500;
    p.Height = 250;
    p.Ebene = 1;
    // Holds the highest picture index, not the number of pictures: 1 means pictures 0 and 1.
    // Accordingly -1 stands for none.
    p.BildAnzahl = 1;
    PanoramaBildTyp &a = p.Bilder[0];
    a.Bilddatei = aus + QStringLiteral("pano1.png");
    dibtest::savedPicture(a.Bilddatei, dibtest::noisyImage(8, 6), "PNG");
    a.X360 = -1;
    a.Zoomstart = QStringLiteral("Full");
    a.KoordinateA[0] = 10;
    a.KoordinateB[0] = 20;
    a.KoordinateC[0] = 30;
    a.KoordinateD[0] = 40;
    a.HotspotZiel[0] = 1;
    a.KoordinateA[10] = 99; // element 10 is never written
    PanoramaBildTyp &b = p.Bilder[1];
    b.Bilddatei = aus + QStringLiteral("unter/pano2.png");
    dibtest::savedPicture(b.Bilddatei, dibtest::noisyImage(8, 6), "PNG");
    b.AltBild = QStringLiteral("alt2.gif");
    b.ReserveZahl = 3;
    // The write puts this into a fixed form in the record itself, "200" becoming " 200". That is
    // why the page is written a second time at the end: the changed record must give the same
    // bytes.
    b.Zoomstart = QStringLiteral("200");
    b.Viewerwert1 = 1;
    b.Viewerwert2 = 2;
    b.Viewerwert3 = 3;
    b.Viewerwert4 = 4;
    b.KoordinateA[0] = -5;
    b.KoordinateB[0] = 6;
    b.KoordinateC[0] = 7;
    b.KoordinateD[0] = 8;
    b.HotspotZiel[0] = -1;
    b.KoordinateA[8] = 1;
    b.KoordinateB[8] = 2;
    b.KoordinateC[8] = 3;
    b.KoordinateD[8] = 4;
    // A deleted panorama with a start zoom that would be changed if the write went through it.
    seite.Panoramen[2].Frei = -1;
    seite.Panoramen[2].Bilder[0].Zoomstart = QStringLiteral("7");
    stapel(s, {{QStringLiteral("panorama"), 1}});

    const QByteArray html = seiteSchreiben(s);
    EXPECT_TRUE(html.contains(golden("panorama.txt") + "\r\n")) << zeige(html);
    // 12 is the length of the search text. The blank after URL1 keeps the search on the second
    // picture, and 64 commas up to the closing quote separate 65 values.
    const qsizetype von = html.indexOf("URL1 VALUE=\"") + 12;
    EXPECT_EQ(html.mid(von, html.indexOf('"', von) - von).count(','), 64);
    // The start zoom is normalised in the record; a deleted panorama is left alone.
    EXPECT_EQ(Seitendaten[s].Panoramen[1].Bilder[1].Zoomstart, QStringLiteral(" 200"));
    EXPECT_EQ(Seitendaten[s].Panoramen[2].Bilder[0].Zoomstart, QStringLiteral("7"));
    EXPECT_TRUE(html.contains("</applet></div>\r\n\r\n<script type=\"text/javascript\" src=\"mmeffekte.js\"></script>\r\n</body>"));
    EXPECT_FALSE(QFileInfo::exists(aus + QStringLiteral("orbivu.class")));
    EXPECT_TRUE(meldungen.empty());
    EXPECT_EQ(seiteSchreiben(s), html);
}

TEST_F(PageHtml, AFolderThatCannotBeWrittenGivesTheCheckpointMessageAndNoFile)
{
    const int s = seite(QStringLiteral("Seite1"));
    neuerText(s, 1).Text = QStringLiteral("x");
    const QString ziel = prog + QStringLiteral("fehlt/auch/Seite1.htm");
    // Called directly because seiteSchreiben expects success. The missing folders must not be
    // created either.
    EXPECT_FALSE(SpeicherDatei(ziel, s));
    EXPECT_FALSE(QFileInfo::exists(ziel));
    EXPECT_FALSE(QFileInfo::exists(prog + QStringLiteral("fehlt")));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].text.startsWith(QStringLiteral("Fehler beim generieren der HTML Datei: \r") + ziel + QLatin1Char('\r')))
        << qPrintable(meldungen[0].text);
    EXPECT_EQ(meldungen[0].style, meldung::NurOk);
    EXPECT_TRUE(meldungen[0].title.isEmpty());
}

TEST_F(PageHtml, AFileThatCannotBeCopiedIsReportedAndLeftOut)
{
    const int s = seite(QStringLiteral("Seite1"));
    TextTyp &t = neuerText(s, 1);
    t.Text = QStringLiteral("verlinkt");
    t.Link = quellen + QStringLiteral("fehlt.pdf");
    BildTyp &b = neuesBild(s, 2);
    b.Datei = quellen + QStringLiteral("fehlt.gif");
    BildTyp &c = neuesBild(s, 3);
    c.Datei = quellen + QStringLiteral("da.gif");
    schreibe(c.Datei, "GIF89a");
    // This picture exists and its link target does not: the picture must stay while the link
    // around it goes.
    c.Link = quellen + QStringLiteral("auch-fehlt.pdf");
    Seitendaten[s].Navigation.ButtonVor = quellen + QStringLiteral("vor-fehlt.gif");
    stapel(s, {{QStringLiteral("text"), 1}, {QStringLiteral("bild"), 1}, {QStringLiteral("bild"), 2}});

    const QByteArray html = seiteSchreiben(s);
    // No link, and no picture whose file is missing; the rest of the page is written.
    EXPECT_FALSE(html.contains("<a href"));
    EXPECT_FALSE(html.contains("</a>"));
    EXPECT_TRUE(html.contains("<p style=\"margin:0\"><nobr>verlinkt</nobr></p>"));
    EXPECT_FALSE(html.contains("fehlt.gif"));
    EXPECT_TRUE(html.contains("<p style=\"margin:0\"><img src=\"da.gif\""));
    // The errors of the element loops are named together after them, the button's at the third
    // checkpoint.
    ASSERT_EQ(meldungen.size(), 2u);
    for (const char *datei : {"fehlt.pdf", "fehlt.gif", "auch-fehlt.pdf"})
        EXPECT_TRUE(meldungen[0].text.contains(quellen + QLatin1String(datei))) << qPrintable(meldungen[0].text);
    EXPECT_FALSE(meldungen[0].text.contains(QStringLiteral("vor-fehlt.gif"))) << qPrintable(meldungen[0].text);
    EXPECT_TRUE(meldungen[1].text.contains(QStringLiteral("vor-fehlt.gif"))) << qPrintable(meldungen[1].text);
}

// A page written as HTML outside an album run keeps the answers "Nein Alle" and "Ja Alle" to
// the overwrite question for itself: the next page written asks again.
TEST_F(PageHtml, TheOverwriteAnswersHoldForThePageWrittenOnly)
{
    const int s = seite(QStringLiteral("Seite1"));
    for (int k = 1; k <= 2; ++k) {
        const QString name = QStringLiteral("bild%1.gif").arg(k);
        neuesBild(s, k).Datei = quellen + name;
        // The copy already in the output folder differs in content and length, so overwriting it
        // calls for a question.
        schreibe(quellen + name, "GIF89a neu und laenger");
        schreibe(aus + name, "GIF89a alt");
    }
    stapel(s, {{QStringLiteral("bild"), 1}, {QStringLiteral("bild"), 2}});

    frageUi.antworten = {meldung::NeinAlle};
    seiteSchreiben(s);
    EXPECT_EQ(frageUi.fragen.size(), 1); // the second picture takes the answer without a question
    for (const char *name : {"bild1.gif", "bild2.gif"})
        EXPECT_EQ(lies(aus + QLatin1String(name)), QByteArray("GIF89a alt")) << name;

    frageUi.antworten = {meldung::JaAlle};
    seiteSchreiben(s);
    // The count runs over both writes: one question in the first and one in the second. Had "Nein
    // Alle" carried over, it would still be 1 and the old pictures would remain.
    EXPECT_EQ(frageUi.fragen.size(), 2);
    for (const char *name : {"bild1.gif", "bild2.gif"})
        EXPECT_EQ(lies(aus + QLatin1String(name)), QByteArray("GIF89a neu und laenger")) << name;
}

TEST_F(PageHtml, FullPicturesInANewWindowBringTheirScript)
{
    // Switches on the separate window for full pictures. The script line then appears in the head
    // even though this page holds no picture at all.
    Album.VollbildNeuesFenster = -1;
    const QByteArray skript = lies(apppaths::dataFolder() + QStringLiteral("orbikbilder.js"));
    ASSERT_FALSE(skript.isEmpty());
    schreibe(prog + QStringLiteral("orbikbilder.js"), skript);
    const int s = seite(QStringLiteral("Seite1"));
    QByteArray html = seiteSchreiben(s);
    EXPECT_TRUE(html.contains("<title>Seite1</title>\r\n<script language=\"JavaScript1.1\" type=\"text/javascript\" "
                              "src=\"orbikbilder.js\">\r\n</script>\r\n\r\n</head>"))
        << zeige(html);
    EXPECT_EQ(lies(aus + QStringLiteral("orbikbilder.js")), skript);
    // No viewer class and no effect script on a page without applets.
    EXPECT_EQ(QDir(aus).entryList(QDir::Files), QStringList{QStringLiteral("orbikbilder.js")} << QStringLiteral("seite.htm"));
    EXPECT_FALSE(html.contains("mmeffekte"));
    EXPECT_TRUE(meldungen.empty());

    // A script already beside the page is kept.
    schreibe(aus + QStringLiteral("orbikbilder.js"), "schon da");
    seiteSchreiben(s);
    EXPECT_EQ(lies(aus + QStringLiteral("orbikbilder.js")), QByteArray("schon da"));
    EXPECT_TRUE(meldungen.empty());

    // A script the program folder lacks is reported at the first checkpoint; the page is written.
    QFile::remove(aus + QStringLiteral("orbikbilder.js"));
    // The program folder loses the script as well as the output folder; otherwise the copy beside
    // the page would be kept and nothing reported.
    QFile::remove(prog + QStringLiteral("orbikbilder.js"));
    html = seiteSchreiben(s);
    EXPECT_TRUE(html.contains("src=\"orbikbilder.js\">"));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].text.contains(QStringLiteral("orbikbilder.js"))) << qPrintable(meldungen[0].text);
}

TEST_F(PageHtml, FailedFrameReferencesLeaveTheirLinesEmpty)
{
    const int s = seite(QStringLiteral("Seite1"));
    // When the picture fails, the colour does not take its place: the body tag has neither
    // background nor bgcolor, although seite set a white background.
    Seitendaten[s].Hintergrund = quellen + QStringLiteral("kein-papier.jpg");
    Seitendaten[s].Musik = quellen + QStringLiteral("kein-lied.mid");
    const QByteArray html = seiteSchreiben(s);
    EXPECT_TRUE(html.contains("<title>Seite1</title>\r\n\r\n</head>\r\n<body leftmargin=0 topmargin=3> \r\n\r\n"))
        << zeige(html);
    EXPECT_TRUE(html.contains("</P>\r\n\r\n\r\n</body>"));
    // The background's error is reported after the element loops, the sound, asked for once for
    // its audio line, at the fourth checkpoint.
    ASSERT_EQ(meldungen.size(), 2u);
    EXPECT_TRUE(meldungen[0].text.contains(QStringLiteral("kein-papier.jpg")));
    EXPECT_FALSE(meldungen[0].text.contains(QStringLiteral("kein-lied.mid")));
    EXPECT_TRUE(meldungen[1].text.contains(QStringLiteral("kein-lied.mid")));
}

TEST_F(PageHtml, HostileTextsStayInsideTheirPlace)
{
    const int s = seite(QStringLiteral("Seite1"));
    Seitendaten[s].Titel = QStringLiteral("Preis 5 € → \"gut\"");
    TextTyp &t = neuerText(s, 1);
    t.Text = QStringLiteral("x");
    // Only the quote has to be replaced in the font name: inside the attribute < and > do no harm,
    // while a bare quote would end the style and let the script begin.
    t.Schrift.Name = QStringLiteral("Arial\"><script>alert(1)</script>");
    t.Link = QStringLiteral("javascript:alert(\"x\")");
    BildTyp &b = neuesBild(s, 2);
    b.Datei = quellen + QStringLiteral("a\"b.gif");
    schreibe(b.Datei, "GIF89a");
    b.Effektstring() = QStringLiteral("Pano,2\"5,1\"0,");
    stapel(s, {{QStringLiteral("text"), 1}, {QStringLiteral("bild"), 1}});
    SeiteTyp &p = Seitendaten[s];
    // Neither panorama is named by stapel, and both are still expected in the page.
    p.Panoramen.redim(0, 2);
    p.Panoramen[1].BildAnzahl = -1;
    // Far more than the array holds. The list must stop at index 20, so URL20 is written and URL21
    // is not.
    p.Panoramen[2].BildAnzahl = 99;
    p.Panoramen[2].Bilder[0].AltBild = QStringLiteral("\"alt\"");

    const QByteArray html = seiteSchreiben(s);
    // Windows-1252 text: the euro sign is its byte, an arrow it cannot hold a character reference.
    EXPECT_TRUE(html.contains("<title>Preis 5 \x80 &#8594; \"gut\"</title>")) << zeige(html);
    EXPECT_TRUE(html.contains("font-family:Arial&quot;><script>alert(1)</script>;\">"));
    EXPECT_TRUE(html.contains("<a href=\"javascript:alert(&quot;x&quot;)\">"));
    EXPECT_TRUE(html.contains("<PARAM NAME=speed VALUE=\"2&quot;5\">\r\n<PARAM NAME=anzahl VALUE=\"1&quot;0\">"));
    EXPECT_TRUE(html.contains("<PARAM NAME=picture VALUE=\"MMThumba&quot;b.gif\">"));
    // No pictures below 0; at most the 21 pictures a panorama holds.
    EXPECT_TRUE(html.contains("orbivu.class\" width=0 height=0>\r\n</applet></div>"));
    EXPECT_TRUE(html.contains("<PARAM NAME=URL20 VALUE="));
    EXPECT_FALSE(html.contains("URL21"));
    EXPECT_TRUE(html.contains("<PARAM NAME=URL0 VALUE=\",&quot;alt&quot;,0,0, 0,"));
}

// Links planted in the output folder under the names of the page and of every file it brings
// are replaced by regular files; the files they point to stay as they were, and nothing is
// written outside the page's folder.
TEST_F(PageHtml, PlantedLinksAreReplacedAndTheirTargetsKept)
{
    Album.VollbildNeuesFenster = -1;
    schreibe(prog + QStringLiteral("orbikbilder.js"), "bilder");
    schreibe(prog + QStringLiteral("suchscr.js"), "var k = '<body>';");
    const int s = seite(QStringLiteral("Seite1"));
    SeiteTyp &p = Seitendaten[s];
    p.Hintergrund = bild(quellen + QStringLiteral("Papier.png"), 4, 4);
    p.Suchmaschinen.redim(0, 1);
    p.Suchmaschinen[1].Ebene = 3;
    BildTyp &r = neuesBild(s, 1);
    r.Width = 20;
    r.Height = 15;
    r.Datei = bild(quellen + QStringLiteral("Rahmen.png"), 40, 30);
    r.Rahmenstring() = QStringLiteral("2,50,50,0,None,1,");
    BildTyp &g = neuesBild(s, 2);
    g.Datei = quellen + QStringLiteral("gleich.gif");
    schreibe(g.Datei, "GIF89a gleich");
    g.Link = quellen + QStringLiteral("Preise.pdf");
    schreibe(g.Link, "pdf");
    p.Panoramen.redim(0, 1);
    p.Panoramen[1].Ebene = 4;
    // A panorama without pictures still writes its applet, and that is what brings mmeffekte.js
    // into the folder.
    p.Panoramen[1].BildAnzahl = -1;
    stapel(s, {{QStringLiteral("bild"), 1},
               {QStringLiteral("bild"), 2},
               {QStringLiteral("suchmaschine"), 1},
               {QStringLiteral("panorama"), 1}});

    // Each link points to a file of its own outside the folder; one of them holds the very bytes
    // of the file that is copied, one points nowhere, one to a folder.
    const QString draussen = prog + QStringLiteral("draussen/");
    // These are the names under which the page and its files are written, lower-cased except for
    // the page, with the MMThumb copy for the framed picture. A file added to the page above needs
    // its name here too.
    const QStringList namen = {QStringLiteral("Seite1.htm"), QStringLiteral("papier.png"),
                               QStringLiteral("MMThumbrahmen.png"), QStringLiteral("gleich.gif"),
                               QStringLiteral("preise.pdf"), QStringLiteral("suchscr.js"),
                               QStringLiteral("mmeffekte.js"), QStringLiteral("orbikbilder.js")};
    QHash<QString, QByteArray> vorher;
    for (const QString &n : namen) {
        // The target of gleich.gif holds the same bytes as the picture to be copied. Compared
        // through the link the copy would seem up to date, yet the link has to give way to a file.
        const QByteArray inhalt = n == QLatin1String("gleich.gif") ? QByteArray("GIF89a gleich") : "geheim " + n.toUtf8();
        schreibe(draussen + n, inhalt);
        vorher.insert(n, inhalt);
        ASSERT_TRUE(QFile::link(draussen + n, aus + n));
    }
    // Writing through a link that points nowhere would create its target, here nirgends.htm. The
    // listing of the folder taken below would show it afterwards.
    ASSERT_TRUE(QFile::link(draussen + QStringLiteral("nirgends.htm"), aus + QStringLiteral("Seite2.htm")));
    ASSERT_TRUE(QFile::link(draussen, aus + QStringLiteral("Seite3.htm")));
    const QStringList draussenVorher = QDir(draussen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const QByteArray html = seiteSchreiben(s, QStringLiteral("Seite1.htm"));
    EXPECT_TRUE(html.contains("<body background=\"papier.png\"")) << zeige(html);
    EXPECT_TRUE(html.contains("<img src=\"MMThumbrahmen.png\""));
    EXPECT_TRUE(html.contains("<a href=\"preise.pdf\"><p style=\"margin:0\"><img src=\"gleich.gif\""));
    // The link to nowhere is replaced like the others. The files brought along are regular ones by
    // now, and finding them in place must change nothing in the page.
    EXPECT_EQ(seiteSchreiben(s, QStringLiteral("Seite2.htm")), html);
    EXPECT_EQ(seiteSchreiben(s, QStringLiteral("Seite3.htm")), html);
    EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);

    for (const QString &n : namen) {
        QFile z(draussen + n);
        ASSERT_TRUE(z.open(QIODevice::ReadOnly)) << qPrintable(n);
        EXPECT_EQ(z.readAll(), vorher.value(n)) << qPrintable(n);
    }
    EXPECT_EQ(QDir(draussen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), draussenVorher);
    // Without the System filter Qt leaves links with a missing target out of the list, so one left
    // behind would go unnoticed.
    for (const QString &n : QDir(aus).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QFileInfo fi(aus + n);
        EXPECT_TRUE(fi.isFile() && !fi.isSymLink()) << qPrintable(n);
    }
    EXPECT_EQ(lies(aus + QStringLiteral("gleich.gif")), QByteArray("GIF89a gleich"));
    EXPECT_EQ(lies(aus + QStringLiteral("preise.pdf")), QByteArray("pdf"));
    EXPECT_EQ(lies(aus + QStringLiteral("mmeffekte.js")), effektskript);
    EXPECT_EQ(lies(aus + QStringLiteral("orbikbilder.js")), QByteArray("bilder"));
    EXPECT_EQ(QImage(aus + QStringLiteral("MMThumbrahmen.png")).size(), QSize(20, 15));
    EXPECT_TRUE(lies(aus + QStringLiteral("suchscr.js")).startsWith("var k = '<body background="));
}

// The page's body tag stands in a JavaScript string of the search script: a background named
// with a quote must not end the string.
TEST_F(PageHtml, TheSearchScriptTakesTheBodyTagAsAScriptString)
{
    schreibe(prog + QStringLiteral("suchscr.js"),
             "var kopf1 = '<body>';\r\nvar kopf2 = \"<body>\";\r\nconsole.log(kopf1);\r\nconsole.log(kopf2);\r\n");
    const int s = seite(QStringLiteral("Seite1"));
    SeiteTyp &p = Seitendaten[s];
    // The apostrophe would end the first string of the script, and the double quotes around the
    // attribute would end the second. The script holds one string of each kind, so both need
    // escaping.
    p.Hintergrund = quellen + QStringLiteral("O'ne Bild.jpg");
    dibtest::savedPicture(p.Hintergrund, dibtest::noisyImage(8, 6), "JPEG");
    p.Suchmaschinen.redim(0, 1);
    p.Suchmaschinen[1].Ebene = 1;
    stapel(s, {{QStringLiteral("suchmaschine"), 1}});
    const QByteArray html = seiteSchreiben(s);
    const QByteArray tag = "<body background=\"o'ne bild.jpg\" leftmargin=0 topmargin=3> ";
    ASSERT_TRUE(html.contains(tag)) << zeige(html);

    MM_GTEST_NEEDS_PROGRAMS(QStringLiteral("node"));
    const QString node = testenv::program(QStringLiteral("node"));
    QProcess n;
    // Running the written script is the proof: it prints both strings, which must be the tag as it
    // stands in the page, with the escapes gone.
    n.start(node, {aus + QStringLiteral("suchscr.js")});
    ASSERT_TRUE(n.waitForFinished(30000));
    EXPECT_EQ(n.exitCode(), 0) << n.readAllStandardError().toStdString();
    EXPECT_EQ(n.readAllStandardOutput(), tag + "\n" + tag + "\n");
}

// A page whose files and texts the code page cannot hold, read by a real browser: every
// picture is found, and the texts show as written.
TEST_F(PageHtml, ABrowserFindsFilesNamedOutsideTheCodePage)
{
    const int s = seite(QStringLiteral("Seite1"));
    SeiteTyp &p = Seitendaten[s];
    // The dash is part of Windows-1252 and becomes the byte 0x96, while the Greek letter and the
    // Chinese characters become decimal references.
    p.Titel = QStringLiteral("Ω – 照片");
    p.Hintergrund = bild(quellen + QStringLiteral("背景.png"), 6, 6);
    TextTyp &t = neuerText(s, 1);
    t.Text = QStringLiteral("Grüße → 照片");
    BildTyp &a = neuesBild(s, 2);
    a.Width = 7;
    a.Height = 5;
    a.Datei = bild(quellen + QStringLiteral("照片.png"), 7, 5);
    BildTyp &b = neuesBild(s, 3);
    b.Width = 9;
    b.Height = 8;
    // In a reference the characters outside ASCII are written as percent-encoded UTF-8, and # as
    // %23, since a bare # would start a fragment and cut the name. The file itself keeps its
    // readable name, lower-cased.
    b.Datei = bild(quellen + QStringLiteral("Möwe #1.png"), 18, 16);
    b.Rahmenstring() = QStringLiteral("2,50,50,0,None,1,");
    stapel(s, {{QStringLiteral("text"), 1}, {QStringLiteral("bild"), 1}, {QStringLiteral("bild"), 2}});

    QByteArray html = seiteSchreiben(s);
    EXPECT_TRUE(html.contains("<title>&#937; \x96 &#29031;&#29255;</title>")) << zeige(html);
    EXPECT_TRUE(html.contains("<img src=\"%E7%85%A7%E7%89%87.png\"")) << zeige(html);
    EXPECT_TRUE(html.contains("<img src=\"MMThumbm%C3%B6we %231.png\""));
    EXPECT_TRUE(html.contains("<body background=\"%E8%83%8C%E6%99%AF.png\""));
    EXPECT_TRUE(QFileInfo(aus + QStringLiteral("照片.png")).isFile());
    EXPECT_TRUE(QFileInfo(aus + QStringLiteral("MMThumbmöwe #1.png")).isFile());
    EXPECT_TRUE(meldungen.empty());

    MM_GTEST_NEEDS_PROGRAMS(QStringLiteral("chromium"));
    // A probe run after loading writes the pictures' widths into the page.
    const QByteArray probe =
        "<script>addEventListener('load', function () {"
        " var w = []; for (var i = 0; i < document.images.length; ++i) w.push(document.images[i].naturalWidth);"
        " document.body.setAttribute('data-breiten', w.join(','));"
        " var h = new Image(); h.onload = function () { document.body.setAttribute('data-hintergrund', h.naturalWidth); };"
        " h.onerror = function () { document.body.setAttribute('data-hintergrund', 'fehlt'); };"
        " h.src = document.body.background; });</script>\r\n";
    // Read once the background picture has loaded or failed.
    const std::optional<QByteArray> dom =
        imBrowser(html, probe, QStringLiteral("document.body.hasAttribute('data-hintergrund')"));
    ASSERT_TRUE(dom);
    // A picture that is not found has a natural width of 0. The second original is 18 wide, so the
    // 9 also shows that the prepared copy was loaded.
    EXPECT_TRUE(dom->contains("data-breiten=\"7,9\"")) << dom->toStdString();
    EXPECT_TRUE(dom->contains("data-hintergrund=\"6\"")) << dom->toStdString();
    EXPECT_TRUE(dom->contains(QStringLiteral("<title>Ω – 照片</title>").toUtf8())) << dom->toStdString();
    EXPECT_TRUE(dom->contains(QStringLiteral("Grüße&nbsp;→&nbsp;照片").toUtf8())) << dom->toStdString();
}

// A panorama whose pictures are partly left out (a file gone, a damaged one) lists only those
// present, in their order, numbered from 0, so that it starts with the first present. A jump to
// a picture left out goes where that one would have gone on: by its own timed jump, or else to the
// next picture present after it; where that leads nowhere, or back to the picture itself, there is
// no jump. Timed jumps and hotspots alike.
TEST_F(PageHtml, APanoramaSkipsThePicturesLeftOut)
{
    // The state of a picture file: readable, cut short so that it cannot be decoded, or not there
    // at all.
    enum Art { Gut, Kaputt, Weg };
    struct Bild {
        Art art;
        qint32 sprung;  // the timed jump's target (-1 none)
        qint16 hotspot; // the first hotspot's target
    };
    // One picture as the page lists it. bild is the number in the record, but both targets count
    // in the shortened list, where the pictures left out have no number.
    struct Eintrag {
        int bild; // the record's picture
        int sprung;
        int hotspot;
        bool operator==(const Eintrag &) const = default;
    };
    const struct {
        const char *name;
        std::vector<Bild> bilder;
        // An example is "the first gone": record picture 1 is listed first, so its jump to 2
        // becomes 1. Its hotspot points to picture 0, which is gone and would have jumped to 1,
        // the picture itself, so -1 remains.
        std::vector<Eintrag> liste;
    } faelle[] = {
        {"one in the middle, its jump leads on",
         {{Gut, 1, 1}, {Kaputt, 2, -1}, {Gut, 0, -1}},
         {{0, 1, 1}, {2, 0, -1}}},
        {"the first gone",
         {{Weg, 1, -1}, {Gut, 2, 0}, {Gut, 0, -1}},
         {{1, 1, -1}, {2, 0, -1}}},
        {"one without a jump: the next present after it",
         {{Gut, 1, -1}, {Kaputt, -1, -1}, {Gut, 3, -1}, {Gut, -1, 1}},
         {{0, 1, -1}, {2, 2, -1}, {3, -1, 1}}},
        {"the last without a jump: the jump ends",
         {{Gut, 1, 2}, {Gut, 2, -1}, {Weg, -1, -1}},
         {{0, 1, -1}, {1, -1, -1}}},
        {"back to the picture itself: no jump",
         {{Gut, 1, 1}, {Kaputt, 0, -1}},
         {{0, -1, -1}}},
        {"a ring among those left out",
         {{Gut, 1, -1}, {Kaputt, 2, -1}, {Weg, 1, -1}, {Gut, -1, -1}},
         {{0, 1, -1}, {3, -1, -1}}},
        {"targets beyond the list stay as they are",
         {{Gut, 7, 9}, {Kaputt, -1, -1}, {Gut, -1, -1}},
         {{0, 7, 9}, {2, -1, -1}}},
        {"all left out",
         {{Kaputt, 1, -1}, {Weg, 0, -1}},
         {}},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.name);
        // No copy of an earlier case stands in for a file gone.
        QDir(aus).removeRecursively();
        QDir().mkpath(aus);
        const int s = seite(QStringLiteral("Seite1"));
        SeiteTyp &seite = Seitendaten[s];
        seite.Panoramen.redim(0, 1);
        PanoramaTyp &p = seite.Panoramen[1];
        p.Width = 200;
        p.Height = 100;
        p.Ebene = 1;
        p.BildAnzahl = qint32(f.bilder.size()) - 1;
        for (std::size_t j = 0; j < f.bilder.size(); ++j) {
            const Bild &b = f.bilder[j];
            PanoramaBildTyp &block = p.Bilder[j];
            block.Bilddatei = quellen + QStringLiteral("pano%1.png").arg(j);
            // The sources are shared by all cases under the same names, so a readable picture of
            // an earlier case must not be found by one that wants it gone.
            QFile::remove(block.Bilddatei);
            if (b.art == Gut)
                bild(block.Bilddatei, 40, 10, "PNG");
            else if (b.art == Kaputt)
                schreibe(block.Bilddatei, damagedpictures::cutPng());
            block.Zoomstart = QStringLiteral("Full");
            // A target of 0 means the first picture, so the unused hotspots must be set to -1 to
            // lead nowhere.
            block.HotspotZiel.fill(-1);
            block.HotspotZiel[0] = b.hotspot;
            // Viewerwert3 is the time and Viewerwert4 the target of the timed jump; a picture
            // without a jump gets 0 and -1.
            block.Viewerwert3 = b.sprung >= 0 ? 1000 : 0;
            block.Viewerwert4 = b.sprung;
        }
        stapel(s, {{QStringLiteral("panorama"), 1}});
        const QByteArray html = seiteSchreiben(s);

        // The list as written: URL0, URL1 ... in turn, each with its file, its timed jump's target
        // and its first hotspot's target.
        std::vector<Eintrag> liste;
        const QRegularExpression param(QStringLiteral("<PARAM NAME=URL([0-9]+) VALUE=\"([^\"]*)\">"));
        for (auto it = param.globalMatch(QString::fromLatin1(html)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // The numbers in the page must run from 0 without a gap, even where pictures of the
            // record were left out.
            EXPECT_EQ(m.captured(1).toInt(), int(liste.size()));
            const QStringList werte = m.captured(2).split(QLatin1Char(','));
            ASSERT_EQ(werte.size(), 65);
            const QString datei = werte[0];
            ASSERT_TRUE(datei.startsWith(QLatin1String("pano")) && datei.endsWith(QLatin1String(".png"))) << qPrintable(datei);
            // The record number is read from the file name: "pano" and ".png" take eight
            // characters, so "pano2.png" leaves one, the 2. Value 8 is the target of the timed
            // jump and value 14 that of the first hotspot.
            liste.push_back({datei.mid(4, datei.size() - 8).toInt(), werte[8].toInt(), werte[14].toInt()});
        }
        EXPECT_EQ(liste, f.liste) << zeige(html);
        // The applet keeps its place and size in each case, even where all the pictures are left
        // out.
        EXPECT_TRUE(html.contains("<applet CODE=\"orbivu.class\" width=200 height=100>"));
    }
}

// A panorama of three pictures plays its list in a browser as the program's viewer does: the
// first picture's timed jump shows the second, which stays (it has no jump of its own).
TEST_F(PageHtml, APanoramaShowsItsFurtherPicturesInABrowser)
{
    const int s = seite(QStringLiteral("Seite1"));
    SeiteTyp &seite = Seitendaten[s];
    seite.Panoramen.redim(0, 1);
    PanoramaTyp &p = seite.Panoramen[1];
    p.Top = 10;
    p.Left = 10;
    p.Width = 200;
    p.Height = 100;
    p.Ebene = 1;
    p.BildAnzahl = 2;
    const QRgb farben[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (int j = 0; j < 3; ++j) {
        PanoramaBildTyp &b = p.Bilder[std::size_t(j)];
        b.Bilddatei = dibtest::savedPicture(quellen + QStringLiteral("pano%1.png").arg(j),
                                            dibtest::uniformImage(400, 100, farben[j]));
        b.Zoomstart = QStringLiteral("Full");
        b.HotspotZiel.fill(-1);
        // No timed jump for any picture at first; the first one gets its own below. The second
        // must keep -1, so that it is still showing when the page is read.
        b.Viewerwert4 = -1;
    }
    p.Bilder[0].Viewerwert3 = 200; // after 200 ms ...
    p.Bilder[0].Viewerwert4 = 1;   // ... the second picture
    stapel(s, {{QStringLiteral("panorama"), 1}});
    seiteSchreiben(s, QStringLiteral("pano.htm"));
    EXPECT_TRUE(meldungen.empty());

    // The page has been written and its messages checked by now; from here on a browser is needed.
    if (testenv::chromium().isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";
    QString fehler;
    // Read once the first picture's timed jump has shown the second.
    const std::optional<QByteArray> dom = testenv::chromiumDom(
        aus + QStringLiteral("pano.htm"), &fehler, QStringLiteral("document.querySelector('canvas[data-gezeigt=\"1\"]')"));
    ASSERT_TRUE(dom) << qPrintable(fehler);
    EXPECT_TRUE(dom->contains("data-applet=\"orbivu.class\"")) << dom->toStdString();
    // The number counts from 0, so 1 is the second picture. The viewer sets this mark on its
    // canvas itself, and the page needs no probe.
    EXPECT_TRUE(dom->contains("data-gezeigt=\"1\"")) << dom->toStdString();
    EXPECT_TRUE(dom->contains("data-bild=\"geladen\"")) << dom->toStdString();
}

} // namespace
