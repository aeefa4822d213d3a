// Covers: src/picture/picture_random.cpp
// The batch run over temporary folders: both ways of saving, the counter, the size filter, the
// question after Esc, failures that must leave every picture as it was, and the parallel run
// writing what a one-at-a-time run writes.

#include "base/message.h"
#include "batchtools/core/batch_run.h"

#include "common/base_fixture.h"
#include "common/leftovers.h"
#include "common/picture_fixtures.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_loading.h"
#include "picture/picture_random.h"
#include "picture/picture_saving.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Rekorder : StapelKontext {
    QStringList status;
    std::vector<int> fortschritt;
    std::vector<AufgezeichneteMeldung> meldungen;
    std::deque<int> antworten;
    int abbruchMeldungen = 0; // how often the abort flag reads true from now on
    int begonnen = 0, aktualisiert = 0, beendet = 0, abbruchGeloescht = 0;

    void zeigeStatus(const QString &t) override { status << t; }
    void setzeFortschritt(int p) override { fortschritt.push_back(p); }
    void laufBeginnt() override { ++begonnen; }
    bool abbruchAngefordert() const override { return abbruchMeldungen > 0; }
    void loescheAbbruch() override
    {
        ++abbruchGeloescht;
        if (abbruchMeldungen > 0)
            --abbruchMeldungen;
    }
    void aktualisiere() override { ++aktualisiert; }
    void ende() override { ++beendet; }
    int meldung(const QString &text, int stil, const QString &titel) override
    {
        meldungen.push_back({text, stil, titel});
        if (antworten.empty())
            return 0;
        const int a = antworten.front();
        antworten.pop_front();
        return a;
    }
    QStringList texte() const
    {
        QStringList r;
        for (const auto &m : meldungen)
            r << m.text;
        return r;
    }
};

const QString CR(QChar(13));

