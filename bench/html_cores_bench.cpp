// The HTML album run (without its window) over an album of 60 pages, each showing a different
// photograph of 4000 x 3000 pixels at 640 x 480 (a prepared copy each, the decode of the whole
// photograph the bulk of the work): the run with its pictures decoded ahead on as many workers as
// the process has processors (as the thumbnails), against the same run doing every picture
// itself on its one thread. Goal: the run on six processors in at most a third of the one-thread
// run's wall time (medians). Start it pinned to six processors:
//
//   taskset -c 2-7 mm_bench_html_cores [rounds] [workers]    (5 rounds unless told; as many
//                                                            workers as the program chooses)
//
// The program chooses how many pictures it decodes at once from the processors, its control
// group's processor quota and the memory left to it (picpar::decodersAtOnce): started in a group
// of 160 MB, or under a quota, it chooses fewer, and what a worker is refused for the memory or
// time the others took is read again alone; workers given forces a number. Either way every
// picture is written, and the same files as by one thread.
//
// Where other sessions keep the machine busy, the kernel shares the processor between sessions
// before threads (autogroups): six workers then get what one busy session gets. A session of its
// own (setsid) whose autogroup weighs about what six sessions weigh measures what six processors
// give (bench/README.md says how).
//
// The two runs alternate round after round, each into a fresh folder, so that what slows the
// machine for a while falls on both. Printed beside the wall times: processor time and the peak
// memory of the program with its decoding helpers (bench_group.h), how many pictures the workers
// decoded for the pages, and the load average. The folders of the first round's two runs are
// compared file by file. Exits with 1 when the goal is missed or the outputs differ, with 2 when
// a run showed a message.

#include "../tests/htmlexport/generated_album.h"
#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_group.h"

#include "album/page_open.h"
#include "base/globals.h"
#include "base/message.h"
#include "htmlexport/html_generator_run.h"
#include "htmlexport/mail_archive.h"
#include "htmlexport/page_html.h"
#include "htmlexport/search_database.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_parallel.h"
#include "platform/app_paths.h"
#include "platform/group_limits.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kSeiten = 60;
constexpr int kBreite = 4000;
constexpr int kHoehe = 3000;

QString g_tmp;
int g_meldungen = 0;

QString last()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

// Photograph n: smooth colour fields that differ from photograph to photograph, with noise, so that
// it neither compresses to nothing nor decodes faster than a real one (about 3 MB at quality 90).
bool foto(const QString &pfad, int n)
{
    cDIBSection d;
    if (!d.Create(kBreite, kHoehe))
        return false;
    quint32 zufall = 0x9E3779B9u * quint32(n + 1);
    for (int y = 0; y < kHoehe; ++y) {
        uchar *p = d.pixel(0, y);
        for (int x = 0; x < kBreite; ++x, p += 3) {
            zufall = zufall * 1664525u + 1013904223u;
            const int rauschen = int(zufall >> 28);
            p[0] = uchar(std::min(255, ((x * 255 / kBreite + n * 37) & 255) + rauschen));
            p[1] = uchar(std::min(255, ((y * 255 / kHoehe + n * 11) & 255) + rauschen));
            p[2] = uchar(std::min(255, (((x + y) / 24 + n * 5) & 255) + rauschen));
        }
    }
    return SaveJpeg(d, pfad, 90);
}

