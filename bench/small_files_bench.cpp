// What a small file that declares a large picture costs on each path that reads it: the loader
// (ladeBildInDib, as the batch run reads a picture), the window picture (LadePicture, as a page,
// the album and the picture dialogs take it), the browser's thumbnail (ladeBildVerkleinert at 160
// pixels wide), the browser's quarter turn (turnPictureFile), the print sheet's preview
// (ladeVorschaubild) and its print (the picture as printed into a box of 18 x 12 cm at 600 dpi),
// a batch run of "SW-Photo" into a new folder as JPEG, and a batch run of "Drehen(+90)" over the
// file itself and into a new folder.
// The files: a 296-byte TIFF of 9000 x 9000 whose PackBits strips cannot hold their rows and a
// 157-byte PNG of 9000 x 9000 whose picture data cannot hold its rows (to be refused before any
// picture memory is taken), a TIFF whose first page is that cut TIFF's and whose second a good
// 320 x 200 page (shown; the turn refuses it), and two run-length bitmaps made only of the
// codes that pass pixels over (9000 x 9000 RLE8 of 19 KB, 2,424,832 x 23 RLE4 of 1 KB: sparse
// pictures the format allows, decoded at the cost of their pixels).
//
// Beside them: a TIFF of 37 x 23 whose JBIG strip's header declares 65504 x 120000 pixels (the
// codec would decode a gigabyte from its 178 bytes), and TIFFs of 1,000 and of 5,000 pages of junk
// strips before a good last page (each decoder looks at the first pages only, as the header probe
// does: refused with the first page's reason). And the small TIFFs the coded-data rules once let
// pass unjudged: that JBIG strip in 2561 samples a pixel without byte counts (4 s and 981 MB a
// path), JBIG strips whose header declares 2,000,000,000 lines in 65 samples a pixel or with the
// picture's lines straight after it (libjbig takes memory for the header's lines, or aborts), and
// 9000 x 9000 JPEG strips of a few hundred bytes, their frame after stray bytes or
// arithmetic-coded (up to 31 s and 972 MB a path). And legal files of large pictures, to be held
// once on every path: a blank 9000 x 9000 LZW TIFF, the same with junk for its last strip
// (decoded up to it), its twin of 16 such pages, a blank 9000 x 9000 RGB TIFF in LZW tiles of
// 16 x 16, one plane a sample, and a 9000 x 9000 JPEG of a few hundred bytes in arithmetic coding.
//
// Each path runs in a process of its own, so that its peak of resident memory is its own; the
// goal on each: at most 1 s of wall time and 400 MB. The decoding helpers it starts count: their
// processor time is the path's, and its memory is the peak of a memory group that holds the path
// process and its helpers, where the system lets the benchmark make one (the memory the path
// takes from the system: pages two processes share count once, libraries already loaded not at
// all), else the path process's peak plus the largest peak of its helpers (a bound
// from above: shared pages count twice). Its processor time is printed beside. On a
// shared machine the first touch of fresh memory (the kernel zeroing the pages) is most of a
// decode's time: run it on a quiet core.
//
//   mm_bench_small_files [loader|window|thumbnail|turn|sheet|print|batch|batchturn|turnfolder|all] [file...]
//
// One path alone when named; the files named (any picture files) in place of the built-in ones.
// With MM_SMALL_FILES_KEEP naming a folder, a copy of each file is left there (to run one file
// alone, under a profiler: `mm_bench_small_files turn folder/lzw.tif`).

#include "../tests/common/tiff_kinds.h"
#include "../tests/picture/damaged_strips.h"
#include "../tests/picture/large_from_small.h"
#include "bench_goal.h"
#include "bench_group.h"

#include "batchtools/core/batch_run.h"
#include "batchtools/core/print_layout.h"

#include "picture/decoding_helper.h"
#include "picture/dib_section.h"
#include "picture/picture_loading.h"
#include "picture/picture_turn.h"
#include "picture/reduced_load.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Path {
    const char *name;
    // Reads the file at `path` (its bytes in `bytes`); whether it gave a picture.
    std::function<bool(const QString &path, const QByteArray &bytes)> read;
};

struct Measured {
    double ms = -1;
    double mb = -1;
    double ownMb = 0;
    double helperMb = 0;
    double cpuMs = -1;
    int result = -1; // 1 a picture, 0 refused
};

// A batch run as the browser starts it, without its window.
struct Kontext : StapelKontext {
    void zeigeStatus(const QString &) override {}
    void setzeFortschritt(int) override {}
    bool abbruchAngefordert() const override { return false; }
    void loescheAbbruch() override {}
    int meldung(const QString &, int, const QString &) override { return 0; }
};

