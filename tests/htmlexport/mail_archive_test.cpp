#include "html_test_support.h"

#include "common/chromium.h"
#include "common/cut_jpeg.h"
#include "common/leftovers.h"
#include "common/test_files.h"
#include "common/picture_fixtures.h"
#include "common/read_only_folder.h"
#include "../picture/damaged_pictures.h"

#include "album/album_files.h"
#include "album/page_open.h"
#include "common/test_env.h"
#include "htmlexport/html_generator_run.h"
#include "htmlexport/html_picture_files.h"
#include "htmlexport/mail_archive.h"
#include "htmlexport/page_html.h"
#include "htmlexport/search_database.h"
#include "generated_album.h"
#include "picture/dib_section.h"
#include "picture/picture_loading.h"
#include "platform/app_paths.h"
#include "platform/safe_file.h"
#include "htmlexport/html_values.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

struct Start {
    QString programm;
    QStringList argumente;
};

// The heading of the files a mail album leaves out, in the message at the end of the run.
QString ausgelassenKopf()
{
    return QStringLiteral("Diese Dateien sind keine Bilder, Musik oder Videos und wurden nicht ins HTML Album für Mail "
                          "aufgenommen:");
}

class MailArchive : public AlbumFixture {
protected:
    QString albumOrdner;
    QString aus;
    std::vector<Start> starts;

    void SetUp() override
    {
        AlbumFixture::SetUp();
        apppaths::seedProgramFolder();
        installiereSeitenHtmlSchreiber();
        installiereSuchdateiErzeuger();
        installiereHtmlMailSchritt();
        setzeMailStarter([this](const QString &p, const QStringList &a) {
            starts.push_back({p, a});
            return true;
        });
        albumOrdner = prog + QStringLiteral("album/");
        aus = testenv::root() + QStringLiteral("mail/aus/"); // not in the program folder
        QDir(aus).removeRecursively();
        QDir().mkpath(aus);
    }
    void TearDown() override
    {
        setzeMailStarter({});
        setzeHtmlMailSchritt({});
        setzeSuchdateiErzeuger({});
        setzeSeitenHtmlSchreiber({});
        AlbumFixture::TearDown();
    }

    void album(bool mailOeffnen)
    {
        ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"),
                                              {QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")},
                                              albumOrdner, true));
        Album.StandardMailOeffnen = mailOeffnen ? -1 : 0;
    }

    // Runs the mail export (with mail false the plain one) into the output folder; Zwischendurch,
    // when given, runs while the archive is written.
    void laufe(std::function<void(HtmlGeneratorLauf &)> zwischendurch = {}, QString ordner = {}, bool mail = true)
    {
        HtmlGeneratorLauf lauf(mail);
        ASSERT_EQ(lauf.beginne(ordner.isEmpty() ? aus : ordner), HtmlGeneratorLauf::Beginn::Laeuft);
        if (zwischendurch)
            lauf.Zwischendurch = [&lauf, zwischendurch] { zwischendurch(lauf); };
        while (!lauf.fertig() && !lauf.abbruchVerlangt())
            lauf.naechsterSchritt();
        lauf.beende();
    }

    QString archiv() const { return aus + QStringLiteral("mmReise.zip"); }

    static QStringList unzipListe(const QString &zip)
    {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return {QStringLiteral("<unzip: ") + QString::fromLocal8Bit(p.readAllStandardError()) + QLatin1Char('>')};
        QStringList namen = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        namen.sort();
        return namen;
    }

    // The files of the output folder, relative to it and sorted, the archive left out.
    QStringList ordnerListe() const
    {
        QStringList namen;
        QDirIterator it(aus, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString d = it.next().mid(aus.size());
            if (d != QLatin1String("mmReise.zip"))
                namen << d;
        }
        namen.sort();
        return namen;
    }

    // Changes the saved page at position i of the page list and saves it again.
    static void aendereSeite(int i, const std::function<void(SeiteTyp &)> &aenderung)
    {
        ASSERT_TRUE(generiertesalbum::aendereSeite(i, aenderung));
    }

    // Three pictures from JPEGs of 640 x 480 in the user's folder: framed, with a lake, plain.
    QList<generiertesalbum::Bildvorgabe> gemeinsameBilder()
    {
        const QString fotos = prog + QStringLiteral("fotos/");
        QList<generiertesalbum::Bildvorgabe> b;
        const char *namen[] = {"rahmen.jpg", "see.jpg", "a;b.jpg"};
        for (const char *n : namen)
            b.push_back({dibtest::savedPicture(fotos + QLatin1String(n), dibtest::noisyImage(640, 480), "JPEG"), {}, {}});
        b[0].rahmen = QStringLiteral("6,50,50,0,None,1,");
        b[1].effekt = QStringLiteral("Lake, 60, 50,");
        return b;
    }

    // A file of incompressible bytes in the output folder that the pages "wrote".
    void grosseDatei(const QString &name, int mb)
    {
        QFile f(aus + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray b(1024 * 1024, '\0');
        for (int i = 0; i < mb; ++i) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(b.data()), b.size() / 4);
            f.write(b);
        }
    }
};

TEST_F(MailArchive, TheExportIsPackedAndTheMailNamesTheArchive)
{
    MM_GTEST_NEEDS_PROGRAMS(QStringLiteral("unzip"));
    album(true);
    // Files the pages named for the archive, the last without its ';'.
    QFile(aus + QStringLiteral("extra.txt")).open(QIODevice::WriteOnly);
    QFile(aus + QStringLiteral("mmeffekte.js")).open(QIODevice::WriteOnly);
    laufe();
    QStringList erwartet{"Eins.htm", "Zwei.htm", "Drei.htm", "Reise.html", "code.html", "menu.html", "mtmcode.js",
                         "daten.js", "suchscr.js", "mmeffekte.js"};
    for (const QString &d : QDir(aus).entryList(QDir::Files))
        if (d.endsWith(QLatin1String(".jpg")))
            erwartet << d; // the background and buttons the pages share
    for (const QString &d : QDir(aus + QStringLiteral("menu-images")).entryList(QDir::Files))
        erwartet << QStringLiteral("menu-images/") + d;
    erwartet.sort();
    EXPECT_EQ(unzipListe(archiv()), erwartet);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].programm, QStringLiteral("xdg-email"));
    EXPECT_EQ(starts[0].argumente, (QStringList{"--subject", "Hallo", "--attach", archiv()}));
    EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);
    EXPECT_EQ(QDir(aus).entryList({QStringLiteral("*.zip*")}, QDir::Files), QStringList{QStringLiteral("mmReise.zip")});
}