class StapelLaufTest : public BaseFixture {
protected:
    QString ordner;
    void SetUp() override
    {
        BaseFixture::SetUp();
        ordner = prog + "bilder/";
        QDir().mkpath(ordner);
    }
    static cDIBSection bild(int w, int h)
    {
        cDIBSection d;
        EXPECT_TRUE(d.Create(w, h));
        dibtest::fillPattern(d);
        return d;
    }
    void legeAn(const QString &name, int w, int h)
    {
        ASSERT_TRUE(SpeicherDib(bild(w, h), ordner + name, 90)) << qPrintable(name);
    }
    static QByteArray hash(const QString &pfad)
    {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    QStringList inhalt(const QString &o = QString()) const
    {
        return QDir(o.isEmpty() ? ordner : o).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    static QSize groesse(const QString &pfad)
    {
        const QImage i = LadePicture(pfad);
        return i.size();
    }
    StapelAuftrag auftrag(const QStringList &namen, const QStringList &eintraege) const
    {
        StapelAuftrag a;
        for (const QString &n : namen)
            a.dateien << ordner + n;
        a.eintraege = eintraege;
        a.zufallsSaat = 42;
        return a;
    }
};

TEST_F(StapelLaufTest, NeueDateiMitZaehlerUndTyp)
{
    legeAn("a.jpg", 40, 30);
    legeAn("a1.jpg", 4, 3);
    legeAn("b.bmp", 40, 30);
    legeAn("x.jpeg", 40, 30);
    StapelAuftrag a = auftrag({"a.jpg", "b.bmp", "x.jpeg"}, {"Drehen(+90)", ""});
    a.optionen.namensAnhang.clear();
    Rekorder k;
    const StapelErgebnis e = stapelLauf(k, a);
    EXPECT_EQ(e.geschrieben, (QStringList{ordner + "a2.jpg", ordner + "b.jpg", ordner + "x.jpg"}));
    EXPECT_EQ(groesse(ordner + "a2.jpg"), QSize(30, 40));
    EXPECT_EQ(groesse(ordner + "a1.jpg"), QSize(4, 3)); // never replaced
    EXPECT_TRUE(k.meldungen.empty());
    EXPECT_EQ(k.status.last(), QStringLiteral("Fertig"));
    // The window shows the latest "word: name" whenever it looks.
    for (const QString &s : k.status.mid(0, k.status.size() - 1))
        EXPECT_TRUE(QRegularExpression("^(Drehen)?: (a.jpg|b.bmp|x.jpeg)$").match(s).hasMatch()) << qPrintable(s);
    EXPECT_EQ(k.fortschritt.back(), 100);
    EXPECT_EQ(k.aktualisiert, 1);
    EXPECT_EQ(k.beendet, 1);

    // x.jpeg as BMP with an empty suffix: x.bmp; urlaub.jpeg with _neu as PNG, twice.
    legeAn("urlaub.jpeg", 20, 10);
    StapelAuftrag b = auftrag({"x.jpeg", "urlaub.jpeg"}, {"Größe(8,6,0,0,False)"});
    b.optionen.dateityp = QStringLiteral("*.bmp Windows Bitmap");
    Rekorder k2;
    stapelLauf(k2, b);
    EXPECT_EQ(groesse(ordner + "x.bmp"), QSize(8, 6));
    EXPECT_TRUE(QFile(ordner + "x.bmp").open(QIODevice::ReadOnly));
    StapelAuftrag c = auftrag({"urlaub.jpeg"}, {""});
    c.optionen.namensAnhang = QStringLiteral("_neu");
    c.optionen.dateityp = QStringLiteral("*.png portable network grafix");
    Rekorder k3;
    stapelLauf(k3, c);
    stapelLauf(k3, c);
    EXPECT_TRUE(QFileInfo::exists(ordner + "urlaub_neu.png"));
    EXPECT_TRUE(QFileInfo::exists(ordner + "urlaub_neu1.png"));
    // No temporary file is left anywhere.
    for (const QString &n : inhalt())
        EXPECT_FALSE(n.startsWith('.')) << qPrintable(n);
}

TEST_F(StapelLaufTest, UeberschreibenJedesTyps)
{
    for (const QString n : {"a.jpg", "a.png", "a.tif", "a.bmp", "c.gif"})
        legeAn(n == "c.gif" ? "c.png" : n, 6, 4);
    QFile::rename(ordner + "c.png", ordner + "c.gif");
    legeAn("c.jpg", 2, 2);
    schreibe(ordner + "a.jpgMirvo.Bak", "alt");
    ::chmod(QFile::encodeName(ordner + "a.png").constData(), 0640);
    struct utimbuf t {1000000000, 1000000000};
    ::utime(QFile::encodeName(ordner + "a.jpg").constData(), &t);
    const QByteArray gif = hash(ordner + "c.gif");
    // A read-only picture of another type still gets its JPEG beside it.
    ::chmod(QFile::encodeName(ordner + "c.gif").constData(), 0444);

    StapelAuftrag a = auftrag({"a.jpg", "a.png", "a.tif", "a.bmp", "c.gif"}, {"Drehen(-90)"});
    a.optionen.ueberschreiben = true;
    Rekorder k;
    const StapelErgebnis e = stapelLauf(k, a);
    EXPECT_TRUE(k.meldungen.empty()) << qPrintable(k.texte().join('|'));
    for (const QString n : {"a.jpg", "a.png", "a.tif", "a.bmp"})
        EXPECT_EQ(groesse(ordner + n), QSize(4, 6)) << qPrintable(n);
    EXPECT_EQ(hash(ordner + "c.gif"), gif);
    EXPECT_EQ(groesse(ordner + "c1.jpg"), QSize(4, 6));
    EXPECT_EQ(groesse(ordner + "c.jpg"), QSize(2, 2));
    // In their own type, with the picture's permission bits and the JPEG's times.
    cDIBSection d;
    EXPECT_TRUE(LoadJpeg(d, ordner + "a.jpg"));
    EXPECT_EQ(QFile(ordner + "a.bmp").open(QIODevice::ReadOnly), true);
    QFile png(ordner + "a.png");
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_EQ(png.read(4), QByteArray("\x89PNG"));
    QFile tif(ordner + "a.tif");
    ASSERT_TRUE(tif.open(QIODevice::ReadOnly));
    EXPECT_EQ(tif.read(2), QByteArray("II"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ordner + "a.png").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(QFileInfo(ordner + "a.jpg").lastModified().toSecsSinceEpoch(), 1000000000);
    // The old backup name is neither made nor touched.
    QFile bak(ordner + "a.jpgMirvo.Bak");
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
    EXPECT_EQ(bak.readAll(), QByteArray("alt"));
    EXPECT_EQ(inhalt().size(), 8);
    EXPECT_EQ(e.geschrieben.size(), 5);
}

TEST_F(StapelLaufTest, GroessenfilterUndAusgabeordner)
{
    legeAn("klein.png", 99, 99);
    legeAn("breit.png", 100, 60);
    legeAn("hoch.png", 60, 100);
    StapelAuftrag a = auftrag({"klein.png", "breit.png", "hoch.png"}, {"SW-Photo"});
    a.optionen.groessenFilter = true;
    a.optionen.verzeichnis = prog + "aus";
    a.optionen.namensAnhang = QStringLiteral("W");
    QDir().mkpath(prog + "aus");
    Rekorder k;
    stapelLauf(k, a);
    EXPECT_EQ(inhalt(prog + "aus"), (QStringList{"breitW.jpg", "hochW.jpg"}));
    for (const QString &s : k.status)
        EXPECT_FALSE(s.contains("klein")) << qPrintable(s);

    // A missing output folder: one message per file, nothing written.
    a.optionen.verzeichnis = prog + "fehlt/";
    a.optionen.groessenFilter = false;
    Rekorder k2;
    stapelLauf(k2, a);
    const QString fehlt = CR + QStringLiteral("Die Datei oder das Verzeichnis konnte nicht gefunden werden");
    EXPECT_EQ(k2.texte(), (QStringList{"Fehler beim Schreiben der Datei " + prog + "fehlt/kleinW.jpg" + fehlt,
                                      "Fehler beim Schreiben der Datei " + prog + "fehlt/breitW.jpg" + fehlt,
                                      "Fehler beim Schreiben der Datei " + prog + "fehlt/hochW.jpg" + fehlt}));
    EXPECT_EQ(k2.meldungen[0].style, meldung::Kritisch);
    EXPECT_EQ(k2.meldungen[0].title, QStringLiteral("Fehler"));
}

TEST_F(StapelLaufTest, ZuHochFuerJpegNenntDieGroesseUndResteToterLaeufeVerschwinden)
{
    legeAn("hoch.png", 2, kGroessteJpegSeite + 1);
    // What a killed run left in the folder.
    const QString rest = reste::nameVon(QString(), reste::beendeterProzess(), QStringLiteral("jpg"));
    schreibe(ordner + rest, "rest");
    ASSERT_TRUE(reste::altern(ordner + rest));
    StapelAuftrag a = auftrag({"hoch.png"}, {""});
    a.optionen.namensAnhang = QStringLiteral("_j");
    Rekorder k;
    stapelLauf(k, a);
    EXPECT_EQ(k.texte(), QStringList{"Fehler beim Schreiben der Datei " + ordner + "hoch_j.jpg" + CR
                                     + QStringLiteral("Das Bild ist mit 2 × 65501 Pixeln zu groß für eine JPEG-Datei "
                                                      "(höchstens 65500 Pixel je Seite).")});
    EXPECT_EQ(inhalt(), QStringList{"hoch.png"});
}

TEST_F(StapelLaufTest, UnlesbareDateiWirdGenanntUndNichtBeruehrt)
{
    legeAn("a.jpg", 30, 20);
    legeAn("c.png", 30, 20);
    // b.jpg: the first half of a good JPEG; d.png: noise.
    QFile gut(ordner + "a.jpg");
    ASSERT_TRUE(gut.open(QIODevice::ReadOnly));
    const QByteArray bytes = gut.readAll();
    schreibe(ordner + "b.jpg", bytes.left(bytes.size() / 2));
    schreibe(ordner + "d.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\x7f\xff\xff\xff\x7f\xff\xff\xff", 24));
    const QByteArray b = hash(ordner + "b.jpg"), d = hash(ordner + "d.png");
    StapelAuftrag a = auftrag({"a.jpg", "b.jpg", "c.png", "d.png"}, {"Emboss"});
    a.optionen.ueberschreiben = true;
    Rekorder k;
    const StapelErgebnis e = stapelLauf(k, a);
    EXPECT_EQ(hash(ordner + "b.jpg"), b);
    EXPECT_EQ(hash(ordner + "d.png"), d);
    EXPECT_EQ(e.geschrieben, (QStringList{ordner + "a.jpg", ordner + "c.png"}));
    ASSERT_EQ(k.meldungen.size(), 1u);
    EXPECT_EQ(k.meldungen[0].text, "Diese Dateien konnten nicht gelesen werden:" + CR + "b.jpg" + CR + "d.png");
    EXPECT_EQ(k.meldungen[0].style, meldung::Ausruf);
    EXPECT_EQ(k.meldungen[0].title, QStringLiteral("Warnung"));
    EXPECT_EQ(inhalt().size(), 4);
}

TEST_F(StapelLaufTest, FehlschlaegeLassenJedesOriginal)
{
    // A picture large enough that its write stops half-way at the file size limit.
    cDIBSection gross;
    ASSERT_TRUE(gross.Create(300, 200));
    PictureProgress pr;
    PictureRandom z(3);
    gross.effectRandomiseBits(pr, false, z);
    for (const QString n : {"g.png", "g.bmp", "g.jpg"})
        ASSERT_TRUE(SpeicherDib(gross, ordner + n, 90));
    QMap<QString, QByteArray> vorher;
    for (const QString &n : inhalt())
        vorher[n] = hash(ordner + n);

    StapelAuftrag a = auftrag({"g.png", "g.bmp", "g.jpg"}, {"Kontrast(20)"});
    a.optionen.ueberschreiben = true;
    a.optionen.jpgKompression = QStringLiteral("100");
    {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit alt {};
        ::getrlimit(RLIMIT_FSIZE, &alt);
        struct rlimit grenze = alt;
        grenze.rlim_cur = 20000;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &grenze), 0);
        Rekorder k;
        stapelLauf(k, a);
        ::setrlimit(RLIMIT_FSIZE, &alt);
        const QStringList t = k.texte();
        ASSERT_EQ(t.size(), 3) << qPrintable(t.join('|'));
        // Each with the system's reason.
        const QString zuGross = QStringLiteral("Die Datei ist zu groß");
        EXPECT_EQ(t[0], "Fehler beim Schreiben der Datei " + ordner + "g.png" + CR + zuGross);
        EXPECT_EQ(t[1], "Speichern des Bildes:" + ordner + "g.bmp Gescheitert" + CR + zuGross);
        EXPECT_EQ(t[2], "Fehler beim Schreiben der Datei " + ordner + "g.jpg" + CR + zuGross);
    }
    // A read-only picture, then a read-only folder.
    ::chmod(QFile::encodeName(ordner + "g.png").constData(), 0444);
    {
        Rekorder k;
        StapelAuftrag b = auftrag({"g.png"}, {"Kontrast(20)"});
        b.optionen.ueberschreiben = true;
        stapelLauf(k, b);
        ASSERT_EQ(k.meldungen.size(), 1u);
        EXPECT_EQ(k.meldungen[0].text,
                  "Fehler beim überschreiben der Datei: g.png" + CR + CR + QStringLiteral("Keine Berechtigung in MirvoMirvo"));
        EXPECT_EQ(k.meldungen[0].style, meldung::NurOk);
        EXPECT_TRUE(k.meldungen[0].title.isEmpty());
    }
    ::chmod(QFile::encodeName(ordner + "g.png").constData(), 0644);
    ::chmod(QFile::encodeName(ordner).constData(), 0555);
    {
        Rekorder k;
        stapelLauf(k, a);
        EXPECT_EQ(k.meldungen.size(), 3u);
    }
    ::chmod(QFile::encodeName(ordner).constData(), 0755);
    EXPECT_EQ(inhalt(), vorher.keys());
    for (const QString &n : inhalt())
        EXPECT_EQ(hash(ordner + n), vorher[n]) << qPrintable(n);
}

