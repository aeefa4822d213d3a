// Covers: src/picture/picture_random.cpp, src/picture/picture_saving.cpp, src/picture/picture_alpha.cpp,
//   src/picture/picture_probe.cpp, src/picture/png_turn.cpp, src/picture/tiff_turn.cpp,
//   src/picture/refusal_reasons.cpp
// The batch run over temporary folders: both ways of saving, the counter, the size filter, the
// question after Esc, failures that must leave every picture as it was, the parallel run
// writing what a one-at-a-time run writes, and what a result keeps of its file: the blocks
// beside the picture, the bytes after a JPEG's end, the sampling, the alpha, and the read-back
// that keeps a picture when its result does not read as it should.

#include "base/message.h"
#include "batchtools/core/batch_run.h"

#include "../picture/damaged_strips.h"
#include "../picture/libtiff_pictures.h"

#include "common/base_fixture.h"
#include "common/decode_faults.h"
#include "common/deep_pictures.h"
#include "common/exiftool.h"
#include "common/jpeg_markers.h"
#include "common/leftovers.h"
#include "common/many_scans.h"
#include "common/name_swapper.h"
#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "common/refusal_text.h"
#include "common/shared_files.h"
#include "common/start_refusals.h"
#include "common/test_env.h"
#include "common/test_files.h"
#include "common/tiff_kinds.h"
#include "picture/decoding_seam.h"
#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_alpha.h"
#include "picture/picture_probe.h"
#include "picture/picture_loading.h"
#include "picture/picture_random.h"
#include "picture/picture_saving.h"
#include "picture/refusal_reasons.h"
#include "picture/png_turn.h"
#include "picture/tiff_turn.h"
#include "platform/safe_file.h"
#include "platform/system_error.h"

#include "../picture/large_from_small.h"

#include <FreeImage.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <atomic>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <jpeglib.h>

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

// Why the loader refuses the file at pfad (empty when it reads it).
QString ladegrund(const QString &pfad)
{
    cDIBSection bild;
    refusal::Refusal grund;
    return ladeBildFuerHintergrund(bild, pfad, &grund) ? QString() : grund.text();
}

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

TEST_F(StapelLaufTest, UeberschriebeneBilderBehaltenIhreNutzer)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    // Pictures of a folder shared by a group keep owner, group, access list and attributes,
    // whether the new file takes them over or the old one is rewritten in place.
    for (const bool anOrt : {false, true}) {
        simulateForeignOwner(anOrt);
        for (const QString n : {"a.jpg", "a.png"}) {
            legeAn(n, 6, 4);
            ASSERT_EQ(geteilt::mache(ordner + n), QString());
        }
        const geteilt::Zugang jpg = geteilt::zugangVon(ordner + "a.jpg"), png = geteilt::zugangVon(ordner + "a.png");
        const ino_t pngInode = geteilt::inode(ordner + "a.png");
        StapelAuftrag a = auftrag({"a.jpg", "a.png"}, {"Drehen(90)"});
        a.optionen.ueberschreiben = true;
        Rekorder k;
        const StapelErgebnis e = stapelLauf(k, a);
        simulateForeignOwner(false);
        EXPECT_TRUE(k.meldungen.empty()) << qPrintable(k.texte().join('|'));
        EXPECT_EQ(e.geschrieben.size(), 2) << anOrt;
        EXPECT_EQ(groesse(ordner + "a.jpg"), QSize(4, 6)) << anOrt;
        EXPECT_EQ(groesse(ordner + "a.png"), QSize(4, 6)) << anOrt;
        EXPECT_EQ(geteilt::zugangVon(ordner + "a.jpg"), jpg) << anOrt;
        EXPECT_EQ(geteilt::zugangVon(ordner + "a.png"), png) << anOrt;
        if (anOrt) {
            EXPECT_EQ(geteilt::inode(ordner + "a.png"), pngInode);
        }
        EXPECT_EQ(inhalt(), (QStringList{"a.jpg", "a.png"})) << anOrt;
        for (const QString n : {"a.jpg", "a.png"})
            QFile::remove(ordner + n);
    }
}

// A run over the pictures of a shared folder while another member renames a file of his own
// over every new name he sees there, at every moment a result takes its name: a picture holds the
// result or stays as it was, the run says which file another user changed the folder around and
// which file of his stands under a name of the program's, and nothing hidden of the writer's stays
// behind.
TEST_F(StapelLaufTest, EinAndererMitgliedTauschtNichtsInDenLaufEin)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can act as three users";
    const uid_t nobody = ::getpwnam("nobody")->pw_uid;
    const gid_t users = ::getgrnam("users")->gr_gid;
    struct Fall {
        const char *name;
        mode_t ordnerModus;
        bool tauschbar;
    };
    for (const Fall &f : {Fall{"a group folder, 2775", 02775, true}, Fall{"a sticky group folder, 3775", 03775, false}}) {
        SCOPED_TRACE(f.name);
        QTemporaryDir geteilt;
        ASSERT_TRUE(geteilt.isValid());
        const QString g = geteilt.path() + QLatin1Char('/');
        ASSERT_EQ(::chown(QFile::encodeName(geteilt.path()).constData(), 0, users), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(geteilt.path()).constData(), f.ordnerModus), 0);
        // A third user's picture the writer may write and the other member only read; the
        // writer's own; one of his that gets a turned copy beside it.
        for (const char *n : {"fremd.jpg", "eigen.jpg", "kopie.jpg"}) {
            const QString p = g + QLatin1String(n);
            ASSERT_TRUE(SpeicherDib(bild(8, 6), p, 90));
            const bool fremd = n == std::string("fremd.jpg");
            ASSERT_EQ(::chown(QFile::encodeName(p).constData(), fremd ? 0 : nobody, users), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), fremd ? 0640 : 0664), 0);
            if (fremd) {
                ASSERT_NE(geteilt::laufe(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:nobody:rw-"), p}),
                          QStringLiteral("<Fehler>"));
            }
        }
        const QByteArray fremdVorher = hash(g + "fremd.jpg");
        const geteilt::Zugang fremdZugang = geteilt::zugangVon(g + "fremd.jpg");
        const QString anders = CR + systemFehlertext(kNameVergeben);
        tausch::Tauscher anderer(g, "nobody");
        const int ergebnis = anderer.laufe([&] {
            // A forked child of this process: the decoding helpers' pools and the threads that
            // fork their spares stayed with the parent (a lock one held at the fork stays held
            // here), so the child decodes itself; what is tried here is the files' names.
            decodinghelper::DecodingHereForTests hier;
            StapelAuftrag a;
            a.dateien = QStringList{g + "fremd.jpg", g + "eigen.jpg"};
            a.eintraege = QStringList{"Drehen(+90)"};
            a.optionen.ueberschreiben = true;
            Rekorder k;
            const StapelErgebnis e = stapelLauf(k, a);
            // The turned copy beside its picture, as a new file.
            StapelAuftrag b = a;
            b.dateien = QStringList{g + "kopie.jpg"};
            b.optionen.ueberschreiben = false;
            b.optionen.namensAnhang = QStringLiteral("_neu");
            Rekorder k2;
            const StapelErgebnis e2 = stapelLauf(k2, b);
            // The other member's file he swapped in under the safety copy's name stays, named.
            const QStringList seine = QDir(g).entryList({QStringLiteral(".mirvomirvo-*.fremd.jpg.sicherung")}, QDir::Files | QDir::Hidden);
            const QString seineGenannt = seine.size() == 1 ? CR + safetycopy::foreignFileNote(g + seine[0]) : QStringLiteral("?");
            const QStringList erwartet = f.tauschbar
                                             ? QStringList{"Fehler beim Schreiben der Datei " + g + "fremd.jpg" + anders + seineGenannt,
                                                           "Fehler beim Schreiben der Datei " + g + "kopie_neu.jpg" + anders}
                                             : QStringList{};
            const QStringList geschrieben = f.tauschbar ? QStringList{g + "eigen.jpg"}
                                                        : QStringList{g + "fremd.jpg", g + "eigen.jpg", g + "kopie_neu.jpg"};
            return k.texte() + k2.texte() == erwartet && e.geschrieben + e2.geschrieben == geschrieben ? 0 : 1;
        });
        EXPECT_EQ(ergebnis, 0);
        EXPECT_EQ(anderer.getauscht() > 0, f.tauschbar);
        EXPECT_EQ(groesse(g + "eigen.jpg"), QSize(6, 8));
        if (f.tauschbar) {
            EXPECT_EQ(hash(g + "fremd.jpg"), fremdVorher) << "the picture stays as it was";
            EXPECT_EQ(testfiles::readFile(g + "kopie_neu.jpg"), QByteArray(tausch::kFremdeBytes));
        } else {
            EXPECT_EQ(groesse(g + "fremd.jpg"), QSize(6, 8));
            EXPECT_EQ(groesse(g + "kopie_neu.jpg"), QSize(6, 8));
        }
        EXPECT_EQ(geteilt::zugangVon(g + "fremd.jpg"), fremdZugang);
        // (What the other member renamed over a hidden name is his.)
        for (const QFileInfo &i : QDir(g).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            EXPECT_FALSE(i.fileName().startsWith('.') && i.ownerId() == nobody) << qPrintable(i.fileName());
        }
    }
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
    const QString rest = reste::hinterlasse(ordner, QStringLiteral("jpg"), true);
    ASSERT_FALSE(rest.isEmpty());
    ASSERT_TRUE(reste::altern(rest));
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
    // Each file with the reason every loader gives for it: the cut JPEG as cut, the PNG that
    // declares 2147483647 x 2147483647 pixels as larger than the program reads.
    const QString grundB = ladegrund(ordner + "b.jpg"), grundD = ladegrund(ordner + "d.png");
    EXPECT_TRUE(grundB.startsWith(refusal::cutShort(QString()) + " (Details: [LoadJpeg] ")) << grundB.toStdString();
    EXPECT_TRUE(grundD.startsWith(refusal::tooLarge(QString()) + " (Details: [PNG] ")) << grundD.toStdString();
    EXPECT_EQ(k.meldungen[0].text,
              "Diese Dateien konnten nicht gelesen werden:" + CR + "b.jpg: " + grundB + CR + "d.png: " + grundD);
    EXPECT_EQ(k.meldungen[0].style, meldung::Ausruf);
    EXPECT_EQ(k.meldungen[0].title, QStringLiteral("Warnung"));
    EXPECT_EQ(inhalt().size(), 4);
}