TEST_F(MailArchive, WrittenFilesOfThePagesJoinTheList)
{
    album(false);
    QFile(aus + QStringLiteral("a.jpg")).open(QIODevice::WriteOnly);
    QFile(aus + QStringLiteral("b.jpg")).open(QIODevice::WriteOnly);
    HtmlGeneratorLauf lauf(true);
    ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
    while (lauf.Schritt < lauf.schrittanzahl() - 1)
        lauf.naechsterSchritt();
    // Any legal name travels whole, ";" included.
    QFile(aus + QStringLiteral("a;b.jpg")).open(QIODevice::WriteOnly);
    lauf.Geschrieben = HtmlSchreibprotokoll{};
    for (const char *datei : {"a.jpg", "b.jpg", "a;b.jpg"})
        lauf.Geschrieben.notiere(QStringLiteral("Eins"), QStringLiteral("Bild 1"), QString::fromUtf8(datei));
    const qsizetype vorher = lauf.Dateiliste.size();
    lauf.naechsterSchritt();
    EXPECT_EQ(lauf.Dateiliste.mid(vorher),
              (QStringList{aus + "daten.js", aus + "suchscr.js", aus + "a.jpg", aus + "b.jpg", aus + "a;b.jpg"}));
    EXPECT_TRUE(QFileInfo(archiv()).isFile());
    EXPECT_TRUE(starts.empty()); // the album does not ask for the mail
}

TEST_F(MailArchive, AnArchiveThatCannotBeWrittenGivesTheMessageAndNoMail)
{
    album(true);
    // A folder in the archive's place: it cannot be replaced, whoever runs the tests.
    QDir().mkpath(archiv());
    laufe();
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].text.startsWith(QStringLiteral("Das Zip Archiv ") + archiv()
                                            + QStringLiteral(" konnte nicht erstellt werden.\r")));
    EXPECT_EQ(meldungen[0].style, meldung::Kritisch);
    EXPECT_TRUE(starts.empty());
}

TEST_F(MailArchive, ACancelDuringTheArchiveLeavesNoArchiveAndNoMail)
{
    album(true);
    grosseDatei(QStringLiteral("gross.bin"), 16);
    int aufrufe = 0;
    HtmlGeneratorLauf lauf(true);
    ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
    while (lauf.Schritt < lauf.schrittanzahl() - 1)
        lauf.naechsterSchritt();
    lauf.Geschrieben = HtmlSchreibprotokoll{};
    lauf.Geschrieben.notiere(QStringLiteral("Eins"), QStringLiteral("Bild 1"), QStringLiteral("gross.bin"));
    lauf.Zwischendurch = [&] {
        if (++aufrufe == 2)
            lauf.brecheAb();
    };
    lauf.naechsterSchritt();
    lauf.beende();
    EXPECT_GE(aufrufe, 2);
    EXPECT_FALSE(QFileInfo::exists(archiv()));
    EXPECT_EQ(QDir(aus).entryList({QStringLiteral("mmReise*")}, QDir::Files), QStringList{});
    EXPECT_EQ(QDir(aus).entryList({QStringLiteral(".mirvomirvo-*")}, QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_TRUE(starts.empty());
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Das Erstellen des HTML Albums wurde abgebrochen.") + QChar(13)
                                     + QStringLiteral("Das HTML Album im Ordner ") + aus
                                     + QStringLiteral(" ist vollständig; das Zip Archiv für die Mail wurde nicht erstellt."));
}

// A mail run killed while it packs leaves no visible file beside the archive: the half archive
// lies in the program's own hidden private folder, and the next run into the folder clears it
// away.
TEST_F(MailArchive, AKilledPackingLeavesNoVisibleFileAndTheNextRunClearsItAway)
{
    album(false);
    grosseDatei(QStringLiteral("gross.bin"), 8);
    const pid_t packer = ::fork();
    if (packer == 0) {
        ZipRueckrufe r;
        r.fortschritt = [](double anteil) {
            if (anteil > 0.2)
                ::raise(SIGKILL);
        };
        ZipFiles({aus + QStringLiteral("gross.bin")}, archiv(), aus, QString(), 0, r);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(packer, &status, 0), packer);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the packing was not killed on its way";
    EXPECT_EQ(QDir(aus).entryList(QDir::Files), QStringList{QStringLiteral("gross.bin")});
    const QStringList versteckt = QDir(aus).entryList({QStringLiteral(".mirvomirvo-*")}, QDir::Files | QDir::Dirs | QDir::Hidden);
    ASSERT_EQ(versteckt.size(), 1) << "the half archive's private folder";
    EXPECT_EQ(QDir(aus + versteckt.first()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "the half archive";
    // Old enough to be taken for what an ended run left behind.
    ASSERT_TRUE(reste::altern(aus + versteckt.first()));

    QFile::remove(aus + QStringLiteral("gross.bin"));
    laufe();
    EXPECT_TRUE(QFileInfo(archiv()).isFile());
    EXPECT_EQ(QDir(aus).entryList({QStringLiteral("mmReise*"), QStringLiteral(".mirvomirvo-*")}, QDir::Files | QDir::Dirs | QDir::Hidden),
              QStringList{QStringLiteral("mmReise.zip")});
}

TEST_F(MailArchive, TooManyFilesGiveTheMessageAndTheMailStillOpens)
{
    album(true);
    QStringList viele;
    for (int i = 0; i < 1030; ++i) {
        viele << QStringLiteral("f%1.txt").arg(i);
        QFile(aus + viele.last()).open(QIODevice::WriteOnly);
    }
    HtmlGeneratorLauf lauf(true);
    ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
    while (lauf.Schritt < lauf.schrittanzahl() - 1)
        lauf.naechsterSchritt();
    lauf.Geschrieben = HtmlSchreibprotokoll{};
    for (const QString &datei : std::as_const(viele))
        lauf.Geschrieben.notiere(QStringLiteral("Eins"), QStringLiteral("Bild 1"), datei);
    lauf.naechsterSchritt();
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Zu viele Files zum erstellen eines Zip Archievs (> 1024)"));
    EXPECT_EQ(meldungen[0].style, meldung::Information);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Achtung!"));
    EXPECT_FALSE(QFileInfo::exists(archiv()));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].argumente, (QStringList{"--subject", "Hallo"})); // no archive to attach
}

// The program started for the mail, with its arguments as a list: a recording launcher in
// its place on the PATH.
TEST_F(MailArchive, TheMailProgramGetsItsArgumentsAsAList)
{
    setzeMailStarter({});
    const QString bin = prog + QStringLiteral("bin/");
    QDir().mkpath(bin);
    // A pipe: reading it waits until the started program has written its arguments and ended.
    const QString protokoll = prog + QStringLiteral("aufruf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(protokoll).constData(), 0600), 0);
    QFile s(bin + QStringLiteral("xdg-email"));
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$MM_PROTOKOLL\"\n");
    s.close();
    s.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    qputenv("MM_PROTOKOLL", QFile::encodeName(protokoll));
    const QString anhang = aus + QStringLiteral("mm Reise; $(touch x) \"1\".zip");
    oeffneMail(anhang);
    ASSERT_TRUE(meldungen.empty()); // started, so the pipe gets its writer
    QFile p(protokoll);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(p.readAll()), QStringLiteral("--subject\nHallo\n--attach\n") + anhang + QLatin1Char('\n'));

    // No mail program at all: the user is told where the archive lies.
    qputenv("PATH", QFile::encodeName(prog + QStringLiteral("leer")));
    oeffneMail(anhang);
    qputenv("PATH", path);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].text.endsWith(anhang));
}

