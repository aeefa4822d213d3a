#include "platform/zip/zip_files.h"

#include "common/test_env.h"
#include "platform/system_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <zip.h>

#include <atomic>
#include <cerrno>

namespace {

class ZipWriter : public ::testing::Test {
protected:
    QString ordner; // the root folder, ending with '/'
    QString archiv;

    void SetUp() override
    {
        ordner = testenv::root() + QStringLiteral("zip/wurzel/");
        QDir(testenv::root() + QStringLiteral("zip")).removeRecursively();
        QDir().mkpath(ordner);
        archiv = ordner + QStringLiteral("mmTest.zip");
    }

    QString datei(const QString &name, qint64 groesse = 10)
    {
        const QString pfad = name.startsWith(QLatin1Char('/')) ? name : ordner + name;
        QDir().mkpath(QFileInfo(pfad).path());
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(groesse, 'x'));
        return pfad;
    }

    // The names in the archive, with each entry's content checked against the file.
    static QStringList inhalt(const QString &zipName, const QString &wurzel = {})
    {
        int fehler = 0;
        zip_t *za = zip_open(QFile::encodeName(zipName).constData(), ZIP_RDONLY, &fehler);
        if (!za)
            return {QStringLiteral("<kein Archiv>")};
        QStringList namen;
        for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
            const QString name = QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
            namen << name;
            zip_stat_t st;
            zip_stat_index(za, zip_uint64_t(i), 0, &st);
            if (!wurzel.isEmpty() && !name.endsWith(QLatin1Char('/'))) {
                QFile f(wurzel + name);
                EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
                const QByteArray erwartet = f.readAll();
                QByteArray gelesen(qsizetype(st.size), '\0');
                zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
                EXPECT_EQ(zip_fread(zf, gelesen.data(), st.size), zip_int64_t(st.size));
                zip_fclose(zf);
                EXPECT_EQ(gelesen, erwartet) << qPrintable(name);
                EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << qPrintable(name);
            }
        }
        zip_close(za);
        return namen;
    }
};

// The limit counts the distinct files the archive would hold, not the entries of the list: an
// album whose pages share their pictures names the same file many times.
TEST_F(ZipWriter, TheLimitCountsDistinctFiles)
{
    for (const int anzahl : {1024, 1025}) {
        QStringList files{QString()};
        for (int i = 1; i <= anzahl; ++i)
            files << datei(QStringLiteral("viele/%1.txt").arg(i), 1);
        // Every file listed a second time, and names of missing files.
        files += files;
        for (int i = 0; i < 50; ++i)
            files << ordner + QStringLiteral("fehlt%1.txt").arg(i);
        QFile::remove(archiv);
        const ZipErgebnis e = ZipFiles(files, archiv, ordner, QString(), 0);
        if (anzahl == 1024) {
            EXPECT_EQ(e.art, ZipErgebnis::Art::Geschrieben);
            EXPECT_EQ(inhalt(archiv).size(), 1024);
        } else {
            EXPECT_EQ(e.art, ZipErgebnis::Art::ZuVieleDateien);
            EXPECT_FALSE(QFileInfo::exists(archiv));
        }
    }
}

TEST_F(ZipWriter, LargeFilesWithListedEndingsAreLeftOut)
{
    struct Fall {
        const char *name;
        qint64 groesse;
        const char *endungen;
        qint32 grenze;
        bool drin;
    };
    const Fall faelle[] = {
        {"a.wav", 150 * 1024, "wav;mid", 100, false},
        {"a.WAV", 150 * 1024, "wav;mid", 100, true},   // the ending compares with case
        {"b.wav", 90 * 1024, "wav;mid", 100, true},
        {"c.wav", 100 * 1024, "wav;mid", 100, true},   // only sizes above the limit count
        {"d.wav", 100 * 1024 + 1, "wav;mid", 100, false},
        {"e.mid", 150 * 1024, "wav , mid", 100, false}, // "," separates too, blanks are trimmed
        {"f.wav", 1, "wav", 0, false},
        {"g.wav", 0, "wav", 0, true},                  // an empty file is never above the limit
        {"h.jpg", 150 * 1024, "wav; ", 100, true},     // an empty ending ends no name
        {"i.jpg", 150 * 1024, "", 100, true},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const QString pfad = datei(QString::fromLatin1(f.name), f.groesse);
        const ZipErgebnis e = ZipFiles({pfad}, archiv, ordner, QString::fromLatin1(f.endungen), f.grenze);
        EXPECT_EQ(e.art, ZipErgebnis::Art::Geschrieben);
        EXPECT_EQ(inhalt(archiv, ordner), f.drin ? QStringList{QString::fromLatin1(f.name)} : QStringList{});
        QFile::remove(pfad);
    }
}

