// Reading a page file: the program's read of its bytes (recordfile::readAll, the one reader of
// every page, album, template, options, search database and undo file) against reading the same
// bytes with plain system calls, sized by the file as a reader that knows the size reads them;
// the whole page read (the bytes decoded into the page record, leseSeitenDatei) is printed
// beside them. The page is one of the generated album the HTML album benchmarks export.
//
// The reads run in turn, round after round, so that whatever slows the machine for a while falls
// on all alike; the goal is held on the median of the rounds' ratios of this thread's processor
// time: the program's read at most twice the plain one.
//
//   mm_bench_page_read [reads a round]    (2,000 unless told; 15 rounds after one not counted)

#include "../tests/htmlexport/generated_album.h"
#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_group.h"
#include "plain_reads.h"

#include "album/album_files.h"
#include "base/globals.h"
#include "picture/decoding_helper.h"
#include "platform/app_paths.h"
#include "platform/record_io.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// This thread's processor time for one of n reads, in microseconds.
template <class Lies>
double mikrosekundenJe(int n, Lies lies)
{
    const qint64 start = benchclock::threadCpuNs();
    for (int i = 0; i < n; ++i) {
        if (!lies()) {
            std::fprintf(stderr, "a read failed\n");
            std::exit(1);
        }
    }
    return double(benchclock::threadCpuNs() - start) / 1e3 / n;
}

} // namespace

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends); their
    // processor time and memory count as the program's.
    benchgroup::startDecodingHelpersCounted();
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    // The album's defaults come from the standard template the program folder is seeded with.
    qputenv("MIRVOMIRVO_HOME", QFile::encodeName(tmp.filePath(QStringLiteral("programm"))));
    AppPfad = apppaths::programFolder();
    apppaths::seedProgramFolder();
    const QString ordner = tmp.filePath(QStringLiteral("album")) + QLatin1Char('/');
    if (!generiertesalbum::erzeuge(QStringLiteral("Bench"), {QStringLiteral("Seite 1")}, ordner, true)) {
        std::fprintf(stderr, "the page could not be made\n");
        return 1;
    }
    const QString seite = ordner + QStringLiteral("Seite 1.apg");
    const QByteArray pfad = QFile::encodeName(seite);

    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    constexpr int kRunden = 15;
    std::vector<double> programm, roh, ganz, verhaeltnis;
    QByteArray bytes;
    for (int r = 0; r <= kRunden; ++r) { // round 0 fills the caches and is not counted
        const double p = mikrosekundenJe(n, [&] { return recordfile::readAll(seite, bytes); });
        const double b = mikrosekundenJe(n, [&] { return plainreads::liesSoGross(pfad, bytes); });
        const double s = mikrosekundenJe(n, [&] {
            SeiteTyp gelesen;
            bool alt = false;
            return leseSeitenDatei(seite, gelesen, alt).ok();
        });
        if (r == 0)
            continue;
        programm.push_back(p);
        roh.push_back(b);
        ganz.push_back(s);
        verhaeltnis.push_back(p / std::max(1e-9, b));
    }

    using benchclock::median;
    std::printf("page file of %lld bytes, %d reads a round, %d rounds, processor time a read (medians):\n",
                qlonglong(QFileInfo(seite).size()), n, kRunden);
    std::printf("  the program's read of its bytes  %8.2f us\n", median(programm));
    std::printf("  plain read sized by the file     %8.2f us\n", median(roh));
    std::printf("  the whole page read (decoded)    %8.2f us\n", median(ganz));
    std::printf("program's read / plain read: %.2f (median of the rounds' ratios)\n", median(verhaeltnis));
    benchgoal::atMost("page file read / plain read of its bytes (processor time)", median(verhaeltnis), 2.0);
    return benchgoal::goalReport();
}