// The album as a user exports it for mail, read by a real browser from its files: every file
// names its character set, the archive holds exactly the folder (a picture named "a;b.jpg"
// included), every picture is found, texts read as written, elements stand where they were
// placed, and each of two search boxes on one page answers on its own.
TEST_F(MailArchive, TheMailAlbumReadsInABrowserAsItWasPlaced)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed (scripts/install-deps.sh installs it)";
    const QStringList seiten{QStringLiteral("Déjà vu"), QStringLiteral("Zoë"), QStringLiteral("20°C ± 2")};
    ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"), seiten, albumOrdner, true, {gemeinsameBilder().at(2)}));
    aendereSeite(1, [](SeiteTyp &p) { generiertesalbum::fuegeSuchboxHinzu(p, 420); });
    Album.StandardMailOeffnen = 0;
    laufe();
    EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);

    const QStringList ordner = ordnerListe();
    EXPECT_EQ(unzipListe(archiv()), ordner);
    EXPECT_TRUE(ordner.contains(QStringLiteral("MMThumba;b.jpg"))) << qPrintable(ordner.join(QLatin1Char(' ')));
    const QByteArray zeichensatz = "<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n";
    int htmlDateien = 0;
    for (const QString &d : ordner) {
        if (!d.endsWith(QLatin1String(".htm")) && !d.endsWith(QLatin1String(".html")))
            continue;
        ++htmlDateien;
        QFile f(aus + d);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains(zeichensatz)) << qPrintable(d);
    }
    EXPECT_EQ(htmlDateien, 6); // three pages, the frameset, menu.html and code.html

    if (testenv::chromium().isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";
    QString fehler;
    const std::optional<QByteArray> menu = testenv::chromiumDom(aus + QStringLiteral("menu.html"), &fehler);
    ASSERT_TRUE(menu) << qPrintable(fehler);
    for (const QString &n : seiten)
        EXPECT_TRUE(menu->contains(QStringLiteral("<nobr>%1</nobr>").arg(n).toUtf8())) << menu->toStdString();

    // A copy of the first page with a probe that reports after loading.
    QFile seite(aus + QStringLiteral("Déjà vu.htm"));
    ASSERT_TRUE(seite.open(QIODevice::ReadOnly));
    QByteArray html = seite.readAll();
    const QByteArray probe =
        "<script>addEventListener('load', function () {"
        " var k = document.body, i;"
        " var w = []; for (i = 0; i < document.images.length; ++i) w.push(document.images[i].naturalWidth);"
        " k.setAttribute('data-breiten', w.join(','));"
        " var orte = [], divs = document.getElementsByTagName('div');"
        " for (i = 0; i < divs.length; ++i) {"
        "  var p = divs[i].querySelector('p'); if (!p) continue;"
        "  var r = p.getBoundingClientRect(), b = p.querySelector('img'), e = b ? b.getBoundingClientRect() : r;"
        "  orte.push(r.left + ':' + r.top + '/' + e.left + ':' + e.top); }"
        " k.setAttribute('data-orte', orte.join(','));"
        " var f = document.forms; k.setAttribute('data-formulare', f.length);"
        " f[0].eingabe.value = 'Zo\\u00eb'; f[0].querySelector('input[type=button]').click();"
        " f[1].eingabe.value = 'T3'; f[1].querySelector('input[type=button]').click();"
        " var l = document.getElementsByClassName('mm-suchergebnis'), t = [];"
        " for (i = 0; i < l.length; ++i) t.push(l[i].previousElementSibling === f[i] ? l[i].textContent : 'woanders');"
        " k.setAttribute('data-suche', t.join('|')); });</script>\r\n";
    html.insert(html.lastIndexOf("</body>"), probe);
    const QString pruefseite = aus + QStringLiteral("pruefung.htm");
    schreibe(pruefseite, html);
    const std::optional<QByteArray> dom = testenv::chromiumDom(pruefseite, &fehler);
    ASSERT_TRUE(dom) << qPrintable(fehler);
    const std::string d = dom->toStdString();
    EXPECT_TRUE(dom->contains(QStringLiteral("Déjà&nbsp;vu").toUtf8())) << d;
    // The buttons and the picture all load.
    const qsizetype b = dom->indexOf("data-breiten=\"");
    ASSERT_GE(b, 0) << d;
    const QList<QByteArray> breiten = dom->mid(b + 14, dom->indexOf('"', b + 14) - b - 14).split(',');
    EXPECT_GE(breiten.size(), 3) << d;
    for (const QByteArray &w : breiten)
        EXPECT_GT(w.toInt(), 0) << d;
    // The texts at (20, 60) and (20, 100), the picture at (20, 240), each to the pixel.
    EXPECT_TRUE(dom->contains("data-orte=\"20:60/20:60,20:100/20:100,20:240/20:240\"")) << d;
    EXPECT_TRUE(dom->contains("data-formulare=\"2\"")) << d;
    EXPECT_TRUE(dom->contains("data-suche=\"1 Seite gefunden:T2|1 Seite gefunden:T3\"")) << d;
}

// Each run keeps its own record of what its pages wrote, page by page and element by element: a
// mail run after an earlier one into the same folder packs only what its own pages wrote,
// although the earlier run's copies still lie in the folder.
TEST_F(MailArchive, EachRunPacksOnlyWhatItsOwnPagesWrote)
{
    MM_GTEST_NEEDS_PROGRAMS(QStringLiteral("unzip"));
    const QList<generiertesalbum::Bildvorgabe> bilder = gemeinsameBilder();
    ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"), {QStringLiteral("Eins"), QStringLiteral("Zwei")},
                                          albumOrdner, false, {bilder.at(0)}));
    Album.StandardMailOeffnen = 0;
    {
        HtmlGeneratorLauf erster(true);
        ASSERT_EQ(erster.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
        while (!erster.fertig())
            erster.naechsterSchritt();
        erster.beende();
        QStringList rahmen; // where the framed picture's copy was written for
        for (const HtmlGeschriebeneDatei &e : erster.Geschrieben.eintraege())
            if (e.datei == QLatin1String("MMThumbrahmen.jpg"))
                rahmen << e.seite + QStringLiteral(": ") + e.element;
        EXPECT_EQ(rahmen, (QStringList{"Eins: Bild 1", "Zwei: Bild 1"}));
    }
    ASSERT_TRUE(unzipListe(archiv()).contains(QStringLiteral("MMThumbrahmen.jpg")));

    // The pages show another picture now.
    for (int i = 1; i <= 2; ++i)
        aendereSeite(i, [&bilder](SeiteTyp &p) { p.Bilder[1].Datei = bilder.at(2).datei; });
    laufe();
    EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);
    const QStringList zweites = unzipListe(archiv());
    EXPECT_TRUE(zweites.contains(QStringLiteral("MMThumba;b.jpg"))) << qPrintable(zweites.join(u' '));
    EXPECT_FALSE(zweites.contains(QStringLiteral("MMThumbrahmen.jpg"))) << qPrintable(zweites.join(u' '));
    EXPECT_TRUE(QFileInfo::exists(aus + QStringLiteral("MMThumbrahmen.jpg")));
}