TEST_F(StapelLaufTest, EscMitNeinGehtWeiterMitJaEndetVorDerDatei)
{
    for (int i = 0; i < 5; ++i)
        legeAn(QString("p%1.png").arg(i), 30, 20);
    const QStringList namen{"p0.png", "p1.png", "p2.png", "p3.png", "p4.png"};
    const QString frage = "Ausführung wurde unterbrochen!" + CR + CR + "Wollen Sie die Ausführung beenden?";
    {
        // An Esc from before the run is forgotten; one during it asks once, "Nein" goes on.
        Rekorder k;
        k.abbruchMeldungen = 1;
        StapelAuftrag a = auftrag(namen, {"Emboss", "Kontrast(5)"});
        a.optionen.namensAnhang = QStringLiteral("N");
        const StapelErgebnis e = stapelLauf(k, a);
        EXPECT_TRUE(k.meldungen.empty());
        EXPECT_EQ(e.geschrieben.size(), 5);
        k.abbruchMeldungen = 0;
    }
    {
        Rekorder k;
        k.antworten = {meldung::Nein};
        StapelAuftrag a = auftrag(namen, {"Emboss", "Kontrast(5)"});
        a.optionen.namensAnhang = QStringLiteral("M");
        a.nachEintrag = [](int datei, int eintrag) { return datei == 2 && eintrag == 0; };
        const StapelErgebnis e = stapelLauf(k, a);
        ASSERT_EQ(k.meldungen.size(), 1u);
        EXPECT_EQ(k.meldungen[0].text, frage);
        EXPECT_EQ(k.meldungen[0].style, meldung::JaNein | meldung::Ausruf);
        EXPECT_EQ(k.meldungen[0].title, QStringLiteral("Fehler"));
        EXPECT_EQ(e.geschrieben.size(), 5);
        EXPECT_EQ(k.status.last(), QStringLiteral("Fertig"));
    }
    for (int gleichzeitig : {1, 3}) {
        const QString anhang = QString("J%1").arg(gleichzeitig);
        Rekorder k;
        k.antworten = {meldung::Ja};
        StapelAuftrag a = auftrag(namen, {"Emboss", "Kontrast(5)"});
        a.optionen.namensAnhang = anhang;
        a.gleichzeitig = gleichzeitig;
        a.nachEintrag = [](int datei, int eintrag) { return datei == 2 && eintrag == 0; };
        const StapelErgebnis e = stapelLauf(k, a);
        EXPECT_TRUE(e.abgebrochen);
        EXPECT_EQ(k.meldungen.size(), 1u);
        EXPECT_FALSE(k.status.contains(QStringLiteral("Fertig")));
        EXPECT_EQ(k.aktualisiert, 0);
        EXPECT_EQ(k.beendet, 1);
        // Written in list order: a prefix of the files before the third, all of them when one
        // file runs at a time; nothing of the third or later.
        QStringList erwartet;
        for (int i = 0; i < e.geschrieben.size(); ++i)
            erwartet << ordner + QString("p%1%2.jpg").arg(i).arg(anhang);
        EXPECT_EQ(e.geschrieben, erwartet);
        EXPECT_LE(e.geschrieben.size(), 2);
        if (gleichzeitig == 1) {
            EXPECT_EQ(e.geschrieben.size(), 2);
        }
    }
    for (const QString &n : inhalt())
        EXPECT_FALSE(n.startsWith('.')) << qPrintable(n);
}

