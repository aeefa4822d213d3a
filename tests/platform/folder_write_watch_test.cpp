#include "platform/folder_write_watch.h"

#include "common/test_files.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString wachOrdner(const QString &name)
{
    const QString d = testfiles::folder(QStringLiteral("folder_write_watch/") + name);
    QDir(d).removeRecursively();
    QDir().mkpath(d);
    return d;
}

// Handles events until the watch reports the name; the names reported until then in *davor.
// The limit only ends a failing test.
bool warteAufSchreibbericht(Schreibwache &wache, const QString &name, QStringList *davor = nullptr)
{
    QEventLoop loop;
    bool gekommen = false;
    QObject::connect(&wache, &Schreibwache::geschrieben, &loop, [&](const QString &n) {
        if (n == name) {
            gekommen = true;
            loop.quit();
        } else if (davor) {
            *davor << n;
        }
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return gekommen;
}

// The file keeps its name, its inode and its size: only the write tells it changed.
TEST(FolderWriteWatch, ReportsAFileRewrittenInPlace)
{
    const QString d = wachOrdner(QStringLiteral("an_ort"));
    testfiles::writeFile(d + QStringLiteral("wechsel.jpg"), "alter Inhalt");
    Schreibwache wache;
    ASSERT_TRUE(wache.beobachte(d));
    EXPECT_EQ(wache.ordner(), d);
    testfiles::writeFile(d + QStringLiteral("wechsel.jpg"), "neuer Inhalt");
    EXPECT_TRUE(warteAufSchreibbericht(wache, QStringLiteral("wechsel.jpg")));
}

// Watching another folder ends the first watch: a write there is no longer reported.
TEST(FolderWriteWatch, AnotherFolderEndsTheFirstWatch)
{
    const QString erster = wachOrdner(QStringLiteral("erster")), zweiter = wachOrdner(QStringLiteral("zweiter"));
    Schreibwache wache;
    ASSERT_TRUE(wache.beobachte(erster));
    ASSERT_TRUE(wache.beobachte(zweiter));
    testfiles::writeFile(erster + QStringLiteral("alt.jpg"), "x");
    testfiles::writeFile(zweiter + QStringLiteral("neu.jpg"), "y");
    QStringList davor;
    EXPECT_TRUE(warteAufSchreibbericht(wache, QStringLiteral("neu.jpg"), &davor));
    EXPECT_TRUE(davor.isEmpty()) << qPrintable(davor.join(u' '));
    // No folder: nothing watched.
    ASSERT_TRUE(wache.beobachte(QString()));
    EXPECT_TRUE(wache.ordner().isEmpty());
}

TEST(FolderWriteWatch, AMissingFolderIsRefusedWithAReason)
{
    Schreibwache wache;
    QString fehler;
    EXPECT_FALSE(wache.beobachte(testfiles::folder(QStringLiteral("folder_write_watch")) + QStringLiteral("fehlt"), &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_TRUE(wache.ordner().isEmpty());
}

} // namespace