// A TIFF whose strip or tile the codec cannot decode (junk, cut short, zeros; under every
// compression), or decodes only with warnings of damage (junk in PackBits strips, fax tiles of
// junk, cut or zeroed), or that a rule of its coded data refuses (the small files that declare
// large pictures among them), is a file the run could not read, whether its list is a turn alone
// (tried the exact way first) or moves pixels otherwise: "Überschreiben" leaves it byte for byte
// as it was, writes nothing from it, and the run names it. A file of such pages is judged once
// on either list: a turn that finds no page shown refuses it as every reader does.
TEST_F(StapelLaufTest, KaputteStreifenWerdenWederGelesenNochUeberschrieben)
{
    std::vector<std::pair<std::string, QByteArray>> dateien;
    for (const damagedstrips::Case &c : damagedstrips::table(false))
        dateien.emplace_back(c.name, c.bytes());
    const std::size_t einzelne = dateien.size();
    // Pages of junk the codec judges (those the rules of their coded data refuse are above).
    for (const damagedstrips::Coding &c : damagedstrips::codings())
        if (QByteArray seiten = damagedstrips::withRawStrips(c, 37, 23, 23, {damagedstrips::junk(100)}, 3);
            probePictureData(seiten).usable())
            dateien.emplace_back(std::string(c.name) + "JunkPages", std::move(seiten));
    ASSERT_GT(dateien.size(), einzelne);
    QStringList namen;
    std::vector<QByteArray> vorher;
    QStringList mitGruenden; // each name with the reason every loader gives for its file
    for (const auto &[name, bytes] : dateien) {
        namen << QString::fromStdString(name) + ".tif";
        vorher.push_back(bytes);
        ASSERT_FALSE(vorher.back().isEmpty()) << name;
        schreibe(ordner + namen.back(), vorher.back());
        const QString grund = ladegrund(ordner + namen.back());
        EXPECT_TRUE(refusaltext::detailOf(grund).startsWith("[TIFF] ")) << name << ": " << grund.toStdString();
        mitGruenden << namen.back() + ": " + grund;
    }
    for (const QStringList &eintraege : {QStringList{"Drehen(+90)"}, QStringList{"Drehen(+90)", "Emboss"}}) {
        SCOPED_TRACE(eintraege.join(',').toStdString());
        StapelAuftrag a = auftrag(namen, eintraege);
        a.optionen.ueberschreiben = true;
        Rekorder k;
        // Every decode of a file's pixels, whether of its bytes or of the file at its path.
        std::atomic<int> ausBytes{0};
        decodinghelper::setDecodeBytesFaultSeam([&](refusal::Refusal &) {
            ++ausBytes;
            return false;
        });
        const dekodierfehler::Ausfall ausDateien;
        const StapelErgebnis e = stapelLauf(k, a);
        decodinghelper::setDecodeBytesFaultSeam({});
        EXPECT_TRUE(e.geschrieben.isEmpty()) << e.geschrieben.join(' ').toStdString();
        EXPECT_EQ(k.texte(), QStringList{"Diese Dateien konnten nicht gelesen werden:" + CR + mitGruenden.join(CR)});
        // Each file is decoded once: the refusal of the reader that reads it is the run's verdict.
        // After a turn alone, only a single page is read again, by the reader (whose reason is
        // told); the files of pages were judged by the turn as by every reader.
        int decodiert = ausBytes;
        for (const QString &n : namen)
            decodiert += ausDateien.gelesen(ordner + n);
        EXPECT_EQ(decodiert, eintraege.size() == 1 ? qsizetype(einzelne) : namen.size());
        for (int i = 0; i < namen.size(); ++i) {
            QFile f(ordner + namen[i]);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), vorher[std::size_t(i)]) << namen[i].toStdString();
        }
        EXPECT_EQ(inhalt().size(), namen.size());
    }
}

// A legal TIFF the codec library warns about (codes of old-style LZW, old-style JPEG, a JPEG strip
// with stray bytes before a marker, tags it does not know) is a file the run reads like any other:
// turned and embossed over itself, none named as unreadable.
TEST_F(StapelLaufTest, GewarnteDateienWerdenGelesen)
{
    QStringList namen, pfade;
    for (const damagedstrips::Legal &l : damagedstrips::legalWarned()) {
        namen << QString::fromStdString(l.name) + ".tif";
        pfade << ordner + namen.back();
        schreibe(pfade.back(), l.bytes);
    }
    StapelAuftrag a = auftrag(namen, {"Drehen(+90)", "Emboss"});
    a.optionen.ueberschreiben = true;
    Rekorder k;
    const StapelErgebnis e = stapelLauf(k, a);
    EXPECT_TRUE(k.texte().isEmpty()) << k.texte().join('|').toStdString();
    EXPECT_EQ(e.geschrieben, pfade);
    for (const QString &p : pfade) {
        cDIBSection gedreht;
        ASSERT_TRUE(ladeBildInDib(gedreht, p)) << p.toStdString() << ": " << letzterLadefehler().toStdString();
        EXPECT_EQ(gedreht.Width(), 23);
        EXPECT_EQ(gedreht.Height(), 37);
    }
}

// What libtiff reads and the codec library does not (samples apart in tiles, BigTIFF, a directory
// with an entry of tag 0, old-style JPEG without the rows a strip in such a directory) is a file
// the run reads like any other: turned and embossed over itself. A LogLuv picture, whose colours
// have more than 8 bits, is left as it is, with the reason.
TEST_F(StapelLaufTest, WasLibtiffLiestWirdGelesen)
{
    using namespace libtiffpictures;
    const QByteArray samples = samplesOf(37, 23, 3, 8);
    Layout apart, big, plain;
    apart.compression = big.compression = plain.compression = COMPRESSION_LZW;
    apart.apart = apart.tiled = true;
    big.big = true;
    const std::pair<const char *, QByteArray> lesbar[] = {
        {"getrennt.tif", written(apart, 37, 23, samples)},
        {"gross.tif", written(big, 37, 23, samples)},
        {"null.tif", withEntries(written(plain, 37, 23, samples), {{0, 3, 1, 7}})},
        {"alt.tif", oldStyleJpegWithTagZero()},
    };
    QStringList namen, pfade;
    for (const auto &[name, bytes] : lesbar) {
        ASSERT_FALSE(bytes.isEmpty()) << name;
        namen << QString::fromLatin1(name);
        pfade << ordner + namen.back();
        schreibe(pfade.back(), bytes);
    }
    const QByteArray luv = logLuv(37, 23);
    schreibe(ordner + "luv.tif", luv);
    StapelAuftrag a = auftrag(namen + QStringList{"luv.tif"}, {"Drehen(+90)", "Emboss"});
    a.optionen.ueberschreiben = true;
    Rekorder k;
    const StapelErgebnis e = stapelLauf(k, a);
    EXPECT_EQ(e.geschrieben, pfade);
    for (const QString &p : pfade) {
        cDIBSection gedreht;
        ASSERT_TRUE(ladeBildInDib(gedreht, p)) << p.toStdString() << ": " << letzterLadefehler().toStdString();
        EXPECT_EQ(gedreht.Width(), 23);
        EXPECT_EQ(gedreht.Height(), 37);
    }
    ASSERT_EQ(k.texte().size(), 1) << k.texte().join('|').toStdString();
    EXPECT_TRUE(k.texte()[0].startsWith(QStringLiteral("Diese Dateien blieben unverändert, weil der Eintrag „Emboss“ "
                                                       "ihre Farbtiefe von 16 Bit nicht erhalten kann")))
        << k.texte()[0].toStdString();
    EXPECT_TRUE(k.texte()[0].endsWith(QStringLiteral("luv.tif"))) << k.texte()[0].toStdString();
    EXPECT_EQ(testfiles::readFile(ordner + "luv.tif"), luv);
}

