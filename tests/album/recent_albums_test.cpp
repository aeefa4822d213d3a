/*
 * Covers the list of recently used albums, kept in QSettings as RecentFile1 to RecentFile10 with
 * the newest first. MerkeRecentFile changes the stored list, AktualisiereRecentMenue carries it
 * into the menus, and NeueRecentFile is checked for both effects. The stored side is read through
 * gespeichert() and the menu side through ui.recent.
 */
#include "album_test_support.h"

#include "album/recent_albums.h"

#include <QSettings>

namespace {

class RecentAlbums : public AlbumFixture {
protected:
    void SetUp() override
    {
        AlbumFixture::SetUp();
        // Settings outlive a test, so the stored group and the list in memory are both emptied, or
        // entries of one test would turn up in the next.
        QSettings s(QStringLiteral("MirvoMirvo"), QStringLiteral("MirvoMirvo"));
        s.remove(QStringLiteral("Recent Files"));
        RecentFiles = {};
    }
    static QStringList gespeichert()
    {
        QSettings s(QStringLiteral("MirvoMirvo"), QStringLiteral("MirvoMirvo"));
        s.beginGroup(QStringLiteral("Recent Files"));
        QStringList l;
        for (int i = 1; i <= 10; ++i)
            l << s.value(QStringLiteral("RecentFile%1").arg(i)).toString();
        // Empty entries are cut off at the end only, so a hole in the middle of the list would
        // still show.
        while (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
    QString album(const QString &name)
    {
        const QString p = prog + name + QStringLiteral(".apr");
        // The file has to exist, because entries whose album is gone drop out when another is
        // added.
        schreibe(p);
        return p;
    }
};

TEST_F(RecentAlbums, NewestFirstAndTheEleventhDropsTheOldest)
{
    QStringList alben;
    for (int i = 1; i <= 11; ++i) {
        alben.prepend(album(QStringLiteral("A%1").arg(i)));
        NeueRecentFile(alben.first());
    }
    EXPECT_EQ(gespeichert(), alben.mid(0, 10));
    EXPECT_FALSE(gespeichert().contains(prog + QStringLiteral("A1.apr")));
    // Of A1 to A11, the newest stands in place 1 and A2 in place 10. Place 0 stays empty.
    EXPECT_EQ(RecentFiles[1], prog + QStringLiteral("A11.apr"));
    EXPECT_EQ(RecentFiles[10], prog + QStringLiteral("A2.apr"));
    EXPECT_TRUE(RecentFiles[0].isEmpty());
    EXPECT_EQ(ui.recent, RecentFiles);
}

TEST_F(RecentAlbums, AKnownPathMovesToTheTopInItsNewForm)
{
    const QString a = album(QStringLiteral("a")), b = album(QStringLiteral("b")), c = album(QStringLiteral("c"));
    MerkeRecentFile(a);
    MerkeRecentFile(b);
    MerkeRecentFile(c);
    // Outer blanks and case do not make another album, so a is not listed twice. The new spelling
    // is stored with its blanks.
    const QString anders = QStringLiteral("  ") + a.toUpper() + QStringLiteral(" ");
    MerkeRecentFile(anders);
    EXPECT_EQ(gespeichert(), (QStringList{anders, c, b}));
}

TEST_F(RecentAlbums, VanishedAlbumsDropOutWhenAnotherIsAdded)
{
    const QString a = album(QStringLiteral("a")), b = album(QStringLiteral("b")), c = album(QStringLiteral("c"));
    MerkeRecentFile(a);
    MerkeRecentFile(b);
    MerkeRecentFile(c);
    QFile::remove(c);
    QFile::remove(b);
    const QString d = album(QStringLiteral("d"));
    MerkeRecentFile(d);
    EXPECT_EQ(gespeichert(), (QStringList{d, a}));
}

TEST_F(RecentAlbums, TheStandardTemplateIsNeverRecorded)
{
    const QString a = album(QStringLiteral("a"));
    MerkeRecentFile(a);
    MerkeRecentFile(prog + QStringLiteral("Album.vor"));
    // The name counts anywhere in the path and in any case, so even an album inside such a folder
    // is left out.
    MerkeRecentFile(QStringLiteral("/x/ALBUM.VORlagen/b.apr"));
    EXPECT_EQ(gespeichert(), QStringList{a});
}

TEST_F(RecentAlbums, MenusAreReadByKeyNameAndLeftAloneWhileTheListIsEmpty)
{
    AktualisiereRecentMenue();
    EXPECT_EQ(ui.recentAufrufe, 0);
    {
        // Keys created out of order: the menu still follows their numbers.
        QSettings s(QStringLiteral("MirvoMirvo"), QStringLiteral("MirvoMirvo"));
        s.beginGroup(QStringLiteral("Recent Files"));
        // Sorted as text, RecentFile10 comes before RecentFile2, and its empty value would land in
        // place 2.
        s.setValue(QStringLiteral("RecentFile10"), QString());
        s.setValue(QStringLiteral("RecentFile2"), QStringLiteral("/b.apr"));
        s.setValue(QStringLiteral("RecentFile1"), QStringLiteral("/a.apr"));
    }
    AktualisiereRecentMenue();
    EXPECT_EQ(ui.recentAufrufe, 1);
    EXPECT_EQ(ui.recent[1], QStringLiteral("/a.apr"));
    EXPECT_EQ(ui.recent[2], QStringLiteral("/b.apr"));
    EXPECT_TRUE(ui.recent[3].isEmpty());
}

TEST_F(RecentAlbums, KuerzePfad)
{
    const QString p40 = QStringLiteral("/home/benutzer/Alben/Reise/nach/Rom2.apr");
    ASSERT_EQ(p40.size(), 40);
    const QString p41 = QLatin1Char('A') + p40;
    EXPECT_EQ(KuerzePfad(p40), p40);
    // 41 characters are one too many: the first 3, three dots and the last 34 make 40 again.
    EXPECT_EQ(KuerzePfad(p41), p41.left(3) + QStringLiteral("...") + p41.right(34));
    EXPECT_EQ(KuerzePfad(p41).size(), 40);
}

} // namespace
