// The panorama maker's stitching of six 3000 x 2000 JPEGs, flat, as whole runs:
//
//   mm_bench_panorama make <folder>
//       six overlapping cuts of the generated scene of the accuracy test, JPEG quality 95.
//   mm_bench_panorama stitch <folder> <result.jpg> [runs=3]
//       libjpeg-turbo's decode of the six files, then the stitching: import into work files,
//       the preview drawing with its overlap searches, the full-size drawing and its JPEG of
//       quality 95, drawn band by band as the program saves it; the median of the runs for each, every stage, the first run of the process
//       on its own, each by the wall clock and by the processor time of the program with its
//       decoding helpers, and the peak memory of a stitching run with its decoding helpers
//       (bench_group.h; the program's own peak resident memory beside).
//   mm_bench_panorama psnr <result.jpg>
//       the PSNR of a stitched result (ours or another tool's) against the scene it shows: each
//       band of 256 columns of the result is placed where it matches the scene best (a stitcher
//       may place each picture at rows of its own), and the whole result is compared with the
//       scene's regions there, leaving out black margins where no picture reaches.
//
// The work files lie in the program folder (MIRVOMIRVO_HOME). "stitch" exits non-zero when an
// overlap found is not the scene's or the stitching takes more than 2.5 times the decode: the
// median and the first run by the wall clock (pinned to one core, where the helpers' time is the
// wall's too), the median by the processor time of the program with its decoding helpers.

#include "pano_scene.h"

#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_group.h"
#include "bench_memory.h"
#include "libjpeg_decode.h"

#include "base/globals.h"
#include "panorama/core/pano_canvas.h"
#include "panorama/core/pano_composition.h"
#include "panorama/core/pano_import.h"
#include "panorama/core/pano_work_files.h"
#include "picture/decoding_helper.h"
#include "picture/jpeg_codec.h"
#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <vector>

namespace {

constexpr int kAnzahl = 6;

QStringList dateienIn(const QString &ordner)
{
    QStringList liste;
    for (int i = 0; i < kAnzahl; ++i)
        liste << ordner + QStringLiteral("/teil%1.jpg").arg(i);
    return liste;
}

int make(const QString &ordner)
{
    QDir().mkpath(ordner);
    const panoszene::Szene szene;
    for (const QString &pfad : dateienIn(ordner)) {
        const int i = int(dateienIn(ordner).indexOf(pfad));
        if (!SaveJpeg(szene.schnitt(i), pfad, 95)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(pfad));
            return 1;
        }
    }
    return 0;
}

// Peak resident memory of this process since the last reset, in MiB (VmHWM).
double eigeneSpitzeMiB()
{
    const long kib = benchmemory::statusKiB("VmHWM");
    return kib < 0 ? 0 : kib / 1024.0;
}

// Each stage by the wall clock and by the processor time of the program with its decoding helpers
// (seconds).
struct Stufe {
    double s = 0, cpu = 0;
};
struct Lauf {
    Stufe import, suche, voll, kodieren;
    double spitze = 0, eigeneSpitze = 0;
    double summe() const { return import.s + suche.s + voll.s + kodieren.s; }
    double cpuSumme() const { return import.cpu + suche.cpu + voll.cpu + kodieren.cpu; }
};

Stufe gelesen(const benchclock::Uhr &uhr)
{
    const benchclock::Zeit z = uhr.lies();
    return {z.ms / 1e3, z.cpuMs / 1e3};
}

bool stitch(const QStringList &liste, const QString &ziel, Lauf &lauf)
{
    benchmemory::setzeHochwasserZurueck();
    benchgroup::resetPeak();
    benchclock::Uhr uhr;
    uhr.start();
    PanoArbeitsdateien dateien;
    const PanoImport imp = ImportBilder(dateien, liste, {});
    lauf.import = gelesen(uhr);
    if (imp.fehler.gesetzt() || !imp.gleicheGroesse)
        return false;

    uhr.start();
    PanoZeichenAuftrag a;
    a.Modus = 0;
    a.pano360 = false;
    const PanoZeichnung vorschau = ZeichnePanorama(dateien, liste, imp.records, a, {});
    lauf.suche = gelesen(uhr);
    if (vorschau.fehler.gesetzt())
        return false;

    uhr.start();
    a.Modus = -1;
    a.inBaendern = true;
    PanoZeichnung voll = ZeichnePanorama(dateien, liste, vorschau.records, a, {});
    lauf.voll = gelesen(uhr);
    if (voll.fehler.gesetzt() || !voll.leinwand)
        return false;

    uhr.start();
    const bool ok = voll.leinwand->speichereJpeg(ziel, 95);
    lauf.kodieren = gelesen(uhr);
    lauf.spitze = benchgroup::peakMb();
    lauf.eigeneSpitze = eigeneSpitzeMiB();
    int falsch = 0;
    for (int i = 0; i + 1 < kAnzahl; ++i) {
        if (vorschau.records[i].BestZeile != panoszene::erwartetX(i, 10)
            || vorschau.records[i].Yvers != panoszene::erwartetY(i, 10)) {
            ++falsch;
            std::fprintf(stderr, "pair %d: X %d Y %d, expected %d %d\n", i, vorschau.records[i].BestZeile,
                         vorschau.records[i].Yvers, panoszene::erwartetX(i, 10), panoszene::erwartetY(i, 10));
        }
    }
    benchgoal::atMost("overlaps found wrong", falsch, 0);
    std::printf("  panorama %d x %d\n", voll.leinwand->Width(), voll.leinwand->Height());
    return ok;
}