// A TIFF of CMYK in tiles is read in libtiff's colours: "Kontrast" over it with "Überschreiben"
// writes what it writes over an RGB TIFF of those colours. A TIFF of a kind no reader here reads
// (grey of signed samples) is named with its kind, as every loader names it (the turn still takes
// it), and left as it was.
TEST_F(StapelLaufTest, KontrastUeberCmykInKachelnSchreibtDasWahreBild)
{
    using tiffkinds::Kind;
    using tiffkinds::Layout;
    Layout kacheln;
    kacheln.tiled = true;
    kacheln.compression = COMPRESSION_LZW;
    const QByteArray cmyk = tiffkinds::written(Kind{PHOTOMETRIC_SEPARATED, 4, 8}, kacheln, 37, 23);
    cDIBSection wahr, deckung;
    ASSERT_TRUE(tiffkinds::rgbaReading(cmyk, wahr, deckung));
    const QByteArray rgb = tiffkinds::writtenWith(Kind{PHOTOMETRIC_RGB, 3, 8}, Layout{}, 37, 23,
                                                  [&wahr](int x, int y, int s, double &) { return quint64(wahr.pixel(x, y)[2 - s]); });
    const QByteArray vorzeichen = tiffkinds::written(Kind{PHOTOMETRIC_MINISBLACK, 1, 8, SAMPLEFORMAT_INT}, Layout{}, 37, 23);
    ASSERT_FALSE(cmyk.isEmpty());
    ASSERT_FALSE(rgb.isEmpty());
    ASSERT_FALSE(vorzeichen.isEmpty());
    schreibe(ordner + "cmyk.tif", cmyk);
    schreibe(ordner + "rgb.tif", rgb);
    schreibe(ordner + "vorzeichen.tif", vorzeichen);

    StapelAuftrag a = auftrag({"cmyk.tif", "rgb.tif", "vorzeichen.tif"}, {"Kontrast(20)"});
    a.optionen.ueberschreiben = true;
    Rekorder k;
    const StapelErgebnis e = stapelLauf(k, a);
    EXPECT_EQ(e.geschrieben, (QStringList{ordner + "cmyk.tif", ordner + "rgb.tif"}));
    cDIBSection ausCmyk, ausRgb;
    ASSERT_TRUE(ladeBildInDib(ausCmyk, ordner + "cmyk.tif")) << letzterLadefehler().toStdString();
    ASSERT_TRUE(ladeBildInDib(ausRgb, ordner + "rgb.tif")) << letzterLadefehler().toStdString();
    EXPECT_SAME_PICTURE(ausCmyk, ausRgb);
    EXPECT_FALSE(picturetest::samePixels(ausCmyk, wahr)) << "the contrast was raised";

    EXPECT_EQ(testfiles::readFile(ordner + "vorzeichen.tif"), vorzeichen);
    const QString grund = ladegrund(ordner + "vorzeichen.tif");
    EXPECT_EQ(grund, refusal::kindNotRead(QStringLiteral("[TIFF] grey, 1 sample of 8 bits (signed integers). "
                                                         "Das Bild lässt sich nicht anzeigen, aber verlustfrei drehen.")));
    ASSERT_EQ(k.meldungen.size(), 1u);
    EXPECT_EQ(k.meldungen[0].text, "Diese Dateien konnten nicht gelesen werden:" + CR + "vorzeichen.tif: " + grund);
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

// Several files at once write what one at a time writes; so do they where a file's first read
// is refused for the memory the others took (it is read again alone in its turn), and where the
// system gives the run no thread (the run does the files itself).
TEST_F(StapelLaufTest, GleichzeitigSchreibtWieEinzeln)
{
    // a.jpg and a.png both go to JPEG; their names depend on the order of writing.
    const QStringList namen{"a.jpg", "a.png", "b.png", "c.bmp", "d.jpg", "e.png", "f.png", "g.png"};
    for (const QString &n : namen)
        legeAn(n, 50 + n.at(0).unicode() % 7, 40);
    enum class Hindernis { Keins, ErstesLesenAbgelehnt, KeinFaden };
    const struct {
        const char *ordner;
        int gleichzeitig;
        Hindernis hindernis;
    } laeufe[] = {{"eins/", 1, Hindernis::Keins},
                  {"viele/", 4, Hindernis::Keins},
                  {"knapp/", 4, Hindernis::ErstesLesenAbgelehnt},
                  {"ohne/", 4, Hindernis::KeinFaden}};
    QMap<QString, QByteArray> ergebnis[std::size(laeufe)];
    int lauf = 0;
    for (const auto &l : laeufe) {
        SCOPED_TRACE(l.ordner);
        const QString ziel = prog + QLatin1String(l.ordner);
        QDir().mkpath(ziel);
        QMutex gelesenSperre;
        QSet<QString> gelesen;
        if (l.hindernis == Hindernis::ErstesLesenAbgelehnt)
            decodinghelper::setDecodeFaultSeam([&](const QString &pfad, refusal::Refusal &r) {
                QMutexLocker sperre(&gelesenSperre);
                if (gelesen.contains(pfad))
                    return false;
                gelesen.insert(pfad);
                r = {refusal::Kind::NotEnoughMemory, QStringLiteral("[Test] neben den anderen")};
                return true;
            });
        std::optional<StartRefusal> keinFaden;
        if (l.hindernis == Hindernis::KeinFaden)
            keinFaden.emplace(std::initializer_list<workerthreads::Started>{workerthreads::Started::Thread});
        StapelAuftrag a = auftrag(namen, {"Zufall", "Kontrast(5)", "Spiegeln(1)"});
        a.optionen.verzeichnis = ziel;
        a.optionen.namensAnhang.clear();
        a.gleichzeitig = l.gleichzeitig;
        schreibe(ziel + "a.jpg", "besetzt");
        Rekorder k;
        const StapelErgebnis e = stapelLauf(k, a);
        decodinghelper::setDecodeFaultSeam({});
        EXPECT_EQ(e.geschrieben.size(), namen.size());
        EXPECT_TRUE(e.unlesbar.isEmpty()) << qPrintable(e.unlesbar.join(u' '));
        for (const QString &n : inhalt(ziel))
            ergebnis[lauf][n] = hash(ziel + n);
        if (lauf > 0) {
            EXPECT_EQ(ergebnis[lauf], ergebnis[0]);
        }
        ++lauf;
    }
    EXPECT_EQ(ergebnis[0].keys(), (QStringList{"a.jpg", "a1.jpg", "a2.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg", "g.jpg"}));
}

// A file to be read again alone waits for the files at work; a question asked meanwhile holds
// those inside their files. The question comes all the same, and the run goes on after "Nein"
// and ends after "Ja".
TEST_F(StapelLaufTest, FrageWaehrendEineDateiAufsAlleinLesenWartet)
{
    const QStringList namen{"a.png", "b.png", "c.png"};
    for (const QString &n : namen)
        legeAn(n, 40, 30);
    for (const int antwort : {meldung::Nein, meldung::Ja}) {
        SCOPED_TRACE(antwort);
        std::mutex sperre;
        std::condition_variable cv;
        bool gefragt = false;
        std::optional<std::thread::id> abgelehnt; // the worker whose first read was refused
        // The first read is refused once the other worker's file has asked its question: that
        // file then waits to be read alone while the other stands inside its file.
        decodinghelper::setDecodeBytesFaultSeam([&](refusal::Refusal &r) {
            std::unique_lock lk(sperre);
            if (abgelehnt)
                return false;
            abgelehnt = std::this_thread::get_id();
            cv.wait(lk, [&] { return gefragt; });
            r = {refusal::Kind::TookTooLong, QStringLiteral("[Test] neben den anderen")};
            return true;
        });
        StapelAuftrag a = auftrag(namen, {"Kontrast(5)"});
        a.optionen.namensAnhang = QString::number(antwort);
        a.gleichzeitig = 2;
        a.nachEintrag = [&](int, int) {
            std::lock_guard lk(sperre);
            if (gefragt || !abgelehnt || *abgelehnt == std::this_thread::get_id())
                return false;
            gefragt = true;
            cv.notify_all();
            return true;
        };
        Rekorder k;
        k.antworten = {antwort};
        const StapelErgebnis e = stapelLauf(k, a);
        decodinghelper::setDecodeBytesFaultSeam({});
        EXPECT_TRUE(gefragt);
        ASSERT_EQ(k.meldungen.size(), 1u);
        EXPECT_TRUE(k.meldungen[0].text.startsWith(QStringLiteral("Ausführung wurde unterbrochen!")));
        EXPECT_EQ(e.abgebrochen, antwort == meldung::Ja);
        if (antwort == meldung::Nein) {
            EXPECT_EQ(e.geschrieben.size(), namen.size());
            EXPECT_TRUE(e.unlesbar.isEmpty());
        }
    }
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

// ---- what a result keeps ------------------------------------------------------------------------

using jpegmarkers::segment;

// An EXIF block (a little-endian TIFF structure): the camera's make, the orientation, an EXIF
// directory with the pixel sizes and a GPS directory with a latitude. The layout is fixed, so
// the block made true of a result is this block with other values.
QByteArray exifBlock(int orientation, int w, int h)
{
    QByteArray b = "II";
    auto u16 = [&](quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](quint32 v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    auto entry = [&](int tag, int type, quint32 count, quint32 value) {
        u16(quint32(tag));
        u16(quint32(type));
        u32(count);
        u32(value);
    };
    u16(42);
    u32(8);
    u16(4); // the first directory, 8 to 62
    entry(0x010F, 2, 8, 62);
    entry(0x0112, 3, 1, quint32(orientation));
    entry(0x8769, 4, 1, 70);
    entry(0x8825, 4, 1, 100);
    u32(0);
    b += QByteArray("Kamera1\0", 8);
    u16(2); // EXIF, 70 to 100
    entry(0xA002, 3, 1, quint32(w));
    entry(0xA003, 3, 1, quint32(h));
    u32(0);
    u16(2); // GPS, 100 to 130, and its latitude
    entry(0x0001, 2, 2, 'N');
    entry(0x0002, 5, 3, 130);
    u32(0);
    for (quint32 v : {48u, 1u, 8u, 1u, 3012u, 100u})
        u32(v);
    return b;
}

// A colour profile's header for RGB (what a reader needs to take it as one).
QByteArray rgbProfil()
{
    QByteArray p(160, '\0');
    p[3] = char(160);
    p.replace(12, 4, "mntr");
    p.replace(16, 4, "RGB ");
    p.replace(20, 4, "XYZ ");
    p.replace(36, 4, "acsp");
    for (int i = 128; i < 160; ++i)
        p[i] = char(i * 7);
    return p;
}

QByteArray jpegVon(const cDIBSection &d, const JpegSampling *abtastung = nullptr)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(abtastung ? encodeJpegTo(d, 90, b, *abtastung) : encodeJpegTo(d, 90, b));
    return b.data();
}

// A phone's motion photo of 64 x 48: EXIF (orientation 6) with GPS, an ICC profile, XMP, a
// comment, and after the picture's end a video's bytes (among them what looks like markers).
QByteArray bewegungsfoto(QByteArray &anhang)
{
    const QByteArray jpeg = jpegVon(dibtest::pattern(64, 48));
    const qsizetype nachJfif = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    const QByteArray bloecke =
        segment(0xE1, QByteArray("Exif\0\0", 6) + exifBlock(6, 64, 48)) +
        segment(0xE2, QByteArray("ICC_PROFILE\0\x01\x01", 14) + rgbProfil()) +
        segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) +
                          "<x:xmpmeta xmlns:x='adobe:ns:meta/'><GCamera:MicroVideo>1</GCamera:MicroVideo></x:xmpmeta>") +
        segment(0xFE, "Urlaub am See");
    anhang = QByteArray("\0\0\0\x18" "ftypmp42", 12);
    for (int i = 0; i < 20000; ++i)
        anhang += char(i % 997 == 0 ? 0xFF : i % 997 == 1 ? 0xD9 : (i * 131) & 0xFF);
    return jpeg.left(nachJfif) + bloecke + jpeg.mid(nachJfif) + anhang;
}