TEST_F(ZipWriter, NamesAreRelativeToTheRootAndNeverLeaveIt)
{
    const QString draussen = testenv::root() + QStringLiteral("zip/draussen.txt");
    datei(draussen);
    const QString a = datei(QStringLiteral("a.htm"));
    const QString b = datei(QStringLiteral("menu-images/b.gif"));
    datei(QStringLiteral("../wurzel2/c.txt"));
    const QStringList files{
        QString(),
        a,
        ordner + QStringLiteral("fehlt.htm"),               // names nothing: left out silently
        b,
        ordner + QStringLiteral("../draussen.txt"),         // would leave the root
        draussen,                                           // outside the root
        testenv::root() + QStringLiteral("zip/wurzel2/c.txt"), // shares the root's letters only
        a,                                                  // twice: archived once
        ordner + QStringLiteral("./menu-images/b.gif"),     // the same name again
        archiv,                                             // the archive itself
        ordner + QStringLiteral("menu-images"),             // a folder: its entry, no recursion
    };
    datei(QStringLiteral("mmTest.zip")); // an older archive of the same name
    const ZipErgebnis e = ZipFiles(files, archiv, ordner.chopped(1), QString(), 0);
    EXPECT_EQ(e.art, ZipErgebnis::Art::Geschrieben);
    EXPECT_EQ(inhalt(archiv, ordner), (QStringList{"a.htm", "menu-images/b.gif", "menu-images/"}));
    EXPECT_EQ(e.ausserhalb, (QStringList{ordner + "../draussen.txt", draussen,
                                         testenv::root() + "zip/wurzel2/c.txt", archiv}));

    // Without a root folder the names are the paths without their leading '/'.
    const QString ohne = testenv::root() + QStringLiteral("zip/ohne.zip");
    EXPECT_EQ(ZipFiles({a}, ohne, QString(), QString(), 0).art, ZipErgebnis::Art::Geschrieben);
    EXPECT_EQ(inhalt(ohne), QStringList{QDir::cleanPath(a).mid(1)});
}

TEST_F(ZipWriter, ASecondRunKeepsNoEntryOfTheFirst)
{
    const QString a = datei(QStringLiteral("a.htm"));
    const QString b = datei(QStringLiteral("b.htm"));
    ASSERT_EQ(ZipFiles({a, b}, archiv, ordner, QString(), 0).art, ZipErgebnis::Art::Geschrieben);
    EXPECT_EQ(inhalt(archiv), (QStringList{"a.htm", "b.htm"}));
    ASSERT_EQ(ZipFiles({b}, archiv, ordner, QString(), 0).art, ZipErgebnis::Art::Geschrieben);
    EXPECT_EQ(inhalt(archiv), QStringList{"b.htm"});
    // Nothing to pack: an empty archive, not the older one.
    ASSERT_EQ(ZipFiles({ordner + "fehlt"}, archiv, ordner, QString(), 0).art, ZipErgebnis::Art::Geschrieben);
    EXPECT_EQ(inhalt(archiv), QStringList{});
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files), (QStringList{"a.htm", "b.htm", "mmTest.zip"}));
}

TEST_F(ZipWriter, ACancelledOrFailedArchiveLeavesNoFile)
{
    QStringList files;
    for (int i = 0; i < 20; ++i)
        files << datei(QStringLiteral("gross%1.bin").arg(i), 256 * 1024);
    std::atomic<int> fragen{0};
    double letzter = 0;
    ZipRueckrufe r;
    r.fortschritt = [&letzter](double a) { letzter = a; };
    r.abbrechen = [&fragen] { return ++fragen > 3; };
    const ZipErgebnis e = ZipFiles(files, archiv, ordner, QString(), 0, r);
    EXPECT_EQ(e.art, ZipErgebnis::Art::Abgebrochen);
    EXPECT_LT(letzter, 1.0);
    EXPECT_FALSE(QFileInfo::exists(archiv));
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files).size(), 20); // no temporary file stays

    // With progress to the end when nobody cancels.
    r.abbrechen = [] { return false; };
    EXPECT_EQ(ZipFiles(files, archiv, ordner, QString(), 0, r).art, ZipErgebnis::Art::Geschrieben);
    EXPECT_DOUBLE_EQ(letzter, 1.0);

    // A folder in the archive's place cannot be replaced: reported, nothing left behind.
    QFile::remove(archiv);
    QDir().mkpath(archiv);
    const ZipErgebnis f = ZipFiles(files, archiv, ordner, QString(), 0);
    EXPECT_EQ(f.art, ZipErgebnis::Art::Fehler);
    EXPECT_FALSE(f.fehler.isEmpty());
    EXPECT_NE(f.code(), 0);
    EXPECT_TRUE(QFileInfo(archiv).isDir());
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files).size(), 20);
}

// The library's failures reach the user in the menu language, with the system's reason: what
// failed, then why ("Write error: No space left on device" read in German).
TEST_F(ZipWriter, FailuresAreWordedInTheMenuLanguage)
{
    const struct {
        int zip, system;
        const char *deutsch, *englisch;
    } faelle[] = {
        {ZIP_ER_WRITE, ENOSPC, "Schreibfehler: Kein Speicherplatz mehr auf dem Gerät", "Write error: No space left on device"},
        {ZIP_ER_TMPOPEN, EACCES, "Die temporäre Datei kann nicht angelegt werden: Keine Berechtigung",
         "Failure to create temporary file: Permission denied"},
        {ZIP_ER_MEMORY, 0, "Zu wenig Speicher", "Malloc failure"},
    };
    for (const auto &f : faelle) {
        EXPECT_EQ(zipFehlertext(f.zip, f.system), QString::fromUtf8(f.deutsch));
        setzeSystemtextEnglisch(true);
        EXPECT_EQ(zipFehlertext(f.zip, f.system), QString::fromUtf8(f.englisch));
        setzeSystemtextEnglisch(false);
    }

    // An archive in a folder that is not there: the system's reason, in German.
    const ZipErgebnis e = ZipFiles({datei(QStringLiteral("a.txt"))}, ordner + QStringLiteral("fehlt/mm.zip"), ordner,
                                   QString(), 0);
    EXPECT_EQ(e.art, ZipErgebnis::Art::Fehler);
    EXPECT_TRUE(e.fehler.endsWith(QStringLiteral(": Die Datei oder das Verzeichnis konnte nicht gefunden werden")))
        << qPrintable(e.fehler);
}

} // namespace