// The middle run by the sum of its stages, by one clock or the other.
template <class Summe>
Lauf mittlerer(std::vector<Lauf> laeufe, Summe summe)
{
    std::sort(laeufe.begin(), laeufe.end(), [&](const Lauf &a, const Lauf &b) { return summe(a) < summe(b); });
    return laeufe[laeufe.size() / 2];
}

void zeigeStufen(const char *wie, double Stufe::*welche, const Lauf &l)
{
    std::printf("  %s: import %.3f s, preview with searches %.3f s, full size %.3f s, JPEG q95 %.3f s\n", wie,
                l.import.*welche, l.suche.*welche, l.voll.*welche, l.kodieren.*welche);
}

int stitchen(const QString &ordner, const QString &ziel, int laeufe)
{
    const QStringList liste = dateienIn(ordner);
    std::vector<double> decode, decodeCpu;
    for (int r = 0; r < laeufe + 1; ++r) { // the first run only fills the page cache
        benchclock::Uhr uhr;
        uhr.start();
        // Each file into a fresh buffer of its own, kept until all are done, as the import
        // holds its pictures.
        std::vector<cDIBSection> puffer(liste.size());
        for (qsizetype i = 0; i < liste.size(); ++i)
            if (!benchpic::libjpegDecode(liste[i], puffer[std::size_t(i)]))
                return 1;
        if (r > 0) {
            const Stufe z = gelesen(uhr);
            decode.push_back(z.s);
            decodeCpu.push_back(z.cpu);
        }
    }
    std::vector<Lauf> lauefe;
    for (int r = 0; r < laeufe; ++r) {
        Lauf l;
        if (!stitch(liste, ziel, l)) {
            std::fprintf(stderr, "stitching failed\n");
            return 1;
        }
        lauefe.push_back(l);
    }
    // The first run is the first in this process: every picture buffer is new memory (the
    // decode's first run, which only fills the page cache, is not counted); the later runs find
    // memory freed by the one before. Both count.
    const Lauf erster = lauefe.front();
    const Lauf m = mittlerer(lauefe, [](const Lauf &l) { return l.summe(); });
    const Lauf mc = mittlerer(lauefe, [](const Lauf &l) { return l.cpuSumme(); });
    const double d = benchclock::median(decode);
    const double dc = benchclock::median(decodeCpu);
    std::printf("libjpeg-turbo decode of the %d files: %.3f s, processor %.3f s\n", kAnzahl, d, dc);
    std::printf("stitching (median of %d): %.3f s = %.2f x the decode\n", laeufe, m.summe(), m.summe() / d);
    zeigeStufen("wall", &Stufe::s, m);
    std::printf("by processor time with the decoding helpers (median of %d): %.3f s = %.2f x the decode's\n", laeufe,
                mc.cpuSumme(), mc.cpuSumme() / dc);
    zeigeStufen("processor", &Stufe::cpu, mc);
    std::printf("first stitching run of the process: %.3f s = %.2f x the decode; processor %.3f s = %.2f x\n",
                erster.summe(), erster.summe() / d, erster.cpuSumme(), erster.cpuSumme() / dc);
    zeigeStufen("wall", &Stufe::s, erster);
    zeigeStufen("processor", &Stufe::cpu, erster);
    std::printf("  peak memory of a stitching run with its decoding helpers: %.0f MiB, page cache of its work files "
                "included (the program's own resident memory %.0f MiB)\n",
                m.spitze, m.eigeneSpitze);
    QFile last(QStringLiteral("/proc/loadavg"));
    if (last.open(QIODevice::ReadOnly))
        std::printf("load %s", last.readLine().constData());
    benchgroup::printCountedHow();
    benchgoal::atMost("stitching / libjpeg decode", m.summe() / d, 2.5);
    benchgoal::atMost("stitching / libjpeg decode, processor time", mc.cpuSumme() / dc, 2.5);
    benchgoal::atMost("first stitching run / libjpeg decode", erster.summe() / d, 2.5);
    return benchgoal::goalReport();
}

// Channel values up to this count as the black of a margin.
constexpr int kSchwarz = 8;

