#include "html_test_support.h"

#include "album/album_files.h"
#include "common/test_env.h"
#include "htmlexport/html_generator_run.h"
#include "htmlexport/html_picture_files.h"
#include "htmlexport/mail_archive.h"
#include "htmlexport/page_html.h"
#include "generated_album.h"
#include "platform/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

namespace {

struct Start {
    QString programm;
    QStringList argumente;
};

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

    // Runs the mail export into the output folder; Zwischendurch, when given, runs while the
    // archive is written.
    void laufe(std::function<void(HtmlGeneratorLauf &)> zwischendurch = {}, QString ordner = {})
    {
        HtmlGeneratorLauf lauf(true);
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
    GeschriebeneDateien = QStringLiteral("a.jpg;b.jpg;c.jpg");
    const qsizetype vorher = lauf.Dateiliste.size();
    lauf.naechsterSchritt();
    EXPECT_EQ(GeschriebeneDateien, QStringLiteral("c.jpg"));
    EXPECT_EQ(lauf.Dateiliste.mid(vorher), (QStringList{aus + "daten.js", aus + "suchscr.js", aus + "a.jpg", aus + "b.jpg"}));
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
    GeschriebeneDateien.clear();
    int aufrufe = 0;
    HtmlGeneratorLauf lauf(true);
    ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
    while (lauf.Schritt < lauf.schrittanzahl() - 1)
        lauf.naechsterSchritt();
    GeschriebeneDateien = QStringLiteral("gross.bin;");
    lauf.Zwischendurch = [&] {
        if (++aufrufe == 2)
            lauf.brecheAb();
    };
    lauf.naechsterSchritt();
    lauf.beende();
    EXPECT_GE(aufrufe, 2);
    EXPECT_FALSE(QFileInfo::exists(archiv()));
    EXPECT_EQ(QDir(aus).entryList({QStringLiteral("mmReise*")}, QDir::Files), QStringList{});
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(MailArchive, TooManyFilesGiveTheMessageAndTheMailStillOpens)
{
    album(true);
    QString viele;
    for (int i = 0; i < 1030; ++i)
        viele += QStringLiteral("f%1.txt;").arg(i);
    HtmlGeneratorLauf lauf(true);
    ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
    while (lauf.Schritt < lauf.schrittanzahl() - 1)
        lauf.naechsterSchritt();
    GeschriebeneDateien = viele;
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
    const QString protokoll = prog + QStringLiteral("aufruf.txt");
    QFile s(bin + QStringLiteral("xdg-email"));
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$MM_PROTOKOLL.tmp\"\nmv \"$MM_PROTOKOLL.tmp\" \"$MM_PROTOKOLL\"\n");
    s.close();
    s.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    qputenv("MM_PROTOKOLL", QFile::encodeName(protokoll));
    const QString anhang = aus + QStringLiteral("mm Reise; $(touch x) \"1\".zip");
    oeffneMail(anhang);
    for (int i = 0; i < 200 && !QFileInfo::exists(protokoll); ++i)
        QThread::msleep(20);
    QFile p(protokoll);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(p.readAll()), QStringLiteral("--subject\nHallo\n--attach\n") + anhang + QLatin1Char('\n'));
    EXPECT_TRUE(meldungen.empty());

    // No mail program at all: the user is told where the archive lies.
    qputenv("PATH", QFile::encodeName(prog + QStringLiteral("leer")));
    oeffneMail(anhang);
    qputenv("PATH", path);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].text.endsWith(anhang));
}

} // namespace