// A batch run of `eintraege` over the file at `path`: into a new folder beside it, or over a copy
// of it (`ueberschreiben`); whether it wrote a file.
bool batch(const QString &path, const QByteArray &bytes, const QStringList &eintraege, bool ueberschreiben)
{
    const QString folder = path + QStringLiteral(".out");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    StapelAuftrag a;
    a.eintraege = eintraege;
    a.optionen.ueberschreiben = ueberschreiben;
    a.optionen.verzeichnis = folder;
    a.gleichzeitig = 1;
    QString file = path;
    if (ueberschreiben) {
        file = folder + QLatin1Char('/') + QFileInfo(path).fileName();
        QFile copy(file);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
            return false;
    }
    a.dateien = {file};
    Kontext k;
    const bool written = stapelLauf(k, a).geschrieben.size() == 1;
    QDir(folder).removeRecursively();
    return written;
}

// A 9000 x 9000 RGB TIFF of nine blank LZW strips of 1,000 rows, with `junk` the last one junk as
// long as the codec's own; `pages` such pages.
QByteArray lzw9000(bool junk, int pages)
{
    const damagedstrips::Coding lzw{"Lzw", COMPRESSION_LZW, false};
    const QByteArray strip = damagedstrips::codedStrip(lzw, 9000, 1000, true);
    std::vector<QByteArray> strips(9, strip);
    if (junk)
        strips.back() = damagedstrips::junk(int(strip.size()));
    return damagedstrips::withRawStrips(lzw, 9000, 9000, 1000, strips, pages);
}

// A 9000 x 9000 RGB TIFF of blank LZW tiles of 16 x 16, one plane a sample.
QByteArray planarTiles9000()
{
    tiffkinds::Layout tiles;
    tiles.apart = true;
    tiles.tiled = true;
    tiles.compression = COMPRESSION_LZW;
    return tiffkinds::writtenWith(tiffkinds::Kind{}, tiles, 9000, 9000, [](int, int, int, double &) { return quint64(0); });
}

// What the path's process tells of itself when its work is done.
struct Told {
    double ms = -1;
    double ownMb = 0;
    double helperMb = 0;
};

