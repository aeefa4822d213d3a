// The panorama maker's stitching of six 3000 x 2000 JPEGs, flat, as whole runs:
//
//   mm_bench_panorama make <folder>
//       six overlapping cuts of the generated scene of the accuracy test, JPEG quality 95.
//   mm_bench_panorama stitch <folder> <result.jpg> [runs=3]
//       libjpeg-turbo's decode of the six files, then the stitching: import into work files,
//       the preview drawing with its overlap searches, the full-size drawing and the JPEG of
//       quality 95; the median of the runs for each, every stage, and the peak resident memory
//       of a stitching run.
//   mm_bench_panorama psnr <result.jpg>
//       the PSNR of a stitched result (ours or another tool's) against the scene it shows: the
//       result is placed where it matches the scene best (found on a small middle patch at a
//       quarter of the size, then to the pixel), and the whole result is compared with the
//       scene's region there.
//
// The work files lie in the program folder (MIRVOMIRVO_HOME). "stitch" exits non-zero when an
// overlap found is not the scene's or the stitching takes more than 3 times the decode.

#include "pano_scene.h"

#include "bench_goal.h"
#include "libjpeg_decode.h"

#include "base/globals.h"
#include "panorama/core/pano_composition.h"
#include "panorama/core/pano_import.h"
#include "panorama/core/pano_work_files.h"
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

// Peak resident memory since the last reset, in MiB (VmHWM).
double spitzeMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &zeile : f.readAll().split('\n'))
        if (zeile.startsWith("VmHWM:"))
            return zeile.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void spitzeZuruecksetzen()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

struct Lauf {
    double import = 0, suche = 0, voll = 0, kodieren = 0, spitze = 0;
    double summe() const { return import + suche + voll + kodieren; }
};

bool stitch(const QStringList &liste, const QString &ziel, Lauf &lauf)
{
    spitzeZuruecksetzen();
    QElapsedTimer uhr;
    uhr.start();
    PanoArbeitsdateien dateien;
    const PanoImport imp = ImportBilder(dateien, liste, {});
    lauf.import = uhr.nsecsElapsed() / 1e9;
    if (imp.fehler.gesetzt() || !imp.gleicheGroesse)
        return false;

    uhr.restart();
    PanoZeichenAuftrag a;
    a.Modus = 0;
    a.pano360 = false;
    const PanoZeichnung vorschau = ZeichnePanorama(dateien, liste, imp.records, a, {});
    lauf.suche = uhr.nsecsElapsed() / 1e9;
    if (vorschau.fehler.gesetzt())
        return false;

    uhr.restart();
    a.Modus = -1;
    PanoZeichnung voll = ZeichnePanorama(dateien, liste, vorschau.records, a, {});
    lauf.voll = uhr.nsecsElapsed() / 1e9;
    if (voll.fehler.gesetzt())
        return false;

    uhr.restart();
    const bool ok = SaveJpeg(voll.PanoramaDib, ziel, 95);
    lauf.kodieren = uhr.nsecsElapsed() / 1e9;
    lauf.spitze = spitzeMiB();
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
    std::printf("  panorama %d x %d\n", voll.PanoramaDib.Width(), voll.PanoramaDib.Height());
    return ok;
}

template <class T>
T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int stitchen(const QString &ordner, const QString &ziel, int laeufe)
{
    const QStringList liste = dateienIn(ordner);
    std::vector<double> decode;
    for (int r = 0; r < laeufe + 1; ++r) { // the first run only fills the page cache
        QElapsedTimer uhr;
        uhr.start();
        // Each file into a fresh buffer of its own, kept until all are done, as the import
        // holds its pictures.
        std::vector<std::unique_ptr<JSAMPLE[]>> puffer(liste.size());
        for (qsizetype i = 0; i < liste.size(); ++i)
            if (!benchpic::libjpegDecode(liste[i], puffer[std::size_t(i)]))
                return 1;
        if (r > 0)
            decode.push_back(uhr.nsecsElapsed() / 1e9);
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
    std::sort(lauefe.begin(), lauefe.end(), [](const Lauf &a, const Lauf &b) { return a.summe() < b.summe(); });
    const Lauf &m = lauefe[lauefe.size() / 2];
    const double d = median(decode);
    std::printf("libjpeg-turbo decode of the %d files: %.3f s\n", kAnzahl, d);
    std::printf("stitching (median of %d): %.3f s = %.2f x the decode\n", laeufe, m.summe(), m.summe() / d);
    std::printf("  import %.3f s, preview with searches %.3f s, full size %.3f s, JPEG q95 %.3f s\n", m.import,
                m.suche, m.voll, m.kodieren);
    std::printf("  peak resident memory of a stitching run: %.0f MiB\n", m.spitze);
    benchgoal::atMost("stitching / libjpeg decode", m.summe() / d, 3.0);
    return benchgoal::goalReport();
}

// The mean of the three channels' squared differences between the result and the scene with
// the result's left top at (x0, y0) of the scene (the scene repeats sideways), over the rows and
// columns of the result that lie in the scene; step samples every step-th pixel.
double mittlererFehler(const cDIBSection &bild, const std::vector<uchar> &szene, int x0, int y0, int step, int xa,
                       int ya, int w, int h)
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
            const int sx = ((x0 + x) % panoszene::kPeriode + panoszene::kPeriode) % panoszene::kPeriode;
            for (int c = 0; c < 3; ++c) {
                const double d = double(b[3 * x + c]) - double(z[3 * sx + c]);
                summe += d * d;
            }
            ++n;
        }
    }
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
    // A middle patch of 256 x 256 (or the whole result when smaller), searched at every fourth
    // pixel over the whole scene, then to the pixel around the best place.
    const int pw = std::min(256, w), ph = std::min(256, h);
    const int px = (w - pw) / 2, py = (h - ph) / 2;
    double best = 1e30;
    int bx = 0, by = 0;
    for (int y0 = -py; y0 + py + ph <= panoszene::kSzeneHoehe; y0 += 4)
        for (int x0 = 0; x0 < panoszene::kPeriode; x0 += 4) {
            const double f = mittlererFehler(bild, szene, x0 - px, y0, 16, px, py, pw, ph);
            if (f < best) {
                best = f;
                bx = x0 - px;
                by = y0;
            }
        }
    best = 1e30;
    const int gx = bx, gy = by;
    for (int y0 = gy - 4; y0 <= gy + 4; ++y0)
        for (int x0 = gx - 4; x0 <= gx + 4; ++x0) {
            const double f = mittlererFehler(bild, szene, x0, y0, 1, px, py, pw, ph);
            if (f < best) {
                best = f;
                bx = x0;
                by = y0;
            }
        }
    const double mse = mittlererFehler(bild, szene, bx, by, 1, 0, 0, w, h);
    const double db = mse > 0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 99.0;
    std::printf("%s: %d x %d at scene column %d, row %d: PSNR %.2f dB\n", qPrintable(datei), w, h, bx, by, db);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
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