TEST_F(StapelLaufTest, BewegungsfotoBehaeltAnhangUndJedenBlock)
{
    QByteArray anhang;
    const QByteArray foto = bewegungsfoto(anhang);
    const struct {
        const char *eintrag;
        int w, h, orientierung; // the turned picture stands as the program showed it
    } faelle[] = {{"Drehen(+90)", 48, 64, 1}, {"Größe(100,100,50,50,True)", 32, 24, 6}};
    for (const auto &f : faelle) {
        const QString pfad = testfiles::writeFile(ordner + "bewegt.jpg", foto);
        StapelAuftrag a = auftrag({"bewegt.jpg"}, {QString::fromUtf8(f.eintrag)});
        a.optionen.ueberschreiben = true;
        Rekorder k;
        const StapelErgebnis e = stapelLauf(k, a);
        EXPECT_TRUE(k.meldungen.empty()) << qPrintable(k.texte().join('|'));
        EXPECT_EQ(e.geschrieben, QStringList{pfad});
        const QByteArray neu = testfiles::readFile(pfad);
        ASSERT_TRUE(neu.endsWith(anhang)) << f.eintrag;
        const QByteArray bild = neu.chopped(anhang.size());
        EXPECT_TRUE(bild.endsWith(QByteArray("\xFF\xD9", 2))) << f.eintrag;
        // Every block in its place, the EXIF block made true of the result.
        QList<QByteArray> erwartet = jpegmarkers::markers(foto);
        ASSERT_EQ(erwartet.size(), 5);
        erwartet[1] = segment(0xE1, QByteArray("Exif\0\0", 6) + exifBlock(f.orientierung, f.w, f.h));
        EXPECT_EQ(jpegmarkers::markers(bild), erwartet) << f.eintrag;
        cDIBSection d;
        ASSERT_TRUE(decodeJpegBytes(bild, d));
        EXPECT_EQ(QSize(d.Width(), d.Height()), QSize(f.w, f.h)) << f.eintrag;
    }
    // A new file is a picture of its own: the blocks without the video after it.
    testfiles::writeFile(ordner + "bewegt.jpg", foto);
    StapelAuftrag a = auftrag({"bewegt.jpg"}, {"Drehen(+90)"});
    a.optionen.namensAnhang = QStringLiteral("_neu");
    Rekorder k;
    stapelLauf(k, a);
    const QByteArray neu = testfiles::readFile(ordner + "bewegt_neu.jpg");
    EXPECT_TRUE(neu.endsWith(QByteArray("\xFF\xD9", 2)));
    EXPECT_EQ(jpegmarkers::markers(neu).size(), 5);
}

// A phone's motion photo as phones write it: EXIF and XMP both say it is to be shown turned,
// and the XMP announces the video after the picture's end (its offset from the end, and the
// container directory that lists the file's parts).
QByteArray bewegungsfotoMitXmp(qsizetype &videoBytes)
{
    QByteArray video;
    bewegungsfoto(video);
    videoBytes = video.size();
    const QByteArray xmp =
        "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        "<rdf:Description rdf:about='' xmlns:GCamera='http://ns.google.com/photos/1.0/camera/' "
        "xmlns:Container='http://ns.google.com/photos/1.0/container/' "
        "xmlns:Item='http://ns.google.com/photos/1.0/container/item/' xmlns:tiff='http://ns.adobe.com/tiff/1.0/' "
        "tiff:Orientation='6' GCamera:MicroVideo='1' GCamera:MicroVideoVersion='1' GCamera:MicroVideoOffset='" +
        QByteArray::number(video.size()) +
        "' GCamera:MotionPhoto='1' GCamera:MotionPhotoVersion='1'>\n<Container:Directory><rdf:Seq>"
        "<rdf:li rdf:parseType='Resource'><Container:Item Item:Mime='image/jpeg' Item:Semantic='Primary'/></rdf:li>"
        "<rdf:li rdf:parseType='Resource'><Container:Item Item:Mime='video/mp4' Item:Semantic='MotionPhoto' "
        "Item:Length='" + QByteArray::number(video.size()) + "'/></rdf:li>"
        "</rdf:Seq></Container:Directory>\n</rdf:Description></rdf:RDF></x:xmpmeta>\n" +
        QByteArray(200, ' ') + "\n<?xpacket end='w'?>";
    const QByteArray jpeg = jpegVon(dibtest::pattern(64, 48));
    const qsizetype nachJfif = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    const QByteArray bloecke = segment(0xE1, QByteArray("Exif\0\0", 6) + exifBlock(6, 64, 48)) +
                               segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + xmp);
    return jpeg.left(nachJfif) + bloecke + jpeg.mid(nachJfif) + video;
}

// Turned over itself, the photo states one orientation, upright, in EXIF and XMP alike (read by
// exiftool), and keeps its video and what announces it; written as a new file it has no video,
// and its XMP no longer announces one.
TEST_F(StapelLaufTest, AusrichtungUndVideoAngabenStimmenNachDemLauf)
{
    MM_GTEST_NEEDS_PROGRAMS("exiftool");
    qsizetype video = 0;
    const QByteArray foto = bewegungsfotoMitXmp(video);
    testfiles::writeFile(ordner + "ueber.jpg", foto);
    testfiles::writeFile(ordner + "neu.jpg", foto);
    testfiles::writeFile(ordner + "klein.jpg", foto);
    StapelAuftrag a = auftrag({"ueber.jpg"}, {"Drehen(+90)"});
    a.optionen.ueberschreiben = true;
    Rekorder k;
    stapelLauf(k, a);
    a = auftrag({"neu.jpg"}, {"Drehen(+90)"});
    a.optionen.namensAnhang = QStringLiteral("_n");
    stapelLauf(k, a);
    a = auftrag({"klein.jpg"}, {"Größe(50,50,0,0,False)"});
    a.optionen.namensAnhang = QStringLiteral("_n");
    stapelLauf(k, a);
    EXPECT_TRUE(k.meldungen.empty()) << qPrintable(k.texte().join('|'));
    const QString ueber = ordner + "ueber.jpg", neu = ordner + "neu_n.jpg", klein = ordner + "klein_n.jpg";
    const QMap<QString, QJsonObject> gelesen = exiftool::read({ueber, neu, klein});
    for (const QString &pfad : {ueber, neu}) {
        const QJsonObject t = gelesen.value(pfad);
        EXPECT_EQ(t.value("IFD0:Orientation").toInt(), 1) << qPrintable(pfad);
        EXPECT_EQ(t.value("XMP-tiff:Orientation").toInt(), 1) << qPrintable(pfad);
    }
    const QJsonObject u = gelesen.value(ueber);
    EXPECT_TRUE(testfiles::readFile(ueber).endsWith(foto.right(video)));
    EXPECT_EQ(u.value("XMP-GCamera:MicroVideo").toInt(), 1);
    EXPECT_EQ(u.value("XMP-GCamera:MicroVideoOffset").toInt(), int(video));
    // A resized copy keeps the orientation it is to be shown with.
    EXPECT_EQ(gelesen.value(klein).value("XMP-tiff:Orientation").toInt(), 6);
    for (const QString &pfad : {neu, klein}) {
        const QByteArray bytes = testfiles::readFile(pfad);
        EXPECT_TRUE(bytes.endsWith(QByteArray("\xFF\xD9", 2))) << qPrintable(pfad);
        const QJsonObject t = gelesen.value(pfad);
        for (auto it = t.begin(); it != t.end(); ++it)
            EXPECT_FALSE(it.key().contains(QLatin1String("MicroVideo")) || it.key().contains(QLatin1String("MotionPhoto"))
                         || it.key().startsWith(QLatin1String("XMP-Container")))
                << qPrintable(pfad + " " + it.key());
        EXPECT_TRUE(t.contains("XMP-tiff:Orientation")) << qPrintable(pfad);
        EXPECT_FALSE(t.contains("ExifTool:Warning")) << qPrintable(pfad + t.value("ExifTool:Warning").toString());
    }
}

