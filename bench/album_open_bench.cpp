// Opening an album of many pages whose pictures are all checked: an album of 300 pages with four
// photographs each (1,200 files of 6000 x 4000), each page a file of its own, opened as the
// program opens it (albumOeffnen: every page file read for its pictures, each picture looked for
// and judged by its header, none decoded, the first page put into its slot) against the plain
// reads of the same bytes that check needs at the least: each page file read whole, and the
// first 64 KiB of each picture.
//
// The two run in turn, round after round, so that whatever slows the machine for a while falls on
// both alike; the goal is held on the median of the rounds' processor time of this thread: the
// whole open under half a second, the ratio to the plain reads printed beside it.
//
//   mm_bench_album_open [pages]    (300 unless told; 7 rounds after one not counted)

#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_group.h"
#include "photo_folder.h"
#include "plain_reads.h"

#include "album/album_files.h"
#include "album/album_model.h"
#include "album/album_open.h"
#include "album/album_new.h"
#include "base/globals.h"
#include "base/message.h"
#include "platform/app_paths.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kBilderJeSeite = 4;

} // namespace

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (none is expected here), counted as the
    // benchmark's own should one be made.
    benchgroup::startDecodingHelpersCounted();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    qputenv("MIRVOMIRVO_HOME", QFile::encodeName(tmp.filePath(QStringLiteral("programm"))));
    AppPfad = apppaths::programFolder();
    apppaths::seedProgramFolder();
    LadeStandards();
    int meldungen = 0;
    setzeMeldungsHandler([&meldungen](const QString &text, int, const QString &) {
        ++meldungen;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return 0;
    });

    const int seiten = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const QString ordner = tmp.filePath(QStringLiteral("album")) + QLatin1Char('/');
    const QString fotos = tmp.filePath(QStringLiteral("fotos"));
    std::printf("writing %d photographs (12 different ones, the rest linked to them) ...\n", seiten * kBilderJeSeite);
    if (benchfotos::macheOrdner(fotos, seiten * kBilderJeSeite, 12) != 0)
        return 1;
    const QStringList namen = benchfotos::jpegsIn(fotos);

    // The album: each page a file of its own with its four photographs.
    AlbumNeu();
    std::vector<QByteArray> seitendateien, bilddateien;
    for (int p = 1; p <= seiten; ++p) {
        const int s = p == 1 ? Album.Seiten[1].Fensterindex : NeueSeite(QStringLiteral("Seite%1").arg(p), false);
        if (s <= 0)
            return 1;
        SeiteTyp &seite = Seitendaten[s];
        seite.Bilder.redim(0, kBilderJeSeite);
        for (int b = 1; b <= kBilderJeSeite; ++b) {
            const QString datei = fotos + QLatin1Char('/') + namen.at((p - 1) * kBilderJeSeite + b - 1);
            seite.Bilder[b].Datei = datei;
            seite.Bilder[b].Width = 400;
            seite.Bilder[b].Height = 300;
            bilddateien.push_back(QFile::encodeName(datei));
        }
        Seiteneintrag &e = Album.Seiten[p];
        e.Verzeichnis = ordner;
        e.Datei = e.Name + QStringLiteral(".apg");
        QDir().mkpath(ordner);
        if (!SpeicherDatei(ordner + e.Datei, s))
            return 1;
        seitendateien.push_back(QFile::encodeName(ordner + e.Datei));
    }
    const QString albumdatei = ordner + QStringLiteral("Bench.apr");
    if (!SpeicherDatei(albumdatei, 0))
        return 1;

    constexpr int kRunden = 7;
    std::vector<double> oeffnen, lesen, verhaeltnis;
    QByteArray puffer;
    for (int r = 0; r <= kRunden; ++r) { // round 0 fills the caches and is not counted
        Album.Geaendert = 0;
        for (int s = 1; s <= slotAnzahl(); ++s)
            SeitenStatusListe[s].Geaendert = 0;
        qint64 start = benchclock::threadCpuNs();
        if (!albumOeffnen(albumdatei))
            return 1;
        const double o = double(benchclock::threadCpuNs() - start) / 1e6;
        start = benchclock::threadCpuNs();
        for (const QByteArray &d : seitendateien)
            if (!plainreads::liesSoGross(d, puffer))
                return 1;
        for (const QByteArray &d : bilddateien)
            if (!plainreads::liesAnfang(d, puffer, 65536))
                return 1;
        const double l = double(benchclock::threadCpuNs() - start) / 1e6;
        if (r == 0)
            continue;
        oeffnen.push_back(o);
        lesen.push_back(l);
        verhaeltnis.push_back(o / std::max(1e-9, l));
    }
    if (meldungen != 0) {
        std::fprintf(stderr, "the open showed %d messages\n", meldungen);
        return 1;
    }

    using benchclock::median;
    std::printf("album of %d pages with %d photographs, %d rounds, processor time (medians):\n", seiten,
                seiten * kBilderJeSeite, kRunden);
    std::printf("  the album opened, every picture checked  %8.1f ms\n", median(oeffnen));
    std::printf("  plain reads: page files, 64 KiB a photo   %8.1f ms\n", median(lesen));
    std::printf("open / plain reads: %.2f (median of the rounds' ratios)\n", median(verhaeltnis));
    benchgoal::atMost("album open, every picture checked (processor time)", median(oeffnen), 500.0, "ms");
    return benchgoal::goalReport();
}