// An album whose pages share their pictures goes out for mail: its pages name the three shared
// photographs more often than the archive takes entries, yet the limit of the archive counts
// distinct files, and each prepared copy is made once for the whole run. Ten pages of 105
// pictures name them as often as 200 pages of a few would; the limit's edge itself is the zip
// writer's test (ZipWriter.TheLimitCountsDistinctFiles).
TEST_F(MailArchive, PicturesThePagesShareCountOnceTowardsTheArchivesLimit)
{
    QStringList seiten;
    for (int i = 1; i <= 10; ++i)
        seiten << QStringLiteral("Seite%1").arg(i);
    const QList<generiertesalbum::Bildvorgabe> drei = gemeinsameBilder();
    QList<generiertesalbum::Bildvorgabe> bilder;
    for (int k = 0; k < 35; ++k)
        bilder += drei;
    ASSERT_GT(seiten.size() * bilder.size(), kZipHoechsteNamen);
    ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"), seiten, albumOrdner, false, bilder));
    Album.StandardMailOeffnen = -1;
    laufe();
    EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);
    ASSERT_TRUE(QFileInfo(archiv()).isFile());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].argumente, (QStringList{"--subject", "Hallo", "--attach", archiv()}));
    EXPECT_EQ(QDir(aus).entryList({QStringLiteral("MMThumb*")}, QDir::Files),
              (QStringList{"MMThumba;b.jpg", "MMThumbrahmen.jpg", "MMThumbsee.jpg"}));
    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        EXPECT_EQ(unzipListe(archiv()), ordnerListe());
    }
}

// Within one run a prepared copy equal to one made already is taken as it is; a source that
// changed in the meantime is prepared again.
TEST_F(MailArchive, APreparedCopyIsMadeOncePerRunUntilItsSourceChanges)
{
    const QList<generiertesalbum::Bildvorgabe> bilder = gemeinsameBilder();
    ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"),
                                          {QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")},
                                          albumOrdner, false, {bilder.at(0)}));
    const QString kopie = aus + QStringLiteral("MMThumbrahmen.jpg");
    HtmlGeneratorLauf lauf(false);
    ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
    lauf.naechsterSchritt();
    ASSERT_TRUE(QFileInfo(kopie).isFile());
    schreibe(kopie, "gemerkt"); // marks the copy: a page that makes it again replaces the bytes
    lauf.naechsterSchritt();
    QFile k(kopie);
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), QByteArray("gemerkt"));
    k.close();
    QFile quelle(bilder.at(0).datei);
    ASSERT_TRUE(quelle.open(QIODevice::ReadWrite));
    ASSERT_TRUE(quelle.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    quelle.close();
    lauf.naechsterSchritt();
    EXPECT_FALSE(QImage(kopie).isNull()) << "the copy is a picture again";
    lauf.beende();
    EXPECT_TRUE(meldungen.empty());
}

// What one run knows of its prepared copies is gone at the next: a source changed since (other
// bytes, a later time) and a copy deleted since are both prepared again.
TEST_F(MailArchive, TheNextRunPreparesAChangedSourceOrADeletedCopyAgain)
{
    const QString quelle = prog + QStringLiteral("fotos/rahmen.jpg");
    const auto foto = [&](QRgb farbe) {
        dibtest::savedPicture(quelle, dibtest::uniformImage(640, 480, farbe), "JPEG");
    };
    foto(qRgb(0, 0, 255));
    ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"), {QStringLiteral("Eins"), QStringLiteral("Zwei")},
                                          albumOrdner, false, {{quelle, QStringLiteral("6,50,50,0,None,1,"), {}}}));
    const QString kopie = aus + QStringLiteral("MMThumbrahmen.jpg");
    const auto exportiere = [&] {
        HtmlGeneratorLauf lauf(false);
        ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
        while (!lauf.fertig())
            lauf.naechsterSchritt();
        lauf.beende();
    };
    // The middle of the copy lies inside its frame and shows the picture.
    const auto mitte = [&] {
        const QImage bild(kopie);
        return bild.isNull() ? QColor() : bild.pixelColor(bild.width() / 2, bild.height() / 2);
    };
    exportiere();
    ASSERT_GT(mitte().blue(), 200);

    foto(qRgb(255, 0, 0));
    QFile f(quelle);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    exportiere();
    EXPECT_GT(mitte().red(), 200) << "the changed source is prepared again";
    EXPECT_LT(mitte().blue(), 60);

    ASSERT_TRUE(QFile::remove(kopie));
    exportiere();
    EXPECT_GT(mitte().red(), 200) << "the deleted copy is written again";
    EXPECT_TRUE(meldungen.empty());
}

// Pictures that cannot be found are named in one message at the end of the run, each once with
// the number of its pages, and the run still finishes; buttons stored in the program folder of
// another machine, whatever its name, are found in today's.
TEST_F(MailArchive, MissingPicturesAreNamedOnceAtTheEndOfTheRun)
{
    const QList<generiertesalbum::Bildvorgabe> bilder = gemeinsameBilder();
    ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"), {QStringLiteral("Eins"), QStringLiteral("Zwei")},
                                          albumOrdner, false, {bilder.at(0), bilder.at(2)}));
    for (int i = 1; i <= 2; ++i)
        aendereSeite(i, [](SeiteTyp &p) {
            p.Navigation.ButtonVor = QStringLiteral("/home/anderer/Fotoalbum-Programm/ButtonVor.jpg");
        });
    aendereSeite(2, [](SeiteTyp &p) { p.Hintergrund = QStringLiteral("/home/anderer/Urlaub/fehlt.jpg"); });
    QFile::remove(bilder.at(0).datei);
    QFile::remove(bilder.at(2).datei);
    HtmlGeneratorLauf lauf(false);
    ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
    while (!lauf.fertig())
        lauf.naechsterSchritt();
    lauf.beende();
    ASSERT_EQ(meldungen.size(), 1u) << qPrintable(meldungen[0].text);
    const QChar cr(13);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Diese Bilder wurden nicht gefunden und fehlen im HTML Album:") + cr
                                     + bilder.at(0).datei + QStringLiteral(" (2 Seiten)") + cr
                                     + bilder.at(2).datei + QStringLiteral(" (2 Seiten)") + cr
                                     + QStringLiteral("/home/anderer/Urlaub/fehlt.jpg (1 Seite: Zwei)"));
    EXPECT_TRUE(QFileInfo(aus + QStringLiteral("Reise.html")).isFile());
    EXPECT_TRUE(QFileInfo(aus + QStringLiteral("buttonvor.jpg")).isFile());
    QFile zwei(aus + QStringLiteral("Zwei.htm"));
    ASSERT_TRUE(zwei.open(QIODevice::ReadOnly));
    EXPECT_TRUE(zwei.readAll().contains("<img src=\"buttonvor.jpg\" BORDER = 0 ALT=\"Vor\">"));
}