// A photograph with a second picture after its end (a gain map, a depth map) and the index
// (MPF) that finds it: its first entry the photograph's length, its second the second
// picture's length and place, counted from the index's own header.
QByteArray mitBildindex(const QByteArray &foto, const QByteArray &zweites)
{
    auto be = [](quint32 v, int n) {
        QByteArray b;
        for (int k = n - 1; k >= 0; --k)
            b += char((v >> (8 * k)) & 0xFF);
        return b;
    };
    auto segmentFuer = [&](quint32 laenge, quint32 stelle) {
        const QByteArray eintraege = be(0x20030000, 4) + be(laenge, 4) + be(0, 4) + be(0, 4) + be(0, 4) +
                                     be(quint32(zweites.size()), 4) + be(stelle, 4) + be(0, 4);
        return segment(0xE2, QByteArray("MPF\0MM\0*", 8) + be(8, 4) + be(3, 2) + be(0xB000, 2) + be(7, 2) +
                                 be(4, 4) + "0100" + be(0xB001, 2) + be(4, 2) + be(1, 4) + be(2, 4) +
                                 be(0xB002, 2) + be(7, 2) + be(32, 4) + be(50, 4) + be(0, 4) + eintraege);
    };
    const quint32 laenge = quint32(foto.size() + segmentFuer(0, 0).size());
    // The index's header lies after SOI, the segment's marker and length, and "MPF\0".
    return foto.left(2) + segmentFuer(laenge, laenge - 10) + foto.mid(2) + zweites;
}

TEST_F(StapelLaufTest, ZweitesBildBleibtImIndexAuffindbar)
{
    const QByteArray zweites = jpegVon(dibtest::noisy(16, 12));
    const QByteArray datei = mitBildindex(jpegVon(dibtest::pattern(64, 48)), zweites);
    // A new size: the photograph's length changes, the index follows it.
    testfiles::writeFile(ordner + "hdr.jpg", datei);
    StapelAuftrag a = auftrag({"hdr.jpg"}, {"Größe(100,100,50,50,True)"});
    a.optionen.ueberschreiben = true;
    Rekorder k;
    stapelLauf(k, a);
    EXPECT_TRUE(k.meldungen.empty()) << qPrintable(k.texte().join('|'));
    const QByteArray neu = testfiles::readFile(ordner + "hdr.jpg");
    ASSERT_TRUE(neu.endsWith(zweites));
    const qsizetype ende = neu.size() - zweites.size();
    const qsizetype kopf = neu.indexOf(QByteArray("MPF\0", 4)) + 4;
    ASSERT_GT(kopf, 4);
    auto be32 = [&](qsizetype i) {
        return quint32(uchar(neu[i])) << 24 | quint32(uchar(neu[i + 1])) << 16 | quint32(uchar(neu[i + 2])) << 8 |
               uchar(neu[i + 3]);
    };
    EXPECT_EQ(be32(kopf + 50 + 4), quint32(ende));
    EXPECT_EQ(be32(kopf + 50 + 16 + 4), quint32(zweites.size()));
    EXPECT_EQ(kopf + qsizetype(be32(kopf + 50 + 16 + 8)), ende);
    cDIBSection d;
    ASSERT_TRUE(decodeJpegBytes(neu.left(ende), d));
    EXPECT_EQ(d.Width(), 32);
    // A turn would leave the second picture crosswise under the first: the file stays.
    testfiles::writeFile(ordner + "hdr.jpg", datei);
    StapelAuftrag b = auftrag({"hdr.jpg"}, {"Drehen(+90)", "Kontrast(5)"});
    b.optionen.ueberschreiben = true;
    Rekorder k2;
    const StapelErgebnis e = stapelLauf(k2, b);
    EXPECT_EQ(testfiles::readFile(ordner + "hdr.jpg"), datei);
    EXPECT_EQ(e.unveraendert, QStringList{ordner + "hdr.jpg"});
    EXPECT_EQ(k2.texte(), QStringList{"Diese Dateien blieben unverändert, weil das zweite Bild hinter ihrem Foto "
                                      "(im Bildindex) nicht mitgedreht würde:" + CR + "hdr.jpg"});
}

TEST_F(StapelLaufTest, JpegBehaeltSeineAbtastung)
{
    using Faktoren = QList<QPair<int, int>>;
    const JpegSampling voll{3, JCS_YCbCr, {1, 1, 1, 0}, {1, 1, 1, 0}};
    const JpegSampling halb{3, JCS_YCbCr, {2, 1, 1, 0}, {1, 1, 1, 0}};
    const struct {
        const char *name;
        JpegSampling abtastung;
        const char *eintrag;
        Faktoren erwartet;
    } faelle[] = {
        {"4:4:4", voll, "Kontrast(10)", {{1, 1}, {1, 1}, {1, 1}}},
        {"4:2:2", halb, "Größe(100,100,50,50,True)", {{2, 1}, {1, 1}, {1, 1}}},
        // Turned with the picture, as the browser's turn does.
        {"4:2:2 turned", halb, "Drehen(-90)", {{1, 2}, {1, 1}, {1, 1}}},
    };
    for (const auto &f : faelle) {
        const QByteArray jpeg = jpegVon(dibtest::noisy(61, 45), &f.abtastung);
        ASSERT_NE(jpegmarkers::samplingFactors(jpeg), (Faktoren{{2, 2}, {1, 1}, {1, 1}})) << f.name;
        testfiles::writeFile(ordner + "s.jpg", jpeg);
        StapelAuftrag a = auftrag({"s.jpg"}, {QString::fromUtf8(f.eintrag)});
        a.optionen.ueberschreiben = true;
        Rekorder k;
        stapelLauf(k, a);
        EXPECT_TRUE(k.meldungen.empty()) << f.name;
        EXPECT_EQ(jpegmarkers::samplingFactors(testfiles::readFile(ordner + "s.jpg")), f.erwartet) << f.name;
    }
}

// A picture of 20 x 16 with a colour of its own at every position and every alpha from 0 to
// 255 among its pixels.
QImage rgbaBild()
{
    QImage img(20, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            img.setPixel(x, y, qRgba(x * 12, y * 15, (x * y) & 0xFF, (x + 20 * y) & 0xFF));
    return img;
}

// The file's pixels as the codec library reads them (Qt's reader a bitmap's): blue, green, red
// and alpha as stored, the rows from the top; empty when it cannot read them.
struct Rgba {
    int w = 0, h = 0;
    std::vector<std::array<uchar, 4>> px;
    std::array<uchar, 4> at(int x, int y) const { return px[std::size_t(y * w + x)]; }
};
Rgba gelesen(const QString &pfad)
{
    Rgba r;
    if (pfad.endsWith(QLatin1String(".bmp")) || pfad.endsWith(QLatin1String(".tif"))) {
        // The program's own readers: the fourth byte of 32-bit pixels is their alpha; a TIFF's
        // colours as stored beside it.
        const QByteArray bytes = testfiles::readFile(pfad);
        cDIBSection rgb, alpha;
        if (!picturealpha::decodeWithAlpha(bytes, probePictureData(bytes), rgb, alpha))
            return r;
        r.w = rgb.Width();
        r.h = rgb.Height();
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                const uchar *p = rgb.pixel(x, y);
                r.px.push_back({p[0], p[1], p[2], alpha.isCreated() ? alpha.pixel(x, y)[0] : uchar(255)});
            }
        return r;
    }
    FiBitmap dib = freeImageLade(pfad);
    if (!dib)
        return r;
    FiBitmap d32(FreeImage_ConvertTo32Bits(dib.get()));
    r.w = int(FreeImage_GetWidth(d32.get()));
    r.h = int(FreeImage_GetHeight(d32.get()));
    for (int y = 0; y < r.h; ++y) {
        const BYTE *s = FreeImage_GetScanLine(d32.get(), r.h - 1 - y);
        for (int x = 0; x < r.w; ++x, s += 4)
            r.px.push_back({s[FI_RGBA_BLUE], s[FI_RGBA_GREEN], s[FI_RGBA_RED], s[FI_RGBA_ALPHA]});
    }
    return r;
}