// Runs `read` in a child process: its wall time and its peak resident memory.
Measured inChild(const Path &p, const QString &path, const QByteArray &bytes)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const benchgroup::ControlGroup gruppe;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        gruppe.enter();
        const benchgoal::Stopwatch clock;
        const bool made = p.read(path, bytes);
        Told told;
        told.ms = clock.ms();
        // The helpers end and are waited for, so that their time and memory are the path's.
        decodinghelper::endHelpers();
        struct rusage own {}, helpers {};
        ::getrusage(RUSAGE_SELF, &own);
        ::getrusage(RUSAGE_CHILDREN, &helpers);
        told.ownMb = double(own.ru_maxrss) / 1024.0;
        told.helperMb = double(helpers.ru_maxrss) / 1024.0;
        (void)!::write(pipeFds[1], &told, sizeof told);
        ::_exit(made ? 1 : 0);
    }
    ::close(pipeFds[1]);
    Measured m;
    Told told;
    const bool heard = ::read(pipeFds[0], &told, sizeof told) == ssize_t(sizeof told);
    if (heard)
        m.ms = told.ms;
    ::close(pipeFds[0]);
    int status = 0;
    struct rusage use {};
    if (::wait4(child, &status, 0, &use) == child && WIFEXITED(status)) {
        m.result = WEXITSTATUS(status);
        const double group = gruppe.peakMb();
        m.mb = group >= 0 ? group : heard ? told.ownMb + told.helperMb : double(use.ru_maxrss) / 1024.0;
        m.ownMb = told.ownMb;
        m.helperMb = told.helperMb;
        m.cpuMs = (double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e6 + double(use.ru_utime.tv_usec) +
                   double(use.ru_stime.tv_usec)) / 1000.0;
    }
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends); their
    // processor time and memory count as the program's.
    benchgroup::startDecodingHelpersCounted();
    QCoreApplication app(argc, argv);
    // One path alone when named, as a comparison of two builds runs it.
    const QString named = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString only = named == QLatin1String("all") ? QString() : named;
    QTemporaryDir folder;
    if (!folder.isValid())
        return 2;
    struct File {
        std::string name;
        std::string file;
        QByteArray bytes;
    };
    std::vector<File> files;
    for (int i = 2; i < argc; ++i) {
        QFile given(QString::fromLocal8Bit(argv[i]));
        if (!given.open(QIODevice::ReadOnly))
            return 2;
        const std::string name = QFileInfo(given).fileName().toStdString();
        files.push_back({name, name, given.readAll()});
    }
    if (files.empty()) {
        const damagedstrips::Coding jbig{"Jbig", COMPRESSION_JBIG, true}, jpeg{"Jpeg", COMPRESSION_JPEG, false};
        files = {
            {"TIFF, strips too short", "strips.tif", largefromsmall::packBitsStripsTooShort()},
            {"PNG, picture data too short", "short.png", largefromsmall::pngPictureDataTooShort()},
            {"TIFF, first page cut", "pages.tif", largefromsmall::tiffFirstPageCut()},
            {"RLE8 9000 x 9000, ends of lines", "eol.bmp", largefromsmall::rle8EndsOfLines()},
            {"RLE4 2424832 x 23", "wide.bmp", largefromsmall::rle4Wide()},
            {"TIFF, JBIG declaring 65504 x 120000", "jbig.tif",
             damagedstrips::tiff(jbig, damagedstrips::Damage::DeclaresMore)},
            {"TIFF, 1000 junk pages, good last", "junk1000.tif", largefromsmall::tiffJunkPagesFirst(1000)},
            {"TIFF, 5000 junk pages, good last", "junk5000.tif", largefromsmall::tiffJunkPagesFirst(5000)},
            {"TIFF, JBIG of 2561 samples", "jbig2561.tif",
             damagedstrips::tiff(jbig, damagedstrips::Damage::ManySamplesNoCounts)},
            {"TIFF, JBIG of 65 samples", "jbig65.tif", damagedstrips::tiff(jbig, damagedstrips::Damage::ManySamples)},
            {"TIFF, JBIG lines after its header", "jbiglines.tif",
             damagedstrips::tiff(jbig, damagedstrips::Damage::LinesAfterItsHeader)},
            {"TIFF, JPEG 9000 after stray bytes", "jpegstray.tif",
             damagedstrips::tiff(jpeg, damagedstrips::Damage::StrayBytesBeforeItsFrame)},
            {"TIFF, JPEG 9000 arithmetic", "jpegarith.tif",
             damagedstrips::tiff(jpeg, damagedstrips::Damage::Arithmetic9000)},
            {"TIFF LZW 9000, last strip junk", "lzwjunk.tif", lzw9000(true, 1)},
            {"TIFF LZW 9000, 16 such pages", "lzwjunk16.tif", lzw9000(true, 16)},
            {"TIFF LZW 9000, blank", "lzw.tif", lzw9000(false, 1)},
            {"TIFF LZW 9000, tiles 16 apart", "planar.tif", planarTiles9000()},
            {"JPEG 9000 arithmetic", "arith.jpg", damagedstrips::arithmeticJpeg(16, 16, 9000, 9000)},
        };
    }
    const Path paths[] = {
        {"loader", [](const QString &path, const QByteArray &) {
             cDIBSection dib;
             return ladeBildInDib(dib, path);
         }},
        {"window", [](const QString &path, const QByteArray &) {
             return !LadePicture(path).isNull();
         }},
        {"thumbnail", [](const QString &path, const QByteArray &) {
             cDIBSection dib;
             return ladeBildVerkleinert(path, dib, [](QSize s) {
                 return QSize(160, std::max(1, int(qint64(s.height()) * 160 / std::max(1, s.width()))));
             });
         }},
        {"turn", [](const QString &path, const QByteArray &bytes) {
             QByteArray out;
             return pictureturn::turnPictureFile(bytes, path, true, out) == pictureturn::Result::Turned;
         }},
        {"sheet", [](const QString &path, const QByteArray &) {
             return !druckbogen::ladeVorschaubild(path).bild.isNull();
         }},
        {"print", [](const QString &path, const QByteArray &) {
             return !druckbogen::druckbild(path, QSizeF(18 / 2.54 * 600, 12 / 2.54 * 600)).isNull();
         }},
        {"batch", [](const QString &path, const QByteArray &bytes) {
             return batch(path, bytes, {QStringLiteral("SW-Photo")}, false);
         }},
        {"batchturn", [](const QString &path, const QByteArray &bytes) {
             return batch(path, bytes, {QStringLiteral("Drehen(+90)")}, true);
         }},
        {"turnfolder", [](const QString &path, const QByteArray &bytes) {
             return batch(path, bytes, {QStringLiteral("Drehen(+90)")}, false);
         }},
    };
    // MB: the group's peak (new pages only: the libraries already loaded are not counted), else the
    // sum; beside it the peaks of the path process and of its largest helper, each with its libraries.
    benchgroup::printCountedHow();
    std::printf("%-34s %-10s %10s %10s %10s %10s %10s  %s\n", "file", "path", "ms", "cpu ms", "MB", "own MB",
                "helper MB", "result");
    for (const File &f : files) {
        const QString path = folder.path() + QLatin1Char('/') + QString::fromStdString(f.file);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(f.bytes) != f.bytes.size())
            return 2;
        out.close();
        if (qEnvironmentVariableIsSet("MM_SMALL_FILES_KEEP"))
            QFile::copy(path, qEnvironmentVariable("MM_SMALL_FILES_KEEP") + QLatin1Char('/') + QString::fromStdString(f.file));
        for (const Path &p : paths) {
            if (!only.isEmpty() && only != QLatin1String(p.name))
                continue;
            const Measured m = inChild(p, path, f.bytes);
            std::printf("%-34s %-10s %10.1f %10.1f %10.1f %10.1f %10.1f  %s\n", f.name.c_str(), p.name, m.ms, m.cpuMs,
                        m.mb, m.ownMb, m.helperMb, m.result == 1 ? "picture" : m.result == 0 ? "refused" : "FAILED");
            const std::string name = std::string(f.name) + ", " + p.name;
            benchgoal::atMost(name + " (ms)", m.ms < 0 ? 1e9 : m.ms, 1000, "ms");
            benchgoal::atMost(name + " (MB)", m.mb < 0 ? 1e9 : m.mb, 400, "MB");
        }
    }
    return benchgoal::goalReport();
}