// Copies that cannot be written (a full disk) are named once each with the system's reason, in
// the one message at the end of the run, however many elements and pages use the file: plain
// copies of the normal album and prepared copies of the mail album alike.
TEST_F(MailArchive, FailedCopiesAreNamedOnceWithTheirReason)
{
    const QList<generiertesalbum::Bildvorgabe> bilder = gemeinsameBilder();
    // Each page shows every picture twice.
    ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"),
                                          {QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")},
                                          albumOrdner, true, bilder + bilder));
    Album.HTMLverkleinern = 0;
    Album.StandardMailOeffnen = -1;
    const QChar cr(13);
    const QString kopf = QStringLiteral("Diese Dateien konnten nicht kopiert werden und fehlen im HTML Album:");
    const QString voll = QStringLiteral(" kann nicht geschrieben werden: Kein Speicherplatz mehr auf dem Gerät");
    struct Fall {
        bool mail;
        QString kopie;  // the copy that cannot be written
        QString quelle; // its source
    } faelle[] = {
        {false, QStringLiteral("a;b.jpg"), bilder.at(2).datei},
        {false, QStringLiteral("MMThumbrahmen.jpg"), bilder.at(0).datei},
        {true, QStringLiteral("MMThumbsee.jpg"), bilder.at(1).datei},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.kopie.toStdString());
        meldungen.clear();
        starts.clear();
        QDir(aus).removeRecursively();
        QDir().mkpath(aus);
        failWritesEndingWith(QLatin1Char('/') + f.kopie, ENOSPC);
        laufe({}, {}, f.mail);
        failWritesEndingWith(QString(), 0);
        ASSERT_EQ(meldungen.size(), 1u) << qPrintable(meldungen[0].text);
        EXPECT_EQ(meldungen[0].text,
                  kopf + cr + f.quelle + QStringLiteral(": Die Datei ") + aus + f.kopie + voll);
        EXPECT_FALSE(QFileInfo::exists(aus + f.kopie));
        // The pages are written all the same, without the picture that is not there.
        for (const char *seite : {"Eins.htm", "Zwei.htm", "Drei.htm"}) {
            QFile html(aus + QLatin1String(seite));
            ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << seite;
            EXPECT_FALSE(html.readAll().contains("src=\"" + urlReferenz(f.kopie).toUtf8() + '"')) << seite;
        }
        EXPECT_EQ(starts.size(), f.mail ? 1u : 0u);
    }
}

// A mail album carries only files of the kinds the page uses them as: a private file named as
// music, or a text named as a picture, stays out of the folder and the archive and is named in
// one message before the mail is prepared.
TEST_F(MailArchive, OnlyPicturesAndMusicGoOutByMail)
{
    const QString fotos = prog + QStringLiteral("fotos/");
    const QString geheim = fotos + QStringLiteral("id_rsa");
    const QString falsch = fotos + QStringLiteral("kein.jpg");
    const QString lied = fotos + QStringLiteral("lied.wav");
    schreibe(geheim, "-----BEGIN OPENSSH PRIVATE KEY-----\n");
    schreibe(falsch, "kein Bild");
    schreibe(lied, QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(28, '\0'));
    ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"), {QStringLiteral("Eins"), QStringLiteral("Zwei")},
                                          albumOrdner, false, {{falsch, {}, {}}}));
    aendereSeite(1, [&](SeiteTyp &p) { p.Musik = geheim; });
    aendereSeite(2, [&](SeiteTyp &p) { p.Musik = lied; });
    Album.StandardMailOeffnen = -1;
    size_t meldungenBeimStart = 99;
    setzeMailStarter([&](const QString &, const QStringList &) {
        meldungenBeimStart = meldungen.size();
        return true;
    });
    laufe();
    ASSERT_EQ(meldungen.size(), 1u);
    const QChar cr(13);
    EXPECT_EQ(meldungen[0].text, ausgelassenKopf() + cr + falsch + QStringLiteral(" (Eins: Bild 1, Zwei: Bild 1)") + cr
                                     + geheim + QStringLiteral(" (Eins: Musik)"));
    EXPECT_EQ(meldungenBeimStart, 1u);
    const QStringList ordner = ordnerListe();
    EXPECT_FALSE(ordner.contains(QStringLiteral("id_rsa")));
    EXPECT_FALSE(ordner.contains(QStringLiteral("MMThumbkein.jpg")));
    EXPECT_TRUE(ordner.contains(QStringLiteral("lied.wav")));
    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        EXPECT_EQ(unzipListe(archiv()), ordner);
    }
}

// A link of a text or a picture takes its file into the mail album only when the file is a
// picture, music or a video by its header; a private file a link names stays out of the folder
// and the archive, its link is left off and it is named in the message at the end.
TEST_F(MailArchive, LinksTakeOnlyPicturesMusicAndVideosIntoTheMail)
{
    const QString fotos = prog + QStringLiteral("fotos/");
    const QString geheim = fotos + QStringLiteral(".ssh/id_rsa");
    const QString film = fotos + QStringLiteral("film.mp4");
    const QString tarnung = fotos + QStringLiteral("tarnung.mp4");
    const QString foto = dibtest::savedPicture(fotos + QStringLiteral("foto.png"), dibtest::noisyImage(64, 48), "PNG");
    schreibe(geheim, "-----BEGIN OPENSSH PRIVATE KEY-----\n");
    schreibe(film, QByteArray("\0\0\0\x18" "ftypmp42", 12) + QByteArray(20, '\0'));
    schreibe(tarnung, "kein Film, nur Text");
    ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"), {QStringLiteral("Eins"), QStringLiteral("Zwei")},
                                          albumOrdner, false, {{foto, {}, {}}}));
    aendereSeite(1, [&](SeiteTyp &p) {
        p.Texte[1].Link = geheim;
        p.Bilder[1].Link = film;
    });
    aendereSeite(2, [&](SeiteTyp &p) {
        p.Texte[1].Link = foto;
        p.Bilder[1].Link = tarnung;
    });
    laufe();
    ASSERT_EQ(meldungen.size(), 1u);
    const QChar cr(13);
    EXPECT_EQ(meldungen[0].text, ausgelassenKopf() + cr + geheim + QStringLiteral(" (Eins: Link von Text 1)") + cr
                                     + tarnung + QStringLiteral(" (Zwei: Link von Bild 1)"));
    const QStringList ordner = ordnerListe();
    EXPECT_FALSE(ordner.contains(QStringLiteral("id_rsa")));
    EXPECT_FALSE(ordner.contains(QStringLiteral("tarnung.mp4")));
    EXPECT_TRUE(ordner.contains(QStringLiteral("film.mp4")));
    EXPECT_TRUE(ordner.contains(QStringLiteral("foto.png")));
    const QByteArray eins = testfiles::readFile(aus + QStringLiteral("Eins.htm"));
    EXPECT_FALSE(eins.contains("id_rsa"));
    EXPECT_TRUE(eins.contains("<a href=\"film.mp4\">"));
    const QByteArray zwei = testfiles::readFile(aus + QStringLiteral("Zwei.htm"));
    EXPECT_TRUE(zwei.contains("<a href=\"foto.png\">"));
    EXPECT_FALSE(zwei.contains("tarnung"));
    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        EXPECT_EQ(unzipListe(archiv()), ordner);
    }
}