// The album: pages without background or buttons, each with its own photograph.
bool baueAlbum(const QString &albumOrdner, const QStringList &fotos)
{
    QStringList namen;
    for (int i = 1; i <= kSeiten; ++i)
        namen << QStringLiteral("Seite %1").arg(i);
    LadeStandards();
    Album.Seitenvorlage.Hintergrund.clear();
    Album.Seitenvorlage.Navigation = NavigationTyp{};
    if (!generiertesalbum::erzeuge(QStringLiteral("Bench"), namen, albumOrdner, false))
        return false;
    for (int i = 1; i <= kSeiten; ++i) {
        QString pfad;
        SeiteOeffnen(i, pfad, true);
        const int s = Album.Seiten[i].Fensterindex;
        if (s == 0)
            return false;
        SeiteTyp &p = Seitendaten[s];
        p.Hintergrund.clear();
        p.Navigation = NavigationTyp{};
        p.Bilder.redim(0, 1);
        BildTyp &b = p.Bilder[1];
        b.Datei = fotos.at(i - 1);
        b.Left = 300;
        b.Top = 120;
        b.Width = 640;
        b.Height = 480;
        b.OriginalBreite = kBreite;
        b.OriginalHoehe = kHoehe;
        p.Ebenen.redimPreserve(p.Ebenen.ubound() + 1);
        b.Ebene = p.Ebenen.ubound();
        p.Ebenen[b.Ebene].Art = QStringLiteral("bild");
        p.Ebenen[b.Ebene].Index = 1;
        if (!SpeicherDatei(albumOrdner + Album.Seiten[i].Name + QStringLiteral(".apg"), s))
            return false;
        seitenfensterEntladen(s);
        Seitendaten[s] = SeiteTyp{};
    }
    Album.HTMLverkleinern = -1;
    Album.Geaendert = 0;
    return true;
}

struct Messung {
    benchclock::Zeit zeit;
    double spitzeMb = -1;
    int voraus = 0;
};

// One export into the folder aus (made afresh) with the given workers (1: none); false when it
// did not start or did not write every page.
bool exportiere(const QString &aus, int arbeiter, Messung &m)
{
    QDir(aus).removeRecursively();
    QDir().mkpath(aus);
    benchgroup::resetPeak();
    benchclock::Uhr uhr;
    uhr.start();
    bool begonnen = false;
    {
        HtmlGeneratorLauf lauf(false);
        lauf.setzeArbeiter(arbeiter);
        begonnen = lauf.beginne(aus) == HtmlGeneratorLauf::Beginn::Laeuft;
        if (begonnen) {
            while (!lauf.fertig())
                lauf.naechsterSchritt();
            lauf.beende();
        }
        m.voraus = lauf.vorausGemacht();
    }
    m.zeit = uhr.lies();
    m.spitzeMb = benchgroup::peakMb();
    const QStringList kopien = QDir(aus).entryList({QStringLiteral("MMThumb*")}, QDir::Files);
    if (begonnen && kopien.size() < kSeiten)
        std::fprintf(stderr, "the run wrote %lld copies of %d\n", qlonglong(kopien.size()), kSeiten);
    return begonnen && kopien.size() >= kSeiten;
}

