/*
 * Exercises the general helpers for paths, text splitting, number input, colours and the test-mode
 * log. Most tests run a table of inputs through one helper, with real files made by schreibe under
 * the program folder prog where the result depends on the disk. Messages the helpers raise are
 * collected in meldungen, which is emptied between rows. The leading-number reader at the end
 * needs no fixture.
 */
#include "common/base_fixture.h"
#include "base/message.h"
#include "base/general_helpers.h"

#include <limits>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class GeneralHelpers : public BaseFixture {};

TEST_F(GeneralHelpers, ExistFileOrFolderTellsFilesFromFolders)
{
    schreibe(prog + QStringLiteral("Bilder/urlaub.jpg"));
    // Either separator is accepted, also at the end of a folder path. With nurDatei set an
    // existing folder gives false, even the root.
    struct Fall {
        QString path;
        bool nurDatei;
        bool erwartet;
    } faelle[] = {
        {prog + QStringLiteral("Bilder"), false, true},
        {prog + QStringLiteral("Bilder/"), false, true},
        {prog + QStringLiteral("Bilder\\"), false, true},
        {prog + QStringLiteral("Bilder/"), true, false},
        {prog + QStringLiteral("Bilder/urlaub.jpg"), true, true},
        {prog + QStringLiteral("Bilder\\urlaub.jpg"), true, true},
        {prog + QStringLiteral("Bilder/fehlt.jpg"), false, false},
        {QStringLiteral("/"), false, true},
        {QStringLiteral("/"), true, false},
        {QString(), false, false},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(ExistFileOrFolder(f.path, f.nurDatei), f.erwartet) << qPrintable(f.path) << " " << f.nurDatei;
    EXPECT_TRUE(ExistFolder(prog + QStringLiteral("Bilder")));
    EXPECT_FALSE(ExistFolder(prog + QStringLiteral("Bilder/urlaub.jpg")));
    // A path of blanks only is no folder.
    EXPECT_FALSE(ExistFolder(QStringLiteral("   ")));
}

TEST_F(GeneralHelpers, ExistFolderLogsAMissingPathInTestMode)
{
    DebugLog = true;
    EXPECT_FALSE(ExistFolder(prog + QStringLiteral("nirgends")));
    QFile log(prog + QStringLiteral("Mirvot.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray zeile = log.readAll();
    // Only the start and the end of the line are compared; what stands between them is left open.
    // The path and the result follow each other without a separator.
    EXPECT_TRUE(zeile.startsWith("ModAllthe Best - Existfolder -  j = GetAttr(Path) "));
    EXPECT_TRUE(zeile.endsWith((" Pfad:" + prog + "nirgendsErgebnis: 0\r\n").toUtf8()));
    // Its user's alone.
    EXPECT_EQ(log.permissions() & 0x0077, QFileDevice::Permissions());
}

// The test-mode log is appended to only while it is the user's own regular file: a FIFO another
// member made in a shared program folder (read here without waiting) or his file there gets no
// line; the lines go into the user's own file beside it.
TEST_F(GeneralHelpers, TheTestModeLogWritesOnlyIntoTheUsersOwnFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can give a file to another user";
    const QString log = prog + QStringLiteral("Mirvot.txt");
    // The file beside the log carries the login name of the effective user.
    const QString neben = prog + QStringLiteral("Mirvot-%1.txt").arg(QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
    const QByteArray name = QFile::encodeName(log);
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "another user's file");
        // Both names must be free for each pass: mkfifo fails on an existing name, and lines left
        // from the first pass would add to those counted in the second.
        QFile::remove(log);
        QFile::remove(neben);
        int leser = -1;
        if (fifo) {
            ASSERT_EQ(::mkfifo(name.constData(), 0666), 0);
            // Without O_NONBLOCK this open would wait for a writer. Having a reader in place also
            // means a writer could open the FIFO, so a line wrongly sent there would be noticed.
            leser = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(leser, 0);
        } else {
            schreibe(log, "von daemon\r\n");
            ASSERT_EQ(::chown(name.constData(), ::getpwnam("daemon")->pw_uid, gid_t(-1)), 0);
            // Everyone may write to this file, so its mode gives no reason to leave it alone; only
            // its owner does.
            ASSERT_EQ(::chmod(name.constData(), 0666), 0);
        }
        Protokoll(QStringLiteral("Module 1 - Zeile - Größe"));
        Protokoll(QStringLiteral("Module 1 - Zeile - Ende"));
        if (fifo) {
            char puffer[64];
            // Zero means no writer is connected, -1 that nothing is waiting; a positive count
            // would be log text that got into the FIFO.
            EXPECT_LE(::read(leser, puffer, sizeof puffer), 0);
            ::close(leser);
        } else {
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("von daemon\r\n"));
        }
        QFile f(neben);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Both calls appended to the same file, in single-byte text: ö is F6 and ß is DF. The
        // literal is split after DF because the following e would be read as another hex digit.
        EXPECT_EQ(f.readAll(), QByteArray("Module 1 - Zeile - Gr\xf6\xdf" "e\r\nModule 1 - Zeile - Ende\r\n"));
    }
}

TEST_F(GeneralHelpers, TeilePfadSplitsAtEitherSeparator)
{
    schreibe(prog + QStringLiteral("Bilder/a.jpg"));
    // Backslashes come back as slashes. A last part without a separator is a file name unless it
    // is a folder on the disk, which is why Bilder is created first; a path ending in a separator
    // needs no such folder.
    struct Fall {
        QString pfad, verzeichnis, datei;
    } faelle[] = {
        {QStringLiteral("/x/Bilder/urlaub.jpg"), QStringLiteral("/x/Bilder/"), QStringLiteral("urlaub.jpg")},
        {QStringLiteral("C:\\Bilder\\urlaub.jpg"), QStringLiteral("C:/Bilder/"), QStringLiteral("urlaub.jpg")},
        {QStringLiteral("C:\\Bilder/x\\y.jpg"), QStringLiteral("C:/Bilder/x/"), QStringLiteral("y.jpg")},
        {prog + QStringLiteral("Bilder"), prog + QStringLiteral("Bilder/"), QString()},
        {prog + QStringLiteral("Bilder/"), prog + QStringLiteral("Bilder/"), QString()},
        {QStringLiteral("urlaub.jpg"), QString(), QStringLiteral("urlaub.jpg")},
        {QStringLiteral("/x/Ordner/"), QStringLiteral("/x/Ordner/"), QString()},
    };
    for (const auto &f : faelle) {
        // Both outputs start with old text, so a row expecting an empty part proves that it is
        // really cleared.
        QString v = QStringLiteral("alt"), d = QStringLiteral("alt");
        TeilePfad(f.pfad, v, d);
        EXPECT_EQ(v, f.verzeichnis) << qPrintable(f.pfad);
        EXPECT_EQ(d, f.datei) << qPrintable(f.pfad);
    }
}

TEST_F(GeneralHelpers, TeilePfadKeepsTheCaseOfFolders)
{
    schreibe(prog + QStringLiteral("Große Bilder/X.JPG"));
    QString v, d;
    TeilePfad(prog + QStringLiteral("Große Bilder"), v, d);
    EXPECT_EQ(v, prog + QStringLiteral("Große Bilder/"));
}

TEST_F(GeneralHelpers, OhneEndung)
{
    // Only the last extension goes; a name without a dot gives an empty text, not the name itself.
    EXPECT_EQ(OhneEndung(QStringLiteral("urlaub.2001.jpg")), QStringLiteral("urlaub.2001"));
    EXPECT_EQ(OhneEndung(QStringLiteral("Reise.apr")), QStringLiteral("Reise"));
    EXPECT_EQ(OhneEndung(QStringLiteral("ohne")), QString());
    EXPECT_TRUE(OhneEndung(QStringLiteral("ohne")).isEmpty());
}

TEST_F(GeneralHelpers, SplitByCharsTable)
{
    // A separator splits only with text on both sides. In "a,,b" the first comma ends "a", the
    // second then opens the rest and stays in it, giving ",b"; for the same reason "1," and ",a"
    // stay whole. Pieces lose their surrounding blanks.
    struct Fall {
        QString text;
        QStringList erwartet;
    } faelle[] = {
        {QStringLiteral("Lake,1,2"), {QStringLiteral("Lake"), QStringLiteral("1"), QStringLiteral("2")}},
        {QStringLiteral("1,"), {QStringLiteral("1,")}},
        {QStringLiteral("a,,b"), {QStringLiteral("a"), QStringLiteral(",b")}},
        {QStringLiteral(",a"), {QStringLiteral(",a")}},
        {QStringLiteral(" 5 ( 1 ) x"), {QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("x")}},
        {QStringLiteral("3(0,0,0,0,1)None"),
         {QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
          QStringLiteral("1"), QStringLiteral("None")}},
        {QStringLiteral("x"), {QStringLiteral("x")}},
    };
    for (const auto &f : faelle) {
        QStringList teile;
        qint32 anzahl = -5;
        SplitByChars(teile, anzahl, f.text, QStringLiteral(","), QStringLiteral("("), QStringLiteral(")"));
        EXPECT_EQ(anzahl, f.erwartet.size()) << qPrintable(f.text);
        // Only the first anzahl entries belong to the result, since the list may be longer.
        EXPECT_EQ(teile.mid(0, anzahl), f.erwartet) << qPrintable(f.text);
    }
}

TEST_F(GeneralHelpers, SplitByCharsKeepsOldEntriesAndIgnoresEmptySeparators)
{
    QStringList teile{QStringLiteral("alt0"), QStringLiteral("alt1"), QStringLiteral("alt2")};
    qint32 anzahl = 0;
    SplitByChars(teile, anzahl, QStringLiteral("a;b"), QStringLiteral(";"), QString());
    EXPECT_EQ(anzahl, 2);
    // Two pieces overwrite two entries and "alt2" stays, so callers must go by the count and not
    // by the list's size.
    EXPECT_EQ(teile, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("alt2")}));

    SplitByChars(teile, anzahl, QString(), QStringLiteral(";"));
    // An empty text sets the count to zero without shortening the list.
    EXPECT_EQ(anzahl, 0);
    EXPECT_EQ(teile.size(), 3);

    // A separator of more than one character never matches.
    SplitByChars(teile, anzahl, QStringLiteral("a;;b"), QStringLiteral(";;"));
    EXPECT_EQ(anzahl, 1);
    EXPECT_EQ(teile[0], QStringLiteral("a;;b"));
}