// Only a picture (by a header that parses as one), music, a video or an album page goes out
// by mail: texts that begin like a picture ("BMW ...", "P1 ...", "GIF89a ...") stay out, and so
// do private files that links name as file URLs or as paths relative to the album. Each is named
// with its places in the one message at the end, and its link is left off; pictures named the
// same ways go in.
TEST_F(MailArchive, TextsThatBeginLikeAPictureAndFileLinksStayOutAndAreNamed)
{
    const QString fotos = prog + QStringLiteral("fotos/");
    const QString autoTxt = fotos + QStringLiteral("auto.txt");
    const QString p1 = fotos + QStringLiteral("p1.txt");
    const QString gif = fotos + QStringLiteral("gif.txt");
    const QString notiz = fotos + QStringLiteral("geheime notiz.txt");
    const QString brief = fotos + QStringLiteral("brief.txt");
    schreibe(autoTxt, "BMW Zugang: Passwort 1234\n");
    schreibe(p1, "P1 Passw\xc3\xb6rter f\xc3\xbcr alles\n");
    schreibe(gif, "GIF89a ist kein Bild, nur ein Wort\n");
    schreibe(notiz, "Kontonummer 12345\n");
    schreibe(brief, "Lieber Otto\n");
    const QString foto = dibtest::savedPicture(fotos + QStringLiteral("bild.jpg"), dibtest::noisyImage(64, 48), "JPEG");
    const QString linkfoto = dibtest::savedPicture(fotos + QStringLiteral("linkfoto.jpg"), dibtest::noisyImage(64, 48), "JPEG");
    dibtest::savedPicture(fotos + QStringLiteral("echt.png"), dibtest::noisyImage(64, 48), "PNG");
    const auto url = [](const QString &pfad) { return QUrl::fromLocalFile(pfad).toString(QUrl::FullyEncoded); };
    ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"),
                                          {QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei"),
                                           QStringLiteral("Vier")},
                                          albumOrdner, false, {{foto, {}, {}}}));
    const QString links[4][2] = {
        {autoTxt, p1},
        {gif, url(notiz)},
        {QStringLiteral("../fotos/brief.txt"), url(linkfoto)},
        {QStringLiteral("../fotos/echt.png"), url(autoTxt)},
    };
    for (int i = 1; i <= 4; ++i)
        aendereSeite(i, [&](SeiteTyp &p) {
            p.Texte[1].Link = links[i - 1][0];
            p.Bilder[1].Link = links[i - 1][1];
        });
    laufe();
    ASSERT_EQ(meldungen.size(), 1u);
    const QChar cr(13);
    EXPECT_EQ(meldungen[0].text, ausgelassenKopf() + cr + autoTxt + QStringLiteral(" (Eins: Link von Text 1, Vier: Link von Bild 1)")
                                     + cr + p1 + QStringLiteral(" (Eins: Link von Bild 1)") + cr + gif
                                     + QStringLiteral(" (Zwei: Link von Text 1)") + cr + notiz
                                     + QStringLiteral(" (Zwei: Link von Bild 1)") + cr + brief
                                     + QStringLiteral(" (Drei: Link von Text 1)"));
    const QStringList ordner = ordnerListe();
    for (const char *privat : {"auto.txt", "p1.txt", "gif.txt", "geheime notiz.txt", "brief.txt"})
        EXPECT_FALSE(ordner.contains(QLatin1String(privat), Qt::CaseInsensitive)) << privat;
    EXPECT_TRUE(ordner.contains(QStringLiteral("MMThumblinkfoto.jpg"))) << qPrintable(ordner.join(u' '));
    EXPECT_TRUE(ordner.contains(QStringLiteral("echt.png"))) << qPrintable(ordner.join(u' '));
    QByteArray seiten;
    for (const char *seite : {"Eins.htm", "Zwei.htm", "Drei.htm", "Vier.htm"})
        seiten += testfiles::readFile(aus + QLatin1String(seite));
    for (const char *spur : {"file:", "auto.txt", "p1.txt", "gif.txt", "notiz", "brief.txt", "/fotos/"})
        EXPECT_FALSE(seiten.contains(spur)) << spur;
    EXPECT_TRUE(testfiles::readFile(aus + QStringLiteral("Drei.htm")).contains("<a href=\"MMThumblinkfoto.jpg\">"));
    EXPECT_TRUE(testfiles::readFile(aus + QStringLiteral("Vier.htm")).contains("<a href=\"echt.png\">"));
    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        EXPECT_EQ(unzipListe(archiv()), ordner);
    }
}

// A picture under an ending that names no picture is judged as any picture is before the plain
// run copies it: a damaged one, used on a page or named by a link, goes into the album in no form
// and is named with the loaders' reason in the one message at the end. A good picture under such
// an ending is copied, and so is a file that is no picture, where a picture stands or named by a
// link.
TEST_F(MailArchive, APictureUnderAnyEndingIsJudgedBeforeThePlainRunCopiesIt)
{
    const QString fotos = prog + QStringLiteral("fotos/");
    const QString gut = dibtest::savedPicture(fotos + QStringLiteral("gut.jpg"), dibtest::noisyImage(64, 48), "JPEG");
    const QString junk = fotos + QStringLiteral("junk.dat");
    schreibe(junk, damagedpictures::cutPng());
    const QString zufall = fotos + QStringLiteral("zufall.dat");
    schreibe(zufall, "Messwerte 1 2 3, kein Bild\n");
    const QString foto = fotos + QStringLiteral("foto.dat");
    schreibe(foto, testfiles::readFile(gut));
    const QString notiz = fotos + QStringLiteral("notiz.dat");
    schreibe(notiz, "Messwerte 4 5 6\n");
    cDIBSection nichts;
    ASSERT_FALSE(ladeBildInDib(nichts, junk));
    const QStringList zeilen{junk + QStringLiteral(" (2 Seiten): ") + letzterLadefehler()};
    ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"), {QStringLiteral("Eins"), QStringLiteral("Zwei")},
                                          albumOrdner, false, {{gut, {}, {}}, {junk, {}, {}}, {zufall, {}, {}}}));
    aendereSeite(1, [&](SeiteTyp &p) { p.Bilder[1].Link = junk; });
    aendereSeite(2, [&](SeiteTyp &p) {
        p.Bilder[1].Link = foto;
        p.Texte[1].Link = notiz;
    });
    Album.HTMLverkleinern = 0;
    laufe({}, {}, false);
    ASSERT_EQ(meldungen.size(), 1u);
    const QChar cr(13);
    EXPECT_EQ(meldungen[0].text,
              QStringLiteral("Diese Bilder konnten nicht gelesen werden und fehlen im HTML Album:") + cr + zeilen.join(cr))
        << qPrintable(QString(meldungen[0].text).replace(cr, QLatin1Char('\n')));
    const QStringList ordner = ordnerListe();
    EXPECT_FALSE(ordner.contains(QStringLiteral("junk.dat"))) << qPrintable(ordner.join(u' '));
    for (const char *kopie : {"zufall.dat", "foto.dat", "notiz.dat"})
        EXPECT_TRUE(ordner.contains(QLatin1String(kopie))) << kopie << " " << qPrintable(ordner.join(u' '));
    const QByteArray eins = testfiles::readFile(aus + QStringLiteral("Eins.htm"));
    const QByteArray zwei = testfiles::readFile(aus + QStringLiteral("Zwei.htm"));
    EXPECT_FALSE(eins.contains("junk"));
    EXPECT_FALSE(zwei.contains("junk"));
    for (const QByteArray &seite : {eins, zwei})
        EXPECT_TRUE(seite.contains("<img src=\"zufall.dat\"")) << seite.toStdString();
    EXPECT_TRUE(zwei.contains("<a href=\"foto.dat\"")) << zwei.toStdString();
    EXPECT_TRUE(zwei.contains("<a href=\"notiz.dat\"")) << zwei.toStdString();
}

