// Covers: src/playmode/texts_of_the_day.cpp
// Play mode without windows: the advance timer's tick, the background music's call order, the
// links to pages and the entries of the texts of the day, against recorded services.

#include "album/album_model.h"
#include "common/base_fixture.h"
#include "common/play_recorder.h"
#include "playmode/play_mode.h"
#include "playmode/texts_of_the_day.h"

#include <gtest/gtest.h>

namespace {

class PlayMode : public BaseFixture {
protected:
    Spielrekorder d;

    void SetUp() override
    {
        BaseFixture::SetUp();
        setzeSeitenslotsZurueck();
        Spielmodus = false;
        vergissTonausgabeMeldung();
        setzeSpieldienste(&d);
    }
    void TearDown() override
    {
        setzeSpieldienste(nullptr);
        setzeSeitenslotsZurueck();
        BaseFixture::TearDown();
    }

    // A page slot with the advance time, made the active page under its name.
    int aktiveSeite(const QString &Name, qint32 Weiterschaltzeit)
    {
        const int s = FindeFreienIndex();
        Seitendaten[s].Navigation.Weiterschaltzeit = Weiterschaltzeit;
        d.aktiveSeite = s;
        d.aktiveCaption = Name;
        return s;
    }

    // Ticks the timer n times; the pages opened during them.
    QStringList ticke(int n)
    {
        d.geoeffnet.clear();
        for (int i = 0; i < n; ++i)
            tmrAnimation_Timer();
        return d.geoeffnet;
    }
};

TEST_F(PlayMode, advanceOpensTheNextOrPreviousPageAfterItsTime)
{
    const struct {
        qint32 zeit;
        int ticks;         // ticks until the page moves
        const char *ziel;  // what opens then
    } faelle[] = {{5, 5, "Seite 1"}, {-3, 3, "Seite 1"}, {1, 1, "Seite 1"}, {-1, 1, "Seite 1"}};
    for (const auto &f : faelle) {
        setzeSeitenslotsZurueck();
        aktiveSeite(QStringLiteral("Seite 1"), f.zeit);
        d.SetzeZeitWeiter(0);
        EXPECT_TRUE(ticke(f.ticks - 1).isEmpty()) << f.zeit;
        EXPECT_EQ(d.ZeitWeiter(), f.ticks - 1);
        EXPECT_EQ(ticke(1), QStringList{QStringLiteral("Seite 1 %1").arg(f.zeit > 0 ? 1 : -1)}) << f.zeit;
        EXPECT_EQ(d.ZeitWeiter(), 0);
    }
}

TEST_F(PlayMode, withoutAdvanceTimeOrActivePageTheCounterStaysAtZero)
{
    aktiveSeite(QStringLiteral("Seite 1"), 0);
    d.SetzeZeitWeiter(3);
    EXPECT_TRUE(ticke(10).isEmpty());
    EXPECT_EQ(d.ZeitWeiter(), 0);

    aktiveSeite(QStringLiteral("Seite 2"), 5);
    d.aktiveSeite = 0; // no page window
    d.SetzeZeitWeiter(3);
    EXPECT_TRUE(ticke(1).isEmpty());
    EXPECT_EQ(d.ZeitWeiter(), 0);
}

TEST_F(PlayMode, thePageActivatedByHandAdvancesAfterTheRestOfTheCount)
{
    aktiveSeite(QStringLiteral("Erste"), 5);
    EXPECT_TRUE(ticke(3).isEmpty());
    aktiveSeite(QStringLiteral("Zweite"), 5);
    EXPECT_TRUE(ticke(1).isEmpty());
    EXPECT_EQ(ticke(1), QStringList{QStringLiteral("Zweite 1")});
}

TEST_F(PlayMode, musicClosesThenOpensAndPlaysInItsOrder)
{
    const QString anfang = QStringLiteral("Command Close,Notify 0,Wait 1,Shareable 0,");
    const struct {
        const char *datei;
        QString aufrufe;
    } faelle[] = {
        {"", QStringLiteral("Command Close")},
        {"a.MIDI", anfang + QStringLiteral("DeviceType sequencer,FileName a.MIDI,Command Open,Command Play")},
        {"b.Wave", anfang + QStringLiteral("DeviceType WaveAudio,FileName b.Wave,Command Open,Command Play")},
        // No device type of its own: the one of the call before stays.
        {"c.mp3", anfang + QStringLiteral("FileName c.mp3,Command Open,Command Play")},
        {"", QStringLiteral("Command Close")},
    };
    for (const auto &f : faelle) {
        d.medien.aufrufe.clear();
        SpieleHintergrundmusik(QString::fromLatin1(f.datei));
        EXPECT_EQ(d.medien.aufrufe.join(QLatin1Char(',')), f.aufrufe) << f.datei;
    }
    EXPECT_EQ(d.medien.deviceType, QStringLiteral("WaveAudio"));
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(PlayMode, withoutSoundOutputTheMusicPlaysSilentlyAfterOneHintPerRunThatStopsNothing)
{
    d.medien.tonausgabe = false;
    for (const char *datei : {"a.mid", "b.wav", "c.mp3"})
        SpieleHintergrundmusik(QString::fromLatin1(datei));
    // No message box: the hint goes where the show keeps running.
    EXPECT_TRUE(meldungen.empty());
    EXPECT_EQ(d.hinweise,
              QStringList{QStringLiteral("Es wurde keine Tonausgabe gefunden. Die Hintergrundmusik wird nicht gespielt.")});
    EXPECT_EQ(d.medien.musik(), (QStringList{"a.mid", "b.wav", "c.mp3"}));
}

TEST_F(PlayMode, linksToPagesGoByName)
{
    const int slot = aktiveSeite(QStringLiteral("Mitte"), 0);
    const QString ordner = prog + QStringLiteral("ordner");
    ASSERT_TRUE(QDir().mkpath(ordner));
    const struct {
        QString link;
        const char *art;
        QStringList geoeffnet;
    } faelle[] = {
        {"", "Bild", {}},
        {"<inhalt>", "Text", {"Inhalt 0"}},
        {"<Inhalt>", "Bild", {"<Inhalt> 0"}}, // no keyword: a page name
        {"<vor>", "Text", {"Mitte 1"}},
        {QStringLiteral("<zurück>"), "Bild", {"Mitte -1"}},
        {"<vollbild>", "Text", {}},
        {"sEITE 3", "Text", {"sEITE 3 0"}},
        {"Teil 2: Strand", "Bild", {"Teil 2: Strand 0"}},
        {"http://example.org/bild.jpg", "Bild", {"http://example.org/bild.jpg 0"}},
        {ordner, "Bild", {ordner + " 0"}},
        {"bilder/rel.jpg", "Bild", {"bilder/rel.jpg 0"}},
    };
    for (const auto &f : faelle) {
        d.geoeffnet.clear();
        FolgeLink(f.link, QString::fromLatin1(f.art), slot, 1);
        EXPECT_EQ(d.geoeffnet, f.geoeffnet) << qPrintable(f.link);
    }
    // Without an active page window "<vor>" and "<zurück>" have no page to start from.
    d.aktiveSeite = 0;
    d.geoeffnet.clear();
    FolgeLink(QStringLiteral("<vor>"), QStringLiteral("Bild"), slot, 1);
    EXPECT_TRUE(d.geoeffnet.isEmpty());
}

TEST_F(PlayMode, anExistingFileOnATextDoesNothing)
{
    const int slot = aktiveSeite(QStringLiteral("Mitte"), 0);
    const QString datei = prog + QStringLiteral("bild.png");
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    FolgeLink(datei, QStringLiteral("Text"), slot, 1);
    EXPECT_TRUE(d.geoeffnet.isEmpty());
}

TEST(TextsOfTheDay, entriesAreSplitAtSemicolonsOnly)
{
    const struct {
        QString liste;
        QStringList eintraege;
    } faelle[] = {
        {"", {}},
        {"Eins", {"Eins"}},
        {"Eins;Zwei;Drei", {"Eins", "Zwei", "Drei"}},
        {"  Eins  ;   Zwei ; Drei  ", {"Eins", "Zwei", "Drei"}},
        // A line break joins the texts around it; the separator at the very end stays.
        {"Eins;\r\nZwei;\nDrei;", {"Eins", "Zwei", "Drei;"}},
        {"Eins;Zwei;Drei;", {"Eins", "Zwei", "Drei;"}},
        {"Ein\r\nTag;Zwei", {"EinTag", "Zwei"}},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(Tagestexte(f.liste), f.eintraege) << qPrintable(f.liste);
}

} // namespace
