/*
 * Holds renameNoReplace to its promise that a rename never replaces what already has the new name.
 * Each test builds its own folder, calls the function on real files and then looks at both names,
 * since a refusal must leave both as they were. The reason handed back is compared with the
 * system's text for the expected errno value.
 */
#include "platform/file_rename.h"

#include "common/test_files.h"
#include "platform/system_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

// A fresh, empty folder for one case.
QString leererOrdner(const QString &name)
{
    // Callers append file names directly, so the path has to end in a slash. The folder is removed
    // first because files from an earlier run would occupy the target names.
    const QString d = testfiles::folder(QStringLiteral("file_rename/") + name);
    QDir(d).removeRecursively();
    QDir().mkpath(d);
    return d;
}

TEST(FileRename, RenamesToAFreeNameAndMovesTheContent)
{
    const QString d = leererOrdner(QStringLiteral("frei"));
    testfiles::writeFile(d + QStringLiteral("alt.txt"), "Inhalt");
    // The preset text shows that a successful rename leaves the caller's string alone.
    QString fehler = QStringLiteral("unverändert");
    ASSERT_TRUE(renameNoReplace(d + QStringLiteral("alt.txt"), d + QStringLiteral("neu.txt"), &fehler));
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("alt.txt")));
    EXPECT_EQ(testfiles::readFile(d + QStringLiteral("neu.txt")), QByteArray("Inhalt"));
    EXPECT_EQ(fehler, QStringLiteral("unverändert"));
}

// Whatever stands at the new name stays, and so does the file to be renamed.
TEST(FileRename, RefusesEveryKindOfExistingTarget)
{
    struct Fall {
        const char *name;
        const char *ziel;
        // Puts the obstacle at the target path before the rename is tried.
        std::function<void(const QString &ziel)> lege;
    };
    const Fall faelle[] = {
        {"Datei", "neu.txt", [](const QString &z) { testfiles::writeFile(z, "schon da"); }},
        {"Ordner", "neu", [](const QString &z) { QDir().mkpath(z); }},
        {"Verweis ins Leere", "neu.txt", [](const QString &z) { QFile::link(z + QStringLiteral(".fehlt"), z); }},
        {"andere Schreibung", "ALT.txt", [](const QString &z) { testfiles::writeFile(z, "schon da"); }},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const QString d = leererOrdner(QString::fromUtf8(f.name));
        const QString alt = d + QStringLiteral("alt.txt");
        const QString ziel = d + QString::fromLatin1(f.ziel);
        testfiles::writeFile(alt, "Inhalt");
        f.lege(ziel);
        const QFileInfo vorher(ziel);
        // exists() follows links and is false for the dangling one, so isSymLink() has to vouch
        // for that case.
        ASSERT_TRUE(vorher.exists() || vorher.isSymLink());

        QString fehler;
        EXPECT_FALSE(renameNoReplace(alt, ziel, &fehler));
        // One reason for all four obstacles: a plain rename() would report a folder differently
        // and would silently replace a file or a dangling link.
        EXPECT_EQ(fehler, systemFehlertext(EEXIST));
        EXPECT_EQ(testfiles::readFile(alt), QByteArray("Inhalt"));
        // A new QFileInfo is needed because the old one may answer from its cache.
        const QFileInfo nachher(ziel);
        EXPECT_EQ(nachher.isDir(), vorher.isDir());
        EXPECT_EQ(nachher.isSymLink(), vorher.isSymLink());
        // False for the folder and the dangling link, which have no content to compare.
        if (vorher.isFile()) {
            EXPECT_EQ(testfiles::readFile(ziel), QByteArray("schon da"));
        }
    }
}

TEST(FileRename, RefusesAnEmptyNameAndAMissingFile)
{
    const QString d = leererOrdner(QStringLiteral("leer"));
    testfiles::writeFile(d + QStringLiteral("alt.txt"), "Inhalt");
    QString fehler;
    EXPECT_FALSE(renameNoReplace(d + QStringLiteral("alt.txt"), QString(), &fehler));
    // The system's own rename answers an empty path with ENOENT, so EINVAL keeps an empty name
    // distinct from the missing file tested below.
    EXPECT_EQ(fehler, systemFehlertext(EINVAL));
    EXPECT_FALSE(renameNoReplace(QString(), d + QStringLiteral("neu.txt"), &fehler));
    EXPECT_EQ(fehler, systemFehlertext(EINVAL));
    EXPECT_FALSE(renameNoReplace(d + QStringLiteral("fehlt.txt"), d + QStringLiteral("neu.txt"), &fehler));
    EXPECT_EQ(fehler, systemFehlertext(ENOENT));
    EXPECT_TRUE(QFileInfo::exists(d + QStringLiteral("alt.txt")));
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("neu.txt")));
}

} // namespace