// True when both folders hold the same files with the same bytes.
bool gleicheOrdner(const QString &a, const QString &b)
{
    QStringList namen;
    for (QDirIterator it(a, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        namen << QDir(a).relativeFilePath(it.next());
    QStringList andere;
    for (QDirIterator it(b, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        andere << QDir(b).relativeFilePath(it.next());
    namen.sort();
    andere.sort();
    if (namen != andere)
        return false;
    for (const QString &n : namen) {
        QFile fa(a + n), fb(b + n);
        if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.readAll() != fb.readAll()) {
            std::fprintf(stderr, "%s differs\n", qPrintable(n));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    benchgroup::startDecodingHelpersCounted();
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    g_tmp = tmp.path();
    qputenv("MIRVOMIRVO_HOME", (g_tmp + QStringLiteral("/programm")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    AppPfad = apppaths::programFolder();
    apppaths::seedProgramFolder();
    setzeMeldungsHandler([](const QString &text, int, const QString &) {
        if (g_meldungen++ < 3)
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return 0;
    });
    installiereSeitenHtmlSchreiber();
    installiereSuchdateiErzeuger();
    installiereHtmlMailSchritt();

    const int prozessoren = picpar::processorsOfProcess();
    std::printf("processors of the process: %d%s; load at the start %s\n", prozessoren,
                prozessoren == 6 ? "" : " (the goal is set for six: start it under taskset -c with six)",
                qPrintable(last()));
    const GroupLimits gruppe = readGroupLimits();
    const int gewuenscht = argc > 2 ? std::max(0, std::atoi(argv[2])) : 0;
    const int kerne = gewuenscht > 0 ? gewuenscht : picpar::decodersAtOnce();
    std::printf("its control group: %s memory left, %s processors' quota; workers: %d (%s)\n",
                gruppe.memoryLeft >= 0 ? qPrintable(QStringLiteral("%1 MB").arg(gruppe.memoryLeft >> 20)) : "no limit of",
                gruppe.processors > 0 ? qPrintable(QString::number(gruppe.processors, 'f', 2)) : "no", kerne,
                gewuenscht > 0 ? "as told" : "the program's choice");
    const QString fotoOrdner = g_tmp + QStringLiteral("/fotos/");
    QDir().mkpath(fotoOrdner);
    QStringList fotos;
    for (int n = 0; n < kSeiten; ++n) {
        fotos << fotoOrdner + QStringLiteral("foto%1.jpg").arg(n);
        if (!foto(fotos.back(), n)) {
            std::fprintf(stderr, "photograph %d could not be made\n", n);
            return 1;
        }
    }
    if (!baueAlbum(g_tmp + QStringLiteral("/album/"), fotos)) {
        std::fprintf(stderr, "the album could not be made\n");
        return 1;
    }

    const int runden = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    benchgroup::printCountedHow();
    std::vector<double> einWand, einCpu, alleWand, alleCpu, einSpitze, alleSpitze;
    const QString ausEin = g_tmp + QStringLiteral("/aus1/");
    const QString ausAlle = g_tmp + QStringLiteral("/aus/");
    bool gleich = true;
    for (int r = 0; r <= runden; ++r) { // round 0 fills the page cache and is not counted
        Messung ein, alle;
        if (!exportiere(ausEin, 1, ein) || !exportiere(ausAlle, gewuenscht, alle)) {
            std::fprintf(stderr, "a run did not write the album whole\n");
            return 1;
        }
        if (r == 0) {
            gleich = gleicheOrdner(ausEin, ausAlle);
            continue;
        }
        std::printf("round %d: one thread %7.1f ms wall, %7.1f ms processor, peak %6.1f MB; %d workers %7.1f ms wall, "
                    "%7.1f ms processor, peak %6.1f MB, %d pictures from the workers; load %s\n",
                    r, ein.zeit.ms, ein.zeit.cpuMs, ein.spitzeMb, kerne, alle.zeit.ms, alle.zeit.cpuMs, alle.spitzeMb,
                    alle.voraus, qPrintable(last()));
        einWand.push_back(ein.zeit.ms);
        einCpu.push_back(ein.zeit.cpuMs);
        einSpitze.push_back(ein.spitzeMb);
        alleWand.push_back(alle.zeit.ms);
        alleCpu.push_back(alle.zeit.cpuMs);
        alleSpitze.push_back(alle.spitzeMb);
    }
    if (g_meldungen > 0) {
        std::fprintf(stderr, "%d messages during the runs\n", g_meldungen);
        return 2;
    }
    using benchclock::median;
    std::printf("medians of %d rounds: one thread %.1f ms wall (%.1f ms processor, peak %.1f MB); %d workers %.1f ms "
                "wall (%.1f ms processor, peak %.1f MB)\n",
                runden, median(einWand), median(einCpu), median(einSpitze), kerne, median(alleWand), median(alleCpu),
                median(alleSpitze));
    std::printf("the first round's two folders: %s\n", gleich ? "the same files, byte for byte" : "DIFFERENT");
    std::printf("load at the end %s\n", qPrintable(last()));
    benchgoal::atMost("run with workers / run on one thread (medians, wall time)",
                      median(alleWand) / std::max(1e-9, median(einWand)), 1.0 / 3.0);
    if (!gleich)
        return 1;
    return benchgoal::goalReport();
}
