// Covers: src/pagewindow/page_window.cpp
#include "album/album_model.h"
#include "album/recent_albums.h"
#include "base/globals.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/window_test_state.h"
#include "pagewindow/page_window.h"
#include "pagewindow/recent_albums_menu.h"

#include <QAction>
#include <QMenu>
#include <QKeySequence>
#include <QTest>

#include <array>
#include <memory>

namespace {

// The recent list with the given albums as entries 1, 2, ...
std::array<QString, 11> liste(const QStringList &alben)
{
    // Entry 0 stays empty, since the albums are numbered from 1.
    std::array<QString, 11> l;
    // Ends at ten albums: the tenth goes to index 10, the last of the 11 places, and further ones
    // are dropped.
    for (int i = 0; i < alben.size() && i < 10; ++i)
        l[std::size_t(i + 1)] = alben[i];
    return l;
}

// Collects the object names in menu order. The separator above the entries counts too, under the
// name mnuRecentFile0.
QStringList sichtbar(const QWidget *menue)
{
    QStringList namen;
    for (const QAction *a : menue->actions()) {
        if (a->isVisible())
            namen << a->objectName();
    }
    return namen;
}

const QString lang = QStringLiteral("/home/nutzer/Eigene Alben/Urlaub am Meer/Sommer 2002.apr");

} // namespace

class TstRecentAlbumsMenu : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;

private Q_SLOTS:
    void init()
    {
        // Run before each test, so that AppPfad and the program state do not carry over. The
        // recorder then catches messages that would otherwise need an answer.
        AppPfad = fenstertest::setzeProgrammZurueck();
        m_meldungen.installiere();
    }

    void cleanup()
    {
        fenstertest::setzeProgrammZurueck();
        Meldungsrekorder::entferne();
    }

    void entriesAreHiddenUntilTheListFillsThem()
    {
        QMenu menue;
        menue.addAction(QStringLiteral("Beenden"))->setObjectName(QStringLiteral("mnuFExit"));
        RecentAlbumsMenu recent;
        recent.build(&menue, [](int) {});
        // "Beenden", the separator as entry 0 and the entries 1 to 10 make 12. They exist from the
        // start and are merely hidden.
        QCOMPARE(menue.actions().size(), 12);
        QVERIFY(recent.entry(0)->isSeparator());
        QCOMPARE(sichtbar(&menue), QStringList{"mnuFExit"});

        recent.show(liste({QStringLiteral("/a/Reise.apr"), lang}), RecentAlbumsMenu::EmptyEntries::Hide);
        // Two albums reveal three actions, because the separator appears together with the first
        // entries.
        QCOMPARE(sichtbar(&menue), (QStringList{"mnuFExit", "mnuRecentFile0", "mnuRecentFile1", "mnuRecentFile2"}));
        QCOMPARE(recent.entry(1)->text(), QStringLiteral("/a/Reise.apr"));
        QCOMPARE(recent.entry(2)->text(), KuerzePfad(lang));
        // Numbers past the tenth entry give a null pointer.
        QVERIFY(!recent.entry(11));
    }

    void anAmpersandInAPathMakesNoAccessKey()
    {
        QMenu menue;
        RecentAlbumsMenu recent;
        recent.build(&menue, [](int) {});
        recent.show(liste({QStringLiteral("/a/Tom & Jerry.apr")}), RecentAlbumsMenu::EmptyEntries::Hide);
        // Qt takes a single ampersand in a menu text as the mark of an access key and shows a
        // doubled one as a plain character.
        QCOMPARE(recent.entry(1)->text(), QStringLiteral("/a/Tom && Jerry.apr"));
        QVERIFY(QKeySequence::mnemonic(recent.entry(1)->text()).isEmpty());
    }

    // The main window hides an entry the shorter list no longer fills; page windows keep it.
    void aShorterListHidesOrKeepsTheDroppedEntries_data()
    {
        QTest::addColumn<bool>("verstecken");
        QTest::addColumn<QStringList>("danach");
        // After a list of two and then one of one, entry 2 has no album: Hide takes it away, Keep
        // leaves it visible.
        QTest::newRow("hide") << true << QStringList{"mnuRecentFile0", "mnuRecentFile1"};
        QTest::newRow("keep") << false << QStringList{"mnuRecentFile0", "mnuRecentFile1", "mnuRecentFile2"};
    }

    void aShorterListHidesOrKeepsTheDroppedEntries()
    {
        QFETCH(bool, verstecken);
        QFETCH(QStringList, danach);
        const auto leere = verstecken ? RecentAlbumsMenu::EmptyEntries::Hide : RecentAlbumsMenu::EmptyEntries::Keep;
        QMenu menue;
        RecentAlbumsMenu recent;
        recent.build(&menue, [](int) {});
        recent.show(liste({QStringLiteral("/a/Eins.apr"), QStringLiteral("/a/Zwei.apr")}), leere);
        // The same menu is filled a second time, because dropped entries arise only from a longer
        // list before.
        recent.show(liste({QStringLiteral("/a/Drei.apr")}), leere);
        QCOMPARE(sichtbar(&menue), danach);
        QCOMPARE(recent.entry(1)->text(), QStringLiteral("/a/Drei.apr"));
    }

    void aChosenEntryCallsBackWithItsNumber()
    {
        QMenu menue;
        RecentAlbumsMenu recent;
        QList<int> gewaehlt;
        recent.build(&menue, [&gewaehlt](int i) { gewaehlt << i; });
        recent.show(liste({QStringLiteral("/a/Eins.apr"), QStringLiteral("/a/Zwei.apr")}), RecentAlbumsMenu::EmptyEntries::Hide);
        // Triggered out of order, so the expected 2, 1 shows that the number belongs to the entry
        // and is not a running count.
        recent.entry(2)->trigger();
        recent.entry(1)->trigger();
        QCOMPARE(gewaehlt, (QList<int>{2, 1}));
    }

    void pageWindowsEntryOpensTheAlbumBehindIt()
    {
        auto fenster = std::make_unique<frmNotePad>(0, Fensterrolle::Seite);
        // The path lies in the program folder but no such file is made, so opening it has to end
        // in a message.
        const QString fehlt = AppPfad + QStringLiteral("Verschwunden.apr");
        RecentFiles = liste({fehlt});
        fenster->zeigeRecentFiles(RecentFiles);
        QAction *eintrag = benannt<QAction>(fenster.get(), QStringLiteral("mnuRecentFile1"));
        QVERIFY(eintrag->isVisible());
        // The album is gone: opening it says so.
        eintrag->trigger();
        // The cast gives both sides the same type, which QCOMPARE needs.
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(1));
        // The message names the full path as it stands in the list, not the text shown in the
        // menu.
        QCOMPARE(m_meldungen.meldungen[0].text, QStringLiteral("Datei nicht vorhanden: ") + fehlt);
    }
};

// The name given here is that of the source file, as is the moc file included after it.
MM_QTEST_REGISTER(tst_recent_albums_menu, TstRecentAlbumsMenu)
#include "tst_recent_albums_menu.moc"
