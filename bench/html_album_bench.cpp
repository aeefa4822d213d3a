// The HTML album run over a generated album of 200 pages (each with two texts, a link to the
// next page and a search box), through the progress window as the program shows it, on the
// offscreen platform. A heartbeat timer of 5 ms runs beside it: the longest gap between two
// beats is the longest time the event loop was held (goal: under 50 ms), the whole run's wall
// time the other figure (goal: under 10 s). Every page holds a picture element (one of ten
// photographs of 1024 x 768 shown at 320 x 240, whose resized copies the run writes); the pages have
// no background picture and no buttons. With "--bilder" they keep the template's background and
// buttons as well, which every page copies or finds beside it. With "--mail" the run is the mail
// variant, whose last step packs the album into its archive. The program exits non-zero when a
// goal is missed.
//
// After the run the files of the output folder are packed once more by our zip writer and by
// Debian's zip ("zip -9 -q -r", installed for the benchmark only), one after the other: the
// times (median of five turns each) and sizes of the two archives (goal: ours within 20 % of zip's).
//
//   mm_bench_html_album [--bilder] [--mail] [--seiten N]

#include "../tests/htmlexport/generated_album.h"
#include "bench_goal.h"
#include "bench_group.h"

#include "base/globals.h"
#include "base/message.h"
#include "htmlexport/mail_archive.h"
#include "htmlexport/page_html.h"
#include "htmlexport/search_database.h"
#include "picture/decoding_helper.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "platform/app_paths.h"
#include "platform/zip/zip_files.h"
#include "shell/html_generator_window.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The album of n pages the run writes, in the folder "album" of tmp: each page with one of ten
// photographs of 1024 x 768 (written into tmp) and, without bilder, no background picture and no
// buttons. False when it could not be made.
bool baueAlbum(const QString &tmp, int n, bool bilder)
{
    QStringList namen;
    for (int i = 1; i <= n; ++i)
        namen << QStringLiteral("Seite %1").arg(i);
    if (!bilder) {
        LadeStandards();
        Album.Seitenvorlage.Hintergrund.clear();
        Album.Seitenvorlage.Navigation = NavigationTyp{};
    }
    const QString albumOrdner = tmp + QStringLiteral("/album/");
    if (!generiertesalbum::erzeuge(QStringLiteral("Bench"), namen, albumOrdner, true))
        return false;
    if (!bilder) {
        // erzeuge starts from the defaults: the pages were made from the template; strip them.
        for (int i = 1; i <= n; ++i) {
            QString pfad;
            SeiteOeffnen(i, pfad, true);
            const int s = Album.Seiten[i].Fensterindex;
            Seitendaten[s].Hintergrund.clear();
            Seitendaten[s].Navigation = NavigationTyp{};
            SpeicherDatei(albumOrdner + Album.Seiten[i].Name + QStringLiteral(".apg"), s);
            seitenfensterEntladen(s);
            Seitendaten[s] = SeiteTyp{};
        }
    }
    // Ten photographs for the pictures of the pages.
    QStringList fotos;
    for (int f = 0; f < 10; ++f) {
        cDIBSection d;
        if (!d.Create(1024, 768))
            return false;
        for (int y = 0; y < 768; ++y) {
            uchar *p = d.pixel(0, y);
            for (int x = 0; x < 1024; ++x, p += 3) {
                p[0] = uchar((x / 4 + f * 25 + (x * y) % 7) & 0xff);
                p[1] = uchar((y / 3 + f * 40) & 0xff);
                p[2] = uchar(((x + y) / 8 + (x ^ y) % 5) & 0xff);
            }
        }
        fotos << tmp + QStringLiteral("/foto%1.jpg").arg(f);
        if (!SaveJpeg(d, fotos.back(), 85))
            return false;
    }
    for (int i = 1; i <= n; ++i) {
        QString pfad;
        SeiteOeffnen(i, pfad, true);
        const int s = Album.Seiten[i].Fensterindex;
        const int e = std::max(1, Seitendaten[s].Bilder.ubound() + 1);
        Seitendaten[s].Bilder.redimPreserve(e);
        BildTyp &b = Seitendaten[s].Bilder[e];
        b.Datei = fotos[(i - 1) % fotos.size()];
        b.Left = 300;
        b.Top = 120;
        b.Width = 320;
        b.Height = 240;
        b.OriginalBreite = 1024;
        b.OriginalHoehe = 768;
        SpeicherDatei(albumOrdner + Album.Seiten[i].Name + QStringLiteral(".apg"), s);
        seitenfensterEntladen(s);
        Seitendaten[s] = SeiteTyp{};
    }
    return true;
}