// The mean of the three channels' squared differences between the result and the scene with
// the result's left top at (x0, y0) of the scene (the scene repeats sideways), over the rows and
// columns of the result that lie in the scene, black margin pixels left out; step samples every
// step-th pixel. n, when given, receives the pixels compared.
double mittlererFehler(const cDIBSection &bild, const std::vector<uchar> &szene, int x0, int y0, int step, int xa,
                       int ya, int w, int h, qint64 *gezaehlt = nullptr)
{
    double summe = 0;
    qint64 n = 0;
    for (int y = ya; y < ya + h; y += step) {
        const int sy = y0 + y;
        if (sy < 0 || sy >= panoszene::kSzeneHoehe)
            continue;
        const uchar *b = bild.pixel(0, y);
        const uchar *z = szene.data() + std::size_t(sy) * panoszene::kPeriode * 3;
        for (int x = xa; x < xa + w; x += step) {
            // Black where no picture reaches (the margins a stitcher fills): no part of the scene.
            if (b[3 * x] <= kSchwarz && b[3 * x + 1] <= kSchwarz && b[3 * x + 2] <= kSchwarz)
                continue;
            const int sx = ((x0 + x) % panoszene::kPeriode + panoszene::kPeriode) % panoszene::kPeriode;
            for (int c = 0; c < 3; ++c) {
                const double d = double(b[3 * x + c]) - double(z[3 * sx + c]);
                summe += d * d;
            }
            ++n;
        }
    }
    if (gezaehlt)
        *gezaehlt = n;
    return n > 0 ? summe / double(3 * n) : 1e30;
}

int psnr(const QString &datei)
{
    cDIBSection bild;
    if (!LoadJpeg(bild, datei)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(datei));
        return 1;
    }
    const panoszene::Szene s;
    const std::vector<uchar> &szene = s.pixel();
    const int w = bild.Width(), h = bild.Height();
    // Bands of 256 columns, each placed where it matches the scene best: a stitcher may place
    // each picture at rows of its own. The first band is searched over the whole scene (every
    // fourth place, every 16th pixel, then to the pixel), each next one near the column where
    // the band before it ends and over every row.
    constexpr int kBand = 256;
    double summe = 0;
    qint64 pixel = 0;
    int vorX = 0, vorY = 0, baender = 0;
    for (int xa = 0; xa < w; xa += kBand) {
        const int bw = std::min(kBand, w - xa);
        double best = 1e30;
        int bx = 0, by = 0;
        auto versuche = [&](int x0, int y0, int step) {
            const double f = mittlererFehler(bild, szene, x0, y0, step, xa, 0, bw, h);
            if (f < best) {
                best = f;
                bx = x0;
                by = y0;
            }
        };
        if (xa == 0) {
            for (int y0 = -h / 2; y0 < panoszene::kSzeneHoehe - h / 2; y0 += 4)
                for (int x0 = 0; x0 < panoszene::kPeriode; x0 += 4)
                    versuche(x0, y0, 16);
        } else {
            for (int y0 = -h / 2; y0 < panoszene::kSzeneHoehe - h / 2; y0 += 2)
                for (int x0 = vorX - 8; x0 <= vorX + 8; x0 += 2)
                    versuche(x0, y0, 8);
        }
        const int gx = bx, gy = by;
        best = 1e30;
        for (int y0 = gy - 4; y0 <= gy + 4; ++y0)
            for (int x0 = gx - 4; x0 <= gx + 4; ++x0)
                versuche(x0, y0, 2);
        qint64 n = 0;
        const double mse = mittlererFehler(bild, szene, bx, by, 1, xa, 0, bw, h, &n);
        if (n > 0)
            summe += mse * double(n);
        pixel += n;
        vorX = bx;
        vorY = by;
        ++baender;
    }
    const double mse = pixel > 0 ? summe / double(pixel) : 1e30;
    const double db = mse > 0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 99.0;
    std::printf("%s: %d x %d in %d bands of %d columns, the last at scene row %d; %.1f %% of the pixels black margin, "
                "left out: PSNR %.2f dB\n",
                qPrintable(datei), w, h, baender, kBand, vorY, 100.0 * (1.0 - double(pixel) / (double(w) * h)), db);
    return 0;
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
        return make(args[2]);
    if (args.size() >= 4 && args[1] == QLatin1String("stitch")) {
        AppPfad = apppaths::programFolder();
        return stitchen(args[2], args[3], args.size() >= 5 ? args[4].toInt() : 3);
    }
    if (args.size() >= 3 && args[1] == QLatin1String("psnr"))
        return psnr(args[2]);
    std::fprintf(stderr, "usage: mm_bench_panorama make <folder> | stitch <folder> <result.jpg> [runs] | psnr <picture.jpg>\n");
    return 2;
}