// An uncompressed little-endian TIFF of w x h with `kanaele` samples a pixel (the fourth, if
// any, an alpha of the kind ExtraSamples names) and one directory a page.
QByteArray rohesTiff(int w, int h, int kanaele, int extra, const std::vector<QByteArray> &seiten)
{
    QByteArray b = QByteArray("II*\0", 4) + QByteArray(4, '\0');
    auto u16 = [](QByteArray &t, quint32 v) { t.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](QByteArray &t, quint32 v) {
        u16(t, v & 0xFFFF);
        u16(t, v >> 16);
    };
    qsizetype verweis = 4; // where the offset of the next directory goes
    for (const QByteArray &pixel : seiten) {
        const quint32 daten = quint32(b.size());
        b += pixel;
        const quint32 bits = quint32(b.size());
        for (int c = 0; c < kanaele; ++c)
            u16(b, 8);
        if (b.size() & 1)
            b += '\0';
        const quint32 dir = quint32(b.size());
        QByteArray off;
        u32(off, dir);
        b.replace(verweis, 4, off);
        const std::vector<std::array<quint32, 4>> eintraege = {
            {256, 3, 1, quint32(w)}, {257, 3, 1, quint32(h)}, {258, 3, quint32(kanaele), kanaele > 2 ? bits : 8},
            {259, 3, 1, 1}, {262, 3, 1, 2}, {273, 4, 1, daten}, {277, 3, 1, quint32(kanaele)}, {278, 3, 1, quint32(h)},
            {279, 4, 1, quint32(pixel.size())}, {338, 3, 1, quint32(extra)}};
        const int n = kanaele == 4 ? 10 : 9;
        u16(b, quint32(n));
        for (int i = 0; i < n; ++i) {
            const auto &e = eintraege[std::size_t(i)];
            u16(b, e[0]);
            u16(b, e[1]);
            u32(b, e[2]);
            if (e[1] == 3 && e[2] == 1) {
                u16(b, e[3]);
                u16(b, 0);
            } else {
                u32(b, e[3]);
            }
        }
        verweis = b.size();
        u32(b, 0);
    }
    return b;
}

// The value of a one-number tag in a little-endian TIFF's first directory; -1 when it has none.
qint64 tiffWert(const QByteArray &b, int tag)
{
    auto u16 = [&](qsizetype i) { return quint32(uchar(b[i])) | quint32(uchar(b[i + 1])) << 8; };
    auto u32 = [&](qsizetype i) { return u16(i) | u16(i + 2) << 16; };
    if (b.size() < 8 || !b.startsWith("II"))
        return -1;
    const qsizetype dir = qsizetype(u32(4));
    for (quint32 k = 0; dir + 2 + 12 * (k + 1) <= b.size() && k < u16(dir); ++k) {
        const qsizetype e = dir + 2 + 12 * qsizetype(k);
        if (int(u16(e)) == tag)
            return u16(e + 2) == 3 ? qint64(u16(e + 8)) : qint64(u32(e + 8));
    }
    return -1;
}