// The output folder's files packed by our zip writer and by zip, five turns each, alternating
// (the medians count): the ratio of the sizes of the two archives, none when one failed.
std::optional<double> vergleicheArchive(const QString &aus, const QString &tmp)
{
    auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    const QString ordner = aus + QLatin1Char('/');
    QStringList dateien;
    for (QDirIterator it(ordner, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString d = it.next();
        if (!d.endsWith(QLatin1String(".zip")))
            dateien << d;
    }
    dateien.sort();
    const QString unser = tmp + QStringLiteral("/unser.zip");
    const QString fremd = tmp + QStringLiteral("/zip.zip");
    QStringList relativ;
    for (const QString &d : dateien)
        relativ << d.mid(ordner.size());
    std::vector<qint64> zeitenUnser, zeitenZip;
    ZipErgebnis e;
    bool zipOk = true;
    QString zipFehler;
    for (int runde = 0; runde < 5; ++runde) {
        QFile::remove(fremd);
        QElapsedTimer z;
        z.start();
        e = ZipFiles(dateien, unser, ordner, QString(), 0);
        zeitenUnser.push_back(z.nsecsElapsed());
        QProcess zip;
        zip.setWorkingDirectory(ordner);
        z.restart();
        zip.start(QStringLiteral("zip"), QStringList{QStringLiteral("-9"), QStringLiteral("-q"), QStringLiteral("-r"), fremd} + relativ);
        zipOk = zipOk && zip.waitForFinished(600000) && zip.exitCode() == 0;
        zeitenZip.push_back(z.nsecsElapsed());
        if (!zipOk)
            zipFehler = QString::fromLocal8Bit(zip.readAllStandardError());
    }
    std::sort(zeitenUnser.begin(), zeitenUnser.end());
    std::sort(zeitenZip.begin(), zeitenZip.end());
    const qint64 tUnser = zeitenUnser[2];
    const qint64 tZip = zeitenZip[2];
    if (e.art != ZipErgebnis::Art::Geschrieben || !zipOk) {
        std::printf("archive comparison failed: ours %s, zip %s\n", qPrintable(e.fehler), zipOk ? "ok" : qPrintable(zipFehler));
        return std::nullopt;
    }
    const double gUnser = double(QFileInfo(unser).size()), gZip = double(QFileInfo(fremd).size());
    std::printf("archive of %lld files (median of 5): ours %.1f ms, %.0f bytes; zip -9 -q -r %.1f ms, %.0f bytes; time ratio %.2f, "
                "size ratio %.3f (goal: within 20 %%)\n",
                static_cast<long long>(dateien.size()), ms(tUnser), gUnser, ms(tZip), gZip, double(tUnser) / double(tZip),
                gUnser / gZip);
    return gUnser / gZip;
}

} // namespace

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends); their
    // processor time and memory count as the program's.
    benchgroup::startDecodingHelpersCounted();
    bool bilder = false;
    bool mail = false;
    int n = 200;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bilder") == 0)
            bilder = true;
        else if (std::strcmp(argv[i], "--mail") == 0)
            mail = true;
        else if (std::strcmp(argv[i], "--seiten") == 0 && i + 1 < argc)
            n = std::max(1, std::atoi(argv[++i]));
    }
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    qputenv("MIRVOMIRVO_HOME", (tmp.path() + QStringLiteral("/programm")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppPfad = apppaths::programFolder();
    apppaths::seedProgramFolder();
    // A search script of a realistic size for the search boxes.
    {
        QFile s(AppPfad + QStringLiteral("suchscr.js"));
        if (!s.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 0; i < 300; ++i)
            s.write("document.write('<body><p>Suche ' + i + '</p>');\r\n");
    }
    int meldungen = 0;
    setzeMeldungsHandler([&meldungen](const QString &text, int, const QString &) {
        if (meldungen++ < 3)
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return 0;
    });
    installiereSeitenHtmlSchreiber();
    installiereSuchdateiErzeuger();
    installiereHtmlMailSchritt();

    if (!baueAlbum(tmp.path(), n, bilder))
        return 1;
    const QString aus = tmp.path() + QStringLiteral("/aus");
    FrmHTMLGenerator::setzeOrdnerwahl([&aus](const QString &) { return aus; });

    QElapsedTimer uhr;
    qint64 letzterSchlag = -1;
    qint64 laengsteLuecke = 0;
    QTimer herz;
    herz.setInterval(5);
    QObject::connect(&herz, &QTimer::timeout, [&] {
        const qint64 jetzt = uhr.nsecsElapsed();
        if (letzterSchlag >= 0)
            laengsteLuecke = std::max(laengsteLuecke, jetzt - letzterSchlag);
        letzterSchlag = jetzt;
    });
    std::vector<qint64> schritte;
    qint64 vorigerSchritt = 0;

    Album.StandardMailOeffnen = 0;
    FrmHTMLGenerator fenster(mail);
    if (!fenster.Form_Load())
        return 1;
    QObject::connect(&fenster, &FrmHTMLGenerator::schrittGetan, [&](int) {
        const qint64 jetzt = uhr.nsecsElapsed();
        schritte.push_back(jetzt - vorigerSchritt);
        vorigerSchritt = jetzt;
    });
    uhr.start();
    herz.start();
    const int ergebnis = fenster.exec();
    const qint64 gesamt = uhr.nsecsElapsed();
    herz.stop();

    auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    std::printf("pages: %d, one picture element each, template's pictures: %s, run: %s, steps: %zu, completed: %s, messages: %d\n", n,
                bilder ? "yes" : "no", mail ? "mail" : "plain", schritte.size(),
                ergebnis == QDialog::Accepted ? "yes" : "no", meldungen);
    std::printf("whole run: %.1f ms (goal < 10000 ms)\n", ms(gesamt));
    if (schritte.size() == std::size_t(n) + 2) {
        std::vector<qint64> seiten(schritte.begin(), schritte.begin() + n);
        std::sort(seiten.begin(), seiten.end());
        std::printf("page step: median %.2f ms, longest %.2f ms; menu step: %.2f ms (files written with the event loop "
                    "served between them)\n",
                    ms(seiten[seiten.size() / 2]), ms(seiten.back()), ms(schritte[std::size_t(n)]));
    }
    std::printf("longest gap between heartbeats of 5 ms: %.2f ms (goal < 50 ms)\n", ms(laengsteLuecke));
    if (mail && schritte.size() == std::size_t(n) + 2)
        std::printf("mail step (archive written off the window thread): %.1f ms\n", ms(schritte.back()));

    const std::optional<double> groessen = vergleicheArchive(aus, tmp.path());
    if (!groessen)
        return 1;
    benchgoal::atMost("whole run ms", ms(gesamt), 10000, "ms");
    benchgoal::atMost("longest gap ms", ms(laengsteLuecke), 50, "ms");
    benchgoal::atMost("archive size ours / zip", *groessen, 1.2);
    benchgoal::atLeast("run completed", ergebnis == QDialog::Accepted ? 1 : 0, 1);
    return benchgoal::goalReport();
}
