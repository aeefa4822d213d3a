/*
 * Checks which dropped files are handed on: ablegbareDateien turns URLs into local paths and keeps
 * those that lead to a regular file, and istRegulaereDatei judges a single path. Both run over a
 * folder of real files, links, a directory and a pipe.
 */
#include "base/chosen_files.h"

#include "common/test_files.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Only files a window can read without failing or blocking are handed over, in the drop's
// order.
TEST(ChosenFiles, DropsKeepOnlyReadableFilesInTheirOrder)
{
    const QString d = testfiles::folder(QStringLiteral("chosen_files"));
    // Leftovers of an earlier run must go, as neither a link nor a pipe can be created over an
    // existing name.
    QDir(d).removeRecursively();
    QDir().mkpath(d);
    const QString bild = testfiles::writeFile(d + QStringLiteral("bild.jpg"), "x");
    const QString zweites = testfiles::writeFile(d + QStringLiteral("zweites bild.png"), "x");
    ASSERT_TRUE(QFile::link(bild, d + QStringLiteral("verweis.jpg")));
    ASSERT_TRUE(QFile::link(d + QStringLiteral("fehlt.jpg"), d + QStringLiteral("ins leere.jpg")));
    ASSERT_TRUE(QDir().mkpath(d + QStringLiteral("ordner.jpg")));
    // Opening a pipe for reading can block until something writes to it, so a .jpg name must not
    // be enough.
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + QStringLiteral("rohr.jpg")).constData(), 0600), 0);

    const QList<QUrl> abgelegt = {
        QUrl::fromLocalFile(zweites),
        QUrl::fromLocalFile(d + QStringLiteral("ordner.jpg")),
        QUrl::fromLocalFile(d + QStringLiteral("rohr.jpg")),
        QUrl::fromLocalFile(QStringLiteral("/dev/null")),
        QUrl::fromLocalFile(d + QStringLiteral("fehlt.jpg")),
        QUrl::fromLocalFile(d + QStringLiteral("ins leere.jpg")),
        QUrl(QStringLiteral("https://example.org/bild.jpg")),
        QUrl::fromLocalFile(d + QStringLiteral("verweis.jpg")),
        QUrl::fromLocalFile(bild),
    };
    // Three of nine remain. The link keeps its own path and is not merged with the file it points
    // to.
    EXPECT_EQ(ablegbareDateien(abgelegt), (QStringList{zweites, d + QStringLiteral("verweis.jpg"), bild}));

    EXPECT_TRUE(istRegulaereDatei(bild));
    EXPECT_TRUE(istRegulaereDatei(d + QStringLiteral("verweis.jpg")));
    for (const QString &keine : {QString(), d + QStringLiteral("ordner.jpg"), d + QStringLiteral("rohr.jpg"),
                                 QStringLiteral("/dev/null"), d + QStringLiteral("ins leere.jpg")})
        EXPECT_FALSE(istRegulaereDatei(keine)) << qPrintable(keine);
}

} // namespace