// The picture as a 32-bit bitmap whose fourth byte is the alpha (BI_RGB, 40-byte header).
QByteArray bmp32(const QImage &img)
{
    const int w = img.width(), h = img.height();
    QByteArray b(54, '\0');
    auto le = [&](int at, quint32 v) {
        for (int k = 0; k < 4; ++k)
            b[at + k] = char((v >> (8 * k)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    le(2, quint32(54 + 4 * w * h));
    le(10, 54);
    le(14, 40);
    le(18, quint32(w));
    le(22, quint32(h));
    b[26] = 1;
    b[28] = 32;
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            b += char(qBlue(c));
            b += char(qGreen(c));
            b += char(qRed(c));
            b += char(qAlpha(c));
        }
    return b;
}

TEST_F(StapelLaufTest, AlphaBleibtBeimDrehenInJedemTyp)
{
    // The picture's values as stored: red, green, blue, alpha; in v.tif the colours multiplied
    // by the alpha (associated alpha).
    const QImage bild = rgbaBild();
    auto gespeichert = [&](int x, int y, bool multipliziert) {
        const QRgb c = bild.pixel(x, y);
        const int a = qAlpha(c);
        auto m = [&](int v) { return uchar(multipliziert ? (v * a + 127) / 255 : v); };
        return std::array<uchar, 4>{m(qBlue(c)), m(qGreen(c)), m(qRed(c)), uchar(a)};
    };
    QByteArray pixel, vormultipliziert;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            for (const bool m : {false, true}) {
                const auto p = gespeichert(x, y, m);
                for (const int i : {2, 1, 0, 3})
                    (m ? vormultipliziert : pixel) += char(p[std::size_t(i)]);
            }
    dibtest::savedPicture(ordner + "a.png", bild);
    testfiles::writeFile(ordner + "a.tif", rohesTiff(20, 16, 4, 2, {pixel}));
    testfiles::writeFile(ordner + "v.tif", rohesTiff(20, 16, 4, 1, {vormultipliziert}));
    testfiles::writeFile(ordner + "a.bmp", bmp32(bild));
    const QStringList namen{"a.png", "a.tif", "v.tif", "a.bmp"};
    StapelAuftrag a = auftrag(namen, {"Drehen(+90)"});
    a.optionen.ueberschreiben = true;
    Rekorder k;
    const StapelErgebnis e = stapelLauf(k, a);
    EXPECT_TRUE(k.meldungen.empty()) << qPrintable(k.texte().join('|'));
    EXPECT_EQ(e.geschrieben.size(), 4);
    for (const QString &n : namen) {
        // Every value as it was, turned a quarter clockwise.
        const Rgba nachher = gelesen(ordner + n);
        ASSERT_EQ(QSize(nachher.w, nachher.h), QSize(16, 20)) << qPrintable(n);
        int abweichend = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 16; ++x)
                abweichend += nachher.at(x, y) != gespeichert(y, 15 - x, n == QLatin1String("v.tif"));
        EXPECT_EQ(abweichend, 0) << qPrintable(n);
    }
    EXPECT_EQ(tiffWert(testfiles::readFile(ordner + "v.tif"), 338), 1);
    EXPECT_EQ(tiffWert(testfiles::readFile(ordner + "a.tif"), 338), 2);
}

TEST_F(StapelLaufTest, AlphaFolgtJedemEintragDerPixelBewegt)
{
    // Each colour lies at one place only: wherever an entry moves it, its alpha must come along.
    const QImage bild = rgbaBild();
    std::map<QRgb, int> alphaVon;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            alphaVon[bild.pixel(x, y) & 0xFFFFFF] = qAlpha(bild.pixel(x, y));
    for (const char *eintrag : {"Spiegeln(1)", "Spiegeln(0)", "Größe(50,40,0,0,False)", "Kachel(0,0)", "Wave(3,1)",
                                "Ripple(4,3)"}) {
        dibtest::savedPicture(ordner + "a.png", bild);
        StapelAuftrag a = auftrag({"a.png"}, {QString::fromUtf8(eintrag)});
        a.optionen.ueberschreiben = true;
        Rekorder k;
        stapelLauf(k, a);
        const Rgba r = gelesen(ordner + "a.png");
        ASSERT_GT(r.w, 0) << eintrag;
        int falsch = 0;
        for (const auto &p : r.px) {
            const QRgb farbe = qRgb(p[2], p[1], p[0]) & 0xFFFFFF;
            falsch += alphaVon.count(farbe) == 0 || alphaVon[farbe] != p[3];
        }
        EXPECT_EQ(falsch, 0) << eintrag;
    }
    // An entry that changes each colour by itself leaves every alpha where it was.
    dibtest::savedPicture(ordner + "a.png", bild);
    const Rgba vorher = gelesen(ordner + "a.png");
    StapelAuftrag a = auftrag({"a.png"}, {"Kontrast(30)", "SW-Photo"});
    a.optionen.ueberschreiben = true;
    Rekorder k;
    stapelLauf(k, a);
    const Rgba nachher = gelesen(ordner + "a.png");
    ASSERT_EQ(nachher.px.size(), vorher.px.size());
    for (std::size_t i = 0; i < vorher.px.size(); ++i)
        ASSERT_EQ(nachher.px[i][3], vorher.px[i][3]) << i;
    EXPECT_NE(nachher.px, vorher.px);
}

TEST_F(StapelLaufTest, VerkleinernMischtFarbenNachIhremAlpha)
{
    // Opaque red beside transparent white: half transparent red, not pink.
    QImage bild(2, 1, QImage::Format_ARGB32);
    bild.setPixel(0, 0, qRgba(255, 0, 0, 255));
    bild.setPixel(1, 0, qRgba(255, 255, 255, 0));
    dibtest::savedPicture(ordner + "a.png", bild);
    StapelAuftrag a = auftrag({"a.png"}, {"Größe(1,1,0,0,False)"});
    a.optionen.ueberschreiben = true;
    Rekorder k;
    stapelLauf(k, a);
    const Rgba r = gelesen(ordner + "a.png");
    ASSERT_EQ(r.px.size(), 1u);
    EXPECT_EQ(r.px[0][2], 255);
    EXPECT_LE(r.px[0][1], 1);
    EXPECT_LE(r.px[0][0], 1);
    EXPECT_NEAR(r.px[0][3], 128, 1);
}

TEST_F(StapelLaufTest, WasNichtBleibenKannLaesstDieDateiUnveraendert)
{
    dibtest::savedPicture(ordner + "alpha.png", rgbaBild());
    dibtest::savedPicture(ordner + "glatt.png", rgbaBild().convertToFormat(QImage::Format_RGB32));
    cDIBSection seite = dibtest::pattern(4, 3);
    QByteArray rgb;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            rgb += QByteArray(reinterpret_cast<const char *>(seite.pixel(x, y)), 3);
    testfiles::writeFile(ordner + "seiten.tif", rohesTiff(4, 3, 3, 0, {rgb, rgb}));
    const QByteArray alpha = hash(ordner + "alpha.png"), seiten = hash(ordner + "seiten.tif");
    StapelAuftrag a = auftrag({"seiten.tif", "alpha.png", "glatt.png"}, {"Kontrast(20)", "Emboss"});
    a.optionen.ueberschreiben = true;
    Rekorder k;
    const StapelErgebnis e = stapelLauf(k, a);
    EXPECT_EQ(hash(ordner + "alpha.png"), alpha);
    EXPECT_EQ(hash(ordner + "seiten.tif"), seiten);
    EXPECT_EQ(e.geschrieben, QStringList{ordner + "glatt.png"});
    EXPECT_EQ(e.unveraendert, (QStringList{ordner + "seiten.tif", ordner + "alpha.png"}));
    EXPECT_EQ(k.texte(),
              (QStringList{"Diese Dateien blieben unverändert, weil sie mehrere Bilder enthalten, von denen nur das erste "
                           "geschrieben würde:" + CR + "seiten.tif",
                           QStringLiteral("Diese Dateien blieben unverändert, weil der Eintrag „Emboss“ ihre Transparenz "
                                          "nicht erhalten kann:") + CR + "alpha.png"}));
    ASSERT_EQ(k.meldungen.size(), 2u);
    EXPECT_EQ(k.meldungen[1].style, meldung::Ausruf);
    EXPECT_EQ(k.meldungen[1].title, QStringLiteral("Warnung"));
    // As a new file the user asked for it: written without its alpha.
    a.optionen.ueberschreiben = false;
    a.optionen.dateityp = QStringLiteral("*.png portable network grafix");
    a.optionen.namensAnhang = QStringLiteral("_n");
    Rekorder k2;
    stapelLauf(k2, a);
    EXPECT_TRUE(k2.meldungen.empty());
    const Rgba neu = gelesen(ordner + "alpha_n.png");
    ASSERT_EQ(neu.w, 20);
    EXPECT_TRUE(std::all_of(neu.px.begin(), neu.px.end(), [](const auto &p) { return p[3] == 255; }));
}

// The samples of a 16-bit PNG or TIFF as stored, top row first, in the machine's order.
std::vector<quint16> tiefeWerte(const QString &pfad)
{
    const QByteArray bytes = testfiles::readFile(pfad);
    std::vector<quint16> werte;
    refusal::Refusal why;
    if (bytes.startsWith("\x89PNG")) {
        pngturn::PngPixels p;
        if (!pngturn::decodePng(bytes, p, why) || p.bitDepth != 16)
            return {};
        for (int y = 0; y < p.rows.height(); ++y)
            for (qsizetype i = 0; i + 1 < p.rows.rowBytes(); i += 2)
                werte.push_back(quint16(p.rows.row(y)[i] << 8 | p.rows.row(y)[i + 1]));
        return werte;
    }
    tiffreader::Planes planes;
    if (refusal::Refusal unread; !tiffreader::decodeTiff(bytes, planes, unread) || planes.size() != 1)
        return {};
    for (int y = 0; y < planes[0].height(); ++y) {
        const auto *row = reinterpret_cast<const quint16 *>(planes[0].row(y));
        werte.insert(werte.end(), row, row + planes[0].rowBytes() / 2);
    }
    return werte;
}

// Pictures of 16 bits a sample whose low bytes differ from their high bytes, in every layout,
// as PNG and as TIFF of both byte orders: a result in a new folder holds their high bytes;
// "Überschreiben" turns them at their depth exactly, and leaves them as they are, with the
// reason, where an entry would make them shallower.
TEST_F(StapelLaufTest, TiefeBilderBleibenWasSieSind)
{
    using deeppics::Layout;
    constexpr int w = 37, h = 23;
    struct Datei {
        QString name;
        Layout layout;
    };
    std::vector<Datei> dateien;
    for (const Layout l : {Layout::Grey, Layout::GreyAlpha, Layout::Rgb, Layout::Rgba}) {
        const QString basis = QString::fromLatin1(deeppics::name(l)).replace('+', '_');
        dateien.push_back({basis + ".png", l});
        testfiles::writeFile(ordner + basis + ".png", deeppics::png16(w, h, l));
        dateien.push_back({basis + "_mm.tif", l});
        testfiles::writeFile(ordner + basis + "_mm.tif", deeppics::tiff16(w, h, l, true));
        dateien.push_back({basis + "_ii.tif", l});
        testfiles::writeFile(ordner + basis + "_ii.tif", deeppics::tiff16(w, h, l, false));
    }
    QStringList namen;
    for (const Datei &d : dateien)
        namen << d.name;
    // The sample of the picture turned a quarter clockwise at (x, y).
    auto gedreht = [&](Layout l, int x, int y, int c) { return deeppics::sample(l, y, h - 1 - x, c); };

    // A new file: 8 bits a sample, each the high byte of the turned sample.
    const QString neu = prog + "neu/";
    QDir().mkpath(neu);
    StapelAuftrag a = auftrag(namen, {"Drehen(+90)"});
    a.optionen.dateityp = QStringLiteral("*.png portable network grafix");
    a.optionen.verzeichnis = neu;
    Rekorder k;
    EXPECT_EQ(stapelLauf(k, a).geschrieben.size(), namen.size());
    EXPECT_TRUE(k.meldungen.empty()) << qPrintable(k.texte().join('|'));
    for (const Datei &d : dateien) {
        const Rgba r = gelesen(neu + stapel::neuerName(d.name, QString(), "png"));
        ASSERT_EQ(QSize(r.w, r.h), QSize(h, w)) << qPrintable(d.name);
        const bool grau = d.layout == Layout::Grey || d.layout == Layout::GreyAlpha;
        int schlimmste = 0;
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < h; ++x) {
                const auto &p = r.px[std::size_t(y * h + x)];
                for (int c = 0; c < 3; ++c) {
                    const int hoch = gedreht(d.layout, x, y, grau ? 0 : c) >> 8;
                    schlimmste = std::max(schlimmste, std::abs(p[std::size_t(2 - c)] - hoch));
                }
                const int alpha = deeppics::hasAlpha(d.layout)
                                      ? gedreht(d.layout, x, y, deeppics::channels(d.layout) - 1) >> 8 : 255;
                schlimmste = std::max(schlimmste, std::abs(p[3] - alpha));
            }
        EXPECT_LE(schlimmste, 1) << qPrintable(d.name);
    }

    // Over the originals a size change would make them shallower: they stay byte for byte.
    std::map<QString, QByteArray> vorher;
    for (const QString &n : namen)
        vorher[n] = hash(ordner + n);
    a = auftrag(namen, {"Größe(20,10,0,0,False)"});
    a.optionen.ueberschreiben = true;
    Rekorder k2;
    const StapelErgebnis e2 = stapelLauf(k2, a);
    EXPECT_TRUE(e2.geschrieben.isEmpty());
    for (const QString &n : namen)
        EXPECT_EQ(hash(ordner + n), vorher[n]) << qPrintable(n);
    EXPECT_EQ(k2.texte(), QStringList{QStringLiteral("Diese Dateien blieben unverändert, weil der Eintrag „Größe“ ihre "
                                                     "Farbtiefe von 16 Bit nicht erhalten kann:") + CR + namen.join(CR)});

    // Over the originals a turn keeps every sample at 16 bits exactly.
    a = auftrag(namen, {"Drehen(+90)"});
    a.optionen.ueberschreiben = true;
    Rekorder k3;
    EXPECT_EQ(stapelLauf(k3, a).geschrieben.size(), namen.size());
    EXPECT_TRUE(k3.meldungen.empty()) << qPrintable(k3.texte().join('|'));
    for (const Datei &d : dateien) {
        const std::vector<quint16> werte = tiefeWerte(ordner + d.name);
        const int n = deeppics::channels(d.layout);
        ASSERT_EQ(werte.size(), std::size_t(w * h * n)) << qPrintable(d.name);
        int falsch = 0;
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < h; ++x)
                for (int c = 0; c < n; ++c)
                    falsch += werte[std::size_t((y * h + x) * n + c)] != gedreht(d.layout, x, y, c);
        EXPECT_EQ(falsch, 0) << qPrintable(d.name);
    }
}