TEST_F(StapelLaufTest, GleichzeitigSchreibtWieEinzeln)
{
    // a.jpg and a.png both go to JPEG; their names depend on the order of writing.
    const QStringList namen{"a.jpg", "a.png", "b.png", "c.bmp", "d.jpg", "e.png", "f.png", "g.png"};
    for (const QString &n : namen)
        legeAn(n, 50 + n.at(0).unicode() % 7, 40);
    const QString eins = prog + "eins/", viele = prog + "viele/";
    QDir().mkpath(eins);
    QDir().mkpath(viele);
    QMap<QString, QByteArray> ergebnis[2];
    int lauf = 0;
    for (const auto &[ziel, gleichzeitig] : {std::pair{eins, 1}, std::pair{viele, 4}}) {
        StapelAuftrag a = auftrag(namen, {"Zufall", "Kontrast(5)", "Spiegeln(1)"});
        a.optionen.verzeichnis = ziel;
        a.optionen.namensAnhang.clear();
        a.gleichzeitig = gleichzeitig;
        schreibe(ziel + "a.jpg", "besetzt");
        Rekorder k;
        const StapelErgebnis e = stapelLauf(k, a);
        EXPECT_EQ(e.geschrieben.size(), namen.size());
        for (const QString &n : inhalt(ziel))
            ergebnis[lauf][n] = hash(ziel + n);
        ++lauf;
    }
    EXPECT_EQ(ergebnis[0].keys(), (QStringList{"a.jpg", "a1.jpg", "a2.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg", "g.jpg"}));
    EXPECT_EQ(ergebnis[0], ergebnis[1]);
}