TEST_F(GeneralHelpers, PruefeZahlEingabeTable)
{
    // Characters that are no digits are dropped and a minus counts only before the first digit:
    // "a-5" gives -5, "5-" gives 5. The number is then held to the limits, with a message when it
    // had to be moved; twenty nines end at the maximum instead of overflowing. An empty text gives
    // 0, and a lone minus stays when negative numbers are allowed.
    struct Fall {
        QString text;
        qint32 min, max;
        QString erwartet;
        QString meldung;
    } faelle[] = {
        {QStringLiteral("12ab3"), 0, 1024, QStringLiteral("123"), {}},
        {QStringLiteral("2000"), 0, 1024, QStringLiteral("1024"), QStringLiteral("Maximale Eingabe bis 1024 möglich")},
        {QStringLiteral("-5"), 0, 10, QStringLiteral("0"), QStringLiteral("Minimale Eingabe ab 0 möglich")},
        {QStringLiteral("5-"), 0, 10, QStringLiteral("5"), {}},
        {QStringLiteral(" 007 "), 0, 10, QStringLiteral("7"), {}},
        {QStringLiteral("0"), 3, 10, QStringLiteral("3"), QStringLiteral("Minimale Eingabe ab 3 möglich")},
        {QStringLiteral(""), -2147483647 - 1, 100, QStringLiteral("0"), {}},
        {QStringLiteral("a-5"), -10, 10, QStringLiteral("-5"), {}},
        {QStringLiteral("99999999999999999999"), 0, 1024, QStringLiteral("1024"),
         QStringLiteral("Maximale Eingabe bis 1024 möglich")},
        {QStringLiteral("-"), -3, 10, QStringLiteral("-"), {}},
    };
    for (const auto &f : faelle) {
        meldungen.clear();
        EXPECT_EQ(PruefeZahlEingabe(f.text, f.min, f.max, true), f.erwartet) << qPrintable(f.text);
        if (f.meldung.isEmpty()) {
            EXPECT_TRUE(meldungen.empty()) << qPrintable(f.text);
        } else {
            // Must stop the test on failure, because the next lines index the first message.
            ASSERT_EQ(meldungen.size(), 1u) << qPrintable(f.text);
            EXPECT_EQ(meldungen[0].text, f.meldung);
            EXPECT_EQ(meldungen[0].style, meldung::Information);
            EXPECT_EQ(meldungen[0].title, QStringLiteral("Eingabe"));
        }
    }
    meldungen.clear();
    // With the last argument false the value is still limited to 1024, but silently.
    EXPECT_EQ(PruefeZahlEingabe(QStringLiteral("2000"), 0, 1024, false), QStringLiteral("1024"));
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(GeneralHelpers, ColourBytes)
{
    quint8 r = 0, g = 0, b = 0;
    // Red is the lowest byte: 0x00336699 splits into red 99, green 66 and blue 33.
    FarbeZuRGB(0x00336699, r, g, b);
    EXPECT_EQ(r, 0x99);
    EXPECT_EQ(g, 0x66);
    EXPECT_EQ(b, 0x33);
    r = g = b = 0;
    FarbeZuRGBVar(QVariant(qint64(0x00336699)), r, g, b);
    EXPECT_EQ(r, 0x99);
    EXPECT_EQ(g, 0x66);
    EXPECT_EQ(b, 0x33);
}

} // namespace