TEST_F(StapelLaufTest, ErgebnisDasSichNichtLesenLaesstErsetztNichts)
{
    legeAn("a.jpg", 40, 30);
    dibtest::savedPicture(ordner + "b.png", rgbaBild());
    legeAn("c.bmp", 40, 30);
    legeAn("d.jpg", 1600, 1200);
    ASSERT_GT(QFileInfo(ordner + "d.jpg").size(), 512 << 10);
    const QByteArray ha = hash(ordner + "a.jpg"), hb = hash(ordner + "b.png"), hc = hash(ordner + "c.bmp"),
                     hd = hash(ordner + "d.jpg");
    StapelAuftrag a = auftrag({"a.jpg", "b.png", "c.bmp", "d.jpg"}, {"Drehen(+90)"});
    a.optionen.ueberschreiben = true;
    // The JPEG cut at half; the large JPEG whole but one byte near its end changed; the PNG and
    // the BMP whole but with one pixel of another colour.
    a.vorPruefung = [](int datei, const QString &temp) {
        QByteArray b = testfiles::readFile(temp);
        if (datei == 0) {
            testfiles::writeFile(temp, b.left(b.size() / 2));
            return;
        }
        if (datei == 3) {
            b[b.size() - 100] = char(b[b.size() - 100] ^ 0x10);
            testfiles::writeFile(temp, b);
            return;
        }
        cDIBSection d, alpha;
        refusal::Refusal fehler;
        ASSERT_TRUE(ladeBildFuerHintergrund(d, temp, &fehler)) << qPrintable(fehler.text());
        d.pixel(3, 2)[1] ^= 0x40;
        Beiwerk leer;
        QByteArray anders;
        ASSERT_TRUE(kodiereBild(d, temp, 90, leer, anders));
        testfiles::writeFile(temp, anders);
    };
    Rekorder k;
    const StapelErgebnis e = stapelLauf(k, a);
    EXPECT_TRUE(e.geschrieben.isEmpty());
    EXPECT_EQ(hash(ordner + "a.jpg"), ha);
    EXPECT_EQ(hash(ordner + "b.png"), hb);
    EXPECT_EQ(hash(ordner + "c.bmp"), hc);
    EXPECT_EQ(hash(ordner + "d.jpg"), hd);
    const QString grund = CR + QStringLiteral("Die neue Datei ließ sich nicht fehlerfrei wieder lesen; das Bild bleibt, wie es war.");
    EXPECT_EQ(k.texte(), (QStringList{"Fehler beim Schreiben der Datei " + ordner + "a.jpg" + grund,
                                     "Fehler beim Schreiben der Datei " + ordner + "b.png" + grund,
                                     "Speichern des Bildes:" + ordner + "c.bmp Gescheitert" + grund,
                                     "Fehler beim Schreiben der Datei " + ordner + "d.jpg" + grund}));
    EXPECT_EQ(inhalt(), (QStringList{"a.jpg", "b.png", "c.bmp", "d.jpg"}));
}

// A result whose read-back was refused for a reason of the moment (the decoder ended, took too
// long, memory ran short) is not called a broken file: the message says the check could not be
// made now, and why; refused for its bytes, the new file is one that does not read. The picture
// stays as it was either way.
TEST_F(StapelLaufTest, RuecklesenDasGeradeScheitertSagtWarum)
{
    legeAn("a.jpg", 40, 30);
    dibtest::savedPicture(ordner + "b.png", rgbaBild());
    legeAn("c.bmp", 40, 30);
    const QByteArray ha = hash(ordner + "a.jpg"), hb = hash(ordner + "b.png"), hc = hash(ordner + "c.bmp");
    const struct {
        refusal::Kind art;
        bool augenblick;
    } faelle[] = {{refusal::Kind::TookTooLong, true},
                  {refusal::Kind::DecoderEnded, true},
                  {refusal::Kind::NotEnoughMemory, true},
                  {refusal::Kind::Damaged, false}};
    for (const auto &f : faelle) {
        const refusal::Refusal abgelehnt{f.art, QStringLiteral("[Test] beim Zurücklesen")};
        SCOPED_TRACE(abgelehnt.text().toStdString());
        // The decode right after the hook (one file at a time: its read-back) is refused.
        std::atomic<bool> scharf{false};
        decodinghelper::setDecodeBytesFaultSeam([&](refusal::Refusal &r) {
            if (!scharf.exchange(false))
                return false;
            r = abgelehnt;
            return true;
        });
        StapelAuftrag a = auftrag({"a.jpg", "b.png", "c.bmp"}, {"Kontrast(20)"});
        a.optionen.ueberschreiben = true;
        a.gleichzeitig = 1;
        a.vorPruefung = [&](int, const QString &) { scharf = true; };
        Rekorder k;
        const StapelErgebnis e = stapelLauf(k, a);
        decodinghelper::setDecodeBytesFaultSeam({});
        EXPECT_TRUE(e.geschrieben.isEmpty());
        const QString grund =
            CR + (f.augenblick ? QStringLiteral("Die neue Datei ließ sich gerade nicht zur Prüfung wieder lesen; das Bild "
                                                "bleibt, wie es war.") + CR + abgelehnt.text()
                               : QStringLiteral("Die neue Datei ließ sich nicht fehlerfrei wieder lesen; das Bild bleibt, wie "
                                                "es war."));
        EXPECT_EQ(k.texte().join("\n").toStdString(),
                  QStringList({"Fehler beim Schreiben der Datei " + ordner + "a.jpg" + grund,
                               "Fehler beim Schreiben der Datei " + ordner + "b.png" + grund,
                               "Speichern des Bildes:" + ordner + "c.bmp Gescheitert" + grund})
                      .join("\n")
                      .toStdString());
        EXPECT_EQ(hash(ordner + "a.jpg"), ha);
        EXPECT_EQ(hash(ordner + "b.png"), hb);
        EXPECT_EQ(hash(ordner + "c.bmp"), hc);
        EXPECT_EQ(inhalt(), (QStringList{"a.jpg", "b.png", "c.bmp"}));
    }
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

// Small files that declare large pictures, judged as every loader judges them: the PNG whose
// picture data cannot hold its rows is named unreadable and left as it is; the TIFF whose first
// page is cut is read as its good second page: over itself it stays as it is (only one of its
// pictures would be written), as a new file it is that page turned.
TEST_F(StapelLaufTest, KleineDateienGrosserBilderWieJederLeser)
{
    testfiles::writeFile(ordner + "kurz.png", largefromsmall::pngPictureDataTooShort());
    testfiles::writeFile(ordner + "seiten.tif", largefromsmall::tiffFirstPageCut());
    const QByteArray png = hash(ordner + "kurz.png"), tif = hash(ordner + "seiten.tif");
    StapelAuftrag a = auftrag({"kurz.png", "seiten.tif"}, {"Drehen(+90)"});
    a.optionen.ueberschreiben = true;
    Rekorder k;
    const StapelErgebnis e = stapelLauf(k, a);
    EXPECT_EQ(hash(ordner + "kurz.png"), png);
    EXPECT_EQ(hash(ordner + "seiten.tif"), tif);
    EXPECT_TRUE(e.geschrieben.isEmpty());
    EXPECT_EQ(e.unveraendert, QStringList{ordner + "seiten.tif"});
    const QString kurz = "kurz.png: "
                         + refusal::tooLargeForItsBytes(QStringLiteral("[PNG] The coded data cannot hold 9000 x 9000 pixels"));
    EXPECT_EQ(k.texte(), (QStringList{"Diese Dateien konnten nicht gelesen werden:" + CR + kurz,
                                      "Diese Dateien blieben unverändert, weil sie mehrere Bilder enthalten, von denen "
                                      "nur das erste geschrieben würde:" + CR + "seiten.tif"}));

    a.optionen.ueberschreiben = false;
    a.optionen.dateityp = QStringLiteral("*.bmp Windows Bitmap");
    Rekorder k2;
    const StapelErgebnis e2 = stapelLauf(k2, a);
    ASSERT_EQ(e2.geschrieben, QStringList{ordner + "seiten.bmp"});
    cDIBSection gedreht;
    ASSERT_TRUE(ladeBildInDib(gedreht, ordner + "seiten.bmp"));
    const dibtest::Bgr erste{largefromsmall::kFirstColour[0], largefromsmall::kFirstColour[1],
                             largefromsmall::kFirstColour[2]};
    EXPECT_SAME_PICTURE(gedreht, dibtest::filled(200, 320, erste));
    EXPECT_EQ(k2.texte(), QStringList{"Diese Dateien konnten nicht gelesen werden:" + CR + kurz});
    EXPECT_EQ(hash(ordner + "kurz.png"), png);
    EXPECT_EQ(hash(ordner + "seiten.tif"), tif);
}

// A JPEG of more scans than the decoder reads is a file the run could not read, named with that
// reason, whether its list is a turn alone (moved block by block) or moves pixels otherwise; it
// is judged once, by its bytes, and never handed to the loader to be decoded again.
TEST_F(StapelLaufTest, ZuVieleScansWerdenEinmalGeprueftUndGenannt)
{
    const QByteArray jpeg = manyscans::progressiveGrey(kJpegMostScans + 1, 48, 32);
    for (const QString &eintrag : {QStringLiteral("Drehen(+90)"), QStringLiteral("Emboss")}) {
        SCOPED_TRACE(eintrag.toStdString());
        schreibe(ordner + "scans.jpg", jpeg);
        dekodierfehler::Ausfall zaehler;
        StapelAuftrag a = auftrag({"scans.jpg"}, {eintrag});
        a.optionen.ueberschreiben = true;
        Rekorder k;
        const StapelErgebnis e = stapelLauf(k, a);
        EXPECT_EQ(e.unlesbar, QStringList{ordner + "scans.jpg"});
        EXPECT_TRUE(e.geschrieben.isEmpty());
        EXPECT_EQ(zaehler.gelesen(ordner + "scans.jpg"), 0);
        ASSERT_EQ(k.meldungen.size(), 1u);
        EXPECT_TRUE(k.meldungen[0].text.contains(refusal::tooManyScans(QString()))) << qPrintable(k.meldungen[0].text);
        EXPECT_EQ(testfiles::readFile(ordner + "scans.jpg"), jpeg);
    }
}