TEST_F(StapelLaufTest, MeldungenVielerDateienKommenJeEinmalInDateiFolge)
{
    // Every file's name leaves the output folder: one message each, shown by the window while
    // four files are worked on at once, each once and in the list's order.
    QStringList namen;
    for (int i = 0; i < 24; ++i) {
        namen << QStringLiteral("f%1.png").arg(i, 2, 10, QLatin1Char('0'));
        legeAn(namen.back(), 24 + i % 5, 16);
    }
    StapelAuftrag a = auftrag(namen, {"Kontrast(5)", "Spiegeln(1)"});
    a.optionen.namensAnhang = "/x";
    a.gleichzeitig = 4;
    Rekorder k;
    const StapelErgebnis e = stapelLauf(k, a);
    EXPECT_TRUE(e.geschrieben.isEmpty());
    QStringList erwartet;
    for (const QString &n : namen)
        erwartet << "Fehler beim Schreiben der Datei " + ordner + stapel::neuerName(n, "/x", "jpg");
    EXPECT_EQ(k.texte(), erwartet);
    ASSERT_FALSE(k.fortschritt.empty());
    EXPECT_TRUE(std::is_sorted(k.fortschritt.begin(), k.fortschritt.end()));
    EXPECT_EQ(k.fortschritt.back(), 100);
    EXPECT_EQ(k.status.back(), QStringLiteral("Fertig"));
}