// One rule in both runs: a file is a picture when its header parses as one, whatever its name.
// A text that begins like a picture ("BMW", "P3 ", "P4 1024 768", "BMI;", "GIF89a", half a PNG
// signature) is linked and copied by the plain run as any other file, and left out of the mail
// album as any other text, never named as a damaged picture; a good JPEG under ".dat" or no
// ending is linked and copied by both; a damaged one under either name is in neither, named with
// the loader's reason.
TEST_F(MailArchive, BothRunsTellAPictureByAHeaderThatParses)
{
    const QString fotos = prog + QStringLiteral("fotos/");
    const QString gut = dibtest::savedPicture(fotos + QStringLiteral("gut.jpg"), dibtest::noisyImage(64, 48), "JPEG");
    const QByteArray jpeg = testfiles::readFile(gut);
    const QByteArray kaputt = abgeschnittenesJpeg();
    ASSERT_FALSE(kaputt.isEmpty());
    enum Art { Text, Bild, Beschaedigt };
    const struct {
        const char *name;
        QByteArray bytes;
        Art art;
    } dateien[] = {
        {"BMW Angebot.txt", "BMW Angebot: 3er Touring, 41.900 Euro\n", Text},
        {"P3 Protokoll.txt", "P3 Protokoll der Sitzung vom 4. Mai\n", Text},
        {"P4 Notiz.txt", "P4 1024 768 Pixel, schwarzweiss\n", Text},
        {"werte.csv", "BMI;Gewicht\n22,5;70\n", Text},
        {"gif.txt", "GIF89a ist kein Bild, nur ein Wort\n", Text},
        {"png.txt", "\x89PNG hiess das Format\n", Text},
        {"echt.dat", jpeg, Bild},
        {"foto", jpeg, Bild},
        {"kaputt.dat", kaputt, Beschaedigt},
        {"kaputt", kaputt, Beschaedigt},
    };
    const QStringList seiten = {QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei"),
                                QStringLiteral("Vier"), QStringLiteral("Fuenf")};
    ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"), seiten, albumOrdner, false, {{gut, {}, {}}}));
    // Each file linked by one element: the first text of a page, then its picture.
    QStringList stellen, unlesbar;
    for (int k = 0; k < int(std::size(dateien)); ++k) {
        const QString pfad = fotos + QLatin1String(dateien[k].name);
        schreibe(pfad, dateien[k].bytes);
        const int seite = k / 2 + 1;
        aendereSeite(seite, [&](SeiteTyp &p) { (k % 2 == 0 ? p.Texte[1].Link : p.Bilder[1].Link) = pfad; });
        stellen << seiten[seite - 1] + (k % 2 == 0 ? QStringLiteral(": Link von Text 1") : QStringLiteral(": Link von Bild 1"));
        if (dateien[k].art == Beschaedigt) {
            cDIBSection nichts;
            ASSERT_FALSE(ladeBildInDib(nichts, pfad)) << dateien[k].name;
            unlesbar << fehlendeDateiZeile(pfad, {seiten[seite - 1]}) + QStringLiteral(": ") + letzterLadefehler();
        }
    }
    Album.HTMLverkleinern = 0;
    for (const bool mail : {false, true}) {
        SCOPED_TRACE(mail ? "mail" : "plain");
        QDir(aus).removeRecursively();
        QDir().mkpath(aus);
        meldungen.clear();
        laufe({}, {}, mail);
        QStringList ausgelassen;
        QByteArray html;
        for (const QString &seite : seiten)
            html += testfiles::readFile(aus + seite + QStringLiteral(".htm"));
        const QStringList ordner = ordnerListe();
        for (int k = 0; k < int(std::size(dateien)); ++k) {
            const QString name = QString::fromLatin1(dateien[k].name);
            const bool drin = dateien[k].art == Bild || (dateien[k].art == Text && !mail);
            EXPECT_EQ(ordner.contains(name.toLower()), drin) << dateien[k].name;
            const QByteArray href = "<a href=\"" + urlReferenz(name.toLower()).toUtf8() + '"';
            EXPECT_EQ(html.contains(href), drin) << dateien[k].name;
            if (dateien[k].art == Text && mail)
                ausgelassen << fotos + name + QStringLiteral(" (") + stellen[k] + QLatin1Char(')');
        }
        QStringList abschnitte = {QStringLiteral("Diese Bilder konnten nicht gelesen werden und fehlen im HTML Album:")
                                  + QChar(13) + unlesbar.join(QChar(13))};
        if (mail)
            abschnitte << ausgelassenKopf() + QChar(13) + ausgelassen.join(QChar(13));
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0].text, abschnitte.join(QString(2, QChar(13))))
            << qPrintable(QString(meldungen[0].text).replace(QChar(13), QLatin1Char('\n')));
    }
}