TEST(FuehrenderZahlenwert, ReadsTheNumberAtTheStartOfATextAndZeroWithoutOne)
{
    // Reading stops at the first character that does not fit: "12.5.3" gives 12.5 and "1,5" gives
    // 1, as only the point is a decimal sign. Both e and d start an exponent, so "4d2" is 400, but
    // an e without digits is ignored. A value too small for a double becomes 0.
    const struct {
        const char *text;
        double wert;
    } faelle[] = {
        {"", 0},        {"-", 0},          {"abc", 0},        {"150", 150},   {"  41 %", 41},
        {"-5", -5},     {"+7", 7},         {"12.5.3", 12.5},  {".5", 0.5},    {"3x4", 3},
        {"1e3", 1000},  {"2E-2kg", 0.02},  {"1e", 1},         {"4d2", 400},   {"1,5", 1},
        {"full", 0},    {"1000000000000", 1e12}, {"1e-999999", 0},
    };
    for (const auto &f : faelle)
        EXPECT_DOUBLE_EQ(fuehrenderZahlenwert(QString::fromUtf8(f.text)), f.wert) << f.text;
    // Beyond the double range: the largest double of its sign, never infinity.
    EXPECT_EQ(fuehrenderZahlenwert(QStringLiteral("-9e999999")), -std::numeric_limits<double>::max());
}