TEST_F(StapelLaufTest, RahmenTexturMitKlammernImNamen)
{
    // A flat texture gives the same picture as the frame filled with its colour.
    cDIBSection textur;
    ASSERT_TRUE(textur.Create(5, 3));
    const int farbe = 200 + 30 * 256 + 90 * 65536;
    textur.effectFarbflaeche(farbe);
    QDir().mkpath(prog + "tex");
    ASSERT_TRUE(SpeicherDib(textur, prog + "tex/Foto (1), grün.png", 90));
    legeAn("t.png", 40, 30);
    for (const QString &rahmen : {"Rahmen(20,30,6,0," + prog + "tex/Foto (1), grün.png)",
                                  QString("Rahmen(20,30,6,%1,)").arg(farbe)}) {
        StapelAuftrag a = auftrag({"t.png"}, {rahmen});
        a.optionen.dateityp = QStringLiteral("*.png");
        a.optionen.namensAnhang = QStringLiteral("_r");
        Rekorder k;
        stapelLauf(k, a);
        EXPECT_TRUE(k.meldungen.empty());
    }
    const QImage mitTextur = LadePicture(ordner + "t_r.png"), mitFarbe = LadePicture(ordner + "t_r1.png");
    ASSERT_EQ(mitTextur.size(), QSize(40, 30));
    EXPECT_EQ(mitTextur, mitFarbe);
    EXPECT_NE(mitTextur, LadePicture(ordner + "t.png"));
}

TEST(StapelNamen, NeueNamen)
{
    EXPECT_EQ(stapel::neuerName("urlaub.jpg", "Work1", "jpg"), QStringLiteral("urlaubWork1.jpg"));
    EXPECT_EQ(stapel::neuerName("a.b.jpeg", "", "bmp"), QStringLiteral("a.b.bmp"));
    EXPECT_EQ(stapel::neuerName("README", "_neu", "png"), QStringLiteral("README_neu.png"));
    EXPECT_EQ(stapel::zaehlerName("a.jpg", 2), QStringLiteral("a2.jpg"));
    EXPECT_EQ(stapel::typEndung("*.TIF Tag Image File Format"), QStringLiteral("tif"));
    EXPECT_EQ(stapel::typEndung("irgendwas"), QStringLiteral("jpg"));
    EXPECT_EQ(stapel::typEndung("*.bmp Windows Bitmap"), QStringLiteral("bmp"));
}

} // namespace
