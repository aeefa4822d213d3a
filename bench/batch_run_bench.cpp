// The batch run over a folder of large photographs, as whole runs to be timed from outside
// (next to ImageMagick's mogrify on the same files):
//
//   mm_bench_batch_run make <folder> [count=100] [distinct=10]
//       count JPEGs of 6000 x 4000 (gradients with fine noise, quality 90); to spare the disk,
//       `distinct` pictures are hard-linked under the count names.
//   mm_bench_batch_run run <folder> <output folder> [files at once=0: chosen by the run] [over]
//       empties the output folder, then runs Drehen(+90), Spiegeln(1),
//       Größe(100,100,50,50,True), SW-Photo over every JPEG of the folder into new JPEG files
//       of quality 80, with a 5 ms heartbeat timer on the calling thread; prints files/s, the
//       longest gap between heartbeats (wall clock and the calling thread's processor time; the
//       goal, no stall over 50 ms, is checked on the latter), the processor time and the peak
//       memory of the run with its decoding helpers (bench_group.h). With "over"
//       the JPEGs are first copied into the output folder (not timed) and the run writes over
//       the copies ("Überschreiben"): each result is read back before it replaces its file.
//   mm_bench_batch_run check <output folder> <count>
//       whether the folder holds count JPEGs of 2000 x 3000 (also for mogrify's output).

#include "batchtools/core/batch_run.h"
#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_group.h"
#include "photo_folder.h"
#include "picture/decoding_helper.h"
#include "picture/dib_section.h"
#include "picture/image_info.h"
#include "picture/jpeg_codec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>

#include <sys/resource.h>

namespace {

using benchfotos::jpegsIn;

// The run as the browser's window thread sees it, with a heartbeat measuring its stalls.
struct Kontext : StapelKontext {
    benchclock::Herzschlag herz{5};
    void zeigeStatus(const QString &) override {}
    void setzeFortschritt(int) override {}
    void laufBeginnt() override { herz.start(); }
    bool abbruchAngefordert() const override { return false; }
    void loescheAbbruch() override {}
    void pumpe() override { QCoreApplication::processEvents(); }
    int meldung(const QString &text, int, const QString &) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return 0;
    }
};

int check(const QString &ordner, int anzahl)
{
    const QStringList namen = jpegsIn(ordner);
    int gut = 0;
    for (const QString &n : namen) {
        CImageInfo info;
        info.ReadImageInfo(ordner + QLatin1Char('/') + n);
        if (info.Width() == 2000 && info.Height() == 3000)
            ++gut;
    }
    std::printf("%d of %d files are JPEGs of 2000 x 3000 (%d expected)\n", gut, int(namen.size()), anzahl);
    return gut == anzahl && namen.size() == anzahl ? 0 : 1;
}

int run(const QString &ordner, const QString &aus, int gleichzeitig, bool ueber)
{
    QDir(aus).removeRecursively();
    QDir().mkpath(aus);
    StapelAuftrag a;
    for (const QString &n : jpegsIn(ordner)) {
        if (!ueber) {
            a.dateien << ordner + QLatin1Char('/') + n;
            continue;
        }
        const QString kopie = aus + QLatin1Char('/') + n;
        if (!QFile::copy(ordner + QLatin1Char('/') + n, kopie)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(n));
            return 1;
        }
        a.dateien << kopie;
    }
    a.optionen.ueberschreiben = ueber;
    a.eintraege = {QStringLiteral("Drehen(+90)"), QStringLiteral("Spiegeln(1)"),
                   QStringLiteral("Größe(100,100,50,50,True)"), QStringLiteral("SW-Photo")};
    a.optionen.verzeichnis = aus;
    a.optionen.jpgKompression = QStringLiteral("80");
    a.gleichzeitig = gleichzeitig;
    benchgroup::printCountedHow();
    benchgroup::resetPeak();
    const qint64 cpu0 = benchgroup::processorNs();
    Kontext k;
    QElapsedTimer t;
    t.start();
    const StapelErgebnis e = stapelLauf(k, a);
    const double s = t.elapsed() / 1000.0;
    k.herz.stop();
    const double cpu = double(benchgroup::processorNs() - cpu0) / 1e9;
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%d files in %.2f s: %.2f files/s, %.1f s processor with the decoding helpers; longest stall of the "
                "calling thread %.1f ms wall, %.1f ms processor (in it the thread waited %ld times, was put aside %ld "
                "times and touched %ld fresh pages, the helpers took %.1f ms processor); peak memory with the helpers "
                "%.0f MiB, page cache of the files included (at the end %.0f MiB of it); the program's own %ld MiB\n",
                int(e.geschrieben.size()), s, e.geschrieben.size() / s, cpu, k.herz.lueckeMs(), k.herz.lueckeCpuMs(),
                k.herz.wechselInLuecke().freiwillig, k.herz.wechselInLuecke().verdraengt,
                k.herz.wechselInLuecke().seitenfehler, k.herz.helferInLueckeMs(), benchgroup::peakMb(),
                benchgroup::fileCacheMb(), ru.ru_maxrss / 1024);
    // By the calling thread's processor time: the wall clock of a busy machine also counts the
    // time other programs (and the run's own working threads) had the processor.
    benchgoal::atMost("longest stall of the calling thread cpu ms", k.herz.lueckeCpuMs(), 50, "ms");
    benchgoal::atLeast("files written", double(e.geschrieben.size()), double(a.dateien.size()));
    return benchgoal::goalReport();
}

} // namespace

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends); their
    // processor time and memory count as the program's.
    benchgroup::startDecodingHelpersCounted();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("make"))
        return benchfotos::macheOrdner(args[2], args.size() > 3 ? args[3].toInt() : 100, args.size() > 4 ? args[4].toInt() : 10);
    if (args.size() >= 4 && args[1] == QLatin1String("run"))
        return run(args[2], args[3], args.size() > 4 ? args[4].toInt() : 0,
                   args.size() > 5 && args[5] == QLatin1String("over"));
    if (args.size() >= 4 && args[1] == QLatin1String("check"))
        return check(args[2], args[3].toInt());
    std::fprintf(stderr, "usage: %s make <folder> [count] [distinct] | run <folder> <out> [files at once] [over] | check <out> <count>\n",
                 argv[0]);
    return 2;
}