// A picture the user may not read, or one in a folder the user may not open, is named with that
// reason in the one message at the end: copied or shrunk in the plain run, and in the mail run.
TEST_F(MailArchive, AnUnreadablePictureIsNamedWithItsReason)
{
    // Larger than shown, so that the plain run shrinks them when the album says so.
    const QString privat = dibtest::savedPicture(prog + QStringLiteral("fotos/privat.jpg"), dibtest::noisyImage(640, 480), "JPEG");
    const QString gesperrt = prog + QStringLiteral("gesperrt/");
    const QString drinnen = dibtest::savedPicture(gesperrt + QStringLiteral("bild.jpg"), dibtest::noisyImage(640, 480), "JPEG");
    ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"), {QStringLiteral("Eins"), QStringLiteral("Zwei")},
                                          albumOrdner, false, {{privat, {}, {}}, {drinnen, {}, {}}}));
    Album.StandardMailOeffnen = 0;
    ASSERT_TRUE(QFile::setPermissions(privat, QFileDevice::Permissions()));
    ASSERT_TRUE(QFile::setPermissions(gesperrt, QFileDevice::Permissions()));
    const QChar cr(13);
    const auto zeile = [](const QString &datei) {
        return datei + QStringLiteral(": Die Datei ") + datei
               + QStringLiteral(" kann nicht gelesen werden: Die Datei lässt sich nicht öffnen. Keine Berechtigung. (Details: "
                                "Cannot open the file: ")
               + QString::fromLocal8Bit(std::strerror(EACCES)) + QLatin1Char(')');
    };
    const struct {
        bool mail;
        qint16 verkleinern;
    } laeufe[] = {{false, 0}, {false, -1}, {true, 0}};
    for (const auto &l : laeufe) {
        SCOPED_TRACE(l.mail ? "mail" : l.verkleinern ? "plain, shrunk" : "plain, copied");
        meldungen.clear();
        QDir(aus).removeRecursively();
        QDir().mkpath(aus);
        Album.HTMLverkleinern = l.verkleinern;
        {
            const nurlesen::RechteBinden wieEinNutzer;
            ASSERT_TRUE(nurlesen::unlesbar(privat) && nurlesen::unlesbar(drinnen)) << "permissions do not bind";
            HtmlGeneratorLauf lauf(l.mail);
            ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
            while (!lauf.fertig())
                lauf.naechsterSchritt();
            lauf.beende();
        }
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0].text, QStringLiteral("Diese Dateien konnten nicht kopiert werden und fehlen im HTML Album:")
                                         + cr + zeile(privat) + cr + zeile(drinnen))
            << qPrintable(meldungen[0].text);
        EXPECT_EQ(ordnerListe().filter(QStringLiteral("privat")), QStringList{});
    }
    QFile::setPermissions(gesperrt, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(privat, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A picture that is there but cannot be read (a TIFF whose strip is junk or zeros, or one strip of
// twelve junk, a PNG cut in half, a JPEG of random data) goes into the album in no form, however
// a page uses it: framed or with a lake (no copy of its frame around black), plain (no copy made
// unread), referred to where it lies, or named by a link. The one message at the end names it
// with its pages and the loaders' reason, as a missing picture is named; the mail archive holds
// nothing of it, and the pages refer to none of it.
TEST_F(MailArchive, APictureThatCannotBeReadIsNamedAndGoesIntoTheAlbumInNoForm)
{
    MM_GTEST_NEEDS_PROGRAMS(QStringLiteral("unzip"));
    const QString fotos = prog + QStringLiteral("fotos/");
    const QString gut = dibtest::savedPicture(fotos + QStringLiteral("gut.jpg"), dibtest::noisyImage(64, 48), "JPEG");
    const std::vector<damagedpictures::Picture> kaputt = damagedpictures::all();
    const QChar cr(13);
    enum class Art { Gerahmt, See, Einfach, AmOrt, Link };
    const struct {
        const char *name;
        Art art;
        bool mail;
    } faelle[] = {
        {"framed", Art::Gerahmt, false}, {"lake", Art::See, false},     {"plain", Art::Einfach, false},
        {"in place", Art::AmOrt, false}, {"link", Art::Link, false},    {"framed, mail", Art::Gerahmt, true},
        {"lake, mail", Art::See, true},  {"plain, mail", Art::Einfach, true}, {"link, mail", Art::Link, true},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.name);
        QDir(aus).removeRecursively();
        QDir().mkpath(aus);
        // Where the page refers to a picture in place, it lies below the output folder.
        const QString ordner = f.art == Art::AmOrt ? aus + QStringLiteral("bilder/") : fotos;
        QList<generiertesalbum::Bildvorgabe> bilder{{gut, {}, {}}};
        QStringList zeilen;
        for (const damagedpictures::Picture &p : kaputt) {
            ASSERT_FALSE(p.bytes.isEmpty()) << p.name;
            const QString datei = ordner + QString::fromStdString(p.name);
            QDir().mkpath(ordner);
            schreibe(datei, p.bytes);
            cDIBSection nichts;
            ASSERT_FALSE(ladeBildInDib(nichts, datei)) << p.name;
            zeilen << datei + QStringLiteral(" (2 Seiten): ") + letzterLadefehler();
            // A link is one of a good picture's.
            if (f.art == Art::Link)
                bilder.push_back({gut, {}, {}});
            else
                bilder.push_back({datei, f.art == Art::Gerahmt ? QStringLiteral("6,50,50,0,None,1,") : QString(),
                                  f.art == Art::See ? QStringLiteral("Lake, 60, 50,") : QString()});
        }
        ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"), {QStringLiteral("Eins"), QStringLiteral("Zwei")},
                                              albumOrdner, false, bilder));
        if (f.art == Art::Link) {
            for (int i = 1; i <= 2; ++i)
                aendereSeite(i, [&](SeiteTyp &p) {
                    for (std::size_t k = 0; k < kaputt.size(); ++k)
                        p.Bilder[qint32(k + 2)].Link = ordner + QString::fromStdString(kaputt[k].name);
                });
        }
        Album.HTMLverkleinern = 0;
        Album.NurDateienOhneRelBezug = f.art == Art::AmOrt ? -1 : 0;
        Album.RelPfad.clear();
        Album.StandardMailOeffnen = 0;
        meldungen.clear();
        laufe({}, {}, f.mail);
        ASSERT_EQ(meldungen.size(), 1u);
        const QString erwartet =
            QStringLiteral("Diese Bilder konnten nicht gelesen werden und fehlen im HTML Album:") + cr + zeilen.join(cr);
        EXPECT_EQ(meldungen[0].text, erwartet) << qPrintable(QString(meldungen[0].text).replace(cr, QLatin1Char('\n')));

        // The good picture is there; nothing was made of a damaged one, and no page names one.
        const QStringList da = ordnerListe();
        EXPECT_TRUE(da.contains(QStringLiteral("gut.jpg")) || da.contains(QStringLiteral("MMThumbgut.jpg")))
            << qPrintable(da.join(QLatin1Char(' ')));
        for (const damagedpictures::Picture &p : kaputt) {
            const QString name = QString::fromStdString(p.name);
            const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
            // Its copy under its own name, a prepared one, or either numbered.
            const QRegularExpression kopie(QStringLiteral("(^|/)(MMThumb)?") + QRegularExpression::escape(name.left(punkt))
                                           + QStringLiteral("(_[0-9]+)?") + QRegularExpression::escape(name.mid(punkt))
                                           + QLatin1Char('$'));
            EXPECT_EQ(da.filter(kopie), f.art == Art::AmOrt ? QStringList{QStringLiteral("bilder/") + name} : QStringList{})
                << p.name;
            for (const char *seite : {"Eins.htm", "Zwei.htm"})
                EXPECT_FALSE(testfiles::readFile(aus + QLatin1String(seite)).contains(name.toUtf8()))
                    << seite << " " << p.name;
        }
        if (f.mail) {
            EXPECT_EQ(unzipListe(archiv()), da) << qPrintable(unzipListe(archiv()).join(QLatin1Char(' ')));
        }
    }
}

} // namespace
